/*
 * Draws digits and a few letters as tiny bitmaps on a cairo context, one unit square per glyph
 * pixel. The lookup functions return each glyph as a row-major string of '0' and '1' characters,
 * and Draw turns that string into rectangles, with an optional outline ring drawn underneath.
 */
#include "pixel_font.h"

#include <cstring>

namespace gamedata {

namespace {

// Each string has 35 characters, seven rows of five; characters outside the set return null and
// draw nothing.
const char* Glyph5x7(char c) {
  switch (c) {
    case '0': return "01110100011001110101110011000101110";
    case '1': return "00100011000010000100001000010001110";
    case '2': return "01110100010000100010001000100011111";
    case '3': return "11111000100010000010000011000101110";
    case '4': return "00010001100101010010111110001000010";
    case '5': return "11111100001111000001000011000101110";
    case '6': return "00110010001000011110100011000101110";
    case '7': return "11111000010001000100010000100001000";
    case '8': return "01110100011000101110100011000101110";
    case '9': return "01110100011000101111000010001001100";
    case '.': return "00000000000000000000000000110001100";
    default: return nullptr;
  }
}

// Each string has 15 characters, five rows of three.
const char* Glyph3x5(char c) {
  switch (c) {
    case '0': return "111101101101111";
    case '1': return "010110010010111";
    case '2': return "111001111100111";
    case '3': return "111001111001111";
    case '4': return "101101111001001";
    case '5': return "111100111001111";
    case '6': return "111100111101111";
    case '7': return "111001010010010";
    case '8': return "111101111101111";
    case '9': return "111101111001111";
    case 'f': return "011010111010010";
    case 'p': return "110101110100100";
    case 's': return "011100010001110";
    default: return nullptr;
  }
}

void Draw(cairo_t* cr, const char* bits, int w, int h, int x, int y, Rgb fill, const Rgb* outline) {
  if (!bits) return;
  cairo_save(cr);
  // Antialiasing is turned off so every unit square stays a hard-edged pixel.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  auto on = [&](int gx, int gy) {
    // Cells outside the grid count as off, which lets the outline scan safely reach one cell
    // beyond each side.
    return gx >= 0 && gy >= 0 && gx < w && gy < h && bits[gy * w + gx] == '1';
  };
  if (outline) {
    SetColor(cr, *outline);
    // The scan covers a frame one cell larger than the glyph and marks each off cell with any of
    // its eight neighbours on, giving a 1-px edge that also covers corners.
    for (int gy = -1; gy <= h; ++gy)
      for (int gx = -1; gx <= w; ++gx) {
        if (on(gx, gy)) continue;
        bool near = false;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) near = near || on(gx + dx, gy + dy);
        if (near) cairo_rectangle(cr, x + gx, y + gy, 1, 1);
      }
    // All outline squares are filled in one call, before the glyph so the fill sits on top.
    cairo_fill(cr);
  }
  SetColor(cr, fill);
  for (int gy = 0; gy < h; ++gy)
    for (int gx = 0; gx < w; ++gx)
      if (on(gx, gy)) cairo_rectangle(cr, x + gx, y + gy, 1, 1);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace

void PixelGlyph5x7(cairo_t* cr, char c, int x, int y, Rgb fill, const Rgb* outline) {
  Draw(cr, Glyph5x7(c), 5, 7, x, y, fill, outline);
}
void PixelGlyph3x5(cairo_t* cr, char c, int x, int y, Rgb fill, const Rgb* outline) {
  Draw(cr, Glyph3x5(c), 3, 5, x, y, fill, outline);
}

}  // namespace gamedata
