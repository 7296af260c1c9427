// The web-view application host on Linux: the GTK loop, one WebKitGTK web context for all
// windows, and the main window with its web view. The web view's facilities (own scheme, bridge
// transport, downloads, permissions, new windows) each live in a file of their own.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "../callback_guard.h"
#include "../host.h"
#include "bridge_transport.h"
#include "downloads.h"
#include "file_chooser.h"
#include "gobject_ptr.h"
#include "gpu_rendering.h"
#include "notifications.h"
#include "own_scheme.h"
#include "permissions.h"
#include "script_dialogs.h"
#include "windows.h"

namespace inkwhirl::linux_host {
namespace {

// The thread that takes the quit signals for the loop, where they are handled.
void* takeQuitSignals(void* signals) {
  pthread_sigmask(SIG_UNBLOCK, static_cast<const sigset_t*>(signals), nullptr);
  for (;;) ::pause();
}

// Keeps a logout's SIGTERM and Ctrl+C's SIGINT from the web engine's processes. Blocked in the
// main thread before the toolkit starts a thread or the engine a process, they stay blocked in
// all of them (a blocked signal is inherited by new threads and across exec), so a signal sent to
// the whole process group, as a terminal sends Ctrl+C, leaves the engine running until the shell
// has ended it in order and what the page stored is written. A small thread of the shell's own
// takes them; without one, the main thread does, as before.
void holdQuitSignals() {
  static sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 64 * 1024);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_t taker;
  if (pthread_create(&taker, &attributes, takeQuitSignals, &signals) != 0) {
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
  }
  pthread_attr_destroy(&attributes);
}

class GtkHost final : public HostApplication {
 public:
  GtkHost(HostBuilder builder, ApplicationContext context)
      : context_(std::move(context)),
        bridge_{builder.bridgeKey, std::move(builder.handler), &context_.permissions} {}

  const ApplicationContext& context() const override { return context_; }

  Result<Done> checkWebEngine() override { return Done{}; }  // a dependency of the program

