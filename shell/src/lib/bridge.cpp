/*
 * Turns a page's bridge message into a command call and its reply. dispatchBridgeMessage parses
 * the JSON and checks its key against the run's key. It refuses pages outside the own origin and
 * host-service commands without a grant, then hands a CommandCall to the host's handler.
 * bridgeReplyText serialises the outcome, and pageBridgeScript builds the page side, which settles
 * each promise by its id.
 */
#include "bridge.h"

#include <iostream>

#include "machine_guid.h"
#include "platform.h"
#include "serving.h"

namespace inkwhirl {
namespace {

BridgeReply refusal(std::string text) {
  return {false, std::move(text)};
}

// A failure of the secret store, as the page sees it. The token itself never appears in it.
BridgeReply secretStoreFailure(const std::string& reason) {
  return {false, "无法访问系统密钥环: " + reason};
}

// Nothing reaches the secret store unless the arguments are an object whose "token" is a string;
// {"token": 5} or an array gets the usage text instead, and success resolves the page's promise
// with null.
BridgeReply assetTokenSet(const nlohmann::json& arguments) {
  const auto token = arguments.is_object() ? arguments.find("token") : arguments.end();
  if (!arguments.is_object() || token == arguments.end() || !token->is_string()) {
    return {false, "asset_token_set 需要文本参数 token"};
  }
  const Result<Done> stored = platform::storeAssetToken(token->get<std::string>());
  return stored ? BridgeReply{true, nullptr} : secretStoreFailure(stored.error());
}

}  // namespace

// Two lowercase hex digits per byte, high nibble first, so the 16-byte key becomes 32 characters;
// byte 0xA7 gives "a7".
std::string bridgeKeyText(const BridgeKey& key) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (unsigned char byte : key) {
    text += kHex[byte >> 4];
    text += kHex[byte & 0x0F];
  }
  return text;
}

// Each recognised command replies once before returning true; an unknown one returns false without
// replying, and the host then refuses it as not found.
bool handleInvoke(CommandCall& call) {
  if (call.command == "machine_id") {
    Result<std::string> guid = readMachineGuid();
    call.reply(guid ? BridgeReply{true, guid.value()} : BridgeReply{false, guid.error()});
  } else if (call.command == "asset_token_get") {
    const Result<std::string> token = platform::lookUpAssetToken();
    call.reply(token ? BridgeReply{true, token.value()} : secretStoreFailure(token.error()));
  } else if (call.command == "asset_token_set") {
    call.reply(assetTokenSet(call.arguments));
  } else if (call.command == "asset_token_clear") {
    const Result<Done> cleared = platform::clearAssetToken();
    call.reply(cleared ? BridgeReply{true, nullptr} : secretStoreFailure(cleared.error()));
  } else {
    return false;
  }
  return true;
}

std::optional<BridgeReply> dispatchBridgeMessage(const BridgeHost& host, std::string_view message,
                                                 std::string_view pageAddress) {
  // Parsed without exceptions: text that is not JSON gives a discarded value, which is not an
  // object, so it is dropped like a wrong key.
  const nlohmann::json parsed = nlohmann::json::parse(message, nullptr, false);
  const nlohmann::json* key =
      parsed.is_object() && parsed.contains("key") ? &parsed["key"] : nullptr;
  if (!key || !key->is_string() || key->get<std::string>() != bridgeKeyText(host.key)) {
    std::cerr << "inkwhirl: dropped a script-bridge message with a wrong bridge key\n";
    return std::nullopt;
  }

  // A missing or non-string cmd is named by its JSON text: no "cmd" gives "null", which from a
  // local page ends as "Command null not found".
  const nlohmann::json& command = parsed.contains("cmd") ? parsed["cmd"] : nlohmann::json();
  const std::string name = command.is_string() ? command.get<std::string>() : command.dump();
  const std::string_view origin = originOf(pageAddress);
  const bool local = origin == kOwnOrigin;

  // Host-service commands need the own origin and a grant; every other command needs only the own
  // origin, so a foreign page gets the same refusal for either kind.
  if (name.starts_with(kHostServicePrefix) && !(local && host.permissions->allows(name))) {
    return refusal("Command " + name + " not allowed by ACL");
  }
  if (!local) return refusal("Command " + name + " not allowed by ACL");

  // The reply lambda writes here by reference, so a reply must be given before the handler
  // returns; a handler that returns true without replying yields nothing, as a dropped message
  // does.
  std::optional<BridgeReply> reply;
  CommandCall call{
      .command = name,
      .arguments = parsed.contains("args") ? parsed["args"] : nlohmann::json::object(),
      .origin = std::string(origin),
      .reply = [&reply](BridgeReply r) { reply = std::move(r); },
  };
  if (!host.handler(call)) return refusal("Command " + name + " not found");
  return reply;
}

std::string bridgeReplyText(const BridgeReply& reply) {
  const nlohmann::json envelope = {{"ok", reply.ok}, {"value", reply.value}};
  return envelope.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string pageBridgeScript(std::string_view key, std::string_view transport) {
  // The key sits between double quotes unescaped, and the hex text bridgeKeyText makes needs no
  // escaping. Each call takes the next id and waits in pending until settle finds it; a second
  // answer for that id is ignored. A failed reply rejects with its value, or the value's JSON text
  // when it is not a string.
  return R"JS((() => {
  const key = ")JS" +
         std::string(key) + R"JS(";
  const pending = new Map();
  let lastId = 0;
  const settle = (id, reply) => {
    const call = pending.get(id);
    if (!call) return;
    pending.delete(id);
    if (reply.ok) call.resolve(reply.value);
    else call.reject(new Error(typeof reply.value === 'string' ? reply.value : JSON.stringify(reply.value)));
  };
)JS" + std::string(transport) +
         R"JS(
  const invoke = (command, args) => new Promise((resolve, reject) => {
    const id = ++lastId;
    const message = JSON.stringify({ key, cmd: command, args: args === undefined ? {} : args });
    pending.set(id, { resolve, reject });
    send(id, message);
  });
  Object.defineProperty(window, 'inkwhirlBridge', { value: Object.freeze({ invoke }) });
})();)JS";
}

}  // namespace inkwhirl
