// The AVX2 inner loops of image drawing, eight pixels at a time, mostly one 32-bit lane per pixel
// and one vector per channel (some steps work two channels in the 16-bit halves of a lane). Every
// step repeats the scalar loops' arithmetic (draw_transformed.cpp, draw_image.cpp, image_blit.h)
// exactly:
// - texture positions are the same 32.32 sums, taken eight at a time;
// - bilinear weights and sums are the same integers (some regrouped, as in the separable form of
//   the area weighing); where the scalar loop divides in single precision (texels of unequal
//   alpha) the vector loop does the same IEEE operations in the same order (a float division, a
//   product, a sum, truncation), and the unsigned sum is converted to float with one rounding, as
//   the scalar conversion does;
// - the blend divisions by 255, 65025 and 255 * 65025 are exact: a float estimate of the quotient,
//   then the remainder in integers moves it by one where the estimate fell on the wrong side of a
//   half (or a multiplier that rounds the same way, see ComputedMultipliers).
// Only these functions carry the AVX2 target; they are chosen at run time.
#include "kit/draw_simd.h"

#include <cstddef>
#include <cstdint>

#include "kit/draw_queue.h"
#include "kit/image.h"
#include "kit/image_blit.h"
#include "kit/raster.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KIT_VECTOR_LOOPS 1
#else
#define KIT_VECTOR_LOOPS 0
#endif

namespace kit::simd {

namespace {

bool enabled = true;

bool HasAvx2() {
#if KIT_VECTOR_LOOPS
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
}

}  // namespace

bool Active() { return enabled && HasAvx2(); }
void SetEnabled(bool on) {
  FlushDraws();  // recorded draws are drawn as they would have been at once
  enabled = on;
}

#if KIT_VECTOR_LOOPS

namespace {

#define KIT_AVX2 __attribute__((target("avx2")))
// Helpers are forced inline: passed by value across calls, eight-lane vectors go through memory.
#define KIT_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

using V = __m256i;

KIT_AVX2_INLINE V Set1(int v) { return _mm256_set1_epi32(v); }
KIT_AVX2_INLINE V Add(V a, V b) { return _mm256_add_epi32(a, b); }
KIT_AVX2_INLINE V Sub(V a, V b) { return _mm256_sub_epi32(a, b); }
KIT_AVX2_INLINE V Mul(V a, V b) { return _mm256_mullo_epi32(a, b); }
KIT_AVX2_INLINE V And(V a, V b) { return _mm256_and_si256(a, b); }
KIT_AVX2_INLINE V Channel(V c, int shift) { return And(_mm256_srli_epi32(c, shift), Set1(255)); }

// Lanes below count set, the rest clear.
KIT_AVX2_INLINE V LaneMask(int count) {
  return _mm256_cmpgt_epi32(Set1(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// x / D rounded to the nearest integer (D odd, so never a tie) for |x| * 2^-24 * 2 well below one
// step of the quotient: |x| <= 255^2 for D = 255, |x| <= 255^3 for D = 65025. The float estimate
// is within one of the answer; the exact remainder says which way to move it.
template <int D>
KIT_AVX2_INLINE V RoundDiv(V x) {
  const __m256 inv = _mm256_set1_ps(1.0f / static_cast<float>(D));
  V q = _mm256_cvtps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(x), inv));
  const V r = Sub(x, Mul(q, Set1(D)));
  const V up = _mm256_cmpgt_epi32(r, Set1(D / 2));       // r > D/2: one more (lanes -1)
  const V down = _mm256_cmpgt_epi32(Set1(-(D / 2)), r);  // r < -D/2: one less
  q = Sub(q, up);
  return Add(q, down);
}

// Unsigned 32-bit lanes to float with one rounding, as the scalar conversion: the high half times
// 2^16 and the low half are exact, and their sum is rounded once.
KIT_AVX2_INLINE __m256 UnsignedToFloat(V x) {
  const __m256 hi =
      _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_srli_epi32(x, 16)), _mm256_set1_ps(65536.0f));
  return _mm256_add_ps(hi, _mm256_cvtepi32_ps(And(x, Set1(0xffff))));
}

constexpr int kMultiplyDivisor = 255 * 65025;

// x / (255 * 65025) rounded to the nearest integer for unsigned x <= 255^4 (the multiply blend's
// numerator): the float estimate, from x / 2 (a signed conversion), is off by well under one, the
// remainder (exact in 32-bit wrap-around arithmetic, as it is small) corrects it.
KIT_AVX2_INLINE V RoundDivMultiply(V x) {
  const __m256 inv = _mm256_set1_ps(2.0f / static_cast<float>(kMultiplyDivisor));
  V q = _mm256_cvtps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_srli_epi32(x, 1)), inv));
  const V r = Sub(x, Mul(q, Set1(kMultiplyDivisor)));
  q = Sub(q, _mm256_cmpgt_epi32(r, Set1(kMultiplyDivisor / 2)));
  return Add(q, _mm256_cmpgt_epi32(Set1(-(kMultiplyDivisor / 2)), r));
}

// Rounded a * b / 255 for a, b in 0..255 (MulDiv255).
KIT_AVX2_INLINE V MulDiv255(V a, V b) {
  const V t = Add(Mul(a, b), Set1(128));
  return _mm256_srli_epi32(Add(t, _mm256_srli_epi32(t, 8)), 8);
}

// The low 32 bits of the eight 64-bit lanes of (lo, hi), in order.
KIT_AVX2_INLINE V Low32(V lo, V hi) {
  const __m256 s =
      _mm256_shuffle_ps(_mm256_castsi256_ps(lo), _mm256_castsi256_ps(hi), _MM_SHUFFLE(2, 0, 2, 0));
  return _mm256_permute4x64_epi64(_mm256_castps_si256(s), _MM_SHUFFLE(3, 1, 2, 0));
}

// The additive and subtractive amount round(s * a * p / 65025) for s, a, p in 0..255, as
// (s * M + kScaleBias) >> 24 with M = ceil(a * p * 2^24 / 65025) and
// kScaleBias = ceil(32512 * 2^24 / 65025). Both round up, so the estimate exceeds the exact
// (s * a * p + 32512) / 65025 by less than (255 + 1) / 2^24 < 1 / 65025; that quotient is either a
// whole number or at least 1 / 65025 below the next one, so the two floors agree. s * M + bias
// stays below 2^32.
constexpr uint32_t kScaleBias = static_cast<uint32_t>(((uint64_t{32512} << 24) + 65024) / 65025);

// The amounts for eight texels c (alpha in the top byte), colour after brightness in cb, packed as
// pixels.
KIT_AVX2_INLINE V ScaleChannel(V channel, V m) {
  return _mm256_srli_epi32(Add(Mul(channel, m), Set1(static_cast<int>(kScaleBias))), 24);
}

