/*
 * Tests the particle pools (spark bursts, hit sparks, smoke puffs, fragments, debris, charge
 * particles, speed streaks and small sparks) along with the screen flash and the stage-6 rain. The
 * fixture pins every global these effects read: zoom, scroll, stage, player position, flash state,
 * image handles, beams and units. It also seeds both random generators, so each expected value can
 * be traced from a spawn through a counted number of update calls. ReferenceDraws replays the
 * seeded generator to learn which GetRandom values a spawner will consume. A second fixture,
 * without that reset, feeds out-of-range kinds, beams and owners through spawn, update and draw.
 */
#include "world/particles.h"
#include "world/effects.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "enemies/enemy_weapons.h"
#include "enemies/fighters.h"
#include "enemies/units.h"
#include "frame/fonts.h"
#include "frame/globals.h"
#include "frame/play_scene.h"
#include "kit/graphics.h"
#include "kit/random.h"
#include "kit/raster.h"
#include "player/machine.h"
#include "support/game_test.h"

namespace game {
namespace {

// Fixture that puts every global the particle code reads into a fixed state before each test and
// empties the pools again afterwards.
class Particles : public testutil::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // ResetAll runs after GameTest::SetUp, so each pool and ring index starts empty whatever an
    // earlier test left behind.
    ResetAll();
    viewZoom = 1.0;
    zoomOutLimit = 0.75;
    scrollSpeed = 0.0;
    driftAngle = 0.0;
    stageFrame = 0;
    stageNumber = 1;
    playerX = 0.0;
    playerY = 0.0;
    playerScreenX = 400;
    flashIntensity = 0;
    flashFade = 0;
    flashColor = 0;
    // Small sparks take their image from slot 0 here, which is why a spawned spark reads 77. Hit
    // sparks shed sparks using forceImages[3], that is 104.
    explosionGlowImages[0] = 77;
    forceImages = {101, 102, 103, 104, 105, 106};
    laserBeams.fill(LaserBeam{});
    units.fill(Unit{});
    // GetRandom is seeded with 4357 and CrtRand with state 1. ReferenceDraws uses the same 4357
    // seed, so its list matches what the code under test will draw.
    kit::SeedRandom(4357);
    kit::SetCrtRandState(1);
  }
  // Image handles go back to -1 so tests outside this fixture see no images set.
  void TearDown() override {
    ResetAll();
    explosionGlowImages[0] = -1;
    forceImages.fill(-1);
  }
  // Static so a table-driven test can empty everything between rows. speedStreakSide returns to 1
  // so the first streak pair starts on the +1 side.
  static void ResetAll() {
    sparkBursts.fill(SparkBurst{});
    sparkBurstRingIndex = 0;
    hitSparks.fill(HitSpark{});
    hitSparkRingIndex = 0;
    speedStreaks.fill(SpeedStreak{});
    speedStreakRingIndex = 0;
    speedStreakSide = 1;
    ResetSmokePuffs(0);
    ClearFragments();
    ClearDebris();
    ClearChargeParticles();
    ClearSparks();
  }
};

// The next GetRandom values of a generator seeded as the fixture seeds it.
std::vector<int> ReferenceDraws(int count, int max) {
  kit::SeedRandom(4357);
  std::vector<int> v;
  for (int i = 0; i < count; ++i) v.push_back(kit::GetRandom(max));
  // Seeding again leaves the generator exactly where the fixture put it, so the next draws by the
  // code under test equal the returned values in order.
  kit::SeedRandom(4357);
  return v;
}

