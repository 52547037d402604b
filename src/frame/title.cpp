/*
 * Runs every title-side frame and the moves into and out of play. RunTitleScenes lights the frame
 * by fadeLevel, polls input, dispatches on scene and then steps the fade. A screen that wants to
 * change sets nextScene and a rising fadeMode; when fadeLevel reaches 60 the scene switches and
 * the fade turns back down. InitTitle reloads the title's images and state on every ReturnToTitle
 * from a stage or replay. StartStage and the stage wipe hand control over to play.
 */
#include "frame/title.h"

#include <cstdio>

#include "enemies/enemy_missiles.h"
#include "enemies/enemy_weapons.h"
#include "enemies/fighters.h"
#include "frame/entry.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/input.h"
#include "frame/launcher.h"
#include "frame/play_scene.h"
#include "frame/sound_table.h"
#include "frame/ui_draw.h"
#include "frontend/config_screen.h"
#include "frontend/difficulty.h"
#include "frontend/ending.h"
#include "frontend/high_score_screen.h"
#include "frontend/mode_screen.h"
#include "frontend/replay_playback.h"
#include "frontend/replay_record.h"
#include "frontend/replay_save.h"
#include "frontend/settings.h"
#include "kit/graphics.h"
#include "kit/sound.h"
#include "kit/system.h"
#include "player/shield_renderer.h"
#include "win32/win32.h"
#include "world/effects.h"
#include "world/hud.h"
#include "world/stage.h"
#include "world/stage_scripts.h"
#include "world/vitals.h"

