/*
 * Draws a one-colour coverage mask or a filled rectangle into the back buffer. While draws are
 * being recorded, each call only records itself and returns. Otherwise it clips the area to the
 * current draw state's clip rectangle and applies brightness once to the colour. It then blends
 * pixel by pixel with BlendPixel under the current mode and parameter.
 */
#include "kit/raster.h"

#include "kit/draw_queue.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace kit {

void DrawCoverageMask(int x, int y, int w, int h, const uint8_t* coverage, int stride,
                      uint32_t colour) {
  // Masks come from the glyph caches, which replay the recorded draws before they free any.
  if (RecordingDraws()) {
    RecordDraw(
        {.kind = DrawKind::kMask, .colour = colour, .mask = coverage, .i = {x, y, w, h, stride}});
    return;
  }
  const DrawState& st = CurrentDrawState();
  // The drawn area is the mask's rectangle intersected with the clip rectangle: x = 790, w = 20
  // keeps columns 790..799.
  int x1 = std::max(x, st.clipX1), y1 = std::max(y, st.clipY1);
  int x2 = std::min(x + w, st.clipX2), y2 = std::min(y + h, st.clipY2);
  if (x1 >= x2 || y1 >= y2) return;
  int r = static_cast<int>((colour >> 16) & 0xff), g = static_cast<int>((colour >> 8) & 0xff),
      b = static_cast<int>(colour & 0xff);
  ApplyBrightness(st, r, g, b);
  uint32_t* bb = BackBufferForDrawing();
  for (int py = y1; py < y2; ++py) {
    // Mask rows and columns are indexed from (x, y), not from the clipped corner, so clipped-off
    // mask bytes are skipped.
    const uint8_t* row = coverage + static_cast<std::ptrdiff_t>(py - y) * stride;
    uint32_t* dst = bb + static_cast<std::ptrdiff_t>(py) * kScreenWidth;
    for (int px = x1; px < x2; ++px) BlendPixel(dst + px, r, g, b, row[px - x], st);
  }
}

void FillRectBlended(int x1, int y1, int x2, int y2, uint32_t colour) {
  if (RecordingDraws()) {  // in order with the recorded draws: a filled rectangle
    // The last slot, the stride of a mask draw, is filled with 1 here.
    RecordDraw({.kind = DrawKind::kRect, .colour = colour, .i = {x1, y1, x2, y2, 1}});
    return;
  }
  const DrawState& st = CurrentDrawState();
  x1 = std::max(x1, st.clipX1);
  y1 = std::max(y1, st.clipY1);
  x2 = std::min(x2, st.clipX2);
  y2 = std::min(y2, st.clipY2);
  if (x1 >= x2 || y1 >= y2) return;
  int r = static_cast<int>((colour >> 16) & 0xff), g = static_cast<int>((colour >> 8) & 0xff),
      b = static_cast<int>(colour & 0xff);
  ApplyBrightness(st, r, g, b);
  uint32_t* bb = BackBufferForDrawing();
  for (int py = y1; py < y2; ++py) {
    uint32_t* dst = bb + static_cast<std::ptrdiff_t>(py) * kScreenWidth;
    // At coverage 255 mode 0 yields exactly the source colour: d + round((s - d) * 255 / 255) = s.
    for (int px = x1; px < x2; ++px) BlendPixel(dst + px, r, g, b, 255, st);
  }
}

}  // namespace kit
