// Starting and stopping the kit, the frame pump's end conditions, presentation and the date on
// the headless backend.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "kit/backend.h"
#include "kit/graphics.h"
#include "kit/headless.h"
#include "kit/raster.h"
#include "kit/system.h"

namespace {

namespace hl = kit::headless;

class HeadlessSystem : public testing::Test {
 protected:
  void SetUp() override {
    kit::SetBackend(kit::Backend::Headless);
    hl::ResetHeadless();
  }
  void TearDown() override { kit::ShutdownKit(); }
};

TEST_F(HeadlessSystem, StartsAndStopsInAnyOrder) {
  EXPECT_EQ(kit::ShutdownKit(), 0);  // the launcher closed: never started
  EXPECT_EQ(kit::SetWindowIcon(101), 0);
  EXPECT_EQ(kit::SetWindowTitle("Zuvo T.Velmora ver1.04h"), 0);
  EXPECT_EQ(kit::ChangeWindowMode(1), 0);
  EXPECT_EQ(kit::SetScreenMode(800, 600, 32, 60), 0);
  EXPECT_EQ(kit::SetMultiThreadDevice(1), 0);
  EXPECT_EQ(kit::IsWindowed(), 1);
  EXPECT_EQ(kit::InitKit(), 0);
  EXPECT_TRUE(kit::IsKitStarted());
  EXPECT_EQ(kit::InitKit(), 0);
  EXPECT_EQ(kit::ChangeWindowMode(0), 0);
  EXPECT_EQ(kit::IsWindowed(), 0);
  EXPECT_EQ(kit::SetScreenMode(800, 600, 32, 60), 0);
  EXPECT_EQ(kit::GetScreenColorBits(), 32);
  EXPECT_EQ(kit::SetSystemKeyHook(1, nullptr), 0);
  EXPECT_EQ(kit::SetUseDirectInput(0), 0);
  EXPECT_EQ(kit::GetMainWindow(), nullptr);
  EXPECT_EQ(kit::ShutdownKit(), 0);
  EXPECT_FALSE(kit::IsKitStarted());
  EXPECT_EQ(kit::ShutdownKit(), 0);
}

TEST_F(HeadlessSystem, ClosingTheWindowEndsTheLoopForGood) {
  kit::InitKit();
  hl::CloseWindowAt(3);
  EXPECT_EQ(kit::ProcessWindowMessages(), 0);
  EXPECT_EQ(kit::ProcessWindowMessages(), 0);
  EXPECT_NE(kit::ProcessWindowMessages(), 0);
  EXPECT_NE(kit::ProcessWindowMessages(), 0);
}

TEST_F(HeadlessSystem, APostedQuitEndsTheLoopUnlessALauncherLoopTookIt) {
  // Taken by a message loop that ran before the game: the game runs on.
  kit::PostQuit(0);
  int code = -1;
  EXPECT_TRUE(kit::TakePostedQuit(&code));
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(kit::TakePostedQuit(&code));
  kit::InitKit();
  EXPECT_EQ(kit::ProcessWindowMessages(), 0);
  // Posted during start-up, before the first frame: the first pump already stops.
  kit::PostQuit(7);
  EXPECT_NE(kit::ProcessWindowMessages(), 0);
  EXPECT_NE(kit::ProcessWindowMessages(), 0);
}

TEST_F(HeadlessSystem, FlipPresentsACopyAndLeavesTheBackBuffer) {
  kit::InitKit();
  EXPECT_TRUE(hl::LastPresentedFrame().empty());
  kit::ClearScreen();
  kit::SetBlendMode(0, 255);
  kit::FillRectBlended(10, 20, 30, 40, kit::MakeColor(1, 2, 3));
  std::vector<uint32_t> before(kit::BackBuffer(), kit::BackBuffer() + 800 * 600);
  EXPECT_EQ(kit::FlipScreen(), 0);
  EXPECT_EQ(hl::PresentCount(), 1);
  std::vector<uint32_t> after(kit::BackBuffer(), kit::BackBuffer() + 800 * 600);
  EXPECT_EQ(after, before);
  EXPECT_EQ(hl::LastPresentedFrame(), before);
  // Drawing on does not reach the presented copy until the next flip.
  kit::FillRectBlended(0, 0, 5, 5, kit::MakeColor(255, 255, 255));
  EXPECT_EQ(hl::LastPresentedFrame()[0], 0u);
  kit::FlipScreen();
  EXPECT_EQ(hl::PresentCount(), 2);
  EXPECT_EQ(hl::LastPresentedFrame()[0], 0xFFFFFFu);
  EXPECT_EQ(hl::LastPresentedFrame()[20 * 800 + 10], 0x010203u);
}

TEST_F(HeadlessSystem, LocalDateIsFixedAndSettable) {
  kit::DateRecord d;
  ASSERT_EQ(kit::GetLocalDateTime(&d), 0);
  EXPECT_EQ(d.year, 2004);
  EXPECT_EQ(d.month, 4);
  EXPECT_EQ(d.day, 1);
  hl::SetLocalDateTime({2011, 12, 31, 23, 59, 58});
  ASSERT_EQ(kit::GetLocalDateTime(&d), 0);
  EXPECT_EQ(d.year, 2011);
  EXPECT_EQ(d.month, 12);
  EXPECT_EQ(d.day, 31);
  EXPECT_EQ(d.hour, 23);
  EXPECT_EQ(d.minute, 59);
  EXPECT_EQ(d.second, 58);
  EXPECT_EQ(kit::GetLocalDateTime(nullptr), -1);
}

TEST_F(HeadlessSystem, SaveDrawScreenWritesTheRectangleAsABottomUpBmp) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("zuvo_shot_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  kit::ClearScreen();
  kit::SetBlendMode(0, 255);
  kit::FillRectBlended(0, 0, 800, 600, kit::MakeColor(10, 20, 30));
  kit::FillRectBlended(100, 50, 101, 51,
                       kit::MakeColor(200, 100, 50));               // top-left of the rectangle
  kit::FillRectBlended(102, 52, 103, 53, kit::MakeColor(1, 2, 3));  // bottom-right, inside
  std::string name = (dir / "ScreenShot000.bmp").string();
  ASSERT_EQ(kit::SaveDrawScreen(100, 50, 103, 53, name.c_str(), 0, 80, 1, -1), 0);
  std::ifstream in(name, std::ios::binary);
  std::vector<uint8_t> bmp((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bmp.size(), 54u + 3 * 12);  // 3x3, rows padded to 12 bytes
  auto le32 = [&](size_t at) {
    return bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | bmp[at + 3] << 24;
  };
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(le32(18), 3);
  EXPECT_EQ(le32(22), 3);
  EXPECT_EQ(bmp[28], 24);
  // The last row in the file is the top of the picture; pixels are blue, green, red.
  size_t top = 54 + 2 * 12, bottom = 54;
  EXPECT_EQ(bmp[top], 50);
  EXPECT_EQ(bmp[top + 1], 100);
  EXPECT_EQ(bmp[top + 2], 200);
  EXPECT_EQ(bmp[bottom + 6], 3);
  EXPECT_EQ(bmp[bottom + 7], 2);
  EXPECT_EQ(bmp[bottom + 8], 1);
  EXPECT_EQ(kit::SaveDrawScreen(5, 5, 5, 9, name.c_str(), 0, 80, 1, -1), -1);  // empty
  EXPECT_EQ(kit::SaveDrawScreen(0, 0, 10, 10, (dir / "no" / "such" / "x.bmp").string().c_str(), 0,
                                80, 1, -1),
            -1);
  // A CP932 name is the file the file layer reads by it ("表" is 95 5C: no separator).
  const std::string cp932 = (dir / "\x95\x5C.bmp").string();
  EXPECT_EQ(kit::SaveDrawScreen(0, 0, 2, 2, cp932.c_str(), 0, 80, 1, -1), 0);
  EXPECT_TRUE(fs::is_regular_file(dir / "表.bmp"));
  fs::remove_all(dir);
}

}  // namespace
