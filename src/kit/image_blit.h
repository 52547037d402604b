// The per-pixel writer of image drawing: BlendPixel (kit/raster.h) specialised at compile time for
// each blend mode and for full brightness, so that the inner loops carry no mode switch. The
// results are BlendPixel's exactly: each writer calls BlendChannel with the same arguments.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "kit/raster.h"

namespace kit {

// The draw state as one draw reads it.
struct BlendSetup {
  int mode = kBlendNone;
  int param = 255;  // 255 for mode 0, as BlendPixel uses it
  int brightR = 255, brightG = 255, brightB = 255;
  bool fullBright = true;

  explicit BlendSetup(const DrawState& st)
      : mode(st.blendMode),
        param(st.blendMode == kBlendNone ? 255 : st.blendParam),
        brightR(st.brightR),
        brightG(st.brightG),
        brightB(st.brightB),
        fullBright(st.brightR == 255 && st.brightG == 255 && st.brightB == 255) {}

  // True when no draw under this state can change a pixel (blending with a zero weight).
  bool DrawsNothing() const { return mode != kBlendNone && param == 0; }
};

// Writes source colour (r, g, b) (before brightness) with coverage a into *dst.
template <int Mode, bool FullBright>
inline void PutPixel(uint32_t* dst, int r, int g, int b, int a, const BlendSetup& bs) {
  if (a <= 0) return;
  if constexpr (!FullBright) {
    r = MulDiv255(r, bs.brightR);
    g = MulDiv255(g, bs.brightG);
    b = MulDiv255(b, bs.brightB);
  }
  if constexpr (Mode == kBlendNone) {
    if (a == 255) {
      *dst = PackRgb(r, g, b);
      return;
    }
  }
  uint32_t d = *dst;
  int dr = static_cast<int>((d >> 16) & 0xff), dg = static_cast<int>((d >> 8) & 0xff),
      db = static_cast<int>(d & 0xff);
  int p = bs.param;
  *dst = PackRgb(BlendChannel(Mode, dr, r, a, p), BlendChannel(Mode, dg, g, a, p),
                 BlendChannel(Mode, db, b, a, p));
}

template <int Mode, bool FullBright>
inline void PutTexel(uint32_t* dst, uint32_t texel, int a, const BlendSetup& bs) {
  PutPixel<Mode, FullBright>(dst, static_cast<int>((texel >> 16) & 0xff),
                             static_cast<int>((texel >> 8) & 0xff), static_cast<int>(texel & 0xff),
                             a, bs);
}

// Calls f(std::integral_constant<int, Mode>, std::bool_constant<FullBright>) for the setup.
template <class F>
inline void DispatchBlend(const BlendSetup& bs, F&& f) {
  auto withBright = [&](auto mode) {
    if (bs.fullBright) {
      f(mode, std::true_type{});
    } else {
      f(mode, std::false_type{});
    }
  };
  switch (bs.mode) {
    case kBlendAlpha: withBright(std::integral_constant<int, kBlendAlpha>{}); break;
    case kBlendAdd: withBright(std::integral_constant<int, kBlendAdd>{}); break;
    case kBlendSub: withBright(std::integral_constant<int, kBlendSub>{}); break;
    case kBlendInvertedAlpha: withBright(std::integral_constant<int, kBlendInvertedAlpha>{}); break;
    case kBlendMultiplyAlpha: withBright(std::integral_constant<int, kBlendMultiplyAlpha>{}); break;
    default: withBright(std::integral_constant<int, kBlendNone>{}); break;
  }
}

// Floor and ceiling of a / b for b > 0.
inline int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
inline int64_t CeilDiv(int64_t a, int64_t b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }

// Calls span(y, xBegin, xEnd) for every row of pixels whose centres lie inside the triangle with
// the given integer corners (either winding), by the top-left rule, clipped to the clip
// rectangle. Exact integer arithmetic; a triangle of zero area has no pixels. The cost depends
// only on the clipped rows.
template <class F>
void ForEachTriangleSpan(int ax, int ay, int bx, int by, int cx, int cy, const DrawState& st,
                         F&& span) {
  // Corners beyond +-2^28 are pulled in so that the products below stay inside 64 bits.
  static constexpr int64_t kFar = int64_t{1} << 28;
  auto c = [](int v) { return std::max<int64_t>(-kFar, std::min<int64_t>(kFar, v)) * 2; };
  int64_t X[3] = {c(ax), c(bx), c(cx)}, Y[3] = {c(ay), c(by), c(cy)};  // doubled: centres are odd
  int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
  if (area == 0) return;
  if (area < 0) {
    std::swap(X[1], X[2]);
    std::swap(Y[1], Y[2]);
  }
  int64_t top = std::min({Y[0], Y[1], Y[2]}) / 2, bottom = std::max({Y[0], Y[1], Y[2]}) / 2;
  int64_t y1 = std::max<int64_t>(top, st.clipY1), y2 = std::min<int64_t>(bottom, st.clipY2);
  if (st.clipX1 >= st.clipX2) return;
  struct Edge {
    int64_t dx, dy, ax, ay, t;
  } edges[3];
  for (int i = 0; i < 3; ++i) {
    int j = (i + 1) % 3;
    Edge& e = edges[i];
    e.dx = X[j] - X[i];
    e.dy = Y[j] - Y[i];
    e.ax = X[i];
    e.ay = Y[i];
    e.t = (e.dy < 0 || (e.dy == 0 && e.dx > 0)) ? 0 : 1;  // top and left edges own their pixels
  }
  for (int64_t y = y1; y < y2; ++y) {
    int64_t py = 2 * y + 1;
    int64_t xlo = st.clipX1, xhi = st.clipX2;
    for (const Edge& e : edges) {
      // E(X) = dx * (py - ay) - dy * (2X + 1 - ax) must be >= t.
      int64_t e0 = e.dx * (py - e.ay) - e.dy * (1 - e.ax);
      int64_t eX = -2 * e.dy;
      if (eX == 0) {
        if (e0 < e.t) xhi = xlo;
      } else if (eX > 0) {
        xlo = std::max(xlo, CeilDiv(e.t - e0, eX));
      } else {
        xhi = std::min(xhi, FloorDiv(e0 - e.t, -eX) + 1);
      }
    }
    if (xlo < xhi) span(static_cast<int>(y), static_cast<int>(xlo), static_cast<int>(xhi));
  }
}

struct ImageView;

// Draws the image's rectangle (srcX, srcY, w, h) unscaled with its top-left at (dstX, dstY), under
// the current draw state. The part of the rectangle outside the image is skipped (the rest lands
// where it would have). mirror reads the image flipped left to right (the rectangle is then in
// flipped coordinates).
void BlitImage(const ImageView& image, int dstX, int dstY, int srcX, int srcY, int w, int h,
               bool trans, bool mirror);

// DrawImageRotatedPivot's drawing, for an image already looked up.
void DrawTransformed(const ImageView& img, double x, double y, int pivotX, int pivotY, double scale,
                     double angle, bool trans, bool mirror);
// DrawImageQuad's drawing: corners holds x1, y1, .. x4, y4.
void DrawQuad(const ImageView& img, const int corners[8], bool trans);

}  // namespace kit
