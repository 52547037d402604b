// Machines, enemies, ships and the dragon: flat-shaded top-down shapes facing +x.
#include <algorithm>
#include <cmath>

#include "recipes.h"

namespace gamedata {

namespace {

// Sets the colour and fills but keeps the path, so a following Edge can stroke the same outline;
// nearly every shape in this file is drawn as Fill and then Edge.
void Fill(cairo_t* cr, Rgb c, double a = 1.0) {
  SetColor(cr, c, a);
  cairo_fill_preserve(cr);
}
// cairo_stroke consumes the current path, so after Edge the next shape must build a fresh path.
// Round joins stop sharp polygon corners from spiking out at wide line widths.
void Edge(cairo_t* cr, Rgb c, double w = 1.0, double a = 1.0) {
  SetColor(cr, c, a);
  cairo_set_line_width(cr, w);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}
// Builds the polygon, fills it with fill and strokes it with edge at width ew. This is the
// one-call form of Polygon, Fill and Edge.
void Shape(cairo_t* cr, const std::vector<std::pair<double, double>>& pts, Rgb fill, Rgb edge,
           double ew = 1.0) {
  Polygon(cr, pts);
  Fill(cr, fill);
  Edge(cr, edge, ew);
}
// Only builds the path and does not paint it. The unit circle is scaled inside save/restore, so
// the path keeps its elliptical shape, but the later stroke runs at the restored matrix and its
// line width is not stretched. cairo_new_path stops the arc from joining onto a leftover point.
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
}
// A top-down shading: light from the top left.
void Shade(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb base) {
  // The gradient runs from (x0,y0) to (x1,y1). Its start is base mixed 35% toward white and its
  // end is base scaled to 55%. Callers pass opposite corners of a shape's box to get a diagonal
  // shade, or a fixed x to get a vertical one. Destroying the pattern right after setting it is
  // fine because cairo keeps its own reference to the source.
  cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
  Rgb hi = Mix(base, Hex(0xffffff), 0.35), lo = Scale(base, 0.55);
  cairo_pattern_add_color_stop_rgb(p, 0, hi.r, hi.g, hi.b);
  cairo_pattern_add_color_stop_rgb(p, 1, lo.r, lo.g, lo.b);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
}

}  // namespace

// Each style returns four colours and sets at most one of the slender, masked or horned flags,
// which the mech drawing functions read.
MechStyle VovizerStyle() { return {Hex(0xd6e0ea), Hex(0x4a5a70), Hex(0x2f78e0), Hex(0x60f0ff)}; }
MechStyle DuvaStyle() {
  MechStyle s{Hex(0x8a7aa8), Hex(0x3a2f50), Hex(0xd040a8), Hex(0xffd060)};
  s.slender = true;
  return s;
}
MechStyle MaskStyle() {
  MechStyle s{Hex(0x3c3c44), Hex(0x1c1c22), Hex(0xd0a030), Hex(0xff4040)};
  s.masked = true;
  return s;
}
MechStyle AkaStyle() {
  MechStyle s{Hex(0xd03828), Hex(0x5a1410), Hex(0xf0c040), Hex(0x80ff80)};
  s.horned = true;
  return s;
}

// The machine is designed in units of 1.5 px so it fills most of a 90-px cell.
constexpr double kMechScale = 1.5;

// which picks the legs to draw: 0 is the rear leg only, 1 is the front leg only and 2 is both.
// Drawing the legs separately lets a caller layer one leg behind the body and one in front. The
// whole leg is scaled by kMechScale and then squashed vertically by p.squash.
void DrawMechLegs(cairo_t* cr, double cx, double cy, const MechStyle& st, const MechPose& p,
                  int which) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, kMechScale, kMechScale);
  cairo_scale(cr, 1, p.squash);
  double spread = st.slender ? 9 : 11;
  for (int leg = 0; leg < 2; ++leg) {
    if (which != 2 && which != leg) continue;
    double side = leg == 0 ? -1 : 1;  // 0 rear (upper side), 1 front
    // The same legSwing pushes the rear foot back and the front foot forward. For example,
    // legSwing 3 gives fx = 1 for the rear leg and fx = 7 for the front leg.
    double stride = (leg == 0 ? -1 : 1) * p.legSwing;
    double y = side * spread;
    // Thigh and shin seen from above: a tapered plate with a foot at its end.
    double fx = 4 + stride;
    // The thigh plate runs from the hip at x=-6 to fx+12. The foot plate spans fx+6 to fx+20 and
    // is drawn second, so it overlaps the thigh end and sits on top of it.
    Shape(cr, {{-6, y - 5}, {fx + 8, y - 4}, {fx + 12, y}, {fx + 8, y + 4}, {-6, y + 5}}, st.dark,
          Scale(st.dark, 0.6));
    Shape(cr, {{fx + 6, y - 5}, {fx + 18, y - 4}, {fx + 20, y}, {fx + 18, y + 4}, {fx + 6, y + 5}},
          st.body, Scale(st.body, 0.5));
    // The accent hip joint is drawn last so it covers the root of the thigh plate.
    Ellipse(cr, -4, y, 5, 5);
    Fill(cr, st.accent);
    Edge(cr, Scale(st.accent, 0.5));
  }
  cairo_restore(cr);
}

