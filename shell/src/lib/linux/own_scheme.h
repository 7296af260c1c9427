// The own scheme: the stored front-end files served to the web views of one web context.
#pragma once

#include <webkit2/webkit2.h>

#include "../stored_files.h"

namespace inkwhirl::linux_host {

// Registers the own scheme as secure and CORS-enabled and answers it from `table`, which must
// outlive the context.
void serveOwnScheme(WebKitWebContext* context, const StoredFileTable& table);

}  // namespace inkwhirl::linux_host
