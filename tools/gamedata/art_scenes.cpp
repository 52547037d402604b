// Scene pictures: tiling floors and skies, cave overlays, the HUD frame, the title, logos,
// ending pictures, help illustrations, pilot pictures and face portraits.
#include <algorithm>
#include <cmath>

#include "recipes.h"

namespace gamedata {

namespace {

// Strokes and uses up the current path. Width, join and cap are set on the context without a save,
// so later strokes keep them.
void EdgeLine(cairo_t* cr, Rgb c, double w, double a = 1.0) {
  SetColor(cr, c, a);
  cairo_set_line_width(cr, w);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}
// The unit circle is built under the scale matrix and that matrix is then restored. The path stays
// an ellipse, but a later stroke uses the unscaled line width. cairo_new_path drops any path
// already built, so this cannot add to an earlier path.
void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
}
Rgb Band(double v, int bands, Rgb lo, Rgb hi) {
  // Cuts v into flat steps. The clamp to 0.999 keeps v = 1 in the top band. With 5 bands, v 0.5
  // gives floor(2.5) / 4 = 0.5 and v 1 gives 4 / 4 = 1. bands must be at least 2, since the step
  // count is divided by bands - 1.
  double q = std::floor(std::clamp(v, 0.0, 0.999) * bands) / (bands - 1);
  return Mix(lo, hi, q);
}
// Ridge silhouettes along a horizon line.
void Ridge(cairo_t* cr, double w, double baseY, double amp, uint64_t seed, Rgb c,
           double alpha = 1) {
  Rng rng(seed);
  cairo_new_path(cr);
  // The outline starts and ends 400 px below the baseline, so the filled silhouette reaches far
  // down below the ridge line.
  cairo_move_to(cr, 0, baseY + 400);
  double y = baseY;
  // One vertex every 20 px, running to w + 20 so the ridge overshoots the right edge.
  for (double x = 0; x <= w + 20; x += 20) {
    // A random walk, clamped so it can rise up to 4 amp above the baseline but sink only amp below
    // it. With amp 12, y stays between base - 48 and base + 12, so peaks stand up rather than dip.
    y = std::clamp(y + rng.Range(-amp, amp), baseY - amp * 4, baseY + amp);
    cairo_line_to(cr, x, y);
  }
  cairo_line_to(cr, w + 20, baseY + 400);
  cairo_close_path(cr);
  SetColor(cr, c, alpha);
  cairo_fill(cr);
}

}  // namespace

void CaveFloor(cairo_t* cr, int w, int h, uint64_t seed, Rgb base, Rgb light, Rgb crack) {
  const int cell = 50;
  // The noise is sampled at x / cell, so one lattice unit covers 50 px and the lattice sizes count
  // cells across the image. For example, a 400-px width gives 8. The fine layer uses 25-px units.
  TileNoise noise(seed, w / cell, h / cell);
  TileNoise fine(seed + 7, w / 25, h / 25);
  FillPixels(cr, [&](int x, int y) {
    double v = noise.Fractal(x / double(cell), y / double(cell), 3);
    double f = fine.At(x / 25.0, y / 25.0);
    // 85% coarse fractal plus 15% fine detail, cut into 5 flat tones between base and light.
    Rgb c = Band(v * 0.85 + f * 0.15, 5, base, light);
    return Rgba{c.r, c.g, c.b, 1};
  });
  // Slabs and cracks, drawn again across the edges so the picture wraps.
  Rng rng(seed + 3);
  for (int i = 0; i < 26; ++i) {
    double x = rng.Range(0, w), y = rng.Range(0, h), r = rng.Range(14, 42);
    int sides = rng.Int(5, 7);
    std::vector<std::pair<double, double>> pts;
    for (int k = 0; k < sides; ++k) {
      double a = k * 2 * kPi / sides + rng.Range(-0.25, 0.25);
      double rr = r * rng.Range(0.75, 1.1);
      // Vertices are stored relative to the slab centre, with y squashed by 0.8. The callback then
      // only adds whatever position it is given.
      pts.push_back({std::cos(a) * rr, std::sin(a) * rr * 0.8});
    }
    Wrapped(
        cr, w, h,
        [&](double ox, double oy) {
          std::vector<std::pair<double, double>> moved;
          for (auto [px, py] : pts) moved.push_back({px + ox, py + oy});
          Polygon(cr, moved);
          SetColor(cr, Mix(base, light, 0.55), 1);
          // fill_preserve keeps the outline so EdgeLine can stroke the crack-coloured border along
          // the same path.
          cairo_fill_preserve(cr);
          EdgeLine(cr, crack, 1.5);
          // A lighter highlight goes on the first edge only. There are at least 5 sides, so
          // moved[1] always exists.
          cairo_move_to(cr, moved[0].first, moved[0].second);
          cairo_line_to(cr, moved[1].first, moved[1].second);
          EdgeLine(cr, Mix(light, Hex(0xffffff), 0.2), 1.2, 0.8);
        },
        x, y);
  }
  for (int i = 0; i < 40; ++i) {
    double x = rng.Range(0, w), y = rng.Range(0, h);
    // Each crack is 6 points from a relative origin: 5 segments of 8 to 22 px, whose heading turns
    // by up to 0.7 rad at each step.
    std::vector<std::pair<double, double>> path{{0, 0}};
    double a = rng.Range(0, 2 * kPi);
    for (int k = 0; k < 5; ++k) {
      a += rng.Range(-0.7, 0.7);
      double len = rng.Range(8, 22);
      path.push_back(
          {path.back().first + std::cos(a) * len, path.back().second + std::sin(a) * len});
    }
    Wrapped(
        cr, w, h,
        [&](double ox, double oy) {
          // After cairo_new_path the first line_to has no current point, so it acts as a move_to.
          cairo_new_path(cr);
          for (auto [px, py] : path) cairo_line_to(cr, px + ox, py + oy);
          EdgeLine(cr, crack, 1.2);
        },
        x, y);
  }
  // Pebbles use a single disc each, drawn through the same wrapped placement.
  for (int i = 0; i < 90; ++i) {
    double x = rng.Range(0, w), y = rng.Range(0, h), r = rng.Range(1.5, 4);
    Wrapped(
        cr, w, h, [&](double ox, double oy) { Disc(cr, ox, oy, r, crack); }, x, y);
  }
}

