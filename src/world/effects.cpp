/*
 * Runs an 82-slot effect table whose first 80 slots form a ring: every spawner writes into the
 * slot at effectRingIndex whether or not it is live, so the 81st spawn replaces the oldest.
 * UpdateEffects dispatches each slot on its type byte. Types 1, 3, 4, 5, 7 and 8 return a value
 * the hub stores in frame; the rest manage their own fields. An update ends an effect with
 * ClearEffect, which restores the default slot (type 0) that the hub skips. The same hub steps the
 * two banner slots, the particle pools, the items and the screen flash.
 */
#include "world/effects.h"
#include "world/particles.h"

#include <cmath>
#include <cstddef>

#include "enemies/enemy_missiles.h"
#include "enemies/enemy_weapons.h"
#include "enemies/fighters.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/play_scene.h"
#include "frame/reset_value.h"
#include "frame/sound_table.h"
#include "kit/graphics.h"
#include "kit/random.h"
#include "kit/sound.h"
#include "player/guns.h"
#include "player/machine.h"
#include "player/shield_units.h"
#include "world/items.h"

namespace game {

// Fields are reused per type: sprite holds an alpha-like value, a side, an owner index or a cell,
// and angle sometimes holds a damping factor.
std::array<EffectSlot, 82> effects{};
int32_t effectRingIndex = 0;
int8_t flashIntensity = 0;
uint8_t flashFade = 0;
uint32_t flashColor = 0;

std::array<int, 36> effectImages{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                 -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                 -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
std::array<int, 8> explosionColorImages{-1, -1, -1, -1, -1, -1, -1, -1};
std::array<int, 4> explosionGlowImages{-1, -1, -1, -1};
int whitePixelImage = -1;
int dashRingImage = -1;
std::array<int, 2> laserDotImages{-1, -1};
int lavaImage = -1;
std::array<int, 4> shipExplosionImages{-1, -1, -1, -1};
std::array<int, 8> containerCoverFrames{-1, -1, -1, -1, -1, -1, -1, -1};
std::array<int, 2> sparkLineImages{-1, -1};
std::array<int, 3> shardImages{-1, -1, -1};
int tankTrackImage = -1;

namespace {

// The slot at the ring index; the index moves on (79 wraps to 0).
EffectSlot& TakeSlot(int* index = nullptr) {
  int n = effectRingIndex;
  // A corrupted index falls back to slot 0 rather than indexing out of range.
  if (n < 0 || n >= kEffectRingSize) n = 0;
  effectRingIndex = n + 1 >= kEffectRingSize ? 0 : n + 1;
  if (index != nullptr) *index = n;
  // The slot comes back as it was, so a spawner keeps any field it does not set from the slot's
  // previous effect.
  return effects[static_cast<size_t>(n)];
}

void PlaySe(int handle) { kit::PlaySoundHandle(handle, 1, 1); }

// ---- updates (slot s, timer already known to be live where the type says so) ----

// Counts the timer down; false (and the slot cleared) when it was already spent.
bool CountDown(int slot) {
  EffectSlot& e = effects[static_cast<size_t>(slot)];
  // An effect spawned with timer N gets N live updates (N-1 down to 0) and is cleared on the next
  // call.
  if (e.timer <= 0) {
    ClearEffect(slot);
    return false;
  }
  --e.timer;
  return true;
}

int UpdateShotHit(int slot) {
  EffectSlot& e = effects[static_cast<size_t>(slot)];
  if (!CountDown(slot)) return 0;
  int result;
  // With timer 18 the effect moves 12 velocity steps per update while the timer is 17..11, then 2
  // per update for its last 11 updates.
  if (e.timer > 10) {
    e.x += 12.0 * e.velX;
    e.y += 12.0 * e.velY;
    result = 4;
  } else {
    e.x += 2.0 * e.velX;
    e.y += 2.0 * e.velY;
    result = 5;
  }
  e.scale = 1.0;
  return result;
}

int UpdateShockwave(int slot) {
  EffectSlot& e = effects[static_cast<size_t>(slot)];
  if (!CountDown(slot)) return 0;
  int t = e.timer;
  // The scale is a parabola in the timer, reaching 1.5 only at t 0, e.g. t 4 gives 1.5 - 0.6 =
  // 0.9.
  e.scale = 1.5 - 0.0375 * t * t;
  // Runs once, on the last live update, when the timer has just reached 0.
  if (t == 0) ClearEnemyProjectiles(50, e.x, e.y);
  return t > 10 ? 120 : 10 * t;
}

int UpdateDamageSpark(int slot) {
  EffectSlot& e = effects[static_cast<size_t>(slot)];
  if (!CountDown(slot)) return 0;
  int t = e.timer;
  // Integer halving, e.g. t 11 gives 60 - 72 = -12 and t 0 gives -72.
  return t * t / 2 - 72;
}

int UpdateShieldSpark(int slot) {
  EffectSlot& e = effects[static_cast<size_t>(slot)];
  if (!CountDown(slot)) return 0;
  // Tracks the player's screen position each update instead of staying at a world point.
  e.screenX = playerScreenX;
  e.screenY = playerScreenY;
  if (e.timer > 8) return 1;
  if (e.timer > 4) return 2;
  return 3;
}

int UpdateExplosion(int slot) {
  EffectSlot& e = effects[static_cast<size_t>(slot)];
  if (!CountDown(slot)) return 0;
  // Timer 29 gives cell 1 and timer 2 gives 14; timers 1 and 0 would give 15 and are capped at the
  // last explosion cell.
  int f = 15 - e.timer / 2;
  return f < 14 ? f : 14;
}

int UpdateSmoke(int slot) {
  EffectSlot& e = effects[static_cast<size_t>(slot)];
  if (!CountDown(slot)) return 0;
  int t = e.timer;
  // Grows from about 0.88 at t 19 to 9.0 at t 0.
  e.scale = 9.0 - 0.0225 * t * t;
  // Holds 110 while t is 8 or more, then steps 20, 30 ... 90 as t falls from 7 to 0.
  return t >= 8 ? 110 : 10 * (9 - t);
}

void UpdateSparkLines(int slot) {
  EffectSlot& e = effects[static_cast<size_t>(slot)];
  // Counts down before testing, so a timer of 20 lives through 19..9, eleven updates.
  --e.timer;
  if (e.timer <= 8) {
    ClearEffect(slot);
    return;
  }
  // Fades the last seven updates by 16 each, from 255 down to 143.
  if (e.timer < 16) e.sprite = static_cast<int16_t>(e.sprite - 16);
}

void UpdateCoreShockRing(int slot) {
  EffectSlot& e = effects[static_cast<size_t>(slot)];
  if (e.timer < 1) {
    ClearEffect(slot);
    return;
  }
  --e.timer;
  e.scale += 0.1;
  // Each update leaves a spark whose first argument shrinks with the timer, from 88 at t 29 to 30
  // at t 0.
  SpawnSparkWithGraphic(2 * e.timer + 30, laserDotImages[0], e.x, e.y);
}

void UpdateDashRing(int slot) {
  EffectSlot& e = effects[static_cast<size_t>(slot)];
  // Two ticks per update: timer 30 lasts 14 updates, with scale 5.5 - 0.005·t², e.g. 1.58 at t 28
  // and 5.48 at t 2.
  e.timer -= 2;
  if (e.timer <= 0) {
    ClearEffect(slot);
    return;
  }
  int t = e.timer;
  e.scale = 5.5 - 0.005 * t * t;
}

void UpdateFlashBurst(int slot) {
  EffectSlot& e = effects[static_cast<size_t>(slot)];
  --e.timer;
  if (e.timer > 0) {
    // From the spawned 1.25, nine growth steps reach about 9.3 before the tenth update clears it.
    e.scale *= 1.25;
  } else {
    ClearEffect(slot);
  }
}

void UpdateTrailFlash(int slot) {
  EffectSlot& e = effects[static_cast<size_t>(slot)];
  --e.timer;
  if (e.timer <= 0) {
    ClearEffect(slot);
    return;
  }
  // From the spawned 11.25, nine shrink steps leave about 1.5.
  e.scale *= 0.8;
  // The owner is a shield unit: 0 the player's; another value follows nothing.
  if (e.sprite >= 0 && e.sprite < static_cast<int>(shieldUnits.size())) {
    const ShieldUnit& u = shieldUnits[static_cast<size_t>(e.sprite)];
    e.x = u.x;
    e.y = u.y;
  }
}

void UpdateMuzzleFlash(int slot) {
  EffectSlot& e = effects[static_cast<size_t>(slot)];
  // Counts up from 0 and lives for ten updates, timer 1..10.
  ++e.timer;
  if (e.timer > 10) ClearEffect(slot);
}

void UpdateImpactSparks(int slot) {
  EffectSlot& e = effects[static_cast<size_t>(slot)];
  if (!CountDown(slot)) return;
  // Drag is truncated to whole units, e.g. 170 becomes 159 and then 149.
  e.velX = TruncToInt(e.velX * 0.94);
  e.velY = TruncToInt(e.velY * 0.94);
  e.x += 0.05 * e.velX;
  e.y += 0.05 * e.velY;
  e.scale *= 0.95;
}

void UpdateShotImpact(int slot, int damage, double growth) {
  EffectSlot& e = effects[static_cast<size_t>(slot)];
  // Spawned at 34, it lives through timers 33..12, 22 updates.
  if (e.timer <= 12) {
    ClearEffect(slot);
    return;
  }
  int t = --e.timer;
  e.x += 0.15 * e.velX;
  e.y += 0.15 * e.velY;
  e.scale += 0.03;
  // The first seven updates grow the scale by growth plus 0.03; later ones only add 0.03 and fade
  // sprite by 24 each.
  if (t > 26) {
    e.scale += growth;
  } else {
    e.sprite = static_cast<int16_t>(e.sprite - 24);
  }
  // Two small and two wide blasts. For type 24 (growth 0.4), t 32 has scale 1.86 and first
  // argument 29, and t 31 has scale 2.29 and 109; the mask keeps it within 0..255.
  if (t == 30 || t == 32) ApplyBlastDamage(TruncToInt(16.0 * e.scale) & 255, damage, e.x, e.y);
  if (t == 29 || t == 31) ApplyBlastDamage(TruncToInt(48.0 * e.scale) & 255, damage, e.x, e.y);
}

void UpdateBurningDebris(int slot) {
  EffectSlot& e = effects[static_cast<size_t>(slot)];
  if (!CountDown(slot)) return;
  int t = e.timer;
  // Here angle holds the damping factor set by SpawnBurningDebris (0.8 or 0.6), applied once,
  // twelve updates in.
  if (t == 40) {
    e.velX = TruncToInt(e.velX * e.angle);
    e.velY = TruncToInt(e.velY * e.angle);
  }
  // The last 30 updates add downward velocity each step, so the debris falls.
  if (t < 30) e.velY += 10;
  e.x += 0.01 * e.velX;
  e.y += 0.01 * e.velY;
  // scale holds the size passed at spawn (20 or 30) and sets the trail puff's size.
  SpawnSmokePuff(e.x, e.y, TruncToInt(e.scale));
}

// The shared part of covers and containers after the timer: cover frames, drag.
void StepContainerFrame(EffectSlot& e) {
  // Advances the cover cell every fourth timer value, cycling 0..7 through containerCoverFrames.
  if (e.timer % 4 == 0) {
    ++e.frame;
    if (e.frame > 7) e.frame = 0;
  }
  // A 1% truncated drag, e.g. 3000 becomes 2970.
  e.velX = TruncToInt(e.velX * 0.99);
  e.velY = TruncToInt(e.velY * 0.99);
}

void UpdateContainerCover(int slot) {
  EffectSlot& e = effects[static_cast<size_t>(slot)];
  --e.timer;
  if (e.timer <= 0) {
    SpawnSparkBurst(e.x, e.y);
    ClearEffect(slot);
    return;
  }
  StepContainerFrame(e);
  // sprite holds the side, -1 or +1, so the two covers spin in opposite directions.
  e.angle += 0.02 * e.sprite;
  e.x += 0.001 * e.velX;
  e.y += 0.001 * e.velY;
}

void UpdateMissileContainer(int slot) {
  EffectSlot& e = effects[static_cast<size_t>(slot)];
  --e.timer;
  if (e.timer <= 0) {
    SpawnSparkBurst(e.x, e.y);
    // sprite holds the owner passed to SpawnMissileContainer; the missile leaves on the reverse of
    // the container's heading.
    LaunchMissile(e.sprite, 0, e.x, e.y, e.angle + kPi, 1);
    ClearEffect(slot);
    return;
  }
  StepContainerFrame(e);
  double d = AngleBetween(playerX, playerY, e.x, e.y);
  // Turns a fixed 0.05 rad per update toward d, the angle from the player to the container.
  if (AngleDifference(d, e.angle) > 0.0) {
    e.angle += 0.05;
  } else {
    e.angle -= 0.05;
  }
  e.x += 0.001 * e.velX;
  e.y += 0.001 * e.velY;
}

void UpdateShipExplosion(int slot) {
  EffectSlot& e = effects[static_cast<size_t>(slot)];
  --e.timer;
  if (e.timer <= 0) {
    ClearEffect(slot);
    return;
  }
  // sprite climbs 9 per update from 150 to 231 over timers 59..51, then drops 5 per update.
  if (e.timer <= 50) {
    e.sprite = static_cast<int16_t>(e.sprite - 5);
    e.scale += 0.005;
  } else {
    e.sprite = static_cast<int16_t>(e.sprite + 9);
    e.scale += 0.05;
  }
}

void UpdateBigShipExplosion(int slot) {
  EffectSlot& e = effects[static_cast<size_t>(slot)];
  int t = --e.timer;
  if (t < 1) {
    ClearEffect(slot);
    return;
  }
  if (t < 85) {
    // Below 85 the frame toggles on every odd timer, alternating the two cells.
    if (t % 2 != 0) e.frame = e.frame == 0 ? 1 : 0;
    if (t < 60) {
      e.sprite = static_cast<int16_t>(e.sprite - 5);
      e.scale += 0.01;
    }
  } else {
    e.sprite = static_cast<int16_t>(e.sprite + 7);
  }
  // Any scale under 1.0 gets an extra 0.01 each update on top of the late growth.
  if (e.scale < 1.0) e.scale += 0.01;
}

void UpdateObjectiveBanner() {
  EffectSlot& e = effects[kObjectiveBannerSlot];
  ++e.timer;
  // Lives 361 updates; DrawObjectiveBanner fades it in and out by timer - 30.
  if (e.timer > 360) ClearEffect(kObjectiveBannerSlot);
}

}  // namespace

void ClearEffect(int slot) {
  // Ignores an out-of-range slot. The default slot has type 0, sprite -1 and scale 1.0.
  if (slot < 0 || slot >= static_cast<int>(effects.size())) return;
  effects[static_cast<size_t>(slot)] = EffectSlot{};
}

// ---- spawners ----

void SpawnShotHitEffect(uint8_t withSound, double fromX, double fromY, double x, double y) {
  EffectSlot& e = TakeSlot();
  e.x = x;
  e.y = y;
  e.angle = AngleBetween(x, y, fromX, fromY);
  e.velX = TruncToInt(std::cos(e.angle));
  e.velY = TruncToInt(std::sin(e.angle));
  e.timer = 18;
  e.scale = 1.0;
  e.sprite = 15;
  e.type = 1;
  double angle = e.angle;
  // The three random draws happen in the same order with or without sound, so the draw sequence
  // does not depend on withSound.
  int soundDraw = kit::CrtRand();
  if (withSound != 0) PlaySe(soundDraw % 4 <= 1 ? seChuin2 : seChuin);
  int draw1 = kit::CrtRand();
  int draw2 = kit::CrtRand();
  // For a non-negative draw the jitter is -3..4.
  int j1 = draw1 % 8 - 3;
  int j2 = draw2 % 8 - 3;
  SpawnFragment(3, 0, x, y, angle + 0.05 * j1, 0.04);
  SpawnFragment(3, 0, x, y, angle + 0.1 * j2, 0.015);
}

void SpawnShockwave(double x, double y) {
  EffectSlot& e = TakeSlot();
  e.x = x;
  e.y = y;
  e.timer = 20;
  e.scale = 1.0;
  e.sprite = 15;
  e.type = 3;
}

void SpawnDamageSparks(double x, double y, double fromX, double fromY) {
  PlaySe(seForceGuard);
  // The three sparks fan out: the mirrored angle -a, a plus a small offset from tick6 and the slot
  // index, and a minus up to 0.9.
  double a = AngleBetween(x, y, fromX, fromY);
  for (int k = 0; k < 3; ++k) {
    int n = 0;
    EffectSlot& e = TakeSlot(&n);
    e.x = x;
    e.y = y;
    e.timer = 12;
    e.scale = 1.0;
    e.sprite = 15;
    if (k == 0) {
      e.angle = -a;
    } else if (k == 1) {
      e.angle = a + (tick6 + n) * 0.01;
    } else {
      e.angle = a - ((tick6 + n) % 10) * 0.1;
    }
    e.type = 4;
  }
}

void SpawnShieldSpark(int kind, double x, double y) {
  // Kind 3 takes no slot here; it spawns impact sparks at the player's world position instead.
  if (kind == 3) {
    SpawnImpactSparks(playerX, playerY);
    return;
  }
  EffectSlot& e = TakeSlot();
  e.screenX = playerScreenX;
  e.screenY = playerScreenY;
  e.angle = AngleBetween(x, y, playerScreenX, playerScreenY);
  e.timer = 12;
  e.scale = 1.5;
  e.sprite = 31;
  e.type = 5;
}

void SpawnExplosion(double x, double y, double angle) {
  EffectSlot& e = TakeSlot();
  e.x = x;
  e.y = y;
  e.timer = 30;
  e.scale = 1.0;
  e.sprite = 0;
  e.angle = angle;
  e.type = 7;
}

void SpawnSmokeEffect(double x, double y) {
  EffectSlot& e = TakeSlot();
  e.x = x;
  e.y = y;
  e.timer = 20;
  e.scale = 1.0;
  e.sprite = 31;
  e.type = 8;
}

void SpawnEnemyFlashA(double x, double y, double angle) {
  EffectSlot& e = TakeSlot();
  e.x = x;
  e.y = y;
  e.timer = 2;
  e.scale = 1.6;
  e.sprite = 31;
  e.angle = angle;
  e.type = 9;
}

void SpawnSparkLines(double x, double y) {
  EffectSlot& e = TakeSlot();
  e.x = x;
  e.y = y;
  e.timer = 20;
  e.scale = 1.0;
  e.sprite = 255;
  e.angle = AngleBetween(x, y, playerX, playerY);
  e.type = 10;
  PlaySe(seForceGuardHeavy);
}

void SpawnCoreShockRing(double x, double y) {
  EffectSlot& e = TakeSlot();
  e.x = x;
  e.y = y;
  e.timer = 30;
  e.scale = 2.0;
  e.type = 11;
  // Takes a second ring slot for the smoke.
  SpawnSmokeEffect(x, y);
}

void SpawnDashRing(double x, double y, double angle) {
  EffectSlot& e = TakeSlot();
  e.x = x;
  e.y = y;
  e.timer = 30;
  e.scale = 1.0;
  e.angle = angle;
  e.type = 16;
}

void SpawnFlashBurst(double x, double y, int frame) {
  EffectSlot& e = TakeSlot();
  e.x = x;
  e.y = y;
  e.timer = 10;
  e.scale = 1.25;
  e.frame = frame;
  e.type = 17;
}

void SpawnTrailFlash(double x, double y) {
  EffectSlot& e = TakeSlot();
  e.x = x;
  e.y = y;
  e.timer = 10;
  e.scale = 11.25;
  e.angle = 1.0;
  e.frame = character == 1 ? 2 : 0;
  e.sprite = 0;
  e.type = 18;
}

void SpawnMuzzleFlash(int reversed, double x, double y, double angle) {
  EffectSlot& e = TakeSlot();
  // The flash sits 50 units ahead along the angle; its timer starts at 0 because UpdateMuzzleFlash
  // counts up.
  e.x = x + 50.0 * std::cos(angle);
  e.y = y + 50.0 * std::sin(angle);
  e.angle = reversed != 0 ? angle + kPi : angle;
  e.timer = 0;
  e.type = 19;
}

void SpawnEnemyFlashB(double x, double y, double angle) {
  int n = 0;
  EffectSlot& e = TakeSlot(&n);
  e.x = x;
  e.y = y;
  e.timer = 1;
  e.scale = 0.75;
  e.angle = angle;
  // Alternates cells 15 and 16 by slot parity. A timer of 1 gives it one live update and a clear
  // on the next.
  e.sprite = static_cast<int16_t>(15 + n % 2);
  e.type = 21;
}

void SpawnImpactSparks(double x, double y) {
  int n = 0;
  EffectSlot& e = TakeSlot(&n);
  e.x = x;
  e.y = y;
  e.timer = 30;
  e.scale = 0.4;
  e.sprite = 15;
  // The direction comes from the slot index alone, e.g. slot 5 gives 5 + 2·0.4 = 5.8 rad, about
  // 150 units per axis split by cos and sin.
  double c = n + ((n % 7) - 3) * 0.4;
  e.velX = TruncToInt(170.0 * std::cos(c));
  e.velY = TruncToInt(170.0 * std::sin(c));
  e.type = 22;
}

namespace {
void SpawnShotImpactEffect(uint8_t type, double x, double y, double angle) {
  EffectSlot& e = TakeSlot();
  e.x = x;
  e.y = y;
  e.timer = 34;
  e.angle = angle;
  e.velX = TruncToInt(10.0 * std::cos(angle));
  e.velY = TruncToInt(10.0 * std::sin(angle));
  e.scale = 1.0;
  e.sprite = 255;
  e.type = type;
}
}  // namespace

void SpawnShotImpactBig(double x, double y, double angle) {
  SpawnShotImpactEffect(23, x, y, angle);
  PlaySe(seFlak);
  SpawnImpactSparks(x, y);
}

void SpawnShotImpact(double x, double y, double angle) {
  SpawnShotImpactEffect(24, x, y, angle);
  PlaySe(seFlak);
}

void SpawnBurningDebris(int size, double x, double y, double angle) {
  EffectSlot& e = TakeSlot();
  e.x = x;
  e.y = y;
  e.timer = 52;
  // Used as the smoke puff size, not a drawing scale.
  e.scale = size;
  // Stored in angle as the velocity damping applied at timer 40.
  e.angle = size == 20 ? 0.8 : 0.6;
  e.velX = TruncToInt(300.0 * std::cos(angle));
  e.velY = TruncToInt(300.0 * std::sin(angle));
  e.type = 25;
}

void SpawnBurningDebrisTrio(double x, double y, double angle) {
  // Jitter from position, e.g. x 123.4 gives 1234 % 15 = 4 and (4 - 7)·0.1 = -0.3.
  double j1 = (TruncToInt(10.0 * x) % 15 - 7) * 0.1;
  double j2 = (TruncToInt(10.0 * y) % 15 - 7) * 0.1;
  // The size-20 piece ignores angle and leaves at j1 - 1.57 rad.
  SpawnBurningDebris(20, x, y, j1 - 1.57);
  SpawnBurningDebris(30, x, y, angle + 1.0 + j1);
  SpawnBurningDebris(30, x, y, angle - 1.0 + j2);
}

void SpawnContainerCovers(double x, double y, double heading) {
  for (int s = -1; s <= 1; s += 2) {
    EffectSlot& e = TakeSlot();
    e.x = x;
    e.y = y;
    e.timer = 52;
    e.angle = heading;
    // Each cover is thrown perpendicular to the heading, one to each side, at 3 units per update
    // after the 0.001 step.
    e.velX = TruncToInt(3000.0 * std::cos(heading + s * kPi / 2.0));
    e.velY = TruncToInt(3000.0 * std::sin(heading + s * kPi / 2.0));
    e.scale = 1.0;
    e.frame = 0;
    e.sprite = static_cast<int16_t>(s);
    e.type = 26;
  }
}

void SpawnMissileContainer(int owner, double x, double y, double heading) {
  EffectSlot& e = TakeSlot();
  e.x = x;
  e.y = y;
  e.timer = 42;
  e.angle = heading;
  e.velX = TruncToInt(11000.0 * std::cos(heading));
  e.velY = TruncToInt(11000.0 * std::sin(heading));
  e.scale = 1.5;
  e.frame = 0;
  e.sprite = static_cast<int16_t>(owner);
  e.type = 27;
}

void SpawnShipExplosion(double x, double y) {
  EffectSlot& e = TakeSlot();
  e.x = x;
  e.y = y;
  e.timer = 60;
  e.scale = 0.7;
  e.sprite = 150;
  e.type = 34;
}

void SpawnBigShipExplosion(double x, double y) {
  EffectSlot& e = TakeSlot();
  e.x = x;
  e.y = y;
  e.timer = 100;
  e.scale = 0.7;
  e.sprite = 180;
  e.type = 44;
}

// ---- hub ----

void UpdateEffects() {
  for (int i = 0; i < kEffectRingSize; ++i) {
    EffectSlot& e = effects[static_cast<size_t>(i)];
    int result = 0;
    switch (e.type) {
      case 1: result = UpdateShotHit(i); break;
      case 3: result = UpdateShockwave(i); break;
      case 4: result = UpdateDamageSpark(i); break;
      case 5: result = UpdateShieldSpark(i); break;
      case 7: result = UpdateExplosion(i); break;
      case 8: result = UpdateSmoke(i); break;
      case 9:
      // These flashes only count down; nothing else changes.
      case 21: CountDown(i); continue;
      case 10: UpdateSparkLines(i); continue;
      case 11: UpdateCoreShockRing(i); continue;
      case 16: UpdateDashRing(i); continue;
      case 17: UpdateFlashBurst(i); continue;
      case 18: UpdateTrailFlash(i); continue;
      case 19: UpdateMuzzleFlash(i); continue;
      case 22: UpdateImpactSparks(i); continue;
      case 23: UpdateShotImpact(i, 10, 0.2); continue;
      case 24: UpdateShotImpact(i, 12, 0.4); continue;
      case 25: UpdateBurningDebris(i); continue;
      case 26: UpdateContainerCover(i); continue;
      case 27: UpdateMissileContainer(i); continue;
      case 34: UpdateShipExplosion(i); continue;
      case 44: UpdateBigShipExplosion(i); continue;
      default: continue;
    }
    // A slot its update has just cleared keeps the cleared values.
    if (e.type != 0) e.frame = result;
  }
  if (effects[kDefendBarSlot].type == 35) UpdateDefendBar();
  if (effects[kObjectiveBannerSlot].type == 36) UpdateObjectiveBanner();

  UpdateSmokePuffs();
  UpdateHitSparks();
  UpdateSparkBursts();
  UpdateDebris();
  UpdateItems();
  UpdateChargeParticles();

  // The hold counter runs out first; only then does intensity fall by 1 per update.
  if (flashFade != 0) {
    --flashFade;
  } else if (flashIntensity != 0) {
    --flashIntensity;
  }
  UpdateSparks();
}

// ---- graphics and reset ----

void LoadEffectGraphics() {
  shardImages[0] = kit::LoadImageHandle("RES\\gra\\obj\\Shard_HAHEN.png");
  shardImages[1] = kit::LoadImageHandle("RES\\gra\\obj\\Shard_grass.png");
  shardImages[2] = kit::LoadImageHandle("RES\\gra\\obj\\Shard_Braun.png");
  LoadItemGraphics();
  kit::LoadImageTiles("RES\\gra\\EXP_color.png", 8, 2, 4, 32, 32, explosionColorImages.data());
  // Needs explosionColorImages loaded just above.
  explosionGlowImages = {explosionColorImages[1], -1, explosionColorImages[5],
                         explosionColorImages[7]};
  whitePixelImage = kit::LoadImageHandle("RES\\sys\\whiteP.bmp");
  dashRingImage = kit::LoadImageHandle("RES\\gra\\DashRing.png");
  kit::LoadImageTiles("RES\\gra\\explosion.bmp", 15, 5, 3, 80, 80, effectImages.data());
  kit::LoadImageTiles("RES\\gra\\small_effect.png", 16, 4, 4, 32, 32, effectImages.data() + 15);
  kit::LoadImageTiles("RES\\gra\\small_effect_2.png", 5, 4, 2, 40, 40, effectImages.data() + 31);
  // Aliases a cell of small_effect.png, so it must follow that load.
  tankTrackImage = effectImages[22];
  kit::LoadImageTiles("RES\\gra\\Laser\\Laser_mainGUNBlack4.png", 2, 2, 1, 50, 50,
                      laserDotImages.data());
  lavaImage = kit::LoadImageHandle("RES\\gra\\bg\\yougan.bmp");
  kit::LoadImageTiles("RES\\gra\\shipEXP.bmp", 4, 2, 2, 60, 60, shipExplosionImages.data());
  std::array<int, 4> covers{-1, -1, -1, -1};
  kit::LoadImageTiles("RES\\gra\\missileContnairCover.png", 4, 4, 1, 14, 7, covers.data());
  // Repeats the four loaded cells into the eight-step sequence StepContainerFrame cycles through.
  containerCoverFrames = {covers[0], covers[1], covers[2], covers[1],
                          covers[3], covers[2], covers[1], covers[2]};
  sparkLineImages[0] = kit::LoadImageHandle("RES\\gra\\SPARK_line.png");
  sparkLineImages[1] = kit::LoadImageHandle("RES\\gra\\SPARK_line_s.png");
}

void ResetEffects(int loadGraphics) {
  effectRingIndex = 0;
  hitSparkRingIndex = 0;
  for (int i = 0; i < 10; ++i) ClearHitSpark(i);
  sparkBurstRingIndex = 0;
  for (int i = 0; i < 20; ++i) ClearSparkBurst(i);
  ClearDebris();
  ClearChargeParticles();
  SwitchOffSpeedStreaks();
  ClearSparks();
  // Graphics load before the slots are cleared; the flash is zeroed last.
  if (loadGraphics != 0) LoadEffectGraphics();
  for (int i = 0; i < static_cast<int>(effects.size()); ++i) ClearEffect(i);
  ResetSmokePuffs(loadGraphics);
  ResetItems();
  flashIntensity = 0;
  flashColor = 0;
  flashFade = 0;
}

// Every global of this file back to its program-start value.
void ResetEffectsGlobals() {
  // Unlike ResetEffects, this resets handles and slots without touching the particle pools or
  // items.
  ResetToDefault(effects);
  effectRingIndex = 0;
  flashIntensity = 0;
  flashFade = 0;
  flashColor = 0;
  effectImages =
      std::array<int, 36>{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                          -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  explosionColorImages = std::array<int, 8>{-1, -1, -1, -1, -1, -1, -1, -1};
  explosionGlowImages = std::array<int, 4>{-1, -1, -1, -1};
  whitePixelImage = -1;
  dashRingImage = -1;
  laserDotImages = std::array<int, 2>{-1, -1};
  lavaImage = -1;
  shipExplosionImages = std::array<int, 4>{-1, -1, -1, -1};
  containerCoverFrames = std::array<int, 8>{-1, -1, -1, -1, -1, -1, -1, -1};
  sparkLineImages = std::array<int, 2>{-1, -1};
  shardImages = std::array<int, 3>{-1, -1, -1};
  tankTrackImage = -1;
}

}  // namespace game
