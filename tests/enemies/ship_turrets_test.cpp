/*
 * Tests how ship guns and cores turn and fire. StepTurnRate and StepAngularVelocity move a turn
 * rate toward the aim error within a limit, and AimTurret turns a barrel toward the player.
 * UpdateShipGun keeps a gun riding on its linked core and fires aimed shots at a
 * difficulty-dependent cadence, while UpdateManOWar and UpdateFrigate wait, turn and fire lasers.
 * A shot is detected as a change in aimedShotRingIndex or laserRingIndex, which SetUp zeroes along
 * with difficultyCode while playActive is held at 1.
 */
#include "enemies/ship_turrets.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "enemies/enemy_weapons.h"
#include "enemies/ship_hull.h"
#include "enemies/spawners.h"
#include "enemies/units.h"
#include "frame/geometry.h"
#include "units_fixture.h"

namespace game {
namespace {

class ShipTurrets : public testutil::UnitTable {
 protected:
  void SetUp() override {
    UnitTable::SetUp();
    decorationCount = 0;
    playActive = 1;
    difficultyCode = 0;
    aimedShotRingIndex = 0;
    laserRingIndex = 0;
  }
  void TearDown() override {
    playActive = 0;
    UnitTable::TearDown();
  }
  static Unit& U(int slot) { return units[static_cast<size_t>(slot)]; }
};

TEST_F(ShipTurrets, TurnRateStepsResetsAndClamps) {
  Unit& u = Place(3, kBehaviourShipGun, kDrawSmallTurret, 100);
  struct Case {
    double rate, error, max, after;
  };
  // A rate whose sign opposes the error resets to 0. Otherwise it moves 0.0005 toward the error
  // and is clamped at plus or minus max (0.0299 + 0.0005 caps at 0.03). An error of exactly 0
  // steps the rate negative.
  const Case cases[] = {
      {0.0, 0.5, 0.03, 0.0005},     {0.01, 0.5, 0.03, 0.0105}, {0.0299, 0.5, 0.03, 0.03},
      {-0.02, 0.5, 0.03, 0.0},      {0.02, -0.5, 0.03, 0.0},   {-0.01, -0.5, 0.03, -0.0105},
      {-0.0299, -0.5, 0.03, -0.03}, {0.0, 0.0, 0.03, -0.0005},
  };
  for (const Case& c : cases) {
    u.turnRate = c.rate;
    StepTurnRate(3, c.error, c.max);
    EXPECT_NEAR(u.turnRate, c.after, 1e-12) << c.rate << " " << c.error;
  }
}

TEST_F(ShipTurrets, AngularVelocityEasesTowardTheErrorAndDampsWhenAligned) {
  struct Case {
    double error, rate, limit, after;
  };
  // At error 0.5 the rate moves 0.001 toward the error and clamps at the limit (0.0295 + 0.001
  // caps at 0.03). At error 0.005 it shrinks instead, from 0.01 to 0.009 and from 0.001 to
  // 0.00045.
  const Case cases[] = {
      {0.5, 0.0, 0.03, 0.001},    {-0.5, 0.0, 0.03, -0.001},          {0.5, 0.0295, 0.03, 0.03},
      {0.005, 0.01, 0.03, 0.009}, {0.005, 0.001, 0.03, 0.0009 * 0.5}, {-0.5, -0.0299, 0.03, -0.03},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(StepAngularVelocity(c.error, c.rate, c.limit), c.after, 1e-12)
        << c.error << " " << c.rate;
  }
}

TEST_F(ShipTurrets, AimTurretTurnsAtMostPointNineAndSnapsWhenClose) {
  Unit& u = Place(3, kBehaviourShipGun, kDrawSmallTurret, 100, 500.0, 1000.0);  // player due right
  u.aimAngle = 1.5;
  u.turnRate = 0.02;  // pointing the wrong way: reset first
  // The player lies at angle 0 and the barrel points at 1.5, so the error is negative; the
  // positive rate is dropped and the first step is -0.0045.
  double next = AimTurret(3, 3, 8.25);
  EXPECT_NEAR(u.turnRate, -0.0045, 1e-12);
  EXPECT_NEAR(next, 1.5 - 0.0045, 1e-12);
  // 21 more steps (the first result was not stored): the rate reaches its cap at the 20th step,
  // and the barrel has turned 0.0045 x (2 + .. + 20) + 2 x 0.09 = 1.1205 rad.
  for (int i = 0; i < 21; ++i) {
    u.aimAngle = AimTurret(3, 3, 8.25);
  }
  EXPECT_NEAR(u.turnRate, -0.09, 1e-12);
  EXPECT_NEAR(u.aimAngle, 1.5 - 1.1205, 1e-9);
  u.aimAngle = 0.03;
  EXPECT_NEAR(AimTurret(3, 3, 8.25), 0.0, 1e-9);
  EXPECT_EQ(u.turnRate, 0.0);
}

TEST_F(ShipTurrets, AimedShotCadenceByDifficulty) {
  struct Case {
    int difficulty;
    std::vector<int> fireTicks;
  };
  // Difficulties 0 and 17 fire every 17 timer values and 62 every 21. The recorded value is the
  // gun's timer just after the shot.
  const Case cases[] = {{0, {0, 17, 34, 51, 68}}, {62, {0, 21, 42, 63}}, {17, {0, 17, 34, 51, 68}}};
  for (const Case& c : cases) {
    // The whole table is reset so that each difficulty starts from the same core and gun.
    units.fill(Unit{});
    difficultyCode = static_cast<uint8_t>(c.difficulty);
    Place(10, kBehaviourFrigateCore, kDrawMiddleTurretB, 900, 500.0, 1000.0);
    Unit& g = Place(11, kBehaviourShipGun, kDrawSmallTurret, 100);
    g.link = 10;
    g.kindParam = 0;
    g.timer = 139;
    std::vector<int> fired;
    for (int tick = 0; tick < 140; ++tick) {
      int before = aimedShotRingIndex;
      UpdateShipGun(11);
      if (aimedShotRingIndex != before) fired.push_back(g.timer);
    }
    EXPECT_EQ(fired, c.fireTicks) << c.difficulty;
  }
}

TEST_F(ShipTurrets, AGunRidesOnAParkedCoreAndGoesOnlyWithAClearedOne) {
  Unit& core = Place(10, kBehaviourFrigateCore, kDrawMiddleTurretB, 900, 500.0, 1000.0);
  Unit& g = Place(11, kBehaviourShipGun, kDrawSmallTurret, 100);
  g.link = 10;
  // vx and vy act as the gun's offset from its core, giving (500 + 20, 1000 - 5).
  g.vx = 20;
  g.vy = -5;
  UpdateShipGun(11);
  EXPECT_EQ(g.alive, 1);
  EXPECT_EQ(g.x, 520.0);
  EXPECT_EQ(g.y, 995.0);
  // A parked core (alive 0, waiting for its script) keeps its gun riding on it.
  core.alive = 0;
  core.x = 700.0;
  UpdateShipGun(11);
  EXPECT_EQ(g.alive, 1);
  EXPECT_EQ(g.x, 720.0);
  ClearUnit(10);
  UpdateShipGun(11);
  EXPECT_EQ(g.alive, 0);
}

TEST_F(ShipTurrets, ManOWarWaitsBetweenThirtyAndFortyUntilAlignedThenFires) {
  Unit& core = Place(20, kBehaviourManOWarCore, kDrawManOWarCore, 1450, 500.0, 1000.0);
  core.aimAngle = 3.0;  // far from the player due right
  core.timer = 0;
  int maxTimer = 0;
  int firedAt = -1;
  for (int tick = 0; tick < 400 && firedAt < 0; ++tick) {
    int before = laserRingIndex;
    UpdateManOWar(20);
    if (core.timer < 50) maxTimer = std::max(maxTimer, core.timer);
    if (laserRingIndex != before) firedAt = tick;
  }
  EXPECT_LE(maxTimer, 41);
  EXPECT_EQ(core.timer, 50);
  // 3.0 rad at 0.02 a tick: about 150 ticks of turning before the beam.
  EXPECT_GT(firedAt, 140);
  EXPECT_LT(firedAt, 160);
  EXPECT_NEAR(core.aimAngle, ComputeLaserAim(92, core.x, core.y), 0.02);
}

TEST_F(ShipTurrets, FrigateRetriesAtFortyWhenOffAndFiresOnlyWithinReach) {
  Unit& core = Place(20, kBehaviourFrigateCore, kDrawMiddleTurretB, 950, 500.0, 1000.0);
  core.aimAngle = 3.0;
  core.timer = 39;
  UpdateFrigate(20);
  EXPECT_EQ(core.timer, 0) << "aim off by more than 0.2 at tick 40";
  // (202 - 50) * 0.7 = 106.4 truncates to 106. With the barrel already on that aim, the tick
  // taking the timer past 49 fires.
  core.aimAngle = ComputeLaserAim(TruncToInt((202 - 50) * 0.7), 500.0, 1000.0);
  core.timer = 49;
  int before = laserRingIndex;
  UpdateFrigate(20);
  EXPECT_NE(laserRingIndex, before);
  playerX = 500.0 + 2900.0;
  core.timer = 49;
  before = laserRingIndex;
  UpdateFrigate(20);
  EXPECT_EQ(laserRingIndex, before);
}

}  // namespace
}  // namespace game
