/*
 * Draws the stage backdrop from globals holding image handles and scroll offsets, and loads a set
 * of stage pictures into further handles. DrawBackground hands off to DrawVerticalBackground when
 * verticalStage is nonzero. Otherwise it dims the backdrop by fadeLevel, tiles it so negative
 * offsets wrap, and blends the overlay on top.
 */
#include "world/background.h"

#include <algorithm>

#include "frame/geometry.h"
#include "frame/globals.h"
#include "kit/graphics.h"

namespace game {

ImageHandle backgroundImage = -1;
ImageHandle backgroundOverlay = -1;
// Offsets below -100 (x) or -20 (y) make the draw wrap onto the source image's origin.
double backgroundOffsetX = 0.0;
double backgroundOffsetY = 0.0;
uint8_t verticalStage = 0;
double verticalScrollFactor = 1.0;

ImageHandle overlayDoukutu = -1;
ImageHandle overlayDoukutuWhite = -1;
ImageHandle overlayDoukutuSitaWhite = -1;
ImageHandle pictureCave04 = -1;
ImageHandle pictureRainy = -1;
ImageHandle pictureSky = -1;
ImageHandle pictureCave03 = -1;
ImageHandle pictureYouganPre = -1;

// Each call overwrites the eight picture handles with images loaded from fixed resource paths.
void LoadStagePictures() {
  overlayDoukutu = kit::LoadImageHandle("RES\\gra\\bg\\doukutuBG.png");
  overlayDoukutuWhite = kit::LoadImageHandle("RES\\gra\\bg\\doukutuBG_white.png");
  overlayDoukutuSitaWhite = kit::LoadImageHandle("RES\\gra\\bg\\doukutuBG_SITAwhite.png");
  pictureCave04 = kit::LoadImageHandle("RES\\gra\\bg\\cave04.bmp");
  pictureRainy = kit::LoadImageHandle("RES\\gra\\bg\\rainy.png");
  pictureSky = kit::LoadImageHandle("RES\\gra\\bg\\sky.bmp");
  pictureCave03 = kit::LoadImageHandle("RES\\gra\\bg\\cave03.bmp");
  pictureYouganPre = kit::LoadImageHandle("RES\\gra\\bg\\yougan_pre.png");
}

void DrawBackground() {
  if (verticalStage) {
    DrawVerticalBackground();
    return;
  }
  // Backdrop brightness peaks at 155 and scales with fadeLevel; for example, fadeLevel 50 gives
  // TruncToInt(50*0.01*155) = 77.
  int level = fadeLevel == 0 ? 155 : TruncToInt((100 - fadeLevel) * 0.01 * 155);
  kit::SetDrawBrightness(level, level, level);
  double bx = backgroundOffsetX;
  double by = backgroundOffsetY;
  // With bx = -300, the main piece reads from source x 400 at width 500. The wrap piece then fills
  // dest x 500 onward from source x 0 at width 201.
  int width = std::min(TruncToInt(bx + 800), 600);
  int height = std::min(TruncToInt(by + 600), 580);
  kit::DrawImagePart(100, 20, TruncToInt(100 - bx), TruncToInt(20 - by), width, height,
                     backgroundImage, 0);
  if (bx < -100) {
    kit::DrawImagePart(TruncToInt(bx + 800), 20, 0, TruncToInt(20 - by), TruncToInt(-99 - bx),
                       height, backgroundImage, 0);
  }
  // The corner piece covers the area where both offsets overflow.
  if (by < -20) {
    kit::DrawImagePart(100, TruncToInt(by + 600), TruncToInt(100 - bx), 0, width,
                       TruncToInt(-19 - by), backgroundImage, 0);
    if (bx < -100) {
      kit::DrawImagePart(TruncToInt(bx + 800), TruncToInt(by + 600), 0, 0, TruncToInt(-99 - bx),
                         TruncToInt(-19 - by), backgroundImage, 0);
    }
  }
  // The overlay uses the full 255 scale, so it stays brighter than the backdrop under the same
  // fade.
  level = fadeLevel == 0 ? 255 : TruncToInt((100 - fadeLevel) * 0.01 * 255);
  kit::SetDrawBrightness(level, level, level);
  kit::SetBlendMode(2, 60);
  kit::DrawImage(100, 20, backgroundOverlay, 1);
  kit::SetBlendMode(0, 0);
}

// Wraps horizontally only, at a fixed height of 600, and sets no brightness, so it uses whatever
// was last set.
void DrawVerticalBackground() {
  double bx = backgroundOffsetX;
  double by = backgroundOffsetY;
  kit::DrawImagePart(100, 20, TruncToInt(100 - bx), TruncToInt(20 - by),
                     std::min(TruncToInt(bx + 800), 600), 600, backgroundImage, 0);
  if (bx < -100) {
    kit::DrawImagePart(TruncToInt(bx + 800), 20, 0, TruncToInt(20 - by), TruncToInt(-99 - bx), 600,
                       backgroundImage, 0);
  }
}

// Every global of this file back to its program-start value.
void ResetBackgroundGlobals() {
  backgroundImage = -1;
  backgroundOverlay = -1;
  backgroundOffsetX = 0.0;
  backgroundOffsetY = 0.0;
  verticalStage = 0;
  verticalScrollFactor = 1.0;
  overlayDoukutu = -1;
  overlayDoukutuWhite = -1;
  overlayDoukutuSitaWhite = -1;
  pictureCave04 = -1;
  pictureRainy = -1;
  pictureSky = -1;
  pictureCave03 = -1;
  pictureYouganPre = -1;
}

}  // namespace game
