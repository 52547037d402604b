// The per-stage layer over the unit world: the stage reset that empties it and runs the stage's
// unit set-up, the per-stage scripts run on the script tick, the kill hooks run before every clear
// test, the despawn used by events, and the set-ups, scripts and hooks of stages 1 to 4.
#pragma once

#include <cstdint>

namespace game {

// Script bytes; what each means depends on the stage. All are 0 after the stage set-up.
extern int8_t stagePhase1;
extern int8_t stagePhase2;
extern int8_t stagePhase3;
// Stage 3: stream frigates sent. Stage 5: script step; below 2 the egg is still a cocoon.
extern int8_t stagePhase4;
extern int8_t stagePhase5;

// Empties the unit world (units, shield records, rings, routes, decorations, hull sections) and
// places the units of stage 1..7.
void ResetStage(int stage, int loadGraphics);
// The unit set-up of the stage, then the class lock.
void SetUpStageContents(int stage);
// tick = stageFrame / 6.
void RunStageScript(int stage, int tick);
// Before every clear test: row the destroyed slot (-1 for a forced clear).
void OnStageKill(int row, int targetsLeftNow, int victimObjective);
void OnStage4Kill(int targetsLeftNow);
// Slots 2..69 cleared and back to class 0.
void DespawnEnemies();
// 1 when no unit record has a non-zero objective east of x 1000.
int ObjectivesGoneWest();
// While defending: a point within 200 pixels of the egg costs it 50 life and gives 1.
int HitDefendedObject(double x, double y);

void SetUpStage1Units();
void SetUpStage2Units();
void SetUpStage3Units();
void SetUpStage4Units();
void RunStage1Script(int tick);
void RunStage3Script(int tick);
void RunStage4Script(int tick);

// Every global of stage_scripts.cpp back to its program-start value (see ResetGameState).
void ResetStageScriptsGlobals();

}  // namespace game
