/*
 * Moves the camera and drags the parallax background with it. The horizontal offset wraps by the
 * 800-pixel tile width. The vertical offset wraps by 600 or, on vertical stages, is recomputed
 * from cameraY. Each scroll also takes off knockback velocity and counts down the break-sound
 * cooldown.
 */
#include "world/camera.h"

#include "enemies/fighters.h"
#include "frame/globals.h"
#include "player/machine.h"
#include "world/background.h"
#include "world/stage.h"
#include "world/terrain.h"

namespace game {

double cameraX = 0.0;
double cameraY = 0.0;

void ScrollCamera(double dx, double dy, int refreshObjects) {
  cameraX += dx;
  cameraY += dy;
  const StageInfo& info = CurrentStageInfo();
  backgroundOffsetX -= dx * info.scrollFactorX;
  backgroundOffsetY -= dy * info.scrollFactorY;
  // A single wrap keeps the offset inside (-700, 100) for steps under 800, e.g. -705 becomes 95.
  if (backgroundOffsetX <= -700) backgroundOffsetX += 800;
  if (backgroundOffsetX >= 100) backgroundOffsetX -= 800;
  if (verticalStage == 1) {
    // Replaces the parallax step above: here the offset comes from cameraY alone (cameraY 6000
    // gives 0) and is clamped to -620..20, not wrapped.
    backgroundOffsetY = (cameraY - 6000) * verticalScrollFactor;
    if (backgroundOffsetY <= -620) backgroundOffsetY = -620;
    if (backgroundOffsetY >= 20) backgroundOffsetY = 20;
  } else {
    if (backgroundOffsetY <= -580) backgroundOffsetY += 600;
    if (backgroundOffsetY >= 20) backgroundOffsetY -= 600;
  }
  if (knockbackFrames != 0) {
    scrollVelX -= knockbackVelX;
    scrollVelY -= knockbackVelY;
  }
  if (objectBreakSoundCooldown > 0)
    objectBreakSoundCooldown = static_cast<uint8_t>(objectBreakSoundCooldown - 1);
  if (refreshObjects != 0) UpdateObjectsNearView();
}

// Every global of this file back to its program-start value.
void ResetCameraGlobals() {
  cameraX = 0.0;
  cameraY = 0.0;
}

}  // namespace game
