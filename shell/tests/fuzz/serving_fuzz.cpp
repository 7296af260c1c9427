// Fuzzes the stored-file lookup: the request path through resolveStoredFile (over a small table
// with a broken stream, so every fallback is taken), storedFileKey and contentTypeFor.
#include <brotli/encode.h>
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <string>

#include "serving.h"

namespace {

void check(bool holds) {
  if (!holds) __builtin_trap();
}

// Streams with a 1 KiB window: the decoder's buffers stay small, so a run costs microseconds
// under the sanitizers rather than the milliseconds of the stored files' large window.
std::string brotli(const std::string& bytes) {
  std::string out(BrotliEncoderMaxCompressedSize(bytes.size()) + 16, '\0');
  std::size_t size = out.size();
  BrotliEncoderCompress(5, 10, BROTLI_MODE_GENERIC, bytes.size(),
                        reinterpret_cast<const uint8_t*>(bytes.data()), &size,
                        reinterpret_cast<uint8_t*>(out.data()));
  out.resize(size);
  return out;
}

// A small table in key order, with a stream that does not decode, so every fallback is taken.
const inkwhirl::StoredFileTable& table() {
  static const std::array<std::string, 6> streams = {
      brotli("<html>about \xff</html>"), brotli("console.log(1)"),
      brotli("x").substr(0, 1),          brotli("<svg/>"),
      brotli("<html>docs</html>"),       brotli("<!doctype html><p>entry</p>"),
  };
  static const inkwhirl::StoredFile files[] = {
      {"/about.html", streams[0]},       {"/assets/app.js", streams[1]},
      {"/assets/broken.js", streams[2]}, {"/assets/logo.svg", streams[3]},
      {"/docs/index.html", streams[4]},  {"/index.html", streams[5]},
  };
  static const inkwhirl::StoredFileTable table(files, {});
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string path = input.ConsumeRandomLengthString(256);
  const std::string bytes = input.ConsumeRemainingBytesAsString();

  const std::string key = inkwhirl::storedFileKey(path);
  check(key.starts_with("/"));
  check(key == "/" || !key.ends_with("/"));
  check(key.find("//") == std::string::npos && key.find('\\') == std::string::npos);
  check(inkwhirl::storedFileKey(key) == key);

  const inkwhirl::Result<inkwhirl::ResolvedFile> resolved =
      inkwhirl::resolveStoredFile(table(), path);
  check(resolved.ok());  // the entry page always answers
  check(!resolved.value().contentType.empty());

  check(!inkwhirl::contentTypeFor(bytes, path).empty());
  const inkwhirl::SchemeAnswer answer =
      inkwhirl::serveStoredFile(table(), "app://localhost" + path);
  check(answer.status == 200);
  return 0;
}
