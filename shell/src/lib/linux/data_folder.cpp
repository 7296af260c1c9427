#include <glib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "../platform.h"

namespace inkwhirl::platform {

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

Result<Done> createFolderWithParents(const std::string& folder) {
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) return fail(std::strerror(errno));
  return Done{};
}

}  // namespace inkwhirl::platform
