// The real shell under Xvfb, with the real front end and the real stand-in.
#include <signal.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "harness.h"

namespace inkwhirl::functional {
namespace {

constexpr const char* kGuid = "4c4c4544-0042-3510-8052-b4c04f4e5a31";

std::string regPrinting(const std::string& guid) {
  return "printf '\\r\\nHKEY_LOCAL_MACHINE\\\\SOFTWARE\\\\Microsoft\\\\Cryptography\\r\\n"
         "    MachineGuid    REG_SZ    " +
         guid + "\\r\\n\\r\\n'";
}

const char* const kFailingReg =
    "echo 'ERROR: The system was unable to find the specified registry key or value.' >&2\n"
    "exit 1";

// Calls the bridge from the page and reports how the promise settled.
std::string invokeScript(const std::string& command, const std::string& args = "undefined") {
  return "try { return { ok: true, value: await window.inkwhirlBridge.invoke(" +
         nlohmann::json(command).dump() + ", " + args +
         ") }; } catch (e) { return { ok: false, isError: e instanceof Error, message: e.message "
         "}; }";
}

// Sends the main view to a page of another origin (the stand-in's); true once it is there.
bool navigateToTheStandin(Shell& shell) {
  shell.value(
      "setTimeout(() => { location.href = 'http://127.0.0.1:5184/v1/stats/corpus'; }, 50);"
      "return null");
  return poll(
      [&] { return shell.evaluate("return location.origin") == "ok \"http://127.0.0.1:5184\""; },
      15s);
}

class ShellTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    try {
      standin_ = new Standin(fs::path(BUILD_DIR) / "functional");
    } catch (const std::exception& error) {
      standinFailure_ = error.what();
    }
  }
  static void TearDownTestSuite() {
    delete standin_;
    standin_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(standin_) << standinFailure_;
    standin_->reset();
  }

  ShellOptions options(const std::string& regScript = "") {
    ShellOptions o;
    o.home = folder.path() / "home";
    if (!regScript.empty()) {
      o.regFolder = folder.path() / "fake-reg";
      writeFakeReg(o.regFolder, regScript);
    }
    return o;
  }

  // The X-Device-Id of the workbench's review list request, once the stand-in has seen it.
  std::optional<std::string> listDeviceId() {
    return poll(
        [&]() -> std::optional<std::string> {
          for (const auto& request : standin_->requests()) {
            const nlohmann::json id =
                request.value("/headers/x-device-id"_json_pointer, nlohmann::json());
            if (request.value("method", "") == "GET" &&
                request.value("path", "") == "/v1/reviews?limit=80" && id.is_string()) {
              return id.get<std::string>();
            }
          }
          return std::nullopt;
        },
        30s);
  }

  static Standin* standin_;
  static std::string standinFailure_;
  TestFolder folder;
};

Standin* ShellTest::standin_ = nullptr;
std::string ShellTest::standinFailure_;

TEST_F(ShellTest, WindowOpensCentredAt1280x800AndRefusesToShrinkBelow960x600) {
  ShellOptions o = options();
  o.arguments = {"--ignored", "arguments", "-v"};
  Shell shell(folder.path(), o);
  const std::optional<std::string> window = shell.waitForWindow();
  ASSERT_TRUE(window) << shell.output();
  shell.waitForPage();

  const Geometry opened = windowGeometry(*window);
  const Geometry screen = screenGeometry();
  EXPECT_EQ(opened.width, 1280);
  EXPECT_EQ(opened.height, 800);
  EXPECT_NEAR(opened.x, (screen.width - 1280) / 2, 2);
  EXPECT_NEAR(opened.y, (screen.height - 800) / 2, 2);
  EXPECT_EQ(shell.value("return document.title"), "lexiWarden");
  EXPECT_GT(screenshotOfPaintedWindow(*window, "main-window"), 100);

  // Whether the window, asked for a size, settles at width x height, and the page with it.
  const auto settlesAt = [&](const char* askedWidth, const char* askedHeight, int width,
                             int height) -> ::testing::AssertionResult {
    runCommand({"xdotool", "windowsize", *window, askedWidth, askedHeight});
    Geometry g;
    if (!poll(
            [&] {
              g = windowGeometry(*window);
              return g.width == width && g.height == height;
            },
            10s)) {
      return ::testing::AssertionFailure() << "the window is " << g.width << "x" << g.height;
    }
    const auto pageSize = [&] { return shell.value("return [innerWidth, innerHeight]"); };
    if (!poll([&] { return pageSize() == nlohmann::json({width, height}); }, 10s)) {
      return ::testing::AssertionFailure() << "the page is " << pageSize();
    }
    return ::testing::AssertionSuccess();
  };
  EXPECT_TRUE(settlesAt("700", "400", 960, 600));    // less than the minimum: the minimum
  EXPECT_TRUE(settlesAt("1100", "700", 1100, 700));  // above it: the size asked for
  ASSERT_TRUE(settlesAt("960", "600", 960, 600));
  // The picture once the page has drawn a frame at that size.
  shell.value(
      "await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));"
      "return null");
  screenshot("main-window-minimum");
}

