// The built executable started as a user starts it, under Wine and Xvfb: the missing-runtime
// road, and the main window with a stand-in loader that reports a runtime.
#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform.h"
#include "system_error.h"
#include "wide_text.h"

namespace inkwhirl {
namespace {

namespace fs = std::filesystem;
using windows_host::narrow;
using windows_host::widen;

// Exit code the program gives when startup fails; the missing-runtime, data-folder and
// missing-loader tests all expect it.
constexpr int kStartupFailure = 101;
constexpr DWORD kPatience = 60000;  // a bound against hanging, not a measured time

// Polls `ready` until it holds or the bound has passed.
template <typename Predicate>
bool eventually(Predicate ready) {
  // Up to 1200 rounds of 50 ms; waited counts only these sleeps, so time spent inside ready
  // stretches the real bound. The check after the loop lets a state reached during the last sleep
  // still count.
  for (DWORD waited = 0; waited < kPatience; waited += 50) {
    if (ready()) return true;
    Sleep(50);
  }
  return ready();
}

struct ChildControl {
  std::string className;
  std::string text;
  HWND handle;
};

std::string windowText(HWND window) {
  // Room for the text plus its terminator; the string is then cut to the count GetWindowTextW
  // reports, so no trailing zeros stay in it.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return narrow(text);
}

std::vector<ChildControl> childControls(HWND window) {
  std::vector<ChildControl> controls;
  // EnumChildWindows walks every descendant, not only direct children. The callback captures
  // nothing, so it converts to a function pointer, and the vector reaches it through the LPARAM.
  EnumChildWindows(
      window,
      [](HWND child, LPARAM list) -> BOOL {
        wchar_t name[64] = L"";
        GetClassNameW(child, name, 64);
        reinterpret_cast<std::vector<ChildControl>*>(list)->push_back(
            {narrow(name), windowText(child), child});
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&controls));
  return controls;
}

// Top-level windows only, in the order EnumWindows gives them; a window counts when its owning
// process is processId and it is visible.
std::vector<HWND> visibleWindowsOf(DWORD processId) {
  struct Search {
    DWORD processId;
    std::vector<HWND> found;
  } search{processId, {}};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == s->processId && IsWindowVisible(window)) s->found.push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// One run of a program with standard error in a file of its own.
class ProgramRun {
 public:
  // Starts the program at once; nothing here waits for it. The error file is named by this test
  // process's id and a run counter, so parallel test processes and successive runs do not share a
  // file.
  ProgramRun(const std::string& program, const std::string& arguments) {
    errorFile_ =
        fs::temp_directory_path() / ("inkwhirl-startup-" + std::to_string(GetCurrentProcessId()) +
                                     "-" + std::to_string(++runs_) + ".txt");
    // The handle must be inheritable, and CreateProcessW is told to inherit handles, for the child
    // to write to it as standard error; standard input and output stay unset.
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE errors = CreateFileW(errorFile_.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                &inheritable, CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdError = errors;
    // Only the program is quoted, so a path with spaces stays one word; arguments are passed as
    // written.
    std::wstring line = L"\"" + widen(program) + L"\" " + widen(arguments);
    PROCESS_INFORMATION info{};
    started_ = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                              &startup, &info);
    // The parent's copy is closed at once; the child holds its own, so the file is complete once
    // the child has ended.
    CloseHandle(errors);
    if (started_) {
      CloseHandle(info.hThread);
      process_ = info.hProcess;
      id_ = info.dwProcessId;
    }
  }
  ~ProgramRun() {
    if (process_) {
      // A child still running, for instance after a failed assertion, is killed so it cannot
      // outlive the test; a failure to remove the error file is ignored.
      if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) TerminateProcess(process_, 1);
      CloseHandle(process_);
    }
    std::error_code ignored;
    fs::remove(errorFile_, ignored);
  }

  bool started() const { return started_; }
  bool ended() const { return WaitForSingleObject(process_, 0) == WAIT_OBJECT_0; }
  DWORD id() const { return id_; }

