// The web view of a main window on WebView2: its environment, settings, the bridge script, the
// own origin served from the stored files and the bridge's messages. The only file that
// includes the SDK's header; the SDK's loader is reached through WebView2Loader.
#include <windows.h>
// After windows.h, which they need.
#include <shlwapi.h>
#include <wrl/client.h>

#include <WebView2.h>

#include <atomic>
#include <cstring>
#include <iostream>
#include <memory>

#include "../callback_guard.h"
#include "../serving.h"
#include "web_view.h"
#include "wide_text.h"

namespace inkwhirl::windows_host {
namespace {

using Microsoft::WRL::ComPtr;

// The version of the SDK's interfaces the host is built against.
constexpr const wchar_t* kTargetRuntimeVersion = L"131.0.2903.40";
constexpr const wchar_t* kBrowserArguments =
    L"--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection"
    L" --autoplay-policy=no-user-gesture-required";

// A COM object with reference counting that answers for IUnknown and `iid` only.
template <typename Interface, const IID& iid>
class ComObject : public Interface {
 public:
  virtual ~ComObject() = default;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID asked, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(asked, IID_IUnknown) || IsEqualIID(asked, iid)) {
      *object = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 private:
  std::atomic<ULONG> references_{1};
};

// A completion or event handler running `body`. Nothing escapes into the runtime: a failure of
// the body is reported, as every guarded callback's is, and answered with E_FAIL.
template <typename Interface, const IID& iid, typename... Arguments>
class Handler final : public ComObject<Interface, iid> {
 public:
  using Body = std::function<HRESULT(Arguments...)>;
  explicit Handler(Body body) : body_(std::move(body)) {}
  HRESULT STDMETHODCALLTYPE Invoke(Arguments... arguments) override {
    return guardedCall([&] { return body_(arguments...); }, E_FAIL);
  }

 private:
  Body body_;
};

template <typename Handler>
ComPtr<Handler> makeHandler(typename Handler::Body body) {
  ComPtr<Handler> handler;
  handler.Attach(new Handler(std::move(body)));
  return handler;
}

using EnvironmentCreated = Handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
                                   IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
                                   HRESULT, ICoreWebView2Environment*>;
using ControllerCreated = Handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                                  IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                                  HRESULT, ICoreWebView2Controller*>;
using ScriptAdded =
    Handler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
            IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, HRESULT, LPCWSTR>;
using ResourceRequested = Handler<ICoreWebView2WebResourceRequestedEventHandler,
                                  IID_ICoreWebView2WebResourceRequestedEventHandler, ICoreWebView2*,
                                  ICoreWebView2WebResourceRequestedEventArgs*>;
using MessageReceived = Handler<ICoreWebView2WebMessageReceivedEventHandler,
                                IID_ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*,
                                ICoreWebView2WebMessageReceivedEventArgs*>;
using ProcessFailed =
    Handler<ICoreWebView2ProcessFailedEventHandler, IID_ICoreWebView2ProcessFailedEventHandler,
            ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs*>;

HRESULT copyOut(const std::wstring& text, LPWSTR* out) {
  if (!out) return E_POINTER;
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  *out = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  if (!*out) return E_OUTOFMEMORY;
  std::memcpy(*out, text.c_str(), bytes);
  return S_OK;
}

// The environment's options: the browser arguments and the language.
class EnvironmentOptions final
    : public ComObject<ICoreWebView2EnvironmentOptions, IID_ICoreWebView2EnvironmentOptions> {
 public:
  explicit EnvironmentOptions(std::wstring language) : language_(std::move(language)) {}

  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override {
    return copyOut(arguments_, value);
  }
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override {
    arguments_ = value ? value : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override {
    return copyOut(language_, value);
  }
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) override {
    language_ = value ? value : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override {
    return copyOut(targetVersion_, value);
  }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) override {
    targetVersion_ = value ? value : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* value) override {
    if (!value) return E_POINTER;
    *value = singleSignOn_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL value) override {
    singleSignOn_ = value;
    return S_OK;
  }

 private:
  std::wstring arguments_ = kBrowserArguments;
  std::wstring language_;
  std::wstring targetVersion_ = kTargetRuntimeVersion;
  BOOL singleSignOn_ = FALSE;
};

// The user's default user-interface language as a locale name, e.g. "zh-CN".
std::wstring userInterfaceLocale() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = L"";
  LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH,
                   0);
  return name;
}

