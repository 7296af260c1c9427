/*
 * Runs the programs a functional test needs and talks to them. Process forks each child into its
 * own process group, with a merged environment and files for its output, and on destruction it
 * stops the whole group. XServer starts one X server before the first test. Standin starts a node
 * server and reads its request log over HTTP through httpRequest. Shell starts the built
 * executable with a private home and, optionally, a session bus and a keyring, then evaluates
 * scripts in it through a unix socket. The remaining helpers run window, screenshot and image
 * commands through runCommand.
 */
#include "harness.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Declared here for mergedEnvironment, which copies the current environment.
extern char** environ;

namespace inkwhirl::functional {
namespace {

// An environment value that removes the variable instead of setting it.
constexpr const char* kUnset = "\x01";

// Starts from this process's environment so a child inherits it. A std::map holds one value per
// name, so an override replaces the inherited value, and the result comes out sorted by name.
std::vector<std::string> mergedEnvironment(const std::map<std::string, std::string>& overrides) {
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const auto eq = entry.find('=');
    // Entries without '=' are dropped.
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& [name, value] : overrides) {
    if (value == kUnset)
      env.erase(name);
    else
      env[name] = value;
  }
  std::vector<std::string> out;
  for (const auto& [name, value] : env) out.push_back(name + "=" + value);
  return out;
}

// A digits-only number, or nothing.
std::optional<long> number(std::string_view text) {
  // from_chars must consume the whole text: "42" gives 42, while "42 " or "" give nothing.
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// A file name of its own under the build folder for each call, so no read finds an earlier
// call's file.
fs::path scratchFile(const std::string& extension) {
  // The process id keeps concurrent test programs apart, and the counter keeps calls within one
  // program apart, giving names such as scratch-<pid>-3.out.
  static int count = 0;
  const fs::path file =
      fs::path(BUILD_DIR) / "functional" /
      ("scratch-" + std::to_string(::getpid()) + "-" + std::to_string(++count) + extension);
  fs::create_directories(file.parent_path());
  return file;
}

int connectTcp(int port) {
  // Connects only to the loopback address and returns -1 when nothing accepts on the port.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  timeval limit{30, 0};  // a peer that never answers must not hang the test
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::string readAll(int fd) {
  std::string out;
  char buffer[65536];
  // End of stream, an error or a receive timeout all end the loop, and whatever arrived so far is
  // returned.
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

void writeAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    // A failed or zero-length write stops sending with the rest unsent, and no error is reported.
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// The body of a chunked answer, or nothing when it is cut short or malformed.
std::optional<std::string> dechunk(const std::string& body) {
  // Alternates size lines and data. For "5\r\nhello\r\n0\r\n\r\n" it reads size 5 at position 0,
  // takes "hello", moves to position 10 past the data and its CRLF, and returns at the zero-size
  // chunk.
  std::string out;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t lineEnd = body.find("\r\n", pos);
    if (lineEnd == std::string::npos) return std::nullopt;
    std::size_t size = 0;
    const auto [end, error] = std::from_chars(body.data() + pos, body.data() + lineEnd, size, 16);
    // A size line that does not start with a hex digit is malformed. Text after the digits, such
    // as a chunk extension, is ignored.
    if (error != std::errc() || end == body.data() + pos) return std::nullopt;
    if (size == 0) return out;
    // A chunk whose data runs past what was read means the answer was cut short.
    if (lineEnd + 2 + size > body.size()) return std::nullopt;
    out += body.substr(lineEnd + 2, size);
    pos = lineEnd + 2 + size + 2;
  }
}

// How an answer reads in a failure message.
std::string describe(const HttpResponse& response) {
  // httpRequest gives status 0 when the connection failed or the answer could not be checked.
  if (response.status == 0) {
    return response.body.empty() ? "no answer" : "a cut-short answer: " + response.body;
  }
  // Bodies are cut to 2000 characters to keep failure messages readable.
  return "HTTP " + std::to_string(response.status) + ": " + response.body.substr(0, 2000);
}

// One read of the stand-in's request log; throws with what came when it is not a whole list.
nlohmann::json readRequestLog() {
  const HttpResponse response = httpRequest(Standin::kPort, "GET", "/__control/requests");
  // Parsed without exceptions. Bad JSON gives a discarded value, which is not an array, so it
  // reaches the same throw.
  nlohmann::json log = nlohmann::json::parse(response.body, nullptr, false);
  if (response.status != 200 || !log.is_array()) {
    throw std::runtime_error("the stand-in's request log: " + describe(response));
  }
  return log;
}

}  // namespace

Process::Process(const std::vector<std::string>& argv,
                 const std::map<std::string, std::string>& env, const fs::path& output,
                 const fs::path& workingDirectory, const fs::path& errors) {
  // The argument and environment pointers point into argv and these strings, which stay alive
  // until the child calls exec.
  const std::vector<std::string> environment = mergedEnvironment(env);
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  // Parent and child both call setpgid, so the group exists whichever runs first. stop relies on
  // that group to signal every process the child starts.
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a test run that was cut short
    // Exit code 126 marks a working folder that could not be entered, and 127 below marks a failed
    // exec. The parent sees either one through waitFor.
    if (!workingDirectory.empty() && ::chdir(workingDirectory.c_str()) != 0) ::_exit(126);
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // With no errors file, standard error shares the output file's descriptor.
    const int err =
        errors.empty() ? out : ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Standard input reads /dev/null, so no child waits on the terminal.
    const int in = ::open("/dev/null", O_RDONLY);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execvpe(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  ::setpgid(pid_, pid_);
}

Process::~Process() {
  stop();
}

std::optional<int> Process::waitFor(std::chrono::milliseconds limit) {
  // An exit status already collected is returned again, because waitpid cannot report it twice.
  if (exitCode_) return exitCode_;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      // A death by signal is reported as a shell does: SIGKILL, signal 9, gives 137.
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return exitCode_;
    }
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    // Checks every 20 ms. A limit of 0 makes a single check.
    std::this_thread::sleep_for(20ms);
  }
}

bool Process::running() {
  return !waitFor(0ms);
}

void Process::stop() {
  if (pid_ <= 0) return;
  // Sends SIGTERM first, then SIGKILL if the process has not exited within 5 s. Each signal goes
  // to the whole process group through the negative pid.
  if (running()) {
    ::kill(-pid_, SIGTERM);
    if (!waitFor(5s)) {
      ::kill(-pid_, SIGKILL);
      waitFor(5s);
    }
  }
  ::kill(-pid_, SIGKILL);  // whatever the process left behind in its group
}

std::string readFile(const fs::path& path) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

HttpResponse httpRequest(int port, const std::string& method, const std::string& path,
                         const std::string& body) {
  const int fd = connectTcp(port);
  // A refused connection gives an empty answer, which describe reads as no answer.
  if (fd < 0) return {};
  // "Connection: close" makes the server end the stream after its answer, so readAll's read to end
  // of stream gets exactly one response.
  writeAll(fd, method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                   "\r\nConnection: close\r\nContent-Type: application/json\r\nContent-Length: " +
                   std::to_string(body.size()) + "\r\n\r\n" + body);
  const std::string response = readAll(fd);
  ::close(fd);
  // Any answer that cannot be checked becomes status 0 with the raw text as its body, so describe
  // shows what came.
  const HttpResponse cutShort{0, response};
  const std::size_t headerEnd = response.find("\r\n\r\n");
  // In "HTTP/1.1 200 OK" the three status digits start at offset 9, giving 200.
  const std::optional<long> status = response.starts_with("HTTP/1.") && response.size() >= 12
                                         ? number(response.substr(9, 3))
                                         : std::nullopt;
  if (headerEnd == std::string::npos || !status) return cutShort;
  // Header names are matched on a lower-cased copy, because they are case-insensitive.
  std::string lower = response.substr(0, headerEnd);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string content = response.substr(headerEnd + 4);
  if (lower.find("transfer-encoding: chunked") != std::string::npos) {
    const std::optional<std::string> whole = dechunk(content);
    if (!whole) return cutShort;
    content = *whole;
  } else if (const std::size_t at = lower.find("\r\ncontent-length:"); at != std::string::npos) {
    const std::size_t from = at + 17;
    const std::size_t to = lower.find("\r\n", from);
    std::string_view length(lower.data() + from,
                            (to == std::string::npos ? lower.size() : to) - from);
    while (length.starts_with(' ')) length.remove_prefix(1);
    // A body shorter or longer than the declared length counts as cut short. With neither header,
    // the body is taken as it is.
    if (number(length) != static_cast<long>(content.size())) return cutShort;
  }
  return {static_cast<int>(*status), content};
}

Standin::Standin(const fs::path& folder) {
  // Another suite (the browser tests) may be using the port; wait for it to be free.
  const bool free = poll(
      [] {
        // The port counts as free when a connection to it is refused.
        const int fd = connectTcp(kPort);
        if (fd >= 0) ::close(fd);
        return fd < 0;
      },
      180s);
  if (!free) throw std::runtime_error("port 5184 stays taken by another program");
  fs::create_directories(folder);
  const fs::path log = folder / "standin.log";
  // tsx as a loader of node itself, so the stand-in is one process that ends with the tests.
  process_ = std::make_unique<Process>(
      std::vector<std::string>{"node", "--import", "tsx", "standin/main.ts", "--port",
                               std::to_string(kPort)},
      std::map<std::string, std::string>{}, log, REPO_ROOT);
  // Ready when it answers, and it is this stand-in that answers: the port was free before it
  // started, and it still runs (one that could not listen has ended).
  std::string last = "no answer";
  // The check also ends when the process has exited, so a server that failed to start is reported
  // at once instead of after 60 s. The running() test below tells the two cases apart.
  const bool answered = poll(
      [&] {
        if (!process_->running()) return true;
        try {
          readRequestLog();
          return true;
        } catch (const std::exception& error) {
          last = error.what();
          return false;
        }
      },
      60s);
  if (!answered || !process_->running()) {
    throw std::runtime_error("the stand-in did not answer on port 5184 (last: " + last +
                             "); its output:\n" + readFile(log));
  }
}

void Standin::reset() {
  std::string last;
  // The reset is retried until it gets status 200 or 10 s pass, and the last answer goes into the
  // error.
  const bool done = poll(
      [&] {
        const HttpResponse response = httpRequest(kPort, "POST", "/__control/reset");
        last = describe(response);
        return response.status == 200;
      },
      10s);
  if (!done) throw std::runtime_error("the stand-in did not reset: " + last);
}

nlohmann::json Standin::requests() {
  return *poll([]() -> std::optional<nlohmann::json> { return readRequestLog(); }, 10s);
}

namespace {

// The X server that the test program's windows show on: one Xvfb for the whole program, on a
// display number it picks itself (free of any other server's, even one still ending), ready once
// it has told that number. It is ended, and waited for, after the last test.
class XServer : public ::testing::Environment {
 public:
  void SetUp() override {
    // -noreset: the server never starts over when its last client goes (between two shells of one
    // test), which recompiles its keymap and can fail under load, ending the server. A server
    // that ends before it is ready (its keymap failed to compile) is started again.
    std::string last;
    const std::optional<std::string> display = poll(
        [&]() -> std::optional<std::string> {
          // Fresh scratch files for each attempt, so a display number or log left by a failed
          // server is never read again.
          const fs::path announced = scratchFile(".display");
          const fs::path log = scratchFile(".log");
          // "-displayfd 1" makes the server choose a free display number and write it to its
          // standard output, which is the announced file.
          server_ = std::make_unique<Process>(
              std::vector<std::string>{"Xvfb", "-displayfd", "1", "-noreset", "-screen", "0",
                                       "1600x1000x24", "-nolisten", "tcp"},
              std::map<std::string, std::string>{}, announced, fs::path{}, log);
          // The display, or an empty text once the server has ended.
          const std::optional<std::string> shown = poll(
              [&]() -> std::optional<std::string> {
                const std::string text = readFile(announced);
                const std::string digits = text.substr(0, text.find('\n'));
                // Only a whole line counts: "99\n" gives ":99", while "9" may still be half
                // written.
                if (text.ends_with('\n') && number(digits)) return ":" + digits;
                // The empty text ends the inner wait early for a server that has ended, and the
                // outer attempt then starts a new server.
                if (!server_->running()) return "";
                return std::nullopt;
              },
              30s);
          // The log is read on each attempt, so the error shows the last server's output.
          last = readFile(log);
          if (!shown || shown->empty()) return std::nullopt;
          return shown;
        },
        60s);
    // Once the server is ready, DISPLAY points children at it. XAUTHORITY and WAYLAND_DISPLAY are
    // dropped so that no other display or credentials are picked up.
    if (!display) throw std::runtime_error("Xvfb did not start: " + last);
    ::setenv("DISPLAY", display->c_str(), 1);
    ::unsetenv("XAUTHORITY");
    ::unsetenv("WAYLAND_DISPLAY");
  }
  // Destroying the Process stops the server and waits for it.
  void TearDown() override { server_.reset(); }

