// Shield bearers: the 20 shield records of the shielded enemies and the rival (points and
// regeneration, dash and turn manoeuvres, booster frames, the blade-arc effect and the live body
// bash), their allocation and reset, the absorption of hits, the bash contact with the player
// and its knock-backs, and the per-frame pass over all records.
#pragma once

#include <array>
#include <cstdint>

namespace game {

struct ShieldState {
  // Sideways lean of the rival's booster, -1..1.
  double strafe = 0.0;
  double effectAngle = 0.0;
  double effectSpread = 0.0;
  // Dash frames; after a dash it counts on below 0 down to -120 and stays there.
  int8_t dashTimer = 0;
  // 0 none, 1 dash or turn, 2 close quick turn with bursts, 3 quick turn with aimed shots,
  // 4 knocked back by a bash.
  uint8_t manoeuvre = 0;
  uint8_t quickTurnTimer = 0;
  int8_t blinkFrame = 0;
  uint8_t bodyFlip = 0;
  uint8_t blinkHold = 0;
  uint8_t hitThisFrame = 0;
  uint8_t effectShown = 0;
  int8_t turnSign = 1;
  uint8_t hitFlash = 0;
  // 1 while the bearer's body bash is live.
  uint8_t bashArmed = 0;
  uint8_t trailFrames = 0;
  uint8_t pursuitDelay = 0;
  int8_t effectAlpha = 0;
  // 1: the player's missiles do a quarter of their damage while the shield is down.
  uint8_t missileArmour = 0;
  uint8_t effectCounter = 1;
  int32_t tankTimer = 0;
  int32_t owner = -1;
  int32_t ownerLifeLast = 0;
  // 0 or less: the shield is down.
  int32_t shieldHP = 0;
};

inline constexpr int kShieldStateCount = 20;
// A record is free while its owner is -1.
extern std::array<ShieldState, kShieldStateCount> shieldStates;

void ResetShieldState(int index);
// The first free record, reset and linked both ways with the unit; -1 when all are taken.
int AllocShieldState(int slot);
// The shield takes 4 x amount while it stands, else the owner's life takes amount. hitAngle 99
// leaves no hit mark.
void AbsorbShieldDamage(int slot, int amount, double hitAngle);
void UpdateShieldRecords();
void TestShieldContact(int index, int slot);
// The outcome r of a bash (1 the bearer hit the player, 2 the player's shield unit bashed it back).
void ApplyShieldBashOutcome(int index, int slot, int r);
void KnockBackBashedUnit(int slot, int flash, int toState4, double angle, double angle2);
void AnimateShieldState(int index);
void TickShieldBlinkFrame(int index);

// Every global of shield_bearers.cpp back to its program-start value (see ResetGameState).
void ResetShieldBearersGlobals();

}  // namespace game
