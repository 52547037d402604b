/*
 * Computes the centred 4:3 letterbox for an output size and maps pixels both ways through it by
 * their centres, for placing the frame and mapping pointer positions.
 */
#include "kit/window_geometry.h"

#include <cmath>

#include "kit/raster.h"

namespace kit {

Viewport LetterboxViewport(int outW, int outH) {
  Viewport vp;
  // A zero viewport, which both mappings pass points through unchanged.
  if (outW <= 0 || outH <= 0) return vp;
  // Compare outW/outH with 4/3 in integers; round the dependent side to the nearest pixel.
  if (static_cast<long long>(outW) * 3 <= static_cast<long long>(outH) * 4) {
    vp.w = outW;
    vp.h = static_cast<int>((static_cast<long long>(outW) * 3 + 2) / 4);
  } else {
    vp.h = outH;
    // For 1920x1080, 5760 > 4320, so h = 1080, w = (4320+1)/3 = 1440, x = 240, y = 0.
    vp.w = static_cast<int>((static_cast<long long>(outH) * 4 + 1) / 3);
  }
  if (vp.w < 1) vp.w = 1;
  if (vp.h < 1) vp.h = 1;
  vp.x = (outW - vp.w) / 2;
  vp.y = (outH - vp.h) / 2;
  return vp;
}

void WindowToGame(const Viewport& vp, int wx, int wy, int* gx, int* gy) {
  if (vp.w <= 0 || vp.h <= 0) {
    *gx = wx;
    *gy = wy;
    return;
  }
  *gx = static_cast<int>(std::floor((wx + 0.5 - vp.x) * kScreenWidth / vp.w));
  *gy = static_cast<int>(std::floor((wy + 0.5 - vp.y) * kScreenHeight / vp.h));
}

void GameToWindow(const Viewport& vp, int gx, int gy, int* wx, int* wy) {
  if (vp.w <= 0 || vp.h <= 0) {
    *wx = gx;
    *wy = gy;
    return;
  }
  *wx = vp.x + static_cast<int>(std::floor((gx + 0.5) * vp.w / kScreenWidth));
  *wy = vp.y + static_cast<int>(std::floor((gy + 0.5) * vp.h / kScreenHeight));
}

}  // namespace kit
