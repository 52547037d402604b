// The stage result screen (scene 9): the stage-clear bonus paid once at the clear, the final
// picture of the stage with its glow, "STAGE CLEAR", the four bonus lines counted up one after
// another, the running score, and the click that continues to the next stage, the ending or the
// title.
#pragma once

#include <cstdint>

namespace game {

// The running score before the bonus was added.
extern int32_t scoreBeforeBonus;
// 1 when leaving the final result screen created the bonus text file.
extern uint8_t bonusTextCreated;

// 2.0 HARD, 1.0 NORMAL, 0.1 EASY, 0.0 for any other code.
double BonusMultiplier(uint8_t code);
// Bonus line 1..4 (evaded missiles, missiles shot down, life left, time left) in score units,
// from the current counters and difficultyCode; 0 for any other line.
int32_t StageClearBonus(int line);
// The result-screen frame at which line 1..4 appears with its sound (it is shown from the next).
inline constexpr int BonusLineSoundFrame(int line) { return 160 + 36 * (line - 1); }

// Called once by the stage timeline at the clear.
void AddStageClearBonus();
// One frame of scene 9.
void RunStageClearScene();

// Every global of results.cpp back to its program-start value (see ResetGameState).
void ResetResultsGlobals();

}  // namespace game
