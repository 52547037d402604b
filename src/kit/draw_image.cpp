// Unscaled image drawing: DrawImage and DrawImagePart, and the exact-copy path of the transformed
// draws. Texel (u, v) of the rectangle lands on pixel (dstX + u, dstY + v).
#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kit/draw_queue.h"
#include "kit/draw_simd.h"
#include "kit/graphics.h"
#include "kit/image.h"
#include "kit/image_blit.h"
#include "kit/raster.h"

namespace kit {

void BlitImage(const ImageView& image, int dstX, int dstY, int srcX, int srcY, int w, int h,
               bool trans, bool mirror) {
  if (w <= 0 || h <= 0) return;
  const DrawState& st = CurrentDrawState();
  BlendSetup bs(st);
  if (bs.DrawsNothing()) return;
  // Source rectangle clipped to the image; the destination follows (64-bit: no overflow).
  int64_t sx1 = std::max<int64_t>(srcX, 0), sy1 = std::max<int64_t>(srcY, 0);
  int64_t sx2 = std::min<int64_t>(int64_t{srcX} + w, image.width),
          sy2 = std::min<int64_t>(int64_t{srcY} + h, image.height);
  // Destination of source (sx, sy): (dstX + sx - srcX, dstY + sy - srcY), then clipped.
  int64_t offX = int64_t{dstX} - srcX, offY = int64_t{dstY} - srcY;
  int64_t x1 = std::max<int64_t>(sx1 + offX, st.clipX1),
          y1 = std::max<int64_t>(sy1 + offY, st.clipY1);
  int64_t x2 = std::min<int64_t>(sx2 + offX, st.clipX2),
          y2 = std::min<int64_t>(sy2 + offY, st.clipY2);
  if (x1 >= x2 || y1 >= y2) return;
  const int count = static_cast<int>(x2 - x1);
  const int u0 = static_cast<int>(x1 - offX);  // first texel of each row, in drawn coordinates
  const int v0 = static_cast<int>(y1 - offY);
  uint32_t* bb = BackBufferForDrawing();

  // Opaque, unmirrored copy at full brightness: plain row copies. Rows of eight pixels or more go
  // to the vector row writer where there is one (eight pixels a store: a full-screen copy runs at
  // about memcpy's speed, where four at a time took a third longer).
  if (bs.mode == kBlendNone && bs.fullBright && !trans && !mirror) {
    if (count >= 8) {
      if (simd::RowFn rows = simd::PickBlitRow(bs, false, false)) {
        rows(bb + y1 * kScreenWidth + x1, image.Row(v0) + u0, static_cast<int>(image.Stride()),
             count, static_cast<int>(y2 - y1), bs);
        return;
      }
    }
    for (int64_t y = y1; y < y2; ++y) {
      const uint32_t* src = image.Row(v0 + static_cast<int>(y - y1)) + u0;
      uint32_t* dst = bb + y * kScreenWidth + x1;
      int i = 0;
#if defined(__SSE2__)
      const __m128i rgb = _mm_set1_epi32(0x00ffffff);
      for (; i + 4 <= count; i += 4) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_and_si128(c, rgb));
      }
#endif
      for (; i < count; ++i) dst[i] = src[i] & 0x00ffffffu;
    }
    return;
  }

  // Rows of three texels or more go to the vector row writer where there is one; narrower draws
  // of eight rows or more (bars, strips) to the vector column writer.
  if (count <= 2 && y2 - y1 >= 8) {
    if (simd::ColumnFn column = simd::PickBlitColumn(bs, trans)) {
      const uint32_t* top = image.Row(v0);
      for (int j = 0; j < count; ++j) {
        column(bb + y1 * kScreenWidth + x1 + j, top + (mirror ? image.width - 1 - u0 - j : u0 + j),
               static_cast<int>(image.Stride()), static_cast<int>(y2 - y1), bs);
      }
      return;
    }
  }
  if (count >= 3) {
    if (simd::RowFn rows = simd::PickBlitRow(bs, trans, mirror)) {
      const uint32_t* src = image.Row(v0) + (mirror ? image.width - 1 - u0 : u0);
      rows(bb + y1 * kScreenWidth + x1, src, static_cast<int>(image.Stride()), count,
           static_cast<int>(y2 - y1), bs);
      return;
    }
  }

  DispatchBlend(bs, [&](auto mode, auto bright) {
    constexpr int M = decltype(mode)::value;
    constexpr bool B = decltype(bright)::value;
    for (int64_t y = y1; y < y2; ++y) {
      const uint32_t* row = image.Row(v0 + static_cast<int>(y - y1));
      uint32_t* dst = bb + y * kScreenWidth + x1;
      if (!mirror) {
        const uint32_t* src = row + u0;
        if (trans) {
          for (int i = 0; i < count; ++i)
            PutTexel<M, B>(dst + i, src[i], static_cast<int>(src[i] >> 24), bs);
        } else {
          for (int i = 0; i < count; ++i) PutTexel<M, B>(dst + i, src[i], 255, bs);
        }
      } else {
        const uint32_t* src = row + (image.width - 1 - u0);  // walks leftwards
        for (int i = 0; i < count; ++i) {
          uint32_t c = *(src - i);
          PutTexel<M, B>(dst + i, c, trans ? static_cast<int>(c >> 24) : 255, bs);
        }
      }
    }
  });
}

int DrawImage(int x, int y, int image, int transFlag) {
  const ImageView* v = FindImage(image);
  if (v == nullptr) return -1;
  if (RecordingDraws()) {
    RecordDraw({.kind = DrawKind::kBlit,
                .image = v,
                .i = {x, y, 0, 0, v->width, v->height, transFlag != 0, 0}});
    return 0;
  }
  BlitImage(*v, x, y, 0, 0, v->width, v->height, transFlag != 0, false);
  return 0;
}

int DrawImagePart(int dstX, int dstY, int srcX, int srcY, int w, int h, int image, int transFlag) {
  const ImageView* v = FindImage(image);
  if (v == nullptr) return -1;
  if (RecordingDraws()) {
    RecordDraw({.kind = DrawKind::kBlit,
                .image = v,
                .i = {dstX, dstY, srcX, srcY, w, h, transFlag != 0, 0}});
    return 0;
  }
  BlitImage(*v, dstX, dstY, srcX, srcY, w, h, transFlag != 0, false);
  return 0;
}

}  // namespace kit
