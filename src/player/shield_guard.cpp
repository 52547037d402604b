/*
 * Decides what an enemy shot, missile, laser or bash does against the player's shield unit 0 and
 * the machine, using the state shared through shield_units: the unit's circle, its steady and
 * parked flags, the push, the knock and the facing target. Unit 0 is parked, steady (at rest
 * beside its owner) or neither. In the last case its circle blocks, while a steady unit blocks
 * only what comes near and is knocked away, and a parked unit blocks nothing. The strike functions
 * damage units that the thrown unit touches. A unit's bashFlash marks it as already hit, at 1 by a
 * bash or sweep and at 2 by the thrust, until ClearEnemyBashFlags resets every unit.
 */
#include "player/shield_guard.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "enemies/fighters.h"
#include "enemies/markers.h"
#include "enemies/units.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/play_scene.h"
#include "frame/sound_table.h"
#include "kit/graphics.h"
#include "kit/sound.h"
#include "player/machine.h"
#include "player/shield_units.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/particles.h"
#include "world/vitals.h"

namespace game {

// Indexed by character: 150 for character 0 and 80 for any other.
const std::array<uint8_t, 2> shieldBladeDamage = {150, 80};

namespace {

void PlaySound(int handle) { kit::PlaySoundHandle(handle, 1, 1); }

// A running knock lasts 6 frames longer, up to 60.
void LengthenKnock() {
  // Only unit 0's knock is lengthened, and only while it runs; 57 becomes 60, and a timer of 0
  // stays 0.
  ShieldKnock& k = shieldKnock[0];
  if (k.timer == 0) return;
  int t = k.timer + 6;
  k.timer = static_cast<uint8_t>(t > 60 ? 60 : t);
}

bool InCircle(double x, double y) {
  const ShieldCircle& c = shieldCircles[0];
  return Distance(x, y, c.x, c.y) < c.radius;
}

// Shared by the missile and bash tests: `near` says whether the attacker reaches the player.
int TestArmedContact(double x, double y, bool near, double knockAngle) {
  // A parked unit never blocks; a steady one blocks only an attacker that is near, and the block
  // throws it off its owner. Otherwise the attacker's position inside the circle decides, and a
  // circle of radius 30 or less is also pushed away from the attacker, with strength 60 and the
  // -10 facing flag.
  if (shieldParked[0]) return near ? kShieldPlayerHit : kShieldNoContact;
  if (shieldSteady[0]) {
    if (!near) return kShieldNoContact;
    KnockShieldUnitAway(0, knockAngle);
    return kShieldBlocked;
  }
  if (InCircle(x, y)) {
    if (shieldCircles[0].radius <= 30.0) PushShieldUnit(60, x, y, -10.0);
    return kShieldBlocked;
  }
  return near ? kShieldPlayerHit : kShieldNoContact;
}

uint8_t BladeDamage() { return shieldBladeDamage[character == 0 ? 0 : 1]; }

bool Touchable(const Unit& e) { return e.alive != 0 && e.visible != 0; }

}  // namespace

// Any point more than 70 px off on either axis is rejected before the distance is computed.
int TestShieldCircle(double x, double y) {
  const ShieldCircle& c = shieldCircles[0];
  if (std::abs(int64_t{TruncToInt(x - c.x)}) > 70 || std::abs(int64_t{TruncToInt(y - c.y)}) > 70)
    return 0;
  if (!(Distance(x, y, c.x, c.y) < c.radius)) return 0;
  if (c.radius != 70.0) LengthenKnock();
  return 1;
}

int IsPointInShieldCircle(double x, double y) {
  if (shieldSteady[0] || shieldParked[0]) return 0;
  return InCircle(x, y) ? 1 : 0;
}

int TestShotVsPlayer(int radiusSquared, double x, double y, double angle) {
  // The checks run in order: invulnerability first, then the shield circle (only while the unit is
  // neither steady nor parked), then the hit radius. A radiusSquared of 400 means within 20 px.
  if (invulnerableTicks != 0) return kShieldNoContact;
  if (!shieldSteady[0] && !shieldParked[0] && TestShieldCircle(x, y)) return kShieldBlocked;
  double dx = x - playerX;
  double dy = y - playerY;
  if (!(dx * dx + dy * dy < radiusSquared)) return kShieldNoContact;
  // A steady, unparked unit takes the hit for the machine and is knocked away along the shot's
  // angle.
  if (shieldSteady[0] && !shieldParked[0]) {
    KnockShieldUnitAway(0, angle);
    return kShieldBlocked;
  }
  return kShieldPlayerHit;
}

int TestMissileVsShield(double x, double y, double angle, double closeness) {
  // Near means a squared distance below 256, that is within 16 px of the player.
  return TestArmedContact(x, y, closeness < 256.0, angle);
}

int IsShieldResting() { return shieldCircles[0].radius != 70.0 ? 1 : 0; }

int TestBashVsShield(double x, double y, double distance) {
  // A bash is near within 80 px; the knock direction is the angle from the player to the attacker.
  return TestArmedContact(x, y, distance < 80.0, AngleBetween(playerX, playerY, x, y));
}

int ResolveEnemyBash(double distance, double x, double y) {
  int result = TestBashVsShield(x, y, distance);
  if (result == kShieldPlayerHit) {
    // A hit damages the player at the attacker's position shifted by the camera and 400, 300. It
    // also starts 20 frames of knock-back at 30 per frame along the angle from the player to the
    // attacker.
    DamagePlayerByShot(TruncToInt(x - cameraX + 400), TruncToInt(y - cameraY + 300), 5);
    double a = AngleBetween(playerX, playerY, x, y);
    knockbackFrames = 20;
    knockbackVelX = 30.0 * std::cos(a);
    knockbackVelY = 30.0 * std::sin(a);
  } else if (result == kShieldBlocked) {
    // A block still costs 5 contact damage. It lights the guard glow unless the unit is parking,
    // and pushes the unit along the same angle.
    if (shieldUnitStates[0] != kShieldParking) shieldGlow[0] = 70;
    DamagePlayerByContact(5);
    PlaySound(seForceGuardHeavy);
    double a = AngleBetween(playerX, playerY, x, y);
    PushShieldUnitFrom(0, a);
    SpawnFragmentScatter(shieldCircles[0].x, shieldCircles[0].y, a, a);
  }
  return result;
}

int TryDeflectLaser(double x, double y, double angle) {
  // A parked unit never deflects and a steady one always does. Otherwise the beam deflects when
  // its line passes within 50 px of the circle's centre, a distance found as |sin(d - angle)|
  // times the distance to (x, y).
  if (shieldParked[0]) return 0;
  const ShieldCircle& c = shieldCircles[0];
  double d = AngleBetween(c.x, c.y, x, y);
  if (!shieldSteady[0]) {
    if (!(std::fabs(std::sin(d - angle)) * Distance(x, y, c.x, c.y) < 50.0)) return 0;
  }
  int side = SpawnFragmentScatter(c.x, c.y, d, angle);
  if (shieldUnitStates[0] != kShieldParking) shieldGlow[0] = 70;
  DamagePlayerByContact(5);
  PlaySound(seForceGuardHeavy);
  ShieldPush& p = shieldPush[0];
  // The scatter's returned side, multiplied by 1.2 rad, turns the push off the beam's direction. A
  // thrown unit's push lasts 1 frame instead of 80.
  double away = angle + 1.2 * side;
  p.vx += 120.0 * std::cos(away);
  p.vy += 120.0 * std::sin(away);
  p.timer = shieldUnitStates[0] == kShieldThrown ? 1 : 80;
  return 1;
}

void PushShieldUnit(int strength, double x, double y, double angle) {
  // The knock is lengthened even when strength is 0 and nothing else happens.
  LengthenKnock();
  if (strength == 0) return;
  ShieldPush& p = shieldPush[0];
  // A push landing while another runs counts 30%, truncated: 60 becomes 18.
  if (p.timer != 0) strength = TruncToInt(0.3 * strength);
  const ShieldCircle& c = shieldCircles[0];
  double d = AngleBetween(c.x, c.y, x, y);
  p.vx += strength * std::cos(d);
  p.vy += strength * std::sin(d);
  p.timer = 70;
  shieldTarget[0].hold = 60;
  // The unit turns to face opposite the given angle, or opposite the direction toward (x, y) when
  // the angle is -10, and holds that for 60 frames.
  shieldTarget[0].angle = (angle == -10.0 ? d : angle) + 3.1415926;
}

void PushShieldUnitFrom(int unit, double angle) {
  // The sound plays even when the unit number is out of range or the unit is thrown.
  PlaySound(seForceGuardHeavy);
  if (unit != 0 && unit != 1) return;
  // Unit 0's thrown state blocks the push for either unit.
  if (shieldUnitStates[0] == kShieldThrown) return;
  const size_t u = static_cast<size_t>(unit);
  shieldPush[u].vx += 120.0 * std::cos(angle);
  shieldPush[u].vy += 120.0 * std::sin(angle);
  shieldPush[u].timer = 80;
}

void KnockShieldUnitAway(int unit, double angle) {
  if (unit != 0 && unit != 1) return;
  const size_t u = static_cast<size_t>(unit);
  ShieldUnit& s = shieldUnits[u];
  // The unit is placed 60 px from its owner, opposite the incoming angle. It faces that way and
  // loses its steady state for the 80-frame knock.
  double a = angle + 3.1415926;
  double c = std::cos(a);
  double sn = std::sin(a);
  shieldKnock[u].dirX = c;
  shieldKnock[u].dirY = sn;
  s.x = s.ownerX + 60.0 * c;
  s.y = s.ownerY + 60.0 * sn;
  shieldKnock[u].timer = 80;
  shieldSteady[u] = 0;
  shieldTarget[u].angle = a;
  s.angle = a;
  // The handles stay in their slots: deleted handles draw nothing until new pictures replace them.
  kit::DeleteImage(shieldImages[u]);
  for (int image : shieldAfterimages[u]) kit::DeleteImage(image);
}

void BashEnemies(int unit) {
  if (unit != 0) return;
  const ShieldUnit& s = shieldUnits[0];
  const ShieldCircle& c = shieldCircles[0];
  for (int slot = 0; slot < kUnitCount; ++slot) {
    Unit& e = units[static_cast<size_t>(slot)];
    // A unit is bashed once, for 20 damage, while its circle overlaps unit 0's; bashFlash keeps it
    // from being hit again until the flags are cleared.
    if (!Touchable(e) || e.bashFlash != 0 || e.life <= 0) continue;
    if (!(Distance(e.x, e.y, c.x, c.y) < e.hitRadius + c.radius)) continue;
    e.bashFlash = 1;
    DamageUnitOrSection(slot, 20);
    PlaySound(seTuckle);
    double a = AngleBetween(s.x, s.y, e.x, e.y);
    SpawnMuzzleFlash(0, s.x, s.y, a);
    // Only units with drawKind below 60 are pushed; units whose deadState is above 96 get no
    // damage handling.
    if (e.drawKind < 60) PushUnit(slot, a);
    if (e.deadState <= 96) HandleEnemyDamage(slot);
  }
}

void ShieldSweepStrike(int frame) {
  // Frames 12 to 20 sweep the blade from angle - 0.6 to angle + 1.8 in steps of 0.3 rad. Later
  // frames hand over to the thrust and clear shieldBladeUsed.
  if (frame < 12) return;
  if (frame > 20) {
    ShieldThrustStrike(frame);
    shieldBladeUsed[0] = 0;
    return;
  }
  const ShieldUnit& s = shieldUnits[0];
  double b = s.angle - 0.6 + 0.3 * (frame - 12);
  double cb = std::cos(b);
  double sb = std::sin(b);
  double tipX = s.x + 90.0 * cb;
  double tipY = s.y + 90.0 * sb;
  for (int slot = 0; slot < kUnitCount; ++slot) {
    Unit& e = units[static_cast<size_t>(slot)];
    if (!Touchable(e) || e.bashFlash != 0) continue;
    // The blade is the segment from the unit to a tip 90 px out; a unit is touched within its
    // hitRadius + 20 of it.
    if (!(DistanceToSegment(e.x, e.y, tipX, tipY, s.x, s.y) < e.hitRadius + 20)) continue;
    // A unit with no life left is still flagged and sparks but takes no damage.
    if (e.life > 0) {
      DamageUnitOrSection(slot, BladeDamage());
      if (e.deadState <= 96) HandleEnemyDamage(slot);
    }
    e.bashFlash = 1;
    if (e.life > 0) PlaySound(seBrdHit);
    // Units under 50 px of radius spark at their edge facing the blade; larger ones spark at the
    // tip.
    if (e.hitRadius < 50) {
      SpawnHitSpark(1, e.x - e.hitRadius * cb, e.y - e.hitRadius * sb, b + 1.6);
    } else {
      SpawnHitSpark(1, tipX, tipY, b + 1.6);
    }
  }
}

void ShieldThrustStrike(int frame) {
  // Only character 1 thrusts, on frames 30 to 34. The thrust flags 2 and skips units at 2 or more,
  // so a unit already swept (flag 1) can still be hit once by it.
  if (character != 1 || frame < 30 || frame > 34) return;
  const ShieldUnit& s = shieldUnits[0];
  double ca = std::cos(s.angle);
  double sa = std::sin(s.angle);
  double tipX = s.x + 90.0 * ca;
  double tipY = s.y + 90.0 * sa;
  for (int slot = 0; slot < kUnitCount; ++slot) {
    Unit& e = units[static_cast<size_t>(slot)];
    if (!Touchable(e) || e.bashFlash >= 2 || e.life <= 0) continue;
    if (!(DistanceToSegment(e.x, e.y, tipX, tipY, s.x, s.y) < e.hitRadius + 20)) continue;
    DamageUnitOrSection(slot, BladeDamage());
    e.bashFlash = 2;
    if (e.life > 0) PlaySound(seBrdHit);
    if (e.hitRadius < 50) {
      SpawnHitSpark(1, e.x - 40.0 * ca, e.y - 40.0 * sa, s.angle);
    } else {
      SpawnHitSpark(1, s.x + 70.0 * ca, s.y + 70.0 * sa, s.angle);
    }
    if (e.deadState <= 96) HandleEnemyDamage(slot);
  }
}

void AimShieldThrust(int unit) {
  // Runs at shield frame 28, before the thrust window, and aims unit 0's target point 100 px along
  // its target angle.
  if (character != 1 || unit != 0 || shieldFrame[0] != 28) return;
  const ShieldUnit& s = shieldUnits[0];
  shieldTarget[0].x = s.x + 100.0 * std::cos(shieldTarget[0].angle);
  shieldTarget[0].y = s.y + 100.0 * std::sin(shieldTarget[0].angle);
}

void ClearEnemyBashFlags() {
  for (Unit& e : units) e.bashFlash = 0;
}

}  // namespace game
