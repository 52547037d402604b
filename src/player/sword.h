// The sword: the stance, the two swings and the finisher thrust with their chain windows, each
// pilot's blade (Vovizer's borrowed from her shield unit, Duva's stretching), the blade's hits on
// units, shield bearers and terrain objects, its drawing, and the ring of slash-trail pairs that
// also draws the machine's wake and the rival's slashes.
#pragma once

#include <array>
#include <cstdint>

namespace game {

// Per pilot: Vovizer, Duva.
extern const std::array<uint8_t, 2> meleeDamage;
extern const std::array<uint8_t, 2> swingOneLength;
extern const std::array<uint8_t, 2> swingTwoLength;
extern const std::array<uint8_t, 2> finisherLength;

enum MeleeState : int8_t {
  kMeleeIdle = 0,
  kMeleeSwingOne = 3,
  kMeleeSwingOneQueued = 4,
  kMeleeSwingTwo = 5,
  kMeleeSwingTwoQueued = 6,
  kMeleeFinisher = 7,
  kMeleeStance = 88,
  kMeleeWindowOne = -20,
  kMeleeWindowTwo = -30,
};

extern int8_t meleeState;
// Frames left in the state; the stance counts down to 0 and waits there.
extern int32_t meleeFrame;
extern double bladeAngle;
// -1, 0 or +1: offsets and mirrors the blade passes.
extern int32_t bladeSweep;
// Duva's blade length factor.
extern double bladeLength;
extern uint8_t swingTick;
// The terrain objects near the player listed for the blade's hit test.
extern std::array<int16_t, 30> meleeObjectRows;
extern int16_t meleeObjectCount;

struct SlashTrail {
  int32_t x = 0;
  int32_t y = 0;
  double angleValue = 0.0;
  uint8_t timer = 0;  // 21 at spawn
  uint8_t kind = 0;   // force image cell: 0 the machine's wake, 2 slashes
};
inline constexpr int kSlashTrailCount = 100;
// The first and second point of each pair.
extern std::array<SlashTrail, kSlashTrailCount> slashTrails;
extern std::array<SlashTrail, kSlashTrailCount> slashTrailEnds;
extern uint8_t nextSlashTrail;

void PressMelee();
void SetMeleeState(int state);
// 0 when the sword may start (Vovizer then holds her shield unit's blade), 1 when it may not.
int ReserveShieldForMelee();
void UpdateMelee();
void UpdateMeleeHits();
void ResetMelee();
void ClearMeleeObjectList();
void DecaySlashTrails();
void SpawnSlashTrail(double x, double y, double angle, double value);

// Frame steps of the swings: Vovizer's, then Duva's.
void SweepBlade(int direction);
void StepSwingOne();
void StepSwingTwo();
void StepFinisher();
void StepSwingOneChar1();
void StepSwingTwoChar1();
void StepFinisherChar1();

void DrawMelee(double originX, double originY);
void DrawMeleeChar1();
void DrawSlashTrails(double originX, double originY);
void DrawBladePass(int step, int cell, double scale);
void DrawFinisherBlade(int part, int length, int frame, int cell);
void DrawEnemyBladeArc(int step, int x, int y, int sweep, int narrow, double angle, double scale);

// Every global of sword.cpp back to its program-start value (see ResetGameState).
void ResetSwordGlobals();

}  // namespace game
