/*
 * Runs the pause dialog. OpenPauseDialog opens it on a fresh pause press during active play and
 * marks the key 2, so the same press does not close it again in RunPauseDialog. Each frame,
 * RunPauseDialog returns to the title on yes. On pause, right click or no it starts the closing
 * animation, and RunClosing ends that 41 frames later and shows the HUD again.
 */
#include "world/stage_pause.h"

#include <cstddef>

#include "enemies/fighters.h"
#include "frame/fonts.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/input.h"
#include "frame/play_scene.h"
#include "frame/sound_table.h"
#include "frame/title.h"
#include "frame/title_yes_no.h"
#include "frontend/replay_record.h"
#include "kit/graphics.h"
#include "kit/sound.h"
#include "kit/text.h"
#include "world/hud.h"
#include "world/radar.h"
#include "world/stage.h"

namespace game {

uint8_t pauseOpen = 0;
uint8_t pauseFadeFrames = 0;
uint8_t pauseCloseFrames = 0;

void OpenPauseDialog() {
  if (actionKeys.pause != 1 || pauseOpen != 0 || playActive != 1) return;
  pauseOpen = 1;
  hudVisible = 0;
  pauseFadeFrames = 24;
  actionKeys.pause = 2;
  kit::PlaySoundHandle(sePause, 1, 1);
  pauseCloseFrames = 0;
}

namespace {

// n grows by 4 per frame, and only the last 29 copies are drawn. Each copy is turned 0.0125π past
// the one before, with alpha 2(i−n)+60 running from 2 to 58. On the first frame n is 4, and copies
// 0..3 get alphas 52..58.
void RunClosing() {
  pauseCloseFrames = static_cast<uint8_t>(pauseCloseFrames + 1);
  int n = 4 * pauseCloseFrames;
  for (int i = 0; i < n; ++i) {
    if (!(i > n - 30)) continue;
    kit::SetBlendMode(2, 2 * (i - n) + 60);
    kit::DrawImageRotatedPivot(400, 300, 32, 125, 1.0, i * 0.0125 * kPi, mapChipImages[0], 1, 0);
  }
  kit::SetBlendMode(0, 0);
  kit::DrawImageRotatedPivot(400, 300, 150, 15, 1.0, 0.0, centerMessageImages[5], 1, 0);
  if (pauseCloseFrames > 40) {
    hudVisible = 1;
    pauseOpen = 0;
    pauseCloseFrames = 0;
  }
}

}  // namespace

void RunPauseDialog() {
  if (!pauseOpen) return;
  if (pauseCloseFrames != 0) {
    RunClosing();
    return;
  }
  int choice = UpdateYesNoChoice();
  if (actionKeys.leftClick == 1 && choice == 1) {
    // Only a live run is recorded (a replay keeps its stored counts and scores); the stage
    // tables hold ten entries.
    if (scene == 0 && stageNumber >= 0 && stageNumber < 10) {
      replayStageFrames[static_cast<size_t>(stageNumber)] = stageFrame - 60;
      replayLastStage = static_cast<uint8_t>(stageNumber);
      stageScores[static_cast<size_t>(stageNumber)] = stageScores[0];
    }
    kit::PlaySoundHandle(seOk, 1, 1);
    ReturnToTitle(scene);
  } else if (actionKeys.pause == 1 || actionKeys.rightClick > 0 ||
             (actionKeys.leftClick == 1 && choice == 2)) {
    pauseCloseFrames = 1;
    kit::PlaySoundHandle(seCancel, 1, 1);
  }
  // Fades in: starting from 24, the first frame gives alpha (30−23)×8 = 56, which rises by 8 per
  // frame to 240.
  if (pauseFadeFrames != 0) {
    pauseFadeFrames = static_cast<uint8_t>(pauseFadeFrames - 1);
    kit::SetBlendMode(1, (30 - pauseFadeFrames) * 8);
  }
  DrawYesNoDialog(choice, 1);
  kit::DrawTextWithFont(285, 260, "タイトルに戻りますか？", colorBrown, fontLarge);
  kit::SetBlendMode(0, 0);
}

// Every global of this file back to its program-start value.
void ResetStagePauseGlobals() {
  pauseOpen = 0;
  pauseFadeFrames = 0;
  pauseCloseFrames = 0;
}

}  // namespace game
