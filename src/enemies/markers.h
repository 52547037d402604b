// Two small rings fed by other areas: push impulses (the player's shield bash shoves enemies for
// 20 frames) and markers (the rival's glowing trail, 22 frames each).
#pragma once

#include <array>
#include <cstdint>

namespace game {

struct PushImpulse {
  double vx = 0.0;
  double vy = 0.0;
  uint8_t unit = 0;
  // Frames left; 0 is a free record.
  uint8_t ticks = 0;
};
extern std::array<PushImpulse, 10> pushImpulses;
extern uint8_t pushRingIndex;

struct Marker {
  // 22 down to 0; 0 is a free record.
  int8_t life = 0;
  // Index into explosionColorImages.
  int8_t graphic = 0;
  double x = 0.0;
  double y = 0.0;
};
extern std::array<Marker, 30> markers;
extern int8_t markerRingIndex;

// Shoves a unit along angle (never a ship part, gun or dragon part); the oldest push is
// overwritten.
void PushUnit(int slot, double angle);
void ApplyPushImpulses();

void AddMarker(int slot, int graphic);
void AgeMarkers();
void ClearMarkers();
void DrawMarkers(double camLeft, double camTop);

// Both rings empty, both indexes 0 (the stage reset).
void ResetPushAndMarkerRings();

// Every global of markers.cpp back to its program-start value (see ResetGameState).
void ResetMarkersGlobals();

}  // namespace game
