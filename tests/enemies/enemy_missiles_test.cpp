#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "enemies/enemy_weapons_fixture.h"
#include "world/stage_clock.h"

namespace game {
namespace {

class EnemyMissiles : public testutil::EnemyFire {
 protected:
  // Launches and returns the slot written.
  static int Launch(int mode, double x, double y, double heading, int variant = 0, int owner = 7) {
    int slot = missileRingIndex;
    LaunchMissile(owner, mode, x, y, heading, variant);
    return slot;
  }
  // One play frame of the missiles: the update, then the draw pass that refreshes onScreen.
  static void Tick(int n = 1) {
    for (int k = 0; k < n; ++k) {
      UpdateEnemyMissiles();
      DrawEnemyMissiles(cameraX - 400.0, cameraY - 300.0);
    }
  }
  // A missile already in flight, written straight into its slot.
  static EnemyMissile& Put(int slot, int state, double x, double y, double heading) {
    EnemyMissile& m = enemyMissiles[static_cast<size_t>(slot)];
    m = EnemyMissile{};
    m.active = 1;
    m.owner = 7;
    m.state = static_cast<int8_t>(state);
    m.life = 500;
    m.hp = 6;
    m.x = x;
    m.y = y;
    m.heading = heading;
    return m;
  }
  static double Speed(const EnemyMissile& m) { return std::hypot(m.vx, m.vy); }
};

using EnemyMissilesRobust = EnemyMissiles;

TEST_F(EnemyMissiles, LaunchPhasesThenTheTurnPhaseUntilAligned) {
  // Fired from 2000 px above the player, already pointing at it.
  struct Row {
    int variant;
    int firstState;
    int chosenAtTick;  // boost leaves at once; brake needs 21 more ticks, brake-turn 41
  } rows[] = {{0, 64, 41}, {1, 66, 61}, {2, 67, 81}};
  for (const Row& r : rows) {
    ResetMissiles(0);
    missileSpeed = 5.5;
    int i = Launch(18, 1000.0, -1000.0, 1.5707963, r.variant);
    const EnemyMissile& m = enemyMissiles[static_cast<size_t>(i)];
    EXPECT_EQ(m.state, r.firstState);
    EXPECT_EQ(m.life, 860);
    EXPECT_EQ(m.hp, 6);
    Tick();
    double first = r.variant == 0 ? 0.15 : r.variant == 1 ? 7.9 : 6.0 - 0.115;
    EXPECT_NEAR(Speed(m), first, 1e-9) << r.variant;
    Tick(39);
    EXPECT_EQ(m.state, 65) << r.variant;
    Tick(r.chosenAtTick - 41);
    EXPECT_EQ(m.state, 65) << r.variant;
    Tick();
    EXPECT_EQ(m.state, 18) << r.variant;
    Tick();
    EXPECT_NEAR(Speed(m), 6.0, 1e-12);  // straight missiles fly at 6
    EXPECT_EQ(m.life, 860 - r.chosenAtTick - 1);
  }
}

TEST_F(EnemyMissiles, LaunchModesPickTheirGuidance) {
  struct Row {
    int slot, mode, state;
  } rows[] = {{0, 16, 16}, {1, 120, 20}, {2, 122, 10}, {3, 123, 0},
              {4, 123, 1}, {5, 123, 2},  {6, 4, 4},    {7, 18, 18}};
  for (const Row& r : rows) Launch(r.mode, 1000.0, -1000.0, 1.5707963);
  Place(0, kBehaviourEgg, kDrawEgg, 100, 1000.0, 3000.0);  // unit 0 straight on, behind the player
  Tick(41);
  for (const Row& r : rows)
    EXPECT_EQ(enemyMissiles[static_cast<size_t>(r.slot)].state, r.state) << r.mode;

  // The heavy missile starts in its own law, with its own life, hit points and sprite.
  int h = Launch(119, 0.0, 0.0, 0.0);
  EXPECT_EQ(enemyMissiles[static_cast<size_t>(h)].state, 21);
  EXPECT_EQ(enemyMissiles[static_cast<size_t>(h)].life, 1360);
  EXPECT_EQ(enemyMissiles[static_cast<size_t>(h)].hp, 26);
  EXPECT_EQ(enemyMissiles[static_cast<size_t>(h)].sprite, 1);
  EXPECT_EQ(units[7].liveMissiles, 9);
  EXPECT_EQ(missileLaunchCount, 9);
  // Nothing launches outside play.
  playActive = 0;
  Launch(0, 0, 0, 0);
  EXPECT_EQ(missileLaunchCount, 9);
  EXPECT_EQ(missileRingIndex, 9);
}

TEST_F(EnemyMissiles, SalvoStatesByDifficulty) {
  struct Row {
    int difficulty;
    std::vector<int> states;
  } rows[] = {
      {62, {0, 1, 2, 4, 0, 1, 2, 4, 0}},                // EASY: homing only
      {111, {0, 1, 10, 2, 4, 11, 0, 1, 12, 2, 4, 10}},  // NORMAL: every third predictive
      {17, {0, 10, 1, 11, 2, 12, 4, 10}},               // HARD: every second
  };
  for (const Row& r : rows) {
    ResetMissiles(0);
    difficultyCode = static_cast<uint8_t>(r.difficulty);
    std::vector<int> got;
    for (size_t k = 0; k < r.states.size(); ++k) got.push_back(NextSalvoState());
    EXPECT_EQ(got, r.states) << r.difficulty;
  }
  // Through whole launches on EASY: eight mode-0 missiles, none predictive.
  ResetMissiles(0);
  difficultyCode = 62;
  for (int k = 0; k < 8; ++k) Launch(0, 1000.0 + k, -1000.0, 1.5707963);
  Tick(41);
  std::vector<int> states;
  for (int k = 0; k < 8; ++k) states.push_back(enemyMissiles[static_cast<size_t>(k)].state);
  EXPECT_EQ(states, (std::vector<int>{0, 1, 2, 4, 0, 1, 2, 4}));
}

TEST_F(EnemyMissiles, GuidanceLawsOneTick) {
  // The missile sits 1000 px above the player (bearing +pi/2), far from any near miss.
  const double kBearing = std::atan2(1000.0, 0.0);
  struct Row {
    const char* what;
    int state;
    double heading, turnRate;
    int life, level, toggle;
    double zoom;
    int dark;
    double expectRate, expectTurn, expectSpeed;
  } rows[] = {
      {"homing 0", 0, kBearing - 1.0, 0.0, 500, 0, 0, 1.0, 0, 0.001, 0.001, 5.5},
      {"homing, hard-turn level", 0, kBearing - 1.75, 0.0, 500, 31, 0, 1.0, 0, 0.0015, 0.0015,
       5.5 - 0.05 * 32},
      {"homing 1 on its tick, clamped", 1, kBearing - 1.0, 0.04, 500, 0, 1, 1.0, 0, 0.035, 0.035,
       5.5},
      {"homing 2 off its tick, zoomed", 2, kBearing - 1.0, 0.0, 500, 0, 1, 0.5, 0, 0.00035, 0.00035,
       5.5},
      // The zoom scales the limit and the step, (0.004, 0.00035) at half zoom, not the result.
      {"homing 2 off its tick, zoomed, already turning", 2, kBearing - 1.0, 0.003, 500, 0, 1, 0.5,
       0, 0.00335, 0.00335, 5.5},
      {"homing 2 off its tick, zoomed, at the zoomed limit", 2, kBearing - 1.0, 0.0039, 500, 0, 1,
       0.5, 0, 0.004, 0.004, 5.5},
      {"homing 2 aligned", 2, kBearing - 0.05, 0.006, 500, 0, 1, 1.0, 0, 0.0006, 0.0006, 5.5},
      {"homing in deep darkness", 0, kBearing - 1.0, 0.02, 500, 0, 0, 1.0, 50, 0.0125, 0.0125, 5.5},
      {"feint between its tenth ticks", 4, kBearing - 1.0, 0.0, 502, 0, 0, 0.5, 0, 0.00025, 0.00025,
       5.8},
      {"predictive 10 on a third tick", 10, kBearing - 1.0, 0.0, 502, 0, 0, 1.0, 0, 0.01, 0.01,
       5.5},
      {"predictive 11 on its tick", 11, kBearing - 1.0, 0.0, 502, 0, 1, 1.0, 0, 0.014, 0.014, 5.5},
      {"predictive 12 off its tick", 12, kBearing - 1.0, 0.0, 502, 0, 1, 1.0, 0, 0.008, 0.008, 5.5},
      {"predictive between third ticks", 10, kBearing - 1.0, 0.5, 501, 0, 0, 1.0, 0, 0.5, 0.0, 3.0},
      {"straight", 18, 0.3, 0.5, 500, 0, 0, 1.0, 0, 0.5, 0.0, 6.0},
      {"coasting", -2, 0.3, 0.03, 500, 0, 0, 1.0, 0, 0.03, 0.03, 5.5},
      {"detonating: no guidance", -1, 0.3, 0.03, 500, 0, 0, 1.0, 0, 0.03, 0.0, 3.0},
  };
  for (const Row& r : rows) {
    ResetMissiles(0);
    missileSpeed = 5.5;
    EnemyMissile& m = Put(3, r.state, 1000.0, 0.0, r.heading);
    m.turnRate = r.turnRate;
    m.life = static_cast<int16_t>(r.life);
    m.phaseCounter = static_cast<uint8_t>(r.level);
    m.vx = 3.0;  // the velocity a law without guidance this tick keeps
    tickToggle = static_cast<uint8_t>(r.toggle);
    viewZoom = r.zoom;
    darkness = static_cast<int8_t>(r.dark);
    UpdateEnemyMissiles();
    EXPECT_NEAR(m.turnRate, r.expectRate, 1e-12) << r.what;
    EXPECT_NEAR(m.heading - r.heading, r.expectTurn, 1e-12) << r.what;
    EXPECT_NEAR(Speed(m), r.expectSpeed, 1e-12) << r.what;
  }
}

TEST_F(EnemyMissiles, HomingOnUnitZeroAndAHomingChase) {
  Place(0, kBehaviourEgg, kDrawEgg, 100, 0.0, 0.0);
  EnemyMissile& m = Put(2, 16, 1000.0, 0.0, 1.5707963);  // unit 0 lies at pi
  UpdateEnemyMissiles();
  EXPECT_NEAR(m.turnRate, 0.001, 1e-12);

  // A plain homing missile from 600 px off to the side closes in on a still player.
  EnemyMissile& h = Put(4, 0, 1600.0, 1000.0, 1.5707963);
  h.distanceSquared = 360000;
  int closest = 360000;
  for (int k = 0; k < 300 && h.active && h.state == 0; ++k) {
    Tick();
    if (h.distanceSquared < closest) closest = h.distanceSquared;
  }
  EXPECT_LT(closest, 4900);
}

TEST_F(EnemyMissiles, FeintBreaksOffAndComesBack) {
  // Far and roughly on target on a tenth tick: it breaks off 0.4 rad wide, countdown 90.
  const double kBearing = std::atan2(1000.0, 0.0);
  EnemyMissile& m = Put(1, 4, 1000.0, 0.0, kBearing - 0.5);
  m.life = 501;
  m.distanceSquared = 1000000;
  UpdateEnemyMissiles();
  EXPECT_EQ(m.launchMode, 90);
  EXPECT_NEAR(m.turnRate, kBearing - 0.5 + 0.5 + 0.4, 1e-12);
  EXPECT_NEAR(Speed(m), 5.8, 1e-12);
  // Countdown 90..50: swing toward the break-off heading, speed bonus (k - 70) x 0.05.
  double heading = m.heading;
  UpdateEnemyMissiles();
  EXPECT_EQ(m.launchMode, 89);
  EXPECT_NEAR(m.heading - heading, AngleDifference(heading, kBearing + 0.4) * 0.1, 1e-12);
  EXPECT_NEAR(Speed(m), 5.5 + 20 * 0.05, 1e-12);
  // 49..35: a clamped turn back toward the player at +0.5.
  m.launchMode = 49;
  UpdateEnemyMissiles();
  EXPECT_NEAR(Speed(m), 6.0, 1e-12);
  EXPECT_EQ(m.turnRate, 0.0);
  // 34..1: it homes again and burns an extra tick of life.
  m.launchMode = 34;
  int life = m.life;
  UpdateEnemyMissiles();
  EXPECT_EQ(m.life, life - 2);
  EXPECT_NEAR(Speed(m), 5.5, 1e-12);
  EXPECT_EQ(m.launchMode, 33);
}

TEST_F(EnemyMissiles, SteadyFlightCountJumpsFrom30To120) {
  struct Row {
    int start, onScreen, expected;
  } rows[] = {{0, 1, 1},     {29, 1, 30}, {30, 1, 120}, {239, 1, 240},
              {240, 1, 240}, {5, 0, 4},   {0, 0, 0}};
  for (const Row& r : rows) {
    EnemyMissile& m = Put(2, 0, 1000.0, 0.0, std::atan2(1000.0, 0.0));  // dead on target
    m.onScreen = static_cast<uint8_t>(r.onScreen);
    m.nearMissTimer = static_cast<uint8_t>(r.start);
    UpdateEnemyMissiles();
    EXPECT_EQ(m.nearMissTimer, r.expected) << r.start << " " << r.onScreen;
  }
}

TEST_F(EnemyMissiles, OvershootingMissilesSelfDestructLater) {
  // 50..70 px past the player and flying away from it (bearing error pi).
  struct Row {
    int slot;
    int steady;
    int distanceSquared;
    bool evaded;
    int state;
  } rows[] = {
      {0, 0, 4800, true, -1},   {3, 0, 4800, true, -2},   {6, 0, 4900, false, 0},
      {3, 120, 4800, false, 0}, {3, 120, 4600, true, -2},  // steady: radius trunc(300 - (pi - 1.6)
                                                           // x 150) = 68
  };
  for (const Row& r : rows) {
    ResetMissiles(0);
    missileSpeed = 5.5;
    units[7].liveMissiles = 1;
    EnemyMissile& m = Put(r.slot, 0, 1000.0, 1060.0, 1.5707963);
    m.distanceSquared = r.distanceSquared;
    m.nearMissTimer = static_cast<uint8_t>(r.steady);
    UpdateEnemyMissiles();
    EXPECT_EQ(m.state, r.state) << r.slot << " " << r.distanceSquared;
    if (!r.evaded) continue;
    EXPECT_EQ(m.life, 30);
    Tick(29);
    EXPECT_EQ(m.active, 1);
    EXPECT_EQ(units[7].liveMissiles, 1);
    Tick();
    EXPECT_EQ(m.active, 0);
    EXPECT_EQ(units[7].liveMissiles, 0);
  }
}

TEST_F(EnemyMissiles, EvasionPaysTheEvadeScore) {
  // A predictive missile whose near-miss window runs and whose bearing error passes 1.8.
  EnemyMissile& p = Put(0, 10, 1000.0, 1030.0, 1.5707963);
  p.life = 502;
  p.nearMissTimer = 5;
  p.evadeScore = 37;
  UpdateEnemyMissiles();
  EXPECT_EQ(p.state, -1);
  EXPECT_EQ(p.life, 30);
  EXPECT_EQ(stageScores[0], 37);
  EXPECT_EQ(missilesEvaded, 1);
  EXPECT_EQ(effects[0].type, 1);  // the hit flash at the missile

  // A homing missile that has kept turning hard for 181 ticks counts as evaded by circling.
  EnemyMissile& h = Put(5, 1, 1000.0, 0.0, std::atan2(1000.0, 0.0) - 1.5);
  h.hardTurnTicks = 180;
  h.evadeScore = 12;
  UpdateEnemyMissiles();
  EXPECT_EQ(h.state, -2);
  EXPECT_EQ(h.life, 30);
  EXPECT_EQ(h.hardTurnTicks, 0);
  EXPECT_EQ(stageScores[0], 37 + 12);
  EXPECT_EQ(missilesEvaded, 2);

  // The alert bars raise the evade score: 1 within 1000 px, then growing within 150 px.
  struct Row {
    int distanceSquared, tick, before, after;
  } rows[] = {{2000000, 0, 0, 0}, {500000, 0, 0, 1},    {500000, 0, 5, 5},    {10000, 0, 1, 3},
              {10000, 1, 1, 1},   {10000, 0, 199, 201}, {10000, 0, 200, 200}, {22500, 0, 7, 7}};
  for (const Row& r : rows) {
    EnemyMissile& m = Put(9, 0, 0.0, 0.0, 0.0);
    m.distanceSquared = r.distanceSquared;
    m.evadeScore = static_cast<uint8_t>(r.before);
    liveMissileList[0] = 9;
    liveMissileCount = 1;
    tick6 = static_cast<uint8_t>(r.tick);
    DrawMissileAlerts();
    EXPECT_EQ(m.evadeScore, r.after) << r.distanceSquared << " " << r.before;
  }
}

TEST_F(EnemyMissiles, ShootDownByThePlayersWeapons) {
  struct Row {
    const char* what;
    int onScreen, hp, damage;
    double distance;
    int hit;
    bool destroyed;
  } rows[] = {
      {"killed", 1, 6, 10, 5.0, 1, true},
      {"wounded", 1, 6, 1, 5.0, 1, false},
      {"off screen", 0, 6, 10, 5.0, 0, false},
      {"just out of reach", 1, 6, 10, 10.0, 0, false},
      {"heavy missile, heavy blow", 1, 26, 200, 0.0, 1, true},
  };
  for (const Row& r : rows) {
    stageScores[0] = 0;
    missilesShotDown = 0;
    EnemyMissile& m = Put(4, 0, 1000.0, 1000.0, 0.0);
    m.onScreen = static_cast<uint8_t>(r.onScreen);
    m.hp = static_cast<int8_t>(r.hp);
    m.evadeScore = 9;
    EXPECT_EQ(DamageMissile(4, 0, r.damage, 1000.0 + r.distance, 1000.0), r.hit) << r.what;
    EXPECT_EQ(m.active == 0, r.destroyed) << r.what;
    EXPECT_EQ(missilesShotDown, r.destroyed ? 1 : 0) << r.what;
    EXPECT_EQ(stageScores[0], r.destroyed ? 9 : 0) << r.what;
  }
  EXPECT_EQ(DamageMissile(50, 100, 1, 0, 0), 0);
  EXPECT_EQ(DamageMissile(-1, 100, 1, 0, 0), 0);

  // A missile burst clears every on-screen missile within radius + 20.
  missilesShotDown = 0;
  Put(1, 0, 1000.0, 1000.0, 0.0).onScreen = 1;
  Put(2, 0, 1069.0, 1000.0, 0.0).onScreen = 1;
  Put(3, 0, 1071.0, 1000.0, 0.0).onScreen = 1;
  Put(5, 0, 1000.0, 1010.0, 0.0).onScreen = 0;
  ClearMissilesInRadius(50, 1000.0, 1000.0);
  EXPECT_EQ(enemyMissiles[1].active + enemyMissiles[2].active, 0);
  EXPECT_EQ(enemyMissiles[3].active + enemyMissiles[5].active, 2);
  EXPECT_EQ(missilesShotDown, 2);
}

// Every payout of a missile at the largest values it can carry (an evade score of 255, a clock of
// 255 hundreds): the evade score and the clock bonus (a quarter of ComputeMissileBonus for an
// evasion, half for a shoot-down, of 30 or of the missile's life) reach the score whole, and a
// score near the top stops at the limit.
TEST_F(EnemyMissiles, PayoutsAtTheLargestValuesReachTheScoreWhole) {
  timeLeftHundreds = 255;  // ComputeMissileBonus: 15968 up to n = 100, 12551 at 150
  struct Row {
    const char* what;
    void (*pay)();
    int points;
    int evaded, shotDown;
  } rows[] = {
      {"predictive near miss (n = 30)",
       [] {
         EnemyMissile& m = Put(0, 10, 1000.0, 1030.0, 1.5707963);
         m.life = 502;
         m.nearMissTimer = 5;
         m.evadeScore = 255;
         UpdateEnemyMissiles();
       },
       255 + 15968 / 4, 1, 0},
      {"homing missile circling (n = life)",
       [] {
         EnemyMissile& m = Put(5, 1, 1000.0, 0.0, std::atan2(1000.0, 0.0) - 1.5);
         m.life = 151;  // 150 once the tick's turn has counted
         m.hardTurnTicks = 180;
         m.evadeScore = 255;
         UpdateEnemyMissiles();
       },
       255 + 12551 / 4, 1, 0},
      {"shot down (n = life)",
       [] {
         EnemyMissile& m = Put(4, 0, 1000.0, 1000.0, 0.0);
         m.onScreen = 1;
         m.life = 150;
         m.evadeScore = 255;
         DamageMissile(4, 0, 10, 1005.0, 1000.0);
       },
       255 + 12551 / 2, 0, 1},
  };
  for (const Row& r : rows) {
    for (int32_t before : {1000, kScoreLimit - r.points, kScoreLimit - 1}) {
      SCOPED_TRACE(std::string(r.what) + ", from " + std::to_string(before));
      enemyMissiles.fill(EnemyMissile{});
      stageScores[0] = before;
      missilesEvaded = 0;
      missilesShotDown = 0;
      r.pay();
      EXPECT_EQ(stageScores[0], std::min<int64_t>(int64_t{before} + r.points, kScoreLimit));
      EXPECT_EQ(missilesEvaded, r.evaded);
      EXPECT_EQ(missilesShotDown, r.shotDown);
    }
  }
}

TEST_F(EnemyMissiles, WhatTheShieldsAnswerDoes) {
  struct Row {
    int result;
    int spent;
    int shieldLoss;
    int shotDown;
    int knockback;
    double circleRadius;  // 70 while the unit is out (thrown, hovering, striking)
  } rows[] = {{0, 0, 0, 0, 0, 70.0},
              {1, 1, 200, 0, 20, 70.0},
              {2, 1, 0, 1, 0, 70.0}};  // 2: blocked by the thrown unit
  for (const Row& r : rows) {
    InitPlayerVitals(111, 1);
    shieldCircles[0].radius = r.circleRadius;
    missilesShotDown = 0;
    knockbackFrames = 0;
    stageScores[0] = 0;
    targetLog.fill(TargetLog{});
    targetLog[2] = {-1, 0, 90, 1};
    EnemyMissile& m = Put(4, 0, 1000.0, 950.0, 0.0);
    m.evadeScore = 21;
    EXPECT_EQ(ApplyMissileHit(4, r.result), r.spent);
    EXPECT_EQ(ShieldLost(), r.shieldLoss) << r.result;
    EXPECT_EQ(missilesShotDown, r.shotDown) << r.result;
    EXPECT_EQ(stageScores[0], r.shotDown ? 21 : 0) << r.result;
    EXPECT_EQ(knockbackFrames, r.knockback) << r.result;
    if (r.result == 2) {
      EXPECT_EQ(targetLog[4].active, 1);
      EXPECT_EQ(targetLog[4].timer, 140);
      EXPECT_EQ(targetLog[2].active, 0);
    }
  }

  // A contact on the resting shield costs the player contact damage, is no shoot-down, and
  // lengthens a running knock by 6 ticks up to 60.
  InitPlayerVitals(111, 1);
  missilesShotDown = 0;
  stageScores[0] = 0;
  shieldCircles[0].radius = 40.0;
  shieldKnock[0].timer = 57;
  EnemyMissile& m = Put(4, 0, 1000.0, 950.0, 0.0);
  m.evadeScore = 21;
  EXPECT_EQ(ApplyMissileHit(4, 2), 1);
  EXPECT_GT(ShieldLost(), 0);
  EXPECT_EQ(missilesShotDown, 0);
  EXPECT_EQ(stageScores[0], 0);
  EXPECT_EQ(shieldKnock[0].timer, 60);
}

TEST_F(EnemyMissiles, AHitChainsToNeighboursOnlyWhenZoomedOut) {
  struct Row {
    double zoom;
    bool chained;
  } rows[] = {{0.8, true}, {0.9, false}, {1.0, false}};
  for (const Row& r : rows) {
    InitPlayerVitals(111, 1);
    viewZoom = r.zoom;
    Put(0, 0, 1000.0, 950.0, 0.0).onScreen = 1;
    Put(5, 0, 1050.0, 950.0, 0.0).onScreen = 1;   // 50 px away
    Put(6, 0, 1000.0, 1049.0, 0.0).onScreen = 1;  // 99 px away
    Put(7, 0, 1150.0, 950.0, 0.0).onScreen = 1;   // 150 px away
    Put(8, -2, 1010.0, 950.0, 0.0).onScreen = 1;  // evaded already
    Put(9, 0, 1020.0, 950.0, 0.0).onScreen = 0;   // off screen
    ApplyMissileHit(0, 1);
    EXPECT_EQ(enemyMissiles[5].state, r.chained ? -1 : 0) << r.zoom;
    EXPECT_EQ(enemyMissiles[5].life, r.chained ? 5 % 4 * 4 + 12 : 500) << r.zoom;
    EXPECT_EQ(enemyMissiles[6].life, r.chained ? 6 % 4 * 4 + 12 : 500) << r.zoom;
    EXPECT_EQ(enemyMissiles[7].state, 0);
    EXPECT_EQ(enemyMissiles[8].state, -2);
    EXPECT_EQ(enemyMissiles[9].state, 0);
  }
}

TEST_F(EnemyMissiles, HardTurningMissilesStrikeTerrain) {
  PlaceRock(40, 40, 0, 0);  // (2000, 2000), hp 250, radius 44
  const double kBearing = std::atan2(-1000.0, -1000.0);
  struct Row {
    int state;
    double heading;
    bool destroyed;
  } rows[] = {{0, kBearing, false},
              {0, kBearing + 1.3, true},
              {4, kBearing + 1.3, true},
              {10, kBearing + 1.3, false}};
  for (const Row& r : rows) {
    int hp = mapObjects[0].hp;
    EnemyMissile& m = Put(3, r.state, 2000.0, 2000.0, r.heading);
    m.life = 502;
    UpdateEnemyMissiles();
    EXPECT_EQ(m.active == 0, r.destroyed) << r.state << " " << r.heading;
    EXPECT_EQ(hp - mapObjects[0].hp, r.destroyed ? 20 : 0);
  }
}

TEST_F(EnemyMissiles, DetonateAllAndByOwner) {
  for (int k = 0; k < 3; ++k) Launch(0, 1000.0, -1000.0, 1.5707963, 0, 7);
  Launch(0, 1000.0, -1000.0, 1.5707963, 0, 8);
  Tick(5);
  enemyMissiles[2].state = -2;
  DetonateMissilesOfOwner(7);
  EXPECT_EQ(enemyMissiles[0].state, -1);
  EXPECT_EQ(enemyMissiles[0].life, 30);
  EXPECT_EQ(enemyMissiles[2].state, -2);  // already evaded: left alone
  EXPECT_EQ(enemyMissiles[3].state, 64);  // another owner

  DetonateAllMissiles();
  for (int k = 0; k < 4; ++k) EXPECT_EQ(enemyMissiles[static_cast<size_t>(k)].life, 30);
  EXPECT_EQ(enemyMissiles[3].state, -1);
  Tick(29);
  EXPECT_EQ(liveMissileCount, 4);
  Tick();
  EXPECT_EQ(liveMissileCount, 0);
  for (const EnemyMissile& m : enemyMissiles) EXPECT_EQ(m.active, 0);
  EXPECT_EQ(units[7].liveMissiles, 0);
  EXPECT_EQ(units[8].liveMissiles, 0);
}

TEST_F(EnemyMissiles, SplittingMissilesTakeTurns) {
  units[7].liveMissiles = 2;
  EnemyMissile& a = Put(0, 20, 1000.0, 900.0, 1.5707963);
  EnemyMissile& b = Put(1, 20, 900.0, 1000.0, 0.0);
  a.distanceSquared = b.distanceSquared = 10000;
  missileRingIndex = 2;
  UpdateEnemyMissiles();
  EXPECT_EQ(a.active, 0);
  EXPECT_EQ(b.state, 20);
  EXPECT_EQ(splitCooldown, 25);
  EXPECT_EQ(missileLaunchCount, 3);
  EXPECT_EQ(units[7].liveMissiles, 4);
  EXPECT_EQ(enemyMissiles[2].state, 67);
  EXPECT_EQ(enemyMissiles[3].state, 64);
  EXPECT_EQ(enemyMissiles[4].state, 67);
  // Launched this frame, they already took one step of their phase (a brake-turn turns 0.045 at
  // most).
  EXPECT_NEAR(enemyMissiles[2].heading, 1.5707963 + 2.2, 0.046);
  EXPECT_NEAR(enemyMissiles[3].heading, 1.5707963, 1e-12);
  EXPECT_NEAR(enemyMissiles[4].heading, 1.5707963 - 2.2, 0.046);
  // The second splits once the shared cooldown has run out.
  splitCooldown = 1;
  b.distanceSquared = 10000;
  UpdateEnemyMissiles();
  EXPECT_EQ(b.active, 0);
  EXPECT_EQ(splitCooldown, 25 + 1 * 1);
  EXPECT_EQ(missileLaunchCount, 6);
}

TEST_F(EnemyMissiles, HeavyMissileSideLaunchesByDifficulty) {
  struct Row {
    int difficulty;
    int launches;
  } rows[] = {{62, 14}, {111, 18}, {17, 18}};
  for (const Row& r : rows) {
    ResetMissiles(0);
    missileSpeed = 5.5;
    difficultyCode = static_cast<uint8_t>(r.difficulty);
    int h = Launch(119, 3000.0, 3000.0, 0.0);
    EnemyMissile& m = enemyMissiles[static_cast<size_t>(h)];
    m.distanceSquared = 100000;  // within 400 px: it opens on the first tick
    UpdateEnemyMissiles();
    EXPECT_EQ(m.phaseCounter, 1);
    int base = missileLaunchCount;
    for (int k = 2; k <= 90; ++k) UpdateEnemyMissiles();
    EXPECT_EQ(m.phaseCounter, 90);
    EXPECT_EQ(m.active, 1);
    UpdateEnemyMissiles();  // k = 91: the last pairs, then it bursts
    EXPECT_EQ(m.active, 0) << r.difficulty;
    EXPECT_EQ(missileLaunchCount - base, r.launches) << r.difficulty;
  }
}

TEST_F(EnemyMissiles, SpeedEasesTowardTheZoomAndTheLiveList) {
  ResetMissiles(0);
  EXPECT_EQ(missileSpeed, 6.0);
  zoomCopy = 1.0;  // toward 5.5
  UpdateEnemyMissiles();
  EXPECT_NEAR(missileSpeed, 5.95, 1e-12);
  zoomCopy = 0.5;  // toward 9.8
  UpdateEnemyMissiles();
  EXPECT_NEAR(missileSpeed, 5.957, 1e-12);

  Put(4, 18, 1000.0, 900.0, 0.0);
  Put(9, 18, 1100.0, 1000.0, 0.0);
  UpdateEnemyMissiles();
  EXPECT_EQ(liveMissileCount, 2);
  EXPECT_EQ(liveMissileList[0], 4);
  EXPECT_EQ(liveMissileList[1], 9);
  EXPECT_NEAR(enemyMissiles[4].alertAngle, std::atan2(-100.0, 6.0), 1e-9);
  EXPECT_EQ(enemyMissiles[9].distanceSquared, 106 * 106);
}

TEST_F(EnemyMissilesRobust, AFarMissileNeverReadsAsNear) {
  // 60000 px away the squared distance would not fit 32 bits.
  EnemyMissile& m = Put(4, 18, 61000.0, 1000.0, 0.0);
  UpdateEnemyMissiles();
  EXPECT_EQ(m.distanceSquared, 100000000);
  liveMissileList[0] = 4;
  liveMissileCount = 1;
  DrawMissileAlerts();
  EXPECT_EQ(m.evadeScore, 0);
}

TEST_F(EnemyMissiles, ScriptedMissileAndReset) {
  Place(0, kBehaviourEgg, kDrawEgg, 100, 500.0, 600.0).heading = 1.0;
  LaunchScriptedMissile();
  EXPECT_EQ(enemyMissiles[0].sprite, 1);
  EXPECT_EQ(enemyMissiles[0].launchMode, 18);
  EXPECT_NEAR(enemyMissiles[0].heading, 1.0 - 0.86, 1e-12);
  EXPECT_EQ(enemyMissiles[0].x, 500.0);

  Place(3, kBehaviourFighter, kDrawFighter, 50).liveMissiles = 4;
  units[4].liveMissiles = 4;  // not alive: left as it is
  missileSpeed = 9.0;
  ResetMissiles(0);
  EXPECT_EQ(enemyMissiles[0].active, 0);
  EXPECT_EQ(enemyMissiles[0].owner, -1);
  EXPECT_EQ(enemyMissiles[0].state, -1);
  EXPECT_EQ(enemyMissiles[0].distanceSquared, 100000000);
  EXPECT_EQ(units[3].liveMissiles, 0);
  EXPECT_EQ(units[4].liveMissiles, 4);
  EXPECT_EQ(missileSpeed, 6.0);
  EXPECT_EQ(missileLaunchCount, 0);
}

}  // namespace
}  // namespace game
