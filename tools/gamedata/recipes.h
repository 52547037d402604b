// The recipes the asset table binds to its rows: sound and music synthesis by name, and the
// larger drawing routines (machines, enemies, ships, effects, scenes, portraits).
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "paint.h"
#include "synth.h"

namespace gamedata {

Samples MakeSound(const std::string& name);
Samples MakeMusic(const std::string& name);

// --- Machines (top-down, facing +x, centred in the cell) ---
struct MechStyle {
  Rgb body, dark, accent, visor;
  bool slender = false;  // Duva-like: narrower shoulders, longer limbs
  bool horned = false;   // the red rival's head crest
  bool masked = false;   // the masked rival's smooth head
};
MechStyle VovizerStyle();
MechStyle DuvaStyle();
MechStyle MaskStyle();
MechStyle AkaStyle();
struct MechPose {
  double gunAngle = 0;    // main arm, radians from +x
  double offAngle = 0.6;  // other arm
  double lean = 0;        // torso shift along x
  double twist = 0;       // torso rotation
  double blade = -99;     // sword angle (or -99: no sword)
  double bladeLen = 30;
  double squash = 1;    // y scale (rolls): 1 top, -1 underside
  double boost = 0;     // thruster glow 0..1
  double legSwing = 0;  // legs: stride along x
};
void DrawMechBody(cairo_t* cr, double cx, double cy, const MechStyle& st, const MechPose& p);
void DrawMechLegs(cairo_t* cr, double cx, double cy, const MechStyle& st, const MechPose& p,
                  int which);  // which: 0 rear leg, 1 front leg, 2 both
void DrawMechWhole(cairo_t* cr, double cx, double cy, const MechStyle& st, const MechPose& p);
void DrawMantle(cairo_t* cr, double cx, double cy, double sway, const MechStyle& st);

// --- Enemies and ships ---
void DrawFighter(cairo_t* cr, double cx, double cy, double s, int frame);
void DrawFlyer(cairo_t* cr, double cx, double cy, double s, bool wreck);
void DrawTankPart(cairo_t* cr, double cx, double cy, int part);
void DrawTurretBase(cairo_t* cr, double cx, double cy, double r, Rgb c);
void DrawBarrel(cairo_t* cr, double cx, double cy, double len, double width, int count, Rgb c);
void DrawBattleshipHull(cairo_t* cr);
void DrawBattleshipFrontArmor(cairo_t* cr);
void DrawBattleshipUpperWing(cairo_t* cr);
void DrawBattleshipUnderWing(cairo_t* cr);
void DrawFrigatePiece(cairo_t* cr, int piece);  // 0 hull, 1 pod, 2 upper armour, 3 lower armour
void DrawEgg(cairo_t* cr, int w, int h);
// A dragon segment in the 200-px window starting at windowX; size 0..1 (tail tip small).
void DrawDragonSegment(cairo_t* cr, double windowX, double h, double size, bool head);
void DrawDragonWing(cairo_t* cr, int kind);  // 0 underside root, 1 wing, 2 armour

// --- Effects ---
void Fireball(cairo_t* cr, double cx, double cy, double r, double heat, uint64_t seed);
void Spark(cairo_t* cr, double cx, double cy, double len, double width, double angle, Rgb c,
           double alpha = 1.0);
void Starburst(cairo_t* cr, double cx, double cy, double r, int rays, Rgb c, uint64_t seed);
void SmokePuff(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha, uint64_t seed);
void Streak(cairo_t* cr, double x0, double x1, double cy, double halfH, Rgb core, Rgb edge,
            bool fadeToLeft);

// --- Scenes ---
void CaveFloor(cairo_t* cr, int w, int h, uint64_t seed, Rgb base, Rgb light, Rgb crack);
void RainyGround(cairo_t* cr, int w, int h);
void LavaCave(cairo_t* cr, int w, int h);
void Sky(cairo_t* cr, int w, int h);
void CaveOverlay(cairo_t* cr, int w, int h, Rgb tint, bool bottomLight);
void HudFrame(cairo_t* cr, int w, int h, int part);  // 0 whole, 1 top, 2 bottom, 3 left, 4 right
void TitleBackdrop(cairo_t* cr, int w, int h);
void Dungeon(cairo_t* cr, int w, int h);
void LogoText(cairo_t* cr, double x, double y, double w, double h, const std::string& title,
              const std::string& subtitle);
void EndingPicture(cairo_t* cr, int w, int h, int index);
void ManualPicture(cairo_t* cr, int w, int h, const std::string& caption, int action);
void PilotPortrait(cairo_t* cr, int w, int h, int pilot);  // full figure picture of a pilot
struct FaceStyle {
  Rgb skin, hair, hairDark, eyes, suit;
  int hairStyle;  // 0 short bob, 1 long straight, 2 spiky, 3 helmet-mask
};
FaceStyle FaceOf(char speaker);  // 'S', 'N', 'A', 'M'
void DrawFace(cairo_t* cr, int w, int h, const FaceStyle& f, int expression,
              const std::string& label);
void ShieldUnitPicture(cairo_t* cr, int w, int h, int pilot);

}  // namespace gamedata
