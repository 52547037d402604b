// Enemy fire on the headless kit: a fresh unit table, empty projectile and missile rings, no
// terrain, play active on NORMAL, the player still at (1000, 1000) with the camera on it, a full
// shield (pilot 0), the view at zoom 1 and the missile cruise speed settled at 5.5.
#pragma once

#include <cmath>

#include "enemies/enemy_missiles.h"
#include "enemies/enemy_weapons.h"
#include "enemies/fighters.h"
#include "enemies/units_fixture.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/play_scene.h"
#include "frontend/difficulty.h"
#include "player/machine.h"
#include "player/shield_units.h"
#include "support/game_areas.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/hit_log.h"
#include "world/hud.h"
#include "world/particles.h"
#include "world/stage.h"
#include "world/terrain.h"
#include "world/vitals.h"
#include "world/zones.h"

namespace testutil {

class EnemyFire : public UnitTable {
 protected:
  void SetUp() override {
    UnitTable::SetUp();
    using namespace game;
    playActive = 1;
    stageNumber = 2;
    character = 0;
    difficultyCode = 111;
    enemyShotSpeed = 8.6;
    darkness = 0;
    fadeLevel = 0;
    objectiveType = 0;
    SetPlayer(1000.0, 1000.0, 0.0, 0.0);
    cameraX = 1000.0;
    cameraY = 1000.0;
    viewZoom = 1.0;
    zoomCopy = 1.0;
    tick6 = 0;
    tickToggle = 0;
    invulnerableTicks = 0;
    playerIdle = 0;
    knockbackFrames = 0;
    knockbackVelX = knockbackVelY = 0.0;
    flashIntensity = 0;
    shieldUnits.fill(ShieldUnit{});
    shieldCircles.fill(ShieldCircle{});
    shieldCircles[0].radius = 30.0;
    ClearObjectGrid();
    mapObjectCount = 0;
    for (int i = 0; i < kMapObjectCapacity; ++i) ResetObject(i);
    effects.fill(EffectSlot{});
    effectRingIndex = 0;
    chargeParticles.fill(ChargeParticle{});
    chargeRingIndex = 0;
    stageScores.fill(0);
    missilesEvaded = 0;
    missilesShotDown = 0;
    targetLog.fill(TargetLog{});
    InitPlayerVitals(111, 1);
    ResetEnemyWeapons();
    ResetMissiles(0);
    missileSpeed = 5.5;
  }

  static void SetPlayer(double x, double y, double mx, double my) {
    using namespace game;
    playerX = x;
    playerY = y;
    playerMotionX = mx;
    playerMotionY = my;
    playerLeadX = x + mx;
    playerLeadY = y + my;
    playerScreenX = 400;
    playerScreenY = 300;
  }

  // Shield points lost since the set-up.
  static int ShieldLost() { return game::maxShield - game::shield; }
};

}  // namespace testutil
