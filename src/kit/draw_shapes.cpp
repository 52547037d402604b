// Shapes: rectangles, lines, points, circles and triangles in one colour at full coverage, under
// the clip rectangle, blend mode and brightness. Integer arithmetic throughout, so that shapes
// far outside the screen cost only their visible part and never overflow.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "kit/draw_queue.h"
#include "kit/graphics.h"
#include "kit/image_blit.h"
#include "kit/raster.h"

namespace kit {

namespace {

// Keeps corner arithmetic (x + 1, x2 - x1) far from the int limits; nothing visible changes.
int Tame(int v) { return std::clamp(v, -(1 << 30), 1 << 30); }

// Pixels xa..xb (inclusive) of row y.
void Span(int64_t y, int64_t xa, int64_t xb, KitColor colour) {
  const DrawState& st = CurrentDrawState();
  if (y < st.clipY1 || y >= st.clipY2) return;
  xa = std::max<int64_t>(xa, st.clipX1);
  xb = std::min<int64_t>(xb, st.clipX2 - 1);
  if (xa > xb) return;
  FillRectBlended(static_cast<int>(xa), static_cast<int>(y), static_cast<int>(xb + 1),
                  static_cast<int>(y + 1), colour);
}

void Plot(int64_t x, int64_t y, int r, int g, int b, const DrawState& st) {
  if (x < st.clipX1 || x >= st.clipX2 || y < st.clipY1 || y >= st.clipY2) return;
  BlendPixel(BackBufferForDrawing() + y * kScreenWidth + x, r, g, b, 255, st);
}

// Half-width of the disc's row at vertical offset dy: the largest k with k^2 + dy^2 <= r^2, or -1.
int64_t HalfWidth(int64_t r, int64_t dy) {
  int64_t rest = r * r - dy * dy;
  if (rest < 0) return -1;
  auto k = static_cast<int64_t>(std::sqrt(static_cast<double>(rest)));
  while (k * k > rest) --k;
  while ((k + 1) * (k + 1) <= rest) ++k;
  return k;
}

}  // namespace

int DrawRect(int x1, int y1, int x2, int y2, KitColor colour, int filled) {
  if (RecordingDraws()) {
    RecordDraw({.kind = DrawKind::kRect, .colour = colour, .i = {x1, y1, x2, y2, filled}});
    return 0;
  }
  x1 = Tame(x1);
  y1 = Tame(y1);
  x2 = Tame(x2);
  y2 = Tame(y2);
  if (x2 <= x1 || y2 <= y1) return 0;
  colour &= 0x00ffffffu;
  if (filled != 0) {
    FillRectBlended(x1, y1, x2, y2, colour);
    return 0;
  }
  // The border, each pixel once.
  FillRectBlended(x1, y1, x2, y1 + 1, colour);
  if (y2 - y1 > 1) FillRectBlended(x1, y2 - 1, x2, y2, colour);
  FillRectBlended(x1, y1 + 1, x1 + 1, y2 - 1, colour);
  if (x2 - x1 > 1) FillRectBlended(x2 - 1, y1 + 1, x2, y2 - 1, colour);
  return 0;
}

int DrawLineSegment(int x1, int y1, int x2, int y2, KitColor colour, int /*thickness: always 1*/) {
  if (RecordingDraws()) {
    RecordDraw({.kind = DrawKind::kLine, .colour = colour, .i = {x1, y1, x2, y2}});
    return 0;
  }
  const DrawState& st = CurrentDrawState();
  int r = static_cast<int>((colour >> 16) & 0xff), g = static_cast<int>((colour >> 8) & 0xff),
      b = static_cast<int>(colour & 0xff);
  ApplyBrightness(st, r, g, b);
  const int64_t dx = int64_t{x2} - x1, dy = int64_t{y2} - y1;
  const int64_t n =
      std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);  // pixels drawn: the end is left out
  if (n == 0) return 0;
  const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  // Step i in [0, n) along the major axis; the minor coordinate is rounded (halves up).
  const int64_t m0 = xMajor ? x1 : y1, step = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const int64_t lo = xMajor ? st.clipX1 : st.clipY1, hi = xMajor ? st.clipX2 : st.clipY2;
  if (lo >= hi) return 0;
  int64_t i1, i2;  // i range whose major coordinate lies in [lo, hi)
  if (step > 0) {
    i1 = lo - m0;
    i2 = hi - m0;
  } else {
    i1 = m0 - (hi - 1);
    i2 = m0 - lo + 1;
  }
  i1 = std::max<int64_t>(i1, 0);
  i2 = std::min(i2, n);
  const int64_t minorStart = xMajor ? y1 : x1, minorDelta = xMajor ? dy : dx;
  for (int64_t i = i1; i < i2; ++i) {
    __int128 num = static_cast<__int128>(2 * i) * minorDelta + n;
    __int128 q = num / (2 * n);
    if (num % (2 * n) != 0 && num < 0) --q;  // floor
    const int64_t major = m0 + step * i, minor = minorStart + static_cast<int64_t>(q);
    if (xMajor) {
      Plot(major, minor, r, g, b, st);
    } else {
      Plot(minor, major, r, g, b, st);
    }
  }
  return 0;
}

