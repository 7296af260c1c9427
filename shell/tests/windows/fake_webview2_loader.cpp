// A stand-in for WebView2Loader.dll that reports an installed runtime, so that the real
// executable goes past the runtime check and creates its window. It writes what the host asks
// the environment for into "loader-report.txt" beside itself.
//
// Without a "loader-plan.txt" beside it, it never finishes the creation, so the window stays open
// without a web view. A plan (its first word) makes it finish as the runtime does, from posted
// messages, and write what the host does with the web view into "loader-events.txt":
//   complete                 environment, controller and web view, each a step of the loop
//   environment-after-close  the environment only once the main window is being destroyed
//   controller-after-close   the controller only once the main window is being destroyed
//   renderer-fails           as complete, and the renderer fails after the first page is opened
//   browser-fails            as complete, and the browser process fails after each page opened
// The objects are built on the header's C interface: every method answers E_NOTIMPL but those
// the plans need.
#define CINTERFACE
#include <windows.h>

#include <WebView2.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::wstring besideSelf(const wchar_t* name) {
  HMODULE self = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&besideSelf), &self);
  wchar_t path[MAX_PATH] = L"";
  GetModuleFileNameW(self, path, MAX_PATH);
  std::wstring folder = path;
  return folder.substr(0, folder.find_last_of(L'\\') + 1) + name;
}

std::string utf8(const wchar_t* text) {
  if (!text) return "(none)";
  char bytes[4096] = "";
  WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof bytes, nullptr, nullptr);
  return bytes;
}

std::string take(ICoreWebView2EnvironmentOptions* options,
                 HRESULT(STDMETHODCALLTYPE* get)(ICoreWebView2EnvironmentOptions*, LPWSTR*)) {
  LPWSTR value = nullptr;
  if (FAILED(get(options, &value))) return "(failed)";
  std::string text = utf8(value);
  CoTaskMemFree(value);
  return text;
}

void event(const std::string& line) {
  std::ofstream(std::filesystem::path(besideSelf(L"loader-events.txt")),
                std::ios::binary | std::ios::app)
      << line << "\n";
}

enum class Plan {
  Never,
  Complete,
  EnvironmentAfterClose,
  ControllerAfterClose,
  RendererFails,
  BrowserFails
};

Plan readPlan() {
  std::string word;
  std::ifstream(std::filesystem::path(besideSelf(L"loader-plan.txt"))) >> word;
  if (word == "complete") return Plan::Complete;
  if (word == "environment-after-close") return Plan::EnvironmentAfterClose;
  if (word == "controller-after-close") return Plan::ControllerAfterClose;
  if (word == "renderer-fails") return Plan::RendererFails;
  if (word == "browser-fails") return Plan::BrowserFails;
  return Plan::Never;
}

// ---- Objects on the C interface -----------------------------------------------------------

