// The flying kinds on a fresh unit table: missile bursts, aimed-shot cadence, formations and their
// hand-over, escorts letting go, the gun flyer's fire decisions.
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

// One call to the fire hook as recorded: `frame` is the fixture's own counter when the call
// happened, so tests can check on which update a shot left, not only what it was.
struct Fired {
  UnitFire what;
  int slot;
  int param;
  int variant;
  double angle;
  int frame;
};

// Watches what the units fire; a missile counts as flying for its owner, as a launch does.
class Flyers : public testutil::UnitTable {
 protected:
  // The base table is set up first, then the static log and counter are reset because they outlive
  // each test, and the hook is installed before any update runs. Difficulty 111, no fire delay and
  // dodge skill 0 give every test one baseline, which table rows then override.
  void SetUp() override {
    UnitTable::SetUp();
    log().clear();
    frame() = 0;
    // The lambda captures nothing, so it reaches the log and counter through the static accessors.
    // A missile raises its owner's liveMissiles, so missiles fired in a run are seen by the unit
    // as still flying.
    unitFireHook = [](const UnitFireCall& c) {
      log().push_back({c.what, c.slot, c.param, c.variant, c.angle, frame()});
      if (c.what == UnitFire::kMissile) ++units[static_cast<size_t>(c.slot)].liveMissiles;
    };
    playActive = 1;
    difficultyCode = 111;
    fireDelay = 0;
    dodgeSkill = 0;
  }
  // The hook is cleared before the base teardown so no update after the test can append to the
  // static log.
  void TearDown() override {
    unitFireHook = nullptr;
    UnitTable::TearDown();
  }
  // Function-local statics, so one log and one counter serve every test in the fixture; this is
  // why table-driven tests clear both at the start of each row.
  static std::vector<Fired>& log() {
    static std::vector<Fired> l;
    return l;
  }
  static int& frame() {
    static int f = 0;
    return f;
  }
  // Keeps the log's call order, so tests can compare the nth missile's angle and variant against
  // the nth expected entry.
  static std::vector<Fired> Of(UnitFire what) {
    std::vector<Fired> out;
    for (const Fired& f : log()) {
      if (f.what == what) out.push_back(f);
    }
    return out;
  }
  // A fighter in slot 0 flying +x at (0, 1000) toward its orbit point on the same line, renewed on
  // the first update.
  static Unit& LevelFighter(int behaviour = kBehaviourFighter) {
    // Slot 0, life 50, at (0, 1000); timer 9 makes the first update renew the orbit point. The
    // reference is returned so rows can set visible or liveMissiles before running.
    Unit& u = Place(0, behaviour, kDrawFighter, 50, 0.0, 1000.0);
    u.timer = 9;
    u.heading = 0.0;
    u.speed = 4.0;
    return u;
  }
  // The counter is advanced before each update, so the nth update logs its shots as frame n.
  static void Run(void (*update)(int), int slot, int frames) {
    for (int i = 0; i < frames; ++i) {
      ++frame();
      update(slot);
    }
  }
};

// LevelFighter reuses slot 0 on every row, and the hook counts missiles into that slot, so each
// row starts from a cleared log and frame 0.
TEST_F(Flyers, FighterBurstByDifficultyAndMissilesInFlight) {
  struct Row {
    int difficulty;
    int visible;
    int8_t flying;
    std::vector<std::pair<double, int>> missiles;  // heading, variant
  };
  // Each row gives the difficulty code, the visible flag, the missiles already flying, then the
  // expected headings and variants in firing order. For example, at 111 the ±1.0 pair carries
  // variant 1 out of view and variant 2 in view.
  const Row rows[] = {
      {62, 0, 0, {{0.0, 0}}},
      {111, 0, 0, {{0.0, 0}, {1.0, 1}, {-1.0, 1}}},
      {111, 1, 0, {{0.0, 0}, {1.0, 2}, {-1.0, 2}}},
      {17, 1, 0, {{0.0, 0}, {1.7, 2}, {-1.7, 2}, {1.0, 2}, {-1.0, 2}}},
      {17, 0, 1, {{0.0, 0}}},  // one already flying: the burst is a single missile
      {17, 0, 2, {}},          // two flying: no burst at all
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message()
                 << r.difficulty << " visible " << r.visible << " flying " << int{r.flying});
    log().clear();
    frame() = 0;
    difficultyCode = static_cast<uint8_t>(r.difficulty);
    Unit& u = LevelFighter();
    u.visible = static_cast<uint8_t>(r.visible);
    u.liveMissiles = r.flying;
    // 60 frames cover the completion on frame 40 with room to spare, so any second burst inside
    // that window would fail the size check.
    Run(UpdateFighter, 0, 60);
    std::vector<Fired> m = Of(UnitFire::kMissile);
    ASSERT_EQ(m.size(), r.missiles.size());
    for (size_t i = 0; i < m.size(); ++i) {
      EXPECT_EQ(m[i].frame, 40) << "the burst completes on its 40th aligned frame";
      EXPECT_EQ(m[i].param, 0);
      EXPECT_NEAR(m[i].angle, r.missiles[i].first, 1e-12) << i;
      EXPECT_EQ(m[i].variant, r.missiles[i].second) << i;
    }
  }
}

