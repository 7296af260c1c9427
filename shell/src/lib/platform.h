// What the portable core needs from the operating system. Each platform's backend folder
// implements these; the core never includes a platform header.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace inkwhirl::platform {

struct SystemError {
  int code = 0;
  std::string message;  // the system's text for the code, trailing white space removed
};

// "<message> (os error <code>)".
inline std::string describe(const SystemError& error) {
  return error.message + " (os error " + std::to_string(error.code) + ")";
}

// 16 bytes from the system's random source.
std::array<unsigned char, 16> randomBytes16();

// Runs `body` on a new thread with the given stack size and waits for it to end.
Result<Done, SystemError> runOnThreadWithStack(std::size_t stackBytes, std::function<void()> body);

// Starts `program` with `arguments`, standard input from the null device and both output streams
// piped; reads both to their end, waits for the exit and returns the standard output. The exit
// status and standard error are not looked at. A bare name is, on Linux, the one installed with
// the shell if there is one, else the one found on PATH; on Windows the system's own tool, from
// the system folder.
Result<std::string, SystemError> runAndCaptureOutput(const std::string& program,
                                                     const std::vector<std::string>& arguments);

// The folder the web view keeps its data in: the user's local application-data folder (Linux:
// $XDG_DATA_HOME, else ~/.local/share; Windows: the known folder) + the application identifier,
// in UTF-8. Nothing when the user's data folder is not known.
std::optional<std::string> webViewDataFolder(std::string_view identifier);

// Makes `folder` and any missing parents (on Linux for the user alone). A folder already there is
// fine; anything else in its place fails. Fails with the system's text for the reason.
Result<Done> createFolderWithParents(const std::string& folder);

// The asset service's access token, kept in the user's secret store. Failures carry the store's
// own message.
Result<std::string> lookUpAssetToken();  // "" when none is stored
Result<Done> storeAssetToken(const std::string& token);
Result<Done> clearAssetToken();

}  // namespace inkwhirl::platform
