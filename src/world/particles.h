// The particle pools: spark bursts, hit sparks, smoke puffs, streak fragments, debris shards,
// laser charge and impact particles, speed streaks and small sparks, each a fixed ring with its
// spawners, update, draw and clear; plus the screen flash trigger and the stage-6 rain.
// A spawner writes the record at its pool's ring index and advances the index (no search for a
// free record); fields a spawner does not write keep the overwritten record's values.
#pragma once

#include <array>
#include <cstdint>

namespace game {

using ImageHandle = int;

// Spark bursts.
struct BurstParticle {
  int32_t x = 0;
  int32_t y = 0;
  double dx = 0.0;
  double dy = 0.0;
};
struct SparkBurst {
  uint8_t active = 0;
  uint8_t timer = 0;
  std::array<BurstParticle, 8> particles{};
};
extern std::array<SparkBurst, 20> sparkBursts;
extern uint8_t sparkBurstRingIndex;
void SpawnSparkBurst(double x, double y);
void UpdateSparkBursts();
void DrawSparkBursts(double camX, double camY);
void ClearSparkBurst(int slot);

// Hit sparks.
struct HitSpark {
  uint8_t active = 0;
  uint8_t timer = 0;
  uint8_t graphic = 0;
  double x = 0.0;
  double y = 0.0;
  double angle = 0.0;
  double base1X = 0.0, base1Y = 0.0;
  double base2X = 0.0, base2Y = 0.0;
  double tipX = 0.0, tipY = 0.0;
  double axisX = 0.0, axisY = 0.0;
  double sideX = 0.0, sideY = 0.0;
};
extern std::array<HitSpark, 10> hitSparks;
extern uint8_t hitSparkRingIndex;
void SpawnHitSpark(int scale, double x, double y, double angle);
void SpawnHitSparkKind2(double x, double y, double angle);
void UpdateHitSparks();
void DrawHitSparks(double camX, double camY);
void ClearHitSpark(int slot);

// Smoke puffs.
struct SmokePuff {
  int16_t screenX = 0;
  int16_t screenY = 0;
  double x = 0.0;
  double y = 0.0;
  int8_t kind = -1;   // -1 free, 0..3 picture row
  uint8_t blend = 0;  // 1, 3 multiply; 0, 2 additive; 2, 3 flare
  uint8_t timer = 0;
  uint8_t frame = 0;
  uint8_t alpha = 0;
  uint8_t size = 0;
  uint8_t growth = 0;
};
extern std::array<SmokePuff, 1250> smokePuffs;
extern int32_t smokeRingIndex;
// 5 x kind + frame.
extern std::array<ImageHandle, 20> smokeImages;
void LoadSmokeImages();
void SpawnSmokePuffOfKind(double x, double y, int kind, int blend);
void SpawnShotPuffPair(double x, double y);
void SpawnSmokePuff(double x, double y, int size);
void SpawnBlastPuffPair(double x, double y);
void SpawnPlayerSmokePuff();
void UpdateSmokePuffs();
void DrawSmokePuffs(double camX, double camY);
void ResetSmokePuffs(int loadGraphics);

// Streak fragments.
struct Fragment {
  uint8_t timer = 0;
  uint8_t active = 0;
  uint8_t graphic = 0;
  double x = 0.0;
  double y = 0.0;
  double speed = 0.0;
  double c1X = 0.0, c1Y = 0.0;
  double c2X = 0.0, c2Y = 0.0;
  double c3X = 0.0, c3Y = 0.0;
  double c4X = 0.0, c4Y = 0.0;
  double axisX = 0.0, axisY = 0.0;
  double sideX = 0.0, sideY = 0.0;
};
extern std::array<Fragment, 40> fragments;
extern uint8_t fragmentRingIndex;
void SpawnFragment(int graphic, int lifeCut, double x, double y, double angle, double speed);
void SpawnFragmentFan(double x, double y, double angle);
void SpawnFragmentPair(double x, double y, double angle);
// Returns the side, +1 or -1.
int SpawnFragmentScatter(double x, double y, double angle, double refAngle);
void SpawnFragmentRing(int graphic, double x, double y, double angle);
void UpdateFragments();
void DrawFragments(double camX, double camY);
void ClearFragment(int slot);
void ClearFragments();

// Debris shards of destroyed terrain objects.
struct Debris {
  uint8_t timer = 0;
  uint8_t active = 0;
  std::array<double, 3> x{};
  std::array<double, 3> y{};
  std::array<double, 3> dirX{};
  std::array<double, 3> dirY{};
};
extern std::array<Debris, 20> debris;
extern uint8_t debrisRingIndex;
void SpawnDebris(int x, int y);
void UpdateDebris();
void DrawDebris(double camX, double camY);
void ClearDebris();

// Laser charge and impact particles.
struct ChargeParticle {
  int16_t screenX = 0;
  int16_t screenY = 0;
  int32_t targetX = 0;
  int32_t targetY = 0;
  double x = 0.0;
  double y = 0.0;
  uint8_t state = 0;  // 0 free, 1 charge, 2 impact
  uint8_t frame = 0;
  uint8_t timer = 0;
  int8_t beam = -1;
  uint8_t kind = 0;
};
extern std::array<ChargeParticle, 300> chargeParticles;
extern int32_t chargeRingIndex;
void SpawnLaserCharge(int beam, int kind, double x, double y, double angle);
void SpawnLaserImpact(double x, double y);
void UpdateChargeParticles();
void DrawChargeParticles(double camX, double camY);
void ClearChargeParticle(int slot);
void ClearChargeParticles();

// Speed streaks, in screen pixels; point 0 the head, 0, 5, 10, 15, 20 the keyframes.
struct SpeedStreak {
  std::array<double, 21> x{};
  std::array<double, 21> y{};
  uint8_t active = 0;
  uint8_t weight = 0;
};
extern std::array<SpeedStreak, 40> speedStreaks;
extern uint8_t speedStreakRingIndex;
extern int8_t speedStreakSide;
// Every speed streak off, the streak index 0 and the side +1.
void SwitchOffSpeedStreaks();
void SpawnSpeedStreak(int weight);
void UpdateSpeedStreaks(int subCounter);
void DrawSpeedStreaks();
void DrawStage6Rain();

// Small sparks; a record is alive while age is nonzero.
struct SmallSpark {
  int16_t screenX = 0;
  int16_t screenY = 0;
  ImageHandle image = 0;
  double x = 0.0;
  double y = 0.0;
  double angle = 0.0;
  uint8_t active = 0;
  uint8_t age = 0;
  uint8_t life = 0;
};
extern std::array<SmallSpark, 210> smallSparks;
extern int32_t smallSparkRingIndex;
void SpawnSpark(double x, double y, int life);
void SpawnSparkWithGraphic(int life, ImageHandle graphic, double x, double y);
void UpdateSparks();
void DrawSparks(double camX, double camY);
void ClearSparks();

// Screen flash: colour 0 white, 1 pink.
void StartScreenFlash(int intensity, int colour);
void StartWeakScreenFlash();

// Every global of particles.cpp back to its program-start value (see ResetGameState).
void ResetParticlesGlobals();

// Every global of particles_fragments.cpp back to its program-start value (see ResetGameState).
void ResetParticlesFragmentsGlobals();

// Every global of particles_smoke.cpp back to its program-start value (see ResetGameState).
void ResetParticlesSmokeGlobals();

// Every global of particles_streaks.cpp back to its program-start value (see ResetGameState).
void ResetParticlesStreaksGlobals();

}  // namespace game
