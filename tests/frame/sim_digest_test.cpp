// The simulation digest: every area's state reaches it, equal state gives an equal digest, and the
// contents of free ring slots (which a replay of a later stage cannot bring back) do not count.
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "enemies/units.h"
#include "frame/globals.h"
#include "frame/sim_digest.h"
#include "kit/random.h"
#include "pending.h"
#include "player/guns.h"
#include "player/machine.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/stage_clock.h"
#include "world/terrain.h"
#include "world/vitals.h"

namespace game {
namespace {

TEST(SimulationDigest, EveryAreaReachesTheDigest) {
  kit::SeedRandom(1);
  mapObjectCount = 1;
  playerShots[3].state = 1;
  struct Change {
    const char* what;
    std::function<void(int)> set;  // 0 restores the value the test started from
  };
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
  };
  for (const Change& c : changes) c.set(0);
  const uint64_t base = SimulationDigest();
  EXPECT_EQ(SimulationDigest(), base);
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.set(1);
    EXPECT_NE(SimulationDigest(), base);
    c.set(0);
    EXPECT_EQ(SimulationDigest(), base);
  }
  // A draw from the generator moves it on; putting the state back restores the digest.
  kit::RandomState saved{};
  kit::SaveRandomState(&saved);
  kit::GetRandom(10);
  EXPECT_NE(SimulationDigest(), base);
  kit::RestoreRandomState(saved);
  EXPECT_EQ(SimulationDigest(), base);
  mapObjectCount = 0;
  playerShots[3].state = 0;
}

TEST(SimulationDigest, FreeSlotsCountByTheirStateOnly) {
  playerShots[9] = {};
  const uint64_t base = SimulationDigest();
  playerShots[9].x = 777.0;  // left over in a free slot
  EXPECT_EQ(SimulationDigest(), base);
  playerShots[9].state = 1;
  uint64_t live = SimulationDigest();
  EXPECT_NE(live, base);
  playerShots[9].x = 778.0;
  EXPECT_NE(SimulationDigest(), live);
  playerShots[9] = {};
}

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
  a.U32(0x04030201u);
  DigestWriter b;
  for (uint8_t v : {1, 2, 3, 4}) b.Byte(v);
  EXPECT_EQ(a.Value(), b.Value());
  DigestWriter c;
  c.F64(-0.0);
  DigestWriter d;
  d.F64(0.0);
  EXPECT_NE(c.Value(), d.Value());
}

}  // namespace
}  // namespace game
