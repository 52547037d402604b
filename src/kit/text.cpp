/*
 * Keeps a table of font handles, each holding a face, a size and a thickness, next to one default
 * size and thickness used by the default-font calls. Every public draw or measure call turns a
 * handle or the defaults into a FontSpec and passes it to DrawRun or MeasureWidth. Both fetch a
 * strike for that spec and scale, then decode the text code point by code point. Layout moves a
 * pen in 1/64 pixels and reports where each glyph's bitmap goes, and DrawRun paints coverage masks
 * there. MeasureWidth sums the same horizontal advances without placing anything.
 */
#include "kit/text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string_view>

#include "kit/cp932.h"
#include "kit/font.h"
#include "kit/handles.h"
#include "kit/raster.h"

namespace kit {

namespace {

// Start values of the default font, which ResetDefaultFont restores; kHeaviestThickness caps every
// stored thickness, so 12 becomes 9.
constexpr int kInitialDefaultSize = 24;
constexpr int kInitialDefaultThickness = 3;
constexpr int kHeaviestThickness = 9;

struct Font {
  FontSpec spec;
};

// A handle stores its own copy of the spec, so it keeps the size and thickness the defaults had
// when it was created, even if the defaults change later.
HandleTable<Font> fonts;
int defaultSize = kInitialDefaultSize;
int defaultThickness = kInitialDefaultThickness;

// Built again on each call, so a SetDefaultFontSize takes effect from the next default-font draw
// or measure.
FontSpec DefaultSpec() { return FontSpec{DefaultFace(), defaultSize, defaultThickness}; }

// Whole pixels of a 1/64-pixel distance, rounded.
int Pixels(int64_t sixtyFourths) { return static_cast<int>((sixtyFourths + 32) >> 6); }

// Walks the glyphs of a text as laid out from (x, y), calling place(glyph, left, top) for each
// glyph with the top-left of its bitmap. The pen moves in 1/64 pixels.
template <class Place>
void Layout(Strike& strike, std::string_view text, int x, int y, bool vertical, Place&& place) {
  // Both are whole pixels and are scaled by 64 whenever they move the pen.
  const int lineHeight = StrikeLineHeight(strike);
  const int columnWidth = StrikeColumnWidth(strike);
  int64_t penX = 0, penY = 0;  // from (x, y)
  size_t pos = 0;
  while (pos < text.size()) {
    const char32_t cp = DecodeUtf8(text, pos);
    // In vertical writing a newline starts the next column one column width to the left, back at
    // the top; in horizontal writing it returns to x and goes down one line height.
    if (cp == '\n') {
      if (vertical) {
        penX -= int64_t{columnWidth} * 64;
        penY = 0;
      } else {
        penX = 0;
        penY += int64_t{lineHeight} * 64;
      }
      continue;
    }
    // Other control characters and DEL are skipped without moving the pen.
    if (cp < 0x20 || cp == 0x7F) continue;
    if (!vertical) {
      Glyph& g = GetGlyph(strike, cp, GlyphForm::Horizontal);
      place(g, x + Pixels(penX) + g.left, y + Pixels(penY) + g.top);
      penX += g.advance;
      continue;
    }
    const GlyphForm form = VerticalForm(strike, cp);
    Glyph& g = GetGlyph(strike, cp, form);
    // Upright glyphs are centred across the column and take a full line height each. For example,
    // a 24 px column and an advance of 1280 (20 px) give (1536 - 1280) / 2 = 128, which is 2 px.
    // Turned glyphs sit at the column's left edge and advance by their own advance.
    if (form != GlyphForm::Turned) {
      // Upright in the middle of the column.
      const int centring = Pixels((int64_t{columnWidth} * 64 - g.advance) / 2);
      place(g, x + Pixels(penX) + centring + g.left, y + Pixels(penY) + g.top);
      penY += int64_t{lineHeight} * 64;
    } else {
      place(g, x + Pixels(penX) + g.left, y + Pixels(penY) + g.top);
      penY += g.advance;
    }
  }
}

void DrawRun(int x, int y, const char* text, KitColor colour, KitColor edgeColour,
             const FontSpec& spec, double scaleX, double scaleY, bool vertical) {
  // Null or empty text returns before any strike is trimmed or fetched.
  if (text == nullptr || *text == '\0') return;
  TrimStrikes();
  Strike* strike = GetStrike(spec, scaleX, scaleY);
  if (strike == nullptr) return;
  const std::string_view view(text);
  // The edge pass goes first so that the glyphs land on top of it; its masks are two pixels wider
  // and taller and start one pixel up and left, so each one frames its glyph.
  if (edgeColour != 0) {
    Layout(*strike, view, x, y, vertical, [edgeColour](Glyph& g, int left, int top) {
      // Glyphs with no bitmap, such as a space, paint nothing, but Layout has still moved the pen
      // past them.
      if (g.width == 0 || g.height == 0) return;
      DrawCoverageMask(left - 1, top - 1, g.width + 2, g.height + 2, GlyphEdge(g).data(),
                       g.width + 2, edgeColour);
    });
  }
  Layout(*strike, view, x, y, vertical, [colour](Glyph& g, int left, int top) {
    if (g.width == 0 || g.height == 0) return;
    DrawCoverageMask(left, top, g.width, g.height, g.coverage.data(), g.width, colour);
  });
}

// Width of the widest line of the first byteCount CP932 bytes of a text at scale 1.
int MeasureWidth(const char* text, int byteCount, const FontSpec& spec) {
  if (text == nullptr || byteCount <= 0) return 0;
  TrimStrikes();
  Strike* strike = GetStrike(spec, 1.0, 1.0);
  if (strike == nullptr) return 0;
  const std::string_view cut = CutAtCp932Bytes(text, static_cast<size_t>(byteCount));
  // width keeps the longest line seen so far and line holds the current one; a newline restarts
  // line but not width, so "abc\nde" measures as wide as "abc".
  int64_t width = 0, line = 0;
  size_t pos = 0;
  while (pos < cut.size()) {
    const char32_t cp = DecodeUtf8(cut, pos);
    if (cp == '\n') {
      line = 0;
      continue;
    }
    if (cp < 0x20 || cp == 0x7F) continue;
    line += GetGlyph(*strike, cp, GlyphForm::Horizontal).advance;
    width = std::max(width, line);
  }
  // The advances are summed in 1/64 pixels and rounded only once here, so fractional advances do
  // not lose a pixel per glyph.
  return Pixels(width);
}

}  // namespace

// The five trailing unnamed parameters are accepted and ignored. A size of 0 or less and a
// negative thickness take the defaults current at this call; a null face is resolved as an empty
// name.
int CreateFontHandle(const char* face, int size, int thickness, int, int, int, int, int) {
  auto font = std::make_unique<Font>();
  font->spec.face = ResolveFace(face == nullptr ? "" : face);
  font->spec.size = size > 0 ? size : defaultSize;
  font->spec.thickness =
      std::min(thickness >= 0 ? thickness : defaultThickness, kHeaviestThickness);
  return fonts.Add(std::move(font));
}

// Returns 0 when the handle existed and was removed, and -1 otherwise.
int DeleteFontHandle(int font) { return fonts.Remove(font) ? 0 : -1; }

int SetDefaultFontSize(int size) {
  // A size of 0 or less leaves the default unchanged, yet the call still returns 0.
  if (size > 0) defaultSize = size;
  return 0;
}

int SetDefaultFontThickness(int thickness) {
  // A negative thickness is ignored, and any other value is capped at 9.
  if (thickness >= 0) defaultThickness = std::min(thickness, kHeaviestThickness);
  return 0;
}

int DrawTextDefault(int x, int y, const char* text, KitColor colour, KitColor edgeColour) {
  DrawRun(x, y, text, colour, edgeColour, DefaultSpec(), 1.0, 1.0, false);
  return 0;
}

int DrawTextWithFont(int x, int y, const char* text, KitColor colour, int font) {
  const Font* f = fonts.Get(font);
  if (f == nullptr) return -1;
  // This call has no edge colour parameter; passing 0 draws no outline.
  DrawRun(x, y, text, colour, 0, f->spec, 1.0, 1.0, false);
  return 0;
}

int DrawTextScaledWithFont(int x, int y, double scaleX, double scaleY, const char* text,
                           KitColor colour, int font, KitColor edgeColour, int vertical) {
  const Font* f = fonts.Get(font);
  if (f == nullptr) return -1;
  DrawRun(x, y, text, colour, edgeColour, f->spec, scaleX, scaleY, vertical != 0);
  return 0;
}

int DrawTextScaledFormat(int x, int y, double scaleX, double scaleY, KitColor colour,
                         const char* format, ...) {
  if (format == nullptr) return 0;
  // The static buffer holds at most 1023 bytes and a NUL; vsnprintf cuts a longer result there.
  static char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  DrawRun(x, y, buffer, colour, 0, DefaultSpec(), scaleX, scaleY, false);
  return 0;
}

int DrawVerticalTextWithFont(int x, int y, const char* text, KitColor colour, int font,
                             KitColor edgeColour) {
  const Font* f = fonts.Get(font);
  if (f == nullptr) return -1;
  DrawRun(x, y, text, colour, edgeColour, f->spec, 1.0, 1.0, true);
  return 0;
}

int GetTextWidth(const char* text, int byteCount) {
  return MeasureWidth(text, byteCount, DefaultSpec());
}

int GetTextWidthWithFont(const char* text, int byteCount, int font) {
  const Font* f = fonts.Get(font);
  if (f == nullptr) return -1;
  return MeasureWidth(text, byteCount, f->spec);
}

void ShutdownText() {
  // Handles are cleared first, then the font machinery and the CP932 converters are shut down, and
  // the default settings are reset last.
  fonts.Clear();
  ShutdownFonts();
  CloseCp932Converters();
  ResetDefaultFont();
}

void ResetDefaultFont() {
  defaultSize = kInitialDefaultSize;
  defaultThickness = kInitialDefaultThickness;
}

}  // namespace kit