void RainyGround(cairo_t* cr, int w, int h) {
  TileNoise noise(61, w / 50, h / 50);
  Rgb lo = Hex(0x1a2028), hi = Hex(0x3c4854);
  FillPixels(cr, [&](int x, int y) {
    Rgb c = Band(noise.Fractal(x / 50.0, y / 50.0, 3), 5, lo, hi);
    return Rgba{c.r, c.g, c.b, 1};
  });
  Rng rng(62);
  // Fixed seeds 61 and 62 make this ground the same on every run. Each puddle is a filled, rimmed
  // ellipse with a smaller highlight shifted up and left.
  for (int i = 0; i < 18; ++i) {
    double x = rng.Range(0, w), y = rng.Range(0, h), rx = rng.Range(30, 80),
           ry = rx * rng.Range(0.3, 0.6);
    Wrapped(
        cr, w, h,
        [&](double ox, double oy) {
          EllipsePath(cr, ox, oy, rx, ry);
          SetColor(cr, Hex(0x506878), 0.9);
          cairo_fill_preserve(cr);
          EdgeLine(cr, Hex(0x8aa8c0), 1.2, 0.8);
          EllipsePath(cr, ox - rx * 0.2, oy - ry * 0.2, rx * 0.5, ry * 0.3);
          SetColor(cr, Hex(0x7898b0), 0.7);
          cairo_fill(cr);
        },
        x, y);
  }
  // The rain marks slant as they fall: for a length len, each runs len down and 0.35 len to the
  // left.
  for (int i = 0; i < 260; ++i) {
    double x = rng.Range(0, w), y = rng.Range(0, h), len = rng.Range(6, 16);
    Wrapped(
        cr, w, h,
        [&](double ox, double oy) {
          cairo_move_to(cr, ox, oy);
          cairo_line_to(cr, ox - len * 0.35, oy + len);
          EdgeLine(cr, Hex(0x9ab4c8), 1, 0.55);
        },
        x, y);
  }
  // Ripple rings are half as tall as they are wide.
  for (int i = 0; i < 60; ++i) {
    double x = rng.Range(0, w), y = rng.Range(0, h), r = rng.Range(3, 7);
    Wrapped(
        cr, w, h,
        [&](double ox, double oy) {
          EllipsePath(cr, ox, oy, r, r * 0.5);
          EdgeLine(cr, Hex(0xa0c0d8), 0.8, 0.6);
        },
        x, y);
  }
}

void LavaCave(cairo_t* cr, int w, int h) {
  // Both noises are given a fixed 1000 vertical cells rather than one taken from h.
  TileNoise noise(71, w / 50, 1000);
  TileNoise flow(72, w / 100, 1000);
  FillPixels(cr, [&](int x, int y) {
    double v = noise.Fractal(x / 50.0, y / 50.0, 3);
    double f = flow.Fractal(x / 100.0, y / 60.0, 2);
    // river is 1 where f is exactly 0.5 and falls to 0 once |f - 0.5| reaches 1/14. For f = 0.53:
    // 0.03 × 14 = 0.42, so river = 0.58.
    double river = 1.0 - std::min(1.0, std::fabs(f - 0.5) * 14.0);
    Rgb rock = Band(v, 5, Hex(0x201410), Hex(0x5a3828));
    Rgb lava = Mix(Hex(0xff5010), Hex(0xffd040), river);
    // Below 0.05 the pixel is pure rock. Above it, lava is blended in at river × 1.6, capped at 1.
    // So river 0.58 gives 0.928, and 0.625 or more is full lava.
    Rgb c = river > 0.05 ? Mix(rock, lava, std::min(1.0, river * 1.6)) : rock;
    return Rgba{c.r, c.g, c.b, 1};
  });
  Rng rng(73);
  for (int i = 0; i < 40; ++i) {
    // Rocks are copied only at x - w, x and x + w, so they wrap sideways but not vertically. The
    // 20-px margin keeps them off the top and bottom edges.
    double x = rng.Range(0, w), y = rng.Range(20, h - 20), r = rng.Range(10, 30);
    for (double ox : {x - w, x, x + w}) {
      EllipsePath(cr, ox, y, r, r * 0.7);
      SetColor(cr, Hex(0x3a2418), 1);
      cairo_fill_preserve(cr);
      EdgeLine(cr, Hex(0x140a06), 1.5);
      // The stroke above used up the ellipse path, so this arc from 1.1π to 1.6π starts a fresh
      // path: a glowing rim along the upper-left of the rock.
      cairo_arc(cr, ox, y, r * 0.7, kPi * 1.1, kPi * 1.6);
      EdgeLine(cr, Hex(0xff8030), 1.2, 0.6);
    }
  }
}

void Sky(cairo_t* cr, int w, int h) {
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.06, 0.10, 0.30);
  cairo_pattern_add_color_stop_rgb(p, 0.55, 0.20, 0.42, 0.72);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.62, 0.74, 0.86);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  Rng rng(81);
  for (int i = 0; i < 60; ++i) {  // stars high up
    // Stars are kept in the top 30% of the height.
    double x = rng.Range(0, w), y = rng.Range(0, h * 0.3);
    Disc(cr, x, y, rng.Range(0.6, 1.4), Hex(0xffffff), rng.Range(0.4, 0.9));
  }
  // Three cloud layers of 14 clouds each. Layer L lies between (0.3 + 0.2L) h and (0.5 + 0.2L) h.
  // Lower layers are larger (rx × (1 + 0.3L)), whiter, and more opaque (alpha 0.55, 0.70, 0.85).
  for (int layer = 0; layer < 3; ++layer) {
    for (int i = 0; i < 14; ++i) {
      double x = rng.Range(0, w), y = rng.Range(h * (0.3 + 0.2 * layer), h * (0.5 + 0.2 * layer));
      double rx = rng.Range(50, 120) * (1 + layer * 0.3), ry = rx * 0.28;
      // Each cloud is drawn at x - w, x and x + w, so clouds crossing a side edge reappear on the
      // other side.
      for (double ox : {x - w, x, x + w}) {
        for (int k = 0; k < 4; ++k) {
          // Four lobes sit at -0.75, -0.25, 0.25 and 0.75 rx from the centre, and the odd lobes
          // are raised by half of ry.
          EllipsePath(cr, ox + (k - 1.5) * rx * 0.5, y - (k % 2) * ry * 0.5, rx * 0.55, ry);
          SetColor(cr, Mix(Hex(0xdfe8f4), Hex(0xffffff), layer * 0.3), 0.55 + layer * 0.15);
          cairo_fill(cr);
        }
      }
    }
  }
}

