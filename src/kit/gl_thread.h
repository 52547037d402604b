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

// Mesa's rasteriser threads for our contexts (LP_NUM_THREADS): none, so it draws on the 3D thread
// itself. For pictures this small, handing the tiles to worker threads and waiting for them costs
// more than it saves (measured). The setting is ours whatever the user's environment says. Mesa
// reads it once, when the process makes its first context, so it is put into the environment
// once, as the program starts: by a static initialiser of gl_thread.cpp, which every program that
// can make one of our contexts links, before main and so before any thread of ours (or of the
// libraries the kit starts) could read the environment while it changes. Nothing else writes it;
// making a context leaves the environment alone.
inline constexpr const char* kMesaRasterThreads = "0";

}  // namespace kit
