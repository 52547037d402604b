// Shapes: which pixels each one covers (end-exclusive rectangles and lines, discs, triangles by
// the top-left rule), each pixel once, and far-off coordinates.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "image_test_support.h"
#include "kit/graphics.h"
#include "kit/raster.h"

namespace {

using imagetest::Pixel;
using imagetest::Rgb;
using Points = std::set<std::pair<int, int>>;

// Draws additively with colour (1, 1, 1) so that a pixel drawn twice shows 2.
template <class F>
Points Drawn(F draw) {
  imagetest::ResetDrawing();
  kit::SetBlendMode(2, 255);
  draw(Rgb(1, 1, 1));
  kit::SetBlendMode(0, 0);
  Points out;
  for (int y = 0; y < kit::kScreenHeight; ++y) {
    for (int x = 0; x < kit::kScreenWidth; ++x) {
      uint32_t p = Pixel(x, y);
      if (p == 0) continue;
      EXPECT_EQ(p, Rgb(1, 1, 1)) << "pixel " << x << "," << y << " drawn more than once";
      out.insert({x, y});
    }
  }
  return out;
}

TEST(DrawShapes, RectanglesAreEndExclusiveAndBordersDrawEachPixelOnce) {
  Points filled = Drawn([](uint32_t c) { kit::DrawRect(3, 4, 7, 7, c, 1); });
  EXPECT_EQ(filled.size(), 12u);  // 4 x 3
  EXPECT_TRUE(filled.count({6, 6}));
  EXPECT_FALSE(filled.count({7, 6}));
  Points border = Drawn([](uint32_t c) { kit::DrawRect(3, 4, 7, 7, c, 0); });
  EXPECT_EQ(
      border,
      (Points{{3, 4}, {4, 4}, {5, 4}, {6, 4}, {3, 5}, {6, 5}, {3, 6}, {4, 6}, {5, 6}, {6, 6}}));
  EXPECT_EQ(Drawn([](uint32_t c) { kit::DrawRect(3, 4, 4, 5, c, 0); }), (Points{{3, 4}}));
  EXPECT_TRUE(Drawn([](uint32_t c) { kit::DrawRect(7, 4, 3, 7, c, 1); }).empty());
  EXPECT_EQ(Drawn([](uint32_t c) { kit::DrawRect(0, 0, 800, 600, c, 1); }).size(), 800u * 600u);
}

TEST(DrawShapes, LinesLeaveOutTheirEndAndClipFarEndpoints) {
  // (0,0)-(4,2): y = round(x / 2), halves up; (4, 2) itself is not drawn.
  EXPECT_EQ(Drawn([](uint32_t c) { kit::DrawLineSegment(0, 0, 4, 2, c, 1); }),
            (Points{{0, 0}, {1, 1}, {2, 1}, {3, 2}}));
  // The same line backwards starts at (4, 2) and leaves out (0, 0).
  EXPECT_EQ(Drawn([](uint32_t c) { kit::DrawLineSegment(4, 2, 0, 0, c, 1); }),
            (Points{{4, 2}, {3, 2}, {2, 1}, {1, 1}}));
  // Steep: one pixel per row.
  EXPECT_EQ(Drawn([](uint32_t c) { kit::DrawLineSegment(5, 5, 6, 9, c, 1); }),
            (Points{{5, 5}, {5, 6}, {6, 7}, {6, 8}}));
  // From y to y + height - 1, as the highlight bar draws it.
  EXPECT_EQ(Drawn([](uint32_t c) { kit::DrawLineSegment(9, 10, 9, 13, c, 1); }).size(), 3u);
  EXPECT_TRUE(Drawn([](uint32_t c) { kit::DrawLineSegment(9, 10, 9, 10, c, 1); }).empty());
  // Far off screen at both ends: the visible row, whole.
  Points across = Drawn([](uint32_t c) { kit::DrawLineSegment(-700, 300, 1200, 300, c, 1); });
  EXPECT_EQ(across.size(), 800u);
  EXPECT_TRUE(across.count({0, 300}) && across.count({799, 300}));
  Points extreme =
      Drawn([](uint32_t c) { kit::DrawLineSegment(-2147483647, -5, 2147483647, 605, c, 1); });
  EXPECT_FALSE(extreme.empty());
  EXPECT_TRUE(Drawn([](uint32_t c) {
                kit::DrawLineSegment(-2147483647, 700, 2147483647, 900, c, 1);
              }).empty());
}

TEST(DrawShapes, CirclesFillTheDiscAndOutlineItsBoundary) {
  // r = 2: rows -2..2 have half-widths 0, 1, 2, 1, 0 (k^2 + dy^2 <= 4): 13 pixels.
  Points disc = Drawn([](uint32_t c) { kit::DrawCircleShape(10, 10, 2, c, 1); });
  EXPECT_EQ(disc, (Points{{10, 8},
                          {9, 9},
                          {10, 9},
                          {11, 9},
                          {8, 10},
                          {9, 10},
                          {10, 10},
                          {11, 10},
                          {12, 10},
                          {9, 11},
                          {10, 11},
                          {11, 11},
                          {10, 12}}));
  // Outline: those with a 4-neighbour outside the disc; the plus-shaped centre is interior.
  Points ring = Drawn([](uint32_t c) { kit::DrawCircleShape(10, 10, 2, c, 0); });
  EXPECT_EQ(ring,
            (Points{{10, 8}, {9, 9}, {11, 9}, {8, 10}, {12, 10}, {9, 11}, {11, 11}, {10, 12}}));
  EXPECT_TRUE(Drawn([](uint32_t c) { kit::DrawCircleShape(10, 10, 0, c, 1); }).empty());
  EXPECT_TRUE(Drawn([](uint32_t c) { kit::DrawCircleShape(10, 10, -3, c, 0); }).empty());
  // A zone disc of radius 1235 around an off-screen centre covers the screen corner exactly.
  Points zone = Drawn([](uint32_t c) { kit::DrawCircleShape(-400, -300, 1235, c, 1); });
  for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {799, 599}, {799, 0}, {0, 599}}) {
    bool in = static_cast<long>(x + 400) * (x + 400) + static_cast<long>(y + 300) * (y + 300) <=
              1235L * 1235;
    EXPECT_EQ(zone.count({x, y}) == 1, in) << x << "," << y;
  }
  // A large outline is one pixel thick: no pixel of the ring has all four neighbours in it.
  Points big = Drawn([](uint32_t c) { kit::DrawCircleShape(400, 300, 250, c, 0); });
  for (auto [x, y] : big) {
    EXPECT_FALSE(big.count({x - 1, y}) && big.count({x + 1, y}) && big.count({x, y - 1}) &&
                 big.count({x, y + 1}));
  }
  EXPECT_GT(big.size(), 1400u);
}

