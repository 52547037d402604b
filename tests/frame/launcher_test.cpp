#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frame/entry.h"
#include "frame/headless_fixture.h"
#include "frame/launcher.h"
#include "frontend/settings.h"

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

}  // namespace
}  // namespace game
