// One picture of the player's shield unit per play frame: pose and skin the mesh, draw it
// off-screen, copy it into the BMP and make the image (goal: <= 0.5 ms median on one core); and
// one draw of the rival's model.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <climits>
#include <filesystem>

#include "archive/archive_files.h"
#include "archive/archive_format.h"
#include "enemies/fighters.h"
#include "frame/globals.h"
#include "kit/backend.h"
#include "kit/headless.h"
#include "kit/raster.h"
#include "player/shield_renderer.h"
#include "player/shield_units.h"

namespace {

std::filesystem::path GameFolder() {
  char self[PATH_MAX] = {};
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "game";
  return std::filesystem::path(self).parent_path().parent_path() / "game";
}

void OpenGameFolder() {
  std::filesystem::current_path(GameFolder());
  kit::SetBackend(kit::Backend::Headless);
  kit::headless::ResetHeadless();
  game::UseArchive(1);
  game::SetArchiveExtension("tvl");
  game::SetArchiveKeyString(game::kGameArchiveKeyString);
  game::InitArchiveLayer();
  game::InstallStreamTable(nullptr);
}

void BM_ShieldRender(benchmark::State& state) {
  OpenGameFolder();
  game::InitShieldModels(static_cast<int>(state.range(0)));
  if (game::shieldRenderer == nullptr || game::shieldRenderer->mesh == nullptr ||
      game::shieldRenderer->mesh->frameRoot == nullptr) {
    state.SkipWithError("the shield mesh did not load");
    return;
  }
  double yaw = 0.0;
  for (auto _ : state) {
    yaw += 0.05;
    benchmark::DoNotOptimize(game::RenderShieldMeshImage(2, 0.1, yaw, 0.2));
  }
  game::FreeShieldModels();
}
BENCHMARK(BM_ShieldRender)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The rival's unit in the draw phase: pose, skin and draw the model, compose it additively.
void BM_RivalModelDraw(benchmark::State& state) {
  OpenGameFolder();
  game::InitShieldModels(0);
  if (game::rivalModel <= 0) {
    state.SkipWithError("the rival's model did not load");
    return;
  }
  game::viewZoom = 1.0;
  int32_t time = 0;
  for (auto _ : state) {
    time = (time + 3) % 510;
    game::SetRivalModelPose(0.1, 0.02 * time, 0.2, time);
    game::DrawRivalModel(380.0, 310.0, 20);
    benchmark::DoNotOptimize(kit::BackBuffer());
  }
  game::FreeShieldModels();
}
BENCHMARK(BM_RivalModelDraw)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
