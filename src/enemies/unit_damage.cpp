// Damage to enemy units: the routing of hits (the rival's shield body, shield records, guns on
// hull sections), the hit and kill handling with its destruction sequence, and the wrecks that
// drift, smoke and finally explode.
#include <cmath>

#include "enemies/enemy_missiles.h"
#include "enemies/fighters.h"
#include "enemies/shield_bearers.h"
#include "enemies/ship_hull.h"
#include "enemies/units.h"
#include "frame/geometry.h"
#include "frame/sound_table.h"
#include "kit/sound.h"
#include "player/machine.h"
#include "player/missiles.h"
#include "player/shield_guard.h"
#include "player/shield_units.h"
#include "world/effects.h"
#include "world/hit_log.h"
#include "world/items.h"
#include "world/particles.h"
#include "world/stage.h"

namespace game {

namespace {

bool IsSlot(int slot) { return slot >= 0 && slot < kUnitCount; }

Unit& At(int slot) { return units[static_cast<size_t>(slot)]; }

// The ship or core a gun hangs on, or nullptr.
Unit* ParentOf(const Unit& u) { return IsSlot(u.link) ? &At(u.link) : nullptr; }

// Guns and parts riding on a parent: draw kind above 64 except the frigate core.
bool RidesOnParent(const Unit& u) {
  return u.drawKind > 64 && u.drawKind != kDrawMiddleTurretB && u.link >= 0;
}

void ApplyDamage(int slot, int amount, double hitAngle) {
  Unit& u = At(slot);
  if (u.shieldIndex < 0) {
    u.life = static_cast<int16_t>(u.life - amount);
  } else {
    AbsorbShieldDamage(slot, amount, hitAngle);
  }
}

}  // namespace

void DamageUnit(int slot, int amount, double hitAngle) {
  if (!IsSlot(slot)) return;  // a slot outside the table takes nothing
  Unit& u = At(slot);
  if (u.behaviour == kBehaviourRivalShieldBody) {
    // The shield body only passes the hit on to its rival; without one the hit goes nowhere.
    if (!IsSlot(u.link)) return;
    int rivalSlot = u.link;
    Unit& rival = At(rivalSlot);
    rival.hitFlash = u.hitFlash;
    if (u.bashFlash != 0) rival.bashFlash = u.bashFlash;
    bool sparks = false;
    if (shieldSteady[1] != 0) {
      KnockShieldUnitAway(1, hitAngle == 99.0 ? u.heading : hitAngle);
      sparks = true;
    } else {
      if (shieldKnock[1].timer != 0) {
        int t = shieldKnock[1].timer + 6;
        shieldKnock[1].timer = static_cast<uint8_t>(t > 60 ? 60 : t);
      }
      // A heavy hit sparks whether or not the knock timer runs.
      sparks = amount > 8;
    }
    if (sparks)
      SpawnDamageSparks(u.x + 30.0 * std::cos(hitAngle), u.y + 30.0 * std::sin(hitAngle), u.x, u.y);
    if (shieldUnitStates[1] == 34) return;
    ApplyDamage(rivalSlot, TruncToInt(amount * 0.1), 99.0);
    // A relayed hit that leaves the rival without life destroys it, as a direct hit would.
    if (rival.life <= 0) HandleEnemyDamage(rivalSlot);
    return;
  }
  ApplyDamage(slot, amount, hitAngle);
}

void DamageUnitOrSection(int slot, int amount) {
  if (!IsSlot(slot)) return;  // a slot outside the table takes nothing
  const Unit& u = At(slot);
  if (u.hitRadius != 0) {
    DamageUnit(slot, amount, 99.0);
    return;
  }
  const Unit* parent = ParentOf(u);
  if (parent == nullptr) return;
  int offset = 0;
  if (u.drawKind == kDrawHullGunD || u.drawKind == kDrawHullGunF) {
    offset = 1;
  } else if (u.drawKind == kDrawFrigateGun) {
    offset = 3;
  }
  int section = parent->kindParam + offset;
  // A core without sections (or a bad index) has nothing to damage.
  if (section < 0 || section >= static_cast<int>(hullSections.size())) return;
  hullSections[static_cast<size_t>(section)].hp -= amount;
  CheckSectionBroken(section);
}

void PlayUnitDeathEffects(int withDebris, double x, double y, double heading) {
  if (withDebris != 0) {
    SpawnExplosion(x, y, heading);
    SpawnBurningDebrisTrio(x, y, AngleBetween(x, y, playerX, playerY));
  }
  kit::PlaySoundHandle(seSplashOne, 1, 1);
  SpawnSmokeEffect(x, y);
}

int HandleEnemyDamage(int slot) {
  if (!IsSlot(slot)) {
    // Only the hit indicator is raised for a slot outside the table.
    PostKillMessage(0, -1);
    return 1;
  }
  Unit& u = At(slot);
  if (u.life > 0) {
    // The log raises the hit indicator and posts, refreshes or skips the unit's line.
    PostKillMessage(0, slot);
    return 1;
  }
  if (u.behaviour >= kBehaviourShipDeath) return 0;
  if (u.alive == 0) return 0;  // a free slot has nothing left to destroy

  PostKillMessage(1, slot);
  PlayUnitDeathEffects(u.visible, u.x, u.y, u.heading);
  if (u.speed == 0.0 && u.drawKind < 64) u.speed = -2.0;
  u.vx = u.speed * std::cos(u.heading);
  u.vy = u.speed * std::sin(u.heading);
  if (u.drawKind == kDrawTank) {
    u.speed = 3.0;
    double away = AngleBetween(u.x, u.y, playerX, playerY);
    u.vx = 3.0 * std::cos(away);
    u.vy = 3.0 * std::sin(away);
  } else if (u.drawKind == kDrawFlyer) {
    u.kindParam = 1;
  } else if (RidesOnParent(u)) {
    if (Unit* parent = ParentOf(u)) {
      u.vx = parent->vx;
      u.vy = parent->vy;
      parent->life = parent->life <= 150 ? int16_t{1} : static_cast<int16_t>(parent->life - 150);
    }
  }
  u.timer = 90;
  u.deadState = 99;
  u.behaviour = kBehaviourWreck;
  DetonateMissilesOfOwner(slot);
  ReleaseMissileLocks(slot);
  if (u.shieldIndex >= 0) {
    ResetShieldState(u.shieldIndex);
    u.shieldIndex = -1;
  }
  if (u.objective != 0 && targetsLeft > 0) --targetsLeft;
  CheckStageClear(slot, u.objective);
  if (u.drawKind == kDrawManOWarCore || u.drawKind == kDrawMiddleTurretB) {
    if (u.dropCount != 0) SpawnCoinRing(u.dropCount, 1, u.x, u.y);
    for (Decoration& d : decorations) {
      if (d.unit == slot) {
        d.kind = 0;
        d.image = 0;
        d.unit = -1;
      }
    }
    u.behaviour = kBehaviourShipDeath;
    u.timer = 120;
  }
  return 0;
}

void UpdateUnitWreck(int slot) {
  if (!IsSlot(slot)) return;  // a slot outside the table is left alone
  Unit& u = At(slot);
  if (u.timer % 3 == 0) SpawnSmokePuffOfKind(u.x, u.y, 0, 1);
  if (u.drawKind == kDrawTank) {
    u.vx *= 0.98;
    u.vy += 0.03;
  }
  if (RidesOnParent(u)) {
    if (const Unit* parent = ParentOf(u)) {
      u.vx = parent->vx;
      u.vy = parent->vy;
    }
  }
  u.x += u.vx;
  u.y += u.vy;
  u.timer -= 1;
  if (u.timer < 0) {
    SpawnExplosion(u.x, u.y, u.heading);
    if (u.dropCount != 0) SpawnCoinRing(u.dropCount, 1, u.x, u.y);
    ClearUnit(slot);
  }
}

}  // namespace game