  // The exit code, or -1 when the process has not ended within the bound.
  int exitCode() const {
    // Waits up to kPatience for the end, so this also serves as the wait for the process to
    // finish.
    if (WaitForSingleObject(process_, kPatience) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return static_cast<int>(code);
  }

  std::string standardError() const {
    std::ostringstream text;
    // Reads whatever the child has written so far, so it may be polled while the child still runs;
    // a missing file gives an empty string.
    text << std::ifstream(errorFile_, std::ios::binary).rdbuf();
    return text.str();
  }

 private:
  // Shared by every run in this test process; it only increments, keeping error file names apart.
  static inline int runs_ = 0;
  fs::path errorFile_;
  bool started_ = false;
  HANDLE process_ = nullptr;
  DWORD id_ = 0;
};

void pressReturn() {
  // A key press and its release in one call, delivered to whichever window has the keyboard focus
  // at that moment.
  INPUT keys[2]{};
  keys[0].type = keys[1].type = INPUT_KEYBOARD;
  keys[0].ki.wVk = keys[1].ki.wVk = VK_RETURN;
  keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, keys, sizeof(INPUT));
}

void clickAt(HWND control) {
  RECT box{};
  GetWindowRect(control, &box);
  // GetWindowRect gives screen coordinates, which SetCursorPos takes too; a box 100..200 by 50..80
  // puts the cursor at (150, 65).
  SetCursorPos((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  INPUT clicks[2]{};
  clicks[0].type = clicks[1].type = INPUT_MOUSE;
  clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, clicks, sizeof(INPUT));
}

enum class Dismissal { Return, Click };

// Input can reach a dialog before it takes any (it is still being activated), so the key or
// click is given again until the dialog is gone.
bool dismiss(HWND dialog, Dismissal by, HWND okButton = nullptr) {
  // Each round brings the dialog forward, sends the input and waits half a second before checking;
  // a dialog already gone counts at once, with no more input.
  return eventually([&] {
    if (!IsWindow(dialog)) return true;
    SetForegroundWindow(dialog);
    if (by == Dismissal::Return) {
      pressReturn();
    } else {
      clickAt(okButton);
    }
    Sleep(500);
    return !IsWindow(dialog);
  });
}

// The first visible window of the process, once there is one.
HWND firstWindowOf(DWORD processId) {
  HWND window = nullptr;
  eventually([&] {
    const std::vector<HWND> shown = visibleWindowsOf(processId);
    window = shown.empty() ? nullptr : shown.front();
    return window != nullptr;
  });
  return window;
}

// Run once per Dismissal value, so the dialog is closed both by key and by click.
class MissingRuntime : public ::testing::TestWithParam<Dismissal> {};

TEST_P(MissingRuntime, ShowsTheErrorDialogBeforeAnyWindowThenEndsWith101) {
  // Arguments are not read: the program starts as without them.
  ProgramRun run(INKWHIRL_EXE, "--some-flag value");
  ASSERT_TRUE(run.started());

  HWND dialog = nullptr;
  // Run from the build folder, where the program finds no runtime, so the dialog is the first
  // window it shows.
  ASSERT_TRUE(eventually([&] {
    const std::vector<HWND> shown = visibleWindowsOf(run.id());
    dialog = shown.empty() ? nullptr : shown.front();
    return dialog != nullptr;
  })) << "no window appeared";
  // The dialog is the only window, and it has no owner.
  EXPECT_EQ(visibleWindowsOf(run.id()).size(), 1u);
  EXPECT_EQ(windowText(dialog), "Error");
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), nullptr);

