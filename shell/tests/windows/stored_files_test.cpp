// Every file of the front end's build output, served by the Windows build from the table
// compiled into it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "context.h"
#include "serving.h"

namespace inkwhirl {
namespace {

namespace fs = std::filesystem;

TEST(CompiledTableOnWindows, ResolvesEveryBuildFileByteForByte) {
  const StoredFileTable table = compiled::storedFileTable();
  const fs::path dist = FRONTEND_DIST;
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dist)) {
    if (!entry.is_regular_file()) continue;
    // Appending, not "/" + …: g++ 12 warns falsely (-Wrestrict) on the operator+ form here.
    std::string path = "/";
    path += entry.path().lexically_relative(dist).generic_string();
    std::ostringstream bytes;
    bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
    const Result<ResolvedFile> served = resolveStoredFile(table, path);
    ASSERT_TRUE(served) << path;
    EXPECT_TRUE(served.value().bytes == bytes.str()) << path;
    ++files;
  }
  EXPECT_EQ(files, table.iterate().size());
}

}  // namespace
}  // namespace inkwhirl
