// The table of the data set: every file the game opens, with its size, cells and recipe.
// Sizes and cells follow the asset manifest; where it only suggests a size, the choice is here.
#include "asset_table.h"

#include <cmath>
#include <initializer_list>

#include "paint.h"
#include "pixel_font.h"
#include "recipes.h"
#include "shield_meshes.h"

namespace gamedata {

// Png and the three BMP kinds count as images; the Wav, Ogg and Text kinds this table also uses do
// not.
bool IsImage(Kind k) { return k == Kind::Png || IsBmp(k); }
bool IsBmp(Kind k) { return k == Kind::BmpKeyed || k == Kind::BmpGlow || k == Kind::BmpOpaque; }

// Only the backslash byte is replaced. For example "RES\\sys\\fps.png" becomes "RES/sys/fps.png",
// and every other byte is left as it is, including the bytes of the non-ASCII names used further
// down.
std::string DiskPath(const std::string& gamePath) {
  std::string p = gamePath;
  for (auto& c : p)
    if (c == '\\') c = '/';
  return p;
}

namespace {

using Table = std::vector<Asset>;
// Short aliases so that each Img call in the tables below fits on one or two lines.
constexpr Kind PNG = Kind::Png, KEY = Kind::BmpKeyed, GLOW = Kind::BmpGlow, OPAQ = Kind::BmpOpaque;

// The arguments are cell width, cell height, cell count and cells per row. For example C(60, 30,
// 5, 2) on a 120x90 image gives two 60-wide cells per row and three rows: 2*60 = 120 and 3*30 =
// 90.
Cells C(int w, int h, int n, int perRow) { return {w, h, n, perRow}; }
// Sets one bit per listed cell index, so Bits({0, 2}) is 0b101 = 5. An index must be below 64 for
// the shift on a 64-bit value to be defined.
uint64_t Bits(std::initializer_list<int> cells) {
  uint64_t b = 0;
  for (int c : cells) b |= 1ull << c;
  return b;
}
// Fills one Asset and appends it, so the table order follows the order of the calls. The cuts and
// the drawing function are moved into the asset. When blank is left at 0, no cell is marked as
// left empty on purpose.
void Img(Table& t, const std::string& path, Kind k, int w, int h, std::vector<Cells> cuts,
         DrawFn fn, uint64_t blank = 0) {
  Asset a;
  a.path = path;
  a.kind = k;
  a.w = w;
  a.h = h;
  a.cuts = std::move(cuts);
  a.blankCells = blank;
  a.draw = std::move(fn);
  t.push_back(std::move(a));
}
// The recipe is copied into a std::string that the closure owns, so the closure does not hold on
// to the caller's char pointer. The sound is only made when a.sound is later called.
void Snd(Table& t, const std::string& path, const char* recipe) {
  Asset a;
  a.path = path;
  a.kind = Kind::Wav;
  std::string name = recipe;
  a.sound = [name] { return MakeSound(name); };
  t.push_back(std::move(a));
}
// Same pattern as Snd, but the asset is marked Ogg and the closure calls MakeMusic.
void Mus(Table& t, const std::string& path, const char* recipe) {
  Asset a;
  a.path = path;
  a.kind = Kind::Ogg;
  std::string name = recipe;
  a.sound = [name] { return MakeMusic(name); };
  t.push_back(std::move(a));
}

// --- Shared looks ---
const Rgb kWhite = Hex(0xffffff), kCyan = Hex(0x58c8e8), kAmber = Hex(0xffb040),
          kRed = Hex(0xff4040), kGreen = Hex(0x60e070), kMagenta = Hex(0xe050c0),
          kBlue = Hex(0x4090ff), kYellow = Hex(0xffe070), kInk = Hex(0x0a0e14);

// Only the fill, the ink outline and its width are set here; every other TextStyle field keeps its
// default.
TextStyle Lettering(Rgb fill, double outline = 1.5) {
  TextStyle s;
  s.fill = fill;
  s.outline = kInk;
  s.outlineWidth = outline;
  return s;
}
// Unlike Lettering, a caption has a top-to-bottom two-colour fill and a glow. Callers change
// heightFill afterwards where the box shape needs it, as the STAGE words do with 0.6.
TextStyle Caption(Rgb top, Rgb bottom, Rgb glow) {
  TextStyle s;
  s.fill = top;
  s.gradientBottom = bottom;
  s.outline = kInk;
  s.outlineWidth = 2;
  s.glow = glow;
  s.glowAlpha = 0.7;
  s.heightFill = 0.62;
  return s;
}
// One text per cell of the layout.
DrawFn Texts(Cells cells, std::vector<std::string> texts, std::vector<TextStyle> styles) {
  // The closure captures cells, texts and styles by copy, so the vectors outlive this call. A cell
  // with no text, or with an empty text, is left untouched. Styles repeat by i % styles.size():
  // messe_ask passes one style, so both YES and NO use it. The styles list must not be empty, or
  // the modulo divides by zero.
  return [=](cairo_t* cr) {
    ForCells(cr, cells, [&](int i) {
      if (i >= static_cast<int>(texts.size()) || texts[i].empty()) return;
      FitText(cr, 0, 0, cells.w, cells.h, texts[i], styles[i % styles.size()]);
    });
  };
}
// A single text is fitted into the whole w x h picture; no cell layout is involved.
DrawFn Text1(int w, int h, std::string text, TextStyle style) {
  return [=](cairo_t* cr) { FitText(cr, 0, 0, w, h, text, style); };
}
// A gauge frame of the weapon HUD: cell 0 ready (cyan edge), cell 1 reloading (amber edge).
DrawFn GaugeFrames(Cells cells) {
  // Each cell is drawn in coordinates that start at (0,0). Cell 0 gets the cyan edge and every
  // later cell gets amber.
  return [=](cairo_t* cr) {
    ForCells(cr, cells, [&](int i) {
      Rgb edge = i == 0 ? kCyan : kAmber;
      HudPanel(cr, 0, 0, cells.w, cells.h, edge, 0.7, 5);
      // Three ticks at the quarter heights. The 0.5 puts a 1-pixel line on a whole pixel row: for
      // a cell height of 44 the ticks sit at y 11.5, 22.5 and 33.5.
      for (int k = 1; k < 4; ++k) {
        cairo_move_to(cr, 3, k * cells.h / 4.0 + 0.5);
        cairo_line_to(cr, 6, k * cells.h / 4.0 + 0.5);
      }
      SetColor(cr, edge, 0.7);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
    });
  };
}
// A cartridge lying along +x: brass case, coloured tip.
void Round(cairo_t* cr, double x, double y, double len, double h, Rgb tip) {
  // The case takes the first 70% of the length and the pointed tip takes the rest. For len 46 the
  // case ends at x + 32.2, and the nose point sits at x + 46, half way down the height.
  RoundRect(cr, x, y, len * 0.7, h, h * 0.2);
  FillVertical(cr, y, y + h, Hex(0xf8e0a0), Hex(0xa07828));
  Polygon(cr, {{x + len * 0.7, y},
               {x + len * 0.9, y + h * 0.15},
               {x + len, y + h / 2},
               {x + len * 0.9, y + h * 0.85},
               {x + len * 0.7, y + h}});
  FillVertical(cr, y, y + h, Mix(tip, kWhite, 0.4), Scale(tip, 0.6));
}
// The digits string holds 11 characters, one per cell index, with '.' in the last cell.
void Glyphs5x7(cairo_t* cr, Cells cells, Rgb fill, Rgb edge, bool withEdge) {
  const char digits[] = "0123456789.";
  ForCells(cr, cells, [&](int i) {
    // The 5x7 glyph is centred by integer division. In a 7x8 cell, gx = (7-5)/2 = 1 and gy =
    // (8-7)/2 = 0. Cells shorter than 8 pixels put the glyph at the top.
    int gx = (cells.w - 5) / 2, gy = cells.h >= 8 ? (cells.h - 7) / 2 : 0;
    PixelGlyph5x7(cr, digits[i], gx, gy, fill, withEdge ? &edge : nullptr);
  });
}
// The shaft is 0.45*halfH each side of cy, and the head is 1.6*halfH long. For the alart_arrow
// call (8, 50, 8, 7) the shaft runs from y 4.85 to 11.15, and the head base is at x 38.8 with the
// tip at x 50.
void Arrow(cairo_t* cr, double x0, double x1, double cy, double halfH, Rgb c) {
  Polygon(cr, {{x0, cy - halfH * 0.45},
               {x1 - halfH * 1.6, cy - halfH * 0.45},
               {x1 - halfH * 1.6, cy - halfH},
               {x1, cy},
               {x1 - halfH * 1.6, cy + halfH},
               {x1 - halfH * 1.6, cy + halfH * 0.45},
               {x0, cy + halfH * 0.45}});
  FillVertical(cr, cy - halfH, cy + halfH, Mix(c, kWhite, 0.4), Scale(c, 0.7));
  // The same seven points are laid down again so the ink outline has a path to stroke after the
  // gradient fill.
  Polygon(cr, {{x0, cy - halfH * 0.45},
               {x1 - halfH * 1.6, cy - halfH * 0.45},
               {x1 - halfH * 1.6, cy - halfH},
               {x1, cy},
               {x1 - halfH * 1.6, cy + halfH},
               {x1 - halfH * 1.6, cy + halfH * 0.45},
               {x0, cy + halfH * 0.45}});
  SetColor(cr, kInk, 0.9);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}
// The body is inset 3 pixels on each side, and the buttons end 42% of the way down. For 40x56 this
// gives mw 34, mh 50 and split at y 24.
void Mouse(cairo_t* cr, double w, double h, int lit) {
  // Outline of a mouse; lit: 0 none, 1 left, 2 right, 3 wheel.
  const Rgb green = Hex(0x50e070), dim = Hex(0x10301a);
  double x = 3, y = 3, mw = w - 6, mh = h - 6, split = y + mh * 0.42;
  RoundRect(cr, x, y, mw, mh, mw * 0.45);
  SetColor(cr, dim, 0.95);
  cairo_fill_preserve(cr);
  SetColor(cr, green);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // The button shape is clipped to the rounded body, so the rectangular halves take the body's
  // rounded corners. Save and restore remove the clip again before the divider lines are drawn.
  auto button = [&](int which) {
    cairo_save(cr);
    RoundRect(cr, x, y, mw, mh, mw * 0.45);
    cairo_clip(cr);
    if (which == 1) cairo_rectangle(cr, x, y, mw / 2, split - y);
    if (which == 2) cairo_rectangle(cr, x + mw / 2, y, mw / 2, split - y);
    if (which == 3) RoundRect(cr, x + mw / 2 - 3, y + 6, 6, 13, 3);
    SetColor(cr, Hex(0xa0ffb0));
    cairo_fill(cr);
    cairo_restore(cr);
  };
  // lit 0 lights nothing; 1 and 2 fill a half above split; 3 fills the wheel here, and the wheel
  // is filled again in the bright colour below.
  if (lit) button(lit);
  cairo_move_to(cr, x, split);
  cairo_line_to(cr, x + mw, split);
  cairo_move_to(cr, x + mw / 2, y);
  cairo_line_to(cr, x + mw / 2, split);
  SetColor(cr, green);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // The wheel is drawn after the divider lines so it sits on top of the centre line.
  RoundRect(cr, x + mw / 2 - 3, y + 6, 6, 13, 3);
  SetColor(cr, lit == 3 ? Hex(0xa0ffb0) : Hex(0x205030));
  cairo_fill_preserve(cr);
  SetColor(cr, green);
  cairo_stroke(cr);
}
// The ink ring is 2 wider than the coloured ring drawn over it, which leaves a 1-pixel dark border
// on each side.
void Reticle(cairo_t* cr, double c, double r, Rgb col, double width) {
  Ring(cr, c, c, r, width + 2, kInk, 0.8);
  Ring(cr, c, c, r, width, col);
}

// A player or rival sheet: cell i drawn by fn(i) with the machine centred in a 90x90 cell.
DrawFn Sheet(Cells cells, std::function<void(cairo_t*, int)> fn) {
  // Turns a per-index drawing function into a DrawFn by running it once for each cell.
  return [=](cairo_t* cr) { ForCells(cr, cells, [&](int i) { fn(cr, i); }); };
}
// A roll frame k of 8: the machine turns over (y squashed through 0 to its underside).
MechPose RollPose(int k) {
  // The squash runs through cos(k*pi/4): k 0 gives 1, k 4 gives -1 (the underside), and k 2 and 6
  // give values within rounding of zero. The clamp pushes those to 0.2 or -0.2 by the sign of the
  // tiny cosine, so no frame flattens to zero height.
  MechPose p;
  p.squash = std::cos(k * kPi / 4);
  if (std::fabs(p.squash) < 0.2) p.squash = p.squash < 0 ? -0.2 : 0.2;
  p.boost = 0.5;
  return p;
}
// There are eight entries per table, so the layout must have at most eight cells.
void Booster(cairo_t* cr, Cells cells, Rgb hot, Rgb outer) {
  // Frames: 0 idle, 1..3 cruise, 4, 5 dying down, 6, 7 ignition. The flame starts at (150,60).
  const double lengths[8] = {30, 120, 135, 125, 70, 40, 60, 95};
  const double widths[8] = {10, 20, 22, 21, 14, 9, 24, 20};
  // The flame sits in cell coordinates around (150,60). For frame 1 (len 120) the outer ellipse is
  // centred at x 90 with half-length 66, so it reaches from x 24 to 156. The white core glow stays
  // at x 146 in every frame.
  ForCells(cr, cells, [&](int i) {
    double len = lengths[i], w = widths[i];
    GlowEllipse(cr, 150 - len * 0.5, 60, len * 0.55, w * 1.1, outer, 0.7);
    GlowEllipse(cr, 150 - len * 0.35, 60, len * 0.35, w * 0.55, Mix(hot, kWhite, 0.3), 0.95);
    Glow(cr, 146, 60, w * 0.7, kWhite, 1.0);
    // Only the two ignition frames, 6 and 7, get the extra wide outer glow.
    if (i >= 6) Glow(cr, 140, 60, w * 1.6, outer, 0.6);
  });
}
// Same cell order as Glyphs5x7 (ten digits, then '.'), but each one is fitted as outlined text
// rather than pixel glyphs.
void Digits(cairo_t* cr, Cells cells, TextStyle s) {
  const char* d[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "."};
  ForCells(cr, cells, [&](int i) { FitText(cr, 0, 0, cells.w, cells.h, d[i], s); });
}

// ---------------------------------------------------------------- RES\sys
void AddSys(Table& t) {
  // There are 11 cells of 7x8 in one row (77 = 11*7): ten digits and a point, each dark with a
  // light edge.
  Img(t, "RES\\sys\\SUUJI_black.png", PNG, 77, 8, {C(7, 8, 11, 11)},
      [](cairo_t* cr) { Glyphs5x7(cr, C(7, 8, 11, 11), Hex(0x101418), Hex(0xd8e0e8), true); });
  // Only cells 0 to 9 get a digit. Cell 10 is left empty and is marked blank through Bits({10}).
  Img(
      t, "RES\\sys\\smallSUUJI.bmp", GLOW, 33, 5, {C(3, 5, 11, 11)},
      [](cairo_t* cr) {
        ForCells(cr, C(3, 5, 11, 11), [&](int i) {
          if (i < 10) PixelGlyph3x5(cr, static_cast<char>('0' + i), 0, 0, kWhite, nullptr);
        });
      },
      Bits({10}));
  // 198 = 11*18: the same 11-cell order as the pixel digits, drawn as gradient lettering.
  Img(t, "RES\\sys\\SUUJI.png", PNG, 198, 18, {C(18, 18, 11, 11)}, [](cairo_t* cr) {
    TextStyle s = Lettering(kWhite, 1.5);
    s.gradientBottom = Hex(0xa0d8ff);
    s.heightFill = 0.78;
    Digits(cr, C(18, 18, 11, 11), s);
  });
  // The three 3x5 glyphs sit at x 2, 7 and 12, so there is a 2-pixel gap between them.
  Img(t, "RES\\sys\\fps.png", PNG, 20, 8, {}, [](cairo_t* cr) {
    Rgb edge = Hex(0xd8e0e8);
    PixelGlyph3x5(cr, 'f', 2, 2, Hex(0x101418), &edge);
    PixelGlyph3x5(cr, 'p', 7, 2, Hex(0x101418), &edge);
    PixelGlyph3x5(cr, 's', 12, 2, Hex(0x101418), &edge);
  });
  Img(t, "RES\\sys\\target_re.png", PNG, 32, 32, {}, [](cairo_t* cr) {
    Reticle(cr, 16, 11, kWhite, 1.5);
    // Four spokes from radius 7 to radius 15 at 0, 90, 180 and 270 degrees. They cross the ring
    // drawn at radius 11.
    for (int k = 0; k < 4; ++k) {
      double a = k * kPi / 2;
      cairo_move_to(cr, 16 + std::cos(a) * 7, 16 + std::sin(a) * 7);
      cairo_line_to(cr, 16 + std::cos(a) * 15, 16 + std::sin(a) * 15);
    }
    SetColor(cr, kCyan);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The ink disc under the white dot leaves a 0.9-pixel dark rim around it.
    Disc(cr, 16, 16, 2.5, kInk);
    Disc(cr, 16, 16, 1.6, kWhite);
  });
  // Two 800x1 rows make one 800x2 image. Each row gets its own gradient pattern, which is
  // destroyed right after its fill.
  Img(t, "RES\\sys\\Mouse01.bmp", GLOW, 800, 2, {C(800, 1, 2, 1)}, [](cairo_t* cr) {
    for (int row = 0; row < 2; ++row) {
      cairo_rectangle(cr, 0, row, 800, 1);
      cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 800, 0);
      // Row 0 ends at the cursor (bright on the right); row 1 starts at it.
      cairo_pattern_add_color_stop_rgb(p, 0, row == 0 ? 0.12 : 0.85, row == 0 ? 0.14 : 0.87,
                                       row == 0 ? 0.16 : 0.9);
      cairo_pattern_add_color_stop_rgb(p, 1, row == 0 ? 0.85 : 0.12, row == 0 ? 0.87 : 0.14,
                                       row == 0 ? 0.9 : 0.16);
      cairo_set_source(cr, p);
      cairo_fill(cr);
      cairo_pattern_destroy(p);
    }
  });
  // The vertical twin of Mouse01: two 1x800 columns with the gradients running along y.
  Img(t, "RES\\sys\\Mouse02.bmp", GLOW, 2, 800, {C(1, 800, 2, 2)}, [](cairo_t* cr) {
    for (int col = 0; col < 2; ++col) {
      cairo_rectangle(cr, col, 0, 1, 800);
      cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 800);
      // Column 0 runs down from the cursor; column 1 runs up to it.
      cairo_pattern_add_color_stop_rgb(p, 0, col == 0 ? 0.85 : 0.12, col == 0 ? 0.87 : 0.14,
                                       col == 0 ? 0.9 : 0.16);
      cairo_pattern_add_color_stop_rgb(p, 1, col == 0 ? 0.12 : 0.85, col == 0 ? 0.14 : 0.87,
                                       col == 0 ? 0.16 : 0.9);
      cairo_set_source(cr, p);
      cairo_fill(cr);
      cairo_pattern_destroy(p);
    }
  });
  {
    TextStyle good = Caption(kWhite, Hex(0x80d0ff), kBlue);
    TextStyle bad = Caption(Hex(0xffe0d0), Hex(0xff5030), kRed);
    TextStyle warn = Caption(Hex(0xfff0b0), Hex(0xffa020), kAmber);
    // Six 300x30 strips, one per row, fill the 180-pixel height. Index 0 is STAGE START and index
    // 5 is PAUSE, and each has its own style.
    Img(t, "RES\\sys\\center_messe.png", PNG, 300, 180, {C(300, 30, 6, 1)},
        Texts(C(300, 30, 6, 1),
              {"STAGE START", "STAGE CLEAR", "GAME OVER", "OUT OF AREA", "TIME OVER", "PAUSE"},
              {good, good, bad, bad, warn, good}));
  }
  // Two 150x30 cells side by side in a 300-wide image.
  Img(t, "RES\\sys\\messe_ask.png", PNG, 300, 30, {C(150, 30, 2, 2)},
      Texts(C(150, 30, 2, 2), {"YES", "NO"}, {Caption(kWhite, Hex(0xd0e8ff), kCyan)}));
  Img(t, "RES\\sys\\enteringD.png", PNG, 300, 60, {},
      Text1(300, 60, "NOW LOADING", Caption(kWhite, Hex(0x80d0ff), kBlue)));
  // File number i lights button i-1: 01 none, 02 left, 03 right, 04 wheel.
  for (int i = 1; i <= 4; ++i) {
    std::string path = "RES\\sys\\Mouse_Green0" + std::to_string(i) + ".png";
    // i is captured by value, so each of the four closures keeps its own number after the loop
    // ends.
    Img(t, path, PNG, 40, 56, {}, [i](cairo_t* cr) { Mouse(cr, 40, 56, i - 1); });
  }
  Img(t, "RES\\sys\\target_re3.png", PNG, 48, 48, {}, [](cairo_t* cr) {
    Reticle(cr, 24, 18, Hex(0xff6060), 1.5);
    Disc(cr, 24, 24, 2, Hex(0xff6060));
  });
  Img(t, "RES\\sys\\target_re3_glow.png", PNG, 80, 80, {}, [](cairo_t* cr) {
    SoftRing(cr, 40, 40, 20, 18, Hex(0xff5050), 0.7);
    Glow(cr, 40, 40, 38, Hex(0xff3030), 0.3);
  });
  // Two 4x42 cells side by side, each with the same arc in a different colour.
  Img(t, "RES\\sys\\target_re4.png", PNG, 8, 42, {C(4, 42, 2, 2)}, [](cairo_t* cr) {
    ForCells(cr, C(4, 42, 2, 2), [&](int i) {
      // A short arc of radius 40 round the pivot (2,40), at the far end of the strip.
      cairo_new_path(cr);
      // At radius 38.5 around (2,40), the 0.1-radian arc reaches y 1.5 at its top and spans about
      // x 0.1 to 3.9, so it fits across the 4-pixel cell.
      cairo_arc(cr, 2, 40, 38.5, -kPi / 2 - 0.05, -kPi / 2 + 0.05);
      SetColor(cr, i == 0 ? Hex(0xff7070) : Hex(0xffc0c0));
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
    });
  });
  // Two 124x124 cells: cell 0 green and cell 1 red, with the red corner marks drawn thicker.
  Img(t, "RES\\sys\\raderCircle.png", PNG, 248, 124, {C(124, 124, 2, 2)}, [](cairo_t* cr) {
    ForCells(cr, C(124, 124, 2, 2), [&](int i) {
      Rgb c = i == 0 ? kGreen : kRed;
      Ring(cr, 62, 62, 50, 2, c);
      SoftRing(cr, 62, 62, 50, 6, c, 0.5);
      for (int k = 0; k < 4; ++k) {
        // The marks sit on the diagonals (45 degrees plus quarter turns), from radius 44 to 58,
        // across the ring at 50.
        double a = k * kPi / 2 + kPi / 4;
        cairo_move_to(cr, 62 + std::cos(a) * 44, 62 + std::sin(a) * 44);
        cairo_line_to(cr, 62 + std::cos(a) * 58, 62 + std::sin(a) * 58);
      }
      SetColor(cr, c);
      cairo_set_line_width(cr, i == 0 ? 2 : 3);
      cairo_stroke(cr);
    });
  });
  Img(t, "RES\\sys\\SWDrange.png", PNG, 320, 160, {C(160, 160, 2, 2)}, [](cairo_t* cr) {
    ForCells(cr, C(160, 160, 2, 2), [&](int i) {
      Rgb c = i == 0 ? Hex(0xfff0a0) : Hex(0x6090c0);
      double a = i == 0 ? 0.95 : 0.45;
      // Each step is pi/12 (15 degrees) and each dash is pi/16 (11.25 degrees), leaving a
      // 3.75-degree gap. Each dash is stroked on its own because cairo_new_path starts fresh.
      for (int k = 0; k < 24; ++k) {  // dashed ring of radius 70
        cairo_new_path(cr);
        cairo_arc(cr, 80, 80, 70, k * kPi / 12, k * kPi / 12 + kPi / 16);
        SetColor(cr, c, a);
        cairo_set_line_width(cr, i == 0 ? 2.5 : 1.5);
        cairo_stroke(cr);
      }
    });
  });
  // Same two-cell order as SWDrange: a bright yellow ring in cell 0 and a dimmer blue one in cell
  // 1.
  Img(t, "RES\\sys\\SWDrangeGlow.png", PNG, 400, 200, {C(200, 200, 2, 2)}, [](cairo_t* cr) {
    ForCells(cr, C(200, 200, 2, 2), [&](int i) {
      SoftRing(cr, 100, 100, 70, i == 0 ? 14 : 9, i == 0 ? Hex(0xffe070) : Hex(0x4080c0),
               i == 0 ? 0.9 : 0.6);
    });
  });
  // Weapon HUD
  TextStyle reload = Lettering(kAmber, 1.2);
  // One amber style shared by the three RELOAD labels below.
  reload.heightFill = 0.8;
  Img(t, "RES\\sys\\Bullet_reload.png", PNG, 58, 12, {}, Text1(58, 12, "RELOAD", reload));
  // A ready frame and a reloading frame, each 58x44, side by side.
  Img(t, "RES\\sys\\Bullet_HMG2.png", PNG, 116, 44, {C(58, 44, 2, 2)},
      GaugeFrames(C(58, 44, 2, 2)));
  Img(t, "RES\\sys\\Bullet_HMG1.png", PNG, 122, 10, {}, [](cairo_t* cr) {
    // One round at the left end; the belt part slides it along as the source moves right.
    Round(cr, 1, 1, 46, 8, Hex(0xd86030));
  });
  // A 6x2 solid yellow block.
  Img(t, "RES\\sys\\Bullet_HMG3.bmp", KEY, 6, 2, {}, [](cairo_t* cr) {
    cairo_rectangle(cr, 0, 0, 6, 2);
    SetColor(cr, kYellow);
    cairo_fill(cr);
  });
  Img(t, "RES\\sys\\Bullet_FlaKwak.png", PNG, 116, 51, {C(58, 51, 2, 2)},
      GaugeFrames(C(58, 51, 2, 2)));
  Img(t, "RES\\sys\\Bullet_FlaK.png", PNG, 26, 10, {},
      [](cairo_t* cr) { Round(cr, 1, 1, 24, 8, Hex(0x909aa4)); });
  Img(t, "RES\\sys\\Bullet_smgReload.png", PNG, 48, 12, {}, Text1(48, 12, "RELOAD", reload));
  Img(t, "RES\\sys\\Bullet_smg2.png", PNG, 96, 43, {C(48, 43, 2, 2)}, GaugeFrames(C(48, 43, 2, 2)));
  Img(t, "RES\\sys\\Bullet_smg1.png", PNG, 10, 3, {},
      [](cairo_t* cr) { Round(cr, 0, 0, 10, 3, Hex(0xc08040)); });
  Img(t, "RES\\sys\\Bullet_shotReload.png", PNG, 40, 12, {}, Text1(40, 12, "RELOAD", reload));
  Img(t, "RES\\sys\\Bullet_shot2.png", PNG, 80, 38, {C(40, 38, 2, 2)},
      GaugeFrames(C(40, 38, 2, 2)));
  Img(t, "RES\\sys\\Bullet_shot1.png", PNG, 30, 8, {}, [](cairo_t* cr) {
    cairo_rectangle(cr, 1, 1, 8, 6);
    FillVertical(cr, 1, 7, Hex(0xf8e0a0), Hex(0xa07828));
    RoundRect(cr, 9, 1, 20, 6, 1.5);
    FillVertical(cr, 1, 7, Hex(0xff7060), Hex(0x902018));
  });
  // Two 40x8 rows: the round in the top row and an empty cyan panel in the bottom row.
  Img(t, "RES\\sys\\Bullet_rifle.png", PNG, 40, 16, {C(40, 8, 2, 1)}, [](cairo_t* cr) {
    Round(cr, 2, 1.5, 36, 5, Hex(0xd0d8e0));
    HudPanel(cr, 0, 8, 40, 8, kCyan, 0.6, 2);
  });
  Img(t, "RES\\sys\\Bullet_GREwak.png", PNG, 40, 14, {},
      [](cairo_t* cr) { HudPanel(cr, 0, 0, 40, 14, kCyan, 0.7, 3); });
  // A green grenade body with a brass fuse block on its right end.
  Img(t, "RES\\sys\\Bullet_GRE.png", PNG, 25, 9, {}, [](cairo_t* cr) {
    RoundRect(cr, 1, 0.5, 18, 8, 4);
    FillVertical(cr, 0, 9, Hex(0x90c070), Hex(0x2a4a20));
    cairo_rectangle(cr, 19, 2.5, 5, 4);
    SetColor(cr, Hex(0xc0a040));
    cairo_fill(cr);
  });
  Img(t, "RES\\sys\\Bullet_StG.png", PNG, 16, 3, {},
      [](cairo_t* cr) { Round(cr, 0, 0, 16, 3, Hex(0xd0a040)); });
  // Two 3x6 cells, green then dark red, filled directly without ForCells.
  Img(t, "RES\\sys\\Bullet_wakX.bmp", KEY, 6, 6, {C(3, 6, 2, 2)}, [](cairo_t* cr) {
    cairo_rectangle(cr, 0, 0, 3, 6);
    SetColor(cr, kGreen);
    cairo_fill(cr);
    cairo_rectangle(cr, 3, 0, 3, 6);
    SetColor(cr, Hex(0x803030));
    cairo_fill(cr);
  });
  // Three 48x43 cells. Cell 0 is drawn in blue and cells 1 and 2 in magenta.
  Img(t, "RES\\sys\\Blade_icon.png", PNG, 144, 43, {C(48, 43, 3, 3)}, [](cairo_t* cr) {
    ForCells(cr, C(48, 43, 3, 3), [&](int i) {
      Rgb c = i == 0 ? kBlue : kMagenta;
      HudPanel(cr, 0, 0, 48, 43, c, 0.7, 5);
      cairo_save(cr);
      // The blade is drawn about the cell centre and tilted 45 degrees, so the same outline points
      // fit every cell.
      cairo_translate(cr, 24, 22);
      cairo_rotate(cr, -kPi / 4);
      if (i == 0) {  // broad sword
        Polygon(cr, {{-14, -4}, {14, -4}, {20, 0}, {14, 4}, {-14, 4}});
      } else if (i == 1) {  // bash blade: a shield plate with an edge
        Polygon(cr, {{-12, -8}, {8, -8}, {16, 0}, {8, 8}, {-12, 8}});
      } else {  // slim sword
        Polygon(cr, {{-12, -2}, {14, -2}, {19, 0}, {14, 2}, {-12, 2}});
      }
      FillVertical(cr, -8, 8, Mix(c, kWhite, 0.7), c);
      // The grip and the crossguard are added after the blade, in the same rotated frame, so they
      // overlap its base.
      cairo_rectangle(cr, -18, -2, 6, 4);
      cairo_rectangle(cr, -13, -7, 2, 14);
      SetColor(cr, Hex(0x8a8f98));
      cairo_fill(cr);
      cairo_restore(cr);
    });
  });
  // Five 60x30 cells, two per row, in three rows: a panel, a blank cell, RELOAD, EMPTY and a boxed
  // NO TARGET. Cell 1 is marked blank.
  Img(
      t, "RES\\sys\\Bullet_MSSLreload.png", PNG, 120, 90, {C(60, 30, 5, 2)},
      [](cairo_t* cr) {
        ForCells(cr, C(60, 30, 5, 2), [&](int i) {
          TextStyle s = Lettering(i == 3 ? kRed : kAmber, 1.2);
          s.heightFill = 0.5;
          if (i == 0) HudPanel(cr, 0, 0, 60, 30, kCyan, 0.6, 4);
          if (i == 2) FitText(cr, 0, 0, 60, 30, "RELOAD", s);
          if (i == 3) FitText(cr, 0, 0, 60, 30, "EMPTY", s);
          if (i == 4) {
            cairo_rectangle(cr, 1.5, 1.5, 57, 27);
            SetColor(cr, Hex(0x401010), 0.7);
            cairo_fill_preserve(cr);
            SetColor(cr, kRed);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
            TextStyle n = Lettering(Hex(0xffd0d0), 1.2);
            n.heightFill = 0.42;
            FitText(cr, 0, 0, 60, 30, "NO TARGET", n);
          }
        });
      },
      Bits({1}));
  Img(t, "RES\\sys\\Bullet_MSSL.png", PNG, 120, 60, {C(60, 30, 4, 2)}, [](cairo_t* cr) {
    // Each missile is drawn along +x from its tail at (x, y) and then rotated by angle. The tail
    // fin is a darker wedge.
    auto missile = [&](double x, double y, double len, double angle, Rgb body) {
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_rotate(cr, angle);
      Polygon(cr, {{0, -2}, {len - 4, -2}, {len, 0}, {len - 4, 2}, {0, 2}});
      FillVertical(cr, -2, 2, Mix(body, kWhite, 0.6), body);
      Polygon(cr, {{0, -4}, {4, -2}, {4, 2}, {0, 4}});
      SetColor(cr, Scale(body, 0.6));
      cairo_fill(cr);
      cairo_restore(cr);
    };
    ForCells(cr, C(60, 30, 4, 2), [&](int i) {
      Rgb c = (i == 0 || i == 2) ? kBlue : kMagenta;
      if (i == 0) missile(10, 15, 40, 0, c);
      if (i == 2)
        for (int k = -1; k <= 1; ++k) missile(14, 15 + k * 3, 28, k * 0.35, c);
      if (i == 1)
        for (int k = 0; k < 4; ++k)
          missile(30 - 10 * std::cos(k * kPi / 2), 15 - 6 * std::sin(k * kPi / 2), 16, k * kPi / 2,
                  c);
      if (i == 3) {
        missile(8, 15, 44, 0, c);
        Glow(cr, 8, 15, 6, kAmber, 0.8);
      }
    });
  });
  // A 1x28 column with a light-to-blue gradient.
  Img(t, "RES\\sys\\MSSLbar.bmp", KEY, 1, 28, {}, [](cairo_t* cr) {
    cairo_rectangle(cr, 0, 0, 1, 28);
    FillVertical(cr, 0, 28, Hex(0xe0fcff), Hex(0x30a0e0));
  });
  // Five 46x6 strips stacked to a height of 30, each a 4-pixel bar in its own colour.
  Img(t, "RES\\sys\\shotBar.bmp", KEY, 46, 30, {C(46, 6, 5, 1)}, [](cairo_t* cr) {
    const Rgb colours[5] = {kYellow, kCyan, kBlue, kAmber, kMagenta};
    ForCells(cr, C(46, 6, 5, 1), [&](int i) {
      cairo_rectangle(cr, 0, 1, 46, 4);
      FillVertical(cr, 1, 5, Mix(colours[i], kWhite, 0.3), Scale(colours[i], 0.8));
    });
  });
  {
    TextStyle s;
    s.fill = Hex(0xe8f0f8);
    s.heightFill = 0.7;
    s.condensed = true;
    // Fourteen 64x12 strips (14*12 = 168) share one condensed style; the order of the text list is
    // the strip order.
    Img(t, "RES\\sys\\shotTXT.bmp", KEY, 64, 168, {C(64, 12, 14, 1)},
        Texts(C(64, 12, 14, 1),
              {"RIFLE", "HMG", "MSL-LONG", "BASH", "SMG", "SHOTGUN", "MSL-OMNI", "BASH-2", "BURST",
               "GRENADE", "CANNON", "LMG", "MSL-SINGLE", "MSL-SPREAD"},
              {s}));
    Img(t, "RES\\sys\\meleeTXT.bmp", KEY, 50, 24, {C(50, 12, 2, 1)},
        Texts(C(50, 12, 2, 1), {"G-SWORD", "L-SWORD"}, {s}));
  }
  // The 14-wide mouse is shifted by (22-14)/2 = 4 to centre it in the 22-pixel square, with the
  // left button lit.
  Img(t, "RES\\sys\\Mouse.png", PNG, 22, 22, {}, [](cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, 4, 0);
    Mouse(cr, 14, 22, 1);
    cairo_restore(cr);
  });
  // Two chamfered outlines, an outer one at 0.9 alpha and an inner one at 0.35, make a double
  // frame.
  Img(t, "RES\\sys\\Bullet_selectWak.png", PNG, 144, 54, {}, [](cairo_t* cr) {
    ChamferRect(cr, 1, 1, 142, 52, 6);
    SetColor(cr, kYellow, 0.9);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    ChamferRect(cr, 3.5, 3.5, 137, 47, 5);
    SetColor(cr, kYellow, 0.35);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  });
  // Vitals, radar and map
  Img(t, "RES\\sys\\crosshair.bmp", KEY, 22, 16,
      {C(16, 16, 1, 1), C(1, 8, 17, 17), C(1, 10, 22, 22)}, [](cairo_t* cr) {
        // Three layouts over one picture: a 16x16 mark at the start, then 1x8 and 1x10 columns.
        // Antialiasing is switched off for the whole drawing, so every edge lands on whole pixels.
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        // 16x16 screen-centre mark at (0,0).
        SetColor(cr, Hex(0x90f0a0));
        cairo_rectangle(cr, 7, 1, 2, 5);
        cairo_rectangle(cr, 7, 10, 2, 5);
        cairo_rectangle(cr, 1, 7, 5, 2);
        cairo_rectangle(cr, 10, 7, 5, 2);
        cairo_fill(cr);
        // Column 16: gauge fill; columns 17..19: SHIELD, LIFE, MAGIC bar backs.
        cairo_rectangle(cr, 16, 0, 1, 8);
        // Column 16 is only 8 pixels high, while the three bar backs after it are 10.
        FillVertical(cr, 0, 8, Hex(0xf0fff0), Hex(0x90c0a0));
        const Rgb backs[3] = {Hex(0x2060a0), Hex(0x20a040), Hex(0x8040b0)};
        for (int k = 0; k < 3; ++k) {
          cairo_rectangle(cr, 17 + k, 0, 1, 10);
          FillVertical(cr, 0, 10, Mix(backs[k], kWhite, 0.3), Scale(backs[k], 0.6));
        }
      });
  // Plain red text, with no outline or glow set.
  Img(t, "RES\\sys\\BREAK.bmp", KEY, 58, 14, {}, [](cairo_t* cr) {
    TextStyle s;
    s.fill = Hex(0xff3828);
    s.heightFill = 0.78;
    FitText(cr, 0, 0, 58, 14, "BREAK", s);
  });
  // Four 100x101 cells, two per row. Only cells 1 and 3 are drawn, each a tinted panel with grid
  // lines every 25 pixels; cells 0 and 2 are marked blank.
  Img(
      t, "RES\\sys\\rader.png", PNG, 200, 202, {C(100, 101, 4, 2)},
      [](cairo_t* cr) {
        ForCells(cr, C(100, 101, 4, 2), [&](int i) {
          if (i != 1 && i != 3) return;
          Rgb g = i == 1 ? Hex(0x0c3018) : Hex(0x30200c);
          cairo_rectangle(cr, 0, 0, 100, 101);
          SetColor(cr, g, 0.78);
          cairo_fill(cr);
          for (int k = 1; k < 4; ++k) {
            cairo_move_to(cr, k * 25 + 0.5, 0);
            cairo_line_to(cr, k * 25 + 0.5, 101);
            cairo_move_to(cr, 0, k * 25 + 0.5);
            cairo_line_to(cr, 100, k * 25 + 0.5);
          }
          SetColor(cr, i == 1 ? Hex(0x40a060) : Hex(0xa07040), 0.45);
          cairo_set_line_width(cr, 1);
          cairo_stroke(cr);
        });
      },
      Bits({0, 2}));
  // Under the even-odd rule the inner 100x100 square is a hole, so only the frame around the
  // centre is darkened.
  Img(t, "RES\\sys\\rader2.png", PNG, 300, 300, {}, [](cairo_t* cr) {
    cairo_rectangle(cr, 0, 0, 300, 300);
    cairo_rectangle(cr, 100, 100, 100, 100);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    SetColor(cr, Hex(0x040806), 0.75);
    cairo_fill(cr);
  });
  // Four 3x3 cells, two per row, make 6x6. Each rectangle pair forms one L in its own corner, and
  // all eight rectangles are filled in one go.
  Img(t, "RES\\sys\\raderGAMEN.bmp", KEY, 6, 6, {C(3, 3, 4, 2)}, [](cairo_t* cr) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    SetColor(cr, Hex(0xc0ffd0));
    // Top-left, top-right, bottom-left, bottom-right L shapes.
    cairo_rectangle(cr, 0, 0, 3, 1);
    cairo_rectangle(cr, 0, 0, 1, 3);
    cairo_rectangle(cr, 3, 0, 3, 1);
    cairo_rectangle(cr, 5, 0, 1, 3);
    cairo_rectangle(cr, 0, 5, 3, 1);
    cairo_rectangle(cr, 0, 3, 1, 3);
    cairo_rectangle(cr, 3, 5, 3, 1);
    cairo_rectangle(cr, 5, 3, 1, 3);
    cairo_fill(cr);
  });
  // Nine 12x6 cells, three per row. Cases 0 to 7 each draw one marker and cell 8 is marked blank;
  // a cell with no case stays empty.
  Img(
      t, "RES\\sys\\rader_chip.png", PNG, 36, 18, {C(12, 6, 9, 3)},
      [](cairo_t* cr) {
        ForCells(cr, C(12, 6, 9, 3), [&](int i) {
          // The arrow points +x. Its tip is at 6 + len/2, its rear corners at 6 - len/2 and its
          // notch at 6 - len/4. For len 8 this is tip 10, rear 2 and notch 4.
          auto arrow = [&](Rgb c, double len) {
            Polygon(cr,
                    {{6 + len / 2, 3}, {6 - len / 2, 0.5}, {6 - len / 4, 3}, {6 - len / 2, 5.5}});
            SetColor(cr, c);
            cairo_fill(cr);
          };
          switch (i) {
            case 0: arrow(kAmber, 8); break;
            case 1:
              RoundRect(cr, 2, 0.5, 8, 5, 2);
              SetColor(cr, kAmber);
              cairo_fill(cr);
              break;
            case 2: arrow(kRed, 9); break;
            case 3:
              Glow(cr, 6, 3, 4, kCyan, 1.0);
              Disc(cr, 6, 3, 1.3, kWhite);
              break;
            case 4:
              Glow(cr, 6, 3, 3.5, Hex(0xc0c8d0), 1.0);
              Disc(cr, 6, 3, 1.0, kWhite);
              break;
            case 5: Disc(cr, 6, 3, 2, kYellow); break;
            case 6:
              RoundRect(cr, 1.5, 0.5, 9, 5, 2);
              SetColor(cr, kRed);
              cairo_fill(cr);
              break;
            case 7:
              Disc(cr, 6, 3, 2.8, kMagenta);
              Disc(cr, 6, 3, 1.2, kWhite);
              break;
          }
        });
      },
      Bits({8}));
  Img(t, "RES\\sys\\rader_chip2.png", PNG, 16, 16, {}, [](cairo_t* cr) {
    SetColor(cr, kRed);
    cairo_set_line_width(cr, 1.5);
    // k % 2 picks the right side and k / 2 picks the bottom. dx and dy point inward, so each
    // corner draws two 4-pixel legs along the edges.
    for (int k = 0; k < 4; ++k) {
      double x = k % 2 ? 14.5 : 1.5, y = k / 2 ? 14.5 : 1.5, dx = k % 2 ? -4 : 4,
             dy = k / 2 ? -4 : 4;
      cairo_move_to(cr, x + dx, y);
      cairo_line_to(cr, x, y);
      cairo_line_to(cr, x, y + dy);
    }
    cairo_stroke(cr);
  });
  // Three 32x32 markers: an amber diamond, a red ring with a pink centre and a magenta glow with
  // an oval.
  Img(t, "RES\\sys\\rader_chipBIG.png", PNG, 96, 32, {C(32, 32, 3, 3)}, [](cairo_t* cr) {
    ForCells(cr, C(32, 32, 3, 3), [&](int i) {
      if (i == 0) {
        Polygon(cr, {{16, 4}, {28, 16}, {16, 28}, {4, 16}});
        FillVertical(cr, 4, 28, Mix(kAmber, kWhite, 0.4), Scale(kAmber, 0.7));
      } else if (i == 1) {
        Ring(cr, 16, 16, 11, 3, kRed);
        Disc(cr, 16, 16, 5, Hex(0xff9090));
      } else {
        Glow(cr, 16, 16, 15, kMagenta, 0.6);
        cairo_save(cr);
        cairo_translate(cr, 16, 16);
        // Scaling a unit circle by 8 and 11 gives an 8x11 ellipse. The path keeps its shape after
        // the restore, so the fill below uses the unscaled state.
        cairo_scale(cr, 8, 11);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cr);
        SetColor(cr, Hex(0xff90e0));
        cairo_fill(cr);
      }
    });
  });
  // Three 50x16 strips, each holding one arrow in its own colour.
  Img(t, "RES\\sys\\alart_arrow.png", PNG, 50, 48, {C(50, 16, 3, 1)}, [](cairo_t* cr) {
    const Rgb colours[3] = {kAmber, kRed, kMagenta};
    ForCells(cr, C(50, 16, 3, 1), [&](int i) { Arrow(cr, 8, 50, 8, 7, colours[i]); });
  });
  // The even-odd fill darkens everything outside the radius-48 circle, and the rings and twelve
  // ticks then mark its edge.
  Img(t, "RES\\sys\\raderMARU.png", PNG, 100, 100, {}, [](cairo_t* cr) {
    cairo_rectangle(cr, 0, 0, 100, 100);
    cairo_arc(cr, 50, 50, 48, 0, 2 * kPi);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    SetColor(cr, Hex(0x181e26));
    cairo_fill(cr);
    Ring(cr, 50, 50, 48, 2.5, kCyan);
    Ring(cr, 50, 50, 45, 1, kCyan, 0.4);
    for (int k = 0; k < 12; ++k) {
      double a = k * kPi / 6;
      cairo_move_to(cr, 50 + std::cos(a) * 43, 50 + std::sin(a) * 43);
      cairo_line_to(cr, 50 + std::cos(a) * 47, 50 + std::sin(a) * 47);
    }
    SetColor(cr, kCyan);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  });
  // Two 8x8 cells: a dark disc at 0.6 alpha, then a light disc at 0.9.
  Img(t, "RES\\sys\\shahei.png", PNG, 16, 8, {C(8, 8, 2, 2)}, [](cairo_t* cr) {
    Disc(cr, 4, 4, 3.5, Hex(0x101010), 0.6);
    Disc(cr, 12, 4, 3.5, Hex(0xc8c8c8), 0.9);
  });
  {
    TextStyle s;
    s.fill = kWhite;
    s.heightFill = 0.85;
    s.condensed = true;
    // Five 135x8 strips. Cells 0 and 1 are blank and are skipped; the colours and words arrays
    // still hold entries for them so that index i lines up with the cell.
    Img(
        t, "RES\\sys\\indicater.png", PNG, 135, 40, {C(135, 8, 5, 1)},
        [s](cairo_t* cr) {
          const Rgb colours[5] = {{}, {}, Hex(0xd03020), Hex(0xd07010), Hex(0x2080d0)};
          const char* words[5] = {"", "", "HIT", "BREAK", "BLOCK"};
          ForCells(cr, C(135, 8, 5, 1), [&](int i) {
            if (i < 2) return;
            cairo_rectangle(cr, 0, 0, 135, 8);
            cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 135, 0);
            Rgb c = colours[i];
            // The band fades in over the first 30% of its width, holds 0.85 alpha up to 70%, and
            // fades out again to the right edge.
            cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0);
            cairo_pattern_add_color_stop_rgba(p, 0.3, c.r, c.g, c.b, 0.85);
            cairo_pattern_add_color_stop_rgba(p, 0.7, c.r, c.g, c.b, 0.85);
            cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
            cairo_set_source(cr, p);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
            FitText(cr, 0, 0, 135, 8, words[i], s);
          });
        },
        Bits({0, 1}));
  }
  // A dark purple disc with a bright rim between 97% and 100% of the radius that fades to clear at
  // the very edge.
  Img(t, "RES\\sys\\map_DarkZone.png", PNG, 100, 100, {}, [](cairo_t* cr) {
    cairo_pattern_t* p = cairo_pattern_create_radial(50, 50, 0, 50, 50, 50);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.05, 0.0, 0.08, 0.9);
    cairo_pattern_add_color_stop_rgba(p, 0.85, 0.12, 0.02, 0.18, 0.8);
    cairo_pattern_add_color_stop_rgba(p, 0.97, 0.55, 0.2, 0.7, 0.9);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.55, 0.2, 0.7, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, 50, 50, 50, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  });
  Img(t, "RES\\sys\\ItsDark.bmp", KEY, 32, 4, {}, [](cairo_t* cr) {
    // The seed is a constant rather than drawn from time, so each build reads the same sequence.
    // Changing the loop order or the number of Unit and Range calls changes the pattern.
    Rng rng(404);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    for (int x = 0; x < 32; ++x)
      for (int y = 0; y < 4; ++y)
        if (rng.Unit() < 0.6) {
          double v = rng.Range(0.3, 0.9);
          cairo_rectangle(cr, x, y, 1, 1);
          // Red and green are scaled down (0.8 and 0.6) against full blue, which gives every lit
          // pixel a purple tint.
          SetColor(cr, {v * 0.8, v * 0.6, v});
          cairo_fill(cr);
        }
  });
  Img(t, "RES\\sys\\DZcoreMesse.bmp", KEY, 96, 12, {}, [](cairo_t* cr) {
    TextStyle s;
    s.fill = Hex(0xff5040);
    s.heightFill = 0.75;
    s.condensed = true;
    FitText(cr, 0, 0, 96, 12, "DARK ZONE CORE", s);
  });
  // A 1x1 white pixel.
  Img(t, "RES\\sys\\whiteP.bmp", KEY, 1, 1, {}, [](cairo_t* cr) {
    cairo_rectangle(cr, 0, 0, 1, 1);
    SetColor(cr, kWhite);
    cairo_fill(cr);
  });
  // Twenty 20x20 cells, five per row, in four rows. The row picks the colour; the frame f grows
  // the radius from 4.5 to 9.7 and lowers alpha from 0.95 to 0.31. Each cell has its own seed, 500
  // + i.
  Img(t, "RES\\sys\\SMOKEhalf.png", PNG, 100, 80, {C(20, 20, 20, 5)}, [](cairo_t* cr) {
    const Rgb rows[4] = {Hex(0xa0a0a0), Hex(0xfff0d0), Hex(0xc0e0ff), Hex(0xc09070)};
    ForCells(cr, C(20, 20, 20, 5), [&](int i) {
      int row = i / 5, f = i % 5;
      double r = 4.5 + f * 1.3, a = 0.95 - f * 0.16;
      SmokePuff(cr, 10, 10, r, rows[row], a, 500 + i);
      // Only the first two frames of row 1 get a white core.
      if (row == 1 && f < 2) Glow(cr, 10, 10, 3, kWhite, 0.8);
    });
  });
  // Front end
  Img(t, "RES\\sys\\dungeon.png", PNG, 800, 600, {}, [](cairo_t* cr) { Dungeon(cr, 800, 600); });
  // The two portraits differ only in the last argument, 0 or 1.
  Img(t, "RES\\sys\\sele_lise.png", PNG, 360, 360, {},
      [](cairo_t* cr) { PilotPortrait(cr, 360, 360, 0); });
  Img(t, "RES\\sys\\sele_lion.png", PNG, 360, 360, {},
      [](cairo_t* cr) { PilotPortrait(cr, 360, 360, 1); });
  {
    // Builds one of two drawings over the same four 130x54 cells: the shadow variant gives white
    // silhouettes for the BMP, the other gives coloured art for the PNG. Even cells show one name
    // in blue and odd cells the other in magenta.
    auto plates = [](bool shadow) {
      return [shadow](cairo_t* cr) {
        ForCells(cr, C(130, 54, 4, 2), [&](int i) {
          const char* name = i % 2 == 0 ? "VOVIZER" : "DUVA";
          Rgb c = i % 2 == 0 ? kBlue : kMagenta;
          if (shadow) {
            TextStyle s;
            s.fill = kWhite;
            s.outline = kWhite;
            s.outlineWidth = 2;
            s.heightFill = 0.5;
            FitText(cr, 0, 0, 130, 54, name, s);
          } else if (i < 2) {
            TextStyle s = Caption(kWhite, Mix(c, kWhite, 0.5), c);
            s.heightFill = 0.5;
            FitText(cr, 0, 0, 130, 54, name, s);
            cairo_move_to(cr, 10, 46.5);
            cairo_line_to(cr, 120, 46.5);
            SetColor(cr, c);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
          } else {
            TextStyle s;
            s.fill = Mix(c, kWhite, 0.3);
            s.glow = c;
            s.glowAlpha = 1;
            s.heightFill = 0.5;
            FitText(cr, 0, 0, 130, 54, name, s);
          }
        });
      };
    };
    // The PNG and the BMP share one layout, so cell i of each matches.
    Img(t, "RES\\sys\\CHARACTERS.png", PNG, 260, 108, {C(130, 54, 4, 2)}, plates(false));
    Img(t, "RES\\sys\\CHARACTERS.bmp", GLOW, 260, 108, {C(130, 54, 4, 2)}, plates(true));
  }
  Img(t, "RES\\sys\\seb.bmp", GLOW, 400, 400, {},
      [](cairo_t* cr) { ShieldUnitPicture(cr, 400, 400, 0); });
  Img(t, "RES\\sys\\prox.bmp", GLOW, 400, 400, {},
      [](cairo_t* cr) { ShieldUnitPicture(cr, 400, 400, 1); });
  {
    TextStyle s = Caption(kWhite, Hex(0xa0d0ff), kBlue);
    s.heightFill = 0.6;
    Img(t, "RES\\sys\\STAGE.png", PNG, 100, 36, {}, Text1(100, 36, "STAGE", s));
    TextStyle d = Caption(kWhite, Hex(0xffd080), kAmber);
    d.heightFill = 0.8;
    // Ten 27x51 cells in one row, each holding its own index written as text, 0 to 9.
    Img(t, "RES\\sys\\STAGEnum.png", PNG, 270, 51, {C(27, 51, 10, 10)}, [d](cairo_t* cr) {
      ForCells(cr, C(27, 51, 10, 10),
               [&](int i) { FitText(cr, 0, 0, 27, 51, std::to_string(i), d); });
    });
    Img(t, "RES\\sys\\STORY.png", PNG, 140, 36, {}, Text1(140, 36, "STORY", s));
  }
  {
    TextStyle s = Lettering(kWhite, 1.5);
    s.heightFill = 0.62;
    // Three 150x30 cells side by side that share one style.
    Img(t, "RES\\sys\\Difficult.png", PNG, 450, 30, {C(150, 30, 3, 3)},
        Texts(C(150, 30, 3, 3), {"EASY", "NORMAL", "HARD"}, {s}));
    TextStyle p = Caption(kWhite, Hex(0xc0e8ff), kCyan);
    p.heightFill = 0.55;
    // Two 240x40 strips stacked in an 80-pixel height.
    Img(t, "RES\\sys\\senMoji.png", PNG, 240, 80, {C(240, 40, 2, 1)},
        Texts(C(240, 40, 2, 1), {"PILOT", "WEAPON"}, {p}));
  }
  Img(t, "RES\\sys\\sound_bar.png", PNG, 160, 10, {}, [](cairo_t* cr) {
    RoundRect(cr, 0.5, 2.5, 159, 5, 2.5);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 160, 0);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.1, 0.3, 0.45);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.4, 0.85, 1.0);
    cairo_set_source(cr, p);
    // The fill keeps the path for the ink stroke. The pattern can be destroyed right away because
    // cairo keeps its own reference while the pattern is the source.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    SetColor(cr, kInk);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  });
  // A 10x28 knob with a dark centre notch at y 15.5.
  Img(t, "RES\\sys\\sound_bar.bmp", KEY, 12, 30, {}, [](cairo_t* cr) {
    RoundRect(cr, 1, 1, 10, 28, 3);
    FillVertical(cr, 1, 29, Hex(0xf0f8ff), Hex(0x7890a8));
    cairo_move_to(cr, 3, 15.5);
    cairo_line_to(cr, 9, 15.5);
    SetColor(cr, Hex(0x304050));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  });
}

