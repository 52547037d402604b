// Faces, strikes and the glyph cache behind the text operations (kit/text.h). Not part of the
// game-facing API.
//
// Geometry of a font of size S drawn at scale (sx, sy): the line box is round(S*sx) wide per em
// column and round(S*sy) high. As with the original's fonts, whose size is the height of the
// whole character cell, the em square is 5/6 of the size and its top lies S/8 below the top of
// the line box: the kanji of the 24-px default font fill about rows y+4..y+22. Thickness t
// emboldens every stroke by (t - 1)/40 em (1 = none), growing the advance to match.
//
// A face that cannot be found falls back to any installed face covering Japanese; when there is
// none at all the strike is null and text draws nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// How a glyph stands in its cell.
enum class GlyphForm : uint8_t {
  Horizontal,  // placed on the line: left relative to the pen, top relative to the line top
  Turned,      // vertical writing, turned 90 degrees clockwise; placed relative to the cell
  Vertical,    // vertical writing, the font's own vertical form; placed as Horizontal
};

struct Glyph {
  int left = 0, top = 0;  // top-left of the bitmap (see GlyphForm)
  int width = 0, height = 0;
  int advance = 0;                // pen advance along the line (or down the column), in 1/64 pixels
  std::vector<uint8_t> coverage;  // width x height, 0..255
  // The one-pixel outline: the coverage grown by one pixel all round, (width + 2) x (height + 2)
  // at (left - 1, top - 1). Made on first use.
  std::vector<uint8_t> edge;
  bool edgeReady = false;
};

struct FontSpec {
  int face = 0;  // from ResolveFace
  int size = 24;
  int thickness = 1;
};

struct Strike;

// The strike of a font at a scale; null when the face is missing or the scaled size is below
// one pixel or above the largest size the cache renders. Pointers stay valid until the next
// TrimStrikes or ShutdownFonts.
Strike* GetStrike(const FontSpec& spec, double scaleX, double scaleY);
// Drops the least recently used strikes when the cache holds too many. Called before a draw
// takes its strikes.
void TrimStrikes();

Glyph& GetGlyph(Strike& strike, char32_t cp, GlyphForm form);
// The edge mask of a glyph (made on first use).
const std::vector<uint8_t>& GlyphEdge(Glyph& glyph);

int StrikeLineHeight(const Strike& strike);   // round(S * sy), at least 1
int StrikeColumnWidth(const Strike& strike);  // round(S * sx), at least 1

// Face of a face name as the game gives it (a leading "@" is the vertical-writing form of the
// same face). Never fails: names we do not know get the default face.
int ResolveFace(std::string_view name);
int DefaultFace();
// The font file serving a fontconfig family, with the fallback to any face covering Japanese;
// empty when nothing is installed.
std::string FindFontFile(const char* family);

// In vertical writing: the form a character takes in the strike's face. A character for which
// the font has a vertical form (its vert/vrt2 substitutions: the long vowel mark, dashes,
// brackets, 、。, small kana ...) takes that form upright; a half-width character without one is
// turned; every other character stands upright as it is.
GlyphForm VerticalForm(const Strike& strike, char32_t cp);
// Half-width characters (one byte in CP932: ASCII, half-width katakana). Turned in vertical
// writing, they take only their own advance down the column.
bool IsHalfWidth(char32_t cp);

// Frees every face, strike and glyph; they are made again on next use.
void ShutdownFonts();

}  // namespace kit
