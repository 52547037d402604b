// Scaled, rotated, mirrored and quad image drawing.
//
// A destination pixel is drawn when its centre maps back inside the image ([0, w) x [0, h)), or,
// for quads, when its centre lies inside one of the two triangles. Nearest sampling takes the
// texel under the mapped centre; bilinear sampling (SetTextureFilter(1)) weighs the four texels
// around it, with texels outside the image transparent and keyed black at alpha 0 before the
// weighing (colour weighed by alpha). Only the clipped destination box is visited, so the cost
// of a draw follows its visible area, whatever the scale or pivot.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "kit/draw_queue.h"
#include "kit/draw_simd.h"
#include "kit/graphics.h"
#include "kit/image.h"
#include "kit/image_blit.h"
#include "kit/raster.h"

namespace kit {

namespace {

// Texture positions in 32.32 fixed point.
constexpr double kOne = 4294967296.0;
constexpr int64_t kHalf = int64_t{1} << 31;

// llround of the clamped value, inline (it runs twice per span): below 2^53 the truncation and
// the fraction left by it are exact, and halves go away from zero.
[[gnu::always_inline]] inline int64_t ToFixed(double v, double limit) {
  v = std::max(-limit, std::min(limit, v)) * kOne;
  const int64_t i = static_cast<int64_t>(v);
  const double frac = v - static_cast<double>(i);
  // Without branches: the fraction's side is random from span to span.
  return i + static_cast<int64_t>(frac >= 0.5) - static_cast<int64_t>(frac <= -0.5);
}
// Positions are kept within +-2^14 texels past any image; steps within +-2^8 texels per pixel
// (a step that large leaves the image after one pixel anyway).
[[gnu::always_inline]] inline int64_t PositionFixed(double v) { return ToFixed(v, 16384.0 * 4); }
int64_t StepFixed(double v) { return ToFixed(v, 256.0); }

template <bool Trans>
inline int AlphaOf(uint32_t c) {
  if constexpr (Trans) {
    return static_cast<int>(c >> 24);
  } else {
    return 255;
  }
}

using SpanFn = simd::SpanFn;

// The spans copy the blend setup into a local: the back buffer is written through a uint32_t
// pointer, which may alias the setup's ints, so a reference would be re-read after every store.
template <int M, bool B, bool Trans>
void SpanNearest(uint32_t* dst, int n, int64_t u, int64_t v, int64_t du, int64_t dv,
                 const ImageView& img, const BlendSetup& setup) {
  const BlendSetup bs = setup;
  const int w1 = img.width - 1, h1 = img.height - 1;
  const uint32_t* base = img.Row(0);
  const std::ptrdiff_t stride = img.Stride();
  for (int i = 0; i < n; ++i, u += du, v += dv) {
    int iu = std::clamp(static_cast<int>(u >> 32), 0, w1);
    int iv = std::clamp(static_cast<int>(v >> 32), 0, h1);
    uint32_t c = base[iv * stride + iu];
    PutTexel<M, B>(dst + i, c, AlphaOf<Trans>(c), bs);
  }
}

template <int M, bool B, bool Trans>
void SpanBilinear(uint32_t* dst, int n, int64_t u, int64_t v, int64_t du, int64_t dv,
                  const ImageView& img, const BlendSetup& setup) {
  const BlendSetup bs = setup;
  const int w = img.width, h = img.height;
  const uint32_t* base = img.Row(0);
  const std::ptrdiff_t stride = img.Stride();
  u -= kHalf;  // texel centres sit at +0.5
  v -= kHalf;
  for (int i = 0; i < n; ++i, u += du, v += dv) {
    const int i0 = static_cast<int>(u >> 32), j0 = static_cast<int>(v >> 32);
    const uint32_t fx = static_cast<uint32_t>(u >> 24) & 0xff,
                   fy = static_cast<uint32_t>(v >> 24) & 0xff;
    uint32_t c00, c10, c01, c11;
    uint32_t a00, a10, a01, a11;
    if (static_cast<unsigned>(i0) < static_cast<unsigned>(w - 1) &&
        static_cast<unsigned>(j0) < static_cast<unsigned>(h - 1)) {
      const uint32_t* p = base + j0 * stride + i0;
      c00 = p[0];
      c10 = p[1];
      c01 = p[stride];
      c11 = p[stride + 1];
      a00 = AlphaOf<Trans>(c00);
      a10 = AlphaOf<Trans>(c10);
      a01 = AlphaOf<Trans>(c01);
      a11 = AlphaOf<Trans>(c11);
    } else {
      auto fetch = [&](int x, int y, uint32_t& c, uint32_t& a) {
        if (static_cast<unsigned>(x) < static_cast<unsigned>(w) &&
            static_cast<unsigned>(y) < static_cast<unsigned>(h)) {
          c = base[y * stride + x];
          a = AlphaOf<Trans>(c);
        } else {
          c = 0;
          a = 0;
        }
      };
      fetch(i0, j0, c00, a00);
      fetch(i0 + 1, j0, c10, a10);
      fetch(i0, j0 + 1, c01, a01);
      fetch(i0 + 1, j0 + 1, c11, a11);
    }
    const uint32_t w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy), w01 = (256 - fx) * fy,
                   w11 = fx * fy;
    auto ch = [](uint32_t c, int shift) { return (c >> shift) & 0xff; };
    if (a00 == a10 && a00 == a01 && a00 == a11) {
      if (a00 == 0) continue;
      int r = static_cast<int>(
          (w00 * ch(c00, 16) + w10 * ch(c10, 16) + w01 * ch(c01, 16) + w11 * ch(c11, 16) + 32768) >>
          16);
      int g = static_cast<int>(
          (w00 * ch(c00, 8) + w10 * ch(c10, 8) + w01 * ch(c01, 8) + w11 * ch(c11, 8) + 32768) >>
          16);
      int b = static_cast<int>(
          (w00 * ch(c00, 0) + w10 * ch(c10, 0) + w01 * ch(c01, 0) + w11 * ch(c11, 0) + 32768) >>
          16);
      PutPixel<M, B>(dst + i, r, g, b, static_cast<int>(a00), bs);
    } else {
      // Colour weighed by alpha (sums stay below 2^32: 65536 * 255 * 255).
      const uint32_t k00 = w00 * a00, k10 = w10 * a10, k01 = w01 * a01, k11 = w11 * a11;
      const uint32_t total = k00 + k10 + k01 + k11;
      const int a = static_cast<int>((total + 32768) >> 16);
      if (a == 0) continue;
      // One reciprocal for the three channels (single precision: well inside half a step).
      const float inv = 1.0f / static_cast<float>(total);
      auto avg = [&](int shift) {
        uint32_t sum = k00 * ch(c00, shift) + k10 * ch(c10, shift) + k01 * ch(c01, shift) +
                       k11 * ch(c11, shift);
        return std::min(255, static_cast<int>(static_cast<float>(sum) * inv + 0.5f));
      };
      PutPixel<M, B>(dst + i, avg(16), avg(8), avg(0), a, bs);
    }
  }
}

SpanFn PickSpan(const BlendSetup& bs, bool bilinear, bool trans) {
  if (SpanFn vector = simd::PickTransformedSpan(bs, bilinear, trans)) return vector;
  SpanFn fn = nullptr;
  DispatchBlend(bs, [&](auto mode, auto bright) {
    constexpr int M = decltype(mode)::value;
    constexpr bool B = decltype(bright)::value;
    if (bilinear) {
      fn = trans ? &SpanBilinear<M, B, true> : &SpanBilinear<M, B, false>;
    } else {
      fn = trans ? &SpanNearest<M, B, true> : &SpanNearest<M, B, false>;
    }
  });
  return fn;
}

// Where along a row a + b * X passes a bound: the test a + b * X >= bound (Up, for b > 0) or
// a + b * X < bound (!Up, for b < 0) is false then true along X, as each rounding is monotone.
// The first X in [lo, hi] where it holds, held inside [lo, hi], is most often the rounded
// (bound - a) * rb (rb = 1 / b) or one more, which three evaluations of the test itself confirm:
// QuickCrossing gives that answer and clears `ok` when they do not; Crossing searches for it.
constexpr double kRoundToInteger = 6755399441055744.0;  // 1.5 * 2^52
template <bool Up>
[[gnu::always_inline]] inline double QuickCrossing(double a, double b, double rb, double bound,
                                                   double lo, double hi, bool& ok) {
  auto holds = [&](double X) __attribute__((always_inline)) {
    const double u = a + b * X;
    return Up ? u >= bound : u < bound;
  };
  // The guess is held inside [lo - 1, hi + 1] (a NaN goes to hi + 1) and rounded to an integer.
  const double t = std::max(lo - 1.0, std::min(hi + 1.0, (bound - a) * rb));
  const double guess = (t + kRoundToInteger) - kRoundToInteger;
  const bool at = holds(guess);
  // Without branches: the tests go either way from row to row.
  ok &= (guess <= lo) | !holds(guess - 1.0);
  ok &= (guess >= hi) | holds(guess + 1.0);
  return std::max(lo, std::min(hi, at ? guess : guess + 1.0));
}

template <bool Up>
inline int64_t Crossing(double a, double b, double bound, int64_t lo, int64_t hi) {
  while (lo < hi) {
    const int64_t mid = lo + (hi - lo) / 2;
    const double u = a + b * static_cast<double>(mid);
    if (Up ? u >= bound : u < bound) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

}  // namespace

void DrawTransformed(const ImageView& img, double x, double y, int pivotX, int pivotY, double scale,
                     double angle, bool trans, bool mirror) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(scale) || !std::isfinite(angle))
    return;
  if (scale == 0.0) return;
  const DrawState& st = CurrentDrawState();
  BlendSetup bs(st);
  if (bs.DrawsNothing() || st.clipX1 >= st.clipX2 || st.clipY1 >= st.clipY2) return;
  const double W = img.width, H = img.height;

