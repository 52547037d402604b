/*
 * Loads and draws the shared interface pieces: digit sets, the reticle with its crosshair lines,
 * gradient text, framed and glowing panels, faded bars, a whole-screen capture cut into wipe
 * tiles, and the force-marker quad. The capture functions share capturedScreen and wipeTiles.
 * CaptureScreen must run before SplitCaptureIntoTiles or DrawCapturedScreen, and
 * FreeCapturedScreen deletes both. Drawers that change blend mode, clip or brightness set them
 * back before returning, to blend 0, the full 800x600 clip or the fade-scaled brightness.
 */
#include "frame/ui_draw.h"

#include <cmath>

#include "enemies/fighters.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/play_scene.h"
#include "frame/reset_value.h"
#include "frontend/ending.h"
#include "frontend/settings.h"
#include "kit/graphics.h"
#include "kit/text.h"

namespace game {

std::array<ImageHandle, 11> digitImagesBlack{};
std::array<ImageHandle, 11> digitImagesSmall{};
std::array<ImageHandle, 11> digitImagesLarge{};
ImageHandle fpsLabelImage = 0;
ImageHandle reticleCursorImage = 0;
std::array<ImageHandle, 4> crosshairLineImages{};
ImageHandle capturedScreen = 0;
std::array<ImageHandle, 192> wipeTiles{};
ImageHandle playAreaCapture = 0;

namespace {

// A digit cell by index; an index outside the eleven cells draws nothing instead of reading past
// the set.
ImageHandle DigitCell(const std::array<ImageHandle, 11>& cells, int index) {
  if (index < 0 || index > 10) return -1;
  return cells[static_cast<size_t>(index)];
}

int FadedBrightness(double level) {
  // Scales a level by (100 - fadeLevel)%, so 255 at fadeLevel 20 gives 204.
  if (fadeLevel != 0) return TruncToInt((100 - fadeLevel) * 0.01 * level);
  return TruncToInt(level);
}

}  // namespace

void LoadDigitImages() {
  kit::LoadImageTiles("RES\\sys\\SUUJI_black.png", 11, 11, 1, 7, 8, digitImagesBlack.data());
  kit::LoadImageTiles("RES\\sys\\smallSUUJI.bmp", 11, 11, 1, 3, 5, digitImagesSmall.data());
  kit::LoadImageTiles("RES\\sys\\SUUJI.png", 11, 11, 1, 18, 18, digitImagesLarge.data());
  fpsLabelImage = kit::LoadImageHandle("RES\\sys\\fps.png");
}

void LoadMouseCursorImages() {
  reticleCursorImage = kit::LoadImageHandle("RES\\sys\\target_re.png");
  // Two 800x1 strips go into cells 0 and 1, and two 1x800 strips into cells 2 and 3;
  // DrawReticleCursor places them as the four arms.
  kit::LoadImageTiles("RES\\sys\\Mouse01.bmp", 2, 1, 2, 800, 1, &crosshairLineImages[0]);
  kit::LoadImageTiles("RES\\sys\\Mouse02.bmp", 2, 2, 1, 1, 800, &crosshairLineImages[2]);
}

void DrawSmallNumber(int value, int x, int y) {
  // Values below 10 draw one cell. Otherwise the tens go at x - 2 and the units at x + 2, so 37
  // draws 3 and 7 four pixels apart.
  if (value < 10) {
    kit::DrawImage(x, y, DigitCell(digitImagesSmall, value), 1);
    return;
  }
  kit::DrawImage(x - 2, y, DigitCell(digitImagesSmall, value / 10), 1);
  kit::DrawImage(x + 2, y, DigitCell(digitImagesSmall, value % 10), 1);
}

void DrawLargeNumber(int value, int x, int y) {
  // The units always go at x + 20 and the tens at x + 10; a hundreds digit is drawn only as cell 1
  // at x. So 135 draws 1, 3 and 5, while 7 draws only the units.
  kit::DrawImage(x + 20, y, DigitCell(digitImagesLarge, value % 10), 1);
  if (value >= 100) {
    kit::DrawImage(x, y, DigitCell(digitImagesLarge, 1), 1);
    kit::DrawImage(x + 10, y, DigitCell(digitImagesLarge, (value - 100) / 10), 1);
  } else if (value >= 10) {
    kit::DrawImage(x + 10, y, DigitCell(digitImagesLarge, value / 10), 1);
  }
}

void DrawGradientText(int x, int y, const char* text, uint32_t colour, int alpha) {
  kit::SetBlendMode(1, alpha);
  kit::DrawTextDefault(x, y, text, colour, 0);
  // Five passes, each clipped to rows y + 6 + k .. y + 20 - k, narrowing by one row at both ends
  // (y + 10 .. y + 16 at k = 4). Each pass redraws at brightness 255 - 24k, so the middle rows end
  // darkest at 159 before fade scaling.
  for (int k = 0; k < 5; ++k) {
    int b = 255 - 24 * k;
    kit::SetClipRect(x, y + 6 + k, 800, y + 20 - k);
    int level = FadedBrightness(b);
    kit::SetDrawBrightness(level, level, level);
    kit::DrawTextDefault(x, y, text, colour, 0);
  }
  // Brightness is left at the fade-scaled full level, not at plain 255.
  int level = FadedBrightness(255.0);
  kit::SetDrawBrightness(level, level, level);
  kit::SetBlendMode(0, 0);
  kit::SetClipRect(0, 0, 800, 600);
}

void DrawDoubleFrame(int left, int top, int width, int height, uint32_t colour) {
  int right = left + width;
  int bottom = top + height;
  kit::DrawRect(left, top, right, bottom, colour, 0);
  kit::DrawRect(left - 1, top - 1, right + 1, bottom + 1, colour, 0);
  // The outer lines sit 2 pixels out and stop short of the corners, which rounds the corners off.
  kit::DrawLineSegment(left - 1, top - 2, right, top - 2, colour, 1);
  kit::DrawLineSegment(left - 2, top - 1, left - 2, bottom, colour, 1);
  kit::DrawLineSegment(right + 1, top - 1, right + 1, bottom, colour, 1);
  kit::DrawLineSegment(left - 1, bottom + 1, right, bottom + 1, colour, 1);
}

void DrawGlowPanel(int x1, int y1, int x2, int y2, uint32_t colour, int alpha) {
  // The fill and the two inner rings use alpha * 200 / 255, which is 200 at alpha 255.
  kit::SetBlendMode(1, TruncToInt(alpha / 255.0 * 200));
  int left = x1 + 2;
  int top = y1 + 2;
  int right = x2 - 2;
  int bottom = y2 - 2;
  kit::DrawRect(left, top, right, bottom, colour, 1);
  // Two line rings along the edge of the box.
  kit::DrawRect(left, top, right, bottom, colour, 0);
  kit::DrawRect(left - 1, top - 1, right + 1, bottom + 1, colour, 0);
  // The glow: ring i lies i + 2 pixels outside the box, its corners cut by diagonal runs that
  // grow by one point per ring, so neighbouring rings meet without gaps.
  for (int i = 0; i < 17; ++i) {
    // Ring alpha falls from 189 at i = 0 to 13 at i = 16, scaled by alpha / 255. At i = 2 the cut
    // is 3: each side stops 3 short of its corner, and two diagonal points per corner close the
    // gap. At i = 0 the cut is 1 and the inner loop draws nothing.
    kit::SetBlendMode(1, TruncToInt(alpha / 255.0 * (189 - 11 * i)));
    int d = i + 2;
    int l = left - d;
    int t = top - d;
    int r = right - 1 + d;   // last column of the ring
    int b = bottom - 1 + d;  // last row of the ring
    int cut = i + 1;
    kit::DrawLineSegment(l + cut, t, r - cut + 1, t, colour, 1);
    kit::DrawLineSegment(l + cut, b, r - cut + 1, b, colour, 1);
    kit::DrawLineSegment(l, t + cut, l, b - cut + 1, colour, 1);
    kit::DrawLineSegment(r, t + cut, r, b - cut + 1, colour, 1);
    for (int j = 1; j < cut; ++j) {
      kit::DrawPoint(l + cut - j, t + j, colour);
      kit::DrawPoint(r - cut + j, t + j, colour);
      kit::DrawPoint(l + cut - j, b - j, colour);
      kit::DrawPoint(r - cut + j, b - j, colour);
    }
  }
  kit::SetBlendMode(0, 0);
}

void DrawHighlightBar(int x, int y, int width, int height) {
  kit::DrawRect(x, y, x + width, y + height, kit::MakeColor(255, 255, 255), 1);
  // Adds 49 columns on each side, from grey 250 at j = 1 down to 10 at j = 49, fading the bar out
  // sideways.
  for (int j = 1; j <= 49; ++j) {
    int grey = 255 - 5 * j;
    uint32_t colour = kit::MakeColor(grey, grey, grey);
    kit::DrawLineSegment(x - j, y, x - j, y + height, colour, 1);
    kit::DrawLineSegment(x + width - 1 + j, y, x + width - 1 + j, y + height, colour, 1);
  }
}

void DrawFadedBlackBar(int x, int y) {
  kit::DrawRect(x, y, x + 300, y + 114, 0, 1);
  // Beside the 300x114 black box, the column greys run from 1 next to the box up to 254 at 254
  // pixels out.
  for (int i = 1; i <= 254; ++i) {
    uint32_t colour = kit::MakeColor(i, i, i);
    kit::DrawLineSegment(x - i, y, x - i, y + 114, colour, 1);
    kit::DrawLineSegment(x + 299 + i, y, x + 299 + i, y + 114, colour, 1);
  }
}

void DrawFadedLine(int x, int y, int length) {
  kit::DrawLineSegment(x, y, x + length, y, 0, 1);
  for (int i = 1; i <= 254; ++i) {
    uint32_t colour = kit::MakeColor(i, i, i);
    kit::DrawPoint(x - i, y, colour);
    kit::DrawPoint(x + length + i - 1, y, colour);
  }
  uint32_t white = kit::MakeColor(255, 255, 255);
  // Past the gradient the line goes white out to -700 and 1200, beyond both screen edges for any
  // on-screen x. It meets the last gradient points at x - 254 and x + length + 253.
  kit::DrawLineSegment(-700, y, x - 255, y, white, 1);
  kit::DrawLineSegment(x + length + 254, y, 1200, y, white, 1);
}

void CaptureScreen() {
  capturedScreen = kit::CreateEmptyImage(800, 600, 0);
  kit::CopyScreenToImage(0, 0, 800, 600, capturedScreen, 1);
}

void DrawCapturedScreen() { kit::DrawImage(0, 0, capturedScreen, 0); }

void FreeCapturedScreen() {
  kit::DeleteImage(capturedScreen);
  capturedScreen = 0;
  // The tile handles are deleted but stay in wipeTiles until SplitCaptureIntoTiles overwrites
  // them.
  for (ImageHandle tile : wipeTiles) kit::DeleteImage(tile);
}

void SplitCaptureIntoTiles() {
  size_t next = 0;
  // 16 columns by 12 rows of 50x50 tiles, stored column-major at column * 12 + row, which is the
  // index DrawTileWipe reads.
  for (int x = 0; x <= 750; x += 50) {
    for (int y = 0; y <= 550; y += 50) {
      wipeTiles[next++] = kit::CreateSubImage(x, y, 50, 50, capturedScreen);
    }
  }
}

void RecaptureScreenTiles() {
  // Frees the previous capture and tiles before making new ones from the current screen.
  FreeCapturedScreen();
  CaptureScreen();
  SplitCaptureIntoTiles();
}

// t = 30 gives 48 and t = 59 gives 94; from 60 on the scale is 100.
int TileWipeScalePercent(int t) { return t >= 60 ? 100 : TruncToInt(1.6 * t); }

// 100 up to t = 80, then 5 * (100 - t): 50 at t = 90 and 0 at t = 100.
int TileWipeSecondPassParam(int t) { return 5 * (t <= 80 ? 20 : 100 - t); }

void DrawTileWipe(int t) {
  if (t == 0) return;
  double e = TileWipeScalePercent(t) * 0.01;
  auto drawTiles = [e]() {
    for (int column = 0; column < 16; ++column) {
      for (int row = 0; row < 12; ++row) {
        // Each tile is drawn about its centre at scale e with angle 1 - e. The angle reaches 0 as
        // the scale reaches 1, so the tiles settle unturned at full size.
        kit::DrawImageRotated(25 + 50 * column, 25 + 50 * row, e, 1 - e,
                              wipeTiles[static_cast<size_t>(column * 12 + row)], 0, 0);
      }
    }
  };
  drawTiles();
  // The same tiles are drawn again under blend mode 10 with the second-pass parameter.
  kit::SetBlendMode(10, TileWipeSecondPassParam(t));
  drawTiles();
  kit::SetBlendMode(0, 0);
}

void CapturePlayArea() {
  playAreaCapture = kit::CreateEmptyImage(600, 560, 0);
  // Copies the 600x560 rectangle from (100, 20) to (700, 580).
  kit::CopyScreenToImage(100, 20, 700, 580, playAreaCapture, 1);
}

void DrawForceMarker(double radius, double x1, double y1, double x2, double y2) {
  // Ends at the same point give angle 0 instead of an atan2 of two zeros.
  double theta = (x1 == x2 && y1 == y2) ? 0.0 : std::atan2(y2 - y1, x2 - x1);
  kit::SetBlendMode(2, 160);
  double r = radius;
  // The corners lie at distance radius from the ends. Two sit around (x2, y2) at 0.48 either side
  // of the direction, and two around (x1, y1) at 2.64 either side, behind the start, giving a quad
  // stretched along the segment.
  int p1x = TruncToInt(x2 + r * std::cos(theta - 0.48));
  int p1y = TruncToInt(y2 + r * std::sin(theta - 0.48));
  int p2x = TruncToInt(x1 + r * std::cos(theta - 2.64));
  int p2y = TruncToInt(y1 + r * std::sin(theta - 2.64));
  int p3x = TruncToInt(x1 + r * std::cos(theta + 2.64));
  int p3y = TruncToInt(y1 + r * std::sin(theta + 2.64));
  int p4x = TruncToInt(x2 + r * std::cos(theta + 0.48));
  int p4y = TruncToInt(y2 + r * std::sin(theta + 0.48));
  DrawQuadImageZoomed(p1x, p1y, p2x, p2y, p3x, p3y, p4x, p4y, forceImages[1]);
  kit::SetBlendMode(0, 0);
}

void DrawReticleCursor(int x, int y, int alphaPercent) {
  // The full clip is set first so the cursor is not cut by a clip left by earlier drawing.
  kit::SetClipRect(0, 0, 800, 600);
  // At 100 the current blend mode is kept; 50 gives alpha 127.
  if (alphaPercent != 100) kit::SetBlendMode(1, TruncToInt(alphaPercent * 2.55));
  kit::DrawImage(x - 16, y - 16, reticleCursorImage, 1);
  kit::SetBlendMode(2, crosshairDensity);
  // The horizontal arms end and start at x and the vertical arms at y, so the lines cross at the
  // cursor point.
  kit::DrawImage(x - 800, y, crosshairLineImages[0], 1);
  kit::DrawImage(x, y, crosshairLineImages[1], 1);
  kit::DrawImage(x, y, crosshairLineImages[2], 1);
  kit::DrawImage(x, y - 800, crosshairLineImages[3], 1);
  kit::SetBlendMode(0, 0);
}

// Every global of this file back to its program-start value.
void ResetUiDrawGlobals() {
  ResetToDefault(digitImagesBlack);
  ResetToDefault(digitImagesSmall);
  ResetToDefault(digitImagesLarge);
  fpsLabelImage = 0;
  reticleCursorImage = 0;
  ResetToDefault(crosshairLineImages);
  capturedScreen = 0;
  ResetToDefault(wipeTiles);
  playAreaCapture = 0;
}

}  // namespace game
