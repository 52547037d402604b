/*
 * Runs one frame of the stage's scripted sequences, keyed on stageFrame. Frames below 460 run the
 * intro. Later frames run the clear sequence once allClearFrame is set, and otherwise the
 * game-over sequence while gameOverTimer is non-zero. Each step fires on an exact frame number, so
 * a frame that is never reached never runs its step.
 */
#include "world/stage_timeline.h"

#include <cstddef>

#include "enemies/fighters.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/play_scene.h"
#include "frame/sound_table.h"
#include "frame/ui_draw.h"
#include "frontend/ending.h"
#include "frontend/high_scores.h"
#include "frontend/replay_record.h"
#include "frontend/results.h"
#include "kit/graphics.h"
#include "kit/sound.h"
#include "world/effects.h"
#include "world/items.h"
#include "world/messages.h"
#include "world/stage.h"
#include "world/stage_clock.h"
#include "world/vitals.h"

namespace game {

namespace {

void DrawCaption(int cell) {
  // Only the six caption cells exist.
  ImageHandle image = cell >= 0 && cell < 6 ? centerMessageImages[static_cast<size_t>(cell)] : -1;
  kit::DrawImageRotated(400, 350, 1.0, 0.0, image, 1, 0);
}

void RunIntro(int f) {
  if (f >= 160 && f <= 259) HealLife();
  if (f == 131) {
    EffectSlot& banner = effects[81];
    banner.type = 36;
    banner.timer = 0;
    banner.sprite = objectiveType;
  }
  if (f == 359) QueueStageIntroMessage(stageNumber);
  if (f >= 131 && f <= 289) {
    DrawCaption(0);
    // At 289 the caption ends and play starts; zeroing gameOverTimer keeps the game-over branch
    // from running.
    if (f == 289) {
      clockRunning = 1;
      gameOverTimer = 0;
      playActive = 1;
      return;
    }
  }
  if (f == 101) StartStageBgm();
  if (f == 1 && capturedScreen == 0) {
    kit::DrawImage(0, 0, hudFrameImage, 0);
    RecaptureScreenTiles();
  }
  if (f < 180) RunIntroWipe();
}

void RunClearSequence(int f) {
  int k = allClearFrame;
  if (f == k) {
    fadeLevel = 0;
    kit::PlaySoundHandle(seClear, 1, 1);
    ResetMessageSlots();
  }
  if (f >= k + 360) return;
  if (f < k + 180) {
    DrawCaption(1);
    if (f == k + 34 || f == k + 124) AttractAllItems();
  }
  // Volume is (k - f + 250) * 0.4, which is 100 on the clear frame and 0 at k + 250.
  FadeStageBgm(TruncToInt((k - f + 250) * 0.4));
  if (f == k + 300) {
    CaptureScreen();
    CapturePlayArea();
    AddStageClearBonus();
    RecordStageResult(stageFrame, 0, stageNumber == 7 ? 1 : 0);
    if (scene != 22) SaveStageProgress(stageNumber);
    clearReturnScene = scene;
    // The sequence leaves for scene 9 with stageFrame back at 0, and clearReturnScene keeps the
    // scene it left.
    scene = 9;
    stageFrame = 0;
  }
}

void RunGameOverSequence() {
  gameOverTimer = static_cast<int16_t>(gameOverTimer + 1);
  invulnerableTicks = 2;
  if (gameOverTimer < 240) DrawCaption(failReason);
  // Volume falls by 0.4 per frame from just under 100. The result is recorded once at 360, and
  // from then on every frame calls FadeOutToTitle.
  FadeStageBgm(TruncToInt((250 - gameOverTimer) * 0.4));
  if (gameOverTimer == 360) RecordStageResult(stageFrame - 60, 0, 0);
  if (gameOverTimer >= 360) FadeOutToTitle();
}

}  // namespace

void RunStageTimeline() {
  int f = stageFrame;
  if (f < 460) {
    RunIntro(f);
  } else if (allClearFrame > 0) {
    RunClearSequence(f);
  } else if (gameOverTimer != 0) {
    RunGameOverSequence();
  }
}

void RunIntroWipe() {
  int f = stageFrame;
  // Wipe steps count down from 100 at frame 0 to 1 at frame 99.
  if (f < 100) DrawTileWipe(100 - f);
  if (f == 138) {
    FreeCapturedScreen();
    kit::DeleteImage(playAreaCapture);
    // A deleted capture leaves no handle behind.
    playAreaCapture = -1;
  }
}

}  // namespace game
