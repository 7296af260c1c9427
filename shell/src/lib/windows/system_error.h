// A Windows error code with the system's text for it.
#pragma once

#include <windows.h>

#include "../platform.h"

namespace inkwhirl::windows_host {

// The message from the system message table in the user's default language, trailing white
// space and line breaks removed.
platform::SystemError systemError(DWORD code);

}  // namespace inkwhirl::windows_host
