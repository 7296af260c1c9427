// Callbacks handed to C libraries (the toolkit, the web view) must not let an exception escape:
// unwinding through C frames is undefined. `guarded<f>` is `f` with every exception caught,
// reported on standard error and turned into a value-initialised result.
#pragma once

#include <exception>
#include <iostream>
#include <type_traits>

namespace inkwhirl::detail {

inline void reportEscapedException(const char* what) noexcept {
  try {
    std::cerr << "inkwhirl: a callback failed: " << what << '\n';
  } catch (...) {
  }
}

template <auto Callback>
struct Guard;

template <typename R, typename... Args, R (*Callback)(Args...)>
struct Guard<Callback> {
  static R call(Args... args) noexcept {
    try {
      return Callback(args...);
    } catch (const std::exception& error) {
      reportEscapedException(error.what());
    } catch (...) {
      reportEscapedException("an exception of unknown type");
    }
    if constexpr (!std::is_void_v<R>) return R{};
  }
};

}  // namespace inkwhirl::detail

namespace inkwhirl {

template <auto Callback>
inline constexpr auto guarded = &detail::Guard<Callback>::call;

}  // namespace inkwhirl