// ---------------------------------------------------------------- RES\gra (root)
void Bolt(cairo_t* cr, double headX, double cy, double len, double halfH, Rgb core, Rgb edge) {
  // The streak ends at headX, and the white glow just behind it brightens the head.
  Streak(cr, headX - len, headX, cy, halfH, core, edge, true);
  Glow(cr, headX - 1, cy, halfH * 1.2, kWhite, 0.9);
}

void AddGra(Table& t) {
  // Four 60x60 cells. Only cells 0 and 1 get a fighter (its last argument is the cell index), and
  // cells 2 and 3 are marked blank.
  Img(
      t, "RES\\gra\\enemy01.png", PNG, 240, 60, {C(60, 60, 4, 4)},
      [](cairo_t* cr) {
        ForCells(cr, C(60, 60, 4, 4), [&](int i) {
          if (i < 2) DrawFighter(cr, 30, 30, 1.0, i);
        });
      },
      Bits({2, 3}));
  Img(t, "RES\\gra\\enemy03.png", PNG, 120, 60, {C(60, 60, 2, 2)}, [](cairo_t* cr) {
    // Two 60x60 cells, told apart only by the flag being true for cell 1.
    ForCells(cr, C(60, 60, 2, 2), [&](int i) { DrawFlyer(cr, 30, 30, 1.0, i == 1); });
  });
  Img(t, "RES\\gra\\enemy031.png", PNG, 24, 24, {}, [](cairo_t* cr) {
    Glow(cr, 12, 12, 12, Hex(0xff9030), 0.9);
    Glow(cr, 12, 12, 5, Hex(0xfff0b0), 1.0);
  });
  Img(t, "RES\\gra\\enemy02_tank.png", PNG, 240, 60, {C(60, 60, 4, 4)}, [](cairo_t* cr) {
    ForCells(cr, C(60, 60, 4, 4), [&](int i) { DrawTankPart(cr, 30, 30, i); });
  });
  // Captured by copy through [=] in the four bolt lambdas below.
  const Rgb boltCore = kWhite;
  // All four shots sit on the same 32x4 canvas with the head at x 31. Only the length (31, 24, 18,
  // 12), the width and the edge colour change.
  Img(t, "RES\\gra\\ji_shot01.png", PNG, 32, 4, {},
      [=](cairo_t* cr) { Bolt(cr, 31, 2, 31, 2, boltCore, Hex(0x60d0ff)); });
  Img(t, "RES\\gra\\ji_shot02.png", PNG, 32, 4, {},
      [=](cairo_t* cr) { Bolt(cr, 31, 2, 24, 2, boltCore, Hex(0xff9030)); });
  Img(t, "RES\\gra\\ji_shot03.png", PNG, 32, 4, {},
      [=](cairo_t* cr) { Bolt(cr, 31, 2, 18, 1.6, boltCore, Hex(0xffe060)); });
  Img(t, "RES\\gra\\ji_shot04.png", PNG, 32, 4, {},
      [=](cairo_t* cr) { Bolt(cr, 31, 2, 12, 1.6, boltCore, Hex(0xffb060)); });
  // Two 9x6 cells stacked: a green rounded body on top and a pointed orange piece below.
  Img(t, "RES\\gra\\ji_shot05.png", PNG, 9, 12, {C(9, 6, 2, 1)}, [](cairo_t* cr) {
    RoundRect(cr, 0.5, 0.5, 8, 5, 2.5);
    FillVertical(cr, 0, 6, Hex(0xb0f080), Hex(0x306020));
    Polygon(cr, {{0.5, 6.5}, {6, 6.5}, {8.5, 9}, {6, 11.5}, {0.5, 11.5}});
    FillVertical(cr, 6, 12, Hex(0xffe0b0), Hex(0xa05020));
  });
  // Ten 28x16 cells, two per row, in five rows (56x80). Only cells 0 and 6 are drawn, and the
  // other eight are listed as blank.
  Img(
      t, "RES\\gra\\missile.png", PNG, 56, 80, {C(28, 16, 10, 2)},
      [](cairo_t* cr) {
        ForCells(cr, C(28, 16, 10, 2), [&](int i) {
          if (i != 0 && i != 6) return;
          // Cell 0 gets a grey body with a red tip and cell 6 a pale body with a blue tip; the
          // shape is the same.
          Rgb body = i == 0 ? Hex(0xb0a8a0) : Hex(0xe0ecff), tip = i == 0 ? kRed : kBlue;
          Polygon(cr, {{4, 6}, {20, 6}, {26, 8}, {20, 10}, {4, 10}});
          FillVertical(cr, 6, 10, Mix(body, kWhite, 0.5), Scale(body, 0.6));
          Polygon(cr, {{20, 6}, {26, 8}, {20, 10}});
          SetColor(cr, tip);
          cairo_fill(cr);
          Polygon(cr, {{2, 3}, {8, 6}, {8, 10}, {2, 13}});
          SetColor(cr, Scale(body, 0.5));
          cairo_fill(cr);
        });
      },
      Bits({1, 2, 3, 4, 5, 7, 8, 9}));
  // A chamfered box with two ink seams and a red light at its right end.
  Img(t, "RES\\gra\\missileContnair.png", PNG, 28, 16, {}, [](cairo_t* cr) {
    ChamferRect(cr, 2, 3, 24, 10, 2);
    FillVertical(cr, 3, 13, Hex(0xa0a070), Hex(0x404020));
    cairo_move_to(cr, 10.5, 3);
    cairo_line_to(cr, 10.5, 13);
    cairo_move_to(cr, 18.5, 3);
    cairo_line_to(cr, 18.5, 13);
    SetColor(cr, kInk);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    Disc(cr, 25, 8, 1.8, kRed);
  });
  Img(
      t, "RES\\gra\\missileFire.png", PNG, 192, 96, {C(96, 96, 2, 2)},
      [](cairo_t* cr) {
        // Drawn straight at x 144, the centre of the second 96-pixel cell, without ForCells. Cell
        // 0 stays empty and is marked blank.
        SoftRing(cr, 144, 48, 30, 10, Hex(0xffa040), 0.8);
        Glow(cr, 144, 48, 22, Hex(0xffe0a0), 0.8);
      },
      Bits({0}));
  Img(t, "RES\\gra\\shot02.png", PNG, 48, 3, {}, [](cairo_t* cr) {
    // A streak from x 0 to 41 with a white point near its head.
    Streak(cr, 0, 41, 1.5, 1.5, Hex(0xfff0c0), Hex(0xff6020), true);
    Glow(cr, 40, 1.5, 2, kWhite, 1);
  });
  // Two layouts over the same 120x60 pixels: two 60x60 cells and four 60x30 cells. The burst fills
  // the left 60x60 cell and the shell fills the top-right 60x30 cell.
  Img(t, "RES\\gra\\Flak.png", PNG, 120, 60, {C(60, 60, 2, 2), C(60, 30, 4, 2)}, [](cairo_t* cr) {
    SmokePuff(cr, 30, 30, 26, Hex(0x807060), 0.9, 61);
    Glow(cr, 30, 30, 18, Hex(0xffa040), 0.9);
    Glow(cr, 30, 30, 7, Hex(0xfff0c0), 1.0);
    // Shell in the top-right 60x30, nose at x 106 (pivot 46,15).
    Polygon(cr, {{84, 12}, {100, 12}, {108, 15}, {100, 18}, {84, 18}});
    FillVertical(cr, 12, 18, Hex(0xe0e0d0), Hex(0x606050));
    Streak(cr, 62, 84, 15, 2, Hex(0xffe0a0), Hex(0xff8030), true);
  });
  Img(t, "RES\\gra\\missileAlart_bar.png", PNG, 80, 20, {}, [](cairo_t* cr) {
    for (int k = 0; k < 4; ++k) {
      // Four chevrons at x 8, 26, 44 and 62. The colour moves from red toward yellow as k/3, and
      // alpha rises from 0.5 to 0.95.
      double x = 8 + k * 18;
      Polygon(cr, {{x, 2}, {x + 8, 2}, {x + 16, 10}, {x + 8, 18}, {x, 18}, {x + 8, 10}});
      SetColor(cr, Mix(Hex(0xff3020), Hex(0xffc040), k / 3.0), 0.5 + k * 0.15);
      cairo_fill(cr);
    }
  });
  const Rgb turret = Hex(0x8a8478);
  // Three 46x46 cells. Cell 2 is the base, and cells 0 and 1 are barrels that differ in the sixth
  // argument (2 and 1).
  Img(t, "RES\\gra\\small_Tarret.png", PNG, 138, 46, {C(46, 46, 3, 3)}, [=](cairo_t* cr) {
    ForCells(cr, C(46, 46, 3, 3), [&](int i) {
      if (i == 2)
        DrawTurretBase(cr, 23, 23, 20, turret);
      else
        DrawBarrel(cr, 23, 23, 21, 7, i == 0 ? 2 : 1, Hex(0x707880));
    });
  });
  // Same three-cell idea at 90x90, but the base is in cell 1, with cell 0 and cell 2 as the two
  // barrels.
  Img(t, "RES\\gra\\middle_Tarret.png", PNG, 270, 90, {C(90, 90, 3, 3)}, [=](cairo_t* cr) {
    ForCells(cr, C(90, 90, 3, 3), [&](int i) {
      if (i == 1)
        DrawTurretBase(cr, 45, 45, 40, turret);
      else if (i == 0)
        DrawBarrel(cr, 45, 45, 42, 13, 2, Hex(0x6a7078));
      else
        DrawBarrel(cr, 45, 45, 44, 16, 1, Hex(0x8a6a60));
    });
  });
  // Two 72x72 cells. The amber arc of 1.6 radians, the base and the barrel are all drawn in cell
  // 0's coordinates, and cell 1 is marked blank.
  Img(
      t, "RES\\gra\\limited_small_Tarret.png", PNG, 144, 72, {C(72, 72, 2, 2)},
      [=](cairo_t* cr) {
        cairo_new_path(cr);
        cairo_arc(cr, 36, 36, 30, -0.8, 0.8);
        SetColor(cr, kAmber, 0.6);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        DrawTurretBase(cr, 36, 36, 18, turret);
        DrawBarrel(cr, 36, 36, 30, 8, 1, Hex(0x707880));
      },
      Bits({1}));
  // No ForCells: the base is drawn at the centre of the left 100x100 cell (50,50) and the barrel
  // at the centre of the right one (150,50).
  Img(t, "RES\\gra\\ManOwar_core.png", PNG, 200, 100, {C(100, 100, 2, 2)}, [=](cairo_t* cr) {
    DrawTurretBase(cr, 50, 50, 44, Hex(0x7a808a));
    Glow(cr, 50, 50, 16, Hex(0x60c0ff), 0.7);
    DrawBarrel(cr, 150, 50, 48, 18, 2, Hex(0x5a6270));
  });
  Img(t, "RES\\gra\\Man_O_war_base.png", PNG, 750, 280, {},
      [](cairo_t* cr) { DrawBattleshipHull(cr); });
  Img(t, "RES\\gra\\Man_O_war_FrontArmor.png", PNG, 220, 160, {},
      [](cairo_t* cr) { DrawBattleshipFrontArmor(cr); });
  Img(t, "RES\\gra\\Man_O_war_upperWing.png", PNG, 440, 340, {},
      [](cairo_t* cr) { DrawBattleshipUpperWing(cr); });
  Img(t, "RES\\gra\\Man_O_war_underWing.png", PNG, 440, 180, {},
      [](cairo_t* cr) { DrawBattleshipUnderWing(cr); });
  // Each glow is placed at the centre of one of the two 60x60 cells; the last Glow argument
  // differs (0.2 and 1.5).
  Img(t, "RES\\gra\\shipEXPwhite.png", PNG, 120, 60, {C(60, 60, 2, 2)}, [](cairo_t* cr) {
    Glow(cr, 30, 30, 30, Hex(0xfff4e0), 0.8, 0.2);
    Glow(cr, 90, 30, 22, kWhite, 1.0, 1.5);
  });
  Img(
      t, "RES\\gra\\explosion.bmp", KEY, 400, 240, {C(80, 80, 15, 5)},
      [](cairo_t* cr) {
        // Fifteen 80x80 cells, five per row, in three rows (400x240). Cell 0 is blank, and frames
        // 1 to 14 form the explosion.
        ForCells(cr, C(80, 80, 15, 5), [&](int i) {
          if (i == 0) return;
          // This local t is the frame fraction, not the Table t of the enclosing function. Frame 1
          // gives t 0, radius 10 and heat 1; frame 14 gives t 1, radius 38 and heat 0; frame 8
          // gives t 0.538, radius about 30.5 and heat about 0.46.
          double t = (i - 1) / 13.0;
          double r = 10 + 28 * std::sqrt(t);
          double heat = 1.0 - t;
          Fireball(cr, 40, 40, r, heat, 700 + i);
        });
      },
      Bits({0}));
  Img(
      t, "RES\\gra\\small_effect.png", PNG, 128, 128, {C(32, 32, 16, 4)},
      [](cairo_t* cr) {
        // Sixteen 32x32 cells, four per row. Only cells 1, 4, 5, 7, 8, 9 and 11 have a case; the
        // other nine are exactly those listed as blank.
        ForCells(cr, C(32, 32, 16, 4), [&](int i) {
          switch (i) {
            case 1:  // lock bracket "[" at the left edge
              cairo_move_to(cr, 8, 4);
              cairo_line_to(cr, 2, 4);
              cairo_line_to(cr, 2, 28);
              cairo_line_to(cr, 8, 28);
              SetColor(cr, kRed);
              cairo_set_line_width(cr, 2.5);
              cairo_stroke(cr);
              break;
            case 4: Starburst(cr, 16, 16, 15, 6, kYellow, 41); break;
            case 5: Starburst(cr, 16, 16, 13, 5, kCyan, 42); break;
            case 7: SoftRing(cr, 16, 16, 11, 4, kWhite, 0.9); break;
            case 8:
            case 9:  // muzzle flash spreading right from the left edge
              // Cell 9 is the wider flash: ellipse half-height 8 and spark spread 10, against 6
              // and 8 for cell 8.
              GlowEllipse(cr, 10, 16, 12, i == 8 ? 6 : 8, Hex(0xffc050), 1.0);
              Spark(cr, 2, 16, 28, i == 8 ? 8 : 10, 0, Hex(0xfff0c0));
              break;
            case 11:  // enemy bullet, head at x 22
              Streak(cr, 4, 22, 16, 3, Hex(0xfff0e0), Hex(0xff5030), true);
              Disc(cr, 22, 16, 3, Hex(0xff9070));
              Disc(cr, 22, 16, 1.6, kWhite);
              break;
          }
        });
      },
      Bits({0, 2, 3, 6, 10, 12, 13, 14, 15}));
  Img(t, "RES\\gra\\small_effect_2.png", PNG, 160, 80, {C(40, 40, 5, 4)}, [](cairo_t* cr) {
    // Five 40x40 cells, four per row, in two rows. Cell 0 is smoke; cells 1 to 3 are starbursts of
    // radius 13, 16 and 19 with 5, 6 and 7 rays and seeds 73 to 75; cell 4 is a flash.
    ForCells(cr, C(40, 40, 5, 4), [&](int i) {
      if (i == 0)
        SmokePuff(cr, 20, 20, 17, Hex(0xb0a090), 0.8, 71);
      else if (i <= 3)
        Starburst(cr, 20, 20, 10 + i * 3, 4 + i, Hex(0x80d0ff), 72 + i);
      else {
        GlowEllipse(cr, 12, 20, 14, 8, Hex(0xffb040), 1.0);
        Spark(cr, 2, 20, 36, 12, 0, Hex(0xfff0c0));
      }
    });
  });
  Img(
      t, "RES\\gra\\EXP_color.png", PNG, 64, 128, {C(32, 32, 8, 2)},
      [](cairo_t* cr) {
        // Eight 32x32 cells, two per row, in four rows (64x128). Cells 0 and 6 have no case and
        // are marked blank.
        ForCells(cr, C(32, 32, 8, 2), [&](int i) {
          switch (i) {
            case 1:
              Glow(cr, 16, 16, 16, kBlue, 1.0);
              Glow(cr, 16, 16, 6, Hex(0xd0f0ff), 1.0);
              break;
            case 2: Glow(cr, 16, 16, 10, kWhite, 1.0, 0.5); break;
            case 3: Glow(cr, 16, 16, 16, Hex(0xffb040), 0.9); break;
            case 4: Glow(cr, 16, 16, 7, Hex(0xfff8e0), 1.0, 0.5); break;
            case 5:
              Glow(cr, 16, 16, 16, kMagenta, 1.0);
              Glow(cr, 16, 16, 6, Hex(0xffd0f0), 1.0);
              break;
            case 7:
              Glow(cr, 16, 16, 16, kRed, 1.0);
              Glow(cr, 16, 16, 6, Hex(0xffd0c0), 1.0);
              break;
          }
        });
      },
      Bits({0, 6}));
  Img(t, "RES\\gra\\DashRing.png", PNG, 56, 44, {}, [](cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, 28, 22);
    // The y scale of 44/56 turns the radius-22 ring into an ellipse about 17.3 high, so it fits
    // the 44-pixel height.
    cairo_scale(cr, 1.0, 44.0 / 56.0);
    SoftRing(cr, 0, 0, 22, 5, Hex(0xc0e8ff), 0.9);
    cairo_restore(cr);
  });
  Img(
      t, "RES\\gra\\shipEXP.bmp", GLOW, 120, 120, {C(60, 60, 4, 2)},
      [](cairo_t* cr) {
        // Four 60x60 cells, two per row. Cells 0 and 1 are fireballs (the second larger and
        // cooler), cell 2 is a blue flash and cell 3 is blank.
        ForCells(cr, C(60, 60, 4, 2), [&](int i) {
          if (i < 2) {
            Glow(cr, 30, 30, 29, Hex(0xff7020), 1.0, 0.4);
            Fireball(cr, 30, 30, i == 0 ? 18 : 24, i == 0 ? 1.0 : 0.6, 800 + i);
          } else if (i == 2) {
            GlowEllipse(cr, 30, 30, 28, 12, Hex(0x60a0ff), 1.0);
            GlowEllipse(cr, 34, 30, 16, 5, Hex(0xe0f0ff), 1.0);
          }
        });
      },
      Bits({3}));
  Img(t, "RES\\gra\\missileContnairCover.png", PNG, 56, 7, {C(14, 7, 4, 4)}, [](cairo_t* cr) {
    // Four 14x7 cells. Each turns the same arc by 0.5 radian more than the previous one: 0, 0.5, 1
    // and 1.5.
    ForCells(cr, C(14, 7, 4, 4), [&](int i) {
      cairo_save(cr);
      cairo_translate(cr, 7, 3.5);
      cairo_rotate(cr, i * 0.5);
      cairo_new_path(cr);
      cairo_arc(cr, 0, 3, 6, kPi + 0.3, 2 * kPi - 0.3);
      SetColor(cr, Hex(0xa0a070));
      cairo_set_line_width(cr, 2.5);
      cairo_stroke(cr);
      cairo_restore(cr);
    });
  });
  // Full-width streaks with the last argument false, unlike the bolts, which pass true.
  Img(t, "RES\\gra\\SPARK_line.png", PNG, 400, 4, {},
      [](cairo_t* cr) { Streak(cr, 0, 400, 2, 2, kWhite, Hex(0xffe0a0), false); });
  Img(t, "RES\\gra\\SPARK_line_s.png", PNG, 400, 2, {},
      [](cairo_t* cr) { Streak(cr, 0, 400, 1, 1, kWhite, Hex(0xa0e0ff), false); });
}

