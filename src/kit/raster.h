// The kit's back buffer and the draw state that every draw into it obeys (clip rectangle, blend
// mode and parameter, brightness, texture filter), with the per-pixel blend of every mode.
// Shared by image, shape, text and model drawing; not part of the game-facing API.
//
// Channels are 8-bit; the back buffer holds 0x00RRGGBB. The blend of a source colour s (after
// brightness, rounded to 8 bits) with coverage a (0..255) and parameter p (0..255) is, with
// w = a*p/65025 and d the destination:
//   0 none: lerp(d, s, a/255) (param ignored)   1 alpha: lerp(d, s, w)
//   2 additive: min(255, d + s*w)                3 subtractive: max(0, d - s*w)
//   10 alpha with inverted source: lerp(d, 255 - s, w)
//   11 multiply mixed by alpha: d * lerp(1, s/255, w)
// each rounded to the nearest 8-bit value. Any other mode draws as mode 0.
#pragma once

#include <cstdint>

namespace kit {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

enum BlendModeCode : int {
  kBlendNone = 0,
  kBlendAlpha = 1,
  kBlendAdd = 2,
  kBlendSub = 3,
  kBlendInvertedAlpha = 10,
  kBlendMultiplyAlpha = 11,
};

struct DrawState {
  int blendMode = kBlendNone;  // normalised: unknown modes stored as kBlendNone
  int blendParam = 0;          // 0..255
  int brightR = 255, brightG = 255, brightB = 255;                            // 0..255
  int clipX1 = 0, clipY1 = 0, clipX2 = kScreenWidth, clipY2 = kScreenHeight;  // end-exclusive,
                                                                              // inside the screen
  int textureFilter = 0;  // 1 bilinear for transformed draws
};

DrawState& CurrentDrawState();

// The 800x600 back buffer, rows top to bottom, 0x00RRGGBB.
uint32_t* BackBuffer();

inline uint32_t PackRgb(int r, int g, int b) {
  return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
         static_cast<uint32_t>(b);
}

// Rounded a*b/255 for a, b in 0..255.
inline int MulDiv255(int a, int b) {
  int t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

// num / D rounded to the nearest integer, halves away from zero (D odd), without a branch on the
// sign: the sign varies from pixel to pixel and a branch on it costs more than the arithmetic.
template <int D>
inline int RoundDivSymmetric(int num) {
  const int sign = num >> 31;  // 0 or -1
  const auto mag = static_cast<uint32_t>((num ^ sign) - sign);
  const auto q = static_cast<int>((mag + D / 2) / static_cast<uint32_t>(D));
  return (q ^ sign) - sign;
}

// One channel: destination d, source s (0..255), coverage a (0..255) and parameter p (0..255).
inline int BlendChannel(int mode, int d, int s, int a, int p) {
  switch (mode) {
    case kBlendAlpha: return d + RoundDivSymmetric<65025>((s - d) * a * p);  // |num| <= 255^3
    case kBlendAdd: {
      int v = d + (s * a * p + 32512) / 65025;
      return v > 255 ? 255 : v;
    }
    case kBlendSub: {
      int v = d - (s * a * p + 32512) / 65025;
      return v < 0 ? 0 : v;
    }
    case kBlendInvertedAlpha: return d + RoundDivSymmetric<65025>(((255 - s) - d) * a * p);
    case kBlendMultiplyAlpha: {
      // d * (1 + (s/255 - 1) * w) = d - d * (255 - s) * a * p / (255 * 65025)
      int64_t num = static_cast<int64_t>(d) * (255 - s) * a * p;
      int64_t den = static_cast<int64_t>(255) * 65025;
      return d - static_cast<int>((num + den / 2) / den);
    }
    default: return d + RoundDivSymmetric<255>((s - d) * a);
  }
}

// Blends an 8-bit-per-channel source colour (brightness already applied) with coverage a into
// one back-buffer pixel under the current mode and parameter.
inline void BlendPixel(uint32_t* dst, int sr, int sg, int sb, int a, const DrawState& st) {
  if (a <= 0) return;
  uint32_t d = *dst;
  int dr = static_cast<int>((d >> 16) & 0xff), dg = static_cast<int>((d >> 8) & 0xff),
      db = static_cast<int>(d & 0xff);
  int p = st.blendMode == kBlendNone ? 255 : st.blendParam;
  *dst = PackRgb(BlendChannel(st.blendMode, dr, sr, a, p), BlendChannel(st.blendMode, dg, sg, a, p),
                 BlendChannel(st.blendMode, db, sb, a, p));
}

// Applies the current brightness to a colour: each channel c -> round(c * bright / 255).
inline void ApplyBrightness(const DrawState& st, int& r, int& g, int& b) {
  r = MulDiv255(r, st.brightR);
  g = MulDiv255(g, st.brightG);
  b = MulDiv255(b, st.brightB);
}

// Draws a coverage mask (0..255 per pixel, rows of `stride` bytes) of one colour (0x00RRGGBB)
// with its top-left at (x, y): clip rectangle, brightness and blend mode apply.
void DrawCoverageMask(int x, int y, int w, int h, const uint8_t* coverage, int stride,
                      uint32_t colour);

// Fills the end-exclusive rectangle with one colour at full coverage under the draw state.
void FillRectBlended(int x1, int y1, int x2, int y2, uint32_t colour);

}  // namespace kit
