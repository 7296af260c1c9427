// The page side of the script bridge in WebView2: window.inkwhirlBridge.invoke posts the call as
// a web message and the host answers with one. The script is added to every document; it
// defines the bridge only in the top frame of a page of the own origin.
#pragma once

#include <string>
#include <string_view>

namespace inkwhirl::windows {

inline std::string pageBridgeScript(std::string_view origin, std::string_view key) {
  return R"JS((() => {
  if (window !== window.top || location.origin !== ")JS" +
         std::string(origin) + R"JS(") return;
  const webview = window.chrome && window.chrome.webview;
  if (!webview) return;
  const key = ")JS" +
         std::string(key) + R"JS(";
  const pending = new Map();
  let lastId = 0;
  webview.addEventListener('message', (event) => {
    const answer = event.data;
    const call = answer && pending.get(answer.id);
    if (!call) return;
    pending.delete(answer.id);
    let reply;
    try { reply = JSON.parse(answer.reply); } catch { reply = { ok: false, value: 'bad bridge reply' }; }
    if (reply.ok) call.resolve(reply.value);
    else call.reject(new Error(typeof reply.value === 'string' ? reply.value : JSON.stringify(reply.value)));
  });
  const invoke = (command, args) => new Promise((resolve, reject) => {
    const id = ++lastId;
    const message = JSON.stringify({ key, cmd: command, args: args === undefined ? {} : args });
    pending.set(id, { resolve, reject });
    webview.postMessage(JSON.stringify({ id, message }));
  });
  Object.defineProperty(window, 'inkwhirlBridge', { value: Object.freeze({ invoke }) });
})();)JS";
}

}  // namespace inkwhirl::windows
