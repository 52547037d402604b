/*
 * Runs the player's missile weapon. SetMissileParams copies one row of missileParamTable into the
 * globals in force and refills the stock. HandleMissileInput, once per frame, counts the timers
 * down and, on the missile key, has AcquireMissileLocks deal the nearest units into free lock
 * entries; FireMissileSalvo then marks missiles of those entries with their targets. The launch
 * timer drives LaunchMissileWave on every fourth frame from 96 down to 52, and each wave launches
 * from the first entry holding a ready missile, in that kind's pattern. UpdateMissiles moves,
 * drains and guides the flying missiles, and CheckMissileProximity or a spent life ends each one
 * in DetonateMissile, which damages nearby units and frees the missile and, with its last missile,
 * the entry.
 */
#include "player/missiles.h"

#include <cmath>
#include <cstddef>

#include "enemies/enemy_missiles.h"
#include "enemies/enemy_weapons.h"
#include "enemies/fighters.h"
#include "enemies/shield_bearers.h"
#include "enemies/ship_hull.h"
#include "enemies/units.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/input.h"
#include "frame/reset_value.h"
#include "frame/sound_table.h"
#include "frontend/settings.h"
#include "kit/graphics.h"
#include "kit/sound.h"
#include "player/machine.h"
#include "world/effects.h"
#include "world/particles.h"
#include "world/vitals.h"
#include "world/zones.h"

