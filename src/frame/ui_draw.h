// The shared drawing vocabulary of menus, HUD panels and transitions: number images, banded
// gradient text, framed and glowing panels, highlight and faded bars, the screen captures with
// the tile dissolve, the force marker and the reticle cursor. Every helper that changes the
// blend mode sets it back to none.
#pragma once

#include <array>
#include <cstdint>

namespace game {

using ImageHandle = int;

// Digits 0-9 and (cell 10) the point, in three sizes.
extern std::array<ImageHandle, 11> digitImagesBlack;
extern std::array<ImageHandle, 11> digitImagesSmall;
extern std::array<ImageHandle, 11> digitImagesLarge;
extern ImageHandle fpsLabelImage;
extern ImageHandle reticleCursorImage;
// 0 left and 1 right half-lines (800x1), 2 down and 3 up half-lines (1x800).
extern std::array<ImageHandle, 4> crosshairLineImages;
// A copy of the screen (0 when none is held) and its 50x50 tiles, column by column.
extern ImageHandle capturedScreen;
extern std::array<ImageHandle, 192> wipeTiles;
// A copy of the play field (100,20)-(700,580).
extern ImageHandle playAreaCapture;

void LoadDigitImages();
void LoadMouseCursorImages();

void DrawSmallNumber(int value, int x, int y);
void DrawLargeNumber(int value, int x, int y);
void DrawGradientText(int x, int y, const char* text, uint32_t colour, int alpha);

void DrawDoubleFrame(int left, int top, int width, int height, uint32_t colour);
void DrawGlowPanel(int x1, int y1, int x2, int y2, uint32_t colour, int alpha);
void DrawHighlightBar(int x, int y, int width, int height);
void DrawFadedBlackBar(int x, int y);
void DrawFadedLine(int x, int y, int length);

void CaptureScreen();
void DrawCapturedScreen();
void FreeCapturedScreen();
void SplitCaptureIntoTiles();
void RecaptureScreenTiles();
// The dissolve frame t (0 draws nothing).
void DrawTileWipe(int t);
// The tile scale of dissolve frame t in percent: trunc(1.6 t), 100 from t = 60.
int TileWipeScalePercent(int t);
// The blend parameter of the dissolve's second pass.
int TileWipeSecondPassParam(int t);
void CapturePlayArea();

void DrawForceMarker(double radius, double x1, double y1, double x2, double y2);
void DrawReticleCursor(int x, int y, int alphaPercent);

// Every global of ui_draw.cpp back to its program-start value (see ResetGameState).
void ResetUiDrawGlobals();

}  // namespace game
