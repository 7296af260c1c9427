// A stand-in for the Windows registry console tool, for Linux. It answers the one query the
// shell makes,
//
//   reg query HKLM\SOFTWARE\Microsoft\Cryptography /v MachineGuid
//
// from /etc/machine-id, in the real tool's output format, and fails like the real tool for any
// other query.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kKeyPath = "\\SOFTWARE\\Microsoft\\Cryptography";

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool isCryptographyKey(std::string_view key) {
  for (std::string_view root : {"HKLM", "HKEY_LOCAL_MACHINE"}) {
    if (equalsIgnoringCase(key, std::string(root) + std::string(kKeyPath))) return true;
  }
  return false;
}

// The machine's identifier as a GUID ("8-4-4-4-12" lower-case hex digits), if one is recorded.
std::optional<std::string> machineGuid() {
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::ifstream in(path);
    std::string id;
    if (!(in >> id) || id.size() != 32) continue;
    if (!std::all_of(id.begin(), id.end(), [](char c) { return std::isxdigit(c); })) continue;
    std::transform(id.begin(), id.end(), id.begin(), [](char c) { return std::tolower(c); });
    return id.substr(0, 8) + "-" + id.substr(8, 4) + "-" + id.substr(12, 4) + "-" +
           id.substr(16, 4) + "-" + id.substr(20);
  }
  return std::nullopt;
}

int notFound() {
  std::fputs("ERROR: The system was unable to find the specified registry key or value.\r\n",
             stderr);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || !equalsIgnoringCase(argv[1], "query")) {
    std::fputs("ERROR: Invalid syntax.\r\nType \"REG /?\" for usage.\r\n", stderr);
    return 1;
  }
  if (argc != 5 || !isCryptographyKey(argv[2]) || !equalsIgnoringCase(argv[3], "/v") ||
      !equalsIgnoringCase(argv[4], "MachineGuid")) {
    return notFound();
  }
  const std::optional<std::string> guid = machineGuid();
  if (!guid) return notFound();
  std::printf("\r\nHKEY_LOCAL_MACHINE%s\r\n    MachineGuid    REG_SZ    %s\r\n\r\n",
              std::string(kKeyPath).c_str(), guid->c_str());
  return 0;
}
