// The operating-system pieces of the core on Windows: random bytes, the context thread and child
// processes.
#include <windows.h>
// After windows.h, which it needs.
#include <bcrypt.h>

#include <thread>

#include "../platform.h"
#include "system_error.h"
#include "wide_text.h"

namespace inkwhirl::platform {
namespace {

using windows_host::systemError;

class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { reset(); }
  HANDLE get() const { return handle_; }
  HANDLE* out() { return &handle_; }
  void reset() {
    if (handle_ && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  HANDLE handle_ = nullptr;
};

struct ThreadBody {
  std::function<void()> body;
};

DWORD WINAPI threadMain(void* argument) {
  static_cast<ThreadBody*>(argument)->body();
  return 0;
}

// One argument as the C runtime's command-line parser reads it back.
void appendQuoted(std::wstring& line, const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += argument;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

// Where a program is started from. A bare name is the system's own tool in the system folder:
// by name, Windows would look first in the program's own folder and the working folder, where
// anything may lie under that name (a download folder, say).
std::wstring programPath(const std::string& program) {
  const std::wstring name = windows_host::widen(program);
  if (name.find_first_of(L"\\/:") != std::wstring::npos) return name;
  std::wstring folder(MAX_PATH, L'\0');
  folder.resize(GetSystemDirectoryW(folder.data(), MAX_PATH));
  return folder + L"\\" + name + L".exe";
}

// Reads a pipe to its end; the writer closing it is the normal end.
Result<std::string, SystemError> readToEnd(HANDLE pipe) {
  std::string bytes;
  char buffer[4096];
  for (DWORD n = 0;;) {
    if (!ReadFile(pipe, buffer, sizeof buffer, &n, nullptr)) {
      const DWORD error = GetLastError();
      if (error == ERROR_BROKEN_PIPE) return bytes;
      return fail(systemError(error));
    }
    if (n == 0) return bytes;
    bytes.append(buffer, n);
  }
}

}  // namespace

std::array<unsigned char, 16> randomBytes16() {
  std::array<unsigned char, 16> bytes{};
  if (BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()),
                      BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) {
    std::abort();  // the system's random source is always there
  }
  return bytes;
}

Result<Done, SystemError> runOnThreadWithStack(std::size_t stackBytes, std::function<void()> body) {
  ThreadBody threadBody{std::move(body)};
  Handle thread(CreateThread(nullptr, stackBytes, threadMain, &threadBody,
                             STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
  if (!thread.get()) return fail(systemError(GetLastError()));
  WaitForSingleObject(thread.get(), INFINITE);
  return Done{};
}

Result<std::string, SystemError> runAndCaptureOutput(const std::string& program,
                                                     const std::vector<std::string>& arguments) {
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  Handle nullInput(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               &inheritable, OPEN_EXISTING, 0, nullptr));
  if (nullInput.get() == INVALID_HANDLE_VALUE) return fail(systemError(GetLastError()));
  Handle outRead, outWrite, errRead, errWrite;
  if (!CreatePipe(outRead.out(), outWrite.out(), &inheritable, 0) ||
      !CreatePipe(errRead.out(), errWrite.out(), &inheritable, 0)) {
    return fail(systemError(GetLastError()));
  }
  // Only the child's ends are inherited.
  SetHandleInformation(outRead.get(), HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errRead.get(), HANDLE_FLAG_INHERIT, 0);

  const std::wstring path = programPath(program);
  std::wstring commandLine;
  appendQuoted(commandLine, path);
  for (const std::string& argument : arguments) {
    commandLine += L' ';
    appendQuoted(commandLine, windows_host::widen(argument));
  }

  // Default creation flags and no show instruction: a console tool started from this program,
  // which has no console, gets a console window of its own while it runs.
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullInput.get();
  startup.hStdOutput = outWrite.get();
  startup.hStdError = errWrite.get();
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return fail(systemError(GetLastError()));
  }
  Handle processHandle(process.hProcess);
  CloseHandle(process.hThread);
  outWrite.reset();
  errWrite.reset();

  // Standard error is read to its end beside standard output, so that neither pipe can fill up
  // and stop the tool; what it holds is not looked at.
  Result<std::string, SystemError> errors = std::string();
  std::thread errorReader([&errors, &errRead] { errors = readToEnd(errRead.get()); });
  Result<std::string, SystemError> output = readToEnd(outRead.get());
  errorReader.join();
  if (WaitForSingleObject(processHandle.get(), INFINITE) == WAIT_FAILED) {
    return fail(systemError(GetLastError()));
  }
  if (!output) return output;
  if (!errors) return fail(errors.error());
  return output;
}

}  // namespace inkwhirl::platform
