// Replay files: the 200-byte header, saving a run into "Replay/Tre%02d.rpl" (header, then the
// temporary file's frames), and the scan that lists the saved replays and the built-in demo.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "kit/system.h"

namespace game {

// The version written into replay files; 104 reads "ver 1.04h".
extern const uint8_t gameVersion;

inline constexpr uint16_t kReplayMagic = 0x0DD0;
inline constexpr int kReplayHeaderSize = 200;
inline constexpr int kReplaySlotCount = 20;
// Entries 0..19 the files numbered 01..20, entry 20 the built-in demo.
inline constexpr int kReplayListSize = 21;
inline constexpr const char* kBuiltInDemoName = "RES\\demo.rpl";
inline constexpr const char* kDemoCopyName = "Replay/demo";

// The header fields in file order (offsets in the comments).
struct ReplayHeader {
  uint16_t magic = kReplayMagic;       // 0
  uint8_t version = 0;                 // 2
  std::array<char, 16> title{};        // 3, CP932, NUL-terminated
  uint8_t difficulty = 0;              // 19
  uint8_t lastStage = 0;               // 20
  uint8_t story = 0;                   // 21
  std::array<int32_t, 10> scores{};    // 22
  uint8_t month = 0;                   // 62
  uint8_t day = 0;                     // 63
  uint8_t character = 0;               // 64
  uint8_t loadoutBits = 0;             // 65
  std::array<int32_t, 10> frames{};    // 66
  std::array<int16_t, 10> life{};      // 106 + 5n
  std::array<uint8_t, 10> missiles{};  // 108 + 5n
  std::array<int16_t, 10> chips{};     // 109 + 5n
                                       // 156..199 zero
};

std::array<uint8_t, kReplayHeaderSize> EncodeReplayHeader(const ReplayHeader& header);
ReplayHeader DecodeReplayHeader(const std::array<uint8_t, kReplayHeaderSize>& bytes);

// One listed replay.
struct ReplayListEntry {
  std::array<int32_t, 10> stageScores{};
  std::array<int32_t, 10> stageFrames{};
  std::array<int16_t, 10> stageLife{};
  std::array<int16_t, 10> stageChips{};
  uint8_t loadoutBits = 0;
  // Bits 0..5 of loadoutBits, one per byte (0xFF cleared).
  std::array<uint8_t, 6> loadoutChoices{};
  uint8_t used = 0;
  uint8_t lastStage = 0;
  uint8_t story = 0;
  uint8_t difficulty = 0;
  uint8_t day = 0;
  uint8_t month = 0;
  // The title as UTF-8 (stored in CP932 in the file: 15 bytes and a NUL there).
  std::array<char, 48> title{};
  uint8_t character = 0xFF;
  std::array<uint8_t, 10> stageMissiles{};
};
extern std::array<ReplayListEntry, kReplayListSize> replayList;

// The title typed in the save menu, UTF-8, NUL-terminated; saved as at most 15 CP932 bytes.
extern std::array<char, 48> replayTitle;
// The local date read when saving.
extern kit::DateRecord nowDate;

// The path of replay file k (1..20): "Replay/Tre%02d.rpl".
std::array<char, 32> ReplayFileName(int fileNumber);

// Saves the run into replay file k (1..20): the header, the last stage's frames appended to the
// temporary file, then the temporary file's contents from offset 200.
// 1 when the file was written whole, 0 when it was not (it could not be created or written, or a
// stage of the run was lost on its way to the temporary file): nothing is saved then, the slot
// keeps what it held, and the run's recording stays for another try.
int SaveReplay(int fileNumber);

void ClearReplayListEntry(int index);
// Holds the stored values that feed the game's arithmetic to what a run can store: a stage score
// none (-1) or 0..kScoreLimit, a frame count 0..kReplayFrameCapacity, a start life 0..the pilot's
// full life, chips from 0, a missile stock up to 99.
void BoundReplayListEntry(ReplayListEntry& entry);
void DecodeReplayLoadoutBits(uint8_t bits, int index);
// Lists the replay files 01..20 of this version and the built-in demo into replayList.
void ScanReplayFiles();

// Every global of replay_files.cpp back to its program-start value (see ResetGameState).
void ResetReplayFilesGlobals();

}  // namespace game
