// Tiny bitmap glyphs for pictures only a few pixels high (FPS digits, count digits, "fps").
#pragma once

#include <cairo.h>

#include "paint.h"

namespace gamedata {

// Draws a glyph of the 5x7 set ('0'..'9', '.') or the 3x5 set ('0'..'9', 'f', 'p', 's')
// with its top-left at (x, y), one unit per pixel; an outline colour draws a 1-px edge first.
void PixelGlyph5x7(cairo_t* cr, char c, int x, int y, Rgb fill, const Rgb* outline);
void PixelGlyph3x5(cairo_t* cr, char c, int x, int y, Rgb fill, const Rgb* outline);

}  // namespace gamedata