// Cairo applies these transforms in reverse order to each point, so squash compresses the body's
// own width axis before twist rotates it. lean is given in design units and is multiplied by
// kMechScale into pixels.
void DrawMechBody(cairo_t* cr, double cx, double cy, const MechStyle& st, const MechPose& p) {
  cairo_save(cr);
  cairo_translate(cr, cx + p.lean * kMechScale, cy);
  cairo_scale(cr, kMechScale, kMechScale);
  cairo_rotate(cr, p.twist);
  cairo_scale(cr, 1, p.squash);
  double sw = st.slender ? 15 : 19;  // half shoulder width
  Rgb outline = Scale(st.dark, 0.5);
  // Both thruster glows grow and brighten with boost. For example, boost 0.5 gives radius 17 and
  // alpha 0.4. They are drawn first so the backpack covers their centres.
  if (p.boost > 0) {
    Glow(cr, -20, -7, 12 + 10 * p.boost, Hex(0x80c0ff), 0.8 * p.boost);
    Glow(cr, -20, 7, 12 + 10 * p.boost, Hex(0x80c0ff), 0.8 * p.boost);
  }
  // Backpack with two thrusters.
  Shape(cr, {{-8, -11}, {-19, -9}, {-21, 0}, {-19, 9}, {-8, 11}}, st.dark, outline);
  Disc(cr, -19, -6, 2.6, st.accent);
  Disc(cr, -19, 6, 2.6, st.accent);
  // Off arm (upper side) and gun arm (lower side).
  auto arm = [&](double ay, double angle, bool gun) {
    cairo_save(cr);
    cairo_translate(cr, 2, ay);
    cairo_rotate(cr, angle);
    Shape(cr, {{0, -4}, {18, -3.5}, {18, 3.5}, {0, 4}}, st.dark, outline);
    Shape(cr, {{10, -4.5}, {20, -4}, {20, 4}, {10, 4.5}}, st.body, outline);
    if (gun) {
      // The gun is drawn after the forearm plate so the barrel lies over it. It reaches out to
      // x=28, past the hand.
      Shape(cr, {{14, -2}, {28, -2}, {28, 2}, {14, 2}}, Hex(0x30343c), Hex(0x101014));
      Shape(cr, {{16, -3.5}, {26, -3.5}, {26, 3.5}, {16, 3.5}}, Hex(0x50565f), Hex(0x101014));
    }
    cairo_restore(cr);
  };
  arm(-sw + 4, -p.offAngle, false);
  arm(sw - 4, p.gunAngle, true);
  // Sword held forward of the off arm.
  if (p.blade > -50) {
    cairo_save(cr);
    cairo_translate(cr, 6, -sw + 6);
    cairo_rotate(cr, p.blade);
    // The glow is centred at mid-blade and sized to the blade length. For example, bladeLen 30
    // gives a blade from x=8 to a tip at 42, and a glow centred at 18 with radius 18.
    Glow(cr, p.bladeLen * 0.6, 0, p.bladeLen * 0.6, Scale(st.accent, 1.3), 0.35);
    Shape(cr, {{8, -2}, {8 + p.bladeLen, -1}, {12 + p.bladeLen, 0}, {8 + p.bladeLen, 1}, {8, 2}},
          Mix(st.accent, Hex(0xffffff), 0.7), st.accent, 0.8);
    Shape(cr, {{4, -4}, {8, -4}, {8, 4}, {4, 4}}, st.dark, outline);
    cairo_restore(cr);
  }
  // Torso: a broad chamfered plate across the shoulders.
  Polygon(cr, {{-10, -sw + 3},
               {4, -sw},
               {10, -sw + 6},
               {12, 0},
               {10, sw - 6},
               {4, sw},
               {-10, sw - 3},
               {-13, 0}});
  Shade(cr, -13, -sw, 12, sw, st.body);
  Edge(cr, outline, 1.2);
  // Shoulder armour.
  for (double side : {-1.0, 1.0}) {
    // The shoulder pads sit at ±(sw-1), which is ±18 for the normal width. They are 8 units long,
    // or 6 for slender styles.
    Ellipse(cr, -1, side * (sw - 1), st.slender ? 6 : 8, 5);
    Shade(cr, -9, side * sw - 5, 7, side * sw + 5, st.accent);
    Edge(cr, Scale(st.accent, 0.45));
  }
  // Chest line and head.
  cairo_move_to(cr, -8, 0);
  cairo_line_to(cr, 8, 0);
  Edge(cr, Scale(st.body, 0.7), 1.0);
  // The masked branch replaces the whole head with a gold faceplate and a chevron visor. Because
  // of this, a style that is both masked and horned would show no horn.
  if (st.masked) {
    Ellipse(cr, 4, 0, 7, 6);
    Shade(cr, -3, -6, 11, 6, Hex(0xd8c070));
    Edge(cr, outline);
    cairo_move_to(cr, 7, -3);
    cairo_line_to(cr, 10, 0);
    cairo_line_to(cr, 7, 3);
    Edge(cr, st.visor, 1.4);
  } else {
    Ellipse(cr, 4, 0, 6.5, 5.5);
    Shade(cr, -2, -5, 10, 5, st.body);
    Edge(cr, outline);
    Shape(cr, {{6, -3.5}, {10.5, -1.5}, {10.5, 1.5}, {6, 3.5}}, st.visor, Scale(st.visor, 0.5),
          0.6);
    // Horned styles get a swept triangle reaching to x=16. Other styles get a thin crest strip
    // along the head.
    if (st.horned)
      Shape(cr, {{0, -1.5}, {16, -6}, {2, 1.5}}, st.accent, Scale(st.accent, 0.5), 0.8);
    else
      Shape(cr, {{-1, -1}, {9, -0.8}, {9, 0.8}, {-1, 1}}, st.accent, Scale(st.accent, 0.5), 0.5);
  }
  cairo_restore(cr);
}

