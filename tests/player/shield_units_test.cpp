// The shield units' state machine, easing, facing, clip clock, impulses, image ring and drawing.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/play_scene.h"
#include "kit/graphics.h"
#include "kit/headless.h"
#include "kit/raster.h"
#include "player/guns.h"
#include "player/shield_fixture.h"

namespace game {
namespace {

using testutil::ShieldFixture;

using ShieldUnitsTest = ShieldFixture;

// ---- State machine --------------------------------------------------------------------------

struct ThrowCase {
  const char* name;
  int pilot;
  int releaseAtFrame;  // first update with the bash key up; 0 = held throughout
  uint8_t bladeUsedBefore;
  int8_t arrivalState;
  int framesToHome;  // updates from arrival until the unit is at rest again
};

TEST_F(ShieldUnitsTest, AThrowArrivesThenStrikesWhileHeldOrHoversOtherwise) {
  // Each row throws unit 0 300 px to the right of its owner and steps it until it leaves
  // kShieldThrown. The flight is capped at 200 updates, so a throw that never arrives fails
  // instead of hanging. The unit is then stepped home, capped at 300 updates.
  const ThrowCase cases[] = {
      {"held: blade strike", 0, 0, 0, kShieldStrike, 100},
      {"released in flight: hover", 0, 3, 0, kShieldHover, 36},
      {"released on the first update: hover", 0, 1, 0, kShieldHover, 36},
      {"blade already in use by the sword: hover", 0, 0, 1, kShieldHover, 36},
      {"pilot 1 held: blade strike", 1, 0, 0, kShieldStrike, 100},
  };
  for (const ThrowCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetPilot(c.pilot);
    // Resetting in every row keeps the previous row's home flag, timers and blade flag from
    // carrying into the next.
    ResetShieldState();
    // A 1 here marks the blade as already taken by the sword, which turns a held arrival into a
    // hover instead of a strike.
    shieldBladeUsed[0] = c.bladeUsedBefore;
    ThrowShieldAt(kOwnerX + 300.0, kOwnerY);
    ASSERT_EQ(shieldUnitStates[0], kShieldThrown);
    EXPECT_EQ(shieldHome[0], 0);

    int update = 0;
    while (shieldUnitStates[0] == kShieldThrown && update < 200) {
      ++update;
      // 2 is passed while the row counts the bash key as held and 0 once it is up. With
      // releaseAtFrame 3 the first two updates are held and the rest are released; 0 keeps the key
      // held for the whole flight.
      StepUnit0(c.releaseAtFrame != 0 && update >= c.releaseAtFrame ? 0 : 2);
      // In flight the unit bashes with its big circle at its own position.
      if (shieldUnitStates[0] == kShieldThrown) {
        // 70 is the bash radius used in flight; at rest the circle shrinks to 30, as the
        // rest-circle test checks.
        EXPECT_EQ(shieldCircles[0].radius, 70.0);
        EXPECT_EQ(shieldCircles[0].x, shieldUnits[0].x);
      }
    }
    ASSERT_EQ(shieldUnitStates[0], c.arrivalState);
    // The arrival distance is looked up by the unit's kind, so the same check holds for either
    // pilot's unit.
    const double arrive = shieldArriveDistance[shieldUnits[0].kind];
    EXPECT_LT(Distance(shieldUnits[0].x, shieldUnits[0].y, kOwnerX + 300.0, kOwnerY), arrive);
    // Whichever state the arrival enters, the frame count restarts at 1 and the released flag is
    // cleared.
    EXPECT_EQ(shieldFrame[0], 1);
    EXPECT_EQ(shieldReleased[0], 0);
    // Only pilot 0's strike is checked to take the blade; the flag is left unchecked for pilot 1.
    if (c.arrivalState == kShieldStrike && c.pilot == 0) {
      EXPECT_EQ(shieldBladeUsed[0], 1);
    }

    // The key is held on the way home only in rows that held it throughout. That is why the strike
    // rows take 100 updates to reach rest and the hover rows 36.
    int toHome = 0;
    while (shieldUnitStates[0] != kShieldRest && toHome < 300) {
      ++toHome;
      StepUnit0(c.releaseAtFrame == 0 ? 2 : 0);
    }
    EXPECT_EQ(toHome, c.framesToHome);
    EXPECT_EQ(shieldHome[0], 1);
    EXPECT_EQ(shieldPush[0].timer, 20) << "the return starts a 20-frame push";
  }
}

TEST_F(ShieldUnitsTest, ARollRecallsAHoveringOrStrikingUnitOnlyFromFrame16) {
  struct Case {
    int8_t state;
    uint8_t frame;
    bool recalled;
  };
  // Only kShieldHover and kShieldStrike can be recalled, and only from frame 16 on; frame 15 is
  // the last one kept. Every other state is left alone whatever its frame.
  const Case cases[] = {
      {kShieldHover, 15, false}, {kShieldHover, 16, true},    {kShieldStrike, 15, false},
      {kShieldStrike, 16, true}, {kShieldStrike, 90, true},   {kShieldThrown, 40, false},
      {kShieldRest, 40, false},  {kShieldParking, 40, false}, {kShieldClash, 30, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.state) + " frame " + std::to_string(c.frame));
    ResetShieldState();
    shieldUnitStates[0] = c.state;
    shieldFrame[0] = c.frame;
    // Marking the blade as used and the unit as away before the call lets recalled rows show that
    // both are reset, and kept rows show that both are untouched.
    shieldBladeUsed[0] = 1;
    shieldHome[0] = 0;
    CancelShieldThrow();
    if (c.recalled) {
      EXPECT_EQ(shieldUnitStates[0], kShieldRest);
      EXPECT_EQ(shieldFrame[0], 0);
      EXPECT_EQ(shieldBladeUsed[0], 0);
      EXPECT_EQ(shieldHome[0], 1);
      // A recall lights the glow to 20 and starts the same 20-frame push that an ordinary return
      // home starts.
      EXPECT_EQ(shieldGlow[0], 20);
      EXPECT_EQ(shieldPush[0].timer, 20);
    } else {
      EXPECT_EQ(shieldUnitStates[0], c.state);
      EXPECT_EQ(shieldFrame[0], c.frame);
      EXPECT_EQ(shieldBladeUsed[0], 1);
    }
  }
}

TEST_F(ShieldUnitsTest, AParkedUnitSettlesAfter40FramesAndStaysDarkUntilReset) {
  shieldUnitStates[0] = kShieldStrike;
  shieldBladeUsed[0] = 1;
  shieldUnits[0].x = kOwnerX + 200.0;
  shieldGlow[0] = 50;
  // Parking from a strike gives the blade back and sets the target to the unit's current place
  // rather than the owner's.
  ParkShieldUnit(0);
  EXPECT_EQ(shieldUnitStates[0], kShieldParking);
  EXPECT_EQ(shieldBladeUsed[0], 0) << "a strike in progress gives the blade back";
  EXPECT_EQ(shieldTarget[0].x, kOwnerX + 200.0) << "parked where it is";
  EXPECT_EQ(shieldHome[0], 0);

  // Updates 1 to 39 stay in kShieldParking with shieldParked still 0; the 40th update below
  // completes the parking.
  for (int i = 1; i <= 39; ++i) StepUnit0(0);
  EXPECT_EQ(shieldUnitStates[0], kShieldParking);
  EXPECT_EQ(shieldParked[0], 0);
  StepUnit0(0);
  EXPECT_EQ(shieldUnitStates[0], kShieldParkedState);
  EXPECT_EQ(shieldParked[0], 1);
  const uint8_t frame = shieldFrame[0];
  // The frame reads 41 after the 40 updates and stops advancing from here on.
  EXPECT_EQ(frame, 41);

  // The glow is raised again to show that it decays to 0 while parked, and that the unit keeps to
  // its parking place.
  shieldGlow[0] = 30;
  for (int i = 0; i < 100; ++i) StepUnit0(0);
  EXPECT_EQ(shieldFrame[0], frame) << "the frame count is held";
  EXPECT_EQ(shieldGlow[0], 0);
  EXPECT_EQ(shieldSteady[0], 0) << "a parked unit never guards automatically";
  EXPECT_NEAR(shieldUnits[0].x, kOwnerX + 200.0, 1e-9);

  // Resetting to the owner restores rest and steady guarding, moves the unit onto its owner's x,
  // and refills the history up to its oldest slot, 9, with that x.
  ResetShieldUnitToOwner(0);
  EXPECT_EQ(shieldUnitStates[0], kShieldRest);
  EXPECT_EQ(shieldParked[0], 0);
  EXPECT_EQ(shieldSteady[0], 1);
  EXPECT_EQ(shieldUnits[0].x, kOwnerX);
  EXPECT_EQ(shieldHistory[0][9].x, kOwnerX);
}

TEST_F(ShieldUnitsTest, AClashSpinsBothUnitsFor40FramesThenPushesThemHomeApart) {
  // Unit 1 starts 100 px right of unit 0. The owners are then spread 700 px apart so that the home
  // targets and pushes can be told apart per unit.
  PlaceAtOwner(1, kOwnerX + 100.0, kOwnerY);
  shieldUnits[0].ownerX = kOwnerX - 300.0;
  shieldUnits[1].ownerX = kOwnerX + 400.0;
  SetShieldUnitsSpinning();
  for (int f = 1; f <= 39; ++f) {
    SCOPED_TRACE(f);
    const ShieldUnit& a = shieldUnits[0];
    const ShieldUnit& b = shieldUnits[1];
    // Unit 0 is updated and checked against unit 1's position before unit 1 moves in the same
    // frame.
    UpdateShieldUnit(0, 0, 0, 0.0, 0.0);
    // Each faces the other and circles their midpoint 80 px out.
    EXPECT_DOUBLE_EQ(a.angle, AngleBetween(b.x, b.y, a.x, a.y));
    EXPECT_NEAR(
        Distance(shieldTarget[0].x, shieldTarget[0].y, (a.x + b.x) * 0.5, (a.y + b.y) * 0.5), 80.0,
        1e-6);
    UpdateShieldUnit(1, 1, 0, 0.0, 0.0);
    // Unit 1's facing is unit 0's plus 3.1415926, without wrapping, so the two units point in
    // opposite directions.
    EXPECT_DOUBLE_EQ(b.angle, AngleBetween(b.x, b.y, a.x, a.y) + 3.1415926);
    ASSERT_EQ(shieldUnitStates[0], kShieldClash);
    ASSERT_EQ(shieldUnitStates[1], kShieldClash);
    EXPECT_EQ(shieldSteady[0], 0);
  }
  EXPECT_EQ(shieldClip[0], 3) << "the spin clip after frame 20";

  // The 40th update of unit 0 alone ends the clash for both units.
  UpdateShieldUnit(0, 0, 0, 0.0, 0.0);
  EXPECT_EQ(shieldUnitStates[0], kShieldRest);
  EXPECT_EQ(shieldUnitStates[1], kShieldRest) << "both go home at once";
  for (size_t u = 0; u < 2; ++u) {
    SCOPED_TRACE(u);
    EXPECT_EQ(shieldPush[u].timer, 80);
    EXPECT_EQ(shieldHome[u], 1);
    EXPECT_EQ(shieldSteady[u], 1);
    EXPECT_EQ(shieldTarget[u].x, shieldUnits[u].ownerX);
    // Pushed by 120 away from where the unit faces.
    EXPECT_NEAR(std::hypot(shieldPush[u].vx, shieldPush[u].vy), 120.0, 1e-6);
    EXPECT_NEAR(
        AngleDifference(shieldUnits[u].angle + kPi, std::atan2(shieldPush[u].vy, shieldPush[u].vx)),
        0.0, 1e-6);
  }
  // Both pushes are 120 long, so their dot product would be 14400 if they were parallel. Below
  // -14000, the cosine is under -0.972, which puts them within about 13.6 degrees of opposite.
  EXPECT_LT(shieldPush[0].vx * shieldPush[1].vx + shieldPush[0].vy * shieldPush[1].vy, -14000.0)
      << "apart";
}

TEST_F(ShieldUnitsTest, ParkingDuringAClashSendsBothHomeFirst) {
  PlaceAtOwner(1, kOwnerX + 100.0, kOwnerY);
  SetShieldUnitsSpinning();
  // Parking either unit mid-clash ends the clash. The other unit goes home with the clash's
  // 80-frame push, while the parked one starts parking.
  ParkShieldUnit(1);
  EXPECT_EQ(shieldUnitStates[0], kShieldRest);
  EXPECT_EQ(shieldUnitStates[1], kShieldParking);
  EXPECT_EQ(shieldPush[0].timer, 80);
}

TEST_F(ShieldUnitsTest, ThrowsStartOnlyFromRestAtTheCursorButScriptedThrowsFromAnyState) {
  viewZoom = 2.0;
  mouseX = 500;
  mouseY = 200;
  // The enemy's leftover bash flash lets the test show that a new throw clears it.
  PlaceEnemy(3, 0.0, 0.0).bashFlash = 2;
  // With zoom 2 the cursor at (500, 200) lies 100 px right of and 100 px above the screen centre
  // (400, 300). Halved by the zoom, that gives a target of camera + (50, -50).
  ThrowShieldAtCursor();
  EXPECT_EQ(shieldUnitStates[0], kShieldThrown);
  EXPECT_DOUBLE_EQ(shieldTarget[0].x, cameraX + 50.0);
  EXPECT_DOUBLE_EQ(shieldTarget[0].y, cameraY - 50.0);
  EXPECT_DOUBLE_EQ(shieldTarget[0].angle,
                   AngleBetween(cameraX + 50.0, cameraY - 50.0, kOwnerX, kOwnerY));
  EXPECT_EQ(units[3].bashFlash, 0) << "a throw clears the hit marks";
  EXPECT_EQ(shieldFrame[0], 1);

  mouseX = 700;
  // With frame 9 set while the unit is thrown, the second cursor throw is shown to change neither
  // the target nor the frame.
  shieldFrame[0] = 9;
  ThrowShieldAtCursor();
  EXPECT_DOUBLE_EQ(shieldTarget[0].x, cameraX + 50.0) << "no second throw in flight";
  EXPECT_EQ(shieldFrame[0], 9);

  // A scripted throw starts even from the parked state, and it clears a running knock and recoil.
  shieldUnitStates[0] = kShieldParkedState;
  shieldKnock[0] = {1.0, 0.0, 40};
  shieldRecoilTimer[0] = 5;
  ThrowShieldAt(100.0, 200.0);
  EXPECT_EQ(shieldUnitStates[0], kShieldThrown);
  EXPECT_EQ(shieldTarget[0].x, 100.0);
  EXPECT_EQ(shieldKnock[0].timer, 0);
  EXPECT_EQ(shieldKnock[0].dirX, 0.0);
  EXPECT_EQ(shieldRecoilTimer[0], 0);
  viewZoom = 1.0;
}

// ---- Easing, facing and circles -------------------------------------------------------------

TEST_F(ShieldUnitsTest, APushOffsetsBothAxesByItsXComponent) {
  // A unit at rest on its target, pushed with (10, -10): it eases toward target + (10, 10).
  shieldPush[0] = {10.0, -10.0, 50};
  // From rest on its target, one update moves the target by the push and eases the unit a tenth of
  // the way, 1 px on each axis. The push velocity decays by 0.99 to 9.9 and -9.9.
  StepUnit0(0);
  EXPECT_NEAR(shieldUnits[0].x - kOwnerX, 1.0, 1e-12);
  EXPECT_NEAR(shieldUnits[0].y - kOwnerY, 1.0, 1e-12);
  EXPECT_NEAR(shieldPush[0].vx, 9.9, 1e-12);
  EXPECT_NEAR(shieldPush[0].vy, -9.9, 1e-12);
  EXPECT_EQ(shieldPush[0].timer, 49);
  // Steady guarding stays off while the push timer runs.
  EXPECT_EQ(shieldSteady[0], 0);

  // The last push frame clears the velocity before the easing.
  shieldPush[0] = {10.0, -10.0, 1};
  const double x = shieldUnits[0].x;
  StepUnit0(0);
  // With the timer at 1 the velocity is zeroed first, so this update only eases a tenth of the way
  // back toward the owner.
  EXPECT_NEAR(shieldUnits[0].x, x + (kOwnerX - x) * 0.1, 1e-12);
  EXPECT_EQ(shieldPush[0].vx, 0.0);
  EXPECT_EQ(shieldSteady[0], 1);
}

TEST_F(ShieldUnitsTest, TheRestCircleLeansTowardTheOwnersXOnBothAxes) {
  struct Case {
    double ownerX, ownerY, unitX, unitY, circleX, circleY;
  };
  // The circle sits 35 px from the unit toward the point (ownerX, ownerX). For the unit at (8900,
  // 8600), the offset to (9000, 9000) is (100, 400), scaled by 35 / 412.3.
  const double lean = 35.0 / std::hypot(100.0, 400.0);
  const Case cases[] = {
      {9000, 8600, 9000, 8600, 9000, 8635},  // toward (9000, 9000): straight down
      {5000, 5000, 5000, 5000, 5035, 5000},  // on the point: direction 0
      {9000, 8600, 8900, 8600, 8900 + 100 * lean, 8600 + 400 * lean},
      {3000, 6000, 3000, 6000, 3000, 5965},  // toward (3000, 3000): up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ownerX) + "," + std::to_string(c.ownerY));
    shieldUnits[0].ownerX = c.ownerX;
    shieldUnits[0].ownerY = c.ownerY;
    shieldUnits[0].x = c.unitX;
    shieldUnits[0].y = c.unitY;
    // Only the unit's position and the owner fields set above feed the circle; the unit is not
    // stepped here.
    SetShieldRestCircle(0);
    EXPECT_NEAR(shieldCircles[0].x, c.circleX, 1e-6);
    EXPECT_NEAR(shieldCircles[0].y, c.circleY, 1e-6);
    EXPECT_EQ(shieldCircles[0].radius, 30.0);
  }
}

TEST_F(ShieldUnitsTest, TheFacingTurnsAtMost012PerFrameAndStaysInRange) {
  struct Case {
    double angle, target, after;
  };
  // A turn is 0.4 of the wrapped difference, capped at 0.12: 0.1 gives 0.04 and 1.5 gives the cap.
  // Across the seam, 3.14 toward -3.0 turns by 0.4 x 0.1432, and the result wraps from above pi
  // back to about -3.086.
  const Case cases[] = {
      {0.0, 1.5, 0.12},
      {0.0, -1.5, -0.12},
      {0.0, 0.1, 0.04},
      {3.14, -3.0, 3.14 + 0.4 * (-3.0 + 6.2831852 - 3.14) - 6.2831852},  // across the seam
      {-3.1, 3.1, -3.1 - 0.4 * (6.2831852 - 6.2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.angle) + " -> " + std::to_string(c.target));
    ResetShieldState();
    shieldUnits[0].angle = c.angle;
    shieldTarget[0].angle = c.target;
    shieldTarget[0].hold = 5;  // the rest step leaves the target angle alone
    StepUnit0(0);
    EXPECT_NEAR(shieldUnits[0].angle, c.after, 1e-9);
    EXPECT_LE(std::fabs(shieldUnits[0].angle), 3.1415926);
    // The hold counts down by one per update.
    EXPECT_EQ(shieldTarget[0].hold, 4);
  }
  // With no hold and no knock the rest step takes the owner's facing.
  shieldTarget[0].hold = 0;
  shieldUnits[0].ownerFacing = 2.0;
  StepUnit0(0);
  // With no hold, the target angle takes ownerFacing exactly; the unit's own angle only turns
  // toward it.
  EXPECT_EQ(shieldTarget[0].angle, 2.0);
}

// ---- Knock, recoil ------------------------------------------------------------------------------

TEST_F(ShieldUnitsTest, AKnockDrivesTheTargetAndGlowByItsProfile) {
  struct Case {
    uint8_t timerBefore;
    double step;  // px along the knock direction this frame
    int glow;     // knock brightness x 0.45 before the frame's -1
  };
  // The knock steps 80 px per frame until its timer reaches 8, then shrinks: 70 at 8, 10 at 2 and
  // 0 at 1. The glow climbs from 0 at 80 to 45 from 61 down to 21, then falls to 2 at timer 2.
  const Case cases[] = {
      {80, 80, 0},  {79, 80, 2}, {62, 80, 40}, {61, 80, 45}, {30, 80, 45}, {21, 80, 45},
      {20, 80, 42}, {9, 80, 18}, {8, 70, 15},  {2, 10, 2},   {1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.timerBefore));
    ResetShieldState();
    // The direction (0.6, 0.8) has length 1, so each step splits 3 to 4 between the axes.
    shieldKnock[0] = {0.6, 0.8, c.timerBefore};
    StepUnit0(0);
    EXPECT_EQ(shieldKnock[0].timer, c.timerBefore - 1);
    // The unit starts on its target, so it moves a tenth of the knock step.
    EXPECT_NEAR(shieldUnits[0].x - kOwnerX, 0.1 * c.step * 0.6, 1e-9);
    EXPECT_NEAR(shieldUnits[0].y - kOwnerY, 0.1 * c.step * 0.8, 1e-9);
    // Rows whose knock brightness is 0 expect 0 rather than -1, so the glow does not drop below 0.
    EXPECT_EQ(shieldGlow[0], c.glow == 0 ? 0 : c.glow - 1);
    // Steady guarding returns only on the update that ends the knock, from timer 1.
    EXPECT_EQ(shieldSteady[0], c.timerBefore == 1 ? 1 : 0);
  }
  EXPECT_EQ(shieldKnock[0].dirX, 0.0) << "the direction is cleared at the end";
}

