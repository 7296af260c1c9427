// The compiled-in application context: configuration, package information, window icon,
// permission table and stored files. Everything in it is a constant of the executable.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stored_files.h"

namespace inkwhirl {

// One window the host creates. Fields not listed keep the host's defaults.
struct WindowEntry {
  std::string_view label;
  std::string_view url;  // a page of the stored files
  std::string_view title;
  int width = 0;  // inner size in logical pixels
  int height = 0;
  int minWidth = 0;
  int minHeight = 0;
  bool create = true;  // created at start
  bool center = false;
  bool resizable = true;
  bool decorations = true;
  bool visible = true;
  bool focus = true;
  bool fullscreen = false;
  bool maximized = false;
  bool alwaysOnTop = false;
  bool skipTaskbar = false;
  std::string_view backgroundColor;  // painted until the page's first frame, "#rrggbb"
};

struct AppConfig {
  std::string_view productName;
  std::string_view version;
  std::string_view identifier;
  std::vector<WindowEntry> windows;
};

struct SemanticVersion {
  unsigned major = 0;
  unsigned minor = 0;
  unsigned patch = 0;
  std::string preRelease;
  std::string build;
};

struct PackageInfo {
  std::string_view name;
  SemanticVersion version;
  std::string_view authors;
  std::string_view description;
  std::string_view internalName;
};

// What the page may call of the host's own services: the resolved grants. The application grants
// nothing, so every host-service command is refused.
struct PermissionTable {
  std::vector<std::string> grantedCommands;
  bool allows(std::string_view command) const;
};

struct ApplicationContext {
  AppConfig config;
  std::optional<std::string_view> windowIconPng;
  PackageInfo package;
  PermissionTable permissions;
  StoredFileTable storedFiles;
};

ApplicationContext buildApplicationContext(StoredFileTable storedFiles);

// Body of the context thread.
ApplicationContext contextThreadMain(StoredFileTable storedFiles);

}  // namespace inkwhirl

// Defined by the generated sources (from app.json and the front end's build output).
namespace inkwhirl::compiled {
AppConfig appConfig();
PackageInfo packageInfo();
std::string_view windowIconPng();
StoredFileTable storedFileTable();
}  // namespace inkwhirl::compiled
