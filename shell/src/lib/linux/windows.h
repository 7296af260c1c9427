// The program's windows: the main window made from its entry, and the windows pages open.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

#include "../context.h"
#include "gobject_ptr.h"

namespace inkwhirl::linux_host {

// A top-level window with every value of `entry`, showing `background` (a CSS colour, or
// nothing when empty) until its content paints, with `icon` when there is one.
GtkWidget* makeWindow(const WindowEntry& entry, const std::string& background, GdkPixbuf* icon);

// Shows `window` and has the display server fill it with `background` (when given) at once: while
// the web engine starts, the loop is busy and the window could not paint itself.
void showBeforeTheEngineStarts(GtkWidget* window, const GdkRGBA* background);

// The PNG image decoded, or nothing when it does not decode.
GObjectPtr<GdkPixbuf> decodePng(std::string_view png);

// Lets `view`'s pages open new windows: each a window of its own showing the page's address. The
// new views share the web process but carry no bridge.
void openNewWindowsInOwnWindows(WebKitWebView* view);

}  // namespace inkwhirl::linux_host
