// The stage clock: seconds left, counted down on play frames while it runs, red under a minute,
// and the time-over when it runs out.
#pragma once

#include <cstdint>

namespace game {

extern int16_t timeLeft;
// 59..0 within a second.
extern int8_t clockFrames;
extern uint8_t clockRunning;
extern uint32_t clockColour;
// timeLeft / 100.
extern uint8_t timeLeftHundreds;

void StartTimeLimit(int seconds);
void TickTimeLimit();
void DrawTimeLimit();

// Every global of stage_clock.cpp back to its program-start value (see ResetGameState).
void ResetStageClockGlobals();

}  // namespace game
