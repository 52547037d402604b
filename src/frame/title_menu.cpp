/*
 * Draws the title picture and its six-item menu and starts the chosen item. Each frame,
 * DrawTitleMenu hit-tests every item at its own position just before drawing it, which keeps
 * hoveredMenuItem and titleHighlightWidth current. HandleTitleMenuClick then acts on that hover:
 * it either sets a fade toward the mode screen or switches scene at once.
 */
#include "frame/title_menu.h"

#include <algorithm>

#include "enemies/fighters.h"
#include "frame/fonts.h"
#include "frame/globals.h"
#include "frame/input.h"
#include "frame/launcher.h"
#include "frame/sound_table.h"
#include "frame/title.h"
#include "frame/ui_draw.h"
#include "frontend/config_screen.h"
#include "frontend/high_score_screen.h"
#include "frontend/mode_screen.h"
#include "frontend/replay_files.h"
#include "frontend/replay_playback.h"
#include "frontend/settings.h"
#include "kit/graphics.h"
#include "kit/sound.h"
#include "kit/text.h"
#include "win32/win32.h"

namespace game {

uint8_t hoveredMenuItem = 0;
int32_t titleHighlightWidth = 0;
const std::array<const char*, 6> titleMenuItems = {"STORY MODE", "STAGE SELECT", "REPLAY",
                                                   "CONFIG",     "SCORE",        "QUIT"};

namespace {

// Hit widths of items 1..6, indexed by item - 1.
constexpr int kItemWidths[6] = {184, 184, 94, 94, 72, 56};

const char* ItemText(int item) { return titleMenuItems[static_cast<size_t>(item - 1)]; }

}  // namespace

// Item 1 sits at (70, 336); each next item is 10 to the right and 36 down, so item 6 is at (120,
// 516).
int TitleMenuItemX(int item) { return 70 + 10 * (item - 1); }
int TitleMenuItemY(int item) { return 336 + 36 * (item - 1); }
int TitleMenuItemWidth(int item) { return kItemWidths[item - 1]; }

void DrawTitlePicture(int logoCounter) {
  kit::DrawImage(0, 0, titleImage, 0);
  KitColor grey = kit::MakeColor(215, 215, 215);
  if (demoRotation >= 0) kit::DrawTextScaledFormat(520, 584, 0.75, 0.6, grey, "DEMO");
  // gameVersion is kept in hundredths, so 105 shows as "ver 1.05h".
  kit::DrawTextScaledFormat(580, 584, 0.75, 0.6, grey, "ver %3.2fh", gameVersion * 0.01);
  // The logo's alpha rises by 8 a frame and holds at 240 from frame 30.
  kit::SetBlendMode(1, 8 * std::min(logoCounter, 30));
  kit::DrawImage(0, 0, titleLogoImage, 1);
}

void DrawTitleMenu() {
  DrawTitlePicture(titleLogoCounter);
  for (int k = 1; k <= 6; ++k) {
    int x = TitleMenuItemX(k);
    int y = TitleMenuItemY(k);
    HitTestTitleMenuItem(x, y, k);
    if (k == hoveredMenuItem) {
      kit::SetBlendMode(2, 80);
      // The bar starts 10 left of the item. The hit test just above set its width from this item.
      DrawHighlightBar(x - 10, y, titleHighlightWidth, 24);
      kit::SetBlendMode(0, 0);
      DrawGradientText(x, y, ItemText(k), kit::MakeColor(255, 122, 122), 255);
    } else {
      DrawGradientText(x, y, ItemText(k), kit::MakeColor(205, 205, 255), 105);
    }
  }
}

void HitTestTitleMenuItem(int x, int y, int item) {
  // The hover is frozen while a switch is pending, so it cannot change during the fade.
  if (nextScene != 130) return;
  int w = TitleMenuItemWidth(item);
  // The hit box runs from (x + 2, y + 2) to (x + w, y + 24).
  bool hit = x + 2 <= mouseX && mouseX <= x + w && y + 2 <= mouseY && mouseY <= y + 24;
  if (hit && hoveredMenuItem != item) {
    kit::PlaySoundHandle(seSelect, 1, 1);
    hoveredMenuItem = static_cast<uint8_t>(item);
  } else if (!hit && hoveredMenuItem == item) {
    hoveredMenuItem = 0;
  }
  titleHighlightWidth = w + 20;
}

void DrawTitleMenuDimmed(int alpha) {
  for (int k = 1; k <= 6; ++k) {
    DrawGradientText(TitleMenuItemX(k), TitleMenuItemY(k), ItemText(k),
                     kit::MakeColor(205, 205, 255), alpha);
  }
}

void HandleTitleMenuClick() {
  if (actionKeys.leftClick != 1 || hoveredMenuItem == 0) return;
  demoPlaying = 0;
  kit::PlaySoundHandle(seOk, 1, 1);
  switch (hoveredMenuItem) {
    case kTitleItemStory:
    case kTitleItemStageSelect:
      storyMode = hoveredMenuItem == kTitleItemStory ? 1 : 0;
      // Story and stage select reach the mode screen through RunTitleScenes's switch at fadeLevel
      // 60.
      fadeMode = 1;
      fadeLevel = 1;
      nextScene = 131;
      screenEnterTimer = 40;
      startPulsePhase = 0.0;
      modeMouseGuide = static_cast<uint8_t>(IsDefaultMouseLayout());
      break;
    case kTitleItemReplay:
      // Replay, config and score switch scene at once, without the fade.
      scene = 134;
      ScanReplayFiles();
      screenIntroCounter = 0;
      break;
    case kTitleItemConfig:
      scene = 132;
      LoadConfigImages();
      break;
    case kTitleItemScore:
      highScorePage = 1;
      highScoreSlideOffset = 0.0;
      highScoreArrowBlink = 0;
      screenIntroCounter = 0;
      scene = 140;
      break;
    case kTitleItemQuit:
      // seOk is restarted before the quit is queued.
      kit::StopSound(seOk);
      kit::PlaySoundHandle(seOk, 0, 1);
      PostQuitMessage(0);
      break;
    default: break;
  }
}

// Every global of this file back to its program-start value.
void ResetTitleMenuGlobals() {
  hoveredMenuItem = 0;
  titleHighlightWidth = 0;
}

}  // namespace game