  // Unscaled and unrotated at an integer position: an exact copy.
  if (angle == 0.0 && scale == 1.0 && x == std::floor(x) && y == std::floor(y) &&
      std::fabs(x) < 1e9 && std::fabs(y) < 1e9) {
    int64_t dx = static_cast<int64_t>(x) - pivotX, dy = static_cast<int64_t>(y) - pivotY;
    if (dx <= -int64_t{1} << 30 || dx >= int64_t{1} << 30 || dy <= -int64_t{1} << 30 ||
        dy >= int64_t{1} << 30)
      return;
    BlitImage(img, static_cast<int>(dx), static_cast<int>(dy), 0, 0, img.width, img.height, trans,
              mirror);
    return;
  }

  const double c = std::cos(angle), s = std::sin(angle);
  const double px = pivotX, py = pivotY;
  // Destination box: the image rectangle's corners mapped forward.
  double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
  for (int k = 0; k < 4; ++k) {
    double qx = ((k == 1 || k == 2) ? W : 0.0) - px, qy = (k >= 2 ? H : 0.0) - py;
    double X = x + scale * (c * qx - s * qy), Y = y + scale * (s * qx + c * qy);
    minX = std::min(minX, X);
    maxX = std::max(maxX, X);
    minY = std::min(minY, Y);
    maxY = std::max(maxY, Y);
  }
  if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) || !std::isfinite(maxY))
    return;
  // Bounds are held inside the clip before they become integers: a huge scale lands far outside
  // the range of any integer type.
  const double cx1 = st.clipX1, cx2 = st.clipX2, cy1 = st.clipY1, cy2 = st.clipY2;
  // The clip's ends are whole and not negative, so holding a bound inside first and then taking
  // its floor (the truncation) or ceiling gives the same integer.
  auto floorIn = [](double v, double lo, double hi) {
    return static_cast<int64_t>(std::max(lo, std::min(hi, v)));
  };
  auto ceilIn = [](double v, double lo, double hi) {
    v = std::max(lo, std::min(hi, v));
    const int64_t i = static_cast<int64_t>(v);
    return i + static_cast<int64_t>(static_cast<double>(i) < v);
  };
  const int64_t bx1 = floorIn(minX, cx1, cx2), bx2 = ceilIn(maxX, cx1, cx2);
  const int64_t by1 = floorIn(minY, cy1, cy2), by2 = ceilIn(maxY, cy1, cy2);
  if (bx1 >= bx2 || by1 >= by2) return;

  // Inverse map of a pixel centre to image coordinates (mirrored draws read u as W - u).
  const double inv = 1.0 / scale;
  double dux = c * inv, duy = s * inv;
  const double dvx = -s * inv, dvy = c * inv;
  double u0 = px;
  if (mirror) {
    dux = -dux;
    duy = -duy;
    u0 = W - px;
  }
  // Neither coordinate of any pixel centre is finite: nothing maps inside.
  if (!std::isfinite(dux) || !std::isfinite(dvx)) return;
  const SpanFn span = PickSpan(bs, st.textureFilter == 1, trans);
  const int64_t du = StepFixed(dux), dv = StepFixed(dvx);
  uint32_t* bb = BackBufferForDrawing();

  // Every pixel whose centre maps inside is drawn, a centre landing exactly on the image's edge too
  // (row ends taken from divisions alone could fall a pixel short there).
  // Along a row u(X) = ur + dux * X is monotone in X, and so is v(X), so the pixels whose centres
  // map inside form one interval: from where the last of u >= 0, u < W, v >= 0, v < H to start
  // holding does, up to where the first to stop holding does. A zero step leaves its two bounds
  // to the row's own test of the constant coordinate.
  const double ru = 1.0 / dux, rv = 1.0 / dvx;
  const double ux0 = dux * (0.5 - x), vx0 = dvx * (0.5 - x);
  const double lox = static_cast<double>(bx1), hix = static_cast<double>(bx2);
  // Rows are worked out a batch at a time before their spans are drawn, so that the work of one
  // row does not wait for the span before it.
  constexpr int kBatch = 32;
  struct Row {
    int64_t start, u, v;
    int n;
  };
  Row rows[kBatch];
  for (int64_t top = by1; top < by2; top += kBatch) {
    int count = 0;
    const int64_t bottom = std::min(by2, top + kBatch);
    for (int64_t Y = top; Y < bottom; ++Y) {
      const double ry = static_cast<double>(Y) + 0.5 - y;
      // u(X) = ur + dux * X, v(X) = vr + dvx * X at the centre of pixel X.
      const double ur = u0 + duy * ry + ux0;
      const double vr = py + dvy * ry + vx0;
      if (!std::isfinite(ur) || !std::isfinite(vr)) continue;
      if ((dux == 0.0 && !(ur >= 0.0 && ur < W)) || (dvx == 0.0 && !(vr >= 0.0 && vr < H)))
        continue;
      // The four ends, each on its own (they do not wait on one another).
      bool ok = true;
      double l = lox, h = hix;
      if (dux > 0.0) {
        l = QuickCrossing<true>(ur, dux, ru, 0.0, lox, hix, ok);
        h = QuickCrossing<true>(ur, dux, ru, W, lox, hix, ok);
      } else if (dux < 0.0) {
        l = QuickCrossing<false>(ur, dux, ru, W, lox, hix, ok);
        h = QuickCrossing<false>(ur, dux, ru, 0.0, lox, hix, ok);
      }
      if (dvx > 0.0) {
        l = std::max(l, QuickCrossing<true>(vr, dvx, rv, 0.0, lox, hix, ok));
        h = std::min(h, QuickCrossing<true>(vr, dvx, rv, H, lox, hix, ok));
      } else if (dvx < 0.0) {
        l = std::max(l, QuickCrossing<false>(vr, dvx, rv, H, lox, hix, ok));
        h = std::min(h, QuickCrossing<false>(vr, dvx, rv, 0.0, lox, hix, ok));
      }
      int64_t lo = static_cast<int64_t>(l), hi = static_cast<int64_t>(h);
      if (!ok) {
        // A guess too far off: the bounds one after another, each searched inside the last.
        lo = bx1;
        hi = bx2;
        if (dux > 0.0) {
          lo = Crossing<true>(ur, dux, 0.0, lo, hi);
          hi = Crossing<true>(ur, dux, W, lo, hi);
        } else if (dux < 0.0) {
          lo = Crossing<false>(ur, dux, W, lo, hi);
          hi = Crossing<false>(ur, dux, 0.0, lo, hi);
        }
        if (dvx > 0.0) {
          lo = Crossing<true>(vr, dvx, 0.0, lo, hi);
          hi = Crossing<true>(vr, dvx, H, lo, hi);
        } else if (dvx < 0.0) {
          lo = Crossing<false>(vr, dvx, H, lo, hi);
          hi = Crossing<false>(vr, dvx, 0.0, lo, hi);
        }
      }
      if (lo >= hi) continue;
      const double ul = ur + dux * static_cast<double>(lo), vl = vr + dvx * static_cast<double>(lo);
      rows[count++] = {Y * kScreenWidth + lo, PositionFixed(ul), PositionFixed(vl),
                       static_cast<int>(hi - lo)};
    }
    for (int k = 0; k < count; ++k)
      span(bb + rows[k].start, rows[k].n, rows[k].u, rows[k].v, du, dv, img, bs);
  }
}

