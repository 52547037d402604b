// Shared geometry: the difficulty class, angles and distances over double-precision world
// coordinates, the segment distance of beams and blades, screen and menu tests, and the
// zoom-aware drawing helpers that draw world sprites through viewZoom.
#pragma once

#include <cstdint>

namespace game {

inline constexpr double kPi = 3.1415926;
inline constexpr double kTwoPi = 6.2831852;

// Truncation toward zero as the x86 conversion does it: NaN and values outside the 32-bit range
// give INT32_MIN instead of undefined behaviour. The one helper for every "trunc" of a double.
inline int32_t TruncToInt32(double v) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(v);
}
inline int32_t TruncToInt(double v) { return TruncToInt32(v); }

// 2 HARD (17), 0 EASY (62), 1 for every other difficultyCode.
int GetDifficultyClass();
// 1 when -160z <= x <= 800 + 160z and -200z <= y <= 600 + 200z.
int IsOnScreenZoomed(double x, double y, double z);
double ClampSymmetric(double value, double limit);
// Brings an angle into [-kPi, kPi] by whole turns of kTwoPi.
double NormalizeAngle(double angle);
// atan2(toY - fromY, toX - fromX), normalised; 0 for equal points.
double AngleBetween(double toX, double toY, double fromX, double fromY);
// to - from, normalised.
double AngleDifference(double from, double to);
double Distance(double x1, double y1, double x2, double y2);
// dy*dy + dx*dx, or 100000000.0 when |dy| > 10000 (dx is not tested).
double LengthSquaredCapped(double dx, double dy);
// Integer distance of p from the segment a-b; 9999 for a point beyond b.
int DistanceToSegment(double px, double py, double ax, double ay, double bx, double by);
// 1 when mouseX <= maxX and top <= mouseY <= bottom.
int IsMouseInColumn(int top, int maxX, int bottom);

// The zoom mapping of a screen point about the screen centre (400, 300) by viewZoom; the point
// passes unchanged when the zoom is exactly 1.0.
int ZoomMapX(int x);
int ZoomMapY(int y);

// Zoom-aware drawing: each maps its point (or four corners) through the zoom, then draws with the
// caller's blend mode, brightness and clip.
void DrawCircleZoomed(int x, int y, int radius);
void DrawImageRotatedZoomed(int x, int y, int image, int mirror, double scale, double angle);
void DrawImageRotatedPivotZoomed(int x, int y, int pivotX, int pivotY, int image, int transFlag,
                                 int mirror, double scale, double angle);
void DrawImageRotatedZoomedPosition(int x, int y, int image, double scale, double angle);
void DrawQuadImageZoomed(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int image);

}  // namespace game
