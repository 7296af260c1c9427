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
  const HRESULT found = SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder);
  std::optional<std::string> path;
  if (SUCCEEDED(found) && folder && folder[0]) {
    path = windows_host::narrow(folder) + "\\" + std::string(identifier);
  }
  CoTaskMemFree(folder);
  return path;
}

Result<Done> createFolderWithParents(const std::string& folder) {
  const int made = SHCreateDirectoryExW(nullptr, windows_host::widen(folder).c_str(), nullptr);
  if (made != ERROR_SUCCESS && made != ERROR_ALREADY_EXISTS) {
    return fail(describe(windows_host::systemError(static_cast<DWORD>(made))));
  }
  return Done{};
}

}  // namespace inkwhirl::platform
