/*
 * Connects WebKit's script messages to dispatchBridgeMessage. installBridge injects the page
 * script into the page's world and the relay into the bridge world, both at document start. It
 * registers the handler in the bridge world only. Each message the relay posts reaches
 * onBridgeMessage, which dispatches it against the view's current address. The reply text goes
 * back to the relay's awaited postMessage.
 */
#include "bridge_transport.h"

#include <string>

#include "../callback_guard.h"
#include "../serving.h"
#include "bridge_scripts.h"
#include "gobject_ptr.h"

namespace inkwhirl::linux_host {
namespace {

// Allocated on the heap for each installBridge call and deleted by freeTransport when the signal
// connection is destroyed.
struct Transport {
  const BridgeHost* bridge;
  WebKitWebView* view;  // the only view whose pages carry the bridge
};

gboolean onBridgeMessage(WebKitUserContentManager*, JSCValue* value,
                         WebKitScriptMessageReply* reply, gpointer data) {
  const auto* transport = static_cast<const Transport*>(data);
  // A non-string message becomes empty text, which fails to parse and is dropped as having a wrong
  // key.
  GCharPtr message(jsc_value_is_string(value) ? jsc_value_to_string(value) : g_strdup(""));
  const char* uri = webkit_web_view_get_uri(transport->view);
  const std::optional<BridgeReply> answer =
      dispatchBridgeMessage(*transport->bridge, message.get(), uri ? uri : "");
  if (!answer) return TRUE;  // dropped: no reply is sent

  GObjectPtr<JSCValue> text(
      jsc_value_new_string(jsc_value_get_context(value), bridgeReplyText(*answer).c_str()));
  webkit_script_message_reply_return_value(reply, text.get());
  return TRUE;
}

void freeTransport(gpointer transport, GClosure*) {
  delete static_cast<Transport*>(transport);
}

}  // namespace

void installBridge(WebKitUserContentManager* manager, WebKitWebView* view,
                   const BridgeHost& bridge) {
  // Matches every path under the own origin, so pages from other origins get neither script.
  const std::string allowPattern = std::string(kOwnOrigin) + "/*";
  const char* const allowList[] = {allowPattern.c_str(), nullptr};
  const std::string pageScript = pageBridgeScript(bridgeKeyText(bridge.key), kPageTransport);
  const std::string relayScript(kRelayScript);
  const std::string world(kBridgeWorld);
  const std::string handler(kBridgeHandler);

  WebKitUserScript* page =
      webkit_user_script_new(pageScript.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowList, nullptr);
  WebKitUserScript* relay = webkit_user_script_new_for_world(
      relayScript.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world.c_str(), allowList, nullptr);
  webkit_user_content_manager_add_script(manager, relay);
  webkit_user_content_manager_add_script(manager, page);
  webkit_user_script_unref(relay);
  webkit_user_script_unref(page);

  // Wrapped by guarded so that an exception is reported and never unwinds through WebKit's C
  // frames.
  g_signal_connect_data(manager, ("script-message-with-reply-received::" + handler).c_str(),
                        G_CALLBACK(guarded<onBridgeMessage>), new Transport{&bridge, view},
                        freeTransport, GConnectFlags{});
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, handler.c_str(),
                                                                         world.c_str());
}

}  // namespace inkwhirl::linux_host
