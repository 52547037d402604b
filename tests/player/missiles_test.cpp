/*
 * Tests the player's missile system through the shared globals the fixture resets between tests. A
 * pilot and choice set the missile kind, lock entries and stock. AcquireMissileLocks deals targets
 * into the entries, and a key press through HandleMissileInput spends stock and starts a launch
 * timer whose later frames release waves. UpdateMissiles steers each flying missile through its
 * guidance states, and CheckMissileProximity and DetonateMissile end flights and apply blast
 * damage. Locks, missile slots and timers are global, so each test and each table row calls Choose
 * or resets units before acting.
 */
#include "player/missiles.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "player/player_fixture.h"

namespace game {
namespace {

class Missiles : public testutil::PlayerFixture {
 protected:
  // Clears the shield and hull tables, darkness, the warning and the facing, then picks pilot 0's
  // first missile so every test starts from the same parameters.
  void SetUp() override {
    PlayerFixture::SetUp();
    shieldStates.fill({});
    hullSections.fill({});
    darkness = 0;
    noTargetWarning = 0;
    playerAngle = 0.0;
    Choose(0, 0);
  }
  void TearDown() override {
    // Puts the choice table and darkness back so a later test that skips Choose does not inherit
    // another pilot's setup.
    missileChoice = {0, 0};
    darkness = 0;
    PlayerFixture::TearDown();
  }

  // A pilot's missile choice as at the first stage of a run.
  static void Choose(int pilot, int choice) {
    // Sets the pilot and that pilot's choice slot, then derives the parameters from them. Locks,
    // every missile slot and both timers are cleared so nothing from an earlier row carries over.
    character = static_cast<uint8_t>(pilot);
    missileChoice[static_cast<size_t>(pilot)] = static_cast<uint8_t>(choice);
    SetMissileParams(pilot);
    ClearMissileLocks();
    for (auto& entry : playerMissiles) entry.fill(PlayerMissile{});
    missileLaunchTimer = 0;
    missileReloadTimer = 0;
  }

  // A live enemy at a distance and bearing from the player.
  static Unit& PlaceUnit(int slot, double distance, double bearing = 0.0) {
    // Wipes the slot, then makes it a live, visible unit with life 500 and hit radius 20. It is
    // placed in polar form around the player: distance 300 at bearing 0.5 gives x = playerX +
    // 300·cos 0.5. The reference lets callers change fields after placing it.
    Unit& u = units[static_cast<size_t>(slot)];
    u = Unit{};
    u.alive = 1;
    u.visible = 1;
    u.life = 500;
    u.hitRadius = 20;
    u.x = playerX + distance * std::cos(bearing);
    u.y = playerY + distance * std::sin(bearing);
    return u;
  }

  // Targets of the first missileLockCount entries in entry order; an empty entry reads -1.
  static std::vector<int> LockTargets() {
    std::vector<int> out;
    for (int e = 0; e < missileLockCount; ++e)
      out.push_back(missileLocks[static_cast<size_t>(e)].target);
    return out;
  }

  // Counts every missile slot in every entry whose state is anything other than free.
  static int LaunchedCount() {
    int n = 0;
    for (const auto& entry : playerMissiles) {
      for (const PlayerMissile& m : entry) n += m.state != kMissileFree ? 1 : 0;
    }
    return n;
  }

