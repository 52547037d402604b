// Fuzz target for the replay files: the 200-byte header decodes and encodes back to the same
// bytes (156..199 are always written as zero), the scan lists a file exactly when it is whole,
// carries the magic number and this version, and every 8-byte frame record of the body decodes.
// A listed file is then loaded as the replay menu loads it and played on the headless kit for the
// frames that read what it stores: whatever its header and records hold, no sanitizer may report
// anything.
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "frame/entry.h"
#include "frame/game_state.h"
#include "frame/globals.h"
#include "frame/input.h"
#include "frame/launcher.h"
#include "frame/main_loop.h"
#include "frame/play_scene.h"
#include "frontend/replay_files.h"
#include "frontend/replay_playback.h"
#include "frontend/replay_record.h"
#include "frontend/settings.h"
#include "fuzz_support.h"
#include "kit/backend.h"
#include "kit/clock.h"
#include "kit/graphics.h"
#include "kit/headless.h"
#include "kit/system.h"
#include "player/shield_renderer.h"
#include "world/hud.h"

namespace {

// Every value a listed file stores that a playback reads is read by the stage start and the first
// updated frame: the header's by BeginReplayPlayback, LoadReplay and InitStage (mode, difficulty,
// pilot and loadout, the scores before the stage, its start life, chips and missiles, and its
// length, held to the records the file has), and the first record by that frame, which also
// checks the stored length for the stage's end and draws the stored score and start values. Each
// later frame reads one more record the same way, and an event's cut records are read only when
// the event starts (the earliest at frame 919 of stage 2), so one frame is played.
constexpr int kPlayedFrames = 1;

// Every input starts from the game as the program starts it, with fresh settings and score files
// (a playback stores the loadout it plays), and the kit started headless, as the replay tool
// starts them, so that what an input does depends on that input alone. The working folder holds
// no game data: the images and sounds are missing (their handles draw and play nothing), which
// keeps an input fast, and the simulation does not depend on them.
void StartGame() {
  ::mkdir("Replay", 0755);  // there already from the second input on
  ::mkdir("RES", 0755);
  auto settings = game::DefaultSettingsBytes();
  fuzzsupport::WriteFile("setting.ini", settings.data(), settings.size());
  auto scores = game::DefaultScoreFileBytes();
  fuzzsupport::WriteFile("TVscore.dat", scores.data(), scores.size());
  game::ResetGameState();
  kit::SetBackend(kit::Backend::Headless);
  kit::headless::ResetHeadless();
  kit::headless::SetClockMs(0);
  if (kit::InitKit() != 0) std::abort();
  kit::SetDrawTarget(-2);
  game::InitGame();
}

// As the program ends: the shield's and the rival's 3D models go before the kit.
void StopGame() {
  game::FreeShieldModels();
  kit::DeleteAllImages();
  kit::ShutdownKit();
}

// Plays list entry 0 from a stage its header names, as the replay menu starts a playback.
void PlayListedReplay() {
  const game::ReplayListEntry& e = game::replayList[0];
  int stage = e.lastStage >= 1 && e.lastStage <= 7 ? e.lastStage : 1;
  if (game::BeginReplayPlayback(0, stage) == 0) return;
  game::LoadPlayAssets();
  game::InitStage(game::difficultyCode, 1);
  // The replay scene, its events and the result screen: the playback ends when it leaves them.
  for (int f = 0; f < kPlayedFrames; ++f) {
    if (game::scene != 22 && game::scene != 21 && game::scene != 9) break;
    kit::ProcessWindowMessages();
    kit::ClearScreen(nullptr);
    game::RunFrame();
  }
  // A stored score beyond the limit never reaches the running score.
  if (game::stageScores[0] > game::kScoreLimit) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::EnterPrivateFolder();
  StartGame();

  std::array<uint8_t, game::kReplayHeaderSize> header{};
  std::memcpy(header.data(), data, size < header.size() ? size : header.size());
  const game::ReplayHeader decoded = game::DecodeReplayHeader(header);
  std::array<uint8_t, game::kReplayHeaderSize> again = game::EncodeReplayHeader(decoded);
  std::array<uint8_t, game::kReplayHeaderSize> expected = header;
  std::memset(expected.data() + 156, 0, expected.size() - 156);
  if (again != expected) std::abort();

  // Slot 1 and the built-in demo both hold the bytes.
  fuzzsupport::WriteFile("Replay/Tre01.rpl", data, size);
  fuzzsupport::WriteFile("RES/demo.rpl", data, size);
  game::ScanReplayFiles();
  const bool whole = size >= game::kReplayHeaderSize && decoded.magic == game::kReplayMagic;
  const bool listed = whole && decoded.version == game::gameVersion;
  if ((game::replayList[0].used != 0) != listed) std::abort();
  if (game::replayList[0].used != 0 && game::replayList[0].title.back() != '\0') std::abort();
  for (int i = 1; i < game::kReplaySlotCount; ++i) {
    if (game::replayList[static_cast<size_t>(i)].used != 0) std::abort();
  }

  // The body's frame records.
  for (size_t at = game::kReplayHeaderSize; at + 8 <= size; at += 8) {
    int32_t packed = 0;
    std::memcpy(&packed, data + at + 4, 4);
    game::ActionKeyState keys{};
    game::UnpackReplayActions(packed, keys);
    if (packed >= 0 && (keys.mainShot > 2 || keys.aim > 2 || keys.reload > 2)) std::abort();
  }

  if (listed) PlayListedReplay();
  StopGame();
  return 0;
}
