// Callbacks handed to C libraries (the toolkit, the web view) must not let an exception escape:
// unwinding through C frames is undefined. `guardedCall` runs a callable with every exception
// caught, reported on standard error and turned into a result of its own; `guarded<f>` is the
// function `f` run that way.
#pragma once

#include <exception>
#include <iostream>
#include <type_traits>
#include <utility>

namespace inkwhirl {
namespace detail {

inline void reportEscapedException(const char* what) noexcept {
  try {
    std::cerr << "inkwhirl: a callback failed: " << what << '\n';
  } catch (...) {
  }
}

}  // namespace detail

// Runs `body`. When it throws, the exception is reported and the result is made from `onFailure`
// (given nothing: value-initialised).
template <typename Body, typename... Failure>
auto guardedCall(Body&& body, Failure&&... onFailure) noexcept -> std::invoke_result_t<Body> {
  try {
    return std::forward<Body>(body)();
  } catch (const std::exception& error) {
    detail::reportEscapedException(error.what());
  } catch (...) {
    detail::reportEscapedException("an exception of unknown type");
  }
  using R = std::invoke_result_t<Body>;
  if constexpr (!std::is_void_v<R>) return R{std::forward<Failure>(onFailure)...};
}

namespace detail {

template <auto Callback>
struct Guard;

template <typename R, typename... Args, R (*Callback)(Args...)>
struct Guard<Callback> {
  static R call(Args... args) noexcept {
    return guardedCall([&]() -> R { return Callback(args...); });
  }
};

}  // namespace detail

template <auto Callback>
inline constexpr auto guarded = &detail::Guard<Callback>::call;

}  // namespace inkwhirl
