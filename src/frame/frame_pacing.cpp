/*
 * Paces the main loop at about 60 frames a second and measures the rate it reaches.
 * ShouldSkipFrame steps through a short repeating pattern to decide whether a late frame goes
 * undrawn. SleepTowardsFrameEnd gives up time and BusyWaitFrameEnd spins until frameLengthMs has
 * passed since the frame's start. ApplyFrameStretch lengthens both for one frame on request. The
 * frame counter picks a slot in a 60-entry ring of frame periods, which MeasureFpsMeter averages
 * once per cycle for DrawFpsMeter.
 */
#include "frame/frame_pacing.h"

#include <cstddef>

#include "frame/geometry.h"
#include "frame/reset_value.h"
#include "frame/ui_draw.h"
#include "kit/clock.h"
#include "kit/graphics.h"
#include "win32/win32.h"

namespace game {

int32_t frameLengthMs = 17;
int32_t frameSleepMs = 16;
int32_t lastSleepEndMs = 0;
int32_t frameStretchRequest = 0;
uint8_t fastForwardFlip = 0;
int32_t frameCounter = 0;

uint8_t frameSkipMode = 1;
FrameSkipPattern frameSkipPattern = {2, {-1, 0, 0}, 0};

int32_t lastFrameTimeMs = 0;
int32_t averagePeriodMs = 0;
std::array<int32_t, 60> framePeriods{};

// Mode 1 cycles (-1,0,0) over three slots, mode 2 (-1,0) over two, and mode 3 (-1,1,0). Any other
// mode turns skipping off by setting frameSkipMode to 0. slotIndex is kept as it is.
void SetFrameSkipMode(int mode) {
  switch (mode) {
    case 1:
      frameSkipPattern.slots = {-1, 0, 0};
      frameSkipPattern.lastSlot = 2;
      break;
    case 2:
      frameSkipPattern.slots = {-1, 0, -1};
      frameSkipPattern.lastSlot = 1;
      break;
    case 3:
      frameSkipPattern.slots = {-1, 1, 0};
      frameSkipPattern.lastSlot = 2;
      break;
    default:
      frameSkipMode = 0;
      frameSkipPattern.slots = {0, 0, 0};
      frameSkipPattern.lastSlot = 0;
      break;
  }
}

namespace {

// Wraps after lastSlot: with lastSlot 2 the index goes 0, 1, 2, 0.
void AdvanceSlot() {
  int next = frameSkipPattern.slotIndex + 1;
  if (next > frameSkipPattern.lastSlot) next = 0;
  frameSkipPattern.slotIndex = static_cast<int8_t>(next);
}

}  // namespace

// A slot of -1 waits, without advancing, until a frame runs past 17 ms; that frame is skipped. A
// slot of 1 skips only late frames, and a slot of 0 never skips; both advance. Mode 1 therefore
// skips at most one frame in three.
int ShouldSkipFrame(int32_t frameStartMs) {
  int8_t kind = frameSkipPattern.slots[static_cast<size_t>(frameSkipPattern.slotIndex)];
  if (frameSkipMode != 0 && kind != 0 && ElapsedMs(kit::GetTimeMs(), frameStartMs) > 17) {
    AdvanceSlot();
    return 1;
  }
  if (kind == -1) return 0;
  AdvanceSlot();
  return 0;
}

int32_t SleepTowardsFrameEnd(int32_t frameStartMs) {
  // The sleep is measured from the frame's start, so every frame gives the processor back all but
  // its last millisecond instead of busy-waiting once the sleeps have shrunk to nothing.
  int32_t sleepMs = frameSleepMs - ElapsedMs(kit::GetTimeMs(), frameStartMs);
  // Returns the time slept. For example, 16 minus 5 ms already used gives 11; a frame already past
  // frameSleepMs gives 0.
  if (sleepMs > 0) {
    Sleep(static_cast<DWORD>(sleepMs));
  } else {
    sleepMs = 0;
  }
  lastSleepEndMs = kit::GetTimeMs();
  return sleepMs;
}

// Spins away the rest of the frame, covering the gap between the 16 ms sleep and the 17 ms frame.
void BusyWaitFrameEnd(int32_t frameStartMs) {
  while (ElapsedMs(kit::GetTimeMs(), frameStartMs) < frameLengthMs) {
  }
}

// A request of 1 restores 17/16. A larger request h stretches one frame to h+16 ms (sleep h+15)
// and leaves 1, so the next call restores the defaults. For example, 5 gives one frame of 21 ms.
void ApplyFrameStretch() {
  int32_t h = frameStretchRequest;
  if (h == 0) return;
  frameStretchRequest = h - 1;
  if (h == 1) {
    frameLengthMs = 17;
    frameSleepMs = 16;
  } else {
    frameLengthMs = h + 16;
    frameSleepMs = h + 15;
    frameStretchRequest = 1;
  }
}

int FrameCounterSlot() {
  // The slot is taken from the counter as an unsigned value, so it never goes negative.
  return static_cast<int>(static_cast<uint32_t>(frameCounter) % 60u);
}

void AdvanceFrameCounter() {
  // Unsigned addition wraps past the largest value without signed overflow.
  frameCounter = static_cast<int32_t>(static_cast<uint32_t>(frameCounter) + 1u);
}

// Stores the time since the last call in this frame's slot and refreshes the mean when slot 59 is
// reached. Returns the rate in tenths of a frame per second: a mean of 17 ms gives 10000/17 = 588.
// It is capped at 999, and readings under 100 give -1.
int MeasureFpsMeter() {
  int32_t now = kit::GetTimeMs();
  int slot = FrameCounterSlot();
  framePeriods[static_cast<size_t>(slot)] = ElapsedMs(now, lastFrameTimeMs);
  lastFrameTimeMs = kit::GetTimeMs();
  if (slot == 59) {
    int64_t sum = 0;
    for (int32_t period : framePeriods) sum += period;
    averagePeriodMs = static_cast<int32_t>(sum / 60);
  }
  if (averagePeriodMs == 0) return -1;
  int v = TruncToInt(10000.0 / averagePeriodMs);
  if (v > 999) v = 999;
  if (v < 100) return -1;
  return v;
}

void DrawFpsMeter() {
  int reading = MeasureFpsMeter();
  if (averagePeriodMs == 0) return;
  kit::SetClipRect(0, 0, 800, 600);
  if (reading < 0) return;
  // Digits go right to left: 588 puts 8 at x 720, the image at index 10 at 716, 8 at 709 and 5 at
  // 702.
  kit::DrawImage(729, 584, fpsLabelImage, 1);
  kit::DrawImage(720, 584, digitImagesBlack[static_cast<size_t>(reading % 10)], 1);
  kit::DrawImage(716, 584, digitImagesBlack[10], 1);
  kit::DrawImage(709, 584, digitImagesBlack[static_cast<size_t>(reading / 10 % 10)], 1);
  kit::DrawImage(702, 584, digitImagesBlack[static_cast<size_t>(reading / 100 % 10)], 1);
}

// Every global of this file back to its program-start value.
void ResetFramePacingGlobals() {
  frameLengthMs = 17;
  frameSleepMs = 16;
  lastSleepEndMs = 0;
  frameStretchRequest = 0;
  fastForwardFlip = 0;
  frameCounter = 0;
  frameSkipMode = 1;
  frameSkipPattern = FrameSkipPattern{2, {-1, 0, 0}, 0};
  lastFrameTimeMs = 0;
  averagePeriodMs = 0;
  ResetToDefault(framePeriods);
}

}  // namespace game
