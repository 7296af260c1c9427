// Drives the real shell under Xvfb against the real stand-in: processes, the stand-in's HTTP
// control API, the page hook and the X window.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace inkwhirl::functional {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A child process in a process group of its own; the group is ended when the object goes.
class Process {
 public:
  // Standard output and standard error go to `output`, or standard error to `errors` when given.
  Process(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
          const fs::path& output, const fs::path& workingDirectory = {},
          const fs::path& errors = {});
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process();

  // The exit code (128 + signal when killed), or nothing if it is still running after `limit`.
  std::optional<int> waitFor(std::chrono::milliseconds limit);
  bool running();
  void stop();  // SIGTERM to the group, then SIGKILL after a grace period
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::optional<int> exitCode_;
};

std::string readFile(const fs::path& path);

struct HttpResponse {
  int status = 0;    // 0 when no whole answer came
  std::string body;  // or, without a whole answer, what was read
};

// One request to 127.0.0.1:<port>, closing the connection after it.
HttpResponse httpRequest(int port, const std::string& method, const std::string& path,
                         const std::string& body = "");

// The stand-in on the port the front end was built against. Ready once it answers there; its
// reads are retried until a whole answer comes, so one lost or cut answer never fails a test.
class Standin {
 public:
  static constexpr int kPort = 5184;
  explicit Standin(const fs::path& folder);
  void reset();
  nlohmann::json requests();  // the requests received since the last reset

 private:
  std::unique_ptr<Process> process_;
};

// A fresh folder under the build folder for one test, removed afterwards.
class TestFolder {
 public:
  TestFolder();
  ~TestFolder();
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

struct ShellOptions {
  fs::path home;  // HOME and XDG_DATA_HOME's parent
  // A folder holding a fake `reg`, or empty. The shell then runs from that folder (a hard link to
  // the built executable), so the fake is the `reg` beside it.
  fs::path regFolder;
  fs::path executable;  // the shell to run, when not the built one (nor the one above)
  std::vector<std::string> arguments;
  std::map<std::string, std::string> env;  // overrides
  bool withDisplay = true;
  std::vector<std::string> wrapper;  // runs the shell through this command, the shell last
  bool withKeyring = false;          // a keyring (gnome-keyring, unlocked) on the session bus
};

class Shell {
 public:
  Shell(const fs::path& folder, ShellOptions options);
  ~Shell();
  // The window's X id once it is mapped, or nothing.
  std::optional<std::string> waitForWindow(std::chrono::milliseconds limit = 30s);
  // Runs the body of an async function in the page; "ok <JSON>" or "error <message>".
  std::string evaluate(const std::string& body);
  // evaluate, expecting success; the JSON value.
  nlohmann::json value(const std::string& body);
  // Waits until the page's root element has content.
  void waitForPage();
  Process& process() { return *process_; }
  // The environment under which other programs reach the shell's session bus.
  const std::map<std::string, std::string>& sessionEnv() const { return sessionEnv_; }
  std::string output() const { return readFile(outputFile_); }

 private:
  fs::path sockets_;
  fs::path socket_;
  fs::path outputFile_;
  std::map<std::string, std::string> sessionEnv_;
  std::unique_ptr<Process> sessionBus_;
  std::unique_ptr<Process> keyring_;
  std::unique_ptr<Process> process_;
};

// The X id of a visible window whose name matches the pattern, once there is one.
std::optional<std::string> visibleWindowNamed(const std::string& pattern,
                                              std::chrono::milliseconds limit = 15s);

// Runs a command to its end and returns its standard output.
std::string runCommand(const std::vector<std::string>& argv,
                       const std::map<std::string, std::string>& env = {});

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};
Geometry windowGeometry(const std::string& window);
Geometry screenGeometry();

// Writes an executable `reg` into `folder` with the given shell script body.
void writeFakeReg(const fs::path& folder, const std::string& script);

// A screenshot of the whole screen, kept in the build folder for a person to look at.
fs::path screenshot(const std::string& name);

// Number of distinct colours in the window's area of the screen: 1 or 2 for a blank window.
int windowColourCount(const std::string& window);

// Takes screenshots until the window shows a painted page (many colours), keeping the last one.
// Returns its colour count.
int screenshotOfPaintedWindow(const std::string& window, const std::string& name);

// First 16 hex digits of SHA-256 of "lexiwarden:" + raw: the front end's device identifier.
std::string deviceIdFor(const std::string& raw);

// Polls `check` until it yields a value or `limit` passes. A check that throws counts as not yet;
// when the last one before the limit threw, that error is thrown.
template <typename F>
auto poll(F check, std::chrono::milliseconds limit) -> decltype(check()) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    try {
      auto result = check();
      if (result || std::chrono::steady_clock::now() > deadline) return result;
    } catch (const std::exception&) {
      if (std::chrono::steady_clock::now() > deadline) throw;
    }
    std::this_thread::sleep_for(100ms);
  }
}

}  // namespace inkwhirl::functional
