/*
 * Tests dispatchBridgeMessage, handleInvoke and bridgeKeyText. Most tests build a BridgeHost over
 * a RecordingHandler and a default PermissionTable, send JSON text made by message(), and check
 * three things: whether a reply comes back, its ok flag and value, and which arguments reached the
 * handler. No reply means the message was dropped, and a reply with ok false means it was refused.
 * The case tables vary the key, the page's origin, the command's spelling and type, and the shape
 * of the arguments.
 */
#include <gtest/gtest.h>

#include "bridge.h"
#include "serving.h"

namespace inkwhirl {
namespace {

using nlohmann::json;

// The last byte is 255, so the key text ends in "ff", which the key-text test uses to see
// lower-case digits; the `wrong` key below differs from this one only in that last byte.
const BridgeKey kKey = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 255};
// An address under the host's own origin.
std::string own(const std::string& rest) {
  // Prefixes kOwnOrigin, so own(".evil.example/x") gives a look-alike address that begins with the
  // own origin's text yet must be refused as another origin.
  return std::string(kOwnOrigin) + rest;
}

const std::string kOwnPage = own("/index.html");
constexpr const char* kForeignPage = "http://127.0.0.1:5184/index.html";

// Stands in for handleInvoke: takes machine_id only, recording the arguments it saw.
struct RecordingHandler {
  // Points at a vector owned by the test, so the test can read, after dispatch through the host,
  // every argument the handler saw.
  std::vector<json>* seen;
  bool operator()(CommandCall& call) const {
    if (call.command != "machine_id") return false;
    seen->push_back(call.arguments);
    call.reply({true, "guid-text"});
    return true;
  }
};

// Leaves out "args" when it is null, so the default sends a message with no "args" field at all.
std::string message(const std::string& key, const json& command, const json& args = json()) {
  json m = {{"key", key}, {"cmd", command}};
  if (!args.is_null()) m["args"] = args;
  return m.dump();
}

struct DispatchCase {
  std::string key;
  std::string page;
  json command;
  // nullopt means the message is dropped with no answer.
  std::optional<BridgeReply> reply;  // nothing: dropped
  const char* why;
};

// A matching key with the own origin and exactly "machine_id" reaches the handler; other spellings
// get "not found"; host-service names, and every command from another origin, get "not allowed by
// ACL"; a wrong or empty key gets no reply even from a foreign page.
TEST(DispatchBridgeMessage, KeyOriginAndCommandDecideTheAnswer) {
  const std::string good = bridgeKeyText(kKey);
  const std::string wrong = "0102030405060708090a0b0c0d0e0f00";
  const auto ok = [](const char* value) { return std::optional(BridgeReply{true, value}); };
  const auto refused = [](const std::string& text) {
    return std::optional(BridgeReply{false, text});
  };
  // The foreign rows show the origin is judged before the command lookup: "foo" from a foreign
  // page is "not allowed by ACL", not "not found".
  const DispatchCase cases[] = {
      {good, kOwnPage, "machine_id", ok("guid-text"), "own page, program command"},
      {good, own("/"), "machine_id", ok("guid-text"), "own origin root"},
      {good, kOwnPage, "Machine_id", refused("Command Machine_id not found"), "letter case"},
      {good, kOwnPage, "machine_id ", refused("Command machine_id  not found"), "added blank"},
      {good, kOwnPage, "MachineId", refused("Command MachineId not found"), "camel case"},
      {good, kOwnPage, "foo", refused("Command foo not found"), "unknown"},
      {good, kOwnPage, "plugin:window|close",
       refused("Command plugin:window|close not allowed by ACL"), "host service"},
      {good, kOwnPage, "plugin:path|resolve_directory",
       refused("Command plugin:path|resolve_directory not allowed by ACL"), "host service"},
      {good, kForeignPage, "machine_id", refused("Command machine_id not allowed by ACL"),
       "foreign origin"},
      {good, own(".evil.example/x"), "machine_id", refused("Command machine_id not allowed by ACL"),
       "look-alike origin"},
      {good, "", "machine_id", refused("Command machine_id not allowed by ACL"), "no address"},
      {good, kForeignPage, "foo", refused("Command foo not allowed by ACL"), "foreign, unknown"},
      {good, kForeignPage, "asset_token_get", refused("Command asset_token_get not allowed by ACL"),
       "foreign, token"},
      {good, kForeignPage, "plugin:window|close",
       refused("Command plugin:window|close not allowed by ACL"), "foreign, host service"},
      {wrong, kOwnPage, "machine_id", std::nullopt, "wrong key"},
      {"", kOwnPage, "machine_id", std::nullopt, "empty key"},
      {wrong, kForeignPage, "plugin:window|close", std::nullopt, "wrong key wins"},
  };
  const PermissionTable permissions;
  for (const DispatchCase& c : cases) {
    std::vector<json> seen;
    // A fresh vector and host for each case, so each case's handler count stands alone.
    const BridgeHost host{kKey, RecordingHandler{&seen}, &permissions};
    const std::optional<BridgeReply> reply =
        dispatchBridgeMessage(host, message(c.key, c.command), c.page);
    ASSERT_EQ(reply.has_value(), c.reply.has_value()) << c.why;
    if (reply) {
      EXPECT_EQ(reply->ok, c.reply->ok) << c.why;
      EXPECT_EQ(reply->value, c.reply->value) << c.why;
    }
    // The handler runs once for an ok answer and never for a refused or dropped one, so refusal
    // happens before the handler is reached.
    EXPECT_EQ(seen.size(), c.reply && c.reply->ok ? 1u : 0u) << c.why;
  }
}

// Text that is not JSON, a non-object, an object without "key" and a non-text key are all treated
// like a wrong key: no reply and no handler call.
TEST(DispatchBridgeMessage, MalformedMessagesAreDroppedLikeAWrongKey) {
  std::vector<json> seen;
  const PermissionTable permissions;
  const BridgeHost host{kKey, RecordingHandler{&seen}, &permissions};
  for (const char* text : {"", "not json", "[]", "{\"cmd\":\"machine_id\"}", "{\"key\":7}"}) {
    EXPECT_EQ(dispatchBridgeMessage(host, text, kOwnPage), std::nullopt) << text;
  }
  EXPECT_TRUE(seen.empty());
}

TEST(DispatchBridgeMessage, ArgumentsReachTheHandlerAndDoNotChangeTheAnswer) {
  std::vector<json> seen;
  const PermissionTable permissions;
  const BridgeHost host{kKey, RecordingHandler{&seen}, &permissions};
  const std::string key = bridgeKeyText(kKey);
  // json() is null, so message() omits "args"; the expected list below shows it still reaches the
  // handler as an empty object.
  for (const json& args : {json(), json::object(), json{{"extra", 1}}, json::array({1, 2})}) {
    const auto reply = dispatchBridgeMessage(host, message(key, "machine_id", args), kOwnPage);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->value, "guid-text");
  }
  EXPECT_EQ(seen, (std::vector<json>{json::object(), json::object(), json{{"extra", 1}},
                                     json::array({1, 2})}));
}

