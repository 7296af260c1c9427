// Test hook, preloaded into the shell by the functional tests (LD_PRELOAD); never part of the
// product. It listens on the unix socket named by INKWHIRL_TEST_HOOK_SOCKET. A client sends the
// body of an async JavaScript function and closes its writing side; the hook runs the body in
// the page's own world of the first window's web view and answers "ok <JSON>" or
// "error <message>". The body "@windows" instead answers "ok" and the visible windows as JSON:
// title, X id, the title of the window a dialog belongs to, button labels and, for a file
// chooser, its filters and which sample names the chosen one lets through. Page console messages
// go to standard output.
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gio/gunixsocketaddress.h>
#include <glib/gstdio.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <string>

namespace {

WebKitWebView* mainWebView() {
  GList* windows = gtk_window_list_toplevels();
  WebKitWebView* found = nullptr;
  for (GList* w = windows; w && !found; w = w->next) {
    if (!GTK_IS_BIN(w->data)) continue;
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(w->data));
    if (child && WEBKIT_IS_WEB_VIEW(child)) found = WEBKIT_WEB_VIEW(child);
  }
  g_list_free(windows);
  return found;
}

void answer(GSocketConnection* connection, const std::string& text) {
  GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(connection));
  g_output_stream_write_all(out, text.data(), text.size(), nullptr, nullptr, nullptr);
  g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
  g_object_unref(connection);
}

void onScriptDone(GObject* view, GAsyncResult* result, gpointer data) {
  auto* connection = static_cast<GSocketConnection*>(data);
  GError* error = nullptr;
  JSCValue* value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (!value) {
    answer(connection, std::string("error ") + error->message);
    g_error_free(error);
    return;
  }
  char* json = jsc_value_is_undefined(value) ? g_strdup("null") : jsc_value_to_json(value, 0);
  answer(connection, std::string("ok ") + (json ? json : "null"));
  g_free(json);
  g_object_unref(value);
}

void collectButtons(GtkWidget* widget, gpointer labels) {
  if (GTK_IS_BUTTON(widget) && gtk_widget_get_visible(widget)) {
    if (const char* label = gtk_button_get_label(GTK_BUTTON(widget))) {
      static_cast<nlohmann::json*>(labels)->push_back(label);
    }
  } else if (GTK_IS_CONTAINER(widget)) {
    gtk_container_forall(GTK_CONTAINER(widget), collectButtons, labels);
  }
}

bool passes(GtkFileFilter* filter, const char* name) {
  GtkFileFilterInfo info{};
  info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
  info.display_name = name;
  return gtk_file_filter_filter(filter, &info);
}

std::string visibleWindows() {
  nlohmann::json windows = nlohmann::json::array();
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* w = toplevels; w; w = w->next) {
    GtkWindow* window = GTK_WINDOW(w->data);
    if (!gtk_widget_get_mapped(GTK_WIDGET(window))) continue;
    const char* title = gtk_window_get_title(window);
    GtkWindow* parent = gtk_window_get_transient_for(window);
    nlohmann::json entry = {
        {"title", title ? title : ""},
        {"xid", std::to_string(GDK_WINDOW_XID(gtk_widget_get_window(GTK_WIDGET(window))))},
        {"transientFor",
         parent && gtk_window_get_title(parent) ? gtk_window_get_title(parent) : ""},
        {"buttons", nlohmann::json::array()},
    };
    collectButtons(GTK_WIDGET(window), &entry["buttons"]);
    if (GTK_IS_FILE_CHOOSER(window)) {
      GtkFileChooser* chooser = GTK_FILE_CHOOSER(window);
      GSList* filters = gtk_file_chooser_list_filters(chooser);
      entry["filters"] = nlohmann::json::array();
      for (GSList* f = filters; f; f = f->next) {
        entry["filters"].push_back(gtk_file_filter_get_name(GTK_FILE_FILTER(f->data)));
      }
      g_slist_free(filters);
      if (GtkFileFilter* chosen = gtk_file_chooser_get_filter(chooser)) {
        entry["filter"] = gtk_file_filter_get_name(chosen);
        entry["passes"] = nlohmann::json::array();
        for (const char* name : {"初稿.docx", "定稿.PDF", "笔记.txt", "旧稿.doc"}) {
          if (passes(chosen, name)) entry["passes"].push_back(name);
        }
      }
    }
    windows.push_back(entry);
  }
  g_list_free(toplevels);
  return windows.dump();
}

gboolean onIncoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer) {
  GInputStream* in = g_io_stream_get_input_stream(G_IO_STREAM(connection));
  std::string body;
  char buffer[4096];
  for (gssize n; (n = g_input_stream_read(in, buffer, sizeof buffer, nullptr, nullptr)) > 0;) {
    body.append(buffer, static_cast<std::size_t>(n));
  }
  g_object_ref(connection);
  if (body == "@windows") {
    answer(connection, "ok " + visibleWindows());
    return TRUE;
  }
  WebKitWebView* view = mainWebView();
  if (!view) {
    answer(connection, "error no web view yet");
    return TRUE;
  }
  webkit_settings_set_enable_write_console_messages_to_stdout(webkit_web_view_get_settings(view),
                                                              TRUE);
  webkit_web_view_call_async_javascript_function(view, body.c_str(), -1, nullptr, nullptr, nullptr,
                                                 nullptr, onScriptDone, connection);
  return TRUE;
}

__attribute__((constructor)) void installHook() {
  const char* given = g_getenv("INKWHIRL_TEST_HOOK_SOCKET");
  if (!given || !*given || std::string(program_invocation_short_name) != "inkwhirl") return;
  // Only the shell's own process listens; the web view's helper processes start clean.
  const std::string path = given;
  g_unsetenv("INKWHIRL_TEST_HOOK_SOCKET");
  g_unsetenv("LD_PRELOAD");
  GSocketService* service = g_socket_service_new();
  GSocketAddress* address = g_unix_socket_address_new(path.c_str());
  g_unlink(path.c_str());
  g_socket_listener_add_address(G_SOCKET_LISTENER(service), address, G_SOCKET_TYPE_STREAM,
                                G_SOCKET_PROTOCOL_DEFAULT, nullptr, nullptr, nullptr);
  g_object_unref(address);
  g_signal_connect(service, "incoming", G_CALLBACK(onIncoming), nullptr);
  g_socket_service_start(service);
}

}  // namespace
