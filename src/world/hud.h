// The head-up display of a running stage: the shake of the HUD, the gauges, the radar or the full
// map, the missile alerts, the hit log, the out-of-area alert, the score and the gold-chip counter;
// the score for evaded missiles, the chips' missile bonus and the HUD's per-stage set-up.
#pragma once

#include <array>
#include <cstdint>

namespace game {

// Element 0 the running score (shown with a trailing 0), element n the score when stage n ended.
extern std::array<int32_t, 10> stageScores;
// The highest score kept: far beyond what a run can make, and shown whole by the HUD's digits.
// A replay's stored scores are held to it too.
inline constexpr int32_t kScoreLimit = 999999999;
// Gold chips collected; every chipsPerMissile chips one missile stock.
extern int32_t chips;
// Enemy missiles evaded or shot down (shown and paid on the result screen).
extern int32_t missilesEvaded;
// The pulsing dot beside the chip counter.
extern double chipDotPhase;
extern uint8_t chipDotLevel;

// The vitals gauges' images: the fill column, the three bar backs and the BREAK caption.
extern int gaugeFillImage;
extern int shieldBarBackImage;
extern int lifeBarBackImage;
extern int magicBarBackImage;
extern int breakCaptionImage;
// The 16x16 mark at the screen centre.
extern int centreMarkImage;

// Stage-start set-up; first is non-zero for the first stage of a run (the images load then).
void LoadHudImages(int first);
// The whole HUD; tickFlag is the frame's 6-frame tick (0..5).
void DrawHud(int tickFlag);
void DrawScore();
void DrawChipCounter(int x, int y);
// One gold chip; every chipsPerMissile chips one missile stock.
void AddChip();
// The bonus for an enemy missile; n is 30 for an overshoot, else the missile's remaining life.
int32_t ComputeMissileBonus(int32_t n);
void AddMissileEvadeScore(int32_t n, int32_t base);
// Adds points to the running score; it stops at kScoreLimit instead of wrapping round.
void AddScore(int64_t points);
// The second sword swing's pose step of the sprite frame.
void AdvancePoseFrame();

// Every global of hud.cpp back to its program-start value (see ResetGameState).
void ResetHudGlobals();

}  // namespace game