// A numeric command name is refused as unknown, and the refusal prints its JSON text: "Command 42
// not found".
TEST(DispatchBridgeMessage, NonTextCommandNamesAreUnknown) {
  std::vector<json> seen;
  const PermissionTable permissions;
  const BridgeHost host{kKey, RecordingHandler{&seen}, &permissions};
  const auto reply = dispatchBridgeMessage(host, message(bridgeKeyText(kKey), 42), kOwnPage);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->value, "Command 42 not found");
}

// handleInvoke claims asset_token_set by returning true, but replies with an error unless "token"
// is text in an args object; an empty object, a number, null, an array and a bare string all get
// the same message.
TEST(HandleInvoke, AssetTokenSetWantsATextToken) {
  for (const json& args : {json::object(), json{{"token", 42}}, json{{"token", nullptr}},
                           json::array({"tk"}), json("tk")}) {
    std::optional<BridgeReply> reply;
    CommandCall call{"asset_token_set", args, own(""),
                     [&reply](BridgeReply r) { reply = std::move(r); }};
    EXPECT_TRUE(handleInvoke(call));
    ASSERT_TRUE(reply) << args;
    EXPECT_FALSE(reply->ok) << args;
    EXPECT_EQ(reply->value, "asset_token_set 需要文本参数 token") << args;
  }
}

// Commands it does not take return false, and the reply callback must not run; FAIL() in the
// callback catches any call.
TEST(HandleInvoke, LeavesOtherCommandsToTheHost) {
  for (const char* name : {"foo", "Machine_id", "asset_token", "plugin:window|close"}) {
    CommandCall call{name, json::object(), own(""), [](BridgeReply) { FAIL(); }};
    EXPECT_FALSE(handleInvoke(call)) << name;
  }
}

// Each of the 16 bytes becomes two lower-case hex digits: 1 gives "01" and 255 gives "ff".
TEST(BridgeKeyText, IsThirtyTwoLowerCaseHexDigits) {
  EXPECT_EQ(bridgeKeyText(kKey), "0102030405060708090a0b0c0d0e0fff");
}

}  // namespace
}  // namespace inkwhirl
