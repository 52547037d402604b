// The cursor of the title side: the reticle at the game cursor, eased after a warp of the system
// cursor.
#pragma once

#include <cstdint>

namespace game {

extern uint8_t cursorEaseTimer;
extern double easedCursorX;
extern double easedCursorY;

// Moves the system cursor to (x, y) and lets the drawn cursor follow over 30 frames.
void WarpMouseSmoothly(int x, int y);
void DrawMouseCursor();

// Every global of title_cursor.cpp back to its program-start value (see ResetGameState).
void ResetTitleCursorGlobals();

}  // namespace game
