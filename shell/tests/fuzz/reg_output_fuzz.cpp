// Fuzzes the reading of the registry tool's output: any bytes give nothing or one token that is
// valid UTF-8 without white space.
#include <string>
#include <string_view>

#include "machine_guid.h"
#include "utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view output(reinterpret_cast<const char*>(data), size);
  const std::optional<std::string> guid = inkwhirl::machineGuidFromRegOutput(output);
  if (guid) {
    if (inkwhirl::decodeUtf8Lossy(*guid) != *guid) __builtin_trap();
    std::size_t pos = 0;
    while (pos < guid->size()) {
      if (inkwhirl::isUnicodeWhiteSpace(inkwhirl::nextCodePoint(*guid, pos))) __builtin_trap();
    }
    if (output.find("MachineGuid") == std::string_view::npos) __builtin_trap();
  }
  return 0;
}
