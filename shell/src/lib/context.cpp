/*
 * Assembles the application context from the generated constants, an empty permission table and
 * the stored files the caller passes; contextThreadMain only forwards to it.
 */
#include "context.h"

#include <algorithm>

namespace inkwhirl {

bool PermissionTable::allows(std::string_view command) const {
  return std::find(grantedCommands.begin(), grantedCommands.end(), command) !=
         grantedCommands.end();
}

ApplicationContext buildApplicationContext(StoredFileTable storedFiles) {
  const std::string_view icon = compiled::windowIconPng();
  // An empty compiled icon is kept as no icon at all.
  return ApplicationContext{
      .config = compiled::appConfig(),
      .windowIconPng = icon.empty() ? std::nullopt : std::optional(icon),
      .package = compiled::packageInfo(),
      .permissions = PermissionTable{},
      .storedFiles = storedFiles,
  };
}

ApplicationContext contextThreadMain(StoredFileTable storedFiles) {
  return buildApplicationContext(storedFiles);
}

}  // namespace inkwhirl
