/*
 * Checks how platform::webViewDataFolder picks a folder from XDG_DATA_HOME and HOME, with a case
 * table. Both variables are process-wide, so the test saves them first and restores them after the
 * cases.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform.h"

namespace inkwhirl {
namespace {

TEST(WebViewDataFolder, UsesXdgDataHomeElseTheHomeFolder) {
  struct Case {
    const char* dataHome;  // nullptr: unset
    const char* home;
    std::optional<std::string> folder;
  };
  const char* savedDataHome = std::getenv("XDG_DATA_HOME");
  // A missing HOME is saved as empty text and is later restored as empty, not unset.
  const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  for (const Case& c : {
           // An absolute XDG_DATA_HOME is used as is. An unset, relative or empty value falls back
           // to HOME/.local/share. With an empty HOME and no XDG value there is no folder.
           Case{"/data/user", "/home/u", "/data/user/cn.tarnwick.inkwhirl"},
           Case{nullptr, "/home/u", "/home/u/.local/share/cn.tarnwick.inkwhirl"},
           Case{"relative/dir", "/home/u", "/home/u/.local/share/cn.tarnwick.inkwhirl"},
           Case{"", "/home/u", "/home/u/.local/share/cn.tarnwick.inkwhirl"},
           Case{nullptr, "", std::nullopt},
       }) {
    if (c.dataHome)
      ::setenv("XDG_DATA_HOME", c.dataHome, 1);
    else
      ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", c.home, 1);
    EXPECT_EQ(platform::webViewDataFolder("cn.tarnwick.inkwhirl"), c.folder)
        << (c.dataHome ? c.dataHome : "(unset)") << " " << c.home;
  }
  if (savedDataHome)
    ::setenv("XDG_DATA_HOME", savedDataHome, 1);
  else
    ::unsetenv("XDG_DATA_HOME");
  ::setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
}  // namespace inkwhirl
