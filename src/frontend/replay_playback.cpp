#include "frontend/replay_playback.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "enemies/enemy_missiles.h"
#include "enemies/fighters.h"
#include "frame/frame_pacing.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/input.h"
#include "frame/launcher.h"
#include "frame/play_scene.h"
#include "frame/sound_table.h"
#include "frame/title.h"
#include "frame/ui_draw.h"
#include "frontend/difficulty.h"
#include "frontend/mode_screen.h"
#include "frontend/replay_files.h"
#include "frontend/replay_record.h"
#include "frontend/replay_save.h"
#include "frontend/settings.h"
#include "kit/files.h"
#include "kit/graphics.h"
#include "kit/input.h"
#include "kit/random.h"
#include "kit/sound.h"
#include "kit/system.h"
#include "player/machine.h"
#include "win32/win32.h"
#include "world/camera.h"
#include "world/events.h"
#include "world/hud.h"
#include "world/messages.h"
#include "world/stage.h"
#include "world/stage_pause.h"
#include "world/stage_scripts.h"
#include "world/vitals.h"

namespace game {

uint8_t replaySkipRequest = 0;
int8_t replaySlot = 0;
uint8_t demoPlaying = 0;
int8_t replayCaptionBlink = 0;
int32_t replayStageListOpen = 0;
int32_t replayPlayMenuExit = 0;

namespace {

constexpr int32_t kLargestPackedActions = 19682;  // all nine counters at 2
constexpr int kDemoListIndex = kReplayListSize - 1;

// The cursor of the last record that held input: a damaged record keeps it.
int16_t lastReplayCursorX = 400;
int16_t lastReplayCursorY = 300;

bool ReadWholeFile(const char* path, std::vector<uint8_t>& out) {
  out.clear();
  int size = kit::GetFileSizeByPath(path);
  if (size < 0) return false;
  int handle = kit::OpenFileHandle(path, 0);
  if (handle == 0) return false;
  out.resize(static_cast<size_t>(size));
  bool ok = size == 0 || kit::ReadFileHandle(out.data(), size, handle) == 0;
  kit::CloseFileHandle(handle);
  return ok;
}

// The built-in demo copied out of the archive into "Replay/demo"; false when it is missing.
bool CopyBuiltInDemo() {
  std::vector<uint8_t> demo;
  // A stale copy left behind would put the demo behind old bytes: start it afresh.
  std::remove(kDemoCopyName);
  if (!ReadWholeFile(kBuiltInDemoName, demo)) return false;
  FILE* copy = std::fopen(kDemoCopyName, "a+b");
  if (copy == nullptr) return false;
  bool ok = demo.empty() || std::fwrite(demo.data(), 1, demo.size(), copy) == demo.size();
  std::fclose(copy);
  return ok;
}

void SetReplayDifficulty(uint8_t code) {
  difficultyCode = code;
  enemyShotSpeed = 8.6;
  lifeRegenFactor = 1.0;
  if (code == 17) {
    fireDelay = 0;
    enemyShotSpeed = 10.6;
    dodgeSkill = 0;
    lifeRegenFactor = 0.5;
  } else if (code == 62) {
    fireDelay = 120;
    enemyShotSpeed = 8.1;
    dodgeSkill = 10;
  } else if (code == 111) {
    fireDelay = 60;
    dodgeSkill = 4;
    lifeRegenFactor = 0.75;
  }
}

void ShowBrokenReplay() {
  kit::ChangeWindowMode(1);
  MessageBoxA(nullptr, "リプレイファイルが破損しています", "", MB_OK);
}

// Reads one 8-byte record; false at the end of the file.
bool ReadRecord(FILE* file, ReplayFrame& out) {
  uint8_t b[8];
  if (std::fread(b, 1, sizeof b, file) != sizeof b) return false;
  out.x = static_cast<int16_t>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
  out.y = static_cast<int16_t>(static_cast<uint16_t>(b[2] | (b[3] << 8)));
  uint32_t a = 0;
  for (int i = 0; i < 4; ++i) a |= static_cast<uint32_t>(b[4 + i]) << (8 * i);
  out.actions = static_cast<int32_t>(a);
  return true;
}

// The offset just after the last marker of stage in the searched part of the file, or -1.
long FindStageMarker(FILE* file, int stage) {
  long found = -1;
  long offset = kReplayHeaderSize;
  if (std::fseek(file, offset, SEEK_SET) != 0) return -1;
  ReplayFrame r{};
  while (offset < kReplayMarkerSearchEnd && ReadRecord(file, r)) {
    offset += 8;
    if (r.x == -stage && r.y == -stage) found = offset;
  }
  return found;
}

void DrawFastForwardArrows() {
  const int xs[3] = {424, 380, 336};
  for (int j = -1; j <= 1; ++j) {
    auto b = static_cast<int8_t>(replayCaptionBlink + 64 * j);
    kit::SetBlendMode(1, 2 * b);
    int x = xs[j + 1];
    kit::DrawTriangleShape(x, 436, x + 40, 456, x, 476, kit::MakeColor(255, 255, 0), 1);
  }
  kit::SetBlendMode(0, 0);
}

}  // namespace

int LoadReplay(int slot, int startStage, int story) {
  // Only the listed entries and the stage tables' ten stages can be played.
  if (slot < 0 || slot >= kReplayListSize || startStage < 1 || startStage > 9) return 0;
  // The values that feed the game's arithmetic are held to what a run can store.
  ReplayListEntry entry = replayList[static_cast<size_t>(slot)];
  BoundReplayListEntry(entry);
  if (scene == 22) SaveLoadoutSettings();

  SetReplayDifficulty(entry.difficulty);
  // A pilot byte outside the two pilots reads as the first.
  character = entry.character > 1 ? 0 : entry.character;
  UnpackLoadoutBits(entry.loadoutBits);

  for (size_t n = 0; n < 10; ++n) {
    replayStageFrames[n] = entry.stageFrames[n];
    replayStageLife[n] = entry.stageLife[n];
    replayStageMissiles[n] = entry.stageMissiles[n];
    replayStageChips[n] = entry.stageChips[n];
    stageScores[n] = entry.stageScores[n];
  }

  bool isDemo = slot == kDemoListIndex;
  std::array<char, 32> path{};
  if (isDemo) {
    replayStageFrames[4] = kDemoStageFourFrames;
    // A missing demo is no damaged file: the demo simply does not start.
    if (!CopyBuiltInDemo()) {
      std::remove(kDemoCopyName);
      return 0;
    }
    std::snprintf(path.data(), path.size(), "%s", kDemoCopyName);
  } else {
    path = ReplayFileName(slot + 1);
  }

  FILE* file = std::fopen(path.data(), "rb");
  if (file == nullptr) {
    // A slot file that has gone since the list was made is reported like a damaged one.
    ShowBrokenReplay();
    return 0;
  }

  long start = kReplayHeaderSize;
  if (startStage != 1 && story != 0) {
    start = FindStageMarker(file, startStage);
    if (start < 0) {
      std::fclose(file);
      ShowBrokenReplay();
      if (isDemo) std::remove(kDemoCopyName);
      return 0;
    }
  }

  // The buffer starts empty, so nothing of an earlier stage or replay is played.
  ClearReplayFrames();
  int loaded = 0;
  if (std::fseek(file, start, SEEK_SET) == 0) {
    ReplayFrame r{};
    while (loaded < kReplayLoadRecords && ReadRecord(file, r)) {
      replayFrames[static_cast<size_t>(loaded)] = r;
      ++loaded;
    }
  }
  // A stage ends at the frames the file really holds when it claims more.
  auto s = static_cast<size_t>(startStage);
  replayStageFrames[s] = std::clamp(replayStageFrames[s], 0, loaded);

  int32_t before = entry.stageScores[s - 1];
  stageScores[0] = (startStage == 1 || before < 0) ? 0 : before;

  std::fclose(file);
  if (isDemo) std::remove(kDemoCopyName);
  lastReplayCursorX = 400;
  lastReplayCursorY = 300;
  return 1;
}

void PlayReplayFrame() {
  ReplayFrame r = kEmptyReplayFrame;
  if (stageFrame >= 0 && stageFrame < kReplayFrameCapacity)
    r = replayFrames[static_cast<size_t>(stageFrame)];
  // A record that holds no input (empty, a marker or damaged) keeps the last cursor and presses
  // nothing; a recorded cursor stays inside the play window.
  if (r.x < 0 || r.y < 0 || r.actions < 0 || r.actions > kLargestPackedActions) {
    mouseX = lastReplayCursorX;
    mouseY = lastReplayCursorY;
    UnpackReplayActions(0, actionKeys);
    return;
  }
  mouseX = std::clamp<int16_t>(r.x, 10, 790);
  mouseY = std::clamp<int16_t>(r.y, 10, 590);
  lastReplayCursorX = mouseX;
  lastReplayCursorY = mouseY;
  UnpackReplayActions(r.actions, actionKeys);
}

void FindEventCutRecords(int32_t frame, int32_t& first, int32_t& end) {
  first = 0;
  end = 0;
  int32_t i = 0;
  while (i < kReplayFrameCapacity && replayFrames[static_cast<size_t>(i)].x >= 0) ++i;
  // The event records follow the stage's frames up to the next marker or the end of the file.
  for (; i < kReplayFrameCapacity; ++i) {
    const ReplayFrame& r = replayFrames[static_cast<size_t>(i)];
    if (r.x != kEventRecordTag) return;
    if (r.y != 0 || r.actions != frame) continue;
    int32_t j = i + 1;
    while (j < kReplayFrameCapacity && replayFrames[static_cast<size_t>(j)].x == kEventRecordTag &&
           replayFrames[static_cast<size_t>(j)].y == 1)
      ++j;
    first = i + 1;
    end = j;
    return;
  }
}

void CheckReplayStageEnd(int stage, int abort) {
  int32_t end = stage >= 0 && stage < 10 ? replayStageFrames[static_cast<size_t>(stage)] : 0;
  if (stageFrame < end && abort == 0) return;
  fadeMode = 3;
  StepFade();
  if (fadeLevel > 120) {
    ReturnToTitle(scene);
    return;
  }
  if (fadeLevel >= 110) hudVisible = 0;
}

void RunReplayScene() {
  if (kit::GetScreenColorBits() != 32) kit::SetScreenMode(800, 600, 32, 60);
  PollInput();
  bool fastForward = false;
  if (demoPlaying) {
    actionKeys.dash = 0;
    actionKeys.pause = 0;
    if (actionKeys.leftClick != 0 || actionKeys.rightClick != 0) replaySkipRequest = 1;
  } else if (actionKeys.dash != 0) {
    fastForward = true;
    fastForwardFlip = 1;
    frameLengthMs = 3;
    frameSleepMs = 2;
  }
  if (!fastForward) {
    fastForwardFlip = 0;
    if (frameStretchRequest == 0) {
      frameLengthMs = 17;
      frameSleepMs = 16;
    }
  }
  OpenPauseDialog();
  bool updated = false;
  if (!pauseOpen) {
    updated = true;
    PlayReplayFrame();
    TickFrameCounters();
    ScrollCamera(scrollVelX, scrollVelY, tick6 % 2);
    UpdateGameObjects();
    CheckReplayStageEnd(stageNumber, replaySkipRequest);
    if (scene != 22) return;  // the replay has ended and the title side is loaded
    if (eventRequest) {
      eventReturnScene = scene;
      scene = 21;
      eventTimer = -120;
      ResetMessageSlots();
    }
  }
  // A paused frame's drawing takes no random numbers from the stage: the pause is not recorded.
  kit::RandomState beforeDraw{};
  if (!updated) kit::SaveRandomState(&beforeDraw);
  DrawGameScreen(TruncToInt(cameraX - 400), TruncToInt(cameraY - 300), actionKeys.fullMap);
  if (!updated) kit::RestoreRandomState(beforeDraw);

  replayCaptionBlink = static_cast<int8_t>(replayCaptionBlink + 3);
  if (replayCaptionBlink > 0) {
    DrawGradientText(320, 400, demoPlaying ? "DEMO PLAY" : "REPLAY MODE",
                     kit::MakeColor(255, 182, 122), 255);
    kit::SetClipRect(100, 20, 700, 580);
  }
  int x = 0;
  int y = 0;
  kit::GetMousePosition(&x, &y);
  DrawReticleCursor(std::clamp(x, 0, 800), std::clamp(y, 0, 600), 100);
  if (fastForward) DrawFastForwardArrows();
}

int FindNextReplaySlot() {
  int from = demoRotation > 20 ? 20 : demoRotation;
  for (int i = std::max(from, 0); i <= 20; ++i) {
    if (replayList[static_cast<size_t>(i)].used) return i;
  }
  return 20;
}

int BeginReplayPlayback(int slot, int stage) {
  const ReplayListEntry& e = replayList[static_cast<size_t>(slot)];
  replaySlot = static_cast<int8_t>(slot);
  stageNumber = stage;
  for (size_t i = 1; i < 10; ++i) stageScores[i] = -1;
  stageScores[0] = 0;
  stageScores[static_cast<size_t>(stage)] = 0;
  storyMode = e.story;
  scene = 22;
  shieldBreakCount = 0;
  missilesEvaded = 0;
  missilesShotDown = 0;
  chips = 0;
  return LoadReplay(slot, stage, storyMode);
}

void StartDemoPlay() {
  ScanReplayFiles();
  int index = kDemoListIndex;
  int start = 2;
  if (demoRotation >= 0) {
    if (demoRotation > 20) demoRotation = 0;
    index = FindNextReplaySlot();
    const ReplayListEntry& e = replayList[static_cast<size_t>(index)];
    start = 2;
    // The demo starts on the first stage that scored above 0.
    for (int k = 1; k <= 7; ++k) {
      if (e.stageScores[static_cast<size_t>(k)] > 0) {
        start = k;
        break;
      }
    }
    demoRotation = static_cast<int8_t>(index + 1);
  }
  if (BeginReplayPlayback(index, start)) {
    LoadPlayAssets();
    InitStage(difficultyCode, 1);
    demoPlaying = 1;
    return;
  }
  kit::StopSound(bgmHandle);
  kit::DeleteSound(bgmHandle);
  ResetStage(0, 0);
  kit::SetClipRect(0, 0, 800, 600);
  LoadLoadoutSettings();
  scene = 130;
  nextScene = 130;
  fadeMode = 2;
  InitTitle(0);
}

namespace {

// The centre of stage row k of the play menu's stage list.
double StageRowCentre(int k) { return 250 + 33 * (k - 4.5); }

// The hovered stage row (1..7) whose stage has a recorded result, or 0.
int HoveredStage(const ReplayListEntry& e) {
  if (!(mouseX > 200 && mouseX < 600 && mouseY > 118.5 && mouseY < 381.5)) return 0;
  int row = 0;
  for (int k = 1; k <= 7; ++k) {
    if (mouseY > StageRowCentre(k) - 16) row = k;
  }
  if (row == 0) return 0;
  return e.stageScores[static_cast<size_t>(row)] >= 0 ? row : 0;
}

void StartPlayback(int stage) {
  kit::PlaySoundHandle(seOk, 1, 1);
  kit::DrawImageRotated(400, 300, 1.0, 0.0, loadingImage, 1, 0);
  if (BeginReplayPlayback(replaySlot, stage) == 0) {
    ReturnToTitle(22);
    return;
  }
  LoadPlayAssets();
  InitStage(difficultyCode, 1);
}

}  // namespace

std::string ReplayStageScoreText(const ReplayListEntry& entry, int stage) {
  if (stage < 1 || stage > 7) return {};
  const int32_t score = entry.stageScores[static_cast<size_t>(stage)];
  if (score < 0) return "---------";
  int32_t shown = score;
  // A stage-7 clear is stored one place further. Any other stage's 0 is what the player scored
  // there: it shows as 0, not as the next stage's value (-1 when it was not played).
  const int32_t next = entry.stageScores[static_cast<size_t>(stage + 1)];
  if (score == 0 && stage == 7 && next >= 0) shown = next;
  char text[24];
  std::snprintf(text, sizeof text, "%08d0", shown);
  return text;
}

void RunReplayPlayMenu() {
  if (replayPlayMenuExit != 0) {
    int n = replayPlayMenuExit;
    kit::SetBlendMode(1, 255 - 13 * n);
    kit::DrawImage(0, 0, capturedScreen, 0);
    kit::SetBlendMode(0, 0);
    replayPlayMenuExit = n + 1;
    if (replayPlayMenuExit > 20) {
      replayPlayMenuExit = 0;
      FreeCapturedScreen();
      scene = 130;
    }
    return;
  }
  DrawGlowPanel(-50, 20, 850, 350, 0, 255);
  DrawGlowPanel(10, 390, 790, 580, 0, 255);
  DrawGradientText(50, 26, "リプレイ再生", kit::MakeColor(95, 255, 155), 255);

  int picked = DrawReplaySlotList(replayStageListOpen == 0 ? 1 : 0);
  if (picked >= 0 && replayList[static_cast<size_t>(picked)].used) {
    kit::PlaySoundHandle(seSentak, 1, 1);
    replayStageListOpen = 1;
  }
  if (replayStageListOpen == 0) {
    if (actionKeys.rightClick == 1) {
      replayPlayMenuExit = 1;
      CaptureScreen();
      BeginReplayRecording();
    }
    return;
  }
  // The list only picks slot files; anything else has no stage list.
  if (replaySlot < 0 || replaySlot >= kReplayListSize) {
    replayStageListOpen = 0;
    return;
  }
  const ReplayListEntry& e = replayList[static_cast<size_t>(replaySlot)];
  DrawReplayEntryDetails(replaySlot);
  DrawGlowPanel(200, 100, 600, 400, 0, 255);
  if (replayStageListOpen < 10) ++replayStageListOpen;

  int hovered = HoveredStage(e);
  if (hovered != 0) {
    kit::SetBlendMode(2, 100);
    DrawHighlightBar(260, TruncToInt(StageRowCentre(hovered) - 16), 280, 30);
    kit::SetBlendMode(0, 0);
  }
  for (int k = 1; k <= 7; ++k) {
    int y = TruncToInt(StageRowCentre(k));
    int32_t score = e.stageScores[static_cast<size_t>(k)];
    if (score < 0) kit::SetBlendMode(1, 122);
    kit::DrawImageRotated(300, y, 1.0, 0.0, stageIconImage, 1, 0);
    kit::DrawImageRotated(364, y + 3, 0.75, 0.0, stageNumberCells[static_cast<size_t>(k)], 1, 0);
    kit::SetBlendMode(0, 0);
    DrawGradientText(410, y - 12, ReplayStageScoreText(e, k).c_str(), kit::MakeColor(135, 155, 155),
                     255);
  }
  if (actionKeys.rightClick == 1) {
    kit::PlaySoundHandle(seSentak, 1, 1);
    replayStageListOpen = 0;
  } else if (actionKeys.leftClick == 1 && replayStageListOpen > 8 && hovered != 0) {
    StartPlayback(hovered);
  }
}

// Every global of this file back to its program-start value.
void ResetReplayPlaybackGlobals() {
  replaySkipRequest = 0;
  replaySlot = 0;
  demoPlaying = 0;
  replayCaptionBlink = 0;
  replayStageListOpen = 0;
  replayPlayMenuExit = 0;
  lastReplayCursorX = 400;
  lastReplayCursorY = 300;
}

}  // namespace game
