/*
 * Loads the WebView2 loader library from the executable's folder, asks it for the installed
 * runtime version, and shows a task dialog with a clickable download link when none is found.
 * WebView2Loader::load builds the path with executableFolder. The destructor frees the handle.
 * installedRuntimeVersion looks up one export through that handle on each call.
 */
#include "webview2_runtime.h"

// After windows.h, which they need.
#include <commctrl.h>
#include <shellapi.h>

#include <iostream>

#include "../platform.h"
#include "system_error.h"
#include "wide_text.h"

namespace inkwhirl::windows_host {
namespace {

// GetAvailableCoreWebView2BrowserVersionString of the loader.
using GetVersionFunction = HRESULT(STDAPICALLTYPE*)(PCWSTR browserFolder, LPWSTR* version);

// Used both as the href and as the visible text of the dialog's link.
constexpr const wchar_t* kDownloadPage =
    L"https://developer.microsoft.com/en-us/microsoft-edge/webview2/";

// Retries with a doubled buffer whenever GetModuleFileNameW fills it completely, which means the
// path was cut: 260 characters, then 520, then 1040.
std::wstring executableFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  // The trailing separator is kept so a file name can be appended directly. A path with no
  // separator gives npos + 1, which is 0, and so an empty folder.
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

// For TDN_HYPERLINK_CLICKED the dialog passes the clicked link's href in the LPARAM, which is
// opened with the shell's default handler.
HRESULT CALLBACK openLinks(HWND, UINT notification, WPARAM, LPARAM link, LONG_PTR) {
  if (notification == TDN_HYPERLINK_CLICKED) {
    ShellExecuteW(nullptr, L"open", reinterpret_cast<LPCWSTR>(link), nullptr, nullptr,
                  SW_SHOWNORMAL);
  }
  return S_OK;
}

}  // namespace

WebView2Loader WebView2Loader::load() {
  const std::wstring path = executableFolder() + kLoaderFile;
  const HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) {
    // Told apart from a missing runtime here only: the user is shown the missing-runtime dialog.
    const platform::SystemError error = systemError(GetLastError());
    std::cerr << "inkwhirl: cannot load " << narrow(path) << ": " << platform::describe(error)
              << '\n';
  }
  // A null module is still returned. function() then yields null for every export, so the runtime
  // reads as missing.
  return WebView2Loader(module);
}

WebView2Loader::~WebView2Loader() {
  if (module_) FreeLibrary(module_);
}

std::optional<std::wstring> WebView2Loader::installedRuntimeVersion() const {
  const auto getVersion =
      function<GetVersionFunction>("GetAvailableCoreWebView2BrowserVersionString");
  if (!getVersion) return std::nullopt;
  LPWSTR version = nullptr;
  std::optional<std::wstring> found;
  // A null browser folder asks for the installed runtime, and an empty version string counts as
  // none. CoTaskMemFree accepts the null left by a failed call.
  if (SUCCEEDED(getVersion(nullptr, &version)) && version && version[0]) found = version;
  CoTaskMemFree(version);
  return found;
}

void showMissingRuntimeDialog() {
  const std::wstring link =
      std::wstring(L"<a href=\"") + kDownloadPage + L"\">" + kDownloadPage + L"</a>";
  const std::wstring text =
      L"Could not find the WebView2 Runtime.\n\nMake sure it is installed or download it from " +
      link +
      L"\n\nYou may have it installed on another user account, but it is not available "
      L"for this one.";
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.hwndParent = nullptr;
  // Hyperlinks are enabled so clicks reach openLinks. Cancellation lets Escape or the close button
  // dismiss the dialog.
  config.dwFlags = TDF_ENABLE_HYPERLINKS | TDF_ALLOW_DIALOG_CANCELLATION;
  config.dwCommonButtons = TDCBF_OK_BUTTON;
  config.pszWindowTitle = L"Error";
  config.pszMainIcon = TD_ERROR_ICON;
  config.pszContent = text.c_str();
  config.pfCallback = openLinks;
  TaskDialogIndirect(&config, nullptr, nullptr, nullptr);
}

}  // namespace inkwhirl::windows_host
