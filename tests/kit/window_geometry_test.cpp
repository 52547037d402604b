// Where the game screen lies in windows of every shape, and pointer positions both ways.
#include <gtest/gtest.h>

#include "kit/window_geometry.h"

namespace {

struct ViewportCase {
  int outW, outH;
  kit::Viewport expected;
};

TEST(WindowGeometry, LetterboxKeepsFourToThreeCentred) {
  const ViewportCase cases[] = {
      {800, 600, {0, 0, 800, 600}},        // the window as opened
      {1920, 1080, {240, 0, 1440, 1080}},  // wide full screen: bars left and right
      {1280, 1024, {0, 32, 1280, 960}},    // tall full screen: bars top and bottom
      {1000, 900, {0, 75, 1000, 750}},    {400, 300, {0, 0, 400, 300}},  // shrunk window
      {801, 600, {0, 0, 800, 600}},  // one odd column: no room for a bar of its own
      {1366, 768, {171, 0, 1024, 768}},   {1, 1, {0, 0, 1, 1}},         {0, 0, {0, 0, 0, 0}},
  };
  for (const ViewportCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.outW << "x" << c.outH);
    kit::Viewport vp = kit::LetterboxViewport(c.outW, c.outH);
    EXPECT_EQ(vp.x, c.expected.x);
    EXPECT_EQ(vp.y, c.expected.y);
    EXPECT_EQ(vp.w, c.expected.w);
    EXPECT_EQ(vp.h, c.expected.h);
  }
}

TEST(WindowGeometry, WindowPointsMapToGamePoints) {
  struct Case {
    int outW, outH, wx, wy, gx, gy;
  };
  const Case cases[] = {
      {800, 600, 0, 0, 0, 0},
      {800, 600, 799, 599, 799, 599},
      {800, 600, -3, 650, -3, 650},
      {1920, 1080, 240, 0, 0, 0},       // first pixel right of the left bar
      {1920, 1080, 239, 540, -1, 300},  // in the bar: left of the screen
      {1920, 1080, 1679, 1079, 799, 599},
      {1920, 1080, 1680, 0, 800, 0},
      {1920, 1080, 960, 540, 400, 300},
      {1280, 1024, 640, 32, 400, 0},
      {1280, 1024, 640, 31, 400, -1},
      {400, 300, 200, 150, 401, 301},  // half size: a window pixel covers two game pixels
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.outW << "x" << c.outH << " at " << c.wx << "," << c.wy);
    int gx = 0, gy = 0;
    kit::WindowToGame(kit::LetterboxViewport(c.outW, c.outH), c.wx, c.wy, &gx, &gy);
    EXPECT_EQ(gx, c.gx);
    EXPECT_EQ(gy, c.gy);
  }
}

TEST(WindowGeometry, GamePointsMapToWindowPointsAndBack) {
  const int sizes[][2] = {{800, 600},  {1920, 1080}, {1280, 1024}, {1000, 900},
                          {1366, 768}, {2560, 1440}, {1023, 767}};
  for (const auto& size : sizes) {
    kit::Viewport vp = kit::LetterboxViewport(size[0], size[1]);
    for (int gy = -20; gy < 620; gy += 7) {
      for (int gx = -20; gx < 820; gx += 3) {
        int wx = 0, wy = 0, bx = 0, by = 0;
        kit::GameToWindow(vp, gx, gy, &wx, &wy);
        kit::WindowToGame(vp, wx, wy, &bx, &by);
        ASSERT_EQ(bx, gx) << size[0] << "x" << size[1] << " game " << gx << "," << gy;
        ASSERT_EQ(by, gy) << size[0] << "x" << size[1] << " game " << gx << "," << gy;
      }
    }
  }
  // Known points: the centre of the screen at 1.8x with 240-pixel bars, and the corners.
  kit::Viewport wide = kit::LetterboxViewport(1920, 1080);
  int wx = 0, wy = 0;
  kit::GameToWindow(wide, 400, 300, &wx, &wy);
  EXPECT_EQ(wx, 960);
  EXPECT_EQ(wy, 540);
  kit::GameToWindow(wide, 0, 0, &wx, &wy);
  EXPECT_EQ(wx, 240);
  EXPECT_EQ(wy, 0);
  kit::GameToWindow(wide, 799, 599, &wx, &wy);
  EXPECT_EQ(wx, 1679);
  EXPECT_EQ(wy, 1079);
}

TEST(WindowGeometry, ShrunkWindowMapsWindowPointsBackExactly) {
  // Smaller than the game: every window pixel maps to a game pixel that maps back to it.
  for (const auto& size : {std::pair{400, 300}, std::pair{640, 480}, std::pair{500, 300}}) {
    kit::Viewport vp = kit::LetterboxViewport(size.first, size.second);
    for (int wy = 0; wy < size.second; wy += 5) {
      for (int wx = 0; wx < size.first; wx += 3) {
        int gx = 0, gy = 0, bx = 0, by = 0;
        kit::WindowToGame(vp, wx, wy, &gx, &gy);
        kit::GameToWindow(vp, gx, gy, &bx, &by);
        if (wx < vp.x || wx >= vp.x + vp.w) continue;
        ASSERT_EQ(bx, wx);
        ASSERT_EQ(by, wy);
      }
    }
  }
}

}  // namespace
