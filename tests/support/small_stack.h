// Runs a callable on a thread of its own with a small stack, for the tests that check a walk over
// a tree of any shape keeps off the call stack: a walk that recurses once per frame of a deep tree
// runs off the end of such a stack (the guard page below it faults and the program dies), where
// the main thread's 8 MiB would hide it for all but the largest trees.
//
// The callable's result is handed back and what it throws is thrown again on the caller's thread.
// GoogleTest's non-fatal checks made inside it still count; a fatal one only leaves the callable,
// so the tests return what they found and check it on their own thread.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <exception>
#include <optional>
#include <system_error>
#include <type_traits>
#include <utility>

namespace testutil {

// A quarter of a MiB: ample for any of the game's walks done without recursion, in the sanitizer
// build too, while 40,000 frames recursed through at even 16 bytes a frame (a return address and
// one saved register) need 640 KiB.
inline constexpr size_t kSmallStackBytes = 256 * 1024;

template <typename Fn>
std::invoke_result_t<Fn&> RunOnSmallStack(Fn&& fn, size_t stackBytes = kSmallStackBytes) {
  using Result = std::invoke_result_t<Fn&>;
  using Held = std::conditional_t<std::is_void_v<Result>, bool, Result>;
  struct Call {
    Fn& fn;
    std::optional<Held> result;
    std::exception_ptr error;
  } call{fn, std::nullopt, nullptr};

  auto body = [](void* arg) -> void* {
    Call& c = *static_cast<Call*>(arg);
    try {
      if constexpr (std::is_void_v<Result>) {
        c.fn();
        c.result.emplace(true);
      } else {
        c.result.emplace(c.fn());
      }
    } catch (...) {
      c.error = std::current_exception();
    }
    return nullptr;
  };

  pthread_attr_t attr;
  int err = pthread_attr_init(&attr);
  if (err == 0) err = pthread_attr_setstacksize(&attr, stackBytes);
  pthread_t thread;
  if (err == 0) err = pthread_create(&thread, &attr, body, &call);
  pthread_attr_destroy(&attr);
  if (err != 0) throw std::system_error(err, std::generic_category(), "small-stack thread");
  pthread_join(thread, nullptr);
  if (call.error) std::rethrow_exception(call.error);
  if constexpr (!std::is_void_v<Result>) return std::move(*call.result);
}

}  // namespace testutil
