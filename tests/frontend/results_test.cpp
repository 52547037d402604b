// The stage-clear bonus and the result screen: the bonus table by difficulty with its truncation,
// the stage-2 life rule, the click timeline and where a click at the end continues.
#include <gtest/gtest.h>

#include "frame/title_run.h"
#include "frontend/replay_playback.h"
#include "frontend/replay_record.h"
#include "frontend/results.h"
#include "support/game_test.h"
#include "world/stage.h"
#include "world/stage_clock.h"
#include "world/vitals.h"

namespace game {
namespace {

struct Counters {
  uint8_t difficulty;
  int32_t evaded, shotDown, life, maxLife;
  int16_t timeLeft;
};

void SetCounters(const Counters& c) {
  difficultyCode = c.difficulty;
  missilesEvaded = c.evaded;
  missilesShotDown = c.shotDown;
  life = c.life;
  maxLife = c.maxLife;
  timeLeft = c.timeLeft;
}

using ClearBonus = testutil::GameTest;  // on the game as a new process has it

TEST_F(ClearBonus, TableByDifficultyWithTruncation) {
  struct Case {
    Counters counters;
    int32_t evaded, shotDown, lifeLeft, time;
  };
  const Case cases[] = {
      // EASY pays a tenth: 7 evaded give trunc(0.1 x 70) = 7 (printed "=   70").
      {{62, 7, 3, 333, 1000, 95}, 7, 9, 33, 95},
      {{111, 7, 3, 333, 1000, 95}, 70, 90, 333, 950},
      {{17, 7, 3, 333, 1000, 95}, 140, 180, 666, 1900},
      // 2/3 of the life: 66.66..% x 10 truncates to 666 on NORMAL and to 66 on EASY.
      {{111, 0, 0, 2, 3, 0}, 0, 0, 666, 0},
      {{62, 1, 1, 2, 3, 1}, 1, 3, 66, 1},
      // Any other difficulty code pays nothing.
      {{0, 50, 50, 1000, 1000, 300}, 0, 0, 0, 0},
      {{255, 50, 50, 1000, 1000, 300}, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.counters.difficulty));
    SetCounters(c.counters);
    EXPECT_EQ(StageClearBonus(1), c.evaded);
    EXPECT_EQ(StageClearBonus(2), c.shotDown);
    EXPECT_EQ(StageClearBonus(3), c.lifeLeft);
    EXPECT_EQ(StageClearBonus(4), c.time);
  }
}

TEST_F(ClearBonus, AddedTermByTermAndTheStageTwoLifeRule) {
  struct Case {
    int stage;
    int8_t phase;
    int32_t storedLife;
    int32_t lifeAfter;
  };
  // Stage 2 with its script flag 0 restores the life stored at the stage's start; a stage-select
  // game of stage 2 stored none and keeps its life.
  const Case cases[] = {{2, 0, 640, 640}, {2, 0, 0, 333}, {2, 1, 640, 333}, {3, 0, 640, 333}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage * 100 + c.phase * 10 + (c.storedLife != 0));
    SetCounters({62, 1, 1, 333, 1000, 1});
    stageNumber = c.stage;
    stagePhase2 = c.phase;
    replayStageLife.fill(0);
    replayStageLife[2] = c.storedLife;
    stageScores[0] = 1000;
    lifeBarWidth = 7;
    AddStageClearBonus();
    EXPECT_EQ(scoreBeforeBonus, 1000);
    // Each term truncated on its own, from the life before any reset: 33 + 1 + 1 + 3.
    EXPECT_EQ(stageScores[0], 1038);
    EXPECT_EQ(life, c.lifeAfter);
    EXPECT_EQ(lifeBarWidth, c.lifeAfter == 333 ? 7 : c.lifeAfter * 140 / 1000);
  }
  stagePhase2 = 0;
}

TEST_F(ClearBonus, ScoreStopsAtItsLimit) {
  // HARD pays 2000 + 12000 + 200 + 60 on top of a score near the top: the score stops at the
  // limit, and the screen counts up from the score before the bonus.
  for (int32_t before : {0x7FFFFFF0, kScoreLimit, kScoreLimit - 14259}) {
    SCOPED_TRACE(before);
    SetCounters({17, 10, 1, 1000, 1000, 600});
    stageNumber = 3;
    stageScores[0] = before;
    AddStageClearBonus();
    EXPECT_EQ(scoreBeforeBonus, before);
    EXPECT_EQ(stageScores[0], kScoreLimit);
  }
  SetCounters({17, 10, 1, 1000, 1000, 600});
  stageScores[0] = kScoreLimit - 14261;
  AddStageClearBonus();
  EXPECT_EQ(stageScores[0], kScoreLimit - 1);
}

