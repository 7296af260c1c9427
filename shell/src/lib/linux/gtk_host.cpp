// The web-view application host on Linux: GTK 3 windows and loop, WebKitGTK web views, the own
// scheme serving the stored files, and the script bridge's transport.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../host.h"
#include "../serving.h"
#include "bridge_scripts.h"
#include "data_folder.h"

namespace inkwhirl {
namespace {

using linux_host::kBridgeHandler;
using linux_host::kBridgeWorld;

struct GObjectUnref {
  void operator()(gpointer object) const {
    if (object) g_object_unref(object);
  }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GFree {
  void operator()(gpointer memory) const { g_free(memory); }
};
using GString_ = std::unique_ptr<char, GFree>;

std::string ownPageAddress(std::string_view page) {
  return std::string(kOwnOrigin) + "/" + std::string(page);
}

bool isOwnPage(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  return uri && originOf(uri) == kOwnOrigin;
}

// ---- Own scheme -------------------------------------------------------------------------------

void serveOwnScheme(WebKitURISchemeRequest* request, gpointer table) {
  SchemeAnswer answer = serveStoredFile(*static_cast<const StoredFileTable*>(table),
                                        webkit_uri_scheme_request_get_uri(request));

  auto* body = new std::string(std::move(answer.body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer b) { delete static_cast<std::string*>(b); }, body);
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  const auto size = static_cast<gint64>(g_bytes_get_size(bytes));
  g_bytes_unref(bytes);

  GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), size));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status),
                                        answer.status == 200 ? "OK" : "Internal Server Error");
  // The headers given here replace every header, Content-Type included.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : answer.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
    if (name == "Content-Type") {
      webkit_uri_scheme_response_set_content_type(response.get(), value.c_str());
    }
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// ---- Script bridge transport ------------------------------------------------------------------

struct BridgeTransport {
  const BridgeHost* bridge;
  WebKitWebView* view;  // the only view whose pages carry the bridge
};

gboolean onBridgeMessage(WebKitUserContentManager*, JSCValue* value,
                         WebKitScriptMessageReply* reply, gpointer data) {
  const auto* transport = static_cast<const BridgeTransport*>(data);
  GString_ message(jsc_value_is_string(value) ? jsc_value_to_string(value) : g_strdup(""));
  const char* uri = webkit_web_view_get_uri(transport->view);
  const std::optional<BridgeReply> answer =
      dispatchBridgeMessage(*transport->bridge, message.get(), uri ? uri : "");
  if (!answer) return TRUE;  // dropped: no reply is sent

  const nlohmann::json envelope = {{"ok", answer->ok}, {"value", answer->value}};
  GObjectPtr<JSCValue> text(
      jsc_value_new_string(jsc_value_get_context(value), envelope.dump().c_str()));
  webkit_script_message_reply_return_value(reply, text.get());
  return TRUE;
}

// Adds the bridge scripts, for top-frame pages of the own origin only.
void installBridge(WebKitUserContentManager* manager, const BridgeKey& key) {
  const std::string allowPattern = std::string(kOwnOrigin) + "/*";
  const char* const allowList[] = {allowPattern.c_str(), nullptr};
  const std::string pageScript = linux_host::pageBridgeScript(bridgeKeyText(key));
  const std::string relayScript(linux_host::kRelayScript);
  const std::string world(kBridgeWorld);

  WebKitUserScript* page =
      webkit_user_script_new(pageScript.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowList, nullptr);
  WebKitUserScript* relay = webkit_user_script_new_for_world(
      relayScript.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world.c_str(), allowList, nullptr);
  webkit_user_content_manager_add_script(manager, relay);
  webkit_user_content_manager_add_script(manager, page);
  webkit_user_script_unref(relay);
  webkit_user_script_unref(page);
  webkit_user_content_manager_register_script_message_handler_with_reply(
      manager, std::string(kBridgeHandler).c_str(), world.c_str());
}

