// The millisecond clock. On the headless backend the clock is virtual: it advances when the
// program waits and by 1 ms on every GetTimeMs read, so a paced frame costs no real time and a
// busy-wait on the clock always ends.
#pragma once

#include <cstdint>

namespace kit {

// Monotonic milliseconds (wraps as a 32-bit value; callers subtract).
int GetTimeMs();
// Waits ms milliseconds (0 or negative: yields at once).
int WaitMs(int ms);

// The current time without the read step of the headless clock (for the kit's own bookkeeping:
// sound lengths, message timing).
int64_t NowMs();

namespace headless {
void SetClockMs(int64_t ms);
void AdvanceClockMs(int64_t ms);
// Milliseconds the virtual clock has moved in WaitMs since the program started (tests take
// differences: how long a step slept).
int64_t WaitedMs();
}  // namespace headless

}  // namespace kit
