#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "enemies/bearers_fixture.h"
#include "enemies/gunners_tanks.h"
#include "enemies/shield_bearers.h"
#include "enemies/units.h"
#include "frame/geometry.h"
#include "world/stage.h"

namespace game {
namespace {

using Gunners = testutil::Bearers;
using Tanks = testutil::Bearers;

// The player straight ahead on +x of (500, 1000) and standing still, so that every lead angle is 0.
void PlayerAtAngleZero() {
  playerX = 1000.0;
  playerY = 1000.0;
  playerLeadX = playerX;
  playerLeadY = playerY;
}

TEST_F(Gunners, BurstStartsWithThePlayerBehindAndAimsTwelveShots) {
  PlayerAtAngleZero();
  Unit& u = Place(8, kBehaviourShieldGunner, kDrawFighter, 100, 500.0, 1000.0);
  u.visible = 1;
  u.heading = 0.0;  // player ahead: no burst
  FireGunnerBurst(8);
  EXPECT_EQ(u.fireTimer, 0);
  u.heading = kPi - 1.0;  // 2.14 rad off
  FireGunnerBurst(8);
  ASSERT_EQ(u.fireTimer, 1);

  // Up to t 29 every fourth frame from 13 aims straight at the player, which moves round it.
  std::vector<int> aimedAt;
  for (int t = 2; t < 30; ++t) {
    double a = 0.02 * t;
    playerX = 500.0 + 400.0 * std::cos(a);
    playerY = 1000.0 + 400.0 * std::sin(a);
    u.aimAngle = 5.0;
    FireGunnerBurst(8);
    ASSERT_EQ(u.fireTimer, t);
    if (u.aimAngle != 5.0) {
      EXPECT_NEAR(u.aimAngle, a, 1e-12);
      aimedAt.push_back(t);
    }
  }
  EXPECT_EQ(aimedAt, (std::vector<int>{13, 17, 21, 25, 29}));

  // From 30 on the aim turns 0.1 toward the lead angle (0 here) and snaps within 0.1.
  PlayerAtAngleZero();
  u.aimAngle = 0.55;
  std::vector<double> aims;
  for (int t = 30; t <= 80; ++t) {
    double before = u.aimAngle;
    FireGunnerBurst(8);
    if (u.aimAngle != before) aims.push_back(u.aimAngle);
  }
  ASSERT_EQ(aims.size(), 6u);  // 33, 37, 41, 45, 49, 53; at 57 it already lies on the lead
  EXPECT_NEAR(aims[0], 0.45, 1e-12);
  EXPECT_NEAR(aims[4], 0.05, 1e-12);
  EXPECT_EQ(aims[5], 0.0);
  EXPECT_EQ(u.fireTimer, 80);
  FireGunnerBurst(8);
  EXPECT_EQ(u.fireTimer, 0);

  // Out of view a running burst keeps counting, a stopped one stays stopped.
  u.visible = 0;
  FireGunnerBurst(8);
  EXPECT_EQ(u.fireTimer, 0);
  u.fireTimer = 40;
  FireGunnerBurst(8);
  EXPECT_EQ(u.fireTimer, 41);
}

TEST_F(Gunners, StateMachineClosesInOutOfViewCrossesTheViewAndLeaves) {
  Unit& u = Place(12, kBehaviourShieldGunner, kDrawFighter, 100, 3000.0, 1000.0);
  ASSERT_EQ(AllocShieldState(12), 0);
  u.state = 0;
  u.speed = 5.0;
  u.visible = 0;
  UpdateShieldGunner(12);
  EXPECT_EQ(u.state, 1);
  EXPECT_NEAR(std::fabs(u.heading), kPi, 0.02);  // toward the player, then a first turn step
  EXPECT_EQ(u.fireTimer, 0);
  // Within 900 px it leads the player (state 2).
  for (int i = 0; i < 400 && u.state == 1; ++i) UpdateShieldGunner(12);
  EXPECT_EQ(u.state, 2);
  EXPECT_LT(Distance(u.x, u.y, playerX, playerY), 900.0);

  // In view it flies straight: 111 frames of flak, then state 3.
  u.visible = 1;
  double heading = u.heading;
  for (int i = 0; i < 110; ++i) UpdateShieldGunner(12);
  EXPECT_EQ(u.state, 2);
  EXPECT_EQ(u.heading, heading);
  EXPECT_EQ(u.fireTimer, 110);
  UpdateShieldGunner(12);
  EXPECT_EQ(u.state, 3);
  EXPECT_EQ(u.fireTimer, 0);
  for (int i = 0; i < 41; ++i) UpdateShieldGunner(12);
  EXPECT_EQ(u.state, 4);
  EXPECT_EQ(u.timer, 0);

  // Leaving: never removed while in view, even outside the stage.
  u.x = -5000.0;
  for (int i = 0; i < 200; ++i) UpdateShieldGunner(12);
  EXPECT_EQ(u.alive, 1);
  // Out of view and outside the stage it goes at the next wrap of its 60-frame clock.
  u.visible = 0;
  u.timer = 58;
  UpdateShieldGunner(12);
  EXPECT_EQ(u.alive, 1);
  UpdateShieldGunner(12);
  EXPECT_EQ(u.alive, 0);
  EXPECT_EQ(shieldStates[0].owner, -1);
}

TEST_F(Gunners, FlakClockRunsInViewAndOutOfViewOncePastTwenty) {
  Unit& u = Place(12, kBehaviourShieldGunner, kDrawFighter, 100, 3000.0, 1000.0);
  u.state = 2;
  u.visible = 1;
  u.fireTimer = 20;
  // With no flak ring yet the clock is what can be seen: 90 frames of fans, then the next state.
  for (int i = 0; i < 90; ++i) UpdateShieldGunner(12);
  EXPECT_EQ(u.fireTimer, 110);
  // Out of view with the clock past 20 it keeps counting instead of turning.
  u.visible = 0;
  u.fireTimer = 50;
  double heading = u.heading;
  UpdateShieldGunner(12);
  EXPECT_EQ(u.fireTimer, 51);
  EXPECT_EQ(u.heading, heading);
}

TEST_F(Gunners, GunnerBHeadsForUnitZeroAndFiresItsFlakFor110Frames) {
  Unit& target = Place(0, kBehaviourEgg, kDrawEgg, 1000, 2000.0, 2000.0);
  target.state = 0;
  Unit& u = Place(14, kBehaviourShieldGunnerB, kDrawFighter, 100, 2000.0, 4000.0);
  u.state = 0;
  u.speed = 4.0;
  UpdateShieldGunnerB(14);
  EXPECT_EQ(u.state, 1);
  EXPECT_NEAR(u.heading, -kPi / 2, 0.02);
  for (int i = 0; i < 1000 && u.state == 1; ++i) UpdateShieldGunnerB(14);
  ASSERT_EQ(u.state, 2);
  EXPECT_LT(Distance(u.x, u.y, target.x, target.y), 600.0);
  double heading = u.heading;
  for (int i = 0; i < 110; ++i) UpdateShieldGunnerB(14);
  EXPECT_EQ(u.state, 2);
  EXPECT_EQ(u.formationSlot, 110);
  EXPECT_EQ(u.heading, heading);  // no turning in state 2
  UpdateShieldGunnerB(14);
  EXPECT_EQ(u.state, 3);
  EXPECT_EQ(u.formationSlot, 0);
}

TEST_F(Gunners, SpinnerVolleysByDifficulty) {
  struct Case {
    int code;
    int volley;
    int missiles;
  };
  const Case cases[] = {{62, 44, 6}, {111, 88, 8}, {17, 132, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    difficultyCode = static_cast<uint8_t>(c.code);
    Unit& u = Place(20, kBehaviourSpinner, kDrawFighter, 100, 2000.0, 1000.0);
    u.turnRate = 0.01;
    u.timer = 58;
    UpdateSpinner(20);
    EXPECT_EQ(u.kindParam, 0);
    UpdateSpinner(20);  // the 60-frame check, player 1000 px away
    EXPECT_EQ(u.kindParam, c.volley);
    EXPECT_NEAR(u.heading, -0.02, 1e-12);
    int frames = 0;
    while (u.kindParam != 0 && frames < 200) {
      UpdateSpinner(20);
      ++frames;
    }
    EXPECT_EQ(frames, c.volley);
    EXPECT_EQ(FireMissileFan(20), c.missiles);
  }
  // Missiles still flying: no new volley; a player beyond 2000 px: none either.
  difficultyCode = 111;
  Unit& u = Place(20, kBehaviourSpinner, kDrawFighter, 100, 2000.0, 1000.0);
  u.liveMissiles = 1;
  for (int i = 0; i < 120; ++i) UpdateSpinner(20);
  EXPECT_EQ(u.kindParam, 0);
  EXPECT_EQ(u.timer, 0);
  u.liveMissiles = 0;
  u.x = 3001.0;
  for (int i = 0; i < 120; ++i) UpdateSpinner(20);
  EXPECT_EQ(u.kindParam, 0);
}

// A tank parked out of view on its own route point: it never moves, so the range stays put.
Unit& ParkedTank(int slot, double x, double y) {
  ClearUnit(slot);
  Unit& u = units[static_cast<size_t>(slot)];
  u.alive = 1;
  u.behaviour = kBehaviourTank;
  u.drawKind = kDrawTank;
  u.life = 200;
  u.hitRadius = 20;
  u.x = x;
  u.y = y;
  u.visible = 0;
  u.speed = 0.0;
  u.targetX = x;
  u.targetY = y;
  u.kindParam = -1;
  u.timer = 1;
  return u;
}

TEST_F(Tanks, WeaponModeByRange) {
  struct Case {
    double distance;
    int mode;
    int burst;
  };
  playActive = 0;  // the mode alone, no fire
  const Case cases[] = {
      {100.0, 1, 7}, {260.0, 1, 7}, {260.5, 0, 25}, {2600.0, 0, 25}, {2600.5, -1, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    Unit& u = ParkedTank(30, playerX - c.distance, playerY);
    u.burstCount = 7;
    u.timer = 59;
    UpdateTank(30);
    EXPECT_EQ(u.kindParam, c.mode);
    EXPECT_EQ(u.burstCount, c.burst);
  }
  // The choice is made only at timer 60 and 90 and at fireTimer 73.
  Unit& u = ParkedTank(30, playerX - 100.0, playerY);
  u.timer = 60;
  UpdateTank(30);
  EXPECT_EQ(u.kindParam, -1);
  u.fireTimer = 74;
  UpdateTank(30);
  EXPECT_EQ(u.kindParam, 1);
}

TEST_F(Tanks, BulletBurstEveryThirdFrameThenReload) {
  PlayerAtAngleZero();
  Unit& u = ParkedTank(30, 800.0, 1000.0);
  u.kindParam = 1;
  u.burstCount = 25;
  std::vector<int> shotTimers;
  int frame = 0;
  while (u.burstCount > 0 && frame < 200) {
    UpdateTank(30);
    ++frame;
    if (EffectsSpawned() == 1) shotTimers.push_back(u.timer);
  }
  ASSERT_EQ(shotTimers.size(), 25u);
  for (int t : shotTimers) EXPECT_EQ(t % 3, 0);
  EXPECT_EQ(shotTimers.back() - shotTimers.front(), 72);
  // Reload: 31 frames without fire, then a fresh burst of 25.
  for (int i = 0; i < 30; ++i) UpdateTank(30);
  EXPECT_EQ(u.burstCount, 0);
  EXPECT_EQ(u.liveMissiles, 30);
  UpdateTank(30);
  EXPECT_EQ(u.burstCount, 25);
  EXPECT_EQ(u.liveMissiles, 0);
  EXPECT_EQ(EffectsSpawned(), 0);
  // No fire outside active play.
  playActive = 0;
  for (int i = 0; i < 9; ++i) UpdateTank(30);
  EXPECT_EQ(u.burstCount, 25);
}

TEST_F(Tanks, FlakOnlyWithTheTurretOnTheLead) {
  PlayerAtAngleZero();
  Unit& u = ParkedTank(30, 0.0, 1000.0);
  u.kindParam = 0;
  u.aimAngle = 0.6;
  int frames = 0;
  // The turret accelerates by 0.0005 a frame toward the lead; it fires once within 0.05.
  while (u.fireTimer == 0 && frames < 300) {
    double before = u.aimAngle;
    double rate = u.turnRate;
    UpdateTank(30);
    ++frames;
    if (u.fireTimer == 0) {
      EXPECT_NEAR(u.turnRate, rate - 0.0005, 1e-12);
      EXPECT_NEAR(u.aimAngle, before + u.turnRate, 1e-12);
    }
  }
  EXPECT_EQ(u.fireTimer, 90);
  EXPECT_EQ(u.aimAngle, 0.0);
  EXPECT_EQ(u.turnRate, 0.0);
  EXPECT_EQ(EffectsSpawned(), 1);
  EXPECT_LT(u.tilt, 0.0);
  // Reloading: no shell for 90 frames; the sway settles back to 0.
  for (int i = 0; i < 89; ++i) UpdateTank(30);
  EXPECT_EQ(EffectsSpawned(), 0);
  EXPECT_EQ(u.tilt, 0.0);
}

TEST_F(Tanks, TurretRateReversesThroughZeroAndIsCapped) {
  PlayerAtAngleZero();
  Unit& u = ParkedTank(30, 0.0, 1000.0);
  u.kindParam = 1;
  u.burstCount = 0;
  u.aimAngle = -3.0;
  u.turnRate = -0.02;  // turning the wrong way: dropped to 0 at once
  UpdateTank(30);
  EXPECT_EQ(u.turnRate, 0.0);
  u.turnRate = 0.0899;
  u.aimAngle = -3.0;
  UpdateTank(30);
  EXPECT_EQ(u.turnRate, 0.09);
  for (int i = 0; i < 200; ++i) UpdateTank(30);
  EXPECT_GE(u.tilt, -0.5);
  EXPECT_LE(u.tilt, 0.5);
}

TEST_F(Tanks, InViewCourseAtTheCycleStart) {
  playerAngle = 0.0;
  Unit& a = Place(30, kBehaviourTank, kDrawTank, 200, 1500.0, 1000.0);
  a.visible = 1;
  a.heading = 0.3;
  a.timer = 107;
  a.kindParam = -1;
  UpdateTank(30);
  // Away from the player (angle 0), turned 1.2 to one side.
  EXPECT_EQ(a.timer, 0);
  EXPECT_NEAR(std::fabs(a.heading), 1.2, 1e-12);
  EXPECT_EQ(a.speed, 4.8);
  EXPECT_EQ(a.formationSlot, 12);

  // Another visible plain tank within 90 px: the heading is kept.
  Unit& b = Place(31, kBehaviourTank, kDrawTank, 200, a.x + 60.0, a.y + 60.0);
  b.visible = 1;
  a.heading = 0.3;
  a.timer = 107;
  EXPECT_EQ(FindNearTank(30), 31);
  UpdateTank(30);
  EXPECT_NEAR(a.heading, 0.3, 1e-12);
  // Hidden, shielded or too far: not counted.
  b.visible = 0;
  EXPECT_EQ(FindNearTank(30), -1);
  b.visible = 1;
  b.behaviour = kBehaviourShieldTank;
  EXPECT_EQ(FindNearTank(30), -1);
  b.behaviour = kBehaviourTank;
  b.x = a.x + 90.0;
  b.y = a.y;
  EXPECT_EQ(FindNearTank(30), -1);
}

TEST_F(Tanks, ShieldTankDodgeTriggers) {
  dodgeSkill = 4;
  auto make = [](double px) -> Unit& {
    for (int i = 0; i < kShieldStateCount; ++i) ResetShieldState(i);
    Unit& u = Place(40, kBehaviourShieldTank, kDrawTank, 200, px, 1000.0);
    EXPECT_EQ(AllocShieldStateWithMode(40, 0), 0);
    u.visible = 1;
    u.kindParam = -1;
    return u;
  };
  // The player within 200 px at the cycle start: an immediate curved dodge.
  {
    Unit& u = make(1150.0);
    u.timer = 107;
    UpdateShieldTank(40);
    ShieldState& s = shieldStates[0];
    EXPECT_EQ(s.tankTimer, 110);
    EXPECT_EQ(s.turnSign, -1);
    EXPECT_EQ(s.quickTurnTimer, 1);
    EXPECT_EQ(u.speed, 8.0);
    EXPECT_NEAR(AngleDifference(u.heading, kPi + 2.293362637120549), 0.0, 1e-6);
  }
  // The player close at any other timer value: nothing, unless its shield unit is close at an
  // odd value; then the dodge follows at dodgeSkill + 3.
  {
    Unit& u = make(1150.0);
    u.timer = 4;
    UpdateShieldTank(40);  // timer 5, odd, but the shield unit is far
    EXPECT_EQ(u.dodgeCounter, 0);
    EXPECT_EQ(shieldStates[0].tankTimer, 0);
    shieldUnits[0].x = 1100.0;
    shieldUnits[0].y = 1000.0;
    UpdateShieldTank(40);  // timer 6: even
    EXPECT_EQ(u.dodgeCounter, 0);
    UpdateShieldTank(40);  // timer 7
    EXPECT_EQ(u.dodgeCounter, 1);
    for (int i = 0; i < 5; ++i) UpdateShieldTank(40);
    EXPECT_EQ(u.dodgeCounter, 6);
    EXPECT_EQ(shieldStates[0].tankTimer, 0);
    UpdateShieldTank(40);
    EXPECT_EQ(u.dodgeCounter, 7);
    EXPECT_EQ(shieldStates[0].tankTimer, 110);
    EXPECT_EQ(shieldStates[0].quickTurnTimer, 0);
    for (int i = 0; i < 70; ++i) UpdateShieldTank(40);
    EXPECT_EQ(u.dodgeCounter, 0);
  }
  shieldUnits[0].x = shieldUnits[0].y = 50000.0;
  // The dodge run: 5.5 at 100, braking below 20 until it stops.
  {
    Unit& u = make(5000.0);
    shieldStates[0].tankTimer = 101;
    u.speed = 8.0;
    UpdateShieldTank(40);
    EXPECT_EQ(u.speed, 5.5);
    for (int i = 0; i < 80; ++i) UpdateShieldTank(40);
    EXPECT_EQ(u.speed, 5.5);
    EXPECT_EQ(shieldStates[0].tankTimer, 20);
    for (int i = 0; i < 20; ++i) UpdateShieldTank(40);
    EXPECT_EQ(shieldStates[0].tankTimer, 0);
    EXPECT_LT(u.speed, 0.7);  // twenty frames of braking by 0.9
    // Slow enough to stop: the run ends at once.
    shieldStates[0].tankTimer = 10;
    u.speed = 0.21;
    UpdateShieldTank(40);
    EXPECT_EQ(u.speed, 0.0);
    EXPECT_EQ(shieldStates[0].tankTimer, 0);
  }
}

TEST_F(Tanks, ShieldTankWithoutARecordDrivesWithoutDodging) {
  Unit& u = Place(40, kBehaviourShieldTank, kDrawTank, 200, 1150.0, 1000.0);
  u.visible = 1;
  u.kindParam = -1;
  u.timer = 107;
  shieldUnits[0].x = 1100.0;
  shieldUnits[0].y = 1000.0;
  for (int i = 0; i < 10; ++i) UpdateShieldTank(40);
  EXPECT_EQ(u.dodgeCounter, 0);
  EXPECT_EQ(u.speed, 0.0);
  for (const ShieldState& s : shieldStates) EXPECT_EQ(s.tankTimer, 0);
}

}  // namespace
}  // namespace game
