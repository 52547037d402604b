// The ships' turret behaviours one tick at a time: when each fires, what and where, how its barrel
// turns and how its cycle wraps, and the front armour's guns. The player stands still at
// (1000, 1000), so every lead angle is the plain angle to the player.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "enemies/enemy_weapons_fixture.h"
#include "enemies/ship_hull.h"
#include "enemies/ship_turrets.h"

namespace game {
namespace {

constexpr int kCore = 10;
constexpr int kGun = 11;

class TurretPins : public testutil::EnemyFire {
 protected:
  void TearDown() override {
    SetPlayer(1000.0, 1000.0, 0.0, 0.0);
    stageNumber = 2;
    difficultyCode = 111;
    EnemyFire::TearDown();
  }
  // A gun riding at the core's own position (no offset), so (x, y) is where it stands.
  static Unit& Gun(int drawKind, int mode, double x, double y, int timer, double aim) {
    Place(kCore, kBehaviourFrigateCore, kDrawMiddleTurretB, 900, x, y);
    Unit& g = Place(kGun, kBehaviourShipGun, drawKind, 170, x, y);
    g.link = kCore;
    g.vx = 0.0;
    g.vy = 0.0;
    g.kindParam = mode;
    g.timer = timer;
    g.aimAngle = aim;
    g.visible = 0;
    return g;
  }
  static int Launched() {
    int n = 0;
    for (const EnemyMissile& m : enemyMissiles) n += m.active != 0;
    return n;
  }
};

// Cannon turret (middle turret): 140-tick cycle, flak at timer 8 when the barrel is within 1 rad of
// the lead and the player within 2000 px; the barrel snaps within 0.05 rad, else turns by
// 0.0005 a tick up to 0.03.
TEST_F(TurretPins, CannonTurretAimsAndFiresItsFlakAtTimerEight) {
  struct Row {
    const char* what;
    double x;  // the gun stands on the player's line, the player due right (lead angle 0)
    int timer;
    double aim, turnRate;
    int timerAfter;
    double aimAfter, turnAfter;
    bool fires;
  };
  const Row rows[] = {
      {"timer 8, on target", 500.0, 7, 0.0, 0.0, 8, 0.0, 0.0, true},
      {"timer 7", 500.0, 6, 0.0, 0.0, 7, 0.0, 0.0, false},
      {"the cycle wraps at 140", 500.0, 139, 0.0, 0.0, 0, 0.0, 0.0, false},
      {"within 0.05 rad the barrel snaps", 500.0, 20, 0.04, 0.01, 21, 0.0, 0.0, false},
      {"0.055 rad off: it turns", 500.0, 20, 0.055, 0.0, 21, 0.0545, -0.0005, false},
      {"the turn is capped at 0.03", 500.0, 20, 0.5, -0.0299, 21, 0.47, -0.03, false},
      {"0.9 rad off still fires, the turn stopped", 500.0, 7, 0.9, -0.0, 8, 0.8995, 0.0, true},
      {"1.1 rad off holds fire", 500.0, 7, 1.1, 0.0, 8, 1.0995, -0.0005, false},
      {"1999 px away", -999.0, 7, 0.0, 0.0, 8, 0.0, 0.0, true},
      {"2000 px away", -1000.0, 7, 0.0, 0.0, 8, 0.0, 0.0, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ResetEnemyWeapons();
    Unit& g = Gun(kDrawMiddleTurret, 0, r.x, 1000.0, r.timer, r.aim);
    g.turnRate = r.turnRate;
    UpdateShipGun(kGun);
    EXPECT_EQ(g.timer, r.timerAfter);
    EXPECT_NEAR(g.aimAngle, r.aimAfter, 1e-12);
    EXPECT_NEAR(g.turnRate, r.turnAfter, 1e-12);
    EXPECT_EQ(flakRingIndex, r.fires ? 1 : 0);
    if (r.fires) {
      EXPECT_NEAR(flakShells[0].angle, r.aimAfter, 1e-12);
    }
  }
}

// The frigate's arc cannon aims as the cannon, then its barrel is held inside its arc (1..3 rad).
TEST_F(TurretPins, ArcCannonTurretKeepsItsBarrelInsideItsArc) {
  struct Row {
    const char* what;
    double playerAngle;  // where the player stands seen from the gun, 1000 px away
    double aim;
    double aimAfter;
    bool fires;  // at timer 8
  };
  const Row rows[] = {
      {"snaps onto a player inside the arc", 2.0, 2.02, 2.0, true},
      {"turns toward a player inside the arc", 2.9, 2.5, 2.5005, true},
      {"held at the lower limit", 0.2, 1.0, 1.0, true},
      {"held at the upper limit", 3.1, 3.0, 3.0, true},
      {"a player 1.2 rad outside the arc: no shot", -0.2, 1.0, 1.0, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ResetEnemyWeapons();
    double x = 1000.0 - 1000.0 * std::cos(r.playerAngle);
    double y = 1000.0 - 1000.0 * std::sin(r.playerAngle);
    Unit& g = Gun(kDrawFrigateGun, 0, x, y, 7, r.aim);
    g.targetX = 3.0;
    g.targetY = 1.0;
    UpdateShipGun(kGun);
    EXPECT_EQ(g.timer, 8);
    EXPECT_NEAR(g.aimAngle, r.aimAfter, 1e-9);
    EXPECT_EQ(flakRingIndex, r.fires ? 1 : 0);
  }
}

// The frigate's missile spread: three missiles 0.3 rad apart at timers 8 and 98 of a 960-tick
// cycle; on stage 5 a player farther than 1000 px and unit 0 within 2500 px turn the volley into
// one missile homing on unit 0, fired toward pi.
TEST_F(TurretPins, SpreadTurretFiresThreeMissilesOrOneAtUnitZeroOnStageFive) {
  struct Row {
    const char* what;
    int stage;
    int timer;
    double playerDistance;  // the player due right of the gun
    double eggDistance;     // unit 0 due left of the gun
    int timerAfter;
    int volley;  // 3 missiles of mode 0, 1 missile of mode 16, or 0
  };
  const Row rows[] = {
      {"timer 8", 2, 7, 1000.0, 9000.0, 8, 3},
      {"timer 98", 2, 97, 1000.0, 9000.0, 98, 3},
      {"timer 9", 2, 8, 1000.0, 9000.0, 9, 0},
      {"the cycle wraps at 960", 2, 959, 1000.0, 9000.0, 0, 0},
      {"2998 px", 2, 7, 2998.0, 9000.0, 8, 3},
      {"2999 px", 2, 7, 2999.0, 9000.0, 8, 0},
      {"stage 2 ignores unit 0", 2, 7, 1500.0, 2000.0, 8, 3},
      {"stage 5, player far, egg near", 5, 7, 1500.0, 2000.0, 8, 1},
      {"stage 5, egg at 2500 px", 5, 97, 1500.0, 2500.0, 98, 1},
      {"stage 5, egg at 2501 px", 5, 7, 1500.0, 2501.0, 8, 3},
      {"stage 5, player 1000 px away", 5, 7, 1000.0, 2000.0, 8, 3},
  };
  const double aim = -3.0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ResetMissiles(0);
    stageNumber = r.stage;
    double gx = 1000.0 - r.playerDistance;
    Place(0, kBehaviourEgg, kDrawEgg, 100, gx - r.eggDistance, 1000.0);
    Unit& g = Gun(kDrawHullGunF, 0, gx, 1000.0, r.timer, aim);
    UpdateShipGun(kGun);
    EXPECT_EQ(g.timer, r.timerAfter);
    ASSERT_EQ(Launched(), r.volley);
    if (r.volley == 1) {
      EXPECT_EQ(enemyMissiles[0].launchMode, 16);
      EXPECT_EQ(enemyMissiles[0].heading, kPi);
      EXPECT_EQ(enemyMissiles[0].x, gx);
    }
    for (int k = 0; k < r.volley && r.volley == 3; ++k) {
      const EnemyMissile& m = enemyMissiles[static_cast<size_t>(k)];
      double a = aim - 0.3 + 0.3 * k;
      EXPECT_EQ(m.launchMode, 0);
      EXPECT_EQ(m.owner, kGun);
      EXPECT_NEAR(m.heading, a, 1e-12) << k;
      EXPECT_NEAR(m.x, gx + 20.0 * std::cos(a), 1e-9) << k;
      EXPECT_NEAR(m.y, 1000.0 + 20.0 * std::sin(a), 1e-9) << k;
    }
  }
  stageNumber = 2;
}

// The missile turret: one missile 20 px out along its barrel at timers 0, 55 and 110 of a
// 744-tick cycle, with the player within 3000 px.
TEST_F(TurretPins, MissileTurretFiresAtZeroFiftyFiveAndOneTen) {
  struct Row {
    int timer;
    double playerDistance;
    int timerAfter;
    bool fires;
  };
  const Row rows[] = {{743, 1000.0, 0, true},    {54, 1000.0, 55, true}, {109, 1000.0, 110, true},
                      {110, 1000.0, 111, false}, {1, 1000.0, 2, false},  {742, 1000.0, 743, false},
                      {54, 2999.0, 55, true},    {54, 3000.0, 55, false}};
  const double aim = -1.0;
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "timer " << r.timer << " at " << r.playerDistance);
    ResetMissiles(0);
    double gx = 1000.0 - r.playerDistance;
    Unit& g = Gun(kDrawMsslTurret, 0, gx, 1000.0, r.timer, aim);
    UpdateShipGun(kGun);
    EXPECT_EQ(g.timer, r.timerAfter);
    ASSERT_EQ(Launched(), r.fires ? 1 : 0);
    if (r.fires) {
      EXPECT_EQ(enemyMissiles[0].heading, aim);
      EXPECT_EQ(enemyMissiles[0].launchMode, 0);
      EXPECT_NEAR(enemyMissiles[0].x, gx + 20.0 * std::cos(aim), 1e-9);
      EXPECT_NEAR(enemyMissiles[0].y, 1000.0 + 20.0 * std::sin(aim), 1e-9);
    }
  }
}

// The twin-gun turret: a 90-tick cycle, bullets on timers below 61 (51 on EASY) that are multiples
// of 5, from the left muzzle (barrel + 0.2) on even timers and the right one (- 0.2) on odd ones,
// 24.75 px out; the flash 21 px back from the muzzle along the barrel.
TEST_F(TurretPins, TwinGunTurretAlternatesItsMuzzles) {
  struct Row {
    int difficulty;
    int timer;
    int timerAfter;
    bool fires;
  };
  const Row rows[] = {{111, 59, 60, true}, {62, 59, 60, false},  {62, 49, 50, true},
                      {17, 54, 55, true},  {111, 60, 61, false}, {111, 64, 65, false},
                      {111, 89, 0, true},  {111, 88, 89, false}};
  const double aim = 2.5;  // held: the gun is out of view
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "difficulty " << r.difficulty << " timer " << r.timer);
    ResetEnemyWeapons();
    effects.fill(EffectSlot{});
    effectRingIndex = 0;
    difficultyCode = static_cast<uint8_t>(r.difficulty);
    Unit& g = Gun(kDrawSmallTurret, -1, 500.0, 700.0, r.timer, aim);
    UpdateShipGun(kGun);
    EXPECT_EQ(g.timer, r.timerAfter);
    EXPECT_EQ(g.aimAngle, aim);
    ASSERT_EQ(bulletRingIndex, r.fires ? 1 : 0);
    if (!r.fires) continue;
    double side = r.timerAfter % 2 == 0 ? aim + 0.2 : aim - 0.2;
    double mx = 500.0 + 24.75 * std::cos(side);
    double my = 700.0 + 24.75 * std::sin(side);
    const EnemyBullet& b = enemyBullets[0];
    EXPECT_EQ(b.angle, aim);
    EXPECT_NEAR(b.x - 2.0 * b.vx, mx, 1e-9);  // lead 2
    EXPECT_NEAR(b.y - 2.0 * b.vy, my, 1e-9);
    EXPECT_NEAR(effects[0].x, mx - 21.0 * std::cos(aim), 1e-9);
    EXPECT_NEAR(effects[0].y, my - 21.0 * std::sin(aim), 1e-9);
  }
  difficultyCode = 111;
}