// ---------------------------------------------------------------- RES\gra\bg
void AddBg(Table& t) {
  // The two cave floors differ only in the fourth argument (4 or 3) and the three colours.
  Img(t, "RES\\gra\\bg\\cave04.bmp", OPAQ, 800, 600, {},
      [](cairo_t* cr) { CaveFloor(cr, 800, 600, 4, Hex(0x3a3430), Hex(0x7a6c5c), Hex(0x1a1614)); });
  Img(t, "RES\\gra\\bg\\cave03.bmp", OPAQ, 800, 600, {},
      [](cairo_t* cr) { CaveFloor(cr, 800, 600, 3, Hex(0x242a34), Hex(0x4c5a6a), Hex(0x0e1218)); });
  Img(t, "RES\\gra\\bg\\rainy.png", PNG, 800, 600, {},
      [](cairo_t* cr) { RainyGround(cr, 800, 600); });
  Img(t, "RES\\gra\\bg\\yougan_pre.png", PNG, 800, 1240, {},
      [](cairo_t* cr) { LavaCave(cr, 800, 1240); });
  Img(t, "RES\\gra\\bg\\sky.bmp", OPAQ, 800, 1240, {}, [](cairo_t* cr) { Sky(cr, 800, 1240); });
  Img(t, "RES\\gra\\bg\\doukutuBG.png", PNG, 600, 560, {},
      [](cairo_t* cr) { CaveOverlay(cr, 600, 560, Hex(0xffb070), false); });
  Img(t, "RES\\gra\\bg\\doukutuBG_white.png", PNG, 600, 560, {},
      [](cairo_t* cr) { CaveOverlay(cr, 600, 560, Hex(0xe8f0ff), false); });
  Img(t, "RES\\gra\\bg\\doukutuBG_SITAwhite.png", PNG, 600, 560, {},
      [](cairo_t* cr) { CaveOverlay(cr, 600, 560, Hex(0xf0f4ff), true); });
  // A 1x560 column: pale yellow at the top, orange by 10% and a dark red at the bottom.
  Img(t, "RES\\gra\\bg\\yougan.bmp", GLOW, 1, 560, {}, [](cairo_t* cr) {
    cairo_rectangle(cr, 0, 0, 1, 560);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 560);
    cairo_pattern_add_color_stop_rgba(p, 0, 1.0, 0.9, 0.5, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.1, 1.0, 0.45, 0.1, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.3, 0.02, 0.0, 1);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  });
  // One frame function draws all five pieces, and its last argument, 0 to 4, picks which piece
  // fits the given size.
  Img(t, "RES\\gra\\bg\\wak.png", PNG, 800, 600, {},
      [](cairo_t* cr) { HudFrame(cr, 800, 600, 0); });
  Img(t, "RES\\gra\\bg\\wak01.png", PNG, 800, 20, {},
      [](cairo_t* cr) { HudFrame(cr, 800, 20, 1); });
  Img(t, "RES\\gra\\bg\\wak02.png", PNG, 800, 20, {},
      [](cairo_t* cr) { HudFrame(cr, 800, 20, 2); });
  Img(t, "RES\\gra\\bg\\wak03.png", PNG, 100, 560, {},
      [](cairo_t* cr) { HudFrame(cr, 100, 560, 3); });
  Img(t, "RES\\gra\\bg\\wak04.png", PNG, 100, 560, {},
      [](cairo_t* cr) { HudFrame(cr, 100, 560, 4); });
}

