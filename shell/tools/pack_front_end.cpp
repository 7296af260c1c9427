// Build-time generator: turns app.json and every file of the front end's build folder into the
// sources that compile them into the executable.
//
//   pack_front_end <app.json> <window-icon.png> <output-folder>
//
// Writes compiled_config.cpp (the configuration constants and the window icon),
// stored_files.cpp (the stored-file table: Brotli streams under exact keys, sorted, and the
// sorted script digests) and stored_files_stats.json (entry count, stored and plain bytes).
// Compressed streams are kept in <output-folder>/streams under their content's digest, so a
// build after a change compresses only the files that changed.

#include <brotli/encode.h>
#include <openssl/evp.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void writeIfChanged(const fs::path& path, const std::string& content) {
  std::error_code ignored;
  if (fs::exists(path, ignored) && readFile(path) == content) return;
  std::ofstream out(path, std::ios::binary);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A C++ string literal holding `bytes` exactly, split over lines.
std::string cppLiteral(std::string_view bytes) {
  std::string out = "\"";
  std::size_t lineLength = 0;
  for (unsigned char c : bytes) {
    if (lineLength >= 96) {
      out += "\"\n    \"";
      lineLength = 0;
    }
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
      out += static_cast<char>(c);
      lineLength += 1;
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\%03o", c);
      out += escape;
      lineLength += 4;
    }
  }
  return out + "\"";
}

std::string brotliCompress(const std::string& bytes, BrotliEncoderMode mode) {
  std::string out(BrotliEncoderMaxCompressedSize(bytes.size()) + 16, '\0');
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_MAX_WINDOW_BITS, mode, bytes.size(),
                             reinterpret_cast<const uint8_t*>(bytes.data()), &size,
                             reinterpret_cast<uint8_t*>(out.data()))) {
    throw std::runtime_error("brotli compression failed");
  }
  out.resize(size);
  return out;
}

BrotliEncoderMode modeFor(const std::string& key) {
  for (std::string_view textSuffix : {".js", ".mjs", ".css", ".html", ".json", ".svg"}) {
    if (key.ends_with(textSuffix)) return BROTLI_MODE_TEXT;
  }
  if (key.ends_with(".ttf") || key.ends_with(".otf") || key.ends_with(".woff2")) {
    return BROTLI_MODE_FONT;
  }
  return BROTLI_MODE_GENERIC;
}

std::string sha256(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digestLength = 0;
  if (!EVP_Digest(bytes.data(), bytes.size(), digest, &digestLength, EVP_sha256(), nullptr)) {
    throw std::runtime_error("SHA-256 failed");
  }
  return std::string(reinterpret_cast<const char*>(digest), digestLength);
}

// "'sha256-" + Base64 of the SHA-256 digest + "'".
std::string scriptDigest(const std::string& bytes) {
  const std::string digest = sha256(bytes);
  std::string base64(4 * ((digest.size() + 2) / 3) + 1, '\0');
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()),
                                     reinterpret_cast<const unsigned char*>(digest.data()),
                                     static_cast<int>(digest.size()));
  base64.resize(static_cast<std::size_t>(length));
  return "'sha256-" + base64 + "'";
}

// The compressed stream of `bytes`, from the stream folder when an earlier run made it. Each
// stream's name is its mode and the digest of what it holds; `used` collects the names.
std::string storedStream(const std::string& bytes, BrotliEncoderMode mode, const fs::path& streams,
                         std::vector<std::string>& used) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name = std::to_string(static_cast<int>(mode)) + "-";
  for (const unsigned char c : sha256(bytes)) {
    name += kHex[c >> 4];
    name += kHex[c & 0x0F];
  }
  used.push_back(name);
  const fs::path file = streams / name;
  std::error_code missing;
  if (fs::exists(file, missing)) return readFile(file);
  std::string stream = brotliCompress(bytes, mode);
  // Written aside and renamed, so no stream is ever cut short under a digest's name.
  const fs::path partial = streams / (name + ".partial");
  {
    std::ofstream out(partial, std::ios::binary);
    out << stream;
    if (!out) throw std::runtime_error("cannot write " + partial.string());
  }
  fs::rename(partial, file);
  return stream;
}

