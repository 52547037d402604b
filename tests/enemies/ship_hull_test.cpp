/*
 * Tests the hull-section table that frigates and man-o'-wars are built on. Each section type has
 * its own hit shape. Sections are allocated in runs of four consecutive free records, follow their
 * owner's position, and break once hp is down to 0, which drops coins, spawns effects and takes
 * down the gun mounted on them. The break countdown then frees the record. A ship's core keeps its
 * first section index in kindParam and its guns occupy the following unit slots; each gun's speed
 * field names the section it sits on. Further fixtures cover the break-up explosions drawn during
 * a countdown and the helpers that snap guns and sections onto their ships.
 */
#include "enemies/ship_hull.h"

#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "enemies/spawners.h"
#include "enemies/units.h"
#include "units_fixture.h"
#include "world/effects.h"
#include "world/items.h"
#include "world/stage_pause.h"

namespace game {
namespace {

class ShipHull : public testutil::UnitTable {
 protected:
  void SetUp() override {
    UnitTable::SetUp();
    // Counters are zeroed so that item and effect spawns are measured from a known start.
    decorationCount = 0;
    playActive = 0;
    itemIndex = 0;
    effectRingIndex = 0;
  }
  static HullSection& Section(int i) { return hullSections[static_cast<size_t>(i)]; }
  static Unit& U(int slot) { return units[static_cast<size_t>(slot)]; }
};

TEST_F(ShipHull, SectionShapesHoldTheirPoints) {
  struct Case {
    int type, px, py, hit;
  };
  // Every section at (1000, 1000).
  const Case cases[] = {
      // front armour: corner (597, 992)
      {2, 590, 1000, 1},
      {2, 580, 1000, 1},
      {2, 580, 1020, 0},
      {2, 600, 1060, 1},
      {2, 625, 1060, 0},
      {2, 640, 1000, 0},
      // upper wing: bottom edge y 894, only the band 839..894 takes hits
      {3, 800, 874, 1},
      {3, 800, 794, 0},
      {3, 1000, 840, 1},
      {3, 1000, 839, 0},
      {3, 1200, 874, 0},
      // under wing: a = px - 672, b = py - 1094
      {4, 772, 1124, 1},
      {4, 772, 1144, 0},
      {4, 692, 1104, 0},
      {4, 1000, 1190, 1},
      {4, 1000, 1170, 0},
      // pod: 25 px about (1076, 1079)
      {6, 1076, 1100, 1},
      {6, 1076, 1105, 0},
      // upper armour: 15 px about the segment (893, 934)-(798, 979)
      {7, 845, 956, 1},
      {7, 845, 966, 1},
      {7, 845, 985, 0},
      // lower armour: 22 px about (814, 1056)-(889, 1054)
      {8, 850, 1060, 1},
      {8, 850, 1074, 1},
      {8, 850, 1080, 0},
      // base, frigate hull and egg take no hits themselves
      {1, 1000, 1000, 0},
      {5, 1000, 1000, 0},
      {9, 1000, 1000, 0},
  };
  // Each row builds a bare section at (1000, 1000) with only sectionType set. Rows on both sides
  // of an edge, such as y 840 and 839 for the upper wing, pin the boundary.
  for (const Case& c : cases) {
    HullSection s;
    s.sectionType = static_cast<uint8_t>(c.type);
    s.x = 1000;
    s.y = 1000;
    EXPECT_EQ(SectionContains(s, c.px, c.py), c.hit)
        << "type " << c.type << " at " << c.px << "," << c.py;
  }
}

TEST_F(ShipHull, FindSectionAtTakesTheFirstHittableVisibleMatch) {
  for (int i : {3, 5, 7}) {
    Section(i).sectionType = 6;
    Section(i).x = 1000;
    Section(i).y = 1000;
    Section(i).hittable = 1;
    Section(i).sectionVisible = 1;
  }
  Section(3).hittable = 0;
  // Sections 3, 5 and 7 are pods centred on (1076, 1079). Section 3 is unhittable, so the scan
  // takes 5; once 5 is hidden it moves on to 7. Point (1076, 1200) lies 121 from the centre,
  // outside every pod.
  EXPECT_EQ(FindSectionAt(1076, 1079), 5);
  Section(5).sectionVisible = 0;
  EXPECT_EQ(FindSectionAt(1076, 1079), 7);
  EXPECT_EQ(FindSectionAt(1076, 1200), -1);
}

TEST_F(ShipHull, SectionRunsAreFourConsecutiveFreeRecords) {
  for (int i : {0, 1, 2, 4, 9}) Section(i).sectionType = 5;
  // Free means sectionType 0. Record 3 is free but 4 is not, so the first four free in a row are
  // 5..8.
  EXPECT_EQ(FindFreeSectionRun(), 5);
  int first = AllocFrigateSections(12);
  ASSERT_EQ(first, 5);
  EXPECT_EQ(Section(5).sectionType, 5);
  EXPECT_EQ(Section(6).sectionType, 6);
  EXPECT_EQ(Section(6).hp, 300);
  EXPECT_EQ(Section(7).dropCount, 8);
  EXPECT_EQ(Section(8).owner, 12);
  EXPECT_EQ(Section(5).hittable, 0);
  EXPECT_EQ(FindFreeSectionRun(), 10);
  for (HullSection& s : hullSections) s.sectionType = 1;
  Section(37).sectionType = 0;
  Section(38).sectionType = 0;
  Section(39).sectionType = 0;
  // Three free records (37..39) are not a run of four, so the search fails, and SpawnFrigate then
  // returns -1 without leaving any unit alive.
  EXPECT_EQ(FindFreeSectionRun(), -1);
  EXPECT_EQ(SpawnFrigate(1, 0, 0, 5, 5, 0), -1);
  for (const Unit& u : units) EXPECT_EQ(u.alive, 0);
}

TEST_F(ShipHull, GunSetUpsFollowTheShipTables) {
  int core = SpawnFrigate(1, 0, 0, 100, 100, 0);
  ASSERT_GE(core, 0);
  int first = U(core).kindParam;
  const Unit& g1 = U(core + 1);
  EXPECT_EQ(g1.behaviour, kBehaviourShipGun);
  EXPECT_EQ(g1.link, core);
  EXPECT_EQ(g1.hitRadius, 0);
  // The gun's speed holds the section index it is mounted on, here first + 3. CheckSectionBroken
  // and DamageSectionOfGun reach the gun or the section through this field.
  EXPECT_EQ(g1.speed, first + 3);
  EXPECT_EQ(g1.aimAngle, 2.0);
  EXPECT_EQ(g1.targetX, 3.0);
  EXPECT_EQ(g1.targetY, 1.0);
  EXPECT_EQ(g1.life, 170);
  EXPECT_EQ(U(core + 2).speed, first + 1);
  EXPECT_EQ(U(core + 3).kindParam, -1);
  EXPECT_EQ(U(core + 4).timer, 4 * 26);
  EXPECT_EQ(U(core + 5).targetY, -2.9);
  // engine flames, gun 5's and gun 6's mini-turrets
  int kinds[3] = {0, 0, 0};
  for (const Decoration& d : decorations) {
    if (d.kind < 3) ++kinds[d.kind];
  }
  EXPECT_EQ(kinds[1], 2);
  EXPECT_EQ(kinds[2], 1);

  int ship = SpawnManOWar(0, 3000, 3000, 0);
  ASSERT_GE(ship, 0);
  EXPECT_EQ(U(ship + 5).timer, 0);
  EXPECT_EQ(U(ship + 5).hitRadius, 25);
  EXPECT_EQ(U(ship + 4).hitRadius, 25);
  EXPECT_EQ(U(ship + 1).life, 250);
  EXPECT_EQ(U(ship + 2).kindParam, -1);
  EXPECT_EQ(U(ship + 9).speed, U(ship).kindParam + 1);
  EXPECT_EQ(AddManOWarGun(65, 6, 65), -1);  // past the table
}

TEST_F(ShipHull, BreakingASectionTakesItsGunDownOnce) {
  int frigate = SpawnFrigate(1, 0, 0, 100, 100, 0);
  int ship = SpawnManOWar(0, 3000, 3000, 0);
  ASSERT_GE(frigate, 0);
  ASSERT_GE(ship, 0);
  int f = U(frigate).kindParam;
  int m = U(ship).kindParam;
  struct Case {
    int section;
    int gunCleared;  // -1 none
    int coins;
  };
  const Case cases[] = {
      {m + 1, ship + 9, 4}, {f + 1, frigate + 2, 4}, {f + 3, frigate + 1, 4}, {f + 2, -1, 8}};
  for (const Case& c : cases) {
    uint8_t items0 = itemIndex;
    int effects0 = effectRingIndex;
    Section(c.section).hp = 0;
    CheckSectionBroken(c.section);
    EXPECT_EQ(Section(c.section).breakCountdown, 80);
    // Adding kItemCount before the modulo counts the spawned items even when itemIndex wrapped
    // past the end of the ring.
    EXPECT_EQ((itemIndex - items0 + kItemCount) % kItemCount, c.coins) << c.section;
    if (c.gunCleared >= 0) {
      EXPECT_EQ(U(c.gunCleared).alive, 0) << c.section;
    }
    EXPECT_NE(effectRingIndex, effects0);
    // A second hit on the breaking section changes nothing.
    items0 = itemIndex;
    effects0 = effectRingIndex;
    // A running countdown (60) marks the section as already breaking, so a further drop to -50
    // neither restarts the countdown nor spawns coins or effects.
    Section(c.section).breakCountdown = 60;
    Section(c.section).hp = -50;
    CheckSectionBroken(c.section);
    EXPECT_EQ(Section(c.section).breakCountdown, 60);
    EXPECT_EQ(itemIndex, items0);
    EXPECT_EQ(effectRingIndex, effects0);
  }
  EXPECT_EQ(U(frigate + 3).alive, 1);
  EXPECT_EQ(U(ship).alive, 1);
  EXPECT_EQ(U(frigate).alive, 1);
  // Section hit through a hull-mounted gun (the sword): the section loses the hp.
  U(frigate + 2).speed = f + 2;
  Section(f + 2) = Section(f + 1);
  Section(f + 2).breakCountdown = 0;
  Section(f + 2).hp = 300;
  DamageSectionOfGun(frigate + 2, 120);
  EXPECT_EQ(Section(f + 2).hp, 180);
}

TEST_F(ShipHull, BrokenSectionsAreFreedWhenTheCountdownReachesOne) {
  Section(4).sectionType = 3;
  Section(4).breakCountdown = 80;
  Section(4).owner = 10;
  // Each update takes one off, 80 - 78 = 2, and the step that brings it to 1 frees the record.
  for (int k = 0; k < 78; ++k) UpdateHullSections();
  EXPECT_EQ(Section(4).sectionType, 3);
  EXPECT_EQ(Section(4).breakCountdown, 2);
  UpdateHullSections();
  EXPECT_EQ(Section(4).sectionType, 0);
}

TEST_F(ShipHull, SectionsFollowTheirOwnerAndOrphansAreFreed) {
  int core = SpawnFrigate(1, 0, 0, 100, 100, 0);
  ASSERT_GE(core, 0);
  int first = U(core).kindParam;
  U(core).x = 4321;
  U(core).y = 1234;
  UpdateHullSections();
  EXPECT_EQ(Section(first + 2).x, 4321);
  EXPECT_EQ(Section(first + 2).y, 1234);
  FreeOrphanSections();
  EXPECT_EQ(Section(first).sectionType, 5);
  // The orphan pass frees all four records of the run only once ClearUnit has removed their owner.
  ClearUnit(core);
  FreeOrphanSections();
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Section(first + k).sectionType, 0);
}

TEST_F(ShipHull, ShipDeathTimeline) {
  int core = SpawnManOWar(0, 3000, 3000, 0);
  ASSERT_GE(core, 0);
  int first = U(core).kindParam;
  U(core).behaviour = kBehaviourShipDeath;
  U(core).timer = 120;
  U(core).life = 0;
  uint8_t items0 = itemIndex;
  std::map<int, int> effectsAt;
  int ticks = 0;
  while (U(core).alive != 0 && ticks < 200) {
    int before = effectRingIndex;
    UpdateShipDeath(core);
    ++ticks;
    int t = U(core).timer;
    // The effect ring wraps at 80, hence the modulo. Spawns on the tick that leaves the timer at
    // 119 are not recorded, because that branch checks the wrecks instead.
    int spawned = (effectRingIndex - before + 80) % 80;
    if (t == 119) {
      for (int n = 1; n <= 8; ++n) EXPECT_EQ(U(core + n).behaviour, kBehaviourWreck) << n;
      EXPECT_EQ(U(core + 9).behaviour,
                kBehaviourShipGun);  // the front armour's gun goes with its section
    } else if (spawned != 0) {
      effectsAt[t] = spawned;
    }
    // Section first + 2 is still intact at 75. The tick reaching 74 starts all four 80-tick breaks
    // at once and removes gun 9, matching the four effects at 74.
    if (t == 75) {
      EXPECT_EQ(Section(first + 2).breakCountdown, 0);
    }
    if (t == 74) {
      for (int k = 0; k < 4; ++k) EXPECT_EQ(Section(first + k).breakCountdown, 80) << k;
      EXPECT_EQ(U(core + 9).alive, 0);
    }
  }
  EXPECT_EQ(ticks, 121);
  EXPECT_EQ(effectsAt,
            (std::map<int, int>{{114, 1}, {100, 1}, {90, 1}, {74, 4}, {60, 1}, {56, 2}, {52, 3}}));
  EXPECT_EQ(itemIndex, items0);  // no coins from guns or sections
}

}  // namespace
}  // namespace game