// ---- Downloads --------------------------------------------------------------------------------

std::string downloadsFolder() {
  if (const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) return folder;
  return std::string(g_get_home_dir()) + "/Downloads";
}

// The suggested name reduced to a plain file name: never a path, never empty.
std::string plainFileName(const char* suggested) {
  std::string name = suggested ? suggested : "";
  for (char& c : name) {
    if (c == '/' || c == '\\') c = '_';
  }
  if (name.empty() || name == "." || name == "..") name = "download";
  return name;
}

// `folder`/`name`, or "stem (n).ext" beside it when that name is taken: by a file, or by a
// download of this run that has not written its file yet.
std::string freeDestination(const std::string& folder, const std::string& name) {
  static std::set<std::string> claimed;
  const auto dot = name.rfind('.');
  const bool hasExtension = dot != std::string::npos && dot > 0;
  const std::string stem = hasExtension ? name.substr(0, dot) : name;
  const std::string extension = hasExtension ? name.substr(dot) : "";
  std::string path = folder + "/" + name;
  for (int n = 1; claimed.contains(path) || g_file_test(path.c_str(), G_FILE_TEST_EXISTS); ++n) {
    path = folder + "/" + stem + " (" + std::to_string(n) + ")" + extension;
  }
  claimed.insert(path);
  return path;
}

gboolean onDecideDestination(WebKitDownload* download, const char* suggested, gpointer) {
  const std::string folder = downloadsFolder();
  g_mkdir_with_parents(folder.c_str(), 0755);
  const std::string path = freeDestination(folder, plainFileName(suggested));
  GString_ uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, uri.get());
  return TRUE;
}

void onDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(onDecideDestination), nullptr);
}

// ---- Permissions and new windows --------------------------------------------------------------

gboolean onPermissionRequest(WebKitWebView* view, WebKitPermissionRequest* request, gpointer) {
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request) && isOwnPage(view)) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
  return TRUE;
}

GtkWidget* onCreateWebView(WebKitWebView* view, WebKitNavigationAction*, gpointer);

// A new window's title: the page's title, else its address.
void showAddressInTitle(WebKitWebView* view, GParamSpec*, gpointer window) {
  const char* title = webkit_web_view_get_title(view);
  const char* uri = webkit_web_view_get_uri(view);
  gtk_window_set_title(GTK_WINDOW(window), title && *title ? title : uri ? uri : "");
}

void onPopupReadyToShow(WebKitWebView* popup, gpointer) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GdkRectangle geometry{0, 0, 1024, 768};
  webkit_window_properties_get_geometry(webkit_web_view_get_window_properties(popup), &geometry);
  gtk_window_set_default_size(GTK_WINDOW(window), geometry.width > 0 ? geometry.width : 1024,
                              geometry.height > 0 ? geometry.height : 768);
  showAddressInTitle(popup, nullptr, window);
  g_signal_connect(popup, "notify::title", G_CALLBACK(showAddressInTitle), window);
  g_signal_connect(popup, "notify::uri", G_CALLBACK(showAddressInTitle), window);
  g_signal_connect_swapped(popup, "close", G_CALLBACK(gtk_widget_destroy), window);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(popup));
  gtk_widget_show_all(window);
}

// A page's request for a new window: a window of its own showing the address. Its views share
// the web process but carry no bridge.
GtkWidget* onCreateWebView(WebKitWebView* view, WebKitNavigationAction*, gpointer) {
  GObjectPtr<WebKitUserContentManager> noBridge(webkit_user_content_manager_new());
  auto* popup = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", view,
                                             "user-content-manager", noBridge.get(), nullptr));
  g_signal_connect(popup, "create", G_CALLBACK(onCreateWebView), nullptr);
  g_signal_connect(popup, "ready-to-show", G_CALLBACK(onPopupReadyToShow), nullptr);
  g_signal_connect(popup, "permission-request", G_CALLBACK(onPermissionRequest), nullptr);
  return GTK_WIDGET(popup);
}

