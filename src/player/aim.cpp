/*
 * Keeps the aim reticle and the aim lock in file-level state that other files read and reset. Each
 * frame UpdateAimReticle moves the reticle after the mouse or throws it on a dash.
 * UpdateLockTarget then picks or drops the locked unit among the units inside the cone around
 * playerAngle, and steps the lock lines' fade. The draw calls only read that state: DrawAimReticle
 * ends with DrawLockMarker, and DrawLockLine draws the cone's edges. The guns read lockedUnit to
 * decide whether to lead their aim.
 */
#include "player/aim.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "enemies/fighters.h"
#include "enemies/units.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/input.h"
#include "kit/graphics.h"
#include "kit/input.h"
#include "player/machine.h"
#include "world/effects.h"

namespace game {

int32_t reticleX = 560;
int32_t reticleY = 300;
int32_t reticleSpin = 0;
double dashReticleX = 0.0;
double dashReticleY = 0.0;
uint8_t lockLineShown = 0;
uint8_t lockLineFade = 0;
double lockCone = 0.3;
int32_t lockedUnit = -1;
int32_t lockTime = 0;
int32_t lockMarkerX = 400;
int32_t lockMarkerY = 300;
double lockTargetX = 0.0;
double lockTargetY = 0.0;
double lockTargetMotionX = 0.0;
double lockTargetMotionY = 0.0;
double lockTargetLeadX = 0.0;
double lockTargetLeadY = 0.0;

int reticleCoreImage = -1;
int reticleGlowImage = -1;
std::array<int, 2> reticleArcImages{-1, -1};
int lockLineImage = -1;
std::array<int, 2> radarCircleImages{-1, -1};

void LoadTargetingGraphics() {
  reticleCoreImage = kit::LoadImageHandle("RES\\sys\\target_re3.png");
  reticleGlowImage = kit::LoadImageHandle("RES\\sys\\target_re3_glow.png");
  lockLineImage = kit::LoadImageHandle("RES\\gra\\player\\Lockline.bmp");
  kit::LoadImageTiles("RES\\sys\\raderCircle.png", 2, 2, 1, 124, 124, radarCircleImages.data());
}

void ResetLockTarget() {
  lockedUnit = -1;
  lockTime = 0;
  lockMarkerX = 400;
  lockMarkerY = 300;
}

// Gives 1 only for a slot inside units whose unit has onScreen exactly 1 and life left, and whose
// bearing from the player differs from playerAngle by less than lockCone. With lockCone 0.3 the
// cone is 0.6 rad wide.
int IsEnemyInAimCone(int slot) {
  if (slot < 0 || slot >= static_cast<int>(units.size())) return 0;
  const Unit& u = units[static_cast<size_t>(slot)];
  if (u.onScreen != 1 || u.life <= 0) return 0;
  // The two angles are compared as they are, without wrapping round at ±π: facing straight left,
  // an enemy just across the seam lies outside the cone.
  double bearing = AngleBetween(u.x, u.y, playerX, playerY);
  return std::fabs(bearing - playerAngle) < lockCone ? 1 : 0;
}

void UpdateLockTarget() {
  if (lockLineShown == 1) {
    if (lockedUnit < 0) {
      // Picks the in-cone unit whose screen position is nearest the reticle; the strict comparison
      // keeps the lowest slot on a tie.
      int best = -1;
      double bestDistance = 0.0;
      for (int slot = 0; slot < static_cast<int>(units.size()); ++slot) {
        if (!IsEnemyInAimCone(slot)) continue;
        const Unit& u = units[static_cast<size_t>(slot)];
        double d = Distance(u.screenX, u.screenY, reticleX, reticleY);
        if (best < 0 || d < bestDistance) {
          best = slot;
          bestDistance = d;
        }
      }
      if (best >= 0) {
        // lockTime is stepped again below in this same frame, so a new lock reaches DrawLockMarker
        // at 2.
        lockTime = 1;
        lockedUnit = best;
      }
    } else if (!IsEnemyInAimCone(lockedUnit)) {
      ResetLockTarget();
    }
    if (lockTime > 0) lockTime += 1;
  } else {
    ResetLockTarget();
  }

  // aimMode 1 fades the lines in up to 30. Otherwise shown lines fade out one step a frame and are
  // hidden at 0, which drops the lock on the next frame.
  if (aimMode == 1) {
    if (lockLineFade < 30) lockLineFade = static_cast<uint8_t>(lockLineFade + 1);
  } else if (lockLineShown == 1) {
    // A fade already at 0 ends the lines at once instead of wrapping round to 255.
    if (lockLineFade > 0) lockLineFade = static_cast<uint8_t>(lockLineFade - 1);
    if (lockLineFade == 0) lockLineShown = 0;
  }
}

// While a dash runs the reticle stays put. Only the drawn dash reticle eases 15% of its gap toward
// it each frame, so from 0 toward 100 it goes 15, then 27.75.
void UpdateAimReticle() {
  if (dashTimer != 0) {
    dashTimer = static_cast<uint8_t>(dashTimer - 1);
    speedCount = static_cast<int16_t>(std::min<int32_t>(speedCount + 8, zoomSpeedLimit));
    dashReticleX += (reticleX - dashReticleX) * 0.15;
    dashReticleY += (reticleY - dashReticleY) * 0.15;
    return;
  }
  // A dash starts only on the key's first frame down, and only if PayDashMagic allows it. A
  // reticle within 46 px of (400, 300) is then thrown 100 px from the player along the dash angle,
  // the mouse follows it except in scene 22, and the usual follow is skipped for that frame.
  if (actionKeys.dash == 1 && PayDashMagic()) {
    double a = StartDash();
    dashReticleX = reticleX;
    dashReticleY = reticleY;
    if (Distance(reticleX, reticleY, 400.0, 300.0) < 46.0) {
      reticleX = TruncToInt(playerScreenX + 100.0 * std::cos(a));
      reticleY = TruncToInt(playerScreenY + 100.0 * std::sin(a));
      if (scene != 22) kit::SetMousePosition(reticleX, reticleY);
      return;
    }
  }
  // The reticle closes the fraction reticleFollow of its gap to the mouse: at 0.25, going from 500
  // toward 600, it lands on 525.
  reticleX = TruncToInt(reticleX + (mouseX - reticleX) * reticleFollow);
  reticleY = TruncToInt(reticleY + (mouseY - reticleY) * reticleFollow);
}

void DrawAimReticle() {
  double x = reticleX;
  double y = reticleY;
  if (dashTimer != 0) {
    x = dashReticleX;
    y = dashReticleY;
  }
  kit::SetBlendMode(1, 133);
  kit::DrawImageRotated(x, y, 1.0, 0.0, reticleGlowImage, 1, 0);
  kit::SetBlendMode(0, 0);
  kit::DrawImageRotated(x, y, 1.0, 0.0, reticleCoreImage, 1, 0);
  double s = reticleSpin * 0.02;
  kit::DrawImageRotatedPivot(x, y, 2, 40, 1.0, s, reticleArcImages[0], 1, 0);
  kit::DrawImageRotatedPivot(x, y, 2, 40, 1.0, s + 3.1415926, reticleArcImages[0], 1, 0);
  kit::DrawImageRotatedPivot(x, y, 2, 40, 1.0, -s, reticleArcImages[1], 1, 0);
  kit::DrawImageRotatedPivot(x, y, 2, 40, 1.0, 3.1415926 - s, reticleArcImages[1], 1, 0);
  DrawLockMarker();
}

// The brackets close in three phases by lockTime. Below 10 they stand at 0 and π, each drawn
// twice, at distance (10-t)²+40: 104 px at t = 2 and 41 px at t = 9. From 10 to 29 they turn by
// (30-t)²π/400, which is π at t = 10 and π/400 at t = 29. From 30 on they rest at π±0.7 and 40 px.
void DrawLockMarker() {
  if (lockedUnit < 0 || lockedUnit >= static_cast<int>(units.size())) return;
  int t = lockTime;
  int distance = 40;
  double a = 3.1415926 + 0.7;
  double b = 3.1415926 - 0.7;
  if (t < 10) {
    distance = (10 - t) * (10 - t) + 40;
    a = 0.0;
    b = 3.1415926;
  } else if (t < 30) {
    double f = (30 - t) * (30 - t) * 3.1415926 / 400.0;
    a = (3.1415926 + 0.7) + f;
    b = (3.1415926 - 0.7) - f;
  }
  const Unit& u = units[static_cast<size_t>(lockedUnit)];
  int mx = u.screenX;
  int my = u.screenY;
  // Until the fade reaches 30, the marker slides from a point 100 px ahead of the player toward
  // the unit by 0.033 per fade step. That is about 0.96 of the way at fade 29, and at 30 the
  // marker sits on the unit.
  if (lockLineFade < 30) {
    int px = TruncToInt(playerScreenX + 100.0 * std::cos(playerAngle));
    int py = TruncToInt(playerScreenY + 100.0 * std::sin(playerAngle));
    mx = TruncToInt(px + (u.screenX - px) * lockLineFade * 0.033);
    my = TruncToInt(py + (u.screenY - py) * lockLineFade * 0.033);
  }
  int bracket = effectImages[16];
  for (double angle : {a, a + 3.1415926, b, b + 3.1415926}) {
    DrawImageRotatedPivotZoomed(mx, my, distance, 16, bracket, 1, 0, 1.0, angle);
  }
}

// Below fade 20 the cone's half-width opens with the fade: fade 10 draws half of lockCone. Below
// 30, ten ghost edges fan from it by 0.005 rad each, inward while aimMode is set and outward
// otherwise. Their alpha is fade*4*(1-0.1k), where k grows once the fade passes 20: at fade 25 the
// first ghost gets 50 and the sixth gets none.
void DrawLockLine() {
  if (!lockLineShown) return;
  int fade = lockLineFade;
  double w = lockCone;
  if (fade < 20) w *= fade * 0.05;
  double x = playerScreenX;
  double y = playerScreenY;
  if (fade < 30) {
    double s = aimMode ? -0.005 : 0.005;
    for (int i = 0; i < 10; ++i) {
      int k = i + std::max(0, fade - 20);
      int alpha = std::max(0, TruncToInt(fade * 4 * (1.0 - 0.1 * k)));
      kit::SetBlendMode(2, alpha);
      kit::DrawImageRotatedPivot(x, y, 0, 1, 1.0, playerAngle + w + i * s, lockLineImage, 1, 0);
      kit::DrawImageRotatedPivot(x, y, 0, 0, 1.0, playerAngle - w - i * s, lockLineImage, 1, 0);
    }
  }
  kit::SetBlendMode(2, fade * 4);
  kit::DrawImageRotatedPivot(x, y, 0, 1, 1.0, playerAngle + w, lockLineImage, 1, 0);
  kit::DrawImageRotatedPivot(x, y, 0, 0, 1.0, playerAngle - w, lockLineImage, 1, 0);
  kit::SetBlendMode(0, 0);
}

// Every global of this file back to its program-start value.
void ResetAimGlobals() {
  reticleX = 560;
  reticleY = 300;
  reticleSpin = 0;
  dashReticleX = 0.0;
  dashReticleY = 0.0;
  lockLineShown = 0;
  lockLineFade = 0;
  lockCone = 0.3;
  lockedUnit = -1;
  lockTime = 0;
  lockMarkerX = 400;
  lockMarkerY = 300;
  lockTargetX = 0.0;
  lockTargetY = 0.0;
  lockTargetMotionX = 0.0;
  lockTargetMotionY = 0.0;
  lockTargetLeadX = 0.0;
  lockTargetLeadY = 0.0;
  reticleCoreImage = -1;
  reticleGlowImage = -1;
  reticleArcImages = std::array<int, 2>{-1, -1};
  lockLineImage = -1;
  radarCircleImages = std::array<int, 2>{-1, -1};
}

}  // namespace game
