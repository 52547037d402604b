// One play frame of a running stage (update and draw, as the main loop runs scene 0) on the
// headless kit with the generated data set: the stage is started as a new game and run past its
// intro, then each iteration is one frame. The game folder is found next to the program's own
// folder (build/bin/.. /game).
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "archive/archive_files.h"
#include "archive/archive_format.h"
#include "enemies/fighters.h"
#include "enemies/spawners.h"
#include "enemies/units.h"
#include "frame/globals.h"
#include "frame/input.h"
#include "frame/main_loop.h"
#include "frame/play_scene.h"
#include "frontend/settings.h"
#include "kit/backend.h"
#include "kit/draw_queue.h"
#include "kit/graphics.h"
#include "kit/headless.h"
#include "kit/system.h"
#include "player/machine.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/particles.h"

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
  kit::FlipScreen();  // the frame's draws are drawn by the time it is shown
}

void StartStage(int stage) {
  game::scene = 0;
  game::stageNumber = stage;
  game::InitStage(game::difficultyCode, 0);
  while (game::stageFrame < 300) PlayFrame();
}

// Every one of the 70 slots alive, in view round the machine: fighters with wingmen, escort and
// gun flyers, tanks; the fighters are red targets, so the stage goes on. With keepStageUnits the
// stage's own units stay and the mix fills the slots left free.
void FillUnitTable(bool keepStageUnits = false) {
  game::slotClassLock = 0;
  if (!keepStageUnits) {
    for (int slot = 0; slot < game::kUnitCount; ++slot) game::ClearUnit(slot);
  }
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

// Busy frames: every effect and particle pool kept full around the machine while the main gun
// fires at a cursor far from it. Before each frame (outside the timing) an eighth of every ring is
// spawned anew at points in view, so the pools stay full with a spread of ages. Counters give the
// median, 99th percentile and longest frame in milliseconds, by the wall clock and by the thread's
// own processor time (the figure to read on a machine busy with other work), and by the
// processor time of the whole process (the main thread and the drawing threads together), and the
// wall time of the frame up to the replay of its recorded draws ("until_replay_"). Frames that
// leave the stage are counted apart ("frames_leaving_stage"). The first time the duel rival's
// model is drawn in a process, Mesa compiles its shaders for it (about 20 ms, once). The
// second argument is the number of drawing threads (kit/draw_queue.h).
uint32_t benchSeed = 12345u;
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}
double InView(double centre, double half) {
  benchSeed = benchSeed * 1664525u + 1013904223u;
  return centre - half + (benchSeed >> 8) % static_cast<uint32_t>(2 * half);
}

void FillPools(int count) {
  for (int i = 0; i < count; ++i) {
    const double x = InView(game::playerX, 380), y = InView(game::playerY, 280), angle = i * 0.7;
    if (i < game::kEffectRingSize / 8 || count > 100) {
      switch (i % 8) {
        case 0: game::SpawnExplosion(x, y, angle); break;
        case 1: game::SpawnShotHitEffect(0, x - 30, y, x, y); break;
        case 2: game::SpawnSmokeEffect(x, y); break;
        case 3: game::SpawnDashRing(x, y, angle); break;
        case 4: game::SpawnFlashBurst(x, y, 2); break;
        case 5: game::SpawnImpactSparks(x, y); break;
        case 6: game::SpawnBurningDebris(30, x, y, angle); break;
        default: game::SpawnShotImpactBig(x, y, angle); break;
      }
    }
    if (i < 1250 / 16) game::SpawnSmokePuff(x, y, 20 + i % 30);  // two puffs a call
    if (i < 210 / 8) game::SpawnSpark(x, y, 20);
    if (i < 300 / 8) game::SpawnLaserImpact(x, y);
    if (i < 40 / 8) {
      game::SpawnFragmentFan(x, y, angle);
      game::SpawnSpeedStreak(3);
    }
    if (i < 20 / 8 + 1) {
      game::SpawnSparkBurst(x, y);
      game::SpawnDebris(static_cast<int>(x), static_cast<int>(y));
    }
    if (i < 2) game::SpawnHitSpark(2, x, y, angle);
  }
}

// The busiest scenes of the later stages, set up after the stage has run past its intro.
enum class BusyScene {
  // The stage as it runs.
  Plain,
  // The rain stage among its largest clouds, the unit table filled up round the machine.
  RainFullTable,
  // The sky stage with the duel rival awake and fighting beside the machine.
  SkyDuel,
};

void SetUpBusyScene(BusyScene scene) {
  switch (scene) {
    case BusyScene::Plain: break;
    case BusyScene::RainFullTable:
      // On the row of ten large clouds.
      game::playerX = game::cameraX = 5000.0;
      game::playerY = game::cameraY = 11000.0;
      FillUnitTable(true);
      break;
    case BusyScene::SkyDuel: {
      game::Unit& rival = game::units[1];
      rival.alive = 1;
      rival.x = game::playerX + 300.0;
      rival.y = game::playerY - 200.0;
      break;
    }
  }
}