// M for weight w = a * p (0..65025), computed (a table lookup per lane costs more): any M' with
// X <= M' < X + 1.0118, X = w * 2^24 / 65025, keeps the estimate above the exact quotient by less
// than (255 * 1.0118 + 1) / 2^24 < 1 / 65025, as ceil(X) does. X = 258 w + f with
// f = 766 w / 65025 <= 766; M' = 258 w + floor(f') + 1 where f' is f in single precision plus
// 1/512: the float steps err by less than 2^-12 in all, so f < f' < f + 2^-8, and floor(f') + 1
// lies in (f, f + 1 + 2^-8).
KIT_AVX2_INLINE V ComputedMultipliers(V a, V param) {
  const V w = _mm256_mullo_epi16(a, param);  // below 2^16: the high halves stay 0
  const __m256 f =
      _mm256_add_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(w), _mm256_set1_ps(766.0f / 65025.0f)),
                    _mm256_set1_ps(1.0f / 512.0f));
  const V whole = Add(_mm256_slli_epi32(w, 8), _mm256_slli_epi32(w, 1));
  return Add(Add(whole, _mm256_cvttps_epi32(f)), Set1(1));
}

KIT_AVX2_INLINE V ScaledAmounts(V c, V cb, V param) {
  const V m = ComputedMultipliers(_mm256_srli_epi32(c, 24), param);
  const V r = ScaleChannel(Channel(cb, 16), m), g = ScaleChannel(Channel(cb, 8), m),
          b = ScaleChannel(Channel(cb, 0), m);
  return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(r, 16), _mm256_slli_epi32(g, 8)), b);
}

// The amount of |x| (x in -255..255) under multipliers m, with the sign of x.
KIT_AVX2_INLINE V SignedAmount(V x, V m) {
  return _mm256_sign_epi32(ScaleChannel(_mm256_abs_epi32(x), m), x);
}

// round((s * a + d * ia) / 255) for s * a + d * ia in 0..65025 (MulDiv255's steps).
KIT_AVX2_INLINE V Mix255(V s, V d, V a, V ia) {
  const V t = Add(Add(Mul(s, a), Mul(d, ia)), Set1(128));
  return _mm256_srli_epi32(Add(t, _mm256_srli_epi32(t, 8)), 8);
}

struct Blender {
  V param, brightR, brightG, brightB;
  const BlendSetup* setup;
};

KIT_AVX2_INLINE Blender MakeBlender(const BlendSetup& bs) {
  return Blender{Set1(bs.param), Set1(bs.brightR), Set1(bs.brightG), Set1(bs.brightB), &bs};
}

// BlendPixel for eight lanes: destination pixels d, source (r, g, b) before brightness, coverage
// a (0..255; 0 gives d back).
template <int M, bool B>
KIT_AVX2_INLINE V Blend(const Blender& bl, V d, V r, V g, V b, V a) {
  if constexpr (!B) {
    r = MulDiv255(r, bl.brightR);
    g = MulDiv255(g, bl.brightG);
    b = MulDiv255(b, bl.brightB);
  }
  if constexpr (M == kBlendAdd || M == kBlendSub) {
    // The amounts are bytes: the clamps at 255 and at 0 are saturating byte sums.
    const V m = ComputedMultipliers(a, bl.param);
    const V q = _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(ScaleChannel(r, m), 16),
                                                _mm256_slli_epi32(ScaleChannel(g, m), 8)),
                                ScaleChannel(b, m));
    const V out =
        And(M == kBlendAdd ? _mm256_adds_epu8(d, q) : _mm256_subs_epu8(d, q), Set1(0x00ffffff));
    return _mm256_blendv_epi8(d, out, _mm256_cmpgt_epi32(a, _mm256_setzero_si256()));
  } else {
    const V dr = Channel(d, 16), dg = Channel(d, 8), db = Channel(d, 0);
    const V m255 = Set1(255);
    V nr, ng, nb;
    if constexpr (M == kBlendNone) {
      // d + round((s - d) * a / 255) = round((s * a + d * (255 - a)) / 255): a sum in 0..65025,
      // divided as MulDiv255 does.
      const V ia = Sub(m255, a);
      nr = Mix255(r, dr, a, ia);
      ng = Mix255(g, dg, a, ia);
      nb = Mix255(b, db, a, ia);
    } else {
      if constexpr (M == kBlendAlpha) {
        // round((s - d) * a * p / 65025), halves away from zero: the amount of |s - d|, signed.
        const V m = ComputedMultipliers(a, bl.param);
        nr = Add(dr, SignedAmount(Sub(r, dr), m));
        ng = Add(dg, SignedAmount(Sub(g, dg), m));
        nb = Add(db, SignedAmount(Sub(b, db), m));
      } else if constexpr (M == kBlendMultiplyAlpha) {
        // d - d * (255 - s) * a * p / (255 * 65025)
        const V t = Mul(a, bl.param);
        nr = Sub(dr, RoundDivMultiply(Mul(Mul(dr, Sub(m255, r)), t)));
        ng = Sub(dg, RoundDivMultiply(Mul(Mul(dg, Sub(m255, g)), t)));
        nb = Sub(db, RoundDivMultiply(Mul(Mul(db, Sub(m255, b)), t)));
      } else {
        static_assert(M == kBlendInvertedAlpha);
        const V m = ComputedMultipliers(a, bl.param);
        nr = Add(dr, SignedAmount(Sub(Sub(m255, r), dr), m));
        ng = Add(dg, SignedAmount(Sub(Sub(m255, g), dg), m));
        nb = Add(db, SignedAmount(Sub(Sub(m255, b), db), m));
      }
    }
    const V out =
        _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(nr, 16), _mm256_slli_epi32(ng, 8)), nb);
    return _mm256_blendv_epi8(d, out,
                              _mm256_cmpgt_epi32(a, _mm256_setzero_si256()));  // a = 0: untouched
  }
}

// PutPixel for eight consecutive pixels from dst. Only lanes set in `active` are read or
// written; `full` says all eight are.
template <int M, bool B>
KIT_AVX2_INLINE void Put(const Blender& bl, uint32_t* dst, V r, V g, V b, V a, V active,
                         bool full) {
  if (full) {
    if constexpr (M == kBlendNone) {
      if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, Set1(255))) == -1) {
        // Eight opaque pixels replace the destination, which is not read.
        if constexpr (!B) {
          r = MulDiv255(r, bl.brightR);
          g = MulDiv255(g, bl.brightG);
          b = MulDiv255(b, bl.brightB);
        }
        _mm256_storeu_si256(
            reinterpret_cast<V*>(dst),
            _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(r, 16), _mm256_slli_epi32(g, 8)), b));
        return;
      }
    }
    const V d = _mm256_loadu_si256(reinterpret_cast<const V*>(dst));
    _mm256_storeu_si256(reinterpret_cast<V*>(dst), Blend<M, B>(bl, d, r, g, b, a));
  } else {
    const V d = _mm256_maskload_epi32(reinterpret_cast<const int*>(dst), active);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(dst), active, Blend<M, B>(bl, d, r, g, b, a));
  }
}

