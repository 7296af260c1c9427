// The page's alert, confirm, prompt and leave-page dialogs as dialogs of the page's window: titled
// with the window's title, buttons in the desktop's language.
#pragma once

#include <webkit2/webkit2.h>

namespace inkwhirl::linux_host {

void showScriptDialogsAsWindowDialogs(WebKitWebView* view);

}  // namespace inkwhirl::linux_host
