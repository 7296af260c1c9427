/*
 * Lists where a helper program may sit relative to an executable, and picks the first runnable one
 * for the running shell, which is found through /proc/self/exe.
 */
#include "helper_programs.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace inkwhirl::linux_host {

std::vector<std::string> helperProgramPlaces(std::string_view executablePath,
                                             std::string_view name) {
  const std::filesystem::path folder = std::filesystem::path(executablePath).parent_path();
  return {
      (folder / name).string(),
      (folder / INKWHIRL_HELPERS_FROM_BIN / name).lexically_normal().string(),
  };
}

std::optional<std::string> installedHelperProgram(std::string_view name) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  for (const std::string& place : helperProgramPlaces(self.string(), name)) {
    // A place counts only when it is both executable by this user and a regular file, so a
    // directory with its execute bit set is passed over.
    if (::access(place.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(place, error)) {
      return place;
    }
  }
  return std::nullopt;
}

}  // namespace inkwhirl::linux_host
