// The stored files (settings, score file, replay files) against short files and failing writes:
// a short file is made whole with the defaults in the bytes it did not have, never patched past
// its end, and a write that fails part-way (a full disk) leaves the old file byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "enemies/enemy_missiles.h"
#include "enemies/fighters.h"
#include "frame/file_size_limit.h"
#include "frame/frame_pacing.h"
#include "frame/globals.h"
#include "frame/launcher.h"
#include "frame/temp_dir.h"
#include "frontend/high_scores.h"
#include "frontend/replay_files.h"
#include "frontend/replay_record.h"
#include "frontend/settings.h"
#include "kit/headless.h"
#include "support/game_test.h"
#include "world/hud.h"

namespace game {
namespace {

using testutil::ReadBytes;
using testutil::WriteBytes;
using Bytes = std::vector<unsigned char>;

Bytes SettingsDefaults() {
  auto d = DefaultSettingsBytes();
  return Bytes(d.begin(), d.end());
}

Bytes ScoreDefaults() {
  auto d = DefaultScoreFileBytes();
  return Bytes(d.begin(), d.end());
}

// Bytes that are neither zero nor any default: 0xC0, 0xC1, ...
Bytes Marked(size_t size) {
  Bytes b(size);
  for (size_t i = 0; i < size; ++i) b[i] = static_cast<unsigned char>(0xC0 + i % 0x30);
  return b;
}

// The names in the working folder and its Replay folder (a temporary file left behind shows up).
std::vector<std::string> FolderNames() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator("."))
    names.push_back(e.path().lexically_relative(".").string());
  std::sort(names.begin(), names.end());
  return names;
}

class StoredFilesRobust : public testutil::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    kit::headless::ResetHeadless();
    difficultyCode = 0;  // NORMAL
    character = 0;
    mainShotChoice = {1, 0};
    shieldShotChoice = {0, 1};
    missileChoice = {1, 1};
    missilesEvaded = 3;
    missilesShotDown = 4;
    progress = 0;
    bgmVolume = 11;
    seVolume = 12;
    keyBindings.fill(45);
    crosshairDensity = 13;
    frameSkipMode = 0;
    mouseConfine = 1;
  }
  testutil::TempWorkDir dir_;
};

// A start (the launcher's files, OK in window mode, the loads) and a game (loadout saved, a stage
// cleared, a score entered) on short files: every byte the files did not have holds its default,
// every byte a short settings file held is kept.
TEST_F(StoredFilesRobust, ShortFilesHoldTheDefaultsAfterAStartAndAGame) {
  for (size_t settingsSize : {0u, 1u, 29u}) {
    for (size_t scoreSize : {0u}) {
      SCOPED_TRACE("settings " + std::to_string(settingsSize) + " bytes, score file " +
                   std::to_string(scoreSize));
      WriteBytes(kSettingsFileName, Marked(settingsSize));
      WriteBytes(kScoreFileName, Marked(scoreSize));
      SetUp();
      PrepareSettingsFile();
      PrepareScoreFile();
      screenModeChoice = 'z';
      StoreScreenModeChoice();
      LoadHighScores();
      LoadSettings();
      const Bytes held = Marked(settingsSize);
      EXPECT_EQ(bgmVolume, settingsSize > 1 ? held[1] : 74);
      EXPECT_EQ(seVolume, settingsSize > 2 ? held[2] : 74);
      EXPECT_EQ(highScores[1][0].score, 5000);

      character = 0;
      SaveLoadoutSettings();
      SaveStageProgress(2);
      InsertHighScore(4500, 2);

      Bytes settings = SettingsDefaults();
      std::copy(held.begin(), held.end(), settings.begin());
      settings[0] = 0;  // OK in window mode
      settings[3] = 0;
      settings[4] = PackLoadoutBits();
      EXPECT_EQ(ReadBytes(kSettingsFileName), settings);
      Bytes scores = ReadBytes(kScoreFileName);
      ASSERT_EQ(scores.size(), static_cast<size_t>(kScoreFileSize));
      Bytes expected = ScoreDefaults();
      expected[0] = expected[2] = 2;
      // NORMAL's block: 5000, then the new 4500, then the rest one row down.
      for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(scores[4 + 4 * i], expected[4 + 4 * i]) << "EASY score " << i;
        EXPECT_EQ(scores[244 + 4 * i], expected[244 + 4 * i]) << "HARD score " << i;
      }
      EXPECT_EQ(Bytes(scores.begin(), scores.begin() + 4),
                Bytes(expected.begin(), expected.begin() + 4));
      EXPECT_EQ(Bytes(scores.begin() + 4, scores.begin() + 124),
                Bytes(expected.begin() + 4, expected.begin() + 124));
      EXPECT_EQ(Bytes(scores.begin() + 244, scores.end()),
                Bytes(expected.begin() + 244, expected.end()));
      LoadHighScores();
      EXPECT_EQ(highScores[1][0].score, 5000);
      EXPECT_EQ(highScores[1][1].score, 4500);
      EXPECT_EQ(highScores[1][2].score, 4000);
      EXPECT_EQ(highScores[0][4].score, 1000);
    }
  }
}

