// The scripts that carry bridge calls between a page and the host. The page-side object lives in
// the page's own world; the relay lives in an isolated world, the only one that can reach the
// host's message handler. They talk by DOM events on the document.
#pragma once

#include <string>
#include <string_view>

namespace inkwhirl::linux_host {

inline constexpr std::string_view kBridgeWorld = "inkwhirl-bridge";
inline constexpr std::string_view kBridgeHandler = "inkwhirl";
inline constexpr std::string_view kChooserHandler = "inkwhirlChooser";

// Defines window.inkwhirlBridge.invoke(command, args) → Promise. `key` is this run's bridge key.
inline std::string pageBridgeScript(std::string_view key) {
  return R"JS((() => {
  const key = ")JS" +
         std::string(key) + R"JS(";
  const pending = new Map();
  let lastId = 0;
  document.addEventListener('inkwhirl:reply', (event) => {
    let reply;
    try { reply = JSON.parse(event.detail); } catch { return; }
    const call = pending.get(reply.id);
    if (!call) return;
    pending.delete(reply.id);
    if (reply.ok) call.resolve(reply.value);
    else call.reject(new Error(typeof reply.value === 'string' ? reply.value : JSON.stringify(reply.value)));
  });
  const invoke = (command, args) => new Promise((resolve, reject) => {
    const id = ++lastId;
    const message = JSON.stringify({ key, cmd: command, args: args === undefined ? {} : args });
    pending.set(id, { resolve, reject });
    document.dispatchEvent(new CustomEvent('inkwhirl:invoke', { detail: JSON.stringify({ id, message }) }));
  });
  Object.defineProperty(window, 'inkwhirlBridge', { value: Object.freeze({ invoke }) });
})();)JS";
}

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
