/*
 * Checks the UI drawing helpers on the headless frame by drawing into the 800×600 back buffer and
 * reading single pixels back. The fixture loads each of the eleven digit cells as a solid image of
 * its own colour, so a pixel shows which digit landed there. It also clears the screen so anything
 * not drawn reads 0. TearDown zeroes the image handles the tests set.
 */
#include "frame/ui_draw.h"

#include <gtest/gtest.h>

#include "frame/headless_fixture.h"
#include "frontend/settings.h"
#include "kit/graphics.h"
#include "kit/raster.h"

namespace game {
namespace {

uint32_t Pixel(int x, int y) { return kit::BackBuffer()[y * 800 + x] & 0xFFFFFF; }
// Only the red channel depends on the digit, 30 + 20·d, so digit 7 is red 170 and cell 10 is red
// 230; the fixed green and blue keep every colour nonzero.
uint32_t DigitColour(int d) { return kit::MakeColor(30 + 20 * d, 11, 13); }

class UiDraw : public testutil::HeadlessFrame {
 protected:
  void SetUp() override {
    HeadlessFrame::SetUp();
    for (int d = 0; d < 11; ++d) {
      // Small cells are 3×5 and large ones 18×18; these sizes fix where the assertions expect each
      // digit's edges.
      digitImagesSmall[d] = testutil::SolidImage(3, 5, DigitColour(d));
      digitImagesLarge[d] = testutil::SolidImage(18, 18, DigitColour(d));
    }
    kit::ClearScreen(nullptr);
  }
  void TearDown() override {
    digitImagesSmall.fill(0);
    digitImagesLarge.fill(0);
    crosshairLineImages.fill(0);
    reticleCursorImage = 0;
    HeadlessFrame::TearDown();
  }
};

TEST_F(UiDraw, SmallNumbers) {
  // One small digit starts at the given x: it covers x 100..102 and y 100..104, so x 103 and x 99
  // stay black.
  DrawSmallNumber(7, 100, 100);
  EXPECT_EQ(Pixel(100, 100), DigitColour(7));
  EXPECT_EQ(Pixel(102, 104), DigitColour(7));
  EXPECT_EQ(Pixel(103, 100), 0u);
  EXPECT_EQ(Pixel(99, 100), 0u);
  // Two digits straddle x: the 4 covers 198..200, then a one-pixel gap at 201, then the 2 covers
  // 202..204.
  DrawSmallNumber(42, 200, 100);
  EXPECT_EQ(Pixel(198, 100), DigitColour(4));
  EXPECT_EQ(Pixel(200, 100), DigitColour(4));
  EXPECT_EQ(Pixel(201, 100), 0u);
  EXPECT_EQ(Pixel(202, 100), DigitColour(2));
  EXPECT_EQ(Pixel(204, 100), DigitColour(2));
}

TEST_F(UiDraw, LargeNumbers) {
  DrawLargeNumber(105, 100, 100);
  EXPECT_EQ(Pixel(100, 105), DigitColour(1));
  EXPECT_EQ(Pixel(112, 105), DigitColour(0));  // tens of 105 - 100 drawn over the "1"
  EXPECT_EQ(Pixel(130, 105), DigitColour(5));  // the tens are drawn over the ones' left part
  kit::ClearScreen(nullptr);
  // A single large digit starts 20 pixels right of x, so row 105 stays black from 100 through 119.
  DrawLargeNumber(9, 100, 100);
  EXPECT_EQ(Pixel(100, 105), 0u);
  EXPECT_EQ(Pixel(119, 105), 0u);
  EXPECT_EQ(Pixel(120, 105), DigitColour(9));
  kit::ClearScreen(nullptr);
  DrawLargeNumber(37, 100, 100);
  EXPECT_EQ(Pixel(100, 105), 0u);
  EXPECT_EQ(Pixel(110, 105), DigitColour(3));
  EXPECT_EQ(Pixel(137, 105), DigitColour(7));
}

class UiDrawRobust : public UiDraw {};

TEST_F(UiDrawRobust, NumbersOutOfRange) {
  // Past the range a digit would index beyond the eleven cells: that digit is left out.
  DrawSmallNumber(150, 100, 100);
  EXPECT_EQ(Pixel(98, 100), 0u);
  EXPECT_EQ(Pixel(102, 100), DigitColour(0));
  DrawLargeNumber(250, 100, 200);
  EXPECT_EQ(Pixel(100, 205), DigitColour(1));
  EXPECT_EQ(Pixel(120, 205), DigitColour(0));
  DrawSmallNumber(-5, 300, 300);
  DrawLargeNumber(-12, 300, 300);
  EXPECT_EQ(Pixel(300, 300), 0u);
}

// The table pins both curves. Below step 60 the scale grows about 1.6 per step (30 → 48, 59 → 94)
// and holds at 100 from 60 on. The second-pass parameter stays 100 up to 80 and then falls 5 per
// step (90 → 50, 99 → 5).
TEST_F(UiDraw, TileWipeScaleAndSecondPass) {
  const struct {
    int t, scale, param;
  } cases[] = {{1, 1, 100},    {30, 48, 100}, {59, 94, 100}, {60, 100, 100},
               {80, 100, 100}, {81, 100, 95}, {90, 100, 50}, {99, 100, 5}};
  for (auto c : cases) {
    EXPECT_EQ(TileWipeScalePercent(c.t), c.scale) << c.t;
    EXPECT_EQ(TileWipeSecondPassParam(c.t), c.param) << c.t;
  }
}

TEST_F(UiDraw, TileWipeRebuildsTheCapturedScreen) {
  for (int i = 0; i < 16; ++i) {
    kit::DrawRect(i * 50, 0, i * 50 + 25, 600, kit::MakeColor(10 * i, 200, 255 - 10 * i), 1);
  }
  kit::DrawRect(0, 590, 800, 600, kit::MakeColor(255, 255, 255), 1);
  // Copied before the capture so the full-size draw can be compared word for word, top byte
  // included.
  std::vector<uint32_t> picture(kit::BackBuffer(), kit::BackBuffer() + 800 * 600);
  RecaptureScreenTiles();
  ASSERT_GT(capturedScreen, 0);
  for (int tile : wipeTiles) ASSERT_GT(tile, 0);

  kit::ClearScreen(nullptr);
  DrawTileWipe(0);  // draws nothing
  EXPECT_EQ(Pixel(10, 10), 0u);
  DrawTileWipe(100);  // full size, angle 0, second pass at 0: the picture exactly
  EXPECT_EQ(std::vector<uint32_t>(kit::BackBuffer(), kit::BackBuffer() + 800 * 600), picture);
  EXPECT_EQ(kit::CurrentDrawState().blendMode, 0);

  kit::ClearScreen(nullptr);
  DrawTileWipe(90);  // the second pass mixes in the inverted picture at 50
  // (400, 595) lies in the white band; a blue channel between 150 and 255 shows the band mixed,
  // not replaced.
  uint32_t white = Pixel(400, 595);
  EXPECT_LT(white & 0xFF, 255u);
  EXPECT_GT(white & 0xFF, 150u);

  kit::ClearScreen(nullptr);
  DrawTileWipe(30);  // tiles at 48 %: the tile corners stay black
  EXPECT_EQ(Pixel(0, 0), 0u);
  EXPECT_NE(Pixel(25, 25), 0u);

  FreeCapturedScreen();
  EXPECT_EQ(capturedScreen, 0);
  kit::ClearScreen(nullptr);
  DrawTileWipe(100);  // deleted tiles draw nothing
  EXPECT_EQ(Pixel(10, 10), 0u);
}

TEST_F(UiDraw, ReticleCursorAndItsCrosshair) {
  reticleCursorImage = testutil::SolidImage(32, 32, kit::MakeColor(0, 0, 250));
  uint32_t line = kit::MakeColor(200, 200, 200);
  crosshairLineImages[0] = testutil::SolidImage(800, 1, line);
  crosshairLineImages[1] = testutil::SolidImage(800, 1, line);
  crosshairLineImages[2] = testutil::SolidImage(1, 600, line);  // 600 rows fit the back buffer
  crosshairLineImages[3] = testutil::SolidImage(1, 600, line);
  crosshairDensity = 0;
  DrawReticleCursor(400, 300, 100);
  // The 32×32 reticle is centred on (400, 300), covering 384..415 in both directions.
  EXPECT_EQ(Pixel(384, 284), kit::MakeColor(0, 0, 250));
  EXPECT_EQ(Pixel(415, 315), kit::MakeColor(0, 0, 250));
  EXPECT_EQ(Pixel(100, 300), 0u);  // density 0 leaves only the reticle
  EXPECT_EQ(kit::CurrentDrawState().blendMode, 0);

  kit::ClearScreen(nullptr);
  crosshairDensity = 255;
  DrawReticleCursor(400, 300, 100);
  // At density 255 lines reach out on all four sides of the point; (100, 301) staying black shows
  // the horizontal line is one row tall.
  EXPECT_EQ(Pixel(100, 300), line);  // left
  EXPECT_EQ(Pixel(700, 300), line);  // right
  EXPECT_EQ(Pixel(400, 550), line);  // down
  EXPECT_EQ(Pixel(400, 50), line);   // up
  EXPECT_EQ(Pixel(100, 301), 0u);

  // alphaPercent 100 keeps the caller's blend for the reticle; 50 draws it at alpha 127.
  kit::ClearScreen(nullptr);
  kit::SetBlendMode(2, 100);
  DrawReticleCursor(400, 300, 100);
  EXPECT_LT(Pixel(384, 284) & 0xFF, 250u);
  kit::ClearScreen(nullptr);
  DrawReticleCursor(400, 300, 50);
  // At 50 % the reticle's blue of 250 comes out near 250 × 127 / 255 ≈ 125.
  uint32_t half = Pixel(384, 284) & 0xFF;
  EXPECT_GT(half, 115u);
  EXPECT_LT(half, 135u);
  EXPECT_EQ(kit::CurrentDrawState().blendMode, 0);
}

TEST_F(UiDraw, GradientTextRestoresTheDrawState) {
  fadeLevel = 0;
  DrawGradientText(100, 100, "STAGE", kit::MakeColor(255, 255, 255), 255);
  // After drawing, the blend, the brightness and the full 800×600 clip are back to their defaults.
  const auto& st = kit::CurrentDrawState();
  EXPECT_EQ(st.blendMode, 0);
  EXPECT_EQ(st.brightR, 255);
  EXPECT_EQ(st.clipX1, 0);
  EXPECT_EQ(st.clipY2, 600);
  bool drawn = false;
  for (int y = 100; y < 124 && !drawn; ++y) {
    for (int x = 100; x < 180; ++x) drawn = drawn || Pixel(x, y) != 0;
  }
  EXPECT_TRUE(drawn);
  fadeLevel = 50;
  DrawGradientText(100, 200, "STAGE", kit::MakeColor(255, 255, 255), 255);
  EXPECT_EQ(kit::CurrentDrawState().brightR, 127);  // trunc(50 * 0.01 * 255.0)
  // fadeLevel and the brightness are global, so they are put back for the tests that follow.
  fadeLevel = 0;
  kit::SetDrawBrightness(255, 255, 255);
}

}  // namespace
}  // namespace game
