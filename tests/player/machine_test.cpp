/*
 * Drives the player's machine through scripted frames and direct calls and checks the results.
 * Covered are facing, sprite offset and scroll speed for each pilot, speed-class limits, dash and
 * roll timing with their magic cost and invulnerability, knockback decay, zoom versus the speed
 * counter, key masking before control, the out-of-area counter and the turnaround. Most tests go
 * through Frame with mouse and key globals. Others call UpdatePlayerMovement, UpdateAimReticle or
 * UpdateRollTurn alone to pin down one step and the order its state changes in.
 */
#include "player/machine.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "player/player_fixture.h"

namespace game {
namespace {

using Flight = testutil::PlayerFixture;

// Holds the mouse at (x, y) for the given number of frames.
struct CursorHold {
  int frames;
  int16_t x;
  int16_t y;
};

// One scripted path with the facing, speed class, sprite position and scroll velocity expected
// once it ends.
struct FlightCase {
  const char* name;
  int pilot;
  std::vector<CursorHold> path;
  double facing;
  int speedClass;
  int screenX;
  int screenY;
  double scrollX;
  double scrollY;
};

// Both pilots fly the same three paths; they differ in speed class, 4 against 6, and slightly in
// the down-left facing.
TEST_F(Flight, ScriptedCursorPathsPerPilot) {
  // The sprite slides to 40 px from the centre toward the reticle and the world scrolls at the
  // cruise speed, truncated (4 for both pilots), along that offset.
  const std::vector<FlightCase> cases = {
      {"Vovizer right", 0, {{150, 790, 300}}, 0.0029, 4, 439, 299, 4.0, 0.01},
      {"Duva right", 1, {{150, 790, 300}}, 0.0029, 6, 439, 299, 4.0, 0.01},
      {"Vovizer right then up",
       0,
       {{60, 790, 300}, {150, 400, 20}},
       -1.5666,
       4,
       399,
       259,
       0.017,
       -4.0},
      {"Duva right then up",
       1,
       {{60, 790, 300}, {150, 400, 20}},
       -1.5666,
       6,
       399,
       259,
       0.017,
       -4.0},
      {"Vovizer down-left", 0, {{200, 100, 590}}, 2.3815, 4, 370, 327, -2.904, 2.751},
      {"Duva down-left", 1, {{200, 100, 590}}, 2.3785, 6, 370, 327, -2.894, 2.761},
  };
  for (const FlightCase& c : cases) {
    SCOPED_TRACE(c.name);
    cameraX = 5000.0;
    cameraY = 5000.0;
    SetPilot(c.pilot);
    for (const CursorHold& hold : c.path) {
      mouseX = hold.x;
      mouseY = hold.y;
      for (int i = 0; i < hold.frames; ++i) Frame();
    }
    EXPECT_NEAR(playerAngle, c.facing, 0.01);
    EXPECT_EQ(GetSpeedClass(reticleX - playerScreenX, reticleY - playerScreenY), c.speedClass);
    EXPECT_NEAR(playerScreenX, c.screenX, 1);
    EXPECT_NEAR(playerScreenY, c.screenY, 1);
    EXPECT_NEAR(scrollVelX, c.scrollX, 0.02);
    EXPECT_NEAR(scrollVelY, c.scrollY, 0.02);
    EXPECT_DOUBLE_EQ(viewZoom, 1.0);
    // The world position is the sprite's over the camera plus this frame's scroll.
    EXPECT_DOUBLE_EQ(playerX, playerScreenX + (cameraX - scrollVelX) - 400.0 + scrollVelX);
    // Thirty more frames scroll the camera thirty steps.
    double startX = cameraX;
    double startY = cameraY;
    for (int i = 0; i < 30; ++i) Frame();
    // 0.6 over 30 frames allows about 0.02 per frame, the same as the scroll tolerance.
    EXPECT_NEAR(cameraX - startX, 30 * c.scrollX, 0.6);
    EXPECT_NEAR(cameraY - startY, 30 * c.scrollY, 0.6);
  }
}

// Each limit is inclusive: an offset of exactly 30, 50 or 100 stays in the lower class (0, 1, 2).
// Just past 100, the class comes from the pilot's farSpeedClass, 4 or 6. A running dash gives 8
// whatever the offset.
TEST(FlightRules, SpeedClassBoundaries) {
  struct Row {
    int dx, dy, dash, pilot, expected;
  };
  const Row rows[] = {
      {30, 0, 0, 0, 0},  {30, 1, 0, 0, 1},  {50, 0, 0, 0, 1},
      {50, 1, 0, 0, 2},  {100, 0, 0, 0, 2}, {100, 1, 0, 0, 4},
      {100, 1, 0, 1, 6}, {0, 1, 1, 0, 8},   {-400, 300, 1, 1, 8},
  };
  for (const Row& r : rows) {
    farSpeedClass = playerTunings[static_cast<size_t>(r.pilot)].farSpeedClass;
    dashTimer = static_cast<uint8_t>(r.dash ? 5 : 0);
    EXPECT_EQ(GetSpeedClass(r.dx, r.dy), r.expected) << r.dx << "," << r.dy;
  }
  dashTimer = 0;
}

// A zero offset gives no direction, so the facing stays at 1.0 and the sprite stays where it was.
TEST_F(Flight, ReticleOnTheSpriteLeavesFacingAndSpriteAlone) {
  reticleX = playerScreenX;
  reticleY = playerScreenY;
  playerAngle = 1.0;
  UpdatePlayerMovement();
  EXPECT_DOUBLE_EQ(playerAngle, 1.0);
  EXPECT_EQ(playerScreenX, 460);
  EXPECT_DOUBLE_EQ(playerScreenExactX, 460.5);
  // Offset length 0: the slowest scroll.
  EXPECT_DOUBLE_EQ(scrollSpeed, 0.0);
}

// A dash costs 1000 magic, sets the timer to 20 and the boost to 10, and grants 2 invulnerable
// ticks only with the shield parked. The boost stays at 10 while f < hold + 2, then drops one
// level every second frame: 9 at hold + 2, 8 at hold + 4, and never below 0.
TEST_F(Flight, DashTimingBoostAndInvulnerability) {
  for (int pilot = 0; pilot < 2; ++pilot) {
    for (int parked = 0; parked < 2; ++parked) {
      SCOPED_TRACE(testing::Message() << "pilot " << pilot << " parked " << parked);
      SetPilot(pilot);
      shieldParked[0] = static_cast<uint8_t>(parked);
      invulnerableTicks = 0;
      magic = 1500;
      mouseX = 790;
      mouseY = 300;
      actionKeys.dash = 1;
      Frame();
      actionKeys.dash = 2;
      EXPECT_EQ(magic, 500);
      EXPECT_EQ(dashTimer, 20);
      EXPECT_EQ(boostLevel, 10);
      EXPECT_EQ(invulnerableTicks, parked ? 2 : 0);
      // The dash frames: class 8, and the boost held for the pilot's hold frames, then one level
      // every second frame.
      int hold = playerTunings[static_cast<size_t>(pilot)].boostHoldFrames;
      for (int f = 1; f <= 40; ++f) {
        if (dashTimer != 0) {
          EXPECT_EQ(GetSpeedClass(100, 100), 8);
        }
        Frame();
        int expectedBoost = f < hold + 2 ? 10 : std::max(0, 10 - (f - hold) / 2);
        EXPECT_EQ(boostLevel, expectedBoost) << "frame " << f;
        EXPECT_EQ(dashTimer, f < 20 ? 20 - f : 0) << "frame " << f;
      }
      // The held key starts nothing more.
      EXPECT_EQ(magic, 500);
    }
  }
}

// Outside a roll or missile launch a dash needs 1000 magic, and 999 is refused with nothing taken.
// During a roll it costs 200 (999 to 799). During a launch 100 is enough. The gauge stops at 0
// rather than going negative.
TEST_F(Flight, DashNeedsMagicUnlessARollOrMissileLaunchRuns) {
  struct Row {
    int magic, roll, launch, granted, after;
  };
  const Row rows[] = {{999, 0, 0, 0, 999},
                      {1000, 0, 0, 1, 0},
                      {999, 5, 0, 1, 799},
                      {100, 0, 9, 1, 0},
                      {0, 5, 0, 1, 0}};
  for (const Row& r : rows) {
    magic = r.magic;
    rollTimer = r.roll;
    missileLaunchTimer = static_cast<uint8_t>(r.launch);
    EXPECT_EQ(PayDashMagic(), r.granted) << r.magic;
    EXPECT_EQ(magic, r.after) << r.magic;
  }
}

// A roll costs 1700 magic, but with 1000 it still happens and the gauge ends at 0. The roll sets
// the timer to 30, gives 3 invulnerable ticks, starts the scroll at the pilot's roll speed and
// turns the drift one step.
TEST_F(Flight, RollTimingHoldAndInvulnerability) {
  for (int pilot = 0; pilot < 2; ++pilot) {
    SCOPED_TRACE(pilot);
    SetPilot(pilot);
    mouseX = 790;
    mouseY = 300;
    for (int i = 0; i < 30; ++i) Frame();
    magic = 1000;  // below a roll's 1700: the gauge empties and the roll still happens
    invulnerableTicks = 0;
    actionKeys.rollRight = 2;
    actionKeys.rollLeft = 1;
    double drift = driftAngle;
    Frame();
    actionKeys.rollRight = 0;
    actionKeys.rollLeft = 0;
    EXPECT_EQ(magic, 0);
    EXPECT_EQ(rollTimer, 30);
    EXPECT_EQ(invulnerableTicks, 3);
    double speed = playerTunings[static_cast<size_t>(pilot)].rollStartSpeed;
    EXPECT_DOUBLE_EQ(scrollSpeed, speed);
    EXPECT_NEAR(driftAngle, drift + playerTunings[static_cast<size_t>(pilot)].rollTurnStep, 0.01);
    EXPECT_EQ(playerFrameGroup, 9);
    EXPECT_EQ(StepRollFrame(), 0);
    int side = playerSide;
    int screenX = playerScreenX;
    double velX = scrollVelX;
    // For the first 28 frames the sprite's x is held and aimMode is 1. When the timer reaches 10
    // (k = 20) the sword chain opens, and the scroll x velocity is multiplied by 0.55 once; it
    // stays constant on every other frame.
    for (int k = 1; k <= 28; ++k) {
      Frame();
      EXPECT_EQ(rollTimer, 30 - k);
      EXPECT_EQ(aimMode, 1) << k;
      EXPECT_EQ(playerScreenX, screenX) << "the sprite is held";
      if (k == 1) {
        EXPECT_EQ(playerSide, -side);
      }
      if (k == 20) {
        // The recovery point: the sword's chain window opens and the scroll slows.
        EXPECT_EQ(meleeState, -30);
        EXPECT_EQ(meleeFrame, 30);
        EXPECT_NEAR(scrollVelX, velX * 0.55, 1e-9);
        velX = scrollVelX;
      } else {
        EXPECT_NEAR(scrollVelX, velX, 1e-9) << k;
      }
    }
    Frame();
    EXPECT_EQ(rollTimer, 1);
    EXPECT_EQ(aimMode, 0);
    Frame();
    EXPECT_EQ(rollTimer, 0);
    // The invulnerable ticks are the play frame's to count down, not the roll's.
    EXPECT_EQ(invulnerableTicks, 3);
  }
}

// Holding the key raises rollRamp to a cap of 30. On release it falls by 2 down to 12, then by 1.
TEST_F(Flight, HeldRollKeyRampsASidewaysDrift) {
  rollRamp = 0;
  actionKeys.rollRight = 2;
  for (int i = 0; i < 40; ++i) UpdateRollTurn(4);
  EXPECT_EQ(rollRamp, 30);
  actionKeys.rollRight = 0;
  std::vector<int> ramp;
  for (int i = 0; i < 16; ++i) {
    UpdateRollTurn(4);
    ramp.push_back(rollRamp);
  }
  EXPECT_EQ(ramp, (std::vector<int>{28, 26, 24, 22, 20, 18, 16, 14, 12, 11, 10, 9, 8, 7, 6, 5}));
  driftAngle = 0.0;
  rollRamp = -30;
  actionKeys.rollLeft = 2;
  // Rolling left at a full ramp returns the argument and moves the drift by one negative step.
  EXPECT_EQ(UpdateRollTurn(4), 4);
  EXPECT_NEAR(driftAngle, -rollTurnStep, 1e-12);
  actionKeys.rollLeft = 0;
}

// The push each frame is a tenth of the strength: 10 for 100. It stays at full strength for the
// first 5 calls, then shrinks by a factor of 0.8 a call through call 24, and is 0 from call 25 on.
TEST_F(Flight, KnockbackDecays) {
  StartKnockback(100.0, 25, 3.1415926 / 2);
  std::vector<double> added;
  for (int i = 0; i < 27; ++i) {
    // Velocity is zeroed before each call so each entry holds only that frame's push.
    scrollVelX = 0.0;
    scrollVelY = 0.0;
    ApplyKnockback();
    EXPECT_NEAR(scrollVelX, 0.0, 1e-6);
    added.push_back(scrollVelY);
  }
  // Full strength while 20 or more frames remain, then 0.8 per frame, and nothing on the last.
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(added[static_cast<size_t>(i)], 10.0, 1e-6);
  double v = 10.0;
  for (int i = 5; i < 24; ++i) {
    v *= 0.8;
    EXPECT_NEAR(added[static_cast<size_t>(i)], v, 1e-6) << i;
  }
  EXPECT_EQ(added[24], 0.0);
  EXPECT_EQ(added[25], 0.0);
  EXPECT_EQ(knockbackFrames, 0);
  EXPECT_EQ(knockbackVelY, 0.0);
}

// During a roll the scroll velocity is held, so each frame's push of 5 (strength 50) adds up on
// top of it instead of being replaced.
TEST_F(Flight, KnockbackDuringARollAddsUpInTheHeldScroll) {
  mouseX = 790;
  for (int i = 0; i < 10; ++i) Frame();
  rollTimer = 20;
  double held = scrollVelY;
  StartKnockback(50.0, 40, 3.1415926 / 2);
  for (int i = 1; i <= 5; ++i) {
    UpdatePlayerMovement();
    EXPECT_NEAR(scrollVelY, held + 5.0 * i, 1e-6);
  }
}

// Above a per-pilot threshold (60 for pilot 0, 30 for pilot 1), the zoom falls by 0.0010416666 per
// count: pilot 0 at 300 reaches 0.75. Past its limit the zoom stays at the pilot's floor and
// zoomOutFrames is set to 30, unless the aim key is down. Counts at or below the threshold,
// including negative ones, give 1.0.
TEST_F(Flight, ZoomFollowsTheSpeedCounterBetweenItsLimits) {
  struct Row {
    int pilot;
    int16_t count;
    int aim;
    double zoom;
    int outFrames;
  };
  const Row rows[] = {
      {0, 59, 0, 1.0, 0},
      {0, 60, 0, 1.0, 0},
      {0, 156, 0, 1.0 - 96 * 0.0010416666, 0},
      {0, 299, 0, 1.0 - 239 * 0.0010416666, 0},
      {0, 300, 0, 0.75, 30},
      {0, 3000, 0, 0.75, 30},
      {0, 300, 1, 0.75, 0},
      {1, 29, 0, 1.0, 0},
      {1, 160, 0, 1.0 - 130 * 0.0010416666, 0},
      {1, 161, 0, 0.86375, 30},
      {1, -5, 0, 1.0, 0},
  };
  for (const Row& r : rows) {
    SetPilot(r.pilot);
    zoomOutFrames = 0;
    // A reticle at x 790 is a full offset, which leaves the counter where it was set.
    reticleX = 790;
    reticleY = 300;
    speedCount = r.count;
    actionKeys.aim = static_cast<uint8_t>(r.aim);
    UpdatePlayerMovement();
    actionKeys.aim = 0;
    EXPECT_EQ(speedCount, r.count) << "a capped offset leaves the counter";
    EXPECT_DOUBLE_EQ(viewZoom, r.zoom) << r.pilot << " " << r.count;
    EXPECT_DOUBLE_EQ(zoomCopy, r.zoom);
    EXPECT_EQ(zoomOutFrames, r.outFrames) << r.pilot << " " << r.count;
  }
}

TEST_F(Flight, ADashZoomsOutAndTheCursorNearTheMachineZoomsBackIn) {
  mouseX = 790;
  mouseY = 300;
  for (int i = 0; i < 60; ++i) Frame();
  magic = 5000;
  actionKeys.dash = 1;
  Frame();
  actionKeys.dash = 0;
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_EQ(speedCount, 160);
  // The movement step sets the zoom before the reticle step's rise of the same frame.
  EXPECT_DOUBLE_EQ(viewZoom, 1.0 - 92 * 0.0010416666);
  // The dash's rise stops at the limit.
  speedCount = 295;
  dashTimer = 3;
  UpdateAimReticle();
  UpdateAimReticle();
  EXPECT_EQ(speedCount, 300);
  dashTimer = 0;
  speedCount = 160;
  for (int i = 0; i < 40; ++i) Frame();
  EXPECT_EQ(boostLevel, 0);
  EXPECT_EQ(speedCount, 160) << "at full offset the counter holds";
  // A cursor 10 px from the sprite brings the counter down to 0 within 150 frames, and the zoom
  // with it back to 1.0.
  mouseX = static_cast<int16_t>(playerScreenX + 10);
  mouseY = static_cast<int16_t>(playerScreenY);
  for (int i = 0; i < 150; ++i) Frame();
  EXPECT_EQ(speedCount, 0);
  EXPECT_DOUBLE_EQ(viewZoom, 1.0);
}

// Reticle y alternates between 300 and 560 on each call; the counter goes down to the int16
// minimum and stops there rather than wrapping.
TEST_F(Flight, SharpTurnsAtFullOffsetHoldTheSpeedCounterAtItsFloor) {
  speedCount = -32760;
  for (int i = 0; i < 10; ++i) {
    reticleX = 790;
    reticleY = i % 2 == 0 ? 300 : 560;
    UpdatePlayerMovement();
  }
  EXPECT_EQ(speedCount, -32768);
  EXPECT_DOUBLE_EQ(viewZoom, 1.0);
}

// With play inactive, frame 100 clears every weapon, roll and aim key but keeps the dash. At frame
// 260 the main shot is still cleared, while roll and aim keys pass.
TEST_F(Flight, WeaponKeysAreMaskedWithoutControl) {
  playActive = 0;
  stageFrame = 100;
  actionKeys = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0, 0};
  UpdatePlayerMovement();
  EXPECT_EQ(actionKeys.mainShot + actionKeys.missile + actionKeys.shieldShot +
                actionKeys.shieldBash + actionKeys.reload + actionKeys.rollRight +
                actionKeys.rollLeft + actionKeys.aim,
            0);
  EXPECT_EQ(actionKeys.dash, 2);
  actionKeys = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0, 0};
  stageFrame = 260;
  UpdatePlayerMovement();
  EXPECT_EQ(actionKeys.mainShot, 0);
  EXPECT_EQ(actionKeys.rollRight, 2);
  EXPECT_EQ(actionKeys.aim, 2);
}

