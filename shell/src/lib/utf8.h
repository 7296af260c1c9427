// UTF-8 helpers shared by the stored-file server and the machine-id reader.
#pragma once

#include <string>
#include <string_view>

namespace inkwhirl {

// Returns `bytes` as valid UTF-8: every maximal invalid subsequence becomes U+FFFD.
std::string decodeUtf8Lossy(std::string_view bytes);

// Whether the code point is Unicode white space (the White_Space property).
bool isUnicodeWhiteSpace(char32_t codePoint);

// Decodes one code point of valid UTF-8 at `text[pos]` and advances `pos` past it.
char32_t nextCodePoint(std::string_view text, std::size_t& pos);

}  // namespace inkwhirl