// The cloak trails toward -x from the shoulder points (2,±16), which do not move. sway shifts the
// outer edge in y, and the trailing corners move 1.5×sway, so the hem swings more than the middle.
void DrawMantle(cairo_t* cr, double cx, double cy, double sway, const MechStyle& st) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, kMechScale, kMechScale);
  // Clears any leftover path so the fill covers only the cloak outline.
  cairo_new_path(cr);
  cairo_move_to(cr, 2, -16);
  cairo_curve_to(cr, -14, -22 + sway, -30, -18 + sway, -38, -12 + sway * 1.5);
  cairo_curve_to(cr, -34, -4 + sway, -36, 4 + sway, -38, 12 + sway * 1.5);
  cairo_curve_to(cr, -30, 18 + sway, -14, 22 + sway, 2, 16);
  cairo_curve_to(cr, -6, 8, -6, -8, 2, -16);
  cairo_close_path(cr);
  Rgb cloth = Mix(st.dark, st.accent, 0.35);
  // A horizontal gradient runs from the shoulder line at x=2 to the hem at x=-38. Along it the
  // cloth goes from 95% to 85% opacity and darkens to 60%.
  cairo_pattern_t* pat = cairo_pattern_create_linear(2, 0, -38, 0);
  cairo_pattern_add_color_stop_rgba(pat, 0, cloth.r, cloth.g, cloth.b, 0.95);
  cairo_pattern_add_color_stop_rgba(pat, 1, cloth.r * 0.6, cloth.g * 0.6, cloth.b * 0.6, 0.85);
  cairo_set_source(cr, pat);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(pat);
  Edge(cr, st.accent, 1.0, 0.8);
  // Three fold lines start at y -7, 0 and 7 and fan out to y -11, 0 and 11 at the hem. Each
  // follows the sway by 1.4×, close to the hem's 1.5×.
  for (int i = -1; i <= 1; ++i) {
    cairo_move_to(cr, -6, i * 7.0);
    cairo_curve_to(cr, -16, i * 9.0 + sway, -26, i * 10.0 + sway, -34, i * 11.0 + sway * 1.4);
    Edge(cr, Scale(cloth, 0.6), 0.8);
  }
  cairo_restore(cr);
}

// Draws both legs and then the body, so the body always covers the hips. It does not draw the
// mantle.
void DrawMechWhole(cairo_t* cr, double cx, double cy, const MechStyle& st, const MechPose& p) {
  DrawMechLegs(cr, cx, cy, st, p, 2);
  DrawMechBody(cr, cx, cy, st, p);
}

// --- Enemies ---

void DrawFighter(cairo_t* cr, double cx, double cy, double s, int frame) {
  // The whole fighter is scaled by s. Frame 0 uses an engine glow of radius 13 and any other frame
  // uses 9, so alternating frames flicker. The glow sits behind the tail at x=-15 and is drawn
  // first.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, s, s);
  Glow(cr, -15, 0, frame == 0 ? 13 : 9, Hex(0x80ff90), 0.9);
  Rgb body = Hex(0x5aa060), dark = Hex(0x1e3a22);
  Shape(cr,
        {{22, 0},
         {2, -6},
         {-10, -20},
         {-14, -18},
         {-10, -5},
         {-16, 0},
         {-10, 5},
         {-14, 18},
         {-10, 20},
         {2, 6}},
        body, dark, 1.2);
  // A shaded diamond raised along the spine, from the nose at x=18 back to x=-10.
  Polygon(cr, {{18, 0}, {4, -4}, {-10, 0}, {4, 4}});
  Shade(cr, -10, -4, 18, 4, Hex(0x9ad890));
  Edge(cr, dark, 0.8);
  Shape(cr, {{10, -1.5}, {14, 0}, {10, 1.5}, {5, 0}}, Hex(0xffe060), Hex(0x806010), 0.6);
  cairo_restore(cr);
}

