// replaytool: records and plays replays with the real game code on the headless kit, at full
// speed, through the recording and playback paths the game itself uses, and prints the
// simulation digest.
//
//   replaytool record --stage S --pilot P --equipment E --difficulty D --seed N --frames F
//                     [--story] [--every-frame] [--data DIR] OUT.rpl
//       Plays stage S (stage select; with --story a story run through stages 1..S, each stage for
//       F frames or until it ends) with input made by a scripted pilot from seed N, saves the run
//       as a replay file and prints the digest of the stage's last recorded frame last.
//   replaytool play FILE.rpl [--stage S] [--every-frame] [--data DIR]
//   replaytool play --demo [--every-frame] [--data DIR]
//       Plays the file (or the built-in demo "RES\demo.rpl" the way the attract demo loads it)
//       back, from its first stage or from stage S of a story replay, and prints the digest of
//       the last played frame last.
// --digest-file PATH (record) also writes that last line into PATH.
// --event-at F:ID (record and play, may be repeated) asks for event ID before the update of stage
// frame F, as the stage would. --event-input clicks and holds Ctrl now and then while an event
// runs (in another rhythm when playing), to cut its conversation short.
//
// With --every-frame one line "frame digest" is printed for every updated frame before it; with
// --all-stages as well (record), the lines of every stage of the run are printed, each stage's
// after a line "stage S".
// DIR is the game folder (RES.tvl or the loose RES tree, and UDT); by default build/game.
//
// OUT.rpl (and the digest file) are replaced whole, as the game replaces its saves: a write that
// fails (a full disk) leaves the old file as it was, and the run ends with status 1. For the tests
// of that, REPLAYTOOL_OUTPUT_ROOM=N lets those files grow to N bytes only, as on a disk with N
// bytes left. A run whose game data fails to load ends with status 1 as the game does.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cinttypes>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/archive_files.h"
#include "archive/archive_format.h"
#include "enemies/enemy_missiles.h"
#include "enemies/fighters.h"
#include "enemies/units.h"
#include "frame/entry.h"
#include "frame/frame_pacing.h"
#include "frame/game_state.h"
#include "frame/globals.h"
#include "frame/launcher.h"
#include "frame/main_loop.h"
#include "frame/play_scene.h"
#include "frame/sim_digest.h"
#include "frame/title.h"
#include "frontend/difficulty.h"
#include "frontend/replay_files.h"
#include "frontend/replay_playback.h"
#include "frontend/replay_record.h"
#include "frontend/settings.h"
#include "kit/backend.h"
#include "kit/clock.h"
#include "kit/file_replace.h"
#include "kit/graphics.h"
#include "kit/headless.h"
#include "kit/system.h"
#include "player/machine.h"
#include "world/camera.h"
#include "world/events.h"
#include "world/hud.h"
#include "world/stage.h"
#include "world/stage_pause.h"
#include "world/vitals.h"

namespace fs = std::filesystem;

namespace {

struct Options {
  std::string command;
  int stage = 1;
  bool stageGiven = false;
  int pilot = 0;
  int equipment = 0;
  int difficulty = 1;
  uint32_t seed = 1;
  int frames = 600;
  bool story = false;
  bool everyFrame = false;
  bool allStages = false;
  bool demo = false;
  bool eventInput = false;
  std::vector<std::array<int, 2>> eventsAt;
  fs::path digestFile;
  fs::path data;
  fs::path file;
};

[[noreturn]] void Usage(const char* why) {
  std::fprintf(stderr,
               "replaytool: %s\n"
               "usage: replaytool record --stage S --pilot P --equipment E --difficulty D --seed N "
               "--frames F\n"
               "                         [--story] [--every-frame] [--data DIR] OUT.rpl\n"
               "       replaytool play FILE.rpl [--stage S] [--every-frame] [--data DIR]\n"
               "       replaytool play --demo [--every-frame] [--data DIR]\n"
               "       (record and play also take --event-at F:ID and --event-input; record takes\n"
               "       --all-stages)\n",
               why);
  std::exit(2);
}

long ParseNumber(const char* text, long low, long high, const char* what) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < low || v > high) {
    std::fprintf(stderr, "replaytool: %s must be %ld..%ld\n", what, low, high);
    std::exit(2);
  }
  return v;
}

