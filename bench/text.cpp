// A HUD frame's worth of text: 20 scaled strings in the game's fonts, as the play screen draws
// them every frame (score, time, shield, chip counter, warnings, kill log lines).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "kit/alloc_budget.h"
#include "kit/graphics.h"
#include "kit/text.h"

namespace {

void BM_HudTextFrame(benchmark::State& state) {
  kit::SetDefaultFontSize(24);
  kit::SetDefaultFontThickness(3);
  const int large = kit::CreateFontHandle("HGPｺﾞｼｯｸE", 20, 4, 2, -1, -1, 0, -1);
  const int small = kit::CreateFontHandle("HGPｺﾞｼｯｸE", 14, 1, 2, -1, -1, 0, -1);
  const kit::KitColor green = kit::MakeColor(0, 255, 0);
  const kit::KitColor grey = kit::MakeColor(205, 205, 205);
  const char* logLines[] = {"ENEMY FIGHTER DOWN", "TURRET DESTROYED", "HIT  +1200",  "MISSILE LOCK",
                            "SHIELD UNIT LOST",   "CHIP x12",         "BONUS  +500", "TARGET DOWN"};
  char score[32];
  int frame = 0;
  kit::ClearScreen();
  size_t allocationsBefore = 0;
  for (auto _ : state) {
    // The first frame fills the glyph cache; count this thread's heap allocations from the second
    // on, so that the benchmark shows a warm frame allocates nothing.
    if (frame == 1) allocationsBefore = kit::ThreadAllocationCount();
    ++frame;
    kit::SetBlendMode(1, 200);
    std::snprintf(score, sizeof score, "%010d0", frame * 37);
    kit::DrawTextScaledWithFont(570, 36, 1.0, 0.6, score, green, large);
    kit::DrawTextScaledWithFont(566, 24, 1.0, 0.6, "SCORE", green, large);
    kit::DrawTextScaledWithFont(20, 24, 1.0, 0.6, "TIME", green, large);
    std::snprintf(score, sizeof score, "%02d:%02d", frame / 60 % 60, frame % 60);
    kit::DrawTextScaledWithFont(60, 24, 1.0, 0.6, score, green, large);
    kit::DrawTextScaledWithFont(20, 540, 1.0, 0.6, "SHIELD", green, large);
    kit::DrawTextScaledWithFont(20, 556, 1.0, 0.6, "LIFE", green, large);
    std::snprintf(score, sizeof score, "%4d", frame % 10000);
    kit::DrawTextScaledWithFont(700, 560, 1.0, 0.6, score, green, large);
    kit::DrawTextWithFont(680, 558, "●", kit::MakeColor(200, 200, 0), small);
    kit::DrawTextScaledWithFont(705, 150, 1.0, 0.6, "AREA OVER", kit::MakeColor(255, 255, 5),
                                large);
    kit::DrawTextScaledWithFont(300, 300, 0.8, 0.5, "WEAPON", grey, large);
    kit::DrawTextScaledWithFont(300, 320, 0.55, 0.6, "MISSILE", grey, large);
    for (int i = 0; i < 8; ++i) {
      kit::DrawTextScaledWithFont(110, 420 + i * 12, 1.0, 0.6, logLines[(frame + i) % 8], grey,
                                  large);
    }
    kit::DrawTextScaledFormat(10, 580, 0.6, 0.5, grey, "ver %3.2fh", 1.0);
    kit::SetBlendMode(0, 0);
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_frame"] =
      frame > 1
          ? static_cast<double>(kit::ThreadAllocationCount() - allocationsBefore) / (frame - 1)
          : 0.0;
  state.SetItemsProcessed(state.iterations() * 20);
  state.SetLabel("20 strings per frame");
}
BENCHMARK(BM_HudTextFrame)->Unit(benchmark::kMicrosecond);

// One dialogue panel line pair in vertical writing, as the radio panels draw them.
void BM_DialogueColumns(benchmark::State& state) {
  const int vertical = kit::CreateFontHandle("@ＭＳ ゴシック", 20, 1, 2, -1, -1, 0, -1);
  kit::ClearScreen();
  for (auto _ : state) {
    kit::SetBlendMode(1, 255);
    kit::DrawVerticalTextWithFont(66, 140, "・・・ん？レーダーの外から？", 0, vertical, 0);
    kit::DrawVerticalTextWithFont(32, 140, "リゼ「ミサイル、来るよ！」", 0, vertical, 0);
    kit::SetBlendMode(0, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DialogueColumns)->Unit(benchmark::kMicrosecond);

}  // namespace
