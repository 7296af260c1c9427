/*
 * Serves the files compiled into the shell under the shell's own origin and picks their content
 * types. serveStoredFile cuts off the query and fragment, strips the origin and asks
 * resolveStoredFile. That function decodes the path and tries it as given, then with ".html", then
 * with "/index.html", and finally the entry page, normalising each through storedFileKey before
 * the table lookup. The type comes from contentTypeFor: SVG by extension, otherwise the first
 * matching byte signature or the HTML tag test, else the extension table. A path without a file of
 * its own therefore falls back to index.html.
 */
#include "serving.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "utf8.h"

namespace inkwhirl {
namespace {

constexpr std::string_view kEntryPage = "index.html";
constexpr std::string_view kNotFoundPrefix = "asset not found: ";

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A '%' followed by two hex digits becomes one byte, so "a%2Fb" gives "a/b". Any other '%' stays
// as it is, as in "100%x". The resulting bytes then go through decodeUtf8Lossy.
std::string percentDecode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
        hexValue(text[i + 2]) >= 0) {
      bytes.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
      i += 2;
    } else {
      bytes.push_back(text[i]);
    }
  }
  return decodeUtf8Lossy(bytes);
}

// A signature: `magic` at `offset`; '?' in the pattern matches any byte when `wildcards` is set.
struct Signature {
  std::size_t offset;
  std::string_view magic;
  std::string_view type;
  bool wildcards = false;
};

using namespace std::string_view_literals;

// Order matters, since the first match wins. The epub entry comes before the zip entry that starts
// with the same bytes, the "ftypavif" and "ftypheic" entries come before bare "ftyp", and "#!AMR"
// comes before "#!".
constexpr std::array kSignatures = {
    // Executables and libraries.
    Signature{0,
              "\x7F"
              "ELF"sv,
              "application/x-executable"},
    Signature{0, "MZ"sv, "application/vnd.microsoft.portable-executable"},
    Signature{0, "\xCF\xFA\xED\xFE"sv, "application/x-mach-binary"},
    Signature{0, "\xCA\xFE\xBA\xBE"sv, "application/x-mach-binary"},
    Signature{0, "\0asm"sv, "application/wasm"},
    Signature{0, "dex\n"sv, "application/vnd.android.dex"},
    // Images.
    Signature{0, "\xFF\xD8\xFF"sv, "image/jpeg"},
    Signature{0, "\x89PNG\r\n\x1A\n"sv, "image/png"},
    Signature{0, "GIF87a"sv, "image/gif"},
    Signature{0, "GIF89a"sv, "image/gif"},
    Signature{0, "RIFF????WEBP"sv, "image/webp", true},
    Signature{0, "II*\0"sv, "image/tiff"},
    Signature{0, "MM\0*"sv, "image/tiff"},
    Signature{0, "BM"sv, "image/bmp"},
    Signature{0, "\0\0\1\0"sv, "image/vnd.microsoft.icon"},
    Signature{0, "icns"sv, "image/x-icns"},
    Signature{0, "8BPS"sv, "image/vnd.adobe.photoshop"},
    Signature{4, "ftypavif"sv, "image/avif"},
    Signature{4, "ftypheic"sv, "image/heif"},
    Signature{0, "\xFF\x0A"sv, "image/jxl"},
    // Audio and video.
    Signature{4, "ftyp"sv, "video/mp4"},
    Signature{0, "\x1A\x45\xDF\xA3"sv, "video/webm"},
    Signature{0, "RIFF????AVI "sv, "video/x-msvideo", true},
    Signature{0, "FLV"sv, "video/x-flv"},
    Signature{0, "ID3"sv, "audio/mpeg"},
    Signature{0, "OggS"sv, "audio/ogg"},
    Signature{0, "RIFF????WAVE"sv, "audio/x-wav", true},
    Signature{0, "fLaC"sv, "audio/x-flac"},
    Signature{0, "MThd"sv, "audio/midi"},
    Signature{0, "#!AMR"sv, "audio/amr"},
    // Fonts.
    Signature{0, "wOFF"sv, "application/font-woff"},
    Signature{0, "wOF2"sv, "application/font-woff"},
    Signature{0, "\0\1\0\0\0"sv, "application/font-sfnt"},
    Signature{0, "OTTO"sv, "application/font-sfnt"},
    // Documents and e-books.
    Signature{0, "%PDF-"sv, "application/pdf"},
    Signature{0, "{\\rtf"sv, "application/rtf"},
    Signature{0, "%!"sv, "application/postscript"},
    Signature{0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv, "application/x-ole-storage"},
    Signature{0, "PK\3\4????????????????????????mimetypeapplication/epub+zip"sv,
              "application/epub+zip", true},
    Signature{60, "BOOKMOBI"sv, "application/x-mobipocket-ebook"},
    // Archives and compressed streams.
    Signature{0, "PK\3\4"sv, "application/zip"},
    Signature{0, "PK\5\6"sv, "application/zip"},
    Signature{0, "\x1F\x8B"sv, "application/gzip"},
    Signature{0, "BZh"sv, "application/x-bzip2"},
    Signature{0,
              "\xFD"
              "7zXZ\0"sv,
              "application/x-xz"},
    Signature{0, "7z\xBC\xAF\x27\x1C"sv, "application/x-7z-compressed"},
    Signature{0, "Rar!\x1A\x07"sv, "application/vnd.rar"},
    Signature{0, "\x28\xB5\x2F\xFD"sv, "application/zstd"},
    Signature{257, "ustar"sv, "application/x-tar"},
    Signature{0, "\x04\x22\x4D\x18"sv, "application/x-lz4"},
    Signature{0, "!<arch>\n"sv, "application/x-archive"},
    // Databases.
    Signature{0, "SQLite format 3\0"sv, "application/vnd.sqlite3"},
    // Text with a signature of its own.
    Signature{0, "<?xml"sv, "text/xml"},
    Signature{0, "#!"sv, "text/x-shellscript"},
};

