// A fresh unit table on the headless kit: every slot cleared with class 0, no class lock, no
// routes, no aim lock, the player at (1000, 1000) and a defend objective (so kills never clear
// the stage).
#pragma once

#include <gtest/gtest.h>

#include "enemies/fighters.h"
#include "enemies/ship_hull.h"
#include "enemies/units.h"
#include "frame/globals.h"
#include "frame/headless_fixture.h"
#include "player/aim.h"
#include "player/machine.h"
#include "player/shield_units.h"
#include "support/game_areas.h"
#include "world/stage.h"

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
