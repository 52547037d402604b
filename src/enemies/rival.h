// The rival pilot in its three forms: the masked rival (slot 0), the red rival (slot 1) and the
// duel rival (slot 1, with its shield unit and an invisible shield body in slot 0). One pilot
// brain drives them all: the approach cycle, the braking charge, the pursuit, the orbit, the
// knock-back, dashes, dodge rolls, quick turns, ramming and the regenerating shield. Shield record
// 0 holds the manoeuvre and effect state.
#pragma once

#include <array>

namespace game {

// Sprite sheets, loaded once; a set-up copies the masked or red set into the active tables.
extern std::array<int, 3> maskStandImages;
extern std::array<int, 3> maskDashImages;
extern std::array<int, 6> maskSpinImages;
extern std::array<int, 3> redStandImages;
extern std::array<int, 3> redDashImages;
extern std::array<int, 6> redSpinImages;
// Active set: slow poses (braking, charging, turning), fast poses (flying), spin frames.
extern std::array<int, 3> rivalSlowImages;
extern std::array<int, 3> rivalFastImages;
extern std::array<int, 6> rivalSpinImages;
// Booster frame by blinkFrame 0..11.
extern std::array<int, 12> rivalBoosterImages;

void LoadRivalGraphics();
void SetupMaskRival(int gridY, int gridX);
void SetupRedRival();
void SetupRivalDuel(double x, double y);

// Behaviours 90 and 91; 92; 93.
void UpdateRival(int slot);
void UpdateDuelRival(int slot);
void UpdateRivalShieldBody(int slot);
void DrawRival(int slot);

// Pose routines of the event scenes.
void SetRivalSprite(int slot, int index, int standing, int playerSet);
void AnimateRivalSpin();

// The pilot's parts, one frame or one manoeuvre each.
void RunRivalBrain(int slot);
void CheckRivalLifeEvents(int slot);
void UpdateRivalApproach(int slot);
void UpdateRivalCharge(int slot);
void UpdateRivalPursuit(int slot);
void UpdateRivalOrbit(int slot);
void UpdateRivalKnockedBack(int slot);
void StartRivalDash(int slot);
void RivalDodgeRoll(int slot, double angle);
void RivalQuickTurn(int slot, double angle);
void EndRivalManoeuvre(int slot);
void KnockBackRival(int slot, double angle, int toState4);
void FireRivalAimedShot(int slot, int extraSpeed);
void EaseRivalStrafe(double value);
void CapUnitSpeed(int slot, double maxSpeed);
// The missile that follows a shield break: 0 none (EASY), 1 ordinary, 2 splitting, 3 heavy; one
// level up on every fifth break counted from the first.
int RivalReturnMissileLevel();

// Every global of rival.cpp back to its program-start value (see ResetGameState).
void ResetRivalGlobals();

}  // namespace game
