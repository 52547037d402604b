// The software renderer's hot paths (goals: opaque full-screen copy <= 0.3 ms, rotated bilinear
// alpha-blended 64x64 sprites >= 150 million pixels per second, tiny per-call overhead).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "kit/draw_queue.h"
#include "kit/draw_simd.h"
#include "kit/graphics.h"
#include "kit/image.h"
#include "kit/raster.h"

namespace {

void Reset() {
  kit::SetDrawThreads(1);  // per-core speed, side by side with pixman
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
      int a =
          roundAlpha ? static_cast<int>(std::fmax(0.0, std::fmin(1.0, (1.0 - d) * 4)) * 255) : 255;
      px[static_cast<size_t>(y) * w + x] =
          (static_cast<uint32_t>(a) << 24) | kit::PackRgb(x * 7 & 255, y * 5 & 255, (x + y) & 255);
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
  state.counters["pixels/s"] =
      benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsRate);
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

// The play field's own mix: many small rotated particles (20 x 20 at about 0.8, smoke in mode 11
// and sparks in mode 2), glows scaled up about five times unrotated, and cloud layers (300 x 200)
// scaled up about three and a half times. Items = draws.
void ScaledRun(benchmark::State& state, int w, int h, int mode, int param, double scale,
               bool rotate, int n) {
  Reset();
  int image = MakeImage(w, h, true);
  kit::SetTextureFilter(1);
  kit::SetBlendMode(mode, param);
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      const double angle = rotate ? 0.1 + i * 0.37 : 0.0;
      kit::DrawImageRotated(20 + (i * 37) % 760, 20 + (i * 53) % 560, scale + (i % 7) * 0.01, angle,
                            image, 1, 0);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
  kit::DeleteAllImages();
}
void BM_SmallRotatedSmoke(benchmark::State& state) {
  ScaledRun(state, 20, 20, 11, 200, 0.78, true, 1000);
}
BENCHMARK(BM_SmallRotatedSmoke);
void BM_SmallRotatedSparks(benchmark::State& state) {
  ScaledRun(state, 20, 20, 2, 200, 0.78, true, 1000);
}
BENCHMARK(BM_SmallRotatedSparks);
void BM_ScaledGlows(benchmark::State& state) { ScaledRun(state, 32, 32, 2, 160, 5.2, false, 40); }
BENCHMARK(BM_ScaledGlows);
void BM_ScaledClouds(benchmark::State& state) { ScaledRun(state, 300, 200, 0, 0, 3.4, false, 4); }
BENCHMARK(BM_ScaledClouds);

// Additive unrotated sprites (smoke, sparks): the plain blended path.
void BM_AdditiveSprites(benchmark::State& state) {
  Reset();
  int image = MakeImage(64, 64, true);
  kit::SetBlendMode(2, 144);
  for (auto _ : state) {
    for (int i = 0; i < 200; ++i) kit::DrawImage((i * 37) % 736, (i * 53) % 536, image, 1);
    benchmark::ClobberMemory();
  }
  state.counters["pixels/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * 200 * 64 * 64, benchmark::Counter::kIsRate);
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
  const uint8_t head[] = {'B', 'M', 0x36, 0x84, 0x03, 0, 0, 0,   0, 0, 54, 0, 0, 0,  40,
                          0,   0,   0,    240,  0,    0, 0, 240, 0, 0, 0,  1, 0, 32, 0};
  std::copy(std::begin(head), std::end(head), bmp.begin());
  std::fill(bmp.begin() + 30, bmp.begin() + 54, 0);
  int previous = -1;
  for (auto _ : state) {
    int image =
        kit::CreateImageFromMemory(bmp.data(), static_cast<int>(bmp.size()), nullptr, 0, 1, 0);
    kit::DeleteImage(previous);
    previous = image;
  }
  kit::DeleteAllImages();
}
BENCHMARK(BM_ImageFromMemoryPerFrame);

}  // namespace

// Side by side with pixman: each iteration draws one workload with the kit onto its back buffer
// and the same workload with pixman onto an 800 x 600 frame of its own, timed apart. The
// counters give each side's time per iteration and "kit_speed" = pixman's time / the kit's (above
// 1: the kit is faster). The opaque copy is also set against a memcpy of the frame (the floor).
#if KIT_BENCH_PIXMAN
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

// The MakeImage pixels, premultiplied for pixman (the kit weighs by alpha as it blends).
std::vector<uint32_t> Premultiplied(int w, int h, bool roundAlpha) {
  int image = MakeImage(w, h, roundAlpha);
  const kit::ImageView* v = kit::FindImage(image);
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint32_t c = v->Row(y)[x];
      uint32_t a = c >> 24;
      auto mul = [a](uint32_t ch) { return (ch * a + 127) / 255; };
      px[static_cast<size_t>(y) * w + x] =
          (a << 24) | (mul((c >> 16) & 255) << 16) | (mul((c >> 8) & 255) << 8) | mul(c & 255);
    }
  }
  kit::DeleteImage(image);
  return px;
}