// Texel alpha: the top byte with the transparency flag, else 255 for every texel read (0 for
// those outside the image, whose lanes in `read` are clear).
template <bool Trans>
KIT_AVX2_INLINE V AlphaOf(V c, V read) {
  if constexpr (Trans) {
    (void)read;
    return _mm256_srli_epi32(c, 24);
  } else {
    return And(read, Set1(255));
  }
}

// Eight texture positions u + k * du (k = 0..7) in two vectors of four 64-bit lanes.
struct Positions {
  V lo, hi, step;
};

KIT_AVX2_INLINE Positions StartPositions(int64_t u, int64_t du) {
  Positions p;
  p.lo = _mm256_setr_epi64x(u, u + du, u + 2 * du, u + 3 * du);
  p.hi = _mm256_add_epi64(p.lo, _mm256_set1_epi64x(4 * du));
  p.step = _mm256_set1_epi64x(8 * du);
  return p;
}

// The positions shifted right by 24 (texel index * 256 + 8-bit fraction; they fit in 32 bits), then
// advanced by eight pixels.
KIT_AVX2_INLINE V TakeIndex24(Positions& p) {
  const V r = Low32(_mm256_srli_epi64(p.lo, 24), _mm256_srli_epi64(p.hi, 24));
  p.lo = _mm256_add_epi64(p.lo, p.step);
  p.hi = _mm256_add_epi64(p.hi, p.step);
  return r;
}

constexpr int64_t kHalf = int64_t{1} << 31;

template <int M, bool B, bool Trans>
KIT_AVX2 void SpanNearest(uint32_t* dst, int n, int64_t u, int64_t v, int64_t du, int64_t dv,
                          const ImageView& img, const BlendSetup& setup) {
  const Blender bl = MakeBlender(setup);
  const int* base = reinterpret_cast<const int*>(img.Row(0));
  const V stride = Set1(static_cast<int>(img.Stride()));
  const V w1 = Set1(img.width - 1), h1 = Set1(img.height - 1), zero = _mm256_setzero_si256();
  Positions pu = StartPositions(u, du), pv = StartPositions(v, dv);
  for (int i = 0; i < n; i += 8) {
    const bool full = n - i >= 8;
    const V active = full ? Set1(-1) : LaneMask(n - i);
    const V iu =
        _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(TakeIndex24(pu), 8), zero), w1);
    const V iv =
        _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(TakeIndex24(pv), 8), zero), h1);
    const V off = Add(Mul(iv, stride), iu);
    const V c = full ? _mm256_i32gather_epi32(base, off, 4)
                     : _mm256_mask_i32gather_epi32(zero, base, off, active, 4);
    Put<M, B>(bl, dst + i, Channel(c, 16), Channel(c, 8), Channel(c, 0), AlphaOf<Trans>(c, active),
              active, full);
  }
}

// The four-texel weighing of SpanBilinear for eight pixels: (r, g, b, a) with a = 0 where the
// scalar loop skips the pixel.
struct Sample {
  V r, g, b, a;
};

// The four texels around eight positions (c00 at texel (i0, j0), c10 at (i0 + 1, j0), c01 at
// (i0, j0 + 1), c11 at (i0 + 1, j0 + 1)) and their alphas; texels outside the image are 0 at
// alpha 0.
struct Texels {
  V c00, c10, c01, c11, a00, a10, a01, a11;
};

// The sum of the weighed texel channels at `shift` (below 2^32).
KIT_AVX2_INLINE V ChannelSum(V k00, V k10, V k01, V k11, V c00, V c10, V c01, V c11, int shift) {
  return Add(Add(Mul(k00, Channel(c00, shift)), Mul(k10, Channel(c10, shift))),
             Add(Mul(k01, Channel(c01, shift)), Mul(k11, Channel(c11, shift))));
}

// The colour of a sum weighed by alpha: sum / total, as sum * (1 / total) + 0.5 truncated, from
// the sum converted to float (Signed: every sum below 2^31). Lanes of total 0 give any value:
// their alpha is 0 and the pixel is left as it is.
template <bool Signed>
KIT_AVX2_INLINE V WeighedAverage(V sum, __m256 inv) {
  const __m256 f = Signed ? _mm256_cvtepi32_ps(sum) : UnsignedToFloat(sum);
  const V q = _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(f, inv), _mm256_set1_ps(0.5f)));
  return _mm256_min_epi32(Set1(255), q);
}

// The colour of a sum weighed by area alone.
KIT_AVX2_INLINE V EvenAverage(V sum) { return _mm256_srli_epi32(Add(sum, Set1(32768)), 16); }

// Two texels of a row weighed in 16-bit lanes: c0 * w0 + c1 * w1.
KIT_AVX2_INLINE V RowMix16(V c0, V c1, V w0, V w1) {
  return _mm256_add_epi16(_mm256_mullo_epi16(c0, w0), _mm256_mullo_epi16(c1, w1));
}
// (h0 * wy0 + h1 * wy1 + 32768) >> 16 for the pairs (h0, h1) of 16-bit lanes.
KIT_AVX2_INLINE V PairAverage(V wy, V bias, V pair) {
  const V sum = _mm256_madd_epi16(_mm256_xor_si256(pair, bias), wy);
  return _mm256_srli_epi32(Add(sum, Set1(32768 * 256 + 32768)), 16);
}

