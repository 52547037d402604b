/*
 * Damage and kill handling on the unit table. DamageUnit takes life from a unit, or passes the hit
 * to its shield record, or, for a rival shield body, relays a tenth of it to the linked rival.
 * DamageUnitOrSection sends hits on an unhittable hull gun to a hull section picked from the
 * core's kindParam and the gun's draw kind. HandleEnemyDamage returns 1 for a living unit and
 * otherwise turns it into a drifting wreck or a ship death, counting down red targets and
 * releasing its shield record. UpdateUnitWreck and UpdateUnits then move the wreck until its timer
 * clears the slot.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "enemies/shield_bearers.h"
#include "enemies/units.h"
#include "enemies/units_fixture.h"
#include "frame/geometry.h"

namespace game {
namespace {

using UnitDamage = testutil::UnitTable;
using UnitDamageRobust = testutil::UnitTable;

// 50 minus 20 leaves 30, and HandleEnemyDamage reports 1 while life stays positive, changing
// neither behaviour nor deadState.
TEST_F(UnitDamage, PlainHitSubtractsLifeAndReportsAlive) {
  Unit& u = Place(10, kBehaviourFighter, kDrawFighter, 50);
  DamageUnit(10, 20, 1.0);
  EXPECT_EQ(u.life, 30);
  EXPECT_EQ(HandleEnemyDamage(10), 1);
  EXPECT_EQ(u.behaviour, kBehaviourFighter);
  EXPECT_EQ(u.deadState, 0);
  // A shielded unit hands the hit to its shield record instead.
  ResetShieldState(2);
  shieldStates[2].owner = 10;
  shieldStates[2].shieldHP = 100;
  u.shieldIndex = 2;
  DamageUnit(10, 20, 1.0);
  EXPECT_EQ(u.life, 30);
  EXPECT_EQ(shieldStates[2].shieldHP, 20);
  ResetShieldState(2);
}

// The body keeps its 500 life while the rival takes a truncated tenth: 59 gives 5, 9 gives 0 and
// 30 gives 3, so 1000 becomes 995 and then 992. The hit flash is copied, and the knock timer moves
// from 57 to 60 and from 10 to 16.
TEST_F(UnitDamage, ShieldBodyRelaysATenthToItsRival) {
  Unit& rival = Place(1, kBehaviourDuelRival, kDrawDuelRival, 1000);
  Unit& body = Place(0, kBehaviourRivalShieldBody, kDrawHidden, 500);
  body.link = 1;
  body.hitFlash = 16;
  body.bashFlash = 0;
  rival.bashFlash = 2;
  shieldKnock[1].timer = 57;
  DamageUnit(0, 59, 99.0);
  EXPECT_EQ(body.life, 500);
  EXPECT_EQ(rival.life, 995);  // trunc(5.9)
  EXPECT_EQ(rival.hitFlash, 16);
  EXPECT_EQ(rival.bashFlash, 2);  // a zero bash flag is not handed on
  EXPECT_EQ(shieldKnock[1].timer, 60);

  body.bashFlash = 1;
  shieldKnock[1].timer = 10;
  DamageUnit(0, 9, 0.5);
  EXPECT_EQ(rival.life, 995);  // trunc(0.9)
  EXPECT_EQ(rival.bashFlash, 1);
  EXPECT_EQ(shieldKnock[1].timer, 16);

  // A stopped knock timer is not restarted.
  shieldKnock[1].timer = 0;
  DamageUnit(0, 30, 0.5);
  EXPECT_EQ(shieldKnock[1].timer, 0);
  EXPECT_EQ(rival.life, 992);
}

// With state 34 in shieldUnitStates for the rival, a 500 hit on the body reaches neither the body
// nor the rival.
TEST_F(UnitDamage, ShieldBodyOfASpinningShieldDamagesNothing) {
  Unit& rival = Place(1, kBehaviourDuelRival, kDrawDuelRival, 1000);
  Unit& body = Place(0, kBehaviourRivalShieldBody, kDrawHidden, 500);
  body.link = 1;
  shieldUnitStates[1] = 34;
  DamageUnit(0, 500, 1.0);
  EXPECT_EQ(rival.life, 1000);
  EXPECT_EQ(body.life, 500);
}

// The core's kindParam 12 is the base section: hull guns D and F hit section 13, the frigate gun
// 15, and the small and missile turrets 12. A hitRadius of 0 makes the gun unhittable, so 40 of a
// section's 100 hp go instead, 100 to 60.
TEST_F(UnitDamage, DamageUnitOrSectionRoutesHullGunsToTheirSection) {
  Unit& core = Place(30, kBehaviourFrigateCore, kDrawMiddleTurretB, 950);
  core.kindParam = 12;
  struct Row {
    int drawKind;
    int section;
  };
  const Row rows[] = {{kDrawHullGunD, 13},
                      {kDrawHullGunF, 13},
                      {kDrawFrigateGun, 15},
                      {kDrawSmallTurret, 12},
                      {kDrawMsslTurret, 12}};
  for (const Row& r : rows) {
    hullSections.fill(HullSection{});
    for (HullSection& h : hullSections) h.hp = 100;
    Unit& gun = Place(31, kBehaviourShipGun, r.drawKind, 170);
    gun.hitRadius = 0;
    gun.link = 30;
    DamageUnitOrSection(31, 40);
    for (int i = 0; i < static_cast<int>(hullSections.size()); ++i) {
      EXPECT_EQ(hullSections[static_cast<size_t>(i)].hp, i == r.section ? 60 : 100)
          << r.drawKind << " " << i;
    }
    EXPECT_EQ(gun.life, 170);
  }
  // A gun that can be hit takes the damage itself.
  Unit& gun = Place(31, kBehaviourShipGun, kDrawSmallTurret, 170);
  gun.link = 30;
  DamageUnitOrSection(31, 40);
  EXPECT_EQ(gun.life, 130);
}

// A standing unit drifts backwards at 2 along its heading (heading 0 gives vx -2, heading pi/2
// gives vy -2), and a moving one keeps its speed along it; a tank moves 3 straight away from the
// player at (1000, 1000), so from (1000, 1400) it gets vy 3 and from (700, 1000) vx -3.
TEST_F(UnitDamage, KillDriftByKind) {
  struct Row {
    int drawKind;
    double speed, heading;
    double x, y;  // the player stays at (1000, 1000)
    double vx, vy;
    int kindParam;
  };
  const Row rows[] = {
      // Standing still: drifts backwards at 2.
      {kDrawFighter, 0.0, 0.0, 500.0, 400.0, -2.0, 0.0, 0},
      {kDrawRollingFighter, 0.0, kPi / 2, 500.0, 400.0, 0.0, -2.0, 0},
      {kDrawFighter, 5.0, 0.0, 500.0, 400.0, 5.0, 0.0, 0},
      // Tanks move straight away from the player at 3.
      {kDrawTank, 0.0, 1.0, 1000.0, 1400.0, 0.0, 3.0, 0},
      {kDrawTank, 6.0, 1.0, 700.0, 1000.0, -3.0, 0.0, 0},
      // Flyers switch to the wreck sprite.
      {kDrawFlyer, 0.0, 0.0, 500.0, 400.0, -2.0, 0.0, 1},
      // Draw kinds 64 and above keep a zero speed.
      {kDrawSmallTurret, 0.0, 0.0, 500.0, 400.0, 0.0, 0.0, 0},
  };
  // Every kill here turns the unit into a wreck with deadState 99 and timer 90 and leaves it
  // alive, so HandleEnemyDamage returns 0.
  for (const Row& r : rows) {
    Unit& u = Place(20, kBehaviourFighter, r.drawKind, 0, r.x, r.y);
    u.speed = r.speed;
    u.heading = r.heading;
    EXPECT_EQ(HandleEnemyDamage(20), 0);
    EXPECT_NEAR(u.vx, r.vx, 1e-6) << r.drawKind;
    EXPECT_NEAR(u.vy, r.vy, 1e-6) << r.drawKind;
    EXPECT_EQ(u.kindParam, r.kindParam);
    EXPECT_EQ(u.behaviour, kBehaviourWreck);
    EXPECT_EQ(u.deadState, 99);
    EXPECT_EQ(u.timer, 90);
    EXPECT_EQ(u.alive, 1);
  }
}

// A dead gun takes 150 from the ship it is linked to but never leaves less than 1: 400 gives 250
// and 152 gives 2, while 151, 150, 100 and even 0 end at 1. The gun's wreck takes the ship's
// velocity and later follows the ship's current vx of 4.
TEST_F(UnitDamage, KillingAGunCostsItsShip150ButNeverTheLastPoint) {
  struct Row {
    int shipLife, after;
  };
  const Row rows[] = {{100, 1}, {150, 1}, {151, 1}, {152, 2}, {400, 250}, {0, 1}};
  for (const Row& r : rows) {
    Unit& ship = Place(40, kBehaviourManOWarCore, kDrawManOWarCore, r.shipLife);
    ship.vx = 1.5;
    ship.vy = -0.5;
    Unit& gun = Place(41, kBehaviourShipGun, kDrawLimitedTurret, 0);
    gun.link = 40;
    EXPECT_EQ(HandleEnemyDamage(41), 0);
    EXPECT_EQ(ship.life, r.after) << r.shipLife;
    EXPECT_EQ(gun.vx, 1.5);
    EXPECT_EQ(gun.vy, -0.5);
    // The wreck rides with its ship.
    ship.vx = 4.0;
    ship.vy = 0.0;
    double x = gun.x;
    UpdateUnitWreck(41);
    EXPECT_EQ(gun.x, x + 4.0);
  }
  // The frigate core (72) is not a gun riding a parent.
  Unit& ship = Place(40, kBehaviourManOWarCore, kDrawManOWarCore, 400);
  Unit& core = Place(41, kBehaviourFrigateCore, kDrawMiddleTurretB, 0);
  core.link = 40;
  HandleEnemyDamage(41);
  EXPECT_EQ(ship.life, 400);
}

// For either core draw kind the kill starts the ship death with timer 120, deadState 99 and vx 0,
// and resets each decoration on slot 30 to kind 0, unit -1, image 0; the decoration on slot 31
// stays.
TEST_F(UnitDamage, ShipCoreKillStartsTheDeathSequenceAndSwitchesOffItsDecorations) {
  const int kinds[] = {kDrawManOWarCore, kDrawMiddleTurretB};
  for (int kind : kinds) {
    Unit& core = Place(30, kBehaviourFrigateCore, kind, -5);
    decorations[0] = {1, 30, 77};
    decorations[1] = {2, 31, 78};
    decorations[2] = {2, 30, 79};
    EXPECT_EQ(HandleEnemyDamage(30), 0);
    EXPECT_EQ(core.behaviour, kBehaviourShipDeath);
    EXPECT_EQ(core.timer, 120);
    EXPECT_EQ(core.deadState, 99);
    EXPECT_EQ(core.vx, 0.0);
    for (int i : {0, 2}) {
      EXPECT_EQ(decorations[static_cast<size_t>(i)].kind, 0);
      EXPECT_EQ(decorations[static_cast<size_t>(i)].unit, -1);
      EXPECT_EQ(decorations[static_cast<size_t>(i)].image, 0);
    }
    EXPECT_EQ(decorations[1].unit, 31);
    EXPECT_EQ(decorations[1].kind, 2);
  }
}

// A unit already in ship death, already a wreck, or with behaviour 200 is left as it is: no timer
// or velocity change, and no target counted down.
TEST_F(UnitDamage, ASecondKillReportChangesNothing) {
  const int dying[] = {kBehaviourShipDeath, kBehaviourWreck, 200};
  for (int b : dying) {
    Unit& u = Place(15, b, kDrawFighter, -10);
    u.timer = 33;
    u.objective = 1;
    targetsLeft = 2;
    EXPECT_EQ(HandleEnemyDamage(15), 0);
    EXPECT_EQ(u.behaviour, b);
    EXPECT_EQ(u.timer, 33);
    EXPECT_EQ(u.vx, 0.0);
    EXPECT_EQ(u.deadState, 0);
    EXPECT_EQ(targetsLeft, 2);
  }
}

// Objectives 1 and 2 each take one from targetsLeft, 2 to 1 to 0; at zero a further kill keeps it
// at 0 rather than going negative, and objective 0 leaves the count at 4.
TEST_F(UnitDamage, ObjectiveKillsCountDownTargetsLeftToZero) {
  Unit& u = Place(15, kBehaviourFighter, kDrawFighter, 0);
  u.objective = 1;
  targetsLeft = 2;
  HandleEnemyDamage(15);
  EXPECT_EQ(targetsLeft, 1);
  Unit& egg = Place(16, kBehaviourFighter, kDrawFighter, 0);
  egg.objective = 2;
  HandleEnemyDamage(16);
  EXPECT_EQ(targetsLeft, 0);
  Unit& w = Place(17, kBehaviourFighter, kDrawFighter, 0);
  w.objective = 1;
  HandleEnemyDamage(17);
  EXPECT_EQ(targetsLeft, 0);
  Place(18, kBehaviourFighter, kDrawFighter, 0);
  targetsLeft = 4;
  HandleEnemyDamage(18);
  EXPECT_EQ(targetsLeft, 4);
}

TEST_F(UnitDamage, KillReleasesTheShieldRecord) {
  Unit& u = Place(15, kBehaviourShieldFighter, kDrawRollingFighter, 0);
  u.shieldIndex = 3;
  HandleEnemyDamage(15);
  EXPECT_EQ(u.shieldIndex, -1);
}

// Each UpdateUnits call moves the wreck by vx -2 and lowers its timer: after 90 calls it is alive
// with timer 0 and 180 px to the left, and the 91st clears alive, behaviour and deadState but
// keeps slotClass 5.
TEST_F(UnitDamage, WreckDriftsFor91FramesThenIsCleared) {
  Unit& u = Place(20, kBehaviourFighter, kDrawFighter, 0, 500.0, 400.0);
  u.slotClass = 5;
  ASSERT_EQ(HandleEnemyDamage(20), 0);
  for (int f = 0; f < 90; ++f) UpdateUnits();
  EXPECT_EQ(u.alive, 1);
  EXPECT_EQ(u.timer, 0);
  EXPECT_DOUBLE_EQ(u.x, 500.0 - 2.0 * 90);
  EXPECT_EQ(u.y, 400.0);
  UpdateUnits();
  EXPECT_EQ(u.alive, 0);
  EXPECT_EQ(u.behaviour, 0);
  EXPECT_EQ(u.deadState, 0);
  EXPECT_EQ(u.slotClass, 5);
}

// Pushed away from the player at 1000, the tank at 1300 starts with vx 3; one update slows it to
// 2.94, gives it a sinking vy of 0.03, moves x by the new vx to 1302.94 and brings the timer from
// 90 to 89.
TEST_F(UnitDamage, TankWreckSlowsAndSinks) {
  Unit& u = Place(20, kBehaviourTank, kDrawTank, 0, 1300.0, 1000.0);
  HandleEnemyDamage(20);
  ASSERT_DOUBLE_EQ(u.vx, 3.0);
  UpdateUnitWreck(20);
  EXPECT_DOUBLE_EQ(u.vx, 2.94);
  EXPECT_NEAR(u.vy, 0.03, 1e-12);
  EXPECT_DOUBLE_EQ(u.x, 1302.94);
  EXPECT_EQ(u.timer, 89);
}

// Slots -1, -100, 70 and 255 lie outside the 70-slot table: damage there does nothing, and a kill
// report on them returns 1.
TEST_F(UnitDamageRobust, BadSlotsAndMissingParentsHurtNothing) {
  // Slots outside the table.
  const int bad[] = {-1, -100, 70, 255};
  for (int s : bad) {
    DamageUnit(s, 10, 0.0);
    DamageUnitOrSection(s, 10);
    EXPECT_EQ(HandleEnemyDamage(s), 1);
  }
  // A shield body without a rival.
  Unit& body = Place(0, kBehaviourRivalShieldBody, kDrawHidden, 500);
  body.link = -1;
  DamageUnit(0, 100, 1.0);
  body.link = 90;
  DamageUnit(0, 100, 1.0);
  EXPECT_EQ(body.life, 500);

  // A hull gun without a parent, and one whose core has no sections.
  for (HullSection& h : hullSections) h.hp = 100;
  Unit& gun = Place(31, kBehaviourShipGun, kDrawHullGunD, 170);
  gun.hitRadius = 0;
  gun.link = -1;
  DamageUnitOrSection(31, 40);
  Unit& core = Place(30, kBehaviourFrigateCore, kDrawMiddleTurretB, 950);
  gun.link = 30;
  core.kindParam = -1;
  gun.drawKind = kDrawSmallTurret;
  DamageUnitOrSection(31, 40);
  core.kindParam = 39;
  gun.drawKind = kDrawFrigateGun;
  DamageUnitOrSection(31, 40);
  for (const HullSection& h : hullSections) EXPECT_EQ(h.hp, 100);
  EXPECT_EQ(gun.life, 170);

  // A gun wreck whose parent link points outside the table keeps its own drift.
  Unit& orphan = Place(32, kBehaviourShipGun, kDrawSmallTurret, 0);
  orphan.link = 80;
  EXPECT_EQ(HandleEnemyDamage(32), 0);
  UpdateUnitWreck(32);
  EXPECT_EQ(orphan.x, 500.0);

  // A kill report for a free slot destroys nothing.
  units[50] = Unit{};
  units[50].objective = 1;
  targetsLeft = 1;
  EXPECT_EQ(HandleEnemyDamage(50), 0);
  EXPECT_EQ(units[50].behaviour, 0);
  EXPECT_EQ(targetsLeft, 1);
}

}  // namespace
}  // namespace game