namespace {

// One triangle of a quad: screen corners p[0..2] carry image points t[0..2].
void DrawTexturedTriangle(const ImageView& img, const int p[3][2], const double t[3][2],
                          SpanFn span, const BlendSetup& bs) {
  const double x1 = p[0][0], y1 = p[0][1];
  const double ex1 = p[1][0] - x1, ey1 = p[1][1] - y1, ex2 = p[2][0] - x1, ey2 = p[2][1] - y1;
  const double det = ex1 * ey2 - ex2 * ey1;
  if (det == 0.0) return;
  const double du1 = t[1][0] - t[0][0], du2 = t[2][0] - t[0][0];
  const double dv1 = t[1][1] - t[0][1], dv2 = t[2][1] - t[0][1];
  const double ux = (du1 * ey2 - du2 * ey1) / det, uy = (du2 * ex1 - du1 * ex2) / det;
  const double vx = (dv1 * ey2 - dv2 * ey1) / det, vy = (dv2 * ex1 - dv1 * ex2) / det;
  const int64_t du = StepFixed(ux), dv = StepFixed(vx);
  uint32_t* bb = BackBufferForDrawing();
  const DrawState& st = CurrentDrawState();
  ForEachTriangleSpan(
      p[0][0], p[0][1], p[1][0], p[1][1], p[2][0], p[2][1], st, [&](int Y, int xa, int xb) {
        const double rx = xa + 0.5 - x1, ry = Y + 0.5 - y1;
        const double u = t[0][0] + ux * rx + uy * ry, v = t[0][1] + vx * rx + vy * ry;
        span(bb + static_cast<std::ptrdiff_t>(Y) * kScreenWidth + xa, xb - xa, PositionFixed(u),
             PositionFixed(v), du, dv, img, bs);
      });
}

}  // namespace

