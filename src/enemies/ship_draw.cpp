// Drawing the capital ships: hull sections with their break-up, the decorations and the turrets.
#include <array>
#include <cmath>
#include <cstddef>

#include "enemies/ship_hull.h"
#include "enemies/units.h"
#include "frame/geometry.h"
#include "kit/graphics.h"
#include "world/effects.h"
#include "world/stage_pause.h"

namespace game {

namespace {

// Indexes units without a range check; DrawDecorations tests d.unit against kUnitCount before
// calling it.
Unit& UnitAt(int slot) { return units[static_cast<size_t>(slot)]; }

// The break countdown at which each section last spawned its break-up explosions: a frame drawn
// twice (or a paused frame) spawns nothing more.
std::array<uint8_t, kHullSectionCount> lastBurstCountdown{};

// Per-section-type world offsets of the break-up explosions, indexed by sectionType 0..9. They
// hold the same values as the table CheckSectionBroken uses, so the big burst and the later
// explosions start from one point.
constexpr std::array<double, 10> kBurstX{0, 0, -403, -288, -263, 0, 76, -93, -186, 8};
constexpr std::array<double, 10> kBurstY{0, 0, -8, -106, 119, 0, 79, -42, 46, 8};

// Draws at the screen position stored by DrawHullSections, with the given pivot, zoom 1 and no
// rotation.
void DrawPlain(const HullSection& s, int image, int pivotX, int pivotY) {
  DrawImageRotatedPivotZoomed(s.screenX, s.screenY, pivotX, pivotY, image, 1, 0, 1.0, 0.0);
}

// Scripted explosions keyed to the break countdown: at 30 for every type, and at 24 and 18 for the
// wings. For example, an upper wing (type 3) at (1000, 500) with offsets (-288, -106) explodes at
// (712, 394) at 30, at (1012, 294) at 24 and at (862, 344) at 18.
void BreakUpExplosions(int index) {
  HullSection& s = hullSections[static_cast<size_t>(index)];
  int k = s.breakCountdown;
  // Once per countdown value and never while the game is paused, so a paused run plays the same.
  if (pauseOpen != 0 || lastBurstCountdown[static_cast<size_t>(index)] == k) return;
  lastBurstCountdown[static_cast<size_t>(index)] = static_cast<uint8_t>(k);
  // Types outside the table fall back to row 0, whose offsets are zero.
  size_t type = s.sectionType < kBurstX.size() ? s.sectionType : 0;
  double ox = kBurstX[type];
  double oy = kBurstY[type];
  if (k == 30) {
    SpawnShipExplosion(s.x + ox, s.y + oy);
    // FindSectionAt skips sections with hittable 0, so a breaking section takes hits only from
    // countdown 80 down to 31.
    s.hittable = 0;
  }
  if (k == 24) {
    if (s.sectionType == 3) SpawnShipExplosion(s.x + 300 + ox, s.y - 100 + oy);
    if (s.sectionType == 4) SpawnShipExplosion(s.x + 200 + ox, s.y + 100 + oy);
  }
  if (k == 18 && s.sectionType == 3) SpawnShipExplosion(s.x + 150 + ox, s.y - 50 + oy);
}

// A live section is drawn once. A broken one gets a second pass in blend mode 11. While k is 31 or
// more, the plain image is drawn under that pass, and its parameter (95 - k) * 4 rises from 60 at
// k = 80 to 256 at k = 31. Below 31, only the blended pass remains, and its parameter k * 12 falls
// with k, for example 360 at 30 and 24 at 2.
void DrawSection(int image, int index, int pivotX, int pivotY) {
  const HullSection& s = hullSections[static_cast<size_t>(index)];
  if (s.hp > 0) {
    DrawPlain(s, image, pivotX, pivotY);
    return;
  }
  int k = s.breakCountdown;
  if (k >= 31) {
    DrawPlain(s, image, pivotX, pivotY);
    kit::SetBlendMode(11, (95 - k) * 4);
  } else {
    kit::SetBlendMode(11, k * 12);
  }
  DrawPlain(s, image, pivotX, pivotY);
  // Restores normal blending so later draws are unaffected.
  kit::SetBlendMode(0, 0);
  BreakUpExplosions(index);
}

}  // namespace

// Screen positions are stored for every used section, even hidden ones, because the visibility
// tests elsewhere read these stored positions.
void DrawHullSections(double camLeft, double camTop) {
  for (int i = 0; i < kHullSectionCount; ++i) {
    HullSection& s = hullSections[static_cast<size_t>(i)];
    if (s.sectionType == 0) {
      // Clearing the marker for free entries lets a section reused later fire its break-up
      // explosions again for the same countdown values.
      lastBurstCountdown[static_cast<size_t>(i)] = 0;
      continue;
    }
    if (s.sectionType == 9) {
      // The egg's shape (type 9) is placed at unit 0's screen position rather than at its own
      // world position.
      s.screenX = units[0].screenX;
      s.screenY = units[0].screenY;
    } else {
      s.screenX = TruncToInt(s.x - camLeft);
      s.screenY = TruncToInt(s.y - camTop);
    }
    // sectionVisible comes from UpdateHullSections or SetSectionsScreenPos, which test the screenX
    // and screenY stored on an earlier pass.
    if (s.sectionVisible == 0) continue;
    switch (s.sectionType) {
      case 1: DrawSection(manOWarBaseImage, i, 578, 136); break;
      case 2: DrawSection(frontArmourImage, i, 578, 66); break;
      case 3: DrawSection(upperWingImage, i, 328, 336); break;
      case 4: DrawSection(underWingImage, i, 328, -94); break;
      case 5: DrawSection(frigateHullImage, i, 277, 106); break;
      case 6: DrawSection(frigatePodImage, i, 277, 106); break;
      case 7: DrawSection(frigateUpperArmourImage, i, 277, 106); break;
      case 8: DrawSection(frigateLowerArmourImage, i, 277, 106); break;
      case 9: DrawSection(eggImage, i, 487, 375); break;
      default: break;
    }
  }
}

// Both camera arguments are unused; decorations draw at their unit's screen position. The count is
// clamped to the 50-entry table.
void DrawDecorations(double, double) {
  int count =
      decorationCount < decorations.size() ? decorationCount : static_cast<int>(decorations.size());
  for (int i = 0; i < count; ++i) {
    Decoration& d = decorations[static_cast<size_t>(i)];
    if (d.unit < 0 || d.unit >= kUnitCount) continue;
    Unit& u = UnitAt(d.unit);
    if (d.kind == 1) {
      DrawImageRotatedZoomed(u.screenX, u.screenY, miniTurretImage, 0, 1.0, 0.0);
      // kind takes the unit's alive flag, so once the unit dies (alive 0), the entry is drawn one
      // last time and then stays off.
      d.kind = u.alive;
    } else if (d.kind == 2 && u.visible != 0 && u.speed > 0 && u.alive != 0) {
      double c = std::cos(u.heading);
      double s = std::sin(u.heading);
      DrawThrusterFlame(TruncToInt(u.screenX + 100 * c), TruncToInt(u.screenY + 100 * s), u.heading,
                        1.0);
      DrawThrusterFlame(TruncToInt(u.screenX - 100 * c), TruncToInt(u.screenY - 100 * s), u.heading,
                        0.75);
    }
  }
}

// Tile 2 is the unrotated base. The barrel tile is kindParam + 1, so kindParam -1, 0 and 1 map to
// tiles 0, 1 and 2, and any other kindParam shows tile 1.
void DrawSmallTurret(int slot) {
  const Unit& u = UnitAt(slot);
  DrawImageRotatedPivotZoomed(u.screenX, u.screenY, 23, 23, smallTurretImages[2], 1, 0, 1.0, 0.0);
  int cell = u.kindParam + 1;
  if (cell < 0 || cell > 2) cell = 1;
  DrawImageRotatedPivotZoomed(u.screenX, u.screenY, 23, 23,
                              smallTurretImages[static_cast<size_t>(cell)], 1, 0, 1.0, u.aimAngle);
}

// Tile 1 is the fixed base, and tile 0 the barrel rotated by aimAngle; DrawMiddleTurretB differs
// only in using barrel tile 2.
void DrawMiddleTurret(int slot) {
  const Unit& u = UnitAt(slot);
  DrawImageRotatedPivotZoomed(u.screenX, u.screenY, 45, 45, middleTurretImages[1], 1, 0, 1.0, 0.0);
  DrawImageRotatedPivotZoomed(u.screenX, u.screenY, 45, 45, middleTurretImages[0], 1, 0, 1.0,
                              u.aimAngle);
}

void DrawMiddleTurretB(int slot) {
  const Unit& u = UnitAt(slot);
  DrawImageRotatedPivotZoomed(u.screenX, u.screenY, 45, 45, middleTurretImages[1], 1, 0, 1.0, 0.0);
  DrawImageRotatedPivotZoomed(u.screenX, u.screenY, 45, 45, middleTurretImages[2], 1, 0, 1.0,
                              u.aimAngle);
}

void DrawLimitedTurret(int slot) {
  const Unit& u = UnitAt(slot);
  DrawImageRotatedPivotZoomed(u.screenX, u.screenY, 36, 36, limitedTurretImages[0], 1, 0, 1.0,
                              u.aimAngle);
}

void DrawFrigateGun(int slot) {
  const Unit& u = UnitAt(slot);
  DrawImageRotatedPivotZoomed(u.screenX, u.screenY, -14, 20, frigateGunImages[1], 1, 0, 1.0,
                              u.aimAngle);
}

void DrawMsslTurret(int slot) {
  const Unit& u = UnitAt(slot);
  DrawImageRotatedPivotZoomed(u.screenX, u.screenY, 10, 20, msslTurretImage, 1, 0, 1.0, u.aimAngle);
}

// Tile 0 stays upright, and tile 1 turns with aimAngle.
void DrawManOWarCore(int slot) {
  const Unit& u = UnitAt(slot);
  DrawImageRotatedPivotZoomed(u.screenX, u.screenY, 50, 50, manOWarCoreImages[0], 1, 0, 1.0, 0.0);
  DrawImageRotatedPivotZoomed(u.screenX, u.screenY, 50, 50, manOWarCoreImages[1], 1, 0, 1.0,
                              u.aimAngle);
}

// Every global of this file back to its program-start value.
void ResetShipDrawGlobals() { lastBurstCountdown.fill({}); }

}  // namespace game
