#include "frontend/high_scores.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "enemies/enemy_missiles.h"
#include "enemies/fighters.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/launcher.h"
#include "frame/reset_value.h"
#include "frontend/settings.h"
#include "kit/file_replace.h"
#include "kit/system.h"
#include "world/hud.h"

namespace game {

std::array<std::array<HighScoreRow, kHighScoreRows>, 3> highScores{};
uint8_t progress = 0;
int32_t highScoreSlideFrames = 0;

namespace {

void PutWord(uint8_t* at, int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(u >> (8 * i));
}

int32_t GetWord(const uint8_t* at) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(at[i]) << (8 * i);
  return static_cast<int32_t>(u);
}

// The 120 bytes of block d as the file holds them.
void EncodeBlock(int d, uint8_t* out) {
  for (int r = 0; r < kHighScoreRows; ++r) {
    const HighScoreRow& row = highScores[d][r];
    PutWord(out + 4 * r, row.score);
    PutWord(out + 40 + 4 * r, row.packed);
    PutWord(out + 80 + 4 * r, row.missiles);
  }
}

void EncodeHeader(uint8_t* out) {
  out[0] = progress;
  out[1] = 0;
  out[2] = progress;
  out[3] = 0;
}

// The whole file as the table in memory holds it.
std::array<uint8_t, kScoreFileSize> EncodeWholeFile() {
  std::array<uint8_t, kScoreFileSize> bytes{};
  EncodeHeader(bytes.data());
  for (int d = 0; d < 3; ++d) EncodeBlock(d, bytes.data() + 4 + kHighScoreBlockBytes * d);
  return bytes;
}

// Writes `size` bytes at `offset` of the score file. The file is rewritten whole through a
// temporary file, so a write that fails (a full disk) leaves the old file as it was and the table
// lives on in memory. A file that has gone missing or was cut short is written whole from memory
// (what was read at start-up, with the changes since), never patched past its end.
void StoreBytesAt(size_t offset, const uint8_t* data, size_t size) {
  std::array<uint8_t, kScoreFileSize> record = EncodeWholeFile();
  const std::array<uint8_t, kScoreFileSize> fromMemory = record;
  if (kit::ReadRecordOverDefaults(kScoreFileName, record.data(), fromMemory.data(), record.size()) <
      record.size()) {
    record = fromMemory;
  }
  if (offset > record.size() || size > record.size() - offset) return;
  std::memcpy(record.data() + offset, data, size);
  if (!kit::ReplaceFileContents(kScoreFileName, record.data(), record.size()))
    std::fprintf(stderr, "%s: the scores could not be saved\n", kScoreFileName);
}

uint8_t ChoiceBit(uint8_t choice) { return choice != 0 ? 1 : 0; }

}  // namespace

void DecodePackedWord(int32_t packed, HighScoreRow& row) {
  // A negative word only comes from a damaged file: the row's run is unknown (no pilot, stage,
  // date or equipment).
  if (packed < 0) {
    row.character = 2;
    row.stage = 0;
    row.day = 0;
    row.month = 0;
    row.choices = {0, 0, 0};
    return;
  }
  const int32_t p = packed;
  row.character = static_cast<uint8_t>(p % 10);
  row.stage = static_cast<uint8_t>((p / 10) % 10);
  row.day = static_cast<uint8_t>((p / 100) % 100);
  row.month = static_cast<uint8_t>((p / 10000) % 100);
  const int32_t bits = (p / 1000000) % 1000;
  const int c = row.character;
  for (int i = 0; i < 3; ++i) {
    // Only the two pilots own choice bits; any other digit from a damaged file gets none.
    row.choices[i] = c <= 1 ? static_cast<uint8_t>((bits >> (3 * c + i)) & 1) : 0;
  }
}

void DecodeMissileWord(int32_t missiles, HighScoreRow& row) {
  // As for the packed word: a negative word from a damaged file counts as 0.
  const int32_t m = missiles < 0 ? 0 : missiles;
  row.evaded = static_cast<int16_t>(m % 10000);
  row.shotDown = static_cast<int16_t>((m / 10000) % 10000);
}