// Wreck mode darkens the pod and tilts it by 0.5 rad. It also swaps the lower fin for a short
// stub, blacks out the eye, and adds a crack and an ember.
void DrawFlyer(cairo_t* cr, double cx, double cy, double s, bool wreck) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, s, s);
  Rgb body = wreck ? Hex(0x4a3a30) : Hex(0xe08830), dark = Hex(0x3a1e0a);
  if (wreck) cairo_rotate(cr, 0.5);
  // Fins first, then the round pod.
  for (double side : {-1.0, 1.0}) {
    if (wreck && side > 0)
      Shape(cr, {{-6, side * 10}, {-14, side * 16}, {-20, side * 14}, {-12, side * 8}}, body, dark);
    else
      Shape(cr, {{-4, side * 12}, {-8, side * 24}, {-20, side * 24}, {-14, side * 10}}, body, dark);
  }
  Ellipse(cr, 0, 0, 17, 14);
  Shade(cr, -17, -14, 17, 14, body);
  Edge(cr, dark, 1.2);
  Ellipse(cr, 7, 0, 6, 6);
  Fill(cr, wreck ? Hex(0x202020) : Hex(0x70e0ff));
  Edge(cr, dark);
  if (wreck) {
    cairo_move_to(cr, -12, -6);
    cairo_line_to(cr, -2, 2);
    cairo_line_to(cr, 4, -4);
    cairo_line_to(cr, 12, 6);
    Edge(cr, Hex(0x100808), 2);
    Disc(cr, -4, 4, 3, Hex(0xff6020), 0.7);
  }
  cairo_restore(cr);
}

// No scale is applied, so each part is drawn in pixels about its own pivot. A caller can therefore
// place and rotate the layers separately. A part value outside 0..3 draws nothing.
void DrawTankPart(cairo_t* cr, double cx, double cy, int part) {
  Rgb olive = Hex(0x7a8048), dark = Hex(0x2a2c18);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  switch (part) {
    case 0:  // hull with tracks along x
      // The two tracks are 10 px tall, at y -20..-10 and 10..20. Each gets 8 tread lines at x
      // -22..20 in steps of 6.
      for (double side : {-1.0, 1.0}) {
        cairo_rectangle(cr, -24, side > 0 ? 10 : -20, 48, 10);
        Fill(cr, Hex(0x303028));
        Edge(cr, Hex(0x101010));
        for (int i = 0; i < 8; ++i) {
          cairo_move_to(cr, -22 + i * 6, side > 0 ? 10 : -20);
          cairo_line_to(cr, -22 + i * 6, side > 0 ? 20 : -10);
          Edge(cr, Hex(0x505048), 1);
        }
      }
      // The hull plate, x -20..22 and y -12..12, is drawn after the tracks so it covers their
      // inner edges.
      ChamferRect(cr, -20, -12, 42, 24, 5);
      Shade(cr, -20, -12, 22, 12, olive);
      Edge(cr, dark, 1.2);
      break;
    case 1:  // top plate (turret top)
      Ellipse(cr, -2, 0, 11, 10);
      Shade(cr, -13, -10, 9, 10, Mix(olive, Hex(0xffffff), 0.15));
      Edge(cr, dark, 1.2);
      Disc(cr, -5, -3, 3, Hex(0x40422a));
      break;
    case 2:  // base ring
      Ring(cr, 0, 0, 15, 4, Hex(0x4a4c30));
      // Twelve bolts sit every 30° on the ring's centre radius of 15.
      for (int i = 0; i < 12; ++i) {
        double a = i * kPi / 6;
        Disc(cr, 15 * std::cos(a), 15 * std::sin(a), 1.2, Hex(0xb0b080));
      }
      // The bright disc at +x shows which way the part faces once it is rotated.
      Disc(cr, 20, 0, 2.5, Hex(0xe0d070));  // facing mark
      break;
    case 3:  // barrel toward +x
      // The barrel starts at the origin so rotating about the pivot swings it. The wider block at
      // x 24..29 is the muzzle.
      cairo_rectangle(cr, 0, -2.5, 28, 5);
      Fill(cr, Hex(0x3a3c28));
      Edge(cr, dark);
      cairo_rectangle(cr, 24, -3.5, 5, 7);
      Fill(cr, Hex(0x2a2a1c));
      Edge(cr, dark);
      break;
  }
  cairo_restore(cr);
}