Options ParseOptions(int argc, char** argv) {
  if (argc < 2) Usage("no command");
  Options o;
  o.command = argv[1];
  if (o.command != "record" && o.command != "play") Usage("unknown command");
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) Usage("an option lacks its value");
      return argv[++i];
    };
    if (a == "--stage") {
      o.stage = static_cast<int>(ParseNumber(value(), 1, 7, "--stage"));
      o.stageGiven = true;
    } else if (a == "--pilot") {
      o.pilot = static_cast<int>(ParseNumber(value(), 0, 1, "--pilot"));
    } else if (a == "--equipment") {
      o.equipment = static_cast<int>(ParseNumber(value(), 0, 255, "--equipment"));
    } else if (a == "--difficulty") {
      o.difficulty = static_cast<int>(ParseNumber(value(), 0, 2, "--difficulty"));
    } else if (a == "--seed") {
      o.seed = static_cast<uint32_t>(ParseNumber(value(), 0, 4294967295L, "--seed"));
    } else if (a == "--frames") {
      o.frames =
          static_cast<int>(ParseNumber(value(), 1, game::kReplayLoadRecords - 1, "--frames"));
    } else if (a == "--story") {
      o.story = true;
    } else if (a == "--demo") {
      o.demo = true;
    } else if (a == "--event-at") {
      const char* text = value();
      const char* colon = std::strchr(text, ':');
      if (colon == nullptr) Usage("--event-at takes FRAME:ID");
      std::string frame(text, colon);
      int f = static_cast<int>(ParseNumber(frame.c_str(), 0, game::kReplayLoadRecords - 1, "F"));
      int id = static_cast<int>(ParseNumber(colon + 1, 0, 127, "ID"));
      o.eventsAt.push_back({f, id});
    } else if (a == "--event-input") {
      o.eventInput = true;
    } else if (a == "--digest-file") {
      o.digestFile = value();
    } else if (a == "--every-frame") {
      o.everyFrame = true;
    } else if (a == "--all-stages") {
      o.allStages = true;
    } else if (a == "--data") {
      o.data = value();
    } else if (!a.empty() && a[0] == '-') {
      Usage("unknown option");
    } else if (o.file.empty()) {
      o.file = a;
    } else {
      Usage("more than one file");
    }
  }
  if (o.file.empty() && !(o.command == "play" && o.demo)) Usage("no file");
  return o;
}

fs::path DefaultDataFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path() / "game";
  return exe.parent_path().parent_path() / "game";
}

// A private working folder that holds links to the data and the folders the game writes into,
// so that several runs never share "Replay/Ttemp".
class WorkFolder {
 public:
  explicit WorkFolder(const fs::path& data) {
    previous_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "replaytool_XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
      std::perror("replaytool: temporary folder");
      std::exit(1);
    }
    path_ = buffer.data();
    bool any = false;
    for (const char* name : {"RES.tvl", "RES", "UDT"}) {
      if (fs::exists(data / name)) {
        fs::create_symlink(fs::absolute(data / name), path_ / name);
        any = any || std::string(name) != "UDT";
      }
    }
    if (!any) {
      std::fprintf(stderr, "replaytool: no RES.tvl or RES folder in %s\n", data.c_str());
      std::exit(1);
    }
    fs::create_directories(path_ / "Replay");
    fs::create_directories(path_ / "TD" / "porigon");
    auto settings = game::DefaultSettingsBytes();
    std::ofstream(path_ / "setting.ini", std::ios::binary)
        .write(reinterpret_cast<const char*>(settings.data()),
               static_cast<std::streamsize>(settings.size()));
    auto scores = game::DefaultScoreFileBytes();
    std::ofstream(path_ / "TVscore.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(scores.data()),
               static_cast<std::streamsize>(scores.size()));
    fs::current_path(path_);
  }
  ~WorkFolder() {
    fs::current_path(previous_);
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }

 private:
  fs::path previous_;
  fs::path path_;
};

