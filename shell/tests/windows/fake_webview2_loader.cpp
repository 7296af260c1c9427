// A stand-in for WebView2Loader.dll that reports an installed runtime, so that the real
// executable goes past the runtime check and creates its window. It writes what the host asks
// the environment for into "loader-report.txt" beside itself and never finishes the creation,
// so the window stays open without a web view.
#include <windows.h>

#include <WebView2.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::wstring reportPath() {
  HMODULE self = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&reportPath), &self);
  wchar_t path[MAX_PATH] = L"";
  GetModuleFileNameW(self, path, MAX_PATH);
  std::wstring folder = path;
  return folder.substr(0, folder.find_last_of(L'\\') + 1) + L"loader-report.txt";
}

std::string utf8(const wchar_t* text) {
  if (!text) return "(none)";
  char bytes[4096] = "";
  WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof bytes, nullptr, nullptr);
  return bytes;
}

std::string take(HRESULT (STDMETHODCALLTYPE ICoreWebView2EnvironmentOptions::*get)(LPWSTR*),
                 ICoreWebView2EnvironmentOptions* options) {
  LPWSTR value = nullptr;
  if (FAILED((options->*get)(&value))) return "(failed)";
  std::string text = utf8(value);
  CoTaskMemFree(value);
  return text;
}

}  // namespace

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE
    GetAvailableCoreWebView2BrowserVersionString(PCWSTR, LPWSTR* version) {
  static const wchar_t kVersion[] = L"131.0.2903.40";
  *version = static_cast<LPWSTR>(CoTaskMemAlloc(sizeof kVersion));
  std::memcpy(*version, kVersion, sizeof kVersion);
  return S_OK;
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR browserFolder, PCWSTR userDataFolder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*) {
  std::ofstream report(std::filesystem::path(reportPath()), std::ios::binary);
  report << "browser folder: " << utf8(browserFolder) << "\n"
         << "data folder: " << utf8(userDataFolder) << "\n";
  if (options) {
    report << "arguments: "
           << take(&ICoreWebView2EnvironmentOptions::get_AdditionalBrowserArguments, options)
           << "\n"
           << "language: " << take(&ICoreWebView2EnvironmentOptions::get_Language, options) << "\n";
  }
  return S_OK;
}
