/*
 * Parses a file input's accept attribute into letter-case-ignoring globs, lowercased MIME types
 * and a label that lists them in their order, for a file chooser's filter.
 */
#include "file_accept.h"

namespace inkwhirl {
namespace {

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\n\r\f";
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  // The length runs from the first to the last non-blank character; all-blank text already
  // returned empty.
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// "*" + the extension, each ASCII letter as "[xX]" and glob characters taken literally.
std::string globIgnoringCase(std::string_view extension) {
  std::string glob = "*";
  for (const char c : extension) {
    const char small = lower(c);
    if (small >= 'a' && small <= 'z') {
      // Example: ".Pdf" gives "*.[pP][dD][fF]"; a literal "*" in an extension becomes "[*]" so it
      // matches only itself.
      glob += {'[', small, static_cast<char>(small - 'a' + 'A'), ']'};
    } else if (c == '*' || c == '?' || c == '[' || c == ']') {
      glob += {'[', c, ']'};
    } else {
      glob += c;
    }
  }
  return glob;
}

}  // namespace

AcceptList readAcceptList(std::string_view accept) {
  AcceptList list;
  std::vector<std::string> shown;
  while (!accept.empty()) {
    const auto comma = accept.find(',');
    const std::string_view entry = trimmed(accept.substr(0, comma));
    accept = comma == std::string_view::npos ? std::string_view() : accept.substr(comma + 1);
    // A lone "." is skipped; "image/" and "/png" fail the slash test, so a type needs text on both
    // sides of its slash.
    if (entry.size() > 1 && entry.front() == '.') {
      std::string extension;
      for (const char c : entry) extension += lower(c);
      list.patterns.push_back(globIgnoringCase(extension));
      shown.push_back("*" + extension);
    } else if (const auto slash = entry.find('/');
               slash != std::string_view::npos && slash > 0 && slash + 1 < entry.size()) {
      std::string type;
      for (const char c : entry) type += lower(c);
      list.mimeTypes.push_back(type);
      shown.push_back(type);
    }
  }
  if (!shown.empty()) {
    list.label = "可选文件 (";
    for (std::size_t i = 0; i < shown.size(); ++i) list.label += (i ? ", " : "") + shown[i];
    list.label += ")";
  }
  return list;
}

}  // namespace inkwhirl