// Eight pixels whose four texels have one alpha each: the colour weighed by area, in its separable
// form. The sum of the four products w_ij * c_ij is (256 - fy) * h0 + fy * h1 with
// h = (256 - fx) * c_i0 + fx * c_i1 per texel row, at most 255 * 256: red and blue (and green) of
// a row are worked out in the two 16-bit halves of one lane. The pairs (h0, h1) less 32768 then
// fit signed 16-bit lanes, and one multiply-add of 16-bit pairs gives the sum less 32768 * 256.
KIT_AVX2_INLINE Sample EvenSample(const Texels& t, V fx, V fy) {
  const V lowBytes = Set1(0x00ff00ff), bias = Set1(static_cast<int>(0x80008000u));
  const V fx2 = _mm256_or_si256(fx, _mm256_slli_epi32(fx, 16));
  const V ifx2 = Sub(Set1(0x01000100), fx2);
  const V rb0 = RowMix16(And(t.c00, lowBytes), And(t.c10, lowBytes), ifx2, fx2);
  const V rb1 = RowMix16(And(t.c01, lowBytes), And(t.c11, lowBytes), ifx2, fx2);
  const V g0 = RowMix16(And(_mm256_srli_epi32(t.c00, 8), lowBytes),
                        And(_mm256_srli_epi32(t.c10, 8), lowBytes), ifx2, fx2);
  const V g1 = RowMix16(And(_mm256_srli_epi32(t.c01, 8), lowBytes),
                        And(_mm256_srli_epi32(t.c11, 8), lowBytes), ifx2, fx2);
  const V wy = _mm256_or_si256(Sub(Set1(256), fy), _mm256_slli_epi32(fy, 16));
  return Sample{PairAverage(wy, bias, _mm256_blend_epi16(_mm256_srli_epi32(rb0, 16), rb1, 0xaa)),
                PairAverage(wy, bias, _mm256_blend_epi16(g0, _mm256_slli_epi32(g1, 16), 0xaa)),
                PairAverage(wy, bias, _mm256_blend_epi16(rb0, _mm256_slli_epi32(rb1, 16), 0xaa)),
                t.a00};
}

// Lanes whose four texels have one alpha are weighed by area (w), the others by area times alpha
// (k = w * a). A group of the first kind alone takes the 16-bit form; in a mixed group both kinds
// take the same channel sums, each lane with its own weights.
KIT_AVX2_INLINE Sample Weigh(const Texels& t, V fx, V fy) {
  const V ifx = Sub(Set1(256), fx), ify = Sub(Set1(256), fy);
  const V w00 = Mul(ifx, ify), w10 = Mul(fx, ify), w01 = Mul(ifx, fy), w11 = Mul(fx, fy);
  const V even = And(And(_mm256_cmpeq_epi32(t.a00, t.a10), _mm256_cmpeq_epi32(t.a00, t.a01)),
                     _mm256_cmpeq_epi32(t.a00, t.a11));
  const int evenLanes = _mm256_movemask_epi8(even);
  if (evenLanes == -1) return EvenSample(t, fx, fy);
  // Colour weighed by alpha, one single-precision reciprocal for the three channels.
  V k00 = Mul(w00, t.a00), k10 = Mul(w10, t.a10), k01 = Mul(w01, t.a01), k11 = Mul(w11, t.a11);
  const V total = Add(Add(k00, k10), Add(k01, k11));  // below 2^24: exact in float
  const __m256 inv = _mm256_div_ps(_mm256_set1_ps(1.0f), _mm256_cvtepi32_ps(total));
  V a = _mm256_srli_epi32(Add(total, Set1(32768)), 16);
  if (evenLanes != 0) {
    k00 = _mm256_blendv_epi8(k00, w00, even);
    k10 = _mm256_blendv_epi8(k10, w10, even);
    k01 = _mm256_blendv_epi8(k01, w01, even);
    k11 = _mm256_blendv_epi8(k11, w11, even);
    a = _mm256_blendv_epi8(a, t.a00, even);
  }
  const V sr = ChannelSum(k00, k10, k01, k11, t.c00, t.c10, t.c01, t.c11, 16);
  const V sg = ChannelSum(k00, k10, k01, k11, t.c00, t.c10, t.c01, t.c11, 8);
  const V sb = ChannelSum(k00, k10, k01, k11, t.c00, t.c10, t.c01, t.c11, 0);
  Sample s;
  s.a = a;
  if (_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_or_si256(_mm256_or_si256(sr, sg), sb))) == 0) {
    s.r = WeighedAverage<true>(sr, inv);
    s.g = WeighedAverage<true>(sg, inv);
    s.b = WeighedAverage<true>(sb, inv);
  } else {
    s.r = WeighedAverage<false>(sr, inv);
    s.g = WeighedAverage<false>(sg, inv);
    s.b = WeighedAverage<false>(sb, inv);
  }
  if (evenLanes != 0) {
    s.r = _mm256_blendv_epi8(s.r, EvenAverage(sr), even);
    s.g = _mm256_blendv_epi8(s.g, EvenAverage(sg), even);
    s.b = _mm256_blendv_epi8(s.b, EvenAverage(sb), even);
  }
  return s;
}

// The texel pairs (ic, ic + 1) of a row read for lanes that want texels i0 and i0 + 1, with ic =
// i0 held inside [0, w - 2]: where i0 = ic the two are (lo, hi); where i0 = -1 only texel i0 + 1
// = 0 is in the image, in lo; where i0 = w - 1 only texel i0, in hi. The same holds for the rows
// of a pair read at jc = j0 held inside [0, h - 2]. Lanes of texels outside the image (m clear)
// are cleared afterwards.
template <bool Trans>
KIT_AVX2_INLINE Texels PickTexels(V lo0, V hi0, V lo1, V hi1, V xsel, V m00, V m10, V m01, V m11) {
  Texels t;
  t.c00 = And(_mm256_blendv_epi8(hi0, lo0, xsel), m00);
  t.c10 = And(_mm256_blendv_epi8(lo0, hi0, xsel), m10);
  t.c01 = And(_mm256_blendv_epi8(hi1, lo1, xsel), m01);
  t.c11 = And(_mm256_blendv_epi8(lo1, hi1, xsel), m11);
  t.a00 = AlphaOf<Trans>(t.c00, m00);
  t.a10 = AlphaOf<Trans>(t.c10, m10);
  t.a01 = AlphaOf<Trans>(t.c01, m01);
  t.a11 = AlphaOf<Trans>(t.c11, m11);
  return t;
}

// Lanes with 0 <= i < n and with 0 <= i + 1 < n.
KIT_AVX2_INLINE V Within(V i, V n) {
  return And(_mm256_cmpgt_epi32(i, Set1(-1)), _mm256_cmpgt_epi32(n, i));
}
KIT_AVX2_INLINE V NextWithin(V i, V n) {
  return And(_mm256_cmpgt_epi32(i, Set1(-2)), _mm256_cmpgt_epi32(Sub(n, Set1(1)), i));
}

// The low and the high 32 bits of eight 64-bit lanes, a holding those of lanes 0, 1, 4, 5 and b
// those of lanes 2, 3, 6, 7.
KIT_AVX2_INLINE V LowHalves(V a, V b) {
  return _mm256_castps_si256(
      _mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), _MM_SHUFFLE(2, 0, 2, 0)));
}
KIT_AVX2_INLINE V HighHalves(V a, V b) {
  return _mm256_castps_si256(
      _mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), _MM_SHUFFLE(3, 1, 3, 1)));
}