  std::string texts;
  HWND okButton = nullptr;
  // texts gathers every control's class and text, one per line, so a failure prints the whole
  // dialog.
  for (const ChildControl& control : childControls(dialog)) {
    texts += control.className + ": " + control.text + "\n";
    if (control.text == "OK") okButton = control.handle;
  }
  const std::string page = "https://developer.microsoft.com/en-us/microsoft-edge/webview2/";
  // The message, with its link markup, is searched for in the gathered texts.
  EXPECT_NE(texts.find("Could not find the WebView2 Runtime.\n\nMake sure it is installed or "
                       "download it from <a href=\"" +
                       page + "\">" + page +
                       "</a>\n\nYou may have it installed on another user account, but it is "
                       "not available for this one."),
            std::string::npos)
      << texts;
  ASSERT_TRUE(okButton) << texts;

  EXPECT_TRUE(dismiss(dialog, GetParam(), okButton)) << "the dialog stayed open";
  EXPECT_EQ(run.exitCode(), kStartupFailure);
  // Standard error is checked only after the exit, so the whole file has been written.
  EXPECT_EQ(run.standardError(),
            "Failed to setup app: runtime error: Could not find the webview runtime, make sure it "
            "is installed\r\n");  // standard error is in text mode
}

INSTANTIATE_TEST_SUITE_P(ClosedBy, MissingRuntime,
                         ::testing::Values(Dismissal::Return, Dismissal::Click),
                         [](const auto& info) {
                           return info.param == Dismissal::Return ? "Return" : "Click";
                         });

// The real executable beside a stand-in loader that reports a runtime: the window is made as the
// entry says and the environment is asked for with the host's options.
class WithRuntime : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per test process, shared by every test of this fixture in it: SetUp overwrites
    // the copies and TearDown removes the whole folder.
    folder_ =
        fs::temp_directory_path() / ("inkwhirl-runtime-" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(folder_);
    fs::copy_file(INKWHIRL_EXE, folder_ / "inkwhirl.exe", fs::copy_options::overwrite_existing);
    // Copied under the name the executable looks for beside itself, so this copy is the loader it
    // loads.
    fs::copy_file(FAKE_LOADER, folder_ / "WebView2Loader.dll",
                  fs::copy_options::overwrite_existing);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  // report, plan and events each use a fixed file in folder_; a file not yet written reads as an
  // empty string.
  std::string report() const { return fileText(folder_ / "loader-report.txt"); }
  // What the stand-in loader is to do (see fake_webview2_loader.cpp) and what it saw done.
  void plan(const std::string& word) const { std::ofstream(folder_ / "loader-plan.txt") << word; }
  std::string events() const { return fileText(folder_ / "loader-events.txt"); }
  static std::string fileText(const fs::path& file) {
    std::ostringstream text;
    text << std::ifstream(file, std::ios::binary).rdbuf();
    return text.str();
  }
  fs::path folder_;
};

SIZE clientSize(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return {client.right - client.left, client.bottom - client.top};
}

