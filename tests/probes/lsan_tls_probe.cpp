// Ends the way a test program of the sanitizer build can end: LeakSanitizer's check at exit runs
// while a thread is still alive whose dynamic TLS block (of a library loaded at run time) starts
// 16 bytes past a page, and holds the only pointer to a piece of the heap. The heap is walked so
// that the block lands there every time. Exits 0 when the check got through and found no leak,
// 1 when LeakSanitizer died on the block or called the piece it holds a leak, 2 when the block
// could not be placed (then this probe proves nothing, and says so).
#include <dlfcn.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

using BlockOf = void** (*)();

// The allocator hands out chunks of one class in address order, each 16 bytes of header and 16 of
// memory: keep taking 16-byte pieces until the next one's memory (32 bytes on) is 16 bytes past a
// page, so that the block, the next piece of that class, lands there. Kept here, so none is a leak.
std::array<void*, 4096> walked;

std::atomic<int> placed{-1};

// Not inlined, so that no register or live stack slot of the thread keeps the piece's address.
[[gnu::noinline]] bool PlaceBlock(BlockOf blockOf) {
  for (void*& piece : walked) {
    piece = std::malloc(16);
    if ((reinterpret_cast<uintptr_t>(piece) + 32) % 4096 == 16) break;
  }
  void** block = blockOf();
  block[0] = std::malloc(777);  // reached through the block alone
  const auto at = reinterpret_cast<uintptr_t>(block);
  std::printf("dynamic TLS block at %#lx\n", static_cast<unsigned long>(at));
  return at % 4096 == 16;
}

void Hold(BlockOf blockOf) {
  placed.store(PlaceBlock(blockOf) ? 1 : 0);
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

}  // namespace

int main() {
  void* module = dlopen(ZUVO_TLS_MODULE, RTLD_NOW);
  if (module == nullptr) {
    std::fprintf(stderr, "lsan_tls_probe: %s\n", dlerror());
    return 2;
  }
  auto blockOf = reinterpret_cast<BlockOf>(dlsym(module, "TlsModuleBlock"));
  if (blockOf == nullptr) return 2;
  std::thread(Hold, blockOf).detach();
  while (placed.load() < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (placed.load() == 0) {
    std::fprintf(stderr, "lsan_tls_probe: the block did not land 16 bytes past a page\n");
    return 2;
  }
  std::printf("LeakSanitizer's check at exit follows\n");
  std::fflush(stdout);
  return 0;  // a death in the check, or a leak, makes the status 1
}