  Result<Done> createWindow(const WindowSetup& setup) override {
    const WindowEntry& entry = setup.entry;
    GdkRGBA background;
    const std::string color(entry.backgroundColor);
    const bool hasBackground = !color.empty() && gdk_rgba_parse(&background, color.c_str());

    // The window is mapped in the page colour first; the web engine starts while it shows.
    GtkWidget* window = makeWindow(entry, hasBackground ? color : "", windowIcon());
    windows_.push_back(window);
    g_signal_connect_data(window, "destroy", G_CALLBACK(guarded<onWindowDestroyed>),
                          new OpenWindow{this, setup.onClosed}, freeOpenWindow, GConnectFlags{});
    if (entry.visible) showBeforeTheEngineStarts(window, hasBackground ? &background : nullptr);

    WebKitWebContext* webContext = sharedWebContext(setup.dataFolder);
    GObjectPtr<WebKitUserContentManager> contentManager(webkit_user_content_manager_new());
    WebKitSettings* settings = webkit_settings_new_with_settings(
        "enable-developer-extras", FALSE, "enable-javascript", TRUE,
        "javascript-can-access-clipboard", TRUE, "javascript-can-open-windows-automatically", TRUE,
        nullptr);
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", webContext,
                                              "user-content-manager", contentManager.get(),
                                              "settings", settings, nullptr));
    g_object_unref(settings);
    installBridge(contentManager.get(), view, bridge_);
    openNewWindowsInOwnWindows(view);
    decidePermissions(view);
    showScriptDialogsAsWindowDialogs(view);
    chooseFilesInWindowDialogs(view, contentManager.get());
    showNotificationsOnTheDesktop(view, std::string(context_.config.productName),
                                  std::string(context_.config.identifier));
    if (hasBackground) webkit_web_view_set_background_color(view, &background);

    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    if (entry.visible) showViewOnceLoaded(view, entry.focus);
    webkit_web_view_load_uri(view, setup.startAddress.c_str());
    return Done{};
  }

  void quit() override { gtk_main_quit(); }

  Result<int> runLoop(std::function<Result<Done>(HostApplication&)> onReady) override {
    onReady_ = std::move(onReady);
    g_idle_add_full(G_PRIORITY_HIGH_IDLE, guarded<onLoopReady>, this, nullptr);
    // A logout or Ctrl+C closes the windows as the user would, so the web view's storage is
    // written and the loop ends normally.
    for (const int signal : {SIGTERM, SIGINT}) {
      g_unix_signal_add(signal, guarded<onQuitSignal>, this);
    }
    gtk_main();
    endWebEngine();
    if (readyFailure_) return fail(*readyFailure_);
    return 0;  // the last window was closed; nothing in the program asks for another code
  }

 private:
  static gboolean onLoopReady(gpointer host) {
    auto* self = static_cast<GtkHost*>(host);
    if (Result<Done> ready = self->onReady_(*self); !ready) {
      self->readyFailure_ = ready.error();
      gtk_main_quit();
    }
    return G_SOURCE_REMOVE;
  }

  // The view is shown, and focused when `focus`, once its first page has loaded; until then the
  // window shows its page colour. A view drawn before the web process has painted makes the loop
  // wait for that paint, and the loop is what serves the page's files.
  static void showViewOnceLoaded(WebKitWebView* view, bool focus) {
    g_signal_connect(view, "load-changed", G_CALLBACK(guarded<onFirstLoadChanged>),
                     GINT_TO_POINTER(focus));
  }

  static void onFirstLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer focus) {
    if (event != WEBKIT_LOAD_FINISHED) return;
    g_signal_handlers_disconnect_by_func(
        view, reinterpret_cast<gpointer>(guarded<onFirstLoadChanged>), focus);
    gtk_widget_show(GTK_WIDGET(view));
    if (GPOINTER_TO_INT(focus)) gtk_widget_grab_focus(GTK_WIDGET(view));
  }

  static gboolean onQuitSignal(gpointer host) {
    auto* self = static_cast<GtkHost*>(host);
    if (self->windows_.empty()) gtk_main_quit();  // still starting: nothing to close
    for (GtkWidget* window : std::vector<GtkWidget*>(self->windows_)) gtk_widget_destroy(window);
    return G_SOURCE_CONTINUE;
  }

  struct OpenWindow {
    GtkHost* host;
    std::function<void()> onClosed;
  };

  static void freeOpenWindow(gpointer open, GClosure*) { delete static_cast<OpenWindow*>(open); }

  static void onWindowDestroyed(GtkWidget* window, gpointer data) {
    const auto* open = static_cast<const OpenWindow*>(data);
    std::erase(open->host->windows_, window);
    open->onClosed();
  }

  // The web engine writes local storage and cookies from its network process, which commits them
  // and ends once no view or context uses it. The program ends after it, so what the page stored
  // just before the window closed is kept; a helper that does not end holds the exit 5 s at most.
  void endWebEngine() {
    GList* toplevels = gtk_window_list_toplevels();  // pop-ups and dialogs still open
    for (GList* item = toplevels; item; item = item->next) g_object_ref(item->data);
    for (GList* item = toplevels; item; item = item->next) {
      gtk_widget_destroy(GTK_WIDGET(item->data));
      g_object_unref(item->data);
    }
    g_list_free(toplevels);
    webContext_.reset();

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    siginfo_t child{};
    // Without reaping (GLib reaps its own children): ECHILD once no child process is left.
    while (waitid(P_ALL, 0, &child, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           std::chrono::steady_clock::now() < deadline) {
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      g_usleep(10'000);
    }
  }

  // One web context for all windows, keeping its data in the application's data folder.
  WebKitWebContext* sharedWebContext(const std::optional<std::string>& dataFolder) {
    if (webContext_) return webContext_.get();
    WebKitWebContext* webContext = nullptr;
    if (dataFolder) {
      const std::string cache = *dataFolder + "/cache";
      GObjectPtr<WebKitWebsiteDataManager> data(WEBKIT_WEBSITE_DATA_MANAGER(
          g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", dataFolder->c_str(),
                       "base-cache-directory", cache.c_str(), nullptr)));
      webContext = webkit_web_context_new_with_website_data_manager(data.get());
    } else {
      webContext = webkit_web_context_new();
    }
    webContext_.reset(webContext);
    serveOwnScheme(webContext, context_.storedFiles);
    allowOwnNotifications(webContext);
    saveDownloadsInDownloadsFolder(webContext);
    return webContext;
  }

  // The compiled-in icon, decoded once; nothing when it does not decode.
  GdkPixbuf* windowIcon() {
    if (!icon_ && context_.windowIconPng) icon_ = decodePng(*context_.windowIconPng);
    return icon_.get();
  }

  ApplicationContext context_;
  BridgeHost bridge_;
  GObjectPtr<WebKitWebContext> webContext_;
  GObjectPtr<GdkPixbuf> icon_;
  std::function<Result<Done>(HostApplication&)> onReady_;
  std::optional<std::string> readyFailure_;
  std::vector<GtkWidget*> windows_;  // the open windows made from entries
};

}  // namespace
}  // namespace inkwhirl::linux_host

namespace inkwhirl {

Result<std::unique_ptr<HostApplication>> buildHostApplication(HostBuilder builder,
                                                              ApplicationContext context) {
  drawWithoutCompositingWhenNoGpu();
  linux_host::holdQuitSignals();
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = g_getenv("DISPLAY");
    return fail(std::string("cannot open display") +
                (display && *display ? std::string(" ") + display : std::string()));
  }
  return std::unique_ptr<HostApplication>(
      new linux_host::GtkHost(std::move(builder), std::move(context)));
}

}  // namespace inkwhirl