// ---------------------------------------------------------------- RES\gra\obj
void Rock(cairo_t* cr, double w, double h, uint64_t seed, Rgb base) {
  // The rng is read in a fixed order (nine radii, then three facets of three values each), so each
  // seed always gives its own outline. Adding a call before the facets would change every rock.
  Rng rng(seed);
  // For 96x96 the radius is 46, leaving a 2-pixel margin for the 1.5-wide outline.
  double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 2;
  std::vector<std::pair<double, double>> pts;
  int n = 9;
  for (int k = 0; k < n; ++k) {
    // Nine points at equal angles, each at 78% to 100% of r, give a lumpy polygon.
    double a = k * 2 * kPi / n, rr = r * rng.Range(0.78, 1.0);
    pts.push_back({cx + std::cos(a) * rr, cy + std::sin(a) * rr});
  }
  Polygon(cr, pts);
  cairo_pattern_t* p =
      cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.35, r * 0.1, cx, cy, r * 1.1);
  Rgb hi = Mix(base, kWhite, 0.35), lo = Scale(base, 0.45);
  cairo_pattern_add_color_stop_rgb(p, 0, hi.r, hi.g, hi.b);
  cairo_pattern_add_color_stop_rgb(p, 1, lo.r, lo.g, lo.b);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  SetColor(cr, Scale(base, 0.25));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  for (int k = 0; k < 3; ++k) {  // facets
    double a = rng.Range(0, 2 * kPi);
    cairo_move_to(cr, cx + rng.Range(-r, r) * 0.2, cy + rng.Range(-r, r) * 0.2);
    cairo_line_to(cr, cx + std::cos(a) * r * 0.8, cy + std::sin(a) * r * 0.8);
  }
  SetColor(cr, Scale(base, 0.35), 0.8);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
}
void Bricks(cairo_t* cr, double w, double h, Rgb base, double rowH, bool top) {
  cairo_rectangle(cr, 0, 0, w, h);
  SetColor(cr, Scale(base, 0.4));
  cairo_fill(cr);
  // The row count is rounded down, so any leftover height shows only the dark base. For 32 high
  // with rowH 8 there are exactly 4 rows.
  int rows = static_cast<int>(h / rowH);
  for (int r = 0; r < rows; ++r)
    for (int c = -1; c < 4; ++c) {
      double bw = w / 3, x = c * bw + (r % 2) * bw / 2, y = r * rowH;
      // Each brick is inset 1 pixel, so the dark base drawn first shows between bricks as mortar.
      cairo_rectangle(cr, x + 1, y + 1, bw - 2, rowH - 2);
      FillVertical(cr, y, y + rowH, Mix(base, kWhite, top ? 0.3 : 0.15), Scale(base, 0.75));
    }
}
void AddObj(Table& t) {
  Img(t, "RES\\gra\\obj\\Dark.png", PNG, 56, 56, {}, [](cairo_t* cr) {
    Glow(cr, 28, 28, 28, Hex(0x9040d0), 0.8);
    Disc(cr, 28, 28, 17, Hex(0x100818));
    Ring(cr, 28, 28, 17, 2, Hex(0xc080ff));
    Disc(cr, 24, 24, 4, Hex(0x6030a0), 0.7);
  });
  Img(t, "RES\\gra\\obj\\iwa01.png", PNG, 96, 96, {},
      [](cairo_t* cr) { Rock(cr, 96, 96, 11, Hex(0x8a7a68)); });
  Img(t, "RES\\gra\\obj\\iwa02.png", PNG, 64, 64, {},
      [](cairo_t* cr) { Rock(cr, 64, 64, 12, Hex(0x6a6460)); });
  Img(t, "RES\\gra\\obj\\Lantan01.png", PNG, 16, 24, {}, [](cairo_t* cr) {
    Glow(cr, 8, 13, 8, Hex(0xffc060), 0.8);
    RoundRect(cr, 3, 5, 10, 15, 3);
    SetColor(cr, Hex(0xfff0b0), 0.75);
    cairo_fill_preserve(cr);
    SetColor(cr, Hex(0x4a3010));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_rectangle(cr, 5, 1, 6, 4);
    cairo_rectangle(cr, 5, 20, 6, 3);
    SetColor(cr, Hex(0x4a3010));
    cairo_fill(cr);
  });
  Img(t, "RES\\gra\\obj\\barrel03.png", PNG, 72, 72, {}, [](cairo_t* cr) {
    Disc(cr, 36, 36, 32, Hex(0x6a4020));
    Ring(cr, 36, 36, 31, 3, Hex(0x2a1a0a));
    Ring(cr, 36, 36, 22, 3, Hex(0x3a3a3a));
    Disc(cr, 36, 36, 18, Hex(0x8a5a30));
    Disc(cr, 30, 30, 4, Hex(0x2a1a0a));
  });
  // right true puts the plate at x 4 with bolts at x 11; false puts it at x 30 with bolts at x 37.
  // The bolts are 20 pixels apart from y 18.
  auto gate = [](bool right) {
    return [right](cairo_t* cr) {
      Bricks(cr, 48, 96, Hex(0x6a5a48), 12, false);
      cairo_rectangle(cr, right ? 4 : 30, 10, 14, 76);
      FillVertical(cr, 10, 86, Hex(0x8a8f98), Hex(0x3a3f48));
      for (int k = 0; k < 4; ++k) Disc(cr, right ? 11 : 37, 18 + k * 20, 2, Hex(0xd0d4d8));
    };
  };
  Img(t, "RES\\gra\\obj\\door_GATE_RIGHT_21.png", PNG, 48, 96, {}, gate(true));
  Img(t, "RES\\gra\\obj\\door_GATE_LEFT.png", PNG, 48, 96, {}, gate(false));
  // The three seams at multiples of 8.75 split the 35-pixel width into four equal planks.
  Img(t, "RES\\gra\\obj\\door35_20.png", PNG, 35, 20, {}, [](cairo_t* cr) {
    cairo_rectangle(cr, 0.5, 0.5, 34, 19);
    FillVertical(cr, 0, 20, Hex(0x9a7040), Hex(0x4a3018));
    for (int k = 1; k < 4; ++k) {
      cairo_move_to(cr, k * 8.75, 1);
      cairo_line_to(cr, k * 8.75, 19);
    }
    SetColor(cr, Hex(0x2a1808));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  });
  Img(t, "RES\\gra\\obj\\chest01.png", PNG, 64, 52, {}, [](cairo_t* cr) {
    RoundRect(cr, 3, 4, 58, 44, 5);
    FillVertical(cr, 4, 48, Hex(0xb07a40), Hex(0x5a3818));
    cairo_rectangle(cr, 3, 20, 58, 5);
    cairo_rectangle(cr, 14, 4, 5, 44);
    cairo_rectangle(cr, 45, 4, 5, 44);
    SetColor(cr, Hex(0xe0c060));
    cairo_fill(cr);
    Disc(cr, 32, 26, 4, Hex(0xfff0a0));
  });
  Img(t, "RES\\gra\\obj\\iwa03.png", PNG, 64, 64, {},
      [](cairo_t* cr) { Rock(cr, 64, 64, 13, Hex(0x7a6a5a)); });
  Img(t, "RES\\gra\\obj\\hasira.bmp", KEY, 40, 32, {},
      [](cairo_t* cr) { Bricks(cr, 40, 32, Hex(0x9a6a50), 8, true); });
  Img(t, "RES\\gra\\obj\\hasira_UNDER.bmp", KEY, 40, 32, {}, [](cairo_t* cr) {
    Bricks(cr, 40, 32, Hex(0x7a5040), 8, false);
    cairo_rectangle(cr, 0, 26, 40, 6);
    SetColor(cr, Hex(0x5a4a40));
    cairo_fill(cr);
  });
  Img(t, "RES\\gra\\obj\\rengaYUKA.bmp", KEY, 48, 48, {},
      [](cairo_t* cr) { Bricks(cr, 48, 48, Hex(0x8a6048), 12, false); });
  Img(t, "RES\\gra\\obj\\rengaYUKA_ue.bmp", KEY, 48, 48, {}, [](cairo_t* cr) {
    Bricks(cr, 48, 48, Hex(0x8a6048), 12, false);
    Ring(cr, 24, 24, 12, 3, Hex(0xd0b080));
    Disc(cr, 24, 24, 5, Hex(0xd0b080));
  });
  // The same four-point shard in every variant; the alpha goes to both ends of the gradient, so
  // the grass shard is 0.75 all over.
  auto shard = [](Rgb c, double alpha) {
    return [c, alpha](cairo_t* cr) {
      Polygon(cr, {{1, 4}, {8, 1}, {11, 7}, {5, 11}});
      FillVertical(cr, 1, 11, Mix(c, kWhite, 0.4), Scale(c, 0.6), alpha, alpha);
    };
  };
  Img(t, "RES\\gra\\obj\\Shard_HAHEN.png", PNG, 12, 12, {}, shard(Hex(0x8a7a68), 1));
  Img(t, "RES\\gra\\obj\\Shard_grass.png", PNG, 12, 12, {}, shard(Hex(0xc0f0ff), 0.75));
  Img(t, "RES\\gra\\obj\\Shard_Braun.png", PNG, 12, 12, {}, shard(Hex(0x8a5a30), 1));
  // Ten 16x16 cells, five per row: row 0 is a crystal and row 1 a chip. Frame f turns the item by
  // f*36 degrees.
  Img(t, "RES\\gra\\obj\\ITEMcoin.png", PNG, 80, 32, {C(16, 16, 10, 5)}, [](cairo_t* cr) {
    ForCells(cr, C(16, 16, 10, 5), [&](int i) {
      int row = i / 5, f = i % 5;
      double squash = std::cos(f * kPi / 5);  // turning about its vertical axis
      // The horizontal radius follows |cos|: frame 0 gives 6.5, frame 1 about 5.26 and frame 2
      // about 2.0. The 1.2 floor stops it from collapsing to a line.
      double rx = std::max(1.2, 6.5 * std::fabs(squash));
      cairo_save(cr);
      cairo_translate(cr, 8, 8);
      // Only x is scaled, so the height stays at 7 each side of the centre while the width
      // narrows.
      cairo_scale(cr, rx / 6.5, 1);
      if (row == 0) {  // plain item: a blue crystal
        Polygon(cr, {{0, -7}, {6, 0}, {0, 7}, {-6, 0}});
        FillVertical(cr, -7, 7, Hex(0xd0f0ff), Hex(0x2060c0));
      } else {  // gold chip
        cairo_arc(cr, 0, 0, 6.5, 0, 2 * kPi);
        FillVertical(cr, -7, 7, Hex(0xfff0a0), Hex(0xb07810));
        cairo_arc(cr, 0, 0, 3.5, 0, 2 * kPi);
        SetColor(cr, Hex(0x806010));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
      }
      cairo_restore(cr);
    });
  });
  Img(t, "RES\\gra\\obj\\cloud.png", PNG, 600, 200, {C(300, 200, 2, 2)}, [](cairo_t* cr) {
    ForCells(cr, C(300, 200, 2, 2), [&](int i) {
      // Two 300x200 cells with seeds 900 and 901. The sixteen random puffs come first and the
      // large central ellipse is drawn over them.
      Rng rng(900 + i);
      for (int k = 0; k < 16; ++k)
        GlowEllipse(cr, rng.Range(90, 210), rng.Range(80, 120), rng.Range(60, 90),
                    rng.Range(40, 70), Hex(0xd8dce4), 0.6);
      GlowEllipse(cr, 150, 100, 120, 70, Hex(0xeef0f4), 0.7);
    });
  });
}