struct PixmanSide {
  std::vector<uint32_t> frame = std::vector<uint32_t>(800 * 600, 0);
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, 800, 600, frame.data(), 800 * 4);
  ~PixmanSide() { pixman_image_unref(dst); }
};

// A solid mask of alpha p (0..255), or of one weight per channel (component alpha).
pixman_image_t* SolidMask(int p, int r = -1, int g = -1, int b = -1) {
  auto w = [](int v) { return static_cast<uint16_t>(v * 257); };
  if (r < 0) {
    pixman_color_t c = {0, 0, 0, w(p)};
    return pixman_image_create_solid_fill(&c);
  }
  pixman_color_t c = {w(r * p / 255), w(g * p / 255), w(b * p / 255), w(p)};
  pixman_image_t* m = pixman_image_create_solid_fill(&c);
  pixman_image_set_component_alpha(m, 1);
  return m;
}

// On a machine busy with other work a run may be preempted on either side; the fastest
// iteration of each side ("kit_speed_best") is the steadier figure there.
struct SideBySide {
  double kitNs = 0, otherNs = 0;
  double kitBest = 1e300, otherBest = 1e300;
  template <class F>
  void TimeKit(F&& f) {
    auto t0 = Clock::now();
    f();
    benchmark::ClobberMemory();
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    kitNs += ns;
    kitBest = std::min(kitBest, ns);
  }
  template <class F>
  void TimeOther(F&& f) {
    auto t0 = Clock::now();
    f();
    benchmark::ClobberMemory();
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    otherNs += ns;
    otherBest = std::min(otherBest, ns);
  }
  void Report(benchmark::State& state, const char* other) {
    double n = static_cast<double>(state.iterations());
    state.counters["kit_us"] = kitNs / n / 1000.0;
    state.counters[std::string(other) + "_us"] = otherNs / n / 1000.0;
    state.counters["kit_speed"] = kitNs > 0 ? otherNs / kitNs : 0.0;
    state.counters["kit_speed_best"] = kitBest > 0 && kitBest < 1e300 ? otherBest / kitBest : 0.0;
  }
};

void BM_VsPixman_OpaqueCopy(benchmark::State& state) {
  Reset();
  int image = MakeImage(800, 600, false);
  const kit::ImageView* v = kit::FindImage(image);
  std::vector<uint32_t> src(v->Row(0), v->Row(0) + 800 * 600);
  pixman_image_t* psrc = pixman_image_create_bits(PIXMAN_x8r8g8b8, 800, 600, src.data(), 800 * 4);
  PixmanSide px;
  SideBySide s;
  for (auto _ : state) {
    s.TimeKit([&] { kit::DrawImage(0, 0, image, 0); });
    s.TimeOther([&] {
      pixman_image_composite32(PIXMAN_OP_SRC, psrc, nullptr, px.dst, 0, 0, 0, 0, 0, 0, 800, 600);
    });
  }
  s.Report(state, "pixman");
  pixman_image_unref(psrc);
  kit::DeleteAllImages();
}
BENCHMARK(BM_VsPixman_OpaqueCopy);

void BM_VsMemcpy_OpaqueCopy(benchmark::State& state) {
  Reset();
  int image = MakeImage(800, 600, false);
  const kit::ImageView* v = kit::FindImage(image);
  std::vector<uint32_t> src(v->Row(0), v->Row(0) + 800 * 600), dst(800 * 600);
  SideBySide s;
  for (auto _ : state) {
    s.TimeKit([&] { kit::DrawImage(0, 0, image, 0); });
    s.TimeOther([&] { std::memcpy(dst.data(), src.data(), src.size() * 4); });
  }
  s.Report(state, "memcpy");
  kit::DeleteAllImages();
}
BENCHMARK(BM_VsMemcpy_OpaqueCopy);

