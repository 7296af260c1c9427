/*
 * Checks UTF-8 one sequence at a time against the ranges of well-formed UTF-8. decodeUtf8Lossy
 * keeps each valid sequence and writes one U+FFFD for each maximal invalid subpart. nextCodePoint
 * does no checking, so it needs input that is already valid, such as decodeUtf8Lossy's output.
 */
#include "utf8.h"

namespace inkwhirl {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the valid sequence starting at `pos`, or 0 with `invalidLength` set to the length of
// the maximal subpart to replace (at least 1).
std::size_t validSequenceLength(std::string_view s, std::size_t pos, std::size_t& invalidLength) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(pos);
  invalidLength = 1;
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  // C0, C1 and F5 through FF can never start a sequence, so they fall to the final else and give 0
  // with invalidLength 1.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // A narrowed second-byte range rules out overlong forms (E0, F0), surrogates (ED) and values
    // above U+10FFFF (F4).
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    // A sequence cut off at the end of the input is invalid; invalidLength already covers the
    // bytes accepted so far.
    if (pos + i >= s.size()) return 0;
    const unsigned char c = byte(pos + i);
    const unsigned char lo = i == 1 ? low : 0x80;
    const unsigned char hi = i == 1 ? high : 0xBF;
    if (c < lo || c > hi) return 0;
    // For example, E2 82 41 gives invalidLength 2: E2 82 become one U+FFFD, and 41 is then read on
    // its own.
    invalidLength = i + 1;
  }
  return length;
}

}  // namespace

std::string decodeUtf8Lossy(std::string_view bytes) {
  std::string out;
  // The output can outgrow this reservation, since each replaced byte becomes three.
  out.reserve(bytes.size());
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t invalidLength = 0;
    const std::size_t length = validSequenceLength(bytes, pos, invalidLength);
    if (length > 0) {
      out.append(bytes.substr(pos, length));
      pos += length;
    } else {
      out.append(kReplacement);
      pos += invalidLength;
    }
  }
  return out;
}

bool isUnicodeWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

char32_t nextCodePoint(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  // The length comes from the lead byte alone; a stray continuation byte would be taken as a
  // 2-byte lead.
  std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  // The mask keeps the lead's payload bits: 0x1F for length 2, 0x0F for 3 and 0x07 for 4. For
  // example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
  char32_t cp = length == 1 ? lead : lead & (0xFF >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) cp = (cp << 6) | (byte(pos + i) & 0x3F);
  pos += length;
  return cp;
}

}  // namespace inkwhirl