// In view the twin gun aims with a shot speed of 8.25 against a moving player.
TEST_F(TurretPins, TwinGunTurretLeadsAMovingPlayerAtShotSpeedEightQuarter) {
  SetPlayer(1000.0, 1000.0, 0.0, 6.0);
  double lead = ComputeFlakLeadAngle(3, 400.0, 1000.0, 8.25);
  ASSERT_GT(std::fabs(lead - ComputeFlakLeadAngle(3, 400.0, 1000.0, 8.6)), 0.01);
  Unit& g = Gun(kDrawSmallTurret, -1, 400.0, 1000.0, 70, lead + 0.03);
  g.visible = 1;
  UpdateShipGun(kGun);
  EXPECT_NEAR(g.aimAngle, lead, 1e-12) << "within 0.05 rad the barrel snaps onto the lead";
}

// The arc-limited bullet turret: a 54-tick cycle; it fires a bullet every 4 ticks from 0 to 30
// with its barrel held, then aims, and an aim that leaves the arc is clamped and skips the cycle
// on to timer 50.
TEST_F(TurretPins, ArcGunTurretBurstsThenAimsAndSkipsOnAtItsArcLimit) {
  struct Row {
    const char* what;
    int timer;
    double aim;
    double playerAngle;  // from the gun, 600 px away
    int timerAfter;
    double aimAfter;
    bool fires;
  };
  const Row rows[] = {
      {"timer 4 fires, the barrel held", 3, -1.0, -2.0, 4, -1.0, true},
      {"timer 28 fires", 27, -1.0, -2.0, 28, -1.0, true},
      {"timer 30 holds", 29, -1.0, -2.0, 30, -1.0, false},
      {"the cycle wraps at 54 and fires", 53, -1.0, -2.0, 0, -1.0, true},
      {"from 31 it aims", 30, -1.0, -2.0, 31, -1.0045, false},
      {"past the upper limit: clamped, on to 50", 30, -0.002, 1.5, 50, 0.0, false},
      {"past the lower limit: clamped, on to 50", 40, -2.998, 3.0, 50, -3.0, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ResetEnemyWeapons();
    effects.fill(EffectSlot{});
    effectRingIndex = 0;
    double x = 1000.0 - 600.0 * std::cos(r.playerAngle);
    double y = 1000.0 - 600.0 * std::sin(r.playerAngle);
    Unit& g = Gun(kDrawLimitedTurret, 1, x, y, r.timer, r.aim);
    g.visible = 1;
    g.turnRate = 0.02;
    g.targetX = 0.0;
    g.targetY = -3.0;
    UpdateShipGun(kGun);
    EXPECT_EQ(g.timer, r.timerAfter);
    EXPECT_NEAR(g.aimAngle, r.aimAfter, 1e-12);
    if (r.timerAfter <= 30) {
      EXPECT_EQ(g.turnRate, 0.0);
    }
    ASSERT_EQ(bulletRingIndex, r.fires ? 1 : 0);
    if (r.fires) {
      EXPECT_EQ(enemyBullets[0].angle, r.aimAfter);
      EXPECT_NEAR(enemyBullets[0].x - 2.0 * enemyBullets[0].vx, x, 1e-9);
      EXPECT_EQ(effects[0].x, x);
      EXPECT_EQ(effects[0].y, y);
    }
  }
}

// The front armour's own guns, counted by its gunCounter n (corner X, Y = x - 403, y - 8):
// bullets on multiples of 7, aimed shots on multiples of 25 (from two muzzles by the parity of n),
// and from n 111 the laser of gun 9 when the player is in front within 0.4 rad.
TEST_F(TurretPins, FrontArmourGunsByTheirCounter) {
  struct Point {
    double dx, dy;  // from the corner
  };
  struct Row {
    const char* what;
    int counter;
    int hp;
    int visible;
    double playerAngle;  // of the line from the player to the corner
    int counterAfter;
    std::vector<Point> bullets, shots;
    bool laser;
  };
  const Row rows[] = {
      {"n 7: lower bullet", 6, 800, 1, 0.0, 7, {{-102, 37}}, {}, false},
      {"n 14: upper bullet", 13, 800, 1, 0.0, 14, {{-135, 11}}, {}, false},
      {"n 25: lower shot", 24, 800, 1, 0.0, 25, {}, {{-120, 22}}, false},
      {"n 50: upper shot", 49, 800, 1, 0.0, 50, {}, {{-121, -24}}, false},
      {"n 70: upper bullet only", 69, 800, 1, 0.0, 70, {{-135, 11}}, {}, false},
      {"n 75: lower shot only", 74, 800, 1, 0.0, 75, {}, {{-120, 22}}, false},
      {"n 110: no laser yet", 109, 800, 1, 0.0, 110, {}, {}, false},
      {"n 111: laser, counter back to 0", 110, 800, 1, 0.39, 0, {}, {}, true},
      {"n 111, player 0.41 rad off", 110, 800, 1, 0.41, 111, {}, {}, false},
      {"n 111, player -0.41 rad off", 110, 800, 1, -0.41, 111, {}, {}, false},
      {"the counter wraps after 120", 121, 800, 1, 1.0, 1, {}, {}, false},
      {"n 121 still counts up", 120, 800, 1, 1.0, 121, {}, {}, false},
      {"broken armour is silent", 6, 0, 1, 0.0, 6, {}, {}, false},
      {"armour out of view is silent", 6, 800, 0, 0.0, 6, {}, {}, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ResetEnemyWeapons();
    Place(kCore, kBehaviourManOWarCore, kDrawManOWarCore, 1450, 5000.0, 3000.0);
    Place(kCore + 9, kBehaviourShipGun, kDrawHullGunD, 250, 4597.0, 2992.0);
    HullSection& s = hullSections[3];
    s = HullSection{};
    s.sectionType = 2;
    s.owner = kCore;
    s.x = 5000.0;
    s.y = 3000.0;
    s.hp = r.hp;
    s.sectionVisible = static_cast<uint8_t>(r.visible);
    s.gunCounter = static_cast<uint8_t>(r.counter);
    const double X = 4597.0;
    const double Y = 2992.0;
    SetPlayer(X - 2000.0 * std::cos(r.playerAngle), Y - 2000.0 * std::sin(r.playerAngle), 0.0, 0.0);
    FireFrontArmorGuns(3);
    EXPECT_EQ(s.gunCounter, r.counterAfter);
    ASSERT_EQ(static_cast<size_t>(bulletRingIndex), r.bullets.size());
    for (size_t k = 0; k < r.bullets.size(); ++k) {
      EXPECT_EQ(enemyBullets[k].x, X + r.bullets[k].dx);
      EXPECT_EQ(enemyBullets[k].y, Y + r.bullets[k].dy);
      EXPECT_EQ(enemyBullets[k].angle, 3.1415926);
    }
    ASSERT_EQ(aimedShotRingIndex, static_cast<int>(r.shots.size()));
    for (size_t k = 0; k < r.shots.size(); ++k) {
      EXPECT_EQ(aimedShots[k].x, X + r.shots[k].dx);
      EXPECT_EQ(aimedShots[k].y, Y + r.shots[k].dy);
      EXPECT_EQ(aimedShots[k].angle, 3.1415926);
    }
    ASSERT_EQ(laserRingIndex, r.laser ? 1 : 0);
    if (r.laser) {
      EXPECT_EQ(laserBeams[0].owner, kCore + 9);
      EXPECT_EQ(laserBeams[0].muzzleDistance, 80);
      EXPECT_EQ(laserBeams[0].angle, 3.1415926);
    }
  }
  SetPlayer(1000.0, 1000.0, 0.0, 0.0);
}

}  // namespace
}  // namespace game