// The fighter starts at x 0 while the player stands at x 2600. 120 frames is three times the 40 a
// burst needs in the test above, so an empty log means the burst never completed.
TEST_F(Flyers, FighterBurstRestartsFarFromThePlayerOrOffCourse) {
  playerX = 1000.0 + 1600.0;  // more than 1500 px away
  LevelFighter();
  Run(UpdateFighter, 0, 120);
  EXPECT_TRUE(Of(UnitFire::kMissile).empty());
  // Inactive play never builds up a burst either.
  playerX = 1000.0;
  playActive = 0;
  LevelFighter();
  Run(UpdateFighter, 0, 120);
  EXPECT_TRUE(Of(UnitFire::kMissile).empty());
}

// With delay 0 the expected shots are five, 24 frames apart (24 to 120), then 288 = 120 + 7 × 24,
// skipping six 24-frame windows. With delay 10 the second series starts 20 frames later, at 308,
// and only four shots fit before frame 400.
TEST_F(Flyers, FighterFiresFiveAimedShotsThenSitsOutSixWindows) {
  playerX = 100000.0;  // straight ahead, far beyond missile range
  struct Row {
    int delay;
    std::vector<int> frames;
  };
  const Row rows[] = {{0, {24, 48, 72, 96, 120, 288, 312, 336, 360, 384}},
                      {10, {24, 48, 72, 96, 120, 308, 332, 356, 380}}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.delay);
    log().clear();
    frame() = 0;
    fireDelay = r.delay;
    Unit& u = LevelFighter();
    u.visible = 1;
    Run(UpdateFighter, 0, 400);
    std::vector<int> frames;
    for (const Fired& f : Of(UnitFire::kAimedShot)) {
      frames.push_back(f.frame);
      EXPECT_EQ(f.param, 2) << "lead of two ticks";
    }
    EXPECT_EQ(frames, r.frames);
  }
  // Out of view it holds its fire.
  log().clear();
  LevelFighter();
  Run(UpdateFighter, 0, 400);
  EXPECT_TRUE(Of(UnitFire::kAimedShot).empty());
}

// The leader in slot 3 is 200 px ahead. From fireTimer 118 the wingman is expected to align at 120
// on frame 2 and then fire every 16 frames, giving frames 2, 18, 34, 50 and 66.
TEST_F(Flyers, WingmanVolleyFollowsEachAlignedShot) {
  playerX = 100000.0;
  Unit& leader = Place(3, kBehaviourFighter, kDrawFighter, 50, 200.0, 1000.0);
  Unit& w = Place(4, kBehaviourWingman, kDrawFighter, 50, 0.0, 1000.0);
  w.link = 3;
  w.formationSlot = 1;
  w.visible = 1;
  w.speed = 4.0;
  w.fireTimer = 118;
  (void)leader;
  Run(UpdateWingman, 4, 70);
  std::vector<int> frames;
  for (const Fired& f : Of(UnitFire::kAimedShot)) frames.push_back(f.frame);
  // Aligned at fireTimer 120 (frame 2), then the volley at 16, 32, 48 and 64.
  EXPECT_EQ(frames, (std::vector<int>{2, 18, 34, 50, 66}));
}

