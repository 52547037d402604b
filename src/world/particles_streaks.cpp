// Speed streaks (screen-space lines that show fast flight) and the rain of stage 6.
#include <cmath>

#include "enemies/fighters.h"
#include "frame/fonts.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/reset_value.h"
#include "kit/graphics.h"
#include "kit/random.h"
#include "player/machine.h"
#include "world/effects.h"
#include "world/particles.h"

namespace game {

std::array<SpeedStreak, 40> speedStreaks{};
uint8_t speedStreakRingIndex = 0;
int8_t speedStreakSide = 1;

// The head starts 350 px from the screen centre (400, 300) along driftAngle, and o px across it on
// speedStreakSide's side. o runs from -280 at b = 0 to -520 at b = 50. For example, with
// driftAngle 0, side +1 and b = 50, the head starts at (750, -220).
void SpawnSpeedStreak(int weight) {
  SpeedStreak& s = speedStreaks[speedStreakRingIndex];
  s.active = 1;
  s.weight = static_cast<uint8_t>(weight);
  int b = kit::GetRandom(100);
  double d = driftAngle;
  double e = d + speedStreakSide * 0.5 * kPi;
  int o = TruncToInt(-280 - 240 * std::sin(b * kPi / 100));
  s.x[0] = 400 + 350 * std::cos(d) + o * std::cos(e);
  s.y[0] = 300 + 350 * std::sin(d) + o * std::sin(e);
  for (size_t k = 20; k >= 10; k -= 5) {
    s.x[k] = s.x[k - 5];
    s.y[k] = s.y[k - 5];
  }
  s.x[5] = s.x[0];
  s.y[5] = s.y[0];
  speedStreakRingIndex =
      static_cast<uint8_t>(speedStreakRingIndex + 1 >= 40 ? 0 : speedStreakRingIndex + 1);
}

void UpdateSpeedStreaks(int subCounter) {
  // A pair of weights 20 and 40 spawns when subCounter is 0 and viewZoom is no more than
  // zoomOutLimit. The side then flips, so successive pairs alternate sides.
  if (subCounter == 0 && viewZoom <= zoomOutLimit) {
    SpawnSpeedStreak(20);
    SpawnSpeedStreak(40);
    speedStreakSide = static_cast<int8_t>(-speedStreakSide);
  }
  for (SpeedStreak& s : speedStreaks) {
    if (s.active == 0) continue;
    // Keyframes shift back one slot each update, so slots 5, 10, 15 and 20 hold where the head was
    // 1 to 4 updates ago.
    for (size_t k = 20; k >= 5; k -= 5) {
      s.x[k] = s.x[k - 5];
      s.y[k] = s.y[k - 5];
    }
    // The head moves weight × 0.1 × scrollSpeed against driftAngle. Weight 40 at scrollSpeed 10
    // moves 40 px a frame.
    double o = s.weight * 0.1 * scrollSpeed * std::cos(driftAngle);
    double r = s.weight * 0.1 * scrollSpeed * std::sin(driftAngle);
    s.x[0] -= o;
    s.y[0] -= r;
    for (int k = 15; k >= 0; k -= 5) {
      for (int j = k + 1; j <= k + 4; ++j) {
        // Points between keyframes sit at keyframe k minus 0.8, 0.6, 0.4 and 0.2 of this frame's
        // step.
        double f = 1 - 0.2 * (j - k);
        s.x[static_cast<size_t>(j)] = s.x[static_cast<size_t>(k)] - f * o;
        s.y[static_cast<size_t>(j)] = s.y[static_cast<size_t>(k)] - f * r;
      }
    }
    double t = 400 - s.x[0];
    double u = 300 - s.y[0];
    // 490000 is 700 squared, so the streak ends once its head is more than 700 px from the centre.
    // The 10000 tests bound the values before they are squared.
    if (std::fabs(t) > 10000 || std::fabs(u) > 10000 || t * t + u * u > 490000) s.active = 0;
  }
}

void DrawSpeedStreaks() {
  for (size_t m = 0; m <= 20; ++m) {
    // Point m draws at alpha (40 - m) × scrollSpeed × 0.15, so the head is brightest. At
    // scrollSpeed 10 that is 60 for the head and 30 for point 20.
    kit::SetBlendMode(2, TruncToInt((40.0 - static_cast<double>(m)) * scrollSpeed * 0.15));
    for (const SpeedStreak& s : speedStreaks) {
      if (s.active == 0) continue;
      DrawImageRotatedZoomedPosition(TruncToInt(s.x[m]), TruncToInt(s.y[m]), whitePixelImage, 1.0,
                                     0.0);
    }
  }
  kit::SetBlendMode(0, 0);
}

void DrawStage6Rain() {
  if (stageNumber != 6) return;
  int rx = kit::GetRandom(100);
  int x0 = 6 * rx;
  int ry = kit::GetRandom(100);
  int y0 = 4 * ry;
  // 1.6 rad points almost straight down. Each 100 px the player sits right of centre turns the
  // line by a further radian.
  double d = 1.6 + 0.01 * (playerScreenX - 400);
  kit::DrawLineSegment(x0, y0, x0 - TruncToInt(-240 * std::cos(d)),
                       y0 - TruncToInt(-240 * std::sin(d)), grayColor, 1);
}

void SwitchOffSpeedStreaks() {
  speedStreakRingIndex = 0;
  speedStreakSide = 1;
  // Only the active flags are cleared; the points stay until a spawn rewrites them.
  for (SpeedStreak& streak : speedStreaks) streak.active = 0;
}

// Every global of this file back to its program-start value.
void ResetParticlesStreaksGlobals() {
  ResetToDefault(speedStreaks);
  speedStreakRingIndex = 0;
  speedStreakSide = 1;
}

}  // namespace game
