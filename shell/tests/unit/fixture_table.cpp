/*
 * Builds a StoredFileTable in the test by compressing each file's plain bytes with Brotli, giving
 * each key named as broken a cut-short stream instead. keys_ and streams_ are filled first and
 * entries_ is made from them afterwards; the table is made from entries_ last.
 */
#include "fixture_table.h"

#include <brotli/encode.h>

#include <algorithm>

namespace inkwhirl::testing {

std::string brotli(const std::string& bytes) {
  std::string out(BrotliEncoderMaxCompressedSize(bytes.size()) + 16, '\0');
  std::size_t size = out.size();
  // The buffer is the encoder's worst-case size plus slack; on return `size` holds the bytes
  // written, and the string is trimmed to it.
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                        reinterpret_cast<const uint8_t*>(bytes.data()), &size,
                        reinterpret_cast<uint8_t*>(out.data()));
  out.resize(size);
  return out;
}

namespace {

std::map<std::string, std::string> withBroken(std::map<std::string, std::string> files,
                                              const std::vector<std::string>& broken) {
  // Adds broken keys missing from `files`, so each of them also gets an entry; the bytes given
  // here are never used.
  for (const std::string& key : broken) files[key] = "";
  return files;
}

}  // namespace

FixtureTable::FixtureTable(const std::map<std::string, std::string>& files,
                           const std::vector<std::string>& broken)
    : table_({}, {}) {
  // std::map yields keys in sorted order, so the table's entries come in key order.
  for (const auto& [key, bytes] : withBroken(files, broken)) {
    const bool isBroken = std::find(broken.begin(), broken.end(), key) != broken.end();
    keys_.push_back(key);
    // A broken stream: a valid one cut short, so the decoder runs out of input.
    std::string stream = brotli(isBroken ? std::string(4096, 'x') + "tail" : bytes);
    // Halving the stream of 4100 bytes leaves a valid beginning without its end.
    if (isBroken) stream.resize(stream.size() / 2);
    streams_.push_back(std::move(stream));
  }
  for (std::size_t i = 0; i < keys_.size(); ++i) entries_.push_back({keys_[i], streams_[i]});
  table_ = StoredFileTable(entries_, {});
}

}  // namespace inkwhirl::testing
