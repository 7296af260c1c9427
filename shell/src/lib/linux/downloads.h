// Downloads: saved in the user's downloads folder under the name the service suggests.
#pragma once

#include <webkit2/webkit2.h>

namespace inkwhirl::linux_host {

// Gives every download of `context` its destination: the suggested name made plain, in the
// downloads folder, numbered when the name is taken; an existing file is never overwritten.
void saveDownloadsInDownloadsFolder(WebKitWebContext* context);

}  // namespace inkwhirl::linux_host
