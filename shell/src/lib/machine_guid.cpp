/*
 * Reads the machine identifier by running the reg tool and scanning its standard output. The
 * output is decoded and split into lines, and the result is the last white-space-separated token
 * of the first line that mentions MachineGuid. Standard error and the exit status are ignored, so
 * a query that finds nothing ends in the second failure.
 */
#include "machine_guid.h"

#include <vector>

#include "platform.h"
#include "utf8.h"

namespace inkwhirl {
namespace {

// Splits on '\n' and drops one '\r' before it. Empty lines are kept, and a last line without a
// newline still counts, so "a\r\n\r\nb" gives "a", "", "b".
std::vector<std::string_view> outputLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t newline; (newline = text.find('\n', start)) != std::string_view::npos;
       start = newline + 1) {
    std::string_view line = text.substr(start, newline - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Walks the line by code points, with nextCodePoint moving pos forward. Each white space ends a
// token, so "    MachineGuid    REG_SZ    abc  " gives "abc".
std::string_view lastToken(std::string_view line) {
  std::string_view token;
  std::size_t pos = 0;
  std::size_t tokenStart = 0;
  while (pos < line.size()) {
    const std::size_t here = pos;
    if (isUnicodeWhiteSpace(nextCodePoint(line, pos))) {
      if (here > tokenStart) token = line.substr(tokenStart, here - tokenStart);
      tokenStart = pos;
    }
  }
  if (line.size() > tokenStart) token = line.substr(tokenStart);
  return token;
}

}  // namespace

std::optional<std::string> machineGuidFromRegOutput(std::string_view output) {
  const std::string text = decodeUtf8Lossy(output);
  for (std::string_view line : outputLines(text)) {
    if (line.find("MachineGuid") != std::string_view::npos) return std::string(lastToken(line));
  }
  return std::nullopt;
}

Result<std::string> readMachineGuid() {
  Result<std::string, platform::SystemError> output = platform::runAndCaptureOutput(
      "reg", {"query", "HKLM\\SOFTWARE\\Microsoft\\Cryptography", "/v", "MachineGuid"});
  if (!output) return fail("reg 调用失败: " + platform::describe(output.error()));
  if (std::optional<std::string> guid = machineGuidFromRegOutput(output.value())) return *guid;
  return fail(std::string("未能读取 MachineGuid"));
}

}  // namespace inkwhirl