// Without the launcher (a file cut short while the game runs): the writers store the file whole,
// the bytes it held kept, the defaults in the others.
TEST_F(StoredFilesRobust, WritersMakeAShortFileWholeInsteadOfPatchingPastItsEnd) {
  // The 1-byte file that used to become 00 00 00 01 00 (volumes 0 at the next start).
  WriteBytes(kSettingsFileName, {1});
  character = 1;
  UnpackLoadoutBits(0);
  SaveLoadoutSettings();
  Bytes settings = SettingsDefaults();
  settings[0] = 1;
  settings[3] = 1;
  settings[4] = 0;
  EXPECT_EQ(ReadBytes(kSettingsFileName), settings);

  WriteBytes(kSettingsFileName, Marked(29));
  SaveSettings();
  Bytes stored = ReadBytes(kSettingsFileName);
  ASSERT_EQ(stored.size(), 30u);
  EXPECT_EQ(stored[0], 0xC0);
  EXPECT_EQ(stored[1], 11);
  EXPECT_EQ(stored[5], 45);
  EXPECT_EQ(stored[25], 1);
  EXPECT_EQ(stored[28], 0xC0 + 28);
  EXPECT_EQ(stored[29], 1);  // the default of the byte the file did not have

  // A score file cut short: written whole from the table as it was read and changed since.
  Bytes shortScores = ScoreDefaults();
  shortScores.resize(100);
  WriteBytes(kScoreFileName, shortScores);
  LoadHighScores();
  const auto table = highScores;
  progress = 0;
  SaveStageProgress(3);
  ASSERT_EQ(ReadBytes(kScoreFileName).size(), static_cast<size_t>(kScoreFileSize));
  progress = 0;
  LoadHighScores();
  LoadSettings();
  EXPECT_EQ(progress, 3);
  for (int d = 0; d < 3; ++d) {
    for (int r = 0; r < 10; ++r) {
      EXPECT_EQ(highScores[d][r].score, table[d][r].score) << d << "/" << r;
      EXPECT_EQ(highScores[d][r].packed, table[d][r].packed) << d << "/" << r;
      EXPECT_EQ(highScores[d][r].missiles, table[d][r].missiles) << d << "/" << r;
    }
  }
  EXPECT_EQ(highScores[0][1].score, 4000);  // read from the short file
}

