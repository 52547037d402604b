// The camera: the world point at the screen centre (400, 300) and its scroll, which also moves
// the parallax background, spaces the terrain break sounds and refreshes the terrain view window.
#pragma once

namespace game {

extern double cameraX;
extern double cameraY;

// Moves the camera by (dx, dy) and the background by the stage's parallax factors; refreshObjects
// nonzero recomputes the terrain view window.
void ScrollCamera(double dx, double dy, int refreshObjects);

// Every global of camera.cpp back to its program-start value (see ResetGameState).
void ResetCameraGlobals();

}  // namespace game