struct Version {
  unsigned major, minor, patch;
  std::string preRelease, build;
};

Version parseVersion(const std::string& text) {
  Version version{};
  std::string_view rest = text;
  if (const auto plus = rest.find('+'); plus != std::string_view::npos) {
    version.build = std::string(rest.substr(plus + 1));
    rest = rest.substr(0, plus);
  }
  if (const auto dash = rest.find('-'); dash != std::string_view::npos) {
    version.preRelease = std::string(rest.substr(dash + 1));
    rest = rest.substr(0, dash);
  }
  const char* pos = rest.data();
  const char* end = rest.data() + rest.size();
  unsigned* parts[] = {&version.major, &version.minor, &version.patch};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto [next, error] = std::from_chars(pos, end, *parts[i]);
    if (error != std::errc() || (i < 2 ? next == end || *next != '.' : next != end)) {
      throw std::runtime_error("version is not a semantic version: " + text);
    }
    pos = next + (i < 2 ? 1 : 0);
  }
  return version;
}

std::string text(const json& value) {
  return cppLiteral(value.get<std::string>());
}
std::string flag(const json& value) {
  return value.get<bool>() ? "true" : "false";
}

std::string windowEntry(const json& window, const json& config) {
  std::ostringstream out;
  const json& title = window.contains("title") ? window["title"] : config["productName"];
  out << "      WindowEntry{\n"
      << "          .label = " << text(window["label"]) << ",\n"
      << "          .url = " << text(window["url"]) << ",\n"
      << "          .title = " << text(title) << ",\n"
      << "          .width = " << window["width"].get<int>() << ",\n"
      << "          .height = " << window["height"].get<int>() << ",\n"
      << "          .minWidth = " << window["minWidth"].get<int>() << ",\n"
      << "          .minHeight = " << window["minHeight"].get<int>() << ",\n";
  for (const char* name : {"create", "center", "resizable", "decorations", "visible", "focus",
                           "fullscreen", "maximized", "alwaysOnTop", "skipTaskbar"}) {
    out << "          ." << name << " = " << flag(window.at(name)) << ",\n";
  }
  out << "          .backgroundColor = " << text(window["backgroundColor"]) << ",\n"
      << "      },\n";
  return out.str();
}

std::string compiledConfigSource(const json& config, const std::string& versionText,
                                 const std::string& iconPng) {
  const Version version = parseVersion(versionText);
  std::ostringstream out;
  out << "// Generated from app.json and the client's version by pack_front_end. Do not edit.\n"
      << "#include \"context.h\"\n\n"
      << "namespace inkwhirl::compiled {\n\n"
      << "AppConfig appConfig() {\n"
      << "  return AppConfig{\n"
      << "      .productName = " << text(config["productName"]) << ",\n"
      << "      .version = " << text(json(versionText)) << ",\n"
      << "      .identifier = " << text(config["identifier"]) << ",\n"
      << "      .windows = {\n";
  for (const json& window : config["app"]["windows"]) out << windowEntry(window, config);
  out << "      },\n"
      << "  };\n"
      << "}\n\n"
      << "PackageInfo packageInfo() {\n"
      << "  return PackageInfo{\n"
      << "      .name = " << text(config["productName"]) << ",\n"
      << "      .version = {" << version.major << ", " << version.minor << ", " << version.patch
      << ", " << cppLiteral(version.preRelease) << ", " << cppLiteral(version.build) << "},\n"
      << "      .authors = " << text(config["authors"]) << ",\n"
      << "      .description = " << text(config["description"]) << ",\n"
      << "      .internalName = " << text(config["internalName"]) << ",\n"
      << "  };\n"
      << "}\n\n"
      << "namespace {\n"
      << "const char kWindowIcon[] =\n    " << cppLiteral(iconPng) << ";\n"
      << "}  // namespace\n\n"
      << "std::string_view windowIconPng() { return {kWindowIcon, " << iconPng.size() << "}; }\n\n"
      << "}  // namespace inkwhirl::compiled\n";
  return out.str();
}

