// Fuzzes the script bridge's dispatch with the real key check and origin rules: the message is
// either the raw input or a message built from it around the right key, a wrong one or none, for
// the own origin, look-alikes and other pages.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "bridge.h"
#include "serving.h"

namespace {

using inkwhirl::BridgeHost;
using inkwhirl::BridgeReply;
using inkwhirl::CommandCall;

const inkwhirl::BridgeKey kKey = {0x10, 0x32, 0x54, 0x76, 0x98, 0xba, 0xdc, 0xfe,
                                  0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};

// The program's commands, without their side effects: each replies once with what it was given.
bool commandHandler(CommandCall& call) {
  if (call.command != "machine_id" && !call.command.starts_with("asset_token_")) return false;
  call.reply({true, call.arguments});
  return true;
}

void check(bool holds) {
  if (!holds) __builtin_trap();
}

// Whether the message is a JSON object whose "key" is this run's key: the one rule for answers.
bool carriesKey(const std::string& message, const std::string& keyText) {
  const nlohmann::json parsed = nlohmann::json::parse(message, nullptr, false);
  if (!parsed.is_object()) return false;
  const auto key = parsed.find("key");
  return key != parsed.end() && key->is_string() && key->get<std::string>() == keyText;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const inkwhirl::PermissionTable permissions;
  static const BridgeHost host{kKey, commandHandler, &permissions};
  static const std::string keyText = inkwhirl::bridgeKeyText(kKey);

  FuzzedDataProvider input(data, size);
  const char* const pages[] = {"app://localhost/index.html", "app://localhost",
                               "app://localhost.evil/x", "http://127.0.0.1:5184/", ""};
  const std::string page = input.ConsumeBool() ? input.ConsumeRandomLengthString(64)
                                               : pages[input.ConsumeIntegralInRange(0, 4)];
  const int form = input.ConsumeIntegralInRange(0, 3);
  std::string message;
  if (form == 0) {
    message = input.ConsumeRemainingBytesAsString();
  } else {
    nlohmann::json built = nlohmann::json::object();
    if (form == 1) {
      built["key"] = keyText;
    } else if (form == 2) {
      built["key"] = input.ConsumeRandomLengthString(40);
    }
    built["cmd"] = input.ConsumeRandomLengthString(40);
    const nlohmann::json args =
        nlohmann::json::parse(input.ConsumeRemainingBytesAsString(), nullptr, false);
    if (!args.is_discarded()) built["args"] = args;
    message = built.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }

  const std::optional<BridgeReply> reply = inkwhirl::dispatchBridgeMessage(host, message, page);
  check(reply.has_value() == carriesKey(message, keyText));
  if (reply) {
    const bool local = inkwhirl::originOf(page) == inkwhirl::kOwnOrigin;
    if (!local) check(!reply->ok);  // no command answers a page of another origin
    const std::string text = inkwhirl::bridgeReplyText(*reply);
    check(nlohmann::json::accept(text));
  }
  return 0;
}
