// The weapon panels at the bottom of the play screen (missile panel, shield-shot gauge, main-shot
// gauge or blade icon), each gun's gauge with its rounds and reload, and the equipment cards of
// the front-end screens, with the loading of their images.
#pragma once

#include <array>
#include <cstdint>

namespace game {

// Images of the gauges and the missile panel ("RES\sys\").
struct HudWeaponImages {
  int reloadCaption = -1;
  std::array<int, 2> hmgFrame{-1, -1};
  int hmgRound = -1;
  int pip = -1;
  std::array<int, 2> cannonFrame{-1, -1};
  int cannonShell = -1;
  int smgReloadCaption = -1;
  std::array<int, 2> smgFrame{-1, -1};
  int smgRound = -1;
  int shotReloadCaption = -1;
  std::array<int, 2> shotFrame{-1, -1};
  int shotShell = -1;
  // 0 the round, 1 the frame.
  std::array<int, 2> rifle{-1, -1};
  int grenadeFrame = -1;
  int grenade = -1;
  int burstRound = -1;
  std::array<int, 2> lmgMarker{-1, -1};
  std::array<int, 3> bladeIcons{-1, -1, -1};
  // 0 frame, 2 reloading, 3 empty, 4 no-target box.
  std::array<int, 5> missilePanel{-1, -1, -1, -1, -1};
  std::array<int, 4> missileIcons{-1, -1, -1, -1};
  int missileBar = -1;
};
extern HudWeaponImages hudWeaponImages;

// Images of the cards.
extern std::array<int, 5> cardBarImages;
extern std::array<int, 14> cardLabelImages;
extern std::array<int, 2> meleeLabelImages;
extern int mouseIconImage;
extern int cardSelectFrameImage;

void LoadHudWeaponGraphics();
void LoadHudPanelGraphics();

// The gun panels; returns the number of gun slots reloading (0..2).
int DrawWeaponHud(int offsetX, int offsetY);
void DrawMissileHud(int x, int y);
void DrawMeleeReadyHighlight(int x, int image, int count);

// The gauges; those of the shield shot return their slot's reloading flag.
int DrawHmgGauge(int x, int y);
int DrawCannonGauge(int x, int y);
int DrawLightMgGauge(int x, int y);
void DrawShotgunGauge(int x, int y);
void DrawRifleGauge(int x);
void DrawGrenadeGauge(int x);
void DrawSmgGauge(int x);
void DrawBurstRifleGauge(int x);
void DrawSmgRounds(int x, int y, int rounds);
void DrawBurstRifleRounds(int y, int x, int rounds);
void DrawShotgunSample(int x, int y);

// The layout of one equipment card. Offsets are from the card's corner; the label sits 10 px
// under the bar and 4 px right of it.
struct CardLayout {
  int kind;
  int barCell;
  int barX;
  int labelCell;
  // The count (-1 none; the missile cards take their uses) and the x of its single digit.
  int count;
  int countX;
};
// The layout of a menu kind, or nullptr for a kind that has no card.
const CardLayout* FindCardLayout(int menuKind);
// The count a card shows (-1 none).
int CardCount(int menuKind);

// alpha 255 draws opaque; anything else blends the card at that alpha.
void DrawWeaponCard(int font, int x, int y, int menuKind, int alpha, int showText);
void DrawMeleeCard(int y, int pilot, int alpha, int showText);
void DrawCardSelectFrame(int highlighted, int x, int y, double alphaFactor);

// Every global of hud_panels.cpp back to its program-start value (see ResetGameState).
void ResetHudPanelsGlobals();

}  // namespace game
