// The aim reticle that trails the mouse, the dash key's throw of it, the aim key's lock cone and
// the aim lock on the enemy nearest the reticle, with the lock lines and the closing brackets.
#pragma once

#include <array>
#include <cstdint>

namespace game {

// The reticle's screen position and the spin counter of its arcs.
extern int32_t reticleX;
extern int32_t reticleY;
extern int32_t reticleSpin;
// Where the reticle is drawn while a dash runs.
extern double dashReticleX;
extern double dashReticleY;
// 1 while the lock lines show; their fade 0..30.
extern uint8_t lockLineShown;
extern uint8_t lockLineFade;
// Half-angle of the aim cone, set by the loadout.
extern double lockCone;
// Slot in units locked by the aim (-1 none) and the frames the lock has lasted.
extern int32_t lockedUnit;
extern int32_t lockTime;
extern int32_t lockMarkerX;
extern int32_t lockMarkerY;
// The locked unit's world position after the unit update, its motion and position + motion.
extern double lockTargetX;
extern double lockTargetY;
extern double lockTargetMotionX;
extern double lockTargetMotionY;
extern double lockTargetLeadX;
extern double lockTargetLeadY;

extern int reticleCoreImage;
extern int reticleGlowImage;
extern std::array<int, 2> reticleArcImages;
extern int lockLineImage;
// Loaded here for the HUD's enemy marker rings: 0 ordinary, 1 red target.
extern std::array<int, 2> radarCircleImages;

void LoadTargetingGraphics();
void UpdateLockTarget();
void UpdateAimReticle();
void DrawAimReticle();
void DrawLockMarker();
void DrawLockLine();
void ResetLockTarget();
int IsEnemyInAimCone(int slot);

// Every global of aim.cpp back to its program-start value (see ResetGameState).
void ResetAimGlobals();

}  // namespace game