TEST_F(WithRuntime, OpensTheCentredMainWindowAndEndsWithZeroWhenItIsClosed) {
  ProgramRun run((folder_ / "inkwhirl.exe").string(), "");
  ASSERT_TRUE(run.started());
  HWND window = nullptr;
  ASSERT_TRUE(eventually([&] {
    const std::vector<HWND> shown = visibleWindowsOf(run.id());
    window = shown.empty() ? nullptr : shown.front();
    return window != nullptr;
  })) << "no window appeared";
  ASSERT_EQ(visibleWindowsOf(run.id()).size(), 1u);
  EXPECT_EQ(windowText(window), "LexiWarden 论文评审专家");

  // 1280 × 800 logical pixels inside, at the display's scale, centred on the work area.
  const UINT dpi = GetDpiForWindow(window);
  const SIZE inner = clientSize(window);
  // At 144 dpi, for example, 1280 × 800 becomes MulDiv(1280, 144, 96) = 1920 by MulDiv(800, 144,
  // 96) = 1200.
  EXPECT_EQ(inner.cx, MulDiv(1280, dpi, 96));
  EXPECT_EQ(inner.cy, MulDiv(800, dpi, 96));
  RECT outer{}, work{};
  GetWindowRect(window, &outer);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // Centres are compared as sums, so nothing is halved; the tolerance of 1 allows for an odd
  // pixel. Work 0..1920 and outer 320..1600 both sum to 1920.
  EXPECT_LE(std::abs((outer.left + outer.right) - (work.left + work.right)), 1);
  EXPECT_LE(std::abs((outer.top + outer.bottom) - (work.top + work.bottom)), 1);

  // No smaller than 960 × 600 inside.
  SetWindowPos(window, nullptr, 0, 0, 300, 200, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  // Asked for 300 × 200 outside, the window is held at its minimum, so at 96 dpi the inside is 960
  // × 600.
  const SIZE least = clientSize(window);
  EXPECT_EQ(least.cx, MulDiv(960, dpi, 96));
  EXPECT_EQ(least.cy, MulDiv(600, dpi, 96));

  // The environment: the data folder under the local application data, the user's language
  // and the browser arguments.
  ASSERT_TRUE(eventually([&] { return !report().empty(); }));
  // The expected data folder path: the local application data folder plus a fixed name.
  wchar_t local[MAX_PATH] = L"";
  ASSERT_TRUE(SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, local)));
  const std::string dataFolder = narrow(local) + "\\cn.tarnwick.inkwhirl";
  EXPECT_TRUE(fs::is_directory(fs::path(widen(dataFolder))));
  wchar_t language[LOCALE_NAME_MAX_LENGTH] = L"";
  // The user's UI language turned into a locale name, which the report's last line must match.
  LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), language,
                   LOCALE_NAME_MAX_LENGTH, 0);
  EXPECT_EQ(report(),
            "browser folder: (none)\n"
            "data folder: " +
                dataFolder +
                "\n"
                "arguments: --disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
                "--autoplay-policy=no-user-gesture-required\n"
                "language: " +
                narrow(language) + "\n");

  // Posted, not sent, so the test does not block on the program's handling; closing the only
  // window must end the program with 0.
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(run.exitCode(), 0);
  EXPECT_EQ(run.standardError(), "");
}

