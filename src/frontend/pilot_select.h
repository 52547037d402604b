// The pilot and equipment panels of the mode screen: the two pilots with their shield units, the
// five weapon cards, the descriptions, and the toggles of the pilot and the three loadout choices.
#pragma once

#include <array>
#include <cstdint>

namespace game {

using ImageHandle = int;

// Frames the toggled card stays highlighted.
extern uint8_t cardHighlight;
// 16 at entry, 14 after a pilot switch, counting down.
extern uint8_t characterSlide;
// 0..240, +2 a frame: staggers the cards and reveals the lower panel.
extern uint8_t panelReveal;
// 0..40, +1 a frame once the slide is over.
extern uint8_t shieldReveal;

extern std::array<ImageHandle, 2> pilotPictures;
// 0..3 "CHARACTERS.png", 4..7 "CHARACTERS.bmp".
extern std::array<ImageHandle, 8> characterCells;
extern std::array<ImageHandle, 2> shieldPictures;
extern std::array<ImageHandle, 4> shieldNameCells;

// 1 main shot, 3 shield shot, 4 missile of the current pilot; other codes do nothing.
void ToggleLoadoutChoice(int code);
void ToggleCharacter();
void DrawCharacterSelect(int code);
void DrawCharacterPortrait(int pilot);
void DrawOptionDescription(int code);
// The card's alpha and slide offset while panelReveal runs through its window; alpha -1 while the
// card is still hidden.
struct CardReveal {
  int alpha;
  int offset;
};
CardReveal RevealCard(int reveal, int windowStart, int startOffset);
void LoadCharacterImages();

// Every global of pilot_select.cpp back to its program-start value (see ResetGameState).
void ResetPilotSelectGlobals();

}  // namespace game
