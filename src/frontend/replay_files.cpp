#include "frontend/replay_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "enemies/fighters.h"
#include "frame/globals.h"
#include "frame/reset_value.h"
#include "frontend/replay_playback.h"
#include "frontend/replay_record.h"
#include "frontend/settings.h"
#include "kit/cp932.h"
#include "kit/file_replace.h"
#include "kit/files.h"
#include "win32/win32.h"
#include "world/hud.h"
#include "world/vitals.h"

namespace game {

const uint8_t gameVersion = 104;
std::array<ReplayListEntry, kReplayListSize> replayList{};
std::array<char, 48> replayTitle{};
kit::DateRecord nowDate{};

namespace {

void Put16(uint8_t* out, uint16_t v) {
  out[0] = static_cast<uint8_t>(v & 0xFF);
  out[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* out, int32_t v) {
  auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>((u >> (8 * i)) & 0xFF);
}

uint16_t Get16(const uint8_t* in) { return static_cast<uint16_t>(in[0] | (in[1] << 8)); }

int32_t Get32(const uint8_t* in) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(in[i]) << (8 * i);
  return static_cast<int32_t>(u);
}

// Reads a whole file through the kit's file layer; false when it cannot be read.
bool ReadWholeFile(const char* path, std::vector<uint8_t>& out) {
  out.clear();
  int size = kit::GetFileSizeByPath(path);
  // A missing file reports -1: nothing is read then.
  if (size < 0) return false;
  int handle = kit::OpenFileHandle(path, 0);
  if (handle == 0) return false;
  out.resize(static_cast<size_t>(size));
  bool ok = size == 0 || kit::ReadFileHandle(out.data(), size, handle) == 0;
  kit::CloseFileHandle(handle);
  if (!ok) out.clear();
  return ok;
}

void FillEntry(ReplayListEntry& e, const ReplayHeader& h) {
  std::array<char, 16> raw = h.title;
  // A title without its NUL ends at the field's last byte.
  raw[15] = '\0';
  std::string utf8 = kit::Cp932ToUtf8(std::string_view(raw.data()));
  // 15 CP932 bytes take at most 45 bytes of UTF-8, so the whole title fits.
  size_t n = std::min(utf8.size(), e.title.size() - 1);
  e.title.fill('\0');
  std::memcpy(e.title.data(), utf8.data(), n);
  e.used = 1;
  e.difficulty = h.difficulty;
  e.lastStage = h.lastStage;
  e.story = h.story;
  e.stageScores = h.scores;
  e.month = h.month;
  e.day = h.day;
  e.character = h.character;
  e.loadoutBits = h.loadoutBits;
  e.stageFrames = h.frames;
  e.stageLife = h.life;
  e.stageMissiles = h.missiles;
  e.stageChips = h.chips;
  // A file from outside may hold anything: the list keeps only values a run can make.
  BoundReplayListEntry(e);
}

}  // namespace

std::array<uint8_t, kReplayHeaderSize> EncodeReplayHeader(const ReplayHeader& h) {
  std::array<uint8_t, kReplayHeaderSize> b{};
  Put16(&b[0], h.magic);
  b[2] = h.version;
  std::memcpy(&b[3], h.title.data(), 16);
  b[19] = h.difficulty;
  b[20] = h.lastStage;
  b[21] = h.story;
  for (int i = 0; i < 10; ++i) Put32(&b[22 + 4 * i], h.scores[static_cast<size_t>(i)]);
  b[62] = h.month;
  b[63] = h.day;
  b[64] = h.character;
  b[65] = h.loadoutBits;
  for (int i = 0; i < 10; ++i) Put32(&b[66 + 4 * i], h.frames[static_cast<size_t>(i)]);
  for (int i = 0; i < 10; ++i) {
    auto n = static_cast<size_t>(i);
    Put16(&b[106 + 5 * n], static_cast<uint16_t>(h.life[n]));
    b[108 + 5 * n] = h.missiles[n];
    Put16(&b[109 + 5 * n], static_cast<uint16_t>(h.chips[n]));
  }
  return b;
}

ReplayHeader DecodeReplayHeader(const std::array<uint8_t, kReplayHeaderSize>& b) {
  ReplayHeader h;
  h.magic = Get16(&b[0]);
  h.version = b[2];
  std::memcpy(h.title.data(), &b[3], 16);
  h.difficulty = b[19];
  h.lastStage = b[20];
  h.story = b[21];
  for (size_t i = 0; i < 10; ++i) h.scores[i] = Get32(&b[22 + 4 * i]);
  h.month = b[62];
  h.day = b[63];
  h.character = b[64];
  h.loadoutBits = b[65];
  for (size_t i = 0; i < 10; ++i) h.frames[i] = Get32(&b[66 + 4 * i]);
  for (size_t n = 0; n < 10; ++n) {
    h.life[n] = static_cast<int16_t>(Get16(&b[106 + 5 * n]));
    h.missiles[n] = b[108 + 5 * n];
    h.chips[n] = static_cast<int16_t>(Get16(&b[109 + 5 * n]));
  }
  return h;
}

std::array<char, 32> ReplayFileName(int fileNumber) {
  std::array<char, 32> name{};
  std::snprintf(name.data(), name.size(), "Replay/Tre%02d.rpl", fileNumber);
  return name;
}

int SaveReplay(int fileNumber) {
  // Only the twenty replay slots are saved into.
  if (fileNumber < 1 || fileNumber > kReplaySlotCount) return 0;
  // A run whose stages could not all be written to the temporary file (a full disk during play)
  // cannot be saved whole: no replay is made of it.
  if (replayRecordingLost != 0) return 0;
  // The file is written beside the old one and put in place once whole: a save that fails (a full
  // disk) keeps whatever the slot held before.
  kit::FileReplacement file;
  // A replay file that cannot be created is not saved; the run's recording stays as it was.
  if (!file.Open(ReplayFileName(fileNumber).data())) return 0;

  ReplayHeader h;
  h.version = gameVersion;
  replayTitle.back() = '\0';
  // The title is stored in CP932, at most 15 bytes so its NUL always fits the field.
  std::string title = kit::Utf8ToCp932(kit::CutAtCp932Bytes(replayTitle.data(), 15));
  std::memcpy(h.title.data(), title.data(), std::min<size_t>(title.size(), 15));
  h.difficulty = difficultyCode;
  h.lastStage = replayLastStage;
  h.story = storyMode;
  h.scores = stageScores;
  kit::GetLocalDateTime(&nowDate);
  h.month = static_cast<uint8_t>(nowDate.month);
  h.day = static_cast<uint8_t>(nowDate.day);
  h.character = character;
  h.loadoutBits = loadoutBits;
  h.frames = replayStageFrames;
  for (size_t n = 0; n < 10; ++n) {
    h.life[n] = static_cast<int16_t>(replayStageLife[n]);
    h.missiles[n] = replayStageMissiles[n];
    h.chips[n] = static_cast<int16_t>(replayStageChips[n]);
  }
  std::array<uint8_t, kReplayHeaderSize> bytes = EncodeReplayHeader(h);
  if (!file.Write(bytes.data(), bytes.size())) return 0;

  // The last stage goes into the temporary file once; a save tried again finds it there.
  if (replayLastStageFlushed == 0) {
    if (!FlushReplayFrames(replayLastStage + 1)) {
      // Nothing is lost yet when the file was cut back: the frames wait in the buffer for another
      // try. A file left holding a torn record stays lost.
      if (replayRecordingLost == kReplayStageNotWritten) replayRecordingLost = 0;
      return 0;
    }
    replayLastStageFlushed = 1;
  }

  // A body that cannot be read whole would make a replay of its header alone: not saved.
  std::vector<uint8_t> body;
  if (!ReadWholeFile(kReplayTempFileName, body) || body.empty()) return 0;
  if (!file.Write(body.data(), body.size())) return 0;
  // A save that could not be completed reports failure and leaves the old slot file.
  return file.Commit() ? 1 : 0;
}

void ClearReplayListEntry(int index) {
  if (index < 0 || index >= kReplayListSize) return;
  ReplayListEntry& e = replayList[static_cast<size_t>(index)];
  for (size_t i = 1; i < 10; ++i) {
    e.stageScores[i] = -1;
    e.stageLife[i] = 0;
  }
  e.stageFrames.fill(0);
  e.title.fill('\0');
  e.lastStage = 0;
  e.used = 0;
  e.story = 0;
  e.difficulty = 0;
  e.loadoutBits = 0;
  e.loadoutChoices.fill(0xFF);
  e.character = 0xFF;
}

void BoundReplayListEntry(ReplayListEntry& e) {
  const int32_t fullLife = maxLifeByCharacter[e.character == 1 ? 1 : 0];
  for (size_t n = 0; n < 10; ++n) {
    int32_t score = e.stageScores[n];
    e.stageScores[n] = score < 0 ? -1 : std::min(score, kScoreLimit);
    e.stageFrames[n] = std::clamp(e.stageFrames[n], 0, kReplayFrameCapacity);
    e.stageLife[n] = static_cast<int16_t>(std::clamp<int32_t>(e.stageLife[n], 0, fullLife));
    e.stageChips[n] = std::max<int16_t>(e.stageChips[n], 0);
    e.stageMissiles[n] = std::min<uint8_t>(e.stageMissiles[n], 99);
  }
}

void DecodeReplayLoadoutBits(uint8_t bits, int index) {
  if (index < 0 || index >= kReplayListSize) return;
  ReplayListEntry& e = replayList[static_cast<size_t>(index)];
  for (size_t i = 0; i < 6; ++i) e.loadoutChoices[i] = static_cast<uint8_t>((bits >> i) & 1);
}

void ScanReplayFiles() {
  demoPlaying = 0;
  for (int i = 0; i < kReplayListSize; ++i) ClearReplayListEntry(i);

  for (int k = 1; k <= kReplayListSize; ++k) {
    std::array<char, 32> path{};
    if (k <= kReplaySlotCount) {
      path = ReplayFileName(k);
      if (!PathFileExistsA(path.data())) continue;
    } else {
      std::vector<uint8_t> demo;
      // A stale copy left behind would put the demo behind old bytes: start it afresh.
      std::remove(kDemoCopyName);
      // A copy that cannot be written whole is not made at all.
      if (ReadWholeFile(kBuiltInDemoName, demo)) kit::ReplaceFileContents(kDemoCopyName, demo);
      std::snprintf(path.data(), path.size(), "%s", kDemoCopyName);
    }

    if (FILE* file = std::fopen(path.data(), "rb")) {
      std::array<uint8_t, kReplayHeaderSize> bytes{};
      // A file too short to hold the whole header is not listed.
      bool whole = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
      std::fclose(file);
      if (whole) {
        ReplayHeader h = DecodeReplayHeader(bytes);
        bool listed = h.magic == kReplayMagic && (h.version == gameVersion || k == kReplayListSize);
        if (listed) {
          FillEntry(replayList[static_cast<size_t>(k - 1)], h);
          DecodeReplayLoadoutBits(h.loadoutBits, k - 1);
        }
      }
    }
    if (k == kReplayListSize) std::remove(kDemoCopyName);
  }
}

// Every global of this file back to its program-start value.
void ResetReplayFilesGlobals() {
  ResetToDefault(replayList);
  ResetToDefault(replayTitle);
  nowDate = {};
}

}  // namespace game