struct PackedFile {
  std::string key;
  std::string stream;
};

int generate(const fs::path& configPath, const std::string& version, const fs::path& iconPath,
             const fs::path& outDir) {
  const json config = json::parse(readFile(configPath));
  const fs::path dist =
      (configPath.parent_path() / config["build"]["frontendDist"].get<std::string>())
          .lexically_normal();
  if (!fs::is_directory(dist)) {
    std::cerr << "pack_front_end: the front end's build folder " << dist
              << " does not exist; build the front end first\n";
    return 1;
  }

  const fs::path streams = outDir / "streams";
  fs::create_directories(streams);
  std::vector<std::string> used;
  std::vector<PackedFile> files;
  std::vector<std::string> digests;
  std::uintmax_t plainBytes = 0;
  std::uintmax_t storedBytes = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dist)) {
    if (!entry.is_regular_file()) continue;
    const std::string key = "/" + entry.path().lexically_relative(dist).generic_string();
    const std::string bytes = readFile(entry.path());
    if (key.ends_with(".js") || key.ends_with(".mjs")) digests.push_back(scriptDigest(bytes));
    files.push_back({key, storedStream(bytes, modeFor(key), streams, used)});
    plainBytes += bytes.size();
    storedBytes += files.back().stream.size();
  }
  std::sort(files.begin(), files.end(),
            [](const PackedFile& a, const PackedFile& b) { return a.key < b.key; });
  std::sort(digests.begin(), digests.end());
  // Streams of files that are gone go too.
  std::sort(used.begin(), used.end());
  for (const fs::directory_entry& entry : fs::directory_iterator(streams)) {
    if (!std::binary_search(used.begin(), used.end(), entry.path().filename().string())) {
      fs::remove(entry.path());
    }
  }

  std::ostringstream table;
  table << "// Generated from the front end's build folder by pack_front_end. Do not edit.\n"
        << "#include \"context.h\"\n\n"
        << "namespace inkwhirl::compiled {\n"
        << "namespace {\n\n"
        << "using namespace std::string_view_literals;\n\n";
  for (std::size_t i = 0; i < files.size(); ++i) {
    table << "const char kStream" << i << "[] =\n    " << cppLiteral(files[i].stream) << ";\n\n";
  }
  table << "const StoredFile kFiles[] = {\n";
  for (std::size_t i = 0; i < files.size(); ++i) {
    table << "    {" << cppLiteral(files[i].key) << "sv, {kStream" << i << ", "
          << files[i].stream.size() << "}},\n";
  }
  if (files.empty()) table << "    {},\n";
  table << "};\n\n"
        << "const std::string_view kScriptDigests[] = {\n";
  for (const std::string& digest : digests) table << "    " << cppLiteral(digest) << "sv,\n";
  if (digests.empty()) table << "    {},\n";
  table << "};\n\n"
        << "}  // namespace\n\n"
        << "StoredFileTable storedFileTable() {\n"
        << "  return StoredFileTable(std::span(kFiles, " << files.size() << "),\n"
        << "                         std::span(kScriptDigests, " << digests.size() << "));\n"
        << "}\n\n"
        << "}  // namespace inkwhirl::compiled\n";

  const json stats = {{"entries", files.size()},
                      {"storedBytes", storedBytes},
                      {"plainBytes", plainBytes},
                      {"scriptDigests", digests.size()}};

  writeIfChanged(outDir / "compiled_config.cpp",
                 compiledConfigSource(config, version, readFile(iconPath)));
  writeIfChanged(outDir / "stored_files.cpp", table.str());
  writeIfChanged(outDir / "stored_files_stats.json", stats.dump(2) + "\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: pack_front_end <app.json> <version> <window-icon.png> <output-folder>\n";
    return 2;
  }
  try {
    return generate(argv[1], argv[2], argv[3], argv[4]);
  } catch (const std::exception& error) {
    std::cerr << "pack_front_end: " << error.what() << '\n';
    return 1;
  }
}