// 200 rotated 64 x 64 sprites, bilinear, blended at 200/255 (pixman: OVER through a solid mask).
void BM_VsPixman_RotatedBilinearAlphaSprites(benchmark::State& state) {
  Reset();
  int image = MakeImage(64, 64, true);
  std::vector<uint32_t> pm = Premultiplied(64, 64, true);
  pixman_image_t* psrc = pixman_image_create_bits(PIXMAN_a8r8g8b8, 64, 64, pm.data(), 64 * 4);
  pixman_image_set_filter(psrc, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  pixman_image_t* mask = SolidMask(200);
  PixmanSide px;
  kit::SetTextureFilter(1);
  kit::SetBlendMode(1, 200);
  SideBySide s;
  const int n = 200;
  for (auto _ : state) {
    s.TimeKit([&] {
      for (int i = 0; i < n; ++i) {
        kit::DrawImageRotated(60 + (i * 37) % 680, 60 + (i * 53) % 480, 1.0, 0.1 + i * 0.37, image,
                              1, 0);
      }
    });
    s.TimeOther([&] {
      for (int i = 0; i < n; ++i) {
        double cx = 60 + (i * 37) % 680, cy = 60 + (i * 53) % 480, a = 0.1 + i * 0.37;
        double c = std::cos(a), sn = std::sin(a);
        // Destination point to source point: rotate back about the sprite's centre.
        pixman_f_transform f = {
            {{c, sn, 32 - c * cx - sn * cy}, {-sn, c, 32 + sn * cx - c * cy}, {0, 0, 1}}};
        pixman_transform t;
        pixman_transform_from_pixman_f_transform(&t, &f);
        pixman_image_set_transform(psrc, &t);
        int half = static_cast<int>(std::ceil(32 * (std::fabs(c) + std::fabs(sn)))) + 1;
        int x = static_cast<int>(cx) - half, y = static_cast<int>(cy) - half;
        pixman_image_composite32(PIXMAN_OP_OVER, psrc, mask, px.dst, x, y, 0, 0, x, y, 2 * half,
                                 2 * half);
      }
    });
  }
  s.Report(state, "pixman");
  pixman_image_unref(mask);
  pixman_image_unref(psrc);
  kit::DeleteAllImages();
}
BENCHMARK(BM_VsPixman_RotatedBilinearAlphaSprites);

// 200 unrotated 64 x 64 additive sprites (pixman: ADD, through a solid mask below full weight,
// a component-alpha mask for brightness).
void AdditiveVsPixman(benchmark::State& state, int param, int br, int bg, int bb) {
  Reset();
  int image = MakeImage(64, 64, true);
  std::vector<uint32_t> pm = Premultiplied(64, 64, true);
  pixman_image_t* psrc = pixman_image_create_bits(PIXMAN_a8r8g8b8, 64, 64, pm.data(), 64 * 4);
  const bool bright = br != 255 || bg != 255 || bb != 255;
  pixman_image_t* mask = bright        ? SolidMask(param, br, bg, bb)
                         : param < 255 ? SolidMask(param)
                                       : nullptr;
  PixmanSide px;
  kit::SetBlendMode(2, param);
  kit::SetDrawBrightness(br, bg, bb);
  SideBySide s;
  for (auto _ : state) {
    s.TimeKit([&] {
      for (int i = 0; i < 200; ++i) kit::DrawImage((i * 37) % 736, (i * 53) % 536, image, 1);
    });
    s.TimeOther([&] {
      for (int i = 0; i < 200; ++i) {
        int x = (i * 37) % 736, y = (i * 53) % 536;
        pixman_image_composite32(PIXMAN_OP_ADD, psrc, mask, px.dst, 0, 0, 0, 0, x, y, 64, 64);
      }
    });
  }
  s.Report(state, "pixman");
  if (mask != nullptr) pixman_image_unref(mask);
  pixman_image_unref(psrc);
  kit::DeleteAllImages();
}
void BM_VsPixman_AdditiveSprites(benchmark::State& state) {
  AdditiveVsPixman(state, 144, 255, 255, 255);
}
BENCHMARK(BM_VsPixman_AdditiveSprites);
void BM_VsPixman_AdditiveSpritesFullWeight(benchmark::State& state) {
  AdditiveVsPixman(state, 255, 255, 255, 255);
}
BENCHMARK(BM_VsPixman_AdditiveSpritesFullWeight);
void BM_VsPixman_AdditiveSpritesBrightness(benchmark::State& state) {
  AdditiveVsPixman(state, 144, 255, 160, 96);
}
BENCHMARK(BM_VsPixman_AdditiveSpritesBrightness);

}  // namespace
#endif  // KIT_BENCH_PIXMAN