// Each row checks promotion within its own kind: a plain wingman is expected to become a fighter,
// a shield wingman a shield leader.
TEST_F(Flyers, FormationPromotesAWingmanWhenItsLeaderDies) {
  struct Row {
    int wingmanBehaviour;
    int promotedTo;
  };
  for (const Row& r : {Row{kBehaviourWingman, kBehaviourFighter},
                       Row{kBehaviourShieldWingman, kBehaviourShieldLeader}}) {
    SCOPED_TRACE(r.wingmanBehaviour);
    // Clearing the whole table stops the first row's promoted units from carrying into the second
    // row.
    units.fill(Unit{});
    Unit& leader = Place(3, kBehaviourFighter, kDrawFighter, 50);
    // Slots 5, 6 and 7 share leader 3 and all start at place 2. Slot 9 follows slot 8 and serves
    // as a control that must stay untouched.
    for (int s : {5, 6, 7}) {
      Unit& w = Place(s, r.wingmanBehaviour, kDrawFighter, 50);
      w.link = 3;
      w.formationSlot = 2;
      w.timer = 50;
    }
    Unit& other = Place(9, r.wingmanBehaviour, kDrawFighter, 50);
    other.link = 8;
    other.formationSlot = 4;
    leader.life = 0;
    // Timer 54 -> 55 is phase 1: the leader's death is noticed then.
    units[5].timer = 54;
    UpdateWingman(5);
    EXPECT_EQ(units[5].behaviour, r.promotedTo);
    EXPECT_EQ(units[5].formationSlot, 0);
    EXPECT_EQ(units[5].link, 5);
    EXPECT_EQ(units[6].link, 5);
    EXPECT_EQ(units[7].link, 5);
    EXPECT_EQ(units[6].formationSlot, 1);
    EXPECT_EQ(units[7].formationSlot, 1);
    EXPECT_EQ(units[6].timer, 3);
    EXPECT_EQ(units[9].link, 8) << "another formation is left alone";
    EXPECT_EQ(units[9].formationSlot, 4);
  }
}

// The caller in slot 2 and five wingmen in slots 10 to 14 share link 20. The expected places 1, 1,
// 2, 2, 3 mean two wingmen per place, in slot order. The fighter in slot 15 shows that other kinds
// keep their link, and slot 2 itself is expected to become a fighter.
TEST_F(Flyers, ReassignFormationGivesPlacesOneOneTwoTwo) {
  Place(2, kBehaviourWingman, kDrawFighter, 50);
  for (int s = 10; s < 15; ++s) Place(s, kBehaviourWingman, kDrawFighter, 50).link = 20;
  Place(15, kBehaviourFighter, kDrawFighter, 50).link = 20;  // another kind keeps its place
  units[2].link = 20;
  ReassignFormation(2, 20);
  std::vector<int> places;
  for (int s = 10; s < 15; ++s) places.push_back(units[static_cast<size_t>(s)].formationSlot);
  EXPECT_EQ(places, (std::vector<int>{1, 1, 2, 2, 3}));
  EXPECT_EQ(units[15].link, 20);
  EXPECT_EQ(units[2].behaviour, kBehaviourFighter);
}

TEST_F(Flyers, WingmanWithoutALeaderInTheTableLeadsItself) {
  // Both -1 and 90 are expected to count as having no leader in the table, so the wingman promotes
  // itself to fighter at place 0.
  for (int8_t link : {int8_t{-1}, int8_t{90}}) {
    SCOPED_TRACE(int{link});
    units.fill(Unit{});
    Unit& w = Place(6, kBehaviourWingman, kDrawFighter, 50);
    w.link = link;
    w.formationSlot = 1;
    w.timer = 5;  // phase 0 next
    UpdateWingman(6);
    EXPECT_EQ(w.behaviour, kBehaviourFighter);
    EXPECT_EQ(w.formationSlot, 0);
  }
}

using FlyersRobust = Flyers;

// Worked numbers: the leader is at x 100 and the wingman at x 0 with its old target at -99, so d1
// = 100, d2 = 99 and the divisor is 0.9 + 0.1 - 1 = 0. The test expects the wingman to target the
// leader directly and its position to stay finite.
TEST_F(FlyersRobust, WingmanCatchUpSurvivesAZeroDivisor) {
  // speed + 0.1 - (d1 - d2) = 0: d1 = 100, d2 = 99, speed 0.9 -> no lead frames.
  Unit& leader = Place(3, kBehaviourFighter, kDrawFighter, 50, 100.0, 0.0);
  Unit& w = Place(4, kBehaviourWingman, kDrawFighter, 50, 0.0, 0.0);
  w.link = 3;
  w.formationSlot = 1;
  w.speed = 0.9;
  w.timer = 0;  // phase 1 next
  w.targetX = -99.0;
  w.targetY = 0.0;
  UpdateWingman(4);
  EXPECT_DOUBLE_EQ(w.targetX, leader.x);
  EXPECT_DOUBLE_EQ(w.targetY, leader.y);
  EXPECT_TRUE(std::isfinite(w.x));
}

