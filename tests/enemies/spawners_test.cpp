// The spawners on a fresh unit table: the fields each writes, red-target counting, formations,
// placers, patrol routes, the egg, and the failure paths of shielded units and capital ships.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "enemies/fighters.h"
#include "enemies/shield_bearers.h"
#include "enemies/ship_hull.h"
#include "enemies/spawners.h"
#include "enemies/units.h"
#include "enemies/units_fixture.h"
#include "frame/geometry.h"
#include "world/stage.h"

namespace game {
namespace {

class Spawners : public testutil::UnitTable {
 protected:
  // Runs the base SetUp first, then empties the patrol routes and zeroes decorationCount, so route
  // and decoration tests never see entries left by an earlier test.
  void SetUp() override {
    UnitTable::SetUp();
    ClearPatrolRoutes();
    decorationCount = 0;
  }
};

// Each row names one spawner and the values it must leave in slot 0 of a freshly cleared table;
// 255 in the route column means "no route" and is turned into -1 before comparing.
TEST_F(Spawners, EachSpawnerWritesItsFieldsOverTheClearedDefaults) {
  struct Row {
    std::string name;
    std::function<int()> spawn;
    int behaviour, drawKind, life, hitRadius;
    double speed;
    int category, dropCount, slotClass, state, route, link, objective;
    double vx, vy, targetX, targetY, turnRate;
  };
  // The flyers store the unit direction of heading 0.5 as their velocity (about 0.878, 0.479),
  // whatever their speed field says.
  const double c = std::cos(0.5);
  const double s = std::sin(0.5);
  // A unit 7 to escort, so the escort flyer takes slot 0 (orbit offset 240 (cos 0, sin 0)).
  const Row rows[] = {
      {"fighter", [] { return SpawnFighter(10, 20, 0.5, 1, 3); }, 0, 0, 50, 12, 4.0, 0, 3, 0, 255,
       3, -1, 1, 0, 0, 0, 0, 0},
      {"escort flyer", [] { return SpawnEscortFlyer(0, 2, -1, 10, 20, 0.5); }, 3, 3, 110, 12, 2.0,
       2, 3, 0, 255, 2, -1, 0, c, s, 10, 20, 0},
      {"escorting flyer", [] { return SpawnEscortFlyer(0, -1, 7, 10, 20, 0.5); }, 3, 3, 110, 12,
       2.0, 2, 3, 0, 255, -1, 7, 0, c, s, 240, 0, 0},
      {"gun flyer", [] { return SpawnGunFlyer(3, 4, 10, 20, 0.5); }, 5, 3, 110, 12, 2.0, 2, 12, 0,
       255, 4, -1, 1, c, s, 10, 20, 0},
      {"spinner", [] { return SpawnSpinner(10, 20, 0.5); }, 8, 0, 50, 12, 6.0, 0, 6, 5, 10, 255, -1,
       0, 0, 0, 0, 0, 0.001},
      {"tank", [] { return SpawnTank(10, 20, 0.5, 1); }, 2, 2, 150, 14, 0.0, 2, 3, 0, 0, 255, -1, 1,
       0, 0, 10, 20, 0},
  };
  // Clearing the table and targetsLeft on every pass keeps one row's slot and red-target count
  // from leaking into the next; unit 7 sits far off at (3000, 3000) and leaves slot 0 as the first
  // free slot.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    units.fill(Unit{});
    targetsLeft = 0;
    Place(7, kBehaviourTank, kDrawTank, 100, 3000.0, 3000.0);
    int slot = r.spawn();
    ASSERT_EQ(slot, 0);
    const Unit& u = units[0];
    EXPECT_EQ(u.alive, 1);
    EXPECT_EQ(u.visible, 0);
    EXPECT_EQ(u.timer, 0);
    EXPECT_EQ(u.x, 10.0);
    EXPECT_EQ(u.y, 20.0);
    EXPECT_EQ(u.heading, 0.5);
    EXPECT_EQ(u.behaviour, r.behaviour);
    EXPECT_EQ(u.drawKind, r.drawKind);
    EXPECT_EQ(u.life, r.life);
    EXPECT_EQ(u.hitRadius, r.hitRadius);
    EXPECT_EQ(u.speed, r.speed);
    EXPECT_EQ(u.category, r.category);
    EXPECT_EQ(u.dropCount, r.dropCount);
    EXPECT_EQ(u.slotClass, r.slotClass);
    EXPECT_EQ(u.state, r.state);
    // route is a signed byte in the unit, so the row's 255 is compared as -1, while 2, 3 and 4
    // compare as they are.
    EXPECT_EQ(u.route, static_cast<int8_t>(r.route == 255 ? -1 : r.route));
    EXPECT_EQ(u.link, r.link);
    EXPECT_EQ(u.objective, r.objective);
    // After a single spawn on a zeroed count, targetsLeft equals the unit's objective: the fighter
    // (objective 1) adds one red target, the escort flyer (0) adds none.
    EXPECT_EQ(targetsLeft, r.objective) << "objective 3 counts as one";
    EXPECT_NEAR(u.vx, r.vx, 1e-12);
    EXPECT_NEAR(u.vy, r.vy, 1e-12);
    EXPECT_NEAR(u.targetX, r.targetX, 1e-9);
    EXPECT_NEAR(u.targetY, r.targetY, 1e-9);
    EXPECT_EQ(u.turnRate, r.turnRate);
    // The cleared defaults.
    EXPECT_EQ(u.shieldIndex, -1);
    EXPECT_EQ(u.kindParam, 0);
    EXPECT_EQ(u.fireTimer, 0);
    EXPECT_EQ(u.deadState, 0);
    EXPECT_EQ(u.formationSlot, 0);
  }
}

// With slotClassLock set, a slot only counts as free when its slotClass matches the class the
// spawner asks for; every slot here is class 5, so the fighter and the tank fail while the spinner
// gets slot 0.
TEST_F(Spawners, NoFreeSlotOfTheClassPlacesNothing) {
  slotClassLock = 1;
  for (Unit& u : units) u.slotClass = 5;
  EXPECT_EQ(SpawnFighter(0, 0, 0, 1, -1), -1);
  EXPECT_EQ(SpawnTank(0, 0, 0, 1), -1);
  // The failed fighter and tank were both asked for objective 1, yet nothing was counted.
  EXPECT_EQ(targetsLeft, 0);
  EXPECT_EQ(SpawnSpinner(0, 0, 0), 0) << "the spinner asks for class 5";
}

TEST_F(Spawners, AShieldedUnitWithoutARecordIsClearedAndNotCounted) {
  // Every shield record is taken here: the unit is cleared again and no red target stays behind.
  for (ShieldState& record : shieldStates) record.owner = 69;
  EXPECT_EQ(SpawnShieldGunner(1, 5, 5, 0), -1);
  EXPECT_EQ(SpawnShieldGunnerB(5, 5, 0), -1);
  EXPECT_EQ(SpawnShieldTank(1, 5, 5, 0, 1, 2), -1);
  EXPECT_EQ(SpawnShieldLeader(1, 5, 5, 0), -1);
  // SpawnShieldTankGroup returns nothing, so its failure shows only in the scan of all slots
  // below.
  SpawnShieldTankGroup(5, 0, -1, 5, 5);
  // A squad whose leader failed stops there: no wingman linked to a record index or to nothing.
  SpawnShieldSquad(8, 1, 1, 5, 5, 0);
  // Every slot dead means each failed shielded spawn undid the slot it had started to fill.
  for (const Unit& u : units) EXPECT_EQ(u.alive, 0);
  EXPECT_EQ(targetsLeft, 0);
}

TEST_F(Spawners, WingmenTakePlacesOneOneTwoAndGroupsPlaceWhatFits) {
  int leader = SpawnFighter(0, 0, 0, 0, -1);
  ASSERT_EQ(leader, 0);
  std::vector<int> places;
  // The return value is a formation place, not a slot: four calls give 1, 1, 2, 2.
  for (int i = 0; i < 4; ++i) places.push_back(SpawnWingman(leader, 1, 0, 0, 0));
  EXPECT_EQ(places, (std::vector<int>{1, 1, 2, 2}));
  EXPECT_EQ(units[1].behaviour, kBehaviourWingman);
  EXPECT_EQ(units[1].link, 0);
  // The leader was spawned with objective 0, so all four counted targets come from the wingmen,
  // one each.
  EXPECT_EQ(targetsLeft, 4);

  units.fill(Unit{});
  // Three units in all: the leader in slot 0 and wingmen at x 600 and 400, 100 either side of the
  // leader's 500, each linked to slot 0; slot 3 stays empty.
  SpawnFighterGroup(500, 600, 1.0, 3);
  EXPECT_EQ(units[0].behaviour, kBehaviourFighter);
  EXPECT_EQ(units[1].x, 600.0);
  EXPECT_EQ(units[2].x, 400.0);
  EXPECT_EQ(units[2].link, 0);
  EXPECT_EQ(units[3].alive, 0);

  // A table with two free slots: the leader and one wingman.
  units.fill(Unit{});
  // Only slots 0 and 1 stay free, so the group of three places what fits rather than failing: the
  // leader and one wingman in formation place 1.
  for (int s = 2; s < kUnitCount; ++s) units[static_cast<size_t>(s)].alive = 1;
  SpawnFighterGroup(500, 600, 1.0, 3);
  EXPECT_EQ(units[1].link, 0);
  EXPECT_EQ(units[1].formationSlot, 1);
}

// Wingmen 1 to 5 stand on the 100 ring, 6, 7 and 11 on the 200 ring, 12 on the 300 ring and 18 on
// the 400 ring.
TEST_F(Spawners, ASquadOfEightStandsOnRingsOfOneAndTwoHundred) {
  std::vector<double> radii;
  for (int k = 1; k < 8; ++k) radii.push_back(SquadWingmanRadius(k));
  EXPECT_EQ(radii, (std::vector<double>{100, 100, 100, 100, 100, 200, 200}));
  EXPECT_EQ(SquadWingmanRadius(11), 200.0);
  EXPECT_EQ(SquadWingmanRadius(12), 300.0);
  EXPECT_EQ(SquadWingmanRadius(18), 400.0);
}

// Each placer takes a cell (20, 10) and a count; the points list gives where the first, second and
// third unit land, and all face heading 0.
TEST_F(Spawners, PlacersPutOneToThreeUnitsAroundTheirCell) {
  struct Row {
    std::string name;
    std::function<void(int)> place;
    std::vector<std::pair<double, double>> points;
  };
  const Row rows[] = {
      {"tanks", [](int n) { PlaceTanks(20, 10, n, 1); }, {{1000, 1850}, {900, 2000}, {1100, 2000}}},
      {"escort flyers",
       [](int n) { PlaceEscortFlyers(20, 10, n, 1, -1); },
       {{950, 1900}, {900, 2000}, {1000, 2000}}},
      {"gun flyers",
       [](int n) { PlaceGunFlyers(20, 10, n, 1, 2); },
       {{950, 1900}, {1000, 2050}, {1100, 2050}}},
  };
  for (const Row& r : rows) {
    for (int count : {0, 1, 2, 3, 5}) {
      SCOPED_TRACE(testing::Message() << r.name << " " << count);
      units.fill(Unit{});
      targetsLeft = 0;
      r.place(count);
      // The count is clamped to 1..3: 0 still places one unit and 5 places three.
      size_t expected = static_cast<size_t>(std::clamp(count, 1, 3));
      for (size_t i = 0; i < 3; ++i) {
        const Unit& u = units[i];
        EXPECT_EQ(u.alive, i < expected ? 1 : 0) << i;
        if (i < expected) {
          EXPECT_EQ(u.x, r.points[i].first);
          EXPECT_EQ(u.y, r.points[i].second);
          EXPECT_EQ(u.heading, 0.0);
        }
      }
      // Every placed unit adds one red target, so targetsLeft equals the number placed.
      EXPECT_EQ(targetsLeft, expected);
    }
  }
}

// Coordinates are passed in hundreds: the pair (60, 60) is stored as (6000, 6000) and (100, 70) as
// (10000, 7000); the pair (0, 0) after point 0 ends the route, so (5, 5) is never stored.
TEST_F(Spawners, PatrolRoutesStopAtTheFirstZeroPairAndKeepOlderPoints) {
  SetPatrolRoute(2, 60, 60, 100, 70, 0, 0, 5, 5);
  EXPECT_EQ(patrolRoutes[2][0].x, 6000);
  EXPECT_EQ(patrolRoutes[2][1].y, 7000);
  EXPECT_EQ(patrolRoutes[2][2].x, -1) << "the route ends after two points";
  // A shorter later call writes only its own points; entries past them keep what they held, -1 on
  // a fresh table and an older route's point here.
  SetPatrolRoute(2, 1, 2);
  EXPECT_EQ(patrolRoutes[2][0].x, 100);
  EXPECT_EQ(patrolRoutes[2][0].y, 200);
  EXPECT_EQ(patrolRoutes[2][1].x, 10000) << "a point of the first call stays";
  SetPatrolRoute(3, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6);
  EXPECT_EQ(patrolRoutes[3][5].x, 600);
  EXPECT_EQ(patrolRoutes[3][6].x, -1);
  // Point 0 is written even when it is (0, 0), and the route goes on after it.
  SetPatrolRoute(4, 0, 0, 3, 3);
  EXPECT_EQ(patrolRoutes[4][0].x, 0);
  EXPECT_EQ(patrolRoutes[4][1].x, 300);
  EXPECT_EQ(patrolRoutes[4][2].x, -1);
}

// SpawnEgg overwrites slot 0 even though a fighter stands there; with argument 300 it gets vx 300
// and life 5300, and hull section 0 is set up as an unhittable type-9 section owned by slot 0.
TEST_F(Spawners, TheEggTakesSlotZeroAndHullSectionZero) {
  Place(0, kBehaviourFighter, kDrawFighter, 50);
  SpawnEgg(300);
  const Unit& u = units[0];
  EXPECT_EQ(u.alive, 1);
  EXPECT_EQ(u.x, 9000.0);
  EXPECT_EQ(u.y, 9000.0);
  EXPECT_EQ(u.life, 5300);
  EXPECT_EQ(u.vx, 300.0);
  EXPECT_EQ(u.objective, 2);
  EXPECT_EQ(u.behaviour, kBehaviourEgg);
  EXPECT_EQ(u.drawKind, kDrawEgg);
  EXPECT_EQ(u.hitRadius, 200);
  EXPECT_EQ(u.slotClass, 20);
  // The egg carries objective 2 but its spawn leaves targetsLeft at zero.
  EXPECT_EQ(targetsLeft, 0) << "the egg is not a red target";
  const HullSection& h = hullSections[0];
  EXPECT_EQ(h.sectionType, 9);
  EXPECT_EQ(h.hp, 10);
  EXPECT_EQ(h.hittable, 0);
  EXPECT_EQ(h.owner, 0);
  EXPECT_EQ(h.x, 9000.0);
}

// Each row puts a core slot of the ship's class (1 for the frigate, 3 for the man o'war) where its
// gun block cannot be placed: past the end of the 70-slot table (64 plus six guns, 61 plus nine)
// or over a live unit.
TEST_F(Spawners, ACapitalShipNeedsItsWholeGunBlockInsideTheTableAndFree) {
  slotClassLock = 1;
  struct Row {
    std::string name;
    int cls;
    int core;
    std::function<int()> spawn;
  };
  const Row rows[] = {
      {"frigate past slot 69", 1, 64, [] { return SpawnFrigate(1, 0, 0, 5, 5, 0); }},
      {"man o'war past slot 69", 3, 61, [] { return SpawnManOWar(0, 5, 5, 0); }},
      {"frigate on a taken block", 1, 10, [] { return SpawnFrigate(1, 0, 0, 5, 5, 0); }},
      {"man o'war on a taken block", 3, 10, [] { return SpawnManOWar(0, 5, 5, 0); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    units.fill(Unit{});
    targetsLeft = 0;
    // Class 9 everywhere except the core leaves the core slot as the only candidate under the
    // lock.
    for (Unit& u : units) u.slotClass = 9;
    Unit& core = units[static_cast<size_t>(r.core)];
    core.slotClass = static_cast<int8_t>(r.cls);
    core.life = 7;  // a parked record: untouched unless the ship is placed
    // Slot 16 lies in the gun block behind a core at 10 for both ships; being alive, it makes the
    // block taken.
    Unit& inTheWay = units[16];
    inTheWay.alive = 1;
    inTheWay.life = 33;
    EXPECT_EQ(r.spawn(), -1);
    EXPECT_EQ(core.life, 7);
    EXPECT_EQ(core.alive, 0);
    EXPECT_EQ(inTheWay.life, 33);
    EXPECT_EQ(inTheWay.behaviour, 0);
    EXPECT_EQ(targetsLeft, 0);
  }
}

// sectionType 5 in every hull section leaves none free; the ship spawners then return -1, clear
// the slot they took, count no target and leave no decoration behind.
TEST_F(Spawners, AShipWithoutHullSectionsIsClearedAndNotCounted) {
  // Every hull section is taken here.
  for (HullSection& h : hullSections) h.sectionType = 5;
  EXPECT_EQ(SpawnFrigate(1, 3.0, 0, 100, 200, 1.0), -1);
  EXPECT_EQ(SpawnManOWar(3.0, 100, 200, 1.0), -1);
  for (const Unit& u : units) EXPECT_EQ(u.alive, 0);
  EXPECT_EQ(targetsLeft, 0);
  for (const Decoration& d : decorations) EXPECT_EQ(d.kind, 0);
}

// The decoration table holds 50 entries: appends 0 to 49 return their own index and the 51st
// returns -1; an entry of kind 0 counts as unused and is reused first, without raising
// decorationCount above 50.
TEST_F(Spawners, DecorationsFillTheFirstUnusedEntryAndAFullTableDropsThem) {
  for (int i = 0; i < 50; ++i) EXPECT_EQ(AppendDecoration(1, i, 70), i);
  EXPECT_EQ(decorationCount, 50);
  EXPECT_EQ(AppendDecoration(2, 60, 70), -1);
  decorations[17] = {0, -1, 0};
  EXPECT_EQ(AppendDecoration(2, 61, 70), 17);
  EXPECT_EQ(decorations[17].unit, 61);
  EXPECT_EQ(decorations[17].kind, 2);
  EXPECT_EQ(decorationCount, 50);
}

// ClearShipGunBlock(10) clears only the slots 11 to 16 behind the core that are linked to it: slot
// 13, linked to 40, survives, as do the fighter at 17 outside the block and the core itself, and
// cleared slots keep slotClass 2.
TEST_F(Spawners, ClearingAShipsGunBlockLeavesOtherUnitsAlone) {
  Place(10, kBehaviourFrigateCore, kDrawMiddleTurretB, 950);
  for (int k = 1; k <= 6; ++k) {
    Unit& g = Place(10 + k, kBehaviourShipGun, kDrawSmallTurret, 170);
    g.link = 10;
    g.slotClass = 2;
  }
  units[13].link = 40;                                       // a gun of another ship
  Place(17, kBehaviourFighter, kDrawFighter, 50).link = 10;  // a fighter linked to it
  ClearShipGunBlock(10);
  for (int s : {11, 12, 14, 15, 16}) {
    EXPECT_EQ(units[static_cast<size_t>(s)].alive, 0) << s;
    EXPECT_EQ(units[static_cast<size_t>(s)].slotClass, 2) << "the block stays kept for ships";
  }
  EXPECT_EQ(units[13].alive, 1);
  EXPECT_EQ(units[17].alive, 1);
  EXPECT_EQ(units[10].alive, 1);
}

}  // namespace
}  // namespace game