// Each row fills its pool exactly once, checks that the ring index wrapped to 0 and that no slot
// was skipped, then spawns once more to reuse the oldest slots.
TEST_F(Particles, EveryRingWrapsAtItsSizeAndOverwritesTheOldestRecord) {
  struct Row {
    const char* pool;
    int size;
    std::function<void()> spawn;  // one record per call
    std::function<int()> index;
    std::function<bool(int)> live;
  };
  const Row rows[] = {
      {"spark bursts", 20, [] { SpawnSparkBurst(1, 2); }, [] { return int{sparkBurstRingIndex}; },
       [](int s) { return sparkBursts[size_t(s)].active != 0; }},
      {"hit sparks", 10, [] { SpawnHitSpark(1, 1, 2, 0.5); }, [] { return int{hitSparkRingIndex}; },
       [](int s) { return hitSparks[size_t(s)].active != 0; }},
      {"smoke puffs", 1250, [] { SpawnSmokePuffOfKind(1, 2, 0, 1); }, [] { return smokeRingIndex; },
       [](int s) { return smokePuffs[size_t(s)].kind >= 0; }},
      {"fragments", 40, [] { SpawnFragment(0, 0, 1, 2, 0.3, 0.04); },
       [] { return int{fragmentRingIndex}; },
       [](int s) { return fragments[size_t(s)].active != 0; }},
      {"debris", 20, [] { SpawnDebris(1, 2); }, [] { return int{debrisRingIndex}; },
       [](int s) { return debris[size_t(s)].active != 0; }},
      {"charge particles", 300, [] { SpawnLaserImpact(1, 2); }, [] { return chargeRingIndex; },
       [](int s) { return chargeParticles[size_t(s)].state != 0; }},
      {"speed streaks", 40, [] { SpawnSpeedStreak(20); }, [] { return int{speedStreakRingIndex}; },
       [](int s) { return speedStreaks[size_t(s)].active != 0; }},
      {"small sparks", 210, [] { SpawnSpark(1, 2, 30); }, [] { return smallSparkRingIndex; },
       [](int s) { return smallSparks[size_t(s)].age != 0; }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.pool);
    ResetAll();
    // The impact spawner writes three records a call.
    int perCall = std::string(r.pool) == "charge particles" ? 3 : 1;
    // size / perCall calls cover every slot once. The charge pool, for example, needs 300 / 3 =
    // 100 impact calls.
    for (int n = 0; n < r.size / perCall; ++n) r.spawn();
    EXPECT_EQ(r.index(), 0) << "the index wraps to 0 at the pool size";
    for (int s = 0; s < r.size; ++s) ASSERT_TRUE(r.live(s)) << s;
    // One extra call overwrites from slot 0 onward, leaving the index at 1, or at 3 for the impact
    // spawner.
    r.spawn();
    EXPECT_EQ(r.index(), perCall);
  }
}

// Spawners write only some fields, so a reused slot keeps whatever the earlier record held in the
// fields they skip.
TEST_F(Particles, OverwrittenPuffKeepsTheFieldsItsSpawnerLeaves) {
  SpawnSmokePuffOfKind(5, 6, 1, 1);  // slot 0: blend 1, growth 10
  smokePuffs[0].frame = 3;
  // Rewinding the index makes the next spawn overwrite slot 0, which still holds the kind-1 puff's
  // blend 1 and growth 10.
  smokeRingIndex = 0;
  // The pair writes slots 0 and 1. Slot 0 becomes kind 2 with timer 9 and alpha 150. Slot 1 had
  // been cleared, so only the blend 2 the pair writes differs from zero.
  SpawnShotPuffPair(7, 8);
  const SmokePuff& p = smokePuffs[0];
  EXPECT_EQ(p.kind, 2);
  EXPECT_EQ(p.timer, 9);
  EXPECT_EQ(p.alpha, 150);
  EXPECT_EQ(p.blend, 1) << "blend kept";
  EXPECT_EQ(p.growth, 10) << "growth kept";
  EXPECT_EQ(p.frame, 3) << "no spawner writes the frame";
  EXPECT_EQ(smokePuffs[1].blend, 2);
  EXPECT_EQ(smokePuffs[1].growth, 0) << "a cleared record holds 0";
  // An impact particle keeps the beam and kind of the charge it overwrote.
  SpawnLaserCharge(4, 1, 0, 0, 0);
  // Rewinding makes the impact's three records start at slot 0, on top of the charge record with
  // beam 4 and kind 1.
  chargeRingIndex = 0;
  SpawnLaserImpact(0, 0);
  EXPECT_EQ(chargeParticles[0].state, 2);
  EXPECT_EQ(chargeParticles[0].beam, 4);
  EXPECT_EQ(chargeParticles[0].kind, 1);
  EXPECT_EQ(chargeParticles[2].beam, -1) << "no beam after a clear";
}

