#include "kit/draw_queue.h"

#include <pthread.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <thread>
#include <vector>

#include "kit/graphics.h"
#include "kit/image.h"
#include "kit/image_blit.h"

namespace kit {

namespace {

DrawState drawState;
std::vector<uint32_t> backBuffer(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0);

// While a thread replays its band: the state of the draw being replayed, clipped to the band.
thread_local DrawState* bandState = nullptr;

// Room for the busiest frames' draws (about 3700) with a margin: a full queue replays mid-frame.
constexpr size_t kQueueSize = 8192;
std::array<DrawCommand, kQueueSize> queue;
// The rows of each recorded draw again, packed: every band walks them all, and the commands
// themselves are read only by the bands they reach.
struct RowSpan {
  int16_t top, bottom;
};
std::array<RowSpan, kQueueSize> queueRows;
size_t queued = 0;

int drawThreads = DrawThreadsForCores(std::thread::hardware_concurrency());

void Execute(const DrawCommand& c) {
  switch (c.kind) {
    case DrawKind::kBlit:
      BlitImage(*c.image, c.i[0], c.i[1], c.i[2], c.i[3], c.i[4], c.i[5], c.i[6] != 0, c.i[7] != 0);
      break;
    case DrawKind::kTransformed:
      DrawTransformed(*c.image, c.d[0], c.d[1], c.i[0], c.i[1], c.d[2], c.d[3], c.i[2] != 0,
                      c.i[3] != 0);
      break;
    case DrawKind::kQuad: DrawQuad(*c.image, c.i, c.i[8] != 0); break;
    case DrawKind::kRect: DrawRect(c.i[0], c.i[1], c.i[2], c.i[3], c.colour, c.i[4]); break;
    case DrawKind::kLine: DrawLineSegment(c.i[0], c.i[1], c.i[2], c.i[3], c.colour, 1); break;
    case DrawKind::kPoint: DrawPoint(c.i[0], c.i[1], c.colour); break;
    case DrawKind::kCircle: DrawCircleShape(c.i[0], c.i[1], c.i[2], c.colour, c.i[3]); break;
    case DrawKind::kTriangle:
      DrawTriangleShape(c.i[0], c.i[1], c.i[2], c.i[3], c.i[4], c.i[5], c.colour, c.i[6]);
      break;
    case DrawKind::kClear: break;  // replayed by the band (it ignores the clip)
    case DrawKind::kMask:
      DrawCoverageMask(c.i[0], c.i[1], c.i[2], c.i[3], c.mask, c.i[4], c.colour);
      break;
  }
}

// Replays every recorded draw that reaches rows [top, bottom) into them.
void ReplayBand(int top, int bottom, size_t count) {
  if (top >= bottom) return;
  DrawState st;
  bandState = &st;
  for (size_t k = 0; k < count; ++k) {
    if (queueRows[k].bottom <= top || queueRows[k].top >= bottom) continue;
    const DrawCommand& c = queue[k];
    if (c.kind == DrawKind::kClear) {
      std::memset(backBuffer.data() + static_cast<size_t>(top) * kScreenWidth, 0,
                  sizeof(uint32_t) * kScreenWidth * static_cast<size_t>(bottom - top));
      continue;
    }
    st = c.state;
    st.clipY1 = std::max(st.clipY1, top);
    st.clipY2 = std::min(st.clipY2, bottom);
    if (st.clipY1 >= st.clipY2) continue;
    Execute(c);
  }
  bandState = nullptr;
}

// Bands per drawing thread: a thread that finishes early (or was not scheduled) leaves the rest
// to the others.
constexpr int kBandsPerThread = 3;
constexpr int kMaxBands = kMaxDrawThreads * kBandsPerThread;

int64_t workPerThread = kDrawWorkPerThread;
int lastReplayThreads = 0;

int64_t WorkOf(const DrawCommand* commands, size_t count) {
  int64_t total = 0;
  for (size_t k = 0; k < count; ++k) {
    total += int64_t{commands[k].rowWork} * (commands[k].rowBottom - commands[k].rowTop);
  }
  return total;
}

// The drawing threads past the calling one. Started when first needed and kept; each sleeps on
// a condition variable of its own until a replay needs it, so a replay wakes only the threads it
// uses. In a replay every taking part thread (the calling one too) takes the next band not yet
// taken until none is left.
class BandWorkers {
 public:
  ~BandWorkers() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    for (int k = 0; k < started_; ++k) helpers_[k].wake.notify_one();
    for (int k = 0; k < started_; ++k) helpers_[k].thread.join();
  }

