/*
 * Shows a page's alert, confirm, prompt and leave-page requests as GTK message dialogs, modal to
 * the view's top-level window. onScriptDialog builds the dialog, adds a text field for prompts,
 * and hands the response handler a heap OpenDialog that holds a reference to the request.
 * onResponse writes the answer into the request, closes it, and then frees the reference, the
 * OpenDialog and the dialog.
 */
#include "script_dialogs.h"

#include <gtk/gtk.h>

#include "../callback_guard.h"

namespace inkwhirl::linux_host {
namespace {

// Lives from the dialog's creation to its response, and owns one reference to request.
struct OpenDialog {
  WebKitScriptDialog* request;
  GtkWidget* entry;  // the prompt's text field, or null
};

void onResponse(GtkDialog* dialog, int response, gpointer data) {
  auto* open = static_cast<OpenDialog*>(data);
  // Only OK accepts: Cancel, Escape or closing the dialog leave a confirm false and a prompt
  // unanswered.
  const bool accepted = response == GTK_RESPONSE_OK;
  switch (webkit_script_dialog_get_dialog_type(open->request)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
      webkit_script_dialog_confirm_set_confirmed(open->request, accepted);
      break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
      // A cancelled prompt answers null, which is what leaving the text unset gives.
      if (accepted) {
        webkit_script_dialog_prompt_set_text(open->request,
                                             gtk_entry_get_text(GTK_ENTRY(open->entry)));
      }
      break;
    case WEBKIT_SCRIPT_DIALOG_ALERT:
      break;
  }
  webkit_script_dialog_close(open->request);
  webkit_script_dialog_unref(open->request);
  delete open;
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

gboolean onScriptDialog(WebKitWebView* view, WebKitScriptDialog* request, gpointer) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  // A view that is not in a window gives a dialog with no parent and an empty title.
  GtkWindow* parent = GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
  const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(request);
  const bool alert = type == WEBKIT_SCRIPT_DIALOG_ALERT;

  GtkWidget* dialog = gtk_message_dialog_new(
      parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      alert ? GTK_MESSAGE_INFO : GTK_MESSAGE_QUESTION,
      alert ? GTK_BUTTONS_OK : GTK_BUTTONS_OK_CANCEL, "%s",
      webkit_script_dialog_get_message(request));
  gtk_window_set_title(GTK_WINDOW(dialog), parent ? gtk_window_get_title(parent) : "");
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);

  GtkWidget* entry = nullptr;
  if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
    entry = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(entry), webkit_script_dialog_prompt_get_default_text(request));
    // Pressing Enter in the field gives the default OK response.
    gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
    GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog));
    gtk_container_add(GTK_CONTAINER(area), entry);
    gtk_widget_show(entry);
  }

  auto* open = new OpenDialog{webkit_script_dialog_ref(request), entry};
  g_signal_connect(dialog, "response", G_CALLBACK(guarded<onResponse>), open);
  gtk_widget_show(dialog);
  // TRUE marks the request as handled, so WebKit shows no dialog of its own for it.
  return TRUE;
}

}  // namespace

void showScriptDialogsAsWindowDialogs(WebKitWebView* view) {
  g_signal_connect(view, "script-dialog", G_CALLBACK(guarded<onScriptDialog>), nullptr);
}

}  // namespace inkwhirl::linux_host
