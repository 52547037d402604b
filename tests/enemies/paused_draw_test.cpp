// A paused frame still draws the play screen, and the drawers of a breaking ship and of the
// dragon spawn effects, take random numbers and count clocks down. None of it may reach the
// simulation: a paused frame leaves the digest as it was, at every moment of the break and of
// the fight.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "enemies/dragon.h"
#include "enemies/ship_hull.h"
#include "enemies/spawners.h"
#include "frame/sim_digest.h"
#include "world/effects.h"
#include "world/stage_fixture.h"
#include "world/vitals.h"

namespace game {
namespace {

class PausedDraw : public testutil::StageRun {
 protected:
  // One paused frame; the names of the digest areas it changed (empty when none).
  std::string PausedFrameChanges() {
    std::vector<uint64_t> before = AreaDigests();
    pauseOpen = 1;
    pauseCloseFrames = 0;
    Frame();
    pauseOpen = 0;
    std::vector<uint64_t> after = AreaDigests();
    std::string changed;
    for (size_t i = 0; i < before.size(); ++i) {
      if (before[i] != after[i]) changed += std::string(DigestAreas()[i].name) + " ";
    }
    return changed;
  }
  static std::vector<uint64_t> AreaDigests() {
    std::vector<uint64_t> out;
    for (int i = 0; i < DigestAreaCount(); ++i) {
      DigestWriter w;
      DigestAreas()[i].feed(w);
      out.push_back(w.Value());
    }
    return out;
  }
};

TEST_F(PausedDraw, ShipBreakUp) {
  StartStage(1);
  RunTo(300);
  ASSERT_EQ(scene, 0);
  ASSERT_EQ(playActive, 1);
  // A ship in view of the player, in whatever slots are free.
  slotClassLock = 0;
  int core = SpawnManOWar(0, playerX + 300, playerY, 0);
  slotClassLock = 1;
  ASSERT_GE(core, 0);
  int wing = units[static_cast<size_t>(core)].kindParam + 2;
  HullSection& s = hullSections[static_cast<size_t>(wing)];
  ASSERT_NE(s.sectionType, 0);
  s.hp = 0;
  CheckSectionBroken(wing);
  ASSERT_EQ(s.breakCountdown, 80);
  int effectsSpawnedAt30 = -1;
  while (s.breakCountdown > 2 && scene == 0) {
    int ring = effectRingIndex;
    Frame();
    if (s.breakCountdown == 30) effectsSpawnedAt30 = (effectRingIndex - ring + 80) % 80;
    EXPECT_EQ(PausedFrameChanges(), "") << "countdown " << int{s.breakCountdown};
  }
  // The unpaused frame at 30 did spawn the break-up explosion.
  EXPECT_GE(effectsSpawnedAt30, 1);
}

TEST_F(PausedDraw, DragonFight) {
  StartStage(7);
  RunTo(300);
  ASSERT_EQ(scene, 0);
  ASSERT_EQ(playActive, 1);
  patrolRoutes[0] = PatrolRoute{};
  patrolRoutes[0][0] = {static_cast<int32_t>(playerX) + 3000, static_cast<int32_t>(playerY)};
  SpawnDragon(playerX + 400, playerY - 600);
  uint8_t waves = dragonWaveCounter;
  int coversSeen = 0;
  bool hurt = false;  // the shield's clocks run in its draw: a hit puts them to work
  for (int i = 0; i < 150 && scene == 0; ++i) {
    Frame();
    hurt = hurt || damageCooldown != 0 || shieldBreakTimer != 0;
    if (dragonSparkCooldown == 3) ++coversSeen;  // set to 4 by an update, drawn once
    EXPECT_EQ(PausedFrameChanges(), "") << "frame " << i;
  }
  // The fight ran: the membranes moved once per unpaused frame and the flakes came.
  EXPECT_EQ(dragonWaveCounter, static_cast<uint8_t>(waves + 150));
  EXPECT_GE(coversSeen, 1);
  EXPECT_TRUE(hurt);
}

}  // namespace
}  // namespace game
