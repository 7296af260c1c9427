// What the pages may use of the browser's permission-gated features: notifications, for the own
// pages only; everything else is denied.
#pragma once

#include <webkit2/webkit2.h>

namespace inkwhirl::linux_host {

// Grants notifications to the own origin from the start, so its pages never have to ask.
void allowOwnNotifications(WebKitWebContext* context);

// Answers the permission requests of `view`'s pages.
void decidePermissions(WebKitWebView* view);

}  // namespace inkwhirl::linux_host
