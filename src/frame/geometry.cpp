/*
 * Implements the shared geometry and the zoom-aware draws over double world coordinates.
 * AngleBetween and AngleDifference both end in NormalizeAngle, and DistanceToSegment uses
 * AngleBetween to turn a point into the segment's own frame. The drawing helpers move their points
 * through ZoomMapX and ZoomMapY, which read the shared viewZoom, and leave blend mode and clip to
 * the caller. Results go through TruncToInt, so a value outside the 32-bit range comes back as
 * INT32_MIN.
 */
#include "frame/geometry.h"

#include <cmath>

#include "frame/globals.h"
#include "kit/graphics.h"

namespace game {

int GetDifficultyClass() {
  if (difficultyCode == 17) return 2;
  if (difficultyCode == 62) return 0;
  return 1;
}

// The margin grows with z: at z = 1 a point counts as on screen for x in -160..960 and y in
// -200..800; at z = 0 only the 800 x 600 screen itself counts.
int IsOnScreenZoomed(double x, double y, double z) {
  if (x < -160.0 * z || x > 800.0 + 160.0 * z) return 0;
  if (y < -200.0 * z || y > 600.0 + 200.0 * z) return 0;
  return 1;
}

double ClampSymmetric(double value, double limit) {
  if (value > limit) return limit;
  if (value < -limit) return -limit;
  return value;
}

double NormalizeAngle(double angle) {
  // An infinite angle counts as 0 and an absurdly large one is reduced in one step, so a bad value
  // can never hang the game in the turn-by-turn loop below.
  if (std::isinf(angle)) return 0.0;
  if (std::fabs(angle) > 1.0e6) angle = std::fmod(angle, kTwoPi);
  while (angle > kPi) angle -= kTwoPi;
  while (angle < -kPi) angle += kTwoPi;
  return angle;
}

double AngleBetween(double toX, double toY, double fromX, double fromY) {
  double dx = toX - fromX;
  double dy = toY - fromY;
  // Equal points give 0 here without calling atan2 on two zeros.
  if (dx == 0.0 && dy == 0.0) return 0.0;
  return NormalizeAngle(std::atan2(dy, dx));
}

double AngleDifference(double from, double to) { return NormalizeAngle(to - from); }

double Distance(double x1, double y1, double x2, double y2) {
  double dx = x1 - x2;
  double dy = y1 - y2;
  if (dx == 0.0 && dy == 0.0) return 0.0;
  return std::sqrt(dx * dx + dy * dy);
}

double LengthSquaredCapped(double dx, double dy) {
  if (std::fabs(dy) > 10000.0) return 100000000.0;
  return dy * dy + dx * dx;
}

int DistanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
  // Rotates p into a frame where a is the origin and b lies on the positive u axis: u is how far
  // along the segment p projects, and v is its sideways offset. Example: a = (0,0), b = (10,0), p
  // = (5,3) gives length 10, u 5, v 3 and a result of 3; p = (-3,4) lies before a and gives its
  // distance from a, 5; p = (12,0) gives 9999.
  double theta = AngleBetween(bx, by, ax, ay);
  // Offsets are truncated to whole units before the rotation, so fractions are dropped from both
  // the segment and the point.
  int segX = TruncToInt(bx - ax);
  int segY = TruncToInt(by - ay);
  int relX = TruncToInt(px - ax);
  int relY = TruncToInt(py - ay);
  double c = std::cos(-theta);
  double s = std::sin(-theta);
  double length = c * segX - s * segY;
  double u = c * relX - s * relY;
  double v = s * relX + c * relY;
  if (u >= 0.0 && u <= length) return TruncToInt(std::fabs(v));
  if (u < 0.0) {
    if (u == 0.0 && v == 0.0) return 0;
    return TruncToInt(std::sqrt(u * u + v * v));
  }
  return 9999;
}

int IsMouseInColumn(int top, int maxX, int bottom) {
  if (mouseX <= maxX && top <= mouseY && mouseY <= bottom) return 1;
  return 0;
}

int ZoomMapX(int x) {
  if (viewZoom == 1.0) return x;
  // Scales the offset from the centre and truncates, then adds the centre plus one half and
  // truncates again: at viewZoom 0.5, x = 600 gives 100 + 399.5, so 499.
  return TruncToInt(TruncToInt(viewZoom * (x - 400)) + 399.5);
}

int ZoomMapY(int y) {
  if (viewZoom == 1.0) return y;
  return TruncToInt(TruncToInt(viewZoom * (y - 300)) + 299.5);
}

void DrawCircleZoomed(int x, int y, int radius) {
  kit::DrawCircleShape(ZoomMapX(x), ZoomMapY(y), TruncToInt(viewZoom * radius), 0, 1);
}

void DrawImageRotatedZoomed(int x, int y, int image, int mirror, double scale, double angle) {
  kit::DrawImageRotated(ZoomMapX(x), ZoomMapY(y), viewZoom * scale, angle, image, 1, mirror);
}

void DrawImageRotatedPivotZoomed(int x, int y, int pivotX, int pivotY, int image, int transFlag,
                                 int mirror, double scale, double angle) {
  kit::DrawImageRotatedPivot(ZoomMapX(x), ZoomMapY(y), pivotX, pivotY, viewZoom * scale, angle,
                             image, transFlag, mirror);
}

// Unlike DrawImageRotatedZoomed, only the position follows the zoom here; the image keeps the
// caller's scale.
void DrawImageRotatedZoomedPosition(int x, int y, int image, double scale, double angle) {
  kit::DrawImageRotated(ZoomMapX(x), ZoomMapY(y), scale, angle, image, 1, 0);
}

void DrawQuadImageZoomed(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
                         int image) {
  kit::DrawImageQuad(ZoomMapX(x1), ZoomMapY(y1), ZoomMapX(x2), ZoomMapY(y2), ZoomMapX(x3),
                     ZoomMapY(y3), ZoomMapX(x4), ZoomMapY(y4), image, 1);
}

}  // namespace game