// The counter rises by one a frame up to 177, jumps to 180 on the next frame and stays there;
// coming back inside the area resets it to 0.
TEST_F(Flight, OutOfTheStageTheCounterRunsAndIsHeld) {
  cameraX = -3000.0;
  std::vector<int> counts;
  for (int i = 0; i < 200; ++i) {
    CheckOutOfArea(-10.0, 100.0);
    counts.push_back(outOfAreaFrames);
  }
  EXPECT_EQ(counts[0], 1);
  EXPECT_EQ(counts[176], 177);
  EXPECT_EQ(counts[177], 180);
  EXPECT_EQ(counts[199], 180);
  CheckOutOfArea(10.0, 100.0);
  EXPECT_EQ(outOfAreaFrames, 0);
}

// A cursor held on the far side turns the machine around after it has faced away long enough. The
// turnaround plays frame group 9 with poseFrame -1 for 30 frames before the normal body returns.
TEST_F(Flight, TurnaroundAfter120FramesFacingAway) {
  mouseX = 100;
  mouseY = 300;
  int flippedAt = -1;
  for (int i = 0; i < 200 && flippedAt < 0; ++i) {
    Frame();
    if (playerSide == 1) flippedAt = i;
  }
  ASSERT_GT(flippedAt, 0);
  EXPECT_EQ(playerFrameGroup, 9);
  // The turnaround plays the roll sheet for 30 frames, then the layered body returns.
  for (int i = 0; i < 29; ++i) Frame();
  EXPECT_EQ(poseFrame, -1);
  Frame();
  EXPECT_NE(playerFrameGroup, 9);
}

}  // namespace
}  // namespace game
