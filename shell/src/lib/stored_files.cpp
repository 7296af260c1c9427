/*
 * Looks up stored files by exact path with a binary search over the sorted entries, and decodes
 * each hit's Brotli stream into a fresh string. The constructor checks the sort order only in
 * builds with asserts enabled, yet get relies on it: on unsorted entries lower_bound can miss a
 * key that is present. scriptDigests gives the table-wide digests whatever page is named.
 */
#include "stored_files.h"

#include <brotli/decode.h>

#include <algorithm>
#include <cassert>
#include <memory>

namespace inkwhirl {

StoredFileTable::StoredFileTable(std::span<const StoredFile> files,
                                 std::span<const std::string_view> scriptDigests)
    : files_(files), scriptDigests_(scriptDigests) {
  assert(std::is_sorted(files_.begin(), files_.end(),
                        [](const StoredFile& a, const StoredFile& b) { return a.path < b.path; }));
}

std::optional<std::string> StoredFileTable::get(std::string_view path) const {
  // lower_bound gives the first entry not less than `path`, which may be a greater key. For
  // example, with keys "/a.js" and "/index.html" and a path of "/b", it lands on "/index.html", so
  // the equality test below is needed.
  const auto it = std::lower_bound(
      files_.begin(), files_.end(), path,
      [](const StoredFile& file, std::string_view key) { return file.path < key; });
  if (it == files_.end() || it->path != path) return std::nullopt;
  // The stream is decoded on every call, and a broken stream reads as nothing, just as a missing
  // key does.
  return decodeBrotli(it->stream);
}

std::vector<std::string_view> StoredFileTable::scriptDigests(std::string_view /*pagePath*/) const {
  return {scriptDigests_.begin(), scriptDigests_.end()};
}

std::optional<std::string> decodeBrotli(std::string_view stream) {
  const std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!decoder) return std::nullopt;

  // The buffer starts at the input size, but at least 64 bytes: a 10-byte stream starts with 64
  // and a 1000-byte stream with 1000.
  std::string out(std::max<std::size_t>(stream.size(), 64), '\0');
  std::size_t availableIn = stream.size();
  auto nextIn = reinterpret_cast<const uint8_t*>(stream.data());
  std::size_t written = 0;
  for (;;) {
    std::size_t availableOut = out.size() - written;
    auto nextOut = reinterpret_cast<uint8_t*>(out.data() + written);
    const BrotliDecoderResult result = BrotliDecoderDecompressStream(
        decoder.get(), &availableIn, &nextIn, &availableOut, &nextOut, nullptr);
    // availableOut shrank by what the decoder wrote, so `written` counts every byte produced so
    // far.
    written = out.size() - availableOut;
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        out.resize(written);
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        // The buffer doubles (64, 128, 256, …). The next pass rebuilds nextOut from `written`,
        // since the resize may move the buffer.
        out.resize(out.size() * 2);
        break;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
      // NEEDS_MORE_INPUT here means all the input was used without reaching the stream's end, so
      // the stream was cut short.
      case BROTLI_DECODER_RESULT_ERROR:
        return std::nullopt;
    }
  }
}

}  // namespace inkwhirl
