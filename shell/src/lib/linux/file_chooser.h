// The file chooser of a page's file input: a dialog of the page's window that shows the files the
// input accepts first, with every file a choice away.
#pragma once

#include <webkit2/webkit2.h>

namespace inkwhirl::linux_host {

// For `view`, whose pages may tell their inputs' accept lists through `manager` (the bridge's
// relay does, on the own pages).
void chooseFilesInWindowDialogs(WebKitWebView* view, WebKitUserContentManager* manager);

}  // namespace inkwhirl::linux_host