TEST_F(Particles, SparkBurstSlowsInStepsOfSixAndLivesSixtyUpdates) {
  // Spawn truncates the position to whole pixels, so 100.7 becomes 100 and 200.2 becomes 200.
  // Sub-particle i gets dx = cos(i) / 8.
  SpawnSparkBurst(100.7, 200.2);  // slot 0: sub-particle 0 at angle 0
  const SparkBurst& b = sparkBursts[0];
  EXPECT_EQ(b.particles[0].x, 100);
  EXPECT_EQ(b.particles[0].y, 200);
  EXPECT_DOUBLE_EQ(b.particles[7].dx, std::cos(7.0) / 8);
  // Sub-particle 0 moves timer div 6 a frame: 10 at timer 60, then 9 for timers 59..54, then 8.
  const int expectedX[] = {110, 119, 128, 137, 146, 155, 164, 172};
  for (int x : expectedX) {
    UpdateSparkBursts();
    EXPECT_EQ(b.particles[0].x, x);
    EXPECT_EQ(b.particles[0].y, 200);
  }
  // 52 more updates make 60 in all. The timer has reached 0 but the burst stays active until the
  // 61st update.
  for (int i = 8; i < 60; ++i) UpdateSparkBursts();
  EXPECT_EQ(b.active, 1);
  EXPECT_EQ(b.timer, 0);
  UpdateSparkBursts();
  EXPECT_EQ(b.active, 0);
}

TEST_F(Particles, HitSparkShedsSmallSparksForFiveUpdatesAndEndsAfterFourteen) {
  // Kind 1 at the origin puts the tip 50 ahead and the two bases at -150 with y = ±40, an 80 px
  // gap.
  SpawnHitSpark(1, 0, 0, 0);
  const HitSpark& h = hitSparks[0];
  EXPECT_DOUBLE_EQ(h.tipX, 50.0);
  EXPECT_NEAR(h.base1X, -150.0, 1e-5);
  EXPECT_NEAR(h.base1Y, 40.0, 1e-6);
  // The two sparks shed per update lose 6 of life each time: 30, 24, 18, 12, then 6.
  const int lives[] = {30, 24, 18, 12, 6};
  for (int life : lives) {
    int before = smallSparkRingIndex;
    UpdateHitSparks();
    ASSERT_EQ(smallSparkRingIndex, before + 2);
    for (int k = before; k < before + 2; ++k) {
      EXPECT_EQ(smallSparks[size_t(k)].life, life);
      EXPECT_EQ(smallSparks[size_t(k)].image, forceImages[3]);
      EXPECT_DOUBLE_EQ(smallSparks[size_t(k)].x, h.tipX);
    }
  }
  // After five updates the tip has advanced 27 a step, to 185, and the base gap has shrunk from 80
  // to 50.
  EXPECT_NEAR(h.tipX, 50.0 + 5 * 27, 1e-9);
  EXPECT_NEAR(h.base1Y - h.base2Y, 80.0 - 5 * 6, 1e-9) << "the base narrows 3 px a side";
  // Updates 6 to 13 shed nothing, so the ring stays at 5 × 2 = 10. The 14th update frees the
  // spark.
  for (int i = 5; i < 13; ++i) UpdateHitSparks();
  EXPECT_EQ(smallSparkRingIndex, 10) << "no sparks once the timer is 8 or less";
  EXPECT_EQ(h.active, 1);
  UpdateHitSparks();
  EXPECT_EQ(h.active, 0);

  // The kind-2 spawner takes the next slot, 1, and marks it graphic 2.
  SpawnHitSparkKind2(0, 0, 0);
  EXPECT_EQ(hitSparks[1].graphic, 2);
  EXPECT_EQ(hitSparks[1].active, 1);
}

TEST_F(Particles, SmokePuffTimersAlphaAndFrames) {
  // The flaring second puff of a shot pair: timer 19, alpha 0.
  SpawnShotPuffPair(0, 0);
  const SmokePuff& bright = smokePuffs[0];
  const SmokePuff& flare = smokePuffs[1];
  struct Step {
    int timer;
    int alpha;
    int frame;
  };
  // The flare's alpha runs 0, 50, 140, 90, 40 in bands of four timer values. Its frame steps 1 to
  // 4 at the same boundaries, with 0 in the first band.
  const Step flareSteps[] = {{18, 0, 0},  {17, 0, 0},   {16, 50, 1},  {15, 50, 1},  {14, 50, 1},
                             {13, 50, 1}, {12, 140, 2}, {11, 140, 2}, {10, 140, 2}, {9, 140, 2},
                             {8, 90, 3},  {7, 90, 3},   {6, 90, 3},   {5, 90, 3},   {4, 40, 4},
                             {3, 40, 4},  {2, 40, 4},   {1, 40, 4}};
  for (const Step& s : flareSteps) {
    UpdateSmokePuffs();
    SCOPED_TRACE(s.timer);
    EXPECT_EQ(flare.kind, 0);
    EXPECT_EQ(flare.timer, s.timer);
    EXPECT_EQ(flare.alpha, s.alpha);
    EXPECT_EQ(flare.frame, s.frame);
  }
  // The bright kind-2 puff lost 50 at timers 8 and 4 and ended a while ago.
  EXPECT_EQ(bright.kind, -1);
  // The 19th update takes the flare's timer to 0, which frees it.
  UpdateSmokePuffs();
  EXPECT_EQ(flare.kind, -1) << "the flare frees the puff at 0";

  // A plain puff grows by 1 + 0.1 growth a frame and fades by 10 every fourth frame.
  SpawnPlayerSmokePuff();
  const SmokePuff& p = smokePuffs[2];
  for (int i = 0; i < 4; ++i) UpdateSmokePuffs();
  // Four updates from timer 60 give exactly one fade of 10 and advance the frame to 1.
  EXPECT_EQ(p.timer, 56);
  EXPECT_EQ(p.size, 58);
  EXPECT_EQ(p.alpha, 140);
  EXPECT_EQ(p.frame, 1);
}

