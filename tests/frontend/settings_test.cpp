/*
 * Tests the 30-byte settings record stored in setting.ini. The tests check the default bytes, what
 * LoadSettings reads from fresh, out-of-range, short or missing files, and which bytes
 * SaveSettings and SaveLoadoutSettings write. Each file test runs in its own temporary working
 * folder so that the globals are loaded from bytes the test wrote. Key code names are checked
 * apart from the file.
 */
#include "frontend/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/frame_pacing.h"
#include "frame/globals.h"
#include "frame/temp_dir.h"
#include "frontend/high_scores.h"

namespace game {
namespace {

using testutil::ReadBytes;
using testutil::WriteBytes;

// Copies DefaultSettingsBytes into a vector so that it can be compared with a literal and passed
// to WriteBytes.
std::vector<unsigned char> Defaults() {
  auto d = DefaultSettingsBytes();
  return std::vector<unsigned char>(d.begin(), d.end());
}

TEST(SettingsFile, DefaultRecordByteForByte) {
  const std::vector<unsigned char> expected = {0,  74, 74, 1,   0,  240, 242, 241, 47, 17,
                                               31, 32, 30, 57,  19, 1,   0,   0,   0,  0,
                                               0,  0,  0,  100, 0,  0,   0,   0,   0,  1};
  EXPECT_EQ(Defaults(), expected);
}

TEST(SettingsFile, FreshFileLoads) {
  testutil::TempWorkDir dir;
  WriteBytes("setting.ini", Defaults());
  // Both values differ from what the defaults load, so the checks below show that LoadSettings
  // overwrote them.
  character = 7;
  frameSkipMode = 1;
  LoadSettings();
  EXPECT_EQ(bgmVolume, 74);
  EXPECT_EQ(seVolume, 74);
  EXPECT_EQ(character, 1);
  EXPECT_EQ(loadoutBits, 0);
  EXPECT_EQ(keyBindings, (std::array<uint8_t, 11>{240, 242, 241, 47, 17, 31, 32, 30, 57, 19, 1}));
  EXPECT_EQ(crosshairDensity, 100);
  EXPECT_EQ(frameSkipMode, 0);
  EXPECT_EQ(mouseConfine, 0);
  EXPECT_STREQ(keyBindingNames[0], "左クリック");
  EXPECT_STREQ(keyBindingNames[3], "V");
  EXPECT_STREQ(keyBindingNames[10], "Esc");
  EXPECT_EQ(IsDefaultMouseLayout(), 1);
}

// Out-of-range stored bytes are loaded without error: some are kept as stored, and others fall
// back as noted beside each byte.
TEST(SettingsFileRobust, OutOfRangeStoredValues) {
  testutil::TempWorkDir dir;
  auto bytes = Defaults();
  bytes[1] = 200;  // volumes, bindings and density are taken as stored
  bytes[3] = 2;    // pilot above 1 loads pilot 0
  bytes[4] = 0xFF;
  bytes[5] = 13;  // a code without a name
  bytes[23] = 250;
  bytes[24] = 200;  // frame skip 128 and up loads as off
  WriteBytes("setting.ini", bytes);
  // A zeroed 364-byte score file where only byte 0 varies; progress is read from that byte, so
  // stored values 8 to 255 load as 6, while 0 and 7 stay as they are.
  std::vector<unsigned char> scores(364, 0);
  const struct {
    unsigned char stored, loaded;
  } progressCases[] = {{7, 7}, {8, 6}, {127, 6}, {128, 6}, {255, 6}, {0, 0}};
  for (auto c : progressCases) {
    scores[0] = c.stored;
    WriteBytes("TVscore.dat", scores);
    LoadSettings();
    EXPECT_EQ(progress, c.loaded) << int(c.stored);
  }
  EXPECT_EQ(bgmVolume, 200);
  EXPECT_EQ(character, 0);
  // The raw byte 0xFF is kept in loadoutBits, and its bits are unpacked into the per-pilot
  // choices.
  EXPECT_EQ(loadoutBits, 0xFF);
  EXPECT_EQ(mainShotChoice[1], 1);
  EXPECT_EQ(missileChoice[1], 1);
  // Code 13 has no name, so binding 0 gets the placeholder name that KeyCodeName returns for
  // unnamed codes.
  EXPECT_STREQ(keyBindingNames[0], "無効なキー");
  EXPECT_EQ(crosshairDensity, 250);
  EXPECT_EQ(frameSkipMode, 0);
  bytes[24] = 127;
  WriteBytes("setting.ini", bytes);
  LoadSettings();
  EXPECT_EQ(frameSkipMode, 127);
}

TEST(SettingsFileRobust, MissingOrShortFileLoadsDefaults) {
  testutil::TempWorkDir dir;
  bgmVolume = 1;
  keyBindings.fill(0);
  LoadSettings();  // no file at all
  EXPECT_EQ(bgmVolume, 74);
  EXPECT_EQ(keyBindings[0], 240);
  // Only bytes 0 to 3 are present: they are read as stored, and every later byte loads its
  // default.
  WriteBytes("setting.ini", {0, 10, 20, 0});
  LoadSettings();
  EXPECT_EQ(bgmVolume, 10);
  EXPECT_EQ(seVolume, 20);
  EXPECT_EQ(character, 0);
  EXPECT_EQ(keyBindings[0], 240);
  EXPECT_EQ(crosshairDensity, 100);
}

TEST(SettingsFile, EachWriterTouchesOnlyItsBytes) {
  testutil::TempWorkDir dir;
  std::vector<unsigned char> marked(30);
  // Each byte gets the value 0xA0 + i, which is neither zero nor a default, so any byte a writer
  // changes shows up.
  for (int i = 0; i < 30; ++i) marked[i] = static_cast<unsigned char>(0xA0 + i);
  WriteBytes("setting.ini", marked);

  bgmVolume = 1;
  seVolume = 2;
  for (int i = 0; i < 11; ++i) keyBindings[i] = static_cast<uint8_t>(50 + i);
  crosshairDensity = 3;
  frameSkipMode = 2;
  mouseConfine = 1;
  character = 0;
  frameSkipPattern = {2, {-1, 0, 0}, 0};
  SaveSettings();
  auto after = ReadBytes("setting.ini");
  ASSERT_EQ(after.size(), 30u);
  for (int i = 0; i < 30; ++i) {
    unsigned char expected = marked[i];
    if (i == 1) expected = 1;
    if (i == 2) expected = 2;
    // Bytes 5 to 15 hold the eleven key bindings in order.
    if (i >= 5 && i <= 15) expected = static_cast<unsigned char>(50 + i - 5);
    if (i == 23) expected = 3;
    if (i == 24) expected = 2;
    if (i == 25) expected = 1;
    EXPECT_EQ(after[i], expected) << "byte " << i;
  }
  // Saving applies the frame-skip pattern.
  EXPECT_EQ(frameSkipPattern.slots, (std::array<int8_t, 3>{-1, 0, -1}));
  EXPECT_EQ(frameSkipPattern.lastSlot, 1);

  WriteBytes("setting.ini", marked);
  character = 0;
  mainShotChoice = {1, 0};
  shieldShotChoice = {0, 1};
  missileChoice = {1, 1};
  SaveLoadoutSettings();
  // The choices set above pack to 53. Only bytes 3 (pilot) and 4 (packed loadout) are written.
  EXPECT_EQ(loadoutBits, 53);
  after = ReadBytes("setting.ini");
  for (int i = 0; i < 30; ++i) {
    unsigned char expected = i == 3 ? 0 : i == 4 ? 53 : marked[i];
    EXPECT_EQ(after[i], expected) << "byte " << i;
  }
}

TEST(SettingsFile, LoadoutRoundTripAfterAReplay) {
  testutil::TempWorkDir dir;
  WriteBytes("setting.ini", Defaults());
  character = 1;
  mainShotChoice = {0, 1};
  shieldShotChoice = {1, 0};
  missileChoice = {0, 1};
  SaveLoadoutSettings();
  // A replay puts in another pilot and loadout.
  character = 0;
  // Setting the globals to other values stands in for a replay's loadout, so that
  // LoadLoadoutSettings has something to restore.
  UnpackLoadoutBits(0);
  loadoutBits = 0;
  LoadLoadoutSettings();
  EXPECT_EQ(character, 1);
  EXPECT_EQ(mainShotChoice, (std::array<uint8_t, 2>{0, 1}));
  EXPECT_EQ(shieldShotChoice, (std::array<uint8_t, 2>{1, 0}));
  EXPECT_EQ(missileChoice, (std::array<uint8_t, 2>{0, 1}));
  auto bytes = ReadBytes("setting.ini");
  // A stored pilot above 1 loads as pilot 0, the same rule LoadSettings follows.
  bytes[3] = 9;
  WriteBytes("setting.ini", bytes);
  LoadLoadoutSettings();
  EXPECT_EQ(character, 0);
}

TEST(SettingsFileRobust, WritersRemakeAMissingFile) {
  testutil::TempWorkDir dir;
  bgmVolume = 12;
  seVolume = 13;
  keyBindings.fill(44);
  crosshairDensity = 0;
  frameSkipMode = 0;
  mouseConfine = 0;
  // With no file present, the writer makes the full 30-byte record: the defaults fill every byte
  // it does not set.
  SaveSettings();
  auto bytes = ReadBytes("setting.ini");
  ASSERT_EQ(bytes.size(), 30u);
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[1], 12);
  EXPECT_EQ(bytes[2], 13);
  EXPECT_EQ(bytes[3], 1);  // untouched bytes are the defaults
  EXPECT_EQ(bytes[5], 44);
  EXPECT_EQ(bytes[29], 1);
}

TEST(KeyNames, NamedCodes) {
  int named = 0;
  for (int code = 0; code < 256; ++code) {
    if (std::string(KeyCodeName(code)) != "無効なキー") ++named;
  }
  // 98 of the 256 codes have their own name; every other code returns the placeholder.
  EXPECT_EQ(named, 98);
  const struct {
    int code;
    const char* name;
  } cases[] = {{0, "無効なキー"}, {13, "無効なキー"}, {241, "右クリック"},    {145, "@"},
               {146, ":"},        {12, "－"},         {74, "－(テンキー)"},   {200, "↑"},
               {68, "F10"},       {11, "0"},          {244, "マウスボタン4"}, {87, "無効なキー"}};
  for (auto c : cases) EXPECT_STREQ(KeyCodeName(c.code), c.name) << c.code;
}

}  // namespace
}  // namespace game
