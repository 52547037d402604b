// The HUD's order of drawing, the score and chip counter, the missile bonus and the HUD set-up.
#include "world/hud.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "enemies/enemy_missiles.h"
#include "enemies/fighters.h"
#include "frame/fonts.h"
#include "frame/geometry.h"
#include "frame/input.h"
#include "frame/play_scene.h"
#include "frame/reset_value.h"
#include "frame/sound_table.h"
#include "kit/graphics.h"
#include "kit/random.h"
#include "kit/sound.h"
#include "kit/text.h"
#include "player/hud_panels.h"
#include "player/machine.h"
#include "player/missiles.h"
#include "player/sword.h"
#include "world/hit_log.h"
#include "world/messages.h"
#include "world/radar.h"
#include "world/stage.h"
#include "world/stage_clock.h"
#include "world/stage_pause.h"
#include "world/terrain.h"
#include "world/vitals.h"
#include "world/zones.h"

namespace game {

std::array<int32_t, 10> stageScores{};
int32_t chips = 0;
int32_t missilesEvaded = 0;
double chipDotPhase = 0.0;
uint8_t chipDotLevel = 0;
int gaugeFillImage = -1;
int shieldBarBackImage = -1;
int lifeBarBackImage = -1;
int magicBarBackImage = -1;
int breakCaptionImage = -1;
int centreMarkImage = -1;

namespace {

// The noise lines' rows and the caption's new place are drawn on every HUD frame of a dark radar,
// shown or not, so that the full map (whose key a replay does not keep) takes no random numbers.
void DrawRadarNoiseNumbers() {
  if (darkness == 0) return;
  // A radar that is not dark draws nothing here and uses no random numbers. The two rows are
  // always taken first, in the same order, so the sequence of random numbers is the same on every
  // dark frame.
  int row1 = kit::GetRandom(100);
  int row2 = kit::GetRandom(100);
  radarNoiseRow1 = static_cast<int8_t>(row1);
  radarNoiseRow2 = static_cast<int8_t>(row2);
  // The caption moves only on frames where darkness is a multiple of 4. A frame with darkness 8
  // takes four random numbers; a frame with darkness 7 takes two.
  if (darkness % 4 == 0) {
    int nx = kit::GetRandom(100);
    int ny = kit::GetRandom(100);
    radarNoiseX = static_cast<int8_t>(nx);
    radarNoiseY = static_cast<int8_t>(ny);
  }
}

}  // namespace

void DrawScore() {
  char text[24];
  // The score is zero-padded to ten digits and then given a literal trailing 0. A score of 1234
  // shows as 00000012340, which is 11 characters and fits the buffer.
  std::snprintf(text, sizeof text, "%010d0", stageScores[0]);
  kit::DrawTextScaledWithFont(570, 36, 1.0, 0.6, text, colorGreen, fontLarge);
  kit::DrawTextScaledWithFont(566, 24, 1.0, 0.6, "SCORE", colorGreen, fontLarge);
}

void AddChip() {
  chips += 1;
  // A missile kind without a chip count (none set yet) earns no missiles.
  if (chipsPerMissile == 0 || chips % chipsPerMissile != 0) return;
  kit::PlaySoundHandle(seLock, 1, 1);
  // A missile is earned each time chips reaches a multiple of chipsPerMissile. With
  // chipsPerMissile 5, that happens at 5, 10, 15 and so on. The lock sound plays even when the
  // stock is already at its cap.
  missileStock = static_cast<uint8_t>(missileStock + 1);
  // The cap depends on missileUses. Below 10 uses the stock stops at 9, so a stock of 9 goes to 10
  // and back to 9. From 10 uses on it stops at 99.
  if (missileUses < 10) {
    if (missileStock > 9) missileStock = 9;
  } else if (missileStock > 99) {
    missileStock = 99;
  }
}

void DrawChipCounter(int x, int y) {
  char text[16];
  // The counter has four columns. From 10000 chips on it shows 9999, and smaller counts are
  // right-aligned by %4d.
  if (chips >= 10000) {
    std::snprintf(text, sizeof text, "9999");
  } else {
    std::snprintf(text, sizeof text, "%4d", chips);
  }
  kit::DrawTextScaledWithFont(x, y, 1.0, 0.6, text, colorGreen, fontLarge);
  // The phase moves 0.05 per draw and jumps from just above pi to -pi, about 126 draws per cycle.
  // The cosine keeps the dot's level between 50 and 250, which fits the uint8_t.
  chipDotPhase += 0.05;
  if (chipDotPhase > kPi) chipDotPhase = -kPi;
  chipDotLevel = static_cast<uint8_t>(TruncToInt(std::cos(chipDotPhase) * 100 + 150));
  kit::DrawTextWithFont(x - 20, y - 2, "●", kit::MakeColor(chipDotLevel, chipDotLevel, 0),
                        fontSmall);
}

int32_t ComputeMissileBonus(int32_t n) {
  // Beyond 500 there is no bonus. The bonus scales with the square root of timeLeftHundreds.
  if (n > 500) return 0;
  double s = std::sqrt(static_cast<double>(timeLeftHundreds));
  if (n <= 100) return TruncToInt(s * 1000);
  // The curve starts near 1000 at n = 100, since sqrt(10) is about 3.16, and falls from there.
  // With timeLeftHundreds 100 (s = 10): n = 400 gives a = 50 and a bonus of 500. At n = 500 the
  // curve goes below zero, so the floor of 10 applies.
  int32_t a = TruncToInt(1000 - (std::sqrt(n * 0.1) - 3.16) * 300);
  if (a < 10) a = 10;
  return TruncToInt(a * s);
}

void AddScore(int64_t points) {
  // Summed wide and held to the limit: a score near the top stops there instead of wrapping round.
  int64_t sum = static_cast<int64_t>(stageScores[0]) + points;
  stageScores[0] = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, kScoreLimit));
}

