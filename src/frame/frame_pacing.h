// Frame pacing of the main loop: the frame length and sleep targets, the one-frame stretch
// (hit-stop), frame skip with its slot patterns, the replay fast-forward flip and the FPS meter.
#pragma once

#include <array>
#include <cstdint>

namespace game {

// Minimum length of a frame from its start (17; 3 in replay fast-forward; h + 16 stretched).
extern int32_t frameLengthMs;
// Target of the sleep step (16; 2 in fast-forward; h + 15 stretched).
extern int32_t frameSleepMs;
// Clock reading right after the previous frame's sleep.
extern int32_t lastSleepEndMs;
// 0 none; h > 1 requests one frame of h + 16 ms; 1 while the stretched frame runs.
extern int32_t frameStretchRequest;
// Set by the replay scene on fast-forward frames: only stageFrame % 4 == 1 is presented.
extern uint8_t fastForwardFlip;
// Frames since start.
extern int32_t frameCounter;

// 0 off, 1 weak, 2 medium, 3 strong (byte 24 of the settings file).
extern uint8_t frameSkipMode;
// Slot kinds: -1 wait-skip, 1 skip-when-late, 0 draw.
struct FrameSkipPattern {
  uint8_t lastSlot;
  std::array<int8_t, 3> slots;
  int8_t slotIndex;
};
extern FrameSkipPattern frameSkipPattern;

// FPS meter state.
extern int32_t lastFrameTimeMs;
extern int32_t averagePeriodMs;
extern std::array<int32_t, 60> framePeriods;

// Milliseconds from since to now on the wrapping 32-bit clock.
inline int32_t ElapsedMs(int32_t now, int32_t since) {
  return static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(since));
}

// Loads the slot pattern of a mode; slotIndex is kept. Called by SaveSettings only.
void SetFrameSkipMode(int mode);
// 1 when this frame's flip is to be skipped (reads the clock).
int ShouldSkipFrame(int32_t frameStartMs);
// The sleep step: sleeps frameSleepMs less the time the frame has run since frameStartMs, when
// that is positive, then records lastSleepEndMs. Returns the milliseconds asked of Sleep (0: none).
int32_t SleepTowardsFrameEnd(int32_t frameStartMs);
// The busy-wait: reads the clock until frameLengthMs have passed since frameStartMs.
void BusyWaitFrameEnd(int32_t frameStartMs);
// The stretch step at the end of a frame.
void ApplyFrameStretch();
// The slot of frameCounter in the 60 frame periods (never negative, also after the counter wraps).
int FrameCounterSlot();
// Steps frameCounter by one; the counter wraps instead of overflowing.
void AdvanceFrameCounter();

// Records this frame's period and, on the 60th slot, the mean; then returns the meter reading
// (frame rate times ten, at most 999), or -1 when nothing is to be drawn.
int MeasureFpsMeter();
// Measures and draws the meter at the bottom right.
void DrawFpsMeter();

// Every global of frame_pacing.cpp back to its program-start value (see ResetGameState).
void ResetFramePacingGlobals();

}  // namespace game