std::string describeFailure(const char* step, HRESULT result) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
  return std::string("runtime error: ") + step + " failed with " + code;
}

// The page bridge's transport: calls go out and answers come back as web messages, an answer
// being {"id", "reply"} with the host's reply text. Only the top frame of a page of the own
// origin gets a bridge.
std::string pageTransport(std::string_view origin) {
  return R"JS(  if (window !== window.top || location.origin !== ")JS" + std::string(origin) +
         R"JS(") return;
  const webview = window.chrome && window.chrome.webview;
  if (!webview) return;
  webview.addEventListener('message', (event) => {
    const answer = event.data;
    if (!answer) return;
    let reply;
    try { reply = JSON.parse(answer.reply); } catch { reply = { ok: false, value: 'bad bridge reply' }; }
    settle(answer.id, reply);
  });
  const send = (id, message) => webview.postMessage(JSON.stringify({ id, message }));)JS";
}

// Takes a string the runtime allocated.
std::string takeText(LPWSTR text) {
  std::string narrowed = text ? narrow(text) : std::string();
  CoTaskMemFree(text);
  return narrowed;
}

// The web view is remade after a failure of its browser process at most this often.
constexpr ULONGLONG kRemakeInterval = 60'000;  // milliseconds

class WebView2View final : public WebView {
 public:
  WebView2View(const WebView2Loader& loader, WebViewSetup setup)
      : loader_(loader), setup_(std::move(setup)) {}

  ~WebView2View() override { close(); }

  void fitTo(const RECT& bounds) override {
    bounds_ = bounds;
    if (controller_) controller_->put_Bounds(bounds);
  }

  void focus() override {
    if (controller_) controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
  }

  void parentMoved() override {
    if (controller_) controller_->NotifyParentWindowPositionChanged();
  }

  // Asks for the environment; the rest follows in the runtime's callbacks.
  Result<Done> start() {
    const auto create = loader_.function<decltype(&CreateCoreWebView2EnvironmentWithOptions)>(
        "CreateCoreWebView2EnvironmentWithOptions");
    if (!create) return fail(std::string(kMissingRuntimeError));
    const std::wstring dataFolder = setup_.dataFolder ? widen(*setup_.dataFolder) : L"";
    ComPtr<EnvironmentOptions> options;
    options.Attach(new EnvironmentOptions(userInterfaceLocale()));
    const HRESULT started = create(
        nullptr, dataFolder.empty() ? nullptr : dataFolder.c_str(), options.Get(),
        whileCurrent<EnvironmentCreated>([this](HRESULT result, ICoreWebView2Environment* e) {
          return onEnvironment(result, e);
        }).Get());
    if (FAILED(started)) return fail(describeFailure("creating the web view environment", started));
    return Done{};
  }

 private:
  // A handler that runs `body` only while the web view it was made for is current. The runtime
  // may call a handler after its window has closed, or after the web view was made again.
  template <typename Handler, typename Body>
  ComPtr<Handler> whileCurrent(Body body) {
    return makeHandler<Handler>([current = current_, body = std::move(body)](auto... arguments) {
      return *current ? body(arguments...) : S_OK;
    });
  }

  // Ends this web view: its handlers stay without effect from here on.
  void close() {
    *current_ = false;
    if (controller_) controller_->Close();
    view_.Reset();
    controller_.Reset();
    environment_.Reset();
  }

  // Before the first page is opened a failure ends the start; a web view made again after a
  // failure of its browser process reports it and leaves the window as it is.
  HRESULT failWith(std::string description) {
    if (remade_) {
      std::cerr << "inkwhirl: the web view could not be made again: " << description << '\n';
    } else {
      setup_.onFailure(std::move(description));
    }
    return S_OK;
  }

