// The player's weapons where one constant decides what the player sees: the homing missiles'
// steering with a real steering error, the shield unit's thrust window and what its hits do to an
// enemy, and the positions of the rounds in four weapon gauges.
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "enemies/markers.h"
#include "frame/ui_draw.h"
#include "kit/graphics.h"
#include "kit/raster.h"
#include "player/guns.h"
#include "player/hud_panels.h"
#include "player/missiles.h"
#include "player/player_fixture.h"
#include "player/shield_fixture.h"
#include "world/stage.h"
#include "world/vitals.h"

namespace game {
namespace {

// ---- homing missiles ----

class MissileSteeringPins : public testutil::PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    darkness = 0;
    shieldStates.fill({});
    hullSections.fill({});
    character = 0;
    missileChoice = {0, 0};
    SetMissileParams(0);
    ClearMissileLocks();
    for (auto& entry : playerMissiles) entry.fill(PlayerMissile{});
  }
  void TearDown() override {
    for (auto& entry : playerMissiles) entry.fill(PlayerMissile{});
    ClearMissileLocks();
    PlayerFixture::TearDown();
  }
};

// The missile flies along +x with its target 2000 px away at `bearing`, so the steering error is
// the bearing. Homing and re-acquire steer by AdjustTurnRate (e, rate, 0.08, 0.001); homing coasts
// once |e| > 1, re-acquire homes again once |e| < 0.5. In orbit, phase 0 (life % 3 after the
// frame's count) turns by the gain (+ 0.01) times the way to the intercept heading, which for a
// target that stood still is the bearing, limited to 0.5 rad either way.
TEST_F(MissileSteeringPins, SteeringWithARealError) {
  struct Row {
    const char* what;
    uint8_t state;
    double bearing;
    double turnRate;
    int life;
    uint8_t stateAfter;
    double turnAfter, angleAfter;
  };
  const Row rows[] = {
      {"homing steers right", kMissileHoming, 0.5, 0.0, 400, kMissileHoming, 0.001, 0.001},
      {"homing steers left", kMissileHoming, -0.5, 0.0, 400, kMissileHoming, -0.001, -0.001},
      {"homing turn capped at 0.08", kMissileHoming, 0.5, 0.0795, 400, kMissileHoming, 0.08, 0.08},
      {"homing on course damps", kMissileHoming, 0.05, 0.02, 400, kMissileHoming, 0.002, 0.002},
      {"homing 1.05 off coasts", kMissileHoming, 1.05, 0.0, 400, kMissileCoastToOrbit, 0.001,
       0.001},
      {"homing 0.95 off keeps on", kMissileHoming, 0.95, 0.0, 400, kMissileHoming, 0.001, 0.001},
      {"re-acquire at 0.45", kMissileReacquire, 0.45, 0.0, 400, kMissileHoming, 0.001, 0.001},
      {"re-acquire not yet at 0.55", kMissileReacquire, 0.55, 0.0, 400, kMissileReacquire, 0.001,
       0.001},
      {"orbit phase 0, far off: half a radian", kMissileOrbit, 1.0, 0.5, 301, kMissileOrbit, 0.51,
       0.51 * 0.5},
      {"orbit phase 0, near: the bearing", kMissileOrbit, 0.3, 0.5, 301, kMissileOrbit, 0.51,
       0.51 * 0.3},
      {"orbit phase 1 stamps only", kMissileOrbit, 1.0, 0.5, 302, kMissileOrbit, 0.51, 0.0},
      {"orbit phase 2 holds", kMissileOrbit, 1.0, 0.5, 303, kMissileOrbit, 0.51, 0.0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    units.fill({});
    Unit& t = units[30];
    t.alive = 1;
    t.visible = 1;
    t.life = 500;
    t.hitRadius = 20;
    t.x = playerX + 2000.0 * std::cos(r.bearing);
    t.y = playerY + 2000.0 * std::sin(r.bearing);
    PlayerMissile& m = playerMissiles[0][0];
    m = PlayerMissile{};
    m.x = playerX;
    m.y = playerY;
    m.state = r.state;
    m.life = r.life;
    m.turnRate = r.turnRate;
    m.speed = 3.0;
    m.target = 30;
    m.savedX = t.x;  // where the target stood: it is not moving
    m.savedY = t.y;
    UpdateMissiles();
    EXPECT_EQ(m.state, r.stateAfter);
    EXPECT_NEAR(m.turnRate, r.turnAfter, 1e-12);
    EXPECT_NEAR(m.angle, r.angleAfter, 1e-12);
    if (r.stateAfter == kMissileCoastToOrbit) {
      EXPECT_EQ(m.savedX, r.life - 1);
    }
  }
}

// ---- shield unit strikes ----

class ShieldStrikePins : public testutil::ShieldFixture {
 protected:
  void SetUp() override {
    ShieldFixture::SetUp();
    objectiveType = 1;  // kills never clear the stage here
    targetsLeft = 0;
    pushImpulses.fill(PushImpulse{});
    pushRingIndex = 0;
  }
  void TearDown() override {
    objectiveType = 0;
    pushImpulses.fill(PushImpulse{});
    pushRingIndex = 0;
    ShieldFixture::TearDown();
  }
};

// Pilot 1's thrust cuts only on strike frames 30..34.
TEST_F(ShieldStrikePins, ThrustCutsOnFramesThirtyToThirtyFour) {
  SetPilot(1);
  ResetShieldState();
  struct Row {
    int frame;
    bool cut;
  };
  for (const Row& r :
       {Row{29, false}, Row{30, true}, Row{32, true}, Row{34, true}, Row{35, false}}) {
    SCOPED_TRACE(r.frame);
    units.fill({});
    shieldUnits[0].angle = 0.0;
    Unit& e = PlaceEnemy(4, kOwnerX + 60.0, kOwnerY);
    ShieldSweepStrike(r.frame);
    EXPECT_EQ(e.bashFlash, r.cut ? 2 : 0);
    EXPECT_EQ(e.life, r.cut ? 1000 - 80 : 1000);
  }
}

// A bash pushes enemies drawn with kinds below 60 only; a bash, sweep or thrust that empties an
// enemy's life destroys it only while its deadState is 96 or less.
TEST_F(ShieldStrikePins, WhatAHitDoesToAnEnemyByItsKindAndDeadState) {
  struct Row {
    const char* what;
    int strike;  // 0 bash, 1 sweep (frame 14), 2 thrust (frame 32, pilot 1)
    int drawKind;
    int deadState;
    bool pushed, destroyed;
  };
  const Row rows[] = {
      {"bash, kind 59", 0, 59, 0, true, false},
      {"bash, kind 60", 0, 60, 0, false, false},
      {"bash, dead state 96", 0, 2, 96, true, true},
      {"bash, dead state 97", 0, 2, 97, true, false},
      {"sweep, dead state 96", 1, 2, 96, false, true},
      {"sweep, dead state 97", 1, 2, 97, false, false},
      {"thrust, dead state 96", 2, 2, 96, false, true},
      {"thrust, dead state 97", 2, 2, 97, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    SetPilot(r.strike == 2 ? 1 : 0);
    ResetShieldState();
    units.fill({});
    pushImpulses.fill(PushImpulse{});
    pushRingIndex = 0;
    shieldSteady[0] = 0;
    shieldUnits[0].angle = 0.0;
    shieldCircles[0] = {kOwnerX, kOwnerY, 70.0};
    // Life 100 without destruction, 15 (any hit empties it) with.
    Unit& e = PlaceEnemy(4, kOwnerX + 60.0, kOwnerY, r.destroyed || r.deadState != 0 ? 15 : 100);
    e.drawKind = static_cast<uint8_t>(r.drawKind);
    e.deadState = static_cast<uint8_t>(r.deadState);
    if (r.strike == 0) BashEnemies(0);
    if (r.strike == 1) ShieldSweepStrike(14);
    if (r.strike == 2) ShieldSweepStrike(32);
    EXPECT_NE(e.bashFlash, 0) << "the strike reached it";
    EXPECT_EQ(pushImpulses[0].ticks != 0, r.pushed);
    EXPECT_EQ(e.deadState, r.destroyed ? 99 : r.deadState);
  }
}

// ---- gauges ----

uint32_t Shell() { return kit::MakeColor(0xC8, 0x32, 0x32); }
uint32_t Pip() { return kit::MakeColor(0x32, 0xC8, 0x32); }
uint32_t Round() { return kit::MakeColor(0x32, 0x32, 0xC8); }

class GaugePins : public testutil::HeadlessFrame {
 protected:
  void SetUp() override {
    HeadlessFrame::SetUp();
    digitImagesSmall.fill(-1);
    HudWeaponImages& im = hudWeaponImages;
    im = HudWeaponImages{};
    im.shotShell = testutil::SolidImage(4, 4, Shell());
    im.pip = testutil::SolidImage(1, 1, Pip());
    im.hmgRound = testutil::SolidImage(1, 1, Round());
    im.smgRound = im.hmgRound;
    gunRounds = {0, 0};
    gunReloading = {0, 0};
    gunTimer = {0, 0};
    hmgBarrelFlash = {0, 0};
    kit::ClearScreen(nullptr);
  }
  void TearDown() override {
    hudWeaponImages = HudWeaponImages{};
    digitImagesSmall.fill(0);
    gunRounds = {0, 0};
    gunTimer = {0, 0};
    HeadlessFrame::TearDown();
  }
  // The screen points of one colour.
  static std::set<std::pair<int, int>> PointsOf(uint32_t colour) {
    std::set<std::pair<int, int>> points;
    for (int y = 0; y < 600; ++y) {
      for (int x = 0; x < 800; ++x) {
        if ((kit::BackBuffer()[y * 800 + x] & 0xFFFFFF) == colour) points.insert({x, y});
      }
    }
    return points;
  }
};

// Duva's shotgun: the chambered shell slides in from the side while the timer is at most 5
// (g = 5 - timer), then drops (h = (timer - 6) / 2) until it rests 9 px down from timer 24.
TEST_F(GaugePins, ShotgunShellSlidesThenDrops) {
  struct Row {
    int timer, g, h;
  };
  const Row rows[] = {{0, 5, 0}, {3, 2, 0},  {5, 0, 0},  {6, 0, 0},
                      {9, 0, 1}, {23, 0, 8}, {24, 0, 9}, {40, 0, 9}};
  const int x = 300;
  const int y = 200;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.timer);
    kit::ClearScreen(nullptr);
    gunRounds[0] = 1;  // the chambered shell alone
    gunTimer[0] = static_cast<int16_t>(r.timer);
    DrawShotgunGauge(x, y);
    auto shell = PointsOf(Shell());
    ASSERT_EQ(shell.size(), 16u);
    EXPECT_EQ(*shell.begin(), std::make_pair(x + r.g, y + 1 + r.h));
  }
}

