// The stage background: an 800x600 picture tiled and shifted by the parallax offsets (or, on the
// vertical stages, a tall picture placed by altitude), and the light overlay of the cave stages.
#pragma once

#include <cstdint>

namespace game {

using ImageHandle = int;

extern ImageHandle backgroundImage;
extern ImageHandle backgroundOverlay;
extern double backgroundOffsetX;
extern double backgroundOffsetY;
extern uint8_t verticalStage;
extern double verticalScrollFactor;

// The stage pictures, loaded at the first stage of a run.
extern ImageHandle overlayDoukutu;
extern ImageHandle overlayDoukutuWhite;
extern ImageHandle overlayDoukutuSitaWhite;
extern ImageHandle pictureCave04;
extern ImageHandle pictureRainy;
extern ImageHandle pictureSky;
extern ImageHandle pictureCave03;
extern ImageHandle pictureYouganPre;

void LoadStagePictures();
// The first layer of the play field.
void DrawBackground();
void DrawVerticalBackground();

// Every global of background.cpp back to its program-start value (see ResetGameState).
void ResetBackgroundGlobals();

}  // namespace game
