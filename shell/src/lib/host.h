// The web-view application host: window system, message loop, web views, own scheme and script
// bridge transport. The core assembles it; one backend per platform implements it.
#pragma once

#include <functional>
#include <memory>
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

class HostApplication {
 public:
  virtual ~HostApplication() = default;

  virtual const ApplicationContext& context() const = 0;

  // Creates one window with its web view showing the entry's page; fails with the host's error.
  virtual Result<Done> createWindow(const WindowEntry& entry) = 0;

  // Runs the message loop on the calling thread. `onReady` runs once when the loop is ready; its
  // failure ends the loop and is returned. Otherwise returns the loop's exit code.
  virtual Result<int> runLoop(std::function<Result<Done>(HostApplication&)> onReady) = 0;
};

// Builds the window-system runtime and the host's services on the calling thread (the main
// thread); fails with the host's description of the error.
Result<std::unique_ptr<HostApplication>> buildHostApplication(HostBuilder builder,
                                                              ApplicationContext context);

// Creates every window marked to be created at start, in order; the first failure ends it.
Result<Done> createConfiguredWindows(HostApplication& app);

}  // namespace inkwhirl
