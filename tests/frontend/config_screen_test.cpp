#include "frontend/config_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/fighters.h"
#include "frame/file_size_limit.h"
#include "frame/fonts.h"
#include "frame/frame_pacing.h"
#include "frame/globals.h"
#include "frame/headless_fixture.h"
#include "frame/input.h"
#include "frame/temp_dir.h"
#include "frame/title_cursor.h"
#include "frontend/config_help_texts.h"
#include "frontend/settings.h"
#include "kit/graphics.h"
#include "kit/raster.h"

namespace game {
namespace {

// The screen's frame as the title loop runs it, with the pointer, the click counters and the
// pressed keys given.
class ConfigScreen : public testutil::HeadlessFrame {
 protected:
  void SetUp() override {
    HeadlessFrame::SetUp();
    auto defaults = DefaultSettingsBytes();
    testutil::WriteBytes("setting.ini",
                         std::vector<unsigned char>(defaults.begin(), defaults.end()));
    LoadSettings();
    scene = 132;
    nextScene = 132;
    LoadConfigImages();
  }
  void TearDown() override {
    LoadConfigImages();
    HeadlessFrame::TearDown();
  }
  // One frame with the pointer at (x, y), the click counters and, optionally, one key held.
  void Frame(int x, int y, int left = 0, int right = 0, int key = -1) {
    mouseX = static_cast<int16_t>(x);
    mouseY = static_cast<int16_t>(y);
    actionKeys.leftClick = static_cast<uint8_t>(left);
    actionKeys.rightClick = static_cast<uint8_t>(right);
    keyState.fill(0);
    if (key >= 0) keyState[static_cast<size_t>(key)] = 1;
    if (left != 0) keyState[240] = 1;
    if (right != 0) keyState[241] = 1;
    UpdateConfigScreen();
    DrawConfigScreen();
  }
  static int RowY(int row) { return 80 + 40 * (row - 1) + 12; }
  // Selects a row with a click and lets the button go.
  void SelectRow(int row) {
    Frame(600, RowY(row), 1);
    Frame(600, RowY(row), 2);
    Frame(600, RowY(row));
  }
};

TEST_F(ConfigScreen, KeyCaptureBindsNamedKeysOnly) {
  SelectRow(5);
  ASSERT_EQ(configSelectedRow, 5);
  EXPECT_EQ(keyBindings[4], 17);  // selecting does not rebind
  Frame(600, 300, 0, 0, 30);      // "A"
  EXPECT_EQ(keyBindings[4], 30);
  Frame(600, 300, 0, 0, 17);  // "W"
  EXPECT_EQ(keyBindings[4], 17);
  EXPECT_STREQ(keyBindingNames[4], "W");
  EXPECT_STREQ(keyBindingNames[4], KeyCodeName(17));
  // A code without a name changes nothing.
  ASSERT_STREQ(KeyCodeName(0), "無効なキー");
  Frame(600, 300, 0, 0, 0);
  EXPECT_EQ(keyBindings[4], 17);
  EXPECT_EQ(configSelectedRow, 5);
}

TEST_F(ConfigScreen, ClickingTheSelectedRowAgainBindsTheLeftButton) {
  SelectRow(4);
  EXPECT_EQ(keyBindings[3], 47);
  Frame(600, RowY(4), 1);
  EXPECT_EQ(keyBindings[3], 240);
  // Clicking another row only moves the selection, while the button stays down.
  Frame(600, RowY(2), 1);
  Frame(600, RowY(2), 2);
  EXPECT_EQ(configSelectedRow, 2);
  EXPECT_EQ(keyBindings[1], 242);
}

TEST_F(ConfigScreen, RightClickCancelsCaptureAndMovesTheCursorToBack) {
  SelectRow(3);
  Frame(200, 300, 0, 1);
  EXPECT_EQ(configSelectedRow, 0);
  EXPECT_EQ(cursorEaseTimer, 30);
  EXPECT_DOUBLE_EQ(easedCursorX, 200.0);
  EXPECT_EQ(scene, 132);
  // On the selected row a right click binds the right button instead.
  SelectRow(3);
  Frame(600, RowY(3), 0, 1);
  EXPECT_EQ(configSelectedRow, 3);
  EXPECT_EQ(keyBindings[2], 241);
}

TEST_F(ConfigScreen, HoveringAButtonCancelsCapture) {
  for (auto [x, y] : {std::pair{400, 570}, std::pair{200, 230}, std::pair{600, 540}}) {
    SelectRow(6);
    ASSERT_EQ(configSelectedRow, 6);
    Frame(x, y);
    EXPECT_EQ(configSelectedRow, 0) << x << "," << y;
    EXPECT_NE(configHoveredButton, 0);
  }
}

TEST_F(ConfigScreen, SlidersClampAndDensityIsEven) {
  struct Case {
    int mouseX;
    int volume;
    int density;
  };
  for (Case c : {Case{100, 0, 0}, Case{154, 0, 0}, Case{200, 46, 44}, Case{298, 144, 200},
                 Case{799, 144, 200}}) {
    // BGM knob: grab it where it stands, then drag.
    Frame(154 + bgmVolume, 115);
    Frame(154 + bgmVolume, 115, 1);
    Frame(c.mouseX, 115, 2);
    EXPECT_EQ(bgmVolume, c.volume) << c.mouseX;
    Frame(c.mouseX, 115);
    Frame(154 + seVolume, 165);
    Frame(154 + seVolume, 165, 1);
    Frame(c.mouseX, 165, 2);
    EXPECT_EQ(seVolume, c.volume) << c.mouseX;
    Frame(c.mouseX, 165);
    int knob = 179 + crosshairDensity / 2;
    Frame(knob, 355);
    Frame(knob, 355, 1);
    Frame(c.mouseX, 355, 2);
    EXPECT_EQ(crosshairDensity, c.density) << c.mouseX;
    Frame(c.mouseX, 355);
  }
  // A knob not grabbed does not follow the pointer.
  bgmVolume = 10;
  Frame(300, 115, 1);
  Frame(320, 115, 2);
  EXPECT_EQ(bgmVolume, 10);
}

TEST_F(ConfigScreen, FrameSkipCyclesAndMouseConfinementToggles) {
  const int expected[] = {1, 2, 3, 0, 1};
  for (int m : expected) {
    Frame(200, 425, 1);
    EXPECT_EQ(frameSkipMode, m);
    Frame(200, 425);
  }
  frameSkipMode = 9;  // only a damaged file holds this
  Frame(200, 425, 1);
  EXPECT_EQ(frameSkipMode, 0);
  Frame(200, 487, 1);
  EXPECT_EQ(mouseConfine, 1);
  Frame(200, 487);
  Frame(200, 487, 1);
  EXPECT_EQ(mouseConfine, 0);
}

TEST_F(ConfigScreen, ResetButtons) {
  bgmVolume = 3;
  seVolume = 140;
  keyBindings.fill(30);
  Frame(200, 230, 1);
  EXPECT_EQ(bgmVolume, 74);
  EXPECT_EQ(seVolume, 74);
  EXPECT_EQ(keyBindings[0], 30);
  Frame(600, 540, 1);
  const std::array<uint8_t, 11> defaults{240, 242, 241, 47, 17, 31, 32, 30, 57, 19, 1};
  EXPECT_EQ(keyBindings, defaults);
  EXPECT_STREQ(keyBindingNames[4], KeyCodeName(17));
}

TEST_F(ConfigScreen, LeavingSavesEverythingAndFreesThePictures) {
  SelectRow(5);
  Frame(600, 300, 0, 0, 30);
  Frame(154 + bgmVolume, 115);
  Frame(154 + bgmVolume, 115, 1);
  Frame(254, 115, 2);
  Frame(254, 115);
  Frame(254, 300);  // off the knob, so that the next click does not drag it
  Frame(200, 425, 1);
  Frame(200, 425);
  Frame(200, 487, 1);
  Frame(200, 487);
  for (bool rightClick : {false, true}) {
    scene = 132;
    LoadConfigImages();
    // Pictures as a visit holds them (the test folder has no data set).
    std::vector<int> held;
    for (int& image : manualImages) {
      image = testutil::SolidImage(4, 4, 0xFFFFFF);
      held.push_back(image);
    }
    meleeManualImage = testutil::SolidImage(4, 4, 0xFFFFFF);
    held.push_back(meleeManualImage);
    Frame(400, 570, rightClick ? 0 : 1, rightClick ? 1 : 0);
    EXPECT_EQ(scene, 130);
    EXPECT_EQ(nextScene, 130);
    EXPECT_EQ(volumeBarImage, -1);
    EXPECT_EQ(volumeKnobImage, -1);
    for (int image : manualImages) EXPECT_EQ(image, -1);
    EXPECT_EQ(meleeManualImage, -1);
    int w = 0;
    int h = 0;
    for (int image : held)
      EXPECT_EQ(kit::GetImageSize(image, &w, &h), -1) << "picture " << image << " kept";
    std::vector<unsigned char> bytes = testutil::ReadBytes("setting.ini");
    ASSERT_EQ(bytes.size(), 30u);
    EXPECT_EQ(bytes[1], 100);
    EXPECT_EQ(bytes[2], 74);
    EXPECT_EQ(bytes[5 + 4], 30);
    EXPECT_EQ(bytes[24], 1);
    EXPECT_EQ(bytes[25], 1);
  }
}

// Red text pixels in the free corner left of the back button, where a failed save is told.
int FailureLinePixels() {
  int n = 0;
  for (int y = 516; y < 560; ++y) {
    for (int x = 60; x < 335; ++x) {
      const uint32_t p = kit::BackBuffer()[static_cast<size_t>(y * 800 + x)];
      const int r = static_cast<int>((p >> 16) & 0xFF);
      const int g = static_cast<int>((p >> 8) & 0xFF);
      if (r > 160 && g < r - 60) ++n;
    }
  }
  return n;
}

// Leaving with a disk that cannot take the settings: the screen stays and says so (not only a
// sound), the old file is kept; leaving again goes back to the title even if that save fails too.
TEST_F(ConfigScreen, ASaveThatFailsIsToldAndTheNextLeaveGoes) {
  CreateFontsAndColours();
  const std::vector<unsigned char> before = testutil::ReadBytes("setting.ini");
  Frame(200, 425, 1);  // frame skip to weak: something to save
  Frame(200, 425);
  Frame(400, 570);
  EXPECT_LT(FailureLinePixels(), 20);
  for (bool rightClick : {false, true}) {
    SCOPED_TRACE(rightClick ? "right click" : "left click");
    LoadConfigImages();
    scene = 132;
    nextScene = 132;
    {
      testutil::FileSizeLimit full(16);
      ASSERT_TRUE(full.ok());
      Frame(400, 570, rightClick ? 0 : 1, rightClick ? 1 : 0);
    }
    EXPECT_EQ(scene, 132);
    EXPECT_EQ(testutil::ReadBytes("setting.ini"), before);
    Frame(400, 570, rightClick ? 0 : 2, rightClick ? 2 : 0);
    Frame(400, 570);
    EXPECT_GT(FailureLinePixels(), 100);
    {
      testutil::FileSizeLimit full(16);
      Frame(400, 570, rightClick ? 0 : 1, rightClick ? 1 : 0);
    }
    EXPECT_EQ(scene, 130);
    EXPECT_EQ(testutil::ReadBytes("setting.ini"), before);
  }
}

TEST(ConfigHelpTexts, EveryRowAndOptionHasText) {
  for (const HelpText& t : keyHelpTexts) {
    ASSERT_NE(t.heading, nullptr);
    EXPECT_NE(t.heading[0], '\0');
    ASSERT_NE(t.lines[0], nullptr);
  }
  EXPECT_STREQ(keyHelpTexts[0].heading, "■メインショット & メレー");
  EXPECT_STREQ(keyHelpTexts[10].heading, "■一時停止");
  EXPECT_STREQ(optionHelpTexts[kOptionVolume].lines[0], "音量の調節です。");
  for (const HelpText& t : optionHelpTexts) ASSERT_NE(t.lines[0], nullptr);
}

}  // namespace
}  // namespace game
