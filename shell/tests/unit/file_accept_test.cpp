/*
 * Checks how readAcceptList splits a comma-separated accept string into glob patterns, MIME types
 * and a dialog label.
 */
#include <gtest/gtest.h>

#include "file_accept.h"

namespace inkwhirl {
namespace {

// Items are trimmed. An extension becomes a glob with each letter as an upper/lower bracket pair,
// a '*' bracketed so it matches itself, and other characters such as '.' or 论文 kept. MIME types
// are lower-cased. A bare ".", a name without a dot, "/" and "image/" are dropped, and when
// nothing is left the label is empty.
TEST(ReadAcceptList, ExtensionsBecomeCaseBlindPatternsAndTypesStayTypes) {
  using Strings = std::vector<std::string>;
  const struct {
    const char* accept;
    Strings patterns;
    Strings mimeTypes;
    const char* label;
  } cases[] = {
      {".docx,.pdf", {"*.[dD][oO][cC][xX]", "*.[pP][dD][fF]"}, {}, "可选文件 (*.docx, *.pdf)"},
      {" .DOCX , application/PDF ",
       {"*.[dD][oO][cC][xX]"},
       {"application/pdf"},
       "可选文件 (*.docx, application/pdf)"},
      {"image/*", {}, {"image/*"}, "可选文件 (image/*)"},
      {".tar.gz", {"*.[tT][aA][rR].[gG][zZ]"}, {}, "可选文件 (*.tar.gz)"},
      {".a*b", {"*.[aA][*][bB]"}, {}, "可选文件 (*.a*b)"},
      {".论文", {"*.论文"}, {}, "可选文件 (*.论文)"},
      {"", {}, {}, ""},
      {" , ,", {}, {}, ""},
      {"., docx, /, image/", {}, {}, ""},
  };
  for (const auto& c : cases) {
    const AcceptList list = readAcceptList(c.accept);
    EXPECT_EQ(list.patterns, c.patterns) << c.accept;
    EXPECT_EQ(list.mimeTypes, c.mimeTypes) << c.accept;
    EXPECT_EQ(list.label, c.label) << c.accept;
  }
}

}  // namespace
}  // namespace inkwhirl
