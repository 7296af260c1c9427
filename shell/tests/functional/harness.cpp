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

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace inkwhirl::functional {
namespace {

// An environment value that removes the variable instead of setting it.
constexpr const char* kUnset = "\x01";

std::vector<std::string> mergedEnvironment(const std::map<std::string, std::string>& overrides) {
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const auto eq = entry.find('=');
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

int connectTcp(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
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
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

void writeAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

std::string dechunk(const std::string& body) {
  std::string out;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t lineEnd = body.find("\r\n", pos);
    if (lineEnd == std::string::npos) break;
    const std::size_t size = std::stoul(body.substr(pos, lineEnd - pos), nullptr, 16);
    if (size == 0) break;
    out += body.substr(lineEnd + 2, size);
    pos = lineEnd + 2 + size + 2;
  }
  return out;
}

}  // namespace

Process::Process(const std::vector<std::string>& argv,
                 const std::map<std::string, std::string>& env, const fs::path& output,
                 const fs::path& workingDirectory) {
  const std::vector<std::string> environment = mergedEnvironment(env);
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a test run that was cut short
    if (!workingDirectory.empty() && ::chdir(workingDirectory.c_str()) != 0) ::_exit(126);
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = ::open("/dev/null", O_RDONLY);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::execvpe(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  ::setpgid(pid_, pid_);
}

Process::~Process() {
  stop();
}

std::optional<int> Process::waitFor(std::chrono::milliseconds limit) {
  if (exitCode_) return exitCode_;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return exitCode_;
    }
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(20ms);
  }
}

bool Process::running() {
  return !waitFor(0ms);
}

void Process::stop() {
  if (pid_ <= 0) return;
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
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

HttpResponse httpRequest(int port, const std::string& method, const std::string& path,
                         const std::string& body) {
  const int fd = connectTcp(port);
  if (fd < 0) return {};
  writeAll(fd, method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                   "\r\nConnection: close\r\nContent-Type: application/json\r\nContent-Length: " +
                   std::to_string(body.size()) + "\r\n\r\n" + body);
  const std::string response = readAll(fd);
  ::close(fd);
  HttpResponse parsed;
  const std::size_t headerEnd = response.find("\r\n\r\n");
  if (response.size() < 12 || headerEnd == std::string::npos) return parsed;
  parsed.status = std::stoi(response.substr(9, 3));
  const std::string headers = response.substr(0, headerEnd);
  parsed.body = response.substr(headerEnd + 4);
  std::string lower = headers;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower.find("transfer-encoding: chunked") != std::string::npos) {
    parsed.body = dechunk(parsed.body);
  }
  return parsed;
}

Standin::Standin(const fs::path& folder) {
  // Another suite (the browser tests) may be using the port; wait for it to be free.
  const bool free = poll(
      [] {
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
  const bool listening =
      poll([&] { return readFile(log).find("standin listening") != std::string::npos; }, 60s);
  if (!listening) throw std::runtime_error("the stand-in did not start: " + readFile(log));
}

void Standin::reset() {
  httpRequest(kPort, "POST", "/__control/reset");
}

nlohmann::json Standin::requests() {
  const HttpResponse response = httpRequest(kPort, "GET", "/__control/requests");
  return nlohmann::json::parse(response.body, nullptr, false);
}

TestFolder::TestFolder() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  path_ = fs::path(BUILD_DIR) / "functional" /
          (std::string(test->test_suite_name()) + "." + test->name());
  fs::remove_all(path_);
  fs::create_directories(path_);
}

TestFolder::~TestFolder() {
  std::error_code ignored;
  fs::remove_all(path_ / "home", ignored);
}

Shell::Shell(const fs::path& folder, ShellOptions options) {
  static int count = 0;
  ++count;
  // Socket paths are limited to about a hundred bytes: keep them short, outside the test folder.
  sockets_ = fs::temp_directory_path() /
             ("inkwhirl-" + std::to_string(::getpid()) + "-" + std::to_string(count));
  fs::create_directories(sockets_);
  socket_ = sockets_ / "hook";
  outputFile_ = folder / ("shell-" + std::to_string(count) + ".log");
  fs::create_directories(options.home);
  const std::string path = std::string(BUILD_DIR) + ":" + std::getenv("PATH");
  fs::path executable = fs::path(BUILD_DIR) / "inkwhirl";
  if (!options.regFolder.empty()) {
    fs::create_directories(options.regFolder);
    const fs::path link = options.regFolder / "inkwhirl";
    fs::remove(link);
    fs::create_hard_link(executable, link);
    executable = link;
  }
  if (!options.executable.empty()) executable = options.executable;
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
    env["DISPLAY"] = kUnset;
    env["WAYLAND_DISPLAY"] = kUnset;
  }
  for (const auto& [name, value] : options.env) env[name] = value;
  // A private session bus, as a desktop session has; it ends after the shell, together with the
  // helpers that GTK starts on it.
  if (options.withDisplay) {
    const fs::path bus = sockets_ / "bus";
    sessionBus_ = std::make_unique<Process>(
        std::vector<std::string>{"dbus-daemon", "--session", "--nofork",
                                 "--address=unix:path=" + bus.string()},
        std::map<std::string, std::string>{}, folder / ("bus-" + std::to_string(count) + ".log"));
    poll([&] { return fs::exists(bus); }, 10s);
    env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + bus.string();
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
    poll(
        [&] {
          return runCommand({"dbus-send", "--session", "--print-reply",
                             "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                             "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.secrets"},
                            sessionEnv_)
                     .find("boolean true") != std::string::npos;
        },
        15s);
  }
  std::vector<std::string> argv = options.wrapper;
  argv.push_back(executable.string());
  argv.insert(argv.end(), options.arguments.begin(), options.arguments.end());
  process_ = std::make_unique<Process>(argv, env, outputFile_);
}

Shell::~Shell() {
  process_.reset();
  keyring_.reset();
  sessionBus_.reset();
  std::error_code ignored;
  fs::remove_all(sockets_, ignored);
}

std::optional<std::string> Shell::waitForWindow(std::chrono::milliseconds limit) {
  return visibleWindowNamed("^LexiWarden 论文评审专家$", limit);
}

std::optional<std::string> visibleWindowNamed(const std::string& pattern,
                                              std::chrono::milliseconds limit) {
  return poll(
      [&]() -> std::optional<std::string> {
        const std::string ids =
            runCommand({"xdotool", "search", "--onlyvisible", "--name", pattern});
        if (ids.empty()) return std::nullopt;
        return ids.substr(0, ids.find('\n'));
      },
      limit);
}

std::string Shell::evaluate(const std::string& body) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket_.c_str(), sizeof address.sun_path - 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return "error hook not listening";
  }
  timeval limit{30, 0};  // a script that never settles must not hang the test
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  writeAll(fd, body);
  ::shutdown(fd, SHUT_WR);
  std::string answer = readAll(fd);
  ::close(fd);
  return answer;
}

