// The enemy unit table: the 152-byte Unit record and its 70 slots, slot allocation by class, the
// per-frame update and draw that dispatch on behaviour and draw kind, the damage entry points of
// the player's weapons, the common destruction sequence and wrecks, the shared steering routines
// and the common enemy images.
#pragma once

#include <array>
#include <cstdint>

namespace game {

struct Unit {
  int32_t timer = 0;
  int32_t hitRadius = 0;
  int32_t burstCount = 0;
  int32_t fireTimer = 0;
  int32_t kindParam = 0;
  int32_t screenX = 0;
  int32_t screenY = 0;
  int16_t life = 0;
  int8_t slotClass = 0;
  int8_t liveMissiles = 0;
  int8_t route = -1;
  int8_t routePoint = 0;
  int8_t dropCount = 3;
  int8_t shieldIndex = -1;
  int8_t dodgeCounter = 0;
  int8_t formationSlot = 0;
  int8_t link = -1;
  double x = 0.0;
  double y = 0.0;
  double heading = 0.0;
  double turnRate = 0.0;
  double speed = 0.0;
  double targetX = 0.0;
  double targetY = 0.0;
  double vx = 0.0;
  double vy = 0.0;
  double aimAngle = 0.0;
  double glow = 0.0;
  double tilt = 0.0;
  uint8_t visible = 0;
  uint8_t alive = 0;
  uint8_t deadState = 0;
  uint8_t drawKind = 0;
  uint8_t behaviour = 0;
  uint8_t state = 255;
  uint8_t hitFlash = 0;
  uint8_t category = 0;
  uint8_t objective = 0;
  uint8_t bashFlash = 0;
  uint8_t onScreen = 0;
};
static_assert(sizeof(Unit) == 152, "the unit record keeps its 152-byte layout");

inline constexpr int kUnitCount = 70;
extern std::array<Unit, kUnitCount> units;

// Set once a stage's unit set-up has run: a free slot is then reused only for its own class.
extern uint8_t slotClassLock;

enum UnitBehaviour : uint8_t {
  kBehaviourFighter = 0,
  kBehaviourTank = 2,
  kBehaviourEscortFlyer = 3,
  kBehaviourWingman = 4,
  kBehaviourGunFlyer = 5,
  kBehaviourShieldTank = 6,
  kBehaviourShieldGunner = 7,
  kBehaviourSpinner = 8,
  kBehaviourShieldGunnerB = 9,
  kBehaviourShieldLeader = 11,
  kBehaviourShieldWingman = 12,
  kBehaviourShieldFighter = 13,
  kBehaviourSentinel = 20,
  kBehaviourManOWarCore = 64,
  kBehaviourFrigateCore = 65,
  kBehaviourShipGun = 80,
  kBehaviourDragonPart = 89,
  kBehaviourMaskRival = 90,
  kBehaviourRedRival = 91,
  kBehaviourDuelRival = 92,
  kBehaviourRivalShieldBody = 93,
  kBehaviourEgg = 97,
  kBehaviourShipDeath = 98,
  kBehaviourWreck = 99,
};

enum UnitDrawKind : uint8_t {
  kDrawFighter = 0,
  kDrawTank = 2,
  kDrawFlyer = 3,
  kDrawRollingFighter = 4,
  kDrawMaskRival = 20,
  kDrawRedRival = 21,
  kDrawDuelRival = 22,
  kDrawManOWarCore = 64,
  kDrawSmallTurret = 65,
  kDrawMiddleTurret = 66,
  kDrawLimitedTurret = 67,
  kDrawHullGunD = 68,
  kDrawFrigateGun = 69,
  kDrawHullGunF = 70,
  kDrawMsslTurret = 71,
  kDrawMiddleTurretB = 72,
  kDrawDragonPart = 80,
  kDrawWholeDragon = 81,
  kDrawEgg = 90,
  kDrawHidden = 92,
};

struct PatrolPoint {
  int32_t x = -1;
  int32_t y = -1;
};
using PatrolRoute = std::array<PatrolPoint, 8>;
// A point whose x is -1 ends its route.
extern std::array<PatrolRoute, 8> patrolRoutes;

// Common enemy images (-1 when a load failed).
extern std::array<int, 4> enemy01Images;
extern std::array<int, 3> flyerImages;
extern std::array<int, 4> tankImages;
extern int eggImage;

// Slot management.
void ClearUnit(int slot);
// The first free slot (of the requested class while slotClassLock is set), or -1.
int FindFreeUnit(int slotClass);
// The first switched-off frigate core of the set-up, now switched on; -1 when there is none.
int ReviveParkedFrigate();

// Damage. hitAngle 99 means no direction.
void DamageUnit(int slot, int amount, double hitAngle);
void DamageUnitOrSection(int slot, int amount);
// 0 when the unit is (now or already) destroyed, 1 while it lives.
int HandleEnemyDamage(int slot);
void PlayUnitDeathEffects(int withDebris, double x, double y, double heading);
void UpdateUnitWreck(int slot);

// Per frame.
void UpdateUnits();
void DrawUnits(int frame, double camLeft, double camTop);
void SetUnitsScreenPos(double camLeft, double camTop);

// Shared steering.
void SetUnitVelocity(int slot, double speed, double heading);
void TurnUnitToward(double angleError, double accel, double maxRate, int slot);
void FollowPatrolRoute(int slot);
void SetOrbitPointNearPlayer(int slot);

void LoadEnemyGraphics();

// Every global of units.cpp back to its program-start value (see ResetGameState).
void ResetUnitsGlobals();

}  // namespace game