int DrawPoint(int x, int y, KitColor colour) {
  if (RecordingDraws()) {
    RecordDraw({.kind = DrawKind::kPoint, .colour = colour, .i = {x, y}});
    return 0;
  }
  const DrawState& st = CurrentDrawState();
  int r = static_cast<int>((colour >> 16) & 0xff), g = static_cast<int>((colour >> 8) & 0xff),
      b = static_cast<int>(colour & 0xff);
  ApplyBrightness(st, r, g, b);
  Plot(x, y, r, g, b, st);
  return 0;
}

int DrawCircleShape(int cx, int cy, int radius, KitColor colour, int filled) {
  if (RecordingDraws()) {
    RecordDraw({.kind = DrawKind::kCircle, .colour = colour, .i = {cx, cy, radius, filled}});
    return 0;
  }
  if (radius <= 0) return 0;
  colour &= 0x00ffffffu;
  const DrawState& st = CurrentDrawState();
  const int64_t r = std::min(radius, 1 << 30);
  const int64_t yTop = std::max<int64_t>(int64_t{cy} - r, st.clipY1);
  const int64_t yEnd = std::min<int64_t>(int64_t{cy} + r + 1, st.clipY2);
  for (int64_t y = yTop; y < yEnd; ++y) {
    const int64_t dy = y - cy;
    const int64_t hw = HalfWidth(r, dy);
    if (hw < 0) continue;
    if (filled != 0) {
      Span(y, cx - hw, cx + hw, colour);
      continue;
    }
    // Boundary pixels: the row's ends, and those with no disc pixel above or below.
    const int64_t m = std::min(HalfWidth(r, dy - 1), HalfWidth(r, dy + 1));
    if (m < 0) {
      Span(y, cx - hw, cx + hw, colour);
    } else if (m >= hw) {
      Span(y, cx - hw, cx - hw, colour);
      if (hw > 0) Span(y, cx + hw, cx + hw, colour);
    } else {
      Span(y, cx - hw, cx - m - 1, colour);
      Span(y, cx + m + 1, cx + hw, colour);
    }
  }
  return 0;
}

int DrawTriangleShape(int x1, int y1, int x2, int y2, int x3, int y3, KitColor colour, int filled) {
  if (RecordingDraws()) {
    RecordDraw(
        {.kind = DrawKind::kTriangle, .colour = colour, .i = {x1, y1, x2, y2, x3, y3, filled}});
    return 0;
  }
  colour &= 0x00ffffffu;
  if (filled == 0) {
    // The three edges, each without its end point: every corner once.
    DrawLineSegment(x1, y1, x2, y2, colour, 1);
    DrawLineSegment(x2, y2, x3, y3, colour, 1);
    DrawLineSegment(x3, y3, x1, y1, colour, 1);
    return 0;
  }
  ForEachTriangleSpan(x1, y1, x2, y2, x3, y3, CurrentDrawState(),
                      [&](int y, int xa, int xb) { FillRectBlended(xa, y, xb, y + 1, colour); });
  return 0;
}

}  // namespace kit
