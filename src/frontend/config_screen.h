// The configuration screen (scene 132): key rebinding for the eleven actions, the music and
// effect volumes, the crosshair density, frame skip and mouse confinement, with help panels;
// everything is saved on leaving.
#pragma once

#include <array>
#include <cstdint>

namespace game {

extern uint8_t screenIntroCounter;
extern uint8_t configHoveredRow;
extern uint8_t configSelectedRow;
// 1 back, 2 reset volumes, 3 reset keys.
extern uint8_t configHoveredButton;
extern uint8_t bgmKnobHeld;
extern uint8_t seKnobHeld;
extern uint8_t densityKnobHeld;
extern uint8_t frameSkipTextHovered;
extern int32_t mouseTextHovered;
extern int32_t keyHelpTimer;
extern int32_t optionHelpTimer;
// 1 after leaving failed to save the settings (a full disk): the screen stays and tells it; leaving
// again goes back to the title even when that save fails too (the settings then hold for this
// run only).
extern uint8_t configSaveFailed;

extern int volumeBarImage;
extern int volumeKnobImage;
// By key row (index 0 unused; rows 7 and 8 share one picture, row 11 has none).
extern std::array<int, 12> manualImages;
extern int meleeManualImage;

inline constexpr std::array<uint8_t, 11> kDefaultKeyBindings{240, 242, 241, 47, 17, 31,
                                                             32,  30,  57,  19, 1};

void LoadConfigImages();
void UpdateConfigScreen();
void DrawConfigScreen();
void DrawKeyConfigRow(int row, int x, int y, const char* label, const char* keyName,
                      int labelOffset, int hoveredRow);
void DrawVolumeSlider(int x, int y, int value, int slider, int highlight);
void DrawDensitySlider(int x, int value);

// Every global of config_screen.cpp back to its program-start value (see ResetGameState).
void ResetConfigScreenGlobals();

}  // namespace game
