// A fresh unit table on the headless kit: every slot cleared with class 0, no class lock, no
// routes, no aim lock, the player at (1000, 1000) and a defend objective (so kills never clear
// the stage).
#pragma once

#include <gtest/gtest.h>

#include "enemies/dragon.h"
#include "enemies/enemy_missiles.h"
#include "enemies/enemy_weapons.h"
#include "enemies/fighters.h"
#include "enemies/gunners_tanks.h"
#include "enemies/markers.h"
#include "enemies/rival.h"
#include "enemies/shield_bearers.h"
#include "enemies/ship_hull.h"
#include "enemies/ship_turrets.h"
#include "enemies/spawners.h"
#include "enemies/units.h"
#include "frame/globals.h"
#include "frame/headless_fixture.h"
#include "frontend/config_screen.h"
#include "frontend/ending.h"
#include "frontend/high_score_screen.h"
#include "frontend/replay_playback.h"
#include "frontend/replay_save.h"
#include "frontend/results.h"
#include "player/aim.h"
#include "player/hud_panels.h"
#include "player/machine.h"
#include "player/missiles.h"
#include "player/shield_guard.h"
#include "player/shield_renderer.h"
#include "player/shield_units.h"
#include "player/sword.h"
#include "world/events.h"
#include "world/hud.h"
#include "world/items.h"
#include "world/late_stage_scripts.h"
#include "world/messages.h"
#include "world/radar.h"
#include "world/stage.h"
#include "world/stage_scripts.h"
#include "world/zones.h"

namespace testutil {

class UnitTable : public HeadlessFrame {
 protected:
  void SetUp() override {
    HeadlessFrame::SetUp();
    using namespace game;
    units.fill(Unit{});
    slotClassLock = 0;
    patrolRoutes.fill(PatrolRoute{});
    enemy01Images.fill(-1);
    lockedUnit = -1;
    lockTargetX = lockTargetY = lockTargetMotionX = lockTargetMotionY = lockTargetLeadX =
        lockTargetLeadY = 0.0;
    playerX = 1000.0;
    playerY = 1000.0;
    viewZoom = 1.0;
    objectiveType = 1;
    targetsLeft = 0;
    allClearFrame = -1;
    hullSections.fill(HullSection{});
    decorations.fill(Decoration{});
    shieldSteady.fill(0);
    shieldKnock.fill(ShieldKnock{});
    shieldUnitStates.fill(0);
  }

  // A live unit of the given behaviour and draw kind at (x, y).
  static game::Unit& Place(int slot, int behaviour, int drawKind, int life, double x = 500.0,
                           double y = 400.0) {
    game::Unit& u = game::units[static_cast<size_t>(slot)];
    game::ClearUnit(slot);
    u.alive = 1;
    u.behaviour = static_cast<uint8_t>(behaviour);
    u.drawKind = static_cast<uint8_t>(drawKind);
    u.life = static_cast<int16_t>(life);
    u.hitRadius = 20;
    u.x = x;
    u.y = y;
    return u;
  }
};

}  // namespace testutil