// ---- The host ---------------------------------------------------------------------------------

class GtkHost final : public HostApplication {
 public:
  GtkHost(HostBuilder builder, ApplicationContext context)
      : context_(std::move(context)),
        bridge_{builder.bridgeKey, std::move(builder.handler), &context_.permissions} {}

  const ApplicationContext& context() const override { return context_; }

  Result<Done> createWindow(const WindowEntry& entry) override {
    Result<WebKitWebContext*> webContext = sharedWebContext();
    if (!webContext) return fail(webContext.error());

    GObjectPtr<WebKitUserContentManager> contentManager(webkit_user_content_manager_new());
    installBridge(contentManager.get(), bridge_.key);
    WebKitSettings* settings = webkit_settings_new_with_settings(
        "enable-developer-extras", FALSE, "enable-javascript", TRUE,
        "javascript-can-access-clipboard", TRUE, "javascript-can-open-windows-automatically", TRUE,
        nullptr);
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context",
                                              webContext.value(), "user-content-manager",
                                              contentManager.get(), "settings", settings, nullptr));
    g_object_unref(settings);

    auto* transport =
        transports_.emplace_back(std::make_unique<BridgeTransport>(&bridge_, view)).get();
    g_signal_connect(contentManager.get(),
                     ("script-message-with-reply-received::" + std::string(kBridgeHandler)).c_str(),
                     G_CALLBACK(onBridgeMessage), transport);
    g_signal_connect(view, "create", G_CALLBACK(onCreateWebView), nullptr);
    g_signal_connect(view, "permission-request", G_CALLBACK(onPermissionRequest), nullptr);

    GdkRGBA background;
    const std::string color(entry.backgroundColor);
    const bool hasBackground = !color.empty() && gdk_rgba_parse(&background, color.c_str());
    if (hasBackground) webkit_web_view_set_background_color(view, &background);

    GtkWidget* window = makeWindow(entry, hasBackground ? color : "");
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    ++openWindows_;
    g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer host) {
                       if (--static_cast<GtkHost*>(host)->openWindows_ == 0) gtk_main_quit();
                     }),
                     this);

    webkit_web_view_load_uri(view, ownPageAddress(entry.url).c_str());
    if (entry.visible) gtk_widget_show_all(window);
    if (entry.focus) gtk_widget_grab_focus(GTK_WIDGET(view));
    return Done{};
  }

  Result<int> runLoop(std::function<Result<Done>(HostApplication&)> onReady) override {
    onReady_ = std::move(onReady);
    g_idle_add_full(
        G_PRIORITY_HIGH_IDLE,
        +[](gpointer host) -> gboolean {
          auto* self = static_cast<GtkHost*>(host);
          if (Result<Done> ready = self->onReady_(*self); !ready) {
            self->readyFailure_ = ready.error();
            gtk_main_quit();
          }
          return G_SOURCE_REMOVE;
        },
        this, nullptr);
    gtk_main();
    if (readyFailure_) return fail(*readyFailure_);
    return 0;  // the last window was closed; nothing in the program asks for another code
  }

 private:
  // One web context for all windows, keeping its data in the application's data folder.
  Result<WebKitWebContext*> sharedWebContext() {
    if (webContext_) return webContext_.get();
    WebKitWebContext* webContext = nullptr;
    if (const std::optional<std::string> folder = webViewDataFolder(context_.config.identifier)) {
      if (g_mkdir_with_parents(folder->c_str(), 0700) != 0) {
        return fail("cannot create the web view's data folder " + *folder + ": " +
                    std::strerror(errno));
      }
      const std::string cache = *folder + "/cache";
      GObjectPtr<WebKitWebsiteDataManager> data(WEBKIT_WEBSITE_DATA_MANAGER(
          g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", folder->c_str(),
                       "base-cache-directory", cache.c_str(), nullptr)));
      webContext = webkit_web_context_new_with_website_data_manager(data.get());
    } else {
      webContext = webkit_web_context_new();
    }
    webContext_.reset(webContext);

    const std::string scheme(kOwnScheme);
    webkit_web_context_register_uri_scheme(webContext, scheme.c_str(), serveOwnScheme,
                                           const_cast<StoredFileTable*>(&context_.storedFiles),
                                           nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(webContext);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());

    WebKitSecurityOrigin* own = webkit_security_origin_new_for_uri(ownPageAddress("").c_str());
    GList* allowed = g_list_append(nullptr, own);
    webkit_web_context_initialize_notification_permissions(webContext, allowed, nullptr);
    g_list_free(allowed);
    webkit_security_origin_unref(own);

    g_signal_connect(webContext, "download-started", G_CALLBACK(onDownloadStarted), nullptr);
    return webContext;
  }

  GtkWidget* makeWindow(const WindowEntry& entry, const std::string& background) {
    GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(widget);
    const std::string title(entry.title);
    gtk_window_set_title(window, title.c_str());
    gtk_window_set_default_size(window, entry.width, entry.height);
    GdkGeometry hints{};
    hints.min_width = entry.minWidth;
    hints.min_height = entry.minHeight;
    gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
    gtk_widget_set_size_request(widget, entry.minWidth, entry.minHeight);
    if (entry.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    gtk_window_set_resizable(window, entry.resizable);
    gtk_window_set_decorated(window, entry.decorations);
    gtk_window_set_keep_above(window, entry.alwaysOnTop);
    gtk_window_set_skip_taskbar_hint(window, entry.skipTaskbar);
    gtk_window_set_accept_focus(window, entry.focus);
    if (entry.maximized) gtk_window_maximize(window);
    if (entry.fullscreen) gtk_window_fullscreen(window);
    if (GdkPixbuf* icon = windowIcon()) gtk_window_set_icon(window, icon);

    // The window shows the page's background colour until the page paints its first frame.
    if (!background.empty()) {
      GObjectPtr<GtkCssProvider> css(gtk_css_provider_new());
      const std::string rule = "window { background-color: " + background + "; }";
      gtk_css_provider_load_from_data(css.get(), rule.c_str(), -1, nullptr);
      gtk_style_context_add_provider(gtk_widget_get_style_context(widget),
                                     GTK_STYLE_PROVIDER(css.get()),
                                     GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    }
    return widget;
  }

  // The compiled-in icon, decoded once; nothing when it does not decode.
  GdkPixbuf* windowIcon() {
    if (icon_ || !context_.windowIconPng) return icon_.get();
    GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
    const std::string_view png = *context_.windowIconPng;
    if (gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(png.data()),
                                png.size(), nullptr) &&
        gdk_pixbuf_loader_close(loader.get(), nullptr)) {
      if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get())) {
        icon_.reset(GDK_PIXBUF(g_object_ref(pixbuf)));
      }
    }
    return icon_.get();
  }

  ApplicationContext context_;
  BridgeHost bridge_;
  GObjectPtr<WebKitWebContext> webContext_;
  GObjectPtr<GdkPixbuf> icon_;
  std::vector<std::unique_ptr<BridgeTransport>> transports_;
  std::function<Result<Done>(HostApplication&)> onReady_;
  std::optional<std::string> readyFailure_;
  int openWindows_ = 0;
};

}  // namespace

Result<std::unique_ptr<HostApplication>> buildHostApplication(HostBuilder builder,
                                                              ApplicationContext context) {
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = g_getenv("DISPLAY");
    return fail(std::string("cannot open display") +
                (display && *display ? std::string(" ") + display : std::string()));
  }
  return std::unique_ptr<HostApplication>(new GtkHost(std::move(builder), std::move(context)));
}

}  // namespace inkwhirl
