/*
 * Builds top-level GTK windows: the main one from a configured entry, and one for each window a
 * page opens. makeWindow applies the entry's size, limits, flags and icon, and sets a CSS
 * background that shows until the page draws. showBeforeTheEngineStarts then has the display
 * server fill and show that window at once. openNewWindowsInOwnWindows hooks a view's "create"
 * signal. Each new view gets an empty content manager, the same handling for its own new windows,
 * and permission decisions. Its window is made only when the view is ready to show, is titled from
 * the page, and is destroyed when the page closes.
 */
#include "windows.h"

#include "../callback_guard.h"
#include "permissions.h"

namespace inkwhirl::linux_host {
namespace {

// A new window's title: the page's title, else its address.
void showAddressInTitle(WebKitWebView* view, GParamSpec*, gpointer window) {
  const char* title = webkit_web_view_get_title(view);
  const char* uri = webkit_web_view_get_uri(view);
  // An empty or missing title falls back to the address, and a missing address to an empty string.
  gtk_window_set_title(GTK_WINDOW(window), title && *title ? title : uri ? uri : "");
}

void onPopupReadyToShow(WebKitWebView* popup, gpointer) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // Starts at 1024×768, so a page that states no size still gets a usable window. A stated width
  // or height of zero or less falls back to the same value.
  GdkRectangle geometry{0, 0, 1024, 768};
  webkit_window_properties_get_geometry(webkit_web_view_get_window_properties(popup), &geometry);
  gtk_window_set_default_size(GTK_WINDOW(window), geometry.width > 0 ? geometry.width : 1024,
                              geometry.height > 0 ? geometry.height : 768);
  showAddressInTitle(popup, nullptr, window);
  g_signal_connect(popup, "notify::title", G_CALLBACK(guarded<showAddressInTitle>), window);
  g_signal_connect(popup, "notify::uri", G_CALLBACK(guarded<showAddressInTitle>), window);
  // When the page closes itself, its window goes with it.
  g_signal_connect_swapped(popup, "close", G_CALLBACK(gtk_widget_destroy), window);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(popup));
  gtk_widget_show_all(window);
}

GtkWidget* onCreateWebView(WebKitWebView* view, WebKitNavigationAction*, gpointer) {
  // A fresh content manager with nothing added, so the new page gets none of the main view's
  // injected scripts. related-view makes the new view share the opener's web process.
  GObjectPtr<WebKitUserContentManager> noBridge(webkit_user_content_manager_new());
  auto* popup = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", view,
                                             "user-content-manager", noBridge.get(), nullptr));
  // Hooked here too, so windows the new page opens are handled the same way.
  openNewWindowsInOwnWindows(popup);
  g_signal_connect(popup, "ready-to-show", G_CALLBACK(guarded<onPopupReadyToShow>), nullptr);
  decidePermissions(popup);
  return GTK_WIDGET(popup);
}

}  // namespace

GtkWidget* makeWindow(const WindowEntry& entry, const std::string& background, GdkPixbuf* icon) {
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
  if (icon) gtk_window_set_icon(window, icon);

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

void showBeforeTheEngineStarts(GtkWidget* window, const GdkRGBA* background) {
  // The X window gets its own background, which the server paints, before it is mapped: mapped
  // first, it could show one frame of black.
  gtk_widget_realize(window);
  if (background) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gdk_window_set_background_rgba(gtk_widget_get_window(window), background);
    G_GNUC_END_IGNORE_DEPRECATIONS
  }
  gtk_widget_show(window);
  // Flushes so that the map request reaches the server now, before the engine's start-up keeps the
  // loop busy.
  gdk_display_flush(gtk_widget_get_display(window));
}

GObjectPtr<GdkPixbuf> decodePng(std::string_view png) {
  GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
  if (!gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(png.data()),
                               png.size(), nullptr) ||
      !gdk_pixbuf_loader_close(loader.get(), nullptr)) {
    return nullptr;
  }
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  // The pixbuf belongs to the loader, so it is referenced before the loader is released.
  return GObjectPtr<GdkPixbuf>(pixbuf ? GDK_PIXBUF(g_object_ref(pixbuf)) : nullptr);
}

void openNewWindowsInOwnWindows(WebKitWebView* view) {
  g_signal_connect(view, "create", G_CALLBACK(guarded<onCreateWebView>), nullptr);
}

}  // namespace inkwhirl::linux_host