TEST_F(Particles, SlowFragmentNarrowsTwoPixelsASideUntilTimerEleven) {
  // This fragment starts with a base gap (c1 to c2) of 40 and a far-end gap (c3 to c4) of 20.
  SpawnFragment(1, 0, 0, 0, 0, 0.01);  // axis +x, side +y
  const Fragment& f = fragments[0];
  EXPECT_DOUBLE_EQ(f.c1Y - f.c2Y, 40.0);
  EXPECT_NEAR(f.c4Y - f.c3Y, 20.0, 1e-9);
  struct Step {
    int timer;
    double base;
    double tip;
  };
  // t = 19..11: base narrows by 4, the far end by 2; t = 10 only the far end; below nothing.
  std::vector<Step> steps;
  double base = 40, tip = 20;
  // Trace: timers 19 to 11 are nine steps of 4, taking the base to 4. Timers 19 to 10 are ten
  // steps of 2, taking the far end to 0.
  for (int t = 19; t >= 1; --t) {
    if (t >= 11) base -= 4;
    if (t >= 10) tip -= 2;
    steps.push_back({t, base, tip});
  }
  double farX = f.c3X;
  for (const Step& s : steps) {
    UpdateFragments();
    SCOPED_TRACE(s.timer);
    ASSERT_EQ(f.timer, s.timer);
    EXPECT_NEAR(f.c1Y - f.c2Y, s.base, 1e-9);
    EXPECT_NEAR(f.c4Y - f.c3Y, s.tip, 1e-9);
    // Each update the far corner moves 0.01 × timer² along the axis, for example 3.61 px at timer
    // 19.
    EXPECT_NEAR(f.c3X - farX, 0.01 * s.timer * s.timer, 1e-6);
    farX = f.c3X;
  }
  // The update after timer 1 frees the fragment.
  UpdateFragments();
  EXPECT_EQ(f.active, 0);

  // A fast fragment narrows by 1 a side for its whole life; lifeCut shortens it.
  SpawnFragment(0, 1, 0, 0, 0, 0.04);
  EXPECT_EQ(fragments[1].timer, 19);
  for (int i = 0; i < 15; ++i) UpdateFragments();
  // Fifteen updates at 2 px off the gap shrink 40 to 10.
  EXPECT_NEAR(fragments[1].c1Y - fragments[1].c2Y, 40.0 - 30, 1e-9);
}

TEST_F(Particles, CompositeFragmentSpawnersCountsAndJitterDraws) {
  // The fan writes 26 fragments, with speeds rising by 0.0007 per step from 0.02.
  SpawnFragmentFan(0, 0, 0);
  EXPECT_EQ(fragmentRingIndex, 26);
  EXPECT_NEAR(fragments[2].speed, 0.02 + 0.0007 * 36, 1e-12);
  ClearFragments();
  SpawnFragmentPair(0, 0, 1.0);
  EXPECT_EQ(fragmentRingIndex, 2);
  EXPECT_EQ(fragments[1].timer, 19);

  // The scatter takes one CrtRand per fragment; the side follows the reference angle.
  ClearFragments();
  // Four CrtRand values from state 99 are read, then the state is reset, so the scatter consumes
  // those same values, one per fragment in order.
  kit::SetCrtRandState(99);
  int r[4];
  for (int& v : r) v = kit::CrtRand();
  kit::SetCrtRandState(99);
  // Each scatter call writes four fragments. Its return value is -1 for a reference angle of 0.5
  // and 1 for 1.5, both against an angle of 1.0.
  EXPECT_EQ(SpawnFragmentScatter(0, 0, 1.0, 0.5), -1);
  EXPECT_EQ(SpawnFragmentScatter(0, 0, 1.0, 1.5), 1);
  EXPECT_EQ(fragmentRingIndex, 8);
  // The jitter 0.05 × (r % 8 - 3) ranges from -0.15 to +0.2 radians around the fixed offset of
  // each fragment.
  EXPECT_NEAR(std::atan2(fragments[0].axisY, fragments[0].axisX), 1.0 - 1 + 0.05 * (r[0] % 8 - 3),
              1e-9);
  EXPECT_NEAR(std::atan2(fragments[3].axisY, fragments[3].axisX), 1.0 - 2.4 + 0.05 * (r[3] % 8 - 3),
              1e-9);
  EXPECT_DOUBLE_EQ(fragments[2].speed, 0.06);

  ClearFragments();
  // The ring spawner writes 21 fragments and takes its graphic from its first argument.
  SpawnFragmentRing(2, 0, 0, 0);
  EXPECT_EQ(fragmentRingIndex, 21);
  EXPECT_EQ(fragments[20].graphic, 2);
}

