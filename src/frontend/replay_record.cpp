#include "frontend/replay_record.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "enemies/fighters.h"
#include "frame/globals.h"
#include "frame/reset_value.h"
#include "frontend/high_scores.h"
#include "player/missiles.h"
#include "world/hud.h"
#include "world/vitals.h"

namespace game {

// Empty from the start, so a flush before the first recorded stage writes only its marker.
std::array<ReplayFrame, kReplayFrameCapacity> replayFrames = [] {
  std::array<ReplayFrame, kReplayFrameCapacity> frames{};
  frames.fill(kEmptyReplayFrame);
  return frames;
}();
std::array<ReplayFrame, kEventRecordCapacity> eventRecords{};
int32_t eventRecordCount = 0;
uint8_t replayLastStage{};
std::array<int32_t, 10> replayStageFrames{};
std::array<int32_t, 10> replayStageLife{};
std::array<int32_t, 10> replayStageChips{};
std::array<uint8_t, 10> replayStageMissiles{};
uint8_t replayRecordingLost = 0;
uint8_t replayLastStageFlushed = 0;

namespace {

void WriteLe16(uint8_t* out, int16_t v) {
  auto u = static_cast<uint16_t>(v);
  out[0] = static_cast<uint8_t>(u & 0xFF);
  out[1] = static_cast<uint8_t>(u >> 8);
}

void WriteLe32(uint8_t* out, int32_t v) {
  auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>((u >> (8 * i)) & 0xFF);
}

bool WriteFrame(FILE* file, const ReplayFrame& frame) {
  uint8_t bytes[8];
  WriteLe16(bytes, frame.x);
  WriteLe16(bytes + 2, frame.y);
  WriteLe32(bytes + 4, frame.actions);
  return std::fwrite(bytes, 1, sizeof bytes, file) == sizeof bytes;
}

}  // namespace

int32_t PackReplayActions(const ActionKeyState& keys) {
  int32_t v = keys.aim;
  v = v * 3 + keys.reload;
  v = v * 3 + keys.rollRight;
  v = v * 3 + keys.rollLeft;
  v = v * 3 + keys.dash;
  v = v * 3 + keys.missile;
  v = v * 3 + keys.shieldBash;
  v = v * 3 + keys.shieldShot;
  v = v * 3 + keys.mainShot;
  return v;
}

void UnpackReplayActions(int32_t packed, ActionKeyState& keys) {
  auto digit = [&packed]() {
    auto d = static_cast<uint8_t>(packed % 3);
    packed /= 3;
    return d;
  };
  keys.mainShot = digit();
  keys.shieldShot = digit();
  keys.shieldBash = digit();
  keys.missile = digit();
  keys.dash = digit();
  keys.rollLeft = digit();
  keys.rollRight = digit();
  keys.reload = digit();
  keys.aim = digit();
}

void ClearReplayFrames() {
  replayFrames.fill(kEmptyReplayFrame);
  eventRecordCount = 0;
}

void BeginReplayRecording() {
  replayLastStage = 0;
  replayStageFrames.fill(0);
  replayStageLife.fill(0);
  replayStageChips.fill(0);
  replayStageMissiles.fill(0);
  replayRecordingLost = 0;
  replayLastStageFlushed = 0;
  ClearReplayFrames();
  // Nothing of an earlier run may stay in the temporary file, or this run's stages would be
  // appended behind it: the file is removed, or else cut to nothing. One that keeps bytes all the
  // same (a file that may only be appended to) loses this run from its start.
  if (std::remove(kReplayTempFileName) != 0 && errno != ENOENT) ::truncate(kReplayTempFileName, 0);
  struct stat st {};
  if (::lstat(kReplayTempFileName, &st) == 0) {
    if (!S_ISREG(st.st_mode) || st.st_size != 0) replayRecordingLost = kReplayFileTorn;
  } else if (errno != ENOENT && errno != ENOTDIR) {
    // A file that cannot even be looked at cannot be known to be empty.
    replayRecordingLost = kReplayFileTorn;
  }
}

void RecordReplayFrame() {
  // A stage longer than the buffer is not recorded past its end.
  if (stageFrame < 0 || stageFrame >= kReplayFrameCapacity) return;
  replayFrames[static_cast<size_t>(stageFrame)] = {mouseX, mouseY, PackReplayActions(actionKeys)};
}

bool RecordEventStart(int32_t frame) {
  // A start is kept only with room for at least one cut after it.
  if (eventRecordCount + 2 > kEventRecordCapacity) return false;
  eventRecords[static_cast<size_t>(eventRecordCount++)] = {kEventRecordTag, 0, frame};
  return true;
}

bool RecordEventCut(int32_t sceneFrame) {
  if (eventRecordCount >= kEventRecordCapacity) return false;
  eventRecords[static_cast<size_t>(eventRecordCount++)] = {kEventRecordTag, 1, sceneFrame};
  return true;
}

void RecordStageResult(int32_t frames, int noHighScore, int stageOffset) {
  // The stage tables hold ten entries; a stage number outside them records nothing.
  if (stageNumber < 0 || stageNumber >= 10) return;
  replayLastStage = static_cast<uint8_t>(stageNumber);
  replayStageFrames[static_cast<size_t>(stageNumber)] = frames;
  int scoreIndex = stageNumber + stageOffset;
  if (scoreIndex >= 0 && scoreIndex < 10)
    stageScores[static_cast<size_t>(scoreIndex)] = stageScores[0];
  if (noHighScore == 0 && scene != 22 && storyMode != 0)
    InsertHighScore(stageScores[0], scoreIndex);
}

bool FlushReplayFrames(int nextStage) {
  // The start values of the next stage are kept whether or not the file can be written (the
  // start tables hold stages 0..9).
  if (nextStage >= 0 && nextStage < 10) {
    auto n = static_cast<size_t>(nextStage);
    replayStageMissiles[n] = missileStock;
    replayStageChips[n] = chips;
    replayStageLife[n] = life;
  }
  FILE* file = std::fopen(kReplayTempFileName, "a+b");
  if (file == nullptr) {
    // A run already lost for good stays so.
    replayRecordingLost = std::max(replayRecordingLost, kReplayStageNotWritten);
    return false;  // the frames stay in the buffer
  }
  bool ok = std::fseek(file, 0, SEEK_END) == 0;
  const long before = std::ftell(file);
  ok = ok && before >= 0;
  for (const ReplayFrame& frame : replayFrames) {
    if (frame.x < 0 || !ok) break;
    ok = WriteFrame(file, frame);
  }
  for (int32_t i = 0; i < eventRecordCount && ok; ++i)
    ok = WriteFrame(file, eventRecords[static_cast<size_t>(i)]);
  // Every stage's frames end with the next stage's marker, also when they fill the buffer.
  auto m = static_cast<int16_t>(-nextStage);
  ok = ok && WriteFrame(file, {m, m, -nextStage});
  ok = std::fflush(file) == 0 && ok;
  ok = std::fclose(file) == 0 && ok;
  if (!ok) {
    // A write that failed part-way (a full disk) would leave a stage cut off in the middle of a
    // record: the file goes back to the stages it held whole, and the frames stay in the buffer.
    // A file that cannot be cut back keeps the torn record, and nothing appended after it could
    // be played: the run is lost for good.
    const bool cutBack = before < 0 || ::truncate(kReplayTempFileName, before) == 0;
    replayRecordingLost =
        std::max(replayRecordingLost, cutBack ? kReplayStageNotWritten : kReplayFileTorn);
    return false;
  }
  ClearReplayFrames();
  return true;
}

// Every global of this file back to its program-start value.
void ResetReplayRecordGlobals() {
  replayFrames.fill(kEmptyReplayFrame);
  ResetToDefault(eventRecords);
  eventRecordCount = 0;
  replayLastStage = {};
  ResetToDefault(replayStageFrames);
  ResetToDefault(replayStageLife);
  ResetToDefault(replayStageChips);
  ResetToDefault(replayStageMissiles);
  replayRecordingLost = 0;
  replayLastStageFlushed = 0;
}

}  // namespace game
