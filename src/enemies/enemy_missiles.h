// Enemy homing missiles: one ring of 50, launch phases, every guidance law, near misses and the
// evade score, hits on the player, the shield and terrain, shoot-downs, detonation, the draws of
// the missiles and of the HUD alert bars, and the steering routines other areas share.
#pragma once

#include <array>
#include <cstdint>

namespace game {

struct EnemyMissile {
  double x = 0.0;
  double y = 0.0;
  double heading = 0.0;
  // Turn per tick; the speed in the boost and brake phases; a feint's break-off heading.
  double turnRate = 0.0;
  double vx = 0.0;
  double vy = 0.0;
  double alertAngle = 0.0;
  int32_t screenX = 0;
  int32_t screenY = 0;
  int32_t owner = -1;
  int32_t distanceSquared = 100000000;
  int16_t life = 0;
  int8_t state = -1;  // -1 free or detonating, -2 coasting
  int8_t hp = 0;
  uint8_t sprite = 0;
  uint8_t active = 0;
  uint8_t onScreen = 0;
  // The launch mode; then a homing missile's hard-turn count, a feint's break-off countdown.
  uint8_t launchMode = 0;
  uint8_t phaseCounter = 0;
  uint8_t hardTurnTicks = 0;
  uint8_t nearMissTimer = 0;
  uint8_t evadeScore = 0;
};

inline constexpr int kEnemyMissileCount = 50;

extern std::array<EnemyMissile, kEnemyMissileCount> enemyMissiles;
extern uint8_t missileRingIndex;
extern double missileSpeed;
extern std::array<uint8_t, kEnemyMissileCount> liveMissileList;
extern uint8_t liveMissileCount;
extern int32_t missileLaunchCount;
extern uint8_t splitCooldown;
extern uint8_t salvoHomingIndex;
extern uint8_t salvoPredictiveIndex;
extern uint8_t salvoCounter;
extern uint8_t alternateToggle;
extern uint8_t missileSoundIndex;
extern int missileAlertImage;
extern int32_t missilesShotDown;

// Steering shared with the player's missiles and enemy behaviours.
// heading's error toward (x, y) seen from (fromX, fromY); 0 when the two points coincide.
double AngleOffsetTo(double x, double y, double fromX, double fromY, double heading);
double AdjustTurnRate(double angleError, double rate, double maxRate, double accel);
double ComputeInterceptHeading(double speed, double x, double y, double heading, double tx,
                               double ty, double prevTx, double prevTy);

// Launching (nothing while play is inactive).
void LaunchMissile(int owner, int mode, double x, double y, double heading, int variant);
void LaunchMissileAtUnit0(int owner, double x, double y, double heading);
void LaunchScriptedMissile();
void LaunchHeavySideMissile(int index, int variant, double angleOffset);
// The guidance state a mode-0 missile takes after its turn phase.
int NextSalvoState();

// Ending missiles.
void ClearMissile(int index);
void DestroyMissile(int index);
// 1 when the missile was hit.
int DamageMissile(int index, int radius, int damage, double x, double y);
void ClearMissilesInRadius(double radius, double x, double y);
void DetonateMissilesOfOwner(int slot);
void DetonateAllMissiles();
void ResetMissiles(int load);

// Per frame.
void UpdateEnemyMissiles();
void UpdateMissileCollisions();
// 1 when the missile is spent on the player or the shield.
int CheckMissileHitsPlayer(int index);
// What a missile does with the shield's missile test (0 none, 1 the machine, 2 the shield).
int ApplyMissileHit(int index, int result);
void ChainMissileExplosions(int index);
void DrawEnemyMissiles(double camLeft, double camTop);
void DrawMissileAlerts();
void DrawScriptedMissileMarker(int frame);
void PlayMissileSound(int distanceSquared);

// Every global of enemy_missiles.cpp back to its program-start value (see ResetGameState).
void ResetEnemyMissilesGlobals();

}  // namespace game