// Each writer under a file-size limit below its file's size: the write fails part-way, the old
// file stays byte for byte and no temporary file is left beside it.
TEST_F(StoredFilesRobust, AFailedWriteLeavesTheOldFileWhole) {
  std::filesystem::create_directory("Replay");
  const struct {
    const char* name;
    const char* file;
    size_t oldSize;
    size_t limit;
    std::function<void()> write;
  } cases[] = {
      {"SaveSettings", kSettingsFileName, 30, 16, [] { SaveSettings(); }},
      {"SaveLoadoutSettings", kSettingsFileName, 30, 16, [] { SaveLoadoutSettings(); }},
      {"launcher OK", kSettingsFileName, 30, 16,
       [] {
         screenModeChoice = 'y';
         StoreScreenModeChoice();
       }},
      {"launcher, short settings", kSettingsFileName, 7, 16, [] { PrepareSettingsFile(); }},
      {"InsertHighScore", kScoreFileName, 364, 200, [] { InsertHighScore(999999, 8); }},
      {"SaveStageProgress", kScoreFileName, 364, 2, [] { SaveStageProgress(5); }},
      {"launcher, short score file", kScoreFileName, 100, 200, [] { PrepareScoreFile(); }},
      {"SaveReplay", "Replay/Tre07.rpl", 300, 150, [] { SaveReplay(7); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    std::filesystem::remove(kReplayTempFileName);
    BeginReplayRecording();
    LoadHighScores();
    const Bytes old = Marked(c.oldSize);
    WriteBytes(c.file, old);
    const std::vector<std::string> before = FolderNames();
    {
      testutil::FileSizeLimit full(c.limit);
      ASSERT_TRUE(full.ok());
      c.write();
    }
    EXPECT_EQ(ReadBytes(c.file), old);
    std::filesystem::remove(kReplayTempFileName);  // the recorder's own file may have grown
    std::vector<std::string> after = FolderNames();
    EXPECT_EQ(after, before);
  }
}

// A disk that fills during play: the stage's frames cannot all reach the temporary file. The run is
// then not saved as a replay that lacks them (the old slot file stays), and the save says so. A
// save whose own last flush fails leaves no short file, keeps the frames, and saves the run whole
// once there is room again.
TEST_F(StoredFilesRobust, AReplayWhoseFramesCouldNotBeWrittenIsNotSaved) {
  std::filesystem::create_directory("Replay");
  auto playStage = [](int stage, int frames) {
    stageNumber = stage;
    for (int f = 0; f < frames; ++f) {
      stageFrame = f;
      mouseX = static_cast<int16_t>(100 + stage);
      mouseY = static_cast<int16_t>(f + 10);
      RecordReplayFrame();
    }
    RecordStageResult(frames, 1, 0);
  };
  const Bytes oldSlot = Marked(300);
  for (size_t limit : {0u, 1u, 100u}) {
    SCOPED_TRACE("temporary file limited to " + std::to_string(limit) + " bytes");
    BeginReplayRecording();
    WriteBytes("Replay/Tre03.rpl", oldSlot);
    playStage(1, 30);
    {
      testutil::FileSizeLimit full(limit);
      ASSERT_TRUE(full.ok());
      EXPECT_FALSE(FlushReplayFrames(2));
    }
    // Cut back to what it held whole before: nothing.
    EXPECT_EQ(ReadBytes(kReplayTempFileName).size(), 0u);
    ClearReplayFrames();  // the next stage starts
    playStage(2, 20);
    EXPECT_EQ(SaveReplay(3), 0);
    EXPECT_EQ(ReadBytes("Replay/Tre03.rpl"), oldSlot);
    EXPECT_EQ(SaveReplay(4), 0);
    EXPECT_FALSE(std::filesystem::exists("Replay/Tre04.rpl"));
  }

  // The save's own flush fails: header 200 bytes fit, the temporary file's second stage does not.
  BeginReplayRecording();
  std::filesystem::remove("Replay/Tre03.rpl");
  playStage(1, 30);
  ASSERT_TRUE(FlushReplayFrames(2));  // 31 records, 248 bytes
  playStage(2, 30);
  {
    testutil::FileSizeLimit full(300);
    ASSERT_TRUE(full.ok());
    EXPECT_EQ(SaveReplay(3), 0);
  }
  EXPECT_FALSE(std::filesystem::exists("Replay/Tre03.rpl"));
  EXPECT_EQ(ReadBytes(kReplayTempFileName).size(), 248u);
  EXPECT_EQ(SaveReplay(3), 1);
  EXPECT_EQ(SaveReplay(5), 1);  // a second save of the same run appends nothing more
  const Bytes saved = ReadBytes("Replay/Tre03.rpl");
  ASSERT_EQ(saved.size(), 200u + 8u * 62);
  EXPECT_EQ(ReadBytes("Replay/Tre05.rpl"), saved);
  for (int stage = 1; stage <= 2; ++stage) {
    const size_t base = 200 + 8 * 31 * static_cast<size_t>(stage - 1);
    for (size_t k = 0; k < 30; ++k) EXPECT_EQ(saved[base + 8 * k], 100 + stage) << stage << "/" << k;
    EXPECT_EQ(saved[base + 8 * 30], static_cast<unsigned char>(-(stage + 1))) << stage;
  }
}

// Settings that cannot be written: the writers say so, and the old file stays.
TEST_F(StoredFilesRobust, SettingsWritersReportAFailedWrite) {
  const Bytes old = Marked(30);
  WriteBytes(kSettingsFileName, old);
  {
    testutil::FileSizeLimit full(16);
    ASSERT_TRUE(full.ok());
    EXPECT_FALSE(SaveSettings());
    EXPECT_FALSE(SaveLoadoutSettings());
  }
  EXPECT_EQ(ReadBytes(kSettingsFileName), old);
  EXPECT_TRUE(SaveSettings());
  EXPECT_TRUE(SaveLoadoutSettings());
}

}  // namespace
}  // namespace game
