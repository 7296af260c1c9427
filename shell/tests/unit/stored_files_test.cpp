/*
 * Tests the stored-file table in two ways. A fixture table checks that lookups need the exact key
 * and that large files decode whole. The table compiled into the executable is compared against
 * the front end's build folder in both directions, by keys, by bytes and by byte totals. Its
 * script digests are checked against SHA-256 hashes of the built .js and .mjs files, written as
 * Content-Security-Policy hash sources.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "context.h"
#include "fixture_table.h"

namespace inkwhirl {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps line endings untranslated, so the comparison with stored bytes is exact.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Formats the digest as a CSP hash source, 'sha256-<base64>'.
std::string sha256Digest(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  // 64 characters is room enough: a 32-byte SHA-256 digest encodes to 44 base64 characters plus
  // the NUL that EVP_EncodeBlock writes. The resize to the returned length, 44, drops the rest.
  std::string base64(64, '\0');
  base64.resize(static_cast<std::size_t>(
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()), digest, length)));
  return "'sha256-" + base64 + "'";
}

// Lookups need the exact key. A missing leading "/", other capitals, a folder with or without "/",
// the empty path and a file whose stream is cut short all give nullopt.
TEST(StoredFileGet, AnswersOnlyExactKeysOfFilesWhoseStreamDecodes) {
  const testing::FixtureTable fixture(
      {{"/index.html", "<!doctype html><p>entry</p>"}, {"/assets/app.js", "let a = 1;"}},
      {"/assets/broken.js"});
  const StoredFileTable& table = fixture.table();

  EXPECT_EQ(table.get("/index.html"), "<!doctype html><p>entry</p>");
  EXPECT_EQ(table.get("/assets/app.js"), "let a = 1;");
  struct Case {
    const char* path;
    const char* why;
  };
  for (const Case& c : {Case{"index.html", "no leading /"}, Case{"/INDEX.HTML", "capitals"},
                        Case{"/assets", "folder"}, Case{"/assets/", "folder with /"},
                        Case{"/assets/broken.js", "stream cut short"}, Case{"", "empty"}}) {
    EXPECT_EQ(table.get(c.path), std::nullopt) << c.why;
  }
}

TEST(StoredFileGet, DecodesFilesLargerThanTheirStreamManyTimesOver) {
  // 3 << 20 = 3 145 728 copies of one byte, so the decoded file is many times the size of its
  // stream.
  const std::string large(3 << 20, 'a');
  const testing::FixtureTable fixture({{"/large.bin", large}});
  EXPECT_EQ(fixture.table().get("/large.bin"), large);
}

// The table compiled into the executable, checked against the front end's build folder.
class CompiledTable : public ::testing::Test {
 protected:
  const StoredFileTable table = compiled::storedFileTable();
  const fs::path dist = FRONTEND_DIST;
};

// Each build file must be stored byte for byte under "/" plus its path relative to the build
// folder. The two key sets and the two byte totals must also match, so an extra or truncated table
// entry fails too.
TEST_F(CompiledTable, HoldsEveryBuildFileByteForByteUnderItsExactKey) {
  std::set<std::string> distKeys;
  std::uintmax_t distBytes = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dist)) {
    if (!entry.is_regular_file()) continue;
    // Appending, not "/" + …: g++ 12 warns falsely (-Wrestrict) on the operator+ form here.
    std::string key = "/";
    // generic_string uses "/" on every platform, e.g. dist/assets/a.js gives "/assets/a.js".
    key += entry.path().lexically_relative(dist).generic_string();
    distKeys.insert(key);
    distBytes += entry.file_size();
    const std::optional<std::string> stored = table.get(key);
    ASSERT_TRUE(stored) << key;
    EXPECT_TRUE(*stored == readFile(entry.path())) << key;
  }
  std::set<std::string> tableKeys;
  std::uintmax_t decodedBytes = 0;
  for (const StoredFile& file : table.iterate()) {
    tableKeys.insert(std::string(file.path));
    // value_or("") counts an entry that does not decode as 0 bytes, which makes the totals differ.
    decodedBytes += table.get(file.path).value_or("").size();
  }
  EXPECT_EQ(tableKeys, distKeys);
  EXPECT_EQ(decodedBytes, distBytes);
  EXPECT_TRUE(tableKeys.contains("/index.html"));
}

// The digests must be the same sorted list for any page asked about, including an unknown page and
// "/".
TEST_F(CompiledTable, DigestsAreThoseOfTheScriptFilesInAscendingOrder) {
  std::vector<std::string> expected;
  for (const auto& entry : fs::recursive_directory_iterator(dist)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && (name.ends_with(".js") || name.ends_with(".mjs"))) {
      expected.push_back(sha256Digest(readFile(entry.path())));
    }
  }
  std::sort(expected.begin(), expected.end());
  // Guards against an empty build, where an empty list would match vacuously.
  ASSERT_FALSE(expected.empty());

  for (const char* page : {"/index.html", "/assets/unknown.html", "/"}) {
    const std::vector<std::string_view> digests = table.scriptDigests(page);
    EXPECT_EQ(std::vector<std::string>(digests.begin(), digests.end()), expected) << page;
  }
}

}  // namespace
}  // namespace inkwhirl
