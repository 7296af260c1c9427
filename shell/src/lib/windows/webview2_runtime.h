// The WebView2 loader, loaded at run time from the executable's folder, and what the host does
// when no WebView2 runtime is installed.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace inkwhirl::windows_host {

inline constexpr std::string_view kMissingRuntimeError =
    "runtime error: Could not find the webview runtime, make sure it is installed";

inline constexpr const wchar_t* kLoaderFile = L"WebView2Loader.dll";

class WebView2Loader {
 public:
  // The loader file beside the executable. One that cannot be loaded finds no runtime; why it
  // could not is written to standard error.
  static WebView2Loader load();

  WebView2Loader() = default;
  WebView2Loader(const WebView2Loader&) = delete;
  WebView2Loader& operator=(const WebView2Loader&) = delete;
  WebView2Loader(WebView2Loader&& other) noexcept : module_(other.module_) {
    other.module_ = nullptr;
  }
  ~WebView2Loader();

  // The version of the runtime installed for the current user, as the loader reports it.
  std::optional<std::wstring> installedRuntimeVersion() const;

  // One of the loader's exported functions, or null.
  template <typename Function>
  Function function(const char* name) const {
    const FARPROC found = module_ ? GetProcAddress(module_, name) : nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(found));
  }

 private:
  explicit WebView2Loader(HMODULE module) : module_(module) {}
  HMODULE module_ = nullptr;
};

// The task dialog for a missing runtime, with no owner window; returns when it is closed.
void showMissingRuntimeDialog();

}  // namespace inkwhirl::windows_host
