/*
 * Adjusts the current DrawState through setters that clamp or coerce their input into range and
 * never fail, and provides a screen clear and a full reset. ClearScreen and ResetDrawState discard
 * queued draws and the model depth before wiping the back buffer. While draws are being recorded,
 * ClearScreen queues a clear instead of touching the buffer.
 */
#include <algorithm>
#include <cstring>
#include <thread>

#include "kit/draw_queue.h"
#include "kit/draw_simd.h"
#include "kit/graphics.h"
#include "kit/model_depth.h"
#include "kit/raster.h"
#include "kit/text.h"

namespace kit {

KitColor MakeColor(int r, int g, int b) { return PackRgb(r & 0xff, g & 0xff, b & 0xff); }

int SetBlendMode(int mode, int param) {
  DrawState& st = CurrentDrawState();
  switch (mode) {
    case kBlendNone:
    case kBlendAlpha:
    case kBlendAdd:
    case kBlendSub:
    case kBlendInvertedAlpha:
    case kBlendMultiplyAlpha: st.blendMode = mode; break;
    // An unknown mode is not rejected: it falls back to kBlendNone, and the parameter is still
    // clamped to 0..255.
    default: st.blendMode = kBlendNone; break;
  }
  st.blendParam = std::clamp(param, 0, 255);
  return 0;
}

int SetDrawBrightness(int r, int g, int b) {
  DrawState& st = CurrentDrawState();
  st.brightR = std::clamp(r, 0, 255);
  st.brightG = std::clamp(g, 0, 255);
  st.brightB = std::clamp(b, 0, 255);
  return 0;
}

int SetClipRect(int x1, int y1, int x2, int y2) {
  DrawState& st = CurrentDrawState();
  // Each end is clamped on its own, so x1 >= x2 stays as given and gives an empty clip, which
  // DrawTransformed treats as nothing to draw.
  st.clipX1 = std::clamp(x1, 0, kScreenWidth);
  st.clipY1 = std::clamp(y1, 0, kScreenHeight);
  st.clipX2 = std::clamp(x2, 0, kScreenWidth);
  st.clipY2 = std::clamp(y2, 0, kScreenHeight);
  return 0;
}

int SetTextureFilter(int mode) {
  // Any mode other than 1 selects nearest sampling.
  CurrentDrawState().textureFilter = mode == 1 ? 1 : 0;
  return 0;
}

// Only -2 is accepted, returning 0; any other target returns -1 and changes nothing.
int SetDrawTarget(int target) { return target == -2 ? 0 : -1; }

int ClearScreen(void*) {
  DiscardDraws();  // all of it is about to be overwritten
  ClearModelDepth();
  if (RecordingDraws()) {
    RecordDraw({.kind = DrawKind::kClear});  // each band clears its own rows
    return 0;
  }
  std::memset(BackBufferForDrawing(), 0, sizeof(uint32_t) * kScreenWidth * kScreenHeight);
  return 0;
}

void ResetDrawState() {
  DiscardDraws();  // the back buffer they would draw into is cleared below
  SetDrawThreads(DrawThreadsForCores(std::thread::hardware_concurrency()));
  SetDrawWorkPerThread(kDrawWorkPerThread);
  simd::SetEnabled(true);
  // The state is rebuilt from DrawState defaults after the thread and SIMD settings, and before
  // the font, camera and depth resets.
  CurrentDrawState() = DrawState{};
  ResetDefaultFont();
  ResetModelCamera();
  ClearModelDepth();
  std::memset(BackBufferForDrawing(), 0, sizeof(uint32_t) * kScreenWidth * kScreenHeight);
}

}  // namespace kit
