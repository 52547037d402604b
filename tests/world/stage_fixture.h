// A stage run on the headless kit with the generated data set: the working folder is the game
// folder laid out by the build (used read-only), the resource archive is read as the game reads
// it, and every stage-side global starts from the state a fresh process has.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive_files.h"
#include "archive/archive_format.h"
#include "enemies/fighters.h"
#include "enemies/units.h"
#include "frame/globals.h"
#include "frame/input.h"
#include "frame/play_scene.h"
#include "frontend/settings.h"
#include "kit/backend.h"
#include "kit/clock.h"
#include "kit/graphics.h"
#include "kit/headless.h"
#include "kit/stream_services.h"
#include "kit/stream_table.h"
#include "kit/system.h"
#include "player/machine.h"
#include "player/shield_renderer.h"
#include "support/game_areas.h"
#include "support/game_test.h"
#include "world/events.h"
#include "world/stage.h"
#include "world/stage_clock.h"
#include "world/stage_pause.h"
#include "world/vitals.h"

namespace testutil {

inline std::filesystem::path GameFolder() {
  return std::filesystem::path(ZUVO_BINARY_DIR) / "game";
}

class StageRun : public testutil::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(std::filesystem::exists(GameFolder() / "RES.tvl"))
        << "the build lays out the game folder";
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(GameFolder());
    kit::SetBackend(kit::Backend::Headless);
    kit::headless::ResetHeadless();
    kit::system_internal::ResetSystemState();
    kit::headless::SetClockMs(0);
    kit::SetBlendMode(0, 0);
    kit::SetDrawBrightness(255, 255, 255);
    kit::SetClipRect(0, 0, 800, 600);
    kit::ClearScreen(nullptr);
    game::UseArchive(1);
    game::SetArchiveExtension("tvl");
    game::SetArchiveKeyString(game::kGameArchiveKeyString);
    game::InitArchiveLayer();
    game::InstallStreamTable(nullptr);

    using namespace game;
    keyState.fill(0);
    actionKeys = {};
    keyBindings = {240, 242, 241, 47, 17, 31, 32, 30, 57, 19, 1};
    bgmVolume = 100;
    mouseConfine = 0;
    scene = 0;
    fadeLevel = 0;
    fadeMode = 0;
    storyMode = 0;
    difficultyCode = 111;
    character = 0;
    eventRequest = 0;
    eventId = 0;
    deathTimer = 0;
    playFrameTrace = nullptr;
    pauseOpen = 0;
    pauseCloseFrames = 0;
    allClearFrame = -1;
    gameOverTimer = 0;
    units.fill({});
  }
  void TearDown() override {
    game::playFrameTrace = nullptr;
    // As the program ends: the shield's and the rival's 3D models go before the kit.
    game::FreeShieldModels();
    kit::DeleteAllImages();
    game::TerminateArchiveLayer();
    kit::SetStreamTable(kit::PlainStreamTable());
    kit::ShutdownKit();
    kit::headless::ResetHeadless();
    kit::system_internal::ResetSystemState();
    std::filesystem::current_path(previous_);
  }

  // A new game's start of the stage: the play assets, then the stage set-up.
  void StartStage(int stage, int first = 1) {
    game::stageNumber = stage;
    if (first) game::LoadPlayAssets();
    game::InitStage(game::difficultyCode, first);
  }
  // One frame as the main loop runs it: pump the input, then the play scene.
  void Frame() {
    kit::ProcessWindowMessages();
    kit::ClearScreen(nullptr);
    game::RunPlayScene();
  }
  // Runs frames until stageFrame reaches f (at most `limit` frames).
  void RunTo(int f, int limit = 5000) {
    for (int i = 0; i < limit && game::stageFrame < f && game::scene == 0; ++i) Frame();
  }
  // The pause key (Esc) down for the next pump and up after it.
  void TapPause() { kit::headless::TapKeyAt(kit::headless::NextPump(), 1); }

  std::filesystem::path previous_;
};

// Records the play frame's steps.
class StepTrace {
 public:
  StepTrace() {
    Active() = this;
    game::playFrameTrace = [](const char* step) { Active()->steps.emplace_back(step); };
  }
  ~StepTrace() {
    game::playFrameTrace = nullptr;
    Active() = nullptr;
  }
  std::vector<std::string> steps;

 private:
  static StepTrace*& Active() {
    static StepTrace* active = nullptr;
    return active;
  }
};

}  // namespace testutil
