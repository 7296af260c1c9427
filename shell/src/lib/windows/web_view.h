// The web view inside a main window, as the Win32 host sees it. WebView2 implements it in
// webview2_host.cpp, the only file that includes the SDK's header.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "../bridge.h"
#include "../result.h"
#include "../stored_files.h"
#include "webview2_runtime.h"

namespace inkwhirl::windows_host {

struct WebViewSetup {
  HWND window;                            // the web view fills its client area
  std::optional<std::string> dataFolder;  // nothing: the runtime's own default folder
  const BridgeHost* bridge;
  const StoredFileTable* storedFiles;
  std::string startAddress;
  bool zoom = false;
  // A failure after createWebView returned, while the web view is made inside the loop.
  std::function<void(std::string)> onFailure;
};

class WebView {
 public:
  virtual ~WebView() = default;
  virtual void fitTo(const RECT& bounds) = 0;
  virtual void focus() = 0;
  // The window has moved: pop-ups and accessibility follow it.
  virtual void parentMoved() = 0;
};

// Starts making the web view; it is finished by the loader's callbacks inside the message loop.
Result<std::unique_ptr<WebView>> createWebView(const WebView2Loader& loader, WebViewSetup setup);

}  // namespace inkwhirl::windows_host
