/*
 * Tests guarded and guardedCall, which run a function and give back its result, or a default when
 * it throws anything. It also tests bridgeReplyText, which replaces invalid UTF-8 where a strict
 * encode would throw. encodeRawReply reproduces that throw so the test can show the guard
 * absorbing it.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "bridge.h"
#include "callback_guard.h"

namespace inkwhirl {
namespace {

// Counts calls to answer, to show that guarded runs its function exactly once.
int timesCalled = 0;

int answer(int x) {
  ++timesCalled;
  return x * 2;
}

// What a web-view callback did before the reply was made safe: encoding a reply that holds
// invalid UTF-8 throws.
int encodeRawReply(int) {
  // dump() with the default strict error handler throws type_error on the lone 0xff byte.
  const nlohmann::json envelope = {{"ok", true}, {"value", "\xff"}};
  return static_cast<int>(envelope.dump().size());
}

void throwsOther() {
  throw 42;
}

TEST(Guarded, PassesThroughAndTurnsExceptionsIntoTheDefault) {
  timesCalled = 0;
  EXPECT_EQ(guarded<answer>(21), 42);
  EXPECT_EQ(timesCalled, 1);
  EXPECT_THROW(encodeRawReply(0), nlohmann::json::type_error);
  // The type_error becomes the default int, 0.
  EXPECT_EQ(guarded<encodeRawReply>(0), 0);
  EXPECT_NO_THROW(guarded<throwsOther>());
  // The wrapper is noexcept, so it can be handed to callers where an escaping exception must not
  // occur.
  static_assert(noexcept(guarded<answer>(0)));
}

TEST(GuardedCall, GivesTheBodysResultOrTheFailureResult) {
  EXPECT_EQ(guardedCall([] { return 7; }, -1), 7);
  EXPECT_EQ(guardedCall([]() -> int { throw std::runtime_error("bad"); }, -1), -1);
  // With no failure value given, a throw gives the value-initialised int 0.
  EXPECT_EQ(guardedCall([]() -> int { throw 42; }), 0);
  EXPECT_NO_THROW(guardedCall([] { throw std::runtime_error("bad"); }));
}

TEST(BridgeReplyText, ReplacesInvalidUtf8InsteadOfThrowing) {
  EXPECT_EQ(bridgeReplyText({true, "guid"}), R"({"ok":true,"value":"guid"})");
  // Each invalid byte becomes one U+FFFD (EF BF BD), and in the next case the cut-short lead byte
  // 0xc3 inside an object key is replaced too.
  EXPECT_EQ(bridgeReplyText({false, "bad \xff\xfe end"}),
            "{\"ok\":false,\"value\":\"bad \xEF\xBF\xBD\xEF\xBF\xBD end\"}");
  EXPECT_EQ(bridgeReplyText({true, nlohmann::json{{"k\xc3", "v"}}}),
            "{\"ok\":true,\"value\":{\"k\xEF\xBF\xBD\":\"v\"}}");
  EXPECT_EQ(bridgeReplyText({true, nullptr}), R"({"ok":true,"value":null})");
}

}  // namespace
}  // namespace inkwhirl
