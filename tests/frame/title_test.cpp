#include "frame/title.h"

#include <gtest/gtest.h>

#include "frontend/high_score_screen.h"
#include "frontend/high_scores.h"

#include "frame/headless_fixture.h"
#include "frame/sound_table.h"
#include "frame/title_run.h"
#include "kit/sound.h"
#include "support/archive_folders.h"
#include "world/stage.h"
#include "world/vitals.h"

namespace game {
namespace {

using testutil::TitleRun;

TEST_F(TitleRun, StartUpEntersTheTitleMenuFadingInFromFifty) {
  EXPECT_EQ(scene, 130);
  EXPECT_EQ(nextScene, 130);
  EXPECT_EQ(fadeLevel, 50);
  EXPECT_EQ(fadeMode, 0);
  EXPECT_GT(titleImage, 0);
  EXPECT_GT(titleLogoImage, 0);
  EXPECT_GT(askImages[0], 0);
  EXPECT_GT(loadingImage, 0);
  EXPECT_GT(mouseGreenImage[3], 0);
  EXPECT_TRUE(kit::headless::MessageBoxes().empty());
  EXPECT_EQ(kit::ProcessWindowMessages(), 0);  // no quit was asked for
}

TEST_F(TitleRun, IdleCountStartsTheDemoAfterTheConfiguredSecondsAndAClickResetsIt) {
  demoIdleSeconds = 10;
  Frames(300);
  EXPECT_EQ(titleIdleFrames, 300);
  MoveTo(700, 100);  // away from the menu: the click chooses nothing
  Frame();
  LeftClick();
  Frame();
  EXPECT_EQ(titleIdleFrames, 1);  // reset by the click, then this frame counted
  RightClick();
  Frames(2);
  EXPECT_EQ(titleIdleFrames, 2);
  EXPECT_EQ(scene, 130);
  Frames(598);
  EXPECT_EQ(titleIdleFrames, 600);
  Frame();  // the first frame past 10 s x 60: the count begins again and the demo starts
  EXPECT_EQ(titleIdleFrames, 0);
  EXPECT_EQ(scene, 22);
  EXPECT_EQ(demoPlaying, 1);
  EXPECT_EQ(stageNumber, 2);  // the built-in demo starts at stage 2
}

TEST_F(TitleRun, BrightnessFollowsTheFadeAndTheSceneSwitchesAtSixty) {
  // A white title picture shows the brightness of each frame in its pixels.
  titleImage = testutil::SolidImage(800, 600, kit::MakeColor(255, 255, 255));
  titleLogoImage = -1;
  MoveTo(400, 300);
  const struct {
    int frame;
    int level;  // fadeLevel at the frame's start
    int red;
  } fadeIn[] = {{1, 50, 0}, {2, 49, 5}, {26, 25, 127}, {50, 1, 249}, {51, 0, 255}, {60, 0, 255}};
  int frame = 0;
  for (auto c : fadeIn) {
    while (frame < c.frame - 1) {
      Frame();
      ++frame;
    }
    EXPECT_EQ(fadeLevel, c.level) << "frame " << c.frame;
    Frame();
    ++frame;
    EXPECT_EQ(Red(700, 100), c.red) << "frame " << c.frame;
  }

  // STORY MODE fades the title out by 2 a frame from 1 and switches on the frame it reaches 60.
  MoveTo(ItemX(1), ItemY(1));
  Frame();
  LeftClick();
  Frame();
  EXPECT_EQ(nextScene, 131);
  EXPECT_EQ(fadeMode, 1);
  EXPECT_EQ(fadeLevel, 3);
  EXPECT_EQ(screenEnterTimer, 39);
  EXPECT_EQ(storyMode, 1);
  Frames(28);
  EXPECT_EQ(fadeLevel, 59);
  EXPECT_EQ(scene, 130);
  Frame();
  EXPECT_EQ(Red(700, 100), 0);  // 255 - 59 x 5.1 is below 0
  EXPECT_EQ(fadeLevel, 60);
  EXPECT_EQ(scene, 131);
  EXPECT_EQ(fadeMode, 2);
  EXPECT_EQ(screenEnterTimer, 10);
  // The mode screen fades in by 4 a frame.
  Frame();
  EXPECT_EQ(fadeLevel, 56);
  EXPECT_EQ(characterSlide, 15);  // set to 16 at timer 10, one step taken
  Frames(14);
  EXPECT_EQ(fadeLevel, 0);
}

TEST_F(TitleRun, RightClickDuringTheFadeOutReturnsToTheMenu) {
  MoveTo(ItemX(1), ItemY(1));
  Frame();
  LeftClick();
  Frame();
  Frames(5);
  ASSERT_EQ(nextScene, 131);
  kit::StopSound(seCancel);
  RightClick();
  Frame();
  EXPECT_EQ(scene, 130);
  EXPECT_EQ(nextScene, 130);
  EXPECT_EQ(storyMode, 0);
  EXPECT_EQ(fadeMode, 2);
  EXPECT_EQ(kit::IsSoundPlaying(seCancel), 1);
  Frames(40);
  EXPECT_EQ(scene, 130);
  EXPECT_EQ(fadeLevel, 0);
}

TEST_F(TitleRun, HoverHighlightsAnItemWithTheSelectSound) {
  Frames(2);
  EXPECT_EQ(hoveredMenuItem, 0);
  for (int item = 1; item <= 6; ++item) {
    kit::StopSound(seSelect);
    MoveTo(ItemX(item), ItemY(item));
    Frame();
    EXPECT_EQ(hoveredMenuItem, item);
    EXPECT_EQ(kit::IsSoundPlaying(seSelect), 1) << item;
  }
  // The hit box's edges: x + 2 .. x + w and y + 2 .. y + 24.
  const struct {
    int dx, dy;
    int hovered;
  } edges[] = {{2, 2, 3}, {94, 24, 3}, {1, 10, 0}, {95, 10, 0}, {10, 1, 0}, {10, 25, 0}};
  for (auto e : edges) {
    MoveTo(TitleMenuItemX(3) + e.dx, TitleMenuItemY(3) + e.dy);
    Frame();
    EXPECT_EQ(hoveredMenuItem, e.hovered) << e.dx << "," << e.dy;
  }
}

TEST_F(TitleRun, EachItemLeadsToItsScene) {
  const struct {
    int item;
    int sceneAtOnce;  // the scene right after the click frame
    int nextSceneAfter;
    uint8_t story;
  } cases[] = {
      {1, 130, 131, 1}, {2, 130, 131, 0}, {3, 134, 130, 0}, {4, 132, 130, 0}, {5, 140, 130, 0}};
  for (auto c : cases) {
    Frames(2);
    demoPlaying = 1;
    highScorePage = 0;
    screenIntroCounter = 9;
    ClickOn(ItemX(c.item), ItemY(c.item));
    EXPECT_EQ(scene, c.sceneAtOnce) << "item " << c.item;
    EXPECT_EQ(nextScene, c.nextSceneAfter) << "item " << c.item;
    EXPECT_EQ(demoPlaying, 0);
    if (c.item <= 2) {
      EXPECT_EQ(storyMode, c.story);
      EXPECT_EQ(modeMouseGuide, 1);  // the default bindings are the mouse layout
      Frames(29);
      EXPECT_EQ(scene, 131) << "item " << c.item;
    }
    if (c.item == 3 || c.item == 5) {
      EXPECT_EQ(screenIntroCounter, 0);
      Frame();
      EXPECT_EQ(screenIntroCounter, 1);  // the list's intro counts from the click
    }
    if (c.item == 5) {
      EXPECT_EQ(highScorePage, 1);
    }
    // The screens behind 132, 134 and 140 are not there yet: their frames run without harm.
    Frames(5);
    EXPECT_EQ(scene, c.item <= 2 ? 131 : c.sceneAtOnce);
    TearDown();
    SetUp();
  }
}

// A click whose press and release arrive together (a touchpad tap) at either pump of a frame:
// the first item starts story mode, and the click counts exactly once.
TEST_F(TitleRun, AClickPressedAndReleasedInOnePumpStartsStoryModeOnce) {
  for (int pumpOfFrame : {0, 1}) {  // 0 the loop's check before the frame, 1 the frame's end
    SCOPED_TRACE(pumpOfFrame);
    Frames(2);
    MoveTo(ItemX(1), ItemY(1));
    Frame();
    const int at = kit::headless::NextPump() + pumpOfFrame;
    kit::headless::ButtonDownAt(at, 1);
    kit::headless::ButtonUpAt(at, 1);
    Frame();
    if (pumpOfFrame == 1) {
      EXPECT_EQ(nextScene, 130) << "the click comes after this frame's poll";
      Frame();
    }
    EXPECT_EQ(storyMode, 1);
    EXPECT_EQ(nextScene, 131);
    EXPECT_EQ(actionKeys.leftClick, 1);
    Frame();
    EXPECT_EQ(actionKeys.leftClick, 0);
    TearDown();
    SetUp();
  }
}

TEST_F(TitleRun, ScoreItemOpensTheHighScoresAndARightClickReturns) {
  ClickOn(ItemX(5), ItemY(5));
  ASSERT_EQ(scene, 140);
  EXPECT_EQ(highScorePage, 1);
  // The cursor-right key held slides one page per 20 frames, up to HARD.
  kit::headless::KeyDownAt(kit::headless::NextPump(), 205);
  Frame();
  EXPECT_EQ(highScoreSlideFrames, 20);
  Frames(19);
  EXPECT_EQ(highScorePage, 1);
  Frame();
  EXPECT_EQ(highScorePage, 2);
  EXPECT_DOUBLE_EQ(highScoreSlideOffset, -800.0);
  Frames(30);
  EXPECT_EQ(highScorePage, 2);
  EXPECT_EQ(highScoreSlideFrames, 0);
  kit::headless::KeyUpAt(kit::headless::NextPump(), 205);
  // The cursor-left key goes back one page.
  kit::headless::TapKeyAt(kit::headless::NextPump(), 203);
  Frames(25);
  EXPECT_EQ(highScorePage, 1);
  MoveTo(400, 380);
  RightClick();
  Frame();
  EXPECT_EQ(highScoreExitCounter, 1);
  Frames(19);
  EXPECT_EQ(scene, 140);
  Frame();
  EXPECT_EQ(scene, 130);
  EXPECT_EQ(highScoreExitCounter, 0);
}

TEST_F(TitleRun, QuitEndsTheMainLoop) {
  kit::headless::MouseMoveAt(1, ItemX(6), ItemY(6));
  kit::headless::ClickAt(5, 1);
  kit::headless::CloseWindowAt(400);  // only reached if QUIT failed
  RunMainLoop();
  // Frame 3 sees the click; the loop's check after it (pump 7) stops.
  EXPECT_EQ(kit::headless::PumpCount(), 7);
  EXPECT_EQ(kit::ProcessWindowMessages(), -1);
}

TEST_F(TitleRun, StageWipeFadesTheCaptureForThirtyFramesWithoutFadeOrCursorThenStartsTheStage) {
  FreeCapturedScreen();
  capturedScreen = testutil::SolidImage(800, 600, kit::MakeColor(255, 255, 255));
  scene = 150;
  stageWipeFrames = 0;
  stageNumber = 1;
  difficultyCode = 111;
  character = 1;
  mainShotChoice = {0, 1};
  fadeLevel = 0;
  fadeMode = 1;  // would raise the level if the fade stepped
  MoveTo(400, 300);
  for (int n = 0; n < 30; ++n) {
    Frame();
    EXPECT_EQ(stageWipeFrames, n + 1);
    EXPECT_EQ(Red(10, 10), static_cast<int>((30 - n) * 8.3)) << n;
    EXPECT_EQ(Red(400, 10), Red(10, 10)) << "no cursor line on frame " << n;
    EXPECT_EQ(fadeLevel, 0);
    EXPECT_EQ(scene, 150);
  }
  Frame();
  EXPECT_EQ(scene, 0);
  EXPECT_EQ(stageFrame, 0);
  auto settings = testutil::ReadBytes("setting.ini");
  ASSERT_EQ(settings.size(), 30u);
  EXPECT_EQ(settings[3], 1);
  EXPECT_EQ(settings[4], 0x08);  // pilot 1's main shot choice
  Frame();
  EXPECT_EQ(stageFrame, 1);  // the stage runs
}

TEST_F(TitleRun, ReturnToTitleGoesWhereTheLeftSceneLeads) {
  const struct {
    int from;
    uint8_t demo;
    int scene;
  } cases[] = {{0, 0, 133}, {22, 0, 134}, {22, 1, 130}, {9, 0, 9}};
  for (auto c : cases) {
    scene = static_cast<uint8_t>(c.from);
    nextScene = 131;
    demoPlaying = c.demo;
    fadeLevel = 121;
    fadeMode = 3;
    ReturnToTitle(c.from);
    EXPECT_EQ(scene, c.scene) << c.from << "/" << int(c.demo);
    EXPECT_EQ(nextScene, 130);
    EXPECT_EQ(fadeMode, 2);
    EXPECT_EQ(fadeLevel, 50);
    EXPECT_EQ(bgmHandle, 0);
    EXPECT_GT(titleImage, 0);  // the title pictures are loaded again
  }
}

TEST_F(TitleRun, StartStageContinuesARunAndAnUnloadableReplayGoesBackToTheTitle) {
  // The next stage of a normal run.
  stageScores.fill(-1);
  shieldBreakCount = 3;
  missilesEvaded = 4;
  missilesShotDown = 5;
  difficultyCode = 17;
  stageNumber = 1;
  LoadPlayAssets();
  InitStage(difficultyCode, 1);
  StartStage(0, 3);
  EXPECT_EQ(scene, 0);
  EXPECT_EQ(stageNumber, 3);
  EXPECT_EQ(stageScores[3], 0);
  EXPECT_EQ(stageScores[2], -1);
  EXPECT_EQ(shieldBreakCount, 0);
  EXPECT_EQ(missilesEvaded, 0);
  EXPECT_EQ(missilesShotDown, 0);

  // A replay whose next stage cannot be loaded: the replay list, or the title menu after the demo.
  for (uint8_t demo : {0, 1}) {
    demoPlaying = demo;
    scene = 22;
    stageNumber = 2;
    StartStage(1, 3);
    EXPECT_EQ(scene, demo ? 130 : 134);
    EXPECT_EQ(stageNumber, 2);  // no stage was started
    EXPECT_EQ(fadeLevel, 50);
    Frames(3);
    EXPECT_EQ(scene, demo ? 130 : 134);
  }
}

// Missing data at start-up: the program tells the user in window mode and ends before its first
// frame.
class TitleDataRobust : public testutil::HeadlessFrame {};

TEST_F(TitleDataRobust, MissingTitlePictureOrPlainFolderEndsTheProgramWithAMessage) {
  const struct {
    bool archive;
    bool plainFolder;
    std::vector<std::string> texts;
  } cases[] = {
      {false, true, {"RES.tvlファイルが破損しているか、見つかりません。"}},
      {true, false, {"パッチが正しくあたっていないようです。"}},
      {false,
       false,
       {"RES.tvlファイルが破損しているか、見つかりません。",
        "パッチが正しくあたっていないようです。"}},
  };
  for (const auto& c : cases) {
    testutil::TempWorkDir folder;
    testutil::LayOutGameFolder(c.archive, c.plainFolder);
    testutil::ResetProcessGlobals();
    RegisterArchiveLayerWithKit();
    kit::headless::SetLauncherScript(
        {kit::headless::LauncherStep::Click(1), kit::headless::LauncherStep::Click(2)});
    kit::headless::CloseWindowAt(50);
    char commandLine[] = "";
    // Missing data ends the program with a failure status.
    EXPECT_EQ(WinMain(nullptr, nullptr, commandLine, SW_SHOWNORMAL), kExitDataLoadFailed);
    const auto& boxes = kit::headless::MessageBoxes();
    ASSERT_EQ(boxes.size(), c.texts.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_EQ(boxes[i].text, c.texts[i]);
      EXPECT_EQ(boxes[i].caption, "データロード失敗");
    }
    EXPECT_EQ(kit::IsWindowed(), 1);  // full screen was chosen; the message needs the window
    EXPECT_EQ(kit::headless::PresentCount(), 0);  // the loop ended before its first frame
    EXPECT_EQ(kit::headless::PumpCount(), 1);
    kit::RegisterArchiveLayer(nullptr, nullptr, nullptr);
    kit::SetStreamTable(kit::PlainStreamTable());
  }
}

TEST_F(TitleDataRobust, AnEmptyCutRandomOrSharedFoldersArchiveEndsTheStartWithAMessage) {
  for (const char* what : {"empty", "cut", "random", "shared"}) {
    SCOPED_TRACE(what);
    testutil::TempWorkDir folder;
    testutil::LayOutGameFolder(true, false);
    const auto size = std::filesystem::file_size("RES.tvl");
    // The title picture comes first in the archive: only the start check sees a cut file.
    if (std::string(what) == "random") {
      std::vector<unsigned char> bytes(static_cast<size_t>(size));
      uint32_t x = 99;
      for (auto& b : bytes) b = static_cast<unsigned char>((x = x * 1103515245u + 12345u) >> 24);
      testutil::WriteBytes("RES.tvl", bytes);
    } else if (std::string(what) == "shared") {
      testutil::WriteBytes("RES.tvl", testutil::ShareRootFolders(testutil::ReadBytes("RES.tvl")));
    } else {
      std::filesystem::resize_file("RES.tvl", std::string(what) == "empty" ? 0 : size * 9 / 10);
    }
    testutil::ResetProcessGlobals();
    RegisterArchiveLayerWithKit();
    kit::headless::SetLauncherScript(
        {kit::headless::LauncherStep::Click(1), kit::headless::LauncherStep::Click(2)});
    kit::headless::CloseWindowAt(50);
    char commandLine[] = "";
    EXPECT_EQ(WinMain(nullptr, nullptr, commandLine, SW_SHOWNORMAL), kExitDataLoadFailed);
    const auto& boxes = kit::headless::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "RES.tvlファイルが破損しているか、見つかりません。");
    EXPECT_EQ(boxes[0].caption, "データロード失敗");
    EXPECT_EQ(kit::headless::PresentCount(), 0);
    kit::RegisterArchiveLayer(nullptr, nullptr, nullptr);
    kit::SetStreamTable(kit::PlainStreamTable());
  }
}

TEST_F(TitleDataRobust, AKitThatCannotStartEndsTheProgramWithAFailureStatus) {
  testutil::TempWorkDir folder;
  testutil::LayOutGameFolder(true, true);
  testutil::ResetProcessGlobals();
  kit::headless::SetLauncherScript(
      {kit::headless::LauncherStep::Click(1), kit::headless::LauncherStep::Click(2)});
  kit::headless::SetKitStartFails(true);
  char commandLine[] = "";
  EXPECT_EQ(WinMain(nullptr, nullptr, commandLine, SW_SHOWNORMAL), -1);
  const auto& boxes = kit::headless::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "ゲームの初期化に失敗しました。");
  EXPECT_EQ(boxes[0].caption, "initialize failed");
  EXPECT_EQ(kit::IsWindowed(), 1);
  EXPECT_EQ(kit::headless::PresentCount(), 0);
  kit::headless::SetKitStartFails(false);
}

}  // namespace
}  // namespace game
