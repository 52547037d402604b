/*
 * Runs the stage-clear result screen. AddStageClearBonus pays the four bonuses into the score once
 * and keeps the score from before them. Each frame, RunStageClearScene redraws the captured stage
 * with a glow, fades in "STAGE CLEAR" and reveals one bonus line every 36 frames, with a total
 * rebuilt from that kept score. A click after frame 400, or the demo reaching that frame, leaves
 * through Continue, which frees the captures and starts the ending, the next story stage or the
 * title.
 */
#include "frontend/results.h"

#include <algorithm>
#include <cstdio>

#include "enemies/dragon.h"
#include "enemies/enemy_missiles.h"
#include "enemies/fighters.h"
#include "frame/bonus_text.h"
#include "frame/fonts.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/input.h"
#include "frame/sound_table.h"
#include "frame/title.h"
#include "frame/ui_draw.h"
#include "frontend/ending.h"
#include "frontend/replay_playback.h"
#include "frontend/replay_record.h"
#include "kit/graphics.h"
#include "kit/sound.h"
#include "kit/text.h"
#include "world/hud.h"
#include "world/messages.h"
#include "world/stage.h"
#include "world/stage_clock.h"
#include "world/stage_scripts.h"
#include "world/vitals.h"

namespace game {

int32_t scoreBeforeBonus = 0;
uint8_t bonusTextCreated = 0;

namespace {

// After frame 496, stageFrame wraps back to 400, so the closing texts repeat in this span until a
// click.
constexpr int kLoopStart = 400;
constexpr int kLoopEnd = 496;

// life x 100 / maxLife as shown on line 3.
double LifePercent() { return maxLife != 0 ? life * 100.0 / maxLife : 0.0; }

KitColor Rgb(int r, int g, int b) { return kit::MakeColor(r, g, b); }

// fadeLevel 0 means full brightness; any other level scales brightness down linearly, so fadeLevel
// 40 gives 153.
int ScreenBrightness() { return fadeLevel == 0 ? 255 : TruncToInt((100 - fadeLevel) * 0.01 * 255); }

void SetScreenBrightness() {
  int b = ScreenBrightness();
  kit::SetDrawBrightness(b, b, b);
}

void DrawGlow() {
  // The glow builds up from frame 40 to its full alpha of 20 at frame 60. Sixteen copies of the
  // play area, each offset by one or two pixels, are drawn within the play-area clip, then one
  // copy in place.
  kit::SetBlendMode(1, std::min(stageFrame - 40, 20));
  kit::SetClipRect(100, 20, 700, 580);
  for (int dx : {2, -2, 1, -1}) {
    for (int dy : {2, -2, 1, -1}) kit::DrawImage(100 + dx, 20 + dy, playAreaCapture, 0);
  }
  kit::DrawImage(100, 20, playAreaCapture, 0);
  kit::SetBlendMode(0, 0);
}

void FreeBothCaptures() {
  FreeCapturedScreen();
  kit::DeleteImage(playAreaCapture);
  playAreaCapture = -1;
}

// The frame drawn so far becomes the picture the next screen dissolves from.
void CaptureForNextScreen() {
  capturedScreen = kit::CreateEmptyImage(800, 600, 0);
  kit::CopyScreenToImage(0, 0, 800, 600, capturedScreen, 1);
  SplitCaptureIntoTiles();
}

void Continue() {
  // The old pictures go first; only the screens that dissolve from this frame get a new one (the
  // title side deletes every image anyway).
  FreeBothCaptures();
  if (demoPlaying) {
    // The demo ends at its result screen.
    ReturnToTitle(22);
    return;
  }
  if (storyMode == 1 && clearReturnScene == 0 && stageNumber == 7) {
    StartEnding();
    bonusTextCreated = 0;
    // The bonus text is tried only off EASY (code 62), and the flag records whether CopyBonusText
    // returned 1.
    if (difficultyCode != 62 && CopyBonusText() == 1) bonusTextCreated = 1;
    CaptureForNextScreen();
  } else if (storyMode == 1 && stageNumber < 7) {
    StartStage(clearReturnScene, stageNumber + 1);
    // The picture for the dissolve is captured only when StartStage left scene 0 or 22.
    if (scene == 0 || scene == 22) CaptureForNextScreen();
  } else {
    // Stage select, and story clears with a return scene set, go back to the title at
    // clearReturnScene.
    ReturnToTitle(clearReturnScene);
  }
}

void DrawBonusLine(int line, int v, int alpha) {
  static const char* const kLabels[4] = {"回避したミサイル･･･", "撃墜したミサイル･･･",
                                         "残りLIFE･･･", "タイムボーナス･･･"};
  int y = 160 + 60 * (line - 1);
  KitColor colour = Rgb(255, 122, 122);
  char value[32];
  if (line == 1) std::snprintf(value, sizeof value, "%5d", missilesEvaded);
  if (line == 2) std::snprintf(value, sizeof value, "%5d", missilesShotDown);
  if (line == 3) std::snprintf(value, sizeof value, "%4.1f％", LifePercent());
  if (line == 4) std::snprintf(value, sizeof value, "%5d", static_cast<int>(timeLeft));
  DrawGradientText(v, y, kLabels[line - 1], colour, alpha);
  DrawGradientText(v + 270, y, value, colour, alpha);
  char bonus[32];
  // Bonuses, like the score, are shown at ten times their stored value.
  std::snprintf(bonus, sizeof bonus, "=%5d", StageClearBonus(line) * 10);
  kit::SetBlendMode(1, alpha);
  kit::DrawTextScaledWithFont(v + 340, y + 28, 1.0, 0.6, bonus, colour, fontLarge, 0);
  kit::SetBlendMode(0, 0);
}

void DrawClosingTexts() {
  if (stageNumber == 7 && storyMode) {
    KitColor c = stageFrame % 6 < 3 ? Rgb(255, 122, 122) : Rgb(255, 255, 255);
    DrawGradientText(270, 450, "ＡＬＬ　ＣＬＥＡＲ！", c, 255);
  }
  if (stageNumber == 7 && bonusTextCreated == 1) {
    kit::SetBlendMode(1, 40);
    for (int k = 0; k < 4; ++k) kit::DrawRect(278 - k, 499 - k, 541 + k, 514 + k, Rgb(0, 0, 0), 1);
    kit::SetBlendMode(0, 0);
    kit::DrawTextScaledWithFont(280, 500, 1.0, 0.6, "おまけテキストを生成します", colorLightGray,
                                fontLarge, 0);
  }
  // The click prompt stays solid up to frame 428, then fades by 5 per frame and reaches 0 at frame
  // 479; the loop brings it back at frame 400.
  if (stageFrame > 428) kit::SetBlendMode(1, (479 - stageFrame) * 5);
  kit::DrawTextScaledWithFont(322, 542, 1.0, 0.6, "クリックすると ぬけます", Rgb(0, 0, 0),
                              fontLarge, 0);
  kit::DrawTextScaledWithFont(320, 540, 1.0, 0.6, "クリックすると ぬけます", Rgb(255, 255, 255),
                              fontLarge, 0);
  kit::SetBlendMode(0, 0);
}

}  // namespace

double BonusMultiplier(uint8_t code) {
  switch (code) {
    case 17: return 2.0;
    case 111: return 1.0;
    case 62: return 0.1;
    default: return 0.0;
  }
}

int32_t StageClearBonus(int line) {
  double m = BonusMultiplier(difficultyCode);
  switch (line) {
    case 1: return TruncToInt(m * missilesEvaded * 10);
    case 2: return TruncToInt(m * missilesShotDown * 30);
    case 3: return TruncToInt(m * (LifePercent() * 10));
    case 4: return TruncToInt(m * timeLeft * 10);
    default: return 0;
  }
}

void AddStageClearBonus() {
  // This is kept so the result screen can count the score up from it, line by line.
  scoreBeforeBonus = stageScores[0];
  AddScore(StageClearBonus(3));
  AddScore(StageClearBonus(4));
  AddScore(StageClearBonus(1));
  AddScore(StageClearBonus(2));
  // Only a stored start life is restored: a stage-select game of stage 2 has none and keeps its
  // life.
  if (stageNumber == 2 && stagePhase2 == 0 && replayStageLife[2] > 0) {
    life = replayStageLife[2];
    // The bar is 140 pixels at full life, so life 60 of 120 gives 70.
    lifeBarWidth = static_cast<uint8_t>(maxLife != 0 ? life * 140 / maxLife : 0);
  }
}

void RunStageClearScene() {
  stageFrame += 1;
  if (stageFrame > kLoopEnd) stageFrame = kLoopStart;
  PollInput();
  if (stageFrame == 10) QueueStageClearMessage(stageNumber);
  SkipMessages();
  UpdateMessageSlots();
  kit::SetSoundVolume(0, bgmHandle);

  SetScreenBrightness();
  kit::DrawImage(0, 0, capturedScreen, 0);
  DrawGlow();
  SetScreenBrightness();

  // The demo does not wait at its result screen: it leaves at the first click or once the lines
  // are all shown.
  if (demoPlaying && stageFrame >= kLoopStart) {
    Continue();
    return;
  }
  if (actionKeys.rightClick == 1 || actionKeys.leftClick == 1) {
    kit::PlaySoundHandle(seSentak, 1, 1);
    if (stageFrame < 160) {
      stageFrame = 160;
    } else if (stageFrame < kLoopStart) {
      stageFrame = kLoopStart;
    } else {
      Continue();
      return;
    }
    if (demoPlaying) {
      Continue();
      return;
    }
  }

  int r = 255;
  // r is the fade-in alpha: 0 before frame 120, then a parabola up to 255 at frame 160. Frame 140
  // gives 255 - 400*0.155 = 193.
  if (stageFrame < 120) {
    r = 0;
  } else if (stageFrame <= 160) {
    double d = 160 - stageFrame;
    r = TruncToInt(255 - d * d * 0.155);
  }
  // The text eases in from the right with r: r 0 gives 265, r 193 gives 203 and r 255 gives 200.
  int v = TruncToInt((255 - r) * (255 - r) * 0.001 + 200);
  DrawGradientText(v + 118, 100, "STAGE CLEAR", Rgb(255, 182, 122), r);

  int64_t total = static_cast<int64_t>(scoreBeforeBonus) * 10;
  for (int line = 1; line <= 4; ++line) {
    // A line shows from the frame after its sound frame, which is 160, 196, 232 or 268.
    int alpha = stageFrame > BonusLineSoundFrame(line) ? r : 0;
    if (stageFrame == BonusLineSoundFrame(line)) kit::PlaySoundHandle(seGetItem, 1, 1);
    DrawBonusLine(line, v, alpha);
    // Only lines already visible add to the shown total, so the total climbs toward the paid score
    // as the lines appear.
    if (alpha != 0) total += static_cast<int64_t>(StageClearBonus(line)) * 10;
  }
  KitColor gold = Rgb(255, 182, 122);
  DrawGradientText(v + 78, 400, "SCORE", gold, r);
  char text[24];
  std::snprintf(text, sizeof text, "%10d", static_cast<int32_t>(total));
  DrawGradientText(v + 178, 400, text, gold, r);
  kit::SetBlendMode(0, 0);

  DrawMessagePanels();
  if (stageFrame >= kLoopStart) DrawClosingTexts();
  DrawReticleCursor(mouseX, mouseY, 100);
}

// Every global of this file back to its program-start value.
void ResetResultsGlobals() {
  scoreBeforeBonus = 0;
  bonusTextCreated = 0;
}

}  // namespace game