// The light machine gun: four columns 7 px apart from x + 24 leftward, each with rounds / 4 pips,
// and the first rounds % 4 columns one pip more.
TEST_F(GaugePins, LightMachineGunDealsItsRoundsOverFourColumns) {
  struct Row {
    int rounds;
    std::vector<int> pips;  // columns 0..3
  };
  const Row rows[] = {{6, {2, 2, 1, 1}}, {3, {1, 1, 1, 0}}, {8, {2, 2, 2, 2}}, {1, {1, 0, 0, 0}}};
  const int x = 300;
  const int y = 200;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.rounds);
    kit::ClearScreen(nullptr);
    gunRounds[0] = static_cast<uint8_t>(r.rounds);
    DrawLightMgGauge(x, y);
    std::set<std::pair<int, int>> expected;
    for (int c = 0; c < 4; ++c) {
      for (int j = 0; j < r.pips[static_cast<size_t>(c)]; ++j)
        expected.insert({x + 24 - 7 * c, y + 3 + 2 * j});
    }
    EXPECT_EQ(PointsOf(Pip()), expected);
  }
}

// Submachine-gun rounds: columns of 10 icons, 12 px apart, icon j at (column x + j, y + 1 + 4j).
TEST_F(GaugePins, SubmachineGunRoundsStandInColumnsTwelvePixelsApart) {
  const int x = 300;
  const int y = 200;
  for (int rounds : {7, 10, 25, 30}) {
    SCOPED_TRACE(rounds);
    kit::ClearScreen(nullptr);
    DrawSmgRounds(x, y, rounds);
    std::set<std::pair<int, int>> expected;
    for (int k = 0; k < rounds; ++k)
      expected.insert({x + 12 * (k / 10) + k % 10, y + 1 + 4 * (k % 10)});
    EXPECT_EQ(PointsOf(Round()), expected);
  }
}

// The heavy machine gun's reserve beyond the seventh round: the first 19 pips rise at x - 10 from
// y + 40, the rest run down at x - 16 from y + 4.
TEST_F(GaugePins, HeavyMachineGunReserveSplitsAfterNineteen) {
  const int x = 300;
  const int y = 200;
  for (int rounds : {8, 26, 27, 30}) {
    SCOPED_TRACE(rounds);
    kit::ClearScreen(nullptr);
    gunRounds[0] = static_cast<uint8_t>(rounds);
    DrawHmgGauge(x, y);
    std::set<std::pair<int, int>> expected;
    for (int i = 0; i < rounds - 7; ++i) {
      expected.insert(i < 19 ? std::make_pair(x - 10, y + 40 - 2 * i)
                             : std::make_pair(x - 16, y + 4 + 2 * (i - 19)));
    }
    EXPECT_EQ(PointsOf(Pip()), expected);
  }
}

}  // namespace
}  // namespace game