void CaveOverlay(cairo_t* cr, int w, int h, Rgb tint, bool bottomLight) {
  // Light on the cave walls round the edges; nothing (black, transparent) in the middle.
  FillPixels(cr, [&](int x, int y) {
    // dx and dy run from -1 to 1 between the centre and the edges. The 0.9 weight on dx makes the
    // distance elliptical, so the sides reach full light a little later.
    double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
    double d = std::sqrt(dx * dx * 0.9 + dy * dy);
    // Fully clear inside d 0.62, ramping to full at d 1.12. At the middle of a side edge (dx 1, dy
    // 0), d = 0.949, so a = 0.658. The corners, at d ≈ 1.38, are full.
    double a = std::clamp((d - 0.62) / 0.5, 0.0, 1.0);
    // The bottom ramp starts at dy 0.35 and peaks at 0.9. The larger of the two alphas wins.
    if (bottomLight) a = std::max(a, std::clamp((dy - 0.35) / 0.65, 0.0, 1.0) * 0.9);
    return Rgba{tint.r, tint.g, tint.b, a * 0.85};
  });
  // The two modes use different seeds, so their glow rings differ.
  Rng rng(bottomLight ? 91 : 92);
  for (int i = 0; i < 16; ++i) {
    double a = rng.Range(0, 2 * kPi);
    // The glows sit on an ellipse at 0.48 of the width and height from the centre, close to the
    // border.
    double x = w / 2.0 + std::cos(a) * w * 0.48, y = h / 2.0 + std::sin(a) * h * 0.48;
    Glow(cr, x, y, rng.Range(40, 90), Mix(tint, Hex(0xffffff), 0.3), 0.35);
  }
}

void HudFrame(cairo_t* cr, int w, int h, int part) {
  (void)w;
  (void)h;
  cairo_save(cr);
  double ox = 0, oy = 0;
  // Every coordinate below is fixed to an 800x600 frame, whatever w and h are. part picks which
  // piece lands at the origin: 2 brings the bottom bar (y 580) to 0, 3 drops the top bar by 20,
  // and 4 brings point (700, 20) to the origin. Any other value draws unshifted.
  if (part == 2) oy = -580;
  if (part == 3) oy = -20;
  if (part == 4) {
    ox = -700;
    oy = -20;
  }
  cairo_translate(cr, ox, oy);
  const Rgb metal = Hex(0x2c3440), metalHi = Hex(0x4a5668), trim = Hex(0x58c8e8);
  // Play field.
  cairo_rectangle(cr, 100, 20, 600, 560);
  SetColor(cr, Hex(0x080a0e));
  cairo_fill(cr);
  // Plates: top, bottom, left, right.
  auto plate = [&](double x, double y, double pw, double ph, bool vertical) {
    cairo_rectangle(cr, x, y, pw, ph);
    // Side plates shade across their width and the top and bottom plates down their height, from
    // the highlight through the metal tone to 70% of it.
    cairo_pattern_t* p = vertical ? cairo_pattern_create_linear(x, 0, x + pw, 0)
                                  : cairo_pattern_create_linear(0, y, 0, y + ph);
    cairo_pattern_add_color_stop_rgb(p, 0, metalHi.r, metalHi.g, metalHi.b);
    cairo_pattern_add_color_stop_rgb(p, 0.5, metal.r, metal.g, metal.b);
    cairo_pattern_add_color_stop_rgb(p, 1, metal.r * 0.7, metal.g * 0.7, metal.b * 0.7);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  };
  plate(0, 0, 800, 20, false);
  plate(0, 580, 800, 20, false);
  plate(0, 20, 100, 560, true);
  plate(700, 20, 100, 560, true);
  // The bottom bar is a lighter mid-tone so dark digits and coloured captions read on it.
  cairo_rectangle(cr, 0, 581, 800, 19);
  // The bar starts at 581, leaving the bottom plate's top row at 580 visible as a dark edge.
  SetColor(cr, Hex(0x6a7888));
  cairo_fill(cr);
  // The half-pixel offsets put 1-px lines on pixel centres, so they stay one pixel sharp.
  cairo_move_to(cr, 0, 581.5);
  cairo_line_to(cr, 800, 581.5);
  EdgeLine(cr, Hex(0x9aa8b8), 1);
  // Panel seams every 100 px and rivets, all on the 100-px grid so the pieces line up.
  for (int x = 100; x < 800; x += 100) {
    cairo_move_to(cr, x + 0.5, 2);
    cairo_line_to(cr, x + 0.5, 18);
    EdgeLine(cr, Hex(0x181c22), 1);
  }
  // Horizontal seams cross both side plates every 100 px from y 120, inset 4 px from each plate
  // edge.
  for (int y = 120; y < 580; y += 100) {
    for (double x : {0.0, 700.0}) {
      cairo_move_to(cr, x + 4, y + 0.5);
      cairo_line_to(cr, x + 96, y + 0.5);
      EdgeLine(cr, Hex(0x181c22), 1);
    }
  }
  // Rivets run every 50 px, 8 px in from both edges of each side plate. Each has an offset
  // highlight dot to look raised.
  for (int y = 40; y < 580; y += 50)
    for (double x : {8.0, 92.0, 708.0, 792.0}) {
      Disc(cr, x, y, 2.2, Hex(0x1a1e24));
      Disc(cr, x - 0.6, y - 0.6, 1.2, metalHi);
    }
  // Bright trim round the play field.
  cairo_rectangle(cr, 99.5, 19.5, 601, 561);
  EdgeLine(cr, trim, 1, 0.9);
  cairo_rectangle(cr, 97.5, 17.5, 605, 565);
  EdgeLine(cr, Hex(0x101418), 1.5);
  // Side insets (the dialogue panels sit over them).
  for (double x : {10.0, 710.0}) {
    ChamferRect(cr, x, 30, 80, 540, 8);
    EdgeLine(cr, Hex(0x1a2028), 2);
    // The inner line is inset 1.5 px with a smaller chamfer, so it follows the outer one evenly.
    ChamferRect(cr, x + 1.5, 31.5, 77, 537, 7);
    EdgeLine(cr, Mix(metalHi, trim, 0.3), 0.8, 0.6);
  }
  cairo_restore(cr);
}

