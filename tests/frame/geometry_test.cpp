/*
 * Tests pin the frame's geometry helpers to exact values: angles between points kept within the
 * game's half turn, angle differences folded turn by turn by 6.2831852, truncating conversions to
 * int, capped squared lengths, integer point-to-segment distances, zoom mapping about the screen
 * centre, on-screen and mouse-column checks, and the difficulty class. Tests that set shared
 * globals (viewZoom, mouseX, mouseY, difficultyCode) put them back at the end, so later tests
 * start from the same values.
 */
#include "frame/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "frame/globals.h"

namespace game {
namespace {

TEST(Geometry, AngleBetweenStaysWithinHalfTurn) {
  struct Case {
    double toX, toY, fromX, fromY, expected;
  };
  // The near-left case: atan2(-1e-12, -1.0) lies just above -pi, which is below -3.1415926, so one
  // full turn is added to bring it back into range.
  const Case cases[] = {
      {5, 5, 5, 5, 0.0},                              // equal points
      {0, 1, 0, 0, std::atan2(1.0, 0.0)},             // straight down the screen
      {-1, 0, 0, 0, std::atan2(0.0, -1.0) - kTwoPi},  // pi lies beyond 3.1415926: a turn back
      {-1, -1e-12, 0, 0, std::atan2(-1e-12, -1.0) + kTwoPi},
      {3, -4, 0, 0, std::atan2(-4.0, 3.0)},
  };
  for (const Case& c : cases) {
    double a = AngleBetween(c.toX, c.toY, c.fromX, c.fromY);
    EXPECT_DOUBLE_EQ(a, c.expected) << c.toX << "," << c.toY;
    EXPECT_LE(a, kPi);
    EXPECT_GE(a, -kPi);
  }
}

TEST(Geometry, AngleDifferenceNormalisesByTheGamesTwoPi) {
  // -6.0 is below -3.1415926, so one turn is added: -6.0 + 6.2831852 = 0.2831852.
  EXPECT_DOUBLE_EQ(AngleDifference(3.0, -3.0), -6.0 + 6.2831852);
  EXPECT_DOUBLE_EQ(AngleDifference(-3.0, 3.0), 6.0 - 6.2831852);
  EXPECT_DOUBLE_EQ(AngleDifference(0.0, 3.1415926), 3.1415926);    // kept exactly
  EXPECT_DOUBLE_EQ(AngleDifference(0.0, -3.1415926), -3.1415926);  // kept exactly
  // EXPECT_EQ rather than DOUBLE_EQ: the result must match three subtractions made one at a time,
  // each rounded, not 20 - 3 * 6.2831852.
  EXPECT_EQ(AngleDifference(0.0, 20.0),
            ((20.0 - 6.2831852) - 6.2831852) - 6.2831852);  // turn by turn
  EXPECT_DOUBLE_EQ(AngleDifference(1.0, 1.5), 0.5);
}

TEST(GeometryRobust, HugeAndInfiniteAnglesDoNotHang) {
  double big = AngleDifference(0.0, 1e300);
  EXPECT_LE(big, kPi);
  EXPECT_GE(big, -kPi);
  // Infinity comes back as 0.0 and NaN stays NaN, and 1e300 still lands within a half turn, so a
  // huge value is not folded one turn per loop pass.
  EXPECT_EQ(AngleDifference(0.0, std::numeric_limits<double>::infinity()), 0.0);
  EXPECT_TRUE(std::isnan(AngleDifference(0.0, std::nan(""))));
  // NaN and 3e9, which lies beyond int32, both give INT32_MIN; values in range truncate toward
  // zero, so -2.9 gives -2.
  EXPECT_EQ(TruncToInt(std::nan("")), INT32_MIN);
  EXPECT_EQ(TruncToInt(3e9), INT32_MIN);
  EXPECT_EQ(TruncToInt(-2.9), -2);
}

TEST(Geometry, DistancesAndTheCappedLength) {
  EXPECT_DOUBLE_EQ(Distance(0, 0, 3, 4), 5.0);
  EXPECT_DOUBLE_EQ(Distance(7, 7, 7, 7), 0.0);
  // Only the second component is capped: beyond 10000 in size either way it gives 100000000, while
  // a first component of 20000 is squared as it stands.
  EXPECT_DOUBLE_EQ(LengthSquaredCapped(20000, 5), 20000.0 * 20000.0 + 25.0);
  EXPECT_DOUBLE_EQ(LengthSquaredCapped(5, 20000), 100000000.0);
  EXPECT_DOUBLE_EQ(LengthSquaredCapped(5, -10001), 100000000.0);
  EXPECT_DOUBLE_EQ(LengthSquaredCapped(3, 10000), 100000009.0);  // 10000 itself is not capped
  EXPECT_DOUBLE_EQ(ClampSymmetric(5, 2), 2);
  EXPECT_DOUBLE_EQ(ClampSymmetric(-5, 2), -2);
  EXPECT_DOUBLE_EQ(ClampSymmetric(1.5, 2), 1.5);
}

TEST(Geometry, DistanceToSegmentTable) {
  struct Case {
    double px, py, ax, ay, bx, by;
    int expected;
  };
  const Case cases[] = {
      {50, -7.9, 0, 0, 100, 0, 7},       // deltas truncated before rotating
      {-3, 4, 0, 0, 100, 0, 5},          // before a: distance to a
      {101, 0, 0, 0, 100, 0, 9999},      // beyond b never counts as near
      {0, 0, 0, 0, 100, 0, 0},           // on a
      {100, 0, 0, 0, 100, 0, 0},         // on b
      {10.9, 30.7, 10, 10, 10, 110, 0},  // vertical segment: x delta truncates to 0
      {20, 60, 10, 10, 10, 110, 9},      // cos(-pi/2) is not quite 0: 9.99999... truncates
      {10, 0, 10, 10, 10, 110, 10},      // above a vertical segment's start
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DistanceToSegment(c.px, c.py, c.ax, c.ay, c.bx, c.by), c.expected)
        << "p=(" << c.px << "," << c.py << ")";
  }
}

// At 0.5, 800 maps to trunc(200 + 399.5) = 599 and 600 maps to trunc(150 + 299.5) = 449.
TEST(Geometry, ZoomMapAboutTheScreenCentre) {
  viewZoom = 0.5;
  EXPECT_EQ(ZoomMapX(800), 599);
  EXPECT_EQ(ZoomMapY(600), 449);
  EXPECT_EQ(ZoomMapX(0), 199);
  EXPECT_EQ(ZoomMapY(0), 149);
  EXPECT_EQ(ZoomMapX(401), 399);  // trunc(0.5) + 399.5 -> 399
  EXPECT_EQ(ZoomMapX(403), 400);
  viewZoom = 1.0;
  EXPECT_EQ(ZoomMapX(-37), -37);  // no rounding step at 1.0
  EXPECT_EQ(ZoomMapY(1234), 1234);
  viewZoom = 0.75;
  EXPECT_EQ(ZoomMapX(0), 99);     // trunc(-300 + 399.5)
  EXPECT_EQ(ZoomMapY(599), 523);  // trunc(trunc(224.25) + 299.5)
  viewZoom = 1.0;
}

TEST(Geometry, ScreenAndColumnTests) {
  // At zoom 1.0 the edges -160, -200, 960 and 800 themselves count as on screen, and 960.5 does
  // not.
  EXPECT_EQ(IsOnScreenZoomed(-160, -200, 1.0), 1);
  EXPECT_EQ(IsOnScreenZoomed(960, 800, 1.0), 1);
  EXPECT_EQ(IsOnScreenZoomed(960.5, 300, 1.0), 0);
  EXPECT_EQ(IsOnScreenZoomed(400, -100.1, 0.5), 0);
  mouseX = -30000;
  mouseY = 50;
  // The column bounds are inclusive: x 100 and y 50 are inside, while x 101 or y 61 fall outside.
  EXPECT_EQ(IsMouseInColumn(40, 100, 60), 1);  // no lower bound on x
  mouseX = 101;
  EXPECT_EQ(IsMouseInColumn(40, 100, 60), 0);
  mouseX = 100;
  mouseY = 61;
  EXPECT_EQ(IsMouseInColumn(40, 100, 60), 0);
  mouseX = 0;
  mouseY = 0;
}

TEST(Geometry, DifficultyClass) {
  const struct {
    uint8_t code;
    int cls;
  } cases[] = {{17, 2}, {62, 0}, {111, 1}, {0, 1}, {255, 1}};
  for (auto c : cases) {
    difficultyCode = c.code;
    EXPECT_EQ(GetDifficultyClass(), c.cls) << int(c.code);
  }
  difficultyCode = 0;
}

}  // namespace
}  // namespace game
