// The game's shared state that every area reads: the scene byte, the stage counters, the run's
// difficulty and pilot, the game cursor and the view zoom.
#pragma once

#include <cstdint>

namespace game {

// The scene the main loop dispatches on: 0 play, 9 results, 10 ending, 21 event, 22 replay,
// 25 stage 0 (no handler), 130 and up the title side.
extern uint8_t scene;
// The title side's pending scene and its screen fade.
extern int32_t nextScene;
extern uint8_t fadeLevel;
extern uint8_t fadeMode;

// 1 while the player controls the machine in a stage.
extern uint8_t playActive;
// Frames since the stage started; indexes the replay buffer and drives the stage timeline.
extern int32_t stageFrame;
// The current stage, 1..7 in play.
extern int32_t stageNumber;
// 62 EASY, 111 NORMAL, 17 HARD.
extern uint8_t difficultyCode;
// The pilot: 0 Vovizer, 1 Duva.
extern uint8_t character;
// 1 story mode, 0 stage select.
extern uint8_t storyMode;

// The game cursor, re-read and clamped every frame (10..790 x 10..590).
extern int16_t mouseX;
extern int16_t mouseY;

// The view zoom, 1.0 for none.
extern double viewZoom;

// Every global of globals.cpp back to its program-start value (see ResetGameState).
void ResetSharedGlobals();

}  // namespace game