// The kit started as the program starts it, headless, and the program's one-time set-up, on a
// game in its program-start state; false when the game's data cannot be used.
bool StartGame(const fs::path& data) {
  game::ResetGameState();
  kit::SetBackend(kit::Backend::Headless);
  kit::headless::ResetHeadless();
  kit::headless::SetClockMs(0);
  // A fixed save date keeps the files the tool writes the same from run to run.
  kit::headless::SetLocalDateTime({2026, 1, 1, 0, 0, 0});
  game::RegisterArchiveLayerWithKit();
  game::UseArchive(1);
  game::SetArchiveExtension("tvl");
  game::SetArchiveKeyString(game::kGameArchiveKeyString);
  if (kit::InitKit() != 0) {
    std::fprintf(stderr, "replaytool: the kit did not start\n");
    std::exit(1);
  }
  // A damaged archive would play on without its data and give another digest.
  if (std::string why = game::CheckFolderArchive("RES"); !why.empty()) {
    std::fprintf(stderr, "replaytool: %s (in %s)\n", why.c_str(), data.c_str());
    return false;
  }
  kit::SetTextureFilter(1);
  kit::SetDrawTarget(-2);
  game::InitGame();
  // Data the game could not load (it has said which) ends the run as it ends the game, instead
  // of playing on without it.
  return !game::FatalStartErrorShown();
}

