#include "kit/gl_thread.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>

namespace kit {

namespace {

// One job slot. A caller takes `call`, fills the slot and bumps `posted`; the thread runs the job
// and sets `done` to the same number.
struct GlThread {
  std::mutex call;
  std::atomic<uint32_t> posted{0};
  std::atomic<uint32_t> done{0};
  void (*fn)(void*) = nullptr;
  void* arg = nullptr;
  std::exception_ptr thrown;
};

thread_local bool onGlThread = false;

// Waits until `value` differs from `old`: first by watching it for up to `spin` (a job or the
// next job of a picture is usually that close, and waking a sleeping thread costs tens of
// microseconds), then asleep.
uint32_t WaitForChange(const std::atomic<uint32_t>& value, uint32_t old,
                       std::chrono::microseconds spin) {
  const auto end = std::chrono::steady_clock::now() + spin;
  for (int n = 0;; ++n) {
    const uint32_t now = value.load(std::memory_order_acquire);
    if (now != old) return now;
    if ((n & 63) == 63 && std::chrono::steady_clock::now() >= end) break;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  for (;;) {
    value.wait(old, std::memory_order_acquire);
    const uint32_t now = value.load(std::memory_order_acquire);
    if (now != old) return now;
  }
}

void Serve(GlThread* t) {
  onGlThread = true;
  pthread_setname_np(pthread_self(), "zuvo-3d");
  uint32_t seen = 0;
  for (;;) {
    seen = WaitForChange(t->posted, seen, std::chrono::microseconds(200));
    try {
      t->fn(t->arg);
    } catch (...) {
      t->thrown = std::current_exception();
    }
    t->done.store(seen, std::memory_order_release);
    t->done.notify_one();
  }
}

// Started on first use and never stopped: it sleeps between jobs, and GL work may still be asked
// for while the process ends (a device released by a static's destructor).
std::atomic<GlThread*> running{nullptr};
std::mutex starting;

// A forked child has no 3D thread: it starts one of its own when it needs one.
void ForgetThreadInChild() { running.store(nullptr); }

GlThread* TheThread() {
  GlThread* t = running.load(std::memory_order_acquire);
  if (t != nullptr) return t;
  std::lock_guard<std::mutex> lock(starting);
  t = running.load(std::memory_order_acquire);
  if (t != nullptr) return t;
  static std::once_flag atfork;
  std::call_once(atfork, [] { pthread_atfork(nullptr, nullptr, ForgetThreadInChild); });
  t = new GlThread();
  std::thread worker(Serve, t);
  worker.detach();
  running.store(t, std::memory_order_release);
  return t;
}

// The one place the Mesa setting is written (see kMesaRasterThreads).
void SetMesaRasterThreads() { setenv("LP_NUM_THREADS", kMesaRasterThreads, 1); }

[[maybe_unused]] const bool mesaRasterThreadsSet = (SetMesaRasterThreads(), true);

}  // namespace

bool OnGlThread() { return onGlThread; }

void RunOnGlThreadRaw(void (*fn)(void*), void* arg) {
  if (onGlThread) {
    fn(arg);
    return;
  }
  GlThread* t = TheThread();
  std::exception_ptr thrown;
  {
    std::lock_guard<std::mutex> lock(t->call);
    t->fn = fn;
    t->arg = arg;
    const uint32_t ticket = t->posted.load(std::memory_order_relaxed) + 1;
    t->posted.store(ticket, std::memory_order_release);
    t->posted.notify_one();
    for (uint32_t d = t->done.load(std::memory_order_acquire); d != ticket;)
      d = WaitForChange(t->done, d, std::chrono::microseconds(2000));
    thrown = std::exchange(t->thrown, nullptr);
  }
  if (thrown) std::rethrow_exception(thrown);
}

}  // namespace kit
