// The guard tests of the player's shield unit and the strikes of the thrown unit.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "kit/graphics.h"
#include "player/shield_fixture.h"

namespace game {
namespace {

using ShieldGuardTest = testutil::ShieldFixture;

// The unit moving at rest (a push runs), its rest circle of radius 30 around (cx, cy).
void MovingRestCircle(double cx, double cy) {
  shieldSteady[0] = 0;
  shieldPush[0].timer = 5;
  shieldCircles[0] = {cx, cy, 30.0};
}

bool Knocked() { return shieldKnock[0].timer == 80; }

TEST_F(ShieldGuardTest, ShotTestDecidesHitBlockOrMiss) {
  enum Setup { kSteady, kMoving, kThrown, kParked, kParkedSteady };
  struct Case {
    const char* name;
    Setup setup;
    uint8_t invulnerable;
    double x, y;  // the shot, relative to the player at the owner point
    int expected;
    bool knock;
  };
  // The circle: rest circle 200 px right of the player, or bash circle there while thrown.
  const Case cases[] = {
      {"invulnerable: nothing, not even a block", kSteady, 2, 0, 0, 0, false},
      {"invulnerable inside a thrown circle", kThrown, 1, 200, 0, 0, false},
      {"steady unit guards a shot on the machine", kSteady, 0, 5, 5, 2, true},
      {"steady unit, shot at the radius", kSteady, 0, 10, 0, 0, false},
      {"steady unit ignores its own circle", kSteady, 0, 200, 0, 0, false},
      {"moving unit blocks inside its rest circle", kMoving, 0, 210, 0, 2, false},
      {"moving unit: outside the circle the machine is hit", kMoving, 0, 5, 5, 1, false},
      {"moving unit, shot at the circle's edge", kMoving, 0, 230, 0, 0, false},
      {"thrown unit blocks inside the bash circle", kThrown, 0, 260, 0, 2, false},
      {"thrown unit: machine hit", kThrown, 0, 0, 9, 1, false},
      {"parked unit blocks nothing", kParked, 0, 210, 0, 0, false},
      {"parked unit: machine hit", kParked, 0, 5, 5, 1, false},
      {"parked unit with the steady flag still set: hit, no knock", kParkedSteady, 0, 5, 5, 1,
       false},
      {"miss", kMoving, 0, 100, 100, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetShieldState();
    invulnerableTicks = c.invulnerable;
    switch (c.setup) {
      case kSteady: shieldCircles[0] = {kOwnerX + 200.0, kOwnerY, 30.0}; break;
      case kMoving: MovingRestCircle(kOwnerX + 200.0, kOwnerY); break;
      case kThrown:
        shieldSteady[0] = 0;
        shieldUnitStates[0] = kShieldThrown;
        shieldCircles[0] = {kOwnerX + 200.0, kOwnerY, 70.0};
        break;
      case kParked:
      case kParkedSteady:
        shieldSteady[0] = c.setup == kParkedSteady ? 1 : 0;
        shieldParked[0] = 1;
        shieldCircles[0] = {kOwnerX + 200.0, kOwnerY, 30.0};
        break;
    }
    EXPECT_EQ(TestShotVsPlayer(100, kOwnerX + c.x, kOwnerY + c.y, 0.5), c.expected);
    EXPECT_EQ(Knocked(), c.knock);
  }
}

TEST_F(ShieldGuardTest, AnAutomaticGuardKnocksTheUnit60PxOffItsOwnerAgainstTheShot) {
  shieldUnits[0].angle = 1.0;
  ASSERT_EQ(TestShotVsPlayer(4900, kOwnerX + 30.0, kOwnerY, kPi / 2), 2);
  // The shot flies down (pi/2): the unit is thrown up, 60 px above its owner.
  EXPECT_NEAR(shieldUnits[0].x, kOwnerX, 1e-4);
  EXPECT_NEAR(shieldUnits[0].y, kOwnerY - 60.0, 1e-4);
  EXPECT_NEAR(shieldKnock[0].dirY, -1.0, 1e-6);
  EXPECT_EQ(shieldKnock[0].timer, 80);
  EXPECT_EQ(shieldSteady[0], 0);
  EXPECT_DOUBLE_EQ(shieldUnits[0].angle, kPi / 2 + 3.1415926);
  EXPECT_DOUBLE_EQ(shieldTarget[0].angle, kPi / 2 + 3.1415926);
  // No longer steady, a second shot on the machine (off the rest circle) is not guarded.
  EXPECT_EQ(TestShotVsPlayer(4900, kOwnerX - 30.0, kOwnerY, 0.0), 1);
}

TEST_F(ShieldGuardTest, AHitOnTheRestCircleLengthensARunningKnockUpTo60) {
  struct Case {
    uint8_t before;
    double radius;
    uint8_t after;
  };
  const Case cases[] = {{50, 30, 56}, {54, 30, 60}, {58, 30, 60},
                        {79, 30, 60}, {0, 30, 0},   {50, 70, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + " r " + std::to_string(c.radius));
    shieldCircles[0] = {kOwnerX, kOwnerY, c.radius};
    shieldKnock[0].timer = c.before;
    EXPECT_EQ(TestShieldCircle(kOwnerX + 20.0, kOwnerY), 1);
    EXPECT_EQ(shieldKnock[0].timer, c.after);
  }
  shieldKnock[0].timer = 50;
  shieldCircles[0] = {kOwnerX, kOwnerY, 30.0};
  EXPECT_EQ(TestShieldCircle(kOwnerX + 30.0, kOwnerY), 0) << "the edge is outside";
  EXPECT_EQ(shieldKnock[0].timer, 50);
}

TEST_F(ShieldGuardTest, TheCirclePointTestAnswersOnlyWhileTheUnitMovesAndIsNotParked) {
  shieldCircles[0] = {kOwnerX, kOwnerY, 70.0};
  EXPECT_EQ(IsPointInShieldCircle(kOwnerX + 60.0, kOwnerY), 0) << "steady";
  shieldSteady[0] = 0;
  EXPECT_EQ(IsPointInShieldCircle(kOwnerX + 60.0, kOwnerY), 1);
  EXPECT_EQ(IsPointInShieldCircle(kOwnerX + 70.0, kOwnerY), 0);
  EXPECT_EQ(IsShieldResting(), 0);
  shieldParked[0] = 1;
  EXPECT_EQ(IsPointInShieldCircle(kOwnerX + 60.0, kOwnerY), 0) << "parked";
  shieldCircles[0].radius = 30.0;
  EXPECT_EQ(IsShieldResting(), 1);
}

TEST_F(ShieldGuardTest, MissileAndBashTestsDecideByTheirOwnReach) {
  enum Setup { kSteady, kMovingRest, kThrown, kParked };
  struct Case {
    const char* name;
    Setup setup;
    double reach;  // closeness for the missile; distance for the bash (scaled below)
    bool inCircle;
    int expected;
    bool knock;
    bool push;
  };
  const Case cases[] = {
      {"parked, near: hit", kParked, 0.99, true, 1, false, false},
      {"parked, at the limit: nothing", kParked, 1.0, true, 0, false, false},
      {"steady, near: knocked away, blocked", kSteady, 0.99, false, 2, true, false},
      {"steady, far: nothing", kSteady, 1.0, true, 0, false, false},
      {"moving at rest, in the rest circle: blocked and pushed", kMovingRest, 5.0, true, 2, false,
       true},
      {"thrown, in the bash circle: blocked, no push", kThrown, 5.0, true, 2, false, false},
      {"moving, outside the circle, near: hit", kMovingRest, 0.5, false, 1, false, false},
      {"moving, outside the circle, far: nothing", kMovingRest, 1.0, false, 0, false, false},
  };
  for (int test = 0; test < 2; ++test) {
    const double limit = test == 0 ? 256.0 : 80.0;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(test == 0 ? "missile: " : "bash: ") + c.name);
      ResetShieldState();
      const double radius = c.setup == kThrown ? 70.0 : 30.0;
      shieldCircles[0] = {kOwnerX + 150.0, kOwnerY, radius};
      if (c.setup != kSteady) shieldSteady[0] = 0;
      if (c.setup == kParked) shieldParked[0] = 1;
      if (c.setup == kMovingRest) shieldPush[0].timer = 0;
      if (c.setup == kThrown) shieldUnitStates[0] = kShieldThrown;
      const double x = c.inCircle ? kOwnerX + 160.0 : kOwnerX + 150.0 + radius + 1.0;
      const double y = kOwnerY + 3.0;
      int result = test == 0 ? TestMissileVsShield(x, y, 0.25, c.reach * limit)
                             : TestBashVsShield(x, y, c.reach * limit);
      EXPECT_EQ(result, c.expected);
      EXPECT_EQ(Knocked(), c.knock);
      EXPECT_EQ(shieldPush[0].timer != 0, c.push);
      if (c.push) {
        // 60 along the direction from the attacker to the circle centre; the unit turns away.
        const double d = AngleBetween(kOwnerX + 150.0, kOwnerY, x, y);
        EXPECT_NEAR(shieldPush[0].vx, 60.0 * std::cos(d), 1e-9);
        EXPECT_NEAR(shieldPush[0].vy, 60.0 * std::sin(d), 1e-9);
        EXPECT_EQ(shieldPush[0].timer, 70);
        EXPECT_EQ(shieldTarget[0].hold, 60);
        EXPECT_DOUBLE_EQ(shieldTarget[0].angle, d + 3.1415926);
      }
      if (c.knock) {
        // The missile knocks against its heading; the bash against the line to the player.
        const double a =
            test == 0 ? 0.25 + 3.1415926 : AngleBetween(kOwnerX, kOwnerY, x, y) + 3.1415926;
        EXPECT_DOUBLE_EQ(shieldUnits[0].angle, a);
      }
    }
  }
}

TEST_F(ShieldGuardTest, APushWhileOneRunsKeepsThreeTenthsOfItsStrength) {
  shieldCircles[0] = {kOwnerX, kOwnerY, 30.0};
  PushShieldUnit(55, kOwnerX - 100.0, kOwnerY, 1.0);
  EXPECT_DOUBLE_EQ(shieldPush[0].vx, 55.0);
  EXPECT_DOUBLE_EQ(shieldTarget[0].angle, 1.0 + 3.1415926);
  shieldPush[0].timer = 3;
  PushShieldUnit(55, kOwnerX - 100.0, kOwnerY, 1.0);
  EXPECT_DOUBLE_EQ(shieldPush[0].vx, 55.0 + 16.0) << "trunc(0.3 x 55)";
  EXPECT_EQ(shieldPush[0].timer, 70);

  // Strength 0 only lengthens a running knock.
  shieldKnock[0].timer = 57;
  PushShieldUnit(0, kOwnerX - 100.0, kOwnerY, 1.0);
  EXPECT_EQ(shieldKnock[0].timer, 60);
  EXPECT_DOUBLE_EQ(shieldPush[0].vx, 71.0);
  EXPECT_EQ(shieldPush[0].timer, 70);
}

TEST_F(ShieldGuardTest, ABearersBashHurtsAndThrowsBackTheMachineOrIsGuarded) {
  const int lifeBefore = life;
  const int shieldBefore = shield;
  // Parked unit, bearer 50 px left of the player: the machine is hit and knocked right.
  shieldParked[0] = 1;
  shieldSteady[0] = 0;
  EXPECT_EQ(ResolveEnemyBash(50.0, kOwnerX - 50.0, kOwnerY), 1);
  EXPECT_EQ(knockbackFrames, 20);
  EXPECT_NEAR(knockbackVelX, 30.0, 1e-9);
  EXPECT_NEAR(knockbackVelY, 0.0, 1e-9);
  EXPECT_LT(life + shield, lifeBefore + shieldBefore);

  // Steady unit: guarded; the unit glows, is knocked toward the bearer and pushed along the bash.
  ResetShieldState();
  knockbackFrames = 0;
  EXPECT_EQ(ResolveEnemyBash(50.0, kOwnerX - 50.0, kOwnerY), 2);
  EXPECT_EQ(knockbackFrames, 0);
  EXPECT_EQ(shieldGlow[0], 70);
  EXPECT_NEAR(shieldUnits[0].x, kOwnerX - 60.0, 1e-9);
  EXPECT_EQ(shieldPush[0].timer, 80);
  EXPECT_NEAR(shieldPush[0].vx, 120.0, 1e-9);

  // A thrown unit guarding the bash is not pushed; a parking one does not light up.
  ResetShieldState();
  shieldSteady[0] = 0;
  shieldUnitStates[0] = kShieldThrown;
  shieldCircles[0] = {kOwnerX - 40.0, kOwnerY, 70.0};
  EXPECT_EQ(ResolveEnemyBash(50.0, kOwnerX - 50.0, kOwnerY), 2);
  EXPECT_EQ(shieldPush[0].timer, 0);
  EXPECT_EQ(shieldGlow[0], 70);
  shieldUnitStates[0] = kShieldParking;
  shieldGlow[0] = 9;
  EXPECT_EQ(ResolveEnemyBash(50.0, kOwnerX - 50.0, kOwnerY), 2);
  EXPECT_EQ(shieldGlow[0], 9);
}

TEST_F(ShieldGuardTest, ALaserIsDeflectedNearTheCentreAndAThrownUnitIsPushedForOneFrame) {
  struct Case {
    const char* name;
    int8_t state;
    uint8_t steady;
    uint8_t parked;
    double offset;  // the beam's distance from the circle centre, across its direction
    int expected;
    uint8_t pushTimer;
  };
  const Case cases[] = {
      {"parked", kShieldRest, 0, 1, 0.0, 0, 0},
      {"steady: any beam", kShieldRest, 1, 0, 300.0, 1, 80},
      {"moving, 49.5 px off", kShieldRest, 0, 0, 49.5, 1, 80},
      {"moving, 50.5 px off", kShieldRest, 0, 0, 50.5, 0, 0},
      {"moving, other side", kShieldRest, 0, 0, -49.5, 1, 80},
      {"thrown", kShieldThrown, 0, 0, 10.0, 1, 1},
      {"parking: no glow", kShieldParking, 0, 0, 10.0, 1, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetShieldState();
    shieldUnitStates[0] = c.state;
    shieldSteady[0] = c.steady;
    shieldParked[0] = c.parked;
    shieldGlow[0] = 5;
    shieldCircles[0] = {kOwnerX, kOwnerY, 30.0};
    // A beam running right (angle 0), 200 px before the centre.
    EXPECT_EQ(TryDeflectLaser(kOwnerX - 200.0, kOwnerY + c.offset, 0.0), c.expected);
    EXPECT_EQ(shieldPush[0].timer, c.pushTimer);
    if (c.expected == 1) {
      // 120 along the beam turned 1.2 rad to one side or the other.
      EXPECT_NEAR(std::hypot(shieldPush[0].vx, shieldPush[0].vy), 120.0, 1e-9);
      EXPECT_NEAR(std::fabs(std::atan2(shieldPush[0].vy, shieldPush[0].vx)), 1.2, 1e-9);
      EXPECT_EQ(shieldGlow[0], c.state == kShieldParking ? 5 : 70);
    } else {
      EXPECT_EQ(shieldGlow[0], 5);
    }
  }
}

TEST_F(ShieldGuardTest, AKnockDeletesThePicturesButKeepsTheirStaleHandles) {
  const int current = testutil::SolidImage(8, 8, 0x808080);
  shieldImages[0] = current;
  for (int& image : shieldAfterimages[0]) image = testutil::SolidImage(8, 8, 0x808080);
  const std::array<int, 10> ring = shieldAfterimages[0];

  KnockShieldUnitAway(0, 0.0);
  EXPECT_EQ(shieldImages[0], current);
  EXPECT_EQ(shieldAfterimages[0], ring);
  int w = 0;
  int h = 0;
  EXPECT_EQ(kit::GetImageSize(current, &w, &h), -1);
  for (int image : ring) {
    EXPECT_EQ(kit::GetImageSize(image, &w, &h), -1);
    EXPECT_EQ(kit::DrawImage(0, 0, image, 0), -1) << "a stale handle draws nothing";
    EXPECT_EQ(kit::DeleteImage(image), -1) << "and deleting it again is harmless";
  }
  // A new picture never takes one of the old handles.
  const int fresh = testutil::SolidImage(8, 8, 0x808080);
  EXPECT_NE(fresh, current);
  for (int image : ring) EXPECT_NE(fresh, image);
  // The rival's unit has no pictures; its knock moves it all the same.
  PlaceAtOwner(1, 100.0, 100.0);
  KnockShieldUnitAway(1, 0.0);
  EXPECT_NEAR(shieldUnits[1].x, 40.0, 1e-6);
  EXPECT_EQ(shieldKnock[1].timer, 80);
}

// ---- Strikes ------------------------------------------------------------------------------------

// Throws unit 0 300 px right with the bash key held and runs it until it is home again.
// Returns the frames (counted from the throw) on which the enemy in slot 5 lost life.
std::vector<int> ThrowAndStrike(int bashKeyAfterThrow) {
  std::vector<int> hitFrames;
  ThrowShieldAt(testutil::ShieldFixture::kOwnerX + 300.0, testutil::ShieldFixture::kOwnerY);
  int16_t life = units[5].life;
  for (int f = 1; f <= 200; ++f) {
    testutil::ShieldFixture::StepUnit0(bashKeyAfterThrow);
    if (units[5].life != life) hitFrames.push_back(f);
    life = units[5].life;
    if (shieldUnitStates[0] == kShieldRest) break;
  }
  return hitFrames;
}

TEST_F(ShieldGuardTest, OneThrowSweepsThenThrustsButNeverHitsTheSameEnemyThrice) {
  struct Case {
    int pilot;
    size_t hits;
    int lifeLeft;
    uint8_t mark;
  };
  const Case cases[] = {
      {0, 1, 1000 - 150, 1},      // the sweep only
      {1, 2, 1000 - 80 - 80, 2},  // sweep, then the lunge's thrust
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pilot);
    SetPilot(c.pilot);
    ResetShieldState();
    units.fill({});
    // 60 px beyond the throw's end, out of the bash circle's reach in flight.
    Unit& e = PlaceEnemy(5, kOwnerX + 360.0, kOwnerY);
    std::vector<int> hits = ThrowAndStrike(2);
    EXPECT_EQ(hits.size(), c.hits);
    EXPECT_EQ(e.life, c.lifeLeft);
    EXPECT_EQ(e.bashFlash, c.mark);
    EXPECT_EQ(shieldBladeUsed[0], 0) << "the blade is free again";
  }
}

TEST_F(ShieldGuardTest, TheBashHitsEachEnemyOnceAThrowThroughFlightAndHover) {
  Unit& e = PlaceEnemy(5, kOwnerX + 300.0, kOwnerY + 20.0);
  Unit& dead = PlaceEnemy(6, kOwnerX + 200.0, kOwnerY);
  dead.life = 0;
  Unit& hidden = PlaceEnemy(7, kOwnerX + 250.0, kOwnerY);
  hidden.visible = 0;
  std::vector<int> hits = ThrowAndStrike(0);  // released: the unit hovers at the target
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(e.life, 1000 - 20);
  EXPECT_EQ(e.bashFlash, 1);
  EXPECT_EQ(dead.bashFlash, 0);
  EXPECT_EQ(hidden.life, 1000);
  // The next throw may bash it again.
  shieldUnits[0].x = kOwnerX;
  ThrowAndStrike(0);
  EXPECT_EQ(e.life, 1000 - 40);
}

TEST_F(ShieldGuardTest, TheSweepAndBashReachEnemiesByTheirHitRadius) {
  // A radius-0 gun is bashed only when the circle reaches its centre.
  shieldSteady[0] = 0;
  shieldCircles[0] = {kOwnerX, kOwnerY, 70.0};
  Unit& near = PlaceEnemy(1, kOwnerX + 69.0, kOwnerY, 1000, 0);
  near.hitRadius = 0;
  Unit& far = PlaceEnemy(2, kOwnerX + 70.0, kOwnerY, 1000, 0);
  far.hitRadius = 0;
  Unit& big = PlaceEnemy(3, kOwnerX + 159.0, kOwnerY, 1000, 90);
  BashEnemies(0);
  EXPECT_EQ(near.bashFlash, 1);
  EXPECT_EQ(far.bashFlash, 0);
  EXPECT_EQ(big.bashFlash, 1);
  EXPECT_EQ(big.life, 1000 - 20);
  BashEnemies(1);  // only unit 0 bashes
  EXPECT_EQ(big.life, 1000 - 20);

  // The sweep's blade: frame 14 points along the unit's facing, 90 px long, reach radius + 20.
  units.fill({});
  shieldUnits[0].angle = 0.0;
  Unit& inReach = PlaceEnemy(1, kOwnerX + 119.0, kOwnerY);
  Unit& outOfReach = PlaceEnemy(2, kOwnerX + 60.0, kOwnerY + 30.0);
  Unit& behind = PlaceEnemy(3, kOwnerX - 20.0, kOwnerY);
  ShieldSweepStrike(11);
  EXPECT_EQ(inReach.bashFlash, 0) << "no sweep before frame 12";
  ShieldSweepStrike(14);
  EXPECT_EQ(inReach.bashFlash, 1);
  EXPECT_EQ(inReach.life, 1000 - 150);
  EXPECT_EQ(outOfReach.bashFlash, 0);
  EXPECT_EQ(behind.bashFlash, 0);
  shieldBladeUsed[0] = 1;
  ShieldSweepStrike(21);
  EXPECT_EQ(shieldBladeUsed[0], 0) << "past frame 20 the blade is free";
}

}  // namespace
}  // namespace game