void DrawQuad(const ImageView& img, const int corners[8], bool trans) {
  const DrawState& st = CurrentDrawState();
  BlendSetup bs(st);
  if (bs.DrawsNothing()) return;
  const SpanFn span = PickSpan(bs, st.textureFilter == 1, trans);
  const double W = img.width, H = img.height;
  const int x1 = corners[0], y1 = corners[1], x2 = corners[2], y2 = corners[3], x3 = corners[4],
            y3 = corners[5], x4 = corners[6], y4 = corners[7];
  // Image top-left, top-right, bottom-right, bottom-left on points 1..4: triangles (1,2,3),
  // (1,3,4).
  const int a[3][2] = {{x1, y1}, {x2, y2}, {x3, y3}};
  const double ta[3][2] = {{0, 0}, {W, 0}, {W, H}};
  const int b[3][2] = {{x1, y1}, {x3, y3}, {x4, y4}};
  const double tb[3][2] = {{0, 0}, {W, H}, {0, H}};
  DrawTexturedTriangle(img, a, ta, span, bs);
  DrawTexturedTriangle(img, b, tb, span, bs);
}

int DrawImageQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int image,
                  int transFlag) {
  const ImageView* v = FindImage(image);
  if (v == nullptr) return -1;
  if (RecordingDraws()) {
    RecordDraw({.kind = DrawKind::kQuad,
                .image = v,
                .i = {x1, y1, x2, y2, x3, y3, x4, y4, transFlag != 0}});
    return 0;
  }
  const int corners[8] = {x1, y1, x2, y2, x3, y3, x4, y4};
  DrawQuad(*v, corners, transFlag != 0);
  return 0;
}

int DrawImageRotatedPivot(double x, double y, int pivotX, int pivotY, double scale, double angle,
                          int image, int transFlag, int mirror) {
  const ImageView* v = FindImage(image);
  if (v == nullptr) return -1;
  if (RecordingDraws()) {
    RecordDraw({.kind = DrawKind::kTransformed,
                .image = v,
                .i = {pivotX, pivotY, transFlag != 0, mirror != 0},
                .d = {x, y, scale, angle}});
    return 0;
  }
  DrawTransformed(*v, x, y, pivotX, pivotY, scale, angle, transFlag != 0, mirror != 0);
  return 0;
}

int DrawImageRotated(double x, double y, double scale, double angle, int image, int transFlag,
                     int mirror) {
  const ImageView* v = FindImage(image);
  if (v == nullptr) return -1;
  if (RecordingDraws()) {
    RecordDraw({.kind = DrawKind::kTransformed,
                .image = v,
                .i = {v->width / 2, v->height / 2, transFlag != 0, mirror != 0},
                .d = {x, y, scale, angle}});
    return 0;
  }
  DrawTransformed(*v, x, y, v->width / 2, v->height / 2, scale, angle, transFlag != 0, mirror != 0);
  return 0;
}

}  // namespace kit