void AddMissileEvadeScore(int32_t n, int32_t base) {
  // Only a quarter of the bonus is paid, on top of base. A bonus of 10000 with base 500 adds 3000.
  // Every call counts one evaded missile.
  AddScore(static_cast<int64_t>(base) + TruncToInt(ComputeMissileBonus(n) * 0.25));
  missilesEvaded += 1;
}

void AdvancePoseFrame() {
  // The pose moves one step only on the frame where tick6 equals swingTick, and it holds at 4.
  if (!pauseOpen && tick6 == swingTick)
    poseFrame = static_cast<int8_t>(poseFrame >= 4 ? 4 : poseFrame + 1);
}

void DrawHud(int tickFlag) {
  int ox = 0;
  int oy = 0;
  int s = screenShake;
  // The shake pauses with the game: a paused frame neither shakes nor uses up shake frames.
  if (s >= 1 && !pauseOpen) {
    // With s = 5 and a non-negative random value, each offset lies in -2..2. When s % 4 is 2 or 3,
    // the sign falls on y instead of x. Each unpaused frame uses up one shake frame.
    int r1 = kit::CrtRand() % s - s / 2;
    ox = s % 4 >= 2 ? r1 : -r1;
    int r2 = kit::CrtRand() % s - s / 2;
    oy = s % 4 >= 2 ? -r2 : r2;
    screenShake -= 1;
  }
  DrawZoneCores();
  // The offsets are shared by every gauge, so the whole HUD moves together. DrawWeaponHud must run
  // before DrawMagicBar because its result is passed on to it.
  DrawShieldBar(ox, oy);
  DrawLifeBar(ox, oy);
  int reloading = DrawWeaponHud(ox, oy);
  DrawMagicBar(ox, oy, reloading);

  // fullMapFrames climbs one per frame while the key is held and falls one per frame after
  // release. The radar shows only at 0 and the full map only at 16. A value above 16 is pulled
  // back to 16 on the same frame.
  if (actionKeys.fullMap != 0) {
    fullMapFrames = static_cast<uint8_t>(fullMapFrames + 1);
  } else if (fullMapFrames > 0) {
    fullMapFrames = static_cast<uint8_t>(fullMapFrames - 1);
  }
  DrawRadarNoiseNumbers();
  if (fullMapFrames == 0) {
    DrawRadar(575 + ox, 55 + oy, tickFlag);
    kit::DrawImage(392, 292, centreMarkImage, 1);
  } else if (fullMapFrames >= 16) {
    fullMapFrames = 16;
    DrawFullMap(375 + ox, 55 + oy);
  } else {
    DrawMapTransition(675 + ox, 55 + oy, fullMapFrames);
    // The centre mark fades as the map grows. At frame 8 its alpha is 255 - 80 = 175.
    kit::SetBlendMode(1, 255 - 10 * fullMapFrames);
    kit::DrawImage(392, 292, centreMarkImage, 1);
    kit::SetBlendMode(0, 0);
  }

  kit::SetClipRect(100, 20, 700, 580);
  DrawMissileAlerts();
  DrawTargetLog();
  DrawOutOfAreaAlert();
  DrawChipCounter(550 + ox, 562 + oy);
}

