// The machine, aim and guns in the real play frame on the generated data set.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "frame/main_loop.h"
#include "kit/headless.h"
#include "kit/input.h"
#include "player/aim.h"
#include "player/guns.h"
#include "player/machine.h"
#include "world/camera.h"
#include "world/stage_fixture.h"

namespace game {
namespace {

class PlayRun : public testutil::StageRun {
 protected:
  // One frame as the main loop runs it: pump, the game cursor, the play scene.
  void GameFrame() {
    kit::ProcessWindowMessages();
    int x = 0;
    int y = 0;
    kit::GetMousePosition(&x, &y);
    SetGameCursor(x, y);
    kit::ClearScreen(nullptr);
    RunPlayScene();
  }
};

template <typename T>
void Mix(uint64_t& h, const T& value) {
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  for (unsigned char b : bytes) {
    h ^= b;
    h *= 1099511628211ull;
  }
}

uint64_t PlayerDigest() {
  uint64_t h = 1469598103934665603ull;
  for (double v : {playerX, playerY, playerAngle, playerScreenExactX, playerScreenExactY,
                   scrollVelX, scrollVelY, driftAngle, turnRate, viewZoom, cameraX, cameraY,
                   playerLean, knockbackVelX, wakeSpreadAngle}) {
    Mix(h, v);
  }
  for (int32_t v : {playerScreenX, playerScreenY, reticleX, reticleY, reticleSpin, rollTimer,
                    rollRamp, boosterCounter, boosterFrame, lockedUnit, lockTime, nextPlayerShot,
                    flipTick, static_cast<int32_t>(speedCount), static_cast<int32_t>(magic)}) {
    Mix(h, v);
  }
  for (uint8_t v :
       {boostLevel, dashTimer, aimMode, lockLineShown, lockLineFade, idleFrames, playerFrameGroup,
        cursorFar, gunRounds[0], gunRounds[1], gunReloading[0], gunReloading[1], muzzlePhase}) {
    Mix(h, v);
  }
  // The drawn dash reticle matters only while a dash runs (it keeps the last dash's end after).
  if (dashTimer != 0) {
    Mix(h, dashReticleX);
    Mix(h, dashReticleY);
  }
  for (const PlayerShot& s : playerShots) {
    Mix(h, s.x);
    Mix(h, s.y);
    Mix(h, s.state);
    Mix(h, s.screenX);
  }
  for (const ShotTrail& t : shotTrails) {
    Mix(h, t.tipX);
    Mix(h, t.cornerAX);
    Mix(h, t.fade);
  }
  return h;
}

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

TEST_F(PlayRun, TheSameInputGivesTheSameFlightAndShotsTwice) {
  std::vector<std::vector<uint64_t>> runs;
  int shotsSeen = 0;
  int dashes = 0;
  int rolls = 0;
  double startCameraX = 0.0;
  for (int run = 0; run < 2; ++run) {
    kit::headless::ResetHeadless();
    actionKeys = {};
    keyState.fill(0);
    character = 0;
    mainShotChoice = {0, 0};
    shieldShotChoice = {0, 0};
    StartStage(1);
    magic = 20000;
    startCameraX = cameraX;
    using namespace kit::headless;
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
    std::vector<uint64_t> digests;
    for (int f = 0; f < 600; ++f) {
      int before = nextPlayerShot;
      GameFrame();
      if (run == 0) {
        if (nextPlayerShot != before) ++shotsSeen;
        if (dashTimer == 20) ++dashes;
        if (rollTimer == 30) ++rolls;
      }
      digests.push_back(PlayerDigest());
    }
    runs.push_back(digests);
  }
  ASSERT_EQ(runs[0].size(), 600u);
  for (size_t f = 0; f < runs[0].size(); ++f) {
    ASSERT_EQ(runs[0][f], runs[1][f]) << "first difference at frame " << f;
  }
  // The run did fly, fire, dash and roll.
  EXPECT_GT(shotsSeen, 5);
  EXPECT_EQ(dashes, 1);
  EXPECT_EQ(rolls, 1);
  EXPECT_NE(cameraX, startCameraX);
}

}  // namespace
}  // namespace game