// ---------------------------------------------------------------- RES\gra\player
void AddPlayer(Table& t) {
  // The 90x90 layouts: three and five cells in one row, and roll as eight cells four per row,
  // which needs 360x180.
  const Cells three = C(90, 90, 3, 3), five = C(90, 90, 5, 5), roll = C(90, 90, 8, 4);
  auto body = [](MechStyle st, double phase0) {
    return [st, phase0](cairo_t* cr, int i) {
      MechPose p;
      // The lean swings through sin(phase0 + 2.1*i)*1.5, so two styles given different phases do
      // not sway in step. The gun angle rises by 0.05 per frame.
      p.lean = std::sin(phase0 + i * 2.1) * 1.5;
      p.gunAngle = 0.05 * i;
      DrawMechBody(cr, 45, 45, st, p);
    };
  };
  auto dash = [](MechStyle st) {
    return [st](cairo_t* cr, int i) {
      MechPose p;
      p.legSwing = -8;
      // Boost rises by 0.2 per frame, to 0.6, 0.8 and 1.0 over three frames.
      p.boost = 0.6 + 0.2 * i;
      p.gunAngle = 0.3;
      p.offAngle = 0.9;
      p.lean = 3;
      DrawMechWhole(cr, 45, 45, st, p);
    };
  };
  auto blade = [](MechStyle st, double from, double to) {
    return [st, from, to](cairo_t* cr, int i) {
      MechPose p;
      // The blade angle moves from from to to in quarter steps. For -1.1 to 1.1, frame 2 is at 0
      // and frame 4 at 1.1, and the twist and off-arm angle follow it.
      p.blade = from + (to - from) * i / 4.0;
      p.bladeLen = 16;
      p.twist = p.blade * 0.25;
      p.offAngle = p.blade * 0.8;
      DrawMechWhole(cr, 45, 45, st, p);
      if (i >= 1 && i <= 3) {  // swing arc
        cairo_new_path(cr);
        // cairo_arc only draws with rising angles and would wrap a reversed pair to nearly a full
        // circle. Taking min and max keeps the reverse swings of the blade02 sheets a short arc.
        double a0 = std::min(from, p.blade), a1 = std::max(from, p.blade);
        cairo_arc(cr, 45, 45, 38, a0 - kPi / 2 + 0.3, a1 - kPi / 2 + 0.3);
        SetColor(cr, Mix(st.accent, kWhite, 0.6), 0.6);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
      }
    };
  };
  auto rollSheet = [](MechStyle st) {
    // Frame i of the roll sheet uses RollPose(i).
    return [st](cairo_t* cr, int i) { DrawMechWhole(cr, 45, 45, st, RollPose(i)); };
  };
  auto legs = [](MechStyle st, int count) {
    return [st, count](cairo_t* cr, int i) {
      MechPose p;
      // With two cells, each cell gets its own leg pose. With four, cells 0 and 1 do the same, and
      // cells 2 and 3 both use leg pose 2 with the leg swing set to 6 or -6.
      if (count == 2) {
        DrawMechLegs(cr, 45, 45, st, p, i);
        return;
      }
      if (i < 2) {
        DrawMechLegs(cr, 45, 45, st, p, i);
        return;
      }
      p.legSwing = i == 2 ? 6 : -6;  // lean and aim poses
      DrawMechLegs(cr, 45, 45, st, p, 2);
    };
  };
  const MechStyle vov = VovizerStyle(), duva = DuvaStyle(), mask = MaskStyle(), aka = AkaStyle();
  Img(t, "RES\\gra\\player\\Ls_dash.png", PNG, 270, 90, {three}, Sheet(three, dash(vov)));
  Img(t, "RES\\gra\\player\\Ls_blade01.png", PNG, 450, 90, {five},
      Sheet(five, blade(vov, -1.1, 1.1)));
  Img(t, "RES\\gra\\player\\Ls_blade02.png", PNG, 450, 90, {five},
      Sheet(five, blade(vov, 1.1, -1.1)));
  Img(t, "RES\\gra\\player\\Ls_Roll.png", PNG, 360, 180, {roll}, Sheet(roll, rollSheet(vov)));
  Img(t, "RES\\gra\\player\\R_stand_body.png", PNG, 270, 90, {three}, Sheet(three, body(vov, 0)));
  Img(t, "RES\\gra\\player\\R_stand_leg.png", PNG, 360, 90, {C(90, 90, 4, 4)},
      Sheet(C(90, 90, 4, 4), legs(vov, 4)));
  Img(t, "RES\\gra\\player\\Ls_hold_body.png", PNG, 270, 90, {three},
      Sheet(three, [vov](cairo_t* cr, int i) {
        MechPose p;
        p.gunAngle = -0.15;
        p.offAngle = -0.2;  // both arms forward on the gun
        p.lean = 2 + i * 0.5;
        DrawMechBody(cr, 45, 45, vov, p);
      }));
  Img(t, "RES\\gra\\player\\Ls_senaka.png", PNG, 270, 90, {three},
      Sheet(three, [vov](cairo_t* cr, int i) {
        // Back view while dashing backwards: thrusters face +x and burn.
        cairo_save(cr);
        // A half turn about the cell centre; the machine is then drawn at the new origin, so it
        // still sits at (45,45) of the cell.
        cairo_translate(cr, 45, 45);
        cairo_rotate(cr, kPi);
        MechPose p;
        p.boost = 0.7 + 0.15 * i;
        p.legSwing = 6;
        DrawMechWhole(cr, 0, 0, vov, p);
        cairo_restore(cr);
      }));
  Img(t, "RES\\gra\\player\\Li_dash.png", PNG, 270, 90, {three},
      Sheet(three, [duva](cairo_t* cr, int i) {
        // The mantle is drawn first so the machine covers it. Its offset steps 6, 3, 0 across the
        // frames.
        DrawMantle(cr, 45, 45, 6 - 3 * i, duva);
        MechPose p;
        p.legSwing = -8;
        p.boost = 0.6 + 0.2 * i;
        p.lean = 3;
        DrawMechWhole(cr, 45, 45, duva, p);
      }));
  Img(t, "RES\\gra\\player\\Li_blade01.png", PNG, 450, 90, {five},
      Sheet(five, blade(duva, -1.2, 1.2)));
  Img(t, "RES\\gra\\player\\Li_blade02.png", PNG, 450, 90, {five},
      Sheet(five, blade(duva, 1.2, -1.2)));
  Img(t, "RES\\gra\\player\\Li_Roll.png", PNG, 360, 180, {roll}, Sheet(roll, rollSheet(duva)));
  Img(t, "RES\\gra\\player\\Li_stand_body.png", PNG, 270, 90, {three}, Sheet(three, body(duva, 1)));
  Img(t, "RES\\gra\\player\\Li_stand_leg.png", PNG, 180, 90, {C(90, 90, 2, 2)},
      Sheet(C(90, 90, 2, 2), legs(duva, 2)));
  Img(t, "RES\\gra\\player\\Li_stand_mant.png", PNG, 270, 90, {three},
      Sheet(three, [duva](cairo_t* cr, int i) { DrawMantle(cr, 45, 45, (i - 1) * 3.0, duva); }));
  Img(t, "RES\\gra\\player\\Booster_bis.png", PNG, 300, 480, {C(150, 120, 8, 2)},
      [](cairo_t* cr) { Booster(cr, C(150, 120, 8, 2), Hex(0x80d0ff), Hex(0x3060ff)); });
  Img(t, "RES\\gra\\player\\TRAIL.png", PNG, 16, 60, {C(16, 20, 3, 1)}, [](cairo_t* cr) {
    const Rgb colours[3] = {Hex(0xffe070), Hex(0xff9040), Hex(0xc0f0ff)};
    // Three 16x20 strips. A clear-white-clear band runs across each one, then a wash of the
    // strip's colour is added from clear at the top to 0.45 alpha at the bottom.
    ForCells(cr, C(16, 20, 3, 1), [&](int i) {
      cairo_rectangle(cr, 0, 0, 16, 20);
      cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 16, 0);
      Rgb c = colours[i];
      cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0);
      cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 1, 1);
      cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
      cairo_set_source(cr, p);
      cairo_fill(cr);
      cairo_pattern_destroy(p);
      cairo_rectangle(cr, 0, 0, 16, 20);
      FillVertical(cr, 0, 20, c, c, 0.0, 0.45);
    });
  });
  Img(t, "RES\\gra\\player\\Lockline.bmp", GLOW, 400, 2, {}, [](cairo_t* cr) {
    // A 400x2 line that fades from light red at x 0 to near black at x 400.
    cairo_rectangle(cr, 0, 0, 400, 2);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 400, 0);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.9, 0.35, 0.3);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.08, 0.02, 0.02);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  });
  Img(
      t, "RES\\gra\\player\\force.png", PNG, 80, 40, {C(20, 20, 6, 4)},
      [](cairo_t* cr) {
        const Rgb colours[4] = {Hex(0xa0d0ff), kCyan, kWhite, kMagenta};
        // Six 20x20 cells, four per row. Only cells 0 to 3 are drawn, and cells 4 and 5 are marked
        // blank.
        ForCells(cr, C(20, 20, 6, 4), [&](int i) {
          if (i > 3) return;
          cairo_rectangle(cr, 0, 0, 20, 20);
          cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 20);
          Rgb c = colours[i];
          cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0);
          // The middle stop is the colour mixed 60% toward white, computed once for each channel.
          cairo_pattern_add_color_stop_rgba(p, 0.5, Mix(c, kWhite, 0.6).r, Mix(c, kWhite, 0.6).g,
                                            Mix(c, kWhite, 0.6).b, 1);
          cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
          cairo_set_source(cr, p);
          cairo_fill(cr);
          cairo_pattern_destroy(p);
        });
      },
      Bits({4, 5}));
  Img(t, "RES\\gra\\player\\gear_circle02.png", PNG, 14, 36, {C(14, 12, 3, 1)}, [](cairo_t* cr) {
    const Rgb colours[3] = {kBlue, kMagenta, kRed};
    ForCells(cr, C(14, 12, 3, 1), [&](int i) {
      // Sixteen vertices alternating between radius 5.5 and 4 make eight teeth. On the new empty
      // path, the first line_to acts as a move_to.
      cairo_new_path(cr);
      for (int k = 0; k < 16; ++k) {
        double a = k * kPi / 8, r = k % 2 ? 4 : 5.5;
        cairo_line_to(cr, 7 + std::cos(a) * r, 6 + std::sin(a) * r);
      }
      cairo_close_path(cr);
      SetColor(cr, Mix(colours[i], kWhite, 0.3));
      cairo_fill(cr);
      Disc(cr, 7, 6, 1.8, kInk);
    });
  });
  auto rivalStand = [](MechStyle st) {
    return [st](cairo_t* cr, int i) {
      MechPose p;
      // The lean runs -1.5, 0, 1.5, and the gun angle rises 0.1 per frame.
      p.lean = (i - 1) * 1.5;
      p.gunAngle = 0.1 * i;
      DrawMechWhole(cr, 45, 45, st, p);
    };
  };
  auto rivalSpin = [](MechStyle st) {
    return [st](cairo_t* cr, int i) {
      cairo_save(cr);
      cairo_translate(cr, 45, 45);
      // Each of the four frames turns the whole machine a quarter turn more about the cell centre.
      // The ring is drawn after the restore, so it stays at (45,45) and is not turned.
      cairo_rotate(cr, i * kPi / 2);
      MechPose p;
      p.offAngle = 1.4;
      p.gunAngle = -1.4;
      p.blade = 1.4;
      p.bladeLen = 18;
      DrawMechWhole(cr, 0, 0, st, p);
      cairo_restore(cr);
      Ring(cr, 45, 45, 40, 2, Mix(st.accent, kWhite, 0.4), 0.5);
    };
  };
  Img(t, "RES\\gra\\player\\mask_stand.png", PNG, 270, 90, {three}, Sheet(three, rivalStand(mask)));
  Img(t, "RES\\gra\\player\\mask_dash.png", PNG, 270, 90, {three}, Sheet(three, dash(mask)));
  Img(t, "RES\\gra\\player\\mask_spin.png", PNG, 360, 90, {C(90, 90, 4, 4)},
      Sheet(C(90, 90, 4, 4), rivalSpin(mask)));
  Img(t, "RES\\gra\\player\\Aka_stand.png", PNG, 270, 90, {three}, Sheet(three, rivalStand(aka)));
  Img(t, "RES\\gra\\player\\Aka_dash.png", PNG, 270, 90, {three}, Sheet(three, dash(aka)));
  Img(t, "RES\\gra\\player\\Aka_spinning.png", PNG, 360, 90, {C(90, 90, 4, 4)},
      Sheet(C(90, 90, 4, 4), rivalSpin(aka)));
  Img(t, "RES\\gra\\player\\Booster_red.png", PNG, 300, 480, {C(150, 120, 8, 2)},
      [](cairo_t* cr) { Booster(cr, C(150, 120, 8, 2), Hex(0xffa060), Hex(0xff3020)); });
}

