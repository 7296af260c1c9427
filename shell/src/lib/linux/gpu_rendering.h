// Whether the web engine has a GPU to composite with on Linux.
#pragma once

#include <string>

namespace inkwhirl {

// True when `deviceFolder` (normally /dev/dri) holds a DRM render node (renderD*) this user may
// open for reading and writing.
bool hasGpuRenderNode(const std::string& deviceFolder);

// Without a render node the engine's accelerated compositing runs on software GL: it costs
// start-up time and CPU and can leave the view blank, so the engine is told to draw without it.
// A value the user set in the environment is kept. Call before any thread starts.
void drawWithoutCompositingWhenNoGpu();

}  // namespace inkwhirl
