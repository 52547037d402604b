// ResetDrawState: whatever an earlier caller left in the drawing state (blend, brightness, clip,
// filter, the default font, the drawing threads, recorded draws, the screen), later draws behave
// as in a new process.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>
#include <vector>

#include "image_test_support.h"
#include "kit/draw_queue.h"
#include "kit/draw_simd.h"
#include "kit/graphics.h"
#include "kit/image.h"
#include "kit/raster.h"
#include "kit/text.h"

namespace {

using imagetest::Pixel;
using imagetest::Rgb;

constexpr uint32_t kWhite = 0xFFFFFF;

// A point drawn over grey lands in exactly its own colour: blend none at full brightness.
bool PointDrawsItsOwnColour() {
  for (int x = 0; x < 8; ++x) imagetest::SetPixel(x, 5, Rgb(100, 100, 100));
  kit::DrawPoint(5, 5, Rgb(10, 200, 30));
  return Pixel(5, 5) == Rgb(10, 200, 30);
}

// The clip is the whole screen: the far corners take a point.
bool CornersTakePoints() {
  kit::DrawPoint(0, 0, kWhite);
  kit::DrawPoint(kit::kScreenWidth - 1, kit::kScreenHeight - 1, kWhite);
  return Pixel(0, 0) == kWhite && Pixel(kit::kScreenWidth - 1, kit::kScreenHeight - 1) == kWhite;
}

// Nearest sampling: a black and white pair of texels scaled up 8 times gives no grey between.
bool ScaledDrawSamplesNearest() {
  const uint32_t texels[2] = {0xFF000000u, 0xFFFFFFFFu};
  const int image = kit::CreateImageFromPixels(texels, 2, 1);
  kit::DrawImageRotated(100, 100, 8.0, 0.0, image, 0, 0);
  kit::DeleteImage(image);
  bool twoTone = true;
  for (int x = 80; x < 120; ++x) {
    const uint32_t p = Pixel(x, 100);
    twoTone = twoTone && (p == 0 || p == kWhite);
  }
  return twoTone;
}

// Text in the default font is drawn as a font made at 24 px and thickness 3 draws it.
bool DefaultFontIs24AtThickness3() {
  const char* text = "WAVE 保存";
  const int font = kit::CreateFontHandle("", 24, 3);
  kit::ClearScreen();
  kit::DrawTextWithFont(100, 100, text, kWhite, font);
  const std::vector<uint32_t> made(kit::BackBuffer(),
                                   kit::BackBuffer() + kit::kScreenWidth * kit::kScreenHeight);
  kit::DeleteFontHandle(font);
  kit::ClearScreen();
  kit::DrawTextDefault(100, 100, text, kWhite);
  return std::equal(made.begin(), made.end(), kit::BackBuffer());
}

bool ThreadsOnePerCore() {
  return kit::DrawThreads() == kit::DrawThreadsForCores(std::thread::hardware_concurrency());
}

// A small replay is drawn by the calling thread alone.
bool SmallWorkTakesOneThread() { return kit::DrawThreadsForWork(1000, 8) == 1; }

// Nothing recorded and nothing on the screen.
bool BlackAndNothingRecorded() {
  if (kit::RecordedDrawCount() != 0) return false;
  const uint32_t* bb = kit::BackBuffer();
  return std::all_of(bb, bb + kit::kScreenWidth * kit::kScreenHeight,
                     [](uint32_t p) { return p == 0; });
}

class DrawReset : public ::testing::Test {
 protected:
  void SetUp() override { kit::ResetDrawState(); }
  void TearDown() override {
    kit::ResetDrawState();
    kit::ShutdownText();
  }
};

// Each piece of state, left changed, breaks a draw that expects a new process; the reset mends
// it.
TEST_F(DrawReset, EveryPieceOfTheDrawStateGoesBackToItsStartValue) {
  const bool vectorLoops = kit::simd::Active();
  struct Case {
    const char* what;
    std::function<void()> leave;
    std::function<bool()> fresh;
  };
  const Case cases[] = {
      {"additive blend", [] { kit::SetBlendMode(kit::kBlendAdd, 255); }, PointDrawsItsOwnColour},
      {"alpha blend at half", [] { kit::SetBlendMode(kit::kBlendAlpha, 128); },
       PointDrawsItsOwnColour},
      {"half brightness", [] { kit::SetDrawBrightness(128, 128, 128); }, PointDrawsItsOwnColour},
      {"small clip", [] { kit::SetClipRect(10, 10, 20, 20); }, CornersTakePoints},
      {"bilinear filter", [] { kit::SetTextureFilter(1); }, ScaledDrawSamplesNearest},
      {"default font size", [] { kit::SetDefaultFontSize(40); }, DefaultFontIs24AtThickness3},
      {"default font thickness", [] { kit::SetDefaultFontThickness(9); },
       DefaultFontIs24AtThickness3},
      {"one drawing thread", [] { kit::SetDrawThreads(kit::DrawThreads() == 1 ? 2 : 1); },
       ThreadsOnePerCore},
      {"every thread in every replay", [] { kit::SetDrawWorkPerThread(0); },
       SmallWorkTakesOneThread},
      {"draws recorded and drawn",
       [] {
         kit::SetDrawThreads(4);
         kit::DrawRect(0, 0, 800, 600, kWhite, 1);
       },
       BlackAndNothingRecorded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kit::ResetDrawState();
    c.leave();
    EXPECT_FALSE(c.fresh()) << "the change shows";
    kit::ResetDrawState();
    EXPECT_TRUE(c.fresh());
  }
  // The vector loops come back on where the processor has them.
  kit::simd::SetEnabled(false);
  EXPECT_FALSE(kit::simd::Active());
  kit::ResetDrawState();
  EXPECT_EQ(kit::simd::Active(), vectorLoops);
}

}  // namespace
