#include "data_folder.h"

#include <cstdlib>

namespace inkwhirl {

std::optional<std::string> webViewDataFolder(std::string_view identifier) {
  // Relative values of XDG_DATA_HOME are invalid and ignored, as the XDG rules say.
  if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && dataHome[0] == '/') {
    return std::string(dataHome) + "/" + std::string(identifier);
  }
  if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
    return std::string(home) + "/.local/share/" + std::string(identifier);
  }
  return std::nullopt;
}

}  // namespace inkwhirl
