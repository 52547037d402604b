#include "frame/main_loop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "frame/headless_fixture.h"
#include "frame/ui_draw.h"
#include "kit/graphics.h"
#include "kit/raster.h"

namespace game {
namespace {

using testutil::FileExists;
using testutil::ReadBytes;

class MainLoop : public testutil::HeadlessFrame {
 protected:
  // Runs one frame and returns how long it lasted on the virtual clock, start to start.
  int64_t TimedFrame() {
    int64_t before = kit::NowMs();
    RunFrame();
    return kit::NowMs() - before;
  }
};

TEST_F(MainLoop, StretchMakesExactlyOneLongFrame) {
  std::vector<int64_t> lengths;
  for (int i = 0; i < 3; ++i) lengths.push_back(TimedFrame());
  frameStretchRequest = 186;  // a shield bash during the frame before
  for (int i = 0; i < 4; ++i) lengths.push_back(TimedFrame());
  int64_t normal = lengths[1];
  EXPECT_GE(normal, 17);
  // The frame during which the request was made ends at its usual time; the next one lasts
  // 186 ms longer (202 instead of 17), then 17 returns.
  EXPECT_EQ(lengths[2], normal);
  EXPECT_EQ(lengths[3], normal);
  EXPECT_EQ(lengths[4], normal + 185);
  EXPECT_EQ(lengths[5], normal);
  EXPECT_EQ(lengths[6], normal);
  EXPECT_EQ(frameLengthMs, 17);
  EXPECT_EQ(frameSleepMs, 16);
}

TEST_F(MainLoop, EveryFrameSleepsMostOfItsLength) {
  std::vector<int64_t> lengths, slept;
  for (int i = 0; i < 60; ++i) {
    int64_t waited = kit::headless::WaitedMs();
    lengths.push_back(TimedFrame());
    slept.push_back(kit::headless::WaitedMs() - waited);
  }
  // From the second frame on, every frame is as long as the first and sleeps as long: the sleep
  // does not wear away into a busy-wait.
  for (size_t i = 1; i < lengths.size(); ++i) {
    EXPECT_EQ(lengths[i], lengths[0]) << i;
    EXPECT_EQ(slept[i], slept[0]) << i;
  }
  EXPECT_GE(slept[0], 10);
  EXPECT_LE(lengths[0] - slept[0], 7);  // the frame's own readings and the last millisecond
}

TEST_F(MainLoop, FastForwardFlipsOnlyEveryFourthStageFrame) {
  std::vector<int> presentedAt;
  for (int f = -5; f < 12; ++f) {
    stageFrame = f;
    fastForwardFlip = 1;  // as the replay scene sets it on each fast-forward frame
    int before = kit::headless::PresentCount();
    RunFrame();
    if (kit::headless::PresentCount() > before) presentedAt.push_back(f);
    EXPECT_EQ(fastForwardFlip, 0);
  }
  EXPECT_EQ(presentedAt, (std::vector<int>{1, 5, 9}));  // -3 % 4 is -3: not presented
  int before = kit::headless::PresentCount();
  RunFrame();  // no fast-forward: every frame is presented
  EXPECT_EQ(kit::headless::PresentCount(), before + 1);
}

TEST_F(MainLoop, CursorIsClampedToTheScreenInset) {
  const struct {
    int x, y, mx, my;
  } cases[] = {{0, 0, 10, 10},
               {400, 300, 400, 300},
               {800, 600, 790, 590},
               {-5000, 9999, 10, 590},
               {65536 + 50, 65536 + 60, 50, 60},  // low 16 bits
               {32768, 100, 10, 100}};            // wraps negative
  for (auto c : cases) {
    SetGameCursor(c.x, c.y);
    EXPECT_EQ(mouseX, c.mx) << c.x;
    EXPECT_EQ(mouseY, c.my) << c.y;
  }
  kit::headless::MouseMoveAt(kit::headless::NextPump(), 900, 5);
  kit::ProcessWindowMessages();
  RunFrame();
  EXPECT_EQ(mouseX, 790);
  EXPECT_EQ(mouseY, 10);
}

TEST_F(MainLoop, FpsMeterSilentFor59FramesThenDrawsItsDigits) {
  // Digit cells of distinct colours, so the meter's layout can be read off the picture.
  auto cell = [](int r, int g, int b) {
    return testutil::SolidImage(7, 8, kit::MakeColor(r, g, b));
  };
  for (int i = 0; i < 11; ++i) digitImagesBlack[i] = cell(20 + 20 * i, 7, 9);
  fpsLabelImage = cell(1, 200, 3);
  kit::ClearScreen(nullptr);

  auto pixel = [](int x, int y) {
    return kit::headless::LastPresentedFrame()[static_cast<size_t>(y * 800 + x)] & 0xFFFFFF;
  };
  for (int i = 0; i < 59; ++i) {
    RunFrame();
    for (int x = 700; x < 740; ++x) ASSERT_EQ(pixel(x, 586), 0u) << "frame " << i << " x " << x;
  }
  RunFrame();
  ASSERT_GT(averagePeriodMs, 0);
  int v = static_cast<int>(10000.0 / averagePeriodMs);
  ASSERT_GE(v, 100);
  ASSERT_LE(v, 999);
  auto digit = [](int d) { return kit::MakeColor(20 + 20 * d, 7, 9); };
  EXPECT_EQ(pixel(702, 586), digit(v / 100 % 10));
  EXPECT_EQ(pixel(709, 586), digit(v / 10 % 10));
  EXPECT_EQ(pixel(717, 586), digit(10));  // the point is drawn over the ones' left edge
  EXPECT_EQ(pixel(724, 586), digit(v % 10));
  EXPECT_EQ(pixel(729, 586), kit::MakeColor(1, 200, 3));
  EXPECT_EQ(pixel(720, 583), 0u);  // the row above y 584 stays black

  digitImagesBlack.fill(0);
  fpsLabelImage = 0;
}

uint32_t Le32(const std::vector<unsigned char>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

TEST_F(MainLoop, OneF11PressOneScreenshot) {
  int pump = kit::headless::NextPump();
  kit::headless::KeyDownAt(pump, 87);
  kit::headless::KeyUpAt(pump + 3, 87);
  kit::headless::KeyDownAt(pump + 6, 87);
  // Two pumps a frame (the loop's test and the end of the frame); a polling scene reads the keys
  // first thing in its frame.
  for (int frame = 0; frame < 6; ++frame) {
    if (kit::ProcessWindowMessages() != 0) break;
    PollInput();
    RunFrame();
  }
  EXPECT_TRUE(FileExists("ScreenShot000.bmp"));
  EXPECT_TRUE(FileExists("ScreenShot001.bmp"));
  EXPECT_FALSE(FileExists("ScreenShot002.bmp"));
  auto bmp = ReadBytes("ScreenShot000.bmp");
  ASSERT_GE(bmp.size(), 54u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(Le32(bmp, 18), 800u);
  EXPECT_EQ(Le32(bmp, 22), 600u);
  EXPECT_EQ(bmp[28], 24);
  EXPECT_EQ(bmp.size(), Le32(bmp, 10) + 800u * 600u * 3u);
}

TEST_F(MainLoop, HeldF11WithoutAPollingSceneSavesOnce) {
  actionKeys.f11 = 1;  // pressed in the last polled frame; scene 25 polls nothing
  for (int i = 0; i < 4; ++i) RunFrame();
  EXPECT_TRUE(FileExists("ScreenShot000.bmp"));
  EXPECT_FALSE(FileExists("ScreenShot001.bmp"));
}

TEST_F(MainLoop, ScreenshotHoldsTheFrameAndTakesTheFirstFreeName) {
  testutil::WriteBytes("ScreenShot000.bmp", {1});
  testutil::WriteBytes("ScreenShot002.bmp", {1});
  kit::ClearScreen(nullptr);
  kit::DrawRect(10, 590, 12, 600, kit::MakeColor(250, 40, 5), 1);  // bottom-left corner
  actionKeys.f11 = 1;
  SaveScreenshotOnF11();
  auto bmp = ReadBytes("ScreenShot001.bmp");
  ASSERT_EQ(bmp.size(), Le32(bmp, 10) + 800u * 600u * 3u);
  size_t bottomRow = Le32(bmp, 10);  // rows are stored bottom-up, pixels as B, G, R
  EXPECT_EQ(bmp[bottomRow + 10 * 3], 5);
  EXPECT_EQ(bmp[bottomRow + 10 * 3 + 1], 40);
  EXPECT_EQ(bmp[bottomRow + 10 * 3 + 2], 250);
  EXPECT_EQ(bmp[bottomRow + 9 * 3 + 2], 0);
  EXPECT_EQ(ReadBytes("ScreenShot002.bmp").size(), 1u);
}

TEST_F(MainLoop, SceneDispatchLeavesUnhandledScenesToTheLoop) {
  // Scenes without a handler still run the loop's own steps: pacing and the flip.
  const uint8_t scenes[] = {1, 8, 11, 23, 25, 129};
  for (uint8_t s : scenes) {
    scene = s;
    int before = kit::headless::PresentCount();
    int64_t start = kit::NowMs();
    RunFrame();
    EXPECT_EQ(kit::headless::PresentCount(), before + 1);
    EXPECT_GE(kit::NowMs() - start, 17);
  }
}

}  // namespace
}  // namespace game
