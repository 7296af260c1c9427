// UTF-8 and UTF-16 conversions at the Windows API boundary.
#pragma once

#include <string>
#include <string_view>

namespace inkwhirl::windows_host {

// Invalid input (a lone surrogate, a broken UTF-8 sequence) becomes U+FFFD.
std::wstring widen(std::string_view text);
std::string narrow(std::wstring_view text);

}  // namespace inkwhirl::windows_host
