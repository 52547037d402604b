#include "kit/handles.h"

#include <climits>

namespace kit {

namespace {
int lastHandle = 0;
}

int NewHandle() {
  // Two billion objects in one run would need a frame every microsecond for half an hour;
  // stop at the top rather than wrap to values that could collide.
  if (lastHandle < INT_MAX) ++lastHandle;
  return lastHandle;
}

}  // namespace kit
