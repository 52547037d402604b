/*
 * Keeps the game's settings in globals mirrored from a fixed-size record file, one byte or run of
 * bytes per setting. LoadSettings fills every global from the stored record, with defaults where
 * the file falls short, and applies the volumes. SaveSettings and SaveLoadoutSettings each read
 * the stored record, overwrite only the bytes they own and write it back whole, so neither erases
 * the other's bytes. The loadout lives twice, packed in loadoutBits and unpacked per pilot, and
 * each load or save of it ends by unpacking so the two agree.
 */
#include "frontend/settings.h"

#include <cstdio>

#include "enemies/fighters.h"
#include "frame/frame_pacing.h"
#include "frame/globals.h"
#include "frame/reset_value.h"
#include "frame/sound_table.h"
#include "frontend/high_scores.h"
#include "kit/file_replace.h"
#include "kit/sound.h"

namespace game {

uint8_t bgmVolume = 0;
uint8_t seVolume = 0;
uint8_t loadoutBits = 0;
std::array<uint8_t, 11> keyBindings{};
uint8_t crosshairDensity = 0;
uint8_t mouseConfine = 0;
std::array<uint8_t, 2> mainShotChoice{};
std::array<uint8_t, 2> shieldShotChoice{};
std::array<uint8_t, 2> missileChoice{};
std::array<const char*, 11> keyBindingNames{};

namespace {

constexpr const char* kInvalidKeyName = "無効なキー";

struct KeyName {
  int code;
  const char* name;
};

// Searched front to back by KeyCodeName; each code appears once, and gaps such as 13, 40 and 41
// have no entry.
constexpr KeyName kKeyNames[] = {
    {1, "Esc"},
    {2, "1"},
    {3, "2"},
    {4, "3"},
    {5, "4"},
    {6, "5"},
    {7, "6"},
    {8, "7"},
    {9, "8"},
    {10, "9"},
    {11, "0"},
    {12, "－"},
    {14, "BackSpace"},
    {15, "Tab"},
    {16, "Q"},
    {17, "W"},
    {18, "E"},
    {19, "R"},
    {20, "T"},
    {21, "Y"},
    {22, "U"},
    {23, "I"},
    {24, "O"},
    {25, "P"},
    {26, "["},
    {27, "]"},
    {28, "Enter"},
    {29, "左Ctrl"},
    {30, "A"},
    {31, "S"},
    {32, "D"},
    {33, "F"},
    {34, "G"},
    {35, "H"},
    {36, "J"},
    {37, "K"},
    {38, "L"},
    {39, ";"},
    {42, "左Shift"},
    {43, "＼"},
    {44, "Z"},
    {45, "X"},
    {46, "C"},
    {47, "V"},
    {48, "B"},
    {49, "N"},
    {50, "M"},
    {51, "<"},
    {52, ">"},
    {53, "／"},
    {54, "右Shift"},
    {55, "*(テンキー)"},
    {57, "Space"},
    {59, "F1"},
    {60, "F2"},
    {61, "F3"},
    {62, "F4"},
    {63, "F5"},
    {64, "F6"},
    {65, "F7"},
    {66, "F8"},
    {67, "F9"},
    {68, "F10"},
    {70, "ScrollLock"},
    {71, "Num7"},
    {72, "Num8"},
    {73, "Num9"},
    {74, "－(テンキー)"},
    {75, "Num4"},
    {76, "Num5"},
    {77, "Num6"},
    {78, "＋(テンキー)"},
    {79, "Num1"},
    {80, "Num2"},
    {81, "Num3"},
    {82, "Num0"},
    {83, "Num."},
    {125, "￥"},
    {145, "@"},
    {146, ":"},
    {157, "右Ctrl"},
    {181, "テンキー/"},
    {197, "Pause"},
    {199, "Home"},
    {200, "↑"},
    {201, "PageUp"},
    {203, "←"},
    {205, "→"},
    {207, "End"},
    {208, "↓"},
    {209, "PageDown"},
    {210, "Insert"},
    {211, "Delete"},
    {240, "左クリック"},
    {241, "右クリック"},
    {242, "マウス中ボタン"},
    {243, "マウスボタン3"},
    {244, "マウスボタン4"},
};

using SettingsRecord = std::array<uint8_t, kSettingsFileSize>;

// The stored record: the file's bytes, the defaults in the bytes a missing or short file does not
// hold.
SettingsRecord StoredSettingsRecord() {
  SettingsRecord record;
  const SettingsRecord defaults = DefaultSettingsBytes();
  kit::ReadRecordOverDefaults(kSettingsFileName, record.data(), defaults.data(), record.size());
  return record;
}

// Stores the record whole. A settings file that has gone missing or was cut short is made whole
// again, never patched past its end; a write that fails keeps the old file as it was.
bool StoreSettingsRecord(const SettingsRecord& record) {
  if (kit::ReplaceFileContents(kSettingsFileName, record.data(), record.size())) return true;
  std::fprintf(stderr, "%s: the settings could not be saved\n", kSettingsFileName);
  return false;
}

// Each name points at a string in kKeyNames or at kInvalidKeyName, so the array owns nothing;
// index i names binding i.
void RefreshKeyBindingNames() {
  for (size_t i = 0; i < keyBindings.size(); ++i) keyBindingNames[i] = KeyCodeName(keyBindings[i]);
}

}  // namespace

// Bytes not set here stay 0. The layout is the one LoadSettings reads: 1 and 2 the volumes, 3 the
// character, 4 the packed loadout, 5..15 the bindings, and 23..25 crosshair, frame-skip mode and
// cursor confinement.
std::array<uint8_t, kSettingsFileSize> DefaultSettingsBytes() {
  std::array<uint8_t, kSettingsFileSize> bytes{};
  bytes[0] = 0;
  bytes[1] = 74;
  bytes[2] = 74;
  bytes[3] = 1;
  bytes[4] = 0;
  // Bindings 0..2 get codes 240, 242 and 241, the layout IsDefaultMouseLayout tests for.
  const uint8_t bindings[11] = {240, 242, 241, 47, 17, 31, 32, 30, 57, 19, 1};
  for (int i = 0; i < 11; ++i) bytes[5 + i] = bindings[i];
  bytes[23] = 100;
  bytes[24] = 0;
  bytes[25] = 0;
  bytes[29] = 1;
  return bytes;
}

// Linear and truncated: 144 gives 255, 72 gives 127 (127.5 cut down), and 0 gives 0.
int MusicVolumeFromSetting(uint8_t volume) { return static_cast<int>(volume * 255.0 / 144.0); }

const char* KeyCodeName(int code) {
  for (const KeyName& entry : kKeyNames) {
    if (entry.code == code) return entry.name;
  }
  return kInvalidKeyName;
}

int IsDefaultMouseLayout() {
  return keyBindings[0] == 240 && keyBindings[1] == 242 && keyBindings[2] == 241 ? 1 : 0;
}

// Within each three-bit group, bit 0 is the main shot, bit 1 the shield shot and bit 2 the
// missile. Bits 6 and 7 are ignored, and every choice comes out 0 or 1.
void UnpackLoadoutBits(uint8_t bits) {
  mainShotChoice[0] = bits & 1;
  shieldShotChoice[0] = (bits >> 1) & 1;
  missileChoice[0] = (bits >> 2) & 1;
  mainShotChoice[1] = (bits >> 3) & 1;
  shieldShotChoice[1] = (bits >> 4) & 1;
  missileChoice[1] = (bits >> 5) & 1;
}

// Only bit 0 of each choice is kept. Choice 1 for pilot 0's main shot and pilot 1's missile gives
// 1 | 32 = 33.
uint8_t PackLoadoutBits() {
  return static_cast<uint8_t>((mainShotChoice[0] & 1) | (shieldShotChoice[0] & 1) << 1 |
                              (missileChoice[0] & 1) << 2 | (mainShotChoice[1] & 1) << 3 |
                              (shieldShotChoice[1] & 1) << 4 | (missileChoice[1] & 1) << 5);
}

void LoadSettings() {
  // A settings file that cannot be read loads as the defaults.
  const SettingsRecord record = StoredSettingsRecord();

  bgmVolume = record[1];
  seVolume = record[2];
  ApplySoundEffectVolume(seVolume);
  // A character byte above 1 falls back to 0; likewise, a frame-skip byte of 128 or more becomes 0
  // below.
  character = record[3] > 1 ? 0 : record[3];
  loadoutBits = record[4];
  for (size_t i = 0; i < keyBindings.size(); ++i) keyBindings[i] = record[5 + i];
  kit::SetMusicVolume(MusicVolumeFromSetting(bgmVolume));
  crosshairDensity = record[23];
  frameSkipMode = record[24] >= 128 ? 0 : record[24];
  mouseConfine = record[25];

  // Only the score file's first byte is read; a missing or empty file leaves progress as it was.
  FILE* scores = std::fopen("TVscore.dat", "rb");
  if (scores != nullptr) {
    uint8_t stored = 0;
    // Any stored progress above the seven stages counts as 6, whatever its top bit.
    if (std::fread(&stored, 1, 1, scores) == 1) progress = stored > 7 ? 6 : stored;
    std::fclose(scores);
  }

  UnpackLoadoutBits(loadoutBits);
  RefreshKeyBindingNames();
}

bool SaveSettings() {
  // Starting from the stored record lets the bytes this save does not own (0, 3, 4, 16..22,
  // 26..29) keep what the file holds.
  SettingsRecord record = StoredSettingsRecord();
  record[1] = bgmVolume;
  record[2] = seVolume;
  ApplySoundEffectVolume(seVolume);
  for (size_t i = 0; i < keyBindings.size(); ++i) record[5 + i] = keyBindings[i];
  record[23] = crosshairDensity;
  record[24] = frameSkipMode;
  record[25] = mouseConfine;
  // The sound-effect volume and frame-skip mode take effect before the write, so they hold for
  // this run even if the write fails.
  SetFrameSkipMode(frameSkipMode);
  return StoreSettingsRecord(record);
}

bool SaveLoadoutSettings() {
  // Packing drops all but bit 0 of each choice, and unpacking afterwards writes that back, so the
  // choices in memory match the byte just stored.
  loadoutBits = PackLoadoutBits();
  SettingsRecord record = StoredSettingsRecord();
  record[3] = character;
  record[4] = loadoutBits;
  const bool stored = StoreSettingsRecord(record);
  UnpackLoadoutBits(loadoutBits);
  return stored;
}

void LoadLoadoutSettings() {
  // Bytes 3 and 4 are read straight from the file: a missing or short file leaves character and
  // loadoutBits at their current values, not the defaults.
  FILE* file = std::fopen(kSettingsFileName, "rb");
  if (file != nullptr) {
    uint8_t loadout[2] = {character, loadoutBits};
    std::fseek(file, 3, SEEK_SET);
    size_t got = std::fread(loadout, 1, 2, file);
    if (got >= 1) character = loadout[0] > 1 ? 0 : loadout[0];
    if (got >= 2) loadoutBits = loadout[1];
    std::fclose(file);
  }
  UnpackLoadoutBits(loadoutBits);
}

// Every global of this file back to its program-start value.
void ResetSettingsGlobals() {
  bgmVolume = 0;
  seVolume = 0;
  loadoutBits = 0;
  ResetToDefault(keyBindings);
  crosshairDensity = 0;
  mouseConfine = 0;
  ResetToDefault(mainShotChoice);
  ResetToDefault(shieldShotChoice);
  ResetToDefault(missileChoice);
  ResetToDefault(keyBindingNames);
}

}  // namespace game
