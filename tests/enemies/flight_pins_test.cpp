// The flying kinds' flight constants one frame at a time: the fighter's turn in and out of view and
// its speed, the wingman's place in the formation, the escort's speed factor, the shield fighter's
// wake-up, speed steps, small drawing and lead shots, and the rolling drawer's size.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "enemies/fighters.h"
#include "enemies/shield_bearers.h"
#include "enemies/units.h"
#include "enemies/units_fixture.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frontend/difficulty.h"
#include "kit/graphics.h"
#include "kit/raster.h"
#include "player/machine.h"

namespace game {
namespace {

// The player at (1000, 1000), NORMAL, no fire delay; what the units fire is counted, not fired.
class FlightPins : public testutil::UnitTable {
 protected:
  void SetUp() override {
    UnitTable::SetUp();
    fired().clear();
    unitFireHook = [](const UnitFireCall& c) { fired().push_back(c.what); };
    playActive = 1;
    difficultyCode = 111;
    fireDelay = 0;
    dodgeSkill = 0;
    shieldStates[0] = ShieldState{};
  }
  void TearDown() override {
    unitFireHook = nullptr;
    shieldStates[0] = ShieldState{};
    flyerImages = {-1, -1, -1};
    UnitTable::TearDown();
  }
  static std::vector<UnitFire>& fired() {
    static std::vector<UnitFire> f;
    return f;
  }
  static int FiredOf(UnitFire what) {
    int n = 0;
    for (UnitFire f : fired()) n += f == what;
    return n;
  }
};

// Out of view a fighter turns by 0.002 a frame up to 0.025, in view by 0.001 up to 0.016; it flies
// at 5.55 while its target lies more than 2 rad off its heading, else at 5.05.
TEST_F(FlightPins, FighterTurnsAndSpeedsByViewAndError) {
  struct Row {
    int visible;
    double targetAngle;  // seen from the fighter, which heads along +x
    double turnRate;
    double turnAfter, speed;
  };
  const Row rows[] = {
      {0, 1.0, 0.0, 0.002, 5.05}, {0, 1.0, 0.024, 0.025, 5.05},  {0, -1.0, 0.0, -0.002, 5.05},
      {1, 1.0, 0.0, 0.001, 5.05}, {1, 1.0, 0.0155, 0.016, 5.05}, {1, -1.0, -0.0155, -0.016, 5.05},
      {0, 2.1, 0.0, 0.002, 5.55}, {0, -2.1, 0.0, -0.002, 5.55},  {0, 1.9, 0.0, 0.002, 5.05},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "visible " << r.visible << " target " << r.targetAngle
                                    << " rate " << r.turnRate);
    Unit& u = Place(0, kBehaviourFighter, kDrawFighter, 50, 3000.0, 3000.0);
    u.timer = 40;  // no new orbit point this frame
    u.visible = static_cast<uint8_t>(r.visible);
    u.heading = 0.0;
    u.turnRate = r.turnRate;
    u.targetX = 3000.0 + 500.0 * std::cos(r.targetAngle);
    u.targetY = 3000.0 + 500.0 * std::sin(r.targetAngle);
    UpdateFighter(0);
    EXPECT_NEAR(u.turnRate, r.turnAfter, 1e-12);
    EXPECT_EQ(u.speed, r.speed);
    EXPECT_NEAR(u.heading, r.turnAfter, 1e-12);
    EXPECT_NEAR(u.x, 3000.0 + r.speed * std::cos(r.turnAfter), 1e-9);
  }
}

// A wingman on phase 1 of its rhythm: farther than 100 x place + 170 from its leader it catches up
// at d x 0.002 + 5.05; nearer it keeps 4.75 - (place - 1) and holds a heading 0.3 rad off the
// leader, to the right on even slots and to the left on odd ones.
TEST_F(FlightPins, WingmanCatchesUpOrKeepsItsPlaceBeside) {
  struct Row {
    int slot;
    int place;
    double d;  // the leader straight ahead along +x, standing still
    double speed, wanted;
  };
  const Row rows[] = {
      {2, 1, 270.0, 4.75, 0.3},
      {3, 1, 270.0, 4.75, -0.3},
      {2, 1, 271.0, 271.0 * 0.002 + 5.05, 0.0},
      {3, 2, 370.0, 3.75, -0.3},
      {4, 2, 371.0, 371.0 * 0.002 + 5.05, 0.0},
      {4, 3, 100.0, 2.75, 0.3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "slot " << r.slot << " place " << r.place << " d " << r.d);
    units.fill(Unit{});
    Unit& leader = Place(20, kBehaviourFighter, kDrawFighter, 50, 2000.0 + r.d, 2000.0);
    Unit& w = Place(r.slot, kBehaviourWingman, kDrawFighter, 50, 2000.0, 2000.0);
    w.link = 20;
    w.formationSlot = static_cast<int8_t>(r.place);
    w.timer = 0;  // phase 1 next
    w.speed = 4.0;
    w.heading = 0.0;
    w.targetX = leader.x;  // where the leader stood a frame earlier
    w.targetY = leader.y;
    UpdateWingman(r.slot);
    EXPECT_NEAR(w.speed, r.speed, 1e-12);
    EXPECT_NEAR(w.turnRate, r.wanted, 1e-12) << "the wanted heading";
    EXPECT_NEAR(w.heading, 0.1 * r.wanted, 1e-12);
  }
}

// Out of view an escort heads for its escorted unit's point at trunc(1.5 x that unit's speed).
TEST_F(FlightPins, EscortFlyerFollowsAtOneAndAHalfTimesItsShipsSpeed) {
  struct Row {
    double shipSpeed;
    double factor;
  };
  const Row rows[] = {{2.0, 3.0}, {3.0, 4.0}, {4.0, 6.0}, {1.0, 1.0}, {0.5, 0.0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.shipSpeed);
    Unit& ship = Place(30, kBehaviourFrigateCore, kDrawMiddleTurretB, 900, 5000.0, 2000.0);
    ship.speed = r.shipSpeed;
    Unit& e = Place(31, kBehaviourEscortFlyer, kDrawFlyer, 110, 4000.0, 2000.0);
    e.link = 30;
    e.targetX = 0.0;  // the point is the ship itself: straight along +x
    e.targetY = 0.0;
    e.timer = 9;
    e.visible = 0;
    UpdateEscortFlyer(31);
    EXPECT_NEAR(e.vx, r.factor, 1e-12);
    EXPECT_NEAR(e.x, 4000.0 + r.factor, 1e-12);
  }
}

// A waiting shield fighter looks every third frame whether the player is nearer than 1400 px.
TEST_F(FlightPins, ShieldFighterWakesWithinFourteenHundredPixels) {
  struct Row {
    int timer;
    double distance;
    int manoeuvre, timerAfter;
  };
  const Row rows[] = {{2, 1399.5, 0, 0}, {2, 1400.0, 1, 0}, {1, 100.0, 1, 2}, {2, 0.0, 0, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "timer " << r.timer << " at " << r.distance);
    Unit& u = Place(5, kBehaviourShieldFighter, kDrawFighter, 150, 1000.0 + r.distance, 1000.0);
    u.shieldIndex = 0;
    shieldStates[0].manoeuvre = 1;
    u.timer = r.timer;
    UpdateShieldFighter(5);
    EXPECT_EQ(shieldStates[0].manoeuvre, r.manoeuvre);
    EXPECT_EQ(u.timer, r.timerAfter);
    EXPECT_EQ(u.x, 1000.0 + r.distance) << "no move while waiting";
  }
}

// An active shield fighter in view speeds up by 0.25 (to 5.05) when the player is 300 px or more
// away and slows by 0.05 (to 2) when nearer; below 4.5 it is drawn small, flies without its missile
// burst and fires a lead shot every 16 frames instead of aimed shots.
TEST_F(FlightPins, ShieldFighterSpeedStepsSmallShapeAndLeadShots) {
  struct Row {
    const char* what;
    int visible;
    double distance;  // the player due right
    double speed;
    int fireTimer;
    double speedAfter;
    int drawKind, leadShots;
  };
  const Row rows[] = {
      {"far: + 0.25", 1, 400.0, 3.0, 1, 3.25, kDrawRollingFighter, 0},
      {"300 px counts as far", 1, 300.0, 4.25, 1, 4.5, kDrawFighter, 0},
      {"far, capped at 5.05", 1, 400.0, 4.9, 1, 5.05, kDrawFighter, 0},
      {"near: - 0.05", 1, 200.0, 3.0, 1, 2.95, kDrawRollingFighter, 0},
      {"near, floored at 2", 1, 200.0, 2.02, 1, 2.0, kDrawRollingFighter, 0},
      {"out of view: 4.5 is full size", 0, 400.0, 4.5, 1, 4.5, kDrawFighter, 0},
      {"out of view: just below 4.5 is small", 0, 400.0, 4.4999, 1, 4.4999, kDrawRollingFighter, 0},
      {"small, fire timer 16: a lead shot", 1, 400.0, 3.0, 15, 3.25, kDrawRollingFighter, 1},
      {"small, fire timer 32: a lead shot", 1, 400.0, 3.0, 31, 3.25, kDrawRollingFighter, 1},
      {"small, fire timer 24: none", 1, 400.0, 3.0, 23, 3.25, kDrawRollingFighter, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    fired().clear();
    Unit& u = Place(5, kBehaviourShieldFighter, kDrawFighter, 150, 1000.0 - r.distance, 1000.0);
    u.shieldIndex = 0;
    shieldStates[0].manoeuvre = 0;
    u.visible = static_cast<uint8_t>(r.visible);
    u.timer = 40;
    u.heading = 0.0;
    u.targetX = u.x + 500.0;
    u.targetY = u.y;
    u.speed = r.speed;
    u.fireTimer = r.fireTimer;
    u.burstCount = 7;
    UpdateShieldFighter(5);
    EXPECT_NEAR(u.speed, r.speedAfter, 1e-12);
    EXPECT_EQ(u.drawKind, r.drawKind);
    // Small, the burst starts again from 0 each frame (then counts this frame's 1).
    EXPECT_EQ(u.burstCount, r.drawKind == kDrawRollingFighter ? 1 : 8);
    EXPECT_EQ(FiredOf(UnitFire::kLeadShot), r.leadShots);
  }
}

// The rolling fighter is drawn at 0.55 of the flyer picture, its frame alternating every 2 draws.
TEST_F(FlightPins, RollingFighterIsDrawnAtFiftyFivePercent) {
  const uint32_t colours[2] = {kit::MakeColor(200, 10, 10), kit::MakeColor(10, 200, 10)};
  flyerImages = {testutil::SolidImage(60, 60, colours[0]), testutil::SolidImage(60, 60, colours[1]),
                 -1};
  Unit& u = Place(7, kBehaviourShieldFighter, kDrawRollingFighter, 150);
  u.screenX = 400;
  u.screenY = 300;
  for (int frame : {0, 1, 2, 3, 4}) {
    SCOPED_TRACE(frame);
    kit::ClearScreen(nullptr);
    DrawRollingFighter(frame, 7);
    uint32_t colour = colours[(frame % 4) / 2];
    int lit = 0;
    for (int x = 300; x < 500; ++x) lit += (kit::BackBuffer()[300 * 800 + x] & 0xFFFFFF) == colour;
    EXPECT_NEAR(lit, 33, 1) << "60 px x 0.55";
  }
}

}  // namespace
}  // namespace game
