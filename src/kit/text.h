// Text and fonts. Texts are UTF-8; byte counts are on their CP932 form (kit/cp932.h).
//
// (x, y) is the top-left of the line box, whose height is the font size; for the 24-px default
// font the glyph bodies lie about on rows y+4..y+22. Thickness thickens the strokes (1 = none,
// heavier with each step). A nonzero edge colour draws a one-pixel outline in that colour under
// the glyphs; 0 draws none. Colour, brightness, blend mode and clip rectangle apply as to any
// draw. A "\n" starts a new line (a new column to the left in vertical writing).
//
// Faces: "HGPｺﾞｼｯｸE" is served by IPA P Gothic, "ＭＳ ゴシック" (also in its vertical-writing
// name with a leading "@") by IPA Gothic, any other name by the default face (IPA P Gothic).
// Fonts load on first use; a face that is not installed never fails (another Japanese face or
// the default one serves).
#pragma once

#include <cstdint>

#include "kit/graphics.h"

namespace kit {

// A font handle; type 2 = antialiased (every font is antialiased), a5..a8 are ignored. A size
// of 0 or less takes the default font's size, a negative thickness its thickness; thickness 0
// draws as 1 and above 9 as 9.
int CreateFontHandle(const char* face, int size, int thickness, int type = 2, int a5 = -1,
                     int a6 = -1, int a7 = 0, int a8 = -1);
int DeleteFontHandle(int font);

// The default font (IPA P Gothic, 24 px, thickness 3 until set): DrawTextDefault,
// DrawTextScaledFormat and GetTextWidth use it.
int SetDefaultFontSize(int size);
int SetDefaultFontThickness(int thickness);

int DrawTextDefault(int x, int y, const char* text, KitColor colour, KitColor edgeColour = 0);
// -1 for a bad font handle.
int DrawTextWithFont(int x, int y, const char* text, KitColor colour, int font);
// Glyphs stretched by scaleX x scaleY from (x, y); vertical 1 writes a column downwards as
// DrawVerticalTextWithFont does. A scale of 0 or less draws nothing.
int DrawTextScaledWithFont(int x, int y, double scaleX, double scaleY, const char* text,
                           KitColor colour, int font, KitColor edgeColour = 0, int vertical = 0);
// The default font, printf-style formatting (at most 1023 bytes of text).
int DrawTextScaledFormat(int x, int y, double scaleX, double scaleY, KitColor colour,
                         const char* format, ...) __attribute__((format(printf, 6, 7)));
// One column from its top-left (x, y) downwards. Characters take the font's own vertical forms
// (ー, dashes, 「」, （）, …, 、。 and the small kana, as the font substitutes them); half-width
// characters, which have none, are turned 90 degrees clockwise.
int DrawVerticalTextWithFont(int x, int y, const char* text, KitColor colour, int font,
                             KitColor edgeColour);

// Width in pixels, in the default font at scale 1, of the first byteCount bytes of the text's
// CP932 form, never splitting a character (a count that ends inside one leaves it out).
int GetTextWidth(const char* text, int byteCount);
// The same in a given font; -1 for a bad font handle.
int GetTextWidthWithFont(const char* text, int byteCount, int font);

// Frees every font and glyph and forgets the default font's settings (ShutdownKit calls it).
void ShutdownText();
// The default font back to its size and thickness at start (ResetDrawState calls it).
void ResetDefaultFont();

}  // namespace kit
