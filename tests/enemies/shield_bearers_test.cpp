/*
 * Exercises the shield-state records that shield-bearing units borrow. The tests cover allocation
 * and release, which link a unit's shieldIndex and a record's owner in both directions. They also
 * cover how a hit is split between a record's shieldHP and the unit's life, the outcomes of a bash
 * and of a knock-back, and the effectCounter-driven flash that AnimateShieldState steps once per
 * call. Most tests place units with Place and allocate a record before reading shieldStates. The
 * expected numbers are the behaviour under test, so changing a game constant means changing the
 * matching row here.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "enemies/bearers_fixture.h"
#include "enemies/gunners_tanks.h"
#include "enemies/shield_bearers.h"
#include "enemies/units.h"
#include "frame/geometry.h"

namespace game {
namespace {

using ShieldBearers = testutil::Bearers;

TEST_F(ShieldBearers, AllocationLinksBothWaysAndAnswersMinusOneWhenFull) {
  Unit& a = Place(5, kBehaviourShieldGunner, kDrawFighter, 100);
  shieldStates[0].owner = 30;          // taken
  shieldStates[1].effectCounter = 77;  // free but stale: reset on allocation
  // Record 0 is owned, so the search settles on record 1, the first with owner -1. Allocation
  // writes the unit's shieldIndex and the record's owner, and resets the record's stale fields
  // (manoeuvre 1, effectCounter 1, shieldHP 0).
  EXPECT_EQ(AllocShieldState(5), 1);
  EXPECT_EQ(a.shieldIndex, 1);
  EXPECT_EQ(shieldStates[1].owner, 5);
  EXPECT_EQ(shieldStates[1].manoeuvre, 1);
  EXPECT_EQ(shieldStates[1].effectCounter, 1);
  EXPECT_EQ(shieldStates[1].shieldHP, 0);

  Unit& t = Place(6, kBehaviourShieldTank, kDrawTank, 100);
  EXPECT_EQ(AllocShieldStateWithMode(6, 3), 2);
  EXPECT_EQ(t.shieldIndex, 2);
  EXPECT_EQ(shieldStates[2].manoeuvre, 3);

  for (int i = 0; i < kShieldStateCount; ++i) shieldStates[static_cast<size_t>(i)].owner = 40;
  Unit& late = Place(7, kBehaviourShieldGunner, kDrawFighter, 100);
  // With every record owned, both allocators return -1, leave shieldIndex at -1 and overwrite no
  // owner.
  EXPECT_EQ(AllocShieldState(7), -1);
  EXPECT_EQ(AllocShieldStateWithMode(7, 2), -1);
  EXPECT_EQ(late.shieldIndex, -1);
  EXPECT_EQ(shieldStates[19].owner, 40);

  // Clearing the owner frees its record again.
  shieldStates[2].owner = 6;
  ClearUnit(6);
  EXPECT_EQ(shieldStates[2].owner, -1);
  EXPECT_EQ(AllocShieldState(7), 2);
}

TEST_F(ShieldBearers, AbsorbedDamageByShieldState) {
  struct Case {
    const char* name;
    int slotClass;
    int shieldHP;
    int amount;
    double hitAngle;
    int lifeAfter;
    int shieldAfter;
    int hitFlash;
    int phaseStep;
    int effects;
  };
  // Each row is one path. At shieldHP 0 or below, the whole amount comes off life (500 - 30 =
  // 470). Above 0, the shield takes four times the amount (500 - 4 x 30 = 380), hitFlash is set to
  // 60 and life is left alone. When 4 x amount reaches or passes shieldHP (120 - 120 = 0, 10 - 120
  // < 0), the shield drops to -700, stagePhase1 steps by one and nothing reaches life. Angle 99.0
  // spawns no effect on an intact shield, yet a break still spawns one.
  const Case cases[] = {
      {"down: life one to one", 0, 0, 30, 1.0, 470, 0, 0, 0, 0},
      {"regenerating: still down", 0, -300, 30, 1.0, 470, -300, 0, 0, 0},
      {"up: four times the amount, a hit mark", 0, 500, 30, 1.0, 500, 380, 60, 0, 1},
      {"up, no direction: no mark", 0, 500, 30, 99.0, 500, 380, 60, 0, 0},
      {"break to exactly 0", 0, 120, 30, 1.0, 500, -700, 0, 1, 1},
      {"break, the rest of the hit is lost", 0, 10, 30, 99.0, 500, -700, 0, 1, 1},
      {"duel rival breaks", 11, 4, 1, 1.0, 500, -700, 0, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < kShieldStateCount; ++i) ResetShieldState(i);
    Unit& body = Place(0, kBehaviourRivalShieldBody, kDrawHidden, 11000);
    Unit& u = Place(3, kBehaviourShieldGunner, kDrawFighter, 500);
    u.slotClass = static_cast<int8_t>(c.slotClass);
    u.link = 0;
    ASSERT_EQ(AllocShieldState(3), 0);
    shieldStates[0].shieldHP = c.shieldHP;
    stagePhase1 = 4;
    // This read comes before the hit, so the read after the hit counts only what
    // AbsorbShieldDamage spawned.
    EffectsSpawned();
    AbsorbShieldDamage(3, c.amount, c.hitAngle);
    EXPECT_EQ(u.life, c.lifeAfter);
    EXPECT_EQ(shieldStates[0].shieldHP, c.shieldAfter);
    EXPECT_EQ(shieldStates[0].hitFlash, c.hitFlash);
    EXPECT_EQ(stagePhase1, 4 + c.phaseStep);
    EXPECT_EQ(EffectsSpawned(), c.effects);
    // Only the duel rival's break frees its shield body.
    EXPECT_EQ(body.alive, c.slotClass == 11 ? 0 : 1);
  }
}

TEST_F(ShieldBearers, BashOutcomes) {
  Unit& u =
      Place(4, kBehaviourShieldGunner, kDrawFighter, 300, 1000.0, 1100.0);  // below the player
  u.state = 2;
  ASSERT_EQ(AllocShieldState(4), 0);
  ShieldState& s = shieldStates[0];
  // a is -pi/2. The flash angle is its negation (pi/2), the knock-back heading a + pi is also
  // pi/2, pointing away from the player, and aimAngle a + 2pi is 3pi/2.
  const double a = -std::acos(0.0);  // from the bearer straight up to the player

  // Nothing happened: nothing changes.
  s.bashArmed = 1;
  ApplyShieldBashOutcome(0, 4, 0);
  EXPECT_EQ(s.bashArmed, 1);
  EXPECT_EQ(u.state, 2);

  // The bearer hit the player: the long hit-stop frame and the bash flash, no knock-back.
  ApplyShieldBashOutcome(0, 4, 1);
  EXPECT_EQ(s.bashArmed, 0);
  EXPECT_EQ(s.effectCounter, 150);
  EXPECT_NEAR(s.effectAngle, -a, 1e-12);
  EXPECT_EQ(s.effectAlpha, 100);
  EXPECT_EQ(s.effectShown, 1);
  EXPECT_EQ(frameStretchRequest, 186);
  EXPECT_EQ(u.state, 2);

  // The player's shield unit bashed it back: knocked away from the player.
  frameStretchRequest = 0;
  stageNumber = 2;
  stageFrame = 1500;  // not yet past 1500: no message
  s.bashArmed = 1;
  ApplyShieldBashOutcome(0, 4, 2);
  EXPECT_EQ(u.state, 4);
  EXPECT_EQ(u.speed, 20.0);
  EXPECT_NEAR(u.heading, a + kPi, 1e-12);
  EXPECT_NEAR(u.aimAngle, a + kTwoPi, 1e-12);
  EXPECT_EQ(s.manoeuvre, 1);
  EXPECT_EQ(s.bashArmed, 0);
  EXPECT_EQ(frameStretchRequest, 186);
  EXPECT_EQ(stagePhase3, 0);
  stageFrame = 1501;
  // Once stageFrame passes 1500 on stage 2, stagePhase3 moves from 0 to 1. Preset to 3, it stays
  // put, so the step only starts from 0.
  ApplyShieldBashOutcome(0, 4, 2);
  EXPECT_EQ(stagePhase3, 1);
  stagePhase3 = 3;
  ApplyShieldBashOutcome(0, 4, 2);
  EXPECT_EQ(stagePhase3, 3);  // only the first time
}

TEST_F(ShieldBearers, KnockBackOfTheSwordHasNoHitStopAndMayEndInAKnockedState) {
  Unit& u = Place(9, kBehaviourShieldGunner, kDrawFighter, 300);
  ASSERT_EQ(AllocShieldState(9), 0);
  shieldStates[0].trailFrames = 20;
  // With arguments (0, 1) no frame stretch is requested; the bare case below, with (1, 0),
  // requests 186. The trail is cut, manoeuvre becomes 4, effectAngle is the negated fourth
  // argument (-0.3) and heading is the fifth argument plus pi.
  KnockBackBashedUnit(9, 0, 1, 0.3, 1.0);
  EXPECT_EQ(frameStretchRequest, 0);
  EXPECT_EQ(shieldStates[0].manoeuvre, 4);
  EXPECT_EQ(shieldStates[0].trailFrames, 0);
  EXPECT_DOUBLE_EQ(shieldStates[0].effectAngle, -0.3);
  EXPECT_DOUBLE_EQ(u.heading, 1.0 + kPi);
  // A unit without a record is knocked away all the same.
  Unit& bare = Place(10, kBehaviourFighter, kDrawFighter, 300);
  KnockBackBashedUnit(10, 1, 0, 0.0, 0.0);
  EXPECT_EQ(bare.state, 4);
  EXPECT_EQ(frameStretchRequest, 186);
}

TEST_F(ShieldBearers, BashFlashTrajectory) {
  Unit& u = Place(2, kBehaviourShieldGunner, kDrawFighter, 300);
  ASSERT_EQ(AllocShieldState(2), 0);
  ShieldState& s = shieldStates[0];
  s.pursuitDelay = 84;
  KnockBackBashedUnit(2, 1, 0, 0.5, 0.5);
  ASSERT_EQ(s.effectCounter, 150);
  (void)u;

  // 151..179: the arc widens by 0.2 (0.01 from 167) and fades by 8 from 173; 179 jumps to 181.
  for (int i = 0; i < 29; ++i) AnimateShieldState(0);
  EXPECT_EQ(s.effectCounter, 181);
  EXPECT_EQ(s.effectAlpha, 100 - 7 * 8);
  EXPECT_EQ(s.effectShown, 0);
  // This is 16 steps of 0.2 (151..166) plus 13 of 0.01 (167..179), 3.33 in all, plus 0.05 added on
  // the jump to 181.
  EXPECT_NEAR(s.effectSpread, 29 * 0.2 - 13 * 0.19 + 0.05, 1e-9);
  for (int i = 0; i < 6; ++i) AnimateShieldState(0);  // 182..187
  EXPECT_NEAR(s.effectSpread, 29 * 0.2 - 13 * 0.19 + 7 * 0.05, 1e-9);
  for (int i = 0; i < 7; ++i) AnimateShieldState(0);  // 188..194: still
  EXPECT_EQ(s.effectAlpha, 44);
  // From 195 it brightens by 18, by 4 above 96, and past 120 everything is cleared.
  const int alphas[] = {62, 80, 98, 102, 106, 110, 114, 118};
  for (int expected : alphas) {
    AnimateShieldState(0);
    EXPECT_EQ(s.effectAlpha, expected);
  }
  // Alpha would now pass 120 (118 + 4), so this call jumps the counter to 231 and clears alpha,
  // spread, angle and pursuitDelay.
  AnimateShieldState(0);
  EXPECT_EQ(s.effectCounter, 231);
  EXPECT_EQ(s.effectAlpha, 0);
  EXPECT_EQ(s.effectSpread, 0.0);
  EXPECT_EQ(s.effectAngle, 0.0);
  EXPECT_EQ(s.pursuitDelay, 0);
  for (int i = 0; i < 17; ++i) AnimateShieldState(0);
  EXPECT_EQ(s.effectCounter, 248);
  AnimateShieldState(0);
  EXPECT_EQ(s.effectCounter, 0);
  // Resting at 0.
  AnimateShieldState(0);
  EXPECT_EQ(s.effectCounter, 0);
}

TEST_F(ShieldBearers, PursuitBurstAndRestingPoints) {
  ShieldState& s = shieldStates[0];
  s.owner = 1;
  s.effectCounter = 1;
  s.effectAlpha = 120;
  // Alpha falls from 120 to 100 over these five steps and from 100 to 58 over the next three.
  for (int i = 0; i < 5; ++i) AnimateShieldState(0);  // 2..6
  EXPECT_EQ(s.effectAlpha, 100);
  for (int i = 0; i < 3; ++i) AnimateShieldState(0);  // 7..9
  EXPECT_EQ(s.effectAlpha, 58);
  for (int i = 0; i < 28; ++i) AnimateShieldState(0);  // to 37
  EXPECT_EQ(s.effectCounter, 37);
  // Spread equals ten steps of 0.3 plus five of 0.1, 3.5 in all, and it stops growing once the
  // counter sits at 100.
  EXPECT_NEAR(s.effectSpread, 10 * 0.3 + 5 * 0.1, 1e-9);
  for (int i = 0; i < 70; ++i) AnimateShieldState(0);
  EXPECT_EQ(s.effectCounter, 100);  // and it stays there
  EXPECT_NEAR(s.effectSpread, 3.5, 1e-9);

  for (int rest : {0, 100, 230}) {
    s.effectCounter = static_cast<uint8_t>(rest);
    s.effectAlpha = 33;
    AnimateShieldState(0);
    EXPECT_EQ(s.effectCounter, rest);
    EXPECT_EQ(s.effectAlpha, 33);
  }
}

TEST_F(ShieldBearers, PerFramePassRunsOwnedRecordsOnly) {
  Place(3, kBehaviourShieldGunner, kDrawFighter, 300);
  ASSERT_EQ(AllocShieldState(3), 0);
  shieldStates[0].effectCounter = 150;
  shieldStates[1].effectCounter = 150;  // free record
  UpdateShieldRecords();
  EXPECT_EQ(shieldStates[0].effectCounter, 151);
  EXPECT_EQ(shieldStates[1].effectCounter, 150);
}

TEST_F(ShieldBearers, BoosterStep) {
  struct Case {
    int frame;
    int hold;
    int after;
  };
  // With blinkHold 0, frame 11 steps to 10 and 7 to 6, while 5 and 0 both return to 7. With
  // blinkHold 255 the frame counts down to 0 and stays there.
  const Case cases[] = {{11, 0, 10}, {7, 0, 6},   {5, 0, 7},  {0, 0, 7},
                        {5, 255, 4}, {1, 255, 0}, {0, 255, 0}};
  for (const Case& c : cases) {
    shieldStates[3].blinkFrame = static_cast<int8_t>(c.frame);
    shieldStates[3].blinkHold = static_cast<uint8_t>(c.hold);
    TickShieldBlinkFrame(3);
    EXPECT_EQ(shieldStates[3].blinkFrame, c.after) << c.frame << " hold " << c.hold;
  }
}

using ShieldBearersRobust = testutil::Bearers;

TEST_F(ShieldBearersRobust, IndexesOutsideTheTablesAreIgnored) {
  Unit& u = Place(3, kBehaviourShieldGunner, kDrawFighter, 300);
  // Index 25 lies outside the record table, so the shield is bypassed and all 10 points come off
  // life (300 - 10).
  u.shieldIndex = 25;
  AbsorbShieldDamage(3, 10, 1.0);
  EXPECT_EQ(u.life, 290);
  // The slot and record indices here are out of range and must be ignored. The checks after them
  // show no frame stretch was requested and no record gained an owner.
  AbsorbShieldDamage(-1, 10, 1.0);
  AbsorbShieldDamage(70, 10, 1.0);
  EXPECT_EQ(AllocShieldState(70), -1);
  EXPECT_EQ(AllocShieldState(-2), -1);
  ResetShieldState(-1);
  ResetShieldState(20);
  AnimateShieldState(20);
  TickShieldBlinkFrame(-1);
  TestShieldContact(0, 99);
  KnockBackBashedUnit(70, 1, 1, 0.0, 0.0);
  EXPECT_EQ(frameStretchRequest, 0);
  for (const ShieldState& s : shieldStates) EXPECT_EQ(s.owner, -1);
}

}  // namespace
}  // namespace game