void TitleBackdrop(cairo_t* cr, int w, int h) {
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.04, 0.03, 0.12);
  cairo_pattern_add_color_stop_rgb(p, 0.55, 0.22, 0.10, 0.30);
  cairo_pattern_add_color_stop_rgb(p, 0.8, 0.55, 0.25, 0.25);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.12, 0.06, 0.10);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  // Fixed seed 5 places 120 stars in the top half of the picture.
  Rng rng(5);
  for (int i = 0; i < 120; ++i)
    Disc(cr, rng.Range(0, w), rng.Range(0, h * 0.5), rng.Range(0.5, 1.5), Hex(0xffffff),
         rng.Range(0.3, 0.9));
  // A ringed moon, far away.
  Glow(cr, 640, 150, 140, Hex(0xffa0c0), 0.25);
  // The moon, its ring and the mech below use fixed coordinates, so they do not move with w and h.
  Disc(cr, 640, 150, 70, Hex(0xd8a0b0));
  Disc(cr, 620, 135, 62, Hex(0xf0c8d0), 0.6);
  EllipsePath(cr, 640, 150, 130, 22);
  EdgeLine(cr, Hex(0xffe0e8), 3, 0.6);
  // Three ridges for depth, then the machine on the right hill.
  Ridge(cr, w, 400, 12, 11, Hex(0x3a1e3a), 1);
  // Seeds 11 to 13 fix the three skylines. Each later ridge is lower and darker, and paints over
  // the foot of the one before.
  Ridge(cr, w, 450, 14, 12, Hex(0x24122a), 1);
  Ridge(cr, w, 520, 10, 13, Hex(0x140a18), 1);
  // The mech is drawn in its own frame, moved to (590, 420), turned a quarter turn and scaled 2.2.
  // The restore returns to page coordinates.
  cairo_save(cr);
  cairo_translate(cr, 590, 420);
  cairo_rotate(cr, -kPi / 2);
  cairo_scale(cr, 2.2, 2.2);
  MechPose pose;
  pose.gunAngle = -0.3;
  pose.offAngle = 0.9;
  pose.boost = 0.8;
  DrawMechWhole(cr, 0, 0, VovizerStyle(), pose);
  cairo_restore(cr);
  // This glow is placed in page coordinates, 80 px below the mech's anchor.
  Glow(cr, 590, 500, 90, Hex(0x80c0ff), 0.35);
}

void Dungeon(cairo_t* cr, int w, int h) {
  TileNoise noise(41, w / 40, h / 40);
  FillPixels(cr, [&](int x, int y) {
    Rgb c = Band(noise.Fractal(x / 40.0, y / 40.0, 2), 4, Hex(0x161218), Hex(0x2c2430));
    return Rgba{c.r, c.g, c.b, 1};
  });
  // Rows are 40 px tall and bricks are 80 px wide. Odd rows shift 40 px so the joints stagger. col
  // starts at -1 so a shifted row still covers the left edge; for example, row 1, col -1 spans -40
  // to 40.
  for (int row = 0; row * 40 < h; ++row) {
    for (int col = -1; col * 80 < w; ++col) {
      double x = col * 80 + (row % 2) * 40, y = row * 40;
      // Each brick is inset 2 px and outlined with a 3-px mortar line. A 1-px lighter line along
      // its top edge gives it a lip.
      cairo_rectangle(cr, x + 2, y + 2, 76, 36);
      EdgeLine(cr, Hex(0x0c0a0e), 3);
      cairo_move_to(cr, x + 3, y + 3.5);
      cairo_line_to(cr, x + 76, y + 3.5);
      EdgeLine(cr, Hex(0x3e3440), 1, 0.7);
    }
  }
  // Two torches at x 120 and 680. Each is a wide warm glow, a bracket below it and a bright flame
  // glow.
  for (double x : {120.0, 680.0}) {
    Glow(cr, x, 200, 160, Hex(0xff9040), 0.35);
    cairo_rectangle(cr, x - 5, 205, 10, 30);
    SetColor(cr, Hex(0x4a3020));
    cairo_fill(cr);
    Glow(cr, x, 196, 16, Hex(0xffd080), 1.0);
  }
  cairo_rectangle(cr, 0, 0, w, h);
  // A vignette: clear within 150 px of the centre, darkening to 0.7 alpha at 520 px, and staying
  // at 0.7 beyond that because the gradient pads.
  cairo_pattern_t* v = cairo_pattern_create_radial(w / 2.0, h / 2.0, 150, w / 2.0, h / 2.0, 520);
  cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(v, 1, 0, 0, 0, 0.7);
  cairo_set_source(cr, v);
  cairo_fill(cr);
  cairo_pattern_destroy(v);
}

void LogoText(cairo_t* cr, double x, double y, double w, double h, const std::string& title,
              const std::string& subtitle) {
  TextStyle big;
  big.fill = Hex(0xf8fcff);
  big.gradientBottom = Hex(0x58a8ff);
  big.outline = Hex(0x0a1830);
  // The outline scales with the box height but never goes below 2. For example, h 100 gives 3.5.
  big.outlineWidth = std::max(2.0, h * 0.035);
  big.glow = Hex(0x60b0ff);
  big.glowAlpha = 0.8;
  big.heightFill = 0.66;
  // With no subtitle the title uses the whole box. Otherwise it takes the top 72% and the subtitle
  // fills the remaining 28% below it.
  double titleH = subtitle.empty() ? h : h * 0.72;
  FitText(cr, x, y, w, titleH, title, big);
  if (!subtitle.empty()) {
    TextStyle small;
    small.fill = Hex(0xffd8a0);
    small.outline = Hex(0x201008);
    small.outlineWidth = 1.5;
    small.heightFill = 0.5;
    FitText(cr, x, y + titleH, w, h - titleH, subtitle, small);
  }
}