TEST_F(Particles, DebrisDrawsSixCrtRandsAndSlowsAfterFourteenFrames) {
  kit::SetCrtRandState(12345);
  int angles[3];
  for (int& a : angles) {
    int r1 = kit::CrtRand();
    int r2 = kit::CrtRand();
    // (r1 % 6 + 1) × 108 / 100 in integer arithmetic stays between 1 and 6, and (r2 % 54 + 1) / 50
    // is 0 or 1, so each angle lies between 1 and 7 radians.
    a = ((r1 % 6) + 1) * 108 / 100 + ((r2 % 54) + 1) / 50;
  }
  int next = kit::CrtRand();
  kit::SetCrtRandState(12345);
  SpawnDebris(10, 20);
  // Matching the seventh draw shows the spawn used exactly six, two for each of the three pieces.
  EXPECT_EQ(kit::CrtRand(), next);
  const Debris& d = debris[0];
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_GE(angles[i], 1);
    EXPECT_LE(angles[i], 7);
    EXPECT_DOUBLE_EQ(d.dirX[i], std::cos(double(angles[i])));
  }
  for (int i = 0; i < 14; ++i) UpdateDebris();
  // The pieces move 10 px per update for 14 updates, then 4 px per update. Thirty updates in all
  // free the record.
  EXPECT_NEAR(d.x[0], 10 + 140 * d.dirX[0], 1e-9);
  UpdateDebris();
  EXPECT_NEAR(d.x[0], 10 + 144 * d.dirX[0], 1e-9);
  for (int i = 15; i < 29; ++i) UpdateDebris();
  EXPECT_EQ(d.active, 1);
  UpdateDebris();
  EXPECT_EQ(d.active, 0);
}

TEST_F(Particles, ChargeParticlesConvergeRideTheOwnerAndExpire) {
  laserBeams[3].owner = 5;
  laserBeams[3].muzzleX = 1000;
  laserBeams[3].muzzleY = 0;
  laserBeams[3].angle = 0;
  units[5].speed = 2;
  units[5].heading = 0;
  playerX = 12.34;
  stageFrame = 7;
  SpawnLaserCharge(3, 1, 1000, 0, 0);
  const ChargeParticle& c = chargeParticles[0];
  // Worked case: 10 × 1012.34 truncates to 10123, and 10123 % 15 = 13, so j0 = 6 and c.x = 1000 +
  // 160·cos(0.6).
  int j0 = (int(10 * (12.34 + 1000)) % 15) - 7;
  EXPECT_NEAR(c.x, 1000 + 160 * std::cos(0 + 0.1 * j0), 1e-9);
  // 123.4 + 7 truncates to 130, and 130 % 15 = 10, so j1 = 3 and the y is 110·sin(1.3).
  int j1 = (int(10 * 12.34 + 7) % 15) - 7;
  EXPECT_NEAR(chargeParticles[1].y, 110 * std::sin(1 + 0.1 * j1), 1e-9);
  // The target sits 40 px ahead of the beam's muzzle along angle 0.
  EXPECT_EQ(c.targetX, 1040);
  laserBeams[3].muzzleX = 2000;  // the beam moved: the charge re-aims
  double x = c.x;
  UpdateChargeParticles();
  EXPECT_EQ(c.targetX, 2040);
  // Each update closes 5% of the gap to the re-aimed target, then adds the owner unit's speed of 2
  // along heading 0.
  EXPECT_NEAR(c.x, x + (2040 - x) * 0.05 + 2, 1e-9);
  EXPECT_EQ(c.frame, 1);
  for (int i = 1; i < 20; ++i) UpdateChargeParticles();
  // After 20 updates the timer reads 30, so it started at 50. The charge stays at state 1 through
  // the 49th update and is freed on the 50th.
  EXPECT_EQ(c.timer, 30);
  EXPECT_EQ(c.frame, 0);
  for (int i = 20; i < 49; ++i) UpdateChargeParticles();
  EXPECT_EQ(c.state, 1);
  UpdateChargeParticles();
  EXPECT_EQ(c.state, 0);
  EXPECT_EQ(c.beam, -1);

  ClearChargeParticles();
  SpawnLaserImpact(50, 60);
  const ChargeParticle& m = chargeParticles[1];
  // Trace: 7 + 123 = 130, 130 % 15 = 10, so j = 3 and the target is int(50 + 40·cos(1.3)).
  int j = ((7 - int(-123.4)) % 15) - 7;
  EXPECT_EQ(m.targetX, int(50 + 40 * std::cos(1 + 0.1 * j)));
  for (int i = 0; i < 8; ++i) UpdateChargeParticles();
  EXPECT_EQ(m.frame, 1);
  // With no owner, only the 5% pull acts: after 8 updates, 0.95⁸ of the starting gap remains.
  EXPECT_NEAR(m.x, m.targetX + (50 - m.targetX) * std::pow(0.95, 8), 1e-9) << "no owner motion";
  // The impact record stays at state 2 for 15 updates and is freed on the 16th.
  for (int i = 8; i < 15; ++i) UpdateChargeParticles();
  EXPECT_EQ(m.state, 2);
  UpdateChargeParticles();
  EXPECT_EQ(m.state, 0);
}

