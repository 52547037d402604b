// A whole start of the program on the headless kit: the launcher, the kit, the title, the mode
// screen and the difficulty choice, played with scripted input, into stage 1.
#include <gtest/gtest.h>

#include "frame/headless_fixture.h"
#include "frame/title_run.h"

namespace game {
namespace {

class StartGame : public testutil::HeadlessFrame {
 protected:
  void SetUp() override {
    HeadlessFrame::SetUp();
    ASSERT_TRUE(std::filesystem::exists(testutil::BuiltGameFolder() / "RES.tvl"));
    testutil::LayOutGameFolder(true, true);
    testutil::ResetProcessGlobals();
    RegisterArchiveLayerWithKit();
  }
  void TearDown() override {
    kit::RegisterArchiveLayer(nullptr, nullptr, nullptr);
    kit::SetStreamTable(kit::PlainStreamTable());
    HeadlessFrame::TearDown();
  }
  // The main loop checks its messages once before each frame and once at its end: input for
  // frame f is applied by the check before it.
  static int Before(int frame) { return 2 * frame - 1; }
  void MoveAt(int frame, int x, int y) { kit::headless::MouseMoveAt(Before(frame), x, y); }
  void ClickAt(int frame) { kit::headless::ClickAt(Before(frame), 1); }
  int Run() {
    char commandLine[] = "";
    return WinMain(nullptr, nullptr, commandLine, SW_SHOWNORMAL);
  }
};

TEST_F(StartGame, StoryModeFromTheTitleReachesStageOnePlaying) {
  // Title: STORY MODE. The title fades out over 30 frames from the click (frame 3).
  MoveAt(1, testutil::TitleItemX(1), testutil::TitleItemY(1));
  ClickAt(3);
  // Mode screen from frame 33: switch the pilot (1 -> 0), toggle pilot 0's missile, start.
  MoveAt(50, 100, 300);
  ClickAt(51);
  MoveAt(60, 580, 150);
  ClickAt(61);
  MoveAt(70, 660, 545);
  ClickAt(71);
  // The difficulty overlay is open by frame 90: NORMAL.
  MoveAt(95, 400, 300);
  ClickAt(96);
  // The wipe runs frames 97 to 126; frame 127 starts stage 1; 72 frames of play follow.
  kit::headless::CloseWindowAt(Before(200));
  kit::headless::SetLauncherScript(
      {kit::headless::LauncherStep::Click(0), kit::headless::LauncherStep::Click(2)});

  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(kit::headless::MessageBoxes().empty());
  EXPECT_EQ(scene, 0);
  EXPECT_EQ(stageNumber, 1);
  EXPECT_EQ(storyMode, 1);
  EXPECT_EQ(difficultyCode, 111);
  EXPECT_EQ(fireDelay, 60);
  EXPECT_EQ(character, 0);
  EXPECT_EQ(stageFrame, 72);
  EXPECT_EQ(kit::headless::PresentCount(), 199);
  // The chosen pilot and loadout were stored when the wipe ended.
  auto settings = testutil::ReadBytes("setting.ini");
  ASSERT_EQ(settings.size(), 30u);
  EXPECT_EQ(settings[0], 0);  // window mode, from the launcher
  EXPECT_EQ(settings[3], 0);
  EXPECT_EQ(settings[4], 0x04);  // pilot 0's missile choice
}

TEST_F(StartGame, StageSelectStartsTheChosenStageOnHard) {
  // A story progress of 2 unlocks stages 1 to 3.
  auto scores = testutil::ReadBytes("TVscore.dat");
  scores[0] = 2;
  testutil::WriteBytes("TVscore.dat", scores);
  MoveAt(1, testutil::TitleItemX(2), testutil::TitleItemY(2));
  ClickAt(3);
  MoveAt(60, 660, 545);
  ClickAt(61);  // the wheel opens; the cursor is sent to (132, 390)
  // Stage 3 lies at y = 300 + 42 (3 - 4.5) = 237 once the wheel is open; stage 4 is locked.
  MoveAt(110, 420, 279);
  ClickAt(112);  // nothing: stage 4 is beyond the progress
  MoveAt(115, 420, 237);
  ClickAt(117);
  // The overlay is open by frame 136; the cursor on HARD.
  MoveAt(140, 400, 430);
  ClickAt(141);
  // The wipe runs frames 142 to 171; frame 172 starts stage 3.
  kit::headless::CloseWindowAt(Before(180));

  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(scene, 0);
  EXPECT_EQ(stageNumber, 3);
  EXPECT_EQ(storyMode, 0);
  EXPECT_EQ(difficultyCode, 17);
  EXPECT_EQ(dodgeSkill, 0);
  EXPECT_EQ(stageFrame, 7);
  EXPECT_EQ(stageScores[0], 0);
  EXPECT_EQ(stageScores[1], -1);
  EXPECT_EQ(stageScores[3], 0);
}

}  // namespace
}  // namespace game
