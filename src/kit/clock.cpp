/*
 * Serves the kit's millisecond clock: a steady clock counted from its first read, or, when
 * headless, a virtual counter moved only by WaitMs, GetTimeMs reads and the headless setters.
 */
#include "kit/clock.h"

#include <chrono>
#include <thread>

#include "kit/backend.h"

namespace kit {

namespace {
int64_t virtualMs = 0;
int64_t waitedMs = 0;

int64_t RealMs() {
  using namespace std::chrono;
  static const steady_clock::time_point start = steady_clock::now();
  return duration_cast<milliseconds>(steady_clock::now() - start).count();
}
}  // namespace

int64_t NowMs() { return IsHeadless() ? virtualMs : RealMs(); }

int GetTimeMs() {
  // The read returns the value before its 1 ms step, so three reads from a clock set to 0 give 0,
  // 1, 2.
  if (IsHeadless()) return static_cast<int>(static_cast<uint32_t>(virtualMs++));
  return static_cast<int>(static_cast<uint32_t>(RealMs()));
}

int WaitMs(int ms) {
  if (IsHeadless()) {
    if (ms > 0) {
      virtualMs += ms;
      // Only waits move waitedMs, never the setters or reads.
      waitedMs += ms;
    }
    return 0;
  }
  if (ms > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  } else {
    std::this_thread::yield();
  }
  return 0;
}

namespace headless {
void SetClockMs(int64_t ms) { virtualMs = ms; }
void AdvanceClockMs(int64_t ms) { virtualMs += ms; }
int64_t WaitedMs() { return waitedMs; }
}  // namespace headless

}  // namespace kit