TEST_F(Particles, SmallSparkTakesOneRandomAndLivesItsLife) {
  // The spawn must take exactly one GetRandom(200), so the next draw equals ref[1].
  std::vector<int> ref = ReferenceDraws(2, 200);
  SpawnSpark(100, 50, 3);
  EXPECT_EQ(kit::GetRandom(200), ref[1]);
  const SmallSpark& s = smallSparks[0];
  // The angle spans 0 to about 2π in steps of π/100.
  EXPECT_DOUBLE_EQ(s.angle, ref[0] * 3.1415926 / 100);
  EXPECT_EQ(s.image, 77);
  UpdateSparks();
  UpdateSparks();
  EXPECT_EQ(s.age, 3);
  // Drawing places the spark its age in px along its angle from the spawn x: here 3 px.
  DrawSparks(0, 0);
  EXPECT_EQ(s.screenX, int(100 + 3 * std::cos(s.angle)));
  // The third update frees a life-3 spark, zeroing both its age and its image.
  UpdateSparks();
  EXPECT_EQ(s.age, 0);
  EXPECT_EQ(s.image, 0);

  SpawnSparkWithGraphic(255, 55, 0, 0);
  for (int i = 0; i < 300; ++i) UpdateSparks();
  EXPECT_EQ(smallSparks[1].image, 0) << "a spark of life 255 still ends";
}

