// Where a download is saved: the name the service suggests, made safe and kept free of clashes.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace inkwhirl {

// The suggested name reduced to a plain file name: path separators become "_"; an empty name,
// "." and ".." become "download".
std::string plainFileName(std::string_view suggested);

// Hands out destinations in one folder for the downloads of a run.
class DownloadDestinations {
 public:
  using Exists = std::function<bool(const std::string& path)>;
  explicit DownloadDestinations(Exists exists) : exists_(std::move(exists)) {}

  // `folder`/`name`, or "stem (n).ext" beside it (the lowest free n from 1) when that path is
  // taken: by a file, or by an earlier download of this run that may not have written it yet.
  std::string claim(const std::string& folder, const std::string& name);

 private:
  Exists exists_;
  std::set<std::string> claimed_;
};

}  // namespace inkwhirl
