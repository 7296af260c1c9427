#include "data_folder.h"

#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

#include "wide_text.h"

namespace inkwhirl {

std::optional<std::string> webViewDataFolder(std::string_view identifier) {
  wchar_t* folder = nullptr;
  const HRESULT found = SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder);
  std::optional<std::string> path;
  if (SUCCEEDED(found) && folder && folder[0]) {
    path = windows::narrow(folder) + "\\" + std::string(identifier);
  }
  CoTaskMemFree(folder);
  return path;
}

}  // namespace inkwhirl