// ---------------------------------------------------------------- RES\gra\face
void AddFaces(Table& t) {
  // One face file: the file stem, the letter passed to FaceOf and the number in the name.
  struct F {
    const char* file;
    char who;
    int n;
  };
  const F faces[] = {{"faceLise01", 'S', 1}, {"faceLise02", 'S', 2}, {"faceLise03", 'S', 3},
                     {"faceLise04", 'S', 4}, {"faceLise05", 'S', 5}, {"faceLise06", 'S', 6},
                     {"faceLion01", 'N', 1}, {"faceLion02", 'N', 2}, {"faceLion03", 'N', 3},
                     {"faceLion04", 'N', 4}, {"faceLion05", 'N', 5}, {"faceAKA01", 'A', 1},
                     {"faceAKA02", 'A', 2},  {"faceAKA03", 'A', 3},  {"faceAKA04", 'A', 4},
                     {"faceAKA05", 'A', 5},  {"hukumen01", 'M', 1},  {"hukumen02", 'M', 2}};
  for (const F& f : faces) {
    std::string path = std::string("RES\\gra\\face\\") + f.file + ".png";
    // The label is the letter followed by the number, so a letter of 'S' with n 3 gives "S3".
    std::string label = std::string(1, f.who) + std::to_string(f.n);
    // Numbers 1 to 6 map to expressions 0 to 5, so the sixth face of a set uses expression 5 and a
    // second face uses 1.
    int expression = (f.n - 1) % 6;
    char who = f.who;
    // who, expression and label are captured by copy, because the loop reference f is not used
    // once the table is drawn.
    Img(t, path, PNG, 180, 180, {}, [who, expression, label](cairo_t* cr) {
      DrawFace(cr, 180, 180, FaceOf(who), expression, label);
    });
  }
}