// Works in absolute coordinates with no save/restore. The eight vertices are offset by π/8, so a
// flat edge faces each axis. The inner ring sits at 0.6r, and eight bolts sit at 0.8r with radius
// 0.05r+0.6, which is 1.6 for r=20.
void DrawTurretBase(cairo_t* cr, double cx, double cy, double r, Rgb c) {
  std::vector<std::pair<double, double>> hex;
  for (int i = 0; i < 8; ++i)
    hex.push_back(
        {cx + r * std::cos(i * kPi / 4 + kPi / 8), cy + r * std::sin(i * kPi / 4 + kPi / 8)});
  Polygon(cr, hex);
  Shade(cr, cx - r, cy - r, cx + r, cy + r, c);
  Edge(cr, Scale(c, 0.35), 1.2);
  Ring(cr, cx, cy, r * 0.6, 1.5, Scale(c, 0.5));
  for (int i = 0; i < 8; ++i)
    Disc(cr, cx + r * 0.8 * std::cos(i * kPi / 4), cy + r * 0.8 * std::sin(i * kPi / 4),
         r * 0.05 + 0.6, Scale(c, 0.4));
}

// A hub ellipse is drawn at the pivot, then tubes run from 0.5×width out to len. With count 1
// there is one tube 0.55×width wide. With count 2 there are tubes 0.38×width wide at ±0.55×width.
// For example, width 10 gives tubes 3.8 wide centred at y ±5.5.
void DrawBarrel(cairo_t* cr, double cx, double cy, double len, double width, int count, Rgb c) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  Ellipse(cr, 0, 0, width * 1.6, width * 1.5);
  Shade(cr, -width, -width, width, width, c);
  Edge(cr, Scale(c, 0.35), 1);
  for (int i = 0; i < count; ++i) {
    double off = count == 1 ? 0 : (i == 0 ? -width * 0.55 : width * 0.55);
    double bw = count == 1 ? width * 0.55 : width * 0.38;
    cairo_rectangle(cr, width * 0.5, off - bw / 2, len - width * 0.5, bw);
    // The gradient runs across the tube's width with x fixed, so the highlight lies along one long
    // edge.
    Shade(cr, 0, off - bw / 2, 0, off + bw / 2, Scale(c, 0.8));
    Edge(cr, Scale(c, 0.3), 0.8);
    // The muzzle block ends exactly at len. It is 1.2 tube widths long and 1.4 tube widths tall.
    cairo_rectangle(cr, len - bw * 1.2, off - bw * 0.7, bw * 1.2, bw * 1.4);
    Fill(cr, Scale(c, 0.5));
    Edge(cr, Scale(c, 0.3), 0.8);
  }
  cairo_restore(cr);
}

// --- Capital ships (bow toward -x, hull grey-blue steel) ---

namespace {
const Rgb kSteel = {0.46, 0.50, 0.56};
const Rgb kSteelDark = {0.16, 0.18, 0.22};
// Draws vertical seams every step, strictly inside x0..x1, and strokes them all with one Edge at
// half opacity. For example, 60..740 with step 46 gives 14 lines from x=106 to 704.
void Plating(cairo_t* cr, double x0, double x1, double y0, double y1, double step) {
  for (double x = x0 + step; x < x1; x += step) {
    cairo_move_to(cr, x, y0);
    cairo_line_to(cr, x, y1);
  }
  Edge(cr, kSteelDark, 0.8, 0.5);
}
}  // namespace

// Drawn in absolute image coordinates. The hull outline is mirror-symmetric about y=136.
void DrawBattleshipHull(cairo_t* cr) {
  // Core at (578,136). Bow at the far left.
  std::vector<std::pair<double, double>> hull = {{6, 136},   {70, 96},   {180, 70},  {420, 54},
                                                 {640, 58},  {730, 80},  {744, 136}, {730, 192},
                                                 {640, 214}, {420, 218}, {180, 202}, {70, 176}};
  Polygon(cr, hull);
  Shade(cr, 0, 50, 0, 220, kSteel);
  Edge(cr, kSteelDark, 2);
  // The clip sits inside save/restore so the seams and centre line stay within the hull. Restoring
  // removes the clip before the superstructure is drawn over it.
  cairo_save(cr);
  Polygon(cr, hull);
  cairo_clip(cr);
  Plating(cr, 60, 740, 40, 230, 46);
  cairo_move_to(cr, 30, 136);
  cairo_line_to(cr, 740, 136);
  Edge(cr, kSteelDark, 1.2, 0.6);
  cairo_restore(cr);
  // Superstructure and engine block.
  ChamferRect(cr, 300, 100, 200, 72, 12);
  Shade(cr, 300, 100, 300, 172, Mix(kSteel, Hex(0xffffff), 0.15));
  Edge(cr, kSteelDark, 1.5);
  ChamferRect(cr, 660, 90, 80, 92, 10);
  Shade(cr, 660, 90, 660, 182, Scale(kSteel, 0.8));
  Edge(cr, kSteelDark, 1.5);
  // Three engine glows sit on the stern at y 106, 136 and 166. A row of eight windows runs from
  // x=320 to 474.
  for (int i = 0; i < 3; ++i) Disc(cr, 742, 106 + i * 30, 7, Hex(0x60c0ff), 0.9);
  for (int i = 0; i < 8; ++i) Disc(cr, 320 + i * 22, 112, 2.5, Hex(0xffe080));
  // Red hull band.
  cairo_rectangle(cr, 120, 130, 160, 12);
  Fill(cr, Hex(0x902020));
  Edge(cr, kSteelDark);
}

