// Smoke puffs: shot and missile trails, wrecks, burning debris and the player's smoke.
#include <cmath>

#include "frame/geometry.h"
#include "frame/reset_value.h"
#include "kit/graphics.h"
#include "player/machine.h"
#include "world/effects.h"
#include "world/particles.h"

namespace game {

// A ring of 1250 puffs: the 1251st spawn overwrites the first, even while that puff is still
// visible.
std::array<SmokePuff, 1250> smokePuffs{};
int32_t smokeRingIndex = 0;
// Handles stay -1 until LoadSmokeImages fills them.
std::array<ImageHandle, 20> smokeImages{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

namespace {

// Takes the record at the ring index and advances the index.
SmokePuff& NextPuff(double x, double y) {
  SmokePuff& p = smokePuffs[static_cast<size_t>(smokeRingIndex)];
  p.x = x;
  p.y = y;
  smokeRingIndex = smokeRingIndex + 1 >= 1250 ? 0 : smokeRingIndex + 1;
  return p;
}

void FreePuff(SmokePuff& p) { p = SmokePuff{}; }

// The flare of blends 2 and 3, at a frame step.
void ApplySmokeFlare(SmokePuff& p) {
  if (p.timer == 16) p.alpha = 60;
  if (p.timer == 12) p.alpha = 150;
  if (p.timer < 10) p.alpha = static_cast<uint8_t>(p.alpha - 40);
  if (p.timer == 0) FreePuff(p);
}

}  // namespace

void LoadSmokeImages() {
  // The picture rows hold kinds 0, 2, 1, 3.
  static constexpr int kRowOfKind[4] = {0, 2, 1, 3};
  // Cells start at -1, so any tile the loader leaves unset stays an empty handle.
  int cells[20];
  for (int& c : cells) c = -1;
  kit::LoadImageTiles("RES\\sys\\SMOKEhalf.png", 20, 5, 4, 20, 20, cells);
  // kRowOfKind maps kind to picture row, so smokeImages[5k + f] is always frame f of kind k,
  // whatever the row order in the file.
  for (int k = 0; k < 4; ++k) {
    for (int f = 0; f < 5; ++f)
      smokeImages[static_cast<size_t>(5 * k + f)] = cells[5 * kRowOfKind[k] + f];
  }
}

void SpawnSmokePuffOfKind(double x, double y, int kind, int blend) {
  SmokePuff& p = NextPuff(x, y);
  p.kind = static_cast<int8_t>(kind);
  p.blend = static_cast<uint8_t>(blend);
  p.timer = 60;
  p.alpha = 150;
  p.size = 50;
  // With blend 0 the record keeps its old growth. Any other blend grows 2 per frame instead of 1.
  if (blend != 0) p.growth = 10;
}

void SpawnPlayerSmokePuff() {
  SmokePuff& p = NextPuff(playerX, playerY);
  p.kind = 0;
  p.blend = 1;
  p.timer = 60;
  p.alpha = 150;
  p.size = 50;
  p.growth = 10;
}

// The first puff (kind 2, timer 9) fades fast because kinds 2 and 3 lose 50 alpha per step: 150,
// 100, 50, 0. The second is a blend-2 flare that brightens after it.
void SpawnShotPuffPair(double x, double y) {
  SmokePuff& a = NextPuff(x, y);
  a.kind = 2;
  a.timer = 9;
  a.alpha = 150;
  a.size = 50;
  SmokePuff& b = NextPuff(x, y);
  b.kind = 0;
  b.blend = 2;
  b.timer = 19;
  b.alpha = 0;
  b.size = 50;
}

// Same pair as SpawnShotPuffPair, but with the caller's size and a blend-3 flare.
void SpawnSmokePuff(double x, double y, int size) {
  SmokePuff& a = NextPuff(x, y);
  a.kind = 2;
  a.timer = 9;
  a.alpha = 150;
  a.size = static_cast<uint8_t>(size);
  SmokePuff& b = NextPuff(x, y);
  b.kind = 0;
  b.blend = 3;
  b.timer = 19;
  b.alpha = 0;
  b.size = static_cast<uint8_t>(size);
}

void SpawnBlastPuffPair(double x, double y) {
  SmokePuff& a = NextPuff(x, y);
  a.kind = 3;
  a.timer = 9;
  a.alpha = 150;
  a.size = 30;
  a.growth = 10;
  SmokePuff& b = NextPuff(x, y);
  b.kind = 0;
  b.blend = 2;
  b.timer = 17;
  b.alpha = 0;
  b.size = 30;
  b.growth = 10;
}

void UpdateSmokePuffs() {
  for (SmokePuff& p : smokePuffs) {
    if (p.kind < 0) continue;
    if (p.timer == 0) {
      FreePuff(p);
      continue;
    }
    p.timer = static_cast<uint8_t>(p.timer - 1);
    // Size grows by 1 + growth / 10, truncated. Growth 10 adds 2 a frame, taking 50 to 170 over 60
    // frames; growth 0 adds 1.
    p.size = static_cast<uint8_t>(TruncToInt(p.size + 1.0 + 0.1 * p.growth));
    // Frame, flare and fade advance every 4 frames. The frame stops at 4, the last of the row's 5.
    if (p.timer % 4 != 0) continue;
    if (p.frame < 4) p.frame = static_cast<uint8_t>(p.frame + 1);
    if (p.blend >= 2) ApplySmokeFlare(p);
    // A 60-frame puff of kind 0 or 1 loses 10 alpha at each of its 15 steps, going from 150 down
    // to 0 as the timer runs out.
    p.alpha = static_cast<uint8_t>(p.alpha - 10);
    if (p.kind == 2 || p.kind == 3) p.alpha = static_cast<uint8_t>(p.alpha - 40);
  }
}

void DrawSmokePuffs(double camX, double camY) {
  for (size_t n = 0; n < smokePuffs.size(); ++n) {
    SmokePuff& p = smokePuffs[n];
    if (p.kind < 0) continue;
    // Blends 1 and 3 draw in mode 11, blends 0 and 2 in mode 2, each with the puff's own alpha.
    if (p.blend == 1 || p.blend == 3) {
      kit::SetBlendMode(11, p.alpha);
    } else {
      kit::SetBlendMode(2, p.alpha);
    }
    p.screenX = static_cast<int16_t>(TruncToInt(p.x - camX));
    p.screenY = static_cast<int16_t>(TruncToInt(p.y - camY));
    // A kind or frame outside the picture (a caller's stray kind) draws nothing.
    size_t cell = 5 * static_cast<size_t>(p.kind) + p.frame;
    if (cell >= smokeImages.size()) continue;
    // Pivot 10, 10 is the centre of the 20 × 20 tile. size × 0.02 turns the spawn size of 50 into
    // a scale of 1.0.
    DrawImageRotatedPivotZoomed(p.screenX, p.screenY, 10, 10, smokeImages[cell], 1, 0,
                                p.size * 0.02, static_cast<double>(n));
  }
  kit::SetBlendMode(0, 0);
}

void ResetSmokePuffs(int loadGraphics) {
  // A nonzero loadGraphics reloads the tiles before the records are cleared.
  if (loadGraphics != 0) LoadSmokeImages();
  smokePuffs.fill(SmokePuff{});
  smokeRingIndex = 0;
}

// Every global of this file back to its program-start value.
void ResetParticlesSmokeGlobals() {
  ResetToDefault(smokePuffs);
  smokeRingIndex = 0;
  smokeImages = std::array<ImageHandle, 20>{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                            -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
}

}  // namespace game
