#include "frame/globals.h"

namespace game {

uint8_t scene = 0;
int32_t nextScene = 0;
uint8_t fadeLevel = 0;
uint8_t fadeMode = 0;

uint8_t playActive = 0;
int32_t stageFrame = 0;
int32_t stageNumber = 0;
uint8_t difficultyCode = 0;
uint8_t character = 0;
uint8_t storyMode = 0;

int16_t mouseX = 0;
int16_t mouseY = 0;

double viewZoom = 1.0;

// Every global of this file back to its program-start value.
void ResetSharedGlobals() {
  scene = 0;
  nextScene = 0;
  fadeLevel = 0;
  fadeMode = 0;
  playActive = 0;
  stageFrame = 0;
  stageNumber = 0;
  difficultyCode = 0;
  character = 0;
  storyMode = 0;
  mouseX = 0;
  mouseY = 0;
  viewZoom = 1.0;
}

}  // namespace game
