// Replay playback: loading a saved replay (or the built-in demo) from its list entry and file,
// the replay scene (scene 22) that feeds the recorded input to the play frame with fast-forward
// and pause, the end of a replayed stage, the replay play menu, and the attract demo with its
// rotation over the saved replays.
#pragma once

#include <cstdint>
#include <string>

namespace game {

// At most this many records are read for one playback.
inline constexpr int kReplayLoadRecords = 38932;
// The marker search reads records from offset 200 while the offset is below this.
inline constexpr int kReplayMarkerSearchEnd = 2495664;
// The built-in demo's stage-4 frame count.
inline constexpr int kDemoStageFourFrames = 6000;

// Set by a click during the demo; reset by InitStage.
extern uint8_t replaySkipRequest;
// The list index being played (0..19 the slot files, 20 the built-in demo).
extern int8_t replaySlot;
// 1 while the attract demo plays.
extern uint8_t demoPlaying;
// Raised by 3 every playback frame, wrapping; the caption shows while it is positive.
extern int8_t replayCaptionBlink;
// In the play menu: 0 while a replay is picked, 1..10 frames since its stage list opened.
extern int32_t replayStageListOpen;
// 0, or the frame count of the play menu's exit fade.
extern int32_t replayPlayMenuExit;

// Loads list entry slot's values and the frames of stage startStage; 1 loaded, 0 failed.
int LoadReplay(int slot, int startStage, int story);
// Puts the record at stageFrame in place of the live cursor and recorded action counters.
void PlayReplayFrame();
// The cuts recorded for the event that started at stage frame `frame` of the loaded stage:
// indices [first, end) of replayFrames, each record's action value the scene frame of a cut.
// first == end when the stage holds none.
void FindEventCutRecords(int32_t frame, int32_t& first, int32_t& end);
// Starts the fade-out of a replayed stage at its recorded end (or on abort) and leaves at its end.
void CheckReplayStageEnd(int stage, int abort);
// Scene 22: one playback frame.
void RunReplayScene();
struct ReplayListEntry;
// The score text of stage row `stage` (1..7) in the play menu's stage list: "---------" for a
// stage not played, else "%08d0" of its score.
std::string ReplayStageScoreText(const ReplayListEntry& entry, int stage);
// Starts the playback of list entry slot from stage `stage` as the play menu does: the replay
// scene, that stage's score alone counted, the entry's mode, the play counters cleared, then
// LoadReplay. 1 loaded, 0 failed.
int BeginReplayPlayback(int slot, int stage);
// The play menu (slot list, stage list, start of playback).
void RunReplayPlayMenu();
// The next list entry in use from demoRotation on; 20 (the built-in demo) when none is.
int FindNextReplaySlot();
// The attract demo after title idleness.
void StartDemoPlay();

// Every global of replay_playback.cpp back to its program-start value (see ResetGameState).
void ResetReplayPlaybackGlobals();

}  // namespace game