TEST_F(Particles, SpeedStreaksSpawnTwoPerTickWhileZoomedOutAlternatingSides) {
  viewZoom = 1.0;
  // At zoom 1.0 nothing spawns. At the limit of 0.75, spawning happens only on subCounter 0.
  UpdateSpeedStreaks(0);
  EXPECT_EQ(speedStreakRingIndex, 0) << "not zoomed out";
  viewZoom = 0.75;
  UpdateSpeedStreaks(3);
  EXPECT_EQ(speedStreakRingIndex, 0) << "only on subCounter 0";

  // Each tick spawns a pair, weights 20 then 40, with one GetRandom(100) per streak, and flips
  // speedStreakSide.
  std::vector<int> ref = ReferenceDraws(5, 100);
  UpdateSpeedStreaks(0);
  EXPECT_EQ(speedStreakRingIndex, 2);
  EXPECT_EQ(speedStreakSide, -1);
  EXPECT_EQ(speedStreaks[0].weight, 20);
  EXPECT_EQ(speedStreaks[1].weight, 40);
  int o = int(-280 - 240 * std::sin(ref[0] * 3.1415926 / 100));
  // Side +1 at drift 0: head at (400 + 350, 300 + o); scrollSpeed 0 keeps it there.
  EXPECT_NEAR(speedStreaks[0].x[0], 750, 1e-4);
  EXPECT_NEAR(speedStreaks[0].y[0], 300 + o, 1e-4);
  UpdateSpeedStreaks(0);
  // The first tick consumed ref[0] and ref[1], so the second pair starts from ref[2] and mirrors
  // the offset.
  int o2 = int(-280 - 240 * std::sin(ref[2] * 3.1415926 / 100));
  EXPECT_NEAR(speedStreaks[2].y[0], 300 - o2, 1e-4) << "the second tick uses the other side";
  EXPECT_EQ(kit::GetRandom(100), ref[4]) << "one draw per streak";

  // Moving with the scroll: the head steps back by weight x 0.1 x scrollSpeed and the streak ends
  // past 700 px from the centre.
  ClearSparks();
  speedStreaks.fill(SpeedStreak{});
  speedStreaks[0].active = 1;
  speedStreaks[0].weight = 20;
  speedStreaks[0].x[0] = 400;
  speedStreaks[0].y[0] = 300;
  scrollSpeed = 10;
  viewZoom = 1.0;
  UpdateSpeedStreaks(1);
  // 20 × 0.1 × 10 = 20 px per update, so 400 becomes 380.
  EXPECT_DOUBLE_EQ(speedStreaks[0].x[0], 380);
  EXPECT_DOUBLE_EQ(speedStreaks[0].x[5], 400) << "keyframes shift";
  EXPECT_DOUBLE_EQ(speedStreaks[0].x[1], 380 - 0.8 * 20) << "in-between points trail the new head";
  // After 35 updates the head is at 400 - 700 = -300 and still active. The 36th update takes it to
  // -320 and frees it.
  for (int i = 0; i < 34; ++i) UpdateSpeedStreaks(1);
  EXPECT_EQ(speedStreaks[0].active, 1);  // head at x = -300: 700 px out
  UpdateSpeedStreaks(1);
  EXPECT_EQ(speedStreaks[0].active, 0);
}

TEST_F(Particles, ScreenFlashStrengthensOnlyAndWeakFlashHoldsFourFrames) {
  struct Row {
    int startIntensity;
    int intensity;
    int colour;
    int wantIntensity;
    int wantFade;
    uint32_t wantColour;
  };
  const uint32_t white = kit::MakeColor(255, 255, 255);
  const uint32_t pink = kit::MakeColor(255, 155, 155);
  // Rows: 150 caps at 120; 60 against a current 90 changes nothing; an equal 90 refreshes fade and
  // colour. Colour 1 selects pink, 0 white, and 7 leaves the colour as it was.
  const Row rows[] = {
      {0, 80, 0, 80, 20, white}, {0, 150, 1, 120, 20, pink}, {90, 60, 0, 90, 0, 1},
      {90, 90, 1, 90, 20, pink}, {10, 30, 7, 30, 20, 1},
  };
  for (const Row& r : rows) {
    // The cast matches the 8-bit type of flashIntensity.
    flashIntensity = static_cast<int8_t>(r.startIntensity);
    flashFade = 0;
    flashColor = 1;
    StartScreenFlash(r.intensity, r.colour);
    EXPECT_EQ(flashIntensity, r.wantIntensity) << r.intensity;
    EXPECT_EQ(flashFade, r.wantFade) << r.intensity;
    EXPECT_EQ(flashColor, r.wantColour) << r.intensity;
  }
  flashIntensity = 50;
  // A weak flash sets fade 4 when intensity is 50. At 51 it leaves fade untouched.
  StartWeakScreenFlash();
  EXPECT_EQ(flashIntensity, 50);
  EXPECT_EQ(flashFade, 4);
  flashIntensity = 51;
  flashFade = 0;
  StartWeakScreenFlash();
  EXPECT_EQ(flashFade, 0);
}

TEST_F(Particles, RainDrawsTwoRandomsAndOneLineOnlyOnStageSix) {
  grayColor = kit::MakeColor(144, 144, 144);
  kit::SetBlendMode(0, 0);
  kit::SetClipRect(0, 0, 800, 600);
  std::vector<int> ref = ReferenceDraws(3, 100);
  kit::ClearScreen();
  stageNumber = 5;
  // Outside stage 6 the rain neither draws random numbers nor lights any pixel.
  DrawStage6Rain();
  EXPECT_EQ(kit::GetRandom(100), ref[0]) << "no draws outside stage 6";
  int lit = 0;
  for (int i = 0; i < 800 * 600; ++i) lit += kit::BackBuffer()[i] != 0;
  EXPECT_EQ(lit, 0);

  // Seeding again makes the stage-6 draws start from ref[0].
  kit::SeedRandom(4357);
  stageNumber = 6;
  playerScreenX = 400;
  DrawStage6Rain();
  EXPECT_EQ(kit::GetRandom(100), ref[2]);
  int x0 = 6 * ref[0], y0 = 4 * ref[1];
  EXPECT_EQ(kit::BackBuffer()[y0 * 800 + x0], grayColor) << "the line starts at (6 r1, 4 r2)";
  // The far end lies 240 px away at angle 1.6.
  int x1 = x0 - int(-240 * std::cos(1.6)), y1 = y0 - int(-240 * std::sin(1.6));
  // The far end can fall below row 600, so it is checked only when it is on screen.
  if (y1 < 600) {
    EXPECT_EQ(kit::BackBuffer()[y1 * 800 + x1], grayColor);
  }
  for (int i = 0; i < 800 * 600; ++i) lit += kit::BackBuffer()[i] != 0;
  EXPECT_GE(lit, 100);
  EXPECT_LE(lit, 260) << "one line, one pixel thick";
}

