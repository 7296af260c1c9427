// The project's own `reg` for Linux, run as a real process.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>

#include "machine_guid.h"

namespace inkwhirl {
namespace {

// Output and exit status of one run of the tool, as runReg returns them.
struct RegRun {
  std::string output;
  int status;
};

// Runs the tool through the shell with standard error sent to /dev/null, so only standard output
// is compared, and reads the pipe in 512-byte chunks until fread returns 0.
RegRun runReg(const std::string& arguments) {
  const std::string command = std::string(REG_TOOL) + " " + arguments + " 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::string output;
  std::array<char, 512> buffer;
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0;) {
    output.append(buffer.data(), n);
  }
  // release() hands the FILE to this explicit pclose, so the unique_ptr's deleter does not close
  // it a second time; WEXITSTATUS turns the wait status into the tool's exit code.
  const int status = ::pclose(pipe.release());
  return {output, WEXITSTATUS(status)};
}

TEST(RegTool, AnswersTheMachineGuidQueryFromTheMachineId) {
  std::string machineId;
  std::ifstream("/etc/machine-id") >> machineId;
  ASSERT_EQ(machineId.size(), 32u) << "this machine has no /etc/machine-id";
  // Puts the 32 hex characters into 8-4-4-4-12 form, e.g. "0123456789abcdef0123456789abcdef" gives
  // "01234567-89ab-cdef-0123-456789abcdef".
  const std::string guid = machineId.substr(0, 8) + "-" + machineId.substr(8, 4) + "-" +
                           machineId.substr(12, 4) + "-" + machineId.substr(16, 4) + "-" +
                           machineId.substr(20);

  const RegRun run = runReg(R"(query 'HKLM\SOFTWARE\Microsoft\Cryptography' /v MachineGuid)");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output,
            "\r\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Cryptography\r\n"
            "    MachineGuid    REG_SZ    " +
                guid + "\r\n\r\n");
  // The parser must read back the same GUID from the tool's CRLF-framed answer.
  EXPECT_EQ(machineGuidFromRegOutput(run.output), guid);
}

// Every other key, value, verb or an empty command line must exit with 1 and write nothing to
// standard output.
TEST(RegTool, FailsLikeTheRealToolForAnyOtherQuery) {
  for (const char* arguments : {
           R"(query 'HKLM\SOFTWARE\Microsoft\Cryptography' /v Other)",
           R"(query 'HKLM\SOFTWARE\Microsoft' /v MachineGuid)",
           R"(query 'HKLM\SOFTWARE\Microsoft\Cryptography')",
           R"(add 'HKLM\SOFTWARE\Microsoft\Cryptography' /v MachineGuid)",
           "",
       }) {
    const RegRun run = runReg(arguments);
    EXPECT_EQ(run.status, 1) << arguments;
    EXPECT_EQ(run.output, "") << arguments;
  }
}

}  // namespace
}  // namespace inkwhirl
