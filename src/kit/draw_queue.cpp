#include "kit/draw_queue.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

#include "kit/graphics.h"
#include "kit/image_blit.h"

namespace kit {

namespace {

DrawState drawState;
std::vector<uint32_t> backBuffer(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0);

// While a thread replays its band: the state of the draw being replayed, clipped to the band.
thread_local DrawState* bandState = nullptr;

constexpr size_t kQueueSize = 4096;
std::array<DrawCommand, kQueueSize> queue;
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
  }
}

// Replays every recorded draw into rows [top, bottom).
void ReplayBand(int top, int bottom, size_t count) {
  DrawState st;
  bandState = &st;
  for (size_t k = 0; k < count; ++k) {
    const DrawCommand& c = queue[k];
    st = c.state;
    st.clipY1 = std::max(st.clipY1, top);
    st.clipY2 = std::min(st.clipY2, bottom);
    if (st.clipY1 >= st.clipY2) continue;
    Execute(c);
  }
  bandState = nullptr;
}

int BandTop(int band, int bands) { return band * kScreenHeight / bands; }

// The drawing threads past the calling one. Started when first needed and kept: band k of a
// replay over n bands goes to thread k (the calling thread takes band 0).
class BandWorkers {
 public:
  ~BandWorkers() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    wake_.notify_all();
    for (int k = 0; k < started_; ++k) threads_[k].join();
  }

  void Replay(int bands, size_t count) {
    while (started_ < bands - 1) {
      const int band = started_ + 1;
      threads_[started_++] = std::thread([this, band] { Run(band); });
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      bands_ = bands;
      count_ = count;
      pending_ = started_;
      ++generation_;
    }
    wake_.notify_all();
    ReplayBand(0, BandTop(1, bands), count);
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return pending_ == 0; });
  }

 private:
  void Run(int band) {
    uint64_t seen = 0;
    for (;;) {
      int bands;
      size_t count;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return quit_ || generation_ != seen; });
        if (quit_) return;
        seen = generation_;
        bands = bands_;
        count = count_;
      }
      if (band < bands) ReplayBand(BandTop(band, bands), BandTop(band + 1, bands), count);
      bool last;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        last = --pending_ == 0;
      }
      if (last) done_.notify_one();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::array<std::thread, kMaxDrawThreads - 1> threads_;
  int started_ = 0;
  int pending_ = 0;
  int bands_ = 1;
  size_t count_ = 0;
  uint64_t generation_ = 0;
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

DrawState& CurrentDrawState() { return bandState != nullptr ? *bandState : drawState; }

uint32_t* BackBufferForDrawing() { return backBuffer.data(); }

uint32_t* BackBuffer() {
  FlushDraws();
  return backBuffer.data();
}

bool RecordingDraws() { return drawThreads > 1 && bandState == nullptr; }

void RecordDraw(const DrawCommand& command) {
  if (queued == kQueueSize) FlushDraws();
  DrawCommand& c = queue[queued++];
  c = command;
  c.state = drawState;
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

}  // namespace kit