void DrawBattleshipFrontArmor(cairo_t* cr) {
  // Core at (578,66): the plate sits at x 60..215, around the hit shape x 150..207, y 20..148.
  std::vector<std::pair<double, double>> plate = {{40, 70},   {100, 30},  {150, 16}, {212, 16},
                                                  {214, 152}, {150, 152}, {100, 130}};
  Polygon(cr, plate);
  Shade(cr, 40, 16, 214, 152, Mix(kSteel, Hex(0x8090a0), 0.3));
  Edge(cr, kSteelDark, 2);
  // Three vertical seams at x 120, 150 and 180 are stroked together.
  for (int i = 0; i < 3; ++i) {
    cairo_move_to(cr, 120 + i * 30, 22);
    cairo_line_to(cr, 120 + i * 30, 146);
  }
  Edge(cr, kSteelDark, 1.2, 0.7);
  // Five rivets run down the plate's right edge, from y=30 to 134.
  for (int i = 0; i < 5; ++i) Disc(cr, 200, 30 + i * 26, 2.5, Hex(0xc8d0d8));
}

void DrawBattleshipUpperWing(cairo_t* cr) {
  // Core at (328,336); hit band x 15..430, y 175..230; the wing root rests on the hull line.
  std::vector<std::pair<double, double>> wing = {{4, 250},   {60, 170},  {200, 150}, {380, 160},
                                                 {436, 210}, {430, 330}, {20, 330}};
  Polygon(cr, wing);
  Shade(cr, 0, 150, 0, 330, Scale(kSteel, 0.9));
  Edge(cr, kSteelDark, 2);
  // Unlike the hull, this plating is not clipped to the wing outline.
  Plating(cr, 20, 430, 160, 330, 52);
  for (int i = 0; i < 6; ++i) Disc(cr, 60 + i * 65, 200, 3, Hex(0xffe080));
}

void DrawBattleshipUnderWing(cairo_t* cr) {
  // Core at (328,-94); hit band x 25..390, y 10..115.
  std::vector<std::pair<double, double>> wing = {{20, 2},    {400, 2},  {436, 60}, {380, 130},
                                                 {200, 150}, {70, 130}, {10, 60}};
  Polygon(cr, wing);
  Shade(cr, 0, 0, 0, 150, Scale(kSteel, 0.75));
  Edge(cr, kSteelDark, 2);
  Plating(cr, 20, 430, 0, 150, 52);
  // Six lights are spaced 62 px apart along y=60.
  for (int i = 0; i < 6; ++i) Disc(cr, 60 + i * 62, 60, 3, Hex(0x60c0ff));
}

