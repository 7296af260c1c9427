// The web-view application host on Windows: the single-threaded COM apartment, the main window's
// class and message loop, display scaling, and the WebView2 runtime check before any window.
#include <windows.h>

#include <algorithm>
#include <charconv>

#include "../host.h"
#include "system_error.h"
#include "web_view.h"
#include "webview2_runtime.h"
#include "wide_text.h"

namespace inkwhirl::windows_host {
namespace {

constexpr const wchar_t* kWindowClass = L"inkwhirl.main";
// Posted to the thread rather than to a window, so runLoop tells it apart by its null hwnd.
constexpr UINT kLoopReady = WM_APP + 1;
constexpr int kApplicationIcon = 1;  // the icon group in the resources
constexpr UINT kDefaultDpi = USER_DEFAULT_SCREEN_DPI;
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW;

// buildHostApplication also passes an HRESULT, cast to DWORD, through here.
std::string runtimeError(DWORD code) {
  return "runtime error: " + platform::describe(systemError(code));
}

// "#rrggbb" as a colour; nothing when it is not one.
std::optional<COLORREF> parseColor(std::string_view text) {
  // For "#102030", from_chars reads 0x102030 from the six hex digits, and RGB gets 0x10, 0x20 and
  // 0x30. A wrong length or any non-hex character fails the size, error or end check.
  unsigned value = 0;
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  const auto [end, error] = std::from_chars(text.data() + 1, text.data() + text.size(), value, 16);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return RGB(value >> 16, (value >> 8) & 0xFF, value & 0xFF);
}

// The outer size of a window whose client area is `width` × `height` logical pixels.
SIZE outerSize(int width, int height, UINT dpi) {
  // Logical pixels are scaled by dpi/96 before the frame is added. For example, 800 × 600 at 144
  // dpi gives a 1200 × 900 client area, and AdjustWindowRectExForDpi then grows the rect by the
  // caption and borders at that scale.
  RECT rect{0, 0, MulDiv(width, static_cast<int>(dpi), kDefaultDpi),
            MulDiv(height, static_cast<int>(dpi), kDefaultDpi)};
  AdjustWindowRectExForDpi(&rect, kWindowStyle, FALSE, 0, dpi);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

// Its address is passed to CreateWindowExW and kept in the window's GWLP_USERDATA. Holding it by
// unique_ptr in windows_ keeps that address fixed as the vector grows.
struct MainWindow {
  WindowEntry entry;
  std::function<void()> onClosed;
  HWND handle = nullptr;
  std::unique_ptr<WebView> view;
};

// The work area of the monitor the window is on.
RECT workArea(HWND window) {
  // A window that is on no monitor falls back to the primary one.
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
  return monitor.rcWork;
}

// `size`, made no larger than `bounds`.
SIZE within(SIZE size, const RECT& bounds) {
  return {std::min(size.cx, bounds.right - bounds.left),
          std::min(size.cy, bounds.bottom - bounds.top)};
}

class Win32Host final : public HostApplication {
 public:
  // context_ is declared before bridge_, so it is already constructed when bridge_ takes the
  // address of its permissions.
  Win32Host(HostBuilder builder, ApplicationContext context, WebView2Loader loader,
            bool runtimeAvailable)
      : context_(std::move(context)),
        bridge_{builder.bridgeKey, std::move(builder.handler), &context_.permissions},
        loader_(std::move(loader)),
        runtimeAvailable_(runtimeAvailable),
        mainThread_(GetCurrentThreadId()) {}

  const ApplicationContext& context() const override { return context_; }

  Result<Done> checkWebEngine() override {
    // The runtime was looked up once in buildHostApplication. When it was missing, the dialog
    // blocks here and the call then fails with kMissingRuntimeError.
    if (runtimeAvailable_) return Done{};
    showMissingRuntimeDialog();
    return fail(std::string(kMissingRuntimeError));
  }

  Result<Done> createWindow(const WindowSetup& setup) override {
    const WindowEntry& entry = setup.entry;
    if (Result<Done> registered = registerWindowClass(entry); !registered) return registered;

    // The record is stored before creation because windowProcedure reads it from the first
    // messages onward.
    auto& window = *windows_.emplace_back(std::make_unique<MainWindow>(entry, setup.onClosed));
    // Created at the default position and size. placeWindow then sizes it once its monitor and DPI
    // are known.
    window.handle = CreateWindowExW(0, kWindowClass, widen(entry.title).c_str(), kWindowStyle,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                    nullptr, nullptr, GetModuleHandleW(nullptr), &window);
    if (!window.handle) return fail(runtimeError(GetLastError()));
    placeWindow(window);

    // A web-view failure reported after creation ends the message loop with that error instead of
    // returning it from here.
    Result<std::unique_ptr<WebView>> view = createWebView(
        loader_, {
                     .window = window.handle,
                     .dataFolder = setup.dataFolder,
                     .bridge = &bridge_,
                     .storedFiles = &context_.storedFiles,
                     .startAddress = setup.startAddress,
                     .zoom = false,
                     .onFailure = [this](std::string error) { endLoopWith(std::move(error)); },
                 });
    if (!view) return fail(view.error());
    window.view = std::move(view.value());
    // Fitted once now, because any WM_SIZE sent during creation arrived while view was still
    // empty.
    RECT client{};
    GetClientRect(window.handle, &client);
    window.view->fitTo(client);

    if (entry.visible) {
      ShowWindow(window.handle, entry.maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
      UpdateWindow(window.handle);
    }
    if (entry.focus) SetForegroundWindow(window.handle);
    return Done{};
  }

  void quit() override { PostQuitMessage(0); }

  Result<int> runLoop(std::function<Result<Done>(HostApplication&)> onReady) override {
    // Posted before the loop starts, so onReady runs from inside the loop after any messages
    // already queued ahead of it.
    PostThreadMessageW(mainThread_, kLoopReady, 0, 0);
    MSG message{};
    BOOL got;
    // GetMessageW returns 0 on WM_QUIT and -1 on error.
    while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0) {
      if (got == -1) return fail(runtimeError(GetLastError()));
      if (!message.hwnd && message.message == kLoopReady) {
        // A failing onReady leaves the loop at once, without waiting for WM_QUIT.
        if (Result<Done> ready = onReady(*this); !ready) return fail(ready.error());
        continue;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    // A recorded web-view failure takes precedence over the quit code. Otherwise the result is the
    // WM_QUIT wParam, which quit and endLoopWith both set to 0.
    if (loopFailure_) return fail(*loopFailure_);
    return static_cast<int>(message.wParam);
  }

 private:
  void endLoopWith(std::string error) {
    // Only the first failure is kept, though each call posts another quit.
    if (!loopFailure_) loopFailure_ = std::move(error);
    PostQuitMessage(0);
  }

  Result<Done> registerWindowClass(const WindowEntry& entry) {
    // The class is registered only once, so the first entry's background colour applies to every
    // later window.
    if (classRegistered_) return Done{};
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const auto icon = [instance](int size) {
      return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kApplicationIcon), IMAGE_ICON,
                                           size, size, LR_DEFAULTCOLOR));
    };
    const int large = GetSystemMetrics(SM_CXICON);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    // A zero large-icon metric falls back to 32 pixels.
    windowClass.hIcon = icon(large > 0 ? large : 32);
    windowClass.hIconSm = icon(GetSystemMetrics(SM_CXSMICON));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // The page's background until its first frame.
    const std::optional<COLORREF> background = parseColor(entry.backgroundColor);
    // A text that is not a colour falls back to the system window colour, given as its index plus
    // one as the class brush field expects.
    windowClass.hbrBackground =
        background ? CreateSolidBrush(*background) : reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kWindowClass;
    if (!RegisterClassExW(&windowClass)) return fail(runtimeError(GetLastError()));
    classRegistered_ = true;
    return Done{};
  }

  // The entry's inner size at the window's display scale, centred on its monitor's work area; on
  // a work area too small for it, as large as the work area, frame included, so that the title
  // bar stays on the screen.
  static void placeWindow(const MainWindow& window) {
    const UINT dpi = GetDpiForWindow(window.handle);
    const RECT work = workArea(window.handle);
    const SIZE size = within(outerSize(window.entry.width, window.entry.height, dpi), work);
    // For a work area 1920 pixels wide at left 0 and a window 1200 wide, x is 360. Because within
    // never lets the size exceed the work area, the offset is never negative.
    int x = work.left + (work.right - work.left - size.cx) / 2;
    int y = work.top + (work.bottom - work.top - size.cy) / 2;
    if (!window.entry.center) x = y = CW_USEDEFAULT;
    SetWindowPos(window.handle, nullptr, x, y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  }

  static LRESULT CALLBACK windowProcedure(HWND handle, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
      // WM_NCCREATE carries the MainWindow pointer given to CreateWindowExW. Messages that arrive
      // before it find no user data and go to DefWindowProcW.
      auto* window = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
      SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    }
    auto* window = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
    if (!window) return DefWindowProcW(handle, message, w, l);

    switch (message) {
      case WM_GETMINMAXINFO: {
        // The entry's least size, unless the work area itself is smaller.
        const SIZE least = within(
            outerSize(window->entry.minWidth, window->entry.minHeight, GetDpiForWindow(handle)),
            workArea(handle));
        auto* limits = reinterpret_cast<MINMAXINFO*>(l);
        limits->ptMinTrackSize = {least.cx, least.cy};
        return 0;
      }
      case WM_DPICHANGED: {
        // The rect supplied with WM_DPICHANGED is sized for the new DPI, so applying it as given
        // rescales the window.
        const RECT* suggested = reinterpret_cast<const RECT*>(l);
        SetWindowPos(handle, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
      }
      case WM_SIZE:
        // WM_SIZE can arrive during CreateWindowExW, before the view exists.
        if (window->view) {
          RECT client{};
          GetClientRect(handle, &client);
          window->view->fitTo(client);
        }
        return 0;
      case WM_MOVE:
      case WM_MOVING:
        if (window->view) window->view->parentMoved();
        // After the view is told about a move, the message still goes to DefWindowProcW.
        return DefWindowProcW(handle, message, w, l);
      case WM_SETFOCUS:
        if (window->view) window->view->focus();
        return 0;
      case WM_DESTROY:
        // The view is released before onClosed, so the callback runs with the window's web view
        // already gone.
        window->view.reset();
        window->onClosed();
        return 0;
      default:
        return DefWindowProcW(handle, message, w, l);
    }
  }

  ApplicationContext context_;
  BridgeHost bridge_;
  WebView2Loader loader_;
  bool runtimeAvailable_;
  DWORD mainThread_;
  bool classRegistered_ = false;
  // Kept for the host's whole lifetime, including records of windows already destroyed.
  std::vector<std::unique_ptr<MainWindow>> windows_;
  std::optional<std::string> loopFailure_;
};

}  // namespace
}  // namespace inkwhirl::windows_host

namespace inkwhirl {

Result<std::unique_ptr<HostApplication>> buildHostApplication(HostBuilder builder,
                                                              ApplicationContext context) {
  // WebView2 needs a single-threaded apartment on the thread that owns its windows.
  if (const HRESULT joined = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); FAILED(joined)) {
    // Only failure codes get here. S_FALSE, returned for a thread already in a single-threaded
    // apartment, counts as success.
    return fail(windows_host::runtimeError(static_cast<DWORD>(joined)));
  }
  // A loader that failed to load is not an error at this point. It leaves runtimeAvailable false,
  // and checkWebEngine reports it later.
  windows_host::WebView2Loader loader = windows_host::WebView2Loader::load();
  const bool runtimeAvailable = loader.installedRuntimeVersion().has_value();
  return std::unique_ptr<HostApplication>(new windows_host::Win32Host(
      std::move(builder), std::move(context), std::move(loader), runtimeAvailable));
}

}  // namespace inkwhirl
