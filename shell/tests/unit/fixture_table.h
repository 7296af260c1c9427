// A small stored-file table made in the test, with real Brotli streams.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "stored_files.h"

namespace inkwhirl::testing {

class FixtureTable {
 public:
  // `files` maps each key to its plain bytes; `broken` keys get a stream that does not decode.
  explicit FixtureTable(const std::map<std::string, std::string>& files,
                        const std::vector<std::string>& broken = {});
  const StoredFileTable& table() const { return table_; }

 private:
  std::vector<std::string> keys_;
  std::vector<std::string> streams_;
  std::vector<StoredFile> entries_;
  StoredFileTable table_;
};

std::string brotli(const std::string& bytes);

}  // namespace inkwhirl::testing
