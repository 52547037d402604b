// The flying ordinary enemies: the fighter and its wingmen with the formation hand-over, the
// escort flyer and the gun flyer with their drawer, the stage-2 sentinel, the three shield-carrying
// flyers and the small drawer of a rolling fighter.
#pragma once

#include <cstdint>

namespace game {

// Behaviour routines, once per frame for alive slots of their kind.
void UpdateFighter(int slot);
void UpdateWingman(int slot);
void UpdateEscortFlyer(int slot);
void UpdateGunFlyer(int slot);
void UpdateSentinel(int slot);
void UpdateShieldLeader(int slot);
void UpdateShieldWingman(int slot);
void UpdateShieldFighter(int slot);

// Drawers for visible slots: draw kind 3 and draw kind 4.
void DrawFlyer(int slot);
void DrawRollingFighter(int frame, int slot);

// Every unit of newLeader's behaviour that followed oldLeader follows newLeader, which leads.
void ReassignFormation(int newLeader, int oldLeader);
// Two missiles homing on unit 0 when this unit attacks it and is close enough; 1 when it fired.
int FireAtUnit0IfClose(int slot);

// What the flying kinds fire. Every shot and missile passes through FireFromUnit; while
// unitFireHook is set the call goes to the hook instead of the weapon code (tests watch it so).
enum class UnitFire : uint8_t { kAimedShot, kLeadShot, kMissile, kLaser };
struct UnitFireCall {
  UnitFire what = UnitFire::kAimedShot;
  int slot = -1;
  // Aimed shot: lead ticks. Missile: mode. Laser: muzzle distance.
  int param = 0;
  // Missile: variant.
  int variant = 0;
  double x = 0.0;
  double y = 0.0;
  double angle = 0.0;
};
extern void (*unitFireHook)(const UnitFireCall& call);
void FireFromUnit(const UnitFireCall& call);

// Every global of fighters.cpp back to its program-start value (see ResetGameState).
void ResetFightersGlobals();

}  // namespace game