bool matches(std::string_view bytes, const Signature& signature) {
  // Data that ends before the signature's end never matches, so a 5-byte file cannot match
  // "GIF87a".
  if (bytes.size() < signature.offset + signature.magic.size()) return false;
  const std::string_view at = bytes.substr(signature.offset, signature.magic.size());
  for (std::size_t i = 0; i < at.size(); ++i) {
    // '?' is a wildcard only in entries that set the flag; elsewhere it must match literally.
    if (signature.wildcards && signature.magic[i] == '?') continue;
    if (at[i] != signature.magic[i]) return false;
  }
  return true;
}

// HTML is recognised by one of its opening tags after leading white space, in any letter case,
// followed by a blank or ">".
bool looksLikeHtml(std::string_view bytes) {
  static constexpr std::array kTags = {"<!doctype html"sv,
                                       "<html"sv,
                                       "<head"sv,
                                       "<script"sv,
                                       "<iframe"sv,
                                       "<h1"sv,
                                       "<div"sv,
                                       "<font"sv,
                                       "<table"sv,
                                       "<a"sv,
                                       "<style"sv,
                                       "<title"sv,
                                       "<b"sv,
                                       "<body"sv,
                                       "<br"sv,
                                       "<p"sv,
                                       "<!--"sv};
  std::size_t pos = 0;
  while (pos < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[pos]))) ++pos;
  const std::string_view rest = bytes.substr(pos);
  for (std::string_view tag : kTags) {
    // Each tag needs at least one byte after it to test. "<b" is tried before "<body" but fails on
    // "<body>", because the byte after it is 'o'.
    if (rest.size() <= tag.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < tag.size() && same; ++i) {
      same = std::tolower(static_cast<unsigned char>(rest[i])) == tag[i];
    }
    const char next = rest[tag.size()];
    if (same && (next == ' ' || next == '>')) return true;
  }
  return false;
}

}  // namespace

// Tries the signatures first, in table order, then the HTML test, and gives nothing when neither
// matches.
std::optional<std::string_view> sniffContentType(std::string_view bytes) {
  for (const Signature& signature : kSignatures) {
    if (matches(bytes, signature)) return signature.type;
  }
  if (looksLikeHtml(bytes)) return "text/html";
  return std::nullopt;
}

std::string_view contentTypeByExtension(std::string_view path) {
  const auto dot = path.rfind('.');
  // Without a dot, the whole path is compared as the extension, and an unknown extension gives
  // text/html. So "app.min.js" is text/javascript and "docs" is text/html.
  const std::string_view extension = dot == std::string_view::npos ? path : path.substr(dot + 1);
  struct ByExtension {
    std::string_view extension;
    std::string_view type;
  };
  static constexpr std::array kTypes = {
      ByExtension{"js", "text/javascript"},
      ByExtension{"mjs", "text/javascript"},
      ByExtension{"css", "text/css"},
      ByExtension{"less", "text/css"},
      ByExtension{"sass", "text/css"},
      ByExtension{"styl", "text/css"},
      ByExtension{"html", "text/html"},
      ByExtension{"json", "application/json"},
      ByExtension{"jsonld", "application/ld+json"},
      ByExtension{"csv", "text/csv"},
      ByExtension{"ico", "image/vnd.microsoft.icon"},
      ByExtension{"mp4", "video/mp4"},
      ByExtension{"rtf", "application/rtf"},
      ByExtension{"svg", "image/svg+xml"},
      ByExtension{"txt", "text/plain"},
      ByExtension{"bin", "application/octet-stream"},
  };
  for (const ByExtension& entry : kTypes) {
    if (entry.extension == extension) return entry.type;
  }
  return "text/html";
}

