/*
 * Colour arithmetic, a seeded random source, text fitting and a set of cairo shape and gradient
 * helpers used by the picture recipes. Most helpers wrap their work in cairo_save and
 * cairo_restore, so source, line width, transform and clip changes stay local. Disc, Polygon,
 * RoundRect and ChamferRect are the exceptions: they leave a path or source on the context for the
 * caller to fill or stroke. TileNoise and Lattice give value noise whose output depends only on
 * seed and coordinates. FillPixels renders a callback into a temporary image and paints it 1:1
 * over the target.
 */
#include "paint.h"

#include <algorithm>
#include <cmath>

namespace gamedata {

// Each 8-bit channel is divided by 255, so 0xff8000 gives r 1, g about 0.502, b 0.
Rgb Hex(uint32_t rgb) {
  return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0};
}
// t 0 gives a and t 1 gives b; values outside 0..1 extrapolate because nothing is clamped.
Rgb Mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
// Only the upper end is clamped at 1, so brightening saturates while a negative k is passed
// through.
Rgb Scale(Rgb c, double k) {
  return {std::min(1.0, c.r * k), std::min(1.0, c.g * k), std::min(1.0, c.b * k)};
}
void SetColor(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// A zero state would stay zero under the shift-and-xor steps below, so a zero seed is swapped for
// a fixed non-zero start.
Rng::Rng(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
uint32_t Rng::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 7;
  state_ ^= state_ << 17;
  // Only the high 32 bits of the 64-bit state are returned.
  return static_cast<uint32_t>(state_ >> 32);
}
// Dividing by 2 to the 32nd keeps the result below 1.
double Rng::Unit() { return Next() / 4294967296.0; }
double Rng::Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
// Truncation maps the unit value onto hi - lo + 1 equal buckets: Int(0, 7) with u = 0.99 gives 0 +
// int(7.92) = 7.
int Rng::Int(int lo, int hi) { return lo + static_cast<int>(Unit() * (hi - lo + 1)); }

// Mixes each byte of the text into a 64-bit value, so the same name always yields the same seed.
uint64_t HashSeed(const std::string& text) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

static void SelectFont(cairo_t* cr, const TextStyle& s) {
  const char* family =
      s.mono ? "DejaVu Sans Mono" : (s.condensed ? "DejaVu Sans Condensed" : "DejaVu Sans");
  cairo_select_font_face(cr, family, CAIRO_FONT_SLANT_NORMAL,
                         s.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
}

void FitText(cairo_t* cr, double x, double y, double w, double h, const std::string& text,
             const TextStyle& s) {
  cairo_save(cr);
  SelectFont(cr, s);
  // The text is measured at size 100 first, and the final size is scaled from that measurement.
  cairo_set_font_size(cr, 100);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  cairo_font_extents_t fext;
  cairo_font_extents(cr, &fext);
  // Size by the capital height (about 0.73 em in DejaVu) so captions of one set line up.
  const double capAt100 = 73.0;
  double pad = s.outlineWidth + (s.glowAlpha > 0 ? std::min(w, h) * 0.08 : 0);
  // Example: h = 40 with heightFill 0.72 gives size 100 * 28.8 / 73, about 39.5.
  double size = 100.0 * (h * s.heightFill) / capAt100;
  double maxW = std::max(1.0, w - 2 * pad - 2);
  // If the advance at that size would overflow the usable width, the size is cut so the advance
  // equals maxW exactly.
  if (ext.x_advance * size / 100.0 > maxW) size = 100.0 * maxW / ext.x_advance;
  cairo_set_font_size(cr, size);
  // The text is measured again at the final size for alignment.
  cairo_text_extents(cr, text.c_str(), &ext);
  double tx = x + (w - ext.x_advance) / 2;
  if (s.align < 0) tx = x + pad + 1;
  if (s.align > 0) tx = x + w - pad - 1 - ext.x_advance;
  double cap = capAt100 * size / 100.0;
  // The baseline is placed so the cap-height band is centred vertically in the box.
  double ty = y + (h + cap) / 2;
  if (s.glowAlpha > 0) {
    // Four strokes run from widest to narrowest, each at 22% of glowAlpha, so overlaps build up
    // density near the letters.
    for (int i = 4; i >= 1; --i) {
      cairo_new_path(cr);
      cairo_move_to(cr, tx, ty);
      cairo_text_path(cr, text.c_str());
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      cairo_set_line_width(cr, i * std::min(w, h) * 0.05);
      SetColor(cr, s.glow, s.glowAlpha * 0.22);
      cairo_stroke(cr);
    }
  }
  cairo_new_path(cr);
  cairo_move_to(cr, tx, ty);
  cairo_text_path(cr, text.c_str());
  if (s.outlineWidth > 0) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The stroke is centred on the glyph outline and the fill drawn afterwards covers its inner
    // half, so doubling the width leaves outlineWidth visible outside.
    cairo_set_line_width(cr, s.outlineWidth * 2);
    SetColor(cr, s.outline, s.outlineAlpha);
    cairo_stroke_preserve(cr);
  }
  if (s.gradientBottom.r >= 0) {
    // The gradient spans only the cap height, from the top of the capitals down to the baseline.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, ty - cap, 0, ty);
    cairo_pattern_add_color_stop_rgba(p, 0, s.fill.r, s.fill.g, s.fill.b, s.fillAlpha);
    cairo_pattern_add_color_stop_rgba(p, 1, s.gradientBottom.r, s.gradientBottom.g,
                                      s.gradientBottom.b, s.fillAlpha);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  } else {
    SetColor(cr, s.fill, s.fillAlpha);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void PlainText(cairo_t* cr, double x, double y, double size, const std::string& text, Rgb c,
               double alpha, bool bold) {
  cairo_save(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_move_to(cr, x, y);
  SetColor(cr, c, alpha);
  cairo_show_text(cr, text.c_str());
  cairo_restore(cr);
}

void Glow(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha, double falloff) {
  if (r <= 0) return;
  cairo_save(cr);
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  const int steps = 8;
  for (int i = 0; i <= steps; ++i) {
    double t = static_cast<double>(i) / steps;
    // Nine stops follow (1 - t)^(1 + falloff): with falloff 1, alpha at half radius is 0.25 of the
    // centre.
    double a = std::pow(1.0 - t, 1.0 + falloff) * alpha;
    cairo_pattern_add_color_stop_rgba(p, t, c.r, c.g, c.b, a);
  }
  cairo_set_source(cr, p);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
}

void GlowEllipse(cairo_t* cr, double cx, double cy, double rx, double ry, Rgb c, double alpha) {
  if (rx <= 0 || ry <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // The unit circle drawn next is stretched into an ellipse by this scale, which also stretches
  // the gradient.
  cairo_scale(cr, rx, ry);
  Glow(cr, 0, 0, 1, c, alpha);
  cairo_restore(cr);
}

void Ring(cairo_t* cr, double cx, double cy, double r, double width, Rgb c, double alpha) {
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  cairo_set_line_width(cr, width);
  SetColor(cr, c, alpha);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void SoftRing(cairo_t* cr, double cx, double cy, double r, double spread, Rgb c, double alpha) {
  cairo_save(cr);
  double r0 = std::max(0.0, r - spread), r1 = r + spread;
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r0, cx, cy, r1);
  // mid is where r falls between the inner and outer radii; when r < spread the inner radius is
  // clamped to 0 and mid moves inward.
  double mid = (r - r0) / (r1 - r0);
  cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0);
  cairo_pattern_add_color_stop_rgba(p, mid, c.r, c.g, c.b, alpha);
  cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, p);
  cairo_arc(cr, cx, cy, r1, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
}

void Disc(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha) {
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  SetColor(cr, c, alpha);
  cairo_fill(cr);
}

void Polygon(cairo_t* cr, const std::vector<std::pair<double, double>>& pts) {
  cairo_new_path(cr);
  for (size_t i = 0; i < pts.size(); ++i) {
    if (i == 0)
      cairo_move_to(cr, pts[i].first, pts[i].second);
    else
      cairo_line_to(cr, pts[i].first, pts[i].second);
  }
  cairo_close_path(cr);
}

void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // The radius is capped at half the width and half the height so opposite corners never overlap.
  r = std::min({r, w / 2, h / 2});
  cairo_new_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 1.5 * kPi);
  cairo_close_path(cr);
}

void ChamferRect(cairo_t* cr, double x, double y, double w, double h, double c) {
  // The cut is capped like a corner radius, so a large cut on a small box gives a diamond or
  // hexagon.
  c = std::min({c, w / 2, h / 2});
  Polygon(cr, {{x + c, y},
               {x + w - c, y},
               {x + w, y + c},
               {x + w, y + h - c},
               {x + w - c, y + h},
               {x + c, y + h},
               {x, y + h - c},
               {x, y + c}});
}

void HudPanel(cairo_t* cr, double x, double y, double w, double h, Rgb edge, double bodyAlpha,
              double cut) {
  cairo_save(cr);
  // The half-pixel inset puts the 1-px edge stroke on whole pixels.
  ChamferRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, cut);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
  Rgb top = Mix(Hex(0x101820), edge, 0.18), bottom = Hex(0x06090c);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, bodyAlpha);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bodyAlpha);
  cairo_set_source(cr, p);
  // fill_preserve keeps the chamfered path so the same outline is then stroked.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  cairo_set_line_width(cr, 1);
  SetColor(cr, edge, 0.95);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void FillVertical(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double a0, double a1) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, a0);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, a1);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void ForCells(cairo_t* cr, const Cells& cells, const std::function<void(int)>& fn) {
  for (int i = 0; i < cells.count; ++i) {
    cairo_save(cr);
    // Cell i sits in column i % perRow and row i / perRow: with perRow 4, cell 5 is moved to (w,
    // h).
    cairo_translate(cr, (i % cells.perRow) * cells.w, (i / cells.perRow) * cells.h);
    cairo_rectangle(cr, 0, 0, cells.w, cells.h);
    cairo_clip(cr);
    cairo_new_path(cr);
    fn(i);
    cairo_restore(cr);
  }
}