// The files the tool leaves behind may grow to REPLAYTOOL_OUTPUT_ROOM bytes only while one lives
// (no limit when it is not set).
class OutputRoom {
 public:
  OutputRoom() {
    const char* room = std::getenv("REPLAYTOOL_OUTPUT_ROOM");
    if (room == nullptr || getrlimit(RLIMIT_FSIZE, &saved_) != 0) return;
    rlimit small = saved_;
    small.rlim_cur = std::strtoull(room, nullptr, 10);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    limited_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
  }
  ~OutputRoom() {
    if (previous_ == SIG_ERR) return;
    if (limited_) setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  OutputRoom(const OutputRoom&) = delete;
  OutputRoom& operator=(const OutputRoom&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = SIG_ERR;
  bool limited_ = false;
};

// The file at `to` replaced by bytes, whole or not at all.
bool ReplaceWith(const fs::path& to, const std::vector<uint8_t>& bytes) {
  OutputRoom room;
  return kit::ReplaceFileContents(to.c_str(), bytes);
}

// One frame as the main loop runs it: its message check (which applies the input scripted for
// this frame), then the frame.
void MainLoopFrame() {
  kit::ProcessWindowMessages();
  kit::ClearScreen(nullptr);
  game::RunFrame();
}

// With REPLAYTOOL_AREAS set, every frame line also names each area's own digest, to find where
// two runs part.
// (on the error stream, as each frame is updated).
void PrintAreas(int frame) {
  if (std::getenv("REPLAYTOOL_AREAS") == nullptr) return;
  std::fprintf(stderr, "%d", frame);
  for (int i = 0; i < game::DigestAreaCount(); ++i) {
    game::DigestWriter w;
    game::DigestAreas()[i].feed(w);
    std::fprintf(stderr, " %s=%08" PRIx64, game::DigestAreas()[i].name, w.Value() & 0xFFFFFFFFu);
  }
  std::fprintf(stderr, "\n");
}

void PrintDigest(int frame, uint64_t digest, bool withFrame) {
  if (withFrame) {
    std::printf("%d %016" PRIx64 "\n", frame, digest);
  } else {
    std::printf("%016" PRIx64 "\n", digest);
  }
}

// A deterministic pilot that plays like a person: it flies at the enemies in view (or roams
// between waypoints when none is), keeps the cursor moving smoothly with a little tremor, fires
// in bursts, throws and recalls the shield, locks on, dashes, rolls and reloads now and then.
// It draws only from its own generator, never from the game's.
class ScriptedPilot {
 public:
  explicit ScriptedPilot(uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {
    if (state_ == 0) state_ = 1;
    cursorX_ = 400.0;
    cursorY_ = 300.0;
    PickWaypoint();
  }

  // Schedules the input of the next frame.
  void Act(const std::array<uint8_t, 11>& bindings) {
    ++frame_;
    Steer();
    int pump = kit::headless::NextPump();
    kit::headless::MouseMoveAt(pump, static_cast<int>(cursorX_), static_cast<int>(cursorY_));
    // Bindings: 0 main shot, 1 shield shot, 2 shield bash, 3 missile, 4 dash, 5 aim, 6 roll right,
    // 7 roll left, 9 reload. Full map (8) and pause (10) are never touched.
    Hold(bindings[0], pump, fireHold_, fireRest_, 20, 90, 8, 50);
    Hold(bindings[5], pump, aimHold_, aimRest_, 30, 120, 120, 400);
    Tap(2, bindings[1], pump, 200, 420);
    Tap(3, bindings[2], pump, 260, 520);
    Tap(4, bindings[3], pump, 150, 380);
    Tap(5, bindings[4], pump, 220, 500);
    Tap(6, bindings[6], pump, 300, 700);
    Tap(7, bindings[7], pump, 300, 700);
    Tap(8, bindings[9], pump, 500, 900);
  }

 private:
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  int Between(int low, int high) {
    return low + static_cast<int>(Next() % static_cast<uint32_t>(high - low + 1));
  }

  void PickWaypoint() {
    waypointX_ = Between(130, 670);
    waypointY_ = Between(50, 550);
    waypointFrames_ = Between(60, 200);
  }

  // The nearest living enemy in view as a screen point; false when none is.
  bool EnemyInView(double& x, double& y) {
    double best = 1e18;
    bool found = false;
    for (const game::Unit& u : game::units) {
      if (!u.alive) continue;
      double sx = u.x - game::cameraX + 400.0;
      double sy = u.y - game::cameraY + 300.0;
      if (sx < 110 || sx > 690 || sy < 30 || sy > 570) continue;
      double d = (sx - 400) * (sx - 400) + (sy - 300) * (sy - 300);
      if (d < best) {
        best = d;
        x = sx;
        y = sy;
        found = true;
      }
    }
    return found;
  }

  void Steer() {
    double tx = waypointX_;
    double ty = waypointY_;
    double ex = 0.0;
    double ey = 0.0;
    if (EnemyInView(ex, ey)) {
      // Circle the target: aim a little beside it, on a side that changes now and then.
      if (frame_ % 90 == 0) orbitSide_ = -orbitSide_;
      tx = ex + orbitSide_ * 60.0;
      ty = ey + orbitSide_ * 30.0;
    } else if (--waypointFrames_ <= 0) {
      PickWaypoint();
    }
    double ease = 0.06 + (Next() % 8) * 0.01;
    cursorX_ += (tx - cursorX_) * ease + (static_cast<int>(Next() % 7) - 3);
    cursorY_ += (ty - cursorY_) * ease + (static_cast<int>(Next() % 7) - 3);
    cursorX_ = std::clamp(cursorX_, 10.0, 790.0);
    cursorY_ = std::clamp(cursorY_, 10.0, 590.0);
  }

  // A held control: down for holdLow..holdHigh frames, up for restLow..restHigh frames.
  void Hold(int code, int pump, int& hold, int& rest, int holdLow, int holdHigh, int restLow,
            int restHigh) {
    if (hold > 0) {
      if (--hold == 0) {
        Release(code, pump);
        rest = Between(restLow, restHigh);
      }
      return;
    }
    if (rest > 0) {
      --rest;
      return;
    }
    Press(code, pump);
    hold = Between(holdLow, holdHigh);
  }

  // A control pressed for one to eight frames every low..high frames.
  void Tap(int slot, int code, int pump, int low, int high) {
    Timer& t = taps_[static_cast<size_t>(slot)];
    if (t.held > 0) {
      if (--t.held == 0) Release(code, pump);
      return;
    }
    if (t.wait == 0) t.wait = Between(low / 2, high);
    if (--t.wait > 0) return;
    Press(code, pump);
    t.held = Between(1, 8);
  }

  static int Button(int code) { return code == 240 ? 1 : code == 241 ? 2 : code == 242 ? 4 : 0; }
  static void Press(int code, int pump) {
    if (int b = Button(code)) {
      kit::headless::ButtonDownAt(pump, b);
    } else {
      kit::headless::KeyDownAt(pump, code);
    }
  }
  static void Release(int code, int pump) {
    if (int b = Button(code)) {
      kit::headless::ButtonUpAt(pump, b);
    } else {
      kit::headless::KeyUpAt(pump, code);
    }
  }

  struct Timer {
    int wait = 0;
    int held = 0;
  };
  uint32_t state_;
  int frame_ = 0;
  double cursorX_;
  double cursorY_;
  int waypointX_ = 400;
  int waypointY_ = 300;
  int waypointFrames_ = 0;
  double orbitSide_ = 1.0;
  int fireHold_ = 0;
  int fireRest_ = 30;
  int aimHold_ = 0;
  int aimRest_ = 200;
  std::array<Timer, 9> taps_{};
};

// The events asked for on the command line, before the update of their stage frame.
void RequestEvents(const Options& o) {
  for (const std::array<int, 2>& e : o.eventsAt) {
    if (game::stageFrame == e[0] && game::eventRequest == 0) {
      game::eventRequest = 1;
      game::eventId = e[1];
    }
  }
}

// While an event runs: a click every `clickEvery` scene frames and Ctrl held for ten frames of
// every `ctrlEvery`.
void EventInput(int clickEvery, int ctrlEvery) {
  int n = game::eventSceneFrame;
  int pump = kit::headless::NextPump();
  if (n % clickEvery == 5) kit::headless::ButtonDownAt(pump, 1);
  if (n % clickEvery == 6) kit::headless::ButtonUpAt(pump, 1);
  if (n % ctrlEvery == ctrlEvery - 20) kit::headless::KeyDownAt(pump, 29);
  if (n % ctrlEvery == ctrlEvery - 10) kit::headless::KeyUpAt(pump, 29);
}

// Plays the stage that has just started for up to `frames` updates, or until it ends, recording
// the digest after every updated frame. Returns true when the run can go on to another stage.
bool PlayRecordedStage(const Options& o, ScriptedPilot& pilot, int frames,
                       std::vector<uint64_t>& digests) {
  digests.assign(1, game::SimulationDigest());
  int updates = 0;
  // A stage that never ends (an event without its scene) still stops: a bounded number of frames.
  for (int guard = 0; guard < frames * 4 + 2000; ++guard) {
    // The stage has ended (result screen or title side), or the tool stops it here; a game over
    // or a death that has begun runs on until it records its result and leaves (a run never goes
    // on to its next stage from the middle of a death).
    if (game::scene != 0 && game::scene != 21) break;
    if (updates >= frames && game::gameOverTimer == 0 && game::deathTimer == 0) break;
    if (game::scene == 0) {
      RequestEvents(o);
      pilot.Act(game::keyBindings);
    } else if (o.eventInput) {
      EventInput(37, 90);
    }
    bool updating = game::scene == 0 && game::pauseOpen == 0;
    MainLoopFrame();
    if (updating) {
      ++updates;
      digests.push_back(game::SimulationDigest());
      PrintAreas(updates);
    }
  }
  if (game::scene == 0 && game::gameOverTimer == 0) {
    // Stopped by the tool: the stage ends here, as a quit would end it.
    game::RecordStageResult(game::stageFrame, 1, 0);
    return true;
  }
  return game::scene == 9;
}

// The last frame of the stage's recording within its digests.
int StageEnd(int stage, const std::vector<uint64_t>& digests) {
  return std::clamp(game::replayStageFrames[static_cast<size_t>(stage)], 0,
                    static_cast<int>(digests.size()) - 1);
}

void PrintStageDigests(int stage, const std::vector<uint64_t>& digests) {
  std::printf("stage %d\n", stage);
  int end = StageEnd(stage, digests);
  for (int f = 1; f <= end; ++f) PrintDigest(f, digests[static_cast<size_t>(f)], true);
}

int Record(const Options& o) {
  if (!StartGame(o.data)) return 1;
  game::storyMode = o.story ? 1 : 0;
  game::character = static_cast<uint8_t>(o.pilot);
  game::UnpackLoadoutBits(static_cast<uint8_t>(o.equipment));
  game::ApplyDifficulty(o.difficulty);
  int first = o.story ? 1 : o.stage;
  game::stageNumber = first;
  game::stageScores[0] = 0;
  for (size_t i = 1; i <= 9; ++i) game::stageScores[i] = -1;
  game::stageScores[static_cast<size_t>(first)] = 0;
  game::shieldBreakCount = 0;
  game::missilesEvaded = 0;
  game::missilesShotDown = 0;
  game::chips = 0;
  game::scene = 0;
  game::SaveLoadoutSettings();
  game::LoadPlayAssets();
  game::InitStage(game::difficultyCode, 1);

  ScriptedPilot pilot(o.seed);
  std::vector<uint64_t> digests;
  int stage = first;
  while (true) {
    bool goOn = PlayRecordedStage(o, pilot, o.frames, digests);
    if (stage >= o.stage || !goOn) break;
    if (o.everyFrame && o.allStages) PrintStageDigests(stage, digests);
    // The next stage of the story run, as the result screen continues it.
    game::StartStage(0, stage + 1);
    ++stage;
  }
  game::replayTitle.fill('\0');
  std::snprintf(game::replayTitle.data(), game::replayTitle.size(), "seed %u", o.seed);
  if (game::SaveReplay(1) == 0) {
    std::fprintf(stderr, "replaytool: the replay could not be saved\n");
    return 1;
  }
  const fs::path savedName = game::ReplayFileName(1).data();
  std::error_code ec;
  const uintmax_t savedSize = fs::file_size(savedName, ec);
  std::vector<uint8_t> replay(ec ? 0 : static_cast<size_t>(savedSize));
  std::ifstream saved(savedName, std::ios::binary);
  if (replay.empty() || !saved.read(reinterpret_cast<char*>(replay.data()),
                                    static_cast<std::streamsize>(replay.size()))) {
    std::fprintf(stderr, "replaytool: the saved replay could not be read\n");
    return 1;
  }
  // A new file renamed over the old one once whole: a write that fails keeps the old replay.
  if (!ReplaceWith(o.file, replay)) {
    std::fprintf(stderr, "replaytool: cannot write %s (left as it was)\n", o.file.c_str());
    return 1;
  }
  int last = game::replayLastStage;
  int end = StageEnd(last, digests);
  if (o.everyFrame && o.allStages) {
    PrintStageDigests(last, digests);
  } else if (o.everyFrame) {
    for (int f = 1; f <= end; ++f) PrintDigest(f, digests[static_cast<size_t>(f)], true);
  }
  PrintDigest(end, digests[static_cast<size_t>(end)], false);
  if (!o.digestFile.empty()) {
    char line[24];
    const int n =
        std::snprintf(line, sizeof line, "%016" PRIx64 "\n", digests[static_cast<size_t>(end)]);
    if (!ReplaceWith(o.digestFile, std::vector<uint8_t>(line, line + n))) {
      std::fprintf(stderr, "replaytool: cannot write %s (left as it was)\n", o.digestFile.c_str());
      return 1;
    }
  }
  return 0;
}

int Play(const Options& o) {
  std::error_code ec;
  if (!o.demo && !fs::is_regular_file(o.file, ec)) {
    std::fprintf(stderr, "replaytool: no file %s\n", o.file.c_str());
    return 1;
  }
  if (!StartGame(o.data)) return 1;
  int slot = o.demo ? game::kReplayListSize - 1 : 0;
  if (!o.demo) {
    fs::copy_file(o.file, game::ReplayFileName(1).data(), fs::copy_options::overwrite_existing, ec);
    if (ec) {
      std::fprintf(stderr, "replaytool: cannot copy %s\n", o.file.c_str());
      return 1;
    }
  }
  game::ScanReplayFiles();
  const game::ReplayListEntry& e = game::replayList[static_cast<size_t>(slot)];
  if (!e.used) {
    std::fprintf(stderr, "replaytool: no replay of this version to play\n");
    return 1;
  }
  int stage = o.stageGiven ? o.stage : o.demo ? 2 : (e.story ? 1 : e.lastStage);
  if (stage < 1 || stage > 7) {
    std::fprintf(stderr, "replaytool: the file records no stage to play\n");
    return 1;
  }
  if (game::BeginReplayPlayback(slot, stage) == 0) {
    std::fprintf(stderr, "replaytool: the replay cannot be loaded from stage %d\n", stage);
    return 1;
  }
  game::LoadPlayAssets();
  game::InitStage(game::difficultyCode, 1);

  int end = game::replayStageFrames[static_cast<size_t>(stage)];
  uint64_t digest = game::SimulationDigest();
  int updates = 0;
  while (updates < end && (game::scene == 22 || game::scene == 21)) {
    bool updating = game::scene == 22 && game::pauseOpen == 0;
    if (game::scene == 22) {
      RequestEvents(o);
    } else if (o.eventInput) {
      EventInput(23, 50);
    }
    MainLoopFrame();
    if (updating) {
      ++updates;
      digest = game::SimulationDigest();
      PrintAreas(updates);
      if (o.everyFrame) PrintDigest(updates, digest, true);
    }
  }
  PrintDigest(updates, digest, false);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o = ParseOptions(argc, argv);
  if (!o.file.empty()) o.file = fs::absolute(o.file);
  if (!o.digestFile.empty()) o.digestFile = fs::absolute(o.digestFile);
  o.data = o.data.empty() ? DefaultDataFolder() : fs::absolute(o.data);
  int result = 0;
  {
    WorkFolder work(o.data);
    result = o.command == "record" ? Record(o) : Play(o);
    kit::DeleteAllImages();
    kit::ShutdownKit();
  }
  std::fflush(stdout);
  return result;
}
