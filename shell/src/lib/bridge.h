// The script bridge: how a page's call reaches a command and how its promise is settled.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "context.h"

namespace inkwhirl {

// Written into the bridge script of every own page and expected back with every message.
using BridgeKey = std::array<unsigned char, 16>;

std::string bridgeKeyText(const BridgeKey& key);

// How a call ends: the promise resolves with `value`, or rejects with it (an error text).
struct BridgeReply {
  bool ok = false;
  nlohmann::json value;
};

// One call as the command handler receives it.
struct CommandCall {
  std::string command;
  nlohmann::json arguments;
  std::string origin;                      // the calling page's origin as the host sees it
  std::function<void(BridgeReply)> reply;  // used once
};

// Takes the call and replies, or returns false to leave it to the host, which refuses it.
using CommandHandler = std::function<bool(CommandCall&)>;

// Commands of the host's own services carry this prefix.
inline constexpr std::string_view kHostServicePrefix = "plugin:";

// The program's command handler: `machine_id`, and `asset_token_get`, `asset_token_set` and
// `asset_token_clear` for the asset service's access token.
bool handleInvoke(CommandCall& call);

struct BridgeHost {
  BridgeKey key;
  CommandHandler handler;
  const PermissionTable* permissions;
};

// Dispatches one bridge message, the JSON text {"key", "cmd", "args"} the page sent, for a page
// whose current address is `pageAddress`. Returns the reply, or nothing when the message is
// dropped for a wrong key (a line goes to standard error).
std::optional<BridgeReply> dispatchBridgeMessage(const BridgeHost& host, std::string_view message,
                                                 std::string_view pageAddress);

// The reply as the page's relay reads it, the JSON text {"ok", "value"}. Texts that are not valid
// UTF-8 (a token another program stored, say) have each invalid sequence replaced by U+FFFD.
std::string bridgeReplyText(const BridgeReply& reply);

// The page side of the bridge, defining window.inkwhirlBridge.invoke(command, args) → Promise for
// the run's bridge key `key`. `transport` is the backend's part, JavaScript run in the script's
// scope: it defines `send(id, message)`, which carries a call's message text to the host, and
// hands each answer to `settle(id, reply)`, the reply being the {ok, value} the host sent. It
// may end the script with `return` where a page must have no bridge.
std::string pageBridgeScript(std::string_view key, std::string_view transport);

}  // namespace inkwhirl
