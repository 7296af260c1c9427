// The page's notifications, shown by the desktop's notification service over D-Bus: each one is
// sent when the page shows it, so a service that starts after the shell still gets them. A click
// on one raises the page's window and reaches the page.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace inkwhirl::linux_host {

// `appName` and `iconName` name the program towards the service.
void showNotificationsOnTheDesktop(WebKitWebView* view, const std::string& appName,
                                   const std::string& iconName);

}  // namespace inkwhirl::linux_host