TEST_F(Particles, ClearsFreeEveryPoolAndResetTheIndex) {
  // One record goes into each pool, so the clears below have something to remove.
  SpawnSparkBurst(0, 0);
  SpawnHitSpark(1, 0, 0, 0);
  SpawnBlastPuffPair(0, 0);
  SpawnFragment(0, 0, 0, 0, 0, 0.04);
  SpawnDebris(0, 0);
  SpawnLaserCharge(0, 0, 0, 0, 0);
  SpawnSpark(0, 0, 9);
  ClearSparkBurst(0);
  ClearHitSpark(0);
  // ResetSmokePuffs frees every puff (kind -1) and also zeroes growth.
  ResetSmokePuffs(0);
  ClearFragments();
  ClearDebris();
  ClearChargeParticles();
  ClearSparks();
  EXPECT_EQ(sparkBursts[0].active, 0);
  EXPECT_EQ(hitSparks[0].active, 0);
  for (const SmokePuff& p : smokePuffs) ASSERT_EQ(p.kind, -1);
  EXPECT_EQ(smokePuffs[0].growth, 0);
  EXPECT_EQ(smokeRingIndex, 0);
  EXPECT_EQ(fragments[0].active, 0);
  EXPECT_EQ(fragmentRingIndex, 0);
  EXPECT_EQ(debris[0].active, 0);
  EXPECT_EQ(debrisRingIndex, 0);
  EXPECT_EQ(chargeParticles[1].state, 0);
  EXPECT_EQ(chargeParticles[1].beam, -1);
  EXPECT_EQ(chargeRingIndex, 0);
  EXPECT_EQ(smallSparks[0].image, 0);
  EXPECT_EQ(smallSparkRingIndex, 0);
  // Updates after a clear find nothing to do.
  UpdateSparkBursts();
  UpdateSmokePuffs();
  UpdateChargeParticles();
  EXPECT_EQ(smokePuffs[0].kind, -1);
}

// On the game as a new process has it: the fragment below goes into slot 0 only when the ring
// starts there, and any play before it (a knock-back, a dash) moves the ring on.
using ParticlesRobust = testutil::GameTest;

// GameTest alone runs none of the Particles resets, so pools, rings and globals start as GameTest
// leaves them.
TEST_F(ParticlesRobust, StrayKindsAndBeamRowsReadNothingOutside) {
  ClearChargeParticles();
  laserBeams.fill(LaserBeam{});
  laserBeams[2].owner = 250;  // no such unit
  // Beam -1 with kind 9, and beam 2 with kind 200, push both indices past the usual values.
  SpawnLaserCharge(-1, 9, 0, 0, 0);
  SpawnLaserCharge(2, 200, 0, 0, 0);
  for (int i = 0; i < 3; ++i) {
    UpdateChargeParticles();
    DrawChargeParticles(0, 0);
  }
  // After three updates the charge in slot 0 is still at state 1.
  EXPECT_EQ(chargeParticles[0].state, 1);
  ResetSmokePuffs(0);
  // Kind 100 is drawn as a smoke puff.
  SpawnSmokePuffOfKind(0, 0, 100, 1);
  DrawSmokePuffs(0, 0);
  SpawnFragment(200, 30, 0, 0, 0, 0.01);  // lifeCut above 20 wraps the byte timer
  UpdateFragments();
  DrawFragments(0, 0);
  // The fragment in slot 0 is still active after one update.
  EXPECT_EQ(fragments[0].active, 1);
  // Clearing again leaves these pools empty for whatever runs next.
  ClearChargeParticles();
  ResetSmokePuffs(0);
  ClearFragments();
}

}  // namespace
}  // namespace game