// ---------------------------------------------------------------- RES\gra\logo
void AddLogo(Table& t) {
  Img(t, "RES\\gra\\logo\\TITLE.bmp", OPAQ, 800, 600, {},
      [](cairo_t* cr) { TitleBackdrop(cr, 800, 600); });
  Img(t, "RES\\gra\\logo\\TITLElogo01.png", PNG, 800, 600, {}, [](cairo_t* cr) {
    LogoText(cr, 60, 60, 680, 170, "Zuvo T.Velmora", "SHIELD MACHINE ACTION");
  });
  // Same four-cell layout as the two CHARACTERS pictures. The first row has captioned names and
  // the second row glows without text.
  Img(t, "RES\\gra\\logo\\SHIELDs.png", PNG, 260, 108, {C(130, 54, 4, 2)}, [](cairo_t* cr) {
    ForCells(cr, C(130, 54, 4, 2), [&](int i) {
      const char* name = i % 2 == 0 ? "SANSHION" : "PROX";
      Rgb c = i % 2 == 0 ? kBlue : kMagenta;
      if (i < 2) {
        TextStyle s = Caption(kWhite, Mix(c, kWhite, 0.5), c);
        s.heightFill = 0.45;
        FitText(cr, 0, 0, 130, 54, name, s);
      } else {
        Glow(cr, 65, 27, 60, c, 0.6);
        GlowEllipse(cr, 65, 27, 62, 22, Mix(c, kWhite, 0.3), 0.7);
      }
    });
  });
  Img(t, "RES\\gra\\logo\\ending03.png", PNG, 800, 600, {},
      [](cairo_t* cr) { EndingPicture(cr, 800, 600, 2); });
  // Four 600x150 strips. In each one, the role is left-aligned in the box from y 10 to 60, and the
  // two name lines sit at y 62 to 100 and 102 to 140, indented to x 60.
  Img(t, "RES\\gra\\logo\\staff.png", PNG, 600, 600, {C(600, 150, 4, 1)}, [](cairo_t* cr) {
    const char* roles[4] = {"PROGRAM", "GRAPHICS", "SOUND", "SPECIAL THANKS"};
    const char* names[4][2] = {{"Team Velmora", "Build Crew"},
                               {"Placeholder Art Unit", "Flat Shading Dept."},
                               {"Synth Section", "Loop Works"},
                               {"Every Player", "Our Testers"}};
    ForCells(cr, C(600, 150, 4, 1), [&](int i) {
      TextStyle r = Lettering(Hex(0xffd080), 2);
      r.align = -1;
      r.heightFill = 0.7;
      FitText(cr, 20, 10, 560, 50, roles[i], r);
      TextStyle n = Lettering(kWhite, 1.5);
      n.align = -1;
      n.heightFill = 0.6;
      n.bold = false;
      FitText(cr, 60, 62, 520, 38, names[i][0], n);
      FitText(cr, 60, 102, 520, 38, names[i][1], n);
    });
  });
  Img(t, "RES\\gra\\logo\\staffTitle.png", PNG, 600, 120, {},
      Text1(600, 120, "STAFF", Caption(kWhite, Hex(0xffd080), kAmber)));
  Img(t, "RES\\gra\\logo\\kansha.png", PNG, 800, 200, {},
      Text1(800, 200, "THANK YOU FOR PLAYING", Caption(kWhite, Hex(0xa0d8ff), kBlue)));
  Img(t, "RES\\gra\\logo\\LastLogo.png", PNG, 800, 300, {},
      [](cairo_t* cr) { LogoText(cr, 40, 40, 720, 220, "Zuvo T.Velmora", "THE END"); });
}

// ---------------------------------------------------------------- RES\gra\Laser
void Beam(cairo_t* cr, double w, double cy, double halfH, Rgb core, Rgb edge) {
  // The band spans cy plus or minus halfH. It is clear at both edges, 0.6 alpha edge colour at 30%
  // and 70%, and solid core from 45% to 55%. For cy 25 and halfH 10 the band is y 15 to 35 and the
  // core y 24 to 26.
  cairo_rectangle(cr, 0, cy - halfH, w, 2 * halfH);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, cy - halfH, 0, cy + halfH);
  cairo_pattern_add_color_stop_rgba(p, 0, edge.r, edge.g, edge.b, 0);
  cairo_pattern_add_color_stop_rgba(p, 0.3, edge.r, edge.g, edge.b, 0.6);
  cairo_pattern_add_color_stop_rgba(p, 0.45, core.r, core.g, core.b, 1);
  cairo_pattern_add_color_stop_rgba(p, 0.55, core.r, core.g, core.b, 1);
  cairo_pattern_add_color_stop_rgba(p, 0.7, edge.r, edge.g, edge.b, 0.6);
  cairo_pattern_add_color_stop_rgba(p, 1, edge.r, edge.g, edge.b, 0);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}
