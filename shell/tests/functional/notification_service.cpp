// A desktop notification service of the tests' own: owns org.freedesktop.Notifications on the
// session bus, appends each notification it is given to a file as one JSON line, and, started with
// "click", answers each one with a click (the default action) soon after.
//
//   notification_service <log file> [click]
#include <gio/gio.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

namespace {

// Introspection data for the service; main registers its first interface, and the Notify arguments
// here match the format string onCall unpacks them with.
constexpr const char* kInterface = R"XML(
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  </interface>
</node>)XML";

// Set once in main from the command line; lastId counts Notify calls, so the first id handed out
// is 1 and the replaces argument never reuses one.
std::string logFile;
bool click = false;
guint32 lastId = 0;

// One pending click, allocated per notification and freed by sendClick after it fires.
struct Click {
  GDBusConnection* bus;
  guint32 id;
};

// Emitted with no destination, so every listener on the bus sees ActionInvoked; returning
// G_SOURCE_REMOVE makes the timeout fire only once.
gboolean sendClick(gpointer data) {
  auto* c = static_cast<Click*>(data);
  g_dbus_connection_emit_signal(c->bus, nullptr, "/org/freedesktop/Notifications",
                                "org.freedesktop.Notifications", "ActionInvoked",
                                g_variant_new("(us)", c->id, "default"), nullptr);
  delete c;
  return G_SOURCE_REMOVE;
}

void onCall(GDBusConnection* bus, const char*, const char*, const char*, const char* method,
            GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
  const std::string name = method;
  if (name == "Notify") {
    const char *app, *icon, *summary, *body;
    guint32 replaces;
    GVariantIter* actions;
    GVariant* hints;
    gint32 timeout;
    // The &s strings are borrowed from parameters and stay valid only during this call; the
    // actions iterator and the hints reference are owned here and released below.
    g_variant_get(parameters, "(&su&s&s&sas@a{sv}i)", &app, &replaces, &icon, &summary, &body,
                  &actions, &hints, &timeout);
    nlohmann::json entry = {{"app", app}, {"icon", icon}, {"summary", summary}, {"body", body}};
    entry["actions"] = nlohmann::json::array();
    for (const char* a; g_variant_iter_next(actions, "&s", &a);) entry["actions"].push_back(a);
    g_variant_iter_free(actions);
    g_variant_unref(hints);
    // The file is reopened in append mode for each notification and closed at the end of the
    // statement, so each line is on disk before the reply goes out.
    std::ofstream(logFile, std::ios::app) << entry.dump() << "\n";
    const guint32 id = ++lastId;
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
    // The 300 ms delay lets the caller receive its id before the click for that id arrives.
    if (click) g_timeout_add(300, sendClick, new Click{bus, id});
  } else if (name == "GetCapabilities") {
    const char* caps[] = {"actions", "body", nullptr};
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
  } else if (name == "GetServerInformation") {
    g_dbus_method_invocation_return_value(invocation,
                                          g_variant_new("(ssss)", "test", "test", "1", "1.2"));
  } else {
    // CloseNotification and any other method get an empty reply.
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Exits with 2 when no log file is given and with 1 when the session bus can't be reached.
  if (argc < 2) return 2;
  logFile = argv[1];
  click = argc > 2 && std::string(argv[2]) == "click";
  GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kInterface, nullptr);
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) return 1;
  static const GDBusInterfaceVTable vtable = {onCall, nullptr, nullptr, {}};
  g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications", info->interfaces[0],
                                    &vtable, nullptr, nullptr, nullptr);
  // No callbacks are given, so failing to get the name is not reported.
  g_bus_own_name_on_connection(bus, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_NONE,
                               nullptr, nullptr, nullptr, nullptr);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_main_loop_run(loop);
  return 0;
}
