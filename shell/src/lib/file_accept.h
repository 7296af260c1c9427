// A file input's accept list, read for a file chooser's filter.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace inkwhirl {

struct AcceptList {
  std::vector<std::string> patterns;   // "*.docx" as a glob that ignores letter case
  std::vector<std::string> mimeTypes;  // "application/pdf", "image/*"
  std::string label;  // "可选文件 (*.docx, *.pdf)", or "" when nothing is listed
};

// Reads the comma-separated accept list: ".ext" entries become patterns, "type/subtype" entries
// MIME types; anything else is ignored.
AcceptList readAcceptList(std::string_view accept);

}  // namespace inkwhirl