nlohmann::json Shell::value(const std::string& body) {
  const std::string answer = evaluate(body);
  if (answer.rfind("ok ", 0) != 0) throw std::runtime_error("script failed: " + answer);
  return nlohmann::json::parse(answer.substr(3));
}

void Shell::waitForPage() {
  const bool rendered = poll(
      [&] {
        const std::string answer =
            evaluate("return document.getElementById('root')?.childElementCount ?? 0");
        return answer.rfind("ok ", 0) == 0 && answer != "ok 0";
      },
      30s);
  if (!rendered) throw std::runtime_error("the page did not render; shell output:\n" + output());
}

std::string runCommand(const std::vector<std::string>& argv,
                       const std::map<std::string, std::string>& env) {
  const fs::path out = fs::path(BUILD_DIR) / "functional" / "command.out";
  fs::create_directories(out.parent_path());
  Process process(argv, env, out);
  if (!process.waitFor(30s)) throw std::runtime_error("command hangs: " + argv[0]);
  return readFile(out);
}

Geometry windowGeometry(const std::string& window) {
  const std::string text = runCommand({"xdotool", "getwindowgeometry", "--shell", window});
  Geometry g;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = line.substr(0, eq);
    const int value = std::stoi(line.substr(eq + 1));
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
  text >> g.width >> g.height;
  return g;
}

void writeFakeReg(const fs::path& folder, const std::string& script) {
  fs::create_directories(folder);
  std::ofstream(folder / "reg") << "#!/bin/sh\n" << script << "\n";
  fs::permissions(folder / "reg", fs::perms::owner_all);
}

fs::path screenshot(const std::string& name) {
  const fs::path file = fs::path(BUILD_DIR) / "screenshots" / (name + ".png");
  fs::create_directories(file.parent_path());
  runCommand({"/usr/bin/import", "-window", "root", file.string()});
  return file;
}

int windowColourCount(const std::string& window) {
  const fs::path file = fs::path(BUILD_DIR) / "functional" / "window.png";
  runCommand({"/usr/bin/import", "-window", window, file.string()});
  const std::string count = runCommand({"/usr/bin/identify", "-format", "%k", file.string()});
  return count.empty() ? 0 : std::stoi(count);
}

int screenshotOfPaintedWindow(const std::string& window, const std::string& name) {
  int colours = 0;
  poll([&] { return (colours = windowColourCount(window)) > 100; }, 30s);
  screenshot(name);
  return colours;
}

std::string deviceIdFor(const std::string& raw) {
  const std::string input = "lexiwarden:" + raw;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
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
