// The push-impulse ring and the marker ring.
#include "enemies/markers.h"

#include <cmath>

#include "enemies/units.h"
#include "frame/geometry.h"
#include "frame/reset_value.h"
#include "kit/graphics.h"
#include "world/effects.h"

namespace game {

// Ten records; pushRingIndex is the next one to write, so an eleventh push overwrites the first.
std::array<PushImpulse, 10> pushImpulses{};
uint8_t pushRingIndex = 0;
std::array<Marker, 30> markers{};
int8_t markerRingIndex = 0;

void PushUnit(int slot, double angle) {
  if (slot < 0 || slot >= kUnitCount) return;  // a slot outside the table is never pushed
  if (units[static_cast<size_t>(slot)].drawKind > 60) return;
  // An index left outside the ring starts it over.
  if (pushRingIndex >= pushImpulses.size()) pushRingIndex = 0;
  // Each push starts at speed 8 along the angle and lasts 20 frames.
  pushImpulses[pushRingIndex] = {8.0 * std::cos(angle), 8.0 * std::sin(angle),
                                 static_cast<uint8_t>(slot), 20};
  pushRingIndex = static_cast<uint8_t>(pushRingIndex + 1);
  if (pushRingIndex == pushImpulses.size()) pushRingIndex = 0;
}

void ApplyPushImpulses() {
  for (PushImpulse& p : pushImpulses) {
    if (p.ticks == 0) continue;
    // Damping comes before the move, so the first frame moves 6.4. Over 20 frames the unit moves
    // about 31.6 in all.
    p.vx *= 0.8;
    p.vy *= 0.8;
    // A record holding an index outside the table still ages and expires.
    if (p.unit < kUnitCount) {
      Unit& u = units[p.unit];
      u.x += p.vx;
      u.y += p.vy;
    }
    p.ticks = static_cast<uint8_t>(p.ticks - 1);
    if (p.ticks == 0) {
      p.vx = 0.0;
      p.vy = 0.0;
      p.unit = 0;
    }
  }
}

void AddMarker(int slot, int graphic) {
  if (slot < 0 || slot >= kUnitCount) return;  // a slot outside the table leaves no marker
  if (markerRingIndex < 0 || markerRingIndex >= static_cast<int>(markers.size()))
    markerRingIndex = 0;
  const Unit& u = units[static_cast<size_t>(slot)];
  // The marker keeps the unit's position at this moment and does not follow it.
  markers[static_cast<size_t>(markerRingIndex)] = {22, static_cast<int8_t>(graphic), u.x, u.y};
  markerRingIndex = static_cast<int8_t>(markerRingIndex + 1);
  if (markerRingIndex == static_cast<int>(markers.size())) markerRingIndex = 0;
}

void AgeMarkers() {
  for (Marker& m : markers) {
    if (m.life != 0) m.life = static_cast<int8_t>(m.life - 1);
  }
}

void ClearMarkers() {
  for (Marker& m : markers) m.life = 0;
}

void DrawMarkers(double camLeft, double camTop) {
  for (const Marker& m : markers) {
    if (m.life <= 0) continue;
    // A graphic outside the colour images draws nothing.
    int image = (m.graphic >= 0 && m.graphic < static_cast<int>(explosionColorImages.size()))
                    ? explosionColorImages[static_cast<size_t>(m.graphic)]
                    : -1;
    kit::SetBlendMode(2, 10);
    DrawImageRotatedZoomedPosition(TruncToInt32(m.x - camLeft), TruncToInt32(m.y - camTop), image,
                                   (22 - m.life) * 0.4 + 3.0, 0.0);
    kit::SetBlendMode(0, 0);
  }
}

void ResetPushAndMarkerRings() {
  markerRingIndex = 0;
  pushRingIndex = 0;
  for (PushImpulse& p : pushImpulses) {
    p.vx = 0.0;
    p.vy = 0.0;
    p.unit = 0;
    p.ticks = 0;
  }
  // Only each marker's life is cleared here; ResetMarkersGlobals resets every field.
  for (Marker& m : markers) m.life = 0;
}

// Every global of this file back to its program-start value.
void ResetMarkersGlobals() {
  ResetToDefault(pushImpulses);
  pushRingIndex = 0;
  ResetToDefault(markers);
  markerRingIndex = 0;
}

}  // namespace game
