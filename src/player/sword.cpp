/*
 * Runs the machine's close-range blade. PressMelee moves a melee state machine from stance through
 * two swings and a finisher. UpdateMelee steps the current state each frame, with separate step
 * functions for pilot 1, and then drives shield unit 0 and the slash trails. UpdateMeleeHits tests
 * the blade's segment against units and nearby map objects. Pilot 0 must hold shieldBladeUsed[0]
 * to start or chain a swing, so the blade and shield unit 0 share that flag. Slash trails are two
 * parallel rings, filled in pairs and faded by a 21-frame timer.
 */
#include "player/sword.h"

#include <cmath>
#include <cstddef>

#include "enemies/fighters.h"
#include "enemies/shield_bearers.h"
#include "enemies/ship_hull.h"
#include "enemies/units.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/input.h"
#include "frame/play_scene.h"
#include "frame/reset_value.h"
#include "frame/sound_table.h"
#include "kit/graphics.h"
#include "kit/random.h"
#include "kit/sound.h"
#include "player/machine.h"
#include "player/shield_guard.h"
#include "player/shield_units.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/particles.h"
#include "world/terrain.h"

namespace game {

// Per-pilot tables, index 0 for pilot 0 and 1 for pilot 1: damage per hit and the frame counts
// each state starts from, which also fix the frame numbers the step functions react to.
const std::array<uint8_t, 2> meleeDamage{100, 60};
const std::array<uint8_t, 2> swingOneLength{32, 26};
const std::array<uint8_t, 2> swingTwoLength{32, 18};
const std::array<uint8_t, 2> finisherLength{24, 32};

// The hit and draw range tests rely on SwingOne, its queued form, SwingTwo, its queued form and
// Finisher lying in that order. meleeFrame counts down in every state but idle.
int8_t meleeState = 0;
int32_t meleeFrame = 0;
double bladeAngle = 0.0;
int32_t bladeSweep = 0;
// Pilot 1's blade scale: it multiplies both the drawn arc and the hit reach (100 px per unit).
double bladeLength = 0.0;
uint8_t swingTick = 0;
// Read as indices into mapObjects; only the first 30 are used.
std::array<int16_t, 30> meleeObjectRows{};
int16_t meleeObjectCount = 0;

// slashTrails[n] and slashTrailEnds[n] are the two sides of one trail and are written together.
std::array<SlashTrail, kSlashTrailCount> slashTrails{};
std::array<SlashTrail, kSlashTrailCount> slashTrailEnds{};
uint8_t nextSlashTrail = 0;

namespace {

// Character 1 flies pilot 1; every other character value uses pilot 0's tables.
size_t Pilot() { return character == 1 ? 1 : 0; }

void PlaySe(int handle) { kit::PlaySoundHandle(handle, 1, 1); }

void ClearAllBashFlashes() {
  for (Unit& u : units) u.bashFlash = 0;
}

// The shield-bearer record of a unit, or nullptr.
ShieldState* ShieldRecordOf(const Unit& u) {
  // A negative or out-of-range shieldIndex means the unit bears no shield.
  int r = u.shieldIndex;
  if (r < 0 || r >= static_cast<int>(shieldStates.size())) return nullptr;
  return &shieldStates[static_cast<size_t>(r)];
}

// Takes the next pair of the ring (after 99 it wraps to 0).
size_t TakeSlashTrailPair() {
  // Advances before returning, so the first pair taken after a reset is 1 and pair 0 comes round
  // only after a wrap.
  nextSlashTrail =
      static_cast<uint8_t>(nextSlashTrail + 1 > kSlashTrailCount - 1 ? 0 : nextSlashTrail + 1);
  return nextSlashTrail;
}

void SetTrailPoint(SlashTrail& t, double x, double y, double angleValue, uint8_t kind) {
  t.x = TruncToInt(x);
  t.y = TruncToInt(y);
  t.angleValue = angleValue;
  // 21 frames of life; the drawing measures the trail's age as 21 - timer.
  t.timer = 21;
  t.kind = kind;
}

// A quad corner: p + along (cos, sin)(theta) + across (-sin, cos)(theta), truncated.
struct Corner {
  int x;
  int y;
};
Corner CornerAt(double px, double py, double theta, double along, double across) {
  return {TruncToInt(px + along * std::cos(theta) + across * -std::sin(theta)),
          TruncToInt(py + along * std::sin(theta) + across * std::cos(theta))};
}

// One pass of a blade arc at (px, py); w2 is the pass's near width.
void DrawArcPass(int i, double px, double py, int sweep, double theta, double scale, int w2,
                 int image) {
  // k counts down as i rises; e.g. i = 5 gives k = 16, farReach trunc(-85.6) = -85 and nearReach
  // -44 at scale 1, so the pass lies behind the origin along theta; i = 17 gives -39 and -2.
  int k = 21 - i;
  int farReach = TruncToInt((i * i / 5.7 - 90) * scale);
  int nearReach = TruncToInt(-(k * k) * scale / 5.7);
  int w1 = TruncToInt(16 - 0.6 * k);
  // A sweeping pass bends its far edge by k³/60 (68 px at k = 16, 1 at k = 4); a still blade puts
  // both far corners at +w1/2, closing the far edge to a point.
  int e = sweep != 0 ? TruncToInt(k * k * k / 60.0) : -(w1 / 2);
  // Sweep 1 mirrors the far corners across the blade, and the first two corners are then passed
  // swapped.
  if (sweep == 1) {
    e = -e;
    w1 = -w1;
  }
  Corner q1 = CornerAt(px, py, theta, farReach, w1 / 2);
  Corner q2 = CornerAt(px, py, theta, farReach, -e);
  Corner q3 = CornerAt(px, py, theta, nearReach, -(w2 / 2));
  Corner q4 = CornerAt(px, py, theta, nearReach, w2 / 2);
  if (sweep == 1) {
    DrawQuadImageZoomed(q2.x, q2.y, q1.x, q1.y, q3.x, q3.y, q4.x, q4.y, image);
  } else {
    DrawQuadImageZoomed(q1.x, q1.y, q2.x, q2.y, q3.x, q3.y, q4.x, q4.y, image);
  }
}

int ForceImage(int cell) {
  if (cell < 0 || cell >= static_cast<int>(forceImages.size())) return -1;
  return forceImages[static_cast<size_t>(cell)];
}

// The blade meets a live bash or a parry: the bearer is knocked away (without the long hit-stop
// frame) and the machine bounces back.
void BounceOffBearer(int slot, Unit& u, int toState4, double bx, double by) {
  // The same angle drives the bearer's knock and the machine's knockback; hitFlash 26 makes
  // UpdateMeleeHits skip this unit while it stays at 16 or more.
  double towardPlayer = AngleBetween(playerX, playerY, u.x, u.y);
  KnockBackBashedUnit(slot, 0, toState4, AngleBetween(bx, by, u.screenX, u.screenY), towardPlayer);
  StartKnockback(100, 24, towardPlayer);
  u.hitFlash = 26;
  invulnerableTicks = 2;
  // Converts the blade end from screen to world coordinates, taking (400, 300) as the view centre.
  double wx = (TruncToInt(bx) - 400) / viewZoom + cameraX;
  double wy = (TruncToInt(by) - 300) / viewZoom + cameraY;
  SpawnSparkLines(wx, wy);
  StartWeakScreenFlash();
  SpawnSparkBurst(wx, wy);
}

}  // namespace

int ReserveShieldForMelee() {
  // Returns 0 when the swing may go ahead and 1 when pilot 0's blade is already reserved; pilot 1
  // never reserves.
  if (character == 1) return 0;
  if (shieldBladeUsed[0] != 0) return 1;
  shieldBladeUsed[0] = 1;
  return 0;
}

void SetMeleeState(int state) {
  size_t p = Pilot();
  meleeState = static_cast<int8_t>(state);
  switch (state) {
    case kMeleeIdle:
      poseFrame = -1;
      turnAroundFrames = 0;
      if (p == 0) shieldBladeUsed[0] = 0;
      break;
    case kMeleeSwingOne:
      // Pilot 0's first swing starts 0.5 rad to one side of the facing and its second 0.5 rad to
      // the other, so the two mirror each other.
      bladeAngle = p == 0 ? playerAngle - 0.5 : playerAngle;
      meleeFrame = swingOneLength[p];
      swingTick = tick6;
      poseFrame = -1;
      break;
    case kMeleeSwingTwo:
      bladeAngle = playerAngle + 0.5;
      meleeFrame = swingTwoLength[p];
      swingTick = tick6;
      poseFrame = -1;
      break;
    case kMeleeFinisher:
      bladeAngle = playerAngle;
      meleeFrame = finisherLength[p];
      swingTick = tick6;
      poseFrame = -1;
      break;
    // Stance only counts 32 frames down to 0 and then waits for the next press.
    case kMeleeStance: meleeFrame = 32; break;
    case kMeleeWindowOne:
    case kMeleeWindowTwo:
      // Opening a combo window frees the blade flag, so PressMelee can reserve it again for the
      // next swing.
      if (p == 0) shieldBladeUsed[0] = 0;
      meleeFrame = 30;
      break;
    // Queued states land here and change only meleeState, so the running swing keeps its frame and
    // angle.
    default: break;
  }
}

void PressMelee() {
  // Presses are ignored during a roll with more than 10 frames left.
  if (rollTimer > 10) return;
  switch (meleeState) {
    case kMeleeIdle:
      if (ReserveShieldForMelee() == 0) SetMeleeState(kMeleeStance);
      break;
    case kMeleeStance: SetMeleeState(kMeleeSwingOne); break;
    // A press mid-swing only queues the next swing; the step function takes it up when the frame
    // count runs out.
    case kMeleeSwingOne: SetMeleeState(kMeleeSwingOneQueued); break;
    case kMeleeSwingTwo: SetMeleeState(kMeleeSwingTwoQueued); break;
    case kMeleeWindowOne:
      if (ReserveShieldForMelee() == 0) SetMeleeState(kMeleeSwingTwo);
      break;
    case kMeleeWindowTwo:
      if (ReserveShieldForMelee() == 0) SetMeleeState(kMeleeFinisher);
      break;
    default: break;
  }
}

void SweepBlade(int direction) {
  // Profile for a 32-frame swing: frame 32 plays the sound, 31..29 turn 0.1 rad, 28..10 turn 0.26
  // rad with the arc bent, 9..1 turn 0.05 rad, so a whole swing turns 0.3 + 4.94 + 0.45 = 5.69
  // rad.
  int f = meleeFrame;
  if (f == 32) {
    bladeSweep = 0;
    PlaySe(seSwingHeavy);
  } else if (f >= 29) {
    bladeAngle += 0.1 * direction;
  } else if (f >= 10) {
    bladeSweep = direction;
    bladeAngle += 0.26 * direction;
  } else {
    bladeSweep = 0;
    bladeAngle += 0.05 * direction;
  }
}

void StepSwingOne() {
  // Swing one sweeps toward playerSide and swing two the opposite way.
  SweepBlade(playerSide);
  meleeFrame -= 1;
  if (meleeFrame <= 0)
    SetMeleeState(meleeState == kMeleeSwingOneQueued ? kMeleeSwingTwo : kMeleeWindowOne);
}

void StepSwingTwo() {
  SweepBlade(-playerSide);
  meleeFrame -= 1;
  if (meleeFrame <= 0)
    SetMeleeState(meleeState == kMeleeSwingTwoQueued ? kMeleeFinisher : kMeleeWindowTwo);
}

void StepFinisher() {
  if (meleeFrame == 24) PlaySe(seSwing2);
  meleeFrame -= 1;
  // Ending at 4 gives pilot 0's finisher 20 steps (24 down to 5), with its single hit frame 22
  // among them.
  if (meleeFrame <= 4) SetMeleeState(kMeleeIdle);
}

void StepSwingOneChar1() {
  // Pilot 1's first swing reshapes bladeLength: frame 26 gives b = 5 and 25/36 + 0.5 ≈ 1.19,
  // falling to 0.5 at 21, rising to 1.54 at frames 16 and 15 and back to about 0.54 at 11; below
  // that it moves by fixed steps.
  int f = meleeFrame;
  int s = playerSide;
  if (f == 26) {
    bladeSweep = s;
    ClearAllBashFlashes();
    bladeLength = 1;
    PlaySe(seSwing2);
  }
  int b = 0;
  if (f >= 16) {
    b = std::abs(f - 21);
  } else if (f >= 10) {
    b = f - 10;
  }
  if (f >= 21) {
    bladeLength = b * b / 36.0 + 0.5;
  } else if (f >= 11) {
    bladeLength = b * b / 24.0 + 0.5;
  } else if (f >= 6) {
    bladeLength -= 0.05;
  } else if (f >= 3) {
    bladeLength += 0.1;
  } else {
    bladeLength -= 0.2;
  }
  meleeFrame -= 1;
  bladeAngle += 0.3 * s;
  if (meleeFrame <= 0) {
    // Leaves the arc bent the other way for whatever state follows.
    bladeSweep = -s;
    SetMeleeState(meleeState == kMeleeSwingOneQueued ? kMeleeSwingTwo : kMeleeWindowOne);
  }
}

void StepSwingTwoChar1() {
  // On frame 18 the swing restarts 0.4 long at 1.57 rad to the side, replacing SetMeleeState's
  // angle; frames 18..13 add 0.1 each (to 1.0) and frames 5..1 take 0.2 each, back to 0.
  int f = meleeFrame;
  int s = playerSide;
  if (f == 18) {
    bladeSweep = -s;
    ClearAllBashFlashes();
    bladeLength = 0.4;
    bladeAngle = playerAngle - 1.57 * s;
    PlaySe(seSwingHeavy);
  }
  bladeAngle -= 0.25 * s;
  if (f > 12) bladeLength += 0.1;
  if (f < 6) {
    bladeLength -= 0.2;
    bladeAngle -= 0.2 * s;
  }
  meleeFrame -= 1;
  if (meleeFrame <= 0)
    SetMeleeState(meleeState == kMeleeSwingTwoQueued ? kMeleeFinisher : kMeleeWindowTwo);
}

void StepFinisherChar1() {
  // Plays the swing sound on entry (32) and again at 24.
  if (meleeFrame == 32 || meleeFrame == 24) PlaySe(seSwing2);
  meleeFrame -= 1;
  if (meleeFrame <= 4) SetMeleeState(kMeleeIdle);
}

void UpdateMelee() {
  bool duva = Pilot() == 1;
  switch (meleeState) {
    case kMeleeIdle: bladeAngle = 0; break;
    case kMeleeSwingOne:
    case kMeleeSwingOneQueued:
      if (duva) {
        StepSwingOneChar1();
      } else {
        StepSwingOne();
      }
      break;
    case kMeleeSwingTwo:
    case kMeleeSwingTwoQueued:
      if (duva) {
        StepSwingTwoChar1();
      } else {
        StepSwingTwo();
      }
      break;
    case kMeleeFinisher:
      if (duva) {
        StepFinisherChar1();
      } else {
        StepFinisher();
      }
      break;
    case kMeleeStance:
      bladeAngle = 0;
      if (meleeFrame > 0) meleeFrame -= 1;
      break;
    case kMeleeWindowOne:
    case kMeleeWindowTwo: {
      int f = meleeFrame;
      meleeFrame -= 1;
      if (f < 2) SetMeleeState(kMeleeIdle);
      break;
    }
    default: break;
  }
  // Shield unit 0 is stepped every frame in any melee state, with the booster as its moving flag
  // and ten times the scroll velocity as its lead point.
  UpdateShieldUnit(0, actionKeys.shieldBash, boosterFrame > 0 ? 1 : 0, scrollVelX * 10,
                   scrollVelY * 10);
  // While the view zooms out, each frame lays a trail pair 20 px either side of the player at
  // playerAngle ± wakeSpreadAngle.
  if (zoomOutFrames != 0) {
    size_t n = TakeSlashTrailPair();
    double a1 = playerAngle + wakeSpreadAngle;
    double a2 = playerAngle - wakeSpreadAngle;
    SetTrailPoint(slashTrails[n], playerX + 20 * std::cos(a1), playerY + 20 * std::sin(a1),
                  -turnRate, 0);
    SetTrailPoint(slashTrailEnds[n], playerX + 20 * std::cos(a2), playerY + 20 * std::sin(a2),
                  -turnRate, 0);
  }
  DecaySlashTrails();
  UpdateFragments();
}

void UpdateMeleeHits() {
  // Only the swing, queued and finisher states can hit.
  if (meleeState < kMeleeSwingOne || meleeState > kMeleeFinisher) return;
  size_t p = Pilot();
  bool finisher = meleeState == kMeleeFinisher;
  double px = playerScreenX;
  double py = playerScreenY;
  double ux = std::cos(bladeAngle);
  double uy = std::sin(bladeAngle);
  double ax = px;
  double ay = py;
  double bx = 0.0;
  double by = 0.0;
  int reach = 10;
  // Swings test a segment reaching from 20 px to the blade's length behind the player, opposite
  // bladeAngle: 90 px for pilot 0, 100 × bladeLength for pilot 1.
  if (!finisher) {
    ax = px - 20 * ux;
    ay = py - 20 * uy;
    double len = p == 0 ? 90 : 100 * bladeLength;
    bx = px - len * ux;
    by = py - len * uy;
  } else {
    // The finisher hits on frame 22 only, from the player out to 180 px with reach 30, or 150 px
    // with reach 38.
    if (meleeFrame != 22) return;
    if (p == 0) {
      bx = px + 180 * ux;
      by = py + 180 * uy;
      reach = 30;
    } else {
      ClearEnemyBashFlags();
      bx = px + 150 * ux;
      by = py + 150 * uy;
      reach = 60 - 22;
    }
  }
  int damage = meleeDamage[p];
  bool soundPlayed = false;

  for (int slot = 0; slot < kUnitCount; ++slot) {
    Unit& u = units[static_cast<size_t>(slot)];
    // Units with hitFlash 16 or more are skipped at once; those at 1..15 can still bounce a live
    // bash below but cannot be hit.
    if (u.alive == 0 || u.visible != 1 || u.life <= 0 || u.hitFlash >= 16 || u.deadState >= 90)
      continue;
    int d = DistanceToSegment(u.screenX, u.screenY, ax, ay, bx, by);
    ShieldState* record = ShieldRecordOf(u);
    // An armed bash bounces the blade anywhere within 80 px of the segment, whatever the unit's
    // own radius.
    if (record != nullptr && record->bashArmed != 0 && d <= 80) {
      BounceOffBearer(slot, u, 0, bx, by);
      continue;
    }
    if (u.hitFlash != 0 || d > u.hitRadius + reach) continue;
    // A bearer whose effectCounter is 0 parries when stageFrame % 5 is below the difficulty class;
    // e.g. class 2 parries on residues 0 and 1, two frames in five.
    if (record != nullptr && record->effectCounter == 0 && stageFrame % 5 < GetDifficultyClass()) {
      BounceOffBearer(slot, u, 1, bx, by);
      continue;
    }
    // Later calls skip this unit while hitFlash stays at 16 or more.
    u.hitFlash = 16;
    // A zero hitRadius routes the damage to DamageSectionOfGun and skips HandleEnemyDamage below.
    if (u.hitRadius == 0) {
      DamageSectionOfGun(slot, damage);
    } else {
      DamageUnit(slot, damage, AngleBetween(u.x, u.y, playerX, playerY));
    }
    // At most one hit sound per call; the second sample is used while the first is still playing.
    if (u.life > 0 && !soundPlayed) {
      PlaySe(kit::IsSoundPlaying(seBrdHit) == 1 ? seBrdHit2 : seBrdHit);
      soundPlayed = true;
    }
    if (finisher) {
      SpawnHitSpark(1, u.x, u.y, bladeAngle);
    } else {
      int side = meleeState <= kMeleeSwingOneQueued ? playerSide : -playerSide;
      double sx = u.x;
      double sy = u.y;
      // For units of radius 50 or more, the spark goes 120 px from the player along the
      // unit-player angle instead of at the unit.
      if (u.hitRadius >= 50) {
        double toward = AngleBetween(u.x, u.y, playerX, playerY);
        sx = playerX + 120 * std::cos(toward);
        sy = playerY + 120 * std::sin(toward);
      }
      SpawnHitSpark(side, sx, sy, AngleBetween(u.screenX, u.screenY, bx, by));
    }
    SpawnSparkBurst(u.x, u.y);
    if (u.hitRadius != 0) HandleEnemyDamage(slot);
  }

  ClearMeleeObjectList();
  CollectObjectsNearPlayer();
  // Rows beyond 30 are ignored even when meleeObjectCount is larger.
  int listed = meleeObjectCount < 30 ? meleeObjectCount : 30;
  for (int n = 0; n < listed; ++n) {
    int index = meleeObjectRows[static_cast<size_t>(n)];
    if (index < 0 || index >= kMapObjectCapacity) continue;
    MapObject& o = mapObjects[static_cast<size_t>(index)];
    if (o.active == 0 || o.intact == 0 || o.swordCooldown >= 1) continue;
    if (DistanceToSegment(o.screenX, o.screenY, ax, ay, bx, by) > o.radius + 10) continue;
    // E.g. an object with 150 hp struck by pilot 0 drops to 50, is skipped while swordCooldown is
    // 1 or more, and breaks on the next hit.
    o.hp = static_cast<int16_t>(o.hp - damage);
    o.swordCooldown = 16;
    if (o.hp <= 0) {
      DestroyObject(index);
    } else {
      if (!soundPlayed) {
        PlaySe(seBrdHit);
        soundPlayed = true;
      }
      double a = 0.0;
      if (finisher) {
        a = AngleBetween(o.x, o.y, playerX, playerY);
      } else {
        a = meleeState <= kMeleeSwingOneQueued ? playerSide : -playerSide;
      }
      // CrtRand % 8 gives 0..7, so the two fragments scatter over -0.15..+0.2 rad and -0.3..+0.4
      // rad around a.
      int r1 = kit::CrtRand() % 8;
      int r2 = kit::CrtRand() % 8;
      SpawnFragment(3, 0, o.x, o.y, a + (r1 - 3) * 0.05, 0.04);
      SpawnFragment(3, 0, o.x, o.y, a + (r2 - 3) * 0.1, 0.015);
    }
    SpawnSparkBurst(o.x, o.y);
  }
}

void ClearMeleeObjectList() { meleeObjectCount = 0; }

// Timers stop at 0, which DrawSlashTrails treats as an empty slot.
void DecaySlashTrails() {
  for (SlashTrail& t : slashTrails) {
    if (t.timer > 0) t.timer = static_cast<uint8_t>(t.timer - 1);
  }
  for (SlashTrail& t : slashTrailEnds) {
    if (t.timer > 0) t.timer = static_cast<uint8_t>(t.timer - 1);
  }
}

// A kind-2 pair 20 px either side of (x, y), 2 rad off angle each way; value becomes both points'
// drawing angle.
void SpawnSlashTrail(double x, double y, double angle, double value) {
  size_t n = TakeSlashTrailPair();
  SetTrailPoint(slashTrails[n], x + 20 * std::cos(angle + 2), y + 20 * std::sin(angle + 2), value,
                2);
  SetTrailPoint(slashTrailEnds[n], x + 20 * std::cos(angle - 2), y + 20 * std::sin(angle - 2),
                value, 2);
}

// Clears trail timers and kinds but keeps their positions, zeroes knockback, then restarts the
// shield units and fragments; meleeState is not changed here.
void ResetMelee() {
  shieldBladeUsed[0] = 0;
  nextSlashTrail = 0;
  shieldFrame[0] = 0;
  for (size_t i = 0; i < slashTrails.size(); ++i) {
    slashTrails[i].timer = slashTrails[i].kind = 0;
    slashTrailEnds[i].timer = slashTrailEnds[i].kind = 0;
  }
  bladeAngle = 0;
  meleeFrame = 0;
  knockbackVelX = knockbackVelY = 0.0;
  knockbackFrames = 0;
  bladeSweep = 0;
  ResetShieldUnits();
  ClearFragments();
}

void DrawBladePass(int step, int cell, double scale) {
  // The near width narrows as the step falls: 40 - 0.1k² gives 14 at step 5 (k = 16) and 38 at
  // step 17.
  int k = 21 - step;
  int w2 = TruncToInt(40 - 0.1 * (k * k));
  DrawArcPass(step, playerScreenX, playerScreenY, bladeSweep, bladeAngle, scale, w2,
              ForceImage(cell));
}

void DrawEnemyBladeArc(int step, int x, int y, int sweep, int narrow, double angle, double scale) {
  int k = 21 - step;
  // Enemy arcs are 60% as wide at the near end (22 at step 17); narrow caps the width at 6.
  int w2 = TruncToInt(0.6 * TruncToInt(40 - 0.1 * (k * k)));
  if (narrow && w2 >= 7) w2 = 6;
  DrawArcPass(step, x, y, sweep, angle, scale, w2, ForceImage(2));
}

void DrawFinisherBlade(int part, int length, int frame, int cell) {
  double ox = playerScreenX;
  double oy = playerScreenY;
  // Parts 1 and 2 are side copies shifted 20 px toward bladeAngle ± 2; part 0 stays on the player.
  if (part == 1 || part == 2) {
    double side = part == 1 ? bladeAngle + 2 : bladeAngle - 2;
    ox += 20 * std::cos(side);
    oy += 20 * std::sin(side);
  }
  int f = frame;
  // h is the tip's distance ahead and e the base's distance behind: length 200 gives h = 143 and e
  // = 6 at frame 24, and h = 198 and e = -86 (base 86 px ahead) at frame 5.
  int h = length - TruncToInt(f * f / 10.0);
  int e = TruncToInt(f * f / 6.0) - 90;
  double w = f <= 20 ? (20 - f) * 0.01 + 2.9 : 2.0;
  double back = bladeAngle + 3.1415926;
  int tipX = TruncToInt(ox + h * std::cos(bladeAngle));
  int tipY = TruncToInt(oy + h * std::sin(bladeAngle));
  double baseX = ox + e * std::cos(back);
  double baseY = oy + e * std::sin(back);
  int plusX = TruncToInt(baseX + 120 * std::cos(bladeAngle + w));
  int plusY = TruncToInt(baseY + 120 * std::sin(bladeAngle + w));
  int minusX = TruncToInt(baseX + 120 * std::cos(bladeAngle - w));
  int minusY = TruncToInt(baseY + 120 * std::sin(bladeAngle - w));
  // The tip is passed twice, so the quad draws as a triangle whose back corners lie 120 px from
  // the base at bladeAngle ± w.
  DrawQuadImageZoomed(plusX, plusY, tipX, tipY, tipX, tipY, minusX, minusY, ForceImage(cell));
}

void DrawMelee(double originX, double originY) {
  // The shield unit is drawn first, so the blade passes land over it.
  DrawPlayerShieldUnit(originX, originY);
  if (Pilot() == 1) {
    DrawMeleeChar1();
    return;
  }
  if (meleeState >= kMeleeSwingOne && meleeState <= kMeleeSwingTwoQueued) {
    kit::SetBlendMode(2, 60);
    for (int i = 5; i <= 17; ++i) DrawBladePass(i, 1, 1.0);
    kit::SetBlendMode(0, 0);
  } else if (meleeState == kMeleeFinisher) {
    kit::SetBlendMode(2, 160);
    DrawFinisherBlade(0, 200, meleeFrame, 1);
    kit::SetBlendMode(0, 0);
  }
}

void DrawMeleeChar1() {
  if (meleeState >= kMeleeSwingOne && meleeState <= kMeleeSwingTwoQueued) {
    kit::SetBlendMode(2, 60);
    for (int i = 5; i <= 17; ++i) DrawBladePass(i, 3, bladeLength);
    kit::SetBlendMode(0, 0);
  } else if (meleeState == kMeleeFinisher) {
    // The centre blade shows from frame 11 up and the two side blades below 20, so frames 11..19
    // show all three.
    if (meleeFrame >= 11) {
      kit::SetBlendMode(2, 160);
      DrawFinisherBlade(0, 160, meleeFrame - 11, 3);
    }
    if (meleeFrame < 20) {
      kit::SetBlendMode(2, 100);
      DrawFinisherBlade(1, 160, meleeFrame - 3, 3);
      DrawFinisherBlade(2, 160, meleeFrame - 3, 3);
    }
    kit::SetBlendMode(0, 0);
  }
}

void DrawSlashTrails(double originX, double originY) {
  DrawFragments(originX, originY);
  // Both shield units' screen positions are written here, the rival's unit too.
  for (ShieldUnit& unit : shieldUnits) {
    unit.screenX = TruncToInt(unit.x - originX);
    unit.screenY = TruncToInt(unit.y - originY);
  }
  for (const auto* ring : {&slashTrails, &slashTrailEnds}) {
    for (const SlashTrail& t : *ring) {
      if (t.timer == 0) continue;
      int timer = t.timer;
      // Alpha runs 10, 20 … 80 as the timer goes from 20 to 13, then holds 85 from 12 down.
      kit::SetBlendMode(2, timer <= 12 ? 85 : (21 - timer) * 10);
      double px = TruncToInt(t.x - originX);
      double py = TruncToInt(t.y - originY);
      int k = 21 - timer;
      // Same shape as a blade pass with the age as the step: a fresh trail (timer 21) spans -12..0
      // along with half-widths 8 and 20, and an old one (timer 1) spans -89..-70 with 2 and 0.
      int farReach = TruncToInt(timer * timer / 5.7 - 90);
      int nearReach = TruncToInt(-(k * k) / 5.7);
      int w1 = TruncToInt(16 - 0.6 * k) / 2;
      int w2 = TruncToInt(40 - 0.1 * (k * k)) / 2;
      double c = std::cos(t.angleValue);
      double s = std::sin(t.angleValue);
      // The along offset enters as (a cos v, -a sin v); the across offset as p (-sin v, cos v).
      auto corner = [&](int a, int across, int& x, int& y) {
        x = TruncToInt(px + a * c + across * -s);
        y = TruncToInt(py + a * -s + across * c);
      };
      int x1, y1, x2, y2, x3, y3, x4, y4;
      corner(farReach, w1, x1, y1);
      corner(farReach, -w1, x2, y2);
      corner(nearReach, -w2, x3, y3);
      corner(nearReach, w2, x4, y4);
      DrawQuadImageZoomed(x1, y1, x2, y2, x3, y3, x4, y4, ForceImage(t.kind));
    }
  }
  kit::SetBlendMode(0, 0);
}

// Every global of this file back to its program-start value.
void ResetSwordGlobals() {
  // Unlike ResetMelee, this touches no shield, knockback or fragment state.
  meleeState = 0;
  meleeFrame = 0;
  bladeAngle = 0.0;
  bladeSweep = 0;
  bladeLength = 0.0;
  swingTick = 0;
  ResetToDefault(meleeObjectRows);
  meleeObjectCount = 0;
  ResetToDefault(slashTrails);
  ResetToDefault(slashTrailEnds);
  nextSlashTrail = 0;
}

}  // namespace game
