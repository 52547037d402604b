// Vector (AVX2) versions of the image drawing inner loops, chosen at run time when the processor
// has AVX2. They give the scalar loops' results bit for bit: the same integer sums, the same
// single-precision steps where the scalar loops use them, and exact rounded divisions.
#pragma once

#include <cstdint>

#include "kit/image_blit.h"

namespace kit {

struct ImageView;

namespace simd {

// One span of a transformed draw: n pixels from dst, texture position (u, v) in 32.32 fixed point
// at the first pixel's centre, stepping by (du, dv) per pixel.
using SpanFn = void (*)(uint32_t* dst, int n, int64_t u, int64_t v, int64_t du, int64_t dv,
                        const ImageView& img, const BlendSetup& bs);

// The rows of an unscaled draw: `rows` rows of n texels, the first from src (walking leftwards
// when mirrored), each next one srcStride texels further, onto the back-buffer rows from dst.
using RowFn = void (*)(uint32_t* dst, const uint32_t* src, int srcStride, int n, int rows,
                       const BlendSetup& bs);

// One column of an unscaled draw: rows texels down from src (srcStride apart) onto the back-buffer
// column from dst.
using ColumnFn = void (*)(uint32_t* dst, const uint32_t* src, int srcStride, int rows,
                          const BlendSetup& bs);

// True when the vector loops are in use: the processor has AVX2 and they are not switched off.
bool Active();

// Switches the vector loops off (false) or back on where the processor has them; for tests and
// benchmarks that compare the two.
void SetEnabled(bool on);

// The vector span for the setup and filter, or null when the vector loops are not in use.
SpanFn PickTransformedSpan(const BlendSetup& bs, bool bilinear, bool trans);

// The vector row writer for the setup, or null when the vector loops are not in use.
RowFn PickBlitRow(const BlendSetup& bs, bool trans, bool mirror);

// The vector column writer for the setup, or null when the vector loops are not in use.
ColumnFn PickBlitColumn(const BlendSetup& bs, bool trans);

// q[i] = x[i] / divisor rounded to the nearest integer, by the vector division the blends use
// (divisor 255 for |x| <= 255^2, 65025 for |x| <= 255^3). False when the vector loops are not in
// use. For the exhaustive test of that division.
bool DivideRounded(const int32_t* x, int32_t* q, int n, int divisor);

// The same for the multiply blend: q[i] = x[i] / (255 * 65025) rounded, for x[i] <= 255^4.
bool DivideRoundedMultiply(const uint32_t* x, int32_t* q, int n);

// q[i] = round(s[i] * a[i] * p / 65025) for s, a, p in 0..255, as the vector additive and
// subtractive blends weigh a texel of alpha a at parameter p; n a multiple of 16. False when the
// vector loops are not in use. For the exhaustive test.
bool ScaleByAlphaAndParam(const uint16_t* s, const uint16_t* a, int p, uint16_t* q, int n);

}  // namespace simd
}  // namespace kit
