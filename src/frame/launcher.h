// The launcher: the small window that asks for window or full-screen mode before the game starts,
// and its file work: the default settings and score files and the demo idle time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace game {

// 'y' full screen, 'z' window, 0 no choice yet.
extern uint8_t screenModeChoice;
// 1 once OK was pressed.
extern uint8_t launchConfirmed;
// Byte 0 of the settings file as the launcher read it (0 window, 1 full screen).
extern int32_t launcherWindowMode;

// Seconds of title idleness before the attract demo (180 at start) and the demo rotation
// (-1 off; 0 when "demoplay.txt" exists).
extern int32_t demoIdleSeconds;
extern int8_t demoRotation;

inline constexpr int kScoreFileSize = 364;
inline constexpr const char* kScoreFileName = "TVscore.dat";
// The score file the launcher writes when it is missing: 91 little-endian 32-bit words.
std::array<uint8_t, kScoreFileSize> DefaultScoreFileBytes();

// The number formed by the decimal digits of a line (up to its first NUL, or the whole buffer),
// clamped to 10..300.
int ParseDemoIdleSeconds(const char* line, size_t bufferSize);

// The score file made whole from the first held bytes of a short one: the progress byte and every
// whole word kept, the defaults in the rest.
std::array<uint8_t, kScoreFileSize> SalvageScoreFile(const uint8_t* stored, size_t held);

// The launcher's file steps of its creation: the temporary files of saves cut short by a killed
// program removed, settings file (defaults or byte 0), score file defaults, demo timing. A short
// settings or score file keeps what it holds and takes the defaults in the rest. A file that
// cannot be opened is skipped.
void RemoveStaleSaveFiles();
void PrepareSettingsFile();
void PrepareScoreFile();
void ReadDemoTiming();
// What OK does to the settings file: byte 0 = 1 full screen, 0 window.
void StoreScreenModeChoice();

// Every global of launcher.cpp back to its program-start value (see ResetGameState).
void ResetLauncherGlobals();

}  // namespace game