// The line recorded when the web view is sent to the start page; several tests look for it.
constexpr const char* kStartPage = "navigate http://app.localhost/index.html\n";

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(WithRuntime, OpensTheStartPageAndTellsTheWebViewWhenTheWindowMoves) {
  // With the plan complete, the events show each step asked for and finished before the start
  // page.
  plan("complete");
  ProgramRun run((folder_ / "inkwhirl.exe").string(), "");
  HWND window = firstWindowOf(run.id());
  ASSERT_TRUE(window) << "no window appeared";
  // First waits until navigation is recorded, then requires the whole sequence exactly, so the
  // order of steps is checked too.
  ASSERT_TRUE(eventually([&] { return contains(events(), kStartPage); })) << events();
  EXPECT_EQ(events(),
            "environment asked for\nenvironment finished\ncontroller asked for\n"
            "controller finished\n" +
                std::string(kStartPage));

  RECT outer{};
  GetWindowRect(window, &outer);
  // Moved by 40 and 30 pixels with the size kept, which the web view must be told of.
  SetWindowPos(window, nullptr, outer.left + 40, outer.top + 30, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(eventually([&] { return contains(events(), "parent moved\n"); })) << events();

  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(run.exitCode(), 0);
  EXPECT_TRUE(events().ends_with("controller closed\n")) << events();
  EXPECT_EQ(run.standardError(), "");
}

// The runtime finishes a step only after the window has gone: the host must not act on it.
struct LateStep {
  const char* plan;
  const char* askedBeforeClose;  // the last event before the window is closed
  const char* events;            // all of them, to the end
};

class ClosedWhileMade : public WithRuntime, public ::testing::WithParamInterface<LateStep> {};

TEST_P(ClosedWhileMade, LeavesTheLateCompletionWithoutEffect) {
  plan(GetParam().plan);
  ProgramRun run((folder_ / "inkwhirl.exe").string(), "");
  HWND window = firstWindowOf(run.id());
  ASSERT_TRUE(window) << "no window appeared";
  // Waits until the delayed step is the last thing recorded, then closes, so its completion
  // arrives after the window is destroyed.
  ASSERT_TRUE(eventually([&] { return events().ends_with(GetParam().askedBeforeClose); }))
      << events();
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(run.exitCode(), 0);
  // The whole list must match: after the late finish nothing more is recorded, for instance no
  // controller asked for after a late environment.
  EXPECT_EQ(events(), GetParam().events);
  EXPECT_EQ(run.standardError(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Step, ClosedWhileMade,
    ::testing::Values(
        LateStep{"environment-after-close", "environment asked for\n",
                 "environment asked for\nmain window destroyed\nenvironment finished\n"},
        LateStep{"controller-after-close", "controller asked for\n",
                 "environment asked for\nenvironment finished\ncontroller asked for\n"
                 "main window destroyed\ncontroller finished\n"}),
    [](const auto& info) {
      return std::string(info.param.plan).starts_with("environment") ? "Environment" : "Controller";
    });

TEST_F(WithRuntime, AFailedRendererReloadsThePage) {
  plan("renderer-fails");
  ProgramRun run((folder_ / "inkwhirl.exe").string(), "");
  HWND window = firstWindowOf(run.id());
  ASSERT_TRUE(window) << "no window appeared";
  ASSERT_TRUE(eventually([&] { return contains(events(), "reload\n"); })) << events();
  // reload must come right after the renderer's failure, and both after the start page.
  EXPECT_TRUE(events().ends_with(std::string(kStartPage) + "renderer failed\nreload\n"))
      << events();
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(run.exitCode(), 0);
  EXPECT_EQ(run.standardError(), "");
}

TEST_F(WithRuntime, AFailedBrowserProcessRemakesTheWebViewOnceAMinuteAtMost) {
  plan("browser-fails");
  ProgramRun run((folder_ / "inkwhirl.exe").string(), "");
  HWND window = firstWindowOf(run.id());
  ASSERT_TRUE(window) << "no window appeared";
  const std::string refusal =
      "inkwhirl: the web view's browser process failed again within a minute; the window is left "
      "as it is\r\n";
  // Standard error is polled until it holds exactly one refusal line, so the refusal must appear
  // once, not twice.
  ASSERT_TRUE(eventually([&] { return run.standardError() == refusal; }))
      << run.standardError() << events();
  // made is one whole making: environment, controller, start page, then the browser process's
  // failure.
  const std::string made =
      "environment asked for\nenvironment finished\ncontroller asked for\n"
      "controller finished\n" +
      std::string(kStartPage) + "browser process failed\n";
  // Made once again in the same window; the second failure leaves it as it is.
  EXPECT_EQ(events(), made + "controller closed\n" + made);
  EXPECT_TRUE(IsWindowVisible(window));
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(run.exitCode(), 0);
  EXPECT_EQ(run.standardError(), refusal);
}

// The data folder's place, as the program finds it.
fs::path dataFolder() {
  // Built the same way as in the environment test, so this test can put a file where the folder
  // goes.
  wchar_t local[MAX_PATH] = L"";
  SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, local);
  return fs::path(local) / "cn.tarnwick.inkwhirl";
}

TEST_F(WithRuntime, AFileWhereTheDataFolderBelongsEndsWith101AndNoWindow) {
  const fs::path place = dataFolder();
  const fs::path aside = place.string() + ".aside";
  std::error_code ignored;
  fs::remove_all(aside, ignored);
  // An existing data folder is set aside and put back at the end; no ASSERT comes between, so a
  // failed check does not skip the restore.
  if (fs::exists(place)) fs::rename(place, aside);
  // A plain file with the folder's name makes creating the folder fail.
  std::ofstream(place) << "not a folder";

  ProgramRun run((folder_ / "inkwhirl.exe").string(), "");
  bool windowShown = false;
  // Polled until the process ends, noting whether a visible window appeared at any poll in
  // between.
  eventually([&] {
    windowShown = windowShown || !visibleWindowsOf(run.id()).empty();
    return run.ended();
  });
  EXPECT_EQ(run.exitCode(), kStartupFailure);
  EXPECT_FALSE(windowShown);
  // The expected line names the path and the system's description of ERROR_ALREADY_EXISTS.
  EXPECT_EQ(run.standardError(),
            "Failed to setup app: cannot create the web view's data folder " +
                narrow(place.wstring()) + ": " +
                platform::describe(windows_host::systemError(ERROR_ALREADY_EXISTS)) + "\r\n");

  fs::remove(place);
  if (fs::exists(aside)) fs::rename(aside, place);
}

TEST_F(WithRuntime, AMissingLoaderFileIsReportedBeforeTheMissingRuntimeDialog) {
  // Without the loader beside it, the program reports the load failure first and then shows the
  // same dialog as with no runtime.
  fs::remove(folder_ / "WebView2Loader.dll");
  ProgramRun run((folder_ / "inkwhirl.exe").string(), "");
  HWND dialog = firstWindowOf(run.id());
  ASSERT_TRUE(dialog) << "no dialog appeared";
  EXPECT_EQ(windowText(dialog), "Error");
  // Captured before the dialog is closed, so the later check can require this text to stay first,
  // with the setup failure appended after it.
  const std::string report = run.standardError();
  EXPECT_TRUE(report.starts_with("inkwhirl: cannot load ")) << report;
  EXPECT_TRUE(report.ends_with("\\WebView2Loader.dll: " +
                               platform::describe(windows_host::systemError(ERROR_MOD_NOT_FOUND)) +
                               "\r\n"))
      << report;
  EXPECT_TRUE(dismiss(dialog, Dismissal::Return)) << "the dialog stayed open";
  EXPECT_EQ(run.exitCode(), kStartupFailure);
  EXPECT_EQ(run.standardError(),
            report +
                "Failed to setup app: runtime error: Could not find the webview runtime, make "
                "sure it is installed\r\n");
}

// A screen of its own for the program: a Wine virtual desktop of the given size and scale.
struct Screen {
  const char* size;  // "<width>x<height>"
  DWORD dpi;
  bool fitsWidth, fitsHeight;  // whether the window's 1280 × 800 fit the work area that way
};

// The display scale of the programs started while it lives (Wine reads it as a program starts).
class DisplayScale {
 public:
  explicit DisplayScale(DWORD dpi) {
    RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0,
                    KEY_READ | KEY_WRITE, nullptr, &key_, nullptr);
    DWORD size = sizeof saved_;
    // had_ records whether a value was there, so the destructor knows whether to restore it or
    // delete it.
    had_ = RegQueryValueExW(key_, L"LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&saved_),
                            &size) == ERROR_SUCCESS;
    RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi),
                   sizeof dpi);
  }
  ~DisplayScale() {
    if (had_) {
      RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&saved_),
                     sizeof saved_);
    } else {
      RegDeleteValueW(key_, L"LogPixels");
    }
    RegCloseKey(key_);
  }

 private:
  HKEY key_ = nullptr;
  DWORD saved_ = 0;
  bool had_ = false;
};

