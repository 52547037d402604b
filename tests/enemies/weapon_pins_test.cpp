// Enemy weapons where a single constant decides what the player meets: a flak burst hurts only
// when on screen and grows by 0.015 a tick, the beam's dashes run 20 px a tick, the scripted
// missile's marker pulses between scale 2 and 1, and the clock's missile bonus in the three scores
// paid for a shot-down, overshooting or out-circled missile.
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "enemies/enemy_weapons_fixture.h"
#include "kit/raster.h"
#include "player/missiles.h"
#include "world/stage_clock.h"

namespace game {
namespace {

class WeaponPins : public testutil::EnemyFire {
 protected:
  void SetUp() override {
    EnemyFire::SetUp();
    timeLeftHundreds = 0;
  }
  void TearDown() override {
    timeLeftHundreds = 0;
    flakBurstImage = -1;
    whitePixelImage = -1;
    laserStripImages.fill(-1);
    laserImages.fill(-1);
    missileFireImages.fill(-1);
    EnemyFire::TearDown();
  }
  // Lit pixels of one screen row.
  static std::set<int> LitColumns(int y) {
    std::set<int> lit;
    for (int x = 0; x < 800; ++x) {
      if ((kit::BackBuffer()[y * 800 + x] & 0xFFFFFF) != 0) lit.insert(x);
    }
    return lit;
  }
};

TEST_F(WeaponPins, FlakBurstHurtsThePlayerOnlyOnScreenWithinSeventyPixels) {
  struct Row {
    int onScreen;
    double distance;
    bool hurt;
  };
  const Row rows[] = {{1, 40.0, true}, {1, 69.0, true}, {1, 71.0, false}, {0, 40.0, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "on screen " << r.onScreen << " at " << r.distance);
    ResetEnemyWeapons();
    InitPlayerVitals(111, 1);
    knockbackFrames = 0;
    int i = SpawnFlak(1, 0, 1000.0 + r.distance, 1000.0, 0.0);
    FlakShell& f = flakShells[static_cast<size_t>(i)];
    f.fuse = 1;  // bursts on this update
    f.vx = f.vy = 0.0;
    f.onScreen = static_cast<uint8_t>(r.onScreen);
    UpdateFlak();
    ASSERT_EQ(f.state, 2);
    EXPECT_EQ(knockbackFrames, r.hurt ? 20 : 0);
    EXPECT_EQ(ShieldLost() > 0, r.hurt);
  }
}

TEST_F(WeaponPins, FlakBurstGrowsFromOneAndAHalfByPointZeroOneFiveATick) {
  flakBurstImage = testutil::SolidImage(60, 60, kit::MakeColor(255, 255, 255));
  struct Row {
    int fuse;
    int width;  // 60 px x (1.5 + 0.015 x (30 - fuse))
  };
  for (const Row& r : {Row{30, 90}, Row{20, 99}, Row{10, 108}}) {
    SCOPED_TRACE(r.fuse);
    kit::ClearScreen(nullptr);
    ResetEnemyWeapons();
    FlakShell& f = flakShells[0];
    f.state = 2;
    f.fuse = r.fuse;
    f.x = 400.0;
    f.y = 300.0;
    DrawFlak(0.0, 0.0);
    EXPECT_NEAR(static_cast<int>(LitColumns(300).size()), r.width, 1);
  }
}

// The two rows of dashes ahead of a muzzle in view: for row base b (-75 at offset +12 below the
// beam, +75 at -12 above it) and k = 0..3, s = ((b + 300 k + 20 x timer) mod 1200) - 600; a dash
// with s below 0 covers pivot x s .. s + 17, i.e. screen x muzzle - s - 17 .. muzzle - s.
TEST_F(WeaponPins, BeamDashesRunTwentyPixelsATick) {
  whitePixelImage = testutil::SolidImage(1, 1, kit::MakeColor(255, 255, 255));
  laserStripImages.fill(-1);
  laserImages.fill(-1);
  const int mx = 50;
  const int my = 300;
  for (int timer : {21, 50, 97}) {
    SCOPED_TRACE(timer);
    kit::ClearScreen(nullptr);
    ResetLasers();
    LaserBeam& l = laserBeams[0];
    l.mode = 1;
    l.visibility = 2;
    l.alpha = 255;
    l.timer = timer;
    l.muzzleX = mx;
    l.muzzleY = my;
    l.angle = 0.0;
    DrawLasers(0.0, 0.0);
    for (int row = 0; row < 2; ++row) {
      int base = row == 0 ? -75 : 75;
      int y = row == 0 ? my + 12 : my - 12;
      std::set<int> expected;
      for (int k = 0; k < 4; ++k) {
        int s = ((base + 300 * k + 20 * timer) % 1200) - 600;
        if (s >= 0) continue;
        for (int x = mx - s - 17; x <= mx - s; ++x) expected.insert(x);
      }
      EXPECT_EQ(LitColumns(y), expected) << "row base " << base;
    }
  }
}

TEST_F(WeaponPins, ScriptedMissileMarkerPulsesBetweenScaleTwoAndOne) {
  missileFireImages[1] = testutil::SolidImage(96, 96, kit::MakeColor(255, 255, 255));
  EnemyMissile& m = enemyMissiles[0];
  m = EnemyMissile{};
  m.active = 1;
  m.screenX = 400;
  m.screenY = 300;
  struct Row {
    int frame;
    int width;
  };
  for (const Row& r : {Row{0, 192}, Row{1, 192}, Row{2, 96}, Row{3, 96}, Row{4, 192}, Row{7, 96}}) {
    SCOPED_TRACE(r.frame);
    kit::ClearScreen(nullptr);
    DrawScriptedMissileMarker(r.frame);
    EXPECT_NEAR(static_cast<int>(LitColumns(300).size()), r.width, 1);
  }
}

// With 400 s on the clock (s = 2) the bonus for n is 2000 up to n 100 and else
// trunc(2 x trunc(1000 - (sqrt(n / 10) - 3.16) x 300)): n 200 gives 1212, n 300 gives 608;
// 0 above 500. A shot-down missile pays half the bonus of its life left, an overshooting
// predictive missile a quarter of the bonus for 30, a homing missile out-circled a quarter of the
// bonus of its life left; each on top of the missile's own evade score (7 here).
TEST_F(WeaponPins, MissileScoresCarryTheClockBonus) {
  struct Row {
    const char* what;
    int how;   // 0 shot down, 1 overshooting predictive, 2 out-circled homing
    int life;  // when the score is paid
    int paid;
  };
  const Row rows[] = {
      {"shot down, life 300", 0, 300, 7 + 304},
      {"shot down, life 200", 0, 200, 7 + 606},
      {"shot down, life 50", 0, 50, 7 + 1000},
      {"shot down, life 600", 0, 600, 7},
      {"predictive overshoots, life 300", 1, 300, 7 + 500},
      {"homing out-circled, life 300", 2, 300, 7 + 152},
      {"homing out-circled, life 200", 2, 200, 7 + 303},
      {"homing out-circled, life 90", 2, 90, 7 + 500},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ResetMissiles(0);
    missileSpeed = 5.5;
    stageScores.fill(0);
    timeLeftHundreds = 4;
    // 1000 px above the player: the bearing to it is +pi/2.
    EnemyMissile& m = enemyMissiles[3];
    m = EnemyMissile{};
    m.active = 1;
    m.owner = 7;
    m.hp = 6;
    m.x = 1000.0;
    m.y = 0.0;
    m.evadeScore = 7;
    if (r.how == 0) {
      m.state = 0;
      m.onScreen = 1;
      m.life = static_cast<int16_t>(r.life);
      ASSERT_EQ(DamageMissile(3, 10, 6, 1000.0, 0.0), 1);
    } else if (r.how == 1) {
      m.state = 10;
      m.heading = 1.5707963 + kPi;                // flying away: bearing error pi
      m.nearMissTimer = 5;                        // the near-miss window is open
      m.life = static_cast<int16_t>(r.life + 1);  // the update takes one first
      UpdateEnemyMissiles();
      EXPECT_EQ(m.life, 30);
    } else {
      m.state = 0;
      m.heading = 1.5707963 - 1.5;  // off by 1.5 rad: turning hard, not passing
      m.hardTurnTicks = 180;
      m.life = static_cast<int16_t>(r.life + 1);
      UpdateEnemyMissiles();
      EXPECT_EQ(m.life, 30);
    }
    EXPECT_EQ(stageScores[0], r.paid);
  }
}

}  // namespace
}  // namespace game
