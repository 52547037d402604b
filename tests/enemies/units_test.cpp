/*
 * Checks the unit table's slot routines: clearing and allocating slots under the class lock,
 * reviving parked frigate cores, the per-tick update, screen placement, turn-rate steering,
 * velocity, orbit points and patrol routes. Each test writes units straight into the global table,
 * often through the fixture's Place, calls one routine and reads back the fields it wrote. The
 * robust cases pass out-of-range slots and route indexes, and expect them to be ignored or to end
 * the route.
 */
#include "enemies/units.h"

#include <cmath>

#include <gtest/gtest.h>

#include "enemies/units_fixture.h"
#include "frame/geometry.h"
#include "kit/raster.h"

namespace game {
namespace {

using Units = testutil::UnitTable;
using UnitsRobust = testutil::UnitTable;

// Every field is set away from its default first. After ClearUnit only slotClass survives. Several
// fields reset to non-zero values (route and link -1, state 255, dropCount 3, shieldIndex -1), so
// a plain zero-fill would fail here.
TEST_F(Units, ClearUnitKeepsOnlyTheSlotClass) {
  Unit& u = units[7];
  u = Unit{};
  u.timer = 5;
  u.life = 300;
  u.slotClass = 4;
  u.route = 2;
  u.routePoint = 3;
  u.dropCount = 18;
  u.link = 6;
  u.state = 7;
  u.x = 12.5;
  u.vx = 3.0;
  u.alive = 1;
  u.behaviour = 80;
  u.drawKind = 67;
  u.objective = 1;
  u.hitFlash = 16;
  ClearUnit(7);
  EXPECT_EQ(u.slotClass, 4);
  EXPECT_EQ(u.timer, 0);
  EXPECT_EQ(u.life, 0);
  EXPECT_EQ(u.route, -1);
  EXPECT_EQ(u.routePoint, 0);
  EXPECT_EQ(u.link, -1);
  EXPECT_EQ(u.state, 255);
  EXPECT_EQ(u.dropCount, 3);
  EXPECT_EQ(u.shieldIndex, -1);
  EXPECT_EQ(u.x, 0.0);
  EXPECT_EQ(u.vx, 0.0);
  EXPECT_EQ(u.alive, 0);
  EXPECT_EQ(u.behaviour, 0);
  EXPECT_EQ(u.drawKind, 0);
  EXPECT_EQ(u.objective, 0);
  EXPECT_EQ(u.hitFlash, 0);
}

// Only slots 30, 50 and 60 are free, holding classes 5, 3 and 0. Unlocked, the search returns the
// first free slot whatever its class. With the lock on, the class must match, so class 1 finds
// nothing.
TEST_F(Units, FindFreeUnitHonoursTheClassLock) {
  for (int s = 0; s < kUnitCount; ++s) units[static_cast<size_t>(s)].alive = 1;
  units[30] = Unit{};
  units[30].slotClass = 5;
  units[50] = Unit{};
  units[50].slotClass = 3;
  units[60] = Unit{};

  // Without the lock the first free slot serves any class.
  EXPECT_EQ(FindFreeUnit(0), 30);
  EXPECT_EQ(FindFreeUnit(3), 30);

  slotClassLock = 1;
  EXPECT_EQ(FindFreeUnit(5), 30);
  EXPECT_EQ(FindFreeUnit(3), 50);
  EXPECT_EQ(FindFreeUnit(0), 60);
  EXPECT_EQ(FindFreeUnit(1), -1);

  // Only class-5 slots free: an ordinary request finds nothing.
  units[50].alive = 1;
  units[60].alive = 1;
  EXPECT_EQ(FindFreeUnit(0), -1);
  EXPECT_EQ(FindFreeUnit(5), 30);

  // A full table.
  units[30].alive = 2;
  slotClassLock = 0;
  EXPECT_EQ(FindFreeUnit(0), -1);
}

// A parked core is class 1 with nonzero life and alive 0; slot 10 (no life), 20 (running) and 40
// (class 2) are passed over. Reviving sets alive to 1, so the next call moves on from 45 to 55 and
// then finds none.
TEST_F(Units, ReviveParkedFrigateTakesTheFirstSwitchedOffFrigateCore) {
  EXPECT_EQ(ReviveParkedFrigate(), -1);
  units[10].slotClass = 1;  // no life: not a parked ship
  units[20].slotClass = 1;
  units[20].life = 950;
  units[20].alive = 1;  // already running
  units[40].slotClass = 2;
  units[40].life = 170;  // a gun, not a core
  units[45].slotClass = 1;
  units[45].life = 1;
  units[55].slotClass = 1;
  units[55].life = 950;
  EXPECT_EQ(ReviveParkedFrigate(), 45);
  EXPECT_EQ(units[45].alive, 1);
  EXPECT_EQ(ReviveParkedFrigate(), 55);
  EXPECT_EQ(ReviveParkedFrigate(), -1);
}

// Two updates take every flash from 3 to 1. A rising egg (state 1, life left) climbs 2 per update:
// 900 → 898 → 896. A resting egg and an egg with no life stay at 900.
TEST_F(Units, UpdateCountsDownHitFlashForEveryKindAndRaisesOnlyARisingWholeEgg) {
  // Behaviour codes without a routine (1, 50, 255) and kinds of other areas still count down.
  const int codes[] = {1, 50, 255, kBehaviourFighter, kBehaviourShipGun, kBehaviourDragonPart};
  int slot = 30;
  for (int code : codes) {
    Unit& u = Place(slot, code, 0, 100);
    u.hitFlash = 3;
    if (code == kBehaviourShipGun) u.link = 30;  // a gun rides on a live unit, or it is cleared
    ++slot;
  }
  Unit& rising = Place(0, kBehaviourEgg, kDrawEgg, 500, 100.0, 900.0);
  rising.state = 1;
  Unit& resting = Place(1, kBehaviourEgg, kDrawEgg, 500, 100.0, 900.0);
  resting.state = 0;
  Unit& broken = Place(2, kBehaviourEgg, kDrawEgg, 0, 100.0, 900.0);
  broken.state = 1;
  units[3].hitFlash = 5;  // a free slot is skipped

  UpdateUnits();
  UpdateUnits();
  for (int s = 30; s < slot; ++s) {
    EXPECT_EQ(units[static_cast<size_t>(s)].hitFlash, 1) << s;
    EXPECT_EQ(units[static_cast<size_t>(s)].alive, 1) << s;
  }
  EXPECT_EQ(units[3].hitFlash, 5);
  EXPECT_EQ(rising.y, 896.0);
  EXPECT_EQ(resting.y, 900.0);
  EXPECT_EQ(broken.y, 900.0);
  // Two more updates reach 0 rather than -1, so the countdown stops at zero.
  UpdateUnits();
  UpdateUnits();
  EXPECT_EQ(units[30].hitFlash, 0);
}

// The locked egg rises from 700 to 698 in one update. The motion written is that tick's step (0,
// -2), and the lead is position plus motion, 698 - 2 = 696.
TEST_F(Units, UpdateRecordsTheLockedTargetsMotionAndLead) {
  Unit& u = Place(12, kBehaviourEgg, kDrawEgg, 100, 300.0, 700.0);
  u.state = 1;
  lockedUnit = 12;
  UpdateUnits();
  EXPECT_EQ(lockTargetX, 300.0);
  EXPECT_EQ(lockTargetY, 698.0);
  EXPECT_EQ(lockTargetMotionX, 0.0);
  EXPECT_EQ(lockTargetMotionY, -2.0);
  EXPECT_EQ(lockTargetLeadX, 300.0);
  EXPECT_EQ(lockTargetLeadY, 696.0);

  // Without a lock only the remembered position (the player's) is written.
  lockedUnit = -1;
  UpdateUnits();
  EXPECT_EQ(lockTargetMotionX, playerX);
  EXPECT_EQ(lockTargetMotionY, playerY);
  // The position fields keep the last locked value.
  EXPECT_EQ(lockTargetX, 300.0);
}

// The screen position is the world offset from the camera, truncated toward zero. Rows show
// visible set inclusively within x -160..960 and y -200..800. onScreen is set for (-50, -50) and
// (850, 650) but not for x 851.
TEST_F(Units, DrawPlacesUnitsOnScreenWithInclusiveMargins) {
  struct Row {
    double x, y;
    int screenX, screenY;
    int visible, onScreen;
  };
  // Camera at (1000, 2000); draw kind 30 draws nothing.
  const Row rows[] = {
      {1000.0 - 160.0, 2000.0 - 200.0, -160, -200, 1, 0},
      {1000.0 - 160.5, 2000.0, -160, 0, 1, 0},  // truncated toward zero
      {1000.0 - 161.0, 2000.0, -161, 0, 0, 0},
      {1000.0 + 960.0, 2000.0 + 800.0, 960, 800, 1, 0},
      {1000.0 + 961.0, 2000.0, 961, 0, 0, 0},
      {1000.0, 2000.0 + 801.0, 0, 801, 0, 0},
      {1000.0 - 50.0, 2000.0 - 50.0, -50, -50, 1, 1},
      {1000.0 + 850.0, 2000.0 + 650.0, 850, 650, 1, 1},
      {1000.0 + 851.0, 2000.0 + 300.0, 851, 300, 1, 0},
      {1000.0 + 400.7, 2000.0 + 300.2, 400, 300, 1, 1},
  };
  for (const Row& r : rows) {
    Unit& u = Place(40, 50, 30, 10, r.x, r.y);
    // The flag is cleared first so the row's expected value comes from this draw alone.
    u.onScreen = 0;
    DrawUnits(0, 1000.0, 2000.0);
    EXPECT_EQ(u.screenX, r.screenX) << r.x << "," << r.y;
    EXPECT_EQ(u.screenY, r.screenY) << r.x << "," << r.y;
    EXPECT_EQ(u.visible, r.visible) << r.x << "," << r.y;
    EXPECT_EQ(u.onScreen, r.onScreen) << r.x << "," << r.y;

    // The event scene's refresh places the same way and leaves the lock flag alone.
    u.screenX = u.screenY = 12345;
    u.visible = 7;
    u.onScreen = 9;
    // Garbage is written first so each field must be rewritten; onScreen keeps 9 because this
    // refresh never touches it.
    SetUnitsScreenPos(1000.0, 2000.0);
    EXPECT_EQ(u.screenX, r.screenX);
    EXPECT_EQ(u.screenY, r.screenY);
    EXPECT_EQ(u.visible, r.visible);
    EXPECT_EQ(u.onScreen, 9);
  }

  // A free slot is not placed.
  units[41].screenX = 77;
  units[41].x = 1500.0;
  DrawUnits(0, 1000.0, 2000.0);
  EXPECT_EQ(units[41].screenX, 77);
}

// Both units sit at (400, 300), inside the onScreen box. Yet after drawing, slot 0 reads 0 while
// the egg in slot 25 reads 1.
TEST_F(Units, EggDrawTakesSlotZeroOutOfTheLockCone) {
  Place(0, 50, 30, 10, 400.0, 300.0);
  Place(25, kBehaviourEgg, kDrawEgg, 10, 400.0, 300.0);
  DrawUnits(0, 0.0, 0.0);
  EXPECT_EQ(units[0].onScreen, 0);
  EXPECT_EQ(units[25].onScreen, 1);
  EXPECT_EQ(units[25].visible, 1);
}

// Even ticks draw image 0 (red) and odd ticks image 1 (green), sampled at the unit's own screen
// point in an 800-wide back buffer. A camera at x -1000 puts the unit at screen x 1400, past the
// 960 margin.
TEST_F(Units, FighterDrawAlternatesFramesWithTickParity) {
  const uint32_t red = 0x00FF0000u;
  const uint32_t green = 0x0000FF00u;
  enemy01Images[0] = testutil::SolidImage(60, 60, red);
  enemy01Images[1] = testutil::SolidImage(60, 60, green);
  Place(20, 50, kDrawFighter, 10, 400.0, 300.0);
  auto centre = [] { return kit::BackBuffer()[300 * 800 + 400] & 0x00FFFFFFu; };
  const int ticks[] = {0, 1, 2, 7};
  for (int tick : ticks) {
    kit::ClearScreen(nullptr);
    DrawUnits(tick, 0.0, 0.0);
    EXPECT_EQ(centre(), (tick % 2) == 0 ? red : green) << tick;
  }
  // Off the wide margin nothing is drawn.
  kit::ClearScreen(nullptr);
  DrawUnits(0, -1000.0, 0.0);
  EXPECT_EQ(centre(), 0u);
}

// An error of magnitude 0.1 or less leaves the rate alone (dead band). A larger error adds accel
// with the error's sign. The result is clamped to ±maxRate, e.g. 0.045 + 0.01 = 0.055 → 0.05, and
// a start of 0.2 inside the band still clamps to 0.05.
TEST_F(Units, TurnUnitTowardHasADeadBandAndAClamp) {
  struct Row {
    double error, start, accel, maxRate, expected;
  };
  const Row rows[] = {
      {0.5, 0.0, 0.01, 0.05, 0.01},      {-0.5, 0.0, 0.01, 0.05, -0.01},
      {0.1, 0.02, 0.01, 0.05, 0.02},     {-0.1, 0.02, 0.01, 0.05, 0.02},
      {0.0, 0.2, 0.01, 0.05, 0.05},      {0.11, 0.045, 0.01, 0.05, 0.05},
      {-0.2, -0.049, 0.01, 0.05, -0.05}, {0.05, -0.3, 0.01, 0.05, -0.05},
  };
  for (const Row& r : rows) {
    units[5].turnRate = r.start;
    TurnUnitToward(r.error, r.accel, r.maxRate, 5);
    EXPECT_DOUBLE_EQ(units[5].turnRate, r.expected) << r.error << " " << r.start;
  }
}

// The components are speed·cos and speed·sin of the heading: at pi/2 that gives (≈0, 4).
TEST_F(Units, VelocityAndOrbitPoint) {
  SetUnitVelocity(3, 4.0, kPi / 2);
  EXPECT_EQ(units[3].speed, 4.0);
  EXPECT_EQ(units[3].heading, kPi / 2);
  EXPECT_NEAR(units[3].vx, 0.0, 1e-6);
  EXPECT_NEAR(units[3].vy, 4.0, 1e-12);

  // For slot 3 the point lies 200 from the player at angle 3.0 rad.
  SetOrbitPointNearPlayer(3);
  EXPECT_DOUBLE_EQ(units[3].targetX, 1000.0 + 200.0 * std::cos(3.0));
  EXPECT_DOUBLE_EQ(units[3].targetY, 1000.0 + 200.0 * std::sin(3.0));
}

// The target is the route point plus the slot's offset, (1000 + 140, 1000). The unit advances when
// strictly under 600 from it, so exactly 600 stays on point 1.
TEST_F(Units, PatrolRouteAdvancesWithin600AndEndsAtTheLastPoint) {
  patrolRoutes[2][0] = {1000, 1000};
  patrolRoutes[2][1] = {5000, 1000};
  Unit& u = Place(0, 50, 30, 10);
  u.route = 2;
  u.routePoint = 0;
  // Slot 0: the offset is 140 along angle 0. Exactly on the target point advances.
  u.x = 1140.0;
  u.y = 1000.0;
  FollowPatrolRoute(0);
  EXPECT_EQ(u.targetX, 1140.0);
  EXPECT_EQ(u.targetY, 1000.0);
  EXPECT_EQ(u.routePoint, 1);
  EXPECT_EQ(u.route, 2);

  // 600 away does not advance; just inside does.
  u.x = 5140.0 - 600.0;
  FollowPatrolRoute(0);
  EXPECT_EQ(u.routePoint, 1);
  EXPECT_EQ(u.targetX, 5140.0);
  u.x = 5140.0 - 599.9;
  FollowPatrolRoute(0);
  // The next point's x is -1: the unit leaves the route.
  EXPECT_EQ(u.route, -1);
  EXPECT_EQ(u.routePoint, 1);

  // A unit without a route keeps its target.
  u.targetX = 1.0;
  FollowPatrolRoute(0);
  EXPECT_EQ(u.targetX, 1.0);
}

// Point 7 is the last of an 8-point route, so reaching it ends the route. Route indexes 8 and 100
// and point index 9 also end it instead of reading past the table.
TEST_F(UnitsRobust, FullRouteAndBadRouteIndexesEndTheRoute) {
  for (int i = 0; i < 8; ++i) patrolRoutes[0][static_cast<size_t>(i)] = {100 * i, 0};
  patrolRoutes[1][0] = {9000, 9000};
  Unit& u = Place(0, 50, 30, 10);
  u.route = 0;
  u.routePoint = 7;
  u.x = 700.0 + 140.0;
  u.y = 0.0;
  FollowPatrolRoute(0);
  EXPECT_EQ(u.route, -1);

  const int8_t badRoutes[] = {8, 100};
  for (int8_t r : badRoutes) {
    u.route = r;
    u.routePoint = 0;
    FollowPatrolRoute(0);
    EXPECT_EQ(u.route, -1);
  }
  u.route = 0;
  u.routePoint = 9;
  FollowPatrolRoute(0);
  EXPECT_EQ(u.route, -1);

  // Slots outside the table are ignored by every slot routine.
  const int bad[] = {-1, 70, 1000};
  for (int s : bad) {
    ClearUnit(s);
    SetUnitVelocity(s, 1.0, 0.0);
    TurnUnitToward(1.0, 1.0, 1.0, s);
    FollowPatrolRoute(s);
    SetOrbitPointNearPlayer(s);
    UpdateUnitWreck(s);
  }
  // A lock on slot 70 behaves like no lock: the motion fields get the player's position.
  lockedUnit = 70;
  UpdateUnits();
  EXPECT_EQ(lockTargetMotionX, playerX);
}

}  // namespace
}  // namespace game
