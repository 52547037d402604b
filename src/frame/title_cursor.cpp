/*
 * Draws the title-side reticle cursor. For 30 frames after WarpMouseSmoothly jumps the system
 * cursor, the drawn cursor eases toward the real mouse instead of jumping with it.
 */
#include "frame/title_cursor.h"

#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/ui_draw.h"
#include "kit/input.h"

namespace game {

uint8_t cursorEaseTimer = 0;
double easedCursorX = 0.0;
double easedCursorY = 0.0;

void WarpMouseSmoothly(int x, int y) {
  easedCursorX = mouseX;
  easedCursorY = mouseY;
  cursorEaseTimer = 30;
  kit::SetMousePosition(x, y);
}

void DrawMouseCursor() {
  if (cursorEaseTimer > 0) {
    cursorEaseTimer = static_cast<uint8_t>(cursorEaseTimer - 1);
    // Each frame covers 20% of the remaining distance. A 100-pixel jump leaves 80 after one frame
    // and about 0.12 after thirty, so the switch to the raw position cannot be seen.
    easedCursorX += (mouseX - easedCursorX) * 0.2;
    easedCursorY += (mouseY - easedCursorY) * 0.2;
    DrawReticleCursor(TruncToInt(easedCursorX), TruncToInt(easedCursorY), 100);
    return;
  }
  DrawReticleCursor(mouseX, mouseY, 100);
}

// Every global of this file back to its program-start value.
void ResetTitleCursorGlobals() {
  cursorEaseTimer = 0;
  easedCursorX = 0.0;
  easedCursorY = 0.0;
}

}  // namespace game
