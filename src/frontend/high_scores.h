// The score file "TVscore.dat" (364 bytes, little-endian, in the working folder) and the table it
// holds: for each difficulty the ten best story-mode runs, plus the highest story stage cleared.
// Byte 0 the progress, bytes 1..3 written as 0, progress, 0; then for difficulty index d at
// 4 + 120 d: ten scores, ten packed words, ten missile words (32-bit each).
#pragma once

#include <array>
#include <cstdint>

namespace game {

// One row of the table. A score of 0 or below marks an empty row.
struct HighScoreRow {
  int32_t score = -1;
  // ((((bits * 100 + month) * 100 + day) * 10 + stage) * 10 + character), bits the six loadout
  // choices of both pilots (bits 0..2 pilot 0, 3..5 pilot 1).
  int32_t packed = 0;
  // evaded + shot down * 10000.
  int32_t missiles = 0;
  int16_t evaded = 0;
  int16_t shotDown = 0;
  // Main-shot, shield-shot and missile choice of the row's pilot.
  std::array<uint8_t, 3> choices{};
  uint8_t unused = 0;
  // Stage reached, 8 when the story was completed.
  uint8_t stage = 0xFF;
  uint8_t day = 0xFF;
  uint8_t month = 0xFF;
  // 0 "Vovizer", 1 "Duva" (2 for a row never loaded).
  uint8_t character = 2;
};

inline constexpr int kHighScoreRows = 10;
inline constexpr int kHighScoreBlockBytes = 120;

// By difficulty index (0 EASY, 1 NORMAL, 2 HARD), best first.
extern std::array<std::array<HighScoreRow, kHighScoreRows>, 3> highScores;
// Highest story stage cleared, 0..7 (read at start-up by LoadSettings).
extern uint8_t progress;
// Frames left of a page slide on the high-score screen.
extern int32_t highScoreSlideFrames;

// The fields a packed word and a missile word hold.
void DecodePackedWord(int32_t packed, HighScoreRow& row);
void DecodeMissileWord(int32_t missiles, HighScoreRow& row);

// Resets the table and reads the three blocks of the file.
void LoadHighScores();
// Stores a story-mode score of the current difficulty in its place, if it makes the ten.
void InsertHighScore(int32_t score, int stage);
// Fills a row from the current run and rewrites block d of the file.
void WriteHighScoreRow(int row, int32_t score, int d, int stage, int32_t evaded, int32_t shotDown);
// Copies every field of row `from` over row `to` in block d.
void CopyHighScoreRow(int d, int to, int from);
// Raises the progress to a cleared stage 1..7 (EASY never records stage 7) and writes bytes 0..3.
void SaveStageProgress(int stage);

// Formatted print into a buffer of 64 (paths) or 20 (counters) characters: the text is cut to
// fit, always ends with a NUL, and never runs past the buffer. The length the whole text would
// have (as snprintf reports it).
int FormatPath64(char (&buffer)[64], const char* format, ...) __attribute__((format(printf, 2, 3)));
int FormatNumber20(char (&buffer)[20], const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Every global of high_scores.cpp back to its program-start value (see ResetGameState).
void ResetHighScoresGlobals();

}  // namespace game
