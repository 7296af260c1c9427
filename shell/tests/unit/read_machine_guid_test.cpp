// readMachineGuid on Linux, against fake `reg` programs run as real processes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "machine_guid.h"

namespace inkwhirl {
namespace {

namespace fs = std::filesystem;

// The value the fake tool prints and the tests expect back.
constexpr const char* kGuid = "6f1c0c2e-8d0b-4a59-9a34-2f1f0c7e5b11";

// Runs readMachineGuid against fake `reg` programs put first on PATH.
class ReadMachineGuid : public ::testing::Test {
 protected:
  // The test name in the folder gives each test its own fake reg, and putting the folder first on
  // PATH makes it found before any other reg.
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("inkwhirl-reg-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
    savedPath_ = std::getenv("PATH");
    ::setenv("PATH", (folder_.string() + ":" + savedPath_).c_str(), 1);
  }
  // PATH is restored before the folder is removed, so later tests do not search a deleted folder.
  void TearDown() override {
    ::setenv("PATH", savedPath_.c_str(), 1);
    fs::remove_all(folder_);
  }
  // Writes a shell script named reg; owner_all makes it runnable, and a narrower `perms` lets a
  // test make it unrunnable.
  void fakeReg(const std::string& script, fs::perms perms = fs::perms::owner_all) {
    const fs::path reg = folder_ / "reg";
    std::ofstream(reg) << "#!/bin/sh\n" << script << "\n";
    fs::permissions(reg, perms);
  }
  fs::path folder_;
  std::string savedPath_;
};

TEST_F(ReadMachineGuid, StartsRegWithTheFourArgumentsAndNullInput) {
  // The script writes its arguments, each followed by '|', to a file beside itself, reads standard
  // input to its end, then prints CRLF output like the tool's. The cat finishes only when standard
  // input ends.
  fakeReg(
      "printf '%s|' \"$@\" > \"$(dirname \"$0\")/args\"\n"
      "cat > /dev/null\n"
      "printf '\\r\\nHKEY_LOCAL_MACHINE\\\\SOFTWARE\\\\Microsoft\\\\Cryptography\\r\\n"
      "    MachineGuid    REG_SZ    " +
      std::string(kGuid) + "\\r\\n\\r\\n'");
  const Result<std::string> guid = readMachineGuid();
  ASSERT_TRUE(guid) << guid.error();
  EXPECT_EQ(guid.value(), kGuid);
  std::string args;
  std::getline(std::ifstream(folder_ / "args"), args);
  // readMachineGuid passes exactly four arguments: query, the key path, /v and MachineGuid.
  EXPECT_EQ(args, "query|HKLM\\SOFTWARE\\Microsoft\\Cryptography|/v|MachineGuid|");
}

TEST_F(ReadMachineGuid, IgnoresExitStatusAndStandardErrorEvenWhenLarge) {
  // 300000 bytes go to standard error and the exit status is 3; the guid on standard output must
  // still be taken, and the large error stream must not stall the call.
  fakeReg(
      "head -c 300000 /dev/zero | tr '\\0' e >&2\n"
      "echo \"    MachineGuid    REG_SZ    " +
      std::string(kGuid) +
      "\"\n"
      "exit 3");
  const Result<std::string> guid = readMachineGuid();
  ASSERT_TRUE(guid) << guid.error();
  EXPECT_EQ(guid.value(), kGuid);
}

TEST_F(ReadMachineGuid, FailingToolGivesTheMissingValueText) {
  fakeReg(
      "echo 'ERROR: The system was unable to find the specified registry key or value.' >&2\n"
      "exit 1");
  // With nothing on standard output, the error is the fixed missing-value text, not the tool's own
  // message.
  const Result<std::string> guid = readMachineGuid();
  ASSERT_FALSE(guid);
  EXPECT_EQ(guid.error(), "未能读取 MachineGuid");
}

TEST_F(ReadMachineGuid, ToolThatCannotStartGivesTheSystemReason) {
  ::setenv("PATH", folder_.c_str(), 1);  // no reg anywhere
  Result<std::string> guid = readMachineGuid();
  ASSERT_FALSE(guid);
  EXPECT_EQ(guid.error(), "reg 调用失败: No such file or directory (os error 2)");

  // A read-only reg is found but cannot be run, which gives EACCES.
  fakeReg("echo never", fs::perms::owner_read);
  guid = readMachineGuid();
  ASSERT_FALSE(guid);
  EXPECT_EQ(guid.error(), "reg 调用失败: Permission denied (os error 13)");
}

}  // namespace
}  // namespace inkwhirl
