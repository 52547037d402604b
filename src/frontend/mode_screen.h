// The mode screen (scene 131): the pilot and loadout panels, the start button with its glows and
// pointer, the stage wheel of the stage select, the stage icons, and the boss banner of the
// high-score screen. The difficulty overlay that follows is in difficulty.h, the pilot and
// equipment panels in pilot_select.h.
#pragma once

#include <array>
#include <cstdint>

namespace game {

using ImageHandle = int;

// 0 closed; set by the start button and counting up to 100 while the wheel or overlay opens.
extern uint8_t modePanelOpen;
extern int32_t leftPanelGlow;
extern int32_t rightPanelGlow;
extern int32_t startButtonGlow;
extern double modePointerX;
extern double modePointerY;
extern double startPulsePhase;
// 1 shows the mouse-button guide (the default mouse layout).
extern uint8_t modeMouseGuide;
// The stage the run starts at: 1 in story mode, the wheel's choice in stage select.
extern int32_t selectedStage;
extern int32_t pickedIconX;
extern int32_t pickedIconY;
extern uint8_t bossBannerFade;

extern ImageHandle dungeonImage;
extern ImageHandle stageIconImage;
extern std::array<ImageHandle, 10> stageNumberCells;
extern ImageHandle storyIconImage;
extern ImageHandle bossBannerImage;
// 0 the pilot panel's pointer label, 1 the weapon panel's.
extern std::array<ImageHandle, 2> senMojiImages;

// Hit codes of HitTestModeScreen.
inline constexpr int kModeHitMainShot = 1;
inline constexpr int kModeHitShieldBash = 2;
inline constexpr int kModeHitShieldShot = 3;
inline constexpr int kModeHitMissile = 4;
inline constexpr int kModeHitMelee = 5;
inline constexpr int kModeHitShieldPanel = 89;
inline constexpr int kModeHitPilotPanel = 90;
inline constexpr int kModeHitStart = 99;
inline constexpr int kModeHitNothing = 250;
inline constexpr int kWheelNoStage = 99;

// The story progress as the mode screen unlocks by it: a stored value above 7 counts as 6.
int StoryProgress();
// The highest stage the wheel offers: min(progress + 1, 7).
int HighestSelectableStage();

void UpdateModeScreen();
int HitTestModeScreen();
int IsMouseInButton(int x, int y);
int IsMouseOutsideModePanels();
int IsMouseInWeaponArea();
// Stage select only: draws the wheel and returns the hovered stage, or 99.
int UpdateStageWheel();
// Stage 0 the story icon; 1..9 the stage icon with its digit.
void DrawStageIcon(int x, int y, int stage);
void DrawBossDefeatedBanner(int a, int b);

void LoadModeScreenImages();
void LoadStageIcons();

// Every global of mode_screen.cpp back to its program-start value (see ResetGameState).
void ResetModeScreenGlobals();

}  // namespace game
