// The software renderer's hot paths (goals: opaque full-screen copy <= 0.3 ms, rotated bilinear
// alpha-blended 64x64 sprites >= 150 million pixels per second, tiny per-call overhead).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "kit/draw_simd.h"
#include "kit/graphics.h"
#include "kit/image.h"
#include "kit/raster.h"

namespace {

void Reset() {
  kit::SetBlendMode(0, 0);
  kit::SetDrawBrightness(255, 255, 255);
  kit::SetClipRect(0, 0, kit::kScreenWidth, kit::kScreenHeight);
  kit::SetTextureFilter(0);
  kit::ClearScreen();
}

// A w x h image with a soft round alpha edge and varied colours.
int MakeImage(int w, int h, bool roundAlpha) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      double dx = (x + 0.5) / w - 0.5, dy = (y + 0.5) / h - 0.5;
      double d = std::sqrt(dx * dx + dy * dy) * 2;
      int a = roundAlpha ? static_cast<int>(std::fmax(0.0, std::fmin(1.0, (1.0 - d) * 4)) * 255) : 255;
      px[static_cast<size_t>(y) * w + x] = (static_cast<uint32_t>(a) << 24) | kit::PackRgb(x * 7 & 255, y * 5 & 255, (x + y) & 255);
    }
  }
  return kit::CreateImageFromPixels(px.data(), w, h);
}

void BM_OpaqueFullScreenCopy(benchmark::State& state) {
  Reset();
  int image = MakeImage(800, 600, false);
  for (auto _ : state) {
    kit::DrawImage(0, 0, image, 0);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 800 * 600);
  kit::DeleteAllImages();
}
BENCHMARK(BM_OpaqueFullScreenCopy);

void BM_AlphaFullScreenCopy(benchmark::State& state) {
  Reset();
  int image = MakeImage(600, 560, true);
  kit::SetBlendMode(1, 128);
  for (auto _ : state) {
    kit::DrawImage(100, 20, image, 1);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 600 * 560);
  kit::DeleteAllImages();
}
BENCHMARK(BM_AlphaFullScreenCopy);

// Rotated, bilinear, alpha-blended 64 x 64 sprites; items = destination pixels written.
void SpriteRun(benchmark::State& state, int mode, int param) {
  Reset();
  int image = MakeImage(64, 64, true);
  kit::SetTextureFilter(1);
  kit::SetBlendMode(mode, param);
  int64_t pixels = 0;
  const int n = 200;
  // At scale 1 a rotated 64 x 64 sprite covers 64 x 64 pixel centres (to within its rim).
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      double angle = 0.1 + i * 0.37;
      kit::DrawImageRotated(60 + (i * 37) % 680, 60 + (i * 53) % 480, 1.0, angle, image, 1, i & 1);
    }
    benchmark::ClobberMemory();
    pixels += static_cast<int64_t>(n) * 64 * 64;
  }
  state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsRate);
  kit::DeleteAllImages();
}
void BM_RotatedBilinearAlphaSprites(benchmark::State& state) { SpriteRun(state, 1, 200); }
BENCHMARK(BM_RotatedBilinearAlphaSprites);
void BM_RotatedBilinearAdditiveSprites(benchmark::State& state) { SpriteRun(state, 2, 160); }
BENCHMARK(BM_RotatedBilinearAdditiveSprites);
// Smoke in mode 11: vector sampling, the multiply blend one pixel at a time.
void BM_RotatedBilinearMultiplySprites(benchmark::State& state) { SpriteRun(state, 11, 200); }
BENCHMARK(BM_RotatedBilinearMultiplySprites);
// The scalar loops alone (processors without AVX2), for comparison.
void BM_RotatedBilinearAlphaSpritesScalar(benchmark::State& state) {
  kit::simd::SetEnabled(false);
  SpriteRun(state, 1, 200);
  kit::simd::SetEnabled(true);
}
BENCHMARK(BM_RotatedBilinearAlphaSpritesScalar);

// Additive unrotated sprites (smoke, sparks): the plain blended path.
void BM_AdditiveSprites(benchmark::State& state) {
  Reset();
  int image = MakeImage(64, 64, true);
  kit::SetBlendMode(2, 144);
  for (auto _ : state) {
    for (int i = 0; i < 200; ++i) kit::DrawImage((i * 37) % 736, (i * 53) % 536, image, 1);
    benchmark::ClobberMemory();
  }
  state.counters["pixels/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 200 * 64 * 64, benchmark::Counter::kIsRate);
  kit::DeleteAllImages();
}
BENCHMARK(BM_AdditiveSprites);

// A cloud wall: 300 x 200 at scale 30 (9000 x 6000), clipped to the play field.
void BM_HugeScaledDraw(benchmark::State& state) {
  Reset();
  int image = MakeImage(300, 200, true);
  kit::SetTextureFilter(1);
  kit::SetBlendMode(1, 180);
  kit::SetClipRect(100, 20, 700, 580);
  for (auto _ : state) {
    kit::DrawImageRotated(400, 300, 30.0, 0.1, image, 1, 0);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 600 * 560);
  kit::DeleteAllImages();
}
BENCHMARK(BM_HugeScaledDraw);

// The lava and the gauge bars: one-pixel-wide DrawImage strips, ~1400 calls a frame.
void BM_OnePixelColumnDraws(benchmark::State& state) {
  Reset();
  int image = MakeImage(1, 40, false);
  kit::SetBlendMode(2, 144);
  for (auto _ : state) {
    for (int x = 100; x < 700; ++x) kit::DrawImage(x, 500, image, 0);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 600);
  kit::DeleteAllImages();
}
BENCHMARK(BM_OnePixelColumnDraws);

// The shield afterimage: one 240 x 240 image from memory and one delete per frame.
void BM_ImageFromMemoryPerFrame(benchmark::State& state) {
  Reset();
  std::vector<uint8_t> bmp(54 + 240 * 240 * 4, 0x40);
  const uint8_t head[] = {'B', 'M', 0x36, 0x84, 0x03, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 240, 0, 0, 0, 240, 0, 0, 0, 1, 0, 32, 0};
  std::copy(std::begin(head), std::end(head), bmp.begin());
  std::fill(bmp.begin() + 30, bmp.begin() + 54, 0);
  int previous = -1;
  for (auto _ : state) {
    int image = kit::CreateImageFromMemory(bmp.data(), static_cast<int>(bmp.size()), nullptr, 0, 1, 0);
    kit::DeleteImage(previous);
    previous = image;
  }
  kit::DeleteAllImages();
}
BENCHMARK(BM_ImageFromMemoryPerFrame);

}  // namespace
