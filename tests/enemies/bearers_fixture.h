// The unit table with every shield record free, the play frame's counters at a plain stage-1
// frame in active play, the player still at (1000, 1000) and its shield unit far away, and the
// effect ring emptied so that tests can count the effects a routine spawns.
#pragma once

#include <gtest/gtest.h>

#include "enemies/fighters.h"
#include "enemies/shield_bearers.h"
#include "enemies/units_fixture.h"
#include "frame/frame_pacing.h"
#include "frame/globals.h"
#include "frame/play_scene.h"
#include "frontend/difficulty.h"
#include "player/machine.h"
#include "player/shield_units.h"
#include "support/game_areas.h"
#include "world/effects.h"
#include "world/events.h"
#include "world/stage_scripts.h"
#include "world/vitals.h"

namespace testutil {

class Bearers : public UnitTable {
 protected:
  void SetUp() override {
    UnitTable::SetUp();
    using namespace game;
    for (int i = 0; i < kShieldStateCount; ++i) ResetShieldState(i);
    stageNumber = 1;
    stageFrame = 100;
    playActive = 1;
    difficultyCode = 111;
    dodgeSkill = 10;
    tickPhase = 0;
    tick6 = 1;
    invulnerableTicks = 0;
    frameStretchRequest = 0;
    stagePhase1 = stagePhase2 = stagePhase3 = 0;
    eventRequest = 0;
    eventId = 0;
    shieldBreakTimer = 0;
    playerMotionX = playerMotionY = 0.0;
    playerLeadX = playerX;
    playerLeadY = playerY;
    playerAngle = 0.0;
    knockbackFrames = 0;
    shieldUnits.fill(ShieldUnit{});
    shieldUnits[0].x = shieldUnits[0].y = 50000.0;
    shieldHome.fill(1);
    ResetEffects(0);
    ringStart_ = effectRingIndex;
  }

  // Effects spawned since the last call (or the set-up).
  int EffectsSpawned() {
    int n = (game::effectRingIndex - ringStart_ + game::kEffectRingSize) % game::kEffectRingSize;
    ringStart_ = game::effectRingIndex;
    return n;
  }

 private:
  int ringStart_ = 0;
};

}  // namespace testutil