  HRESULT onEnvironment(HRESULT result, ICoreWebView2Environment* environment) {
    if (FAILED(result) || !environment) {
      return failWith(describeFailure("creating the web view environment", result));
    }
    environment_ = environment;
    const HRESULT started = environment_->CreateCoreWebView2Controller(
        setup_.window,
        whileCurrent<ControllerCreated>([this](HRESULT r, ICoreWebView2Controller* c) {
          return onController(r, c);
        }).Get());
    if (FAILED(started)) return failWith(describeFailure("creating the web view", started));
    return S_OK;
  }

  HRESULT onController(HRESULT result, ICoreWebView2Controller* controller) {
    if (FAILED(result) || !controller) {
      return failWith(describeFailure("creating the web view", result));
    }
    controller_ = controller;
    if (FAILED(controller_->get_CoreWebView2(&view_)) || !view_) {
      return failWith(describeFailure("reaching the web view", E_FAIL));
    }
    applySettings();

    const std::string origin(kOwnOrigin);
    view_->AddWebResourceRequestedFilter(widen(origin + "/*").c_str(),
                                         COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
    EventRegistrationToken token{};
    view_->add_WebResourceRequested(
        whileCurrent<ResourceRequested>([this](ICoreWebView2*,
                                               ICoreWebView2WebResourceRequestedEventArgs* a) {
          return onResourceRequested(a);
        }).Get(),
        &token);
    view_->add_WebMessageReceived(
        whileCurrent<MessageReceived>([this](ICoreWebView2*,
                                             ICoreWebView2WebMessageReceivedEventArgs* a) {
          return onMessage(a);
        }).Get(),
        &token);
    view_->add_ProcessFailed(
        whileCurrent<ProcessFailed>([this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* a) {
          return onProcessFailed(a);
        }).Get(),
        &token);

    if (bounds_) controller_->put_Bounds(*bounds_);
    controller_->put_IsVisible(TRUE);

    // The first page is opened once the bridge script is in place, so it runs before any
    // script of that page.
    const std::wstring script =
        widen(pageBridgeScript(bridgeKeyText(setup_.bridge->key), pageTransport(origin)));
    const HRESULT added = view_->AddScriptToExecuteOnDocumentCreated(
        script.c_str(), whileCurrent<ScriptAdded>([this](HRESULT r, LPCWSTR) {
                          if (FAILED(r)) return failWith(describeFailure("adding the bridge", r));
                          view_->Navigate(widen(setup_.startAddress).c_str());
                          return S_OK;
                        }).Get());
    if (FAILED(added)) return failWith(describeFailure("adding the bridge", added));
    return S_OK;
  }

  // A page whose renderer failed is loaded again. A failed browser process takes the whole web
  // view with it: it is made again in the same window, at most once a minute, since a runtime
  // that fails at once would otherwise be restarted without end.
  HRESULT onProcessFailed(ICoreWebView2ProcessFailedEventArgs* arguments) {
    COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
    if (FAILED(arguments->get_ProcessFailedKind(&kind))) return S_OK;
    switch (kind) {
      case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED:
      case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE:
        view_->Reload();
        return S_OK;
      case COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED:
        remake();
        return S_OK;
      default:  // the runtime starts its helper processes again itself
        return S_OK;
    }
  }

  void remake() {
    const ULONGLONG now = GetTickCount64();
    if (lastRemade_ && now - *lastRemade_ < kRemakeInterval) {
      std::cerr << "inkwhirl: the web view's browser process failed again within a minute; the "
                   "window is left as it is\n";
      return;
    }
    lastRemade_ = now;
    remade_ = true;
    close();
    current_ = std::make_shared<bool>(true);
    if (Result<Done> started = start(); !started) failWith(started.error());
  }

  void applySettings() {
    ComPtr<ICoreWebView2Settings> settings;
    if (FAILED(view_->get_Settings(&settings)) || !settings) return;
    settings->put_IsStatusBarEnabled(FALSE);
    settings->put_AreDevToolsEnabled(FALSE);
    settings->put_AreDefaultContextMenusEnabled(TRUE);
    settings->put_IsScriptEnabled(TRUE);
    settings->put_IsWebMessageEnabled(TRUE);
    settings->put_IsZoomControlEnabled(setup_.zoom);
    ComPtr<ICoreWebView2Settings5> pinch;
    if (SUCCEEDED(settings->QueryInterface(IID_ICoreWebView2Settings5,
                                           reinterpret_cast<void**>(pinch.GetAddressOf())))) {
      pinch->put_IsPinchZoomEnabled(setup_.zoom);
    }
  }

  HRESULT onResourceRequested(ICoreWebView2WebResourceRequestedEventArgs* arguments) {
    ComPtr<ICoreWebView2WebResourceRequest> request;
    LPWSTR uri = nullptr;
    if (FAILED(arguments->get_Request(&request)) || FAILED(request->get_Uri(&uri))) return S_OK;
    const SchemeAnswer answer = serveStoredFile(*setup_.storedFiles, takeText(uri));

    std::string headers;
    for (const auto& [name, value] : answer.headers) headers += name + ": " + value + "\r\n";
    ComPtr<IStream> body;
    body.Attach(SHCreateMemStream(reinterpret_cast<const BYTE*>(answer.body.data()),
                                  static_cast<UINT>(answer.body.size())));
    ComPtr<ICoreWebView2WebResourceResponse> response;
    const HRESULT made = environment_->CreateWebResourceResponse(
        body.Get(), answer.status, answer.status == 200 ? L"OK" : L"Internal Server Error",
        widen(headers).c_str(), &response);
    if (SUCCEEDED(made)) arguments->put_Response(response.Get());
    return S_OK;
  }

  // {"id", "message"} from the page's bridge; the reply goes back as {"id", "reply"}, the reply
  // being the bridge's JSON text {"ok", "value"}.
  HRESULT onMessage(ICoreWebView2WebMessageReceivedEventArgs* arguments) {
    LPWSTR source = nullptr;
    LPWSTR text = nullptr;
    if (FAILED(arguments->get_Source(&source))) source = nullptr;
    const std::string pageAddress = takeText(source);
    if (FAILED(arguments->TryGetWebMessageAsString(&text))) return S_OK;  // not a bridge call
    const nlohmann::json call = nlohmann::json::parse(takeText(text), nullptr, false);
    if (!call.is_object() || !call.contains("id")) return S_OK;
    const auto message = call.find("message");
    if (message == call.end() || !message->is_string()) return S_OK;

    const std::optional<BridgeReply> reply =
        dispatchBridgeMessage(*setup_.bridge, message->get<std::string>(), pageAddress);
    if (!reply) return S_OK;
    const nlohmann::json envelope = {{"id", call["id"]}, {"reply", bridgeReplyText(*reply)}};
    view_->PostWebMessageAsJson(widen(envelope.dump()).c_str());
    return S_OK;
  }

  const WebView2Loader& loader_;
  WebViewSetup setup_;
  std::shared_ptr<bool> current_ = std::make_shared<bool>(true);  // false once replaced or closed
  bool remade_ = false;
  std::optional<ULONGLONG> lastRemade_;  // when the web view was last made again
  std::optional<RECT> bounds_;
  ComPtr<ICoreWebView2Environment> environment_;
  ComPtr<ICoreWebView2Controller> controller_;
  ComPtr<ICoreWebView2> view_;
};

}  // namespace

Result<std::unique_ptr<WebView>> createWebView(const WebView2Loader& loader, WebViewSetup setup) {
  auto view = std::make_unique<WebView2View>(loader, std::move(setup));
  if (Result<Done> started = view->start(); !started) return fail(started.error());
  return std::unique_ptr<WebView>(std::move(view));
}

}  // namespace inkwhirl::windows_host
