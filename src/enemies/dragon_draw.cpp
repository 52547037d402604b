// Drawing the dragon in one pass from its anchor: wing roots, the body from the tail tip to the
// head with its glows and the membranes ahead of the head, then the wings with their streaks.
//
// Random numbers taken per draw: one per glow (its angle) and one per wing streak. Each wing
// draws 30 streaks, one per round, alternating the two spark-line images (the long one at scale
// 1.5 in even rounds, the short one at 1.3 in odd rounds), each with its own angle. Wing roots
// and wings are drawn whenever their part is alive, visible or not (their pictures reach far
// past their own points, so they would pop in at the edges); only body parts outside the margin
// are skipped. With the whole dragon in view that is 17 body glows + 2 x (2 glows + 30 streaks)
// = 81 numbers.
#include <cmath>
#include <cstddef>

#include "enemies/dragon.h"
#include "enemies/units.h"
#include "frame/geometry.h"
#include "kit/graphics.h"
#include "kit/random.h"
#include "world/effects.h"
#include "world/stage_pause.h"

namespace game {

namespace {

constexpr int kStreakRounds = 30;

// The unit of part p, or nullptr when its slot is unset or free.
Unit* PartUnit(int p) {
  uint8_t s = dragonPartSlot[static_cast<size_t>(p)];
  if (s >= kUnitCount) return nullptr;
  Unit& u = units[s];
  return u.alive != 0 ? &u : nullptr;
}

void DrawGlowSingle(int slot, double m, double glow, double camLeft, double camTop) {
  DrawGlowAtPart(30, 0, m, glow, camLeft, camTop, slot);
}

void DrawGlowTriple(int slot, double m, double glow, double camLeft, double camTop) {
  DrawGlowAtPart(50, 0, m, glow, camLeft, camTop, slot);
  DrawGlowAtPart(70, 1, 0.8 * m, glow, camLeft, camTop, slot);
  DrawGlowAtPart(70, -1, 0.8 * m, glow, camLeft, camTop, slot);
}

void DrawGlowTripleWide(int slot, double m, double glow, double camLeft, double camTop) {
  DrawGlowAtPart(50, 0, m, glow, camLeft, camTop, slot);
  DrawGlowAtPart(90, 1.3, m, glow, camLeft, camTop, slot);
  DrawGlowAtPart(90, -1.3, m, glow, camLeft, camTop, slot);
}

void DrawGlowPair(int slot, double m, double glow, double camLeft, double camTop) {
  DrawGlowAtPart(90, 1.3, m, glow, camLeft, camTop, slot);
  DrawGlowAtPart(90, -1.3, m, glow, camLeft, camTop, slot);
}

void DrawPartGlows(int part, int slot, double k, double glow, double camLeft, double camTop) {
  switch (part) {
    case 1:
    case 2: DrawGlowSingle(slot, 0.7 * k, glow, camLeft, camTop); break;
    case 3: DrawGlowTriple(slot, 1.3 * k, glow, camLeft, camTop); break;
    case 4: DrawGlowTripleWide(slot, k, glow, camLeft, camTop); break;
    case 5:
    case 6: DrawGlowTriple(slot, k, glow, camLeft, camTop); break;
    case 7: DrawGlowPair(slot, 0.8 * k, glow, camLeft, camTop); break;
    default: break;
  }
}

void DrawBody(double k, double camLeft, double camTop) {
  for (int p = kDragonLastSegment; p >= kDragonHead; --p) {
    Unit* u = PartUnit(p);
    if (u == nullptr || u->visible == 0) continue;
    int slot = dragonPartSlot[static_cast<size_t>(p)];
    DrawPartGlows(p, slot, k, u->glow, camLeft, camTop);
    int image = dragonPartGraphics[static_cast<size_t>(p - 1)].image;
    int w = 0;
    int h = 0;
    kit::GetImageSize(image, &w, &h);
    DrawImageRotatedPivotZoomed(u->screenX, u->screenY, 80, h / 2, image, 1, 0, 1.0, u->heading);
    if (p != kDragonHead) continue;
    DrawGlowAtPart(-40, 0, k / 2, u->glow, camLeft, camTop, slot);
    double c = std::cos(u->heading);
    double s = std::sin(u->heading);
    DrawWingMembrane(TruncToInt(u->x), TruncToInt(u->y), 60, u->heading, 1, camLeft, camTop);
    DrawWingMembrane(TruncToInt(u->x + 40 * c), TruncToInt(u->y + 40 * s), 50, u->heading, 2,
                     camLeft, camTop);
    DrawWingMembrane(TruncToInt(u->x + 70 * c), TruncToInt(u->y + 70 * s), 35, u->heading, 2.4,
                     camLeft, camTop);
  }
}

void DrawWing(int part, double k, double camLeft, double camTop) {
  Unit* u = PartUnit(part);
  if (u == nullptr) return;
  int slot = dragonPartSlot[static_cast<size_t>(part)];
  int side = part == kDragonWingA ? 1 : -1;
  int mirror = part == kDragonWingA ? 0 : 1;
  double turn = part == kDragonWingA ? 0.0 : kPi;
  DrawGlow(TruncToInt(u->targetX - camLeft), TruncToInt(u->targetY - camTop), k, u->glow);

  kit::SetBlendMode(2, 20);
  for (int round = 0; round < kStreakRounds; ++round) {
    int r = kit::GetRandom(100);
    double angle = u->heading + side * (r * 0.0052 - 0.17);
    double scale = round % 2 == 0 ? 1.5 : 1.3;
    DrawImageRotatedPivotZoomed(u->screenX, u->screenY, 400, 0,
                                sparkLineImages[static_cast<size_t>(round % 2)], 1, 0, scale,
                                angle);
  }
  kit::SetBlendMode(0, 0);

  DrawImageRotatedPivotZoomed(u->screenX, u->screenY, mirror ? 90 : 260, 235,
                              dragonPartGraphics[static_cast<size_t>(part - 1)].image, 1, mirror,
                              1.0, u->heading + turn);
  DrawGlowAtPart(30, 0, 2, u->glow, camLeft, camTop, slot);
  DrawImageRotatedPivotZoomed(u->screenX, u->screenY, mirror ? 110 : 460, 235, dragonWingArmorImage,
                              1, mirror, 1.0, u->heading + turn);
}

}  // namespace

void DrawDragon(int frame, double camLeft, double camTop) {
  // The counters belong to play: a paused frame's drawing leaves them as they were (its random
  // numbers are given back by the play scene).
  if (pauseOpen == 0) {
    dragonWaveCounter = static_cast<uint8_t>(dragonWaveCounter + 1);
    if (dragonSparkCooldown != 0) --dragonSparkCooldown;
  }
  double k = frame % 2 == 0 ? 4.0 : 4.2;

  for (int part : {kDragonWingRootA, kDragonWingRootB}) {
    const Unit* u = PartUnit(part);
    if (u == nullptr) continue;
    int mirror = part == kDragonWingRootA ? 0 : 1;
    double angle = u->heading + (mirror ? kPi : 0.0);
    DrawImageRotatedPivotZoomed(u->screenX, u->screenY, 280, 450,
                                dragonPartGraphics[static_cast<size_t>(part - 1)].image, 1, mirror,
                                1.0, angle);
  }
  DrawBody(k, camLeft, camTop);
  DrawWing(kDragonWingA, k, camLeft, camTop);
  DrawWing(kDragonWingB, k, camLeft, camTop);
}

void DrawGlow(int x, int y, double scale, double alpha) {
  double a = alpha < 1.0 ? alpha : 1.0;
  int g = TruncToInt(a * 255);
  kit::SetBlendMode(1, 305 - 2 * g);
  int r = kit::GetRandom(100);
  double angle = r * kPi / 100;
  DrawImageRotatedPivotZoomed(x, y, 30, 30, dragonGlowImages[0], 1, 0, scale, angle);
  if (a > 0) {
    kit::SetBlendMode(1, g);
    DrawImageRotatedPivotZoomed(x, y, 30, 30, dragonGlowImages[1], 1, 0, scale, angle);
  }
  kit::SetBlendMode(0, 0);
}

void DrawGlowAtPart(double dist, double angle, double scale, double alpha, double camLeft,
                    double camTop, int slot) {
  if (slot < 0 || slot >= kUnitCount) return;
  const Unit& u = units[static_cast<size_t>(slot)];
  int x = TruncToInt(u.x - dist * std::cos(u.heading + angle) - camLeft);
  int y = TruncToInt(u.y - dist * std::sin(u.heading + angle) - camTop);
  DrawGlow(x, y, scale, alpha);
}

void DrawWingMembrane(int x, int y, int length, double angle, double scale, double camLeft,
                      double camTop) {
  uint8_t n = dragonWaveCounter;
  for (int strip = 0; strip < 8; ++strip) {
    n = static_cast<uint8_t>(n + 32);
    int s = static_cast<int8_t>(n);
    double t = std::sin(s * kPi / 256);
    double u = std::fabs(t) - 0.4;
    double amplitude = u > 0 ? 2 * length * t * (1 - u * u) : 2 * length * t;
    DrawWingStrip(
        static_cast<uint8_t>(n + 128), TruncToInt(x + amplitude * std::cos(angle + kPi / 2)),
        TruncToInt(y + amplitude * std::sin(angle + kPi / 2)), angle, scale, camLeft, camTop);
  }
}

void DrawWingStrip(uint8_t i, int sx, int sy, double angle, double scale, double camLeft,
                   double camTop) {
  int x = TruncToInt(sx - camLeft);
  int y = TruncToInt(sy - camTop);
  double size = 8.4852 * scale;
  double u = size * std::cos(angle + kPi / 4);
  double w = size * std::sin(angle + kPi / 4);
  double q = std::cos(static_cast<int8_t>(i) * kPi / 256);
  double px = 6 * scale * q * std::cos(angle + kPi / 2);
  double py = 6 * scale * q * std::sin(angle + kPi / 2);
  DrawQuadImageZoomed(TruncToInt(x - u + px), TruncToInt(y - w + py), TruncToInt(x + w + px),
                      TruncToInt(y - u + py), TruncToInt(x + u - px), TruncToInt(y + w - py),
                      TruncToInt(x - w - px), TruncToInt(y + u - py), dragonMembraneImage);
}

}  // namespace game
