// The high-score screen (scene 140): the three difficulty pages sliding sideways, the details of
// the row under the cursor and the fade back to the title menu.
#pragma once

#include <cstdint>

namespace game {

extern uint8_t highScorePage;
extern int16_t highScoreTargetPage;
extern double highScoreSlideOffset;
extern int32_t highScoreArrowBlink;
extern int32_t highScoreExitCounter;

void RunHighScoreScreen();
void DrawHighScorePage(uint32_t colour, int d, int x);
void DrawHighScoreDetails(int d, int row, int stage);

// Every global of high_score_screen.cpp back to its program-start value (see ResetGameState).
void ResetHighScoreScreenGlobals();

}  // namespace game