// The image as the bilinear spans read it (at least 2 x 2 texels).
struct Source {
  const int* base;
  int strideInt;
  V stride, w, h;
};

// The texels around eight positions by gathers of texel pairs: each lane reads the 2 x 2 block at
// (ic, jc), always inside the image, so lanes past the span need no mask.
template <bool Trans>
KIT_AVX2_INLINE Texels GatherTexels(const Source& src, V i0, V j0, V active) {
  const V zero = _mm256_setzero_si256(), two = Set1(2);
  const V ic = _mm256_min_epi32(_mm256_max_epi32(i0, zero), Sub(src.w, two));
  const V jc = _mm256_min_epi32(_mm256_max_epi32(j0, zero), Sub(src.h, two));
  const V off = _mm256_permutevar8x32_epi32(Add(Mul(jc, src.stride), ic),
                                            _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7));
  const __m128i offA = _mm256_castsi256_si128(off), offB = _mm256_extracti128_si256(off, 1);
  const auto* row0 = reinterpret_cast<const long long*>(src.base);
  const auto* row1 = reinterpret_cast<const long long*>(src.base + src.strideInt);
  const V p0a = _mm256_i32gather_epi64(row0, offA, 4), p0b = _mm256_i32gather_epi64(row0, offB, 4);
  const V p1a = _mm256_i32gather_epi64(row1, offA, 4), p1b = _mm256_i32gather_epi64(row1, offB, 4);
  V lo0 = LowHalves(p0a, p0b), hi0 = HighHalves(p0a, p0b);
  V lo1 = LowHalves(p1a, p1b), hi1 = HighHalves(p1a, p1b);
  const V xin0 = Within(i0, src.w), xin1 = NextWithin(i0, src.w);
  const V yin0 = Within(j0, src.h), yin1 = NextWithin(j0, src.h);
  const V all = And(And(xin0, xin1), And(yin0, yin1));
  if (_mm256_movemask_epi8(_mm256_or_si256(all, _mm256_xor_si256(active, Set1(-1)))) == -1) {
    // Every block of the span inside: the pairs as read.
    Texels t{lo0, hi0, lo1, hi1, {}, {}, {}, {}};
    t.a00 = AlphaOf<Trans>(lo0, all);
    t.a10 = AlphaOf<Trans>(hi0, all);
    t.a01 = AlphaOf<Trans>(lo1, all);
    t.a11 = AlphaOf<Trans>(hi1, all);
    return t;
  }
  // Rows: where j0 = -1 the upper texels lie outside and the lower ones are the pair's upper row;
  // where j0 = h - 1 the upper texels are the pair's lower row.
  const V ysel = _mm256_cmpeq_epi32(j0, jc);
  const V tlo = _mm256_blendv_epi8(lo1, lo0, ysel), thi = _mm256_blendv_epi8(hi1, hi0, ysel);
  lo1 = _mm256_blendv_epi8(lo0, lo1, ysel);
  hi1 = _mm256_blendv_epi8(hi0, hi1, ysel);
  return PickTexels<Trans>(tlo, thi, lo1, hi1, _mm256_cmpeq_epi32(i0, ic), And(xin0, yin0),
                           And(xin1, yin0), And(xin0, yin1), And(xin1, yin1));
}

// The texels around eight positions without the pair reads, for images one texel wide or high.
template <bool Trans>
KIT_AVX2_INLINE Texels GatherTexelsNarrow(const Source& src, V i0, V j0, V active) {
  const V zero = _mm256_setzero_si256();
  const V off = Add(Mul(j0, src.stride), i0);
  const V xin0 = Within(i0, src.w), xin1 = NextWithin(i0, src.w);
  const V yin0 = And(Within(j0, src.h), active), yin1 = And(NextWithin(j0, src.h), active);
  const V m00 = And(xin0, yin0), m10 = And(xin1, yin0), m01 = And(xin0, yin1),
          m11 = And(xin1, yin1);
  Texels t;
  t.c00 = _mm256_mask_i32gather_epi32(zero, src.base, off, m00, 4);
  t.c10 = _mm256_mask_i32gather_epi32(zero, src.base + 1, off, m10, 4);
  t.c01 = _mm256_mask_i32gather_epi32(zero, src.base + src.strideInt, off, m01, 4);
  t.c11 = _mm256_mask_i32gather_epi32(zero, src.base + src.strideInt + 1, off, m11, 4);
  t.a00 = AlphaOf<Trans>(t.c00, m00);
  t.a10 = AlphaOf<Trans>(t.c10, m10);
  t.a01 = AlphaOf<Trans>(t.c01, m01);
  t.a11 = AlphaOf<Trans>(t.c11, m11);
  return t;
}

// True when every texel of the group is clear (a group of them draws nothing).
template <bool Trans>
KIT_AVX2_INLINE bool AllClear(const Texels& t) {
  if constexpr (Trans) {
    const V any = _mm256_or_si256(_mm256_or_si256(t.c00, t.c10), _mm256_or_si256(t.c01, t.c11));
    return _mm256_testz_si256(any, Set1(static_cast<int>(0xff000000u)));
  } else {
    (void)t;
    return false;
  }
}

template <int M, bool B, bool Trans>
KIT_AVX2 void SpanBilinearGathered(uint32_t* dst, int n, int64_t u, int64_t v, int64_t du,
                                   int64_t dv, const ImageView& img, const BlendSetup& setup) {
  const Blender bl = MakeBlender(setup);
  const Source src{reinterpret_cast<const int*>(img.Row(0)), static_cast<int>(img.Stride()),
                   Set1(static_cast<int>(img.Stride())), Set1(img.width), Set1(img.height)};
  const bool narrow = img.width < 2 || img.height < 2;
  const V m255 = Set1(255);
  Positions pu = StartPositions(u - kHalf, du),
            pv = StartPositions(v - kHalf, dv);  // texel centres at +0.5
  for (int i = 0; i < n; i += 8) {
    const bool full = n - i >= 8;
    const V active = full ? Set1(-1) : LaneMask(n - i);
    const V U = TakeIndex24(pu), Vv = TakeIndex24(pv);
    const V i0 = _mm256_srai_epi32(U, 8), j0 = _mm256_srai_epi32(Vv, 8);
    const Texels t = narrow ? GatherTexelsNarrow<Trans>(src, i0, j0, active)
                            : GatherTexels<Trans>(src, i0, j0, active);
    if (AllClear<Trans>(t)) continue;
    const Sample s = Weigh(t, And(U, m255), And(Vv, m255));
    Put<M, B>(bl, dst + i, s.r, s.g, s.b, s.a, active, full);
  }
}