void FillPixels(cairo_t* cr, const std::function<Rgba(int, int)>& fn) {
  cairo_surface_t* target = cairo_get_target(cr);
  int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
  // The callback is rendered at the target's pixel size into a separate ARGB32 image; this relies
  // on the target being an image surface.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  // The surface is flushed before its memory is written and marked dirty afterwards, as cairo
  // needs for direct pixel access.
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  auto q = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); };
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x) {
      Rgba c = fn(x, y);
      double a = std::clamp(c.a, 0.0, 1.0);
      // cairo stores colour premultiplied by alpha, so straight RGBA from fn is multiplied by the
      // clamped alpha before packing.
      row[x] = (q(a) << 24) | (q(c.r * a) << 16) | (q(c.g * a) << 8) | q(c.b * a);
    }
  }
  cairo_surface_mark_dirty(s);
  cairo_save(cr);
  // With the identity matrix, image pixel (x, y) lands on target pixel (x, y) whatever transform
  // the caller has set.
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(s);
}

static double Lattice(uint64_t seed, int x, int y) {
  // Coordinates are wrapped by the caller before hashing, so equal wrapped cells always get equal
  // values.
  uint64_t h = seed ^ (static_cast<uint64_t>(static_cast<uint32_t>(x)) * 0x9E3779B97F4A7C15ull) ^
               (static_cast<uint64_t>(static_cast<uint32_t>(y)) * 0xC2B2AE3D27D4EB4Full);
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 33;
  // Keeping the top 53 bits and dividing by 2 to the 53rd gives a value in [0, 1).
  return (h >> 11) / 9007199254740992.0;
}

