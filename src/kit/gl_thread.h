// The 3D thread: the one thread of the process that owns every off-screen OpenGL context (the 3D
// models' layer, the 3D device's back buffers) and makes every GL call. Mesa keeps one current
// context per thread, shared by its off-screen renderer and by any OpenGL that SDL or a library
// might use for a window; with all our GL on a thread of its own, no other code ever finds one
// of our contexts current, and we never find one of theirs.
//
// A job runs synchronously: the caller posts it and waits until it has run, so the game stays one
// sequence of steps (and replays stay deterministic); the caller's memory is the job's to read and
// write meanwhile. The pictures come out exactly as if drawn on the caller's thread.
#pragma once

#include <type_traits>
#include <utility>

namespace kit {

// Runs fn(arg) on the 3D thread (started on first use) and returns once it has run. An exception
// the job throws is thrown again here. On the 3D thread itself it runs at once.
void RunOnGlThreadRaw(void (*fn)(void*), void* arg);

template <typename Job>
void RunOnGlThread(Job&& job) {
  using J = std::remove_reference_t<Job>;
  RunOnGlThreadRaw([](void* p) { (*static_cast<J*>(p))(); },
                   const_cast<void*>(static_cast<const void*>(&job)));
}

// True on the 3D thread.
bool OnGlThread();

}  // namespace kit
