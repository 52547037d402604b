// One play frame of a running stage (update and draw, as the main loop runs scene 0) on the
// headless kit with the generated data set: the stage is started as a new game and run past its
// intro, then each iteration is one frame. The game folder is found next to the program's own
// folder (build/bin/.. /game).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <climits>
#include <filesystem>

#include "archive/archive_files.h"
#include "archive/archive_format.h"
#include "frame/globals.h"
#include "frame/input.h"
#include "frame/play_scene.h"
#include "frontend/settings.h"
#include "kit/backend.h"
#include "kit/graphics.h"
#include "kit/headless.h"
#include "kit/system.h"
#include "pending.h"
#include "player/machine.h"

namespace {

std::filesystem::path GameFolder() {
  char self[PATH_MAX] = {};
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "game";
  return std::filesystem::path(self).parent_path().parent_path() / "game";
}

void PlayFrame() {
  kit::ProcessWindowMessages();
  kit::ClearScreen(nullptr);
  game::RunPlayScene();
}

void StartStage(int stage) {
  game::scene = 0;
  game::stageNumber = stage;
  game::InitStage(game::difficultyCode, 0);
  while (game::stageFrame < 300) PlayFrame();
}

void BM_PlayFrame(benchmark::State& state) {
  std::filesystem::current_path(GameFolder());
  kit::SetBackend(kit::Backend::Headless);
  kit::headless::ResetHeadless();
  kit::SetTextureFilter(1);
  game::UseArchive(1);
  game::SetArchiveExtension("tvl");
  game::SetArchiveKeyString(game::kGameArchiveKeyString);
  game::InitArchiveLayer();
  game::InstallStreamTable(nullptr);
  game::keyBindings = {240, 242, 241, 47, 17, 31, 32, 30, 57, 19, 1};
  game::bgmVolume = 100;
  game::difficultyCode = 111;
  const int stage = static_cast<int>(state.range(0));
  game::stageNumber = stage;
  game::LoadPlayAssets();
  game::InitStage(game::difficultyCode, 1);
  StartStage(stage);
  // Scroll slowly across the field so that the terrain in view changes.
  game::scrollVelX = 1.5;
  game::scrollVelY = 0.5;
  for (auto _ : state) {
    PlayFrame();
    if (game::stageFrame > 20000 || game::scene != 0) {
      state.PauseTiming();
      StartStage(stage);
      state.ResumeTiming();
    }
  }
  game::TerminateArchiveLayer();
}

}  // namespace

BENCHMARK(BM_PlayFrame)->Arg(1)->Arg(4)->Arg(6)->Unit(benchmark::kMillisecond);