class OnScreen : public WithRuntime, public ::testing::WithParamInterface<Screen> {};

TEST_P(OnScreen, TheWindowFitsTheWorkAreaWithItsTitleBarOnTheScreen) {
  // A desktop name of its own for each size and scale, ending for example in -1920x1080-144.
  const std::string desktop =
      std::string("inkwhirl-") + GetParam().size + "-" + std::to_string(GetParam().dpi);
  // Set before explorer.exe starts, since the scale is read as a program starts.
  const DisplayScale scale(GetParam().dpi);
  // Wine's explorer.exe with /desktop=name,size opens a virtual desktop of that size and runs the
  // quoted program on it.
  ProgramRun run("explorer.exe", "/desktop=" + desktop + "," + GetParam().size + " \"" +
                                     (folder_ / "inkwhirl.exe").string() + "\"");
  ASSERT_TRUE(run.started());
  HDESK screen = nullptr;
  HWND window = nullptr;
  ASSERT_TRUE(eventually([&] {
    // The desktop exists only once explorer.exe has made it, so opening is retried each round
    // until it succeeds.
    if (!screen) screen = OpenDesktopW(widen(desktop).c_str(), 0, FALSE, GENERIC_ALL);
    if (screen) {
      EnumDesktopWindows(
          screen,
          [](HWND candidate, LPARAM found) -> BOOL {
            wchar_t name[32] = L"";
            GetClassNameW(candidate, name, 32);
            // The main window is found by its class name; every other window of the desktop is
            // passed over.
            if (std::wstring(name) == L"inkwhirl.main") *reinterpret_cast<HWND*>(found) = candidate;
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&window));
    }
    // The window exists at the default size before the program places and shows it. (It is on
    // another desktop, where IsWindowVisible answers false.)
    return window != nullptr && (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0;
  })) << "no window shown on "
      << desktop;

  // A virtual desktop has no task bar: its work area is the whole screen. (Asked from here, Wine
  // answers with the first virtual desktop's for every later one.)
  RECT work{};
  // The size text fills right and bottom while left and top stay 0: 1366x768 gives 0,0 to
  // 1366,768.
  std::sscanf(GetParam().size, "%ldx%ld", &work.right, &work.bottom);

  const UINT dpi = GetDpiForWindow(window);
  RECT outer{};
  GetWindowRect(window, &outer);
  const SIZE inner = clientSize(window);
  EXPECT_GE(outer.left, work.left);
  EXPECT_GE(outer.top, work.top);
  EXPECT_LE(outer.right, work.right);
  EXPECT_LE(outer.bottom, work.bottom);
  EXPECT_LE(std::abs((outer.left + outer.right) - (work.left + work.right)), 1);
  EXPECT_LE(std::abs((outer.top + outer.bottom) - (work.top + work.bottom)), 1);
  EXPECT_EQ(dpi, GetParam().dpi);
  // At 1366x768 and 96 dpi the 1280 width fits, so the inside is 1280 wide, but 800 plus the frame
  // exceeds 768, so the outer height fills the screen. At 144 dpi, 1920 × 1200 fits neither way.
  if (GetParam().fitsWidth) {
    EXPECT_EQ(inner.cx, MulDiv(1280, dpi, 96));
  } else {
    EXPECT_EQ(outer.right - outer.left, work.right - work.left);
  }
  if (GetParam().fitsHeight) {
    EXPECT_EQ(inner.cy, MulDiv(800, dpi, 96));
  } else {
    EXPECT_EQ(outer.bottom - outer.top, work.bottom - work.top);
  }

  SetWindowPos(window, nullptr, 0, 0, 300, 200, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  const SIZE least = clientSize(window);
  EXPECT_EQ(least.cx, MulDiv(960, dpi, 96));
  EXPECT_EQ(least.cy, MulDiv(600, dpi, 96));

  // The desktop ends with its last program, and the screen is the test run's again.
  PostMessageW(window, WM_CLOSE, 0, 0);
  // Closing the handle lets the desktop end with its last program; exitCode then waits on
  // explorer.exe.
  CloseDesktop(screen);
  EXPECT_NE(run.exitCode(), -1) << "the desktop stayed";
}

INSTANTIATE_TEST_SUITE_P(Desktop, OnScreen,
                         ::testing::Values(Screen{"1366x768", 96, true, false},
                                           Screen{"1920x1080", 96, true, true},
                                           Screen{"1920x1080", 144, false, false}),
                         [](const auto& info) {
                           return std::string("Of") + info.param.size + "At" +
                                  std::to_string(info.param.dpi) + "Dpi";
                         });

}  // namespace
}  // namespace inkwhirl