// piece 0 is the hull, 1 the missile pod, 2 the upper armour, and any other value the lower
// armour. All pieces use the same absolute image coordinates, so they line up when drawn in
// separate images or overlaid.
void DrawFrigatePiece(cairo_t* cr, int piece) {
  // Core at (277,106), bow toward -x, engines at the stern (+x).
  const Rgb hull = Hex(0x6a7480), dark = Hex(0x1c2228);
  if (piece == 0) {
    std::vector<std::pair<double, double>> shape = {{8, 106},   {60, 70},   {150, 44},  {330, 40},
                                                    {430, 62},  {452, 106}, {430, 150}, {330, 178},
                                                    {150, 174}, {60, 144}};
    Polygon(cr, shape);
    Shade(cr, 0, 40, 0, 180, hull);
    Edge(cr, dark, 1.8);
    cairo_save(cr);
    Polygon(cr, shape);
    cairo_clip(cr);
    Plating(cr, 40, 450, 30, 190, 40);
    cairo_restore(cr);
    ChamferRect(cr, 230, 84, 90, 44, 8);
    Shade(cr, 230, 84, 230, 128, Mix(hull, Hex(0xffffff), 0.2));
    Edge(cr, dark, 1.2);
    // Two engine nozzles on the stern at y 70 and 142, each a glow disc edged with a dark ring.
    for (double y : {70.0, 142.0}) {
      Disc(cr, 452, y, 9, Hex(0x70d0ff), 0.85);
      Ring(cr, 452, y, 9, 2, dark);
    }
    for (int i = 0; i < 6; ++i) Disc(cr, 120 + i * 40, 106, 2, Hex(0xffe080));
  } else if (piece == 1) {  // missile pod round core + (76,79)
    RoundRect(cr, 325, 160, 58, 50, 10);
    Shade(cr, 325, 160, 383, 210, Hex(0x8a6a50));
    Edge(cr, dark, 1.5);
    // A 3×2 grid of launch tubes at x 339, 354 and 369 and y 175 and 193.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 2; ++j) Disc(cr, 339 + i * 15, 175 + j * 18, 4, Hex(0x301c10));
  } else if (piece == 2) {  // upper armour (-202,-21)..(-107,-66) -> (75,85)..(170,40)
    Shape(cr, {{60, 96}, {80, 34}, {180, 28}, {186, 50}, {120, 92}}, Mix(hull, Hex(0x90a0b0), 0.4),
          dark, 1.5);
    for (int i = 0; i < 3; ++i) Disc(cr, 100 + i * 28, 50 + i * 4, 2.5, Hex(0xd0d8e0));
  } else {  // lower armour (-186,56)..(-111,54) -> (91,162)..(166,160)
    Shape(cr, {{70, 150}, {180, 148}, {186, 172}, {100, 188}, {64, 170}},
          Mix(hull, Hex(0x90a0b0), 0.4), dark, 1.5);
    for (int i = 0; i < 3; ++i) Disc(cr, 96 + i * 30, 166, 2.5, Hex(0xd0d8e0));
  }
}

void DrawEgg(cairo_t* cr, int w, int h) {
  // The shell fills the w×h image with a 14 px margin. For example, 300×200 gives rx 136 and ry
  // 86.
  double cx = w / 2.0, cy = h / 2.0, rx = w / 2.0 - 14, ry = h / 2.0 - 14;
  cairo_save(cr);
  Ellipse(cr, cx, cy, rx, ry);
  // The radial highlight starts up and left of centre, and the gradient grows darker and more
  // opaque toward the rim.
  cairo_pattern_t* p = cairo_pattern_create_radial(cx - rx * 0.3, cy - ry * 0.3, 10, cx, cy, rx);
  cairo_pattern_add_color_stop_rgba(p, 0, 0.95, 0.6, 0.5, 0.55);
  cairo_pattern_add_color_stop_rgba(p, 0.7, 0.55, 0.15, 0.25, 0.6);
  cairo_pattern_add_color_stop_rgba(p, 1, 0.25, 0.05, 0.1, 0.85);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  Edge(cr, Hex(0x401018), 6);
  // Veins and the curled shape inside.
  Rng rng(77);
  for (int i = 0; i < 14; ++i) {
    double a = rng.Range(0, 2 * kPi);
    // Each vein starts at 95% of the radius and curls inward to 30%. The small angle offsets of
    // +0.3, -0.2 and +0.1 bend it. The stroke width is drawn from 3..7.
    cairo_move_to(cr, cx + std::cos(a) * rx * 0.95, cy + std::sin(a) * ry * 0.95);
    cairo_curve_to(cr, cx + std::cos(a + 0.3) * rx * 0.7, cy + std::sin(a + 0.3) * ry * 0.7,
                   cx + std::cos(a - 0.2) * rx * 0.5, cy + std::sin(a - 0.2) * ry * 0.5,
                   cx + std::cos(a + 0.1) * rx * 0.3, cy + std::sin(a + 0.1) * ry * 0.3);
    Edge(cr, Hex(0x701828), rng.Range(3, 7), 0.6);
  }
  // An open arc from 0.3 to 5.6 rad leaves a gap of about 1 rad. Stroked 40 px wide at 45%
  // opacity, it reads as a curled shape inside the shell. Its radius is 0.45 of the shorter
  // half-axis.
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, std::min(rx, ry) * 0.45, 0.3, 5.6);
  Edge(cr, Hex(0x300810), 40, 0.45);
  Glow(cr, cx + 60, cy - 20, 80, Hex(0xffb060), 0.5);
  cairo_restore(cr);
}