// The tank in slot 20 has life 0. The escort is expected to drop its link to -1, zero its velocity
// and keep its target at its own x of 2000.
TEST_F(Flyers, EscortLetsGoOfADeadEscortedUnitAndDrifts) {
  Unit& e = Place(20, kBehaviourTank, kDrawTank, 0, 3000.0, 3000.0);
  e.speed = 3.0;
  Unit& f = Place(21, kBehaviourEscortFlyer, kDrawFlyer, 110, 2000.0, 2000.0);
  f.link = 20;
  f.route = -1;
  f.vx = 1.0;
  f.timer = 9;
  UpdateEscortFlyer(21);
  EXPECT_EQ(f.link, -1);
  EXPECT_EQ(f.vx, 0.0);
  EXPECT_EQ(f.vy, 0.0);
  EXPECT_EQ(f.targetX, 2000.0);
  // At the next renewal it heads for its own position (angle 0): +x at 2 px a frame.
  for (int i = 0; i < 110; ++i) UpdateEscortFlyer(21);
  EXPECT_DOUBLE_EQ(f.vx, 2.0);
  EXPECT_DOUBLE_EQ(f.vy, 0.0);
}

// State 1 rows defend unit 0 at (5000, 1000). The flyer stands at the row's x on y 1000 and the
// player at (1000, 1000), so the player lies 3000, 1600 or 200 px away.
TEST_F(Flyers, GunFlyerFireDecisions) {
  units[0].x = 5000.0;  // the defended object for FireAtUnit0IfClose
  units[0].y = 1000.0;
  struct Row {
    int difficulty;
    double x;       // the flyer stands on y 1000; the player at (1000, 1000)
    uint8_t state;  // 1 attacks unit 0
    int timerAfter;
    std::vector<std::pair<int, double>> missiles;  // mode, angle relative to the player's direction
  };
  // Mode 16 angles are offsets from the direction to unit 0; all other modes are offsets from the
  // direction to the player. A timerAfter of 0 means the flyer retries on the next update.
  const Row rows[] = {
      {111, 4000.0, 255, 0, {}},                       // far, not attacking unit 0: retry
      {111, 4000.0, 1, 300, {{16, 1.0}, {16, -1.0}}},  // far, unit 0 within 2500
      {111, 2600.0, 1, 240, {{16, 1.0}, {16, -1.0}}},  // beyond 800: unit 0 first
      {111, 2600.0, 255, 300, {{122, 0.0}}},           // beyond 300: one predictive missile
      {62, 1200.0, 255, 10, {{0, -1.5}, {0, 1.5}}},
      {111, 1200.0, 255, 10, {{0, -2.8}, {0, 2.8}, {0, -1.5}, {0, 1.5}}},
      {17, 1200.0, 255, 10, {{0, -3.0}, {0, 3.0}, {0, -2.3}, {0, 2.3}, {0, -1.5}, {0, 1.5}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.difficulty << " at " << r.x);
    log().clear();
    difficultyCode = static_cast<uint8_t>(r.difficulty);
    Unit& g = Place(30, kBehaviourGunFlyer, kDrawFlyer, 110, r.x, 1000.0);
    g.state = r.state;
    g.fireTimer = 9;
    g.timer = 50;
    UpdateGunFlyer(30);
    EXPECT_EQ(g.fireTimer, r.timerAfter);
    std::vector<Fired> m = Of(UnitFire::kMissile);
    ASSERT_EQ(m.size(), r.missiles.size());
    // Both bases are taken with the target first and the flyer second, the same order the expected
    // offsets are measured in.
    double toPlayer = AngleBetween(playerX, playerY, g.x, g.y);
    double toUnit0 = AngleBetween(units[0].x, units[0].y, g.x, g.y);
    for (size_t i = 0; i < m.size(); ++i) {
      EXPECT_EQ(m[i].param, r.missiles[i].first);
      double base = r.missiles[i].first == 16 ? toUnit0 : toPlayer;
      EXPECT_NEAR(m[i].angle, base + r.missiles[i].second, 1e-6) << i;
    }
  }
}

// Slot 8 owns shield state 2, which starts in manoeuvre 1 (waiting). At 1800 px the leader stays
// still. At 1700 px, 1700² = 2,890,000 is below 3,000,000, so one update clears the manoeuvre and
// the next one moves it.
TEST_F(Flyers, ShieldLeaderWaitsUntilThePlayerComesNear) {
  shieldStates[2] = ShieldState{};
  shieldStates[2].owner = 8;
  shieldStates[2].manoeuvre = 1;
  Unit& u = Place(8, kBehaviourShieldLeader, kDrawFighter, 50, 1000.0 + 1800.0, 1000.0);
  u.shieldIndex = 2;
  UpdateShieldLeader(8);
  EXPECT_EQ(u.x, 2800.0) << "waiting, it does not move";
  EXPECT_EQ(shieldStates[2].manoeuvre, 1);
  u.x = 1000.0 + 1700.0;  // 1700^2 < 3,000,000
  UpdateShieldLeader(8);
  EXPECT_EQ(shieldStates[2].manoeuvre, 0);
  UpdateShieldLeader(8);
  EXPECT_NE(u.x, 2700.0) << "then it flies as a fighter";
  // This fixture's SetUp does not reset shieldStates, so the test restores entry 2 itself.
  shieldStates[2] = ShieldState{};
}

// With skill 5 and the player 100 px away, under the 120 px trigger, the first update starts the
// roll at counter 1. Each of the next 80 updates records the draw kind.
TEST_F(Flyers, ShieldFighterRollsAwayFromACloseShot) {
  dodgeSkill = 5;
  shieldStates[4] = ShieldState{};
  shieldStates[4].owner = 9;
  shieldStates[4].manoeuvre = 0;
  Unit& u = Place(9, kBehaviourShieldFighter, kDrawFighter, 150, 1100.0,
                  1000.0);  // 100 px from the player
  u.shieldIndex = 4;
  u.visible = 1;
  u.speed = 3.0;
  u.heading = 0.0;
  UpdateShieldFighter(9);
  ASSERT_EQ(u.dodgeCounter, 1) << "closer than 120 px starts a roll";
  std::vector<int> kinds;
  for (int i = 0; i < 80; ++i) {
    UpdateShieldFighter(9);
    kinds.push_back(u.drawKind);
    // 14 is skill 5 + 9.
    if (u.dodgeCounter == 14) {
      // At skill + 9 the dodge direction flips; a slow fighter first turns away at full speed.
      EXPECT_EQ(shieldStates[4].turnSign, -1);
      EXPECT_NEAR(u.heading, -1.382300767579509, 1e-12);
      EXPECT_EQ(u.speed, 5.05);
    }
  }
  // Small (kind 4) while it speeds up (15..24) and slows down (35..51), back to kind 0 at 60, done
  // at 77.
  for (int c = 2; c <= 80; ++c) {
    // kinds[c - 2] holds the kind after the update that brought the counter to c, and after 76 the
    // roll is over, so the counter reads 0. The four ranges join into 15..59: the fighter is drawn
    // small from counter 15 until 60.
    int counter = c > 76 ? 0 : c;
    bool rolling = (counter >= 15 && counter <= 24) || (counter >= 35 && counter <= 51) ||
                   (counter > 24 && counter < 35) || (counter > 51 && counter < 60);
    EXPECT_EQ(kinds[static_cast<size_t>(c - 2)], rolling ? kDrawRollingFighter : kDrawFighter)
        << "counter " << c;
  }
  EXPECT_EQ(u.dodgeCounter, 0) << "a roll lasts 76 frames";
  // Restored by hand for the same reason as shield state 2 above.
  shieldStates[4] = ShieldState{};
}

// The player is at y 3000 moving 2 px a frame. fireTimer 239 fires the laser on the first update
// and resets the timer to 0, and 90 × 2 = 180 puts the sentinel at y 3180. Once the player stops,
// 70 frames at 1 px reach 3110, 9 frames at 0.5 px reach 3105.5, and it then holds still. Only one
// laser in 180 frames fits a 240-frame cycle.
TEST_F(Flyers, SentinelShadowsThePlayerAndFiresItsLaserEveryFourSeconds) {
  playerY = 3000.0;
  playerMotionY = 2.0;
  Unit& s = Place(1, kBehaviourSentinel, kDrawFighter, 9999, 17000.0, 2000.0);
  s.fireTimer = 239;
  Run(UpdateSentinel, 1, 1);
  std::vector<Fired> lasers = Of(UnitFire::kLaser);
  ASSERT_EQ(lasers.size(), 1u);
  EXPECT_EQ(lasers[0].param, 0);
  EXPECT_NEAR(lasers[0].angle, 3.1415926, 1e-12);
  EXPECT_EQ(s.fireTimer, 0);
  // Jumped to where the player will be in 90 frames, which is also its first goal.
  EXPECT_DOUBLE_EQ(s.y, 3180.0);
  playerMotionY = 0.0;  // the player stops: the sentinel closes in 1 px a frame, then half
  Run(UpdateSentinel, 1, 70);
  EXPECT_DOUBLE_EQ(s.y, 3110.0);
  Run(UpdateSentinel, 1, 9);
  EXPECT_DOUBLE_EQ(s.y, 3105.5);
  Run(UpdateSentinel, 1, 100);
  EXPECT_DOUBLE_EQ(s.y, 3105.5) << "it holds still from frame 80";
  EXPECT_EQ(s.x, 17000.0);
  EXPECT_EQ(Of(UnitFire::kLaser).size(), 1u);
}

TEST_F(Flyers, EscortFlyerAimsAndSweepsItsShotsByDifficulty) {
  playerX = 100000.0;
  struct Row {
    int difficulty;
    std::vector<int> counts;  // fireTimer values that fired
  };
  // From timer 50 over 214 frames, code 62 fires every 16 frames from 96 to 144. Code 111 fires
  // every 12 frames over the same span, then every 4 frames from 204.
  const Row rows[] = {{62, {96, 112, 128, 144}}, {111, {96, 108, 120, 132, 144, 204, 208, 212}}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.difficulty);
    log().clear();
    frame() = 0;
    difficultyCode = static_cast<uint8_t>(r.difficulty);
    Unit& f = Place(22, kBehaviourEscortFlyer, kDrawFlyer, 110, 0.0, 1000.0);
    f.visible = 1;
    f.timer = 50;
    Run(UpdateEscortFlyer, 22, 214);
    std::vector<int> counts;
    for (const Fired& x : Of(UnitFire::kAimedShot)) {
      counts.push_back(x.frame);
      EXPECT_EQ(x.param, 6);
    }
    EXPECT_EQ(counts, r.counts);
  }
}

