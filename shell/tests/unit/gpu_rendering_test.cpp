/*
 * Tests hasGpuRenderNode against a temporary folder filled with empty files. It also checks that
 * drawWithoutCompositingWhenNoGpu leaves an already set WEBKIT_DISABLE_COMPOSITING_MODE alone.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "linux/gpu_rendering.h"

namespace inkwhirl {
namespace {

namespace fs = std::filesystem;

TEST(GpuRenderNode, FoundOnlyAsARenderNode) {
  struct Case {
    std::vector<std::string> entries;
    bool found;
  };
  // The process id in the name keeps separate test processes from sharing a folder.
  const fs::path folder = fs::temp_directory_path() / ("gpu-nodes-" + std::to_string(::getpid()));
  for (const Case& c : {
           // Only a name like renderD128 counts; card entries and by-path alone do not.
           Case{{}, false},
           Case{{"card0"}, false},
           Case{{"renderD128"}, true},
           Case{{"card1", "by-path", "renderD129"}, true},
       }) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const std::string& name : c.entries) std::ofstream(folder / name).put('\0');
    EXPECT_EQ(hasGpuRenderNode(folder.string()), c.found) << c.entries.size() << " entries";
  }
  fs::remove_all(folder);
  // After removal the folder is missing, which also reads as no render node.
  EXPECT_FALSE(hasGpuRenderNode(folder.string())) << "a missing folder";
}

TEST(GpuRenderNode, KeepsTheUsersOwnChoice) {
  ::setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "0", 1);
  // The variable was set to "0" first and must keep that value whatever the GPU check finds.
  drawWithoutCompositingWhenNoGpu();
  EXPECT_STREQ(std::getenv("WEBKIT_DISABLE_COMPOSITING_MODE"), "0");
  ::unsetenv("WEBKIT_DISABLE_COMPOSITING_MODE");
}

}  // namespace
}  // namespace inkwhirl
