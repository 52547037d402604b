/*
 * Checks the player's aim against fixed numbers: the reticle easing toward the mouse, the lock
 * cone that decides which enemies can be targeted, choosing and dropping a lock target with its
 * fading lines, and the reticle thrown ahead on a dash. Each test writes the fixture's shared game
 * state (pilot, mouse, player position and angle, unit slots) directly. It then calls
 * UpdateAimReticle, IsEnemyInAimCone or UpdateLockTarget and reads that state back.
 */
#include "player/aim.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "kit/input.h"
#include "player/player_fixture.h"

namespace game {
namespace {

using Aim = testutil::PlayerFixture;

TEST_F(Aim, ReticleTrailsTheMouse) {
  struct Row {
    int pilot;
    int16_t mx, my;
    int frames;
    int x, y;
  };
  // Toward the mouse the reticle moves by a truncated fraction of the gap, so to the right and
  // downward it stops short by the gap whose fraction is below one pixel (6 px at 0.16, 4 at 0.2).
  const Row rows[] = {
      {0, 790, 300, 1, 596, 300},   {0, 790, 300, 100, 784, 300}, {1, 790, 300, 1, 606, 300},
      {1, 790, 300, 100, 786, 300}, {0, 100, 20, 1, 486, 255},    {0, 100, 20, 100, 100, 20},
      {1, 100, 20, 1, 468, 244},    {1, 100, 20, 100, 100, 20},   {0, 560, 590, 100, 560, 584},
  };
  for (const Row& r : rows) {
    // SetPilot must put the reticle back on each row, since every one-frame row fits a start at
    // (560, 300). For example, 560 + (790 − 560) × 0.16 = 596.8 truncates to 596, and pilot 1
    // gives 560 + 230 × 0.2 = 606.
    SetPilot(r.pilot);
    mouseX = r.mx;
    mouseY = r.my;
    for (int i = 0; i < r.frames; ++i) UpdateAimReticle();
    EXPECT_EQ(reticleX, r.x) << r.pilot << " " << r.mx << "," << r.my << " " << r.frames;
    EXPECT_EQ(reticleY, r.y) << r.pilot << " " << r.mx << "," << r.my << " " << r.frames;
  }
}

TEST_F(Aim, LockConeEdges) {
  struct Row {
    int pilot;
    int mainChoice;
    double facing;
    double bearing;
    double distance;
    uint8_t onScreen;
    int16_t life;
    int expected;
  };
  // The rows bracket each cone edge. Pilot 0's half-width lies between 0.29 and 0.31 rad at any
  // distance. Pilot 1's lies between 0.85 and 0.95 with main shot 0 and between 0.65 and 0.75 with
  // main shot 1. An enemy off screen or with no life is out.
  const Row rows[] = {
      {0, 0, 0.0, 0.29, 100, 1, 10, 1},
      {0, 0, 0.0, 0.31, 100, 1, 10, 0},
      {0, 0, 0.0, -0.29, 2000, 1, 10, 1},
      {0, 0, 0.0, -0.31, 2000, 1, 10, 0},
      {0, 0, 1.0, 1.0, 300, 0, 10, 0},
      {0, 0, 1.0, 1.0, 300, 1, 0, 0},
      // Facing left: an enemy 0.2 across the seam at ±π is outside the cone; 0.2 inside is in.
      {0, 0, 3.1, 3.3, 300, 1, 10, 0},
      {0, 0, 3.1, 2.9, 300, 1, 10, 1},
      {0, 0, -3.1, -3.3, 300, 1, 10, 0},
      {1, 0, 0.5, 1.35, 50, 1, 10, 1},
      {1, 0, 0.5, 1.45, 50, 1, 10, 0},
      {1, 1, 0.5, 1.15, 50, 1, 10, 1},
      {1, 1, 0.5, 1.25, 50, 1, 10, 0},
  };
  for (const Row& r : rows) {
    // The main shot choice is written before SetPilot, as pilot 1's cone width depends on it.
    mainShotChoice[static_cast<size_t>(r.pilot)] = static_cast<uint8_t>(r.mainChoice);
    SetPilot(r.pilot);
    playerX = 5000.0;
    playerY = 5000.0;
    playerAngle = r.facing;
    Unit& u = units[4];
    // Clearing the slot keeps the fields of earlier rows from leaking into this one.
    u = Unit{};
    u.x = playerX + r.distance * std::cos(r.bearing);
    u.y = playerY + r.distance * std::sin(r.bearing);
    u.onScreen = r.onScreen;
    u.life = r.life;
    EXPECT_EQ(IsEnemyInAimCone(4), r.expected)
        << r.pilot << " facing " << r.facing << " bearing " << r.bearing;
  }
}

class AimLock : public Aim {
 protected:
  void SetUp() override {
    Aim::SetUp();
    playerX = 5000.0;
    playerY = 5000.0;
    playerAngle = 0.0;
    reticleX = 600;
    reticleY = 300;
    lockLineShown = 1;
    aimMode = 1;
  }
  // The world position decides whether a unit is in the cone; the screen position decides how far
  // it is from the reticle at (600, 300).
  static void Place(int slot, double worldX, double worldY, int screenX, int screenY) {
    Unit& u = units[static_cast<size_t>(slot)];
    u.alive = 1;
    u.onScreen = 1;
    u.life = 20;
    u.x = worldX;
    u.y = worldY;
    u.screenX = screenX;
    u.screenY = screenY;
  }
};

TEST_F(AimLock, NearestToTheReticleWinsAndTiesKeepTheLowerSlot) {
  Place(5, 5200, 5000, 700, 300);   // 100 from the reticle
  Place(9, 5300, 5010, 650, 300);   // 50
  Place(12, 5300, 4990, 550, 300);  // 50, a later slot
  Place(2, 5000, 5300, 600, 300);   // on the reticle, but outside the cone
  UpdateLockTarget();
  EXPECT_EQ(lockedUnit, 9);
  EXPECT_EQ(lockTime, 2);
  UpdateLockTarget();
  EXPECT_EQ(lockTime, 3);
  // A lock stays on its unit while it stays in the cone, nearer ones or not.
  Place(20, 5300, 5000, 600, 300);
  UpdateLockTarget();
  EXPECT_EQ(lockedUnit, 9);
  // Leaving the screen drops it; the next frame locks afresh.
  units[9].onScreen = 0;
  UpdateLockTarget();
  EXPECT_EQ(lockedUnit, -1);
  EXPECT_EQ(lockTime, 0);
  EXPECT_EQ(lockMarkerX, 400);
  UpdateLockTarget();
  EXPECT_EQ(lockedUnit, 20);
}

TEST_F(AimLock, ReleasingTheAimKeyFadesTheLinesThenDropsTheLock) {
  Place(7, 5200, 5000, 620, 300);
  for (int i = 0; i < 40; ++i) UpdateLockTarget();
  // The fade stops at 30 however long the lock is held. Once the aim key is released it falls by
  // one each frame, the lines go when it reaches zero, and the lock goes only on the frame after.
  EXPECT_EQ(lockLineFade, 30);
  EXPECT_EQ(lockedUnit, 7);
  aimMode = 0;
  for (int i = 0; i < 29; ++i) UpdateLockTarget();
  EXPECT_EQ(lockLineFade, 1);
  EXPECT_EQ(lockLineShown, 1);
  EXPECT_EQ(lockedUnit, 7);
  UpdateLockTarget();
  EXPECT_EQ(lockLineFade, 0);
  EXPECT_EQ(lockLineShown, 0);
  UpdateLockTarget();
  EXPECT_EQ(lockedUnit, -1);
}

TEST_F(AimLock, LinesShownWithTheFadeAtZeroEndWithoutWrapping) {
  lockLineFade = 0;
  aimMode = 0;
  UpdateLockTarget();
  // With the lines shown and the fade already at zero, releasing the key hides them and the fade
  // stays at zero instead of going below.
  EXPECT_EQ(lockLineFade, 0);
  EXPECT_EQ(lockLineShown, 0);
}

TEST_F(Aim, ADashNearTheCentreThrowsTheReticleAheadAndMovesTheMouse) {
  struct Row {
    int reticleX, reticleY;
    uint8_t sceneValue;
    bool thrown;
    bool warped;
  };
  // Thrown rows put the reticle 100 px from (460, 300) toward the mouse. Scene 22 throws but
  // leaves the mouse where it is. The row at 446 takes an ordinary 0.16 step instead.
  const Row rows[] = {
      {410, 300, 0, true, true}, {430, 330, 22, true, false}, {446, 300, 0, false, false}};
  for (const Row& r : rows) {
    SetPilot(0);
    scene = r.sceneValue;
    // The mouse starts at (1, 1), so a warp shows as a move to the thrown point.
    kit::SetMousePosition(1, 1);
    reticleX = r.reticleX;
    reticleY = r.reticleY;
    mouseX = 700;
    mouseY = 500;
    magic = 2000;
    actionKeys.dash = 1;
    UpdateAimReticle();
    actionKeys.dash = 0;
    EXPECT_EQ(dashTimer, 20);
    EXPECT_DOUBLE_EQ(dashReticleX, r.reticleX);
    double a = std::atan2(500.0 - 300.0, 700.0 - 460.0);
    int x = r.thrown ? static_cast<int>(460 + 100 * std::cos(a))
                     : static_cast<int>(r.reticleX + (700 - r.reticleX) * 0.16);
    int y = r.thrown ? static_cast<int>(300 + 100 * std::sin(a))
                     : static_cast<int>(r.reticleY + (500 - r.reticleY) * 0.16);
    EXPECT_EQ(reticleX, x) << r.reticleX;
    EXPECT_EQ(reticleY, y) << r.reticleX;
    int mx = 0;
    int my = 0;
    kit::GetMousePosition(&mx, &my);
    EXPECT_EQ(mx, r.warped ? x : 1);
    EXPECT_EQ(my, r.warped ? y : 1);
    // The dash frames: the reticle ignores the mouse, the drawn one glides to it.
    int heldX = reticleX;
    double glide = dashReticleX;
    for (int i = 0; i < 20; ++i) {
      UpdateAimReticle();
      // Mirrors the drawn reticle's glide, 15% of the remaining gap each frame, while dashTimer
      // counts its 20 frames down.
      glide += (heldX - glide) * 0.15;
    }
    EXPECT_EQ(reticleX, heldX);
    EXPECT_DOUBLE_EQ(dashReticleX, glide);
    EXPECT_EQ(dashTimer, 0);
    // After the dash the reticle follows the mouse at (700, 500) again, so it leaves the held
    // point.
    UpdateAimReticle();
    EXPECT_NE(reticleX, heldX);
  }
  // scene is shared state; putting it back keeps later tests from seeing 22.
  scene = 0;
}

}  // namespace
}  // namespace game
