/*
 * Tests the high score file and its helpers: loading the score file into the three difficulty
 * blocks of highScores, decoding the packed and missile words of a row, inserting a new score into
 * the block of the current difficulty, saving stage progress, and two bounded formatters. Each
 * file test writes raw bytes into a temporary working folder, calls a loader or writer, then
 * checks the table in memory and the bytes on disk. The fixture fixes the date, pilot, choices and
 * missile counts, so an inserted row's words can be computed by hand. ExpectFileMatchesTable ties
 * the two views together: after any write, each row on disk must equal memory.
 */
#include "frontend/high_scores.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "enemies/enemy_missiles.h"
#include "enemies/fighters.h"
#include "frame/globals.h"
#include "frame/launcher.h"
#include "frame/temp_dir.h"
#include "frontend/settings.h"
#include "kit/headless.h"
#include "kit/system.h"
#include "support/game_test.h"
#include "world/hud.h"

namespace game {
namespace {

using testutil::ReadBytes;
using testutil::WriteBytes;

std::vector<unsigned char> DefaultFile() {
  auto d = DefaultScoreFileBytes();
  return std::vector<unsigned char>(d.begin(), d.end());
}

// Reads four bytes little-endian; bytes.at throws on a file too short for the word instead of
// reading past it. For example, 0x88 0x13 0x00 0x00 gives 5000.
int32_t WordAt(const std::vector<unsigned char>& bytes, size_t offset) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(bytes.at(offset + i)) << (8 * i);
  return static_cast<int32_t>(u);
}

// Each row of every block as the file holds it equals the table in memory.
void ExpectFileMatchesTable(const std::vector<unsigned char>& bytes) {
  ASSERT_EQ(bytes.size(), static_cast<size_t>(kScoreFileSize));
  for (int d = 0; d < 3; ++d) {
    for (int r = 0; r < kHighScoreRows; ++r) {
      // Each block is 120 bytes (ten scores, then ten packed words, then ten missile words) after
      // a 4-byte header. For d = 1, r = 2: score at 132, packed word at 172, missile word at 212.
      const size_t at = 4 + 120 * d + 4 * r;
      EXPECT_EQ(WordAt(bytes, at), highScores[d][r].score) << d << "/" << r;
      EXPECT_EQ(WordAt(bytes, at + 40), highScores[d][r].packed) << d << "/" << r;
      EXPECT_EQ(WordAt(bytes, at + 80), highScores[d][r].missiles) << d << "/" << r;
    }
  }
}

class HighScoreFileTest : public testutil::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    kit::headless::ResetHeadless();
    kit::DateRecord when;
    when.year = 2005;
    when.month = 11;
    when.day = 23;
    kit::headless::SetLocalDateTime(when);
    // Code 0 lands in block 1, the same block as code 3 in the difficulty test below.
    difficultyCode = 0;  // NORMAL
    character = 1;
    // Each choice pair is indexed by pilot, so pilot 0 has main and missile set and pilot 1 has
    // shield and missile set, which gives the bits 53 checked below.
    mainShotChoice = {1, 0};
    shieldShotChoice = {0, 1};
    missileChoice = {1, 1};
    // An inserted row's missile word becomes 37 + 12 * 10000 = 120037.
    missilesEvaded = 37;
    missilesShotDown = 12;
    progress = 0;
  }
  testutil::TempWorkDir dir_;
};

TEST_F(HighScoreFileTest, LoadsLauncherDefault) {
  WriteBytes(kScoreFileName, DefaultFile());
  // Set to a nonzero value so the test shows that loading resets it.
  highScoreSlideFrames = 5;
  LoadHighScores();
  EXPECT_EQ(highScoreSlideFrames, 0);
  const int32_t scores[10] = {5000, 4000, 3000, 2000, 1000, 0, 0, 0, 0, 0};
  const int characters[10] = {1, 0, 1, 0, 1, 0, 0, 0, 0, 0};
  const int evaded[10] = {100, 20, 10, 0, 0, 0, 0, 0, 0, 0};
  const int shotDown[10] = {10, 8, 2, 0, 0, 0, 0, 0, 0, 0};
  for (int d = 0; d < 3; ++d) {
    for (int r = 0; r < 10; ++r) {
      const HighScoreRow& row = highScores[d][r];
      EXPECT_EQ(row.score, scores[r]) << d << "/" << r;
      EXPECT_EQ(row.character, characters[r]) << d << "/" << r;
      EXPECT_EQ(row.stage, 0);
      EXPECT_EQ(row.month, 0);
      EXPECT_EQ(row.day, 0);
      EXPECT_EQ(row.evaded, evaded[r]) << d << "/" << r;
      EXPECT_EQ(row.shotDown, shotDown[r]) << d << "/" << r;
      EXPECT_EQ(row.choices, (std::array<uint8_t, 3>{0, 0, 0}));
    }
  }
}

