// The web-view application host: window system, message loop, web views, own scheme and script
// bridge transport. The core assembles it; one backend per platform implements it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "bridge.h"
#include "context.h"
#include "result.h"

namespace inkwhirl {

// What `run` sets before the application is built.
struct HostBuilder {
  BridgeKey bridgeKey;     // fresh for every run
  CommandHandler handler;  // the default declines every command
  static HostBuilder withDefaults();
};

// What the core hands the host for one window made from an entry.
struct WindowSetup {
  const WindowEntry& entry;
  std::string startAddress;               // the entry's page under the own origin
  std::optional<std::string> dataFolder;  // made already; nothing: the web engine's own default
  std::function<void()> onClosed;         // runs once the window is gone
};

class HostApplication {
 public:
  virtual ~HostApplication() = default;

  virtual const ApplicationContext& context() const = 0;

  // Asked once before the first window: whether web views can be made. When they cannot, the
  // host tells the user as its platform does and fails with its error.
  virtual Result<Done> checkWebEngine() = 0;

  // Creates one window with its web view showing the setup's page; fails with the host's error.
  virtual Result<Done> createWindow(const WindowSetup& setup) = 0;

  // Ends the message loop with exit code 0.
  virtual void quit() = 0;

  // Runs the message loop on the calling thread. `onReady` runs once when the loop is ready; its
  // failure ends the loop and is returned. Otherwise returns the loop's exit code.
  virtual Result<int> runLoop(std::function<Result<Done>(HostApplication&)> onReady) = 0;
};

// Builds the window-system runtime and the host's services on the calling thread (the main
// thread); fails with the host's description of the error.
Result<std::unique_ptr<HostApplication>> buildHostApplication(HostBuilder builder,
                                                              ApplicationContext context);

// Creates every window marked to be created at start, in order, after the web engine's check and
// the web view's data folder; the first failure ends it. The loop ends once the last of them has
// closed.
Result<Done> createConfiguredWindows(HostApplication& app);

}  // namespace inkwhirl
