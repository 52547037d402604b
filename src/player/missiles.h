// The player's homing missiles: the per-pilot missile parameters, the stock of salvos with its
// reload, the lock entries that a salvo deals its targets into, the waves and launch patterns of
// the four missile kinds, guidance, the proximity fuse, detonation and drawing.
#pragma once

#include <array>
#include <cstdint>

namespace game {

// One pilot's missile choice.
struct MissileParams {
  uint8_t missileKind;       // 0 side, 1 spread, 2 radial, 3 forward
  uint8_t missileLockCount;  // lock entries in use
  uint8_t missilesPerLock;
  uint8_t missileDamage;
  uint8_t missileLockRange;    // x 10 px
  uint8_t missileForwardOnly;  // locks only inside the forward cone
  uint8_t missileUses;         // salvos in stock at the start of a run
  uint8_t chipsPerMissile;
  uint8_t missileReloadStep;
  uint8_t missileMagicDrain;  // MAGIC per missile per frame
};
// [pilot][missileChoice]
extern const std::array<std::array<MissileParams, 2>, 2> missileParamTable;

enum MissileKind : uint8_t {
  kMissileSide = 0,
  kMissileSpread = 1,
  kMissileRadial = 2,
  kMissileForward = 3,
};

// The parameters in force, set by SetMissileParams.
extern uint8_t missileKind;
extern uint8_t missileLockCount;
extern uint8_t missilesPerLock;
extern uint8_t missileDamage;
extern uint8_t missileLockRange;
extern uint8_t missileForwardOnly;
extern uint8_t missileUses;
extern uint8_t chipsPerMissile;
extern uint8_t missileReloadStep;
extern uint8_t missileMagicDrain;
// Half-angle of the forward-only lock, by pilot.
extern const std::array<double, 2> missileLockCone;

// Salvos left; carried from stage to stage.
extern uint8_t missileStock;
// 60 after a salvo; a new salvo needs 0.
extern uint8_t missileReloadTimer;
extern uint8_t missileReloadAccumulator;
// 100 at a salvo; the waves launch at 96, 92 ... 52; 30 after a forward missile.
extern uint8_t missileLaunchTimer;
// 30 after a refused salvo; the missile panel blinks while it runs.
extern int8_t noTargetWarning;

struct MissileLock {
  int32_t target = -1;   // unit slot, -1 free
  uint8_t assigned = 0;  // missiles of the entry still flying
};
extern std::array<MissileLock, 6> missileLocks;

enum MissileState : uint8_t {
  kMissileFree = 0,
  kMissileHoming = 1,
  kMissileOrbit = 2,
  kMissileCoastToOrbit = 4,
  kMissileCoastToReacquire = 5,
  kMissileReacquire = 6,
  kMissileDrift = 9,
};

struct PlayerMissile {
  double x = 0.0;
  double y = 0.0;
  double angle = 0.0;
  // Turn per frame; in the orbit state the correction gain (0..1).
  double turnRate = 0.0;
  double vx = 0.0;
  double vy = 0.0;
  double speed = 0.0;
  // A stamped target position; savedX also holds the life at which a coast began.
  double savedX = 0.0;
  double savedY = 0.0;
  int32_t screenX = 0;
  int32_t screenY = 0;
  int32_t life = 0;
  int32_t target = -1;
  uint8_t state = 0;
};
// [lock entry][4]; the first missileLockCount entries are used.
extern std::array<std::array<PlayerMissile, 4>, 8> playerMissiles;

// Cell 6 the missile, cell 1 the container; -1 where a load failed.
extern std::array<int, 10> missileImages;
extern std::array<int, 2> missileFireImages;

void SetMissileParams(int pilot);
void HandleMissileInput();
// 1 when the salvo has at least one lock entry to arm, 0 when it must be refused.
int AcquireMissileLocks(int forwardOnly, int range10);
void FireMissileSalvo();
void LaunchMissileWave(int wave);
void LaunchSideMissile(int entry, int missile, int wave);
void LaunchSpreadMissile(int entry, int missile);
void LaunchRadialMissiles(int entry);
void LaunchForwardMissile(int entry);
void UpdateMissiles();
void UpdateMissileGuidance(int entry, int missile);
void SteerMissileToIntercept(int missile, int entry, int phase, double speed);
void CheckMissileProximity();
void DetonateMissile(int missile, int entry);
// missileDamage, or a quarter of it for a missile-armoured bearer whose shield is down.
int MissileBlastDamage(int slot);
void DrawMissiles(double originX, double originY);
void ReleaseMissileLocks(int unit);
void ClearMissileLocks();
// Salvos shown on the equipment card of menu kind 20 + 5 x pilot + choice; 0 for other kinds.
int GetMissileUsesForMenuKind(int menuKind);

// Every global of missiles.cpp back to its program-start value (see ResetGameState).
void ResetMissilesGlobals();

}  // namespace game