// A span along an image row (dv = 0, the image at least eight texels wide): one pair of rows for
// every pixel, and where a group's texels lie within eight of the row they are read with two
// plain loads and placed in lanes by permutes; other groups take the gathers.
template <int M, bool B, bool Trans>
KIT_AVX2 void SpanBilinearAlongRow(uint32_t* dst, int n, int64_t u, int64_t v, int64_t du,
                                   const ImageView& img, const BlendSetup& setup) {
  const int w = img.width, h = img.height;
  v -= kHalf;
  const int j0 = static_cast<int>(v >> 32);
  const bool in0 = j0 >= 0 && j0 < h, in1 = j0 >= -1 && j0 < h - 1;
  if (!in0 && !in1) return;  // all four texels of every pixel outside: nothing drawn
  const Blender bl = MakeBlender(setup);
  const int strideInt = static_cast<int>(img.Stride());
  const int* row0 = in0 ? reinterpret_cast<const int*>(img.Row(j0)) : nullptr;
  const int* row1 = in1 ? reinterpret_cast<const int*>(img.Row(j0 + 1)) : nullptr;
  const Source src{reinterpret_cast<const int*>(img.Row(0)), strideInt, Set1(strideInt), Set1(w),
                   Set1(h)};
  const bool narrow = h < 2;
  const V zero = _mm256_setzero_si256(), m255 = Set1(255), wLast = Set1(w - 2);
  const bool both = in0 && in1;
  const V yin0 = in0 ? Set1(-1) : zero, yin1 = in1 ? Set1(-1) : zero;
  const V jv = Set1(j0), fy = Set1(static_cast<int>((v >> 24) & 0xff));
  u -= kHalf;
  Positions pu = StartPositions(u, du);
  for (int i = 0; i < n; i += 8, u += 8 * du) {
    const int count = n - i < 8 ? n - i : 8;
    const bool full = count == 8;
    const V active = full ? Set1(-1) : LaneMask(count);
    const V U = TakeIndex24(pu);
    const V i0 = _mm256_srai_epi32(U, 8);
    // The pairs (ic, ic + 1) of the group's first and last pixels bound those of the others.
    const int first = static_cast<int>(u >> 32),
              last = static_cast<int>((u + (count - 1) * du) >> 32);
    const int icFirst = first < 0 ? 0 : first > w - 2 ? w - 2 : first;
    const int icLast = last < 0 ? 0 : last > w - 2 ? w - 2 : last;
    const int lo = icFirst < icLast ? icFirst : icLast, hi = icFirst < icLast ? icLast : icFirst;
    const int start = lo < w - 8 ? lo : w - 8;
    Texels t;
    if (hi - start <= 6) {
      const V line0 = in0 ? _mm256_loadu_si256(reinterpret_cast<const V*>(row0 + start)) : zero;
      const V line1 = in1 ? _mm256_loadu_si256(reinterpret_cast<const V*>(row1 + start)) : zero;
      if (both && (first < last ? first : last) >= 0 && (first < last ? last : first) <= w - 2) {
        // Every pixel's four texels inside the image: the pairs as read.
        const V k0 = Sub(i0, Set1(start)), k1 = Add(k0, Set1(1));
        const V all = Set1(-1);
        t.c00 = _mm256_permutevar8x32_epi32(line0, k0);
        t.c10 = _mm256_permutevar8x32_epi32(line0, k1);
        t.c01 = _mm256_permutevar8x32_epi32(line1, k0);
        t.c11 = _mm256_permutevar8x32_epi32(line1, k1);
        t.a00 = AlphaOf<Trans>(t.c00, all);
        t.a10 = AlphaOf<Trans>(t.c10, all);
        t.a01 = AlphaOf<Trans>(t.c01, all);
        t.a11 = AlphaOf<Trans>(t.c11, all);
      } else {
        const V ic = _mm256_min_epi32(_mm256_max_epi32(i0, zero), wLast);
        const V k0 = Sub(ic, Set1(start)), k1 = Add(k0, Set1(1));
        const V xin0 = Within(i0, src.w), xin1 = NextWithin(i0, src.w);
        t = PickTexels<Trans>(_mm256_permutevar8x32_epi32(line0, k0),
                              _mm256_permutevar8x32_epi32(line0, k1),
                              _mm256_permutevar8x32_epi32(line1, k0),
                              _mm256_permutevar8x32_epi32(line1, k1), _mm256_cmpeq_epi32(i0, ic),
                              And(xin0, yin0), And(xin1, yin0), And(xin0, yin1), And(xin1, yin1));
      }
    } else {
      t = narrow ? GatherTexelsNarrow<Trans>(src, i0, jv, active)
                 : GatherTexels<Trans>(src, i0, jv, active);
    }
    if (AllClear<Trans>(t)) continue;
    const Sample s = Weigh(t, And(U, m255), fy);
    Put<M, B>(bl, dst + i, s.r, s.g, s.b, s.a, active, full);
  }
}

template <int M, bool B, bool Trans>
KIT_AVX2 void SpanBilinear(uint32_t* dst, int n, int64_t u, int64_t v, int64_t du, int64_t dv,
                           const ImageView& img, const BlendSetup& setup) {
  if (dv == 0 && img.width >= 8) {
    SpanBilinearAlongRow<M, B, Trans>(dst, n, u, v, du, img, setup);
  } else {
    SpanBilinearGathered<M, B, Trans>(dst, n, u, v, du, dv, img, setup);
  }
}

// Rows in 16-bit lanes. Where every pixel of a group of eight is blended with one weight k in
// 0..255 (the texel's alpha when the parameter is 255, or the parameter where the texels are
// opaque, or either when the image has no alpha) the blends reduce to rounded divisions by 255
// of sums below 65026, which fit 16-bit lanes, sixteen channels a vector:
//   d + round((s - d) * k / 255) = round((s * k + d * (255 - k)) / 255)   (none, alpha, inverted)
//   round(s * k * 255 / 65025) = round(s * k / 255)                       (additive, subtractive)
// (255 is odd: no quotient is ever a half, so both sides round alike), with the additive and
// subtractive clamps as saturating byte sums. The back buffer's top byte is always 0, and these
// writes keep it so.
template <int M>
constexpr bool kBlendsIn16 = M == kBlendNone || M == kBlendAlpha || M == kBlendAdd ||
                             M == kBlendSub || M == kBlendInvertedAlpha;

