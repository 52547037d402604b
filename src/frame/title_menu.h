// The title menu: the title picture with its logo, the six items with their hover highlight, and
// what a click on an item starts.
#pragma once

#include <array>
#include <cstdint>

namespace game {

// 1..6 the item under the cursor, 0 none.
extern uint8_t hoveredMenuItem;
// Width of the highlight bar: the hovered item's hit width plus 20.
extern int32_t titleHighlightWidth;
// "STORY MODE", "STAGE SELECT", "REPLAY", "CONFIG", "SCORE", "QUIT".
extern const std::array<const char*, 6> titleMenuItems;

inline constexpr int kTitleItemStory = 1;
inline constexpr int kTitleItemStageSelect = 2;
inline constexpr int kTitleItemReplay = 3;
inline constexpr int kTitleItemConfig = 4;
inline constexpr int kTitleItemScore = 5;
inline constexpr int kTitleItemQuit = 6;

// The top-left of item k (1..6) and its hit width.
int TitleMenuItemX(int item);
int TitleMenuItemY(int item);
int TitleMenuItemWidth(int item);

void DrawTitlePicture(int logoCounter);
void DrawTitleMenu();
// Only while nextScene is 130: makes item k hovered when the cursor is on it (with the select
// sound on entering), clears it when the cursor has left it.
void HitTestTitleMenuItem(int x, int y, int item);
void DrawTitleMenuDimmed(int alpha);
// A fresh left click on the hovered item starts it.
void HandleTitleMenuClick();

// Every global of title_menu.cpp back to its program-start value (see ResetGameState).
void ResetTitleMenuGlobals();

}  // namespace game
