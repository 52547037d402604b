/*
 * Checks that the zoomed drawing helpers move points and scale sizes by the global viewZoom, by
 * reading pixels from the 800-wide back buffer. At zoom 0.5 the corner (800, 600) maps to (599,
 * 449) and the origin maps to (199, 149), while zoom 1.0 leaves a point where it is. TearDown puts
 * viewZoom back to 1.0 for later tests.
 */
#include <gtest/gtest.h>

#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/headless_fixture.h"
#include "kit/graphics.h"
#include "kit/raster.h"

namespace game {
namespace {

uint32_t Pixel(int x, int y) { return kit::BackBuffer()[y * 800 + x] & 0xFFFFFF; }

class ZoomDraw : public testutil::HeadlessFrame {
 protected:
  void TearDown() override {
    viewZoom = 1.0;
    HeadlessFrame::TearDown();
  }
  void White() { kit::DrawRect(0, 0, 800, 600, kit::MakeColor(255, 255, 255), 1); }
};

TEST_F(ZoomDraw, CircleShrinksAboutTheCentre) {
  viewZoom = 0.5;
  White();
  DrawCircleZoomed(800, 600, 21);  // centre (599, 449), radius trunc(10.5) = 10
  EXPECT_EQ(Pixel(599, 449), 0u);
  // At radius 10, a pixel 10 away stays black and one 11 away keeps the white fill.
  EXPECT_EQ(Pixel(609, 449), 0u);
  EXPECT_NE(Pixel(610, 449), 0u);
  EXPECT_NE(Pixel(599, 460), 0u);
  viewZoom = 1.0;
  White();
  DrawCircleZoomed(100, 100, 5);
  EXPECT_EQ(Pixel(105, 100), 0u);
  EXPECT_NE(Pixel(106, 100), 0u);
}

TEST_F(ZoomDraw, SpritesLandOnTheMappedPointWithTheZoomedScale) {
  uint32_t red = kit::MakeColor(250, 0, 0);
  int sprite = testutil::SolidImage(20, 20, red);
  viewZoom = 1.0;
  DrawImageRotatedZoomed(300, 200, sprite, 0, 1.0, 0.0);  // exactly at the point: 290..309
  EXPECT_EQ(Pixel(290, 190), red);
  EXPECT_EQ(Pixel(309, 209), red);
  EXPECT_EQ(Pixel(289, 190), 0u);
  EXPECT_EQ(Pixel(310, 209), 0u);

  kit::ClearScreen(nullptr);
  viewZoom = 0.5;
  // The sprite's scale of 2.0 times zoom 0.5 draws it at 20×20, spanning 189..208 about (199,
  // 149).
  DrawImageRotatedZoomed(0, 0, sprite, 0, 2.0, 0.0);  // at (199, 149), scale 1.0
  EXPECT_EQ(Pixel(189, 139), red);
  EXPECT_EQ(Pixel(208, 158), red);
  EXPECT_EQ(Pixel(188, 139), 0u);
  EXPECT_EQ(Pixel(209, 158), 0u);

  kit::ClearScreen(nullptr);
  DrawImageRotatedZoomedPosition(0, 0, sprite, 1.0, 0.0);  // the scale is not zoomed
  EXPECT_EQ(Pixel(189, 139), red);
  EXPECT_EQ(Pixel(208, 158), red);

  kit::ClearScreen(nullptr);
  // Pivot (0, 0) puts the sprite's top-left corner on the mapped point, and scale 2.0 at zoom 0.5
  // makes it span 599..618.
  DrawImageRotatedPivotZoomed(800, 600, 0, 0, sprite, 0, 0, 2.0, 0.0);  // pivot on (599, 449)
  EXPECT_EQ(Pixel(599, 449), red);
  EXPECT_EQ(Pixel(618, 468), red);
  EXPECT_EQ(Pixel(598, 449), 0u);

  kit::ClearScreen(nullptr);
  DrawQuadImageZoomed(0, 0, 800, 0, 800, 600, 0, 600, sprite);  // (199,149)-(599,449)
  EXPECT_EQ(Pixel(400, 300), red);
  EXPECT_EQ(Pixel(205, 155), red);
  EXPECT_EQ(Pixel(190, 140), 0u);
  EXPECT_EQ(Pixel(610, 460), 0u);
}

}  // namespace
}  // namespace game
