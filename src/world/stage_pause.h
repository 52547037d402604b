// The pause dialog: opened by the pause key during play, asks whether to return to the title, and
// turns away in a fan of copies when closed.
#pragma once

#include <cstdint>

namespace game {

extern uint8_t pauseOpen;
extern uint8_t pauseFadeFrames;
extern uint8_t pauseCloseFrames;

void OpenPauseDialog();
void RunPauseDialog();

// Every global of stage_pause.cpp back to its program-start value (see ResetGameState).
void ResetStagePauseGlobals();

}  // namespace game
