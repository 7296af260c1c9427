/*
 * Grants notifications to the own origin, both for the whole context up front and per request for
 * views showing an own page, and denies every other permission request.
 */
#include "permissions.h"

#include <string>

#include "../callback_guard.h"
#include "../serving.h"

namespace inkwhirl::linux_host {
namespace {

bool isOwnPage(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  // A view with no address yet does not count as an own page.
  return uri && originOf(uri) == kOwnOrigin;
}

gboolean onPermissionRequest(WebKitWebView* view, WebKitPermissionRequest* request, gpointer) {
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request) && isOwnPage(view)) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
  return TRUE;
}

}  // namespace

void allowOwnNotifications(WebKitWebContext* context) {
  WebKitSecurityOrigin* own =
      webkit_security_origin_new_for_uri((std::string(kOwnOrigin) + "/").c_str());
  // The list holds the own origin as the only allowed origin, with no denied ones, and is freed
  // together with its origin right after the call.
  GList* allowed = g_list_append(nullptr, own);
  webkit_web_context_initialize_notification_permissions(context, allowed, nullptr);
  g_list_free(allowed);
  webkit_security_origin_unref(own);
}

void decidePermissions(WebKitWebView* view) {
  g_signal_connect(view, "permission-request", G_CALLBACK(guarded<onPermissionRequest>), nullptr);
}

}  // namespace inkwhirl::linux_host
