/*
 * Tests plainFileName, which turns a suggested name into one file name. It also tests
 * DownloadDestinations, which picks a free path in a folder by asking an injected existence check
 * and by remembering the paths it has already handed out.
 */
#include <gtest/gtest.h>

#include <set>

#include "download_names.h"

namespace inkwhirl {
namespace {

TEST(PlainFileName, NeverAPathNeverEmpty) {
  const struct {
    const char* suggested;
    const char* name;
  } cases[] = {
      {"审稿意见.docx", "审稿意见.docx"},
      {"report.pdf", "report.pdf"},
      {"../../.bashrc", ".._.._.bashrc"},
      {"/etc/passwd", "_etc_passwd"},
      {"a\\b.txt", "a_b.txt"},
      {"", "download"},
      {".", "download"},
      {"..", "download"},
      {"...", "..."},
  };
  // Both slash kinds become underscores, so "/etc/passwd" gives "_etc_passwd"; empty, "." and ".."
  // become "download", while "..." stays.
  for (const auto& c : cases) EXPECT_EQ(plainFileName(c.suggested), c.name) << c.suggested;
}

TEST(DownloadDestinations, NumbersTakenNamesBeforeTheExtension) {
  const struct {
    std::set<std::string> onDisk;
    const char* name;
    const char* path;
  } cases[] = {
      {{}, "r.pdf", "/d/r.pdf"},
      {{"/d/r.pdf"}, "r.pdf", "/d/r (1).pdf"},
      {{"/d/r.pdf", "/d/r (1).pdf"}, "r.pdf", "/d/r (2).pdf"},
      {{"/d/r.pdf", "/d/r (2).pdf"}, "r.pdf", "/d/r (1).pdf"},
      {{"/d/notes"}, "notes", "/d/notes (1)"},
      {{"/d/.profile"}, ".profile", "/d/.profile (1)"},
      {{"/d/a.tar.gz"}, "a.tar.gz", "/d/a.tar (1).gz"},
      {{"/d/R.pdf"}, "r.pdf", "/d/r.pdf"},
  };
  // Numbering takes the lowest free number from (1): with r.pdf and r (2).pdf taken, the result is
  // r (1).pdf. Only the last extension is split off, so a.tar.gz gives a.tar (1).gz, and a name
  // with only a leading dot has no extension. The set lookup here is case-sensitive, so R.pdf does
  // not block r.pdf.
  for (const auto& c : cases) {
    DownloadDestinations destinations(
        [&](const std::string& path) { return c.onDisk.contains(path); });
    EXPECT_EQ(destinations.claim("/d", c.name), c.path) << c.name;
  }
}

// Nothing is on disk, yet a second claim of /d/r.pdf gets (1): the object remembers what it handed
// out, and another folder starts afresh.
TEST(DownloadDestinations, ConcurrentDownloadsOfOneNameGetTheirOwnPaths) {
  DownloadDestinations destinations([](const std::string&) { return false; });
  EXPECT_EQ(destinations.claim("/d", "r.pdf"), "/d/r.pdf");
  EXPECT_EQ(destinations.claim("/d", "r.pdf"), "/d/r (1).pdf");
  EXPECT_EQ(destinations.claim("/e", "r.pdf"), "/e/r.pdf");
  EXPECT_EQ(destinations.claim("/d", "r.pdf"), "/d/r (2).pdf");
}

}  // namespace
}  // namespace inkwhirl
