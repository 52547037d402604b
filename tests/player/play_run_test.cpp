// The machine, aim and guns in the real play frame on the generated data set.
#include <vector>

#include <gtest/gtest.h>

#include "frame/main_loop.h"
#include "kit/headless.h"
#include "kit/input.h"
#include "player/aim.h"
#include "player/guns.h"
#include "player/machine.h"
#include "support/scripted_run.h"
#include "world/camera.h"

namespace game {
namespace {

using PlayRun = testutil::ScriptedRun;

// Folds the player's motion, camera, aim, timers, gun state and every shot and trail into one
// hash, so the two passes can be compared frame by frame. The order of the Add calls fixes the
// hash, so both passes must use this same function.
uint64_t PlayerDigest() {
  testutil::StateHash h;
  h.Add<double>({playerX, playerY, playerAngle, playerScreenExactX, playerScreenExactY, scrollVelX,
                 scrollVelY, driftAngle, turnRate, viewZoom, cameraX, cameraY, playerLean,
                 knockbackVelX, wakeSpreadAngle});
  h.Add<int32_t>({playerScreenX, playerScreenY, reticleX, reticleY, reticleSpin, rollTimer,
                  rollRamp, boosterCounter, boosterFrame, lockedUnit, lockTime, nextPlayerShot,
                  flipTick, static_cast<int32_t>(speedCount), static_cast<int32_t>(magic)});
  h.Add<uint8_t>({boostLevel, dashTimer, aimMode, lockLineShown, lockLineFade, idleFrames,
                  playerFrameGroup, cursorFar, gunRounds[0], gunRounds[1], gunReloading[0],
                  gunReloading[1], muzzlePhase});
  // The drawn dash reticle matters only while a dash runs (it keeps the last dash's end after).
  if (dashTimer != 0) {
    h.Add(dashReticleX);
    h.Add(dashReticleY);
  }
  // Every shot slot is hashed, used or not; the state field tells them apart.
  for (const PlayerShot& s : playerShots) {
    h.Add(s.x);
    h.Add(s.y);
    h.Add(s.state);
    h.Add(s.screenX);
  }
  for (const ShotTrail& t : shotTrails) {
    h.Add(t.tipX);
    h.Add(t.cornerAX);
    h.Add(t.fade);
  }
  return h.Value();
}

// For each pilot, starting stage 1 must load a positive handle for every listed sprite and weapon
// image. Pilot 0 also has leg image 3 and shares dash frame 0 with back-dash image 3. Pilot 1 has
// mantle images, and its hold body images equal its stand body images.
TEST_F(PlayRun, PlayerSpritesAndWeaponImagesLoadFromTheDataSet) {
  for (int pilot = 0; pilot < 2; ++pilot) {
    SCOPED_TRACE(pilot);
    character = static_cast<uint8_t>(pilot);
    mainShotChoice = {1, 1};
    shieldShotChoice = {1, 1};
    StartStage(1);
    for (int image : {boosterImages[7],
                      dashFrames[2],
                      swing1Frames[4],
                      swing2Frames[4],
                      rollFrames[7],
                      standBodyImages[2],
                      legImages[1],
                      holdBodyImages[2],
                      playerBackDashImages[0],
                      playerBackDashImages[5],
                      swordRangeImages[1],
                      swordRangeGlowImages[1],
                      reticleArcImages[1],
                      reticleCoreImage,
                      reticleGlowImage,
                      lockLineImage,
                      radarCircleImages[1],
                      trailImages[2],
                      gunShotImage[0],
                      gunShotImage[1],
                      missileImages[1],
                      missileImages[9],
                      missileFireImages[1]}) {
      EXPECT_GT(image, 0);
    }
    if (pilot == 0) {
      EXPECT_GT(legImages[3], 0);
      EXPECT_EQ(dashFrames[0], playerBackDashImages[3]);
    } else {
      EXPECT_GT(mantleImages[2], 0);
      EXPECT_EQ(holdBodyImages, standBodyImages);
    }
  }
}

// The same scripted input is played in two passes. The shot, dash and roll counters run on pass 0
// only, so they are not doubled. The returned digests hold one value per frame, 600 in all.
TEST_F(PlayRun, TheSameInputGivesTheSameFlightAndShotsTwice) {
  int shotsSeen = 0;
  int dashes = 0;
  int rolls = 0;
  double startCameraX = 0.0;
  const std::vector<uint64_t> first = PlayTwice([&](int pass, std::vector<uint64_t>& digests) {
    character = 0;
    mainShotChoice = {0, 0};
    shieldShotChoice = {0, 0};
    StartStage(1);
    magic = 20000;
    startCameraX = cameraX;
    using namespace kit::headless;
    // Events are scheduled at frame offsets from the next pump. The button 1 and button 4 presses
    // overlap between offsets 320 and 360.
    const int p = NextPump();
    MouseMoveAt(p, 700, 200);
    MouseMoveAt(p + 150, 200, 450);
    ButtonDownAt(p + 300, 1);
    ButtonUpAt(p + 360, 1);
    ButtonDownAt(p + 320, 4);
    ButtonUpAt(p + 380, 4);
    MouseMoveAt(p + 390, 420, 310);
    TapKeyAt(p + 400, 17);
    KeyDownAt(p + 450, 31);
    MouseMoveAt(p + 450, 650, 300);
    KeyUpAt(p + 500, 31);
    KeyDownAt(p + 520, 32);
    TapKeyAt(p + 530, 30);
    KeyUpAt(p + 540, 32);
    MouseMoveAt(p + 560, 480, 420);
    ButtonDownAt(p + 562, 1);
    ButtonUpAt(p + 566, 1);
    TapKeyAt(p + 570, 19);
    for (int f = 0; f < 600; ++f) {
      int before = nextPlayerShot;
      GameFrame();
      if (pass == 0) {
        if (nextPlayerShot != before) ++shotsSeen;
        // Frames on which the dash timer reads 20 or the roll timer reads 30 are counted; each is
        // expected exactly once in the run.
        if (dashTimer == 20) ++dashes;
        if (rollTimer == 30) ++rolls;
      }
      digests.push_back(PlayerDigest());
    }
  });
  EXPECT_EQ(first.size(), 600u);
  // The run did fly, fire, dash and roll.
  EXPECT_GT(shotsSeen, 5);
  EXPECT_EQ(dashes, 1);
  EXPECT_EQ(rolls, 1);
  // The camera must have moved from where StartStage left it.
  EXPECT_NE(cameraX, startCameraX);
}

}  // namespace
}  // namespace game
