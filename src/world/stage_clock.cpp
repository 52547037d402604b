/*
 * Counts the stage time limit down. StartTimeLimit sets the seconds and the green colour, and
 * leaves the clock stopped. Once clockRunning is set, TickTimeLimit takes one second off on the
 * first running frame and then one every 60 frames. Below a minute it turns red with a tick sound,
 * and it calls StartTimeOver when the count passes 0.
 */
#include "world/stage_clock.h"

#include <cstdio>

#include "frame/fonts.h"
#include "frame/geometry.h"
#include "frame/sound_table.h"
#include "kit/graphics.h"
#include "kit/sound.h"
#include "kit/text.h"
#include "world/stage.h"

namespace game {

int16_t timeLeft = 0;
int8_t clockFrames = 0;
uint8_t clockRunning = 0;
uint32_t clockColour = 0;
uint8_t timeLeftHundreds = 0;

void StartTimeLimit(int seconds) {
  clockRunning = 0;
  timeLeft = static_cast<int16_t>(seconds);
  clockFrames = 0;
  clockColour = kit::MakeColor(0, 255, 0);
  timeLeftHundreds = static_cast<uint8_t>(seconds / 100);
}

void TickTimeLimit() {
  if (!clockRunning) return;
  clockFrames = static_cast<int8_t>(clockFrames - 1);
  if (clockFrames >= 0) return;
  timeLeft = static_cast<int16_t>(timeLeft - 1);
  clockFrames = 59;
  // Truncated, e.g. 599 gives 5.
  timeLeftHundreds = static_cast<uint8_t>(TruncToInt(timeLeft * 0.01));
  if (timeLeft < 60) {
    clockColour = kit::MakeColor(255, 0, 0);
    kit::PlaySoundHandle(seSelect, 1, 1);
  }
  // This is reached one second after the display shows 0; the count is clamped back to 0 and the
  // clock stops.
  if (timeLeft < 0) {
    timeLeft = 0;
    clockFrames = 0;
    clockRunning = 0;
    StartTimeOver();
  }
}

void DrawTimeLimit() {
  kit::DrawTextScaledWithFont(454, 27, 1.0, 0.6, "TIME", clockColour, fontLarge);
  char text[16];
  std::snprintf(text, sizeof text, "%3d", timeLeft);
  kit::DrawTextScaledWithFont(500, 27, 1.0, 0.6, text, clockColour, fontLarge);
}

// Every global of this file back to its program-start value.
void ResetStageClockGlobals() {
  timeLeft = 0;
  clockFrames = 0;
  clockRunning = 0;
  clockColour = 0;
  timeLeftHundreds = 0;
}

}  // namespace game