std::string_view contentTypeFor(std::string_view bytes, std::string_view path) {
  // SVG goes by its name first, because its bytes often start with "<?xml", which would sniff as
  // text/xml.
  if (endsWith(path, ".svg")) return contentTypeByExtension(path);
  if (const auto sniffed = sniffContentType(bytes); sniffed && *sniffed != "text/plain") {
    return *sniffed;
  }
  return contentTypeByExtension(path);
}

std::string storedFileKey(std::string_view path) {
  std::string key;
  std::size_t start = 0;
  // Splits on '/' and '\', drops empty and "." parts, and joins the rest with a leading '/'. So
  // "a\./b//c" gives "/a/b/c" and "" gives "/". The loop runs once past the last separator so that
  // the final part is taken.
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find_first_of("/\\", start), path.size());
    const std::string_view part = path.substr(start, end - start);
    if (!part.empty() && part != ".") {
      key += '/';
      key += part;
    }
    start = end + 1;
  }
  return key.empty() ? "/" : key;
}

Result<ResolvedFile> resolveStoredFile(const StoredFileTable& table, std::string_view path) {
  // One trailing slash is dropped and the path is decoded, and an empty path means the entry page.
  // For example, "/docs/" becomes "docs", and the candidates are "docs", "docs.html",
  // "docs/index.html" and "index.html".
  if (endsWith(path, "/")) path.remove_suffix(1);
  std::string p = percentDecode(path);
  if (p.empty()) {
    p = kEntryPage;
  } else if (p.front() == '/') {
    p.erase(0, 1);
  }

  const std::string candidates[] = {p, p + ".html", p + "/index.html", std::string(kEntryPage)};
  for (const std::string& candidate : candidates) {
    const std::string key = storedFileKey(candidate);
    std::optional<std::string> bytes = table.get(key);
    if (!bytes) continue;
    // HTML files go through decodeUtf8Lossy before they are sent.
    if (endsWith(key, ".html")) *bytes = decodeUtf8Lossy(*bytes);
    // The type is judged from the requested path p, not the key that was found, so index.html
    // served for "docs" is typed by its bytes, then by "docs".
    const std::string_view type = contentTypeFor(*bytes, p);
    return ResolvedFile{std::move(*bytes), type};
  }
  // Reached only when even the entry page is missing.
  return fail(std::string(kNotFoundPrefix) + p);
}

SchemeAnswer serveStoredFile(const StoredFileTable& table, std::string_view address) {
  // The query and fragment are cut first. An address that does not start with the own origin, or
  // that equals it, leaves the path empty, which serves the entry page.
  address = address.substr(0, address.find_first_of("?#"));
  std::string_view path;
  if (address.size() > kOwnOrigin.size() && address.substr(0, kOwnOrigin.size()) == kOwnOrigin) {
    path = address.substr(kOwnOrigin.size());
  }

  SchemeAnswer answer;
  // Every answer, found or not, carries the Access-Control-Allow-Origin header for the own origin.
  answer.headers.emplace_back("Access-Control-Allow-Origin", kOwnOrigin);
  Result<ResolvedFile> file = resolveStoredFile(table, path);
  if (file) {
    answer.status = 200;
    answer.headers.emplace_back("Content-Type", file.value().contentType);
    answer.body = std::move(file).value().bytes;
  } else {
    // A missing file answers 500, with the "asset not found: <path>" text as the body.
    answer.status = 500;
    answer.headers.emplace_back("Content-Type", "text/plain");
    answer.body = file.error();
  }
  return answer;
}

std::string_view originOf(std::string_view address) {
  const auto schemeEnd = address.find("://");
  if (schemeEnd == std::string_view::npos || schemeEnd == 0) return {};
  const auto authorityEnd = address.find_first_of("/?#", schemeEnd + 3);
  return address.substr(0, authorityEnd);
}

}  // namespace inkwhirl
