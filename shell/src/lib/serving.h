// Serving the stored front-end files on the host's own URL scheme.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "result.h"
#include "stored_files.h"

namespace inkwhirl {

// The origin under which the stored files are served; every page of the front end has it. Its
// form is the backend's (set in CMake): on Linux the own scheme, registered with WebKit; on
// Windows the http form of it, a host name reserved for the host's own files in WebView2.
inline constexpr std::string_view kOwnScheme = "app";
inline constexpr std::string_view kOwnOrigin = INKWHIRL_OWN_ORIGIN;

struct ResolvedFile {
  std::string bytes;
  std::string_view contentType;
};

struct SchemeAnswer {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

// Answers one request on the own scheme, given its full address.
SchemeAnswer serveStoredFile(const StoredFileTable& table, std::string_view address);

// Finds the file for a request path, falling back to the entry page; fails with
// "asset not found: " and the path.
Result<ResolvedFile> resolveStoredFile(const StoredFileTable& table, std::string_view path);

// The table key for a path: "/" + its parts joined by "/", where "/" and "\" both separate
// parts and empty and "." parts are dropped.
std::string storedFileKey(std::string_view path);

// The content type of a served file: by signature, else by the extension of the request path.
std::string_view contentTypeFor(std::string_view bytes, std::string_view path);

// The content type named by the last "."-separated piece of the path (exact, case counts).
std::string_view contentTypeByExtension(std::string_view path);

// The type of a known file signature at the start of `bytes`, if any.
std::optional<std::string_view> sniffContentType(std::string_view bytes);

// "scheme://authority" of an address, or "" when it has none.
std::string_view originOf(std::string_view address);

}  // namespace inkwhirl