// round(x / 255) for x in 0..65025, per 16-bit lane (MulDiv255's steps).
// With t = x + 128 (below 2^16), (t + (t >> 8)) >> 8 = (t * 257) >> 16: the high half of one
// unsigned product.
KIT_AVX2_INLINE V Div255x16(V x) {
  return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

// How a group of eight texels is weighed.
enum class Weigh16 { kUniform, kTexelAlpha };

// Blends the eight texels c onto the eight pixels d with weight k: the texel alpha (PerTexel) or
// the 16-bit lanes of `weight`. `bright` holds (b, g, r, 0) per pixel in 16-bit lanes.
template <int M, bool B, Weigh16 W>
KIT_AVX2_INLINE V Blend16(V d, V c, V weight, V bright) {
  const V zero = _mm256_setzero_si256();
  V slo = _mm256_unpacklo_epi8(c, zero), shi = _mm256_unpackhi_epi8(c, zero);  // 4 pixels each
  V klo = weight, khi = weight;
  if constexpr (W != Weigh16::kUniform) {
    const V alphaLanes =
        _mm256_setr_epi8(6, -1, 6, -1, 6, -1, 6, -1, 14, -1, 14, -1, 14, -1, 14, -1,  //
                         6, -1, 6, -1, 6, -1, 6, -1, 14, -1, 14, -1, 14, -1, 14, -1);
    klo = _mm256_shuffle_epi8(slo, alphaLanes);
    khi = _mm256_shuffle_epi8(shi, alphaLanes);
  }
  if constexpr (!B) {
    slo = Div255x16(_mm256_mullo_epi16(slo, bright));
    shi = Div255x16(_mm256_mullo_epi16(shi, bright));
  }
  V out;
  if constexpr (M == kBlendAdd || M == kBlendSub) {
    const V q = _mm256_packus_epi16(Div255x16(_mm256_mullo_epi16(slo, klo)),
                                    Div255x16(_mm256_mullo_epi16(shi, khi)));
    out = M == kBlendAdd ? _mm256_adds_epu8(d, q) : _mm256_subs_epu8(d, q);
  } else {
    const V m255 = _mm256_set1_epi16(255);
    if constexpr (M == kBlendInvertedAlpha) {
      slo = _mm256_sub_epi16(m255, slo);
      shi = _mm256_sub_epi16(m255, shi);
    }
    const V dlo = _mm256_unpacklo_epi8(d, zero), dhi = _mm256_unpackhi_epi8(d, zero);
    const V xlo = _mm256_add_epi16(_mm256_mullo_epi16(slo, klo),
                                   _mm256_mullo_epi16(dlo, _mm256_sub_epi16(m255, klo)));
    const V xhi = _mm256_add_epi16(_mm256_mullo_epi16(shi, khi),
                                   _mm256_mullo_epi16(dhi, _mm256_sub_epi16(m255, khi)));
    out = _mm256_packus_epi16(Div255x16(xlo), Div255x16(xhi));
  }
  return And(out, Set1(0x00ffffff));
}

template <int M, bool B, bool Trans, bool Mirror>
KIT_AVX2 void BlitRows(uint32_t* dstRow, const uint32_t* srcRow, int srcStride, int n, int rows,
                       const BlendSetup& setup) {
  const Blender bl = MakeBlender(setup);
  const V all = Set1(-1);
  // Weight per texel: its alpha at full parameter; otherwise the parameter, for groups of opaque
  // texels (and every texel without the transparency flag).
  const bool perTexel = Trans && setup.param == 255;
  const V weight = _mm256_set1_epi16(static_cast<int16_t>(setup.param));
  const V bright = _mm256_setr_epi16(
      static_cast<int16_t>(setup.brightB), static_cast<int16_t>(setup.brightG),
      static_cast<int16_t>(setup.brightR), 0, static_cast<int16_t>(setup.brightB),
      static_cast<int16_t>(setup.brightG), static_cast<int16_t>(setup.brightR), 0,
      static_cast<int16_t>(setup.brightB), static_cast<int16_t>(setup.brightG),
      static_cast<int16_t>(setup.brightR), 0, static_cast<int16_t>(setup.brightB),
      static_cast<int16_t>(setup.brightG), static_cast<int16_t>(setup.brightR), 0);
  const V alphaBits = Set1(static_cast<int>(0xff000000u));
  for (int row = 0; row < rows; ++row) {
    uint32_t* const dst = dstRow + static_cast<std::ptrdiff_t>(row) * kScreenWidth;
    const uint32_t* const src = srcRow + static_cast<std::ptrdiff_t>(row) * srcStride;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
      V c;
      if constexpr (Mirror) {
        c = _mm256_loadu_si256(reinterpret_cast<const V*>(src - i - 7));
        c = _mm256_permutevar8x32_epi32(c, _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0));
      } else {
        c = _mm256_loadu_si256(reinterpret_cast<const V*>(src + i));
      }
      V* out = reinterpret_cast<V*>(dst + i);
      if constexpr (M == kBlendNone && !Trans) {
        // Opaque texels replace the pixel: only the brightness is applied, the pixel is not read.
        if constexpr (!B) {
          const V zero = _mm256_setzero_si256();
          const V lo = Div255x16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(c, zero), bright));
          const V hi = Div255x16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(c, zero), bright));
          c = _mm256_packus_epi16(lo, hi);
        }
        _mm256_storeu_si256(out, And(c, Set1(0x00ffffff)));
        continue;
      }
      if constexpr (kBlendsIn16<M>) {
        if (!Trans) {
          _mm256_storeu_si256(
              out, Blend16<M, B, Weigh16::kUniform>(_mm256_loadu_si256(out), c, weight, bright));
          continue;
        }
        if (perTexel) {
          _mm256_storeu_si256(
              out, Blend16<M, B, Weigh16::kTexelAlpha>(_mm256_loadu_si256(out), c, weight, bright));
          continue;
        }
        const V a = And(c, alphaBits);
        if (_mm256_testz_si256(a, a)) continue;  // eight clear texels: nothing drawn
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, alphaBits)) == -1) {
          _mm256_storeu_si256(
              out, Blend16<M, B, Weigh16::kUniform>(_mm256_loadu_si256(out), c, weight, bright));
          continue;
        }
        if constexpr (M == kBlendAdd || M == kBlendSub) {
          // Partial alphas at a partial parameter: the amounts from the multiplier table.
          V cb = c;
          if constexpr (!B) {
            const V zero = _mm256_setzero_si256();
            cb = _mm256_packus_epi16(
                Div255x16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(c, zero), bright)),
                Div255x16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(c, zero), bright)));
          }
          const V q = ScaledAmounts(c, cb, bl.param);
          const V d = _mm256_loadu_si256(out);
          _mm256_storeu_si256(out,
                              And(M == kBlendAdd ? _mm256_adds_epu8(d, q) : _mm256_subs_epu8(d, q),
                                  Set1(0x00ffffff)));
          continue;
        }
      }
      Put<M, B>(bl, dst + i, Channel(c, 16), Channel(c, 8), Channel(c, 0), AlphaOf<Trans>(c, all),
                all, true);
    }
    if (i == n) continue;
    if constexpr (Mirror) {
      for (; i < n; ++i) {
        const uint32_t c = *(src - i);
        PutTexel<M, B>(dst + i, c, Trans ? static_cast<int>(c >> 24) : 255, setup);
      }
    } else {
      const V active = LaneMask(n - i);
      const V c = _mm256_maskload_epi32(reinterpret_cast<const int*>(src + i), active);
      Put<M, B>(bl, dst + i, Channel(c, 16), Channel(c, 8), Channel(c, 0), AlphaOf<Trans>(c, all),
                active, false);
    }
  }
}

