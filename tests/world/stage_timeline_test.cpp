#include "world/stage_timeline.h"

#include <gtest/gtest.h>

#include "frontend/replay_record.h"
#include "kit/sound.h"
#include "world/effects.h"
#include "world/stage_fixture.h"

namespace game {
namespace {

using testutil::StageRun;

class Timeline : public StageRun {};

TEST_F(Timeline, IntroHandsOverControlAtFrame289) {
  StartStage(1);
  RunTo(130);
  EXPECT_EQ(effects[81].type, 0);
  Frame();  // 131: the objective banner
  EXPECT_EQ(effects[81].type, 36);
  EXPECT_EQ(effects[81].timer, 0);
  EXPECT_EQ(effects[81].sprite, 0);
  RunTo(288);
  EXPECT_EQ(playActive, 0);
  EXPECT_EQ(clockRunning, 0);
  EXPECT_EQ(timeLeft, 600);
  Frame();  // 289
  EXPECT_EQ(stageFrame, 289);
  EXPECT_EQ(playActive, 1);
  EXPECT_EQ(clockRunning, 1);
  EXPECT_EQ(timeLeft, 600);
  Frame();  // the first running frame already shows one second less
  EXPECT_EQ(timeLeft, 599);
  RunTo(290 + 59);
  EXPECT_EQ(timeLeft, 599);
  Frame();
  EXPECT_EQ(timeLeft, 598);
  EXPECT_EQ(clockColour, kit::MakeColor(0, 255, 0));
}

TEST_F(Timeline, ClockStartsAt300OnStage5And600Elsewhere) {
  const int expected[8] = {600, 600, 600, 600, 600, 300, 600, 600};
  for (int stage = 1; stage <= 7; ++stage) {
    StartStage(stage, stage == 1);
    EXPECT_EQ(timeLeft, expected[stage]) << "stage " << stage;
    EXPECT_EQ(timeLeftHundreds, expected[stage] / 100);
  }
}

TEST_F(Timeline, MusicStartsAtFrame101) {
  StartStage(1);
  RunTo(100);
  EXPECT_EQ(kit::IsSoundPlaying(bgmHandle), 0);
  Frame();
  EXPECT_EQ(kit::IsSoundPlaying(bgmHandle), 1);
}

TEST_F(Timeline, NoMusicAtVolumeZero) {
  bgmVolume = 0;
  StartStage(1);
  RunTo(120);
  EXPECT_EQ(kit::IsSoundPlaying(bgmHandle), 0);
}

TEST_F(Timeline, TimeOverThenGameOverSequenceFrom460) {
  StartStage(1);
  RunTo(289);
  timeLeft = 1;
  Frame();  // 290: 0 s, red
  EXPECT_EQ(timeLeft, 0);
  EXPECT_EQ(clockColour, kit::MakeColor(255, 0, 0));
  RunTo(349);
  EXPECT_EQ(gameOverTimer, 0);
  Frame();  // 350: the step below 0 is the time over
  EXPECT_EQ(timeLeft, 0);
  EXPECT_EQ(clockRunning, 0);
  EXPECT_EQ(gameOverTimer, 1);
  EXPECT_EQ(failReason, 4);
  EXPECT_EQ(playActive, 0);
  EXPECT_EQ(hudVisible, 0);
  RunTo(459);
  EXPECT_EQ(gameOverTimer, 1);  // the sequence waits for frame 460
  Frame();
  EXPECT_EQ(gameOverTimer, 2);
  EXPECT_EQ(invulnerableTicks, 2);
  RunTo(460 + 357);
  EXPECT_EQ(gameOverTimer, 359);
  EXPECT_EQ(fadeMode, 0);
  Frame();  // counter 360: the fade back to the title begins
  EXPECT_EQ(gameOverTimer, 360);
  EXPECT_EQ(fadeMode, 3);
  // Play has ended: the pause dialog no longer opens.
  TapPause();
  Frame();
  EXPECT_EQ(pauseOpen, 0);
}

TEST_F(Timeline, ClearDuringPlayReachesTheResultScreen) {
  StartStage(1);
  RunTo(300);
  objectiveType = 0;
  targetsLeft = 1;
  CheckStageClear(5, 1);
  EXPECT_EQ(allClearFrame, -1);
  targetsLeft = 0;
  enemyMissiles[7].life = 400;
  CheckStageClear(5, 1);
  EXPECT_EQ(allClearFrame, 305);
  EXPECT_EQ(playActive, 0);
  EXPECT_EQ(clockRunning, 0);
  EXPECT_EQ(enemyMissiles[7].life, 30);
  EXPECT_EQ(enemyMissiles[7].state, -1);
  StartGameOver();  // nothing after a clear
  EXPECT_EQ(gameOverTimer, 0);
  RunTo(604);
  EXPECT_EQ(scene, 0);
  Frame();  // allClearFrame + 300
  EXPECT_EQ(scene, 9);
  EXPECT_EQ(clearReturnScene, 0);
  EXPECT_EQ(stageFrame, 0);
}

TEST_F(Timeline, LateClearResetsTheFadeOnItsFirstFrame) {
  StartStage(1);
  RunTo(500);
  targetsLeft = 0;  // the stage's red tanks are taken as destroyed
  CheckStageClear(-1, 0);
  EXPECT_EQ(allClearFrame, 505);
  RunTo(504);
  fadeLevel = 30;
  Frame();
  EXPECT_EQ(fadeLevel, 0);
}

TEST_F(Timeline, DestroyEveryEnemyObjective) {
  StartStage(6);
  ASSERT_EQ(objectiveType, 3);
  RunTo(300);
  // Every corner wave has come and the stage's enemies are taken as destroyed, but one.
  stagePhase1 = 4;
  stagePhase2 = 4;
  for (Unit& u : units) u.life = 0;
  units[12].life = 5;
  CheckStageClear(3, 0);
  EXPECT_EQ(allClearFrame, -1);
  units[12].life = 0;
  CheckStageClear(12, 0);
  EXPECT_EQ(allClearFrame, 305);
  // On stage 6 the last enemy's death also requests event 6.
  EXPECT_EQ(eventRequest, 1);
  EXPECT_EQ(eventId, 6);
}

TEST_F(Timeline, ForcedClearOnlyDuringPlay) {
  StartStage(5);
  ForceStageClear();
  EXPECT_EQ(allClearFrame, -1);
  RunTo(300);
  ForceStageClear();
  EXPECT_EQ(objectiveType, 0);
  EXPECT_EQ(allClearFrame, 305);
}

TEST_F(Timeline, GameOverCaptionAndFailure) {
  StartStage(1);
  RunTo(470);
  StartGameOver();
  EXPECT_EQ(failReason, 2);
  EXPECT_EQ(gameOverTimer, 1);
  Frame();
  EXPECT_EQ(gameOverTimer, 2);
}

TEST_F(Timeline, PauseDialogOpensAndClosesWithThePauseKey) {
  StartStage(1);
  RunTo(300);
  TapPause();
  Frame();
  ASSERT_EQ(pauseOpen, 1);
  EXPECT_EQ(pauseFadeFrames, 23);
  Frame();  // the key is released
  TapPause();
  Frame();
  EXPECT_EQ(pauseCloseFrames, 1);
  for (int i = 0; i < 40; ++i) Frame();
  EXPECT_EQ(pauseOpen, 0);
  EXPECT_EQ(hudVisible, 1);
  EXPECT_EQ(stageFrame, 300);
}

TEST_F(Timeline, PauseDialogAnswersYesToQuitAndNoToGoOn) {
  // "No" (or a right click) closes the dialog and the stage goes on.
  StartStage(1);
  RunTo(300);
  TapPause();
  Frame();
  ASSERT_EQ(pauseOpen, 1);
  mouseX = 450;  // on "no"
  mouseY = 330;
  kit::headless::ClickAt(kit::headless::NextPump(), 1);
  Frame();
  EXPECT_EQ(pauseCloseFrames, 1);
  EXPECT_EQ(scene, 0);

  // "Yes" stores the stage's frame count and score and leaves for the save-replay question.
  StartStage(2);
  RunTo(400);
  stageScores[0] = 12345;
  TapPause();
  Frame();
  ASSERT_EQ(pauseOpen, 1);
  const int frameAtQuit = stageFrame;
  mouseX = 350;  // on "yes"
  mouseY = 330;
  kit::headless::ClickAt(kit::headless::NextPump(), 1);
  Frame();
  EXPECT_EQ(scene, 133);
  EXPECT_EQ(replayStageFrames[2], frameAtQuit - 60);
  EXPECT_EQ(replayLastStage, 2);
  EXPECT_EQ(stageScores[2], 12345);
}

TEST_F(Timeline, SecondMusicBecomesTheStageMusic) {
  StartStage(5);
  int second = secondBgmHandle;
  ASSERT_GT(second, 0);
  SwitchToSecondBgm();
  EXPECT_EQ(bgmHandle, second);
  EXPECT_EQ(secondBgmHandle, -1);
  EXPECT_EQ(kit::IsSoundPlaying(bgmHandle), 1);
  // The next stage deletes the one handle once and starts clean.
  stageNumber = 6;
  InitStage(111, 0);
  EXPECT_EQ(kit::IsSoundPlaying(second), 0);
  EXPECT_EQ(secondBgmHandle, -1);
  EXPECT_GT(bgmHandle, second);
}

TEST_F(Timeline, OutsideStageTest) {
  StartStage(1);
  struct Case {
    double x, y;
    int outside;
  };
  const Case cases[] = {{0, 0, 0},         {-2000, -2000, 0}, {-2001, 0, 1}, {0, -2001, 1},
                        {14000, 14000, 0}, {14001, 0, 1},     {0, 14001, 1}};
  for (const Case& c : cases) EXPECT_EQ(IsOutsideStage(c.x, c.y), c.outside) << c.x << "," << c.y;
}

}  // namespace
}  // namespace game
