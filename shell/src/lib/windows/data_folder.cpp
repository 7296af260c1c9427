/*
 * Finds the per-user folder for the web view's data and creates a folder along with any missing
 * parents, converting between UTF-8 and wide text at the system calls.
 */
#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

#include "../platform.h"
#include "system_error.h"
#include "wide_text.h"

namespace inkwhirl::platform {

std::optional<std::string> webViewDataFolder(std::string_view identifier) {
  wchar_t* folder = nullptr;
  // The folder text is freed whether or not the call succeeded, and CoTaskMemFree accepts null, so
  // every path is covered.
  const HRESULT found = SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder);
  std::optional<std::string> path;
  // An empty known folder gives nothing, rather than "\" + identifier.
  if (SUCCEEDED(found) && folder && folder[0]) {
    path = windows_host::narrow(folder) + "\\" + std::string(identifier);
  }
  CoTaskMemFree(folder);
  return path;
}

Result<Done> createFolderWithParents(const std::string& folder) {
  const std::wstring path = windows_host::widen(folder);
  const int made = SHCreateDirectoryExW(nullptr, path.c_str(), nullptr);
  // "Already exists" is said of a file as well as of a folder.
  const DWORD attributes = made == ERROR_ALREADY_EXISTS ? GetFileAttributesW(path.c_str()) : 0;
  const bool folderThere =
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  // Success means the folder was made or already exists as a folder; a file of that name fails
  // with the system's "already exists" text.
  if (made != ERROR_SUCCESS && !(made == ERROR_ALREADY_EXISTS && folderThere)) {
    return fail(describe(windows_host::systemError(static_cast<DWORD>(made))));
  }
  return Done{};
}

}  // namespace inkwhirl::platform
