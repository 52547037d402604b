// The HUD's hit and kill log: four red lines naming what the player's weapons hit or destroyed,
// and the three indicator bars for the machine being hit, its shield breaking and blocking.
#pragma once

#include <array>
#include <cstdint>

namespace game {

struct TargetLog {
  int32_t unit = -1;   // slot of the unit the row shows, -1 none
  int32_t y = 0;       // screen y of the row
  uint8_t timer = 0;   // frames left
  uint8_t active = 0;  // 1 while the row shows
};
// Rows 0, 1 hit and kill, 2..4 the indicator bars (2 hit, 3 break, 4 block), 5..8 the lines
// (newest in row 5).
extern std::array<TargetLog, 9> targetLog;
// Line k is the text of row k + 5.
extern std::array<std::array<char, 40>, 4> messageLines;
extern std::array<int, 5> indicatorImages;

// Loads the indicator tiles and empties every row.
void InitTargetLog();
// Writes the name of the unit in slot into line 0; destroyed non-zero picks the kill form.
void FormatTargetMessage(int slot, int destroyed);
// Row r gets 140 frames; rows 2 and 4 exclude each other.
void RaiseTargetLogRow(int row);
// Raises indicator row `row`; row 0 posts or refreshes a hit line, any other row a kill line.
void PostKillMessage(int row, int slot);
// Draws the active lines and bars and ages every drawn row by one frame.
void DrawTargetLog();

// Every global of hit_log.cpp back to its program-start value (see ResetGameState).
void ResetHitLogGlobals();

}  // namespace game