TEST_F(Flyers, FlyerBoosterPuffsFollowTheTimer) {
  // Image index 2 is a 24 × 24 white square. The flyer is drawn at screen (400, 300) and four
  // offsets are sampled. Per the rows, the back puff is lit on timers 0 and 1, the top on 2 and 3,
  // the bottom on 4 to 6, none on 7 or 61, and the back again on 62. The wide point is lit only on
  // timers 0 and 62, and life 0 draws no puffs.
  flyerImages = {-1, -1, testutil::SolidImage(24, 24, kit::MakeColor(255, 255, 255))};
  struct Point {
    int dx, dy;
  };
  const Point back{-24, -12};
  const Point top{16, -5};
  const Point bottom{-10, 18};
  const Point wide{-24, -12 - 20};  // lit only by the large puff at the back
  struct Row {
    int timer;
    int life;
    std::vector<Point> lit;
  };
  const Row rows[] = {{0, 110, {back, wide}},
                      {1, 110, {back}},
                      {2, 110, {top, back}},
                      {3, 110, {top}},
                      {4, 110, {bottom, top}},
                      {5, 110, {bottom}},
                      {6, 110, {bottom}},
                      {7, 110, {}},
                      {61, 110, {}},
                      {62, 110, {back, wide}},
                      {0, 0, {}}};
  Unit& u = Place(14, kBehaviourEscortFlyer, kDrawFlyer, 110);
  u.screenX = 400;
  u.screenY = 300;
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "timer " << r.timer << " life " << r.life);
    u.timer = r.timer;
    u.life = static_cast<int16_t>(r.life);
    kit::ClearScreen(nullptr);
    DrawFlyer(14);
    for (const Point& p : {back, top, bottom, wide}) {
      bool expected = false;
      for (const Point& q : r.lit) expected = expected || (q.dx == p.dx && q.dy == p.dy);
      // The back buffer is read as 800 px wide, with bits 16 to 23 as red. A value near 160 on a
      // cleared screen is what an additive puff at that strength leaves behind.
      uint32_t red = (kit::BackBuffer()[(300 + p.dy) * 800 + 400 + p.dx] >> 16) & 255u;
      if (expected) {
        EXPECT_NEAR(static_cast<int>(red), 160, 2) << p.dx << "," << p.dy << " additive at 160";
      } else {
        EXPECT_EQ(red, 0u) << p.dx << "," << p.dy;
      }
    }
  }
  // The flyer images are global state, so the test restores them itself.
  flyerImages = {-1, -1, -1};
}

}  // namespace
}  // namespace game
