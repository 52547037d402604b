// The dragon: twenty units of behaviour 89 in slots 2..21 told apart by their part number in
// `state` (an invisible leader on a patrol route, fourteen chained segments from the head to the
// tail tip, two wing roots and two wings posed on the chest, and an anchor on the player that
// draws the whole beast), the shared break threshold, every part's attacks, and the drawing with
// glows, membranes and wing streaks.
#pragma once

#include <array>
#include <cstdint>

namespace game {

inline constexpr int kDragonPartCount = 20;
inline constexpr int kDragonFirstSlot = 2;
// The part numbers with a role of their own.
inline constexpr int kDragonLeader = 0;
inline constexpr int kDragonHead = 1;
inline constexpr int kDragonChest = 4;
inline constexpr int kDragonLastSegment = 14;
inline constexpr int kDragonWingRootA = 15;
inline constexpr int kDragonWingRootB = 16;
inline constexpr int kDragonWingA = 17;
inline constexpr int kDragonWingB = 18;
inline constexpr int kDragonAnchor = 19;

struct DragonPartGraphic {
  int image = -1;
  int32_t cutOffset = 0;
  int32_t length = 0;
};

// Entry p (1..19) is the slot of part p; 255 (-1) before the spawn.
extern std::array<uint8_t, kDragonPartCount> dragonPartSlot;
// A hittable part breaks when its life falls below it.
extern int16_t dragonBreakThreshold;
// 1 while the parts attack and the wings may break.
extern uint8_t dragonAttacksEnabled;
// Frames until the next cover-flake effect may start; counted down by the draw.
extern uint8_t dragonSparkCooldown;
// Advanced once per drawn frame; drives the membranes.
extern uint8_t dragonWaveCounter;

// Entries 0..13 the body from the head to the tail tip, 14 and 15 the wing root, 16 and 17 the
// wing.
extern std::array<DragonPartGraphic, 18> dragonPartGraphics;
extern int dragonWingArmorImage;
extern std::array<int, 2> dragonGlowImages;
extern int dragonMembraneImage;

void SpawnDragon(double x, double y);
// The rival's death: the threshold rises by 500, red targets below it are lifted to it.
void RaiseDragonBreakThreshold();

// Behaviour 89.
void UpdateDragonPart(int slot);
void UpdateDragonLeader(int slot);
void UpdateDragonSegment(int slot, int part);
void RunDragonPartAttack(int slot, int part);
void SwingDragonTail(int slot, int part);
void UpdateDragonWingRoot(int slot);
void UpdateDragonWing(int slot, int side);

// Draw kind 81; frame is the play draw's 6-frame tick.
void DrawDragon(int frame, double camLeft, double camTop);
void DrawGlow(int x, int y, double scale, double alpha);
void DrawGlowAtPart(double dist, double angle, double scale, double alpha, double camLeft,
                    double camTop, int slot);
void DrawWingMembrane(int x, int y, int length, double angle, double scale, double camLeft,
                      double camTop);
void DrawWingStrip(uint8_t i, int sx, int sy, double angle, double scale, double camLeft,
                   double camTop);

void InitDragonPivots();
void LoadDragonGraphics();

// Every global of dragon.cpp back to its program-start value (see ResetGameState).
void ResetDragonGlobals();

}  // namespace game
