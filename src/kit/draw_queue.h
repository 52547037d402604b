// Band-parallel drawing. While more than one drawing thread is set, the draws into the back buffer
// are recorded (with the draw state each one saw) instead of drawn, and replayed at the next read
// of the back buffer (BackBuffer(), presents, screen copies, screenshots) by the drawing threads.
// The screen is cut into horizontal bands of about equal work (by the rows each recorded draw
// covers), a few per thread, and each thread takes the next band left and replays every draw that
// reaches it in order, clipped to the band. Every pixel sees its draws in the same order as when
// drawn one by one, and each draw computes a pixel the same way whatever the clip, so the result
// is the same, bit for bit, wherever the bands are cut.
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
  kClear,        // the whole screen to black, whatever the draw state
  kMask,         // i: x, y, w, h, stride; mask; colour (glyphs: kept until the draws replay)
};

struct DrawCommand {
  DrawKind kind = DrawKind::kPoint;
  uint32_t colour = 0;
  const ImageView* image = nullptr;
  const uint8_t* mask = nullptr;
  int i[9] = {};
  double d[4] = {};
  DrawState state = {};  // filled in when recorded
  // Filled in when recorded: rows [rowTop, rowBottom) hold every pixel the draw can touch (within
  // the clip), and rowWork is about the work of each of those rows, in pixels.
  int rowTop = 0, rowBottom = 0, rowWork = 0;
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
constexpr int kMaxDrawThreads = 8;
void SetDrawThreads(int count);
int DrawThreads();
// The default for a machine with that many cores (0 when unknown).
int DrawThreadsForCores(unsigned cores);
// A replay uses only as many of the drawing threads as its work needs: one more for each
// `work per thread` of it (in pixels, as RowsOfDraw counts them, rows times work per row). Waking
// a sleeping thread and warming its caches costs about as much as drawing that many pixels, so a
// small replay (a title screen's few draws, a flush before a glyph cache turns over) is drawn by
// the calling thread alone and the others sleep on.
constexpr int64_t kDrawWorkPerThread = 96 * 1024;
int DrawThreadsForWork(int64_t work, int threads);
// Sets the work per thread (0 or less: every drawing thread takes part in every replay). Replays
// what is recorded first.
void SetDrawWorkPerThread(int64_t work);
// The threads that took part in the last replay (0 before the first).
int LastReplayThreads();
// Draws recorded and not yet replayed.
size_t RecordedDrawCount();
// True when a recorded draw reads the image (through that very view: a draw through another view
// of the same pixels keeps them alive by itself).
bool RecordedDrawsRead(const ImageView* image);

// The rows [top, bottom) of the screen and the work, in pixels per row, of a draw under the
// state: every pixel it can touch lies in those rows (the rows may be more than it touches). For
// cutting the screen into bands of even work.
struct DrawRows {
  int top, bottom, work;
};
DrawRows RowsOfDraw(const DrawCommand& command, const DrawState& state);

// Cuts rows [0, kScreenHeight) into `bands` bands of about equal work, by the rows and work of
// the draws: band k is rows [cuts[k], cuts[k + 1]), cuts[0] = 0, cuts[bands] = kScreenHeight.
void CutBands(const DrawCommand* commands, size_t count, int bands, int* cuts);

// The back buffer without replaying recorded draws (for the draws themselves).
uint32_t* BackBufferForDrawing();

}  // namespace kit