  void Replay(int threads, size_t count) {
    threads = DrawThreadsForWork(WorkOf(queue.data(), count), threads);
    lastReplayThreads = threads;
    if (threads == 1) {
      ReplayBand(0, kScreenHeight, count);
      return;
    }
    while (started_ < threads - 1) {
      const int index = started_++;
      helpers_[index].thread = std::thread([this, index] { Run(index); });
    }
    bands_ = threads * kBandsPerThread;
    CutBands(queue.data(), count, bands_, cuts_.data());
    nextBand_.store(0, std::memory_order_relaxed);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      count_ = count;
      pending_ = threads - 1;
      for (int k = 0; k < threads - 1; ++k) helpers_[k].go = true;
    }
    for (int k = 0; k < threads - 1; ++k) helpers_[k].wake.notify_one();
    TakeBands(count);
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return pending_ == 0; });
  }

 private:
  void TakeBands(size_t count) {
    for (;;) {
      const int band = nextBand_.fetch_add(1, std::memory_order_relaxed);
      if (band >= bands_) return;
      ReplayBand(cuts_[band], cuts_[band + 1], count);
    }
  }

  void Run(int index) {
    // Named, so that a profiler or /proc tells the drawing threads apart.
    pthread_setname_np(pthread_self(), "zuvo-draw");
    Helper& self = helpers_[index];
    for (;;) {
      size_t count;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        self.wake.wait(lock, [&] { return quit_ || self.go; });
        if (quit_) return;
        self.go = false;
        count = count_;
      }
      TakeBands(count);
      bool last;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        last = --pending_ == 0;
      }
      if (last) done_.notify_one();
    }
  }

  struct Helper {
    std::thread thread;
    std::condition_variable wake;
    bool go = false;  // a replay wants this thread (under mutex_)
  };

  std::mutex mutex_;
  std::condition_variable done_;
  std::array<Helper, kMaxDrawThreads - 1> helpers_;
  std::array<int, kMaxBands + 1> cuts_{};
  std::atomic<int> nextBand_{0};
  int bands_ = 1;
  int started_ = 0;
  int pending_ = 0;
  size_t count_ = 0;
  bool quit_ = false;
};

BandWorkers& Workers() {
  static BandWorkers workers;
  return workers;
}

}  // namespace

int DrawThreadsForCores(unsigned cores) {
  return static_cast<int>(std::clamp<unsigned>(cores, 1, kMaxDrawThreads));
}

size_t RecordedDrawCount() { return queued; }

bool RecordedDrawsRead(const ImageView* image) {
  if (image == nullptr || bandState != nullptr) return false;
  for (size_t k = 0; k < queued; ++k) {
    if (queue[k].image == image) return true;
  }
  return false;
}

DrawState& CurrentDrawState() { return bandState != nullptr ? *bandState : drawState; }

uint32_t* BackBufferForDrawing() { return backBuffer.data(); }

uint32_t* BackBuffer() {
  FlushDraws();
  return backBuffer.data();
}

bool RecordingDraws() { return drawThreads > 1 && bandState == nullptr; }

void RecordDraw(const DrawCommand& command) {
  if (queued == kQueueSize) FlushDraws();
  const DrawRows rows = RowsOfDraw(command, drawState);
  if (rows.top >= rows.bottom) return;  // nothing of it lands inside the clip
  queueRows[queued] = {static_cast<int16_t>(rows.top), static_cast<int16_t>(rows.bottom)};
  DrawCommand& c = queue[queued++];
  c = command;
  c.state = drawState;
  c.rowTop = rows.top;
  c.rowBottom = rows.bottom;
  c.rowWork = rows.work;
}