void EndingPicture(cairo_t* cr, int w, int h, int index) {
  // Index 0..2: Duva's run (violet dusk), 3..6: Vovizer's run (blue dawn).
  bool duva = index <= 2;
  Rgb skyTop = duva ? Hex(0x1a1030) : Hex(0x0c1c40);
  Rgb skyLow = duva ? Hex(0xe07850) : Hex(0xf0c080);
  // phase drives the sun height, the nearest ridge height, and the mech's x and tilt, so each
  // index gives a different picture. For index 3, phase is 2.7, the sun y is about 321 and the
  // mech x is about 292.
  double phase = index * 0.9;
  cairo_rectangle(cr, 0, 0, w, h);
  FillVertical(cr, 0, h * 0.75, skyTop, skyLow);
  // The sun moves 90 px right per index, from x 160 at index 0 to 700 at index 6.
  Disc(cr, 160 + 90 * index, 330 - 20 * std::sin(phase), 46, Hex(0xfff0c0));
  Glow(cr, 160 + 90 * index, 330 - 20 * std::sin(phase), 220, Hex(0xffd090), 0.5);
  // Ridge seeds are offset by index, so each ending has its own skyline. The far ridge is the
  // sky-top colour brightened 1.8 times.
  Ridge(cr, w, 380 + 10 * std::sin(phase), 12, 200 + index, Scale(skyTop, 1.8), 1);
  Ridge(cr, w, 440, 14, 210 + index, Scale(skyTop, 1.2), 1);
  Ridge(cr, w, 510, 8, 220 + index, Hex(0x08060a), 1);
  cairo_save(cr);
  double mx = 400 + 120 * std::cos(phase), my = 440;
  cairo_translate(cr, mx, my);
  cairo_rotate(cr, -kPi / 2 + 0.1 * std::sin(phase * 3));
  cairo_scale(cr, 1.6, 1.6);
  MechPose pose;
  // Only odd indexes show the booster.
  pose.boost = index % 2 ? 0.6 : 0.0;
  DrawMechWhole(cr, 0, 0, duva ? DuvaStyle() : VovizerStyle(), pose);
  // The mantle is drawn in the same turned and scaled frame, so it lines up with the mech.
  if (duva) DrawMantle(cr, 0, 0, 4, DuvaStyle());
  cairo_restore(cr);
  if (index == 2 || index == 5) {  // the rival's silhouette in the distance
    cairo_save(cr);
    cairo_translate(cr, 640, 300);
    cairo_rotate(cr, -kPi / 2);
    cairo_scale(cr, 0.8, 0.8);
    DrawMechWhole(cr, 0, 0, AkaStyle(), MechPose{});
    cairo_restore(cr);
  }
}

