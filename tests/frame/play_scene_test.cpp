/*
 * Tests the play scene's frame and stage start by the order of the steps they call. Each StepTrace
 * records the named steps reached while it lives, and each test compares them with an expected
 * sequence built from the constant step lists below, using Join and Without. PlayFrame begins
 * every test with stage 1 started and advances with RunTo and Frame. StageStart checks what
 * InitStage calls, resets and loads, and StageStartRobust checks how the values a story replay
 * restores are clamped.
 */
#include "frame/play_scene.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "frontend/replay_record.h"
#include "kit/random.h"
#include "world/camera.h"
#include "world/stage_fixture.h"

namespace game {
namespace {

using ::testing::ElementsAreArray;
using testutil::StageRun;
using testutil::StepTrace;
using Steps = std::vector<std::string>;

// The update half of a frame, between the counters and the world update.
const Steps kTickSteps = {"TickFrameCounters", "PushShieldHistory", "UpdatePlayerMovement",
                          "UpdateSpeedStreaks"};
// The world update as it runs while stageFrame is below 190; from frame 190 on, UpdateAimReticle
// runs just before UpdateShotCollisions.
const Steps kWorldUpdateBefore190 = {"UpdateGameObjects",     "UpdateUnits",
                                     "UpdateLockTarget",      "UpdateWeaponsInput",
                                     "UpdateShots",           "UpdateMissiles",
                                     "UpdateMelee",           "UpdateEnemyMissiles",
                                     "UpdateEnemyWeapons",    "UpdateShotCollisions",
                                     "CheckMissileProximity", "UpdateMissileCollisions",
                                     "UpdateMeleeHits",       "UpdateShieldRecords",
                                     "UpdateEffects",         "SelectPlayerSpriteFrame",
                                     "UpdatePlayerDeath",     "UpdateMessageSlots",
                                     "UpdateZoneExposure",    "TickTimeLimit"};
// The draw with the HUD shown and the player alive and visible.
const Steps kFullDraw = {"DrawGameScreen",
                         "RenderRadarImage",
                         "DrawHudFrame",
                         "DrawDifficultyCaption",
                         "DrawBackground",
                         "DrawPlayerShieldGlow",
                         "DrawMarkers",
                         "DrawObjectsInView",
                         "DrawEffectsBackLayer",
                         "DrawUnits",
                         "DrawZoneOverlay",
                         "DrawSlashTrails",
                         "DrawPlayer",
                         "DrawMelee",
                         "DrawMissiles",
                         "DrawShots",
                         "DrawEffects",
                         "DrawEnemyWeapons",
                         "DrawStage6Rain",
                         "DrawSpeedStreaks",
                         "DrawAimReticle",
                         "DrawMessagePanels",
                         "RunPauseDialog",
                         "DrawTimeLimit",
                         "DrawHud",
                         "DrawScore",
                         "RunStageTimeline",
                         "DrawReticleCursor"};

// Concatenates the lists in the order given, so each expected sequence reads in frame order; an
// empty list of parts gives an empty sequence.
Steps Join(std::initializer_list<Steps> parts) {
  Steps all;
  for (const Steps& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Takes the list by value, so the shared constants above are never altered; std::erase drops every
// copy of each name, and a name that is not present is ignored.
Steps Without(Steps steps, std::initializer_list<const char*> names) {
  for (const char* name : names) std::erase(steps, std::string(name));
  return steps;
}

class PlayFrame : public StageRun {
 protected:
  void SetUp() override {
    StageRun::SetUp();
    StartStage(1);
  }
};

TEST_F(PlayFrame, FirstFrameRunsEveryStepInOrder) {
  StepTrace trace;
  // The first frame is a tick, so RunStageScript appears between TickFrameCounters and
  // PushShieldHistory.
  Frame();
  // The first frame is a tick: the stage script runs between the counters and the shield history.
  Steps expected = Join({{"PollInput", "OpenPauseDialog", "RecordReplayFrame"},
                         {"TickFrameCounters", "RunStageScript", "PushShieldHistory",
                          "UpdatePlayerMovement", "UpdateSpeedStreaks"},
                         {"ScrollCamera"},
                         kWorldUpdateBefore190,
                         kFullDraw});
  // ElementsAreArray compares order and count, so a step that is added, dropped, repeated or moved
  // fails the test.
  EXPECT_THAT(trace.steps, ElementsAreArray(expected));
  EXPECT_EQ(stageFrame, 1);
}

TEST_F(PlayFrame, StageScriptEverySixthFrameAndAimFromFrame190) {
  int scriptFrames = 0;
  for (int i = 0; i < 12; ++i) {
    StepTrace trace;
    Frame();
    scriptFrames +=
        static_cast<int>(std::count(trace.steps.begin(), trace.steps.end(), "RunStageScript"));
  }
  // Twelve frames with the script on every sixth frame give exactly two runs.
  EXPECT_EQ(scriptFrames, 2);

  RunTo(189);
  {
    StepTrace trace;
    Frame();  // updates at stageFrame 189
    EXPECT_EQ(std::count(trace.steps.begin(), trace.steps.end(), "UpdateAimReticle"), 0);
  }
  {
    StepTrace trace;
    Frame();  // stageFrame 190
    Steps expected =
        Join({{"PollInput", "OpenPauseDialog", "RecordReplayFrame"}, kTickSteps, {"ScrollCamera"}});
    Steps update = kWorldUpdateBefore190;
    update.insert(std::find(update.begin(), update.end(), "UpdateShotCollisions"),
                  "UpdateAimReticle");
    // Whether frame 190 is a tick depends on where tick6 stands after the earlier frames, so the
    // trace itself decides. Index 4 places the step after the three input steps and
    // TickFrameCounters.
    if (std::find(trace.steps.begin(), trace.steps.end(), "RunStageScript") != trace.steps.end()) {
      expected.insert(expected.begin() + 4, "RunStageScript");
    }
    EXPECT_THAT(trace.steps, ElementsAreArray(Join({expected, update, kFullDraw})));
  }
  // During the death sequence the reticle is neither updated nor drawn.
  deathTimer = 5;
  // A nonzero deathTimer marks the death sequence: the reticle is skipped in both the update and
  // the draw, but the player is still drawn once.
  StepTrace trace;
  Frame();
  EXPECT_EQ(std::count(trace.steps.begin(), trace.steps.end(), "UpdateAimReticle"), 0);
  EXPECT_EQ(std::count(trace.steps.begin(), trace.steps.end(), "DrawAimReticle"), 0);
  EXPECT_EQ(std::count(trace.steps.begin(), trace.steps.end(), "DrawPlayer"), 1);
}

TEST_F(PlayFrame, PausedFrameDrawsButDoesNotUpdate) {
  RunTo(300);
  ASSERT_EQ(playActive, 1);
  TapPause();
  int frameBefore = stageFrame;
  int16_t timeBefore = timeLeft;
  int8_t clockFramesBefore = clockFrames;
  double cameraBefore = cameraX;
  // A nonzero scroll velocity would move cameraX if ScrollCamera ran, so the check on cameraX
  // below catches an update slipping into a paused frame.
  scrollVelX = 3.0;
  StepTrace trace;
  Frame();
  ASSERT_EQ(pauseOpen, 1);
  EXPECT_EQ(hudVisible, 0);
  // The value 2 marks the press as consumed, so the next frame does not treat the same press as a
  // new toggle.
  EXPECT_EQ(actionKeys.pause, 2);  // the press is used up
  // No update, no replay frame, no counters; the draw, the pause dialog, the timeline and the
  // cursor still run (the HUD is hidden while the dialog is open).
  Steps expected = Join({{"PollInput", "OpenPauseDialog"},
                         Without(kFullDraw, {"DrawTimeLimit", "DrawHud", "DrawScore"})});
  EXPECT_THAT(trace.steps, ElementsAreArray(expected));
  EXPECT_EQ(stageFrame, frameBefore);
  EXPECT_EQ(timeLeft, timeBefore);
  EXPECT_EQ(clockFrames, clockFramesBefore);
  EXPECT_EQ(cameraX, cameraBefore);

  // Held frames stay paused; the right button starts the closing, which takes 40 more frames.
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(stageFrame, frameBefore);
  // The click is button 2, the right button; the frame that sees it sets pauseCloseFrames to 1.
  kit::headless::ClickAt(kit::headless::NextPump(), 2);
  Frame();
  EXPECT_EQ(pauseCloseFrames, 1);
  // The click frame plus 39 more makes 40 closing frames, and the dialog is still open; the 40th
  // frame after the click closes it, and only the frame after that advances stageFrame.
  for (int i = 0; i < 39; ++i) Frame();
  EXPECT_EQ(pauseOpen, 1);
  Frame();
  EXPECT_EQ(pauseOpen, 0);
  EXPECT_EQ(hudVisible, 1);
  EXPECT_EQ(stageFrame, frameBefore);
  Frame();
  EXPECT_EQ(stageFrame, frameBefore + 1);
}

// At frame 100 play is not yet active (the pause test asserts playActive only at 300), so the tap
// is ignored and the frame updates normally to 101.
TEST_F(PlayFrame, PauseOpensOnlyDuringPlay) {
  RunTo(100);
  TapPause();
  Frame();
  EXPECT_EQ(pauseOpen, 0);
  EXPECT_EQ(stageFrame, 101);
}

TEST_F(PlayFrame, EventRequestSwitchesSceneAfterTheUpdateAndStillDraws) {
  RunTo(50);
  eventRequest = 1;
  StepTrace trace;
  Frame();
  // EnterEvent runs after the whole world update and before the draw, so the frame that requests
  // an event is still fully updated and drawn.
  Steps expected = Join({{"PollInput", "OpenPauseDialog", "RecordReplayFrame"},
                         kTickSteps,
                         {"ScrollCamera"},
                         kWorldUpdateBefore190,
                         {"EnterEvent"},
                         kFullDraw});
  if (std::find(trace.steps.begin(), trace.steps.end(), "RunStageScript") != trace.steps.end()) {
    expected.insert(expected.begin() + 4, "RunStageScript");
  }
  EXPECT_THAT(trace.steps, ElementsAreArray(expected));
  EXPECT_EQ(scene, 21);
  EXPECT_EQ(eventReturnScene, 0);
  EXPECT_EQ(eventTimer, -120);
  EXPECT_EQ(stageFrame, 51);
}

TEST_F(PlayFrame, FullMapKeyLeavesOutTheRadarRender) {
  // Binds action slot 8 to key 57; while that key is held, the frame skips RenderRadarImage but
  // still draws the HUD frame.
  keyBindings[8] = 57;
  kit::headless::KeyDownAt(kit::headless::NextPump(), 57);
  StepTrace trace;
  Frame();
  EXPECT_EQ(std::count(trace.steps.begin(), trace.steps.end(), "RenderRadarImage"), 0);
  EXPECT_EQ(std::count(trace.steps.begin(), trace.steps.end(), "DrawHudFrame"), 1);
}

TEST_F(PlayFrame, FrameCountersCycle) {
  // tick6 counts 5..0, the phases advance on ticks, frameCycle12 counts 11..0 every frame.
  std::vector<int> ticks;
  // tick6 starts at 0, so the first call ticks and reloads it to 5; the seventh call ticks again.
  // Two ticks leave tickPhase at 2, and frameCycle12 has counted 11 down to 5.
  for (int i = 0; i < 7; ++i) {
    TickFrameCounters();
    ticks.push_back(tick6);
  }
  EXPECT_THAT(ticks, ElementsAreArray({5, 4, 3, 2, 1, 0, 5}));
  EXPECT_EQ(tickPhase, 2);
  EXPECT_EQ(frameCycle12, 5);
  // 49 calls in all give ticks on calls 1, 7, …, 49: nine ticks, which brings tickPhase back to 0.
  for (int i = 0; i < 6 * 7; ++i) TickFrameCounters();
  // Nine ticks in all: tickPhase wrapped three times, tickPhaseSlow once.
  EXPECT_EQ(tickPhase, 0);
  EXPECT_EQ(tickPhaseSlow, 0);
  EXPECT_EQ(tickToggle, 1);
  invulnerableTicks = 2;
  // Calls 50 to 61 include ticks on calls 55 and 61, enough to count invulnerableTicks from 2 down
  // to 0.
  for (int i = 0; i < 12; ++i) TickFrameCounters();
  EXPECT_EQ(invulnerableTicks, 0);
}

TEST_F(PlayFrame, MissileReloadAndRadarCountdown) {
  // While stock is nonzero, each update adds missileReloadStep to the accumulator: 3, then 6, then
  // 9. Going past 7 takes one off the timer and resets the accumulator to 0.
  missileStock = 2;
  missileReloadTimer = 10;
  missileReloadStep = 3;
  missileReloadAccumulator = 0;
  radarRefreshPeriod = 18;
  // Over the same three calls the radar countdown goes 1, 0, then below 0, where it is reloaded to
  // the period 18 and counted down to 17.
  radarRefreshCountdown = 1;
  UpdateGameObjects();  // accumulator 3
  UpdateGameObjects();  // 6
  EXPECT_EQ(missileReloadTimer, 10);
  UpdateGameObjects();  // 9 > 7
  EXPECT_EQ(missileReloadTimer, 9);
  EXPECT_EQ(missileReloadAccumulator, 0);
  // 1 -> 0 -> below 0, reloaded to 18 -> 17.
  EXPECT_EQ(radarRefreshCountdown, 17);
  // With no missiles in stock the accumulator does not grow.
  missileStock = 0;
  UpdateGameObjects();
  EXPECT_EQ(missileReloadAccumulator, 0);
}

class StageStart : public StageRun {};

TEST_F(StageStart, FirstStageOrderAndEffects) {
  stageNumber = 1;
  LoadPlayAssets();
  tick6 = 3;
  invulnerableTicks = 7;
  fadeLevel = 40;
  eventRequest = 1;
  pauseOpen = 1;
  playActive = 1;
  StepTrace trace;
  // A second argument of 1 starts replay recording and loads the targeting, caption, cursor and
  // shield assets; the following-stage test passes 0, which skips these.
  InitStage(111, 1);
  EXPECT_THAT(
      trace.steps,
      ElementsAreArray({"BeginReplayRecording", "LoadTargetingGraphics", "InitPlayerForStage",
                        "LoadWeaponsForStage", "ClearShotsAndMissiles", "SetUpStage",
                        "LoadDifficultyCaption", "LoadHudImages", "ResetStage", "InitEnemyWeapons",
                        "ResetEffects", "LoadMouseCursorImages", "InitShieldModels", "ResetMelee",
                        "SeedRandom"}));
  EXPECT_EQ(tick6, 0);
  EXPECT_EQ(invulnerableTicks, 0);
  EXPECT_EQ(fadeLevel, 0);
  EXPECT_EQ(eventRequest, 0);
  EXPECT_EQ(pauseOpen, 0);
  EXPECT_EQ(playActive, 0);
  EXPECT_EQ(hudVisible, 1);
  EXPECT_EQ(scene, 0);
  // Every stage-1 start places the camera at 3000, 7000 and the time limit at 600.
  EXPECT_EQ(cameraX, 3000.0);
  EXPECT_EQ(cameraY, 7000.0);
  EXPECT_EQ(stageFrame, 0);
  EXPECT_EQ(timeLeft, 600);
  for (ImageHandle image : centerMessageImages) EXPECT_GT(image, 0);
  for (ImageHandle image : hudFrameImages) EXPECT_GT(image, 0);
  EXPECT_GT(hudFrameImage, 0);
  for (ImageHandle image : forceImages) EXPECT_GT(image, 0);
  for (ImageHandle image : gearCircleImages) EXPECT_GT(image, 0);
  // coinFrames takes its cells out of order, as these three pairs show.
  EXPECT_EQ(coinFrames[0], coinCells[5]);
  EXPECT_EQ(coinFrames[4], coinCells[9]);
  EXPECT_EQ(coinFrames[7], coinCells[6]);
  EXPECT_GT(askImages[1], 0);
  EXPECT_GT(bgmHandle, 0);
  EXPECT_EQ(secondBgmHandle, -1);
}

TEST_F(StageStart, FollowingStageInAReplayKeepsImagesAndRecording) {
  StartStage(1);
  ImageHandle caption = centerMessageImages[0];
  scene = 22;
  stageNumber = 2;
  StepTrace trace;
  // In the replay scene with argument 0, the caption images are kept, the scene stays 22 and the
  // second music track is loaded.
  InitStage(111, 0);
  EXPECT_THAT(trace.steps, ElementsAreArray({"InitPlayerForStage", "LoadWeaponsForStage",
                                             "ClearShotsAndMissiles", "SetUpStage", "LoadHudImages",
                                             "ResetStage", "InitEnemyWeapons", "ResetEffects",
                                             "ResetMelee", "SeedRandom"}));
  EXPECT_EQ(centerMessageImages[0], caption);
  EXPECT_EQ(scene, 22);
  EXPECT_GT(secondBgmHandle, 0);
}

TEST_F(StageStart, EveryStageStartDrawsTheSameRandomNumbers) {
  StartStage(1);
  std::vector<int> first;
  for (int i = 0; i < 8; ++i) first.push_back(kit::GetRandom(1000));
  for (int i = 0; i < 100; ++i) Frame();
  for (int i = 0; i < 37; ++i) kit::GetRandom(50);
  stageNumber = 1;
  // SeedRandom reseeds at each stage start, so the draws match even after 100 frames and 37 extra
  // draws.
  InitStage(111, 0);
  std::vector<int> again;
  for (int i = 0; i < 8; ++i) again.push_back(kit::GetRandom(1000));
  EXPECT_EQ(first, again);
}

TEST_F(StageStart, StageZeroLeavesTheLoopInScene25) {
  StartStage(0);
  // Stage 0 leaves the scene at 25 and sets objectiveType to 88.
  EXPECT_EQ(scene, 25);
  EXPECT_EQ(objectiveType, 88);
}

TEST_F(StageStart, StoryReplayRestoresStageStartValues) {
  StartStage(1);
  scene = 22;
  storyMode = 1;
  replayStageLife[3] = 500;
  replayStageChips[3] = 123;
  replayStageMissiles[3] = 4;
  stageNumber = 3;
  InitStage(111, 0);
  EXPECT_EQ(life, 500);
  // 500 * 140 / 800 is 87.5, truncated to 87.
  EXPECT_EQ(lifeBarWidth, 87);  // 500 * 140 / 800, pilot 0's maximum
  EXPECT_EQ(chips, 123);
  EXPECT_EQ(missileStock, 4);

  // Stage select replays and live play restore nothing.
  life = 7;
  // With storyMode 0, life keeps the value it had.
  storyMode = 0;
  InitStage(111, 0);
  EXPECT_EQ(life, 7);
}

class StageStartRobust : public StageRun {};

TEST_F(StageStartRobust, RestoredValuesAreClampedToTheirRanges) {
  struct Case {
    int32_t storedLife, storedChips;
    uint8_t storedMissiles;
    int32_t life, chips, missiles, barWidth;
  };
  // Life is clamped to 1..800, chips only below at 0 (70000 stays), and missiles to at most 99.
  // The bar width is life * 140 / 800, so 800 gives 140 and 1 gives 0.
  const Case cases[] = {
      {99999, 5, 250, 800, 5, 99, 140},
      {-40, -3, 9, 1, 0, 9, 0},
      {0, 0, 0, 1, 0, 0, 0},
      {1000, 70000, 99, 800, 70000, 99, 140},
  };
  StartStage(1);
  scene = 22;
  storyMode = 1;
  for (const Case& c : cases) {  // the stage start sets pilot 0's maximum, 800
    replayStageLife[4] = c.storedLife;
    replayStageChips[4] = c.storedChips;
    replayStageMissiles[4] = c.storedMissiles;
    stageNumber = 4;
    InitStage(111, 0);
    EXPECT_EQ(life, c.life) << c.storedLife;
    EXPECT_EQ(chips, c.chips) << c.storedChips;
    EXPECT_EQ(missileStock, c.missiles) << int{c.storedMissiles};
    EXPECT_EQ(lifeBarWidth, c.barWidth) << c.storedLife;
  }
}

}  // namespace
}  // namespace game
