// The event scene on a running stage: the timeline with its veil, the view saved and restored,
// the conversation held until the panels fall idle, cutting it short in play and in a replay,
// pans, zoom and music, and the end states of events 5 and 21.
#include <cmath>

#include <gtest/gtest.h>

#include "enemies/units.h"
#include "frame/geometry.h"
#include "frontend/replay_record.h"
#include "kit/headless.h"
#include "player/machine.h"
#include "stage_fixture.h"
#include "world/background.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/events.h"
#include "world/items.h"
#include "world/stage.h"
#include "world/stage_clock.h"
#include "world/stage_scripts.h"

namespace {

using namespace game;
using testutil::StageRun;

class EventScene : public StageRun {
 protected:
  void SetUp() override {
    StageRun::SetUp();
    for (MessageSlot& s : messageSlots) {
      s.duration = 0;
      s.fadeStep = 0;
    }
    StartStage(2);
    RunTo(60);
  }
  void TearDown() override {
    for (MessageSlot& s : messageSlots) {
      s.duration = 0;
      s.fadeStep = 0;
    }
    StageRun::TearDown();
  }
  // Asks for an event during the next play frame's update and runs that frame.
  void Enter(int id) {
    eventRequest = 1;
    eventId = id;
    Frame();
    ASSERT_EQ(scene, 21);
  }
  // One frame of the event scene; the scene itself counts the panels' lines down.
  void EventFrame() {
    kit::ProcessWindowMessages();
    kit::ClearScreen(nullptr);
    RunEventScene();
  }
  // Runs the scene to its end; the number of frames it took.
  int RunToEnd(int limit = 20000) {
    int n = 0;
    while (scene == 21 && n < limit) {
      EventFrame();
      ++n;
    }
    return n;
  }
  // The same with the left Ctrl held, which races through a conversation at a line a frame.
  int RunToEndHoldingCtrl() {
    kit::headless::KeyDownAt(kit::headless::NextPump(), 29);
    int n = RunToEnd();
    kit::headless::KeyUpAt(kit::headless::NextPump(), 29);
    kit::ProcessWindowMessages();
    return n;
  }
};

// An event line lasts 3600 frames; a line that ran out fades out over 9 frames before its panel
// falls idle.
constexpr int kEventLine = 3600;
constexpr int kFadeOut = 9;

TEST(EventVeil, AlphaOverTheTimeline) {
  struct Case {
    int timer, alpha;
  };
  const Case cases[] = {{-120, 750}, {-81, 262}, {-80, 250}, {-61, 12}, {-60, 0},  {0, 0},
                        {40, 0},     {70, 0},    {71, 12},   {90, 250}, {91, 262}, {120, 625}};
  for (const Case& c : cases) EXPECT_EQ(EventVeilAlpha(c.timer), c.alpha) << c.timer;
}

TEST(EventZoom, StepsAndStopsAtEachModesLimit) {
  struct Case {
    int mode;
    double from, to;
    int modeAfter;
  };
  const Case cases[] = {
      {1, 0.95, 0.96, 1},  {1, 0.995, 1.0, 0},   {-1, 1.2, 1.19, -1},
      {-1, 1.005, 1.0, 0}, {2, 1.2, 1.21, 2},    {2, 1.245, 1.25, 0},
      {-2, 0.8, 0.79, -2}, {-2, 0.755, 0.75, 0}, {0, 0.9, 0.9, 0},
  };
  for (const Case& c : cases) {
    eventZoomMode = static_cast<int8_t>(c.mode);
    viewZoom = c.from;
    StepViewZoom();
    EXPECT_NEAR(viewZoom, c.to, 1e-9) << c.mode << " " << c.from;
    EXPECT_EQ(eventZoomMode, c.modeAfter) << c.mode << " " << c.from;
  }
  // A whole zoom-out from 1.0 ends exactly on 0.75.
  eventZoomMode = -2;
  viewZoom = 1.0;
  int steps = 0;
  while (eventZoomMode != 0 && steps < 100) {
    StepViewZoom();
    ++steps;
  }
  EXPECT_EQ(viewZoom, 0.75);
  EXPECT_GE(steps, 25);
  EXPECT_LE(steps, 26);
  viewZoom = 1.0;
}

TEST_F(EventScene, TimelineSavesTheViewHoldsForTheConversationAndRestores) {
  int32_t frame = stageFrame + 1;  // the entering frame's update counts too
  Enter(99);
  EXPECT_EQ(eventTimer, -120);
  EXPECT_EQ(eventReturnScene, 0);
  // The view as the scene finds it on its first frame.
  cameraX += 37.5;
  viewZoom = 0.9;
  knockbackFrames = 6;
  double camX = cameraX;
  double camY = cameraY;
  double bgX = backgroundOffsetX;
  double bgY = backgroundOffsetY;

  EventFrame();
  EXPECT_EQ(viewZoom, 1.0);
  EXPECT_EQ(knockbackFrames, 0);
  EXPECT_EQ(eventTimer, -119);
  // The entrance: 70 frames up to -50, when the conversation is queued and the timer holds at 0.
  for (int i = 1; i < 70; ++i) EventFrame();
  EXPECT_EQ(eventTimer, -50);
  EXPECT_EQ(messageSlots[0].fadeStep, 0);
  EventFrame();
  EXPECT_EQ(eventTimer, 0);
  // An unknown event talks with the diagnostic line 1, on the left panel, which ends there.
  EXPECT_EQ(messageSlots[0].messageId, 1);
  EXPECT_EQ(messageSlots[0].duration, kEventLine - 1) << "queued and counted down once";
  EXPECT_EQ(messageSlots[1].fadeStep, 0);
  for (int i = 0; i < 250; ++i) EventFrame();
  EXPECT_EQ(eventTimer, 0) << "held while a panel shows its line";
  EXPECT_EQ(messageSlots[0].duration, kEventLine - 251);
  // The line runs out and fades: the panel falls idle, the timer jumps to 40, runs on to 120.
  int rest = RunToEnd();
  EXPECT_EQ(rest, (kEventLine - 251) + (kFadeOut - 1) + 1 + 80);
  EXPECT_EQ(messageSlots[0].fadeStep, 0);
  EXPECT_EQ(scene, 0);
  EXPECT_EQ(eventRequest, 0);
  EXPECT_EQ(cameraX, camX);
  EXPECT_EQ(cameraY, camY);
  EXPECT_EQ(backgroundOffsetX, bgX);
  EXPECT_EQ(backgroundOffsetY, bgY);
  EXPECT_EQ(viewZoom, 0.9);
  EXPECT_EQ(knockbackFrames, 6);
  EXPECT_EQ(stageFrame, frame) << "the stage does not advance during an event";
  viewZoom = 1.0;
}

TEST_F(EventScene, NoConversationStillRunsTheWholeScene) {
  // During the death sequence the event's conversation stays silent: with no line shown the
  // timer leaves 0 at once and the scene still runs its entrance and exit.
  Enter(99);
  deathTimer = 5;
  EXPECT_EQ(RunToEnd(), 71 + 80);
  EXPECT_EQ(messageSlots[0].fadeStep, 0);
  EXPECT_EQ(messageSlots[1].fadeStep, 0);
  EXPECT_EQ(scene, 0);
  deathTimer = 0;
}

TEST_F(EventScene, ClickAndCtrlCutTheLineShortAndTheCutsAreRecorded) {
  Enter(99);
  for (int i = 0; i < 100; ++i) EventFrame();
  ASSERT_EQ(eventTimer, 0);
  ASSERT_GT(messageSlots[0].duration, 3000);
  int32_t clickFrame = eventSceneFrame;
  kit::headless::ButtonDownAt(kit::headless::NextPump(), 1);
  EventFrame();
  EXPECT_EQ(messageSlots[0].duration, 10) << "cut to 11, then counted down once";
  EXPECT_EQ(actionKeys.leftClick, 2) << "the click is consumed";
  kit::headless::ButtonUpAt(kit::headless::NextPump(), 1);
  ASSERT_EQ(eventRecordCount, 2);
  EXPECT_EQ(eventRecords[0].x, kEventRecordTag);
  EXPECT_EQ(eventRecords[0].y, 0);
  EXPECT_EQ(eventRecords[0].actions, stageFrame);
  EXPECT_EQ(eventRecords[1].x, kEventRecordTag);
  EXPECT_EQ(eventRecords[1].y, 1);
  EXPECT_EQ(eventRecords[1].actions, clickFrame);
  // A second line, cut by a held Ctrl; while nothing is left to cut Ctrl records nothing.
  QueueMessage(3, 500);
  ASSERT_EQ(messageSlots[1].duration, 500);
  kit::headless::KeyDownAt(kit::headless::NextPump(), 29);
  int32_t ctrlFrame = eventSceneFrame;
  for (int i = 0; i < 5; ++i) EventFrame();
  EXPECT_EQ(messageSlots[1].duration, 6);
  EXPECT_EQ(eventRecordCount, 3);
  EXPECT_EQ(eventRecords[2].actions, ctrlFrame);
  kit::headless::KeyUpAt(kit::headless::NextPump(), 29);
  RunToEnd();
  EXPECT_EQ(scene, 0);
}

TEST_F(EventScene, ACutTheRecordingCannotHoldIsNotMade) {
  eventRecordCount = kEventRecordCapacity - 1;  // no room for a start and a cut
  Enter(99);
  for (int i = 0; i < 100; ++i) EventFrame();
  kit::headless::ButtonDownAt(kit::headless::NextPump(), 1);
  EventFrame();
  EXPECT_GT(messageSlots[0].duration, 2800);
  EXPECT_EQ(eventRecordCount, kEventRecordCapacity - 1);
  eventRecordCount = 0;
}

TEST_F(EventScene, PlaybackCutsOnTheRecordedFramesAndIgnoresLiveInput) {
  // The loaded stage: frames up to stageFrame, then the records of one event at stage frame
  // s + 1 with a cut on its scene frame 150.
  int32_t s = stageFrame;
  ClearReplayFrames();
  for (int32_t i = 0; i <= s; ++i) replayFrames[static_cast<size_t>(i)] = {400, 300, 0};
  auto at = static_cast<size_t>(s + 1);
  replayFrames[at] = {kEventRecordTag, 0, s + 1};
  replayFrames[at + 1] = {kEventRecordTag, 1, 150};
  replayFrames[at + 2] = {-3, -3, -3};
  int32_t first = 0;
  int32_t end = 0;
  FindEventCutRecords(s + 1, first, end);
  EXPECT_EQ(first, s + 2);
  EXPECT_EQ(end, s + 3);
  FindEventCutRecords(s + 7, first, end);
  EXPECT_EQ(first, end) << "no records for an event that did not start there";

  Enter(99);
  eventReturnScene = 22;
  while (eventSceneFrame < 120) EventFrame();
  // Clicks and Ctrl while a replay plays cut nothing.
  kit::headless::ButtonDownAt(kit::headless::NextPump(), 1);
  kit::headless::KeyDownAt(kit::headless::NextPump(), 29);
  EventFrame();
  EXPECT_GT(messageSlots[0].duration, 2000);
  while (eventSceneFrame < 150) EventFrame();
  EXPECT_GT(messageSlots[0].duration, 2000);
  EventFrame();  // scene frame 150: the recorded cut
  EXPECT_EQ(messageSlots[0].duration, 10);
  kit::headless::ButtonUpAt(kit::headless::NextPump(), 1);
  kit::headless::KeyUpAt(kit::headless::NextPump(), 29);
  // The line's 9 frames left after the cut's frame, its fade, the idle frame and the exit.
  EXPECT_EQ(RunToEnd(), 9 + kFadeOut + 1 + 80);
  EXPECT_EQ(scene, 22);
  ClearReplayFrames();
  scene = 0;
}

TEST_F(EventScene, PanReachesItsPointInTenFrames) {
  Enter(99);
  EventFrame();
  double x = cameraX + 120;
  double y = cameraY - 45;
  StartCameraPan(x, y);
  for (int i = 0; i < 10; ++i) EventFrame();
  EXPECT_NEAR(cameraX, x, 1e-9);
  EXPECT_NEAR(cameraY, y, 1e-9);
  EXPECT_EQ(cameraPanFrames, 0);
  EXPECT_EQ(cameraPanStepX, 0.0);
  EventFrame();
  EXPECT_NEAR(cameraX, x, 1e-9);
}

TEST_F(EventScene, MusicFadeFromALineEndsSilentUntilRestored) {
  Enter(99);
  EventFrame();
  EXPECT_EQ(eventBgmLevel, 100) << "untouched until a line starts the fade";
  EventFrame();
  EXPECT_EQ(eventBgmLevel, 100);
  eventBgmLevel = 99;  // as a line does
  for (int i = 0; i < 98; ++i) EventFrame();
  EXPECT_EQ(eventBgmLevel, 1);
  EventFrame();
  EXPECT_EQ(eventBgmLevel, 0);
  EventFrame();
  EXPECT_EQ(eventBgmLevel, 0);
  RestoreBgmAfterEvent();
  EXPECT_EQ(eventBgmLevel, 100);
  EventFrame();
  EXPECT_EQ(eventBgmLevel, 100);
}

TEST_F(EventScene, GuardianEndPlacesTheDefendPhase) {
  units[0].vx = 2345.0;
  units[0].alive = 1;  // the egg
  units[1].alive = 1;
  viewZoom = 0.8;
  Enter(5);
  // Vovizer's conversation has 47 lines. The first is cut on the frame it is queued (the 71st),
  // each of the others on the frame after; the last then shows its 9 frames and fades out.
  constexpr int kLines = 47;
  EventFrame();
  EXPECT_EQ(playerX, 8950.0);
  EXPECT_EQ(playerY, 8600.0);
  EXPECT_EQ(1 + RunToEndHoldingCtrl(), 71 + (kLines - 1) + 9 + kFadeOut + 1 + 80);
  EXPECT_EQ(eventRecordCount, 1 + kLines) << "the start and one cut a line";
  EXPECT_EQ(scene, 0);
  EXPECT_EQ(cameraX, 8800.0);
  EXPECT_EQ(cameraY, 8600.0);
  EXPECT_EQ(viewZoom, 1.0);
  EXPECT_EQ(objectiveType, 1);
  EXPECT_EQ(effects[kObjectiveBannerSlot].type, 36);
  EXPECT_EQ(effects[kObjectiveBannerSlot].sprite, 1);
  EXPECT_EQ(effects[kDefendBarSlot].type, 35);
  EXPECT_EQ(effects[kDefendBarSlot].frame, 150);
  EXPECT_EQ(timeLeft, 300);
  EXPECT_EQ(clockRunning, 1);
  EXPECT_EQ(playerScreenX, 400);
  EXPECT_EQ(playerScreenY, 300);
  // The guardian's landing pushed the player west; nothing else moves the player.
  EXPECT_LT(playerX, 8950.0);
  EXPECT_EQ(playerY, 8600.0);
  EXPECT_EQ(units[1].alive, 0);
  EXPECT_EQ(units[0].life, 7345);
  EXPECT_EQ(knockbackFrames, 0);
  EXPECT_EQ(eventRequest, 0);
}

TEST_F(EventScene, MaskDefeatEndGivesCoinsOnlyForABeatenRivalAboveEasy) {
  struct Case {
    int phase2;
    uint8_t difficulty;
    int coins;
  };
  const Case cases[] = {{1, 111, 27}, {0, 111, 0}, {1, 62, 0}, {1, 17, 27}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.phase2 << " " << int{c.difficulty});
    items.fill({});
    scene = 0;
    difficultyCode = c.difficulty;
    stagePhase2 = static_cast<int8_t>(c.phase2);
    units[0].alive = 1;
    units[0].visible = 1;
    targetsLeft = 3;
    Enter(21);
    RunToEndHoldingCtrl();
    int coins = 0;
    for (const Item& item : items) coins += item.active != 0 ? 1 : 0;
    EXPECT_EQ(coins, c.coins);
    EXPECT_EQ(units[0].alive, 0);
    EXPECT_EQ(targetsLeft, 2);
  }
  difficultyCode = 111;
}

}  // namespace
