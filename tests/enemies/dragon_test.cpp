/*
 * Tests the dragon boss on a bare unit table. They cover the spawn layout for each difficulty,
 * parts breaking below the threshold and dropping coins, the body chain and tail swing, wing
 * posing and the white flash, missile, bullet and aimed-shot schedules, random numbers used by the
 * draw pass, and draw counters under pause. SetUp resets every shared global the dragon code
 * reads: items, missiles, shots, bullets, spark cooldown and wave counter. Play is left off, so
 * any test that needs launches sets playActive itself. Part and Slot map a part index to its unit
 * slot through kDragonFirstSlot.
 */
#include "enemies/dragon.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "enemies/enemy_missiles.h"
#include "enemies/enemy_weapons.h"
#include "enemies/units.h"
#include "frame/geometry.h"
#include "kit/random.h"
#include "units_fixture.h"
#include "world/effects.h"
#include "world/items.h"
#include "world/stage_pause.h"

namespace game {
namespace {

class Dragon : public testutil::UnitTable {
 protected:
  void SetUp() override {
    UnitTable::SetUp();
    // Pivots are set up before any test spawns a dragon.
    InitDragonPivots();
    // 111 is the difficulty whose coin drop is labelled NORMAL below.
    difficultyCode = 111;
    playActive = 0;
    pauseOpen = 0;
    items.fill(Item{});
    itemIndex = 0;
    enemyMissiles.fill(EnemyMissile{});
    missileRingIndex = 0;
    aimedShots.fill(AimedShot{});
    enemyBullets.fill(EnemyBullet{});
    dragonSparkCooldown = 0;
    dragonWaveCounter = 0;
    flashIntensity = 0;
  }
  void TearDown() override {
    // These flags are globals, so they are cleared here and never leak into the next test.
    playActive = 0;
    pauseOpen = 0;
    UnitTable::TearDown();
  }
  static Unit& Part(int p) { return units[static_cast<size_t>(p + kDragonFirstSlot)]; }
  static int Slot(int p) { return p + kDragonFirstSlot; }
  static int Coins() {
    int n = 0;
    // A coin counts only while its item is active.
    for (const Item& it : items) n += it.active != 0 ? 1 : 0;
    return n;
  }
  static int AimedShotsLive() {
    int n = 0;
    for (const AimedShot& s : aimedShots) n += s.active != 0 ? 1 : 0;
    return n;
  }
  static int BulletsLive() {
    int n = 0;
    // A bullet counts as live when its kind is nonzero.
    for (const EnemyBullet& b : enemyBullets) n += b.kind != 0 ? 1 : 0;
    return n;
  }
};

TEST_F(Dragon, SpawnSetsUpTwentyPartsByDifficulty) {
  struct Case {
    uint8_t code;
    int threshold;
  };
  // Code 0 is not a known difficulty, and it gets the same 5250 threshold as 111.
  for (Case c : {Case{62, 5400}, Case{111, 5250}, Case{17, 5100}, Case{0, 5250}}) {
    SCOPED_TRACE(static_cast<int>(c.code));
    units.fill(Unit{});
    difficultyCode = c.code;
    // Starting from 2 shows the spawn adds 9 targets: red parts 1 to 7, 17 and 18.
    targetsLeft = 2;
    dragonAttacksEnabled = 0;
    SpawnDragon(11500, 61000);
    EXPECT_EQ(dragonBreakThreshold, c.threshold);
    EXPECT_EQ(dragonAttacksEnabled, 1);
    EXPECT_EQ(targetsLeft, 2 + 9);
    // The leader has no slot entry (255), and parts 1 to 19 map to consecutive slots.
    EXPECT_EQ(dragonPartSlot[0], 255);
    // Link length from each part to the one before it, stored in kindParam; parts 14 to 19 have
    // none.
    const std::vector<int> lengths{0,   152, 108, 60, 120, 100, 70, 90, 100, 110,
                                   120, 100, 90,  90, 0,   0,   0,  0,  0,   0};
    for (int p = 0; p < kDragonPartCount; ++p) {
      SCOPED_TRACE(p);
      const Unit& u = Part(p);
      // Parts 0 and 19 are ghosts: no hit radius, deadState 99 and life -250.
      bool ghost = p == 0 || p == 19;
      bool red = (p >= 1 && p <= 7) || p == 17 || p == 18;
      if (p >= 1) {
        EXPECT_EQ(dragonPartSlot[static_cast<size_t>(p)], Slot(p));
      }
      EXPECT_EQ(u.alive, p == 3 ? 1 : 2);
      EXPECT_EQ(u.state, p);
      EXPECT_EQ(u.behaviour, kBehaviourDragonPart);
      EXPECT_EQ(u.drawKind, p == 19 ? kDrawWholeDragon : kDrawDragonPart);
      EXPECT_DOUBLE_EQ(u.x, 11500);
      // Parts start in a column 300 px apart, all heading -pi/2.
      EXPECT_DOUBLE_EQ(u.y, 61000 + 300.0 * p);
      EXPECT_DOUBLE_EQ(u.heading, -kPi / 2);
      EXPECT_EQ(u.kindParam, lengths[static_cast<size_t>(p)]);
      EXPECT_EQ(u.hitRadius, ghost ? 0 : 30);
      EXPECT_EQ(u.deadState, ghost ? 99 : 0);
      // Tail pieces 8 to 16 start with 5750 life, and the other solid parts start with 6000.
      EXPECT_EQ(u.life, ghost ? -250 : (p >= 8 && p <= 16 ? 5750 : 6000));
      EXPECT_EQ(u.objective, red ? 1 : 0);
      EXPECT_EQ(u.slotClass, 13);
      EXPECT_EQ(u.category, 4);
      EXPECT_EQ(u.route, p == 0 ? 0 : -1);
    }
  }
}

TEST_F(Dragon, PartsBreakBelowTheThreshold) {
  struct Case {
    const char* what;
    int part;
    int life;
    int attacks;
    bool breaks;
  };
  // Below the threshold means strictly less. With attacks off, a body segment breaks at any life,
  // but a wing never does.
  const Case cases[] = {
      {"red segment below", 2, 5249, 1, true},
      {"red segment at the threshold", 2, 5250, 1, false},
      {"segment with attacks off", 6, 5000, 0, true},
      {"tail piece (not red)", 10, 5100, 1, true},
      {"wing below", 17, 5249, 1, true},
      {"wing at the threshold", 18, 5250, 1, false},
      {"wing with attacks off", 17, 5000, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    units.fill(Unit{});
    items.fill(Item{});
    SpawnDragon(1000, 1000);
    int before = targetsLeft;
    dragonAttacksEnabled = static_cast<uint8_t>(c.attacks);
    Unit& u = Part(c.part);
    // Only the part's life is set; breaking happens inside its own update.
    u.life = static_cast<int16_t>(c.life);
    UpdateDragonPart(Slot(c.part));
    bool red = u.objective != 0;
    if (c.breaks) {
      EXPECT_EQ(u.life, 0);
      EXPECT_EQ(u.deadState, 99);
      // A broken body part keeps a hit radius of 1, while a broken wing keeps 30.
      EXPECT_EQ(u.hitRadius, c.part >= 17 ? 30 : 1);
      EXPECT_EQ(targetsLeft, before - (red ? 1 : 0));
      EXPECT_EQ(Coins(), 16);  // NORMAL: 8 x 1 + 8
    } else {
      EXPECT_EQ(u.life, c.life);
      EXPECT_EQ(u.deadState, 0);
      EXPECT_EQ(targetsLeft, before);
      EXPECT_EQ(Coins(), 0);
    }
    // A broken part never breaks twice.
    int afterFirst = Coins();
    // After a break, life is 0 and deadState is 99, so a second update pays no coins.
    UpdateDragonPart(Slot(c.part));
    EXPECT_EQ(Coins(), afterFirst);
  }
}

TEST_F(Dragon, RaisedThresholdLiftsRedTargetsOnly) {
  // Difficulty 62 gives the 5400 threshold, and raising it adds 500 to make 5900.
  difficultyCode = 62;
  SpawnDragon(1000, 1000);
  ASSERT_EQ(dragonBreakThreshold, 5400);
  Part(1).life = 5300;   // red, below the new threshold: lifted
  Part(2).life = 6000;   // red, above it: kept
  Part(10).life = 5500;  // not red: kept, and it breaks on its next update
  Part(5).life = 0;      // already broken: kept
  Unit& other = Place(40, kBehaviourFighter, kDrawFighter, 100);
  other.objective = 1;  // a red target past slot 29 is not looked at
  RaiseDragonBreakThreshold();
  EXPECT_EQ(dragonBreakThreshold, 5900);
  EXPECT_EQ(Part(1).life, 5900);
  EXPECT_EQ(Part(2).life, 6000);
  EXPECT_EQ(Part(10).life, 5500);
  EXPECT_EQ(Part(5).life, 0);
  EXPECT_EQ(other.life, 100);
  // Part 1's life now equals the threshold and is not below it, so it stays whole.
  UpdateDragonPart(Slot(1));
  EXPECT_EQ(Part(1).deadState, 0);
  EXPECT_EQ(Part(1).life, 5900);
  // Part 10 was not lifted, and 5500 is below 5900, so it breaks.
  UpdateDragonPart(Slot(10));
  EXPECT_EQ(Part(10).deadState, 99);
}

TEST_F(Dragon, SegmentsFollowTheChainAndTheTailSwings) {
  SpawnDragon(1000, 1000);
  Unit& leader = Part(0);
  leader.x = 3000;
  leader.y = 2000;
  // Parts update head to tail, so each one follows a predecessor that has already moved.
  for (int p = 1; p <= 14; ++p) UpdateDragonPart(Slot(p));
  for (int p = 1; p <= 14; ++p) {
    SCOPED_TRACE(p);
    const Unit& u = Part(p);
    const Unit& before = Part(p - 1);
    // Each part sits exactly its link length from the one before it. Parts 13 and 14 have length 0
    // and lie on their predecessor, so the angle check is skipped for them.
    EXPECT_NEAR(Distance(u.x, u.y, before.x, before.y), u.kindParam, 1e-6);
    if (u.kindParam > 0) {
      EXPECT_NEAR(AngleBetween(before.x, before.y, u.x, u.y), u.heading, 1e-9);
    }
  }
  // The head points at the leader's new place, 152 px behind it.
  EXPECT_NEAR(Part(1).heading, AngleBetween(3000, 2000, 1000, 1300), 1e-12);

  // One swing cycle: +1 per frame for timer 21..59, -1 for 98..136, by (19 - part) / 1000.
  for (int part : {8, 9, 12, 13}) {
    SCOPED_TRACE(part);
    Unit& u = Part(part);
    u.heading = 0;
    u.timer = 0;
    double peak = 0;
    double trough = 0;
    for (int i = 0; i < 244; ++i) {
      SwingDragonTail(Slot(part), part);
      if (u.timer == 60) peak = u.heading;
      if (u.timer == 137) trough = u.heading;
    }
    // Parts 8 and 13 lie outside 9 to 12 and never swing. For example, part 9 steps 0.010, so its
    // peak is 39 x 0.010 = 0.39.
    double step = part >= 9 && part <= 12 ? (19 - part) * 0.001 : 0.0;
    EXPECT_NEAR(peak, 39 * step, 1e-12);
    EXPECT_NEAR(trough, 0.0, 1e-12);
    EXPECT_EQ(u.timer, 0);  // a full cycle ends where it began
  }
  Unit& nine = Part(9);
  // Timer 243 is the last frame of the 244-frame cycle, so it wraps to 0.
  nine.timer = 243;
  SwingDragonTail(Slot(9), 9);
  EXPECT_EQ(nine.timer, 0);
}

TEST_F(Dragon, WingsAndRootsArePosedOnTheChest) {
  SpawnDragon(1000, 1000);
  Unit& chest = Part(4);
  chest.x = 2000;
  chest.y = 1500;
  chest.heading = 0.7;
  // Parts 15 and 16 copy the chest's x and heading, with no hit radius and no life.
  for (int p : {15, 16}) {
    UpdateDragonPart(Slot(p));
    EXPECT_DOUBLE_EQ(Part(p).x, 2000);
    EXPECT_DOUBLE_EQ(Part(p).heading, 0.7);
    EXPECT_EQ(Part(p).hitRadius, 0);
    EXPECT_EQ(Part(p).life, 0);
  }
  // Side 1 is part 17. Each wing sits 270 px from the chest at heading minus side x 0.9, and its
  // tip target lies 280 px back along heading plus side x 0.08.
  for (int side : {1, -1}) {
    int p = side == 1 ? 17 : 18;
    UpdateDragonPart(Slot(p));
    const Unit& w = Part(p);
    EXPECT_NEAR(w.x, 2000 + 270 * std::cos(0.7 - side * 0.9), 1e-9);
    EXPECT_NEAR(w.y, 1500 + 270 * std::sin(0.7 - side * 0.9), 1e-9);
    EXPECT_NEAR(w.targetX, w.x - 280 * std::cos(0.7 + side * 0.08), 1e-9);
    EXPECT_NEAR(w.targetY, w.y - 280 * std::sin(0.7 + side * 0.08), 1e-9);
  }
  // A visible wing tip near the player flashes the screen white, at most 120.
  Unit& w = Part(17);
  w.visible = 1;
  // This puts the player 50 px to the right of wing 17's tip.
  playerX = 2000 + 270 * std::cos(0.7 - 0.9) - 280 * std::cos(0.78) + 50;
  playerY = 1500 + 270 * std::sin(0.7 - 0.9) - 280 * std::sin(0.78);
  UpdateDragonPart(Slot(17));
  EXPECT_EQ(flashIntensity, 120);
  EXPECT_EQ(flashFade, 20);
}

TEST_F(Dragon, ChestAndTorsoMissileSchedules) {
  struct Case {
    int part;
    int life;
    std::vector<std::vector<int>> volleys;  // per burstCount that fires: the side distances
  };
  // burstCount -> distances of the pairs launched at it
  const Case cases[] = {
      {4, 6000, {{18, 30}, {54, 30}}},
      {4, 5600, {{18, 30}, {54, 30}}},
      {4, 5599, {{0, 60}, {18, 30}, {36, 60}, {54, 30}, {72, 60}}},
      {4, 5099, {{0, 60}, {18, 30, 90}, {36, 60}, {54, 30, 90}, {72, 60}}},
      {5, 6000, {{96, 130}}},
      {5, 5500, {{64, 130}, {96, 130}}},
      {5, 5000, {{0, 130}, {32, 130}, {64, 130}, {96, 130}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "part " << c.part << " life " << c.life);
    units.fill(Unit{});
    SpawnDragon(1000, 1000);
    playActive = 1;
    Unit& u = Part(c.part);
    u.life = static_cast<int16_t>(c.life);
    u.visible = 1;
    u.heading = 0.3;
    u.x = 5000;  // far from the player: no side bullets matter here
    u.y = 5000;
    u.burstCount = 460;  // wraps to 0 on the first frame
    std::vector<std::vector<int>> seen;
    for (int frame = 0; frame < 461; ++frame) {
      // The count and ring index are saved first, so this frame's missiles are found at ring + i.
      int before = missileLaunchCount;
      int ring = missileRingIndex;
      RunDragonPartAttack(Slot(c.part), c.part);
      int launched = missileLaunchCount - before;
      if (launched == 0) continue;
      std::vector<int> volley{u.burstCount};
      // Missiles come in pairs, so one of each pair is measured for its rounded distance from the
      // part.
      for (int i = 0; i < launched; i += 2) {
        const EnemyMissile& m = enemyMissiles[static_cast<size_t>((ring + i) % kEnemyMissileCount)];
        volley.push_back(static_cast<int>(std::lround(Distance(m.x, m.y, u.x, u.y))));
      }
      seen.push_back(volley);
    }
    EXPECT_EQ(seen, c.volleys);
  }
}

TEST_F(Dragon, WingVolleysByDifficultyAndBreak) {
  struct Case {
    uint8_t code;
    bool broken;
    std::vector<int> fireTimers;
  };
  // A whole wing fires every 31 frames from 63, and on code 17 it fires once more, at 249. A
  // broken wing fires every 81 frames from 62, except on code 62, where it stops.
  const Case cases[] = {
      {111, false, {63, 94, 125, 156, 187, 218}},
      {17, false, {63, 94, 125, 156, 187, 218, 249}},
      {62, false, {63, 94, 125, 156, 187, 218}},
      {111, true, {62, 143, 224}},
      {17, true, {62, 143, 224}},
      {62, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.code} << (c.broken ? " broken" : " whole"));
    units.fill(Unit{});
    aimedShots.fill(AimedShot{});
    difficultyCode = c.code;
    SpawnDragon(1000, 1000);
    playActive = 1;
    Unit& w = Part(17);
    w.visible = 1;
    if (c.broken) {
      w.life = 0;
      w.deadState = 99;
    }
    std::vector<int> fired;
    for (int frame = 0; frame < 358; ++frame) {
      int before = AimedShotsLive();
      UpdateDragonWing(Slot(17), 1);
      if (AimedShotsLive() != before) fired.push_back(w.fireTimer);
      // Shots are cleared every frame, so each frame's count is a fresh increase.
      aimedShots.fill(AimedShot{});
    }
    EXPECT_EQ(fired, c.fireTimers);
  }
}

TEST_F(Dragon, SideBulletsNeedLifeAndAPartHeadingAway) {
  struct Case {
    const char* what;
    int life;
    double heading;
    int bullets;
  };
  // The player lies west of the part: heading 0 points away from it.
  const Case cases[] = {
      {"whole, heading away", 5800, 0.0, 27},
      {"broken, heading away", 0, 0.0, 0},
      {"whole, heading toward", 5800, kPi, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    units.fill(Unit{});
    enemyBullets.fill(EnemyBullet{});
    SpawnDragon(1000, 1000);
    playActive = 1;
    Unit& u = Part(6);  // a hip: side bullets only
    u.life = static_cast<int16_t>(c.life);
    u.visible = 1;
    u.x = 1500;
    u.y = 1000;
    u.heading = c.heading;
    int total = 0;
    for (int frame = 0; frame < 80; ++frame) {
      int before = BulletsLive();
      RunDragonPartAttack(Slot(6), 6);
      total += BulletsLive() - before;
    }
    // fireTimer 1..80: the bullets at 1, 4, ..., 79 while it is below 80.
    EXPECT_EQ(total, c.bullets);
  }
}

// How many numbers one call takes from the generator.
template <typename F>
int DrawsTaken(F call) {
  // Counts how many GetRandom calls from the same seed reach the state the call left behind. It
  // returns -1 after more than 400 calls.
  kit::SeedRandom(77);
  call();
  kit::RandomState after{};
  kit::SaveRandomState(&after);
  kit::SeedRandom(77);
  for (int n = 0; n <= 400; ++n) {
    kit::RandomState now{};
    kit::SaveRandomState(&now);
    // Both the index and the state words must match for the states to be equal.
    if (now.index == after.index && now.words == after.words) return n;
    kit::GetRandom(100);
  }
  return -1;
}

TEST_F(Dragon, DrawTakesOneNumberPerGlowAndPerWingStreak) {
  struct Case {
    const char* what;
    std::vector<int> visibleBody;
    std::vector<int> missing;
    int draws;
  };
  // The two wings take 32 numbers each, the head 2, the chest and hip 5, the tail none, and the
  // whole body 17 in all. With the slot map emptied, nothing is drawn.
  const Case cases[] = {
      {"whole dragon in view", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, {}, 81},
      {"body out of view, wings always drawn", {}, {}, 64},
      {"head only", {1}, {}, 66},
      {"chest and a hip", {4, 7}, {}, 69},
      {"tail only", {8, 9, 10, 11, 12, 13, 14}, {}, 64},
      {"one wing gone", {1}, {18}, 34},
      {"before the spawn", {}, {0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    units.fill(Unit{});
    SpawnDragon(1000, 1000);
    // Everything is hidden first, so only the listed parts add draws.
    for (int p = 1; p <= 18; ++p) Part(p).visible = 0;
    for (int p : c.visibleBody) Part(p).visible = 1;
    for (int p : c.missing) {
      if (p == 0) {
        // With every slot entry at 255, the draw finds no dragon.
        dragonPartSlot.fill(255);
      } else {
        Part(p).alive = 0;
      }
    }
    EXPECT_EQ(DrawsTaken([] { DrawDragon(0, 0, 0); }), c.draws);
  }
}

TEST_F(Dragon, DrawCountersStandStillWhilePaused) {
  SpawnDragon(1000, 1000);
  dragonSparkCooldown = 3;
  dragonWaveCounter = 255;
  // The cooldown counts down by one, and the wave counter wraps from 255 to 0.
  DrawDragon(1, 0, 0);
  EXPECT_EQ(dragonSparkCooldown, 2);
  EXPECT_EQ(dragonWaveCounter, 0);
  pauseOpen = 1;
  DrawDragon(1, 0, 0);
  EXPECT_EQ(dragonSparkCooldown, 2);
  EXPECT_EQ(dragonWaveCounter, 0);
  pauseOpen = 0;
  // Three frames bring the wave counter to 3, but the cooldown stops at 0 instead of going
  // negative.
  DrawDragon(1, 0, 0);
  DrawDragon(1, 0, 0);
  DrawDragon(1, 0, 0);
  EXPECT_EQ(dragonSparkCooldown, 0);
  EXPECT_EQ(dragonWaveCounter, 3);
}

TEST_F(Dragon, CoverFlakesWaitForTheSparkCooldown) {
  SpawnDragon(1000, 1000);
  int ring = effectRingIndex;
  UpdateDragonPart(Slot(1));  // the glow changes from 0 to 1: flakes, cooldown 4
  EXPECT_NE(effectRingIndex, ring);
  EXPECT_EQ(dragonSparkCooldown, 4);
  // Lowering part 2's life changes its glow, but the running cooldown blocks the flakes.
  Part(2).life = 5900;
  ring = effectRingIndex;
  UpdateDragonPart(Slot(2));  // changed glow, but the cooldown runs: nothing
  EXPECT_EQ(effectRingIndex, ring);
  // Draw frames run the cooldown down, so the next glow change from part 3 emits flakes.
  for (int i = 0; i < 4; ++i) DrawDragon(0, 0, 0);
  EXPECT_EQ(dragonSparkCooldown, 0);
  Part(3).life = 5800;
  UpdateDragonPart(Slot(3));
  EXPECT_NE(effectRingIndex, ring);
}

}  // namespace
}  // namespace game
