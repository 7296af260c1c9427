/*
 * Starts the program. It builds the application context on its own thread with an 8 MiB stack,
 * then builds the host application from it with a random bridge key and the invoke handler. It
 * then runs the message loop, which calls createConfiguredWindows to open the configured windows.
 * The process ends inside run, with the loop's exit code or with 101 on any start-up failure. A
 * shared count of open windows quits the application once the last of them closes.
 */
#include "run.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>

#include "host.h"
#include "platform.h"
#include "serving.h"

namespace inkwhirl {
namespace {

constexpr int kStartupFailureExitCode = 101;
constexpr std::size_t kContextThreadStackBytes = 8 * 1024 * 1024;

[[noreturn]] void failStartup(const std::string& report) {
  std::cerr << report << '\n';
  std::exit(kStartupFailureExitCode);
}

}  // namespace

HostBuilder HostBuilder::withDefaults() {
  return HostBuilder{
      .bridgeKey = platform::randomBytes16(),
      .handler = [](CommandCall&) { return false; },
  };
}

Result<Done> createConfiguredWindows(HostApplication& app) {
  bool prepared = false;
  std::optional<std::string> dataFolder;
  // Shared, so the onClosed closures, which outlive this call, keep the count alive.
  auto open = std::make_shared<int>(0);  // windows made here and not yet closed
  for (const WindowEntry& entry : app.context().config.windows) {
    if (!entry.create) continue;
    // The engine check and the data folder are done once, and only when some entry is created.
    // When no data folder is known, the windows get none.
    if (!prepared) {
      if (Result<Done> available = app.checkWebEngine(); !available) return available;
      // The web view's data folder: a start that cannot make it ends with no window shown.
      dataFolder = platform::webViewDataFolder(app.context().config.identifier);
      if (dataFolder) {
        if (Result<Done> made = platform::createFolderWithParents(*dataFolder); !made) {
          return fail("cannot create the web view's data folder " + *dataFolder + ": " +
                      made.error());
        }
      }
      prepared = true;
    }
    const WindowSetup setup{
        .entry = entry,
        .startAddress = std::string(kOwnOrigin) + "/" + std::string(entry.url),
        .dataFolder = dataFolder,
        .onClosed =
            [&app, open] {
              // Quits on the last close. The count rises only after a window is made, so a failed
              // creation is never counted.
              if (--*open == 0) app.quit();
            },
    };
    if (Result<Done> created = app.createWindow(setup); !created) return created;
    ++*open;
  }
  return Done{};
}

void run() {
  HostBuilder builder = HostBuilder::withDefaults();
  builder.handler = handleInvoke;

  StoredFileTable storedFiles = compiled::storedFileTable();

  std::optional<ApplicationContext> context;
  const Result<Done, platform::SystemError> thread =
      platform::runOnThreadWithStack(kContextThreadStackBytes, [&context, storedFiles] {
        try {
          context = contextThreadMain(storedFiles);
        } catch (const std::exception& error) {
          std::cerr << "thread 'context' failed: " << error.what() << '\n'
                    << "building the generated application context failed\n";
          // _Exit rather than exit: the process ends at once from the worker thread without
          // running exit handlers.
          std::_Exit(kStartupFailureExitCode);
        }
      });
  if (!thread) {
    failStartup("unable to create thread with 8MiB stack: " + platform::describe(thread.error()));
  }

  Result<std::unique_ptr<HostApplication>> app =
      buildHostApplication(std::move(builder), std::move(*context));
  if (!app) failStartup("error while running inkwhirl: " + app.error());

  Result<int> loop = app.value()->runLoop(createConfiguredWindows);
  if (!loop) failStartup("Failed to setup app: " + loop.error());
  std::exit(loop.value());
}

void programMain() {
  run();
}

int programEntry(int /*argc*/, char** /*argv*/) {
  try {
    programMain();
  } catch (const std::exception& error) {
    std::cerr << "inkwhirl failed: " << error.what() << '\n';
  }
  // Reached only when an exception escapes, since run never returns.
  return kStartupFailureExitCode;
}

}  // namespace inkwhirl
