#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/launcher.h"
#include "frame/temp_dir.h"
#include "frontend/settings.h"

namespace game {
namespace {

using testutil::ReadBytes;
using testutil::WriteBytes;

uint32_t Word(const std::vector<unsigned char>& b, size_t i) {
  return b[4 * i] | b[4 * i + 1] << 8 | b[4 * i + 2] << 16 |
         static_cast<uint32_t>(b[4 * i + 3]) << 24;
}

TEST(LauncherFiles, DefaultScoreFileWordForWord) {
  auto array = DefaultScoreFileBytes();
  std::vector<unsigned char> b(array.begin(), array.end());
  ASSERT_EQ(b.size(), 364u);
  EXPECT_EQ(Word(b, 0), 0u);
  const uint32_t block[30] = {5000,   4000,  3000,  2000, 1000, 0, 0, 0, 0, 0,
                              1,      0,     1,     0,    1,    0, 0, 0, 0, 0,
                              100100, 80020, 20010, 0,    0,    0, 0, 0, 0, 0};
  for (size_t d = 0; d < 3; ++d) {
    for (size_t i = 0; i < 30; ++i) EXPECT_EQ(Word(b, 1 + 30 * d + i), block[i]) << d << ":" << i;
  }
  // Little-endian: 100100 = 0x00018704.
  EXPECT_EQ(b[4 * 21], 0x04);
  EXPECT_EQ(b[4 * 21 + 1], 0x87);
  EXPECT_EQ(b[4 * 21 + 2], 0x01);
}

TEST(LauncherFiles, DemoIdleSecondsTable) {
  const struct {
    const char* line;
    int seconds;
  } cases[] = {
      {"5", 10},   {"999", 300}, {"abc", 10},  {"1a2", 12},    {" 60 s", 60},
      {"", 10},    {"10", 10},   {"300", 300}, {"301", 300},   {"0099", 99},
      {"2\r", 10}, {"-45", 45},  {"1.5", 15},  {"１２０", 10},  // full-width digits are not digits
  };
  for (auto c : cases) {
    EXPECT_EQ(ParseDemoIdleSeconds(c.line, std::strlen(c.line) + 1), c.seconds) << c.line;
  }
}

TEST(LauncherFilesRobust, DemoIdleSecondsSaturates) {
  const struct {
    std::string line;
    int seconds;
  } cases[] = {
      {std::string(200, '9'), 300},
      {"99999999999999999999", 300},
      {"4294967296", 300},                 // 2^32 would wrap to 0 in 32 bits
      {"4294967306", 300},                 // 2^32 + 10 would wrap to 10
      {std::string(150, '0') + "42", 42},  // leading zeros take places but add nothing
      {"1" + std::string(30, '0') + "7", 300},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseDemoIdleSeconds(c.line.c_str(), c.line.size() + 1), c.seconds) << c.line;
  }
  // A buffer without a NUL is read whole.
  char full[256];
  std::memset(full, 'x', sizeof full);
  full[255] = '7';
  full[254] = '5';
  EXPECT_EQ(ParseDemoIdleSeconds(full, sizeof full), 57);
}

TEST(LauncherFiles, PrepareWritesMissingFilesOnly) {
  testutil::TempWorkDir dir;
  launcherWindowMode = 0;
  PrepareSettingsFile();
  PrepareScoreFile();
  auto settings = DefaultSettingsBytes();
  auto scores = DefaultScoreFileBytes();
  EXPECT_EQ(ReadBytes("setting.ini"), std::vector<unsigned char>(settings.begin(), settings.end()));
  EXPECT_EQ(ReadBytes("TVscore.dat"), std::vector<unsigned char>(scores.begin(), scores.end()));

  // Existing files: the settings give byte 0, the score file is left alone.
  std::vector<unsigned char> own(30, 9);
  own[0] = 1;
  std::vector<unsigned char> ownScores(364, 7);
  WriteBytes("setting.ini", own);
  WriteBytes("TVscore.dat", ownScores);
  PrepareSettingsFile();
  PrepareScoreFile();
  EXPECT_EQ(launcherWindowMode, 1);
  EXPECT_EQ(ReadBytes("setting.ini"), own);
  EXPECT_EQ(ReadBytes("TVscore.dat"), ownScores);

  // Empty files are made again from the defaults, and the settings' byte 0 is not read from them.
  launcherWindowMode = 0;
  WriteBytes("setting.ini", {});
  WriteBytes("TVscore.dat", {});
  PrepareSettingsFile();
  PrepareScoreFile();
  EXPECT_EQ(launcherWindowMode, 0);
  EXPECT_EQ(ReadBytes("setting.ini"), std::vector<unsigned char>(settings.begin(), settings.end()));
  EXPECT_EQ(ReadBytes("TVscore.dat"), std::vector<unsigned char>(scores.begin(), scores.end()));
}

// A player's files cut short (a full disk, a copy broken off): the whole fields they hold are kept
// and only the missing tail takes the defaults; the file is written whole again.
TEST(LauncherFilesRobust, ShortFilesKeepWhatTheyHold) {
  testutil::TempWorkDir dir;
  const auto settingsDefaults = DefaultSettingsBytes();
  const auto scoreDefaults = DefaultScoreFileBytes();
  // A player's settings: full screen, volumes 20 and 30, pilot 0, loadout 5, own keys.
  std::vector<unsigned char> ownSettings(settingsDefaults.begin(), settingsDefaults.end());
  ownSettings[0] = 1;
  ownSettings[1] = 20;
  ownSettings[2] = 30;
  ownSettings[3] = 0;
  ownSettings[4] = 5;
  for (int i = 5; i < 16; ++i) ownSettings[static_cast<size_t>(i)] = static_cast<unsigned char>(i);
  ownSettings[29] = 9;
  // A player's score file: story progress 5 and scores of their own in every word.
  std::vector<unsigned char> ownScores(364);
  for (size_t w = 0; w < 91; ++w) {
    uint32_t v = w == 0 ? 0x00050005u : 700000u + static_cast<uint32_t>(w);
    for (int b = 0; b < 4; ++b) ownScores[4 * w + b] = static_cast<unsigned char>(v >> (8 * b));
  }
  for (size_t size : {1u, 2u, 16u, 29u, 100u, 363u}) {
    SCOPED_TRACE(std::to_string(size) + " bytes");
    launcherWindowMode = 0;
    if (size < 30) {
      WriteBytes("setting.ini", std::vector<unsigned char>(ownSettings.begin(),
                                                           ownSettings.begin() + size));
    }
    WriteBytes("TVscore.dat",
               std::vector<unsigned char>(ownScores.begin(), ownScores.begin() + size));
    PrepareSettingsFile();
    PrepareScoreFile();
    if (size < 30) {
      std::vector<unsigned char> expected(settingsDefaults.begin(), settingsDefaults.end());
      std::copy(ownSettings.begin(), ownSettings.begin() + size, expected.begin());
      EXPECT_EQ(ReadBytes("setting.ini"), expected);
      EXPECT_EQ(launcherWindowMode, 1);  // byte 0 is the player's
    }
    std::vector<unsigned char> scores = ReadBytes("TVscore.dat");
    ASSERT_EQ(scores.size(), 364u);
    EXPECT_EQ(scores[0], 5) << "story progress";
    const size_t whole = size / 4;
    for (size_t w = 1; w < 91; ++w) {
      const uint32_t want = w < whole ? Word(ownScores, w) : Word(std::vector<unsigned char>(
                                                                      scoreDefaults.begin(),
                                                                      scoreDefaults.end()),
                                                                  w);
      EXPECT_EQ(Word(scores, w), want) << "word " << w;
    }
  }
}

TEST(LauncherFilesRobust, UnwritableFilesAreSkipped) {
  testutil::TempWorkDir dir;
  // Folders in the way of both files: nothing can be opened, the launcher goes on.
  std::filesystem::create_directory("setting.ini");
  std::filesystem::create_directory("TVscore.dat");
  launcherWindowMode = 0;
  PrepareSettingsFile();
  PrepareScoreFile();
  screenModeChoice = 'y';
  StoreScreenModeChoice();
  EXPECT_EQ(launcherWindowMode, 0);
  EXPECT_TRUE(std::filesystem::is_directory("setting.ini"));
}

TEST(LauncherFiles, OkStoresTheChoiceInByteZero) {
  testutil::TempWorkDir dir;
  std::vector<unsigned char> own(30, 9);
  const struct {
    uint8_t choice;
    unsigned char stored;
  } cases[] = {{'z', 0}, {'y', 1}, {0, 1}};  // no choice: full screen, as the game then runs
  for (auto c : cases) {
    WriteBytes("setting.ini", own);
    screenModeChoice = c.choice;
    StoreScreenModeChoice();
    auto bytes = ReadBytes("setting.ini");
    ASSERT_EQ(bytes.size(), 30u);
    EXPECT_EQ(bytes[0], c.stored);
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 1, bytes.end()),
              std::vector<unsigned char>(own.begin() + 1, own.end()));
  }
}

}  // namespace
}  // namespace game