void ManualPicture(cairo_t* cr, int w, int h, const std::string& caption, int action) {
  HudPanel(cr, 0, 0, w, h, Hex(0x58c8e8), 0.9, 8);
  TextStyle t;
  t.fill = Hex(0xe8f4ff);
  t.heightFill = 0.62;
  // The caption fills a 24-px strip. The divider at 32.5 marks the top of the drawing area.
  FitText(cr, 8, 6, w - 16, 24, caption, t);
  cairo_move_to(cr, 10, 32.5);
  cairo_line_to(cr, w - 10, 32.5);
  SetColor(cr, Hex(0x58c8e8), 0.6);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // s scales every figure against a 280x180 reference, using the smaller ratio so the figure fits.
  // A 420x240 picture gives min(1.5, 1.333) = 1.333.
  double s = std::min(w / 280.0, h / 180.0);
  // The anchor sits 30% across and 55% down the area below the caption.
  double mx = w * 0.3, my = 32 + (h - 32) * 0.55;
  MechPose pose;
  const Rgb hi = Hex(0xffe070), cy = Hex(0x80e0ff);
  // Clipping to the area below the divider keeps large figures off the caption. The matching
  // restore is at the end, after every case.
  cairo_save(cr);
  cairo_rectangle(cr, 2, 34, w - 4, h - 36);
  cairo_clip(cr);
  // The scale is divided by 1.5, so k 1.5 draws the mech at exactly s. pose is captured by
  // reference, so changes made before a call (dash, melee) take effect.
  auto mech = [&](double x, double y, double k) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, k * s / 1.5, k * s / 1.5);
    DrawMechWhole(cr, 0, 0, VovizerStyle(), pose);
    cairo_restore(cr);
  };
  // A glow behind an 18 by 26 s chamfered plate, filled and then outlined.
  auto shield = [&](double x, double y) {
    Glow(cr, x, y, 22 * s, cy, 0.6);
    ChamferRect(cr, x - 9 * s, y - 13 * s, 18 * s, 26 * s, 5 * s);
    SetColor(cr, Hex(0x3070d0));
    cairo_fill_preserve(cr);
    EdgeLine(cr, cy, 1.5);
  };
  // Draws the shaft, then a triangular head: the tip is 8 s past the end point, and the barbs are
  // 9 s back at ±2.4 rad from the heading.
  auto arrow = [&](double x0, double y0, double x1, double y1, Rgb c) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    EdgeLine(cr, c, 3 * s);
    double a = std::atan2(y1 - y0, x1 - x0);
    Polygon(cr, {{x1 + std::cos(a) * 8 * s, y1 + std::sin(a) * 8 * s},
                 {x1 + std::cos(a + 2.4) * 9 * s, y1 + std::sin(a + 2.4) * 9 * s},
                 {x1 + std::cos(a - 2.4) * 9 * s, y1 + std::sin(a - 2.4) * 9 * s}});
    SetColor(cr, c);
    cairo_fill(cr);
  };
  // An action outside 0 to 9 leaves only the panel and caption.
  switch (action) {
    case 0:  // main shot
      mech(mx, my, 1.4);
      // The negative length puts each spark's tip on the mech side, so the shot is bright at its
      // leading end and fades back toward the mech.
      for (int i = 0; i < 4; ++i)
        Spark(cr, mx + (70 + i * 38) * s, my + 14 * s, -24 * s, 4 * s, 0, hi);
      break;
    case 1:  // shield shot
      mech(mx - 30 * s, my, 1.2);
      shield(mx + 40 * s, my - 20 * s);
      for (int i = 0; i < 3; ++i)
        Spark(cr, mx + (90 + i * 40) * s, my - 20 * s, -24 * s, 4 * s, 0, cy);
      break;
    case 2:  // shield bash
      mech(mx - 30 * s, my, 1.2);
      arrow(mx + 10 * s, my, mx + 90 * s, my, cy);
      shield(mx + 110 * s, my);
      Starburst(cr, mx + 140 * s, my, 26 * s, 8, hi, 3);
      break;
    case 3:  // missiles
      mech(mx - 20 * s, my + 10 * s, 1.2);
      for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, mx, my);
        // Three curves leave the mech's anchor and fan out to end points at 20 s above, level with
        // and 20 s below it.
        cairo_curve_to(cr, mx + 40 * s, my - (60 - i * 30) * s, mx + 100 * s,
                       my - (50 - i * 30) * s, mx + 150 * s, my - (20 - i * 20) * s);
        EdgeLine(cr, Hex(0xd0d8e0), 2 * s, 0.8);
        Glow(cr, mx + 150 * s, my - (20 - i * 20) * s, 8 * s, hi, 1);
      }
      break;
    case 4:  // dash
      // Six speed lines trail behind the mech, stepping 12 s down and 4 s shorter at the back each
      // time.
      for (int i = 0; i < 6; ++i) {
        cairo_move_to(cr, mx - (90 - i * 4) * s, my - (30 - i * 12) * s);
        cairo_line_to(cr, mx - 20 * s, my - (30 - i * 12) * s);
        EdgeLine(cr, cy, 2 * s, 0.7);
      }
      // Set after the speed lines and before the mech call, so only the mech shows the boost.
      pose.boost = 1;
      mech(mx + 20 * s, my, 1.4);
      arrow(mx + 80 * s, my, mx + 150 * s, my, hi);
      break;
    case 5:  // aim
      mech(mx, my, 1.3);
      Ring(cr, mx + 130 * s, my - 10 * s, 22 * s, 2.5 * s, Hex(0xff5050));
      Disc(cr, mx + 130 * s, my - 10 * s, 3 * s, Hex(0xff5050));
      cairo_move_to(cr, mx + 30 * s, my);
      cairo_line_to(cr, mx + 108 * s, my - 8 * s);
      EdgeLine(cr, Hex(0xff8080), 1, 0.6);
      break;
    case 6:  // roll
      mech(mx + 10 * s, my, 1.3);
      cairo_new_path(cr);
      // The roll arc runs from -2.6 to 1.2 rad around the mech. The arrow from 1.0 to 1.3 rad puts
      // its head just past the arc's end.
      cairo_arc(cr, mx + 10 * s, my, 48 * s, -2.6, 1.2);
      EdgeLine(cr, hi, 3 * s);
      arrow(mx + 10 * s + std::cos(1.0) * 48 * s, my + std::sin(1.0) * 48 * s,
            mx + 10 * s + std::cos(1.3) * 48 * s, my + std::sin(1.3) * 48 * s, hi);
      break;
    case 7: {  // full map
      // A map box spanning 22% to 78% of the width. Seed 9 places 30 small dots and six larger
      // markers, with one marker in the centre.
      double x0 = w * 0.22, y0 = 44, mw = w * 0.56, mh = h - 56;
      cairo_rectangle(cr, x0, y0, mw, mh);
      SetColor(cr, Hex(0x0a2010), 0.9);
      cairo_fill_preserve(cr);
      EdgeLine(cr, Hex(0x60e080), 1.5);
      Rng rng(9);
      for (int i = 0; i < 30; ++i)
        Disc(cr, x0 + rng.Range(6, mw - 6), y0 + rng.Range(6, mh - 6), 2 * s, Hex(0x60a070));
      for (int i = 0; i < 6; ++i)
        Disc(cr, x0 + rng.Range(10, mw - 10), y0 + rng.Range(10, mh - 10), 3 * s, Hex(0xff5050));
      Disc(cr, x0 + mw / 2, y0 + mh / 2, 4 * s, Hex(0x80e0ff));
      break;
    }
    case 8:  // reload
      mech(mx, my, 1.3);
      cairo_new_path(cr);
      // The arc leaves a gap between 5.6 and 0.3 rad. The arrowhead from 5.3 to 5.7 rad points
      // across that gap.
      cairo_arc(cr, mx + 120 * s, my, 26 * s, 0.3, 5.6);
      EdgeLine(cr, hi, 4 * s);
      arrow(mx + 120 * s + std::cos(5.3) * 26 * s, my + std::sin(5.3) * 26 * s,
            mx + 120 * s + std::cos(5.7) * 26 * s, my + std::sin(5.7) * 26 * s, hi);
      break;
    case 9:  // melee
      // The blade settings go into the shared pose before the mech is drawn. This case anchors at
      // 0.4 w rather than mx.
      pose.blade = -0.6;
      pose.bladeLen = 24;
      mech(w * 0.4, my, 1.0);
      cairo_new_path(cr);
      cairo_arc(cr, w * 0.4, my, 52 * s, -1.6, 0.6);
      EdgeLine(cr, hi, 4 * s, 0.8);
      break;
  }
  cairo_restore(cr);
}

FaceStyle FaceOf(char speaker) {
  // Speaker letters not listed get the default entry.
  switch (speaker) {
    case 'S': return {Hex(0xf4d8c4), Hex(0x3a78d8), Hex(0x1c3c80), Hex(0x2060c0), Hex(0xd8e0ec), 0};
    case 'N': return {Hex(0xe8ccb8), Hex(0xb8b0d8), Hex(0x585080), Hex(0x9a40b0), Hex(0x5a4a78), 1};
    case 'A': return {Hex(0xf0c8a8), Hex(0xd83020), Hex(0x701008), Hex(0xd08020), Hex(0x8a2018), 2};
    default: return {Hex(0xd8d0c0), Hex(0x303038), Hex(0x101014), Hex(0xff3030), Hex(0x2a2a30), 3};
  }
}

