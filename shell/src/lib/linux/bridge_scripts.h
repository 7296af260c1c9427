// The scripts that carry bridge calls between a page and the host. The page-side object lives in
// the page's own world; the relay lives in an isolated world, the only one that can reach the
// host's message handler. They talk by DOM events on the document.
#pragma once

#include <string_view>

namespace inkwhirl::linux_host {

inline constexpr std::string_view kBridgeWorld = "inkwhirl-bridge";
inline constexpr std::string_view kBridgeHandler = "inkwhirl";
inline constexpr std::string_view kChooserHandler = "inkwhirlChooser";

// The page bridge's transport: calls and answers go by DOM events to and from the relay.
inline constexpr std::string_view kPageTransport =
    R"JS(  document.addEventListener('inkwhirl:reply', (event) => {
    let reply;
    try { reply = JSON.parse(event.detail); } catch { return; }
    settle(reply.id, reply);
  });
  const send = (id, message) =>
    document.dispatchEvent(new CustomEvent('inkwhirl:invoke', { detail: JSON.stringify({ id, message }) }));)JS";

inline constexpr std::string_view kRelayScript = R"JS((() => {
  const handler = window.webkit.messageHandlers.inkwhirl;
  document.addEventListener('inkwhirl:invoke', async (event) => {
    let request;
    try { request = JSON.parse(event.detail); } catch { return; }
    if (typeof request.message !== 'string') return;
    let reply;
    try {
      reply = JSON.parse(await handler.postMessage(request.message));
    } catch (error) {
      reply = { ok: false, value: String(error && error.message ? error.message : error) };
    }
    document.dispatchEvent(new CustomEvent('inkwhirl:reply', { detail: JSON.stringify({ id: request.id, ok: reply.ok, value: reply.value }) }));
  });
  // The web view does not pass a file input's accepted extensions to the file chooser; the host
  // learns them here, before the input opens its chooser.
  const chooser = window.webkit.messageHandlers.inkwhirlChooser;
  document.addEventListener('click', (event) => {
    const input = event.target;
    if (input instanceof HTMLInputElement && input.type === 'file') chooser.postMessage(input.accept);
  }, true);
})();)JS";

}  // namespace inkwhirl::linux_host
