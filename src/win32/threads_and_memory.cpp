// Sleep, heaps and critical sections.
#include <climits>
#include <cstdlib>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "kit/clock.h"
#include "win32/win32.h"

// kit::WaitMs takes an int, so any wait above INT_MAX is cut to INT_MAX. For example, 0xFFFFFFFF
// waits INT_MAX ms instead of wrapping to a negative count.
void Sleep(DWORD milliseconds) {
  kit::WaitMs(milliseconds > static_cast<DWORD>(INT_MAX) ? INT_MAX
                                                         : static_cast<int>(milliseconds));
}

namespace {

// The blocks one heap has handed out and not yet freed. HeapFree checks this set to refuse a block
// from another heap, and HeapDestroy frees whatever is still in it.
struct Heap {
  std::unordered_set<void*> blocks;
};

// The registry of live heaps. Every heap call holds the lock for its whole body, so heaps can be
// used from several threads.
struct Heaps {
  std::mutex lock;
  std::unordered_map<void*, Heap> live;  // keyed by the handle
};

// A function-local static, built on the first heap call and never before.
Heaps& AllHeaps() {
  static Heaps heaps;
  return heaps;
}

}  // namespace

// The options and both sizes are ignored; a heap grows without limit.
HANDLE HeapCreate(DWORD, SIZE_T, SIZE_T) {
  // A one-byte allocation gives each heap its own address as handle.
  void* handle = std::malloc(1);
  if (handle == nullptr) return nullptr;
  Heaps& h = AllHeaps();
  std::lock_guard<std::mutex> guard(h.lock);
  h.live.emplace(handle, Heap{});
  return handle;
}

LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes) {
  Heaps& h = AllHeaps();
  std::lock_guard<std::mutex> guard(h.lock);
  auto it = h.live.find(heap);
  if (it == h.live.end()) return nullptr;
  // A zero-byte request becomes one byte, so the block has its own non-null address that the set
  // can track.
  size_t size = bytes == 0 ? 1 : bytes;
  void* block = (flags & HEAP_ZERO_MEMORY) != 0 ? std::calloc(1, size) : std::malloc(size);
  if (block != nullptr) it->second.blocks.insert(block);
  return block;
}

BOOL HeapFree(HANDLE heap, DWORD, LPVOID block) {
  Heaps& h = AllHeaps();
  std::lock_guard<std::mutex> guard(h.lock);
  auto it = h.live.find(heap);
  if (it == h.live.end()) return FALSE;
  if (block == nullptr) return TRUE;
  if (it->second.blocks.erase(block) == 0) return FALSE;  // not a block of this heap: left alone
  std::free(block);
  return TRUE;
}

// Frees every block still recorded, then the one-byte handle itself; later calls with that handle
// find no heap and fail.
BOOL HeapDestroy(HANDLE heap) {
  Heaps& h = AllHeaps();
  std::lock_guard<std::mutex> guard(h.lock);
  auto it = h.live.find(heap);
  if (it == h.live.end()) return FALSE;
  for (void* block : it->second.blocks) std::free(block);
  h.live.erase(it);
  std::free(heap);
  return TRUE;
}

// A recursive mutex lets the thread that holds the section enter it again, but each Enter needs a
// matching Leave. Delete sets the pointer back to null, so Enter, Leave and a second Delete after
// it do nothing.
void InitializeCriticalSection(LPCRITICAL_SECTION section) {
  if (section != nullptr) section->lock = new std::recursive_mutex;
}

void EnterCriticalSection(LPCRITICAL_SECTION section) {
  if (section != nullptr && section->lock != nullptr)
    static_cast<std::recursive_mutex*>(section->lock)->lock();
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) {
  if (section != nullptr && section->lock != nullptr)
    static_cast<std::recursive_mutex*>(section->lock)->unlock();
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
  if (section == nullptr || section->lock == nullptr) return;
  delete static_cast<std::recursive_mutex*>(section->lock);
  section->lock = nullptr;
}
