/*
 * Checks machineGuidFromRegOutput on text shaped like the registry tool's query output.
 */
#include <gtest/gtest.h>

#include "machine_guid.h"

namespace inkwhirl {
namespace {

using namespace std::string_literals;

constexpr const char* kGuid = "6f1c0c2e-8d0b-4a59-9a34-2f1f0c7e5b11";

TEST(MachineGuidFromRegOutput, TakesTheLastTokenOfTheFirstLineNamingTheValue) {
  struct Case {
    std::string output;
    std::optional<std::string> guid;
    const char* why;
  };
  const std::string key = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Cryptography";
  const std::string line = "    MachineGuid    REG_SZ    "s + kGuid;
  // The first line naming MachineGuid, matched case-sensitively and anywhere in the line, gives
  // its last token. Tab, U+3000, U+00A0, U+0085 and a lone CR all count as white space. Invalid
  // bytes become U+FFFD rather than failing. Empty output, or output without the name, gives
  // nothing.
  for (const Case& c : {
           Case{"\r\n" + key + "\r\n" + line + "\r\n\r\n", kGuid, "CRLF"},
           Case{"\n" + key + "\n" + line + "\n\n", kGuid, "LF"},
           Case{key + "\n" + line, kGuid, "no final line break"},
           Case{line + "\n    MachineGuid    REG_SZ    second\n", kGuid, "two lines"},
           Case{"MachineGuid\tREG_SZ\t" + std::string(kGuid) + "\xE3\x80\x80\r\n", kGuid,
                "tab and ideographic space"},
           Case{"x MachineGuid y \xC2\xA0 " + std::string(kGuid) + "\xC2\x85", kGuid,
                "no-break space and next-line"},
           Case{"    MachineGuid    REG_SZ    abc\r", "abc", "a lone final CR is white space"},
           Case{"    machineguid    REG_SZ    " + std::string(kGuid) + "\r\n", std::nullopt,
                "lower-case name"},
           Case{"", std::nullopt, "empty output"},
           Case{"\r\n" + key + "\r\n\r\n", std::nullopt, "only the key"},
           Case{"MachineGuid REG_SZ \xFF\xFE", "\xEF\xBF\xBD\xEF\xBF\xBD", "invalid UTF-8"},
       }) {
    EXPECT_EQ(machineGuidFromRegOutput(c.output), c.guid) << c.why;
  }
}

}  // namespace
}  // namespace inkwhirl