void LoadHudImages(int first) {
  // Images load only for the first stage of a run. Later stages keep the same handles and only
  // redo the per-stage values below.
  if (first) {
    LoadRadarImages();
    kit::LoadImageTiles("RES\\sys\\alart_arrow.png", 3, 1, 3, 50, 16, alertArrowImages.data());
    std::array<int, 17> fillColumns{};
    // The bar images are single columns cut from the crosshair sheet. Only column 16 of a 17-way
    // cut is kept, and columns 17 to 19 of a 22-way cut.
    kit::LoadImageTiles("RES\\sys\\crosshair.bmp", 17, 17, 1, 1, 8, fillColumns.data());
    gaugeFillImage = fillColumns[16];
    std::array<int, 22> backColumns{};
    kit::LoadImageTiles("RES\\sys\\crosshair.bmp", 22, 22, 1, 1, 10, backColumns.data());
    shieldBarBackImage = backColumns[17];
    lifeBarBackImage = backColumns[18];
    magicBarBackImage = backColumns[19];
    breakCaptionImage = kit::LoadImageHandle("RES\\sys\\BREAK.bmp");
    kit::LoadImageTiles("RES\\sys\\rader.png", 4, 2, 2, 100, 101, radarFrames.data());
    radarOutsideImage = kit::LoadImageHandle("RES\\sys\\rader2.png");
    kit::LoadImageTiles("RES\\sys\\crosshair.bmp", 1, 1, 1, 16, 16, &centreMarkImage);
    InitTargetLog();
    LoadFacePortraits();
    LoadZoneImages();
  }
  fullMapFrames = 0;
  screenShake = 0;
  outOfAreaFrames = 0;
  const StageInfo& info = CurrentStageInfo();
  // The map ratios are integer divisions. A stage 24000 wide gives w = 20000, a half-width of 6
  // and a full-map scale of 66. The stage must be larger than 4000 in each direction, or these
  // divisions are by zero or by a negative number.
  int32_t w = info.width - 4000;
  int32_t h = info.height - 4000;
  mapViewHalfWidth = 120000 / w;
  mapViewHalfHeight = 120000 / h;
  fullMapScale = w / 300;
  ComputeObjectMapCoords();
  kit::DeleteImage(radarImage);
  radarRefreshCountdown = 0;
  outOfAreaBlink = 0;
}

// Every global of this file back to its program-start value.
void ResetHudGlobals() {
  ResetToDefault(stageScores);
  chips = 0;
  missilesEvaded = 0;
  chipDotPhase = 0.0;
  chipDotLevel = 0;
  // The handles go back to -1 without DeleteImage being called on them.
  gaugeFillImage = -1;
  shieldBarBackImage = -1;
  lifeBarBackImage = -1;
  magicBarBackImage = -1;
  breakCaptionImage = -1;
  centreMarkImage = -1;
}

}  // namespace game