// One column of an unscaled draw: `rows` texels down from src (rows of srcStride texels) onto the
// back-buffer column from dst.
template <int M, bool B, bool Trans>
KIT_AVX2 void BlitColumn(uint32_t* dst, const uint32_t* src, int srcStride, int rows,
                         const BlendSetup& setup) {
  const Blender bl = MakeBlender(setup);
  const V iota = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const V dstOff = Mul(iota, Set1(kScreenWidth)), srcOff = Mul(iota, Set1(srcStride));
  int i = 0;
  for (; i + 8 <= rows; i += 8) {
    uint32_t* d0 = dst + static_cast<std::ptrdiff_t>(i) * kScreenWidth;
    const V d = _mm256_i32gather_epi32(reinterpret_cast<const int*>(d0), dstOff, 4);
    const V c = _mm256_i32gather_epi32(
        reinterpret_cast<const int*>(src + static_cast<std::ptrdiff_t>(i) * srcStride), srcOff, 4);
    const V out = Blend<M, B>(bl, d, Channel(c, 16), Channel(c, 8), Channel(c, 0),
                              AlphaOf<Trans>(c, Set1(-1)));
    alignas(32) uint32_t o[8];
    _mm256_store_si256(reinterpret_cast<V*>(o), out);
    for (int k = 0; k < 8; ++k) d0[k * kScreenWidth] = o[k];
  }
  for (; i < rows; ++i) {
    const uint32_t c = src[static_cast<std::ptrdiff_t>(i) * srcStride];
    PutTexel<M, B>(dst + static_cast<std::ptrdiff_t>(i) * kScreenWidth, c,
                   Trans ? static_cast<int>(c >> 24) : 255, setup);
  }
}

KIT_AVX2 void ScaleAvx2(const uint16_t* s, const uint16_t* a, int p, uint16_t* q, int n) {
  const V param = Set1(p);
  for (int i = 0; i + 8 <= n; i += 8) {
    const V s32 = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
    const V a32 = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)));
    // Texels of colour (s, 0, 0) and alpha a: the red amount.
    const V c = _mm256_or_si256(_mm256_slli_epi32(a32, 24), _mm256_slli_epi32(s32, 16));
    const V r = Channel(ScaledAmounts(c, c, param), 16);
    alignas(32) int32_t out[8];
    _mm256_store_si256(reinterpret_cast<V*>(out), r);
    for (int k = 0; k < 8; ++k) q[i + k] = static_cast<uint16_t>(out[k]);
  }
}

KIT_AVX2 void DivideMultiplyAvx2(const uint32_t* x, int32_t* q, int n) {
  for (int i = 0; i < n; i += 8) {
    const V active = LaneMask(n - i);
    const V in = _mm256_maskload_epi32(reinterpret_cast<const int*>(x + i), active);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(q + i), active, RoundDivMultiply(in));
  }
}

KIT_AVX2 void DivideRoundedAvx2(const int32_t* x, int32_t* q, int n, int divisor) {
  for (int i = 0; i < n; i += 8) {
    const V active = LaneMask(n - i);
    const V in = _mm256_maskload_epi32(reinterpret_cast<const int*>(x + i), active);
    const V out = divisor == 255 ? RoundDiv<255>(in) : RoundDiv<65025>(in);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(q + i), active, out);
  }
}

}  // namespace

SpanFn PickTransformedSpan(const BlendSetup& bs, bool bilinear, bool trans) {
  if (!Active()) return nullptr;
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

RowFn PickBlitRow(const BlendSetup& bs, bool trans, bool mirror) {
  if (!Active()) return nullptr;
  RowFn fn = nullptr;
  DispatchBlend(bs, [&](auto mode, auto bright) {
    constexpr int M = decltype(mode)::value;
    constexpr bool B = decltype(bright)::value;
    if (mirror) {
      fn = trans ? &BlitRows<M, B, true, true> : &BlitRows<M, B, false, true>;
    } else {
      fn = trans ? &BlitRows<M, B, true, false> : &BlitRows<M, B, false, false>;
    }
  });
  return fn;
}

ColumnFn PickBlitColumn(const BlendSetup& bs, bool trans) {
  if (!Active()) return nullptr;
  ColumnFn fn = nullptr;
  DispatchBlend(bs, [&](auto mode, auto bright) {
    constexpr int M = decltype(mode)::value;
    constexpr bool B = decltype(bright)::value;
    fn = trans ? &BlitColumn<M, B, true> : &BlitColumn<M, B, false>;
  });
  return fn;
}

bool DivideRounded(const int32_t* x, int32_t* q, int n, int divisor) {
  if (!Active() || (divisor != 255 && divisor != 65025)) return false;
  DivideRoundedAvx2(x, q, n, divisor);
  return true;
}

bool ScaleByAlphaAndParam(const uint16_t* s, const uint16_t* a, int p, uint16_t* q, int n) {
  if (!Active() || n % 16 != 0) return false;
  ScaleAvx2(s, a, p, q, n);
  return true;
}

bool DivideRoundedMultiply(const uint32_t* x, int32_t* q, int n) {
  if (!Active()) return false;
  DivideMultiplyAvx2(x, q, n);
  return true;
}

#else  // no vector loops on this processor family: the scalar loops do all the drawing

SpanFn PickTransformedSpan(const BlendSetup&, bool, bool) { return nullptr; }
RowFn PickBlitRow(const BlendSetup&, bool, bool) { return nullptr; }
ColumnFn PickBlitColumn(const BlendSetup&, bool) { return nullptr; }
bool DivideRounded(const int32_t*, int32_t*, int, int) { return false; }
bool DivideRoundedMultiply(const uint32_t*, int32_t*, int) { return false; }
bool ScaleByAlphaAndParam(const uint16_t*, const uint16_t*, int, uint16_t*, int) { return false; }

#endif

}  // namespace kit::simd
