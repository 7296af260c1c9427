// A console tool for the child-process tests: writes its arguments to standard output, one per
// line as UTF-8 between "[" and "]", then what standard input holds, then 300 000 bytes to
// standard error, and exits with 3.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>
#include <string>

int main() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  for (int i = 1; i < count; ++i) {
    char bytes[1024];
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, arguments[i], -1, bytes, sizeof bytes, nullptr, nullptr);
    std::printf("[%s]\n", n > 0 ? bytes : "");
  }
  std::string input;
  for (int c; (c = std::getchar()) != EOF;) input += static_cast<char>(c);
  std::printf("input=%zu\n", input.size());
  std::fflush(stdout);
  const std::string noise(300000, 'e');
  std::fwrite(noise.data(), 1, noise.size(), stderr);
  return 3;
}