void RunBusyFrames(benchmark::State& state, int stage, BusyScene scene) {
  SetUpBench();
  kit::SetDrawThreads(static_cast<int>(state.range(1)));
  game::stageNumber = stage;
  game::LoadPlayAssets();
  game::InitStage(game::difficultyCode, 1);
  StartStage(stage);
  SetUpBusyScene(scene);
  game::scrollVelX = 1.5;
  game::scrollVelY = 0.5;
  // The main gun's button held, the cursor well away from the machine.
  kit::headless::MouseMoveAt(kit::headless::NextPump(), 700, 120);
  kit::headless::ButtonDownAt(kit::headless::NextPump(), 1);
  game::SetGameCursor(700, 120);
  FillPools(1250);
  std::vector<double> frameMs, cpuMs, processMs, updateMs, draws;
  int leavingFrames = 0;
  draws.reserve(1 << 16);
  updateMs.reserve(1 << 16);
  frameMs.reserve(1 << 16);
  cpuMs.reserve(1 << 16);
  processMs.reserve(1 << 16);
  for (auto _ : state) {
    state.PauseTiming();
    FillPools(100);
    game::SetGameCursor(700, 120);
    state.ResumeTiming();
    const double c0 = ThreadCpuMs(), p0 = ProcessCpuMs();
    auto t0 = std::chrono::steady_clock::now();
    // The frame as PlayFrame runs it, timed up to the replay of its draws.
    kit::ProcessWindowMessages();
    kit::ClearScreen(nullptr);
    game::RunPlayScene();
    draws.push_back(static_cast<double>(kit::RecordedDrawCount()));
    const double untilReplay =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    kit::FlipScreen();
    const double frame =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = ThreadCpuMs() - c0, process = ProcessCpuMs() - p0;
    // A frame that leaves the stage (the run ends and the next scene loads its pictures) is not a
    // play frame: it is counted apart.
    if (game::scene == 0) {
      updateMs.push_back(untilReplay);
      frameMs.push_back(frame);
      cpuMs.push_back(cpu);
      processMs.push_back(process);
    } else {
      ++leavingFrames;
    }
    if (game::stageFrame > 20000 || game::scene != 0) {
      state.PauseTiming();
      StartStage(stage);
      SetUpBusyScene(scene);
      kit::headless::ButtonDownAt(kit::headless::NextPump(), 1);
      state.ResumeTiming();
    }
  }
  auto report = [&state](std::vector<double>& ms, const std::string& prefix) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters[prefix + "median_ms"] = ms[ms.size() / 2];
    state.counters[prefix + "p99_ms"] = ms[ms.size() * 99 / 100];
    state.counters[prefix + "max_ms"] = ms.back();
  };
  report(frameMs, "");
  report(cpuMs, "cpu_");
  report(processMs, "proc_cpu_");
  report(updateMs, "until_replay_");
  state.counters["frames_leaving_stage"] = leavingFrames;
  if (!draws.empty()) {
    std::sort(draws.begin(), draws.end());
    state.counters["draws_median"] = draws[draws.size() / 2];
  }
  int alive = 0;
  for (const game::Unit& u : game::units) alive += u.alive != 0;
  state.counters["alive"] = alive;
  kit::SetDrawThreads(kit::DrawThreadsForCores(std::thread::hardware_concurrency()));
  game::TerminateArchiveLayer();
}

void BM_BusyPlayFrame(benchmark::State& state) {
  RunBusyFrames(state, static_cast<int>(state.range(0)), BusyScene::Plain);
}

// Stage 6 with all its clouds and rain, the largest clouds in view and a full unit table, plus
// full effect and particle rings.
void BM_BusyRainPlayFrame(benchmark::State& state) {
  RunBusyFrames(state, 6, BusyScene::RainFullTable);
}

// Stage 7 with the dragon, the duel rival awake next to the machine and full effect and particle
// rings.
void BM_BusySkyPlayFrame(benchmark::State& state) { RunBusyFrames(state, 7, BusyScene::SkyDuel); }

}  // namespace

BENCHMARK(BM_BusyPlayFrame)
    ->ArgNames({"stage", "threads"})
    ->ArgsProduct({{1, 4, 6}, {1, kit::kMaxDrawThreads}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusyRainPlayFrame)
    ->ArgNames({"stage", "threads"})
    ->ArgsProduct({{6}, {1, kit::kMaxDrawThreads}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusySkyPlayFrame)
    ->ArgNames({"stage", "threads"})
    ->ArgsProduct({{7}, {1, kit::kMaxDrawThreads}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayFrame)->Arg(1)->Arg(4)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayFrameFullUnitTable)->Unit(benchmark::kMillisecond);
