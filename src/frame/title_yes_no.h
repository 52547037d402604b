// The yes/no dialog shared by the pause dialog and the replay save question: its two halves, the
// keys that move the cursor onto them, and their drawing.
#pragma once

#include <cstdint>

namespace game {

// Frames the cursor has rested on the yes or the no half.
extern int32_t yesHoverFrames;
extern int32_t noHoverFrames;

// 0 none, 1 yes, 2 no, by this frame's cursor; the caller acts on a left click itself.
int UpdateYesNoChoice();
void DrawYesNoDialog(int choice, int withPanel);

// Every global of title_yes_no.cpp back to its program-start value (see ResetGameState).
void ResetTitleYesNoGlobals();

}  // namespace game
