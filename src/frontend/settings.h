// The settings file "setting.ini": 30 bytes in the working folder, read once at start-up and
// rewritten whole by the configuration screen, the mode screen and the replay start. Also the
// packing of the loadout choices and the display names of key codes.
#pragma once

#include <array>
#include <cstdint>

namespace game {

inline constexpr int kSettingsFileSize = 30;
inline constexpr const char* kSettingsFileName = "setting.ini";

// The record the launcher writes when the file is missing.
std::array<uint8_t, kSettingsFileSize> DefaultSettingsBytes();

// Byte 1: music volume 0..144; byte 2: sound-effect volume 0..144.
extern uint8_t bgmVolume;
extern uint8_t seVolume;
// Byte 4: the six loadout choices packed (bits 0..2 pilot 0, bits 3..5 pilot 1).
extern uint8_t loadoutBits;
// Bytes 5..15: key codes of main shot, shield shot, shield bash, missile, dash, aim, roll right,
// roll left, full map, reload, pause.
extern std::array<uint8_t, 11> keyBindings;
// Byte 23: additive strength of the cursor's crosshair lines, 0..200.
extern uint8_t crosshairDensity;
// Byte 25: 1 keeps the system cursor on the game cursor in window mode.
extern uint8_t mouseConfine;
// The loadout choices by pilot, each 0 or 1.
extern std::array<uint8_t, 2> mainShotChoice;
extern std::array<uint8_t, 2> shieldShotChoice;
extern std::array<uint8_t, 2> missileChoice;
// Display name of each binding.
extern std::array<const char*, 11> keyBindingNames;

void LoadSettings();
// Both false when the settings file could not be written whole (the old file then stays as it
// was; the settings in memory hold for this run).
bool SaveSettings();
bool SaveLoadoutSettings();
void LoadLoadoutSettings();
void UnpackLoadoutBits(uint8_t bits);
uint8_t PackLoadoutBits();
// The kit music player's volume (0..255) for a volume setting (0..144).
int MusicVolumeFromSetting(uint8_t volume);
// The configuration screen's name of a key code; "無効なキー" for a code without a name.
const char* KeyCodeName(int code);
// 1 when bindings 0, 1 and 2 are the left, middle and right mouse buttons.
int IsDefaultMouseLayout();

// Every global of settings.cpp back to its program-start value (see ResetGameState).
void ResetSettingsGlobals();

}  // namespace game
