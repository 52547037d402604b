// The radar render, the radar and its markers, edge arrows and area warning, the map transition
// and the full map.
#include "world/radar.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>

#include "enemies/enemy_missiles.h"
#include "enemies/fighters.h"
#include "enemies/markers.h"
#include "enemies/units.h"
#include "frame/fonts.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/reset_value.h"
#include "kit/graphics.h"
#include "kit/text.h"
#include "player/aim.h"
#include "player/machine.h"
#include "player/missiles.h"
#include "world/camera.h"
#include "world/hud.h"
#include "world/stage.h"
#include "world/terrain.h"
#include "world/vitals.h"
#include "world/zones.h"

namespace game {

// Zero lets RenderRadarImage rebuild the picture. DrawRadar also fades the picture by this value:
// alpha 180 at 0, rising to 228 at 4, and 255 from 5 up.
uint8_t radarRefreshCountdown = 0;
uint8_t fullMapFrames = 0;
// 0 while the player is inside the play area. Outside it, DrawRadar counts 1 to 15 and back to 1,
// and any nonzero value swaps the radar contents for the area warning.
uint8_t outOfAreaBlink = 0;
// Cycles 0 to 40 in DrawFullMap. DrawMapTransition resets it, so the full map's blink always
// starts from the beginning.
uint8_t mapBlinkCounter = 0;
int8_t radarNoiseX = 0;
int8_t radarNoiseY = 0;
int8_t radarNoiseRow1 = 0;
int8_t radarNoiseRow2 = 0;
// Divisor from world pixels, measured past the 2000 px border, to full-map pixels.
int32_t fullMapScale = 0;
int32_t mapViewHalfWidth = 0;
int32_t mapViewHalfHeight = 0;

int radarImage = -1;
std::array<int, 4> radarFrames{-1, -1, -1, -1};
int radarOutsideImage = -1;
std::array<int, 4> radarCornerImages{-1, -1, -1, -1};
std::array<std::array<int, 5>, 3> unitBlipImages{};
int playerMissileBlipImage = -1;
int enemyMissileBlipImage = -1;
int radarDotImage = -1;
std::array<int, 2> burstImages{-1, -1};
int lockedBlipImage = -1;
std::array<int, 3> mapChipImages{-1, -1, -1};
std::array<int, 3> alertArrowImages{-1, -1, -1};

namespace {

// Cosine limit that decides between top/bottom and side placement in EdgeArrowPosition.
constexpr double kArrowSideLimit = 0.7327958;

int RadarFrame() { return radarFrames[screenShake >= 1 ? 3 : 1]; }

// The first missileLockCount lock entries (the tables hold at most 6 and 8).
int LockEntries() {
  int n = missileLockCount;
  return n < static_cast<int>(missileLocks.size()) ? n : static_cast<int>(missileLocks.size());
}

bool IsLockedByMissiles(int slot) {
  for (int e = 0; e < LockEntries(); ++e) {
    const MissileLock& lock = missileLocks[static_cast<size_t>(e)];
    if (lock.target == slot && lock.assigned != 0) return true;
  }
  return false;
}

// Converts world to radar pixels relative to the camera, which sits at 50 in the 100 px picture.
// With radarScale 40, a unit 1000 px right of the camera lands at 75.
int RadarOffsetX(double x) { return TruncToInt((x - cameraX) / radarScale); }
int RadarOffsetY(double y) { return TruncToInt((y - cameraY) / radarScale); }

bool OnRadar(const Unit& u) {
  int dx = RadarOffsetX(u.x);
  int dy = RadarOffsetY(u.y);
  return dx >= -49 && dx <= 49 && dy >= -49 && dy <= 49;
}

void DrawBlip(double x, double y, double angle, int image) {
  // Pivot 6, 3 centres the 12 × 6 chip on the point.
  kit::DrawImageRotatedPivot(RadarOffsetX(x) + 50, RadarOffsetY(y) + 50, 6, 3, 1.0, angle, image, 1,
                             0);
}

// The 2000 px border is skipped, so world coordinate 2000 maps to the map origin.
int MapX(int originX, double wx) { return originX + TruncToInt((wx - 2000) / fullMapScale); }
int MapY(int originY, double wy) { return originY + TruncToInt((wy - 2000) / fullMapScale); }

}  // namespace

void LoadRadarImages() {
  // rader_chip.png holds nine 12 × 6 chips in a 3 × 3 grid. unitBlipImages is indexed
  // [objective][category], and pairs left unset stay 0.
  std::array<int, 9> chips{};
  kit::LoadImageTiles("RES\\sys\\rader_chip.png", 9, 3, 3, 12, 6, chips.data());
  for (auto& row : unitBlipImages) row.fill(0);
  unitBlipImages[0][0] = chips[0];
  unitBlipImages[0][2] = chips[1];
  unitBlipImages[0][4] = chips[4];
  unitBlipImages[1][0] = chips[2];
  unitBlipImages[1][2] = chips[6];
  unitBlipImages[2][2] = chips[7];
  playerMissileBlipImage = chips[3];
  enemyMissileBlipImage = chips[5];
  radarDotImage = chips[4];
  burstImages = {chips[3], chips[4]};
  lockedBlipImage = kit::LoadImageHandle("RES\\sys\\rader_chip2.png");
  kit::LoadImageTiles("RES\\sys\\rader_chipBIG.png", 3, 3, 1, 32, 32, mapChipImages.data());
  kit::LoadImageTiles("RES\\sys\\raderGAMEN.bmp", 4, 2, 2, 3, 3, radarCornerImages.data());
}

void RenderRadarImage() {
  // The picture is rebuilt only when radarRefreshCountdown is 0; otherwise DrawRadar keeps showing
  // the last one.
  if (radarRefreshCountdown != 0) return;
  // The screen's top-left 100 × 100 area is scratch space: the radar is drawn there, copied into
  // radarImage, then the screen is cleared and the clip restored to 800 × 600. So this must run
  // before the frame's real drawing.
  kit::SetClipRect(0, 0, 100, 100);
  DrawRadarOutsideShade();
  // Outside the play area only the outside shade is drawn, and DrawRadar shows the warning
  // instead.
  if (outOfAreaBlink == 0) {
    DrawRadarBlips();
    DrawObjectShadowsOnRadar(radarScale);
    DrawObjectsOnRadar();
    // Twelve points at 30° steps mark the missile lock range, at radius 10 × missileLockRange /
    // radarScale.
    for (int i = 1; i <= 12; ++i) {
      int px = TruncToInt(std::cos(i * 0.52359876) * 10 * missileLockRange / radarScale + 50);
      int py = TruncToInt(std::sin(i * 0.52359876) * 10 * missileLockRange / radarScale + 50);
      kit::DrawPoint(px, py, colorLightGray);
    }
    DrawZonesOnRadar();
    DrawAreaFrame(0, 0);
  }
  // The old image is deleted before a new one is created, so image handles do not pile up.
  kit::DeleteImage(radarImage);
  radarImage = kit::CreateEmptyImage(100, 100, 0);
  kit::CopyScreenToImage(0, 0, 100, 100, radarImage, 1);
  kit::ClearScreen(nullptr);
  kit::SetClipRect(0, 0, 800, 600);
}

void DrawRadarBlips() {
  for (int e = 0; e < LockEntries(); ++e) {
    for (const PlayerMissile& m : playerMissiles[static_cast<size_t>(e)]) {
      if (m.state != 0) DrawBlip(m.x, m.y, 0.0, playerMissileBlipImage);
    }
  }
  for (int slot = 0; slot < kUnitCount; ++slot) {
    const Unit& u = units[static_cast<size_t>(slot)];
    if (u.alive == 0 || u.behaviour >= 99 || !OnRadar(u)) continue;
    // Objectives and categories without a blip picture draw nothing.
    int image = u.objective < 3 && u.category < 5 ? unitBlipImages[u.objective][u.category] : 0;
    // Only categories 0 and 1 turn with their heading.
    DrawBlip(u.x, u.y, u.category <= 1 ? u.heading : 0.0, image);
    if (IsLockedByMissiles(slot)) {
      kit::DrawImage(RadarOffsetX(u.x) + 50 - 8, RadarOffsetY(u.y) + 50 - 8, lockedBlipImage, 1);
    }
  }
  for (const EnemyMissile& m : enemyMissiles) {
    if (m.active == 1) DrawBlip(m.x, m.y, 0.0, enemyMissileBlipImage);
  }
}

void DrawRadarOutsideShade() {
  const StageInfo& info = CurrentStageInfo();
  // dx is where the stage's left edge falls relative to the radar centre. When that edge is not
  // inside the radar, the right edge is used instead, clamped to -100..0. With radarScale 40 and
  // cameraX 1000, dx = 25 and the shade is centred at 75. Nothing is drawn when both offsets are
  // 0.
  int dx = TruncToInt(50 - cameraX / radarScale);
  if (dx <= 0) {
    dx = TruncToInt((info.width - cameraX) / radarScale - 50);
    if (dx < -100) dx = -100;
    if (dx > 0) dx = 0;
  } else if (dx > 100) {
    dx = 100;
  }
  int dy = TruncToInt(50 - cameraY / radarScale);
  if (dy <= 0) {
    dy = TruncToInt((info.height - cameraY) / radarScale - 50);
    if (dy < -100) dy = -100;
    if (dy > 0) dy = 0;
  } else if (dy > 100) {
    dy = 100;
  }
  if (dx != 0 || dy != 0)
    kit::DrawImageRotated(dx + 50, dy + 50, 1.0, 0.0, radarOutsideImage, 1, 0);
}

void DrawAreaFrame(int x, int y) {
  const StageInfo& info = CurrentStageInfo();
  // The play area is the stage less a 2000 px border on every side. It is outlined twice in bright
  // orange, then twice more in darker colours further out.
  int left = TruncToInt((2000 - cameraX) / radarScale + x + 50);
  int top = TruncToInt((2000 - cameraY) / radarScale + y + 50);
  int right = TruncToInt((info.width - 2000 - cameraX) / radarScale + x + 50);
  int bottom = TruncToInt((info.height - 2000 - cameraY) / radarScale + y + 50);
  kit::KitColor bright = kit::MakeColor(125, 65, 0);
  kit::DrawRect(left, top, right, bottom, bright, 0);
  kit::DrawRect(left - 1, top - 1, right + 1, bottom + 1, bright, 0);
  kit::DrawRect(left - 3, top - 3, right + 3, bottom + 3, kit::MakeColor(55, 55, 0), 0);
  kit::DrawRect(left - 5, top - 5, right + 5, bottom + 5, kit::MakeColor(35, 35, 0), 0);
}

void DrawRadar(int x, int y, int tickFlag) {
  kit::SetClipRect(x, y, x + 100, y + 100);
  kit::DrawImage(x, y, RadarFrame(), 1);
  kit::SetBlendMode(2, radarRefreshCountdown < 5 ? (radarRefreshCountdown + 15) * 12 : 255);
  kit::DrawImage(x, y, radarImage, 1);
  kit::SetBlendMode(0, 0);

  // Darkness adds a green wash at alpha darkness × 4 + 15, plus two noise lines and a noise image.
  if (darkness != 0) {
    // The rows and the caption's place were drawn for this frame by the HUD.
    kit::SetBlendMode(1, darkness * 4 + 15);
    kit::DrawRect(x, y, x + 100, y + 100, kit::MakeColor(0, 255, 0), 1);
    kit::DrawLineSegment(x, y + radarNoiseRow1, x + 100, y + radarNoiseRow1,
                         kit::MakeColor(215, 255, 215), 1);
    kit::DrawLineSegment(x, y + radarNoiseRow2, x + 100, y + radarNoiseRow2,
                         kit::MakeColor(0, 215, 0), 1);
    kit::DrawImage(x + radarNoiseX - 16, y + radarNoiseY - 2, darkNoiseImage, 1);
    kit::SetBlendMode(0, 0);
  }

  // The area test and the blink count run only when tickFlag is 0.
  if (tickFlag == 0) {
    const StageInfo& info = CurrentStageInfo();
    bool inside = 2000 <= playerX && playerX <= info.width - 2000 && 2000 <= playerY &&
                  playerY <= info.height - 2000;
    if (inside) {
      outOfAreaBlink = 0;
    } else {
      outOfAreaBlink = static_cast<uint8_t>(outOfAreaBlink + 1);
      // The count runs 1 to 15. The text is hidden at 1 and dimmer at 15, which makes it blink.
      if (outOfAreaBlink == 16) outOfAreaBlink = 1;
    }
  }

  if (outOfAreaBlink == 0) {
    if (screenShake < 10 && playActive) {
      kit::SetClipRect(100, 20, 700, 580);
      // Above darkness 20 the markers darken; darkness 30 gives a brightness of (71 - 30) × 5 =
      // 205.
      if (darkness > 20) {
        int b = (71 - darkness) * 5;
        kit::SetDrawBrightness(b, b, b);
      }
      for (int slot = 0; slot < kUnitCount; ++slot) {
        const Unit& u = units[static_cast<size_t>(slot)];
        if (u.alive != 0 && u.behaviour < 99 && OnRadar(u)) DrawUnitMarker(slot);
      }
      kit::SetDrawBrightness(255, 255, 255);
    }
    // Corner marks sit k = 290 / radarScale radar pixels from the centre. Pivots 0 and 3 turn each
    // 3 × 3 tile outward.
    int k = 290 / radarScale;
    kit::DrawImageRotatedPivot(x + 50 - k, y + 50 - k, 0, 0, 1.0, 0.0, radarCornerImages[0], 1, 0);
    kit::DrawImageRotatedPivot(x + 50 + k, y + 50 - k, 3, 0, 1.0, 0.0, radarCornerImages[1], 1, 0);
    kit::DrawImageRotatedPivot(x + 50 - k, y + 50 + k, 0, 3, 1.0, 0.0, radarCornerImages[2], 1, 0);
    kit::DrawImageRotatedPivot(x + 50 + k, y + 50 + k, 3, 3, 1.0, 0.0, radarCornerImages[3], 1, 0);
    kit::SetClipRect(100, 20, 700, 580);
  } else {
    DrawAreaFrame(x, y);
    if (outOfAreaBlink != 1) {
      kit::KitColor colour =
          outOfAreaBlink == 15 ? kit::MakeColor(155, 155, 5) : kit::MakeColor(255, 255, 5);
      kit::DrawTextScaledWithFont(x + 5, y + 42, 1.0, 0.6, "AREA OVER", colour, fontLarge);
    }
  }
}

void DrawUnitMarker(int slot) {
  const Unit& u = units[static_cast<size_t>(slot)];
  if (u.category >= 4) return;
  // A unit counts as on screen within 300 / viewZoom px across and 280 / viewZoom px up and down
  // from (400, 300), which is ±150 and ±140 at viewZoom 2. Otherwise it gets an edge arrow
  // instead.
  double halfW = 300 / viewZoom;
  double halfH = 280 / viewZoom;
  bool onScreen = u.screenX >= 400 - halfW && u.screenX <= 400 + halfW &&
                  u.screenY >= 300 - halfH && u.screenY <= 300 + halfH;
  if (onScreen) {
    kit::SetBlendMode(2, 70);
    DrawImageRotatedZoomedPosition(u.screenX, u.screenY,
                                   radarCircleImages[u.objective != 0 ? 1 : 0], 1.0, 0.0);
    kit::SetBlendMode(0, 0);
  } else {
    DrawEdgeArrow(slot);
  }
}

void EdgeArrowPosition(double angle, int* x, int* y) {
  double u = std::cos(angle);
  double v = std::sin(angle);
  // Near-vertical angles go to the top or bottom edge (y 30 or 570), the rest to the sides (x 110
  // or 690). At u = kArrowSideLimit the first formula gives x ≈ 690 and the second y ≈ 569, so the
  // arrow stays at the corner across the switch. Angle 0 gives (690, 300).
  if (-kArrowSideLimit <= u && u <= kArrowSideLimit) {
    *x = TruncToInt(u / std::fabs(v) * 270 + 400);
    *y = v > 0 ? 570 : 30;
  } else {
    *y = TruncToInt(v / std::fabs(u) * 290 + 300);
    *x = u > 0 ? 690 : 110;
  }
}

double EdgeArrowScale(int d) {
  // Full size up to 340 px, hidden from radarScale × 50 px on. With radarScale 40 the cut-off is
  // 2000, and d = 1170 gives 1 - 830 / 2000 = 0.585.
  if (d <= 340) return 1.0;
  if (d >= radarScale * 50) return 0.0;
  return 1 - (d - 340) / static_cast<double>(radarScale * 50);
}

void DrawEdgeArrow(int slot) {
  const Unit& u = units[static_cast<size_t>(slot)];
  double a = AngleBetween(u.x, u.y, cameraX, cameraY);
  int x = 0;
  int y = 0;
  EdgeArrowPosition(a, &x, &y);
  DrawEdgeArrowAt(slot, x, y, a);
}

void DrawEdgeArrowAt(int slot, int x, int y, double angle) {
  const Unit& u = units[static_cast<size_t>(slot)];
  int d = TruncToInt(Distance(cameraX, cameraY, u.x, u.y));
  double scale = EdgeArrowScale(d);
  if (scale == 0.0) return;
  // An objective without an arrow picture draws nothing.
  int image = u.objective < 3 ? alertArrowImages[u.objective] : -1;
  kit::DrawImageRotatedPivot(x, y, 50, 8, scale, angle, image, 1, 0);
}

void DrawMapTransition(int x, int y, int frames) {
  mapBlinkCounter = 0;
  // The frame's scale grows by 0.121 per frame from 1, pivoted at (100, 0); 16 frames give 2.936,
  // close to the full map's 3.0.
  kit::DrawImageRotatedPivot(x, y, 100, 0, 1 + 0.121 * frames, 0.0, RadarFrame(), 1, 0);
}

void DrawFullMap(int x, int y) {
  mapBlinkCounter = static_cast<uint8_t>(mapBlinkCounter + 1);
  if (mapBlinkCounter > 40) mapBlinkCounter = 0;
  kit::SetClipRect(x, y, x + 300, y + 300);
  kit::DrawImageRotatedPivot(x, y, 0, 0, 3.0, 0.0, RadarFrame(), 1, 0);

  // The view rectangle is centred on the camera's map position, with half sizes mapViewHalfWidth
  // and mapViewHalfHeight.
  double cx = x + (cameraX - 2000) / fullMapScale;
  double cy = y + (cameraY - 2000) / fullMapScale;
  int left = TruncToInt(cx - mapViewHalfWidth);
  int top = TruncToInt(cy - mapViewHalfHeight);
  int right = TruncToInt(cx + mapViewHalfWidth);
  int bottom = TruncToInt(cy + mapViewHalfHeight);
  kit::DrawRect(left, top, right, bottom, kit::MakeColor(155, 125, 90), 1);

  if (screenShake < 10) {
    for (int e = 0; e < LockEntries(); ++e) {
      for (const PlayerMissile& m : playerMissiles[static_cast<size_t>(e)]) {
        if (m.state != 0) {
          kit::DrawImageRotatedPivot(MapX(x, m.x), MapY(y, m.y), 6, 3, 1.0, 0.0,
                                     playerMissileBlipImage, 1, 0);
        }
      }
    }
    int b = mapBlinkCounter;
    // Chips fade in blend mode 1 from alpha 255 while the counter is below 36. They draw at 0.75
    // at 36 and at 0.6 from 37 to 40.
    double scale = b <= 36 ? 0.75 : 0.6;
    if (b < 36) kit::SetBlendMode(1, 255 - 8 * b);
    for (const Unit& u : units) {
      if (u.alive == 1 && u.objective == 0 && u.behaviour < 99) {
        kit::DrawImageRotated(MapX(x, u.x), MapY(y, u.y), scale, 0.0, mapChipImages[0], 1, 0);
      }
    }
    // Objectives 1 and 2 draw after objective 0, so they sit on top of it.
    for (const Unit& u : units) {
      if (u.alive == 1 && (u.objective == 1 || u.objective == 2) && u.behaviour < 99) {
        kit::DrawImageRotated(MapX(x, u.x), MapY(y, u.y), scale, 0.0, mapChipImages[u.objective], 1,
                              0);
      }
    }
    kit::SetBlendMode(0, 0);
    DrawObjectShadowsOnFullMap(x, y);
    DrawObjectsOnFullMap(x, y);
    for (const EnemyMissile& m : enemyMissiles) {
      if (m.active == 1) {
        kit::DrawImageRotatedPivot(MapX(x, m.x), MapY(y, m.y), 6, 3, 1.0, 0.0,
                                   enemyMissileBlipImage, 1, 0);
      }
    }
    // darkZoneCount is clamped to 0..darkZones.size() before it is used to index.
    int zoneCount = darkZoneCount < 0 ? 0 : darkZoneCount;
    if (zoneCount > static_cast<int>(darkZones.size()))
      zoneCount = static_cast<int>(darkZones.size());
    for (int i = 0; i < zoneCount; ++i) {
      const DarkZone& z = darkZones[static_cast<size_t>(i)];
      if (z.zoneKind != 0) {
        kit::DrawImageRotated(MapX(x, z.x), MapY(y, z.y), z.mapImageScale, 0.0, zoneMapImage, 1, 0);
      }
    }
    kit::KitColor white = kit::MakeColor(255, 255, 255);
    // White L-shaped marks, three points along and three down, mark each corner of the view
    // rectangle.
    for (int i = 0; i <= 2; ++i) {
      kit::DrawPoint(left + i, top, white);
      kit::DrawPoint(right - 1 - i, top, white);
      kit::DrawPoint(left + i, bottom - 1, white);
      kit::DrawPoint(right - 1 - i, bottom - 1, white);
    }
    for (int j = 1; j <= 2; ++j) {
      kit::DrawPoint(left, top + j, white);
      kit::DrawPoint(right - 1, top + j, white);
      kit::DrawPoint(left, bottom - 1 - j, white);
      kit::DrawPoint(right - 1, bottom - 1 - j, white);
    }
  }
  kit::SetClipRect(100, 20, 700, 580);
}

// Every global of this file back to its program-start value.
void ResetRadarGlobals() {
  // Image handles are set back to -1 here; the images themselves are not deleted.
  radarRefreshCountdown = 0;
  fullMapFrames = 0;
  outOfAreaBlink = 0;
  mapBlinkCounter = 0;
  radarNoiseX = 0;
  radarNoiseY = 0;
  radarNoiseRow1 = 0;
  radarNoiseRow2 = 0;
  fullMapScale = 0;
  mapViewHalfWidth = 0;
  mapViewHalfHeight = 0;
  radarImage = -1;
  radarFrames = std::array<int, 4>{-1, -1, -1, -1};
  radarOutsideImage = -1;
  radarCornerImages = std::array<int, 4>{-1, -1, -1, -1};
  ResetToDefault(unitBlipImages);
  playerMissileBlipImage = -1;
  enemyMissileBlipImage = -1;
  radarDotImage = -1;
  burstImages = std::array<int, 2>{-1, -1};
  lockedBlipImage = -1;
  mapChipImages = std::array<int, 3>{-1, -1, -1};
  alertArrowImages = std::array<int, 3>{-1, -1, -1};
}

}  // namespace game