// From its map until the page paints, the window shows the page colour, never a black frame: the
// display is read back as often as it answers over the first seconds after the map.
TEST_F(ShellTest, FramesAfterTheMapAreNeverBlack) {
  const fs::path frames = folder.path() / "frames.txt";
  Process watch({FRAME_WATCH, "3000"}, {}, frames);
  ASSERT_TRUE(poll([&] { return readFile(frames).starts_with("ready\n"); }, 15s));
  Shell shell(folder.path(), options());
  ASSERT_TRUE(shell.waitForWindow()) << shell.output();
  ASSERT_TRUE(poll([&] { return readFile(frames).ends_with("done\n"); }, 30s)) << readFile(frames);
  const std::string log = readFile(frames);
  EXPECT_NE(log.find(" drawn\n"), std::string::npos) << log;
  const std::size_t black = log.find(" black\n");
  EXPECT_EQ(black, std::string::npos)
      << "black at " << log.substr(log.rfind('\n', black) + 1, black - log.rfind('\n', black) - 1)
      << " ms after the map";
}

TEST_F(ShellTest, MachineGuidFromRegBecomesTheDeviceIdTheServiceSees) {
  Shell shell(folder.path(), options(regPrinting(kGuid)));
  ASSERT_TRUE(shell.waitForWindow()) << shell.output();
  const std::optional<std::string> id = listDeviceId();
  ASSERT_TRUE(id) << standin_->requests().dump(2);
  EXPECT_EQ(*id, deviceIdFor(kGuid));
}

TEST_F(ShellTest, FailingRegGivesTheFallbackIdKeptAcrossARestart) {
  std::string first;
  {
    Shell shell(folder.path(), options(kFailingReg));
    const std::optional<std::string> window = shell.waitForWindow();
    ASSERT_TRUE(window) << shell.output();
    const std::optional<std::string> id = listDeviceId();
    ASSERT_TRUE(id) << standin_->requests().dump(2);
    first = *id;
    EXPECT_EQ(first.size(), 16u);
    const nlohmann::json fallback =
        shell.value("return localStorage.getItem('lexiWarden.deviceFallback')");
    ASSERT_TRUE(fallback.is_string());
    EXPECT_EQ(first, deviceIdFor(fallback.get<std::string>()));
    runCommand({X_DELETE_WINDOW, *window});
    EXPECT_EQ(shell.process().waitFor(15s), 0);
  }
  standin_->reset();
  Shell again(folder.path(), options(kFailingReg));
  ASSERT_TRUE(again.waitForWindow()) << again.output();
  EXPECT_EQ(listDeviceId(), first);
}

struct BridgeCase {
  const char* name;
  std::string command;
  std::string args;
  nlohmann::json settled;  // what invokeScript returns
};

void PrintTo(const BridgeCase& c, std::ostream* os) {
  *os << c.name;
}

class BridgeCalls : public ShellTest, public ::testing::WithParamInterface<BridgeCase> {};

TEST_P(BridgeCalls, SettleAsThePageExpects) {
  Shell shell(folder.path(), options(regPrinting(kGuid)));
  ASSERT_TRUE(shell.waitForWindow()) << shell.output();
  shell.waitForPage();
  EXPECT_EQ(shell.value(invokeScript(GetParam().command, GetParam().args)), GetParam().settled);
}

