// Where the web view keeps its data on Linux.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace inkwhirl {

// The user's data folder ($XDG_DATA_HOME, else ~/.local/share) + the application identifier;
// nothing when neither is known.
std::optional<std::string> webViewDataFolder(std::string_view identifier);

}  // namespace inkwhirl
