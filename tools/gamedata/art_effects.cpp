// Effect shapes: fireballs, sparks, starbursts, smoke and light streaks. Bright on black so
// they work drawn additively.
#include <cmath>

#include "recipes.h"

namespace gamedata {

void Fireball(cairo_t* cr, double cx, double cy, double r, double heat, uint64_t seed) {
  // One generator feeds every blob in a fixed order, so a given seed always gives the same
  // fireball, and changing a blob count shifts all later draws.
  Rng rng(seed);
  // heat 1: white-yellow core; 0: dark red embers and smoke.
  Rgb outer = Mix(Hex(0x501008), Hex(0xff5010), heat);
  Rgb mid = Mix(Hex(0x802010), Hex(0xffa020), heat);
  Rgb core = Mix(Hex(0xa04020), Hex(0xfff0b0), heat);
  // Nine outer blobs sit 0.2 to 0.55 r from the centre with radii 0.35 to 0.5 r, so the ragged rim
  // can reach about 1.05 r. The layers are drawn in order (outer blobs, outer disc, mid blobs,
  // core), so each brighter layer lies over the darker one beneath it.
  int blobs = 9;
  for (int i = 0; i < blobs; ++i) {
    double a = rng.Range(0, 2 * kPi), d = rng.Range(0.2, 0.55) * r;
    Disc(cr, cx + std::cos(a) * d, cy + std::sin(a) * d, r * rng.Range(0.35, 0.5), outer);
  }
  // The solid disc fills any gaps the random outer blobs leave near the centre.
  Disc(cr, cx, cy, r * 0.62, outer);
  for (int i = 0; i < 6; ++i) {
    double a = rng.Range(0, 2 * kPi), d = rng.Range(0.1, 0.35) * r;
    Disc(cr, cx + std::cos(a) * d, cy + std::sin(a) * d, r * rng.Range(0.25, 0.38), mid);
  }
  // The core grows linearly with heat: heat 1 gives 0.38 r and heat 0.5 gives 0.23 r. At heat 0.25
  // or below, no core is drawn.
  if (heat > 0.25) Disc(cr, cx, cy, r * 0.3 * heat + r * 0.08, core);
}

void Spark(cairo_t* cr, double cx, double cy, double len, double width, double angle, Rgb c,
           double alpha) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, angle);
  // The gradient is built in the rotated local frame along +x, so the spark is opaque at (cx, cy)
  // and fades to zero at its tip at any angle.
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, len, 0);
  cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, alpha);
  cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
  // A thin triangle: its base, width wide, sits at the start point and its tip lies len along the
  // local x axis. A negative len points the tip backwards.
  cairo_move_to(cr, 0, -width / 2);
  cairo_line_to(cr, len, 0);
  cairo_line_to(cr, 0, width / 2);
  cairo_close_path(cr);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
}

void Starburst(cairo_t* cr, double cx, double cy, double r, int rays, Rgb c, uint64_t seed) {
  Rng rng(seed);
  Glow(cr, cx, cy, r * 0.7, c, 0.8);
  for (int i = 0; i < rays; ++i) {
    // The rays are spaced evenly with up to 0.2 rad of jitter. With rays set to 0 the loop body
    // never runs, so the division is never reached.
    double a = i * 2 * kPi / rays + rng.Range(-0.2, 0.2);
    Spark(cr, cx, cy, r * rng.Range(0.6, 1.0), r * 0.18, a, Mix(c, Hex(0xffffff), 0.5));
  }
  // A small white glow is drawn last, over the roots of the rays.
  Glow(cr, cx, cy, r * 0.3, Hex(0xffffff), 1.0);
}

void SmokePuff(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha, uint64_t seed) {
  Rng rng(seed);
  for (int i = 0; i < 5; ++i) {
    double a = rng.Range(0, 2 * kPi), d = rng.Range(0, 0.35) * r;
    // Five overlapping glows, each offset up to 0.35 r from the centre, and each at 0.55 of the
    // requested alpha.
    Glow(cr, cx + std::cos(a) * d, cy + std::sin(a) * d, r * rng.Range(0.55, 0.75), c, alpha * 0.55,
         0.3);
  }
}

void Streak(cairo_t* cr, double x0, double x1, double cy, double halfH, Rgb core, Rgb edge,
            bool fadeToLeft) {
  cairo_save(cr);
  cairo_pattern_t* along = cairo_pattern_create_linear(x0, 0, x1, 0);
  // With fadeToLeft, alpha is 0 at x0 and 1 at x1; otherwise it runs the other way. The mask
  // colour is white, so only its alpha matters.
  double a0 = fadeToLeft ? 0 : 1, a1 = fadeToLeft ? 1 : 0;
  cairo_pattern_add_color_stop_rgba(along, 0, 1, 1, 1, a0);
  cairo_pattern_add_color_stop_rgba(along, 1, 1, 1, 1, a1);
  // Cross-section: soft edge colour with a bright core line.
  cairo_pattern_t* across = cairo_pattern_create_linear(0, cy - halfH, 0, cy + halfH);
  // Alpha is 0 at both rims, 0.8 at 35% and 65% of the height, and fully opaque core colour on the
  // centre line.
  cairo_pattern_add_color_stop_rgba(across, 0, edge.r, edge.g, edge.b, 0);
  cairo_pattern_add_color_stop_rgba(across, 0.35, edge.r, edge.g, edge.b, 0.8);
  cairo_pattern_add_color_stop_rgba(across, 0.5, core.r, core.g, core.b, 1);
  cairo_pattern_add_color_stop_rgba(across, 0.65, edge.r, edge.g, edge.b, 0.8);
  cairo_pattern_add_color_stop_rgba(across, 1, edge.r, edge.g, edge.b, 0);
  cairo_rectangle(cr, x0, cy - halfH, x1 - x0, 2 * halfH);
  // Linear gradients pad beyond their ends, so without the clip the opaque end of the mask would
  // keep painting past x0 or x1.
  cairo_clip(cr);
  cairo_set_source(cr, across);
  // The cross-section pattern supplies colour and the lengthwise pattern scales its alpha, so each
  // pixel's alpha is the product of the two.
  cairo_mask(cr, along);
  cairo_pattern_destroy(across);
  cairo_pattern_destroy(along);
  cairo_restore(cr);
}

}  // namespace gamedata
