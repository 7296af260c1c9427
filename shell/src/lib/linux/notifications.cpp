/*
 * Forwards each notification a page shows to the desktop's notification service over the session
 * bus. The show handler starts an asynchronous Notify call and hands it a Pending that holds
 * references to the notification and its view. The reply moves both into the shared Desktop map
 * under the service's id and ties the page's close to a CloseNotification call. Service signals
 * look entries up by that id: a default-action click raises the view's window and reports the
 * click, and a close from the desktop drops the entry and tells the page.
 */
#include "notifications.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <map>

#include "../callback_guard.h"
#include "gobject_ptr.h"

namespace inkwhirl::linux_host {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
// The action key the service reports for a click on the notification itself; it is sent as the
// only action and matched in ActionInvoked.
constexpr const char* kDefaultAction = "default";

struct Shown {
  GObjectPtr<WebKitNotification> notification;
  GObjectPtr<WebKitWebView> view;
};

// The notifications the service holds, by the service's id, and the bus they went over.
struct Desktop {
  std::string appName;
  std::string iconName;
  GDBusConnection* bus = nullptr;
  std::map<guint32, Shown> shown;
};

// One Desktop serves the whole process, and each call of showNotificationsOnTheDesktop overwrites
// its names, so the last view set up names every later notification.
Desktop& desktop() {
  static Desktop desktop;
  return desktop;
}

void closeOnTheDesktop(WebKitNotification* notification, gpointer id) {
  Desktop& d = desktop();
  // Only a notification still in the map is closed on the desktop; erasing first makes a repeated
  // close, or one after the desktop has already closed it, do nothing.
  if (d.shown.erase(GPOINTER_TO_UINT(id)) == 0) return;
  g_dbus_connection_call(d.bus, kService, kPath, kService, "CloseNotification",
                         g_variant_new("(u)", GPOINTER_TO_UINT(id)), nullptr,
                         G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
  (void)notification;
}

struct Pending {
  GObjectPtr<WebKitNotification> notification;
  GObjectPtr<WebKitWebView> view;
};

void onNotifyReply(GObject* bus, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
  // On failure the unique_ptr frees the Pending and releases both references, so the notification
  // is never tracked and a click or close from the desktop cannot reach it.
  if (!reply) {
    g_printerr("inkwhirl: the desktop did not take a notification: %s\n", error->message);
    g_error_free(error);
    return;
  }
  guint32 id = 0;
  g_variant_get(reply, "(u)", &id);
  g_variant_unref(reply);
  // The id travels as the handler's data, so a close from the page finds its own entry.
  g_signal_connect(pending->notification.get(), "closed", G_CALLBACK(guarded<closeOnTheDesktop>),
                   GUINT_TO_POINTER(id));
  desktop().shown[id] = Shown{std::move(pending->notification), std::move(pending->view)};
}

void onServiceSignal(GDBusConnection*, const char*, const char*, const char*, const char* name,
                     GVariant* parameters, gpointer) {
  Desktop& d = desktop();
  guint32 id = 0;
  if (g_strcmp0(name, "ActionInvoked") == 0) {
    const char* action = nullptr;
    g_variant_get(parameters, "(u&s)", &id, &action);
    const auto it = d.shown.find(id);
    // The subscription takes every signal of the service's interface at its path, so ids of other
    // programs' notifications and other action keys also arrive here and are ignored.
    if (it == d.shown.end() || g_strcmp0(action, kDefaultAction) != 0) return;
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(it->second.view.get()));
    if (GTK_IS_WINDOW(toplevel)) gtk_window_present(GTK_WINDOW(toplevel));
    webkit_notification_clicked(it->second.notification.get());
  } else if (g_strcmp0(name, "NotificationClosed") == 0) {
    guint32 reason = 0;
    g_variant_get(parameters, "(uu)", &id, &reason);
    const auto it = d.shown.find(id);
    if (it == d.shown.end()) return;
    // The notification is moved out before its entry is erased, so it stays alive through
    // webkit_notification_close; the closed handler that call triggers then finds no entry and
    // sends nothing back to the desktop.
    const GObjectPtr<WebKitNotification> notification = std::move(it->second.notification);
    d.shown.erase(it);
    webkit_notification_close(notification.get());  // tells the page; nothing is left to close
  }
}

// The session bus, connected and listened to on first use; nothing when there is none.
GDBusConnection* sessionBus() {
  Desktop& d = desktop();
  if (d.bus) return d.bus;
  GError* error = nullptr;
  d.bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  // A failed connection leaves `bus` null, so each later notification tries to connect again.
  if (!d.bus) {
    g_printerr("inkwhirl: no session bus for notifications: %s\n", error->message);
    g_error_free(error);
    return nullptr;
  }
  g_dbus_connection_signal_subscribe(d.bus, nullptr, kService, nullptr, kPath, nullptr,
                                     G_DBUS_SIGNAL_FLAGS_NONE, guarded<onServiceSignal>, nullptr,
                                     nullptr);
  return d.bus;
}

gboolean onShowNotification(WebKitWebView* view, WebKitNotification* notification, gpointer) {
  GDBusConnection* bus = sessionBus();
  // TRUE ends the signal's handling here, also when there is no bus and nothing is sent.
  if (!bus) return TRUE;
  const Desktop& d = desktop();
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&actions, "s", kDefaultAction);
  // The action list pairs each key with the label shown for it; only the default key is offered.
  g_variant_builder_add(&actions, "s", "打开");
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  // The desktop-entry hint carries the same icon name that is sent as the icon argument.
  g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(d.iconName.c_str()));
  const char* title = webkit_notification_get_title(notification);
  const char* body = webkit_notification_get_body(notification);
  // These references keep the notification and its view alive for as long as the service takes to
  // reply.
  auto* pending =
      new Pending{GObjectPtr<WebKitNotification>(WEBKIT_NOTIFICATION(g_object_ref(notification))),
                  GObjectPtr<WebKitWebView>(WEBKIT_WEB_VIEW(g_object_ref(view)))};
  // Notify takes the app name, a replaces-id of 0 for a new notification, the icon, summary, body,
  // actions, hints and a timeout of -1, which leaves the duration to the server.
  g_dbus_connection_call(bus, kService, kPath, kService, "Notify",
                         g_variant_new("(susssasa{sv}i)", d.appName.c_str(), 0u, d.iconName.c_str(),
                                       title ? title : "", body ? body : "", &actions, &hints, -1),
                         G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                         guarded<onNotifyReply>, pending);
  return TRUE;
}

}  // namespace

void showNotificationsOnTheDesktop(WebKitWebView* view, const std::string& appName,
                                   const std::string& iconName) {
  desktop().appName = appName;
  desktop().iconName = iconName;
  // One handler is connected per view; every view shares the single map and bus.
  g_signal_connect(view, "show-notification", G_CALLBACK(guarded<onShowNotification>), nullptr);
}

}  // namespace inkwhirl::linux_host