TEST_F(ShieldUnitsTest, ARecoilPushesAwayFromAFarOwnerAndTowardANearOne) {
  struct Case {
    double dx, dy;  // owner - unit
    double vx, vy;
  };
  // At 100 px or more from the owner, the velocity is half the owner offset, pointing away; 300 px
  // gives 150. Nearer than 100, it is 100 long toward the owner. Exactly on the owner, the
  // direction falls back to angle 0.
  const Case cases[] = {
      {100, 0, -50, 0},    // exactly 100: away
      {60, 80, -30, -40},  // length 100: away
      {30, 40, 60, 80},    // 50: 100 toward the owner
      {0, 0, 100, 0},      // on the owner: direction 0
      {-300, 0, 150, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    ResetShieldState();
    shieldUnits[0].x = kOwnerX - c.dx;
    shieldUnits[0].y = kOwnerY - c.dy;
    // The drift is set to 7 so the test can show that a new recoil clears it.
    shieldDrift[0] = 7;
    RecoilShieldUnit(0);
    EXPECT_NEAR(shieldRecoil[0].vx, c.vx, 1e-9);
    EXPECT_NEAR(shieldRecoil[0].vy, c.vy, 1e-9);
    EXPECT_EQ(shieldDrift[0], 0);
    EXPECT_EQ(shieldSteady[0], 0);
    // Unit 0's recoil lasts two frames longer than gun 0's fire interval.
    EXPECT_EQ(shieldRecoilTimer[0], gunFireInterval[0] + 2);
  }
  // A recoil while one runs keeps its velocity and only restarts the timer.
  shieldRecoilTimer[0] = 1;
  shieldUnits[0].x = kOwnerX;
  RecoilShieldUnit(0);
  // 150 is the velocity left by the last row; it is kept even though the unit now sits on its
  // owner.
  EXPECT_NEAR(shieldRecoil[0].vx, 150.0, 1e-9);
  EXPECT_EQ(shieldRecoilTimer[0], gunFireInterval[0] + 2);
  // The rival's unit recoils for 20 frames; a running knock turns into the recoil.
  shieldKnock[1] = {0.0, -1.0, 50};
  RecoilShieldUnit(1);
  EXPECT_EQ(shieldRecoilTimer[1], 20);
  // The knock direction (0, -1) becomes the recoil velocity at 80.
  EXPECT_NEAR(shieldRecoil[1].vy, -80.0, 1e-9);
  EXPECT_EQ(shieldKnock[1].timer, 0);
  EXPECT_EQ(shieldKnock[1].dirY, 0.0);
}

TEST_F(ShieldUnitsTest, ARecoilRunsItsTimerThenDrifts40Frames) {
  shieldRecoil[0] = {-10.0, 0.0};
  shieldRecoilTimer[0] = 3;
  shieldUnitStates[0] = kShieldHover;  // a state whose target stays where it is
  shieldFrame[0] = 0;
  shieldGlow[0] = 38;
  // Each recoil update moves the target by the velocity and raises the glow by 3, capped at 40, so
  // 38 becomes 40.
  UpdateShieldRecoil(0);
  EXPECT_EQ(shieldGlow[0], 40) << "+3 up to 40";
  EXPECT_EQ(shieldTarget[0].x, kOwnerX - 10.0);
  UpdateShieldRecoil(0);
  UpdateShieldRecoil(0);
  // The third update empties the timer and starts a 40-frame drift, leaving the target 30 px left
  // of the owner.
  EXPECT_EQ(shieldRecoilTimer[0], 0);
  EXPECT_EQ(shieldDrift[0], 40);
  EXPECT_EQ(shieldTarget[0].x, kOwnerX - 30.0);
  double expected = kOwnerX - 30.0;
  double v = -10.0;
  // During the drift the velocity is multiplied by 0.99 before it is added, and the expected x is
  // summed the same way.
  for (int i = 0; i < 40; ++i) {
    UpdateShieldRecoil(0);
    v *= 0.99;
    expected += v;
  }
  EXPECT_EQ(shieldDrift[0], 0);
  EXPECT_NEAR(shieldTarget[0].x, expected, 1e-9);
  UpdateShieldRecoil(0);
  EXPECT_NEAR(shieldTarget[0].x, expected, 1e-9) << "nothing moves after the drift";
}

// ---- Clip clock
// ----------------------------------------------------------------------------------

TEST_F(ShieldUnitsTest, TheClipClockStepsAndJumpsByTheClipTable) {
  struct Case {
    int clip;
    uint8_t kind;
    int32_t timeBefore;
    int step;
    int32_t timeAfter;
  };
  // Each row gives the step PlayShieldClip returns and the clock value after it. A clip holds at
  // its end (100, 210, 400, 350 or 500) and returns 0 there, and a step may overshoot, as 205 to
  // 215 in clip 2 shows. Clip 0 never moves. Clip 4's step pattern depends on the unit kind, with
  // kinds 0 and 2 matching.
  const Case cases[] = {
      {0, 0, 20, 0, 20},   {1, 0, 99, 5, 104},   {1, 0, 100, 0, 100}, {2, 0, 205, 10, 215},
      {2, 0, 210, 0, 210}, {3, 0, 189, 10, 199}, {3, 0, 190, 1, 191}, {3, 0, 209, 1, 210},
      {3, 0, 210, 0, 370}, {3, 0, 220, 0, 370},  {3, 0, 221, 1, 222},  // 210..220 jump to 360 (+10)
      {3, 0, 399, 1, 400}, {3, 0, 400, 0, 400},  {4, 0, 294, 4, 298}, {4, 0, 295, 1, 296},
      {4, 0, 320, 1, 321}, {4, 0, 321, 2, 323},  {4, 0, 349, 2, 351}, {4, 0, 350, 0, 350},
      {4, 1, 290, 4, 294}, {4, 1, 291, 1, 292},  {4, 1, 298, 1, 299}, {4, 1, 299, 2, 301},
      {4, 1, 320, 2, 322}, {4, 1, 321, 1, 322},  {4, 1, 349, 1, 350}, {4, 1, 350, 0, 350},
      {4, 2, 294, 4, 298}, {4, 2, 295, 1, 296},  {5, 0, 499, 1, 500}, {5, 0, 500, 0, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("clip " + std::to_string(c.clip) + " kind " + std::to_string(c.kind) + " t " +
                 std::to_string(c.timeBefore));
    shieldUnits[0].kind = c.kind;
    // Storing the row's clip first makes the call continue that clip rather than start it;
    // starting is covered by the next test.
    shieldClip[0] = static_cast<uint8_t>(c.clip);
    shieldAnimTime[0] = c.timeBefore;
    EXPECT_EQ(PlayShieldClip(c.clip, 0), c.step);
    EXPECT_EQ(shieldAnimTime[0], c.timeAfter);
  }
}

TEST_F(ShieldUnitsTest, ANewClipJumpsToItsStartPlus10WithoutAStep) {
  const int32_t starts[6] = {10, 10, 100, 360, 210, 410};
  for (int unit = 0; unit < 2; ++unit) {
    for (int clip = 0; clip < 6; ++clip) {
      SCOPED_TRACE(std::to_string(unit) + " clip " + std::to_string(clip));
      // (clip + 1) % 6 always differs from clip, so each call switches clips. The 333 is
      // overwritten whatever it was.
      shieldClip[static_cast<size_t>(unit)] = static_cast<uint8_t>((clip + 1) % 6);
      shieldAnimTime[static_cast<size_t>(unit)] = 333;
      EXPECT_EQ(PlayShieldClip(clip, unit), 0);
      EXPECT_EQ(shieldClip[static_cast<size_t>(unit)], clip);
      EXPECT_EQ(shieldAnimTime[static_cast<size_t>(unit)], starts[clip] + 10);
    }
  }
}

TEST_F(ShieldUnitsTest, AClockJumpKeepsThePreviousPictureAsCurrentAndNewestAfterimage) {
  const int current = testutil::SolidImage(4, 4, 0xff0000);
  std::array<int, 10> ring{};
  for (int& image : ring) image = testutil::SolidImage(4, 4, 0x00ff00);
  shieldImages[0] = current;
  shieldAfterimages[0] = ring;

  // The clock jumps to 110 without a new picture: the current handle stays current and is also
  // pushed onto the front of the ring.
  AdvanceShieldAnimation(100, 0);
  EXPECT_EQ(shieldAnimTime[0], 110);
  EXPECT_EQ(shieldImages[0], current);
  EXPECT_EQ(shieldAfterimages[0][0], current) << "the same handle in both places";
  // Every older afterimage shifts back one slot, and the one that falls off the end is deleted.
  for (size_t i = 1; i < 10; ++i) EXPECT_EQ(shieldAfterimages[0][i], ring[i - 1]);
  int w = 0;
  int h = 0;
  EXPECT_EQ(kit::GetImageSize(ring[9], &w, &h), -1) << "the oldest picture is deleted";
  EXPECT_EQ(kit::GetImageSize(current, &w, &h), 0);

  // Deleting the doubled handle twice, as the ring does later, is harmless.
  EXPECT_EQ(kit::DeleteImage(shieldAfterimages[0][0]), 0);
  // The first delete, through the ring, succeeds; the second, through shieldImages, returns -1
  // because both slots hold the same handle.
  EXPECT_EQ(kit::DeleteImage(shieldImages[0]), -1);
}

TEST_F(ShieldUnitsTest, EveryUpdateOfUnit0PushesOnePictureAndKeepsTen) {
  std::vector<int> made;
  for (int i = 0; i < 12; ++i) {
    // Each update renders a new 240 by 240 picture for unit 0.
    StepUnit0(0);
    made.push_back(shieldImages[0]);
  }
  for (size_t i = 1; i < made.size(); ++i) EXPECT_NE(made[i], made[i - 1]);
  int w = 0;
  int h = 0;
  EXPECT_EQ(kit::GetImageSize(shieldImages[0], &w, &h), 0);
  EXPECT_EQ(w, 240);
  EXPECT_EQ(h, 240);
  // After 12 updates the current picture is made[11], and the ring holds made[10] down to made[1],
  // newest first. made[0] has therefore been deleted.
  for (size_t k = 0; k < 10; ++k) EXPECT_EQ(shieldAfterimages[0][k], made[made.size() - 2 - k]);
  EXPECT_EQ(kit::GetImageSize(made[0], &w, &h), -1) << "the eleventh-newest picture is gone";
}

// ---- Stage reset and history
// ----------------------------------------------------------------------

TEST_F(ShieldUnitsTest, TheStageResetPutsBothUnitsAtRestOnTheirOwners) {
  // Every field of both units is set away from its reset value, with the owners 1 px apart, so the
  // checks below show that each one is reset.
  for (size_t u = 0; u < 2; ++u) {
    shieldUnitStates[u] = kShieldParkedState;
    shieldClip[u] = 4;
    shieldParked[u] = 1;
    shieldSteady[u] = 0;
    shieldGlow[u] = 50;
    shieldKnock[u] = {1.0, 0.0, 30};
    shieldPush[u] = {5.0, 5.0, 30};
    shieldRecoilTimer[u] = 9;
    shieldRecoil[u] = {3.0, 4.0};
    shieldDrift[u] = 25;
    shieldTarget[u] = {1.0, 1.0, 1.0, 40};
    shieldUnits[u].ownerX = 7000.0 + static_cast<double>(u);
    shieldUnits[u].ownerY = 7000.0;
  }
  // Unit 0's owner is the machine, which the stage start has put on its start point.
  playerX = 6500.0;
  playerY = 6600.0;
  // Unit 0's target comes from playerX and playerY, not from its ownerX; unit 1's comes from its
  // own owner fields, (7001, 7000).
  ResetShieldUnits();
  for (size_t u = 0; u < 2; ++u) {
    SCOPED_TRACE(u);
    EXPECT_EQ(shieldUnitStates[u], kShieldRest);
    EXPECT_EQ(shieldClip[u], 0);
    // The clock restarts at 10 under clip 0.
    EXPECT_EQ(shieldAnimTime[u], 10);
    EXPECT_EQ(shieldParked[u], 0);
    EXPECT_EQ(shieldSteady[u], 1);
    EXPECT_EQ(shieldHome[u], 1);
    EXPECT_EQ(shieldGlow[u], 0);
    EXPECT_EQ(shieldKnock[u].timer, 0);
    EXPECT_EQ(shieldKnock[u].dirX, 0.0);
    EXPECT_EQ(shieldPush[u].timer, 0);
    EXPECT_EQ(shieldPush[u].vx, 0.0);
    EXPECT_EQ(shieldRecoilTimer[u], 0);
    // Nothing the last stage left running carries over.
    EXPECT_EQ(shieldDrift[u], 0);
    EXPECT_EQ(shieldRecoil[u].vx, 0.0);
    EXPECT_EQ(shieldTarget[u].hold, 0);
    EXPECT_EQ(shieldTarget[u].angle, 0.0);
    // The whole history is refilled with the unit's position; slot 5 is sampled.
    EXPECT_EQ(shieldHistory[u][5].x, shieldUnits[u].x);
    for (int image : shieldAfterimages[u]) EXPECT_EQ(image, 0);
  }
  EXPECT_EQ(shieldTarget[0].x, 6500.0);
  EXPECT_EQ(shieldTarget[0].y, 6600.0);
  EXPECT_EQ(shieldTarget[1].x, 7001.0);
  EXPECT_EQ(shieldTarget[1].y, 7000.0);
}

TEST_F(ShieldUnitsTest, TheHistoryShiftsUnit0sPositionInNewestFirst) {
  for (int i = 0; i < 12; ++i) {
    // Twelve pushes into the ten-slot history keep the last ten x values, newest first: slot 0
    // holds 1100 and slot 9 holds 200.
    shieldUnits[0].x = 100.0 * i;
    shieldUnits[1].x = -1.0;
    PushShieldHistory();
  }
  for (size_t k = 0; k < 10; ++k)
    EXPECT_EQ(shieldHistory[0][k].x, 100.0 * (11 - static_cast<double>(k)));
  EXPECT_EQ(shieldHistory[1][0].x, 0.0) << "only unit 0 keeps a history";
}

// ---- Drawing ------------------------------------------------------------------------------------

class ShieldDrawTest : public ShieldFixture {
 protected:
  // The back buffer rows are 800 pixels wide; the top byte is masked off so that only colour
  // counts.
  static uint32_t Pixel(int x, int y) { return kit::BackBuffer()[y * 800 + x] & 0xffffff; }
};

TEST_F(ShieldDrawTest, TheUnitIsInvisibleAtGlow0AndAdditiveWithItsAfterimagesAbove) {
  shieldUnits[0].screenX = 300;
  shieldUnits[0].screenY = 200;
  shieldImages[0] = testutil::SolidImage(240, 240, 0x404040);
  kit::ClearScreen(nullptr);
  shieldGlow[0] = 0;
  // At glow 0 nothing reaches the unit's screen point.
  DrawPlayerShieldUnit(kOwnerX - 400.0, kOwnerY - 300.0);
  EXPECT_EQ(Pixel(300, 200), 0u);

  shieldGlow[0] = 20;  // additive at 240 on black: nearly the picture itself
  DrawPlayerShieldUnit(kOwnerX - 400.0, kOwnerY - 300.0);
  const uint32_t lit = Pixel(300, 200);
  EXPECT_GT(lit & 0xff, 0x30u);
  // 130 px to the right is beyond the 120-px half width of the centred picture.
  EXPECT_EQ(Pixel(300 + 130, 200), 0u) << "the 240-px picture is centred on the unit";
  // Drawing leaves the blend mode back at 0.
  EXPECT_EQ(kit::CurrentDrawState().blendMode, 0);

  // The afterimages trail along the history, taken relative to the camera origin.
  kit::ClearScreen(nullptr);
  shieldImages[0] = 0;
  for (int i = 0; i < 10; ++i) {
    // With the camera origin at kOwnerX - 400, a unit at origin + (600, 400) trails at screen
    // (600, 400).
    shieldUnits[0].x = kOwnerX - 400.0 + 600.0;
    shieldUnits[0].y = kOwnerY - 300.0 + 400.0;
    PushShieldHistory();
  }
  // Only afterimage slot 3 holds a picture and the current image is 0, so light at (600, 400) can
  // only come from the trail, and (300, 200) stays dark.
  shieldAfterimages[0][3] = testutil::SolidImage(240, 240, 0x404040);
  kit::ClearScreen(nullptr);
  DrawPlayerShieldUnit(kOwnerX - 400.0, kOwnerY - 300.0);
  EXPECT_GT(Pixel(600, 400) & 0xff, 0u);
  EXPECT_EQ(Pixel(300, 200), 0u);
}

TEST_F(ShieldDrawTest, AParkingUnitShowsItsGearRingAndTheGlowIsAlphaBlended) {
  // A small white gear icon makes the ring's icons visible in the buffer.
  gearCircleImages[0] = testutil::SolidImage(14, 12, 0xffffff);
  shieldUnits[0].screenX = 400;
  shieldUnits[0].screenY = 300;
  shieldUnitStates[0] = kShieldParking;
  shieldFrame[0] = 5;  // radius 90, additive at 100
  DrawPlayerShieldUnit(0.0, 0.0);
  // Icon 0 lies on the ring to the right: the pivot sits 90 px left of it, scaled by 0.8.
  EXPECT_GT(Pixel(400 + 72 + 5, 295) & 0xff, 0u);
  // 3 px left of x 472 is dark, and so is the unit's own centre.
  EXPECT_EQ(Pixel(400 + 72 - 3, 295), 0u);
  EXPECT_EQ(Pixel(400, 300), 0u);
  EXPECT_EQ(kit::CurrentDrawState().blendMode, 0);

  kit::ClearScreen(nullptr);
  shieldUnitStates[0] = kShieldRest;
  shieldImages[0] = testutil::SolidImage(240, 240, 0xffffff);
  shieldGlow[0] = 10;  // alpha 40
  DrawPlayerShieldGlow();
  const uint32_t g = Pixel(400, 300) & 0xff;
  // At alpha 40, white over black reads about 40 in the blue channel.
  EXPECT_NEAR(static_cast<int>(g), 40, 2);
  // The icon slot is set back to -1 after the test.
  gearCircleImages[0] = -1;
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Unit numbers other than 0 and 1 name no unit: every operation taking one leaves both alone.
using ShieldUnitsRobust = testutil::ShieldFixture;

// Gathers a sample of both units' doubles, states, timers and image handles into one vector, so
// that a single comparison shows whether any call touched either unit.
std::vector<double> UnitValues() {
  std::vector<double> v;
  for (size_t u = 0; u < 2; ++u) {
    for (double d : {shieldUnits[u].x, shieldUnits[u].y, shieldUnits[u].angle, shieldTarget[u].x,
                     shieldCircles[u].x, shieldPush[u].vx, shieldRecoil[u].vx}) {
      v.push_back(d);
    }
    for (int d : {static_cast<int>(shieldUnitStates[u]), static_cast<int>(shieldFrame[u]),
                  static_cast<int>(shieldKnock[u].timer), static_cast<int>(shieldRecoilTimer[u]),
                  static_cast<int>(shieldPush[u].timer), static_cast<int>(shieldGlow[u]),
                  shieldImages[u]}) {
      v.push_back(d);
    }
  }
  return v;
}

TEST_F(ShieldUnitsRobust, AUnitNumberOutsideTheTwoUnitsDoesNothing) {
  // A running knock on unit 0 lets the test show that updates given bad unit numbers do not
  // advance unit 0's timers.
  shieldKnock[0].timer = 30;
  const std::vector<double> before = UnitValues();
  // -1, 2 just past the last unit, 7 and a very large number cover negative and out-of-range
  // indices.
  for (int unit : {-1, 2, 7, 1000000}) {
    UpdateShieldUnit(unit, 0, 1, 5.0, 5.0);
    RecoilShieldUnit(unit);
    UpdateShieldRecoil(unit);
    ParkShieldUnit(unit);
    ResetShieldUnitToOwner(unit);
    ReturnShieldUnitHome(unit);
    ResetShieldHistory(unit);
    SetShieldBashCircle(unit);
    SetShieldRestCircle(unit);
    AdvanceShieldAnimation(100, unit);
    EXPECT_EQ(PlayShieldClip(2, unit), 0);
    KnockShieldUnitAway(unit, 1.0);
    PushShieldUnitFrom(unit, 1.0);
    BashEnemies(unit);
    AimShieldThrust(unit);
  }
  const std::vector<double> after = UnitValues();
  EXPECT_EQ(after, before);
  // The clock and clip stay at 20 and 0, even though AdvanceShieldAnimation and PlayShieldClip
  // were asked to move them.
  EXPECT_EQ(shieldAnimTime[0], 20);
  EXPECT_EQ(shieldAnimTime[1], 20);
  EXPECT_EQ(shieldClip[0], 0);
  EXPECT_EQ(PlayShieldClip(6, 0), 0) << "no such clip";
  EXPECT_EQ(PlayShieldClip(-1, 0), 0);
  EXPECT_EQ(shieldClip[0], 0);
}

}  // namespace
}  // namespace game
