#include <climits>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "enemies/enemy_weapons_fixture.h"
#include "kit/raster.h"

namespace game {
namespace {

using EnemyWeapons = testutil::EnemyFire;
using LeadAimRobust = testutil::EnemyFire;

// ---- lead aim ----

TEST(LeadAim, InterceptFramesTable) {
  struct Row {
    const char* what;
    double x, y, speed, tx, ty, txNext, tyNext;
    int frames;
  } rows[] = {
      {"still target 86 px away", 0, 0, 8.6, 86, 0, 86, 0, 10},       // 10.0 + 0.5
      {"closing target", 0, 0, 5, 100, 0, 95, 0, 10},                 // 100 / 10
      {"rounds to nearest", 0, 0, 4, 30, 40, 30, 40, 13},             // 12.5 + 0.5
      {"on the shooter", 5, 5, 8, 5, 5, 5, 5, 0},                     // 0 / 8
      {"receding faster than the shot", 0, 0, 5, 100, 0, 110, 0, 0},  // denominator -5
      {"receding exactly as fast", 0, 0, 5, 100, 0, 105, 0, 0},       // denominator 0
      {"sideways drift", 0, 0, 10, 0, 300, 40, 300, 41},              // 300 / 7.345 = 40.8
  };
  for (const Row& r : rows) {
    EXPECT_EQ(EstimateInterceptFrames(r.x, r.y, r.speed, r.tx, r.ty, r.txNext, r.tyNext), r.frames)
        << r.what;
  }
}

TEST_F(LeadAimRobust, NearZeroAndBrokenDenominatorsStayInside32Bits) {
  // A tiny positive denominator gives a count beyond 32 bits: the conversion's INT32_MIN.
  EXPECT_EQ(EstimateInterceptFrames(0, 0, 1e-6, 10000, 0, 10000, 0), INT32_MIN);
  EXPECT_EQ(EstimateInterceptFrames(0, 0, 1e-300, 10000, 0, 10000, 0), INT32_MIN);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(EstimateInterceptFrames(0, 0, nan, 100, 0, 100, 0), 0);
  EXPECT_EQ(EstimateInterceptFrames(nan, 0, 5, 100, 0, 100, 0), 0);

  // The same estimate through the lead, the flak fuse and the flak aim: no signed overflow, the
  // fuse held at its minimum of 20.
  SetPlayer(1000.0, 1000.0, 0.0, 0.0);
  enemyShotSpeed = 1e-300;
  darkness = 50;
  double a = ComputeLeadAngle(2, 1000.0, 0.0, 1e-300);
  EXPECT_NEAR(a, 1.5707963, 1e-6);
  int i = SpawnFlak(INT32_MIN, 0, 0, 0, 0);
  EXPECT_EQ(flakShells[static_cast<size_t>(i)].fuse, 20);
  // The player runs away from the gun a hair slower than a flak shell flies.
  SetPlayer(10000.0, 0.0, 6.6 - 1e-6, 0.0);
  ASSERT_EQ(EstimateInterceptFrames(0, 0, 6.6, playerX, playerY, playerLeadX, playerLeadY),
            INT32_MIN);
  FireFlakLead(0.0, 0.0, 0.0);
  FireFlakAtPlayer(0.0, 0.0);
  EXPECT_EQ(flakShells[1].fuse, 20);
  EXPECT_EQ(flakShells[2].fuse, 20);
  EXPECT_NEAR(flakShells[2].angle, std::atan2(0.0, -1.0), 1e-12);  // aimed far behind it
}

TEST_F(EnemyWeapons, LeadAnglesFollowThePlayersMotionAndTheDarkness) {
  // The player moves 3 px a tick to the right; the shooter sits 86 px above it.
  SetPlayer(1000.0, 1000.0, 3.0, 0.0);
  // n = 10: the shot aims 8 ticks ahead (10 - 2), one less per darkness step.
  struct Row {
    int darkness;
    double aimX;
  } rows[] = {{0, 1024.0}, {1, 1021.0}, {40, 1021.0}, {41, 1018.0}};
  for (const Row& r : rows) {
    darkness = static_cast<int8_t>(r.darkness);
    EXPECT_NEAR(ComputeShotLeadAngle(1000.0, 914.0), std::atan2(86.0, r.aimX - 1000.0), 1e-9)
        << r.darkness;
  }
  // Flak lead ignores the darkness.
  darkness = 50;
  EXPECT_NEAR(ComputeFlakLeadAngle(2, 1000.0, 914.0, 8.6), std::atan2(86.0, 24.0), 1e-9);
  // A laser lead shrinks to 80 % at any darkness: 10 ticks become 8.
  darkness = 1;
  EXPECT_NEAR(ComputeLaserAim(10, 1000.0, 914.0), std::atan2(86.0, 24.0), 1e-9);
  darkness = 0;
  EXPECT_NEAR(ComputeLaserAim(10, 1000.0, 914.0), std::atan2(86.0, 30.0), 1e-9);

  // A target running away faster than the shot: no intercept, the aim falls two ticks behind.
  SetPlayer(1000.0, 1000.0, 10.0, 10.0);
  EXPECT_NEAR(ComputeShotLeadAngle(1000.0, 800.0), std::atan2(180.0, -20.0), 1e-9);
  // The flak aim at its own position is 0.
  SetPlayer(1000.0, 1000.0, 0.0, 0.0);
  EXPECT_EQ(ComputeFlakLeadAngle(0, 1000.0, 1000.0, 6.6), 0.0);
}

TEST(LeadAim, InterceptHeadingTurnsAtMostHalfARadian) {
  struct Row {
    const char* what;
    double heading, tx, ty, prevTx, prevTy, expected;
  } rows[] = {
      {"still target straight ahead", 0.0, 100, 0, 100, 0, 0.0},
      {"still target slightly left", 0.2, 100, 0, 100, 0, 0.0},
      {"target behind: turn +0.5 at most", 1.0, 0, 100, 0, 100, 1.5},
      {"target far right: -0.5 at most", 2.0, 100, 0, 100, 0, 1.5},
      {"across the seam, wrapped once", 3.0, -100, -1, -100, -1, std::atan2(-1.0, -100.0)},
      {"moving target: its lead point", 0.8, 100, 0, 100, -10, std::atan2(110.0, 100.0)},  // n = 11
      {"moving target, too far round", 0.0, 100, 0, 100, -10, 0.5},
  };
  for (const Row& r : rows) {
    EXPECT_NEAR(ComputeInterceptHeading(10.0, 0, 0, r.heading, r.tx, r.ty, r.prevTx, r.prevTy),
                r.expected, 1e-9)
        << r.what;
  }
}

// ---- spawns, speeds, lifetimes ----

TEST_F(EnemyWeapons, AimedShotsSpeedLeadTracerAndTriple) {
  FireAimedShot(2, 2, 0, 500.0, 400.0, 0.0);
  const AimedShot& s = aimedShots[0];
  EXPECT_EQ(s.active, 1);
  EXPECT_DOUBLE_EQ(s.vx, 10.6);  // enemyShotSpeed 8.6 + 2
  EXPECT_DOUBLE_EQ(s.x, 521.2);
  const ShotTracer& t = shotTracers[0];
  EXPECT_EQ(t.life, 60);
  EXPECT_EQ(t.fade, 24);
  EXPECT_DOUBLE_EQ(t.x, 521.2);
  EXPECT_NEAR(t.tailLeftX, 481.2, 1e-6);
  EXPECT_NEAR(t.tailLeftY, 390.0, 1e-6);
  EXPECT_NEAR(t.tailRightY, 410.0, 1e-6);
  EXPECT_EQ(aimedShotRingIndex, 1);

  // Three shots on one lead angle, 0, 2 and 4 ticks ahead: a dashed line.
  FireLeadShotTriple(1000.0, 700.0, 0);
  for (int k = 0; k < 3; ++k) {
    const AimedShot& d = aimedShots[static_cast<size_t>(1 + k)];
    EXPECT_NEAR(d.x, 1000.0, 1e-9);
    EXPECT_NEAR(d.y, 700.0 + 2 * k * 8.6, 1e-9) << k;
  }
  // The ring wraps at 80 and nothing fires outside play.
  aimedShotRingIndex = 79;
  FireAimedShot(0, 0, 0, 0, 0, 0);
  EXPECT_EQ(aimedShotRingIndex, 0);
  playActive = 0;
  FireLeadShot(0, 0, 0);
  FireAimedShot(0, 0, 0, 0, 0, 0);
  EXPECT_EQ(aimedShotRingIndex, 0);
  EXPECT_EQ(aimedShots[0].active, 1);
  EXPECT_DOUBLE_EQ(aimedShots[0].x, 521.2);
}

TEST_F(EnemyWeapons, TracerStretchesThenFadesWithElevenSparks) {
  FireAimedShot(0, 0, 0, 0.0, 5000.0, 0.0);
  for (int k = 0; k < 100; ++k) UpdateTracer(0);
  const ShotTracer& t = shotTracers[0];
  // 40 px, growing by speed - 5 for 59 ticks, then steady.
  EXPECT_NEAR(t.x - t.tailLeftX, 40.0 + 59 * 3.6, 1e-6);
  EXPECT_EQ(t.fade, 24);
  aimedShots[0].active = 0;
  smallSparkRingIndex = 0;
  int sparks = smallSparkRingIndex;
  for (int k = 0; k < 23; ++k) UpdateTracer(0);
  EXPECT_EQ(t.fade, 1);
  UpdateTracer(0);
  EXPECT_EQ(t.fade, 0);
  EXPECT_EQ(smallSparkRingIndex - sparks, 11);
  double x = t.x;
  UpdateTracer(0);
  EXPECT_EQ(t.x, x);  // idle
}

TEST_F(EnemyWeapons, AimedShotLeavesOnlyAtTheWideMarginOfADraw) {
  FireAimedShot(0, 0, 0, 1000.0, 1000.0, 0.0);
  struct Row {
    double x, y;
    bool kept;
  } rows[] = {{600 - 160, 700, true},  {600 - 161, 700, false}, {600 + 960, 700, true},
              {600 + 961, 700, false}, {1000, 700 - 200, true}, {1000, 700 - 201, false},
              {1000, 700 + 800, true}, {1000, 700 + 801, false}};
  for (const Row& r : rows) {
    aimedShots[0].active = 1;
    aimedShots[0].x = r.x;
    aimedShots[0].y = r.y;
    DrawEnemyWeapons(600.0, 700.0);
    EXPECT_EQ(aimedShots[0].active, r.kept ? 1 : 0) << r.x << "," << r.y;
  }
}

TEST_F(EnemyWeapons, FlakFusesAndBurstTiming) {
  // 200 px away: n = 30, fuse 22; 100 px away: n = 15, fuse held at 20.
  FireFlakAtPlayer(1000.0, 800.0);
  EXPECT_EQ(flakShells[0].fuse, 22);
  EXPECT_EQ(flakShells[0].state, 1);
  EXPECT_EQ(flakShells[0].proximityFuse, 1);
  EXPECT_NEAR(flakShells[0].y, 800.0 + 8 * 6.6, 1e-9);
  EXPECT_NEAR(flakShells[0].angle, 1.5707963, 1e-6);
  FireFlakAtPlayer(1000.0, 900.0);
  EXPECT_EQ(flakShells[1].fuse, 20);
  FireFlakWithSpeed(0, 0, 0.0, 3.0);
  EXPECT_EQ(flakShells[2].fuse, 42);
  EXPECT_DOUBLE_EQ(flakShells[2].vx, 3.0);
  EXPECT_EQ(flakRingIndex, 3);

  // A plain shell (no proximity fuse) bursts when its fuse runs out and stays 30 ticks.
  ResetEnemyWeapons();
  SpawnFlak(20, 0, 5000.0, 5000.0, 0.0);
  for (int k = 0; k < 19; ++k) UpdateFlak();
  EXPECT_EQ(flakShells[0].state, 1);
  UpdateFlak();
  EXPECT_EQ(flakShells[0].state, 2);
  EXPECT_EQ(flakShells[0].fuse, 30);
  EXPECT_NEAR(flakShells[0].x, 5000.0 + 20 * 6.6, 1e-9);
  for (int k = 0; k < 29; ++k) UpdateFlak();
  EXPECT_EQ(flakShells[0].state, 2);
  UpdateFlak();
  EXPECT_EQ(flakShells[0].state, 0);

  // SpawnFlak fires outside play; the flak launchers do not.
  playActive = 0;
  EXPECT_EQ(FireFlakAtPlayer(1000.0, 800.0), 0.0);
  FireFlakLead(1000.0, 800.0, 1.0);
  EXPECT_EQ(flakRingIndex, 1);
  SpawnFlak(30, 0, 0, 0, 0);
  EXPECT_EQ(flakRingIndex, 2);
}

TEST_F(EnemyWeapons, ProximityShellHoldsItsFuseUntilThePlayerComesNear) {
  FireFlakAtPlayer(1000.0, 0.0);
  FlakShell& f = flakShells[0];
  int fuse = f.fuse;
  UpdateFlak();  // not drawn yet: off screen for the fuse, which runs
  EXPECT_EQ(f.fuse, fuse - 1);
  f.onScreen = 1;
  for (int k = 0; k < 10; ++k) UpdateFlak();
  EXPECT_EQ(f.fuse, fuse - 1);
  EXPECT_EQ(f.state, 1);
  // Within 50 px (20 px in deep darkness) it bursts on the same tick.
  darkness = 41;
  SetPlayer(f.x, f.y + 6.6 + 25.0, 0, 0);
  UpdateFlak();
  EXPECT_EQ(f.state, 1);
  darkness = 0;
  UpdateFlak();
  EXPECT_EQ(f.state, 2);
  EXPECT_EQ(f.fuse, 30);
}

TEST_F(EnemyWeapons, BulletsKindSpreadLifeAndRing) {
  struct Row {
    int slot, lifeMode, kind, life;
    double spread;
  } rows[] = {
      {0, 1, 1, 36, -0.02 - 0.015}, {1, 1, 1, 36, 0.0 - 0.012},     {3, 1, 2, 36, -0.02 - 0.006},
      {7, 1, 2, 36, 0.0 + 0.006},   {8, 1, 1, 36, 0.02 + 0.009},    {9, 1, 1, 36, -0.02 - 0.015},
      {4, 0, 1, 96, 0.0},           {255, 1, 2, 36, -0.02 - 0.006},
  };
  for (const Row& r : rows) {
    bulletRingIndex = static_cast<uint8_t>(r.slot);
    SpawnBullet(r.lifeMode, 0, 100.0, 100.0, 1.0);
    const EnemyBullet& b = enemyBullets[static_cast<size_t>(r.slot)];
    EXPECT_EQ(b.kind, r.kind) << r.slot;
    EXPECT_EQ(b.life, r.life) << r.slot;
    EXPECT_NEAR(b.angle, 1.0 + r.spread, 1e-12) << r.slot;
    EXPECT_NEAR(std::hypot(b.vx, b.vy), 8.25, 1e-12);
  }
  // The byte index runs 255 -> 0: slots 256..299 never hold a bullet.
  EXPECT_EQ(bulletRingIndex, 0);
  ResetEnemyWeapons();
  for (int k = 0; k < 300; ++k) SpawnBullet(0, 0, 0, 0, 0);
  for (int k = 256; k < kBulletCount; ++k) EXPECT_EQ(enemyBullets[static_cast<size_t>(k)].kind, 0);
  EXPECT_EQ(bulletRingIndex, 300 - 256);

  // With extra speed: the spread angle kept, position two new steps ahead.
  ResetEnemyWeapons();
  SpawnBulletWithSpeed(1, 1.75, 0.0, 0.0, 0.5);
  EXPECT_NEAR(enemyBullets[0].angle, 0.5 - 0.035, 1e-12);
  EXPECT_NEAR(std::hypot(enemyBullets[0].vx, enemyBullets[0].vy), 10.0, 1e-12);
  EXPECT_NEAR(std::hypot(enemyBullets[0].x, enemyBullets[0].y), 20.0, 1e-12);

  // Lifetime: 36 ticks, freed on the last.
  ResetEnemyWeapons();
  SpawnBullet(1, 0, 5000.0, 5000.0, 0.0);
  for (int k = 0; k < 35; ++k) UpdateBullets();
  EXPECT_EQ(enemyBullets[0].life, 1);
  UpdateBullets();
  EXPECT_EQ(enemyBullets[0].kind, 0);
}

// ---- what a hit does, by the shield's answer ----

TEST_F(EnemyWeapons, HitsByGuardResultPerProjectileKind) {
  enum Kind { kShot, kFlak, kBullet, kBullet2 };
  struct Row {
    Kind kind;
    int result;
    int shieldLoss;  // -1: the pilot's share of the kind's damage (a block)
    int effects;     // effect-ring slots taken
    bool gone;       // the record ended
  } rows[] = {
      {kShot, 0, 0, 0, false},    {kShot, 1, 100, 1, true},   {kShot, 2, -1, 3, true},
      {kFlak, 0, 0, 0, false},    {kFlak, 1, 150, 1, false},  {kFlak, 2, -1, 3, false},
      {kBullet, 0, 0, 0, false},  {kBullet, 1, 4, 1, true},   {kBullet, 2, -1, 1, true},
      {kBullet2, 0, 0, 0, false}, {kBullet2, 1, 30, 1, true}, {kBullet2, 2, -1, 1, true},
  };
  for (const Row& r : rows) {
    InitPlayerVitals(111, 1);
    ResetEnemyWeapons();
    effectRingIndex = 0;
    knockbackFrames = 0;
    int expectedLoss = r.shieldLoss;
    if (r.result == 2) {
      // A block costs the pilot's share of the kind's shield damage.
      int kind = r.kind == kShot ? 0 : r.kind == kFlak ? 1 : r.kind == kBullet ? 3 : 4;
      expectedLoss = TruncToInt(shieldDamageByKind[static_cast<size_t>(kind)] * 0.01 *
                                contactDamagePercent[0][static_cast<size_t>(kind)]);
    }
    bool gone = false;
    switch (r.kind) {
      case kShot:
        FireAimedShot(0, 0, 0, 1000.0, 990.0, 1.5707963);
        ApplyAimedShotHit(0, r.result);
        gone = aimedShots[0].active == 0;
        break;
      case kFlak:
        SpawnFlak(30, 0, 1000.0, 990.0, 0.0);
        ApplyFlakBurstHit(0, r.result);
        gone = flakShells[0].state == 0;
        EXPECT_EQ(knockbackFrames, r.result == 1 ? 20 : 0);
        break;
      case kBullet:
      case kBullet2:
        bulletRingIndex = r.kind == kBullet ? 0 : 3;
        SpawnBullet(0, 0, 1000.0, 990.0, 0.0);
        EXPECT_EQ(ApplyBulletHit(bulletRingIndex - 1, r.result), r.result != 0 ? 1 : 0);
        gone = enemyBullets[static_cast<size_t>(bulletRingIndex - 1)].kind == 0;
        break;
    }
    EXPECT_EQ(ShieldLost(), expectedLoss) << r.kind << " result " << r.result;
    EXPECT_EQ(effectRingIndex, r.effects) << r.kind << " result " << r.result;
    EXPECT_EQ(gone, r.gone) << r.kind << " result " << r.result;
  }
}

TEST_F(EnemyWeapons, TerrainStopsShotsAndBullets) {
  PlaceRock(40, 40, 0, 0);  // (2000, 2000), hp 250, radius 44
  FireAimedShot(0, 0, 0, 1950.0, 2000.0, 0.0);
  SpawnBullet(0, 0, 1950.0, 2000.0, 0.0);
  SpawnBullet(0, 0, 1900.0, 3000.0, 0.0);
  UpdateEnemyWeapons();
  EXPECT_EQ(aimedShots[0].active, 0);
  EXPECT_EQ(mapObjects[0].hp, 249);  // shots do 1 damage, bullets none
  EXPECT_EQ(enemyBullets[0].kind, 0);
  EXPECT_EQ(enemyBullets[1].kind, 1);
  // A shot in the open flies on (the shield stand-in answers "miss").
  FireAimedShot(0, 0, 0, 500.0, 500.0, 0.0);
  UpdateEnemyWeapons();
  EXPECT_EQ(aimedShots[1].active, 1);
  EXPECT_DOUBLE_EQ(aimedShots[1].x, 508.6);
}

// ---- lasers ----

class EnemyLasers : public testutil::EnemyFire {
 protected:
  void SetUp() override {
    EnemyFire::SetUp();
    Unit& u = Place(5, kBehaviourShipGun, kDrawFrigateGun, 100, 1000.0, 1000.0);
    u.aimAngle = 0.0;
    SetPlayer(1000.0, 1400.0, 0.0, 0.0);  // well clear of the beam
  }
};

TEST_F(EnemyLasers, FixedBeamChargeFireFlashAndClear) {
  FireLaser(5, 30, 0.0);
  const LaserBeam& l = laserBeams[0];
  EXPECT_EQ(l.timer, 110);
  EXPECT_DOUBLE_EQ(l.muzzleX, 1030.0);
  int charges = 0;
  int fires = 0;
  for (int tick = 1; tick <= 112; ++tick) {
    int before = chargeRingIndex;
    int r = UpdateLaser(0);
    int t = 110 - tick;
    if (chargeRingIndex != before && t >= 20) ++charges;
    if (r) {
      ++fires;
      EXPECT_EQ(t, 19);
    }
    if (t >= 16 && t <= 19) {
      EXPECT_EQ(l.drawPhase, 2) << t;
    } else if (t == 15 || t == 14) {
      EXPECT_EQ(l.drawPhase, 1) << t;
    } else if (t >= 1) {
      EXPECT_EQ(l.drawPhase, 0) << t;
    }
    if (tick == 51) {
      EXPECT_EQ(l.alpha, 153);
    }
    if (tick == 52) {
      EXPECT_EQ(l.alpha, 156);
    }
    if (tick == 90) {
      EXPECT_EQ(l.alpha, 156);
    }
    if (t == 15) {
      EXPECT_EQ(l.alpha, 241);
    }
    // Fading 14 a tick; below 155 the +3 of the fade-in works against it again.
    if (t == 9) {
      EXPECT_EQ(l.alpha, 157);
    }
    if (t == 8) {
      EXPECT_EQ(l.alpha, 143);
    }
    if (t == 1) {
      EXPECT_EQ(l.alpha, 143 - 7 * 11);
    }
    if (t >= 1) {
      EXPECT_EQ(l.visibility, 2);
    }
  }
  EXPECT_EQ(charges, 40);
  EXPECT_EQ(chargeRingIndex, 40 * 2 + 4 * 3);  // and three impact particles a firing tick
  EXPECT_EQ(fires, 1);
  // Cleared on the tick the timer runs out, and it stays cleared (no wrapped alpha).
  EXPECT_EQ(l.mode, 0);
  EXPECT_EQ(l.visibility, 99);
  EXPECT_EQ(l.alpha, 0);
  EXPECT_EQ(l.drawPhase, 0);
}

TEST_F(EnemyLasers, TrackingBeamSweepsWithItsOwnersBarrel) {
  FireTrackingLaser(5);
  const LaserBeam& l = laserBeams[0];
  EXPECT_EQ(l.timer, 170);
  EXPECT_EQ(l.colourKind, 1);
  int charges = 0;
  for (int tick = 1; tick <= 100; ++tick) {
    units[5].aimAngle = 0.01 * tick;
    int before = chargeRingIndex;
    UpdateLaser(0);
    if (chargeRingIndex != before) ++charges;
    EXPECT_DOUBLE_EQ(l.angle, 0.01 * tick);
  }
  EXPECT_EQ(charges, 100);
  units[5].aimAngle = 2.0;
  UpdateLaser(0);
  EXPECT_EQ(l.angle, 2.0);
  EXPECT_EQ(chargeRingIndex, 200 % 300);  // two particles per charge tick, none after
}

TEST_F(EnemyLasers, BeamVanishesTheTickItsOwnerDies) {
  FireLaser(5, 0, 0.0);
  UpdateLaser(0);
  units[5].life = 0;
  EXPECT_EQ(UpdateLaser(0), 0);
  EXPECT_EQ(laserBeams[0].mode, 0);
  EXPECT_EQ(laserBeams[0].visibility, 99);
  // Nothing fires outside play.
  playActive = 0;
  units[5].life = 10;
  FireLaser(5, 0, 0.0);
  FireTrackingLaser(5);
  EXPECT_EQ(laserRingIndex, 1);
}

TEST_F(EnemyLasers, VisibilityAndTheNearPoint) {
  struct Row {
    double mx, my, angle;
    int visibility;
    double nearX, nearY;
  } rows[] = {
      {1300, 1000, 2.0, 2, 0, 0},     // muzzle within 600 px of the camera centre
      {0, 1100, 0.0, 1, 1000, 1100},  // beam passes 100 px below the centre
      {0, 900, 0.0, 1, 1000, 900},    // and 100 px above it
      {0, 1700, 0.0, 0, 0, 0},        // 700 px away: off screen
      {0, 1000, 3.1415926, 0, 0, 0},  // pointing away: the point lies behind the muzzle
  };
  for (const Row& r : rows) {
    laserBeams[1] = LaserBeam{};
    laserBeams[1].muzzleX = r.mx;
    laserBeams[1].muzzleY = r.my;
    laserBeams[1].angle = r.angle;
    EXPECT_EQ(ComputeLaserVisibility(1), r.visibility) << r.mx << "," << r.my;
    if (r.visibility == 1) {
      EXPECT_NEAR(laserBeams[1].nearX, r.nearX, 1e-4);  // pi as 3.1415926
      EXPECT_NEAR(laserBeams[1].nearY, r.nearY, 1e-4);
    }
  }
}

TEST_F(EnemyLasers, BeamOnThePlayerFlashesAndStrikes) {
  struct Row {
    int visibility;
    double offset;
    int flash;
    bool struck;
  } rows[] = {
      {2, 0.0, 120, true},  {2, 49.0, 101, true}, {2, 50.0, 100, false}, {2, 149.0, 1, false},
      {2, 150.0, 0, false}, {1, 10.0, 120, true}, {0, 0.0, 0, false},
  };
  for (const Row& r : rows) {
    InitPlayerVitals(111, 1);
    flashIntensity = 0;
    knockbackFrames = 0;
    LaserBeam& l = laserBeams[0];
    l = LaserBeam{};
    l.mode = 1;
    l.visibility = static_cast<uint8_t>(r.visibility);
    l.muzzleX = 1000.0;
    l.muzzleY = 1000.0;
    SetPlayer(1300.0, 1000.0 + r.offset, 0, 0);
    cameraX = 1300.0;
    cameraY = 1000.0;
    CheckLaserHitsPlayer(0);
    EXPECT_EQ(flashIntensity, r.flash) << r.offset;
    EXPECT_EQ(ShieldLost(), r.struck ? 300 : 0) << r.offset;
    EXPECT_EQ(knockbackFrames, r.struck ? 20 : 0) << r.offset;
    if (r.struck) {
      EXPECT_NEAR(std::hypot(knockbackVelX, knockbackVelY), 12.0, 1e-9);
    }
  }
}

TEST_F(EnemyLasers, ClearedBeamIsNotDrawn) {
  int strip = testutil::SolidImage(1200, 50, 0xFFFFFF);
  laserStripImages = {strip, strip, strip};
  auto lit = [] {
    const uint32_t* px = kit::BackBuffer();
    int n = 0;
    for (int i = 0; i < 800 * 600; ++i) n += (px[i] & 0xFFFFFF) != 0;
    return n;
  };
  FireLaser(5, 0, 0.0);
  for (int k = 0; k < 10; ++k) UpdateLaser(0);
  kit::ClearScreen(nullptr);
  DrawLasers(600.0, 700.0);
  EXPECT_GT(lit(), 1000);
  // A freed record whose visibility byte still says "in view" draws nothing.
  ClearLaser(0);
  laserBeams[0].visibility = 2;
  laserBeams[0].alpha = 245;
  kit::ClearScreen(nullptr);
  DrawLasers(600.0, 700.0);
  EXPECT_EQ(lit(), 0);
}

// ---- the hub ----

TEST_F(EnemyWeapons, ClearAndResetEmptyTheRings) {
  FireAimedShot(0, 0, 0, 1000.0, 1000.0, 0.0);
  FireAimedShot(0, 0, 0, 1100.0, 1000.0, 0.0);
  SpawnBullet(0, 0, 1000.0, 1040.0, 0.0);
  SpawnBullet(0, 0, 1000.0, 1060.0, 0.0);
  SpawnFlak(30, 0, 1000.0, 1000.0, 0.0);
  ClearEnemyProjectiles(50, 1000.0, 1000.0);
  EXPECT_EQ(aimedShots[0].active, 0);
  EXPECT_EQ(aimedShots[1].active, 1);
  EXPECT_EQ(enemyBullets[0].kind, 0);
  EXPECT_EQ(enemyBullets[1].kind, 1);
  EXPECT_EQ(flakShells[0].state, 1);   // flak stays
  EXPECT_EQ(shotTracers[0].fade, 24);  // so do tracers

  Place(5, kBehaviourShipGun, kDrawFrigateGun, 100, 1000.0, 1000.0);
  FireLaser(5, 0, 0.0);
  ResetEnemyWeapons();
  EXPECT_EQ(aimedShots[1].active, 0);
  EXPECT_EQ(enemyBullets[1].kind, 0);
  EXPECT_EQ(flakShells[0].state, 0);
  EXPECT_EQ(shotTracers[0].fade, 0);
  EXPECT_EQ(laserBeams[0].mode, 0);
  EXPECT_EQ(laserBeams[0].visibility, 99);
  EXPECT_EQ(aimedShotRingIndex + flakRingIndex + bulletRingIndex + laserRingIndex, 0);
}

}  // namespace
}  // namespace game