TileNoise::TileNoise(uint64_t seed, int periodX, int periodY) : px_(periodX), py_(periodY) {
  // grid_ holds only the seed reduced modulo 1000003; At derives its lattice seed from it, and
  // Fractal shifts it per octave.
  grid_.push_back(static_cast<double>(seed % 1000003));
}

double TileNoise::At(double x, double y) const {
  uint64_t seed = static_cast<uint64_t>(grid_[0]) * 7919 + 17;
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  double fx = x - x0, fy = y - y0;
  // A double modulo keeps negatives in range: wrap(-1, 8) is 7, so the noise repeats across
  // negative coordinates too.
  auto wrap = [](int v, int p) { return ((v % p) + p) % p; };
  auto v = [&](int ix, int iy) { return Lattice(seed, wrap(ix, px_), wrap(iy, py_)); };
  // Smoothstep weights make the blend's slope zero at lattice points, avoiding visible creases.
  double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  double a = v(x0, y0) + (v(x0 + 1, y0) - v(x0, y0)) * sx;
  double b = v(x0, y0 + 1) + (v(x0 + 1, y0 + 1) - v(x0, y0 + 1)) * sx;
  return a + (b - a) * sy;
}

double TileNoise::Fractal(double x, double y, int octaves) const {
  double sum = 0, amp = 1, norm = 0;
  // A copy is modified per octave so the method can stay const.
  TileNoise octave = *this;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * octave.At(x, y);
    norm += amp;
    amp *= 0.5;
    x *= 2;
    y *= 2;
    // Doubling the period with the coordinates keeps every octave repeating over the same span as
    // the first.
    octave.px_ *= 2;
    octave.py_ *= 2;
    // Adding 101 to the stored seed gives each octave its own lattice values.
    octave.grid_[0] += 101;
  }
  // Dividing by the sum of amplitudes (1.75 for three octaves) keeps the result within 0..1.
  return sum / norm;
}

void Wrapped(cairo_t* cr, double w, double h, const std::function<void(double, double)>& at,
             double x, double y) {
  (void)cr;
  // The callback runs nine times, at every combination of -1, 0 and +1 picture sizes in x and y,
  // so shapes crossing any edge or corner reappear on the opposite side.
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) at(x + dx * w, y + dy * h);
}

}  // namespace gamedata