class ResultScreen : public testutil::TitleRun {
 protected:
  // The result screen entered as the clear sequence enters it.
  void EnterResults(int stage, uint8_t story, uint8_t returnScene) {
    stageNumber = stage;
    storyMode = story;
    clearReturnScene = returnScene;
    difficultyCode = 111;
    scene = 9;
    stageFrame = 0;
    CaptureScreen();
    CapturePlayArea();
    scoreBeforeBonus = 0;
    // Each case starts with every button up, as after a frame without input.
    actionKeys = {};
    keyState.fill(0);
  }
};

TEST_F(ResultScreen, ClicksJumpTo160ThenTo400ThenContinue) {
  EnterResults(3, 0, 0);
  Frames(5);
  EXPECT_EQ(stageFrame, 5);
  LeftClick();
  Frame();
  EXPECT_EQ(stageFrame, 160);
  Frames(3);
  EXPECT_EQ(stageFrame, 163);
  RightClick();
  Frame();
  EXPECT_EQ(stageFrame, 400);
  // The counter loops over 400..496 and the screen never leaves by itself.
  Frames(200);
  EXPECT_EQ(scene, 9);
  EXPECT_GE(stageFrame, 400);
  EXPECT_LE(stageFrame, 496);
  LeftClick();
  Frame();
  EXPECT_EQ(scene, 133);  // a stage-select game goes to the save question
}

TEST_F(ResultScreen, WhereTheLastClickContinues) {
  struct Case {
    int stage;
    uint8_t story, returnScene;
    int sceneAfter, stageAfter;
  };
  const Case cases[] = {
      {3, 1, 0, 0, 4},                        // story: the next stage of the run
      {6, 1, 0, 0, 7},    {3, 0, 0, 133, 3},  // stage select: the save question
      {7, 1, 22, 134, 7},  // a story replay's last stage: back to the replay list
      {4, 0, 22, 134, 4},  // a stage-select replay: the replay list
      {7, 1, 0, 10, 7},    // the story's end: the ending
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage * 1000 + c.story * 100 + c.returnScene);
    demoPlaying = 0;
    EnterResults(c.stage, c.story, c.returnScene);
    stageFrame = 450;
    LeftClick();
    Frame();
    EXPECT_EQ(scene, c.sceneAfter);
    EXPECT_EQ(stageNumber, c.stageAfter);
    // The old pictures are gone; a next stage and the ending get a fresh capture of this frame.
    EXPECT_EQ(playAreaCapture, -1);
    if (c.sceneAfter == 0 || c.sceneAfter == 10) {
      EXPECT_GT(capturedScreen, 0);
    } else {
      EXPECT_EQ(capturedScreen, 0);
    }
  }
}

TEST_F(ResultScreen, TheEndingWritesTheBonusTextUnlessEasy) {
  for (uint8_t difficulty : {uint8_t{62}, uint8_t{111}}) {
    std::filesystem::remove("おまけ.txt");
    EnterResults(7, 1, 0);
    difficultyCode = difficulty;
    stageFrame = 450;
    LeftClick();
    Frame();
    EXPECT_EQ(bonusTextCreated, difficulty == 62 ? 0 : 1);
    EXPECT_EQ(std::filesystem::exists("おまけ.txt"), difficulty != 62);
  }
  // An existing file is left as it is.
  EnterResults(7, 1, 0);
  stageFrame = 450;
  LeftClick();
  Frame();
  EXPECT_EQ(bonusTextCreated, 0);
}

TEST_F(ResultScreen, TheDemoLeavesItsResultScreenByItself) {
  EnterResults(2, 0, 22);
  demoPlaying = 1;
  Frames(399);
  EXPECT_EQ(scene, 9);
  Frames(2);
  EXPECT_EQ(scene, 130);
  demoPlaying = 0;
}

}  // namespace
}  // namespace game