namespace game {

uint8_t screenEnterTimer = 0;
int32_t titleIdleFrames = 0;
int32_t titleLogoCounter = 0;
int16_t menuCooldown = 0;
uint8_t stageWipeFrames = 0;

ImageHandle titleImage = -1;
ImageHandle titleLogoImage = -1;
std::array<ImageHandle, 4> mouseGreenImage{-1, -1, -1, -1};

namespace {

constexpr int kWipeFrames = 30;

// The demo starts once the menu has idled past demoIdleSeconds * 60 frames; clicks reset that
// count in RunTitleScenes. A click on an item is handled only while no switch is pending
// (nextScene 130). A fresh right click during a pending switch cancels it and returns to the menu.
void RunTitleMenuScene() {
  titleIdleFrames += 1;
  if (titleIdleFrames > demoIdleSeconds * 60) {
    titleIdleFrames = 0;
    StartDemoPlay();
  }
  DrawTitleMenu();
  if (nextScene == 130) HandleTitleMenuClick();
  if (actionKeys.rightClick == 1 && nextScene != 130) {
    GoToTitleMenu();
    storyMode = 0;
  }
}

// Leaving the data check: the user is told in window mode and the program ends at its next
// message check.
void FailDataLoad(const char* text) {
  ReportFatalStartError(text, "データロード失敗");
  // PostQuitMessage only queues the quit, so the caller goes on loading after this returns.
  PostQuitMessage(0);
}

void StopTitleMusic() {
  kit::StopSound(bgmHandle);
  kit::DeleteSound(bgmHandle);
}

}  // namespace

void RunTitleScenes() {
  // fadeLevel 0 gives brightness 255, 25 gives 127 and 50 gives 0.
  int level = TruncToInt(255.0 - fadeLevel * 5.1);
  kit::SetDrawBrightness(level, level, level);
  PollInput();
  if (actionKeys.leftClick != 0 || actionKeys.rightClick != 0) titleIdleFrames = 0;
  if (titleLogoCounter < 300) titleLogoCounter += 1;
  if (menuCooldown != 0) menuCooldown = static_cast<int16_t>(menuCooldown - 1);

  switch (scene) {
    case 130: RunTitleMenuScene(); break;
    case 131: UpdateModeScreen(); break;
    case 132:
      UpdateConfigScreen();
      DrawConfigScreen();
      break;
    case 133: RunReplaySavePrompt(); break;
    case 134: RunReplayListScene(); break;
    case 140: RunHighScoreScene(); break;
    case 150:
      // The wipe ends its frame itself: no fade step and no cursor.
      RunStageWipe();
      return;
    default: break;
  }

  StepFade();
  // Mode 1 climbs by 2 and stops at exactly 60, so a click that sets fadeLevel 1 switches after 30
  // frames. fadeMode 2 then lowers the level by 4 a frame and reaches 0 in 15 frames. The
  // save-prompt and replay-title flags are cleared so the next screen starts from them at 0.
  if (fadeLevel >= 60) {
    scene = static_cast<uint8_t>(nextScene);
    fadeMode = 2;
    savePromptLeaving = 0;
    savePromptCounter = 0;
    replaySaveDone = 0;
    replayTitleEntryOpen = 0;
  }
  // Brightness goes back to full before the cursor is drawn, so the fade never dims the cursor.
  kit::SetDrawBrightness(255, 255, 255);
  DrawMouseCursor();
}

void RunStageWipe() {
  if (stageWipeFrames < kWipeFrames) {
    int n = stageWipeFrames;
    // On frame n (0..29), the captured screen's alpha falls from 249 to 8 while the loading
    // caption's alpha rises by 12 a frame.
    kit::SetBlendMode(1, TruncToInt((kWipeFrames - n) * 8.3));
    DrawCapturedScreen();
    kit::SetBlendMode(1, 12 * n);
    kit::DrawImageRotated(400, 300, 1.0, 0.0, loadingImage, 1, 0);
    kit::SetBlendMode(0, 0);
    stageWipeFrames = static_cast<uint8_t>(stageWipeFrames + 1);
    return;
  }
  // stageWipeFrames stays at 30 after this; InitTitle sets it back to 0 for the next run.
  scene = 0;
  SaveLoadoutSettings();
  LoadPlayAssets();
  InitStage(difficultyCode, 1);
}

void StepFade() {
  switch (fadeMode) {
    case 0:
      if (fadeLevel > 0) fadeLevel = static_cast<uint8_t>(fadeLevel - 1);
      break;
    case 1: fadeLevel = static_cast<uint8_t>(fadeLevel + 2 > 60 ? 60 : fadeLevel + 2); break;
    // The level is checked before subtracting so the unsigned value stops at 0 instead of
    // wrapping.
    case 2: fadeLevel = static_cast<uint8_t>(fadeLevel < 4 ? 0 : fadeLevel - 4); break;
    case 3: fadeLevel = static_cast<uint8_t>(fadeLevel + 5); break;
    default: break;
  }
  if (screenEnterTimer != 0) screenEnterTimer = static_cast<uint8_t>(screenEnterTimer - 1);
}

void InitTitle(int keepImages) {
  FreeShieldModels();
  // With 0, every image is deleted first, so all the loads below run again.
  if (keepImages == 0) kit::DeleteAllImages();
  modePanelOpen = 0;
  // Level 50 is black by RunTitleScenes's brightness formula; the fadeMode set by the caller
  // brings the title in.
  fadeLevel = 50;
  stageWipeFrames = 0;
  screenEnterTimer = 0;
  aimedShotRingIndex = 0;
  LoadTitlePictures();
  LoadDigitImages();
  LoadModeScreenImages();
  ResetEffects(1);
  modePointerX = 400.0;
  modePointerY = 300.0;
  menuCooldown = 0;
  kit::LoadImageTiles("RES\\sys\\messe_ask.png", 2, 2, 1, 150, 30, askImages.data());
  loadingImage = kit::LoadImageHandle("RES\\sys\\enteringD.png");
  for (size_t i = 0; i < mouseGreenImage.size(); ++i) {
    char path[40];
    // This gives Mouse_Green01 to Mouse_Green04 for indices 0..3.
    std::snprintf(path, sizeof path, "RES\\sys\\Mouse_Green%02d.png", static_cast<int>(i + 1));
    mouseGreenImage[i] = kit::LoadImageHandle(path);
  }
  LoadMouseCursorImages();
  difficultyOverlayOpen = 0;
  nextScene = 130;
  StopTitleMusic();
  kit::DeleteSound(secondBgmHandle);
  bgmHandle = 0;
}

void LoadTitlePictures() {
  titleImage = kit::LoadImageHandle("RES\\gra\\logo\\TITLE.bmp");
  if (titleImage == -1) FailDataLoad("RES.tvlファイルが破損しているか、見つかりません。");
  // This image is loaded only to test that the file exists, then freed.
  ImageHandle plainFolderProbe = kit::LoadImageHandle("UDT\\ending01.png");
  if (plainFolderProbe == -1) FailDataLoad("パッチが正しくあたっていないようです。");
  kit::DeleteImage(plainFolderProbe);
  titleLogoImage = kit::LoadImageHandle("RES\\gra\\logo\\TITLElogo01.png");
}

void GoToTitleMenu() {
  nextScene = 130;
  scene = 130;
  fadeMode = 2;
  kit::PlaySoundHandle(seCancel, 1, 1);
}

void ReturnToTitle(int fromScene) {
  StopTitleMusic();
  ResetStage(0, 0);
  kit::SetClipRect(0, 0, 800, 600);
  // Any other fromScene leaves scene unchanged; the clip has just been reset to the full 800x600
  // screen.
  if (fromScene == 0) {
    scene = 133;
  } else if (fromScene == 22) {
    LoadLoadoutSettings();
    if (demoPlaying) {
      scene = 130;
      nextScene = 130;
    } else {
      scene = 134;
    }
  }
  fadeMode = 2;
  InitTitle(0);
}

void StartStage(int isReplay, int stage) {
  StopTitleMusic();
  kit::SetClipRect(0, 0, 800, 600);
  uint8_t newScene = 0;
  if (isReplay != 0) {
    // A replay whose next stage cannot be loaded goes back to the title instead of playing on
    // from the old input buffer.
    if (LoadReplay(replaySlot, stage, 1) == 0) {
      ReturnToTitle(22);
      return;
    }
    newScene = 22;
  } else if (stage >= 2 && stage <= 10) {
    // Only a live run at stages 2 to 10 flushes replay frames; stage 1 and replays skip this step.
    FlushReplayFrames(stage);
  }
  scene = newScene;
  stageNumber = stage;
  // Only stages 1 to 9 have their score slot cleared here.
  if (stage >= 1 && stage <= 9) stageScores[static_cast<size_t>(stage)] = 0;
  shieldBreakCount = 0;
  missilesEvaded = 0;
  missilesShotDown = 0;
  // The second argument is 0 here; the wipe passes 1 for the run's first stage.
  InitStage(difficultyCode, 0);
}

namespace {

// The title fading out over a list or table that has just opened.
void DrawTitleFadingOver() {
  // For n = 0..25, the title's alpha is 255 - 10n (255 down to 5) and the menu's is 122 - 5n (122
  // down to 2). From 26 on, nothing is drawn.
  int n = screenIntroCounter;
  if (n >= 26) return;
  kit::SetBlendMode(1, 255 - 10 * n);
  kit::DrawImage(0, 0, titleImage, 0);
  kit::DrawImage(0, 0, titleLogoImage, 1);
  DrawTitleMenuDimmed(122 - 5 * n);
  kit::SetBlendMode(0, 0);
}

void StepIntroCounter() {
  // The counter stops at 26, where DrawTitleFadingOver draws nothing; HandleTitleMenuClick sets it
  // to 0 when a list opens.
  if (screenIntroCounter < 26) screenIntroCounter = static_cast<uint8_t>(screenIntroCounter + 1);
}

}  // namespace

void RunReplayListScene() {
  kit::DrawImage(0, 0, titleImage, 0);
  StepIntroCounter();
  // The list is drawn between the title background and the fading title on top of it.
  RunReplayPlayMenu();
  DrawTitleFadingOver();
}

void RunHighScoreScene() {
  kit::DrawImage(0, 0, titleImage, 0);
  StepIntroCounter();
  RunHighScoreScreen();
  DrawTitleFadingOver();
}

// Every global of this file back to its program-start value.
void ResetTitleGlobals() {
  screenEnterTimer = 0;
  titleIdleFrames = 0;
  titleLogoCounter = 0;
  menuCooldown = 0;
  stageWipeFrames = 0;
  titleImage = -1;
  titleLogoImage = -1;
  mouseGreenImage = std::array<ImageHandle, 4>{-1, -1, -1, -1};
}

}  // namespace game
