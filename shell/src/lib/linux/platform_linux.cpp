// The operating-system pieces of the core on Linux: random bytes, the context thread and child
// processes.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "../platform.h"
#include "helper_programs.h"

extern char** environ;

namespace inkwhirl::platform {
namespace {

SystemError systemError(int code) {
  char buffer[256];
  // The GNU form returns the message, which may or may not live in `buffer`.
  const char* message = strerror_r(code, buffer, sizeof buffer);
  return {code, message};
}

// Carries the body to the new thread; it lives in the caller's frame, which works because
// runOnThreadWithStack joins the thread before that frame ends.
struct ThreadBody {
  std::function<void()> body;
};

void* threadMain(void* argument) {
  static_cast<ThreadBody*>(argument)->body();
  return nullptr;
}

// Owns one descriptor, with -1 meaning none, and closes it on reset or destruction; because it
// cannot be copied, each descriptor is closed exactly once.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { reset(); }
  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

struct Pipe {
  FileDescriptor read;
  FileDescriptor write;
};

Result<Done, SystemError> openPipe(Pipe& pipe) {
  int fds[2];
  // O_CLOEXEC keeps both ends out of any child; the spawned program gets the write ends only
  // through the dup2 file actions, and dup2 clears the flag on the copies it makes.
  if (::pipe2(fds, O_CLOEXEC) != 0) return fail(systemError(errno));
  pipe.read.reset(fds[0]);
  pipe.write.reset(fds[1]);
  return Done{};
}

}  // namespace

std::array<unsigned char, 16> randomBytes16() {
  std::array<unsigned char, 16> bytes{};
  std::size_t filled = 0;
  // getrandom may return fewer bytes than asked for or fail with EINTR; the loop fills in the
  // rest, and any other failure aborts.
  while (filled < bytes.size()) {
    const ssize_t n = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (n > 0)
      filled += static_cast<std::size_t>(n);
    else if (errno != EINTR)
      std::abort();  // the kernel's random source is always there
  }
  return bytes;
}

// Runs `body` on a new thread with the given stack size and waits for it, so the call returns only
// after `body` has finished. If the stack size is refused, no thread is started and that error is
// returned.
Result<Done, SystemError> runOnThreadWithStack(std::size_t stackBytes, std::function<void()> body) {
  pthread_attr_t attributes;
  if (const int error = pthread_attr_init(&attributes); error != 0) return fail(systemError(error));
  int error = pthread_attr_setstacksize(&attributes, stackBytes);
  ThreadBody threadBody{std::move(body)};
  pthread_t thread;
  if (error == 0) error = pthread_create(&thread, &attributes, threadMain, &threadBody);
  pthread_attr_destroy(&attributes);
  if (error != 0) return fail(systemError(error));
  pthread_setname_np(thread, "context");
  pthread_join(thread, nullptr);
  return Done{};
}

Result<std::string, SystemError> runAndCaptureOutput(const std::string& program,
                                                     const std::vector<std::string>& arguments) {
  // Both pipes are opened first; if the second fails, the FileDescriptor destructors close the
  // first.
  Pipe out, err;
  if (auto opened = openPipe(out); !opened) return fail(opened.error());
  if (auto opened = openPipe(err); !opened) return fail(opened.error());

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard input is /dev/null, so a program that reads it sees end of input at once.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out.write.get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err.write.get(), STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t noSignals;
  sigemptyset(&noSignals);
  // The child starts with an empty signal mask; otherwise it would inherit the shell's blocked
  // SIGINT and SIGTERM across exec.
  posix_spawnattr_setsigmask(&attributes, &noSignals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  // An installed helper found beside the shell takes precedence; only when there is none does
  // posix_spawnp search PATH. In both cases argv[0] stays the bare name.
  const std::optional<std::string> installed = linux_host::installedHelperProgram(program);
  const int spawned =
      installed ? posix_spawn(&pid, installed->c_str(), &actions, &attributes, argv.data(), environ)
                : posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // posix_spawn reports its failure as the return value, not through errno.
  if (spawned != 0) return fail(systemError(spawned));
  // The parent must close its write ends so the reads reach end of file once the child exits;
  // otherwise the loop would never see both pipes close.
  out.write.reset();
  err.write.reset();

  std::string output;
  // Both pipes are drained together so that a child filling its stderr pipe cannot stall while the
  // parent waits on stdout; what arrives on stderr is read and discarded.
  pollfd fds[] = {{out.read.get(), POLLIN, 0}, {err.read.get(), POLLIN, 0}};
  int open = 2;
  SystemError readError{};
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      readError = systemError(errno);
      break;
    }
    for (pollfd& fd : fds) {
      // A finished pipe has its fd set to -1, which poll ignores, and no longer counts in `open`.
      if (fd.fd < 0 || fd.revents == 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(fd.fd, buffer, sizeof buffer);
      if (n > 0) {
        if (fd.fd == out.read.get()) output.append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        if (n < 0) readError = systemError(errno);
        fd.fd = -1;
        --open;
      }
    }
  }

  int status = 0;
  // The child is always reaped, also after a read error, before any error is returned; its exit
  // status is not examined, so only the spawn, the reads and the wait decide the result.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return fail(systemError(errno));
  }
  if (readError.code != 0) return fail(readError);
  return output;
}

}  // namespace inkwhirl::platform