void AddLaser(Table& t) {
  const Rgb blue = Hex(0x60b0ff), red = Hex(0xff4030);
  // Two 1200x50 strips: a thin beam of half-height 10 on top and a thick one of 22 below.
  Img(t, "RES\\gra\\Laser\\Laser_mainGUN.png", PNG, 1200, 100, {C(1200, 50, 2, 1)},
      [=](cairo_t* cr) {
        Beam(cr, 1200, 25, 10, kWhite, blue);
        Beam(cr, 1200, 75, 22, Hex(0xd0e8ff), blue);
      });
  Img(t, "RES\\gra\\Laser\\Laser_mainGUN2.png", PNG, 1200, 100, {},
      [=](cairo_t* cr) { Beam(cr, 1200, 50, 40, kWhite, blue); });
  // The large glow sits at cx, and the ellipse sits 30 pixels further right, so the blast leans
  // toward +x. The variants differ in colour and in cx (40 or 30).
  auto blast = [](Rgb c, double cx) {
    return [c, cx](cairo_t* cr) {
      Glow(cr, cx, 60, 58, c, 0.9);
      GlowEllipse(cr, cx + 30, 60, 50, 18, Mix(c, kWhite, 0.5), 1.0);
      Glow(cr, cx, 60, 20, kWhite, 1.0);
    };
  };
  Img(t, "RES\\gra\\Laser\\Laser_mainGUN3.png", PNG, 120, 120, {}, blast(Hex(0xd0e8ff), 40));
  Img(t, "RES\\gra\\Laser\\Laser_mainGUN35.png", PNG, 120, 120, {}, blast(Hex(0xf0f8ff), 30));
  // Two 50x50 cells: a glow with a white core in cell 0 at (25,25) and a four-ray starburst (seed
  // 5) in cell 1 at (75,25).
  auto charge = [](Rgb c) {
    return [c](cairo_t* cr) {
      Glow(cr, 25, 25, 25, c, 1.0);
      Glow(cr, 25, 25, 8, kWhite, 1.0);
      Starburst(cr, 75, 25, 20, 4, c, 5);
    };
  };
  Img(t, "RES\\gra\\Laser\\Laser_mainGUN4.png", PNG, 100, 50, {C(50, 50, 2, 2)}, charge(blue));
  Img(t, "RES\\gra\\Laser\\Laser_mainGUNred3.png", PNG, 120, 120, {}, blast(Hex(0xff7050), 40));
  Img(t, "RES\\gra\\Laser\\Laser_mainGUNred35.png", PNG, 120, 120, {}, blast(Hex(0xff9070), 30));
  Img(t, "RES\\gra\\Laser\\Laser_mainGUNred4.png", PNG, 100, 50, {C(50, 50, 2, 2)}, charge(red));
  Img(
      t, "RES\\gra\\Laser\\Laser_mainGUNBlack4.png", PNG, 100, 50, {C(50, 50, 2, 2)},
      [](cairo_t* cr) {
        // Only cell 0 is drawn, with the glow at (16,16); cell 1 is marked blank.
        Glow(cr, 16, 16, 16, Hex(0x6020a0), 1.0);
        Disc(cr, 16, 16, 7, Hex(0x180828));
      },
      Bits({1}));
}

// ---------------------------------------------------------------- ships, frigate, dragon
void AddShips(Table& t) {
  Img(t, "RES\\gra\\ships\\egg.png", PNG, 974, 750, {}, [](cairo_t* cr) { DrawEgg(cr, 974, 750); });
  Img(t, "RES\\gra\\ships\\miniTURRET.png", PNG, 30, 30, {}, [](cairo_t* cr) {
    DrawTurretBase(cr, 15, 15, 12, Hex(0x8a8478));
    Disc(cr, 15, 15, 4, Hex(0x60c0ff));
  });
  Img(t, "RES\\gra\\ships\\MSSL_TURRET.png", PNG, 40, 40, {}, [](cairo_t* cr) {
    ChamferRect(cr, 2, 8, 34, 24, 4);
    FillVertical(cr, 8, 32, Hex(0xa08a70), Hex(0x4a3a28));
    for (int k = 0; k < 2; ++k)
      for (int j = 0; j < 3; ++j) Disc(cr, 16 + k * 12, 13 + j * 7, 2.5, Hex(0x201410));
    Disc(cr, 10, 20, 4, Hex(0x6a5a48));
  });
  // Two 40x40 cells stacked one per row. The translate moves drawing down into cell 1, and cell 0
  // is marked blank.
  Img(
      t, "RES\\gra\\frigate\\frigate_GUN.png", PNG, 40, 80, {C(40, 40, 2, 1)},
      [](cairo_t* cr) {
        cairo_save(cr);
        cairo_translate(cr, 0, 40);
        DrawBarrel(cr, 6, 20, 32, 6, 2, Hex(0x707880));
        cairo_restore(cr);
      },
      Bits({0}));
  // Four pieces on the same 460x220 canvas. piece is both the index into names and the value
  // captured for DrawFrigatePiece.
  for (int piece = 0; piece < 4; ++piece) {
    const char* names[4] = {
        "RES\\gra\\frigate\\frigate_Sentai.png", "RES\\gra\\frigate\\frigate_pod.png",
        "RES\\gra\\frigate\\frigate_Uarmor.png", "RES\\gra\\frigate\\frigate_lowArmor.png"};
    Img(t, names[piece], PNG, 460, 220, {}, [piece](cairo_t* cr) { DrawFrigatePiece(cr, piece); });
  }
}

void AddDragon(Table& t) {
  // One dragon part: the file stem, the canvas width and a size factor.
  struct D {
    const char* file;
    int w;
    double size;
  };
  const D pieces[] = {{"HEAD", 1368, 1.0},   {"neck", 1260, 0.7},   {"shoulder", 1200, 0.9},
                      {"chest", 1080, 1.0},  {"torso", 980, 0.95},  {"hip01", 910, 0.85},
                      {"hip02", 820, 0.75},  {"tail07", 710, 0.62}, {"tail06", 600, 0.52},
                      {"tail05", 480, 0.43}, {"tail04", 380, 0.34}, {"tail03", 290, 0.26},
                      {"tail02", 200, 0.18}, {"tail01", 200, 0.08}};
  for (const D& d : pieces) {
    std::string path = std::string("RES\\gra\\dragon\\") + d.file + ".png";
    // Only the part named "HEAD" passes true.
    bool head = std::string(d.file) == "HEAD";
    // A copy of the entry is captured: the loop reference points into an array local to this
    // function, and the drawing runs later, after the function has returned.
    D copy = d;
    Img(t, path, PNG, d.w, 200, {}, [copy, head](cairo_t* cr) {
      // The first argument is the canvas width less 200, so HEAD gets 1168 and tail01 gets 0, with
      // a height of 200 each time.
      DrawDragonSegment(cr, copy.w - 200, 200, copy.size, head);
      if (std::string(copy.file) == "tail01") {  // the tip: a barbed end
        Polygon(cr, {{80, 90}, {190, 100}, {80, 110}});
        SetColor(cr, Hex(0xc8b890));
        cairo_fill(cr);
      }
    });
  }
  Img(t, "RES\\gra\\dragon\\WingUra.png", PNG, 1190, 450, {},
      [](cairo_t* cr) { DrawDragonWing(cr, 0); });
  Img(t, "RES\\gra\\dragon\\Wing.png", PNG, 1230, 300, {},
      [](cairo_t* cr) { DrawDragonWing(cr, 1); });
  Img(t, "RES\\gra\\dragon\\WingArmor.png", PNG, 1250, 300, {},
      [](cairo_t* cr) { DrawDragonWing(cr, 2); });
  // A dark red square with grid lines at 4, 12, 20 and 28 in both directions.
  Img(t, "RES\\gra\\dragon\\gokaku.png", PNG, 32, 32, {}, [](cairo_t* cr) {
    cairo_rectangle(cr, 0, 0, 32, 32);
    SetColor(cr, Hex(0x8a2030), 0.85);
    cairo_fill(cr);
    for (int k = 0; k < 4; ++k) {
      cairo_move_to(cr, k * 8 + 4, 0);
      cairo_line_to(cr, k * 8 + 4, 32);
      cairo_move_to(cr, 0, k * 8 + 4);
      cairo_line_to(cr, 32, k * 8 + 4);
    }
    SetColor(cr, Hex(0xe08080), 0.6);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  });
}

// ---------------------------------------------------------------- sounds, music
void AddSounds(Table& t) {
  // The null entry holds the place of the file whose name is not ASCII. It keeps that sound in its
  // spot in the list and is handled separately in the loop.
  const char* names[] = {"flak",        "MG",           "sentak",      "splashone",
                         "chuin",       "chuin2",       "forceGuard",  "forceGuard_heavy",
                         "STANDon",     "tuckle",       "drain",       "exp_mid",
                         "missile_exp", "shield_alarm", "swing_heavy", "swing2",
                         "BRD_hit",     nullptr,        "JET",         "laser",
                         "maingun",     "clear",        "OK",          "select",
                         "cansel",      "pause",        "enemy_tama",  "damagedHP",
                         "M_alart",     "grongron",     "grass_parin", "get_item",
                         "emptyammo",   "ammo_ok",      "hmg",         "gaon",
                         "rifle",       "shotgun",      "smg",         "StG",
                         "lock",        "swing30_c"};
  for (const char* n : names) {
    if (!n) {
      Snd(t, "RES\\se\\ブブー.wav", "buzzer");
      continue;
    }
    // Every other entry uses one name for both the file stem and the recipe, so "MG" becomes
    // RES\se\MG.wav made by the "MG" recipe.
    std::string path = std::string("RES\\se\\") + n + ".wav";
    Snd(t, path, n);
  }
}
void AddMusic(Table& t) {
  // As with sounds, each stem names both the .ogg file and its music recipe.
  for (const char* n : {"i_soldier", "through_fire", "ZKQ_kuro", "shoot_it", "Engagement", "tovka",
                        "gareki", "kv00031475"}) {
    std::string path = std::string("RES\\BGM\\") + n + ".ogg";
    Mus(t, path, n);
  }
}

// ---------------------------------------------------------------- RES\TD textures
void AddTd(Table& t) {
  auto panel = [](bool lined, bool detail) {
    // A blue gradient tile; lined adds lines every 32 pixels from 0 to 128. The stroke runs in
    // every case, but with no grid lines the path is empty and nothing is drawn.
    return [lined, detail](cairo_t* cr) {
      cairo_rectangle(cr, 0, 0, 128, 128);
      FillVertical(cr, 0, 128, Hex(0x5aa0ff), Hex(0x1a50c0));
      if (lined)
        for (int k = 0; k <= 4; ++k) {
          cairo_move_to(cr, k * 32, 0);
          cairo_line_to(cr, k * 32, 128);
          cairo_move_to(cr, 0, k * 32);
          cairo_line_to(cr, 128, k * 32);
        }
      SetColor(cr, Hex(0xd0f0ff));
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
      if (detail) {
        // A constant seed places twenty small light rectangles, with x and y from 0 to 120, widths
        // 4 to 14 and heights 2 to 6.
        Rng rng(55);
        for (int k = 0; k < 20; ++k) {
          cairo_rectangle(cr, rng.Int(0, 120), rng.Int(0, 120), rng.Int(4, 14), rng.Int(2, 6));
          SetColor(cr, Hex(0x90c8ff), 0.8);
          cairo_fill(cr);
        }
      }
    };
  };
  Img(t, "RES\\TD\\BLUE.bmp", OPAQ, 128, 128, {}, panel(false, false));
  Img(t, "RES\\TD\\BLUE_lined.bmp", OPAQ, 128, 128, {}, panel(true, false));
  Img(t, "RES\\TD\\BLUE_TEX.bmp", OPAQ, 128, 128, {}, panel(false, true));
  Img(t, "RES\\TD\\EYE.bmp", OPAQ, 64, 64, {}, [](cairo_t* cr) {
    cairo_rectangle(cr, 0, 0, 64, 64);
    SetColor(cr, Hex(0x101828));
    cairo_fill(cr);
    Glow(cr, 32, 32, 30, Hex(0x60ffff), 1.0);
    Disc(cr, 32, 32, 8, kWhite);
  });
  // Three text assets with no file extension, each made by ShieldMeshX with its own index.
  const std::pair<const char*, int> meshes[] = {
      {"RES\\TD\\seb", 0}, {"RES\\TD\\procs", 1}, {"RES\\TD\\TallowBrook", 2}};
  for (auto [path, kind] : meshes) {
    Asset a;
    a.path = path;
    a.kind = Kind::Text;
    int k = kind;
    // k is captured by copy, so each closure keeps its own mesh index after the loop.
    a.text = [k] { return ShieldMeshX(k); };
    t.push_back(a);
  }
}

// ---------------------------------------------------------------- UDT
void AddUdt(Table& t) {
  // The index is the file number less one. Number 03 is not listed here because index 2 is used
  // for ending03.png in RES\gra\logo.
  const std::pair<const char*, int> endings[] = {
      {"UDT\\ending01.png", 0}, {"UDT\\ending02.png", 1}, {"UDT\\ending04.png", 3},
      {"UDT\\ending05.png", 4}, {"UDT\\ending06.png", 5}, {"UDT\\ending07.png", 6}};
  for (auto [path, index] : endings) {
    int i = index;
    Img(t, path, PNG, 800, 600, {}, [i](cairo_t* cr) { EndingPicture(cr, 800, 600, i); });
  }
  // The 180-wide face is shifted by (280-180)/2 = 50 to centre it on the 280-wide picture, with a
  // wide red glow behind it, expression 5 and no label.
  Img(t, "UDT\\akasan.png", PNG, 280, 200, {}, [](cairo_t* cr) {
    Glow(cr, 140, 100, 110, kRed, 0.4);
    cairo_save(cr);
    cairo_translate(cr, 50, 0);
    DrawFace(cr, 180, 200, FaceOf('A'), 5, "");
    cairo_restore(cr);
  });
  {
    Asset a;
    a.path = "UDT\\おまけ.txt";
    a.kind = Kind::Text;
    // Stored as the game's own text encoding (CP932): the game copies it byte for byte.
    a.text = [] {
      // The string is returned exactly as written, with \r\n line ends.
      return std::string(
          "\x82\xa8\x82\xdc\x82\xaf\r\n"  // おまけ
          "Zuvo T.Velmora - bonus notes\r\n"
          "\r\n"
          "Thank you for clearing the story.\r\n"
          "Try HARD with the other pilot and the other shield.\r\n"
          "Every weapon card has its own rhythm: learn the reloads.\r\n");
    };
    t.push_back(std::move(a));
  }
  // Each file stem with the caption printed on its panel. The position in this list becomes the
  // picture's action index, 0 to 8; melee follows as 9.
  const std::pair<const char*, const char*> manual[] = {
      {"Mainshot", "MAIN SHOT"}, {"SLDshot", "SHIELD SHOT"},
      {"Bush", "SHIELD BASH"},   {"MSSL", "MISSILE"},
      {"Dash", "DASH"},          {"Aiming", "AIM"},
      {"Roll", "ROLL"},          {"Map", "MAP"},
      {"Reload", "RELOAD"}};
  // The screen centres each picture at (200, 200) (the melee one at (100, 300)) and writes the
  // help text from (50, 100) down to about y 230, partly over that place. So each picture is a
  // panel in the lower part of a taller, transparent picture: centred where the screen puts it,
  // the panel lies below the text (screen rows 220..380, the melee panel 386..486 below it).
  int action = 0;
  for (auto [file, caption] : manual) {
    std::string path = std::string("UDT\\manual\\") + file + ".png";
    std::string cap = caption;
    int a = action++;
    Img(t, path, PNG, 280, 360, {}, [cap, a](cairo_t* cr) {
      // A 360-tall picture centred at y 200 starts at screen y 20, so the panel on rows 200 to 360
      // lands on screen rows 220 to 380, as the comment above says.
      cairo_translate(cr, 0, 200);
      ManualPicture(cr, 280, 160, cap, a);
    });
  }
  Img(t, "UDT\\manual\\Melee.png", PNG, 160, 372, {}, [](cairo_t* cr) {
    // Melee is 372 tall and centred at y 300, so it starts at y 114, and its panel on rows 272 to
    // 372 lands at 386 to 486.
    cairo_translate(cr, 0, 272);
    ManualPicture(cr, 160, 100, "MELEE", 9);
  });
  // One music track lives under UDT rather than RES\BGM, and its stem again names the recipe.
  Mus(t, "UDT\\BGM\\the_night_highway.ogg", "the_night_highway");
}

}  // namespace

const std::vector<Asset>& AssetTable() {
  // The table is built once, on the first call, and the function-local static is then kept for the
  // rest of the program; C++11 makes that first build happen once even with several threads. The
  // order of the Add calls fixes the order of the assets.
  static const std::vector<Asset> table = [] {
    Table t;
    AddSys(t);
    AddGra(t);
    AddBg(t);
    AddObj(t);
    AddPlayer(t);
    AddFaces(t);
    AddLogo(t);
    AddLaser(t);
    AddShips(t);
    AddDragon(t);
    AddSounds(t);
    AddMusic(t);
    AddTd(t);
    AddUdt(t);
    return t;
  }();
  return table;
}

// Files the game opens that this table does not make, each paired with a text reason; like the
// asset table, the list is built once and returned by reference.
const std::vector<Skipped>& SkippedFiles() {
  static const std::vector<Skipped> skipped = {
      {"RES\\demo.rpl", "built-in demo: recorded with our own simulation once replays exist"},
  };
  return skipped;
}

}  // namespace gamedata
