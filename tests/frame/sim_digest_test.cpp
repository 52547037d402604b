// The simulation digest: every area's state reaches it, equal state gives an equal digest, and the
// contents of free ring slots (which a replay of a later stage cannot bring back) do not count.
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "enemies/dragon.h"
#include "enemies/enemy_missiles.h"
#include "enemies/enemy_weapons.h"
#include "enemies/fighters.h"
#include "enemies/markers.h"
#include "enemies/shield_bearers.h"
#include "enemies/ship_hull.h"
#include "enemies/units.h"
#include "frame/globals.h"
#include "frame/sim_digest.h"
#include "kit/random.h"
#include "player/guns.h"
#include "player/machine.h"
#include "player/missiles.h"
#include "player/sword.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/hud.h"
#include "world/items.h"
#include "world/stage_clock.h"
#include "world/stage_scripts.h"
#include "world/terrain.h"
#include "world/vitals.h"

namespace game {
namespace {

// Each ring record touched below is first made live (state, active, kind, mode, owner, ticks,
// life, timer or sectionType set), so that a change to one of its other fields has to reach the
// digest.
TEST(SimulationDigest, EveryAreaReachesTheDigest) {
  kit::SeedRandom(1);
  // With one map object counted, mapObjects[0] is in use, so the terrain hp change below is seen.
  mapObjectCount = 1;
  playerShots[3].state = 1;
  playerMissiles[7][3].state = kMissileHoming;
  slashTrailEnds[99].timer = 21;
  aimedShots[79].active = 1;
  flakShells[49].state = 1;
  enemyBullets[299].kind = 1;
  laserBeams[9].mode = 1;
  enemyMissiles[49].active = 1;
  items[49].active = 1;
  shieldStates[19].owner = 40;
  pushImpulses[9].ticks = 5;
  markers[29].life = 22;
  hullSections[39].sectionType = 3;
  // One entry per area: set(1) moves a single field away from the starting state and set(0) puts
  // it back.
  struct Change {
    const char* what;
    std::function<void(int)> set;  // 0 restores the value the test started from
  };
  // The values for k = 0 and k = 1 always differ, e.g. the missile lock's target goes from -1 to
  // 12 and the melee state goes from idle to the first swing.
  const Change changes[] = {
      {"player x", [](int k) { playerX = 100.0 + k * 0.5; }},
      {"camera", [](int k) { cameraY = 300.0 + k; }},
      {"cursor", [](int k) { mouseX = static_cast<int16_t>(200 + k); }},
      {"stage frame", [](int k) { stageFrame = 50 + k; }},
      {"clock", [](int k) { timeLeft = static_cast<int16_t>(120 - k); }},
      {"live shot", [](int k) { playerShots[3].x = 10.0 + k; }},
      {"unit life", [](int k) { units[5].life = static_cast<int16_t>(40 - k); }},
      {"effect", [](int k) { effects[7].timer = k; }},
      {"terrain hp", [](int k) { mapObjects[0].hp = static_cast<int16_t>(9 - k); }},
      {"life", [](int k) { life = 500 - k; }},
      {"score", [](int k) { stageScores[0] = 1000 + k; }},
      {"chips", [](int k) { chips = k; }},
      {"missiles evaded", [](int k) { missilesEvaded = 3 + k; }},
      {"missile lock", [](int k) { missileLocks[2].target = k == 0 ? -1 : 12; }},
      {"player missile", [](int k) { playerMissiles[7][3].angle = 0.25 * k; }},
      {"melee state",
       [](int k) { meleeState = static_cast<int8_t>(k == 0 ? kMeleeIdle : kMeleeSwingOne); }},
      {"blade", [](int k) { bladeAngle = 1.0 + k; }},
      {"slash trail", [](int k) { slashTrailEnds[99].x = 30 + k; }},
      {"aimed shot", [](int k) { aimedShots[79].vx = 2.0 + k; }},
      {"tracer", [](int k) { shotTracers[4].fade = static_cast<uint8_t>(k * 24); }},
      {"flak", [](int k) { flakShells[49].fuse = 8 - k; }},
      {"bullet", [](int k) { enemyBullets[299].y = 11.0 + k; }},
      {"laser", [](int k) { laserBeams[9].timer = 100 + k; }},
      {"enemy missile", [](int k) { enemyMissiles[49].heading = 0.5 * k; }},
      {"enemy missile ring", [](int k) { missileRingIndex = static_cast<uint8_t>(k); }},
      {"item", [](int k) { items[49].vy = -1.0 + k; }},
      {"shield record", [](int k) { shieldStates[19].shieldHP = 300 - k; }},
      {"push", [](int k) { pushImpulses[9].vx = 4.0 + k; }},
      {"marker", [](int k) { markers[29].x = 600.0 + k; }},
      {"stage script", [](int k) { stagePhase4 = static_cast<int8_t>(k); }},
      {"hull section", [](int k) { hullSections[39].hittable = static_cast<uint8_t>(k); }},
      {"dragon clock", [](int k) { dragonSparkCooldown = static_cast<uint8_t>(k); }},
      {"dragon threshold", [](int k) { dragonBreakThreshold = static_cast<int16_t>(5400 + k); }},
  };
  // Every field starts from its k = 0 value, so the base digest does not depend on what earlier
  // tests or earlier entries left behind.
  for (const Change& c : changes) c.set(0);
  const uint64_t base = SimulationDigest();
  // Taking the digest must not change the state: two calls in a row give the same value.
  EXPECT_EQ(SimulationDigest(), base);
  // Each area on its own must move the digest, and putting it back must restore the digest
  // exactly. This shows the digest depends only on the current state, not on the order of the
  // changes.
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.set(1);
    EXPECT_NE(SimulationDigest(), base);
    c.set(0);
    EXPECT_EQ(SimulationDigest(), base);
  }
  // A draw from the generator moves it on; putting the state back restores the digest.
  kit::RandomState saved{};
  // The generator state is saved before the draw, so that restoring it makes the digest match base
  // again.
  kit::SaveRandomState(&saved);
  kit::GetRandom(10);
  EXPECT_NE(SimulationDigest(), base);
  kit::RestoreRandomState(saved);
  EXPECT_EQ(SimulationDigest(), base);
  // These records are program-wide globals shared with the other tests, so every record made live
  // above is cleared and the map object count goes back to 0.
  mapObjectCount = 0;
  playerShots[3] = {};
  playerMissiles[7][3] = {};
  slashTrailEnds[99] = {};
  aimedShots[79] = {};
  flakShells[49] = {};
  enemyBullets[299] = {};
  laserBeams[9] = {};
  enemyMissiles[49] = {};
  items[49] = {};
  shieldStates[19] = {};
  pushImpulses[9] = {};
  markers[29] = {};
  hullSections[39] = {};
}

// A free slot (state 0) counts only by its state. Once the slot is live, its other fields count
// too.
TEST(SimulationDigest, FreeSlotsCountByTheirStateOnly) {
  playerShots[9] = {};
  const uint64_t base = SimulationDigest();
  playerShots[9].x = 777.0;  // left over in a free slot
  EXPECT_EQ(SimulationDigest(), base);
  // State 1 makes the slot live: the x of 777 that was ignored before now changes the digest along
  // with the state.
  playerShots[9].state = 1;
  uint64_t live = SimulationDigest();
  EXPECT_NE(live, base);
  playerShots[9].x = 778.0;
  EXPECT_NE(SimulationDigest(), live);
  // The slot is cleared so the next test starts with it free.
  playerShots[9] = {};
}

// Every ring: a free record's left-overs do not count; the same record made live does.
TEST(SimulationDigest, FreeRingRecordsCountByTheirStateOnly) {
  // Each ring has its own liveness field (state, timer, active, life, mode, kind, owner or ticks).
  // leftOver writes a different field, which must stay invisible while the record is free.
  struct Ring {
    const char* what;
    std::function<void()> leftOver;  // writes into the free record, leaves it free
    std::function<void()> makeLive;
    std::function<void()> clear;
  };
  const Ring rings[] = {
      {"player missile", [] { playerMissiles[2][1].x = 77.0; },
       [] { playerMissiles[2][1].state = kMissileOrbit; }, [] { playerMissiles[2][1] = {}; }},
      {"slash trail", [] { slashTrails[40].angleValue = 2.0; }, [] { slashTrails[40].timer = 3; },
       [] { slashTrails[40] = {}; }},
      {"aimed shot", [] { aimedShots[5].x = 9.0; }, [] { aimedShots[5].active = 1; },
       [] { aimedShots[5] = {}; }},
      {"tracer", [] { shotTracers[5].tailLeftX = 9.0; }, [] { shotTracers[5].life = 4; },
       [] { shotTracers[5] = {}; }},
      {"flak", [] { flakShells[5].fuse = 40; }, [] { flakShells[5].state = 2; },
       [] { flakShells[5] = {}; }},
      {"bullet", [] { enemyBullets[5].life = 40; }, [] { enemyBullets[5].kind = 2; },
       [] { enemyBullets[5] = {}; }},
      {"laser", [] { laserBeams[5].angle = 1.5; }, [] { laserBeams[5].mode = 2; },
       [] { laserBeams[5] = {}; }},
      {"enemy missile", [] { enemyMissiles[5].life = 30; }, [] { enemyMissiles[5].active = 1; },
       [] { enemyMissiles[5] = {}; }},
      {"item", [] { items[5].x = 15.0; }, [] { items[5].active = 1; }, [] { items[5] = {}; }},
      {"shield record", [] { shieldStates[5].shieldHP = 80; }, [] { shieldStates[5].owner = 12; },
       [] { shieldStates[5] = {}; }},
      {"push", [] { pushImpulses[5].vx = 3.0; }, [] { pushImpulses[5].ticks = 20; },
       [] { pushImpulses[5] = {}; }},
      {"marker", [] { markers[5].y = 3.0; }, [] { markers[5].life = 22; }, [] { markers[5] = {}; }},
  };
  // clear runs first so that base is taken with the record free. clear then resets both fields,
  // which brings the digest back to base.
  for (const Ring& r : rings) {
    SCOPED_TRACE(r.what);
    r.clear();
    const uint64_t base = SimulationDigest();
    r.leftOver();
    EXPECT_EQ(SimulationDigest(), base);
    r.makeLive();
    EXPECT_NE(SimulationDigest(), base);
    r.clear();
    EXPECT_EQ(SimulationDigest(), base);
  }
}

// Every area needs a non-null feed. Each name must also be distinct: set::insert reports false on
// a duplicate, and the failure message prints that name.
TEST(SimulationDigest, AreasHaveNamesOfTheirOwn) {
  std::set<std::string> names;
  ASSERT_GT(DigestAreaCount(), 0);
  for (int i = 0; i < DigestAreaCount(); ++i) {
    ASSERT_NE(DigestAreas()[i].feed, nullptr);
    EXPECT_TRUE(names.insert(DigestAreas()[i].name).second) << DigestAreas()[i].name;
  }
}

TEST(SimulationDigest, ValuesGoInAsLittleEndianBytes) {
  // The writer's value depends on the bytes fed, in order: a 32-bit value equals its four bytes.
  DigestWriter a;
  // The value 0x04030201 must equal the bytes 1, 2, 3, 4 fed one at a time, so a U32 is fed least
  // significant byte first.
  a.U32(0x04030201u);
  DigestWriter b;
  for (uint8_t v : {1, 2, 3, 4}) b.Byte(v);
  EXPECT_EQ(a.Value(), b.Value());
  DigestWriter c;
  // -0.0 and 0.0 compare equal as doubles but differ in the sign bit, so unequal digests show that
  // F64 feeds the value's bytes rather than comparing the number.
  c.F64(-0.0);
  DigestWriter d;
  d.F64(0.0);
  EXPECT_NE(c.Value(), d.Value());
}

}  // namespace
}  // namespace game