void DrawFace(cairo_t* cr, int w, int h, const FaceStyle& f, int expression,
              const std::string& label) {
  // s maps a 180-px reference onto the smaller side of the picture, so the face keeps its
  // proportions.
  const double s = std::min(w, h) / 180.0;
  const double cx = w / 2.0, cy = h * 0.5;
  Rgb line = Hex(0x201418);
  // A non-empty label means a portrait tile, with a backing plate, a clip and name text.
  // PilotPortrait passes an empty label to get the bare figure.
  if (!label.empty()) {
    // Portrait tile: a dark plate tinted by the speaker.
    RoundRect(cr, 2 * s, 2 * s, w - 4 * s, h - 4 * s, 14 * s);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    Rgb top = Mix(Hex(0x101018), f.hair, 0.35), bot = Hex(0x08080c);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bot.r, bot.g, bot.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    EdgeLine(cr, Mix(f.hair, Hex(0xffffff), 0.3), 2 * s);
  }
  cairo_save(cr);
  // The clip is inset 2 px inside the plate, so the shoulders are cut off at its rounded border.
  if (!label.empty()) {
    RoundRect(cr, 4 * s, 4 * s, w - 8 * s, h - 8 * s, 12 * s);
    cairo_clip(cr);
  }
  // Shoulders and suit collar.
  EllipsePath(cr, cx, cy + 92 * s, 78 * s, 40 * s);
  // The shoulders are an ellipse centred 92 s below the face. The collar is a quad filled with
  // skin darkened to 85%.
  SetColor(cr, f.suit);
  cairo_fill_preserve(cr);
  EdgeLine(cr, line, 2 * s);
  Polygon(cr, {{cx - 20 * s, cy + 50 * s},
               {cx + 20 * s, cy + 50 * s},
               {cx + 14 * s, cy + 70 * s},
               {cx - 14 * s, cy + 70 * s}});
  SetColor(cr, Scale(f.skin, 0.85));
  cairo_fill(cr);
  // Back hair.
  if (f.hairStyle == 1) {
    // Style 1 alone draws long hair behind the head, reaching down to the shoulders.
    Polygon(cr, {{cx - 50 * s, cy - 30 * s},
                 {cx + 50 * s, cy - 30 * s},
                 {cx + 56 * s, cy + 70 * s},
                 {cx - 56 * s, cy + 70 * s}});
    SetColor(cr, f.hairDark);
    cairo_fill(cr);
  }
  // Head.
  if (f.hairStyle == 3) {
    // Style 3 replaces the face with a shaded mask. The eye and mouth code below is not used for
    // it.
    EllipsePath(cr, cx, cy, 44 * s, 54 * s);
    cairo_pattern_t* p =
        cairo_pattern_create_linear(cx - 40 * s, cy - 50 * s, cx + 40 * s, cy + 50 * s);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.85, 0.80, 0.65);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.45, 0.40, 0.30);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    EdgeLine(cr, line, 2.5 * s);
    // Mask: a dark visor band with glowing slits whose angle shows the mood.
    double tilt = expression % 3 == 2 ? 6 : (expression % 3 == 1 ? -3 : 0);
    Polygon(cr, {{cx - 42 * s, cy - 14 * s},
                 {cx + 42 * s, cy - 14 * s},
                 {cx + 40 * s, cy + 8 * s},
                 {cx - 40 * s, cy + 8 * s}});
    SetColor(cr, Hex(0x141418));
    cairo_fill(cr);
    for (double side : {-1.0, 1.0}) {
      cairo_move_to(cr, cx + side * 10 * s, cy - 2 * s);
      // tilt comes from expression % 3: 2 (expressions 2 and 5) gives 6, 1 gives -3, and 0 gives
      // 0. The outer end of each slit is raised by tilt.
      cairo_line_to(cr, cx + side * 32 * s, cy - 2 * s - tilt * s);
      EdgeLine(cr, f.eyes, 4 * s);
    }
    Glow(cr, cx, cy - 3 * s, 40 * s, f.eyes, 0.25);
    // A crest line runs from the crown down to the top of the visor.
    cairo_move_to(cr, cx, cy - 54 * s);
    cairo_line_to(cr, cx, cy - 16 * s);
    EdgeLine(cr, Hex(0xd0a030), 3 * s);
  } else {
    EllipsePath(cr, cx, cy, 40 * s, 50 * s);
    SetColor(cr, f.skin);
    cairo_fill_preserve(cr);
    EdgeLine(cr, line, 2 * s);
    // Eyes: shape by expression (0 calm, 1 smile, 2 angry, 3 surprised, 4 sad, 5 determined).
    for (double side : {-1.0, 1.0}) {
      double ex = cx + side * 16 * s, ey = cy + 2 * s;
      // The smile draws closed, arched eyes as a stroked arc instead of open eyes.
      if (expression == 1) {
        cairo_new_path(cr);
        cairo_arc_negative(cr, ex, ey + 4 * s, 8 * s, -0.3, -kPi + 0.3);
        EdgeLine(cr, line, 3 * s);
      } else {
        // Eye height is 11 for surprised, 6 for angry or determined, and 9 otherwise.
        double ry = expression == 3 ? 11 : (expression == 2 || expression == 5 ? 6 : 9);
        EllipsePath(cr, ex, ey, 8 * s, ry * s);
        SetColor(cr, Hex(0xffffff));
        cairo_fill_preserve(cr);
        EdgeLine(cr, line, 1.5 * s);
        // The iris height is capped at 7 so it stays inside even the tallest eye. It is shifted 1
        // s toward the nose.
        EllipsePath(cr, ex + side * -1 * s, ey + 1 * s, 5 * s, std::min(ry, 7.0) * s);
        SetColor(cr, f.eyes);
        cairo_fill(cr);
        Disc(cr, ex - 2 * s, ey - 2 * s, 1.8 * s, Hex(0xffffff));
      }
      // Brows.
      double inner = expression == 2 || expression == 5
                         ? 6
                         : (expression == 4 ? -6 : (expression == 3 ? -4 : 0));
      // A positive inner value lowers the inner end of the brow (angry, determined) and a negative
      // one raises it (sad, surprised). The outer end moves the opposite way by 0.3 of that.
      cairo_move_to(cr, cx + side * 7 * s, cy - 12 * s + inner * s);
      cairo_line_to(cr, cx + side * 26 * s, cy - 14 * s - inner * 0.3 * s);
      EdgeLine(cr, f.hairDark, 3 * s);
    }
    // Mouth.
    double my = cy + 28 * s;
    // Each case builds the mouth path, and the single stroke after the switch draws it. Calm (0)
    // and any unlisted expression take the default line.
    cairo_new_path(cr);
    switch (expression) {
      case 1: cairo_arc(cr, cx, my - 4 * s, 10 * s, 0.3, kPi - 0.3); break;
      case 2:
        cairo_move_to(cr, cx - 10 * s, my + 2 * s);
        cairo_line_to(cr, cx + 10 * s, my - 1 * s);
        break;
      case 3: EllipsePath(cr, cx, my, 5 * s, 7 * s); break;
      // A negative arc centred below the mouth line curves downward for the sad frown.
      case 4: cairo_arc_negative(cr, cx, my + 8 * s, 9 * s, -0.5, -kPi + 0.5); break;
      case 5:
        cairo_move_to(cr, cx - 9 * s, my);
        cairo_line_to(cr, cx + 9 * s, my);
        break;
      default:
        cairo_move_to(cr, cx - 7 * s, my);
        cairo_line_to(cr, cx + 7 * s, my + 1 * s);
        break;
    }
    EdgeLine(cr, Hex(0x802830), 2.5 * s);
    // Front hair.
    SetColor(cr, f.hair);
    // Spiky style: nine points on a half-circle above the brow. Radii alternate 48 and 72 s, with
    // x squeezed to 0.85, so tips and notches alternate. The shape closes along the forehead.
    if (f.hairStyle == 2) {  // spiky
      std::vector<std::pair<double, double>> pts{{cx - 46 * s, cy + 4 * s}};
      for (int i = 0; i <= 8; ++i) {
        double a = kPi + i * kPi / 8;
        double r = (i % 2 ? 72 : 48) * s;
        pts.push_back({cx + std::cos(a) * r * 0.85, cy - 14 * s + std::sin(a) * r});
      }
      pts.push_back({cx + 46 * s, cy + 4 * s});
      pts.push_back({cx + 30 * s, cy - 24 * s});
      pts.push_back({cx - 30 * s, cy - 24 * s});
      Polygon(cr, pts);
    } else {
      cairo_new_path(cr);
      // The sides of the hair drop to 40 s below the centre for style 1 and to 14 s otherwise. The
      // last two curves cut the fringe line across the forehead.
      cairo_move_to(cr, cx - 46 * s, cy + (f.hairStyle == 1 ? 40 : 14) * s);
      cairo_curve_to(cr, cx - 56 * s, cy - 60 * s, cx + 56 * s, cy - 70 * s, cx + 46 * s,
                     cy + (f.hairStyle == 1 ? 40 : 14) * s);
      cairo_line_to(cr, cx + 36 * s, cy - 14 * s);
      cairo_curve_to(cr, cx + 20 * s, cy - 30 * s, cx, cy - 20 * s, cx - 6 * s, cy - 30 * s);
      cairo_curve_to(cr, cx - 16 * s, cy - 18 * s, cx - 30 * s, cy - 22 * s, cx - 36 * s,
                     cy - 14 * s);
      cairo_close_path(cr);
    }
    SetColor(cr, f.hair);
    cairo_fill_preserve(cr);
    EdgeLine(cr, f.hairDark, 2 * s);
    // A pale stroke across the crown adds a shine on the hair.
    cairo_move_to(cr, cx - 24 * s, cy - 42 * s);
    cairo_curve_to(cr, cx - 10 * s, cy - 50 * s, cx + 10 * s, cy - 50 * s, cx + 20 * s,
                   cy - 44 * s);
    EdgeLine(cr, Mix(f.hair, Hex(0xffffff), 0.5), 3 * s, 0.7);
  }
  cairo_restore(cr);
  // The restore above has removed the clip before the label is drawn.
  if (!label.empty()) {
    TextStyle t;
    t.fill = Hex(0xffffff);
    t.outline = Hex(0x000000);
    t.outlineWidth = 1.5 * s;
    t.align = -1;
    t.heightFill = 0.7;
    // The name goes in a 50 by 24 s box at the lower left of the tile.
    FitText(cr, 8 * s, h - 30 * s, 50 * s, 24 * s, label, t);
  }
}

