// Streak fragments: the narrow quads that shoot off on sharp turns, dashes, shield launches and
// knocks and shot hits, and their composite spawners.
#include <cmath>
#include <cstdlib>

#include "enemies/fighters.h"
#include "frame/geometry.h"
#include "frame/play_scene.h"
#include "frame/reset_value.h"
#include "frame/sound_table.h"
#include "frontend/ending.h"
#include "kit/graphics.h"
#include "kit/random.h"
#include "kit/sound.h"
#include "world/effects.h"
#include "world/particles.h"

namespace game {

std::array<Fragment, 40> fragments{};
uint8_t fragmentRingIndex = 0;

namespace {

// (CrtRand mod 8) - 3: the jitter step of the scattered fragments.
int Jitter() { return (kit::CrtRand() % 8) - 3; }

}  // namespace

// c1 and c2 start 20 px either side of (x, y) across the heading, and c3 and c4 start 40 px ahead
// and 10 px either side, so the quad is a trapezoid that narrows forward. The timer starts at 20 -
// lifeCut, so lifeCut 1 gives one frame less.
void SpawnFragment(int graphic, int lifeCut, double x, double y, double angle, double speed) {
  Fragment& f = fragments[fragmentRingIndex];
  f.timer = static_cast<uint8_t>(20 - lifeCut);
  f.active = 1;
  f.graphic = static_cast<uint8_t>(graphic);
  f.x = x;
  f.y = y;
  f.speed = speed;
  f.axisX = std::cos(angle);
  f.axisY = std::sin(angle);
  f.sideX = std::cos(angle + 1.5707963);
  f.sideY = std::sin(angle + 1.5707963);
  f.c1X = x + 20 * f.sideX;
  f.c1Y = y + 20 * f.sideY;
  f.c2X = x - 20 * f.sideX;
  f.c2Y = y - 20 * f.sideY;
  f.c3X = x - 10 * f.sideX + 40 * f.axisX;
  f.c3Y = y - 10 * f.sideY + 40 * f.axisY;
  f.c4X = x + 10 * f.sideX + 40 * f.axisX;
  f.c4Y = y + 10 * f.sideY + 40 * f.axisY;
  fragmentRingIndex = static_cast<uint8_t>(fragmentRingIndex + 1 >= 40 ? 0 : fragmentRingIndex + 1);
}

// Spawns 26 fragments: two along the heading, one for each i from -6 to 6 spaced 0.2 rad apart, an
// extra one 0.1 rad further out where |i| > 2, and three past the ends. Speed grows with i
// squared, from 0.02 at the centre to 0.0452 at i = ±6, so the outer fragments fly farther.
void SpawnFragmentFan(double x, double y, double angle) {
  SpawnFragment(0, 0, x, y, angle, 0.08);
  SpawnFragment(0, 1, x, y, angle, 0.08);
  for (int i = -6; i <= 6; ++i) {
    double a = angle + 0.2 * i;
    double s = 0.02 + 0.0007 * (i * i);
    SpawnFragment(0, 0, x, y, a, s);
    if (std::abs(i) > 2) SpawnFragment(0, 0, x, y, a + 0.1, 0.9 * s);
    if (i == -6) {
      SpawnFragment(0, 0, x, y, a - 0.1, 0.9 * s);
      SpawnFragment(0, 0, x, y, a - 0.22, 0.8 * s);
    }
    if (i == 6) SpawnFragment(0, 0, x, y, a + 0.22, 0.8 * s);
  }
  kit::PlaySoundHandle(seJet, 1, 1);
}

void SpawnFragmentPair(double x, double y, double angle) {
  SpawnFragment(0, 0, x, y, angle, 0.08);
  SpawnFragment(0, 1, x, y, angle, 0.08);
  // The dash ring is turned half a turn from the fragments' heading.
  SpawnDashRing(x, y, angle + 3.1415926);
  kit::PlaySoundHandle(seJet, 1, 1);
}

int SpawnFragmentScatter(double x, double y, double angle, double refAngle) {
  // side is -1 when AngleDifference is negative and +1 otherwise. The four fragments then go about
  // 1, 1.4 and 2.4 rad to that side, each nudged by 0.05 or 0.1 rad per jitter step.
  int side = AngleDifference(angle, refAngle) < 0 ? -1 : 1;
  int j = Jitter();
  SpawnFragment(0, 0, x, y, angle + side + 0.05 * j, 0.04);
  j = Jitter();
  SpawnFragment(0, 0, x, y, angle + side + 0.1 * j, 0.015);
  j = Jitter();
  SpawnFragment(0, 0, x, y, angle + 1.4 * side + 0.05 * j, 0.06);
  j = Jitter();
  SpawnFragment(0, 0, x, y, angle + 2.4 * side + 0.05 * j, 0.02);
  return side;
}

void SpawnFragmentRing(int graphic, double x, double y, double angle) {
  // i = 0, 2, ..., 12 gives 7 spokes 2π/7 apart, starting half a turn from angle. Each spoke also
  // gets two slower fragments about 0.098 rad to either side, 21 fragments in all.
  for (int i = 0; i <= 12; i += 2) {
    int j = Jitter();
    double h = angle - 3.1415926 + i * 3.1415926 / 7 + 0.08 * j;
    SpawnFragment(graphic, 0, x, y, h, 0.04);
    SpawnFragment(graphic, 0, x, y, h + 0.09817476875, 0.015);
    SpawnFragment(graphic, 0, x, y, h - 0.09817476875, 0.015);
  }
  SpawnFlashBurst(x, y, graphic);
}

void UpdateFragments() {
  for (size_t s = 0; s < fragments.size(); ++s) {
    Fragment& f = fragments[s];
    if (f.active == 0) continue;
    // The timer drops before the test, so a record spawned with timer 20 lives 19 updates and its
    // last update sees t = 1.
    f.timer = static_cast<uint8_t>(f.timer - 1);
    int t = f.timer;
    if (t == 0) {
      ClearFragment(static_cast<int>(s));
      continue;
    }
    // The step scales with the timer squared, so fragments start fast and slow down. At speed 0.04
    // the far edge moves 0.04 × 19² ≈ 14.4 px on the first update but only 1 px at t = 5. The base
    // edge moves 0.8 as far, so the quad stretches.
    double t2 = static_cast<double>(t) * t;
    double nearStep = 0.8 * f.speed * t2;
    double farStep = f.speed * t2;
    f.c1X += nearStep * f.axisX;
    f.c1Y += nearStep * f.axisY;
    f.c2X += nearStep * f.axisX;
    f.c2Y += nearStep * f.axisY;
    f.c3X += farStep * f.axisX;
    f.c3Y += farStep * f.axisY;
    f.c4X += farStep * f.axisX;
    f.c4Y += farStep * f.axisY;
    // The base edge closes by w per side each frame. A fast fragment (speed >= 0.02) goes from 20
    // px to 1 px over 19 frames. A slower one closes 2 px while t >= 11, nine frames leaving 2 px,
    // then stops.
    double w = f.speed >= 0.02 ? 1.0 : (t >= 11 ? 2.0 : 0.0);
    f.c1X -= w * f.sideX;
    f.c1Y -= w * f.sideY;
    f.c2X += w * f.sideX;
    f.c2Y += w * f.sideY;
    // While t >= 10 the far corners close in 1 px each. A full-life fragment gets ten such frames,
    // which takes the 10 px half-width to a point.
    if (t >= 10) {
      f.c3X += f.sideX;
      f.c3Y += f.sideY;
      f.c4X -= f.sideX;
      f.c4Y -= f.sideY;
    }
  }
}

void DrawFragments(double camX, double camY) {
  kit::SetBlendMode(2, 100);
  for (const Fragment& f : fragments) {
    if (f.active == 0) continue;
    // Only the force cells exist: another graphic draws nothing.
    ImageHandle image = f.graphic < forceImages.size() ? forceImages[f.graphic] : -1;
    DrawQuadImageZoomed(TruncToInt(f.c1X - camX), TruncToInt(f.c1Y - camY),
                        TruncToInt(f.c2X - camX), TruncToInt(f.c2Y - camY),
                        TruncToInt(f.c3X - camX), TruncToInt(f.c3Y - camY),
                        TruncToInt(f.c4X - camX), TruncToInt(f.c4Y - camY), image);
  }
  kit::SetBlendMode(0, 0);
}

void ClearFragment(int slot) {
  // Out-of-range slots are ignored. The ring index is left as it is, unlike ClearFragments.
  if (slot < 0 || slot >= static_cast<int>(fragments.size())) return;
  fragments[static_cast<size_t>(slot)] = Fragment{};
}

void ClearFragments() {
  fragments.fill(Fragment{});
  fragmentRingIndex = 0;
}

// Every global of this file back to its program-start value.
void ResetParticlesFragmentsGlobals() {
  ResetToDefault(fragments);
  fragmentRingIndex = 0;
}

}  // namespace game