void LoadHighScores() {
  for (auto& block : highScores) block.fill(HighScoreRow{});
  highScoreSlideFrames = 0;

  FILE* file = std::fopen(kScoreFileName, "rb");
  if (file == nullptr) return;  // no file: every row stays empty
  std::array<uint8_t, kScoreFileSize> bytes{};
  const size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);

  // A short file gives only the words it holds whole; the rest of the rows stay as reset.
  auto have = [got](size_t offset) { return offset + 4 <= got; };
  for (int d = 0; d < 3; ++d) {
    const size_t base = 4 + static_cast<size_t>(kHighScoreBlockBytes) * d;
    for (int r = 0; r < kHighScoreRows; ++r) {
      HighScoreRow& row = highScores[d][r];
      const size_t at = base + 4 * static_cast<size_t>(r);
      if (have(at)) row.score = GetWord(&bytes[at]);
      if (have(at + 40)) {
        row.packed = GetWord(&bytes[at + 40]);
        DecodePackedWord(row.packed, row);
      }
      if (have(at + 80)) {
        row.missiles = GetWord(&bytes[at + 80]);
        DecodeMissileWord(row.missiles, row);
      }
    }
  }
}

void CopyHighScoreRow(int d, int to, int from) { highScores[d][to] = highScores[d][from]; }

void WriteHighScoreRow(int row, int32_t score, int d, int stage, int32_t evaded, int32_t shotDown) {
  if (d < 0 || d > 2 || row < 0 || row >= kHighScoreRows) return;
  HighScoreRow& r = highScores[d][row];
  const int c = character > 1 ? 0 : character;
  kit::DateRecord today;
  kit::GetLocalDateTime(&today);

  r.score = score;
  r.character = static_cast<uint8_t>(c);
  r.stage = static_cast<uint8_t>(stage);
  r.month = static_cast<uint8_t>(today.month);
  r.day = static_cast<uint8_t>(today.day);
  r.choices = {mainShotChoice[c], shieldShotChoice[c], missileChoice[c]};
  r.unused = 0;
  int32_t bits = 0;
  for (int p = 0; p < 2; ++p) {
    bits |= ChoiceBit(mainShotChoice[p]) << (3 * p);
    bits |= ChoiceBit(shieldShotChoice[p]) << (3 * p + 1);
    bits |= ChoiceBit(missileChoice[p]) << (3 * p + 2);
  }
  r.packed = (((bits * 100 + today.month) * 100 + today.day) * 10 + stage) * 10 + c;
  // Each count keeps four digits in the missile word: larger counts are stored as 9999.
  const int32_t e = evaded < 0 ? 0 : (evaded > 9999 ? 9999 : evaded);
  const int32_t s = shotDown < 0 ? 0 : (shotDown > 9999 ? 9999 : shotDown);
  r.missiles = e + s * 10000;
  r.evaded = static_cast<int16_t>(e);
  r.shotDown = static_cast<int16_t>(s);

  std::array<uint8_t, kHighScoreBlockBytes> block{};
  EncodeBlock(d, block.data());
  StoreBytesAt(4 + kHighScoreBlockBytes * d, block.data(), block.size());
}

void InsertHighScore(int32_t score, int stage) {
  const int d = GetDifficultyClass();
  int place = 0;
  while (place < kHighScoreRows && highScores[d][place].score >= score) ++place;
  if (place == kHighScoreRows) return;
  for (int r = kHighScoreRows - 1; r > place; --r) CopyHighScoreRow(d, r, r - 1);
  WriteHighScoreRow(place, score, d, stage, missilesEvaded, missilesShotDown);
}

void SaveStageProgress(int stage) {
  if (stage < 1 || stage > 7 || stage <= progress) return;
  if (GetDifficultyClass() == 0 && stage == 7) return;
  progress = static_cast<uint8_t>(stage);
  std::array<uint8_t, 4> header{};
  EncodeHeader(header.data());
  StoreBytesAt(0, header.data(), header.size());
}

int FormatPath64(char (&buffer)[64], const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return n;
}

int FormatNumber20(char (&buffer)[20], const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return n;
}

// Every global of this file back to its program-start value.
void ResetHighScoresGlobals() {
  ResetToDefault(highScores);
  progress = 0;
  highScoreSlideFrames = 0;
}

}  // namespace game
