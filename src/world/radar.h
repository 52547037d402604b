// The radar in the play field's top-right corner (its contents rendered into an image every
// refresh period, the unit markers, edge arrows and the camera box drawn every frame), the
// "AREA OVER" warning, the full map that grows out of the radar while the map key is held, and
// the radar and map images.
#pragma once

#include <array>
#include <cstdint>

namespace game {

// Frames to the next radar render; the play frame counts it down and reloads it.
extern uint8_t radarRefreshCountdown;
// 0 radar, 1..15 the transition, 16 the full map.
extern uint8_t fullMapFrames;
// 0 while the player is inside the play area, else the blink phase 1..15 of "AREA OVER".
extern uint8_t outOfAreaBlink;
// Pulse of the full map's unit marks, 0..40.
extern uint8_t mapBlinkCounter;
// Where the darkness noise caption sits on the radar.
extern int8_t radarNoiseX;
extern int8_t radarNoiseY;
// The rows of this frame's two noise lines (drawn whether the radar shows or not).
extern int8_t radarNoiseRow1;
extern int8_t radarNoiseRow2;
// World pixels per full-map pixel and the camera box's half size on the map, per stage.
extern int32_t fullMapScale;
extern int32_t mapViewHalfWidth;
extern int32_t mapViewHalfHeight;

// Images (-1 where a load failed; 0 where no cell fills an entry).
extern int radarImage;
extern std::array<int, 4> radarFrames;
extern int radarOutsideImage;
extern std::array<int, 4> radarCornerImages;
// [objective][category].
extern std::array<std::array<int, 5>, 3> unitBlipImages;
extern int playerMissileBlipImage;
extern int enemyMissileBlipImage;
// Also the terrain objects' dot on radar and map.
extern int radarDotImage;
// Radar chip cells 3 and 4, the spark-burst frames.
extern std::array<int, 2> burstImages;
extern int lockedBlipImage;
// Full-map unit marks by objective.
extern std::array<int, 3> mapChipImages;
// Edge arrows by objective.
extern std::array<int, 3> alertArrowImages;

void LoadRadarImages();
// Renders the radar contents into radarImage when radarRefreshCountdown is 0.
void RenderRadarImage();
// The radar frame, its image, the noise, the area test and the markers or the warning.
void DrawRadar(int x, int y, int tickFlag);
void DrawUnitMarker(int slot);
void DrawEdgeArrow(int slot);
void DrawEdgeArrowAt(int slot, int x, int y, double angle);
// Where the edge arrow toward a unit in direction angle (from the camera) sits.
void EdgeArrowPosition(double angle, int* x, int* y);
// The edge arrow's scale at distance d; 0 when it is not drawn.
double EdgeArrowScale(int d);
void DrawRadarBlips();
void DrawRadarOutsideShade();
void DrawAreaFrame(int x, int y);
void DrawMapTransition(int x, int y, int frames);
void DrawFullMap(int x, int y);

// Every global of radar.cpp back to its program-start value (see ResetGameState).
void ResetRadarGlobals();

}  // namespace game
