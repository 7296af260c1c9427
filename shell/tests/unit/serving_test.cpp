/*
 * Tests how stored front-end files are found and answered: the normalising of paths into table
 * keys, resolving an address to a file through its fallbacks, and typing the bytes. Every case
 * reads one shared fixture table, which holds an entry page, hashed asset names, binary cmap and
 * font files, pages reached only by adding ".html" or "/index.html", and a page with invalid
 * UTF-8. serveStoredFile is checked through parameterised addresses. resolveStoredFile is checked
 * for failure and for which path types the answer, and contentTypeFor for signature against
 * extension.
 */
#include <gtest/gtest.h>

#include "fixture_table.h"
#include "serving.h"

namespace inkwhirl {
namespace {

using namespace std::string_literals;

// These constants both fill the fixture and form the expected bodies, so a fallback answer can be
// recognised by its bytes.
const std::string kEntryPage = "<!DOCTYPE html>\n<html><head><title>entry</title></head></html>\n";
const std::string kIndexScript = "import{a as b}from\"./x.js\";b();\n";
// The "s" literal keeps the embedded NUL bytes, which a plain C string would stop at; 64 filler
// bytes follow the 8 signature bytes.
const std::string kTrueTypeFont = "\x00\x01\x00\x00\x00\x10\x01\x00"s + std::string(64, '\x02');

const testing::FixtureTable& fixture() {
  // A function-local static builds the table once on first use and shares it among all tests.
  static const testing::FixtureTable table({
      {"/index.html", kEntryPage},
      {"/assets/index-BcTe-K3S.js", kIndexScript},
      {"/assets/index-CNhegZTY.css", "body{margin:0}"},
      {"/assets/pdf.worker.min-yatZIOMy.mjs", "self.onmessage=()=>{};"},
      {"/assets/logo.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>"},
      {"/pdfjs/cmaps/Adobe-GB1-UCS2.bcmap", "\xE0\x01\x02\x03 binary cmap"s},
      {"/pdfjs/cmaps/LICENSE", "Copyright 1990-2019 Adobe.\nAll rights reserved.\n"},
      {"/pdfjs/standard_fonts/FoxitSerif.pfb", "\x80\x01\x10\x00\x00\x00%!PS-AdobeFont-1.0"s},
      {"/pdfjs/standard_fonts/LiberationSans-Regular.ttf", kTrueTypeFont},
      {"/docs/index.html", "<p>docs</p>"},
      {"/guide.html", "<p>guide</p>"},
      {"/bad-utf8.html", "<p>\xC3(\xE2\x82</p>"s},
  });
  return table;
}

// Backslashes become "/", empty and "." parts are dropped, a leading "/" is added and a trailing
// one removed, while ".." and letter case are kept. For example "\\assets\\\\index.js\\" gives
// "/assets/index.js", and "" or "/./" gives "/".
TEST(StoredFileKey, NormalisesSeparatorsAndDropsEmptyAndDotParts) {
  struct Case {
    const char* path;
    const char* key;
  };
  for (const Case& c : {
           Case{"index.html", "/index.html"},
           Case{"/index.html", "/index.html"},
           Case{"assets//index.js", "/assets/index.js"},
           Case{"assets/./index.js", "/assets/index.js"},
           Case{"assets\\index.js", "/assets/index.js"},
           Case{"\\assets\\\\index.js\\", "/assets/index.js"},
           Case{"assets/../index.html", "/assets/../index.html"},
           Case{"assets/", "/assets"},
           Case{"Index.HTML", "/Index.HTML"},
           Case{"", "/"},
           Case{"/./", "/"},
       }) {
    EXPECT_EQ(storedFileKey(c.path), c.key) << c.path;
  }
}

// An address under the host's own origin.
std::string own(const std::string& rest) {
  return std::string(kOwnOrigin) + rest;
}

struct ServeCase {
  std::string address;
  std::string body;
  const char* contentType;
};

// Lets gtest name a failing parameter by its address instead of dumping the struct's bytes.
void PrintTo(const ServeCase& c, std::ostream* os) {
  *os << c.address;
}

class ServeStoredFile : public ::testing::TestWithParam<ServeCase> {};

// Every case must answer 200 with exactly two headers: the own origin for CORS and the expected
// type.
TEST_P(ServeStoredFile, AnswersWithTheFileOrTheEntryPage) {
  const ServeCase& c = GetParam();
  const SchemeAnswer answer = serveStoredFile(fixture().table(), c.address);
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, c.body);
  const decltype(answer.headers) expectedHeaders = {
      {"Access-Control-Allow-Origin", std::string(kOwnOrigin)}, {"Content-Type", c.contentType}};
  EXPECT_EQ(answer.headers, expectedHeaders);
}

// The query and the fragment are ignored. "%2F" and "%2f" count as separators, and so do doubled
// "/", "./", "\\" and a trailing "/". Other-case names, missing files, folders, ".." paths and a
// foreign origin fall back to the entry page. The invalid UTF-8 page comes back with each bad
// sequence replaced.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, ServeStoredFile,
    ::testing::Values(
        ServeCase{own(""), kEntryPage, "text/html"}, ServeCase{own("/"), kEntryPage, "text/html"},
        ServeCase{own("/index.html?x=1#top"), kEntryPage, "text/html"},
        ServeCase{own("/#/report?id=3"), kEntryPage, "text/html"},
        ServeCase{own("/assets/index-BcTe-K3S.js"), kIndexScript, "text/javascript"},
        ServeCase{own("/assets//index-BcTe-K3S.js"), kIndexScript, "text/javascript"},
        ServeCase{own("/assets/./index-BcTe-K3S.js"), kIndexScript, "text/javascript"},
        ServeCase{own("/assets\\index-BcTe-K3S.js"), kIndexScript, "text/javascript"},
        ServeCase{own("/assets%2Findex-BcTe-K3S.js"), kIndexScript, "text/javascript"},
        ServeCase{own("/assets%2findex-BcTe-K3S.js"), kIndexScript, "text/javascript"},
        ServeCase{own("/assets/index-BcTe-K3S.js/"), kIndexScript, "text/javascript"},
        // No key of their own: the last fallback answers with the entry page, typed by its bytes.
        ServeCase{own("/INDEX.HTML"), kEntryPage, "text/html"},
        ServeCase{own("/assets/missing-0000.js"), kEntryPage, "text/html"},
        ServeCase{own("/pdfjs/cmaps/"), kEntryPage, "text/html"},
        ServeCase{own("/assets/../index.html"), kEntryPage, "text/html"},
        ServeCase{"http://127.0.0.1:5184/index.html", kEntryPage, "text/html"},
        // P + ".html" and P + "/index.html".
        ServeCase{own("/guide"), "<p>guide</p>", "text/html"},
        ServeCase{own("/docs"), "<p>docs</p>", "text/html"},
        ServeCase{own("/docs/"), "<p>docs</p>", "text/html"},
        // HTML is read as UTF-8; every invalid sequence becomes U+FFFD.
        ServeCase{own("/bad-utf8.html"), "<p>\xEF\xBF\xBD(\xEF\xBF\xBD</p>", "text/html"},
        ServeCase{own("/assets/logo.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>",
                  "image/svg+xml"}));

TEST(ResolveStoredFile, FailsWithThePathWhenNothingAnswers) {
  // "/index.html" is given in the second list, which holds files whose stream does not decode, so
  // the entry-page fallback has nothing to answer with.
  const testing::FixtureTable withoutEntry({{"/assets/a.js", "1"}}, {"/index.html"});
  const Result<ResolvedFile> missing = resolveStoredFile(withoutEntry.table(), "/nothing/here/");
  ASSERT_FALSE(missing);
  // The message trims the slashes at both ends: "/nothing/here/" gives "nothing/here".
  EXPECT_EQ(missing.error(), "asset not found: nothing/here");

  // The address is percent-decoded before resolving, so "%20" shows as a space in the message. A
  // failure is status 500 as text/plain, still with the CORS header.
  const SchemeAnswer answer = serveStoredFile(withoutEntry.table(), own("/x%20y"));
  EXPECT_EQ(answer.status, 500);
  EXPECT_EQ(answer.body, "asset not found: x y");
  const decltype(answer.headers) expectedHeaders = {
      {"Access-Control-Allow-Origin", std::string(kOwnOrigin)}, {"Content-Type", "text/plain"}};
  EXPECT_EQ(answer.headers, expectedHeaders);
}

TEST(ResolveStoredFile, TypesByTheRequestedPathNotTheKeyThatAnswered) {
  // "/guide" is answered by "/guide.html" but typed by "guide": no signature, no extension.
  const Result<ResolvedFile> file = resolveStoredFile(fixture().table(), "/guide");
  ASSERT_TRUE(file);
  EXPECT_EQ(file.value().contentType, "text/html");
  // "/assets/app.js" is not stored, so the entry page answers. Its doctype signature outranks the
  // ".js" extension, giving text/html.
  const Result<ResolvedFile> script = resolveStoredFile(fixture().table(), "/assets/app.js");
  ASSERT_TRUE(script);
  EXPECT_EQ(script.value().bytes, kEntryPage);
  EXPECT_EQ(script.value().contentType, "text/html");
}

// Known extensions (.js and .mjs, .css, .svg) decide the type. The bcmap, LICENSE and pfb files
// have no recognised signature or extension and get the text/html default, while the ttf is
// recognised by its leading bytes.
TEST(ContentTypeFor, EveryKindOfStoredFile) {
  struct Case {
    const char* path;
    const char* type;
  };
  for (const Case& c : {
           Case{"/index.html", "text/html"},
           Case{"/assets/index-BcTe-K3S.js", "text/javascript"},
           Case{"/assets/pdf.worker.min-yatZIOMy.mjs", "text/javascript"},
           Case{"/assets/index-CNhegZTY.css", "text/css"},
           Case{"/assets/logo.svg", "image/svg+xml"},
           Case{"/pdfjs/cmaps/Adobe-GB1-UCS2.bcmap", "text/html"},
           Case{"/pdfjs/cmaps/LICENSE", "text/html"},
           Case{"/pdfjs/standard_fonts/FoxitSerif.pfb", "text/html"},
           Case{"/pdfjs/standard_fonts/LiberationSans-Regular.ttf", "application/font-sfnt"},
       }) {
    // Reads the bytes from the same table that serves them, so the types checked are those the
    // server would send.
    const std::optional<std::string> bytes = fixture().table().get(c.path);
    ASSERT_TRUE(bytes) << c.path;
    EXPECT_EQ(contentTypeFor(*bytes, c.path), c.type) << c.path;
  }
}

// A signature wins over the extension: PNG bytes named ".js" are image/png, and "%PDF" needs no
// extension. HTML is found after leading whitespace and in capitals. Only ".svg" overrides even
// PNG bytes. Extensions match case-sensitively, so ".JS" falls to the text/html default, as does a
// name with no extension.
TEST(ContentTypeFor, SignatureBeforeExtensionExceptForSvg) {
  struct Case {
    std::string bytes;
    const char* path;
    const char* type;
  };
  for (const Case& c : {
           Case{"\x89PNG\r\n\x1A\n....", "/a.js", "image/png"},
           Case{"%PDF-1.7\n", "/report", "application/pdf"},
           Case{"  \n<HTML lang=zh>", "/a.txt", "text/html"},
           Case{"<svg></svg>", "/a.svg", "image/svg+xml"},
           Case{"\x89PNG\r\n\x1A\n....", "/a.svg", "image/svg+xml"},
           Case{"plain words", "/a.txt", "text/plain"},
           Case{"plain words", "/a.JS", "text/html"},
           Case{"{}", "/data.json", "application/json"},
           Case{"a,b", "/t.csv", "text/csv"},
           Case{"x", "/archive", "text/html"},
       }) {
    EXPECT_EQ(contentTypeFor(c.bytes, c.path), c.type) << c.path << " " << c.bytes;
  }
}

}  // namespace
}  // namespace inkwhirl