HRESULT STDMETHODCALLTYPE notImplemented() {
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE noInterface(void*, REFIID, void** object) {
  *object = nullptr;
  return E_NOINTERFACE;
}
ULONG STDMETHODCALLTYPE keep(void*) {
  return 1;  // the objects live as long as the process
}

// A table whose every method answers E_NOTIMPL, IUnknown's excepted.
template <typename Table>
Table defaultTable() {
  Table table;
  auto** slots = reinterpret_cast<void**>(&table);
  for (std::size_t i = 0; i < sizeof table / sizeof(void*); ++i) {
    slots[i] = reinterpret_cast<void*>(&notImplemented);
  }
  table.QueryInterface = reinterpret_cast<decltype(table.QueryInterface)>(&noInterface);
  table.AddRef = reinterpret_cast<decltype(table.AddRef)>(&keep);
  table.Release = reinterpret_cast<decltype(table.Release)>(&keep);
  return table;
}

template <typename Handler>
Handler* hold(Handler* handler) {
  if (handler) handler->lpVtbl->AddRef(handler);
  return handler;
}

struct Loader {
  Plan plan = Plan::Never;
  HWND messages = nullptr;  // receives the posted steps below
  ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* environmentDone = nullptr;
  ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* controllerDone = nullptr;
  ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* scriptDone = nullptr;
  ICoreWebView2ProcessFailedEventHandler* processFailed = nullptr;
  COREWEBVIEW2_PROCESS_FAILED_KIND failedKind{};
  int pagesOpened = 0;
} loader;

enum Step : UINT { FinishEnvironment = WM_APP + 1, FinishController, FinishScript, FailProcess };

void post(Step step) {
  PostMessageW(loader.messages, step, 0, 0);
}

ICoreWebView2Environment environment;
ICoreWebView2Controller controller;
ICoreWebView2 view;
ICoreWebView2ProcessFailedEventArgs failure;

HRESULT STDMETHODCALLTYPE createController(
    ICoreWebView2Environment*, HWND, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* h) {
  event("controller asked for");
  loader.controllerDone = hold(h);
  if (loader.plan != Plan::ControllerAfterClose) post(FinishController);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE getView(ICoreWebView2Controller*, ICoreWebView2** out) {
  *out = &view;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE parentMoved(ICoreWebView2Controller*) {
  event("parent moved");
  return S_OK;
}
HRESULT STDMETHODCALLTYPE closeController(ICoreWebView2Controller*) {
  event("controller closed");
  return S_OK;
}

HRESULT STDMETHODCALLTYPE addScript(
    ICoreWebView2*, LPCWSTR, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* h) {
  loader.scriptDone = hold(h);
  post(FinishScript);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE navigate(ICoreWebView2*, LPCWSTR address) {
  event("navigate " + utf8(address));
  ++loader.pagesOpened;
  if (loader.plan == Plan::BrowserFails ||
      (loader.plan == Plan::RendererFails && loader.pagesOpened == 1)) {
    post(FailProcess);
  }
  return S_OK;
}
HRESULT STDMETHODCALLTYPE reload(ICoreWebView2*) {
  event("reload");
  return S_OK;
}
HRESULT STDMETHODCALLTYPE addProcessFailed(ICoreWebView2*,
                                           ICoreWebView2ProcessFailedEventHandler* h,
                                           EventRegistrationToken*) {
  loader.processFailed = hold(h);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE failedKind(ICoreWebView2ProcessFailedEventArgs*,
                                     COREWEBVIEW2_PROCESS_FAILED_KIND* kind) {
  *kind = loader.failedKind;
  return S_OK;
}

void buildObjects() {
  static ICoreWebView2EnvironmentVtbl environmentTable =
      defaultTable<ICoreWebView2EnvironmentVtbl>();
  environmentTable.CreateCoreWebView2Controller = createController;
  environment.lpVtbl = &environmentTable;

  static ICoreWebView2ControllerVtbl controllerTable = defaultTable<ICoreWebView2ControllerVtbl>();
  controllerTable.get_CoreWebView2 = getView;
  controllerTable.NotifyParentWindowPositionChanged = parentMoved;
  controllerTable.Close = closeController;
  controller.lpVtbl = &controllerTable;

  static ICoreWebView2Vtbl viewTable = defaultTable<ICoreWebView2Vtbl>();
  viewTable.AddScriptToExecuteOnDocumentCreated = addScript;
  viewTable.Navigate = navigate;
  viewTable.Reload = reload;
  viewTable.add_ProcessFailed = addProcessFailed;
  view.lpVtbl = &viewTable;

  static ICoreWebView2ProcessFailedEventArgsVtbl failureTable =
      defaultTable<ICoreWebView2ProcessFailedEventArgsVtbl>();
  failureTable.get_ProcessFailedKind = failedKind;
  failure.lpVtbl = &failureTable;
}

// ---- The loop's steps -----------------------------------------------------------------------

void finishEnvironment() {
  event("environment finished");
  auto* done = loader.environmentDone;
  loader.environmentDone = nullptr;
  if (done) done->lpVtbl->Invoke(done, S_OK, &environment);
}

void finishController() {
  event("controller finished");
  auto* done = loader.controllerDone;
  loader.controllerDone = nullptr;
  if (done) done->lpVtbl->Invoke(done, S_OK, &controller);
}

LRESULT CALLBACK onStep(HWND window, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case FinishEnvironment:
      finishEnvironment();
      return 0;
    case FinishController:
      finishController();
      return 0;
    case FinishScript:
      if (loader.scriptDone) loader.scriptDone->lpVtbl->Invoke(loader.scriptDone, S_OK, L"1");
      return 0;
    case FailProcess:
      loader.failedKind = loader.plan == Plan::BrowserFails
                              ? COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED
                              : COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED;
      event(loader.plan == Plan::BrowserFails ? "browser process failed" : "renderer failed");
      if (loader.processFailed) {
        loader.processFailed->lpVtbl->Invoke(loader.processFailed, &view, &failure);
      }
      return 0;
    default:
      return DefWindowProcW(window, message, w, l);
  }
}

// Sees the main window's destruction before its own window procedure does; the step posted here
// runs after it, as a completion the runtime had queued would.
LRESULT CALLBACK watchMainWindow(int code, WPARAM w, LPARAM l) {
  const auto* call = reinterpret_cast<const CWPSTRUCT*>(l);
  wchar_t name[32] = L"";
  if (code == HC_ACTION && call->message == WM_DESTROY && GetClassNameW(call->hwnd, name, 32) &&
      std::wcscmp(name, L"inkwhirl.main") == 0) {
    event("main window destroyed");
    if (loader.plan == Plan::EnvironmentAfterClose) post(FinishEnvironment);
    if (loader.plan == Plan::ControllerAfterClose) post(FinishController);
  }
  return CallNextHookEx(nullptr, code, w, l);
}

void startLoop() {
  if (loader.messages) return;
  buildObjects();
  WNDCLASSW steps{};
  steps.lpfnWndProc = onStep;
  steps.hInstance = GetModuleHandleW(nullptr);
  steps.lpszClassName = L"fake-loader.steps";
  RegisterClassW(&steps);
  loader.messages = CreateWindowExW(0, steps.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                    nullptr, steps.hInstance, nullptr);
  SetWindowsHookExW(WH_CALLWNDPROC, watchMainWindow, nullptr, GetCurrentThreadId());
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
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) {
  std::ofstream report(std::filesystem::path(besideSelf(L"loader-report.txt")), std::ios::binary);
  report << "browser folder: " << utf8(browserFolder) << "\n"
         << "data folder: " << utf8(userDataFolder) << "\n";
  if (options) {
    report << "arguments: " << take(options, options->lpVtbl->get_AdditionalBrowserArguments)
           << "\n"
           << "language: " << take(options, options->lpVtbl->get_Language) << "\n";
  }
  loader.plan = readPlan();
  if (loader.plan == Plan::Never) return S_OK;
  startLoop();
  event("environment asked for");
  loader.environmentDone = hold(done);
  if (loader.plan != Plan::EnvironmentAfterClose) post(FinishEnvironment);
  return S_OK;
}