TEST(HighScoreWords, PackedAndMissileWordsDecode) {
  HighScoreRow row;
  // 13020871 splits from the right: pilot 1, stage 7, day 08, month 02, leaving the bits 13.
  DecodePackedWord(13020871, row);
  EXPECT_EQ(row.month, 2);
  EXPECT_EQ(row.day, 8);
  EXPECT_EQ(row.stage, 7);
  EXPECT_EQ(row.character, 1);
  // bits 13 = 0b001101: pilot 1 owns bits 3..5 → 1, 0, 0.
  EXPECT_EQ(row.choices, (std::array<uint8_t, 3>{1, 0, 0}));
  // The same bits with pilot 0 read bits 0..2 of 0b001101 instead, giving 1, 0, 1.
  DecodePackedWord(13020870, row);
  EXPECT_EQ(row.choices, (std::array<uint8_t, 3>{1, 0, 1}));

  // The low four digits are the evaded count (20); the rest is the shot-down count (8).
  DecodeMissileWord(80020, row);
  EXPECT_EQ(row.evaded, 80020 % 10000);
  EXPECT_EQ(row.shotDown, 8);
}

TEST_F(HighScoreFileTest, InsertFindsItsPlaceInTheBlock) {
  struct Case {
    int32_t score;
    std::optional<int> place;
  };
  // The default NORMAL scores are 5000, 4000, 3000, 2000, 1000 and then zeros, so 3001 goes in
  // below 4000 at row 2 and 1 goes in above the first zero at row 5.
  const Case cases[] = {
      {6000, 0}, {3001, 2},         {3000, 3},  // an equal score stays above the new one
      {1, 5},    {0, std::nullopt},             // not above any of the ten: nothing stored
  };
  for (const Case& c : cases) {
    WriteBytes(kScoreFileName, DefaultFile());
    LoadHighScores();
    // A copy of the whole table, taken so the rows that moved down one place can be compared with
    // their old neighbours.
    const auto before = highScores;
    InsertHighScore(c.score, 4);
    const auto& block = highScores[1];
    if (!c.place) {
      EXPECT_EQ(ReadBytes(kScoreFileName), DefaultFile()) << c.score;
      for (int r = 0; r < 10; ++r) EXPECT_EQ(block[r].score, before[1][r].score) << c.score;
      continue;
    }
    const int p = *c.place;
    for (int r = 0; r < p; ++r) EXPECT_EQ(block[r].packed, before[1][r].packed) << c.score;
    for (int r = p + 1; r < 10; ++r) {
      EXPECT_EQ(block[r].score, before[1][r - 1].score) << c.score << " row " << r;
      EXPECT_EQ(block[r].packed, before[1][r - 1].packed) << c.score << " row " << r;
      EXPECT_EQ(block[r].evaded, before[1][r - 1].evaded) << c.score << " row " << r;
    }
    const HighScoreRow& row = block[p];
    EXPECT_EQ(row.score, c.score);
    EXPECT_EQ(row.character, 1);
    EXPECT_EQ(row.stage, 4);
    EXPECT_EQ(row.month, 11);
    EXPECT_EQ(row.day, 23);
    EXPECT_EQ(row.choices, (std::array<uint8_t, 3>{0, 1, 1}));
    // bits: pilot 0 main + missile (bits 0, 2), pilot 1 shield + missile (bits 4, 5) = 53.
    EXPECT_EQ(row.packed, (((53 * 100 + 11) * 100 + 23) * 10 + 4) * 10 + 1);
    EXPECT_EQ(row.missiles, 37 + 12 * 10000);
    EXPECT_EQ(row.evaded, 37);
    EXPECT_EQ(row.shotDown, 12);
    // Only NORMAL's block changed, and the file holds what memory does.
    EXPECT_EQ(highScores[0][0].score, before[0][0].score);
    EXPECT_EQ(highScores[2][0].score, before[2][0].score);
    const auto bytes = ReadBytes(kScoreFileName);
    ExpectFileMatchesTable(bytes);
    // Reading the file back gives the same row.
    LoadHighScores();
    EXPECT_EQ(highScores[1][p].packed, row.packed);
    EXPECT_EQ(highScores[1][p].choices, row.choices);
    EXPECT_EQ(highScores[1][p].month, 11);
  }
}