// px is 80 px right of wx, and cy is the vertical middle of an image of height h. r = 20 +
// 58×size, so size 0 gives 20 and size 1 gives 78. The head branch ignores size.
void DrawDragonSegment(cairo_t* cr, double wx, double h, double size, bool head) {
  const Rgb scale = Hex(0x8a2a30), belly = Hex(0xd8a060), dark = Hex(0x2a0a0c);
  double cy = h / 2, px = wx + 80;
  double r = 20 + 58 * size;
  cairo_save(cr);
  if (head) {
    // Jaw and snout toward +x, horns sweeping back.
    Shape(cr,
          {{px - 70, cy - 50},
           {px + 30, cy - 44},
           {px + 110, cy - 14},
           {px + 118, cy},
           {px + 110, cy + 14},
           {px + 30, cy + 44},
           {px - 70, cy + 50},
           {px - 78, cy}},
          scale, dark, 2);
    Polygon(cr, {{px - 60, cy - 30}, {px + 80, cy - 10}, {px + 80, cy + 10}, {px - 60, cy + 30}});
    Shade(cr, px - 60, cy - 30, px + 80, cy + 30, Mix(scale, belly, 0.3));
    Edge(cr, dark);
    // A horn and an eye on each side, drawn over the snout. The eye's glow is added last so it
    // lights the edge around it.
    for (double side : {-1.0, 1.0}) {
      Shape(cr,
            {{px - 20, cy + side * 36},
             {px - 78, cy + side * 86},
             {px - 74, cy + side * 70},
             {px - 40, cy + side * 30}},
            Hex(0xe0d0b0), dark, 1.2);
      Ellipse(cr, px + 40, cy + side * 24, 9, 5);
      Fill(cr, Hex(0xffe040));
      Edge(cr, dark);
      Glow(cr, px + 40, cy + side * 24, 16, Hex(0xffd040), 0.6);
    }
  } else {
    // The body ellipse's x radius is capped at 110. For example, r=78 gives 97.5, and the cap
    // applies once r exceeds 88.
    Ellipse(cr, px, cy, std::min(110.0, r * 1.25), r);
    Shade(cr, px - r, cy - r, px + r, cy + r, scale);
    Edge(cr, dark, 2);
    // Back plates along the spine.
    for (int i = -2; i <= 2; ++i) {
      double x = px + i * r * 0.4;
      Shape(cr, {{x - r * 0.18, cy - r * 0.15}, {x, cy - r * 0.75}, {x + r * 0.18, cy - r * 0.15}},
            Hex(0xc8b890), dark, 1);
    }
    // The belly band is capped at 100 wide. It is filled with no outline, so cairo_new_path is
    // needed because restore does not clear the preserved path.
    Ellipse(cr, px, cy + r * 0.35, std::min(100.0, r * 1.05), r * 0.35);
    Fill(cr, belly, 0.6);
    cairo_new_path(cr);
  }
  cairo_restore(cr);
}

// kind 0 is the underside root, 1 is the wing and any other value is the armour plates. Each is
// drawn in absolute coordinates inside the window given next to its branch. Bones are stroked from
// the pivot (rx, ry) out to the membrane edge.
void DrawDragonWing(cairo_t* cr, int kind) {
  const Rgb membrane = Hex(0x6a1828), bone = Hex(0xd8c8a0), dark = Hex(0x200608);
  if (kind == 0) {  // underside root: window (640,0) 550x450, pivot (280,450)
    double ox = 640, rx = ox + 280, ry = 448;
    Shape(cr,
          {{rx - 40, ry},
           {ox + 30, 40},
           {ox + 200, 10},
           {ox + 420, 30},
           {ox + 540, 120},
           {rx + 60, ry}},
          Mix(membrane, Hex(0x000000), 0.2), dark, 2);
    for (int i = 0; i < 4; ++i) {
      cairo_move_to(cr, rx, ry);
      // The bone tips alternate between y=40 and y=60 through i%2 and step across x 680..1130.
      cairo_line_to(cr, ox + 40 + i * 150, 40 + (i % 2) * 20);
      Edge(cr, bone, 5, 0.8);
    }
  } else if (kind == 1) {  // wing: window (880,0) 350x300, pivot (260,235)
    double ox = 880, rx = ox + 260, ry = 235;
    Shape(cr, {{rx, ry}, {ox + 10, 20}, {ox + 120, 6}, {ox + 330, 60}, {ox + 340, 290}}, membrane,
          dark, 2);
    for (int i = 0; i < 4; ++i) {
      cairo_move_to(cr, rx, ry);
      // Four bones fan from the pivot to tips stepping 100 px right and 20 px down.
      cairo_line_to(cr, ox + 10 + i * 100, 14 + i * 20);
      Edge(cr, bone, 4, 0.9);
    }
  } else {  // armour plates: window (680,0) 570x300, pivot (460,235)
    double ox = 680;
    for (int i = 0; i < 6; ++i) {
      // The six plates step 85 px right and 22 px down, from (720,60) to (1145,170). Each gets a
      // bone-coloured stud.
      double x = ox + 40 + i * 85, y = 60 + i * 22;
      Shape(cr, {{x, y}, {x + 80, y - 30}, {x + 96, y + 30}, {x + 30, y + 70}}, Hex(0x9a3a30), dark,
            2);
      Disc(cr, x + 48, y + 14, 5, bone);
    }
  }
}

}  // namespace gamedata
