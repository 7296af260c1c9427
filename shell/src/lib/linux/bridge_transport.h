// The script bridge's transport: the scripts that carry a page's calls and the message handler
// that answers them.
#pragma once

#include <webkit2/webkit2.h>

#include "../bridge.h"

namespace inkwhirl::linux_host {

// Adds the bridge scripts to `manager`, for top-frame pages of the own origin only, and answers
// their messages through `bridge` for the page `view` shows. `bridge` must outlive `manager`.
void installBridge(WebKitUserContentManager* manager, WebKitWebView* view,
                   const BridgeHost& bridge);

}  // namespace inkwhirl::linux_host
