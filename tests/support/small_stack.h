// Runs a callable on a thread of its own with a small stack, for the tests that check a walk over
// a tree of any shape keeps off the call stack: a walk that recurses once per frame of a deep tree
// runs off the end of such a stack into the guard page below it and the program dies, where the
// main thread's 8 MiB would hide it for all but the largest trees. The stack is filled with a
// pattern first, so that how deep the callable went can be read off it afterwards (for trees too
// small to run off any stack, whose walks must still not take stack in proportion to them).
//
// The callable's result is handed back and what it throws is thrown again on the caller's thread.
// GoogleTest's non-fatal checks made inside it still count; a fatal one only leaves the callable,
// so the tests return what they found and check it on their own thread.
#pragma once

#include <pthread.h>
#include <sanitizer/asan_interface.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <exception>
#include <optional>
#include <system_error>
#include <type_traits>
#include <utility>

namespace testutil {

// A quarter of a MiB: ample for any of the game's walks done without recursion, in the sanitizer
// build too, while 40,000 frames recursed through at even 16 bytes a frame (a return address and
// the padding that keeps the stack aligned) need 640 KiB.
inline constexpr size_t kSmallStackBytes = 256 * 1024;

namespace small_stack_detail {

inline constexpr unsigned char kPaint = 0xA5;

// The painted bytes at the low end of the stack: those no frame reached. Read after the thread
// is gone, below what the sanitizer still thinks of as its frames.
__attribute__((no_sanitize("address"))) inline size_t Untouched(const unsigned char* stack,
                                                                 size_t bytes) {
  size_t n = 0;
  while (n < bytes && stack[n] == kPaint) ++n;
  return n;
}

// Runs body(arg) on a thread whose stack is `bytes` of fresh memory above a guard page; the bytes
// of it used at the deepest.
inline size_t RunOnOwnStack(void* (*body)(void*), void* arg, size_t bytes) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  bytes = (bytes + page - 1) / page * page;
  void* map = mmap(nullptr, bytes + page, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (map == MAP_FAILED) throw std::system_error(errno, std::generic_category(), "small stack");
  auto* guard = static_cast<unsigned char*>(map);
  unsigned char* stack = guard + page;
  int err = mprotect(guard, page, PROT_NONE) == 0 ? 0 : errno;
  std::memset(stack, kPaint, bytes);
  pthread_attr_t attr;
  if (err == 0) err = pthread_attr_init(&attr);
  if (err == 0) {
    err = pthread_attr_setstack(&attr, stack, bytes);
    pthread_t thread;
    if (err == 0) err = pthread_create(&thread, &attr, body, arg);
    if (err == 0) pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
  }
  const size_t used = bytes - Untouched(stack, bytes);
  ASAN_UNPOISON_MEMORY_REGION(stack, bytes);
  munmap(map, bytes + page);
  if (err != 0) throw std::system_error(err, std::generic_category(), "small-stack thread");
  return used;
}

// Runs fn on a stack of `bytes`: what it returned (or threw), and the stack it used.
template <typename Fn>
auto Run(Fn& fn, size_t bytes) {
  using Result = std::invoke_result_t<Fn&>;
  using Held = std::conditional_t<std::is_void_v<Result>, bool, Result>;
  struct Call {
    Fn& fn;
    std::optional<Held> result;
    std::exception_ptr error;
    size_t used = 0;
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
  call.used = RunOnOwnStack(body, &call, bytes);
  if (call.error) std::rethrow_exception(call.error);
  return call;
}

}  // namespace small_stack_detail

// What fn() returns, run on a stack of `stackBytes`.
template <typename Fn>
std::invoke_result_t<Fn&> RunOnSmallStack(Fn&& fn, size_t stackBytes = kSmallStackBytes) {
  auto call = small_stack_detail::Run(fn, stackBytes);
  if constexpr (!std::is_void_v<std::invoke_result_t<Fn&>>) return std::move(*call.result);
}

// The bytes of stack fn() used at its deepest, run on a stack of `stackBytes` (a MiB: room to
// measure what a small stack would not hold).
template <typename Fn>
size_t StackUsedBy(Fn&& fn, size_t stackBytes = size_t{1} << 20) {
  return small_stack_detail::Run(fn, stackBytes).used;
}

}  // namespace testutil
