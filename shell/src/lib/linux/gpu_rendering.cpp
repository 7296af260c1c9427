/*
 * Looks for a DRM render node this user can open and, when there is none, turns the engine's
 * compositing off through the environment.
 */
#include "gpu_rendering.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace inkwhirl {

bool hasGpuRenderNode(const std::string& deviceFolder) {
  std::error_code error;
  // A missing or unreadable folder sets `error` and yields no entries, so the answer is then
  // false.
  for (const auto& entry : std::filesystem::directory_iterator(deviceFolder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("renderD") && ::access(entry.path().c_str(), R_OK | W_OK) == 0) {
      return true;
    }
  }
  return false;
}

void drawWithoutCompositingWhenNoGpu() {
  if (!hasGpuRenderNode("/dev/dri")) ::setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
}

}  // namespace inkwhirl