 private:
  std::unique_ptr<Process> server_;
};

// Registered during static initialization. gtest takes ownership of the environment and calls
// SetUp before the first test.
const ::testing::Environment* const kXServer = ::testing::AddGlobalTestEnvironment(new XServer);

}  // namespace

TestFolder::TestFolder() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // One folder per test, named Suite.Test, emptied at the start so nothing from an earlier run is
  // found.
  path_ = fs::path(BUILD_DIR) / "functional" /
          (std::string(test->test_suite_name()) + "." + test->name());
  fs::remove_all(path_);
  fs::create_directories(path_);
}

TestFolder::~TestFolder() {
  std::error_code ignored;
  // Only the home folder is removed, so logs and other files stay for inspection after the run.
  fs::remove_all(path_ / "home", ignored);
}

Shell::Shell(const fs::path& folder, ShellOptions options) {
  // Counts shells across the whole program, so each gets its own socket folder and log name: the
  // third shell writes shell-3.log.
  static int count = 0;
  ++count;
  // Socket paths are limited to about a hundred bytes: keep them short, outside the test folder.
  sockets_ = fs::temp_directory_path() /
             ("inkwhirl-" + std::to_string(::getpid()) + "-" + std::to_string(count));
  fs::create_directories(sockets_);
  socket_ = sockets_ / "hook";
  outputFile_ = folder / ("shell-" + std::to_string(count) + ".log");
  fs::create_directories(options.home);
  // The build folder comes first on PATH, so its programs are found before installed ones.
  const std::string path = std::string(BUILD_DIR) + ":" + std::getenv("PATH");
  fs::path executable = fs::path(BUILD_DIR) / "inkwhirl";
  if (!options.regFolder.empty()) {
    fs::create_directories(options.regFolder);
    // A hard link of the built executable inside regFolder makes the shell run from that folder.
    // An earlier link is removed first, because create_hard_link fails when the name already
    // exists.
    const fs::path link = options.regFolder / "inkwhirl";
    fs::remove(link);
    fs::create_hard_link(executable, link);
    executable = link;
  }
  // An explicit executable takes precedence over both.
  if (!options.executable.empty()) executable = options.executable;
  // Each shell gets its own home and XDG folders under options.home. The test hook is preloaded
  // and told which socket to use.
  std::map<std::string, std::string> env = {
      {"PATH", path},
      {"HOME", options.home.string()},
      {"XDG_DATA_HOME", (options.home / "data").string()},
      {"XDG_CONFIG_HOME", (options.home / "config").string()},
      {"XDG_CACHE_HOME", (options.home / "cache").string()},
      {"LD_PRELOAD", TEST_HOOK},
      {"INKWHIRL_TEST_HOOK_SOCKET", socket_.string()},
  };
  if (!options.withDisplay) {
    // kUnset removes these from the merged environment, so the shell starts with no display at
    // all.
    env["DISPLAY"] = kUnset;
    env["WAYLAND_DISPLAY"] = kUnset;
  }
  // options.env is applied last, so it can replace any value set above.
  for (const auto& [name, value] : options.env) env[name] = value;
  // A private session bus, as a desktop session has; it ends after the shell, together with the
  // helpers that GTK starts on it.
  if (options.withDisplay) {
    const fs::path bus = sockets_ / "bus";
    sessionBus_ = std::make_unique<Process>(
        std::vector<std::string>{"dbus-daemon", "--session", "--nofork",
                                 "--address=unix:path=" + bus.string()},
        std::map<std::string, std::string>{}, folder / ("bus-" + std::to_string(count) + ".log"));
    // The bus counts as ready once its socket file exists.
    if (!poll([&] { return fs::exists(bus); }, 10s)) {
      throw std::runtime_error("the session bus did not start: " +
                               readFile(folder / ("bus-" + std::to_string(count) + ".log")));
    }
    env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + bus.string();
    // The subset of the environment that later commands on this bus need.
    sessionEnv_ = {{"DBUS_SESSION_BUS_ADDRESS", env["DBUS_SESSION_BUS_ADDRESS"]},
                   {"HOME", env["HOME"]},
                   {"XDG_DATA_HOME", env["XDG_DATA_HOME"]}};
  }
  if (options.withKeyring) {
    // Unlocked (and its login keyring made) with the empty password line it reads first. Its
    // control socket goes to the short socket folder: under the test folder the path can pass the
    // 108 bytes a unix socket address holds.
    auto keyringEnv = sessionEnv_;
    keyringEnv["XDG_RUNTIME_DIR"] = sockets_.string();
    keyring_ = std::make_unique<Process>(
        std::vector<std::string>{"/bin/sh", "-c",
                                 "printf '\\n' | exec gnome-keyring-daemon --foreground --unlock "
                                 "--components=secrets"},
        keyringEnv, folder / ("keyring-" + std::to_string(count) + ".log"));
    const bool unlocked = poll(
        [&] {
          // The keyring counts as ready once the secrets service name has an owner on the bus.
          return runCommand({"dbus-send", "--session", "--print-reply",
                             "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                             "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.secrets"},
                            sessionEnv_)
                     .find("boolean true") != std::string::npos;
        },
        15s);
    if (!unlocked) {
      throw std::runtime_error("the keyring did not start: " +
                               readFile(folder / ("keyring-" + std::to_string(count) + ".log")));
    }
  }
  std::vector<std::string> argv = options.wrapper;
  argv.push_back(executable.string());
  argv.insert(argv.end(), options.arguments.begin(), options.arguments.end());
  // Wrapper arguments come before the executable, so the wrapper program launches the shell.
  process_ = std::make_unique<Process>(argv, env, outputFile_);
}

Shell::~Shell() {
  // The shell stops before the keyring and the bus it uses, and the socket folder goes last.
  process_.reset();
  keyring_.reset();
  sessionBus_.reset();
  std::error_code ignored;
  fs::remove_all(sockets_, ignored);
}

std::optional<std::string> Shell::waitForWindow(std::chrono::milliseconds limit) {
  // The pattern is anchored at both ends, so only a window with exactly this title matches.
  return visibleWindowNamed("^LexiWarden 论文评审专家$", limit);
}

std::optional<std::string> visibleWindowNamed(const std::string& pattern,
                                              std::chrono::milliseconds limit) {
  return poll(
      [&]() -> std::optional<std::string> {
        const std::string ids =
            runCommand({"xdotool", "search", "--onlyvisible", "--name", pattern});
        // Takes the first window id listed. No output, or output that is not a number, means there
        // is no window yet.
        const std::string first = ids.substr(0, ids.find('\n'));
        if (!number(first)) return std::nullopt;
        return first;
      },
      limit);
}

std::string Shell::evaluate(const std::string& body) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path is cut to fit sun_path with room for a terminating zero.
  std::strncpy(address.sun_path, socket_.c_str(), sizeof address.sun_path - 1);
  // A refused connection ran nothing, so it is tried again for a while.
  const int fd = poll(
      [&] {
        const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return s;
        ::close(s);
        // A refused attempt gives 0, which the check below counts as failure.
        return 0;
      },
      5s);
  if (fd <= 0) return "error hook not listening";
  timeval limit{30, 0};  // a script that never settles must not hang the test
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  // After the script is written, the write side is shut so the hook sees its end. The answer is
  // then read until the hook closes the socket or the timeout passes.
  writeAll(fd, body);
  ::shutdown(fd, SHUT_WR);
  std::string answer = readAll(fd);
  ::close(fd);
  return answer;
}

