// The front end's build output, compiled into the executable as Brotli streams.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace inkwhirl {

struct StoredFile {
  std::string_view path;    // "/" + the path under the build folder, e.g. "/index.html"
  std::string_view stream;  // the file's bytes as one Brotli stream
};

// A constant map from URL path to file content. Keys are compared exactly; entries are sorted
// by path. Each get decodes anew into a buffer of its own, so any thread may call it.
class StoredFileTable {
 public:
  StoredFileTable(std::span<const StoredFile> files,
                  std::span<const std::string_view> scriptDigests);

  // The file's uncompressed bytes, or nothing when no key equals `path` or its stream is broken.
  std::optional<std::string> get(std::string_view path) const;

  // Every entry with its still-compressed bytes, in table order.
  std::span<const StoredFile> iterate() const { return files_; }

  // The script digests ("'sha256-…'", ascending) followed by those stored for the page: none.
  std::vector<std::string_view> scriptDigests(std::string_view pagePath) const;

 private:
  std::span<const StoredFile> files_;
  std::span<const std::string_view> scriptDigests_;
};

// Decodes a whole Brotli stream; nothing when it is broken or ends early.
std::optional<std::string> decodeBrotli(std::string_view stream);

}  // namespace inkwhirl