TEST(DrawShapes, TrianglesTakeCentresByTheTopLeftRule) {
  // (0,0), (4,0), (0,4): centres with x + y < 4 (the slanted edge owns no pixels): 3 + 2 + 1.
  Points tri = Drawn([](uint32_t c) { kit::DrawTriangleShape(0, 0, 4, 0, 0, 4, c, 1); });
  EXPECT_EQ(tri, (Points{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {0, 2}}));
  EXPECT_EQ(Drawn([](uint32_t c) { kit::DrawTriangleShape(0, 0, 0, 4, 4, 0, c, 1); }),
            tri);  // winding
  // Two triangles sharing an edge cover a square once (Drawn fails on a double draw).
  Points square = Drawn([](uint32_t c) {
    kit::DrawTriangleShape(10, 10, 20, 10, 20, 17, c, 1);
    kit::DrawTriangleShape(10, 10, 20, 17, 10, 17, c, 1);
  });
  EXPECT_EQ(square.size(), 70u);
  EXPECT_TRUE(
      Drawn([](uint32_t c) { kit::DrawTriangleShape(5, 5, 10, 10, 15, 15, c, 1); }).empty());
  // The outline is the three edges, each corner once.
  Points edges = Drawn([](uint32_t c) { kit::DrawTriangleShape(0, 0, 4, 0, 0, 4, c, 0); });
  EXPECT_EQ(edges, (Points{{0, 0},
                           {1, 0},
                           {2, 0},
                           {3, 0},
                           {4, 0},
                           {3, 1},
                           {2, 2},
                           {1, 3},
                           {0, 4},
                           {0, 3},
                           {0, 2},
                           {0, 1}}));
}

TEST(DrawShapes, PointsObeyTheClip) {
  EXPECT_EQ(Drawn([](uint32_t c) {
              kit::DrawPoint(799, 599, c);
              kit::DrawPoint(800, 0, c);
              kit::DrawPoint(-1, 5, c);
            }),
            (Points{{799, 599}}));
}

}  // namespace
