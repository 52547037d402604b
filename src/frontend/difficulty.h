// The difficulty overlay over the captured mode screen, the difficulty parameters it sets for
// play, and the difficulty caption of the play screen.
#pragma once

#include <array>
#include <cstdint>

namespace game {

using ImageHandle = int;
using KitColor = uint32_t;

// Read by gameplay, set together with difficultyCode.
extern double enemyShotSpeed;
extern int32_t fireDelay;
extern uint8_t dodgeSkill;
extern double lifeRegenFactor;

// 0 closed, 1..20 opening.
extern uint8_t difficultyOverlayOpen;
// -1 none, 0 EASY, 1 NORMAL, 2 HARD under the cursor.
extern int16_t difficultyChoice;
extern std::array<uint8_t, 3> difficultyBarHover;
extern int32_t overlayIconTimer;
extern int32_t overlayIconRow;
extern int32_t overlayIconY;

extern std::array<ImageHandle, 3> difficultyImages;
extern char difficultyCaption[16];
extern KitColor difficultyCaptionColour;
extern int8_t difficultyCaptionHalfWidth;

struct DifficultyRow {
  uint8_t code;
  double shotSpeed;
  int32_t fireDelay;
  uint8_t dodgeSkill;
  double lifeRegen;
};
// EASY, NORMAL, HARD.
extern const std::array<DifficultyRow, 3> difficultyTable;
// Sets difficultyCode and the four parameters from row k.
void ApplyDifficulty(int k);

void RunDifficultySelect();
void LoadDifficultyCaption();
void DrawDifficultyCaption();

// Every global of difficulty.cpp back to its program-start value (see ResetGameState).
void ResetDifficultyGlobals();

}  // namespace game
