// Drawing helpers shared by the picture recipes: colours, fitted lettering, glows, rings,
// HUD panels, cell iteration, tileable noise and a small deterministic random source.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "asset_table.h"

namespace gamedata {

constexpr double kPi = 3.14159265358979323846;

struct Rgb {
  double r = 0, g = 0, b = 0;
};
Rgb Hex(uint32_t rgb);
Rgb Mix(Rgb a, Rgb b, double t);
Rgb Scale(Rgb c, double k);
void SetColor(cairo_t* cr, Rgb c, double alpha = 1.0);

// xorshift-based: the same seed gives the same pictures on every machine.
class Rng {
 public:
  explicit Rng(uint64_t seed);
  uint32_t Next();
  double Unit();  // 0 <= u < 1
  double Range(double lo, double hi);
  int Int(int lo, int hi);  // lo..hi inclusive
 private:
  uint64_t state_;
};
uint64_t HashSeed(const std::string& text);

struct TextStyle {
  Rgb fill{1, 1, 1};
  Rgb outline{0, 0, 0};
  double outlineWidth = 0;  // 0: none
  double fillAlpha = 1.0;
  double outlineAlpha = 1.0;
  bool bold = true;
  bool condensed = false;
  bool mono = false;
  double heightFill = 0.72;  // cap height as a part of the box height
  int align = 0;             // -1 left, 0 centre, +1 right
  Rgb glow{0, 0, 0};
  double glowAlpha = 0;          // 0: no glow
  Rgb gradientBottom{-1, 0, 0};  // r < 0: flat fill
};
// Draws text as large as fits the box (x, y, w, h).
void FitText(cairo_t* cr, double x, double y, double w, double h, const std::string& text,
             const TextStyle& style = {});
// Text of a fixed pixel size with its baseline-left at (x, y).
void PlainText(cairo_t* cr, double x, double y, double size, const std::string& text, Rgb c,
               double alpha = 1.0, bool bold = true);

// Radial glow: centre alpha fading to 0 at radius r (falloff > 1 makes the core tighter).
void Glow(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha = 1.0,
          double falloff = 1.0);
// Elliptical glow scaled along x and y.
void GlowEllipse(cairo_t* cr, double cx, double cy, double rx, double ry, Rgb c,
                 double alpha = 1.0);
void Ring(cairo_t* cr, double cx, double cy, double r, double width, Rgb c, double alpha = 1.0);
// A soft ring: brightest at radius r, fading over +-spread.
void SoftRing(cairo_t* cr, double cx, double cy, double r, double spread, Rgb c,
              double alpha = 1.0);
void Disc(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha = 1.0);
void Polygon(cairo_t* cr, const std::vector<std::pair<double, double>>& pts);
void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r);
// Path of a rectangle with chamfered corners.
void ChamferRect(cairo_t* cr, double x, double y, double w, double h, double cut);
// A HUD panel: dark translucent body with a bright chamfered edge.
void HudPanel(cairo_t* cr, double x, double y, double w, double h, Rgb edge,
              double bodyAlpha = 0.75, double cut = 4);
// Horizontal linear gradient fill of the current path (top to bottom colours).
void FillVertical(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double a0 = 1,
                  double a1 = 1);

// Calls fn(i) with the origin moved to cell i of the layout and a clip to the cell.
void ForCells(cairo_t* cr, const Cells& cells, const std::function<void(int)>& fn);

// Fills the whole target surface pixel by pixel: fn(x, y) returns straight RGBA in 0..1.
struct Rgba {
  double r, g, b, a;
};
void FillPixels(cairo_t* cr, const std::function<Rgba(int, int)>& fn);

// Smooth value noise that repeats every periodX by periodY cells (cell = scale px).
class TileNoise {
 public:
  TileNoise(uint64_t seed, int periodX, int periodY);
  double At(double x, double y) const;  // x, y in cells; 0..1
  // Sum of octaves: the period doubles in cells with each octave, so it still tiles.
  double Fractal(double x, double y, int octaves) const;

 private:
  int px_, py_;
  std::vector<double> grid_;
};

// Paints a shape at (x, y) and again shifted by the picture size, so it wraps at the edges.
void Wrapped(cairo_t* cr, double w, double h, const std::function<void(double, double)>& at,
             double x, double y);

}  // namespace gamedata
