// Enemy weapons other than the homing missile: lead aim, aimed shots and tracers, flak, bullets,
// laser beams and the hub.
#include "enemies/enemy_weapons.h"

#include <cmath>
#include <cstddef>
#include <cstdio>

#include "enemies/enemy_missiles.h"
#include "enemies/fighters.h"
#include "enemies/units.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/reset_value.h"
#include "frame/sound_table.h"
#include "frontend/difficulty.h"
#include "frontend/pilot_select.h"
#include "kit/graphics.h"
#include "kit/sound.h"
#include "player/guns.h"
#include "player/machine.h"
#include "player/shield_guard.h"
#include "player/shield_units.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/particles.h"
#include "world/stage_scripts.h"
#include "world/terrain.h"
#include "world/vitals.h"
#include "world/zones.h"

namespace game {

// aimedShots and shotTracers share indices: FireAimedShot sets up the tracer in the slot it fills,
// and UpdateTracer starts a tracer's fade only once the shot in the same slot is inactive.
std::array<AimedShot, kAimedShotCount> aimedShots{};
// Next aimed-shot slot; FireAimedShot wraps it to 0 after the last slot and falls back to slot 0
// if it is ever out of range.
int32_t aimedShotRingIndex = 0;
std::array<ShotTracer, kAimedShotCount> shotTracers{};
std::array<FlakShell, kFlakCount> flakShells{};
uint8_t flakRingIndex = 0;
// A bullet slot is free while its kind is 0; bulletRingIndex is a uint8_t advanced with no
// explicit wrap, so it returns to 0 only by overflowing after 255.
std::array<EnemyBullet, kBulletCount> enemyBullets{};
uint8_t bulletRingIndex = 0;
// laserRingIndex is taken modulo kLaserCount before use, so any stored value still lands in range.
std::array<LaserBeam, kLaserCount> laserBeams{};
uint8_t laserRingIndex = 0;

// Image handles stay -1 until InitEnemyWeapons loads them with a nonzero load argument.
int aimedShotImage = -1;
int flakBurstImage = -1;
int flakShellImage = -1;
// laserStripImages is indexed by a beam's drawPhase, 0 to 2; laserImages holds four handles per
// colourKind, at 0 to 3 and 4 to 7.
std::array<int, 3> laserStripImages{-1, -1, -1};
std::array<int, 8> laserImages{-1, -1, -1, -1, -1, -1, -1, -1};

namespace {

// Flak and bullets move at these fixed speeds per tick unless a caller overwrites the velocity
// afterwards, as FireFlakWithSpeed and SpawnBulletWithSpeed do.
constexpr double kFlakSpeed = 6.6;
constexpr double kBulletSpeed = 8.25;
constexpr double kHalfPi = kPi / 2;

void PlaySe(int handle) { kit::PlaySoundHandle(handle, 1, 1); }

// Squared distance to the player, or 1e8 when either coordinate difference exceeds 10000.
double CappedPlayerDistanceSquared(double x, double y) {
  double dx = playerX - x;
  double dy = playerY - y;
  // The cap keeps the result within int range for UpdateFlak's TruncToInt, at most 2 * 10000
  // squared = 2e8, and 1e8 exceeds every threshold the callers test (250000, 2500, 400).
  if (std::fabs(dx) > 10000.0 || std::fabs(dy) > 10000.0) return 100000000.0;
  return dx * dx + dy * dy;
}

// World minus camera offset, converted through TruncToInt; projectiles cache the results in
// screenX/screenY for the damage calls.
int ScreenCoord(double world, double cam) { return TruncToInt(world - cam); }

// Screen-space box from -160 to 960 across and -200 to 800 down; flak outside it skips its
// on-screen checks, and an aimed shot outside it is deleted in DrawEnemyWeapons.
bool InsideWideMargin(int sx, int sy) { return sx >= -160 && sx <= 960 && sy >= -200 && sy <= 800; }

// Frames taken off the shot lead: 0 with no darkness, 1 up to 40, 2 above; any value at or below
// 40, negative ones included, gives 1.
int DarknessLeadTerm() {
  if (darkness == 0) return 0;
  return darkness <= 40 ? 1 : 2;
}

// Guards indexing into units for the two laser launchers.
bool ValidUnit(int slot) { return slot >= 0 && slot < kUnitCount; }

}  // namespace

// ---- lead aim ----

int EstimateInterceptFrames(double x, double y, double speed, double tx, double ty, double txNext,
                            double tyNext) {
  // Frames to intercept are the current distance over the closing rate, the target's per-frame
  // approach d - dNext plus the shot speed; for d 300, dNext 302 and speed 8 the rate is 6, so 300
  // / 6 + 0.5 = 50.5 truncates to 50. A rate of zero or below, or NaN, fails the test below and
  // gives 0.
  double d = Distance(x, y, tx, ty);
  double dNext = Distance(x, y, txNext, tyNext);
  double denominator = d - dNext + speed;
  if (!(denominator > 0.0)) return 0;
  // A target that barely falls behind gives a count beyond 32 bits: the conversion's INT32_MIN.
  return TruncToInt(d * 8.0 / denominator * 0.125 + 0.5);
}

double ComputeLeadAngle(int adjust, double x, double y, double speed) {
  // The predicted point is the player moved by playerMotion for n minus the darkness term minus
  // adjust frames; with n 0, no darkness and adjust 2 the factor is -2, so the aim falls behind
  // the player's motion.
  int n = EstimateInterceptFrames(x, y, speed, playerX, playerY, playerLeadX, playerLeadY);
  // The lead is counted in 64 bits: an estimate near INT32_MIN must not overflow.
  int64_t t = static_cast<int64_t>(n) - DarknessLeadTerm() - adjust;
  double td = static_cast<double>(t);
  return AngleBetween(playerX + playerMotionX * td, playerY + playerMotionY * td, x, y);
}

double ComputeShotLeadAngle(double x, double y) {
  // Shot lead uses adjust 2 at enemyShotSpeed, the same call FireLeadShot makes.
  return ComputeLeadAngle(2, x, y, enemyShotSpeed);
}

double ComputeFlakLeadAngle(int adjust, double x, double y, double speed) {
  // Flak lead has no darkness term; the estimate can still be near INT32_MIN, so the subtraction
  // is done in 64 bits here too.
  int n = EstimateInterceptFrames(x, y, speed, playerX, playerY, playerLeadX, playerLeadY);
  double t = static_cast<double>(static_cast<int64_t>(n) - adjust);
  double ax = playerX + playerMotionX * t;
  double ay = playerY + playerMotionY * t;
  // When the predicted point coincides with the shooter, 0 is returned instead of calling atan2 on
  // two zeros.
  if (ax - x == 0.0 && ay - y == 0.0) return 0.0;
  return std::atan2(ay - y, ax - x);
}

double ComputeLaserAim(int lead, double x, double y) {
  // Darkness shortens the beam's lead to 80 percent, truncated: a lead of 30 becomes 24, and a
  // lead of 1 becomes 0.
  if (darkness != 0) lead = TruncToInt(0.8 * lead);
  return AngleBetween(playerX + playerMotionX * lead, playerY + playerMotionY * lead, x, y);
}

// ---- aimed shots and tracers ----

void FireAimedShot(int32_t leadTicks, int32_t extraSpeed, int32_t withSound, double x, double y,
                   double angle) {
  if (!playActive) return;
  int i = aimedShotRingIndex;
  if (i < 0 || i >= kAimedShotCount) i = 0;
  // extraSpeed adds to the global enemyShotSpeed; the same speed drives the tracer.
  double speed = enemyShotSpeed + extraSpeed;
  AimedShot& s = aimedShots[static_cast<size_t>(i)];
  s.active = 1;
  s.angle = angle;
  s.vx = speed * std::cos(angle);
  s.vy = speed * std::sin(angle);
  // The shot starts leadTicks steps along its own velocity; with leadTicks 2 and speed 10 it
  // starts 20 units out from (x, y).
  s.x = x + leadTicks * s.vx;
  s.y = y + leadTicks * s.vy;
  if (withSound != 0) PlaySe(seEnemyTama);
  // The tracer is set before the index advances, so it takes the slot just filled.
  SetupTracer(i, s.x, s.y, angle, speed);
  aimedShotRingIndex = i + 1 >= kAimedShotCount ? 0 : i + 1;
}

void FireLeadShot(int32_t extraSpeed, double x, double y) {
  if (!playActive) return;
  double angle = ComputeLeadAngle(2, x, y, enemyShotSpeed);
  FireAimedShot(2, extraSpeed, 1, x, y, angle);
}

// Three shots on one lead angle, spawned 0, 2 and 4 steps out so they fly as a line; only the
// first plays a sound, and each takes the next ring slot.
void FireLeadShotTriple(double x, double y, int32_t extraSpeed) {
  if (!playActive) return;
  double angle = ComputeLeadAngle(2, x, y, enemyShotSpeed);
  FireAimedShot(0, extraSpeed, 1, x, y, angle);
  FireAimedShot(2, extraSpeed, 0, x, y, angle);
  FireAimedShot(4, extraSpeed, 0, x, y, angle);
}

void SetupTracer(int index, double x, double y, double angle, double speed) {
  if (index < 0 || index >= kAimedShotCount) return;
  ShotTracer& t = shotTracers[static_cast<size_t>(index)];
  // life times the tail's growth over 60 ticks; fade is the 24-tick fade-out that begins only
  // after the shot ends.
  t.life = 60;
  t.fade = 24;
  t.x = x;
  t.y = y;
  t.speed = speed;
  t.cosHeading = std::cos(angle);
  t.sinHeading = std::sin(angle);
  // 1.5707963 is a quarter turn, so cosSide/sinSide is perpendicular to the heading.
  t.cosSide = std::cos(angle + 1.5707963);
  t.sinSide = std::sin(angle + 1.5707963);
  // The tail corners sit 40 units behind the tip and 10 to each side, a base 20 wide.
  double rearX = x - 40.0 * t.cosHeading;
  double rearY = y - 40.0 * t.sinHeading;
  t.tailLeftX = rearX - 10.0 * t.cosSide;
  t.tailLeftY = rearY - 10.0 * t.sinSide;
  t.tailRightX = rearX + 10.0 * t.cosSide;
  t.tailRightY = rearY + 10.0 * t.sinSide;
}

void ResetTracers() { shotTracers.fill(ShotTracer{}); }

void UpdateTracer(int index) {
  ShotTracer& t = shotTracers[static_cast<size_t>(index)];
  if (t.fade == 0) return;
  if (!aimedShots[static_cast<size_t>(index)].active) {
    t.fade = static_cast<uint8_t>(t.fade - 1);
    // fade is decremented first, so sparks come for 11 ticks, while fade is 23 down to 13.
    if (t.fade > 12) SpawnSparkWithGraphic(t.fade * 2, trailImages[2], t.x, t.y);
  }
  if (t.life != 0) t.life = static_cast<uint8_t>(t.life - 1);
  // While life is still nonzero the tail moves 5 per tick and the tip moves at speed, so the
  // tracer stretches by speed - 5 a tick; once life reaches 0 both move together and the length
  // stays fixed.
  double tail = t.life > 0 ? 5.0 : t.speed;
  t.tailLeftX += tail * t.cosHeading;
  t.tailLeftY += tail * t.sinHeading;
  t.tailRightX += tail * t.cosHeading;
  t.tailRightY += tail * t.sinHeading;
  t.x += t.speed * t.cosHeading;
  t.y += t.speed * t.sinHeading;
}

void DrawTracer(int index, double camLeft, double camTop) {
  const ShotTracer& t = shotTracers[static_cast<size_t>(index)];
  if (t.fade == 0) return;
  // Blend strength is fade * 4: 96 at a full fade of 24, down to 4.
  kit::SetBlendMode(2, t.fade * 4);
  int tipX = ScreenCoord(t.x, camLeft);
  int tipY = ScreenCoord(t.y, camTop);
  // The tip is passed twice, so the quad draws as a triangle from the two tail corners to the tip.
  DrawQuadImageZoomed(ScreenCoord(t.tailLeftX, camLeft), ScreenCoord(t.tailLeftY, camTop),
                      ScreenCoord(t.tailRightX, camLeft), ScreenCoord(t.tailRightY, camTop), tipX,
                      tipY, tipX, tipY, trailImages[2]);
  kit::SetBlendMode(0, 0);
}

void ApplyAimedShotHit(int index, int result) {
  AimedShot& s = aimedShots[static_cast<size_t>(index)];
  // result 1 damages through the shot's cached screen position; result 2 is charged as contact,
  // with sparks toward shieldUnits[0]; any other value leaves the shot flying.
  if (result == 1) {
    s.active = 0;
    DamagePlayerByShot(s.screenX, s.screenY, kHitAimedShot);
  } else if (result == 2) {
    s.active = 0;
    DamagePlayerByContact(kHitAimedShot);
    SpawnDamageSparks(s.x, s.y, shieldUnits[0].x, shieldUnits[0].y);
  }
}

void UpdateAimedShot(int index) {
  AimedShot& s = aimedShots[static_cast<size_t>(index)];
  s.x += s.vx;
  s.y += s.vy;
  ApplyAimedShotHit(index, TestShotVsPlayer(100, s.x, s.y, s.angle));
  // HitObjectsAt runs after the player test and clears the whole record on a hit.
  if (HitObjectsAt(1, 1, s.x, s.y)) s = AimedShot{};
}

// ---- flak ----

namespace {

// Fuse of a new shell from an intercept estimate: n - 8, never below 20, counted without overflow.
int32_t FlakFuseFromEstimate(int n) {
  // For n 50 the fuse is 42; n 10 and an INT32_MIN estimate both give 20.
  int64_t f = static_cast<int64_t>(n) - 8;
  return f < 20 ? 20 : static_cast<int32_t>(f);
}

void PlayFlakIfNear(double x, double y) {
  // 250000 is 500 squared, so the sound plays only within 500 units.
  if (CappedPlayerDistanceSquared(x, y) < 250000.0) PlaySe(seFlak);
}

}  // namespace

double FireFlakAtPlayer(double x, double y) {
  if (!playActive) return 0.0;
  int n = EstimateInterceptFrames(x, y, kFlakSpeed, playerX, playerY, playerLeadX, playerLeadY);
  // The lead and the fuse both take 8 off the estimate, matching the 8 steps the shell starts
  // ahead of (x, y).
  double lead = static_cast<double>(static_cast<int64_t>(n) - 8);
  double ax = playerX + playerMotionX * lead;
  double ay = playerY + playerMotionY * lead;
  double angle = (ax - x == 0.0 && ay - y == 0.0) ? 0.0 : std::atan2(ay - y, ax - x);
  FlakShell& f = flakShells[static_cast<size_t>(flakRingIndex % kFlakCount)];
  f.fuse = FlakFuseFromEstimate(n);
  f.angle = angle;
  // Only this launcher sets proximityFuse; UpdateFlak runs the proximity check only on shells that
  // have it and are on screen.
  f.proximityFuse = 1;
  f.state = 1;
  f.vx = kFlakSpeed * std::cos(angle);
  f.vy = kFlakSpeed * std::sin(angle);
  f.x = x + 8.0 * f.vx;
  f.y = y + 8.0 * f.vy;
  PlayFlakIfNear(f.x, f.y);
  flakRingIndex = static_cast<uint8_t>(flakRingIndex + 1 >= kFlakCount ? 0 : flakRingIndex + 1);
  // The computed aim is returned to the caller.
  return angle;
}

// Returns the slot so callers can adjust the shell; onScreen starts at 1 so the first UpdateFlak
// tick runs the on-screen checks before DrawFlak has recomputed it.
int SpawnFlak(int32_t fuse, int32_t leadTicks, double x, double y, double angle) {
  int i = flakRingIndex % kFlakCount;
  FlakShell& f = flakShells[static_cast<size_t>(i)];
  // Fuses below 20 are raised to 20.
  f.fuse = fuse < 20 ? 20 : fuse;
  f.state = 1;
  f.onScreen = 1;
  f.angle = angle;
  f.vx = kFlakSpeed * std::cos(angle);
  f.vy = kFlakSpeed * std::sin(angle);
  f.x = x + leadTicks * f.vx;
  f.y = y + leadTicks * f.vy;
  flakRingIndex = static_cast<uint8_t>(i + 1 >= kFlakCount ? 0 : i + 1);
  return i;
}

void FireFlakLead(double x, double y, double angle) {
  if (!playActive) return;
  int n = EstimateInterceptFrames(x, y, kFlakSpeed, playerX, playerY, playerLeadX, playerLeadY);
  // The caller's angle is used as is; only the fuse comes from the intercept estimate, 8 short as
  // in FireFlakAtPlayer.
  int i = SpawnFlak(FlakFuseFromEstimate(n), 8, x, y, angle);
  const FlakShell& f = flakShells[static_cast<size_t>(i)];
  PlayFlakIfNear(f.x, f.y);
}

void FireFlakWithSpeed(double x, double y, double angle, double speed) {
  if (!playActive) return;
  // Fixed fuse 42 with the shell at the muzzle (leadTicks 0); the velocity is then replaced with
  // the caller's speed.
  int i = SpawnFlak(42, 0, x, y, angle);
  FlakShell& f = flakShells[static_cast<size_t>(i)];
  f.vx = speed * std::cos(angle);
  f.vy = speed * std::sin(angle);
}

int CheckFlakDirectHit(int index) {
  FlakShell& f = flakShells[static_cast<size_t>(index)];
  // A bursting shell, state 2, can no longer hit directly.
  if (f.state == 2) return 0;
  if (!IsPointInShieldCircle(f.x, f.y)) return 0;
  // A direct hit turns the shell into a 30-tick burst, damages by contact, and pushes the shield
  // unit unless the first shield circle's radius is exactly 70.
  f.fuse = 30;
  f.state = 2;
  DamagePlayerByContact(kHitFlak);
  SpawnDamageSparks(f.x, f.y, shieldUnits[0].x, shieldUnits[0].y);
  if (shieldCircles[0].radius != 70.0) PushShieldUnit(40, f.x, f.y, f.angle);
  return 1;
}

void CheckFlakProximity(int index) {
  if (CheckFlakDirectHit(index)) return;
  FlakShell& f = flakShells[static_cast<size_t>(index)];
  // Trigger radius is 20 units (400) when darkness is above 40, else 50 units (2500).
  double limit = darkness > 40 ? 400.0 : 2500.0;
  if (CappedPlayerDistanceSquared(f.x, f.y) < limit) {
    // A fuse of 1 reaches 0 at UpdateFlak's decrement this same tick, so the shell bursts now.
    f.fuse = 1;
  } else {
    // Adding 1 cancels UpdateFlak's decrement: an armed shell on screen keeps its fuse and bursts
    // only near the player or on a direct hit.
    f.fuse += 1;
  }
}

void ApplyFlakBurstHit(int index, int result) {
  FlakShell& f = flakShells[static_cast<size_t>(index)];
  // result 1 damages through the cached screen position and starts a 60, 20 knockback along
  // AngleBetween of player and shell; result 2 is the shield case, handled as in
  // CheckFlakDirectHit.
  if (result == 1) {
    DamagePlayerByShot(f.screenX, f.screenY, kHitFlak);
    StartKnockback(60, 20, AngleBetween(playerX, playerY, f.x, f.y));
  } else if (result == 2) {
    DamagePlayerByContact(kHitFlak);
    SpawnDamageSparks(f.x, f.y, shieldUnits[0].x, shieldUnits[0].y);
    if (shieldCircles[0].radius != 70.0) PushShieldUnit(40, f.x, f.y, f.angle);
  }
}

void UpdateFlak() {
  for (int i = 0; i < kFlakCount; ++i) {
    FlakShell& f = flakShells[static_cast<size_t>(i)];
    // state 1 is a flying shell, state 2 a 30-tick burst, anything else a free slot.
    if (f.state == 1) {
      if (f.onScreen) {
        // Puffs are spawned at the position before this tick's move.
        SpawnShotPuffPair(f.x - f.vx, f.y - f.vy);
        if (f.proximityFuse) CheckFlakProximity(i);
      }
      f.fuse -= 1;
      f.x += f.vx;
      f.y += f.vy;
      // Sound bands by squared distance: beyond 500 none, beyond 200 seFlak2, beyond 80 seFlak3,
      // else seFlak; a burst 300 away gives 90000 and plays seFlak2.
      if (f.fuse == 0) {
        int d2 = TruncToInt(CappedPlayerDistanceSquared(f.x, f.y));
        if (d2 <= 250000) {
          if (d2 > 40000) {
            PlaySe(seFlak2);
          } else if (d2 > 6400) {
            PlaySe(seFlak3);
          } else {
            PlaySe(seFlak);
          }
        }
        f.fuse = 30;
        f.state = 2;
        // The burst damage test runs only for shells marked on screen, but HitDefendedObject runs
        // for every burst.
        if (f.onScreen) ApplyFlakBurstHit(i, TestShotVsPlayer(4900, f.x, f.y, f.angle));
        HitDefendedObject(f.x, f.y);
      } else {
        // A shell that has not burst is tested for a direct hit again at its new position.
        CheckFlakDirectHit(i);
      }
    } else if (f.state == 2) {
      f.fuse -= 1;
      // The record is cleared once the burst has counted down.
      if (f.fuse < 1) f = FlakShell{};
    }
  }
}

void DrawFlak(double camLeft, double camTop) {
  for (FlakShell& f : flakShells) {
    if (f.state != 1 && f.state != 2) continue;
    // The screen position and onScreen computed here drive UpdateFlak's checks on the next tick.
    f.screenX = ScreenCoord(f.x, camLeft);
    f.screenY = ScreenCoord(f.y, camTop);
    f.onScreen = InsideWideMargin(f.screenX, f.screenY) ? 1 : 0;
    if (!f.onScreen) continue;
    if (f.state == 1) {
      DrawImageRotatedPivotZoomed(f.screenX, f.screenY, 46, 15, flakShellImage, 1, 0, 1.0, f.angle);
    } else {
      // Burst alpha is fuse squared over 4, 225 at fuse 30 and 25 at fuse 10; the zoom is 1.5 at
      // fuse 30 and grows 0.015 per tick after.
      kit::SetBlendMode(1, TruncToInt(f.fuse * f.fuse * 0.25));
      DrawImageRotatedPivotZoomed(f.screenX, f.screenY, 30, 30, flakBurstImage, 1, 0,
                                  1.5 + 0.015 * (30 - f.fuse), 0.0);
      kit::SetBlendMode(0, 0);
    }
  }
}

// ---- bullets ----

void SpawnBullet(int lifeMode, int leadTicks, double x, double y, double angle) {
  int i = bulletRingIndex;
  EnemyBullet& b = enemyBullets[static_cast<size_t>(i)];
  // lifeMode 0 lives 96 ticks, any other mode 36.
  b.life = lifeMode == 0 ? 96 : 36;
  // Slots 3, 7, 11 and so on give kind 2, the rest kind 1; kind plus 2 is the damage code in
  // ApplyBulletHit.
  b.kind = i % 4 == 3 ? 2 : 1;
  // lifeMode 1 spreads by slot: 0.02 * (i % 3 - 1) plus 0.003 * (i % 9 - 5); slot 0 turns by
  // -0.035 rad and slot 7 by 0.006.
  if (lifeMode == 1) angle += 0.02 * (i % 3 - 1) + 0.003 * (i % 9 - 5);
  b.angle = angle;
  b.vx = kBulletSpeed * std::cos(angle);
  b.vy = kBulletSpeed * std::sin(angle);
  b.x = x + leadTicks * b.vx;
  b.y = y + leadTicks * b.vy;
  bulletRingIndex = static_cast<uint8_t>(bulletRingIndex + 1);
}

void SpawnBulletWithSpeed(int lifeMode, double extraSpeed, double x, double y, double angle) {
  // The slot is read before SpawnBullet advances the ring, so the record just filled is the one
  // adjusted.
  int i = bulletRingIndex;
  SpawnBullet(lifeMode, 2, x, y, angle);
  EnemyBullet& b = enemyBullets[static_cast<size_t>(i)];
  double speed = kBulletSpeed + extraSpeed;
  // b.angle keeps the lifeMode 1 spread at the new speed, and the bullet again starts 2 steps out.
  b.vx = speed * std::cos(b.angle);
  b.vy = speed * std::sin(b.angle);
  b.x = x + 2.0 * b.vx;
  b.y = y + 2.0 * b.vy;
}

void ClearBullet(int index) {
  if (index < 0 || index >= kBulletCount) return;
  enemyBullets[static_cast<size_t>(index)] = EnemyBullet{};
}

void ClearBulletsInRadius(double radius, double x, double y) {
  for (EnemyBullet& b : enemyBullets) {
    // kind 0 marks a free slot, so free records are skipped.
    if (b.kind != 0 && Distance(b.x, b.y, x, y) < radius) b = EnemyBullet{};
  }
}

// Returns 1 and frees the bullet when the result is 1 or 2; otherwise 0, and the bullet flies on.
int ApplyBulletHit(int index, int result) {
  EnemyBullet& b = enemyBullets[static_cast<size_t>(index)];
  if (result == 1) {
    DamagePlayerByShot(b.screenX, b.screenY, b.kind + 2);
  } else if (result == 2) {
    SpawnImpactSparks(b.x, b.y);
    DamagePlayerByContact(b.kind + 2);
  } else {
    return 0;
  }
  b = EnemyBullet{};
  return 1;
}

void CheckBulletHit(int index) {
  EnemyBullet& b = enemyBullets[static_cast<size_t>(index)];
  // A bullet stopped by an object is freed before the player test, so it cannot also hit the
  // player.
  if (HitObjectsAt(0, 0, b.x, b.y)) {
    b = EnemyBullet{};
    return;
  }
  ApplyBulletHit(index, TestShotVsPlayer(49, b.x, b.y, b.angle));
}

void UpdateBullets() {
  for (int i = 0; i < kBulletCount; ++i) {
    EnemyBullet& b = enemyBullets[static_cast<size_t>(i)];
    if (b.kind == 0) continue;
    b.x += b.vx;
    b.y += b.vy;
    CheckBulletHit(i);
    // The hit check may have freed the record, so kind is read again before the life countdown.
    if (b.kind == 0) continue;
    b.life -= 1;
    if (b.life <= 0) b = EnemyBullet{};
  }
}

void DrawBullets(double camLeft, double camTop) {
  for (EnemyBullet& b : enemyBullets) {
    if (b.kind == 0) continue;
    b.screenX = ScreenCoord(b.x, camLeft);
    b.screenY = ScreenCoord(b.y, camTop);
    // Every live bullet is drawn with no screen cull; the cached screen position feeds
    // DamagePlayerByShot.
    DrawImageRotatedPivotZoomed(b.screenX, b.screenY, 22, 16, effectImages[26], 1, 0, 1.0, b.angle);
  }
}

// ---- lasers ----

void FireLaser(int slot, int muzzleDistance, double angle) {
  if (!playActive || !ValidUnit(slot)) return;
  int i = laserRingIndex % kLaserCount;
  LaserBeam& l = laserBeams[static_cast<size_t>(i)];
  const Unit& u = units[static_cast<size_t>(slot)];
  l.owner = static_cast<uint8_t>(slot);
  // Mode 1 is a fixed-angle beam of colourKind 0 lasting 110 ticks; the muzzle sits muzzleDistance
  // along the angle from the owner.
  l.mode = 1;
  l.colourKind = 0;
  // muzzleDistance is stored as uint8_t, so only 0 to 255 keeps its value.
  l.muzzleDistance = static_cast<uint8_t>(muzzleDistance);
  l.timer = 110;
  l.angle = angle;
  l.muzzleX = u.x + l.muzzleDistance * std::cos(angle);
  l.muzzleY = u.y + l.muzzleDistance * std::sin(angle);
  laserRingIndex = static_cast<uint8_t>(i + 1 >= kLaserCount ? 0 : i + 1);
}

void FireTrackingLaser(int slot) {
  if (!playActive || !ValidUnit(slot)) return;
  int i = laserRingIndex % kLaserCount;
  LaserBeam& l = laserBeams[static_cast<size_t>(i)];
  const Unit& u = units[static_cast<size_t>(slot)];
  l.owner = static_cast<uint8_t>(slot);
  // Mode 2 lasts 170 ticks with colourKind 1; its angle is left as is because UpdateLaser copies
  // the owner's aimAngle each tick.
  l.mode = 2;
  l.colourKind = 1;
  l.muzzleDistance = 0;
  l.timer = 170;
  l.muzzleX = u.x;
  l.muzzleY = u.y;
  laserRingIndex = static_cast<uint8_t>(i + 1 >= kLaserCount ? 0 : i + 1);
}

void ClearLaser(int index) {
  if (index < 0 || index >= kLaserCount) return;
  LaserBeam& l = laserBeams[static_cast<size_t>(index)];
  l = LaserBeam{};
  // 99 lies outside the 0 to 2 that ComputeLaserVisibility returns, so a cleared slot matches
  // neither branch in CheckLaserHitsPlayer or DrawLasers.
  l.visibility = 99;
}

void ResetLasers() {
  laserRingIndex = 0;
  // Every slot goes through ClearLaser, so each starts with visibility 99 rather than a default
  // record's value.
  for (int i = 0; i < kLaserCount; ++i) ClearLaser(i);
}

int ComputeLaserVisibility(int row) {
  LaserBeam& l = laserBeams[static_cast<size_t>(row)];
  int d = TruncToInt(Distance(cameraX, cameraY, l.muzzleX, l.muzzleY));
  // 2 when the camera is within 600 of the muzzle.
  if (d < 600) return 2;
  double c = std::cos(l.angle);
  double s = std::sin(l.angle);
  int o = DistanceToSegment(cameraX, cameraY, l.muzzleX, l.muzzleY, l.muzzleX + 15000.0 * c,
                            l.muzzleY + 15000.0 * s);
  // Otherwise the camera's distance to a 15000-long stretch of the beam decides; beyond 600 gives
  // 0.
  if (o > 600) return 0;
  double toCamera = AngleBetween(cameraX, cameraY, l.muzzleX, l.muzzleY);
  // The near point steps o units from the camera along one of the beam's normals, picked by the
  // sign of AngleDifference between the beam and the camera's bearing; DrawLasers anchors
  // visibility-1 beams there.
  double b = AngleDifference(l.angle, toCamera) < 0.0 ? l.angle + kHalfPi : l.angle - kHalfPi;
  l.nearX = cameraX + o * std::cos(b);
  l.nearY = cameraY + o * std::sin(b);
  return 1;
}

void StrikePlayerWithLaser(int row) {
  const LaserBeam& l = laserBeams[static_cast<size_t>(row)];
  double angle = l.angle;
  int side = SpawnFragmentScatter(playerX, playerY, angle,
                                  AngleBetween(playerX, playerY, l.muzzleX, l.muzzleY));
  // Damage uses the player's screen position, then 20 frames of knockback at 12 per frame along
  // the beam angle turned by side * 1.2 rad.
  DamagePlayerByShot(playerScreenX, playerScreenY, kHitLaser);
  knockbackFrames = 20;
  knockbackVelX = 12.0 * std::cos(angle + side * 1.2);
  knockbackVelY = 12.0 * std::sin(angle + side * 1.2);
}

void CheckLaserHitsPlayer(int row) {
  const LaserBeam& l = laserBeams[static_cast<size_t>(row)];
  double c = std::cos(l.angle);
  double s = std::sin(l.angle);
  int ax, ay, bx, by;
  // Near the muzzle the tested segment starts at the muzzle; farther off it spans 1000 each way
  // around the beam point as far from the muzzle as the camera is.
  if (l.visibility == 2) {
    ax = TruncToInt(l.muzzleX);
    ay = TruncToInt(l.muzzleY);
    bx = TruncToInt(l.muzzleX + 800.0 * c);
    by = TruncToInt(l.muzzleY + 600.0 * s);
  } else if (l.visibility == 1) {
    int along = TruncToInt(Distance(cameraX, cameraY, l.muzzleX, l.muzzleY));
    double cx = l.muzzleX + along * c;
    double cy = l.muzzleY + along * s;
    ax = TruncToInt(cx - 1000.0 * c);
    ay = TruncToInt(cy - 1000.0 * s);
    bx = TruncToInt(cx + 1000.0 * c);
    by = TruncToInt(cy + 1000.0 * s);
  } else {
    return;
  }
  int d = DistanceToSegment(playerX, playerY, ax, ay, bx, by);
  // Within 150 the screen flashes with strength 150 - d; within 50 the beam strikes unless
  // TryDeflectLaser returns true.
  if (d < 150) StartScreenFlash(150 - d, l.colourKind);
  if (d < 50 && !TryDeflectLaser(l.muzzleX, l.muzzleY, l.angle)) StrikePlayerWithLaser(row);
}

int UpdateLaser(int row) {
  LaserBeam& l = laserBeams[static_cast<size_t>(row)];
  if (l.mode == 0) return 0;
  // The timer counts down from 110 or 170, so the first update sees 109 or 169.
  l.timer -= 1;
  // A beam cleared here is gone for good this tick: nothing below may run on the freed record.
  if (l.timer <= 0) {
    ClearLaser(row);
    return 0;
  }
  // An owner outside the unit table counts as gone.
  if (l.owner >= kUnitCount || units[l.owner].life <= 0) {
    ClearLaser(row);
    return 0;
  }
  const Unit& owner = units[l.owner];
  // Tracking beams follow the owner's aimAngle each tick; the muzzle follows the owner in both
  // modes.
  if (l.mode == 2) l.angle = owner.aimAngle;
  // Alpha rises 3 per tick while below 155; from 0 it stops at 156 after 52 ticks.
  if (l.alpha < 155) l.alpha = static_cast<uint8_t>(l.alpha + 3);
  double c = std::cos(l.angle);
  double s = std::sin(l.angle);
  l.muzzleX = owner.x + l.muzzleDistance * c;
  l.muzzleY = owner.y + l.muzzleDistance * s;
  l.visibility = static_cast<uint8_t>(ComputeLaserVisibility(row));
  int t = l.timer;
  // Over the last 15 ticks alpha falls 14 a tick from the 255 set during ticks 16 to 19, but only
  // 11 once below 155, where the fade-in step adds 3 back; it ends at 66 on tick 1 and never
  // wraps.
  if (t <= 15) l.alpha = static_cast<uint8_t>(l.alpha - 14);
  // Ticks 19 to 16 are the firing phase: full alpha, drawPhase 2, and an impact near the muzzle
  // when close; the hit test and the return of 1 happen once, at 19, and only if the beam is
  // visible.
  if (t >= 16 && t <= 19) {
    l.drawPhase = 2;
    l.alpha = 255;
    if (l.visibility == 2) SpawnLaserImpact(l.muzzleX + 40.0 * c, l.muzzleY + 40.0 * s);
    if (t == 19 && l.visibility != 0) {
      CheckLaserHitsPlayer(row);
      return 1;
    }
  } else {
    // Ticks 15 and 14 use drawPhase 1; every other tick outside the firing phase uses 0.
    l.drawPhase = (t == 15 || t == 14) ? 1 : 0;
  }
  // Charge effects run until tick 70, only with the camera near the muzzle.
  if (t >= 70 && l.visibility == 2)
    SpawnLaserCharge(row, l.colourKind, l.muzzleX, l.muzzleY, l.angle);
  return 0;
}

namespace {

// Brightness of a tracking beam's tint, scaled down while a screen fade runs.
void SetTrackingTint(int r, int g, int b) {
  if (fadeLevel != 0) {
    // With fadeLevel 30 a channel of 255 becomes 255 * 70 / 100 = 178.
    r = r * (100 - fadeLevel) / 100;
    g = g * (100 - fadeLevel) / 100;
    b = b * (100 - fadeLevel) / 100;
  }
  kit::SetDrawBrightness(r, g, b);
}

}  // namespace

void DrawLasers(double camLeft, double camTop) {
  for (LaserBeam& l : laserBeams) {
    // A freed beam is never drawn, whatever its visibility byte holds.
    if (l.mode == 0) continue;
    if (l.visibility != 1 && l.visibility != 2) continue;
    int pivotX;
    // A far beam is anchored at its near point with pivot 600, a near one at the muzzle with pivot
    // -40; pivotY is 50 while firing, else 25.
    if (l.visibility == 1) {
      l.screenX = ScreenCoord(l.nearX, camLeft);
      l.screenY = ScreenCoord(l.nearY, camTop);
      pivotX = 600;
    } else {
      l.screenX = ScreenCoord(l.muzzleX, camLeft);
      l.screenY = ScreenCoord(l.muzzleY, camTop);
      pivotX = -40;
    }
    int pivotY = l.drawPhase == 2 ? 50 : 25;
    kit::SetBlendMode(1, l.alpha);
    // Tracking beams are tinted for the strip and dashes and set back to white afterwards.
    if (l.mode == 2) SetTrackingTint(255, 150, 150);
    int strip = l.drawPhase < 3 ? laserStripImages[l.drawPhase] : -1;
    DrawImageRotatedPivotZoomed(l.screenX, l.screenY, pivotX, pivotY, strip, 1, 0, 1.0, l.angle);
    // Two rows of four 18-pixel dashes scroll 20 units a tick through a 1200-long cycle mapped to
    // -600 to 599; with timer above 20 the sum is at least -75 + 420, so % never sees a negative
    // value.
    if (l.timer > 20) {
      kit::SetBlendMode(1, TruncToInt(l.alpha * 0.3));
      // The row at perpendicular offset -12 runs from base -75, the one at +12 from base +75.
      static constexpr int kRowOffset[2] = {-12, 12};
      static constexpr int kRowBase[2] = {-75, 75};
      for (int r = 0; r < 2; ++r) {
        for (int k = 0; k < 4; ++k) {
          // Example: base -75, k 0, timer 100 gives (1925 % 1200) - 600 = 125.
          int s = ((kRowBase[r] + 300 * k + 20 * l.timer) % 1200) - 600;
          // For a beam near the muzzle only dashes starting at negative offsets are drawn.
          if (l.visibility == 2 && s >= 0) continue;
          for (int p = s; p <= s + 17; ++p) {
            DrawImageRotatedPivotZoomed(l.screenX, l.screenY, p, kRowOffset[r], whitePixelImage, 1,
                                        0, 1.0, l.angle);
          }
        }
      }
    }
    kit::SetBlendMode(0, 0);
    if (l.mode == 2) SetTrackingTint(255, 255, 255);
    if (l.visibility == 2) {
      // colourKind 0 uses laserImages 0 to 2 and 1 uses 4 to 6; any other colourKind skips the
      // flare.
      int base = 4 * l.colourKind;
      if (base < 0 || base > 4) continue;
      // The flare follows drawPhase: base at zoom 2 while firing, base + 1 on ticks 15 and 14,
      // base + 2 otherwise.
      if (l.drawPhase == 2) {
        DrawImageRotatedPivotZoomed(l.screenX, l.screenY, 20, 60,
                                    laserImages[static_cast<size_t>(base)], 1, 0, 2.0, l.angle);
      } else if (l.drawPhase == 1) {
        DrawImageRotatedPivotZoomed(l.screenX, l.screenY, -15, 60,
                                    laserImages[static_cast<size_t>(base + 1)], 1, 0, 1.0, l.angle);
      } else {
        DrawImageRotatedPivotZoomed(l.screenX, l.screenY, -15, 25,
                                    laserImages[static_cast<size_t>(base + 2)], 1, 0, 1.0, l.angle);
      }
    }
  }
}

// ---- the hub ----

void UpdateEnemyWeapons() {
  // Each tick runs flak, bullets, lasers, then aimed shots and tracers.
  UpdateFlak();
  UpdateBullets();
  int fired = 0;
  for (int row = 0; row < kLaserCount; ++row) fired += UpdateLaser(row);
  // seMainGun plays once per tick, however many beams fired.
  if (fired != 0) PlaySe(seMainGun);
  for (int i = 0; i < kAimedShotCount; ++i) {
    if (aimedShots[static_cast<size_t>(i)].active) UpdateAimedShot(i);
    // Tracers update for every slot, active shot or not, so they keep fading after their shot
    // ends.
    UpdateTracer(i);
  }
}

void DrawEnemyWeapons(double camLeft, double camTop) {
  // Lasers are drawn before the darkness dimming set below.
  DrawLasers(camLeft, camTop);
  if (darkness != 0) {
    // Brightness falls 3 per darkness step, 195 at darkness 20, and stays at 90 from 55 up; it
    // also covers the missiles drawn at the end.
    int v = darkness <= 55 ? 255 - 3 * darkness : 255 - 165;
    kit::SetDrawBrightness(v, v, v);
  }
  DrawFlak(camLeft, camTop);
  DrawBullets(camLeft, camTop);
  for (int i = 0; i < kAimedShotCount; ++i) {
    DrawTracer(i, camLeft, camTop);
    AimedShot& s = aimedShots[static_cast<size_t>(i)];
    if (s.active != 1) continue;
    s.screenX = ScreenCoord(s.x, camLeft);
    s.screenY = ScreenCoord(s.y, camTop);
    // Drawing deletes any aimed shot outside the wide margin, so this call changes game state.
    if (InsideWideMargin(s.screenX, s.screenY)) {
      DrawImageRotatedPivotZoomed(s.screenX, s.screenY, 40, 1, aimedShotImage, 1, 0, 1.0, s.angle);
    } else {
      s = AimedShot{};
    }
  }
  DrawEnemyMissiles(camLeft, camTop);
  kit::SetDrawBrightness(255, 255, 255);
}

void ClearEnemyProjectiles(int radius, double x, double y) {
  // Bullets, missiles and aimed shots within radius are cleared; flak and lasers are left as they
  // are.
  ClearBulletsInRadius(radius, x, y);
  ClearMissilesInRadius(radius, x, y);
  for (AimedShot& s : aimedShots) {
    if (s.active && Distance(s.x, s.y, x, y) < radius) s = AimedShot{};
  }
}

void ResetEnemyWeapons() {
  // Ring indices restart at 0; lasers are cleared through ResetLasers and the other pools to
  // default records.
  aimedShotRingIndex = 0;
  flakRingIndex = 0;
  bulletRingIndex = 0;
  ResetTracers();
  ResetLasers();
  aimedShots.fill(AimedShot{});
  flakShells.fill(FlakShell{});
  enemyBullets.fill(EnemyBullet{});
}

void LoadLaserGraphics() {
  const char* const kFolder = "RES\\gra\\Laser\\";
  // at() writes into this one buffer and returns it, so each path must be used before the next
  // at() call, as every load below does.
  char path[96];
  auto at = [&](const char* name) {
    std::snprintf(path, sizeof path, "%s%s", kFolder, name);
    return path;
  };
  int strips[2] = {-1, -1};
  kit::LoadImageTiles(at("Laser_mainGUN.png"), 2, 1, 2, 1200, 50, strips);
  // Two tiles from the first sheet and a separate image fill laserStripImages 0 to 2, one per
  // drawPhase.
  laserStripImages[0] = strips[0];
  laserStripImages[1] = strips[1];
  laserStripImages[2] = kit::LoadImageHandle(at("Laser_mainGUN2.png"));
  static constexpr const char* kNames[2][3] = {
      {"Laser_mainGUN3.png", "Laser_mainGUN35.png", "Laser_mainGUN4.png"},
      {"Laser_mainGUNred3.png", "Laser_mainGUNred35.png", "Laser_mainGUNred4.png"}};
  for (int k = 0; k < 2; ++k) {
    size_t base = static_cast<size_t>(4 * k);
    laserImages[base] = kit::LoadImageHandle(at(kNames[k][0]));
    laserImages[base + 1] = kit::LoadImageHandle(at(kNames[k][1]));
    int cells[2] = {-1, -1};
    // Each colour's last sheet gives the base + 2 and base + 3 handles; DrawLasers reads base
    // through base + 2.
    kit::LoadImageTiles(at(kNames[k][2]), 2, 2, 1, 50, 50, cells);
    laserImages[base + 2] = cells[0];
    laserImages[base + 3] = cells[1];
  }
}

void LoadFlakGraphics() {
  int big[2] = {-1, -1};
  // The same sheet is cut twice: the first cell of one cut becomes the burst, the second cell of
  // the other the shell, and the remaining cells are deleted.
  kit::LoadImageTiles("RES\\gra\\Flak.png", 2, 2, 1, 60, 60, big);
  flakBurstImage = big[0];
  kit::DeleteImage(big[1]);
  int small[4] = {-1, -1, -1, -1};
  kit::LoadImageTiles("RES\\gra\\Flak.png", 4, 2, 2, 60, 30, small);
  flakShellImage = small[1];
  kit::DeleteImage(small[0]);
  kit::DeleteImage(small[2]);
  kit::DeleteImage(small[3]);
}

void InitEnemyWeapons(int load) {
  // Pools reset on every call; only a nonzero load deletes the previous handles, both
  // pilotPictures included, and loads the graphics again.
  ResetMissiles(load);
  ResetEnemyWeapons();
  if (load == 0) return;
  kit::DeleteImage(aimedShotImage);
  kit::DeleteImage(pilotPictures[0]);
  kit::DeleteImage(pilotPictures[1]);
  aimedShotImage = kit::LoadImageHandle("RES\\gra\\shot02.png");
  LoadLaserGraphics();
  LoadFlakGraphics();
}

// Every global of this file back to its program-start value.
void ResetEnemyWeaponsGlobals() {
  // Unlike ResetEnemyWeapons, this also returns image handles to -1 and leaves laser records at
  // their defaults rather than passing them through ClearLaser.
  ResetToDefault(aimedShots);
  aimedShotRingIndex = 0;
  ResetToDefault(shotTracers);
  ResetToDefault(flakShells);
  flakRingIndex = 0;
  ResetToDefault(enemyBullets);
  bulletRingIndex = 0;
  ResetToDefault(laserBeams);
  laserRingIndex = 0;
  aimedShotImage = -1;
  flakBurstImage = -1;
  flakShellImage = -1;
  laserStripImages = std::array<int, 3>{-1, -1, -1};
  laserImages = std::array<int, 8>{-1, -1, -1, -1, -1, -1, -1, -1};
}

}  // namespace game