nlohmann::json resolved(const std::string& value) {
  return {{"ok", true}, {"value", value}};
}
nlohmann::json rejected(const std::string& message) {
  return {{"ok", false}, {"isError", true}, {"message", message}};
}

INSTANTIATE_TEST_SUITE_P(
    Commands, BridgeCalls,
    ::testing::Values(BridgeCase{"machine_id", "machine_id", "undefined", resolved(kGuid)},
                      BridgeCase{"machine_id_with_arguments", "machine_id",
                                 "{ force: true, n: [1, 2] }", resolved(kGuid)},
                      BridgeCase{"unknown", "foo", "{}", rejected("Command foo not found")},
                      BridgeCase{"letter_case", "Machine_id", "{}",
                                 rejected("Command Machine_id not found")},
                      BridgeCase{"host_service", "plugin:window|close", "{}",
                                 rejected("Command plugin:window|close not allowed by ACL")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellTest, RegThatCannotStartAndRegThatFindsNothingAreRejections) {
  ShellOptions noReg = options();
  noReg.regFolder = folder.path() / "no-reg";  // the shell alone, with no reg beside it
  noReg.env["PATH"] = "/usr/bin:/bin";
  {
    Shell shell(folder.path(), noReg);
    ASSERT_TRUE(shell.waitForWindow()) << shell.output();
    shell.waitForPage();
    EXPECT_EQ(shell.value(invokeScript("machine_id")),
              rejected("reg 调用失败: No such file or directory (os error 2)"));
  }
  Shell shell(folder.path(), options(kFailingReg));
  ASSERT_TRUE(shell.waitForWindow()) << shell.output();
  shell.waitForPage();
  EXPECT_EQ(shell.value(invokeScript("machine_id")), rejected("未能读取 MachineGuid"));
}

// What the project's own reg answers on this machine.
std::string machineIdGuid() {
  const std::string id = readFile("/etc/machine-id").substr(0, 32);
  return id.substr(0, 8) + "-" + id.substr(8, 4) + "-" + id.substr(12, 4) + "-" + id.substr(16, 4) +
         "-" + id.substr(20);
}

TEST_F(ShellTest, ProjectRegAnswersFromTheMachineId) {
  Shell shell(folder.path(), options());  // the build folder's reg is beside the shell
  ASSERT_TRUE(shell.waitForWindow()) << shell.output();
  shell.waitForPage();
  EXPECT_EQ(shell.value(invokeScript("machine_id")), resolved(machineIdGuid()));
}

// Started directly, from a desktop entry with another PATH, or installed: always the reg that came
// with the shell, so the device identity does not depend on how the program was started.
TEST_F(ShellTest, RegInstalledWithTheShellComesBeforePath) {
  {
    ShellOptions o = options();
    o.env["PATH"] = "";
    Shell shell(folder.path(), o);
    ASSERT_TRUE(shell.waitForWindow()) << shell.output();
    shell.waitForPage();
    EXPECT_EQ(shell.value(invokeScript("machine_id")), resolved(machineIdGuid()));
  }
  const fs::path prefix = folder.path() / "prefix";
  runCommand({"cmake", "--install", BUILD_DIR, "--prefix", prefix.string()});
  ASSERT_TRUE(fs::exists(prefix / "libexec" / "inkwhirl" / "reg"));
  ASSERT_FALSE(fs::exists(prefix / "bin" / "reg"));
  const fs::path onPath = folder.path() / "on-path";
  writeFakeReg(onPath, regPrinting(kGuid));
  ShellOptions o = options();
  o.env["PATH"] = onPath.string();
  o.executable = prefix / "bin" / "inkwhirl";
  Shell shell(folder.path(), o);
  ASSERT_TRUE(shell.waitForWindow()) << shell.output();
  shell.waitForPage();
  EXPECT_EQ(shell.value(invokeScript("machine_id")), resolved(machineIdGuid()));
}

TEST_F(ShellTest, PagesOfOtherOriginsGetNoBridge) {
  Shell shell(folder.path(), options(regPrinting(kGuid)));
  ASSERT_TRUE(shell.waitForWindow()) << shell.output();
  shell.waitForPage();
  ASSERT_TRUE(navigateToTheStandin(shell));
  EXPECT_EQ(
      shell.value(
          "return [typeof window.inkwhirlBridge, typeof window.webkit?.messageHandlers?.inkwhirl]"),
      nlohmann::json({"undefined", "undefined"}));
}

TEST_F(ShellTest, ClosingTheWindowExitsWithCodeZero) {
  Shell shell(folder.path(), options());
  const std::optional<std::string> window = shell.waitForWindow();
  ASSERT_TRUE(window) << shell.output();
  shell.waitForPage();
  runCommand({X_DELETE_WINDOW, *window});
  EXPECT_EQ(shell.process().waitFor(15s), 0) << shell.output();
}

class QuitSignals : public ShellTest, public ::testing::WithParamInterface<int> {};

// A logout (SIGTERM) or Ctrl+C (SIGINT) closes the window as the user would: what the page stored
// just before is there at the next start, and the exit code is 0. The signal goes to the whole
// process group, the web engine's processes too, as a terminal sends Ctrl+C.
TEST_P(QuitSignals, CloseTheWindowKeepTheStorageAndExitWithZero) {
  {
    Shell shell(folder.path(), options());
    ASSERT_TRUE(shell.waitForWindow()) << shell.output();
    shell.waitForPage();
    shell.value("localStorage.setItem('inkwhirl.probe', '退出前写入'); return null");
    ::kill(-shell.process().pid(), GetParam());
    EXPECT_EQ(shell.process().waitFor(15s), 0) << shell.output();
  }
  Shell again(folder.path(), options());
  ASSERT_TRUE(again.waitForWindow()) << again.output();
  again.waitForPage();
  EXPECT_EQ(again.value("return localStorage.getItem('inkwhirl.probe')"), "退出前写入");
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignals, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) {
                           return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGINT");
                         });

TEST_F(ShellTest, NoDisplayEndsWithCode101AndTheReasonOnStandardError) {
  ShellOptions o = options();
  o.withDisplay = false;
  Shell shell(folder.path(), o);
  EXPECT_EQ(shell.process().waitFor(30s), 101);
  EXPECT_EQ(shell.output(), "error while running inkwhirl: cannot open display\n");
}

// The context thread's 8 MiB stack cannot be had when the address space is nearly used up. The
// limit at which that happens depends on the libraries' sizes, so it is searched for: too low and
// the loader or a library's start fails, too high and start-up gets past the thread to the
// (missing) display.
TEST_F(ShellTest, ContextThreadThatCannotBeCreatedEndsWithCode101) {
  ShellOptions o = options();
  o.withDisplay = false;
  std::string report;
  std::optional<int> code;
  long low = 16 * 1024, high = 4 * 1024 * 1024;  // KiB
  while (high - low > 64 && report.empty()) {
    const long limit = (low + high) / 2;
    o.wrapper = {"/bin/sh", "-c", "ulimit -v " + std::to_string(limit) + " && exec \"$0\""};
    Shell shell(folder.path(), o);
    const std::optional<int> exit = shell.process().waitFor(30s);
    const std::string output = shell.output();
    if (output.starts_with("unable to create thread with 8MiB stack: ")) {
      report = output;
      code = exit;
    } else if (output.find("cannot open display") != std::string::npos) {
      high = limit;
    } else {
      low = limit;
    }
  }
  ASSERT_FALSE(report.empty()) << "no address-space limit between " << low << " and " << high
                               << " KiB stops the thread";
  EXPECT_EQ(code, 101);
  EXPECT_TRUE(report.ends_with(" (os error 11)\n") || report.ends_with(" (os error 12)\n"))
      << report;
}

TEST_F(ShellTest, DataFolderThatCannotBeMadeEndsWithCode101) {
  ShellOptions o = options();
  std::ofstream(folder.path() / "a-file") << "not a folder";
  o.env["XDG_DATA_HOME"] = (folder.path() / "a-file").string();
  Shell shell(folder.path(), o);
  EXPECT_EQ(shell.process().waitFor(30s), 101);
  EXPECT_EQ(shell.output(), "Failed to setup app: cannot create the web view's data folder " +
                                (folder.path() / "a-file" / "cn.tarnwick.inkwhirl").string() +
                                ": Not a directory\n");
}

// ---- The asset service's access token in the keyring -----------------------------------------

TEST_F(ShellTest, AssetTokenRoundTripsThroughTheKeyring) {
  ShellOptions o = options();
  o.withKeyring = true;
  Shell shell(folder.path(), o);
  ASSERT_TRUE(shell.waitForWindow()) << shell.output();
  shell.waitForPage();
  const auto lookUp = [&] {
    return runCommand({"secret-tool", "lookup", "service", "asset-service"}, shell.sessionEnv());
  };
  const nlohmann::json nothing = {{"ok", true}, {"value", nullptr}};

  EXPECT_EQ(shell.value(invokeScript("asset_token_get")), resolved(""));
  EXPECT_EQ(shell.value(invokeScript("asset_token_set", "{ token: 'tk-令牌-42' }")), nothing);
  EXPECT_EQ(lookUp(), "tk-令牌-42");
  EXPECT_EQ(shell.value(invokeScript("asset_token_get")), resolved("tk-令牌-42"));
  EXPECT_EQ(shell.value(invokeScript("asset_token_set", "{ token: 'second' }")), nothing);
  EXPECT_EQ(lookUp(), "second");
  EXPECT_EQ(shell.value(invokeScript("asset_token_clear")), nothing);
  EXPECT_EQ(lookUp(), "");
  EXPECT_EQ(shell.value(invokeScript("asset_token_get")), resolved(""));

  for (const char* args : {"{}", "{ token: 42 }", "['tk']"}) {
    EXPECT_EQ(shell.value(invokeScript("asset_token_set", args)),
              rejected("asset_token_set 需要文本参数 token"))
        << args;
  }
  EXPECT_EQ(shell.output().find("tk-令牌-42"), std::string::npos) << "the token was written out";
}

// ---- The web view's facilities the front end uses ---------------------------------------------

// Adds an element covering the page's top-left corner (or the whole page) for xdotool to act on.
std::string overlayScript(const std::string& html, bool wholePage) {
  return "const holder = document.createElement('div');"
         "holder.style.cssText = 'position:fixed;left:0;top:0;z-index:2147483647;" +
         std::string(wholePage ? "right:0;bottom:0;" : "width:200px;height:100px;") +
         "';"
         "holder.innerHTML = " +
         nlohmann::json(html).dump() +
         ";"
         "document.body.append(holder); return null;";
}

// Clicks at a point inside the window, relative to its top-left corner.
void clickAt(const std::string& window, int dx, int dy) {
  const Geometry g = windowGeometry(window);
  runCommand({"xdotool", "mousemove", std::to_string(g.x + dx), std::to_string(g.y + dy)});
  runCommand({"xdotool", "click", "1"});
}

// Clicks the overlay until `check` yields a value: under load the first click can come before
// the page has laid the overlay out.
template <typename F>
auto clickUntil(const std::string& window, F check) -> decltype(check()) {
  return poll(
      [&] {
        clickAt(window, 100, 50);
        std::this_thread::sleep_for(300ms);
        return check();
      },
      15s);
}

TEST_F(ShellTest, DownloadsLandInTheDownloadsFolderUnderThePageNameAndNeverOverwrite) {
  ShellOptions o = options();
  const fs::path downloads = o.home / "Downloads";
  fs::create_directories(downloads);
  std::ofstream(downloads / "修改清单_论文.md") << "kept";
  Shell shell(folder.path(), o);
  ASSERT_TRUE(shell.waitForWindow()) << shell.output();
  shell.waitForPage();
  shell.value(
      "for (const text of ['first', 'second']) {"
      "  const a = document.createElement('a');"
      "  a.href = URL.createObjectURL(new Blob([text], { type: 'text/markdown' }));"
      "  a.download = '修改清单_论文.md';"
      "  document.body.append(a); a.click(); a.remove();"
      "  await new Promise((r) => setTimeout(r, 700));"
      "} return null;");
  const bool saved = poll(
      [&] {
        return readFile(downloads / "修改清单_论文 (1).md") == "first" &&
               readFile(downloads / "修改清单_论文 (2).md") == "second";
      },
      30s);
  EXPECT_TRUE(saved) << shell.output();
  EXPECT_EQ(readFile(downloads / "修改清单_论文.md"), "kept");
}

TEST_F(ShellTest, NotificationsAreGrantedToTheOwnOriginOnly) {
  Shell shell(folder.path(), options());
  ASSERT_TRUE(shell.waitForWindow()) << shell.output();
  shell.waitForPage();
  EXPECT_EQ(shell.value("return Notification.permission"), "granted");
  ASSERT_TRUE(navigateToTheStandin(shell));
  EXPECT_NE(shell.value("return await Notification.requestPermission()"), "granted");
}

TEST_F(ShellTest, NewWindowsOpenInAWindowOfTheirOwnShowingTheAddress) {
  Shell shell(folder.path(), options());
  ASSERT_TRUE(shell.waitForWindow()) << shell.output();
  shell.waitForPage();
  EXPECT_EQ(shell.value("return window.open('http://127.0.0.1:5184/v1/stats/corpus', '_blank') "
                        "!== null"),
            true);
  const std::optional<std::string> popup = visibleWindowNamed("127.0.0.1:5184/v1/stats/corpus");
  ASSERT_TRUE(popup) << shell.output();
  EXPECT_GT(screenshotOfPaintedWindow(*popup, "new-window"), 2);
}

// The first of the shell's windows, as its toolkit sees them (see the test hook), that matches.
using WindowMatch = std::function<bool(const nlohmann::json&)>;
std::optional<nlohmann::json> shownWindow(Shell& shell, const WindowMatch& match) {
  const std::string answer = shell.evaluate("@windows");
  if (!answer.starts_with("ok ")) return std::nullopt;
  const nlohmann::json windows = nlohmann::json::parse(answer.substr(3), nullptr, false);
  if (!windows.is_array()) return std::nullopt;
  for (const nlohmann::json& window : windows) {
    if (match(window)) return window;
  }
  return std::nullopt;
}

struct DialogCase {
  const char* name;
  std::string script;  // its value becomes window.answer
  const char* key;     // pressed in the dialog
  nlohmann::json answer;
  std::vector<std::string> buttons;
};

void PrintTo(const DialogCase& c, std::ostream* os) {
  *os << c.name;
}

class ScriptDialogs : public ShellTest, public ::testing::WithParamInterface<DialogCase> {};

// The settings page's delete-all confirmation and its kin: dialogs of the main window, headed
// with its title, their buttons in the desktop's language, answering the page.
TEST_P(ScriptDialogs, BelongToTheWindowAndSpeakTheDesktopsLanguage) {
  ShellOptions o = options();
  o.env["LC_ALL"] = "zh_CN.UTF-8";
  o.env["LANGUAGE"] = "zh_CN";
  Shell shell(folder.path(), o);
  const std::optional<std::string> window = shell.waitForWindow();
  ASSERT_TRUE(window) << shell.output();
  shell.waitForPage();
  // Opened from a click as a user would: a dialog opened by a test script could hold the page
  // before that script's own answer is sent. Only the first click opens it: under load a click
  // sent again before the dialog showed would open a second one once the first is answered.
  shell.value(overlayScript(
      "<button style=\"width:100%;height:100%\" onclick=\"if (!window.asked) { window.asked = "
      "true; window.answer = " +
          GetParam().script + "; }\">打开</button>",
      false));
  const std::optional<nlohmann::json> dialog = clickUntil(*window, [&] {
    return shownWindow(shell, [](const nlohmann::json& w) { return w["transientFor"] != ""; });
  });
  ASSERT_TRUE(dialog) << shell.evaluate("@windows");
  EXPECT_EQ((*dialog)["title"], "LexiWarden 论文评审专家");
  EXPECT_EQ((*dialog)["transientFor"], "LexiWarden 论文评审专家");
  EXPECT_EQ((*dialog)["buttons"], nlohmann::json(GetParam().buttons));
  screenshot(std::string("script-dialog-") + GetParam().name);
  // While the dialog is open the page waits for it, so it is asked nothing until the dialog has
  // gone; a key pressed before the dialog took the focus is pressed again.
  const std::string xid = (*dialog)["xid"].get<std::string>();
  const bool answered = poll(
      [&] {
        runCommand({"xdotool", "windowfocus", xid});
        runCommand({"xdotool", "key", GetParam().key});
        std::this_thread::sleep_for(500ms);
        return shell.evaluate("@windows").find(xid) == std::string::npos;
      },
      15s);
  ASSERT_TRUE(answered) << shell.evaluate("@windows");
  const std::string expected = "ok " + GetParam().answer.dump();
  EXPECT_TRUE(poll(
      [&] {
        return shell.evaluate("return window.answer === undefined ? 'none' : window.answer") ==
               expected;
      },
      10s))
      << shell.evaluate("return window.answer === undefined ? 'none' : window.answer");
}

INSTANTIATE_TEST_SUITE_P(Kinds, ScriptDialogs,
                         ::testing::Values(DialogCase{"confirm_accepted",
                                                      "confirm('确定清空全部评审记录？')",
                                                      "Return",
                                                      true,
                                                      {"取消(_C)", "确定(_O)"}},
                                           DialogCase{"confirm_refused",
                                                      "confirm('确定清空全部评审记录？')",
                                                      "Escape",
                                                      false,
                                                      {"取消(_C)", "确定(_O)"}},
                                           DialogCase{"prompt",
                                                      "prompt('新的名称', '初稿')",
                                                      "Return",
                                                      "初稿",
                                                      {"取消(_C)", "确定(_O)"}},
                                           DialogCase{"alert",
                                                      "[alert('已保存')]",
                                                      "Return",
                                                      nlohmann::json::array({nullptr}),
                                                      {"确定(_O)"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellTest, ClipboardTakesTextWrittenFromAClick) {
  Shell shell(folder.path(), options());
  const std::optional<std::string> window = shell.waitForWindow();
  ASSERT_TRUE(window) << shell.output();
  shell.waitForPage();
  shell.value(overlayScript(
      "<button style=\"width:100%;height:100%\" onclick=\"navigator.clipboard.writeText("
      "'评审意见').then(() => { window.copied = 'ok'; }, (e) => { window.copied = e.message; })"
      "\">复制</button>",
      false));
  EXPECT_TRUE(clickUntil(*window, [&] {
    return shell.evaluate("return window.copied ?? null") == "ok \"ok\"";
  })) << shell.evaluate("return window.copied ?? null");
}

// The new-review page's input accepts .docx and .pdf: the chooser shows those first, in any
// letter case, with every file one choice away.
TEST_F(ShellTest, FileChooserShowsTheAcceptedFilesFirst) {
  Shell shell(folder.path(), options());
  const std::optional<std::string> window = shell.waitForWindow();
  ASSERT_TRUE(window) << shell.output();
  shell.waitForPage();
  shell.value(overlayScript(
      "<input type=\"file\" accept=\".docx,.pdf\" style=\"width:100%;height:100%\">", false));
  const std::optional<nlohmann::json> chooser = clickUntil(*window, [&] {
    return shownWindow(shell, [](const nlohmann::json& w) { return w.contains("filters"); });
  });
  ASSERT_TRUE(chooser) << shell.evaluate("@windows") << shell.output();
  EXPECT_EQ((*chooser)["title"], "选择文件");
  EXPECT_EQ((*chooser)["transientFor"], "LexiWarden 论文评审专家");
  EXPECT_EQ((*chooser)["filters"], nlohmann::json({"可选文件 (*.docx, *.pdf)", "所有文件"}));
  EXPECT_EQ((*chooser)["filter"], "可选文件 (*.docx, *.pdf)");
  EXPECT_EQ((*chooser)["passes"], nlohmann::json({"初稿.docx", "定稿.PDF"}));
  screenshot("file-chooser");
}

TEST_F(ShellTest, FilesDroppedOnThePageReachIt) {
  Shell shell(folder.path(), options());
  const std::optional<std::string> window = shell.waitForWindow();
  ASSERT_TRUE(window) << shell.output();
  shell.waitForPage();
  // A drop zone built around a transparent file input, as the new-review page's is.
  shell.value(
      overlayScript("<input type=\"file\" style=\"width:100%;height:100%;opacity:0\" onchange=\""
                    "window.dropped = [...this.files].map((f) => f.name + ':' + f.size)\">",
                    true));
  const fs::path manuscript = folder.path() / "论文初稿.docx";
  std::ofstream(manuscript) << std::string(1234, 'd');
  Process source({DRAG_SOURCE, manuscript.string()}, {}, folder.path() / "drag-source.log");
  const std::optional<std::string> sourceWindow = visibleWindowNamed("^drag-source$");
  ASSERT_TRUE(sourceWindow);
  const Geometry from = windowGeometry(*sourceWindow);
  const Geometry to = windowGeometry(*window);
  const auto dropped = [&] {
    return shell.evaluate("return window.dropped ?? null") == "ok [\"论文初稿.docx:1234\"]";
  };
  // A drag is a timed dance of pointer events; on a busy machine one may be lost, so up to three.
  for (int attempt = 0; attempt < 3 && !dropped(); ++attempt) {
    runCommand({"xdotool", "mousemove", std::to_string(from.x + 40), std::to_string(from.y + 40)});
    std::this_thread::sleep_for(300ms);
    runCommand({"xdotool", "mousedown", "1"});
    for (int step = 1; step <= 20; ++step) {
      const int x = from.x + 40 + (to.x + to.width / 2 - from.x - 40) * step / 20;
      const int y = from.y + 40 + (to.y + to.height / 2 - from.y - 40) * step / 20;
      runCommand({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
      std::this_thread::sleep_for(60ms);
    }
    std::this_thread::sleep_for(300ms);
    runCommand({"xdotool", "mouseup", "1"});
    poll(dropped, 5s);
  }
  EXPECT_TRUE(dropped()) << shell.evaluate("return window.dropped ?? null");
}

// Notifications go to the desktop's notification service each time the page shows one, so a
// service that starts after the shell gets them; a click on one raises the window and reaches
// the page.
TEST_F(ShellTest, NotificationsReachAServiceThatStartsLaterAndAClickRaisesTheWindow) {
  Shell shell(folder.path(), options());
  const std::optional<std::string> window = shell.waitForWindow();
  ASSERT_TRUE(window) << shell.output();
  shell.waitForPage();
  const auto notify = [&](const std::string& title) {
    shell.value("const n = new Notification(" + nlohmann::json(title).dump() +
                ", { body: '报告已生成，点击查看' });"
                "n.onclick = () => { window.clicked = (window.clicked ?? 0) + 1; }; return null");
  };
  notify("无人接收");  // no service yet: lost, and nothing hangs
  std::this_thread::sleep_for(1s);

  const fs::path received = folder.path() / "notifications.jsonl";
  Process service({NOTIFICATION_SERVICE, received.string(), "click"}, shell.sessionEnv(),
                  folder.path() / "notification-service.log");
  const bool owned = poll(
      [&] {
        return runCommand({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                           "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                           "string:org.freedesktop.Notifications"},
                          shell.sessionEnv())
                   .find("boolean true") != std::string::npos;
      },
      15s);
  ASSERT_TRUE(owned);

  // Another window takes the focus; the click must bring the main window back.
  Process other({DRAG_SOURCE, "/dev/null"}, {}, folder.path() / "other-window.log");
  const std::optional<std::string> otherWindow = visibleWindowNamed("^drag-source$");
  ASSERT_TRUE(otherWindow);
  const auto focusedWindow = [] {
    const std::string focused = runCommand({"xdotool", "getwindowfocus"});
    return focused.substr(0, focused.find('\n'));
  };
  ASSERT_TRUE(poll(
      [&] {
        runCommand({"xdotool", "windowfocus", *otherWindow});
        return focusedWindow() == *otherWindow;
      },
      10s));

  notify("评审完成");
  // The service may be caught writing its line.
  nlohmann::json shown;
  ASSERT_TRUE(poll(
      [&] {
        shown = nlohmann::json::parse(readFile(received), nullptr, false);
        return shown.is_object();
      },
      15s))
      << readFile(received) << shell.output();
  EXPECT_EQ(shown["app"], "LexiWarden 论文评审专家");
  EXPECT_EQ(shown["summary"], "评审完成");
  EXPECT_EQ(shown["body"], "报告已生成，点击查看");
  EXPECT_EQ(shown["actions"][0], "default");
  EXPECT_TRUE(poll([&] { return shell.evaluate("return window.clicked ?? 0") == "ok 1"; }, 15s))
      << shell.output();
  EXPECT_TRUE(poll([&] { return focusedWindow() == *window; }, 10s)) << focusedWindow();
}

}  // namespace
}  // namespace inkwhirl::functional