TEST_F(HighScoreFileTest, MissileCountsKeepFourDigitsEach) {
  struct Case {
    int32_t evaded, shotDown, storedEvaded, storedShotDown;
  };
  // Each count is clamped to 9999 on its own, so a large shot-down count cannot spill into the
  // evaded digits.
  for (Case c : {Case{9999, 0, 9999, 0}, Case{10000, 3, 9999, 3}, Case{12345, 20000, 9999, 9999}}) {
    WriteBytes(kScoreFileName, DefaultFile());
    LoadHighScores();
    missilesEvaded = c.evaded;
    missilesShotDown = c.shotDown;
    InsertHighScore(9000, 2);
    // The largest stored word is 9999 + 10000 * 9999 = 99999999, which still fits in int32.
    EXPECT_EQ(highScores[1][0].missiles, c.storedEvaded + 10000 * c.storedShotDown) << c.evaded;
    LoadHighScores();
    EXPECT_EQ(highScores[1][0].evaded, c.storedEvaded) << c.evaded;
    EXPECT_EQ(highScores[1][0].shotDown, c.storedShotDown) << c.evaded;
  }
}

TEST_F(HighScoreFileTest, InsertUsesTheBlockOfTheDifficulty) {
  const struct {
    uint8_t code;
    int block;
  } cases[] = {{62, 0}, {17, 2}, {3, 1}};
  for (const auto& c : cases) {
    WriteBytes(kScoreFileName, DefaultFile());
    LoadHighScores();
    difficultyCode = c.code;
    InsertHighScore(9999, 8);
    for (int d = 0; d < 3; ++d) {
      EXPECT_EQ(highScores[d][0].score, d == c.block ? 9999 : 5000) << int(c.code);
    }
    EXPECT_EQ(highScores[c.block][0].stage, 8);
    ExpectFileMatchesTable(ReadBytes(kScoreFileName));
  }
}

TEST_F(HighScoreFileTest, StageProgressRisesAndIsWritten) {
  const struct {
    uint8_t code;
    uint8_t before;
    int stage;
    uint8_t after;
  } cases[] = {
      {0, 0, 1, 1},  {0, 6, 5, 6},  {0, 6, 7, 7}, {62, 6, 7, 6},  // EASY never records stage 7
      {62, 2, 6, 6}, {17, 3, 3, 3}, {0, 0, 0, 0}, {0, 0, 8, 0},
  };
  for (const auto& c : cases) {
    // The file is not loaded first: SaveStageProgress works on the file as it stands and on the
    // progress global.
    WriteBytes(kScoreFileName, DefaultFile());
    difficultyCode = c.code;
    progress = c.before;
    SaveStageProgress(c.stage);
    EXPECT_EQ(progress, c.after) << int(c.code) << " " << int(c.before) << " " << c.stage;
    auto expected = DefaultFile();
    // Progress is stored twice, in bytes 0 and 2. When it does not change, the file must stay
    // identical byte for byte.
    if (c.after != c.before) {
      expected[0] = c.after;
      expected[2] = c.after;
    }
    EXPECT_EQ(ReadBytes(kScoreFileName), expected) << int(c.code) << " " << c.stage;
  }
}

// Damaged, short or vanished score files.
class HighScoreFileRobust : public HighScoreFileTest {};

