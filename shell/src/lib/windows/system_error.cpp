/*
 * Pairs a Windows error code with the system's message text in UTF-8.
 */
#include "system_error.h"

#include "wide_text.h"

namespace inkwhirl::windows_host {

platform::SystemError systemError(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // When FormatMessageW fails, the buffer stays null and the length is 0, giving an empty message.
  std::wstring message(buffer ? buffer : L"", length);
  LocalFree(buffer);
  // Text made only of white space leaves npos, and npos + 1 wraps to 0, so everything is erased.
  message.erase(message.find_last_not_of(L" \t\r\n") + 1);
  return {static_cast<int>(code), narrow(message)};
}

}  // namespace inkwhirl::windows_host
