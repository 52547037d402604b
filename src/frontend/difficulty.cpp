/*
 * Shows the difficulty choice over a captured screen and starts the run. RunDifficultySelect is
 * called each frame: it advances a 20-frame opening, draws three bars through DrawBar, which
 * reports the bar under the pointer in difficultyChoice, and glides the stage icon beside that
 * bar. A left click applies the row through ApplyDifficulty and switches scene; a right click
 * closes. ApplyDifficulty copies one difficultyTable row into the enemy tuning globals, and
 * LoadDifficultyCaption and DrawDifficultyCaption label the stored difficulty code.
 */
#include "frontend/difficulty.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "enemies/enemy_missiles.h"
#include "enemies/fighters.h"
#include "frame/fonts.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/input.h"
#include "frame/reset_value.h"
#include "frame/sound_table.h"
#include "frame/title.h"
#include "frame/ui_draw.h"
#include "frontend/ending.h"
#include "frontend/mode_screen.h"
#include "kit/graphics.h"
#include "kit/sound.h"
#include "kit/text.h"
#include "world/hud.h"
#include "world/vitals.h"

namespace game {

// Tuning copied from difficultyTable by ApplyDifficulty.
double enemyShotSpeed = 0.0;
int32_t fireDelay = 0;
uint8_t dodgeSkill = 0;
double lifeRegenFactor = 0.0;

// Frames since the overlay opened, capped at 20; 0 means closed.
uint8_t difficultyOverlayOpen = 0;
// Bar under the pointer this frame, or -1; reset before the bars are drawn.
int16_t difficultyChoice = -1;
// Per-bar hover frame counts, up to 20, zeroed when the pointer leaves the bar.
std::array<uint8_t, 3> difficultyBarHover{};
int32_t overlayIconTimer = 0;
int32_t overlayIconRow = 1;
int32_t overlayIconY = 0;

std::array<ImageHandle, 3> difficultyImages{-1, -1, -1};
char difficultyCaption[16] = "";
KitColor difficultyCaptionColour = 0;
int8_t difficultyCaptionHalfWidth = 0;

// Rows in bar order: code, shot speed, fire delay, dodge skill and life regen; the codes match
// kCaptions.
const std::array<DifficultyRow, 3> difficultyTable = {{
    {62, 8.1, 120, 10, 1.0},
    {111, 8.6, 60, 4, 0.75},
    {17, 10.6, 0, 0, 0.5},
}};

namespace {

struct BarTexts {
  const char* first;
  const char* second;
};
constexpr BarTexts kBarTexts[3] = {
    {"・敵ミサイルが素直", "・SHIELD越しのLIFE削り無し"},
    {"・ふつう", ""},
    {"・敵ミサイルが本気", "・敵弾が速い"},
};

struct Caption {
  uint8_t code;
  const char* text;
  int r, g, b;
};
constexpr Caption kCaptions[4] = {
    {62, "EASY", 122, 122, 255},
    {111, "NORMAL", 99, 255, 99},
    {17, "HARD", 255, 55, 55},
    {66, "TUTORIAL", 255, 255, 255},
};

KitColor Black() { return kit::MakeColor(0, 0, 0); }

// h is the bar's hover count. Each faded line j is centred on x 400, shrinking from 300 to 204
// pixels. The panel grows by g sideways and 2g vertically while the clip band narrows by g on each
// side: at g 10 the panel spans y-20..y+110 but only y-10..y+100 shows.
void DrawHoveredBarGlow(int x, int y, int h, int d) {
  kit::SetBlendMode(2, 6 * h);
  for (int j = 0; j <= 4; ++j) {
    DrawFadedLine(250 + 3 * j * j, y - 14 - 2 * j, 300 - 6 * j * j);
    DrawFadedLine(250 + 3 * j * j, y + 103 + 2 * j, 300 - 6 * j * j);
  }
  DrawFadedBlackBar(x - 50, y - 12);
  kit::SetBlendMode(0, 0);
  int g = std::min(h, 10);
  kit::SetClipRect(0, y - 20 + g, 800, y + 110 - g);
  DrawGlowPanel(x - 6 - g, y - 2 * g, x + 224 + g, y + 90 + 2 * g, Black(), d);
  kit::SetClipRect(0, 0, 800, 600);
}

void DrawBar(int k, int x, int y, int d) {
  size_t i = static_cast<size_t>(k);
  // The hover box is the unhovered panel; a fresh hover resets overlayIconTimer so the icon glides
  // to this row.
  bool under = x - 6 <= mouseX && mouseX <= x + 224 && y <= mouseY && mouseY <= y + 90;
  int u = 115;
  if (under) {
    if (difficultyBarHover[i] == 0) overlayIconTimer = 0;
    if (difficultyBarHover[i] < 20)
      difficultyBarHover[i] = static_cast<uint8_t>(difficultyBarHover[i] + 1);
    difficultyChoice = static_cast<int16_t>(k);
    u = 255;
    DrawHoveredBarGlow(x, y, difficultyBarHover[i], d);
  } else {
    difficultyBarHover[i] = 0;
    DrawGlowPanel(x - 6, y, x + 224, y + 90, Black(), d);
  }
  kit::SetBlendMode(1, d);
  // A tinted copy (green, blue, red for bars 0, 1, 2) goes one pixel down-right under the grey
  // picture, both at brightness 115, or 255 when hovered.
  if (k == 0) kit::SetDrawBrightness(0, u, 0);
  if (k == 1) kit::SetDrawBrightness(0, 0, u);
  if (k == 2) kit::SetDrawBrightness(u, 0, 0);
  kit::DrawImage(x + 1, y + 1, difficultyImages[i], 1);
  kit::SetDrawBrightness(u, u, u);
  kit::DrawImage(x, y, difficultyImages[i], 1);
  kit::SetDrawBrightness(255, 255, 255);
  kit::DrawTextWithFont(x + 4, y + 32, kBarTexts[i].first, colorLightGray, fontMedium);
  if (kBarTexts[i].second[0] != '\0') {
    kit::DrawTextWithFont(x + 4, y + 50, kBarTexts[i].second, colorLightGray, fontMedium);
  }
  kit::SetBlendMode(0, 0);
}

void DrawOverlayIcon(int n) {
  if (overlayIconTimer < 26) overlayIconTimer += 1;
  if (n == 2) overlayIconTimer = 20;
  if (difficultyChoice >= 0) overlayIconRow = difficultyChoice;
  // The target y is 40 below the bar's top.
  int ty = 162 + 134 * overlayIconRow;
  if (overlayIconTimer < 20) {
    // Each frame keeps 0.05*(20-timer) of the gap to the target, so timer 10 halves it.
    overlayIconY = TruncToInt(ty + 0.05 * (20 - overlayIconTimer) * (overlayIconY - ty));
  } else {
    overlayIconY = ty;
  }
  int y = overlayIconY;
  // During the opening the icon also blends from the picked icon position, 95% of the way back at
  // n 1.
  if (n < 20) y = TruncToInt(overlayIconY + 0.05 * (20 - n) * (pickedIconY - overlayIconY));
  int x = 130;
  if (!storyMode && n < 20) x = TruncToInt(130 + 0.05 * (20 - n) * (pickedIconX - 130));
  int stage = storyMode ? 0 : selectedStage;
  // Timers 21 to 26 offset the shadow by up to 2 pixels.
  int shadow = overlayIconTimer > 20 ? (overlayIconTimer - 20) / 3 : 0;
  kit::SetBlendMode(3, 90);
  DrawStageIcon(x + shadow, y + shadow, stage);
  kit::SetBlendMode(0, 0);
  DrawStageIcon(x, y, stage);
}

void StartChosenRun() {
  ApplyDifficulty(difficultyChoice);
  scene = 150;
  stageNumber = selectedStage;
  // Slot 0 and the selected stage start at 0, the other stages 1 to 9 at -1.
  stageScores[0] = 0;
  for (size_t i = 1; i <= 9; ++i) stageScores[i] = -1;
  if (selectedStage >= 1 && selectedStage <= 9) stageScores[static_cast<size_t>(selectedStage)] = 0;
  shieldBreakCount = 0;
  missilesEvaded = 0;
  missilesShotDown = 0;
  chips = 0;
  // The background capture is freed before a new one is taken for the stage wipe, which restarts
  // at frame 0.
  FreeCapturedScreen();
  CaptureScreen();
  stageWipeFrames = 0;
  kit::PlaySoundHandle(seOk, 1, 1);
  kit::SetDrawBrightness(255, 255, 255);
}

}  // namespace

void ApplyDifficulty(int k) {
  // The clamp makes -1 (no choice) pick the easy row.
  const DifficultyRow& row = difficultyTable[static_cast<size_t>(std::clamp(k, 0, 2))];
  difficultyCode = row.code;
  enemyShotSpeed = row.shotSpeed;
  fireDelay = row.fireDelay;
  dodgeSkill = row.dodgeSkill;
  lifeRegenFactor = row.lifeRegen;
}

void RunDifficultySelect() {
  int n = std::min(difficultyOverlayOpen + 1, 20);
  difficultyOverlayOpen = static_cast<uint8_t>(n);
  int e = 20 - n;
  // e counts down from 19: at n 1, d is 255-0.6*361 = 38, xs 336 and xn 263; bars 0 and 2 slide in
  // from the right, bar 1 from the left, all at 300 and alpha 255 by n 20.
  int d = TruncToInt(255 - 0.6 * e * e);
  int xs = TruncToInt(300 + 0.1 * e * e);
  int xn = TruncToInt(300 - 0.1 * e * e);

  kit::DrawImage(0, 0, capturedScreen, 0);
  if (storyMode) {
    kit::SetBlendMode(1, 8 * n);
    kit::DrawRect(0, 0, 800, 600, Black(), 1);
    kit::SetBlendMode(0, 0);
  }
  DrawGlowPanel(0, 100, 800, 500, kit::MakeColor(255, 255, 255), TruncToInt(0.2 * d));
  DrawGradientText(xn - 30, 50, "難易度選択", kit::MakeColor(122, 255, 200), d);

  difficultyChoice = -1;
  for (int k = 0; k < 3; ++k) DrawBar(k, k == 1 ? xn : xs, 122 + 134 * k, d);

  DrawOverlayIcon(n);

  // Cancel is checked before the click and applies nothing; in story mode it also closes the mode
  // panel.
  if (actionKeys.rightClick == 1) {
    difficultyOverlayOpen = 0;
    kit::PlaySoundHandle(seCancel, 1, 1);
    FreeCapturedScreen();
    menuCooldown = 12;
    if (storyMode) {
      modePanelOpen = 0;
      screenEnterTimer = 9;
    }
    return;
  }
  // Only a bar hovered this frame can start the run.
  if (actionKeys.leftClick == 1 && difficultyChoice >= 0) StartChosenRun();
}

void LoadDifficultyCaption() {
  kit::LoadImageTiles("RES\\sys\\Difficult.png", 3, 3, 1, 150, 30, difficultyImages.data());
  // A code missing from kCaptions leaves the previous caption and colour.
  for (const Caption& c : kCaptions) {
    if (c.code != difficultyCode) continue;
    std::snprintf(difficultyCaption, sizeof difficultyCaption, "%s", c.text);
    difficultyCaptionColour = kit::MakeColor(c.r, c.g, c.b);
  }
  int width =
      kit::GetTextWidth(difficultyCaption, static_cast<int>(std::strlen(difficultyCaption)));
  // Truncated, so width 75 gives 37.
  difficultyCaptionHalfWidth = static_cast<int8_t>(TruncToInt(width / 2.0));
}

void DrawDifficultyCaption() {
  // Both strings shift left by half the caption width; the prefix shows only outside story mode.
  int hw = difficultyCaptionHalfWidth;
  if (!storyMode) {
    kit::DrawTextScaledWithFont(556 - hw, 585, 0.8, 0.5, "STAGE SELECT - ", colorLightGray,
                                fontLarge);
  }
  kit::DrawTextScaledWithFont(676 - hw, 584, 1.0, 0.6, difficultyCaption, difficultyCaptionColour,
                              fontLarge);
}

// Every global of this file back to its program-start value.
void ResetDifficultyGlobals() {
  enemyShotSpeed = 0.0;
  fireDelay = 0;
  dodgeSkill = 0;
  lifeRegenFactor = 0.0;
  difficultyOverlayOpen = 0;
  difficultyChoice = -1;
  ResetToDefault(difficultyBarHover);
  overlayIconTimer = 0;
  overlayIconRow = 1;
  overlayIconY = 0;
  difficultyImages = std::array<ImageHandle, 3>{-1, -1, -1};
  std::fill(std::begin(difficultyCaption), std::end(difficultyCaption), '\0');
  difficultyCaptionColour = 0;
  difficultyCaptionHalfWidth = 0;
}

}  // namespace game
