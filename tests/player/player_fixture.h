// The player's machine, aim and guns on the headless kit without the data set: every image handle
// stays -1 (nothing is drawn), the stage is stage 1 with the camera at a fixed point, the player
// has control, and one frame runs the player's own steps in the play frame's order.
#pragma once

#include <cmath>

#include <gtest/gtest.h>

#include "enemies/enemy_missiles.h"
#include "enemies/fighters.h"
#include "enemies/units.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/headless_fixture.h"
#include "frame/input.h"
#include "frame/play_scene.h"
#include "frontend/settings.h"
#include "player/aim.h"
#include "player/guns.h"
#include "player/machine.h"
#include "player/missiles.h"
#include "player/shield_units.h"
#include "player/sword.h"
#include "support/game_areas.h"
#include "world/camera.h"
#include "world/stage_pause.h"
#include "world/terrain.h"
#include "world/vitals.h"

namespace testutil {

class PlayerFixture : public HeadlessFrame {
 protected:
  void SetUp() override {
    HeadlessFrame::SetUp();
    using namespace game;
    scene = 0;
    stageNumber = 1;
    stageFrame = 300;
    playActive = 1;
    pauseOpen = 0;
    magic = 5000;
    missileLaunchTimer = 0;
    meleeState = 0;
    meleeFrame = 0;
    invulnerableTicks = 0;
    tick6 = 0;
    tickPhase = 0;
    units.fill({});
    shieldUnits.fill({});
    shieldHome = {1, 1};
    shieldParked = {0, 0};
    shieldTarget.fill({});
    liveMissileCount = 0;
    knockbackFrames = 0;
    knockbackVelX = knockbackVelY = 0.0;
    zoomOutFrames = 0;
    outOfAreaFrames = 0;
    scrollVelX = scrollVelY = 0.0;
    mainShotChoice = {0, 0};
    shieldShotChoice = {0, 0};
    ClearObjectGrid();
    mapObjectCount = 0;
    for (int i = 0; i < kMapObjectCapacity; ++i) ResetObject(i);
    mouseX = 560;
    mouseY = 300;
    cameraX = 5000.0;
    cameraY = 5000.0;
    SetPilot(0);
  }

  // A stage start of the pilot's machine and guns (no images: not the first stage of a run).
  static void SetPilot(int pilot) {
    using namespace game;
    character = static_cast<uint8_t>(pilot);
    InitPlayerVitals(111, 1);  // full life and shield, as at a stage start
    InitPlayerForStage(0);
    SetGunLoadout();
    LoadWeaponsForStage(0);
    ClearShotsAndMissiles();
    playerX = cameraX + 60.0;
    playerY = cameraY;
  }

  // Press counters as the poll steps them: held keys count 1 then 2.
  static void Hold(uint8_t& counter, bool down) {
    counter = down ? game::StepPressCounter(counter) : 0;
  }

  // One play frame's player steps, in the play frame's order.
  static void Frame() {
    using namespace game;
    tick6 = tick6 == 0 ? 5 : static_cast<uint8_t>(tick6 - 1);
    UpdatePlayerMovement();
    ScrollCamera(scrollVelX, scrollVelY, 0);
    UpdateLockTarget();
    UpdateWeaponsInput();
    UpdateShots();
    UpdateAimReticle();
    UpdateShotCollisions();
    playerSpriteFrame = SelectPlayerSpriteFrame(tick6);
    DrawShots(TruncToInt(cameraX - 400.0), TruncToInt(cameraY - 300.0));
    stageFrame += 1;
  }
};

}  // namespace testutil
