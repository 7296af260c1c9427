/*
 * Makes a download's suggested name plain and hands out clash-free paths, remembering each path
 * claimed during the run.
 */
#include "download_names.h"

namespace inkwhirl {

std::string plainFileName(std::string_view suggested) {
  std::string name(suggested);
  for (char& c : name) {
    if (c == '/' || c == '\\') c = '_';
  }
  if (name.empty() || name == "." || name == "..") name = "download";
  return name;
}

std::string DownloadDestinations::claim(const std::string& folder, const std::string& name) {
  // A leading dot starts a hidden name, not an extension.
  const auto dot = name.rfind('.');
  const bool hasExtension = dot != std::string::npos && dot > 0;
  const std::string stem = hasExtension ? name.substr(0, dot) : name;
  const std::string extension = hasExtension ? name.substr(dot) : "";
  std::string path = folder + "/" + name;
  // Example: with "report.pdf" taken this gives "report (1).pdf", then "report (2).pdf"; ".bashrc"
  // has its dot at 0, so it gives ".bashrc (1)".
  for (int n = 1; claimed_.contains(path) || exists_(path); ++n) {
    path = folder + "/" + stem + " (" + std::to_string(n) + ")" + extension;
  }
  claimed_.insert(path);
  return path;
}

}  // namespace inkwhirl
