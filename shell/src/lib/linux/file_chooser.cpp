/*
 * Shows a page's file input a native GTK chooser filtered by the input's accept list. The relay
 * posts the clicked input's accept text, and onAcceptList keeps it on the web view.
 * onRunFileChooser reads and clears it, builds the filters and holds the request. onResponse later
 * answers the request with the chosen files or a cancel. The chooser handler is registered in the
 * bridge world, where the relay that posts to it runs.
 */
#include "file_chooser.h"

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "../callback_guard.h"
#include "../file_accept.h"
#include "bridge_scripts.h"

namespace inkwhirl::linux_host {
namespace {

constexpr const char* kAcceptKey = "inkwhirl-accept";  // the last clicked input's accept list

struct OpenChooser {
  WebKitFileChooserRequest* request;
};

void onResponse(GtkNativeDialog* dialog, int response, gpointer data) {
  auto* open = static_cast<OpenChooser*>(data);
  if (response == GTK_RESPONSE_ACCEPT) {
    GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    std::vector<const char*> files;
    // Builds the null-terminated array WebKit expects; the names are freed only after the request
    // has been answered with them.
    for (GSList* n = names; n; n = n->next) files.push_back(static_cast<const char*>(n->data));
    files.push_back(nullptr);
    webkit_file_chooser_request_select_files(open->request, files.data());
    g_slist_free_full(names, g_free);
  } else {
    webkit_file_chooser_request_cancel(open->request);
  }
  // Drops the request reference taken in onRunFileChooser, then the reference held since the
  // chooser was created, so both last until the response.
  g_object_unref(open->request);
  delete open;
  g_object_unref(dialog);
}

void onAcceptList(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer view) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  // Replacing the data frees the previous accept text through g_free.
  g_object_set_data_full(G_OBJECT(view), kAcceptKey,
                         jsc_value_is_string(value) ? jsc_value_to_string(value) : g_strdup(""),
                         g_free);
}

// The accepted files first, then all files.
void addFilters(GtkFileChooser* chooser, WebKitFileChooserRequest* request, const char* accept) {
  AcceptList list = readAcceptList(accept ? accept : "");
  for (const gchar* const* type = webkit_file_chooser_request_get_mime_types(request);
       type && *type; ++type) {
    // Only consulted when the page's accept text yields nothing; each MIME type WebKit reports is
    // tried alone, and the first one that lists something wins.
    if (list.label.empty()) list = readAcceptList(*type);  // a foreign page's typed list
  }
  if (!list.label.empty()) {
    GtkFileFilter* accepted = gtk_file_filter_new();
    gtk_file_filter_set_name(accepted, list.label.c_str());
    for (const std::string& pattern : list.patterns) {
      gtk_file_filter_add_pattern(accepted, pattern.c_str());
    }
    for (const std::string& type : list.mimeTypes) {
      gtk_file_filter_add_mime_type(accepted, type.c_str());
    }
    gtk_file_chooser_add_filter(chooser, accepted);
    // The accepted filter becomes the active one; the all-files filter is always appended after
    // it.
    gtk_file_chooser_set_filter(chooser, accepted);
  }
  GtkFileFilter* all = gtk_file_filter_new();
  gtk_file_filter_set_name(all, "所有文件");
  gtk_file_filter_add_pattern(all, "*");
  gtk_file_chooser_add_filter(chooser, all);
}

gboolean onRunFileChooser(WebKitWebView* view, WebKitFileChooserRequest* request, gpointer) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
      "选择文件", GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr,
      GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(chooser),
                                       webkit_file_chooser_request_get_select_multiple(request));
  addFilters(GTK_FILE_CHOOSER(chooser), request,
             static_cast<const char*>(g_object_get_data(G_OBJECT(view), kAcceptKey)));
  // Cleared so a chooser opened without a fresh click does not reuse an earlier input's list.
  g_object_set_data(G_OBJECT(view), kAcceptKey, nullptr);
  auto* open = new OpenChooser{WEBKIT_FILE_CHOOSER_REQUEST(g_object_ref(request))};
  g_signal_connect(chooser, "response", G_CALLBACK(guarded<onResponse>), open);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
  // TRUE takes the request over; it is answered later in onResponse.
  return TRUE;
}

}  // namespace

void chooseFilesInWindowDialogs(WebKitWebView* view, WebKitUserContentManager* manager) {
  const std::string handler(kChooserHandler);
  g_signal_connect(manager, ("script-message-received::" + handler).c_str(),
                   G_CALLBACK(guarded<onAcceptList>), view);
  webkit_user_content_manager_register_script_message_handler_in_world(
      manager, handler.c_str(), std::string(kBridgeWorld).c_str());
  g_signal_connect(view, "run-file-chooser", G_CALLBACK(guarded<onRunFileChooser>), nullptr);
}

}  // namespace inkwhirl::linux_host