nlohmann::json Shell::value(const std::string& body) {
  const std::string answer = evaluate(body);
  // Answers have the form "ok <json>". Anything else, or JSON that does not parse, is thrown with
  // the whole answer.
  if (answer.starts_with("ok ")) {
    nlohmann::json value = nlohmann::json::parse(answer.substr(3), nullptr, false);
    if (!value.is_discarded()) return value;
  }
  throw std::runtime_error("script failed: " + answer);
}

void Shell::waitForPage() {
  const bool rendered = poll(
      [&] {
        const std::string answer =
            evaluate("return document.getElementById('root')?.childElementCount ?? 0");
        // The page counts as rendered once #root has a child. "ok 0" and error answers keep the
        // wait going.
        return answer.rfind("ok ", 0) == 0 && answer != "ok 0";
      },
      30s);
  if (!rendered) throw std::runtime_error("the page did not render; shell output:\n" + output());
}

std::string runCommand(const std::vector<std::string>& argv,
                       const std::map<std::string, std::string>& env) {
  const fs::path out = scratchFile(".out");
  const fs::path err = scratchFile(".err");
  Process process(argv, env, out, {}, err);
  // Waits at most 30 s. The Process destructor then kills a command that hangs, and its output so
  // far goes into the error.
  const bool ended = process.waitFor(30s).has_value();
  const std::string output = readFile(out);
  const std::string errors = readFile(err);
  fs::remove(out);
  // Standard error appears only in the hang message; a normal return gives standard output alone.
  fs::remove(err);
  if (!ended) throw std::runtime_error("command hangs: " + argv[0] + "\n" + output + errors);
  return output;
}

