// Three minutes of enemy fire on HARD from one fixed set-up, run twice: every frame's state of the
// projectile rings, the missiles and what they touch must match.
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "enemies/enemy_weapons_fixture.h"

namespace game {
namespace {

// Hashes the raw bytes of each value in the order given: each byte is xored in and then multiplied
// by the constant, with uint64_t wrapping at 2^64, so the same values added in a different order
// give a different result.
class Digest {
 public:
  template <typename T>
  void Add(T v) {
    unsigned char bytes[sizeof(T)];
    // Copying the bytes compares exact bit patterns, so 0.0 and -0.0 differ and any drift in the
    // last bit of a double changes the digest.
    std::memcpy(bytes, &v, sizeof(T));
    for (unsigned char b : bytes) h_ = (h_ ^ b) * 1099511628211ull;
  }
  uint64_t value() const { return h_; }

 private:
  uint64_t h_ = 1469598103934665603ull;
};

// The comma operator runs the Add calls left to right, so the field order, and therefore the
// digest, is fixed for each frame.
uint64_t DigestOfEnemyFire() {
  Digest d;
  for (const EnemyMissile& m : enemyMissiles) {
    d.Add(m.active), d.Add(m.state), d.Add(m.life), d.Add(m.hp), d.Add(m.x), d.Add(m.y),
        d.Add(m.heading);
    d.Add(m.turnRate), d.Add(m.vx), d.Add(m.vy), d.Add(m.distanceSquared), d.Add(m.phaseCounter);
    d.Add(m.launchMode), d.Add(m.nearMissTimer), d.Add(m.hardTurnTicks), d.Add(m.evadeScore),
        d.Add(m.onScreen);
    d.Add(m.owner), d.Add(m.alertAngle), d.Add(m.sprite);
  }
  for (const AimedShot& s : aimedShots) d.Add(s.active), d.Add(s.x), d.Add(s.y), d.Add(s.screenX);
  for (const ShotTracer& t : shotTracers)
    d.Add(t.fade), d.Add(t.life), d.Add(t.x), d.Add(t.tailLeftX), d.Add(t.tailRightY);
  for (const FlakShell& f : flakShells)
    d.Add(f.state), d.Add(f.fuse), d.Add(f.x), d.Add(f.y), d.Add(f.onScreen);
  for (const EnemyBullet& b : enemyBullets) d.Add(b.kind), d.Add(b.life), d.Add(b.x), d.Add(b.y);
  for (const LaserBeam& l : laserBeams) {
    d.Add(l.mode), d.Add(l.timer), d.Add(l.alpha), d.Add(l.visibility), d.Add(l.drawPhase),
        d.Add(l.angle);
    d.Add(l.muzzleX), d.Add(l.muzzleY), d.Add(l.nearX), d.Add(l.nearY), d.Add(l.screenX);
  }
  d.Add(missileSpeed), d.Add(liveMissileCount), d.Add(missileRingIndex), d.Add(splitCooldown);
  d.Add(salvoHomingIndex), d.Add(salvoPredictiveIndex), d.Add(salvoCounter), d.Add(alternateToggle);
  d.Add(missileLaunchCount), d.Add(missileSoundIndex), d.Add(aimedShotRingIndex),
      d.Add(flakRingIndex);
  d.Add(bulletRingIndex), d.Add(laserRingIndex), d.Add(stageScores[0]), d.Add(missilesEvaded),
      d.Add(missilesShotDown);
  // Only the first mapObjectCount objects are hashed; in this set-up those are the three rocks.
  for (int i = 0; i < mapObjectCount; ++i) d.Add(mapObjects[static_cast<size_t>(i)].hp);
  for (const Unit& u : units) d.Add(u.liveMissiles);
  return d.value();
}

class EnemyFireDeterminism : public testutil::EnemyFire {
 protected:
  // Filled only on the first run, to show that the replay covered every missile state, a flak
  // burst, a laser firing and terrain damage.
  struct Seen {
    std::set<int> states;
    bool flakBurst = false;
    bool laserFired = false;
    bool terrainHit = false;
  };

  // A fixed stage moment: four gunners around a circling player, rocks in the way.
  void Start() {
    // The base SetUp runs again on each call, so both runs start from the same globals before the
    // HARD values are applied.
    EnemyFire::SetUp();
    difficultyCode = 17;
    enemyShotSpeed = 10.6;
    Place(0, kBehaviourEgg, kDrawEgg, 500, 1200.0, 1250.0);
    Place(1, kBehaviourFighter, kDrawFighter, 500, 1400.0, 900.0);
    Place(2, kBehaviourShipGun, kDrawFrigateGun, 500, 700.0, 1300.0);
    Place(3, kBehaviourFighter, kDrawFighter, 500, 1000.0, 400.0);
    PlaceRock(22, 16, 0, 0);
    PlaceRock(18, 25, 0, 0);
    PlaceRock(26, 22, 0, 0);
  }

