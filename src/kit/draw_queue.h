// Band-parallel drawing. While more than one drawing thread is set, the draws into the back buffer
// are recorded (with the draw state each one saw) instead of drawn, and replayed at the next read
// of the back buffer (BackBuffer(), presents, screen copies, screenshots) by the drawing threads,
// each owning one horizontal band of the screen and replaying every draw in order, clipped to its
// band. Every pixel sees its draws in the same order as when drawn one by one, and each draw
// computes a pixel the same way whatever the clip, so the result is the same, bit for bit.
//
// Whatever could change what a recorded draw reads (deleting images, writing into images, the
// glyph caches of text) replays the recorded draws first. Not part of the game-facing API.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kit/raster.h"

namespace kit {

struct ImageView;

enum class DrawKind : uint8_t {
  kBlit,         // i: dstX, dstY, srcX, srcY, w, h, trans, mirror
  kTransformed,  // d: x, y, scale, angle; i: pivotX, pivotY, trans, mirror
  kQuad,         // i: x1, y1, x2, y2, x3, y3, x4, y4, trans
  kRect,         // i: x1, y1, x2, y2, filled; colour
  kLine,         // i: x1, y1, x2, y2; colour
  kPoint,        // i: x, y; colour
  kCircle,       // i: cx, cy, r, filled; colour
  kTriangle,     // i: x1, y1, x2, y2, x3, y3, filled; colour
};

struct DrawCommand {
  DrawKind kind = DrawKind::kPoint;
  uint32_t colour = 0;
  const ImageView* image = nullptr;
  int i[9] = {};
  double d[4] = {};
  DrawState state = {};  // filled in when recorded
};

// True when draws are being recorded: called by each draw on entry (on the thread that draws;
// false while replaying).
bool RecordingDraws();
// Records a draw under the current draw state (replaying the recorded ones first when full).
void RecordDraw(const DrawCommand& command);
// Replays the recorded draws now. Cheap when there are none.
void FlushDraws();
// Forgets the recorded draws (everything they would draw is about to be overwritten).
void DiscardDraws();

// Sets the number of drawing threads (clamped to 1..kMaxDrawThreads); 1 draws every draw at once
// on the calling thread. Replays what is recorded first. The default is one per core, at most
// kMaxDrawThreads, and 1 on a one-core machine.
constexpr int kMaxDrawThreads = 4;
void SetDrawThreads(int count);
int DrawThreads();
// The default for a machine with that many cores (0 when unknown).
int DrawThreadsForCores(unsigned cores);
// Draws recorded and not yet replayed.
size_t RecordedDrawCount();

// The back buffer without replaying recorded draws (for the draws themselves).
uint32_t* BackBufferForDrawing();

}  // namespace kit