Geometry windowGeometry(const std::string& window) {
  const std::string text = runCommand({"xdotool", "getwindowgeometry", "--shell", window});
  Geometry g;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = line.substr(0, eq);
    // Values that are not plain numbers read as 0. A line such as "WIDTH=800" sets width to 800.
    const int value = static_cast<int>(number(line.substr(eq + 1)).value_or(0));
    if (name == "X") g.x = value;
    if (name == "Y") g.y = value;
    if (name == "WIDTH") g.width = value;
    if (name == "HEIGHT") g.height = value;
  }
  return g;
}

Geometry screenGeometry() {
  std::istringstream text(runCommand({"xdotool", "getdisplaygeometry"}));
  Geometry g;
  // Reads two whitespace-separated numbers, width first and then height.
  if (!(text >> g.width >> g.height)) throw std::runtime_error("no display geometry");
  return g;
}

void writeFakeReg(const fs::path& folder, const std::string& script) {
  fs::create_directories(folder);
  // The script gets a /bin/sh line in front of it and is made executable by its owner only.
  std::ofstream(folder / "reg") << "#!/bin/sh\n" << script << "\n";
  fs::permissions(folder / "reg", fs::perms::owner_all);
}

fs::path screenshot(const std::string& name) {
  const fs::path file = fs::path(BUILD_DIR) / "screenshots" / (name + ".png");
  fs::create_directories(file.parent_path());
  // Captures the whole root window, not a single window.
  runCommand({"/usr/bin/import", "-window", "root", file.string()});
  return file;
}

int windowColourCount(const std::string& window) {
  const fs::path file = scratchFile(".png");
  runCommand({"/usr/bin/import", "-window", window, file.string()});
  // The %k format prints the number of distinct colours in the image.
  const std::string count = runCommand({"/usr/bin/identify", "-format", "%k", file.string()});
  fs::remove(file);
  // Output that is not a number counts as 0 colours.
  return static_cast<int>(number(count).value_or(0));
}

int screenshotOfPaintedWindow(const std::string& window, const std::string& name) {
  int colours = 0;
  // More than 100 colours counts as painted. The screenshot is taken even if that never happens
  // within 30 s, and the last count is returned for the caller to check.
  poll([&] { return (colours = windowColourCount(window)) > 100; }, 30s);
  screenshot(name);
  return colours;
}

std::string deviceIdFor(const std::string& raw) {
  const std::string input = "lexiwarden:" + raw;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // Uses only the first 8 of the 32 SHA-256 bytes, written as 16 lowercase hex digits with the
  // high nibble of each byte first.
  EVP_Digest(input.data(), input.size(), digest, &length, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 8; ++i) {
    id += kHex[digest[i] >> 4];
    id += kHex[digest[i] & 0x0F];
  }
  return id;
}

}  // namespace inkwhirl::functional