  std::vector<uint64_t> Run(int frames, Seen* seen) {
    Start();
    static constexpr int kModes[] = {0, 0, 120, 122, 123, 4, 16, 18, 0, 119, 0, 0};
    std::vector<uint64_t> digests;
    digests.reserve(static_cast<size_t>(frames));
    int launches = 0;
    for (int f = 0; f < frames; ++f) {
      // The player follows a fixed curve that depends only on f: at f = 0 it sits at (1260, 1000),
      // so its first motion, measured from (1000, 1000), is (260, 0).
      double px = 1000.0 + 260.0 * std::cos(f * 0.021);
      double py = 1000.0 + 240.0 * std::sin(f * 0.013);
      SetPlayer(px, py, px - playerX, py - playerY);
      cameraX = px;
      cameraY = py;
      // These references follow the units as they move, so every shot starts from the gunner's
      // current position.
      const Unit& a = units[1];
      const Unit& b = units[2];
      const Unit& c = units[3];
      units[1].aimAngle = ComputeLaserAim(10, a.x, a.y);
      // Each kind of fire has its own period and offset, so the kinds rarely land on the same
      // frame.
      if (f % 40 == 0) FireLeadShot(0, a.x, a.y);
      if (f % 90 == 5) FireLeadShotTriple(c.x, c.y, 1);
      if (f % 70 == 10) FireFlakAtPlayer(c.x, c.y);
      if (f % 55 == 20) FireFlakLead(b.x, b.y, ComputeFlakLeadAngle(2, b.x, b.y, 6.6));
      if (f % 6 == 0) SpawnBullet(1, 2, a.x, a.y, ComputeFlakLeadAngle(2, a.x, a.y, 8.25));
      if (f % 150 == 75) SpawnBulletWithSpeed(0, 2.0, b.x, b.y, ComputeShotLeadAngle(b.x, b.y));
      if (f % 200 == 30) FireLaser(2, 40, ComputeLaserAim(19, b.x, b.y));
      if (f % 300 == 100) FireTrackingLaser(1);
      // There are 240 launches in 10800 frames, at f = 15, 60, … up to 10770. Each launch cycles
      // through the 12 modes, uses speed factors from 1.5 to 2.7 and passes a last argument of 0
      // to 2.
      if (f % 45 == 15) {
        int mode = kModes[launches % 12];
        LaunchMissile(3, mode, c.x, c.y, 1.5 + 0.3 * (launches % 5), launches % 3);
        ++launches;
      }
      if (f == 9000) DetonateAllMissiles();
      if (f % 500 == 250) ClearEnemyProjectiles(60, px, py);
      // Summed before the updates, so terrainHit records damage dealt during this frame.
      int rockHp = mapObjects[0].hp + mapObjects[1].hp + mapObjects[2].hp;
      UpdateEnemyMissiles();
      UpdateEnemyWeapons();
      UpdateMissileCollisions();
      // Drawing runs before the digest because it also updates digested fields such as onScreen.
      DrawEnemyWeapons(cameraX - 400.0, cameraY - 300.0);
      DrawMissileAlerts();
      // The loop advances the frame counters itself: tick6 cycles from 0 to 5 and tickToggle
      // alternates between 0 and 1.
      tick6 = static_cast<uint8_t>((tick6 + 1) % 6);
      tickToggle = static_cast<uint8_t>(tickToggle ^ 1);
      digests.push_back(DigestOfEnemyFire());
      if (seen != nullptr) {
        for (const EnemyMissile& m : enemyMissiles) {
          if (m.active) seen->states.insert(m.state);
        }
        for (const FlakShell& s : flakShells) seen->flakBurst |= s.state == 2;
        for (const LaserBeam& l : laserBeams) seen->laserFired |= l.drawPhase == 2;
        seen->terrainHit |= mapObjects[0].hp + mapObjects[1].hp + mapObjects[2].hp != rockHp;
      }
    }
    return digests;
  }
};

TEST_F(EnemyFireDeterminism, ThreeMinutesOnHardReplayIdentically) {
  // 10800 frames, which is three minutes at 60 frames per second.
  constexpr int kFrames = 3 * 60 * 60;
  Seen seen;
  std::vector<uint64_t> first = Run(kFrames, &seen);
  // The second run passes no Seen, so the only thing it does differently is skip the bookkeeping.
  std::vector<uint64_t> second = Run(kFrames, nullptr);
  ASSERT_EQ(first.size(), second.size());
  // ASSERT stops at the first frame that differs and reports its number.
  for (size_t f = 0; f < first.size(); ++f) ASSERT_EQ(first[f], second[f]) << "frame " << f;

  // The run reached every guidance law and every kind of fire, so the comparison means something.
  for (int state : {-2, -1, 0, 1, 2, 4, 10, 11, 12, 16, 18, 20, 21, 64, 65, 66, 67}) {
    // std::set::count returns 0 or 1, so this checks that each state was reached at least once.
    EXPECT_EQ(seen.states.count(state), 1u) << "state " << state;
  }
  EXPECT_TRUE(seen.flakBurst);
  EXPECT_TRUE(seen.laserFired);
  EXPECT_TRUE(seen.terrainHit);
  // Read from the globals as the second run left them.
  EXPECT_GT(missileLaunchCount, 200);
}

}  // namespace
}  // namespace game
