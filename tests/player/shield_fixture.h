// The shield units on the headless kit without the data set: the player fixture's machine, both
// units at rest on their owners, no enemies, and helpers to place enemies and run unit 0's frames.
#pragma once

#include <gtest/gtest.h>

#include "enemies/units.h"
#include "player/player_fixture.h"
#include "player/shield_guard.h"
#include "player/shield_renderer.h"
#include "player/shield_units.h"

namespace testutil {

class ShieldFixture : public PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    ResetShieldState();
    // Unit 0's renderer (without the data set: no mesh, black pictures).
    game::InitShieldModels(game::character);
  }
  void TearDown() override {
    game::FreeShieldModels();
    PlayerFixture::TearDown();
  }

 public:
  static constexpr double kOwnerX = 5000.0;
  static constexpr double kOwnerY = 5000.0;

  // Every unit field at its rest value, both units resting still on owners at (kOwnerX, kOwnerY).
  static void ResetShieldState() {
    using namespace game;
    shieldUnits.fill({});
    shieldUnits[0].kind = character;
    shieldUnits[1].kind = 2;
    shieldUnitStates.fill(0);
    shieldFrame.fill(0);
    shieldHome.fill(1);
    shieldReleased.fill(0);
    shieldParked.fill(0);
    shieldBladeUsed.fill(0);
    shieldSteady.fill(1);
    shieldGlow.fill(0);
    shieldClip.fill(0);
    shieldAnimTime.fill(20);
    shieldTarget.fill({});
    shieldCircles.fill({});
    shieldPush.fill({});
    shieldKnock.fill({});
    shieldRecoil.fill({});
    shieldRecoilTimer.fill(0);
    shieldDrift.fill(0);
    shieldHistory = {};
    shieldImages.fill(0);
    shieldAfterimages = {};
    for (int u = 0; u < 2; ++u) PlaceAtOwner(u, kOwnerX, kOwnerY);
    playerX = kOwnerX;
    playerY = kOwnerY;
    invulnerableTicks = 0;
  }

  // The unit and its owner at (x, y), the target on the owner and the rest circle set.
  static void PlaceAtOwner(int unit, double x, double y) {
    using namespace game;
    ShieldUnit& s = shieldUnits[static_cast<size_t>(unit)];
    s.x = s.ownerX = x;
    s.y = s.ownerY = y;
    shieldTarget[static_cast<size_t>(unit)].x = x;
    shieldTarget[static_cast<size_t>(unit)].y = y;
    SetShieldRestCircle(unit);
  }

  // One update of unit 0 with the bash key counter and no owner motion.
  static void StepUnit0(int bashKey) { game::UpdateShieldUnit(0, bashKey, 0, 0.0, 0.0); }

  // An enemy in slot `slot`, alive and visible, at (x, y).
  static game::Unit& PlaceEnemy(int slot, double x, double y, int life = 1000, int hitRadius = 10) {
    game::Unit& e = game::units[static_cast<size_t>(slot)];
    e = {};
    e.alive = 1;
    e.visible = 1;
    e.x = x;
    e.y = y;
    e.life = static_cast<int16_t>(life);
    e.hitRadius = hitRadius;
    return e;
  }
};

}  // namespace testutil