namespace game {
namespace {

class ShipBreakDraw : public testutil::UnitTable {
 protected:
  void SetUp() override {
    UnitTable::SetUp();
    effectRingIndex = 0;
    pauseOpen = 0;
  }
  // pauseOpen is global, and clearing it here keeps a paused case from leaking into later tests.
  void TearDown() override {
    pauseOpen = 0;
    UnitTable::TearDown();
  }
};

TEST_F(ShipBreakDraw, BreakUpExplosionsSpawnOncePerCountdownAndNeverWhilePaused) {
  HullSection& wing = hullSections[6];
  wing.sectionType = 3;
  wing.x = 500;
  wing.y = 400;
  wing.hp = 0;
  wing.hittable = 1;
  wing.sectionVisible = 1;
  struct Case {
    int countdown;
    int paused;
    int spawned;
    int hittable;
  };
  // Explosions come at countdowns 30, 24 and 18, one per countdown value even when drawn twice,
  // and none while pauseOpen is set. A paused draw does not use up the spawn: 18 still spawns on
  // the next unpaused draw. Hittable drops to 0 on the first unpaused draw at 30.
  const Case cases[] = {
      {31, 0, 0, 1}, {30, 1, 0, 1}, {30, 0, 1, 0}, {30, 0, 0, 0}, {24, 0, 1, 0},
      {24, 0, 0, 0}, {18, 1, 0, 0}, {18, 0, 1, 0}, {17, 0, 0, 0},
  };
  for (const Case& c : cases) {
    wing.breakCountdown = static_cast<uint8_t>(c.countdown);
    pauseOpen = static_cast<uint8_t>(c.paused);
    int before = effectRingIndex;
    DrawHullSections(0, 0);
    EXPECT_EQ((effectRingIndex - before + 80) % 80, c.spawned)
        << c.countdown << " paused " << c.paused;
    EXPECT_EQ(wing.hittable, c.hittable) << c.countdown;
    EXPECT_EQ(wing.screenX, 500);
  }
}

}  // namespace
}  // namespace game