  // One press of the missile key on this frame.
  static void PressMissileKey() {
    // The key is down for this one call only, so later HandleMissileInput calls advance the launch
    // without pressing again.
    actionKeys.missile = 1;
    HandleMissileInput();
    actionKeys.missile = 0;
  }
};

// Each row gives a pilot and choice with its kind, entry count, missiles per entry, damage and
// stock, plus the menu kind that reports the same stock as its uses.
TEST_F(Missiles, EachPilotAndChoiceSetsItsKindAndStock) {
  struct Row {
    int pilot, choice, kind, entries, perLock, damage, stock, menuKind;
  };
  const Row rows[] = {
      {0, 0, kMissileSide, 6, 2, 90, 4, 20},
      {0, 1, kMissileRadial, 6, 4, 60, 3, 21},
      {1, 0, kMissileSpread, 4, 3, 70, 6, 25},
      {1, 1, kMissileForward, 4, 1, 90, 24, 26},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.menuKind);
    // Zeroing the stock first shows that Choose itself fills it in.
    missileStock = 0;
    Choose(r.pilot, r.choice);
    EXPECT_EQ(missileKind, r.kind);
    EXPECT_EQ(missileLockCount, r.entries);
    EXPECT_EQ(missilesPerLock, r.perLock);
    EXPECT_EQ(missileDamage, r.damage);
    EXPECT_EQ(missileStock, r.stock);
    EXPECT_EQ(GetMissileUsesForMenuKind(r.menuKind), r.stock);
  }
  // Menu kinds outside the four missile kinds report zero uses.
  for (int other : {0, 19, 22, 24, 27, 30}) EXPECT_EQ(GetMissileUsesForMenuKind(other), 0) << other;
}

// Targets are dealt from the nearest: 3 at 300 px, then 7 at 500 px, alternating across all six
// entries.
TEST_F(Missiles, TargetsAreDealtRoundRobinToTheFreeEntries) {
  Choose(0, 1);  // radial: six entries, no cone
  PlaceUnit(7, 500.0);
  PlaceUnit(3, 300.0);
  ASSERT_EQ(AcquireMissileLocks(0, missileLockRange), 1);
  EXPECT_EQ(LockTargets(), (std::vector<int>{3, 7, 3, 7, 3, 7}));

  // Entries still busy keep what they have: 1 with missiles in flight, 3 with a target.
  ClearMissileLocks();
  // Entry 1 has missiles in flight and stays -1, and entry 3 keeps 40. Dealing continues 3, 7, 3,
  // 7 into entries 0, 2, 4 and 5 only.
  missileLocks[1].assigned = 2;
  missileLocks[3].target = 40;
  ASSERT_EQ(AcquireMissileLocks(0, missileLockRange), 1);
  EXPECT_EQ(LockTargets(), (std::vector<int>{3, -1, 7, 40, 3, 7}));
}

// Distances are truncated before sorting, so 400.9 in slot 3 and 400.2 in slot 7 tie at 400 and go
// in slot order. The six nearest are 150 (slot 1), 200 (slot 5), 400 (slot 3), 400 (slot 7), 600
// (slot 8) and 700 (slot 2).
TEST_F(Missiles, CandidatesAreTheNearestInRangeSortedByIntegerDistance) {
  Choose(0, 1);  // range 1300 px
  // Eleven candidates in shuffled slots, two of them at the same integer distance: the entries
  // take the nearest six, ties in slot order; the far, dead and objective units are never taken.
  const double distances[11] = {900, 150, 700, 400.9, 1000, 200, 1100, 400.2, 600, 800, 1200};
  for (int i = 0; i < 11; ++i) PlaceUnit(i, distances[i], 0.3 * i);
  units[5].alive = 2;                 // one of a duel pair is locked like any other
  PlaceUnit(20, 1300.0);              // out of range
  PlaceUnit(21, 50.0).life = 0;       // dead
  PlaceUnit(22, 60.0).objective = 2;  // not a lock target
  ASSERT_EQ(AcquireMissileLocks(0, missileLockRange), 1);
  EXPECT_EQ(LockTargets(), (std::vector<int>{1, 5, 3, 7, 8, 2}));

  ClearMissileLocks();
  units.fill({});
  PlaceUnit(9, 1250.0);
  // The message pairs a range argument of 100 with 1000 px, so the unit at 1250 px is not taken.
  EXPECT_EQ(AcquireMissileLocks(0, 100), 0) << "nothing within 1000 px";
  // With no lock made, the call returns 0 and every entry reads -1.
  EXPECT_EQ(LockTargets(), std::vector<int>(6, -1));
}

TEST_F(Missiles, ForwardLockComparesBearingsWithoutWrapping) {
  Choose(0, 0);  // forward only, cone 0.4 for Vovizer
  struct Row {
    double facing, bearing;
    int locked;
  };
  const Row rows[] = {
      {0.0, 0.39, 1}, {0.0, -0.39, 1}, {0.0, 0.41, 0},
      {3.0, 2.8, 1},  {3.0, -3.1, 0},  // 0.18 rad away across the seam, yet outside the cone
      {-3.1, 3.1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.facing << " " << r.bearing);
    units.fill({});
    ClearMissileLocks();
    playerAngle = r.facing;
    PlaceUnit(5, 400.0, r.bearing);
    EXPECT_EQ(AcquireMissileLocks(1, missileLockRange), r.locked);
  }
  // Duva's cone is 1.4.
  Choose(1, 1);
  units.fill({});
  playerAngle = 0.0;
  PlaceUnit(5, 400.0, 1.3);
  // A bearing of 1.3 is outside the 0.4 cone but inside the wider one.
  EXPECT_EQ(AcquireMissileLocks(1, missileLockRange), 1);
}

// Each salvo needs a free entry. A press spends one stock and marks the next entry assigned 1.
// Four frames later that entry's missile is homing and the launch timer reads 30.
TEST_F(Missiles, ASalvoSpendsAStockOnlyWhenAnEntryCanBeArmed) {
  Choose(1, 1);  // forward kind: one missile per salvo, four entries
  PlaceUnit(12, 300.0);
  int stock = missileStock;
  for (int salvo = 0; salvo < 4; ++salvo) {
    SCOPED_TRACE(salvo);
    // A running reload refuses the key (see the next test), so it is zeroed before every press.
    missileReloadTimer = 0;
    PressMissileKey();
    EXPECT_EQ(missileStock, stock - salvo - 1);
    EXPECT_EQ(missileLocks[static_cast<size_t>(salvo)].assigned, 1);
    for (int f = 0; f < 4; ++f) HandleMissileInput();
    EXPECT_EQ(playerMissiles[static_cast<size_t>(salvo)][0].state, kMissileHoming);
    EXPECT_EQ(missileLaunchTimer, 30);
  }
  // Every entry now has its missile in flight: the fifth press is refused and costs nothing.
  missileReloadTimer = 0;
  missileLaunchTimer = 0;
  PressMissileKey();
  EXPECT_EQ(missileStock, stock - 4);
  EXPECT_EQ(noTargetWarning, 30);
  EXPECT_EQ(missileReloadTimer, 0);
  EXPECT_EQ(missileLaunchTimer, 0);
  EXPECT_EQ(LaunchedCount(), 4);
}

// Only the no-target case raises the warning. A running reload, an empty stock or darkness above
// 40 ignore the key silently. A successful press costs one stock and starts the launch timer at
// 100.
TEST_F(Missiles, TheKeyIsRefusedOrIgnored) {
  struct Row {
    const char* name;
    bool target;
    int reloadTimer, stock, darkness, warning;
  };
  const Row rows[] = {
      {"no target in range", false, 0, 4, 0, 30}, {"reload running", true, 1, 4, 0, 0},
      {"empty stock", true, 0, 0, 0, 0},          {"darkness 41", true, 0, 4, 41, 0},
      {"darkness 40 locks", true, 0, 4, 40, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Choose(0, 0);
    units.fill({});
    if (r.target) PlaceUnit(2, 300.0);
    missileReloadTimer = static_cast<uint8_t>(r.reloadTimer);
    missileStock = static_cast<uint8_t>(r.stock);
    darkness = static_cast<int8_t>(r.darkness);
    noTargetWarning = 0;
    PressMissileKey();
    // Darkness 40 still fires, so the limit is inclusive.
    bool fired = r.target && r.reloadTimer == 0 && r.stock > 0 && r.darkness <= 40;
    EXPECT_EQ(missileStock, fired ? r.stock - 1 : r.stock);
    EXPECT_EQ(missileLaunchTimer, fired ? 100 : 0);
    EXPECT_EQ(noTargetWarning, r.warning);
  }
  // With no launch running, the warning counts down by one on each call.
  noTargetWarning = 3;
  missileLaunchTimer = 0;
  HandleMissileInput();
  EXPECT_EQ(noTargetWarning, 2);
}

// Waves fall on frames 4, 8, ..., 48. Side and spread add one missile per wave. Radial adds a
// whole entry of four per wave until all six entries (24 missiles) are gone after wave 6. Forward
// launches its single missile on the first wave only.
TEST_F(Missiles, EachKindLaunchesItsWavesOnSchedule) {
  struct Row {
    int pilot, choice;
    std::vector<int> launchedAfterWave;  // missiles in flight after the wave frames 4, 8, ... 48
    int timerAfter;
  };
  const Row rows[] = {
      {0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 0},
      {1, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 0},
      {0, 1, {4, 8, 12, 16, 20, 24, 24, 24, 24, 24, 24, 24}, 0},
      {1, 1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.pilot * 2 + r.choice);
    Choose(r.pilot, r.choice);
    units.fill({});
    PlaceUnit(10, 300.0);
    PlaceUnit(11, 400.0, 0.2);
    PressMissileKey();
    ASSERT_EQ(missileLaunchTimer, 100);
    std::vector<int> seen;
    for (int frame = 1; frame <= 100; ++frame) {
      int before = LaunchedCount();
      HandleMissileInput();
      // Between wave frames the count must not change, and the launch timer must be back to 0 by
      // frame 100.
      bool waveFrame = frame % 4 == 0 && frame <= 48;
      if (waveFrame) seen.push_back(LaunchedCount());
      if (!waveFrame) {
        EXPECT_EQ(LaunchedCount(), before) << "frame " << frame;
      }
    }
    EXPECT_EQ(seen, r.launchedAfterWave);
    EXPECT_EQ(missileLaunchTimer, r.timerAfter);
  }
}

// Side waves fill entry i/2 at slot i%2. Each missile gets life 631, the player's facing and 8 px
// of sideways speed: +π/2 on wave 0, -π/2 on wave 1, and +3.5 on wave 2.
TEST_F(Missiles, LaunchPatternsSetStateLifeAndHeading) {
  // Side: drifting sideways at 8 px, swapping to the wider offset from wave 2.
  Choose(0, 0);
  playerAngle = 0.5;
  PlaceUnit(10, 300.0, 0.5);
  PressMissileKey();
  for (int f = 0; f < 12; ++f) HandleMissileInput();  // waves 0, 1, 2
  const PlayerMissile& w0 = playerMissiles[0][0];
  const PlayerMissile& w1 = playerMissiles[0][1];
  const PlayerMissile& w2 = playerMissiles[1][0];
  for (const PlayerMissile* m : {&w0, &w1, &w2}) {
    EXPECT_EQ(m->state, kMissileDrift);
    EXPECT_EQ(m->life, 631);
    EXPECT_DOUBLE_EQ(m->angle, 0.5);
    EXPECT_NEAR(std::hypot(m->vx, m->vy), 8.0, 1e-9);
  }
  EXPECT_NEAR(std::atan2(w0.vy, w0.vx), 0.5 + 1.5707963, 1e-9);
  EXPECT_NEAR(std::atan2(w1.vy, w1.vx), 0.5 - 1.5707963, 1e-9);
  // atan2 returns a value no greater than π, so 0.5 + 3.5 = 4.0 shows up as 4.0 - 2π.
  EXPECT_NEAR(std::atan2(w2.vy, w2.vx), 0.5 + 3.5 - 2 * M_PI, 1e-9);

  // Radial: a whole entry at once, coasting, spread by entry.
  Choose(0, 1);
  units.fill({});
  playerAngle = 0.0;
  PlaceUnit(10, 300.0);
  PressMissileKey();
  for (int f = 0; f < 8; ++f) HandleMissileInput();  // waves 0 and 1: entries 0 and 1
  const double g[4] = {1.5707963, 1.5707963 * 1.5, -1.5707963, -1.5707963 * 1.5};
  for (int e = 0; e < 2; ++e) {
    for (int i = 0; i < 4; ++i) {
      const PlayerMissile& m = playerMissiles[static_cast<size_t>(e)][static_cast<size_t>(i)];
      EXPECT_EQ(m.state, i % 2 == 0 ? kMissileCoastToOrbit : kMissileCoastToReacquire);
      EXPECT_EQ(m.life, 500);
      EXPECT_DOUBLE_EQ(m.savedX, (e + 25) * 20.0);
      EXPECT_NEAR(m.angle, g[i] * (1 + 0.12 * e), 1e-12);
    }
  }

  // Spread: around the bearing of the target, mirrored on odd entries.
  Choose(1, 0);
  units.fill({});
  PlaceUnit(10, 300.0, 1.0);
  PressMissileKey();
  for (int f = 0; f < 24; ++f) HandleMissileInput();  // waves 0..5: entries 0 and 1
  const double expected[2][3] = {{1.0 + 2, 1.0 - 2, 1.0 + 3},
                                 {1.0 + 2 - 0.3, 1.0 - 2 + 0.3, 1.0 + 3 - 6}};
  for (int e = 0; e < 2; ++e) {
    for (int i = 0; i < 3; ++i) {
      const PlayerMissile& m = playerMissiles[static_cast<size_t>(e)][static_cast<size_t>(i)];
      EXPECT_EQ(m.state, kMissileHoming);
      EXPECT_EQ(m.life, 601);
      EXPECT_NEAR(m.angle, expected[e][i], 1e-9);
    }
  }
}

// A missile starts at the player facing a target 2000 px straight ahead. One UpdateMissiles step
// always takes one life. Drift turns to homing when life reaches 599. The coast states hold at 470
// and switch at 469, which is 31 frames after their launch life of 500. Orbit stamps the target's
// position from life 302 but not from 303.
TEST_F(Missiles, GuidanceStateTransitions) {
  struct Row {
    const char* name;
    uint8_t state;
    int life;
    double savedX, turnRate;
    uint8_t stateAfter;
    bool stamped;  // savedX, savedY = the target's position
  };
  // The target sits straight ahead of the missile, so no steering error arises.
  const Row rows[] = {
      {"drift holds above 599", kMissileDrift, 601, 0, 0, kMissileDrift, false},
      {"drift turns homing at 599", kMissileDrift, 600, 0, 0, kMissileHoming, false},
      {"homing on target stays", kMissileHoming, 400, 0, 0, kMissileHoming, false},
      {"re-acquire locks again", kMissileReacquire, 400, 0, 0, kMissileHoming, false},
      {"coast to orbit holds 30 frames", kMissileCoastToOrbit, 471, 500, 0.1, kMissileCoastToOrbit,
       false},
      {"coast to orbit after 31", kMissileCoastToOrbit, 470, 500, 0.1, kMissileOrbit, true},
      {"coast to re-acquire after 31", kMissileCoastToReacquire, 470, 500, 0.1, kMissileReacquire,
       true},
      {"orbit stamps on phase 1", kMissileOrbit, 302, 0, 0.5, kMissileOrbit, true},
      {"orbit keeps on phase 2", kMissileOrbit, 303, 0, 0.5, kMissileOrbit, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Choose(0, 0);
    units.fill({});
    Unit& t = PlaceUnit(30, 2000.0);
    PlayerMissile& m = playerMissiles[0][0];
    m.x = playerX;
    m.y = playerY;
    m.angle = 0.0;
    m.state = r.state;
    m.life = r.life;
    m.savedX = r.savedX;
    // -5 differs from the target's y here, so an unstamped missile is told apart from a stamped
    // one.
    m.savedY = -5;
    m.turnRate = r.turnRate;
    m.speed = 3.0;
    m.target = 30;
    UpdateMissiles();
    EXPECT_EQ(m.state, r.stateAfter);
    EXPECT_EQ(m.life, r.life - 1);
    if (r.stamped) {
      EXPECT_EQ(m.savedX, t.x);
      EXPECT_EQ(m.savedY, t.y);
    } else {
      EXPECT_NE(m.savedY, t.y);
    }
    // The orbit turn rate grows from 0.5 to 0.51 in one step. A coasting turn rate decays by 0.97
    // per frame and drops to 0 when the state switches. Drift turning to homing resets the speed
    // to 1.
    if (r.stateAfter == kMissileOrbit && r.state == kMissileOrbit) {
      EXPECT_DOUBLE_EQ(m.turnRate, 0.51);
    }
    if (r.state == kMissileCoastToOrbit || r.state == kMissileCoastToReacquire) {
      EXPECT_DOUBLE_EQ(m.turnRate, r.stamped ? 0.0 : 0.1 * 0.97);
    }
    if (r.stateAfter == kMissileHoming && r.state == kMissileDrift) {
      EXPECT_EQ(m.speed, 1.0);
    }
  }
}

// Speed rises by 0.2 per frame from zero and caps at 11 on frame 55. So x advances 0.2·(1+…+54) =
// 297 px, then 11 px on each of frames 55 to 60. Two missiles at 2 each drain 4 magic per frame:
// 240 over 60 frames.
TEST_F(Missiles, SpeedGrowsToElevenAndDrainsMagic) {
  Choose(0, 0);  // drain 2 per missile
  PlaceUnit(30, 2000.0);
  for (int i = 0; i < 2; ++i) {
    PlayerMissile& m = playerMissiles[0][static_cast<size_t>(i)];
    m.state = kMissileHoming;
    m.life = 400;
    m.target = 30;
    m.x = playerX;
    m.y = playerY;
  }
  magic = 1000;
  for (int f = 0; f < 60; ++f) UpdateMissiles();
  EXPECT_EQ(magic, 1000 - 60 * 2 * 2);
  EXPECT_DOUBLE_EQ(playerMissiles[0][0].speed, 11.0);
  EXPECT_NEAR(playerMissiles[0][0].x, playerX + 0.2 * (54 * 55 / 2) + 11.0 * 6, 1e-6);
  magic = 3;
  UpdateMissiles();
  EXPECT_EQ(magic, 0) << "the gauge floors at 0";
}

// A nonzero dead state drops the missile's target and sets its life to 48. Its velocity is then
// fixed from its heading and speed of 5. It flies 48 more updates before freeing, which lowers the
// entry's count from 2 to 1 and keeps the target.
TEST_F(Missiles, AMissileWhoseTargetDiesFliesOnThenBursts) {
  Choose(0, 0);
  Unit& t = PlaceUnit(30, 2000.0);
  PlayerMissile& m = playerMissiles[2][1];
  missileLocks[2] = {30, 2};
  m.state = kMissileHoming;
  m.life = 400;
  m.target = 30;
  m.angle = 1.0;
  m.speed = 5.0;
  t.deadState = 99;
  UpdateMissiles();
  EXPECT_EQ(m.target, -1);
  EXPECT_EQ(m.life, 40 + 3 * 2 + 2 * 1);
  EXPECT_NEAR(m.vx, 5.0 * std::cos(1.0), 1e-12);
  EXPECT_NEAR(m.vy, 5.0 * std::sin(1.0), 1e-12);
  int frames = 0;
  while (m.state != kMissileFree && frames < 100) {
    UpdateMissiles();
    ++frames;
  }
  EXPECT_EQ(frames, 48);
  EXPECT_EQ(missileLocks[2].assigned, 1);
  EXPECT_EQ(missileLocks[2].target, 30) << "the entry frees itself only with its last missile";
}

// The fuse fires only once life is below 570. A side missile launched at 631 reaches 569 on frame
// 62, while a radial one starts at 500 and fires on frame 1. The target is moved beside the
// missile each frame.
TEST_F(Missiles, TheFuseArmsBelowLife570) {
  struct Row {
    int pilot, choice, fuseFrame;
  };
  // Side missiles fly 61 frames before the fuse can fire; radial ones are armed at once.
  const Row rows[] = {{0, 0, 62}, {0, 1, 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.choice);
    Choose(r.pilot, r.choice);
    units.fill({});
    Unit& t = PlaceUnit(30, 300.0);
    PressMissileKey();
    for (int f = 0; f < 4; ++f) HandleMissileInput();
    PlayerMissile& m = playerMissiles[0][0];
    ASSERT_NE(m.state, kMissileFree);
    int fused = 0;
    for (int frame = 1; frame <= 100 && fused == 0; ++frame) {
      UpdateMissiles();
      t.x = m.x + 30;  // the target keeps within reach of the missile
      t.y = m.y;
      CheckMissileProximity();
      if (m.state == kMissileFree) fused = frame;
    }
    EXPECT_EQ(fused, r.fuseFrame);
  }
}

// The reach is hit radius + 40, compared with the truncated offset and inclusive. 60.9 truncates
// to 60 and fires, while 61 does not. (36, 48) is exactly 60. With radius 0, (0.4, -0.9) truncates
// to (0, 0), while (40, 1) lies just beyond 40.
TEST_F(Missiles, TheFuseReachIsTheHitRadiusPlus40OnTheIntegerOffset) {
  struct Row {
    double dx, dy;
    int hitRadius;
    bool fires;
  };
  const Row rows[] = {
      {60.0, 0.0, 20, true},  {60.9, 0.0, 20, true}, {61.0, 0.0, 20, false},
      {36.0, 48.0, 20, true}, {0.4, -0.9, 0, true},  {40.0, 1.0, 0, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.dx << "," << r.dy);
    Choose(0, 0);
    Unit& t = PlaceUnit(30, 0.0);
    t.hitRadius = r.hitRadius;
    missileLocks[0] = {30, 1};
    PlayerMissile& m = playerMissiles[0][0];
    m.state = kMissileHoming;
    m.life = 569;
    m.target = 30;
    m.x = t.x - r.dx;
    m.y = t.y - r.dy;
    CheckMissileProximity();
    EXPECT_EQ(m.state == kMissileFree, r.fires);
    m.life = 570;
    m.state = kMissileHoming;
    m.target = 30;
    m.x = t.x;
    m.y = t.y;
    CheckMissileProximity();
    EXPECT_EQ(m.state, kMissileHoming) << "not yet armed at life 570";
  }
}

// The blast reach is hit radius + 60, exclusive: 79 px is hit and 80 px is not. Alive 2 is never
// damaged. A unit with hit radius 0 passes damage to hull section 3, named by its speed 3.0,
// instead of losing life. Each detonation frees the missile, clears its target and x, and lowers
// the entry's count; the last one also clears the entry's target.
TEST_F(Missiles, ABlastDamagesUnitsInReachAndForwardsToSections) {
  Choose(0, 0);  // damage 90
  PlayerMissile& m = playerMissiles[1][0];
  m.state = kMissileHoming;
  m.x = playerX;
  m.y = playerY;
  m.target = 4;
  missileLocks[1] = {4, 2};
  Unit& near = PlaceUnit(4, 79.0);    // within 20 + 60
  Unit& edge = PlaceUnit(5, 80.0);    // not below 80
  Unit& paired = PlaceUnit(6, 10.0);  // alive 2: never damaged
  paired.alive = 2;
  Unit& gun = PlaceUnit(7, 50.0, 2.0);  // a hull gun, section 3 in its speed
  gun.hitRadius = 0;
  gun.speed = 3.0;
  hullSections[3].hp = 500;
  DetonateMissile(0, 1);
  EXPECT_EQ(near.life, 500 - 90);
  EXPECT_EQ(edge.life, 500);
  EXPECT_EQ(paired.life, 500);
  EXPECT_EQ(gun.life, 500);
  EXPECT_EQ(hullSections[3].hp, 500 - 90);
  EXPECT_EQ(m.state, kMissileFree);
  EXPECT_EQ(m.target, -1);
  EXPECT_EQ(m.x, 0.0);
  EXPECT_EQ(missileLocks[1].assigned, 1);
  EXPECT_EQ(missileLocks[1].target, 4);
  m.x = playerX;
  m.y = playerY;
  m.state = kMissileHoming;
  DetonateMissile(0, 1);
  EXPECT_EQ(missileLocks[1].assigned, 0);
  EXPECT_EQ(missileLocks[1].target, -1);
}

// The shield record index picks the row. Missile armour with shield HP at or below 0 cuts 90 to
// 90/4 = 22. Positive shield HP, an index of -1, or an index of 25 (outside the 20 records) leave
// full damage.
TEST_F(Missiles, ArmouredBearersTakeAQuarterWhileTheirShieldIsDown) {
  struct Row {
    int record, armour, shieldHP, damage;
  };
  const Row rows[] = {
      {-1, 0, 0, 90}, {2, 0, 0, 90}, {2, 1, 0, 22}, {2, 1, -700, 22}, {2, 1, 1, 90}, {25, 1, 0, 90},
  };
  Choose(0, 0);
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.record << " " << r.armour << " " << r.shieldHP);
    shieldStates.fill({});
    Unit& u = PlaceUnit(9, 30.0);
    u.shieldIndex = static_cast<int8_t>(r.record);
    if (r.record >= 0 && r.record < 20) {
      shieldStates[static_cast<size_t>(r.record)].missileArmour = static_cast<uint8_t>(r.armour);
      shieldStates[static_cast<size_t>(r.record)].shieldHP = r.shieldHP;
    }
    EXPECT_EQ(MissileBlastDamage(9), r.damage);
  }
}

// Release clears the target of every entry aimed at 8 but keeps its missile count. Entry 0, with 2
// in flight, is skipped by the next acquisition, and entry 3 keeps 9. Clearing resets both fields
// of every entry.
TEST_F(Missiles, ReleasedLocksWaitForTheirMissiles) {
  Choose(0, 1);
  missileLocks[0] = {8, 2};
  missileLocks[2] = {8, 0};
  missileLocks[3] = {9, 1};
  ReleaseMissileLocks(8);
  EXPECT_EQ(missileLocks[0].target, -1);
  EXPECT_EQ(missileLocks[0].assigned, 2);
  EXPECT_EQ(missileLocks[2].target, -1);
  EXPECT_EQ(missileLocks[3].target, 9);
  PlaceUnit(8, 300.0);
  ASSERT_EQ(AcquireMissileLocks(0, missileLockRange), 1);
  EXPECT_EQ(LockTargets(), (std::vector<int>{-1, 8, 8, 9, 8, 8}))
      << "entry 0 is busy while its missiles fly";
  ClearMissileLocks();
  for (const MissileLock& lock : missileLocks) {
    EXPECT_EQ(lock.target, -1);
    EXPECT_EQ(lock.assigned, 0);
  }
}

// The screen position is the offset from the camera, truncated toward zero. 2000.2 - 1800.5 =
// 199.7 gives 199, and -3000 - 1800.5 gives -4800. Missiles far off screen still get a position.
TEST_F(Missiles, DrawingStoresScreenPositions) {
  Choose(0, 0);
  PlayerMissile& a = playerMissiles[0][0];
  a.state = kMissileHoming;
  a.x = 1000.7;
  a.y = 2000.2;
  PlayerMissile& far = playerMissiles[5][1];
  far.state = kMissileDrift;
  far.x = 5000.0;
  far.y = -3000.0;
  DrawMissiles(900.0, 1800.5);
  EXPECT_EQ(a.screenX, 100);
  EXPECT_EQ(a.screenY, 199);
  EXPECT_EQ(far.screenX, 4100);
  EXPECT_EQ(far.screenY, -4800);
}

}  // namespace
}  // namespace game
