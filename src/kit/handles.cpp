#include "kit/handles.h"

#include <atomic>
#include <climits>

namespace kit {

namespace {
std::atomic<int> lastHandle{0};
}

int NewHandle() {
  // Two billion objects in one run would need a frame every microsecond for half an hour;
  // stop at the top rather than wrap to values that could collide.
  int current = lastHandle.load();
  while (current < INT_MAX && !lastHandle.compare_exchange_weak(current, current + 1)) {
  }
  return current < INT_MAX ? current + 1 : INT_MAX;
}

}  // namespace kit
