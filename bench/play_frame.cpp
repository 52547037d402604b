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
#include "enemies/spawners.h"
#include "enemies/units.h"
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

// Every one of the 70 slots alive, in view round the machine: fighters with wingmen, escort and
// gun flyers, tanks; the fighters are red targets, so the stage goes on.
void FillUnitTable() {
  game::slotClassLock = 0;
  for (int slot = 0; slot < game::kUnitCount; ++slot) game::ClearUnit(slot);
  int leader = -1;
  for (int i = 0; game::FindFreeUnit(0) >= 0; ++i) {
    double x = game::playerX - 600.0 + (i % 10) * 130.0;
    double y = game::playerY - 400.0 + (i / 10) * 120.0;
    switch (i % 5) {
      case 0: leader = game::SpawnFighter(x, y, 0.3 * i, 1, -1); break;
      case 1: game::SpawnWingman(leader, 0, x, y, 0.3 * i); break;
      case 2: game::SpawnEscortFlyer(0, 0, -1, x, y, 0.3 * i); break;
      case 3: game::SpawnGunFlyer(0, 0, x, y, 0.3 * i); break;
      default: game::SpawnTank(x, y, 0.3 * i, 0); break;
    }
  }
  game::SetPatrolRoute(0, 20, 60, 40, 80, 30, 90);
}

void SetUpBench() {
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
}

void RunStageFrames(benchmark::State& state, int stage, bool fullTable) {
  game::stageNumber = stage;
  game::LoadPlayAssets();
  game::InitStage(game::difficultyCode, 1);
  StartStage(stage);
  if (fullTable) FillUnitTable();
  // Scroll slowly across the field so that the terrain in view changes.
  game::scrollVelX = 1.5;
  game::scrollVelY = 0.5;
  for (auto _ : state) {
    PlayFrame();
    if (game::stageFrame > 20000 || game::scene != 0) {
      state.PauseTiming();
      StartStage(stage);
      if (fullTable) FillUnitTable();
      state.ResumeTiming();
    }
  }
  game::TerminateArchiveLayer();
}

void BM_PlayFrame(benchmark::State& state) {
  SetUpBench();
  RunStageFrames(state, static_cast<int>(state.range(0)), false);
}

// Stage 3 with a full unit table: 70 live units of mixed kinds.
void BM_PlayFrameFullUnitTable(benchmark::State& state) {
  SetUpBench();
  RunStageFrames(state, 3, true);
  int alive = 0;
  for (const game::Unit& u : game::units) alive += u.alive != 0;
  state.counters["alive"] = alive;
}

}  // namespace

BENCHMARK(BM_PlayFrame)->Arg(1)->Arg(4)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayFrameFullUnitTable)->Unit(benchmark::kMillisecond);