namespace game {

// Indexed [pilot][choice], fields in MissileParams order. For example, pilot 0 choice 0 is the
// side kind with 6 entries, 2 missiles per lock, damage 90, a range of 200 x 10 = 2000 px,
// forward-only locking, 4 salvos, then chips, reload step and a magic drain of 2.
const std::array<std::array<MissileParams, 2>, 2> missileParamTable{{
    {{
        {kMissileSide, 6, 2, 90, 200, 1, 4, 100, 1, 2},
        {kMissileRadial, 6, 4, 60, 130, 0, 3, 160, 2, 2},
    }},
    {{
        {kMissileSpread, 4, 3, 70, 120, 0, 6, 100, 1, 1},
        {kMissileForward, 4, 1, 90, 140, 1, 24, 10, 10, 1},
    }},
}};

// Only meaningful after SetMissileParams; they stay 0 from program start and after
// ResetMissilesGlobals.
uint8_t missileKind = 0;
uint8_t missileLockCount = 0;
uint8_t missilesPerLock = 0;
uint8_t missileDamage = 0;
uint8_t missileLockRange = 0;
uint8_t missileForwardOnly = 0;
uint8_t missileUses = 0;
uint8_t chipsPerMissile = 0;
uint8_t missileReloadStep = 0;
uint8_t missileMagicDrain = 0;
// Indexed by `character` in AcquireMissileLocks, not by the pilot passed to SetMissileParams.
const std::array<double, 2> missileLockCone{0.4, 1.4};

uint8_t missileStock = 0;
// This file only sets it to 60 after a salvo; the key is ignored until it is back at 0.
uint8_t missileReloadTimer = 0;
uint8_t missileReloadAccumulator = 0;
uint8_t missileLaunchTimer = 0;
// Signed, and counted down only while above 0.
int8_t noTargetWarning = 0;

// A lock entry index e selects both missileLocks[e] and the row playerMissiles[e]; detonations
// find their entry through that shared index.
std::array<MissileLock, 6> missileLocks{};
std::array<std::array<PlayerMissile, 4>, 8> playerMissiles{};
std::array<int, 10> missileImages{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
std::array<int, 2> missileFireImages{-1, -1};

namespace {

// An approximation of pi/2, used for the sideways launch headings.
constexpr double kHalfPi = 1.5707963;

bool IsUnitSlot(int slot) { return slot >= 0 && slot < kUnitCount; }

// The entries in use, never more than the table holds.
int LockEntriesInUse() {
  // missileLockCount is clamped to the six entries, so a larger value can never index past
  // missileLocks.
  int n = missileLockCount;
  return n < static_cast<int>(missileLocks.size()) ? n : static_cast<int>(missileLocks.size());
}

// Callers keep entry below LockEntriesInUse and missile below 4; nothing here checks the range.
PlayerMissile& MissileAt(int entry, int missile) {
  return playerMissiles[static_cast<size_t>(entry)][static_cast<size_t>(missile)];
}

void PlaySe(int handle) { kit::PlaySoundHandle(handle, 1, 1); }

void SetVelocityAlongAngle(PlayerMissile& m) {
  m.vx = m.speed * std::cos(m.angle);
  m.vy = m.speed * std::sin(m.angle);
}

// A missile is launched only when it is free and has been given a target.
bool ReadyToLaunch(const PlayerMissile& m) { return m.state == kMissileFree && m.target != -1; }

void StartAtPlayer(PlayerMissile& m) {
  m.x = playerX;
  m.y = playerY;
}

}  // namespace

// Any pilot other than 1 reads row 0, and only the low bit of missileChoice picks the column, so a
// choice of 3 reads column 1. The stock is refilled to missileUses on every call.
void SetMissileParams(int pilot) {
  size_t p = pilot == 1 ? 1 : 0;
  const MissileParams& r = missileParamTable[p][missileChoice[p] & 1];
  missileKind = r.missileKind;
  missileLockCount = r.missileLockCount;
  missilesPerLock = r.missilesPerLock;
  missileDamage = r.missileDamage;
  missileLockRange = r.missileLockRange;
  missileForwardOnly = r.missileForwardOnly;
  missileUses = r.missileUses;
  chipsPerMissile = r.chipsPerMissile;
  missileReloadStep = r.missileReloadStep;
  missileMagicDrain = r.missileMagicDrain;
  missileStock = missileUses;
}

void HandleMissileInput() {
  // Both countdowns stop at 0 and run whether or not a salvo is fired this frame.
  if (missileLaunchTimer != 0) missileLaunchTimer = static_cast<uint8_t>(missileLaunchTimer - 1);
  if (noTargetWarning > 0) noTargetWarning = static_cast<int8_t>(noTargetWarning - 1);
  // A salvo needs the key value to be exactly 1, no reload pending, a salvo in stock and darkness
  // of 40 or less.
  if (actionKeys.missile == 1 && missileReloadTimer == 0 && missileStock > 0 && darkness <= 40) {
    // Stock is spent only when some entry could be armed; a refusal costs nothing and only starts
    // the 30-frame warning and the buzzer.
    if (AcquireMissileLocks(missileForwardOnly, missileLockRange)) {
      FireMissileSalvo();
    } else {
      noTargetWarning = 30;
      PlaySe(seBuzzer);
    }
  }
  // Waves launch at t = 96, 92 ... 52, numbered 24 - t / 4: 96 gives wave 0 and 52 gives wave 11,
  // so a salvo has 12 waves. LaunchForwardMissile sets the timer to 30, below the window, so no
  // further wave follows it.
  int t = missileLaunchTimer;
  if (t >= 52 && t <= 96 && t % 4 == 0) LaunchMissileWave(24 - t / 4);
}

// Builds a list of up to 10 candidates sorted nearest first by insertion. A candidate is any unit
// with life left and objective below 2 that lies within range10 x 10 px and, when forwardOnly is
// set, inside the pilot's cone.
int AcquireMissileLocks(int forwardOnly, int range10) {
  std::array<int, 11> slots{};
  std::array<int, 11> dists{};
  int count = 0;
  double cone = missileLockCone[character == 1 ? 1 : 0];
  for (int slot = 0; slot < kUnitCount; ++slot) {
    const Unit& u = units[static_cast<size_t>(slot)];
    if (u.life <= 0 || u.objective >= 2) continue;
    // The distance is truncated to an int before the range test and the sort.
    int d = TruncToInt(Distance(u.x, u.y, playerX, playerY));
    if (d >= range10 * 10) continue;
    // The forward cone compares the plain difference, without wrapping at +-pi.
    if (forwardOnly && !(std::fabs(AngleBetween(u.x, u.y, playerX, playerY) - playerAngle) < cone))
      continue;
    // The scan passes entries of equal distance, so a tie goes after the units already kept.
    int at = 0;
    while (at < count && dists[static_cast<size_t>(at)] <= d) ++at;
    // Farther than all ten kept units: dropped.
    if (at >= 10) continue;
    // With ten kept, the shift writes index 10, which is why the arrays hold 11 cells. The
    // eleventh value is pushed out of the kept range because count stays at 10.
    for (int k = count; k > at; --k) {
      slots[static_cast<size_t>(k)] = slots[static_cast<size_t>(k - 1)];
      dists[static_cast<size_t>(k)] = dists[static_cast<size_t>(k - 1)];
    }
    slots[static_cast<size_t>(at)] = slot;
    dists[static_cast<size_t>(at)] = d;
    if (count < 10) ++count;
  }
  if (count == 0) return 0;

  // Targets are dealt round robin, nearest first, into entries that have neither a target nor a
  // missile in flight. With six free entries and two candidates A and B, the entries get A, B, A,
  // B, A, B.
  int next = 0;
  int entries = LockEntriesInUse();
  for (int e = 0; e < entries; ++e) {
    MissileLock& lock = missileLocks[static_cast<size_t>(e)];
    if (lock.target != -1 || lock.assigned != 0) continue;
    lock.target = slots[static_cast<size_t>(next)];
    next = (next + 1) % count;
  }
  // A salvo goes out only when some entry holds a target with no missile assigned yet; with every
  // entry busy the key is refused like a salvo without targets, and no stock is spent.
  for (int e = 0; e < entries; ++e) {
    const MissileLock& lock = missileLocks[static_cast<size_t>(e)];
    if (lock.target != -1 && lock.assigned == 0) return 1;
  }
  return 0;
}

void FireMissileSalvo() {
  // Spends a salvo, opens the 100-frame wave schedule and starts the 60-frame reload block.
  missileStock = static_cast<uint8_t>(missileStock - 1);
  missileLaunchTimer = 100;
  missileReloadTimer = 60;
  // At most 4 missiles per entry, the width of a playerMissiles row.
  int perLock = missilesPerLock < 4 ? missilesPerLock : 4;
  int entries = LockEntriesInUse();
  for (int e = 0; e < entries; ++e) {
    MissileLock& lock = missileLocks[static_cast<size_t>(e)];
    if (lock.target == -1 || lock.assigned != 0) continue;
    // A forward salvo arms one missile, slot 0 of the first armable entry, and stops. Other kinds
    // arm perLock missiles in every armable entry, and assigned counts them so that detonations
    // can free the entry.
    if (missileKind == kMissileForward) {
      MissileAt(e, 0).target = lock.target;
      lock.assigned = 1;
      return;
    }
    for (int m = 0; m < perLock; ++m) {
      MissileAt(e, m).target = lock.target;
      lock.assigned = static_cast<uint8_t>(lock.assigned + 1);
    }
  }
}

// Entries, then missiles, are scanned in order, and the call returns after the first ready
// missile. Each wave therefore launches one missile, or every ready missile of that entry for the
// radial kind. The wave number matters only to side missiles.
void LaunchMissileWave(int wave) {
  int entries = LockEntriesInUse();
  for (int e = 0; e < entries; ++e) {
    for (int m = 0; m < 4; ++m) {
      if (!ReadyToLaunch(MissileAt(e, m))) continue;
      switch (missileKind) {
        case kMissileSide: LaunchSideMissile(e, m, wave); break;
        case kMissileSpread: LaunchSpreadMissile(e, m); break;
        case kMissileRadial: LaunchRadialMissiles(e); break;
        case kMissileForward: LaunchForwardMissile(e); break;
        default: break;
      }
      return;
    }
  }
}

// Side missiles start drifting sideways at speed 8 while facing the player's heading. Missile 0
// turns by +a and the others by -a, where a is pi/2 on waves whose wave % 4 is 0 or 1 and 3.5 rad
// on the rest. Guidance switches them to homing once life falls to 599, that is 32 updates after
// launch.
void LaunchSideMissile(int entry, int missile, int wave) {
  PlayerMissile& m = MissileAt(entry, missile);
  if (!ReadyToLaunch(m)) return;
  StartAtPlayer(m);
  m.life = 631;
  m.state = kMissileDrift;
  m.angle = playerAngle;
  double a = wave % 4 < 2 ? kHalfPi : 3.5;
  double heading = missile == 0 ? playerAngle + a : playerAngle - a;
  m.vx = 8.0 * std::cos(heading);
  m.vy = 8.0 * std::sin(heading);
}

// Needs a valid target slot. The heading starts from the bearing b that AngleBetween gives for
// target and player. Missile 0 takes b + 2, or b + 1.7 on odd entries; missile 1 takes b - 2, or b
// - 1.7; any other missile takes b + 3 on even entries and b - 3 on odd ones.
void LaunchSpreadMissile(int entry, int missile) {
  PlayerMissile& m = MissileAt(entry, missile);
  if (!ReadyToLaunch(m) || !IsUnitSlot(m.target)) return;
  const Unit& t = units[static_cast<size_t>(m.target)];
  StartAtPlayer(m);
  m.life = 601;
  m.state = kMissileHoming;
  double b = AngleBetween(t.x, t.y, playerX, playerY);
  int p = entry % 2;
  if (missile == 0) {
    m.angle = b + 2 - 0.3 * p;
  } else if (missile == 1) {
    m.angle = b - 2 + 0.3 * p;
  } else {
    m.angle = b + 3 - 6 * p;
  }
  PlaySe(seLaser);
}

// Even slots coast toward the orbit state and odd slots toward reacquiring. savedX holds the life
// the coast is measured from: 500 on even entries and 520 on odd ones. With life starting at 500,
// the coast ends after 31 frames on even entries and after 11 frames on odd ones.
void LaunchRadialMissiles(int entry) {
  for (int i = 0; i < 4; ++i) {
    PlayerMissile& m = MissileAt(entry, i);
    if (!ReadyToLaunch(m)) continue;
    StartAtPlayer(m);
    m.life = 500;
    m.state = i % 2 == 0 ? kMissileCoastToOrbit : kMissileCoastToReacquire;
    m.savedX = (entry % 2 + 25) * 20;
    // Slots 0 and 1 go to +pi/2 and slots 2 and 3 to -pi/2, odd slots 1.5 times wider, all scaled
    // by 1 + 0.12 x entry. Entry 2, slot 1 leaves at about 2.92 rad off the player's heading.
    double g = i < 2 ? kHalfPi : -kHalfPi;
    if (i % 2 == 1) g *= 1.5;
    m.angle = playerAngle + g * (1 + 0.12 * entry);
  }
  PlaySe(seLaser);
}

void LaunchForwardMissile(int entry) {
  PlayerMissile& m = MissileAt(entry, 0);
  if (!ReadyToLaunch(m)) return;
  StartAtPlayer(m);
  m.life = 584;
  m.state = kMissileHoming;
  m.angle = entry % 2 == 0 ? playerAngle + 0.5 : playerAngle - 0.5;
  PlaySe(seLaser);
  // Lowering the launch timer below 52 ends the wave schedule after this single missile.
  missileLaunchTimer = 30;
}

void UpdateMissiles() {
  int entries = LockEntriesInUse();
  for (int e = 0; e < entries; ++e) {
    for (int i = 0; i < 4; ++i) {
      PlayerMissile& m = MissileAt(e, i);
      if (m.state == kMissileFree) continue;
      // Magic is drained once per flying missile per frame and floored at 0, so six entries of two
      // missiles with a drain of 2 cost 24 per frame.
      magic -= missileMagicDrain;
      if (magic < 0) magic = 0;
      m.life -= 1;
      if (m.life <= 0) {
        DetonateMissile(i, e);
        continue;
      }
      // A missile whose target is gone keeps its current angle and speed and gets a short life of
      // 40 + 3e + 2i. Entry 1, missile 2 gets 47 frames, which staggers the detonations.
      if (m.target != -1) {
        if (!IsUnitSlot(m.target) || units[static_cast<size_t>(m.target)].deadState == 99) {
          SetVelocityAlongAngle(m);
          m.life = 40 + 3 * e + 2 * i;
          m.target = -1;
        } else {
          UpdateMissileGuidance(e, i);
        }
      }
      m.x += m.vx;
      m.y += m.vy;
      // Every state except drifting leaves smoke and clears enemy projectiles around the missile.
      if (m.state < kMissileDrift) {
        SpawnSmokePuffOfKind(m.x, m.y, 1, 0);
        ClearEnemyProjectiles(30, m.x, m.y);
      }
    }
  }
}

void UpdateMissileGuidance(int entry, int missile) {
  PlayerMissile& m = MissileAt(entry, missile);
  if (!IsUnitSlot(m.target)) return;
  const Unit& t = units[static_cast<size_t>(m.target)];
  // Speed grows 0.2 per frame up to 11; from a speed of 0 the cap is reached after 55 frames.
  m.speed += 0.2;
  if (m.speed > 11) m.speed = 11;
  switch (m.state) {
    case kMissileHoming:
    case kMissileReacquire: {
      // A homing missile more than 1 rad off its target starts coasting toward the orbit state and
      // stamps its life in savedX. A reacquiring missile goes back to homing once it is within 0.5
      // rad.
      double e = AngleOffsetTo(t.x, t.y, m.x, m.y, m.angle);
      m.turnRate = AdjustTurnRate(e, m.turnRate, 0.08, 0.001);
      m.angle += m.turnRate;
      SetVelocityAlongAngle(m);
      if (m.state == kMissileHoming) {
        if (std::fabs(e) > 1) {
          m.state = kMissileCoastToOrbit;
          m.savedX = m.life;
        }
      } else if (std::fabs(e) < 0.5) {
        m.state = kMissileHoming;
      }
      break;
    }
    case kMissileCoastToOrbit:
    case kMissileCoastToReacquire:
      // While coasting, the turn rate decays 3% per frame. After more than 30 frames counted from
      // savedX, the missile zeroes its turn, enters orbit or reacquire, and stamps the target's
      // position.
      m.turnRate *= 0.97;
      m.angle += m.turnRate;
      SetVelocityAlongAngle(m);
      if (m.savedX - m.life > 30) {
        m.turnRate = 0;
        m.state = m.state == kMissileCoastToOrbit ? kMissileOrbit : kMissileReacquire;
        m.savedX = t.x;
        m.savedY = t.y;
      }
      break;
    // The phase is life % 3, and life drops by 1 per frame, so a phase-1 frame that stamps the
    // target always directly precedes the phase-0 frame that steers.
    case kMissileOrbit: SteerMissileToIntercept(missile, entry, m.life % 3, m.speed); break;
    case kMissileDrift:
      m.angle += missile == 0 ? 0.008 : -0.008;
      m.vx *= 0.92;
      m.vy *= 0.92;
      if (m.life <= 599) {
        m.speed = 1;
        m.state = kMissileHoming;
        PlaySe(seLaser);
      }
      break;
    default: break;
  }
}

// In the orbit state turnRate is a gain that grows 0.01 per call until it reaches 1. Phase 0 turns
// the angle by that fraction of the gap to the intercept heading, which uses the target position
// stamped the frame before. Phase 2 only raises the gain.
void SteerMissileToIntercept(int missile, int entry, int phase, double speed) {
  PlayerMissile& m = MissileAt(entry, missile);
  if (!IsUnitSlot(m.target)) return;
  const Unit& t = units[static_cast<size_t>(m.target)];
  if (m.turnRate < 1) m.turnRate += 0.01;
  if (phase == 1) {
    m.savedX = t.x;
    m.savedY = t.y;
  } else if (phase == 0) {
    double h = ComputeInterceptHeading(11, m.x, m.y, m.angle, t.x, t.y, m.savedX, m.savedY);
    m.angle += AngleDifference(m.angle, h) * m.turnRate;
    m.vx = speed * std::cos(m.angle);
    m.vy = speed * std::sin(m.angle);
  }
}

void CheckMissileProximity() {
  int entries = LockEntriesInUse();
  for (int e = 0; e < entries; ++e) {
    for (int i = 0; i < 4; ++i) {
      PlayerMissile& m = MissileAt(e, i);
      // Life at 570 or more keeps the fuse off. That is about 62 frames for side missiles (631),
      // 32 for spread (601) and 15 for forward (584); radial missiles start at 500 and are armed
      // at once.
      if (m.state == kMissileFree || m.target == -1 || m.life >= 570 || !IsUnitSlot(m.target))
        continue;
      const Unit& t = units[static_cast<size_t>(m.target)];
      int dx = TruncToInt(t.x - m.x);
      int dy = TruncToInt(t.y - m.y);
      // The offsets are truncated before the test; the missile goes off within the target's
      // hitRadius + 40.
      bool close = (dx == 0 && dy == 0) ||
                   std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy) <=
                       t.hitRadius + 40;
      if (close) DetonateMissile(i, e);
    }
  }
}

int MissileBlastDamage(int slot) {
  if (!IsUnitSlot(slot)) return missileDamage;
  int record = units[static_cast<size_t>(slot)].shieldIndex;
  if (record >= 0 && record < static_cast<int>(shieldStates.size())) {
    const ShieldState& s = shieldStates[static_cast<size_t>(record)];
    // Integer division: a damage of 90 becomes 22. A shieldIndex outside shieldStates gives full
    // damage.
    if (s.missileArmour != 0 && s.shieldHP <= 0) return missileDamage / 4;
  }
  return missileDamage;
}

void DetonateMissile(int missile, int entry) {
  PlayerMissile& m = MissileAt(entry, missile);
  SpawnShockwave(m.x, m.y);
  for (int slot = 0; slot < kUnitCount; ++slot) {
    Unit& u = units[static_cast<size_t>(slot)];
    // The blast reaches every living unit with alive == 1 closer than its hitRadius + 60.
    if (u.alive != 1 || u.life <= 0) continue;
    if (!(Distance(u.x, u.y, m.x, m.y) < u.hitRadius + 60)) continue;
    if (u.hitRadius == 0) {
      // A gun on a hull section: the blast goes to the section it stores in its speed; a section
      // number outside the table takes nothing.
      int section = TruncToInt(u.speed);
      if (section < 0 || section >= static_cast<int>(hullSections.size())) continue;
      hullSections[static_cast<size_t>(section)].hp -= missileDamage;
      CheckSectionBroken(section);
      continue;
    }
    DamageUnit(slot, MissileBlastDamage(slot), m.angle);
    HandleEnemyDamage(slot);
  }
  // Resetting the missile frees it (state 0, target -1). Each detonation lowers the entry's
  // assigned count, and the last one also clears the entry's target so that AcquireMissileLocks
  // can deal it again.
  m = PlayerMissile{};
  if (entry < 0 || entry >= static_cast<int>(missileLocks.size())) return;
  MissileLock& lock = missileLocks[static_cast<size_t>(entry)];
  if (lock.assigned != 0) lock.assigned = static_cast<uint8_t>(lock.assigned - 1);
  if (lock.assigned == 0) lock.target = -1;
}

void DrawMissiles(double originX, double originY) {
  int entries = LockEntriesInUse();
  for (int e = 0; e < entries; ++e) {
    for (PlayerMissile& m : playerMissiles[static_cast<size_t>(e)]) {
      if (m.state == kMissileFree) continue;
      // The screen position is stored on the missile before the culling test, which skips anything
      // well outside the view.
      m.screenX = TruncToInt(m.x - originX);
      m.screenY = TruncToInt(m.y - originY);
      if (m.screenX < -160 || m.screenX > 960 || m.screenY < -200 || m.screenY > 800) continue;
      DrawImageRotatedPivotZoomed(m.screenX, m.screenY, 8, 8, missileImages[6], 1, 0, 1.0, m.angle);
      // Drifting missiles show only their body; the others also get the fire sprite, drawn with
      // blend mode 2 at 120, after which the mode is reset to 0.
      if (m.state == kMissileDrift) continue;
      kit::SetBlendMode(2, 120);
      DrawImageRotatedPivotZoomed(m.screenX, m.screenY, 48, 48, missileFireImages[1], 1, 0, 1.0,
                                  0.0);
      kit::SetBlendMode(0, 0);
    }
  }
}

void ReleaseMissileLocks(int unit) {
  // Only the target is cleared; assigned is left as is, so missiles of the entry keep flying, and
  // the entry cannot be dealt again until its last missile detonates.
  for (MissileLock& lock : missileLocks) {
    if (lock.target == unit) lock.target = -1;
  }
}

void ClearMissileLocks() {
  for (MissileLock& lock : missileLocks) {
    lock.target = -1;
    lock.assigned = 0;
  }
}

// Reads the table, not the globals in force, so it works before any SetMissileParams call.
int GetMissileUsesForMenuKind(int menuKind) {
  switch (menuKind) {
    case 20: return missileParamTable[0][0].missileUses;
    case 21: return missileParamTable[0][1].missileUses;
    case 25: return missileParamTable[1][0].missileUses;
    case 26: return missileParamTable[1][1].missileUses;
    default: return 0;
  }
}

// Every global of this file back to its program-start value.
void ResetMissilesGlobals() {
  missileKind = 0;
  missileLockCount = 0;
  missilesPerLock = 0;
  missileDamage = 0;
  missileLockRange = 0;
  missileForwardOnly = 0;
  missileUses = 0;
  chipsPerMissile = 0;
  missileReloadStep = 0;
  missileMagicDrain = 0;
  missileStock = 0;
  missileReloadTimer = 0;
  missileReloadAccumulator = 0;
  missileLaunchTimer = 0;
  noTargetWarning = 0;
  ResetToDefault(missileLocks);
  ResetToDefault(playerMissiles);
  missileImages = std::array<int, 10>{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  missileFireImages = std::array<int, 2>{-1, -1};
}

}  // namespace game
