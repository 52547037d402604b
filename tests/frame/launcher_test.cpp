#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "frame/entry.h"
#include "frame/headless_fixture.h"
#include "frame/launcher.h"
#include "frame/title_run.h"
#include "frontend/high_scores.h"
#include "frontend/settings.h"
#include "win32/launcher_labels.h"

namespace game {
namespace {

using kit::headless::LauncherStep;
using testutil::FileExists;
using testutil::ReadBytes;
using testutil::WriteBytes;

class Launcher : public testutil::HeadlessFrame {
 protected:
  void SetUp() override {
    HeadlessFrame::SetUp();
    screenModeChoice = 0;
    launchConfirmed = 0;
    launcherWindowMode = 0;
    demoIdleSeconds = 180;
    demoRotation = -1;
    std::filesystem::create_directory("Replay");
    // The game's data, so that the title loads after the launcher (without it the title switches
    // to window mode and ends the run, as it must).
    testutil::CopyGameData();
    RegisterArchiveLayerWithKit();
  }
  void TearDown() override {
    kit::RegisterArchiveLayer(nullptr, nullptr, nullptr);
    kit::SetStreamTable(kit::PlainStreamTable());
    HeadlessFrame::TearDown();
  }
  // Runs the program with the launcher's user playing `steps`; the game window is closed after
  // a couple of frames.
  int Run(const std::vector<LauncherStep>& steps) {
    kit::headless::SetLauncherScript(steps);
    kit::headless::CloseWindowAt(4);
    char commandLine[] = "";
    return WinMain(nullptr, nullptr, commandLine, SW_SHOWNORMAL);
  }
  std::vector<unsigned char> SettingsWithByteZero(unsigned char b) {
    auto d = DefaultSettingsBytes();
    std::vector<unsigned char> bytes(d.begin(), d.end());
    bytes[0] = b;
    return bytes;
  }
};

TEST_F(Launcher, FirstStartWritesDefaultsAndRunsInAWindow) {
  WriteBytes("Replay/Ttemp", {1, 2, 3});
  EXPECT_EQ(Run({LauncherStep::Click(0), LauncherStep::Click(2)}), 0);
  auto settings = DefaultSettingsBytes();
  auto scores = DefaultScoreFileBytes();
  EXPECT_EQ(ReadBytes("setting.ini"), std::vector<unsigned char>(settings.begin(), settings.end()));
  EXPECT_EQ(ReadBytes("TVscore.dat"), std::vector<unsigned char>(scores.begin(), scores.end()));
  EXPECT_EQ(screenModeChoice, 'z');
  EXPECT_EQ(launchConfirmed, 1);
  EXPECT_EQ(scene, 130);  // InitGame ran
  EXPECT_EQ(kit::IsWindowed(), 1);
  EXPECT_FALSE(FileExists("Replay/Ttemp"));  // removed at shutdown
  EXPECT_EQ(demoIdleSeconds, 180);
  EXPECT_EQ(demoRotation, -1);
}

// Saves cut short by kill -9 leave their temporary files beside the stored ones; the next start
// removes them before anything is read, and leaves every other file alone.
TEST_F(Launcher, AStartRemovesTheTemporaryFilesOfSavesCutShort) {
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);
  const std::string ended = ".tmp" + std::to_string(child) + "_";
  const std::vector<std::string> stale = {
      "setting.ini" + ended + "0",     "TVscore.dat" + ended + "12",
      "Replay/Tre05.rpl" + ended + "1", "Replay/demo" + ended + "3",
      "ScreenShot004.bmp" + ended + "0", "おまけ.txt" + ended + "2"};
  const std::vector<std::string> kept = {"readme.txt" + ended + "0", "Replay/Tre05.rpl",
                                         "Replay/other" + ended + "0"};
  for (const std::string& name : stale) WriteBytes(name, {1, 2, 3});
  for (const std::string& name : kept) WriteBytes(name, {4, 5});
  EXPECT_EQ(Run({LauncherStep::Click(0), LauncherStep::Click(2)}), 0);
  for (const std::string& name : stale) EXPECT_FALSE(FileExists(name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(FileExists(name)) << name;
}

// A score file one byte short keeps the story progress and the player's scores through a start.
TEST_F(Launcher, AShortScoreFileKeepsTheProgressAndScores) {
  auto scores = DefaultScoreFileBytes();
  std::vector<unsigned char> own(scores.begin(), scores.end());
  own[0] = own[2] = 5;
  own[4 + 120] = 0x55;  // NORMAL's best score: 0x1355 = 4949 (written 49490 on screen)
  own[5 + 120] = 0x13;
  own.pop_back();
  WriteBytes("TVscore.dat", own);
  EXPECT_EQ(Run({LauncherStep::Click(0), LauncherStep::Click(2)}), 0);
  EXPECT_EQ(progress, 5);
  EXPECT_EQ(highScores[1][0].score, 4949);
  std::vector<unsigned char> stored = ReadBytes("TVscore.dat");
  ASSERT_EQ(stored.size(), 364u);
  EXPECT_TRUE(std::equal(own.begin(), own.begin() + 360, stored.begin()));
}

TEST_F(Launcher, StoredModeIsPreselectedAndOkKeepsIt) {
  const struct {
    unsigned char stored;
    uint8_t choice;
    int windowed;
  } cases[] = {{0, 'z', 1}, {1, 'y', 0}};
  for (auto c : cases) {
    SetUp();
    WriteBytes("setting.ini", SettingsWithByteZero(c.stored));
    EXPECT_EQ(Run({LauncherStep::Click(2)}), 0);
    EXPECT_EQ(launcherWindowMode, c.stored);
    EXPECT_EQ(screenModeChoice, c.choice);
    EXPECT_EQ(kit::IsWindowed(), c.windowed);
    EXPECT_EQ(ReadBytes("setting.ini"), SettingsWithByteZero(c.stored));
    TearDown();
  }
}

TEST_F(Launcher, NoChoiceRunsAndStoresFullScreen) {
  WriteBytes("setting.ini", SettingsWithByteZero(2));
  EXPECT_EQ(Run({LauncherStep::Click(2)}), 0);
  EXPECT_EQ(screenModeChoice, 0);
  EXPECT_EQ(kit::IsWindowed(), 0);
  EXPECT_EQ(ReadBytes("setting.ini"), SettingsWithByteZero(1));
}

TEST_F(Launcher, ChoosingAfterAnOddStoredModeStoresTheChoice) {
  WriteBytes("setting.ini", SettingsWithByteZero(2));
  EXPECT_EQ(Run({LauncherStep::Click(1), LauncherStep::Click(0), LauncherStep::Click(2)}), 0);
  EXPECT_EQ(screenModeChoice, 'z');
  EXPECT_EQ(ReadBytes("setting.ini"), SettingsWithByteZero(0));
}

TEST_F(Launcher, ClosedWithoutOkStartsNothing) {
  WriteBytes("setting.ini", SettingsWithByteZero(1));
  WriteBytes("Replay/Ttemp", {1});
  EXPECT_EQ(Run({LauncherStep::Click(0), LauncherStep::Close()}), 0);
  EXPECT_EQ(launchConfirmed, 0);
  EXPECT_EQ(scene, 25);  // InitGame never ran
  EXPECT_FALSE(kit::IsKitStarted());
  EXPECT_EQ(kit::headless::PumpCount(), 0);
  EXPECT_EQ(ReadBytes("setting.ini"), SettingsWithByteZero(1));
  EXPECT_TRUE(FileExists("Replay/Ttemp"));
  EXPECT_TRUE(FileExists("TVscore.dat"));  // made when the launcher opened
}

TEST_F(Launcher, DemoPlayFileTurnsTheRotationOn) {
  WriteBytes("demoplay.txt", {' ', '4', '5', ' ', 's', '\r', '\n', '9', '9', '\n'});
  EXPECT_EQ(Run({LauncherStep::Click(2)}), 0);
  EXPECT_EQ(demoIdleSeconds, 45);
  EXPECT_EQ(demoRotation, 0);
}

TEST_F(Launcher, EmptyDemoPlayFileGivesTheShortestWait) {
  WriteBytes("demoplay.txt", {});
  EXPECT_EQ(Run({LauncherStep::Click(2)}), 0);
  EXPECT_EQ(demoIdleSeconds, 10);
  EXPECT_EQ(demoRotation, 0);
}

// Every label of the launcher is lettered whole inside its window: each one, painted by the kit's
// painter on a canvas wide enough to hold it, ends before the window's right edge and inside its
// own box.
struct PaintedLabel {
  std::string text;
  int x, w, windowWidth;
  int right;  // the rightmost column of its letters, -1 for none
};
std::vector<PaintedLabel> paintedLabels;

void MeasuringPainter(const win32::LabelCanvas& canvas, const win32::LabelRequest& label) {
  win32::PaintLabelWithKitFont(canvas, label);
  std::vector<uint32_t> wide(static_cast<size_t>(800) * canvas.height, 0xFFFFFF);
  win32::LabelCanvas scratch{wide.data(), 800, canvas.height};
  win32::LabelRequest unbounded = label;
  unbounded.w = 800 - label.x;
  if (!label.centred) win32::PaintLabelWithKitFont(scratch, unbounded);
  else win32::PaintLabelWithKitFont(scratch, label);
  int right = -1;
  for (int y = std::max(label.y, 0); y < std::min(label.y + label.h, canvas.height); ++y) {
    for (int x = 0; x < 800; ++x) {
      if ((wide[static_cast<size_t>(y) * 800 + x] & 0xFF) < 0xC0) right = std::max(right, x);
    }
  }
  paintedLabels.push_back({label.text, label.x, label.w, canvas.width, right});
}

TEST_F(Launcher, LabelsFitWholeInTheWindow) {
  paintedLabels.clear();
  win32::SetLabelPainter(MeasuringPainter);
  EXPECT_EQ(Run({LauncherStep::Click(0), LauncherStep::Click(2)}), 0);
  win32::SetLabelPainter(win32::PaintLabelWithKitFont);
  std::set<std::string> seen;
  for (const PaintedLabel& l : paintedLabels) {
    seen.insert(l.text);
    EXPECT_GT(l.right, l.x) << l.text << " is lettered";
    EXPECT_LT(l.right, l.windowWidth - 1) << l.text << " is cut at the window's edge";
    EXPECT_LT(l.right, l.x + l.w) << l.text << " leaves its box";
  }
  EXPECT_EQ(seen, (std::set<std::string>{"800×600(ウインドウ)", "フルスクリーン", "OK"}));
}

}  // namespace
}  // namespace game
