// Where the web view keeps its data on Windows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace inkwhirl {

// The user's local application-data folder (the known folder) + "\" + the application
// identifier, in UTF-8; nothing when the known folder cannot be found.
std::optional<std::string> webViewDataFolder(std::string_view identifier);

}  // namespace inkwhirl