DrawRows RowsOfDraw(const DrawCommand& c, const DrawState& st) {
  // Rows as 64-bit values (and doubles for the transformed draws) held to the clip at the end;
  // a margin of a row on each side where a shape's rounding could reach it.
  int64_t top = st.clipY1, bottom = st.clipY2, width = st.clipX2 - st.clipX1;
  auto rowsOf = [&](std::initializer_list<int64_t> ys, int64_t margin) {
    top = std::max(top, std::min(ys) - margin);
    bottom = std::min(bottom, std::max(ys) + margin + 1);
  };
  auto widthOf = [&](std::initializer_list<int64_t> xs) {
    width = std::min(width, std::max(xs) - std::min(xs) + 1);
  };
  int64_t work = width;
  switch (c.kind) {
    case DrawKind::kBlit:  // rows dstY .. dstY + h - 1
      rowsOf({c.i[1], int64_t{c.i[1]} + std::max(c.i[5], 1) - 1}, 0);
      work = std::min<int64_t>(width, std::max(c.i[4], 0));
      break;
    case DrawKind::kTransformed: {
      // Every corner of the image lies within the pivot's distance to the farthest one, times the
      // scale, of the drawn position.
      const double w = c.image->width, h = c.image->height;
      const double px = c.i[0], py = c.i[1];
      // (The square root of the sum of squares is within a rounding of the exact distance, well
      // inside the margin of two rows.)
      const double dx = std::max(std::fabs(px), std::fabs(w - px)),
                   dy = std::max(std::fabs(py), std::fabs(h - py));
      const double reach = std::fabs(c.d[2]) * std::sqrt(dx * dx + dy * dy);
      const double y1 = c.d[1] - reach - 2, y2 = c.d[1] + reach + 2;
      if (std::isfinite(y1) && std::isfinite(y2)) {
        top = std::max<double>(top, std::clamp(y1, -1e9, 1e9));
        bottom = std::min<double>(bottom, std::clamp(y2, -1e9, 1e9));
        work = static_cast<int64_t>(std::min<double>(static_cast<double>(width), 2 * reach));
      }
      break;
    }
    case DrawKind::kQuad:
      rowsOf({c.i[1], c.i[3], c.i[5], c.i[7]}, 1);
      widthOf({c.i[0], c.i[2], c.i[4], c.i[6]});
      work = width;
      break;
    case DrawKind::kRect:
      rowsOf({c.i[1], c.i[3]}, 1);
      widthOf({c.i[0], c.i[2]});
      work = c.i[4] != 0 ? width : 2;
      break;
    case DrawKind::kLine:
      rowsOf({c.i[1], c.i[3]}, 1);
      work = 1 + std::abs(int64_t{c.i[2]} - c.i[0]) / (1 + std::abs(int64_t{c.i[3]} - c.i[1]));
      break;
    case DrawKind::kPoint:
      rowsOf({c.i[1]}, 0);
      work = 1;
      break;
    case DrawKind::kCircle: {
      const int64_t r = std::abs(int64_t{c.i[2]});
      rowsOf({int64_t{c.i[1]} - r, int64_t{c.i[1]} + r}, 1);
      work = c.i[3] != 0 ? std::min(width, 2 * r + 1) : 2;
      break;
    }
    case DrawKind::kTriangle:
      rowsOf({c.i[1], c.i[3], c.i[5]}, 1);
      widthOf({c.i[0], c.i[2], c.i[4]});
      work = c.i[6] != 0 ? width / 2 : 2;
      break;
    case DrawKind::kClear: return {0, kScreenHeight, kScreenWidth / 8};
    case DrawKind::kMask:  // rows y .. y + h - 1
      rowsOf({c.i[1], int64_t{c.i[1]} + std::max(c.i[3], 1) - 1}, 0);
      work = std::min<int64_t>(width, std::max(c.i[2], 0));
      break;
  }
  if (top >= bottom) return {0, 0, 0};
  // A few pixels' worth for each row's set-up.
  return {static_cast<int>(top), static_cast<int>(bottom),
          static_cast<int>(std::clamp<int64_t>(work, 0, kScreenWidth)) + 8};
}

void CutBands(const DrawCommand* commands, size_t count, int bands, int* cuts) {
  // Work per row from the rows the draws cover: added at the top row, taken off past the bottom.
  std::array<int64_t, kScreenHeight + 1> change{};
  int64_t total = 0;
  for (size_t k = 0; k < count; ++k) {
    const DrawCommand& c = commands[k];
    change[c.rowTop] += c.rowWork;
    change[c.rowBottom] -= c.rowWork;
    total += int64_t{c.rowWork} * (c.rowBottom - c.rowTop);
  }
  cuts[0] = 0;
  int64_t done = 0, perRow = 0;
  int y = 0;
  for (int band = 1; band < bands; ++band) {
    // The band ends at the first row where the work so far reaches its share (equal rows when
    // there is no work).
    const int64_t share = total * band / bands;
    if (total == 0) {
      y = band * kScreenHeight / bands;
    } else {
      while (y < kScreenHeight && done < share) {
        perRow += change[y];
        done += perRow;
        ++y;
      }
    }
    cuts[band] = y;
  }
  cuts[bands] = kScreenHeight;
}

void FlushDraws() {
  if (queued == 0 || bandState != nullptr) return;
  const size_t count = queued;
  queued = 0;
  Workers().Replay(drawThreads, count);
}

void DiscardDraws() {
  if (bandState == nullptr) queued = 0;
}

void SetDrawThreads(int count) {
  FlushDraws();
  drawThreads = std::clamp(count, 1, kMaxDrawThreads);
}

int DrawThreads() { return drawThreads; }

int DrawThreadsForWork(int64_t work, int threads) {
  if (workPerThread <= 0) return std::max(threads, 1);
  return static_cast<int>(std::clamp<int64_t>(work / workPerThread + 1, 1, threads));
}

void SetDrawWorkPerThread(int64_t work) {
  FlushDraws();
  workPerThread = work;
}

int LastReplayThreads() { return lastReplayThreads; }

}  // namespace kit
