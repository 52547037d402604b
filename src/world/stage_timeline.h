// The stage timeline, drawn last in every play frame (also while paused): the intro with its
// dissolve, music, caption, banner and life refill, the start of play, and the clear and
// game-over sequences.
#pragma once

namespace game {

void RunStageTimeline();
void RunIntroWipe();

}  // namespace game
