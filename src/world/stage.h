// What frames a stage: the per-stage table, the stage set-up with its music, pictures, start point
// and layout, the objective and its clear test, the game over and the fade back to the title.
#pragma once

#include <array>
#include <cstdint>

namespace game {

using SoundHandle = int;

struct StageInfo {
  int32_t width;
  int32_t height;
  int32_t startX;
  int32_t startY;
  double scrollFactorX;
  double scrollFactorY;
};
extern const std::array<StageInfo, 9> stageInfoTable;
// The row of stageNumber.
const StageInfo& CurrentStageInfo();

// 0 destroy the red targets, 1 defend, 2 clear the dark zone, 3 destroy every enemy, 88 tutorial.
extern uint8_t objectiveType;
// Red targets alive.
extern uint8_t targetsLeft;
// -1 until a clear, then the stageFrame at which the clear sequence starts.
extern int32_t allClearFrame;
// 0 none, else counts from 1.
extern int16_t gameOverTimer;
// The caption cell of a game over: 2 failure, 4 time over.
extern uint8_t failReason;
extern uint8_t hudVisible;
extern uint8_t clearReturnScene;

extern SoundHandle bgmHandle;
extern SoundHandle secondBgmHandle;

void SetUpStage(int difficultyCode, int first);
void StartStageBgm();
void FadeStageBgm(int percent);
void SwitchToSecondBgm();
// 1 when the point lies left of or above the stage by more than 2000 pixels, or right of or
// below it.
int IsOutsideStage(double x, double y);
// After every unit death (row its slot), from stage scripts and event ends (row -1).
void CheckStageClear(int row, int victimObjective);
void ForceStageClear();
void StartGameOver();
void StartTimeOver();
void FadeOutToTitle();

// Every global of stage.cpp back to its program-start value (see ResetGameState).
void ResetStageGlobals();

}  // namespace game
