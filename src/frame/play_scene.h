// One frame of a running stage (scene 0) in its fixed order of update and draw, the frame
// counters, the stage start and the images play needs. The replay scene runs the same three
// phases.
#pragma once

#include <array>
#include <cstdint>

namespace game {

using ImageHandle = int;

// Counts 5 down to 0; a tick is the frame it is 0.
extern uint8_t tick6;
// 0..2, advanced on every tick.
extern uint8_t tickPhase;
// 0..2, advanced each time tickPhase wraps.
extern uint8_t tickPhaseSlow;
// Flipped each time tickPhaseSlow wraps.
extern uint8_t tickToggle;
// 11 down to 0, every frame.
extern uint8_t frameCycle12;
// Ticks during which enemy weapons do not reach the player.
extern uint8_t invulnerableTicks;
// 1 keeps the system cursor on the game cursor (confinement on, window mode).
extern uint8_t mouseConfineActive;

// Caption cells: 0 intro, 1 clear, 2 failure, 4 time over, 5 pause.
extern std::array<ImageHandle, 6> centerMessageImages;
extern std::array<ImageHandle, 4> hudFrameImages;
extern ImageHandle hudFrameImage;
extern std::array<ImageHandle, 6> forceImages;
extern std::array<ImageHandle, 3> gearCircleImages;
extern std::array<ImageHandle, 8> coinFrames;
extern std::array<ImageHandle, 10> coinCells;
extern ImageHandle loadingImage;
extern std::array<ImageHandle, 2> askImages;

// For tests: called with the name of each step of the play frame as it runs; null in the game.
extern void (*playFrameTrace)(const char* step);

void RunPlayScene();
void TickFrameCounters();
void UpdateGameObjects();
void DrawGameScreen(int originX, int originY, int skipRadar);
void InitStage(int difficultyCode, int first);
void LoadPlayAssets();
void LoadCoinImages();

// Every global of play_scene.cpp back to its program-start value (see ResetGameState).
void ResetPlaySceneGlobals();

}  // namespace game