TEST_F(HighScoreFileRobust, ShortDamagedOrMissingFile) {
  // Short file: the words it holds whole are read, the rest stay empty.
  auto shortFile = DefaultFile();
  // 14 bytes hold the 4-byte header, two whole scores of block 0 and half of the third, so only
  // rows 0 and 1 get a score.
  shortFile.resize(4 + 8 + 2);  // two scores and half of a third
  WriteBytes(kScoreFileName, shortFile);
  LoadHighScores();
  EXPECT_EQ(highScores[0][0].score, 5000);
  EXPECT_EQ(highScores[0][1].score, 4000);
  EXPECT_EQ(highScores[0][2].score, -1);
  EXPECT_EQ(highScores[0][0].character, 2);  // its packed word was cut off
  EXPECT_EQ(highScores[2][9].score, -1);

  // Writing into a short file rewrites it whole from memory.
  InsertHighScore(7000, 2);
  ExpectFileMatchesTable(ReadBytes(kScoreFileName));
  EXPECT_EQ(highScores[1][0].score, 7000);

  // Missing file: every row empty; progress and inserts make a full file again.
  std::filesystem::remove(kScoreFileName);
  LoadHighScores();
  for (const auto& block : highScores)
    for (const auto& row : block) EXPECT_LE(row.score, 0);
  // With no file, saving progress creates a full-size file holding the new progress.
  SaveStageProgress(3);
  EXPECT_EQ(progress, 3);
  auto bytes = ReadBytes(kScoreFileName);
  ASSERT_EQ(bytes.size(), static_cast<size_t>(kScoreFileSize));
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(bytes[2], 3);
  InsertHighScore(100, 1);
  bytes = ReadBytes(kScoreFileName);
  ExpectFileMatchesTable(bytes);
  EXPECT_EQ(bytes[0], 3);

  // Damaged words: a negative packed word is an unknown run (pilot 2, no stage, no date); a
  // negative missile word decodes as zeros, not as wrapped digits.
  auto damaged = DefaultFile();
  // Offset 44 is the packed word of block 0, row 0 (4 + 40), and offset 84 is its missile word;
  // 0xFF bytes make both -1.
  for (int i = 0; i < 4; ++i) {
    damaged[44 + i] = 0xFF;
    damaged[84 + i] = 0xFF;
  }
  // Second row's packed word 9: a pilot digit no pilot has, so no choice bits.
  damaged[48] = 9;
  damaged[49] = damaged[50] = damaged[51] = 0;
  WriteBytes(kScoreFileName, damaged);
  LoadHighScores();
  EXPECT_EQ(highScores[0][0].character, 2);
  EXPECT_EQ(highScores[0][0].stage, 0);
  EXPECT_EQ(highScores[0][0].month, 0);
  EXPECT_EQ(highScores[0][0].evaded, 0);
  EXPECT_EQ(highScores[0][0].shotDown, 0);
  EXPECT_EQ(highScores[0][1].character, 9);
  EXPECT_EQ(highScores[0][1].choices, (std::array<uint8_t, 3>{0, 0, 0}));
}

// The 64- and 20-byte formatters are checked against buffers of exactly those sizes.
TEST(HighScoreFormatRobust, FormatsStayInsideTheirBuffers) {
  // Guard bytes after each buffer catch a write past its end.
  struct {
    char text[64];
    char guard[8];
  } path;
  // Every byte starts as 'x', so any write past text shows up in guard.
  std::memset(&path, 'x', sizeof path);
  const std::string longName(100, 'a');
  // The return value is the full untruncated length, 7 + 100 + 4 = 111, while the buffer keeps 63
  // characters and a NUL.
  EXPECT_EQ(FormatPath64(path.text, "replay/%s.rpy", longName.c_str()), 111);
  EXPECT_EQ(std::strlen(path.text), 63u);
  EXPECT_EQ(std::string(path.guard, 8), std::string(8, 'x'));
  FormatPath64(path.text, "replay/demo%d.rpy", 3);
  EXPECT_STREQ(path.text, "replay/demo3.rpy");

  struct {
    char text[20];
    char guard[8];
  } number;
  std::memset(&number, 'x', sizeof number);
  FormatNumber20(number.text, "%4d", 37);
  EXPECT_STREQ(number.text, "  37");
  // A 30-wide field is cut to 19 characters plus the NUL.
  FormatNumber20(number.text, "%30d", 5);
  EXPECT_EQ(std::strlen(number.text), 19u);
  EXPECT_EQ(std::string(number.guard, 8), std::string(8, 'x'));
}

}  // namespace
}  // namespace game
