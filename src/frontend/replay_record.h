// The replay recorder: the frame buffer of the running stage (cursor and the nine recorded
// action counters per frame), the per-run bookkeeping of every stage's length and start values,
// and the temporary file "Replay/Ttemp" that collects the finished stages of a run.
#pragma once

#include <array>
#include <cstdint>

#include "frame/input.h"

namespace game {

// One recorded frame; the same 8 bytes in memory and in files (little-endian).
// {-1, -1, -1} is an empty record, {-n, -n, -n} the marker in front of stage n's frames.
struct ReplayFrame {
  int16_t x;
  int16_t y;
  int32_t actions;
};
static_assert(sizeof(ReplayFrame) == 8);

inline constexpr int kReplayFrameCapacity = 39000;
inline constexpr ReplayFrame kEmptyReplayFrame{-1, -1, -1};
inline constexpr const char* kReplayTempFileName = "Replay/Ttemp";

// Indexed by stageFrame; emptied at the start of every recorded stage.
extern std::array<ReplayFrame, kReplayFrameCapacity> replayFrames;

// The moments the event conversations of the recorded stage were cut short by a click or Ctrl,
// which the frames do not hold. They follow the stage's frames in files, before its marker:
// {kEventRecordTag, 0, stageFrame} where an event starts, then {kEventRecordTag, 1, n} for each
// cut made on frame n of that event's scene. Their negative x keeps them out of every reader's
// frames and markers.
inline constexpr int16_t kEventRecordTag = -21;
inline constexpr int kEventRecordCapacity = 512;
extern std::array<ReplayFrame, kEventRecordCapacity> eventRecords;
extern int32_t eventRecordCount;

// The last stage whose result was recorded.
extern uint8_t replayLastStage;
// By stage number: the frame count at which that stage's recording ends.
extern std::array<int32_t, 10> replayStageFrames;
// By stage number: life, chips and missileStock at the start of that stage (index 0 never set).
extern std::array<int32_t, 10> replayStageLife;
extern std::array<int32_t, 10> replayStageChips;
extern std::array<uint8_t, 10> replayStageMissiles;

// The nine recorded counters in base 3, aim the highest digit and main shot the lowest:
// (((((((aim*3 + reload)*3 + rollRight)*3 + rollLeft)*3 + dash)*3 + missile)*3 + shieldBash)*3
// + shieldShot)*3 + mainShot.
int32_t PackReplayActions(const ActionKeyState& keys);
// The inverse: sets the nine recorded counters of keys from a packed value (the others stay).
void UnpackReplayActions(int32_t packed, ActionKeyState& keys);

// Start of a run: bookkeeping cleared, every frame record empty, the temporary file deleted (or
// else emptied). A temporary file that keeps bytes of an earlier run all the same (one that may
// only be appended to, or a folder of that name) marks the run lost from its start
// (kReplayFileTorn).
void BeginReplayRecording();
// Every frame record empty, no event record.
void ClearReplayFrames();
// The record at stageFrame = {mouseX, mouseY, packed actionKeys}.
void RecordReplayFrame();
// Notes an event starting at stage frame; false when no cut of it could be noted.
bool RecordEventStart(int32_t frame);
// Notes a cut on frame n of the running event's scene; false (the cut is not to be made) when the
// records are full.
bool RecordEventCut(int32_t sceneFrame);
// A stage of the run ended after frames frames: its length, last stage and score; a high-score
// row in story mode outside replays unless noHighScore is set.
void RecordStageResult(int32_t frames, int noHighScore, int stageOffset);
// Nonzero once a stage's frames could not be written to the temporary file (a full disk): the run
// can no longer be saved whole. kReplayStageNotWritten when the file was cut back to the stages it
// held whole, kReplayFileTorn when it could not be and holds part of a record, or still held an
// earlier run's bytes at the start (kReplayFileTorn is never lowered to kReplayStageNotWritten).
// Set or cleared by BeginReplayRecording.
inline constexpr uint8_t kReplayStageNotWritten = 1;
inline constexpr uint8_t kReplayFileTorn = 2;
extern uint8_t replayRecordingLost;
// 1 once SaveReplay has appended the run's last stage to the temporary file, so that a save tried
// again after a failure does not append it twice. Cleared by BeginReplayRecording.
extern uint8_t replayLastStageFlushed;

// Appends the buffered frames, the event records and the marker of stage nextStage to the
// temporary file, stores the start values of nextStage, and empties the buffer. False when the
// file could not be opened or written whole (every write, the flush and the close are checked):
// the file is cut back to what it held before, the buffer is kept and replayRecordingLost is set
// (to kReplayFileTorn when the cut fails).
bool FlushReplayFrames(int nextStage);

// Every global of replay_record.cpp back to its program-start value (see ResetGameState).
void ResetReplayRecordGlobals();

}  // namespace game