void PilotPortrait(cairo_t* cr, int w, int h, int pilot) {
  // A large figure: the face over a pilot suit, with the machine's colours as a backlight.
  Rgb light = pilot == 0 ? Hex(0x4090ff) : Hex(0xd040a8);
  Glow(cr, w / 2.0, h * 0.45, w * 0.48, light, 0.45);
  // Pilot 0 uses speaker 'S' with expression 1 (smile). Any other pilot uses 'N' with expression 5
  // (determined).
  DrawFace(cr, w, h, FaceOf(pilot == 0 ? 'S' : 'N'), pilot == 0 ? 1 : 5, "");
}

void ShieldUnitPicture(cairo_t* cr, int w, int h, int pilot) {
  // s maps a 400-px reference onto the smaller side of the picture.
  double cx = w / 2.0, cy = h / 2.0, s = std::min(w, h) / 400.0;
  Rgb main = pilot == 0 ? Hex(0x4090ff) : Hex(0xd050c0);
  Rgb hi = pilot == 0 ? Hex(0xb0e8ff) : Hex(0xffc0f0);
  Glow(cr, cx, cy, 190 * s, main, 0.5);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // The strokes below are made under this scale, so their line widths of 6 and 4 scale with s too.
  cairo_scale(cr, s, s);
  if (pilot == 0) {  // broad kite shield with a sensor eye
    Polygon(cr, {{0, -150}, {110, -90}, {95, 60}, {0, 160}, {-95, 60}, {-110, -90}});
    SetColor(cr, Scale(main, 0.55));
    cairo_fill_preserve(cr);
    EdgeLine(cr, hi, 6);
    Polygon(cr, {{0, -110}, {70, -70}, {60, 40}, {0, 110}, {-60, 40}, {-70, -70}});
    EdgeLine(cr, main, 4);
  } else {  // slender crescent blades
    cairo_new_path(cr);
    // The crescent's outer edge has radius 150 around (-30, 0) and its inner edge radius 120
    // around (-80, 0). Closing the path joins the two arcs into a blade.
    cairo_arc(cr, -30, 0, 150, -1.2, 1.2);
    cairo_arc_negative(cr, -80, 0, 120, 1.0, -1.0);
    cairo_close_path(cr);
    SetColor(cr, Scale(main, 0.55));
    cairo_fill_preserve(cr);
    EdgeLine(cr, hi, 6);
    Polygon(cr, {{-40, -20}, {60, 0}, {-40, 20}});
    EdgeLine(cr, main, 4);
  }
  Glow(cr, 0, 0, 40, hi, 1.0);
  Disc(cr, 0, 0, 12, Hex(0xffffff));
  cairo_restore(cr);
}

}  // namespace gamedata