namespace game {
namespace {

class ShipEventScene : public testutil::UnitTable {};

TEST_F(ShipEventScene, GunsAndSectionsAreBroughtToTheirShips) {
  int core = SpawnFrigate(1, 0, 0, 100, 100, 0);
  ASSERT_EQ(core, 0);
  int first = units[0].kindParam;
  units[0].x = 2000;
  units[0].y = 3000;
  AttachGunsToParents();
  // The gun in slot 4 is placed at its offset from the core, +83 in x and +25 in y.
  EXPECT_EQ(units[4].x, 2000 + 83.0);
  EXPECT_EQ(units[4].y, 3000 + 25.0);
  SyncSectionsToOwners();
  EXPECT_EQ(hullSections[static_cast<size_t>(first + 1)].x, 2000.0);
  EXPECT_EQ(hullSections[static_cast<size_t>(first + 1)].sectionVisible, 1);
  // screenX is x minus the first argument: 2000 - 500 = 1500, which is past 1399 and hides the
  // section. With 1600 the section lands at 400 and shows again.
  SetSectionsScreenPos(2000 - 1500, 3000);
  EXPECT_EQ(hullSections[static_cast<size_t>(first)].screenX, 1500);
  EXPECT_EQ(hullSections[static_cast<size_t>(first)].sectionVisible, 0);  // beyond 1399
  SetSectionsScreenPos(1600, 2700);
  EXPECT_EQ(hullSections[static_cast<size_t>(first)].sectionVisible, 1);
  SetPresetGunAngles();
  EXPECT_EQ(units[1].aimAngle, 2.3);
  EXPECT_EQ(units[6].aimAngle, -1.0);
  EXPECT_EQ(units[2].aimAngle, -3.0);  // gun 2 keeps its own
}

}  // namespace
}  // namespace game
