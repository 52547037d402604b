/*
 * Keeps the table of shield records. AllocShieldState hands a free record, marked by owner -1, to
 * a unit slot, and AbsorbShieldDamage takes hits on that record's shield before the unit's life.
 * UpdateShieldRecords runs over the owned records, testing bash contact and then advancing the
 * effect counter. effectCounter works as a small script: 1 to 99 plays the pursuit burst, 150 and
 * up plays the bash flash, 231 to 248 fades out, and 0, 100 and 230 are resting points.
 */
#include "enemies/shield_bearers.h"

#include <cmath>
#include <cstddef>

#include "enemies/fighters.h"
#include "enemies/units.h"
#include "frame/frame_pacing.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/sound_table.h"
#include "kit/sound.h"
#include "player/machine.h"
#include "player/shield_guard.h"
#include "player/shield_units.h"
#include "world/effects.h"
#include "world/messages.h"
#include "world/particles.h"
#include "world/stage_scripts.h"
#include "world/vitals.h"

namespace game {

// A record belongs to the unit slot stored in owner; AllocShieldState takes only records whose
// owner is -1.
std::array<ShieldState, kShieldStateCount> shieldStates{};

namespace {

bool IsRecord(int index) { return index >= 0 && index < kShieldStateCount; }
bool IsSlot(int slot) { return slot >= 0 && slot < kUnitCount; }

ShieldState& Record(int index) { return shieldStates[static_cast<size_t>(index)]; }
Unit& At(int slot) { return units[static_cast<size_t>(slot)]; }

}  // namespace

void ResetShieldState(int index) {
  if (!IsRecord(index)) return;  // an index outside the table resets nothing
  ShieldState& s = Record(index);
  // effectCounter 1 puts the animation at the start of the pursuit burst, and turnSign 1 gives the
  // dodge roll its first direction.
  s = ShieldState{};
  s.effectCounter = 1;
  s.turnSign = 1;
  s.owner = -1;
}

int AllocShieldState(int slot) {
  if (!IsSlot(slot)) return -1;  // only a real unit slot can own a record
  for (int index = 0; index < kShieldStateCount; ++index) {
    // The first free record is taken; if all are owned the result is -1.
    if (Record(index).owner != -1) continue;
    ResetShieldState(index);
    ShieldState& s = Record(index);
    s.owner = slot;
    At(slot).shieldIndex = static_cast<int8_t>(index);
    s.missileArmour = 0;
    s.shieldHP = 0;
    s.manoeuvre = 1;
    return index;
  }
  return -1;
}

void AbsorbShieldDamage(int slot, int amount, double hitAngle) {
  if (!IsSlot(slot)) return;  // a slot outside the table takes nothing
  Unit& u = At(slot);
  // A unit whose record index lies outside the table takes the hit on its life.
  if (!IsRecord(u.shieldIndex)) {
    u.life = static_cast<int16_t>(u.life - amount);
    return;
  }
  ShieldState& s = Record(u.shieldIndex);
  // A shield at 0 or below passes the hit to life. Otherwise the shield takes four times the
  // damage, so 25 points cost 100 shield HP, and hitFlash 60 pauses regrowth.
  if (s.shieldHP <= 0) {
    u.life = static_cast<int16_t>(u.life - amount);
    return;
  }
  s.shieldHP -= 4 * amount;
  s.hitFlash = 60;
  // On a break, stagePhase1 counts it and shieldHP -700 starts the regrowth clock that
  // RunRivalBrain runs; a slot of class 11 also breaks its linked shield unit.
  if (s.shieldHP <= 0) {
    SpawnSmokeEffect(u.x, u.y);
    kit::PlaySoundHandle(seExpMid, 1, 1);
    stagePhase1 = static_cast<int8_t>(stagePhase1 + 1);
    s.shieldHP = -700;
    s.hitFlash = 0;
    if (u.slotClass == 11) BreakRivalShieldUnit(u.link);
    return;
  }
  // A hitAngle of 99 means no muzzle flash.
  if (hitAngle != 99.0) SpawnMuzzleFlash(1, u.x, u.y, hitAngle + kPi);
}

void UpdateShieldRecords() {
  for (int index = 0; index < kShieldStateCount; ++index) {
    int owner = Record(index).owner;
    if (owner == -1) continue;
    TestShieldContact(index, owner);
    AnimateShieldState(index);
  }
}

void TestShieldContact(int index, int slot) {
  if (!IsRecord(index) || !IsSlot(slot))
    return;  // a record whose owner is no real slot bashes nothing
  // Only records with bashArmed set test contact, and only during play.
  if (Record(index).bashArmed == 0 || playActive == 0) return;
  const Unit& u = At(slot);
  int r = ResolveEnemyBash(TruncToInt(Distance(u.x, u.y, playerX, playerY)), u.x, u.y);
  ApplyShieldBashOutcome(index, slot, r);
}

void ApplyShieldBashOutcome(int index, int slot, int r) {
  if (!IsRecord(index) || !IsSlot(slot)) return;
  ShieldState& s = Record(index);
  const Unit& u = At(slot);
  double a = AngleBetween(playerX, playerY, u.x, u.y);
  // a is the angle from the unit to the player. Result 2 knocks the unit away from the player;
  // result 1 disarms the bash and starts the bash flash at effectCounter 150 with a frame stretch.
  if (r == 2) {
    KnockBackBashedUnit(slot, 1, 0, a, a);
    SpawnHitSparkKind2(shieldUnits[0].x, shieldUnits[0].y, s.effectSpread + s.effectAngle - 1.4);
    // On stage 2, the first such knock-back after frame 1500 queues a message once.
    if (stageNumber == 2 && stageFrame > 1500 && stagePhase3 == 0) {
      stagePhase3 = 1;
      QueueRivalFirstBashMessage();
    }
  } else if (r == 1) {
    s.bashArmed = 0;
    s.effectCounter = 150;
    s.effectAngle = -a;
    s.effectAlpha = 100;
    s.effectShown = 1;
    s.effectSpread = 0.0;
    frameStretchRequest = 186;
    SpawnHitSparkKind2(playerX, playerY, -a - 1.4);
  }
}

void KnockBackBashedUnit(int slot, int flash, int toState4, double angle, double angle2) {
  if (!IsSlot(slot)) return;  // a slot outside the table is left alone
  Unit& u = At(slot);
  // The heading is angle2 plus π while aimAngle points along angle2, so the unit flies one way and
  // faces the other; the unit's record, if it has one, gets the bash flash state.
  u.heading = angle2 + kPi;
  u.aimAngle = angle2 + kTwoPi;
  u.state = 4;
  u.timer = 0;
  u.speed = 20.0;
  if (IsRecord(u.shieldIndex)) {
    ShieldState& s = Record(u.shieldIndex);
    s.manoeuvre = toState4 != 0 ? 4 : 1;
    s.trailFrames = 0;
    s.effectAngle = -angle;
    s.bashArmed = 0;
    s.effectCounter = 150;
    s.effectSpread = 0.0;
    s.effectAlpha = 100;
    s.effectShown = 1;
  }
  if (flash != 0) frameStretchRequest = 186;
}

void AnimateShieldState(int index) {
  if (!IsRecord(index)) return;
  ShieldState& s = Record(index);
  int n = s.effectCounter;
  if (n == 0 || n == 100 || n == 230)
    return;  // resting points: another routine moves the effect on
  // From 1 the count climbs to 100 and rests there. From 150 or 171 it runs up past 194, fades in
  // until alpha passes 120, and then counts from 231 to 248 and back to 0.
  n += 1;
  if (n > 230) {
    if (n > 248) {
      s.effectAlpha = 0;
      n = 0;
    }
    s.effectCounter = static_cast<uint8_t>(n);
    return;
  }
  if (n < 100) {
    // The burst at the start of a pursuit.
    if (n < 7) {
      // Steps 2 to 6 fade by 4 each, and steps 7 to 9 fade by 14 each.
      s.effectAlpha = static_cast<int8_t>(s.effectAlpha - 4);
    } else if (n <= 9) {
      s.effectAlpha = static_cast<int8_t>(s.effectAlpha - 14);
    }
    if (n >= 23 && n <= 37) {
      s.effectSpread += 0.3;
      // From step 33 the arc widens by a net 0.1 a step instead of 0.3.
      if (n >= 33) s.effectSpread -= 0.2;
    }
  } else {
    // The flash of a bash.
    if (n >= 151 && n <= 179) {
      s.effectSpread += 0.2;
      if (n >= 167) s.effectSpread -= 0.19;
      if (n >= 173) {
        s.effectAlpha = static_cast<int8_t>(s.effectAlpha - 8);
        s.effectShown = 0;
      }
      if (n == 179) n = 181;
    }
    if (n > 194) {
      // Past 194 the alpha climbs by 18 a step, or by 4 once above 96; passing 120 clears the
      // effect and pursuitDelay and jumps to 231.
      s.effectAlpha = static_cast<int8_t>(s.effectAlpha + (s.effectAlpha > 96 ? 4 : 18));
      if (s.effectAlpha > 120) {
        s.effectAlpha = 0;
        s.effectAngle = 0.0;
        s.pursuitDelay = 0;
        s.effectSpread = 0.0;
        n = 231;
      }
    }
    // The jump from 179 lands on 181, which already widens the arc on the same frame.
    if (n >= 181 && n <= 187) s.effectSpread += 0.05;
  }
  s.effectCounter = static_cast<uint8_t>(n);
}

void TickShieldBlinkFrame(int index) {
  if (!IsRecord(index)) return;
  ShieldState& s = Record(index);
  s.blinkFrame = static_cast<int8_t>(s.blinkFrame - 1);
  // With blinkHold 0 the frame cycles 7, 6, 5, 7 and never settles below 5; a held flare runs down
  // to 0 and stays there.
  if (s.blinkFrame < 5 && s.blinkHold == 0) s.blinkFrame = 7;
  if (s.blinkFrame < 0) s.blinkFrame = 0;
}

// Every global of this file back to its program-start value.
void ResetShieldBearersGlobals() { shieldStates.fill({}); }

}  // namespace game
