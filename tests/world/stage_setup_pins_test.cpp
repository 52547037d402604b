// The unit set-ups of stages 1, 3 and 4 position by position on NORMAL (k = 1): every placer's
// units in spawn order with their red-target flags, the ships with their course, the squads,
// gunners and spinner, and the patrol routes. A placer cell (x, y) puts its units at
// (x, y - 1.5), (x - 1, y), (x + 1, y) for tanks, (x - 0.5, y - 1), (x - 1, y), (x, y) for escort
// flyers and (x - 0.5, y - 1), (x, y + 0.5), (x + 1, y + 0.5) for gun flyers, in 100-px cells.
#include <ostream>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "enemies/shield_bearers.h"
#include "enemies/spawners.h"
#include "enemies/units.h"
#include "frame/geometry.h"
#include "world/stage.h"
#include "world/stage_scripts.h"
#include "world/stage_scripts_fixture.h"
#include "world/zones.h"

namespace game {
namespace {

// Headings of ships, squad leaders and the spinner are checked against this constant, or half of
// it, to within 1e-12.
constexpr double kPiFull = 3.141592653589793;

// One unit as the tests compare it. Equality is exact on doubles, since the expected placements
// come out as whole multiples of 50 px.
struct Placed {
  double x, y;
  int objective;
  bool operator==(const Placed& o) const {
    return x == o.x && y == o.y && objective == o.objective;
  }
};

// GoogleTest finds this by argument-dependent lookup, so a failed vector comparison prints each
// unit as "(x, y)", or "(x, y, red)" when objective is non-zero.
void PrintTo(const Placed& p, std::ostream* os) {
  *os << "(" << p.x << ", " << p.y << (p.objective != 0 ? ", red)" : ")");
}

// Shield states and zones are reset both before and after each test, so one stage's set-up can't
// reach the next test. SetUp also zeroes targetsLeft, so after ResetStage it holds only the
// targets that stage added.
class StageSetUpPins : public testutil::StageScriptTable {
 protected:
  void SetUp() override {
    StageScriptTable::SetUp();
    for (int i = 0; i < kShieldStateCount; ++i) ResetShieldState(i);
    ResetZones();
    targetsLeft = 0;
  }
  // TearDown also zeroes slotClassLock, which SetUp doesn't touch.
  void TearDown() override {
    for (int i = 0; i < kShieldStateCount; ++i) ResetShieldState(i);
    ResetZones();
    slotClassLock = 0;
    StageScriptTable::TearDown();
  }
  // The alive units of a behaviour in slot order; escorts of a ship (linked) left out on request.
  static std::vector<Placed> Of(int behaviour, bool unlinkedOnly = false) {
    std::vector<Placed> out;
    for (const Unit& u : units) {
      // A unit is kept when alive is non-zero or its life is at least 1. A slot with alive 0 and
      // life 0 is skipped.
      if (u.behaviour != behaviour || (u.alive == 0 && u.life < 1)) continue;
      // A link of 0 or more ties the unit to another slot, such as a ship's escort. Free units
      // have a negative link.
      if (unlinkedOnly && u.link >= 0) continue;
      out.push_back({u.x, u.y, u.objective});
    }
    return out;
  }
  // Returns the first slot of the behaviour at exactly (x, y), or -1 when there is none. Callers
  // assert the slot is non-negative before indexing units with it.
  static int SlotOf(int behaviour, double x, double y) {
    for (int s = 0; s < kUnitCount; ++s) {
      const Unit& u = units[static_cast<size_t>(s)];
      if (u.behaviour == behaviour && u.x == x && u.y == y) return s;
    }
    return -1;
  }
  // Counts the alive units whose link is the slot. The leader itself is not counted, so a squad of
  // four gives three.
  static int LinkedTo(int slot) {
    int n = 0;
    for (const Unit& u : units) n += u.alive != 0 && u.link == slot;
    return n;
  }
  // Checks the listed points in order. If the route has room after them, the next entry's x must
  // be -1, which ends the route. A route whose points fill it has no end marker to check.
  static void ExpectRoute(int route, const std::vector<std::pair<int, int>>& points) {
    SCOPED_TRACE(testing::Message() << "route " << route);
    const PatrolRoute& r = patrolRoutes[static_cast<size_t>(route)];
    for (size_t i = 0; i < points.size(); ++i) {
      EXPECT_EQ(r[i].x, points[i].first) << i;
      EXPECT_EQ(r[i].y, points[i].second) << i;
    }
    if (points.size() < r.size()) {
      EXPECT_EQ(r[points.size()].x, -1);
    }
  }
  // The expected course and flags of one ship core, given in slot order.
  struct Ship {
    double x, y, heading, speed;
    int objective, state, alive;
  };
  // Unlike Of, this takes every unit of the behaviour, alive or not, so the parked frigate with
  // alive 0 is compared too. Heading is checked within 1e-12, and every other field exactly.
  static void ExpectShips(int behaviour, const std::vector<Ship>& ships) {
    std::vector<const Unit*> cores;
    for (const Unit& u : units) {
      if (u.behaviour == behaviour) cores.push_back(&u);
    }
    // Stops the test before cores is indexed if the number of ships differs.
    ASSERT_EQ(cores.size(), ships.size());
    for (size_t i = 0; i < ships.size(); ++i) {
      SCOPED_TRACE(i);
      const Unit& u = *cores[i];
      const Ship& s = ships[i];
      EXPECT_EQ(u.x, s.x);
      EXPECT_EQ(u.y, s.y);
      EXPECT_NEAR(u.heading, s.heading, 1e-12);
      EXPECT_EQ(u.speed, s.speed);
      EXPECT_EQ(u.objective, s.objective);
      EXPECT_EQ(u.state, s.state);
      EXPECT_EQ(u.alive, s.alive);
    }
  }
};

TEST_F(StageSetUpPins, StageOne) {
  stageNumber = 1;
  ResetStage(1, 0);
  // Both stage-1 frigates stand still with heading pi, objective 1 and state 0.
  ExpectShips(kBehaviourFrigateCore, {{-15000.0, -17000.0, kPiFull, 0.0, 1, 0, 1},
                                      {-15000.0, -18000.0, kPiFull, 0.0, 1, 0, 1}});
  // Cells (80, 80) and (80, 50) x 3; (52, 55), (46, 63) x 1; (66, 66), (89, 70) x 2; (60, 85) x 1.
  EXPECT_EQ(Of(kBehaviourTank), (std::vector<Placed>{{8000, 7850, 1},
                                                     {7900, 8000, 1},
                                                     {8100, 8000, 1},
                                                     {8000, 4850, 1},
                                                     {7900, 5000, 1},
                                                     {8100, 5000, 1},
                                                     {5200, 5350, 1},
                                                     {4600, 6150, 1},
                                                     {6600, 6450, 1},
                                                     {6500, 6600, 1},
                                                     {8900, 6850, 1},
                                                     {8800, 7000, 1},
                                                     {6000, 8350, 1}}));
  // Cells (70, 90) x 3 (k + 2), (70, 70) x 3, (50, 59) x 1, (90, 60) x 1.
  EXPECT_EQ(Of(kBehaviourEscortFlyer), (std::vector<Placed>{{6950, 8900, 0},
                                                            {6900, 9000, 0},
                                                            {7000, 9000, 0},
                                                            {6950, 6900, 0},
                                                            {6900, 7000, 0},
                                                            {7000, 7000, 0},
                                                            {4950, 5800, 0},
                                                            {8950, 5900, 0}}));
  // The single gun flyer comes from cell (50, 150): by (x - 0.5, y - 1) that gives (4950, 14900).
  EXPECT_EQ(Of(kBehaviourGunFlyer), (std::vector<Placed>{{4950, 14900, 0}}));
  int gunFlyer = SlotOf(kBehaviourGunFlyer, 4950, 14900);
  ASSERT_GE(gunFlyer, 0);
  // The gun flyer follows route 0, which the next line pins point by point.
  EXPECT_EQ(units[static_cast<size_t>(gunFlyer)].route, 0);
  ExpectRoute(0, {{6000, 6000}, {10000, 7000}, {6000, 10000}});
}

TEST_F(StageSetUpPins, StageThree) {
  stageNumber = 3;
  ResetStage(3, 0);
  // On stage 3 all four frigates and the one man-o'-war stand still, facing pi, as red targets.
  ExpectShips(kBehaviourFrigateCore, {{10000.0, 4500.0, kPiFull, 0.0, 1, 0, 1},
                                      {7150.0, 4700.0, kPiFull, 0.0, 1, 0, 1},
                                      {10000.0, 9500.0, kPiFull, 0.0, 1, 0, 1},
                                      {7150.0, 9300.0, kPiFull, 0.0, 1, 0, 1}});
  ExpectShips(kBehaviourManOWarCore, {{9000.0, 7000.0, kPiFull, 0.0, 1, 0, 1}});
  // Cells (52, 91) and (82, 62) x 2 (k + 1), (73, 78) x 1, none red.
  EXPECT_EQ(
      Of(kBehaviourTank),
      (std::vector<Placed>{
          {5200, 8950, 0}, {5100, 9100, 0}, {8200, 6050, 0}, {8100, 6200, 0}, {7300, 7650, 0}}));
  // Three waiting squads of k + 3, 5 and k + 3.
  EXPECT_EQ(Of(kBehaviourShieldLeader),
            (std::vector<Placed>{{7000, 3000, 0}, {10500, 7000, 0}, {9000, 10000, 0}}));
  // Each row is a leader's x, y and squad size: k + 3 = 4 on NORMAL, then 5, then 4. The linked
  // count excludes the leader.
  const int squads[3][3] = {{7000, 3000, 4}, {10500, 7000, 5}, {9000, 10000, 4}};
  for (const auto& q : squads) {
    int leader = SlotOf(kBehaviourShieldLeader, q[0], q[1]);
    ASSERT_GE(leader, 0);
    EXPECT_EQ(LinkedTo(leader), q[2] - 1) << q[0];
    const Unit& l = units[static_cast<size_t>(leader)];
    // Each leader's shieldIndex picks its entry in shieldStates. Manoeuvre 1 there is the waiting
    // state the message names.
    EXPECT_EQ(shieldStates[static_cast<size_t>(l.shieldIndex)].manoeuvre, 1) << "it waits";
    EXPECT_NEAR(l.heading, kPiFull, 1e-12);
  }
}

TEST_F(StageSetUpPins, StageFour) {
  stageNumber = 4;
  ResetStage(4, 0);
  // Cells (152, 110), (102, 128), (55, 150) x 1; (135, 118), (79, 141) x 2; (102, 56) x k;
  // (182, 162), (165, 166) x 3 red; (172, 172) x 3.
  EXPECT_EQ(Of(kBehaviourTank), (std::vector<Placed>{{15200, 10850, 0},
                                                     {10200, 12650, 0},
                                                     {5500, 14850, 0},
                                                     {13500, 11650, 0},
                                                     {13400, 11800, 0},
                                                     {7900, 13950, 0},
                                                     {7800, 14100, 0},
                                                     {10200, 5450, 0},
                                                     {18200, 16050, 1},
                                                     {18100, 16200, 1},
                                                     {18300, 16200, 1},
                                                     {16500, 16450, 1},
                                                     {16400, 16600, 1},
                                                     {16600, 16600, 1},
                                                     {17200, 17050, 0},
                                                     {17100, 17200, 0},
                                                     {17300, 17200, 0}}));
  // Cells (94, 94) x 2 (k + 1) and (117, 116) x 2 red; the ships' escorts aside.
  EXPECT_EQ(Of(kBehaviourEscortFlyer, true),
            (std::vector<Placed>{
                {9350, 9300, 0}, {9300, 9400, 0}, {11650, 11500, 1}, {11600, 11600, 1}}));
  // Cells (163, 174) and (181, 138) x k.
  EXPECT_EQ(Of(kBehaviourGunFlyer), (std::vector<Placed>{{16250, 17300, 0}, {18050, 13700, 0}}));
  // F1 and F2 under way with their escorts; F3 parked far outside the cave, a red target.
  ExpectShips(kBehaviourFrigateCore, {{16000.0, 23500.0, -1.8, 3.0, 0, 1, 1},
                                      {14000.0, 19500.0, -1.6, 3.0, 0, 1, 1},
                                      {22000.0, -12000.0, 2.5, 3.0, 1, 1, 0}});
  // Four unlinked flyers plus three escorts each for F1 and F2 give 4 + 6. The parked F3 has no
  // escorts.
  EXPECT_EQ(Of(kBehaviourEscortFlyer).size(), 4u + 6u);
  // For F1 at (16000, 23500) the escorts in slot order are (16000, 23400), (16100, 23500) and
  // (15900, 23500). F2 follows the same pattern at its own position.
  for (const auto& f : {std::pair<double, double>{16000, 23500}, {14000, 19500}}) {
    int core = SlotOf(kBehaviourFrigateCore, f.first, f.second);
    ASSERT_GE(core, 0);
    std::vector<Placed> escorts;
    for (const Unit& u : units) {
      if (u.behaviour == kBehaviourEscortFlyer && u.link == core)
        escorts.push_back({u.x, u.y, u.objective});
    }
    EXPECT_EQ(escorts, (std::vector<Placed>{{f.first, f.second - 100, 0},
                                            {f.first + 100, f.second, 0},
                                            {f.first - 100, f.second, 0}}));
  }
  EXPECT_EQ(Of(kBehaviourShieldLeader), (std::vector<Placed>{{7500, 9000, 0}, {10500, 5000, 0}}));
  EXPECT_EQ(Of(kBehaviourShieldGunner), (std::vector<Placed>{{21000, 1000, 0}, {1000, 21000, 0}}));
  EXPECT_EQ(Of(kBehaviourSpinner), (std::vector<Placed>{{5000, 11000, 0}}));
  int spinner = SlotOf(kBehaviourSpinner, 5000, 11000);
  ASSERT_GE(spinner, 0);
  // The spinner starts with heading pi/2.
  EXPECT_NEAR(units[static_cast<size_t>(spinner)].heading, kPiFull / 2.0, 1e-12);
  // The fighter group: its leader at (3500, 15000), wingmen 100 px to either side, heading 0.
  EXPECT_EQ(Of(kBehaviourFighter), (std::vector<Placed>{{3500, 15000, 0}}));
  // The wingman on the right, at x + 100, comes first in slot order, then the one on the left.
  EXPECT_EQ(Of(kBehaviourWingman), (std::vector<Placed>{{3600, 15000, 0}, {3400, 15000, 0}}));
  // Route 0 has two points and routes 1 to 5 have one each. Each route's end marker is checked
  // wherever the route has room for one.
  ExpectRoute(0, {{7000, 19000}, {8000, 16000}});
  ExpectRoute(1, {{7800, 15600}});
  ExpectRoute(2, {{5800, 14600}});
  ExpectRoute(3, {{15800, 6000}});
  ExpectRoute(4, {{12000, 17000}});
  ExpectRoute(5, {{15000, 7400}});
  // Two red escort flyers, six red tanks and the parked frigate make nine. SetUp zeroed the count,
  // so all nine come from ResetStage.
  EXPECT_EQ(targetsLeft, 2 + 6 + 1) << "the red flyers and tanks and the parked frigate";
}

}  // namespace
}  // namespace game
