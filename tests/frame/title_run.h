// The title side run on the headless kit with the generated data set: a temporary game folder
// holding a copy of the resource archive and of the plain data folder, fresh settings and score
// files, the kit started the way the program starts it, and the program's one-time
// initialisation. Frames run as the main loop runs them; input is scripted for the next frame.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive_files.h"
#include "archive/archive_format.h"
#include "enemies/fighters.h"
#include "frame/entry.h"
#include "frame/frame_pacing.h"
#include "frame/globals.h"
#include "frame/input.h"
#include "frame/launcher.h"
#include "frame/main_loop.h"
#include "frame/play_scene.h"
#include "frame/temp_dir.h"
#include "frame/title.h"
#include "frame/ui_draw.h"
#include "frontend/difficulty.h"
#include "frontend/high_scores.h"
#include "frontend/mode_screen.h"
#include "frontend/pilot_select.h"
#include "frontend/replay_playback.h"
#include "frontend/settings.h"
#include "kit/backend.h"
#include "kit/clock.h"
#include "kit/files.h"
#include "kit/graphics.h"
#include "kit/headless.h"
#include "kit/raster.h"
#include "kit/stream_table.h"
#include "kit/system.h"
#include "kit/text.h"
#include "player/shield_renderer.h"
#include "support/game_areas.h"
#include "support/game_test.h"
#include "world/hud.h"

namespace testutil {

inline std::filesystem::path BuiltGameFolder() {
  return std::filesystem::path(ZUVO_BINARY_DIR) / "game";
}

// Copies the data the title needs into the current directory: the resource archive and the plain
// folder, each when asked for. The program reads the archive once the archive layer is
// registered with the kit (RegisterArchiveLayerWithKit) before the kit starts.
inline void CopyGameData(bool withArchive = true, bool withPlainFolder = true) {
  namespace fs = std::filesystem;
  if (withArchive)
    fs::copy_file(BuiltGameFolder() / "RES.tvl", "RES.tvl", fs::copy_options::overwrite_existing);
  if (withPlainFolder) {
    fs::copy(BuiltGameFolder() / "UDT", "UDT",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
}

// Lays out a game folder in the current directory: the archive and the plain folder when asked
// for, the folders the game expects, and the files the launcher would have written.
inline void LayOutGameFolder(bool withArchive, bool withPlainFolder) {
  namespace fs = std::filesystem;
  CopyGameData(withArchive, withPlainFolder);
  fs::create_directories("Replay");
  fs::create_directories("TD/porigon");
  auto settings = game::DefaultSettingsBytes();
  WriteBytes("setting.ini", std::vector<unsigned char>(settings.begin(), settings.end()));
  auto scores = game::DefaultScoreFileBytes();
  WriteBytes("TVscore.dat", std::vector<unsigned char>(scores.begin(), scores.end()));
}

// The globals a fresh process starts with, as far as the title side and its tests rely on them.
inline void ResetProcessGlobals() {
  using namespace game;
  kit::SetBackend(kit::Backend::Headless);
  kit::headless::ResetHeadless();
  kit::system_internal::ResetSystemState();
  kit::headless::SetClockMs(0);
  kit::SetBlendMode(0, 0);
  kit::SetDrawBrightness(255, 255, 255);
  kit::SetClipRect(0, 0, 800, 600);
  frameLengthMs = 17;
  frameSleepMs = 16;
  lastSleepEndMs = 0;
  frameStretchRequest = 0;
  fastForwardFlip = 0;
  frameCounter = 0;
  frameSkipMode = 0;
  frameSkipPattern = {2, {-1, 0, 0}, 0};
  lastFrameTimeMs = 0;
  averagePeriodMs = 0;
  framePeriods.fill(0);
  keyState.fill(0);
  actionKeys = {};
  scene = 25;
  nextScene = 0;
  fadeLevel = 0;
  fadeMode = 0;
  stageNumber = 0;
  stageFrame = 0;
  difficultyCode = 0;
  character = 0;
  storyMode = 0;
  demoIdleSeconds = 180;
  demoRotation = -1;
  demoPlaying = 0;
  progress = 0;
  titleIdleFrames = 0;
  titleLogoCounter = 0;
  hoveredMenuItem = 0;
  modePanelOpen = 0;
  difficultyOverlayOpen = 0;
  capturedScreen = 0;
  stageScores.fill(0);
  playFrameTrace = nullptr;
}

// The centre of a title menu item's hit box.
inline int TitleItemX(int item) {
  return game::TitleMenuItemX(item) + game::TitleMenuItemWidth(item) / 2;
}
inline int TitleItemY(int item) { return game::TitleMenuItemY(item) + 12; }

class TitleRun : public testutil::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(std::filesystem::exists(BuiltGameFolder() / "RES.tvl"))
        << "the build lays out the game folder";
    LayOutGameFolder(true, true);
    ResetProcessGlobals();
    game::RegisterArchiveLayerWithKit();
    game::UseArchive(1);
    game::SetArchiveExtension("tvl");
    game::SetArchiveKeyString(game::kGameArchiveKeyString);
    ASSERT_EQ(kit::InitKit(), 0);
    kit::SetTextureFilter(1);
    kit::SetDrawTarget(-2);
    game::InitGame();
  }
  void TearDown() override {
    // As the program ends: the shield's and the rival's 3D models go before the kit.
    game::FreeShieldModels();
    kit::DeleteAllImages();
    kit::ShutdownKit();
    kit::RegisterArchiveLayer(nullptr, nullptr, nullptr);
    kit::SetStreamTable(kit::PlainStreamTable());
    kit::headless::ResetHeadless();
    kit::system_internal::ResetSystemState();
  }

  // One frame as the main loop runs it: the loop's own message check (which applies the input
  // scripted for this frame), then the frame.
  void Frame() {
    kit::ProcessWindowMessages();
    kit::ClearScreen(nullptr);
    game::RunFrame();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Input seen by the next frame.
  void MoveTo(int x, int y) { kit::headless::MouseMoveAt(kit::headless::NextPump(), x, y); }
  void LeftClick() { kit::headless::ClickAt(kit::headless::NextPump(), 1); }
  void RightClick() { kit::headless::ClickAt(kit::headless::NextPump(), 2); }
  // Moves onto (x, y), lets one frame see the cursor there, then clicks in the next frame.
  void ClickOn(int x, int y) {
    MoveTo(x, y);
    Frame();
    LeftClick();
    Frame();
  }
  static int ItemX(int item) { return TitleItemX(item); }
  static int ItemY(int item) { return TitleItemY(item); }

  // From the title: STORY MODE, the mode screen's start with the pilot the settings hold, NORMAL,
  // then the wipe into stage 1.
  void StartStoryOnNormal() {
    ClickOn(ItemX(1), ItemY(1));
    Frames(45);
    ASSERT_EQ(game::scene, 131);
    ASSERT_EQ(game::screenEnterTimer, 0);
    ClickOn(660, 545);
    Frames(20);
    ASSERT_NE(game::difficultyOverlayOpen, 0);
    ClickOn(400, 300);
    for (int guard = 0; game::scene != 0 && guard < 100; ++guard) Frame();
    ASSERT_EQ(game::scene, 0);
  }

  // The red channel of a pixel of the back buffer as drawn in this frame.
  static int Red(int x, int y) {
    return static_cast<int>((kit::BackBuffer()[static_cast<size_t>(y * 800 + x)] >> 16) & 0xFF);
  }

  TempWorkDir dir_;
};

}  // namespace testutil
