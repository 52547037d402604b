// Enemy homing missiles: launch, guidance, near misses, hits, detonation and drawing.
#include "enemies/enemy_missiles.h"

#include <cmath>
#include <cstddef>

#include "enemies/enemy_weapons.h"
#include "enemies/fighters.h"
#include "enemies/units.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/play_scene.h"
#include "frame/reset_value.h"
#include "frame/sound_table.h"
#include "kit/graphics.h"
#include "kit/sound.h"
#include "player/machine.h"
#include "player/missiles.h"
#include "player/shield_guard.h"
#include "player/shield_units.h"
#include "world/effects.h"
#include "world/hit_log.h"
#include "world/hud.h"
#include "world/messages.h"
#include "world/particles.h"
#include "world/stage.h"
#include "world/stage_scripts.h"
#include "world/terrain.h"
#include "world/vitals.h"
#include "world/zones.h"

namespace game {

// A ring of missile slots. A launch takes the slot at missileRingIndex whether or not it is
// active. A freed slot has owner -1 and state -1.
std::array<EnemyMissile, kEnemyMissileCount> enemyMissiles{};
uint8_t missileRingIndex = 0;
// Eased each frame toward a target set by the zoom; see UpdateEnemyMissiles.
double missileSpeed = 6.0;
// Rebuilt on every update from the active missiles, in slot order. DrawMissileAlerts reads the
// first liveMissileCount entries.
std::array<uint8_t, kEnemyMissileCount> liveMissileList{};
uint8_t liveMissileCount = 0;
// Counts launches until ResetMissiles. The first launch on stage 1 queues a message.
int32_t missileLaunchCount = 0;
// Shared by all splitting missiles: after one split, no missile can split until this has counted
// down to 0.
uint8_t splitCooldown = 0;
uint8_t salvoHomingIndex = 0;
uint8_t salvoPredictiveIndex = 0;
uint8_t salvoCounter = 0;
// When a homing missile's counter reaches 50, this flag sends every other such missile straight
// into alternate steering.
uint8_t alternateToggle = 0;
uint8_t missileSoundIndex = 0;
int missileAlertImage = -1;
// Counts missiles shot down by DamageMissile, by ClearMissilesInRadius, and by shield hits that do
// not land on a resting shield. ResetMissiles leaves it alone.
int32_t missilesShotDown = 0;

namespace {

// The row passed to RaiseTargetLogRow when a shield catches a missile.
constexpr int kIndicatorBlock = 4;

void PlaySe(int handle) { kit::PlaySoundHandle(handle, 1, 1); }

EnemyMissile& M(int index) { return enemyMissiles[static_cast<size_t>(index)]; }

bool ValidUnit(int slot) { return slot >= 0 && slot < kUnitCount; }

void LowerOwnerCount(const EnemyMissile& m) {
  // Mirrors the increment in LaunchMissile. A cleared slot has owner -1, so this does nothing for
  // it.
  if (ValidUnit(m.owner)) {
    Unit& u = units[static_cast<size_t>(m.owner)];
    u.liveMissiles = static_cast<int8_t>(u.liveMissiles - 1);
  }
}

void SetVelocity(EnemyMissile& m, double speed) {
  m.vx = speed * std::cos(m.heading);
  m.vy = speed * std::sin(m.heading);
}

double BearingErrorToPlayer(const EnemyMissile& m) {
  // Positive or negative by the side the player lies on relative to the heading, and 0 when dead
  // ahead.
  return AngleOffsetTo(playerX, playerY, m.x, m.y, m.heading);
}

// Unit 0 for missiles launched at it, the player for every other launch.
double BearingErrorToTarget(const EnemyMissile& m) {
  if (m.launchMode == 16) return AngleOffsetTo(units[0].x, units[0].y, m.x, m.y, m.heading);
  return BearingErrorToPlayer(m);
}

// The evaded state: only the missile in ring slot 0 flies straight; the others keep turning.
int8_t EvadedState(int index) { return static_cast<int8_t>(index == 0 ? -1 : -2); }

void SpawnEvadeEffect(const EnemyMissile& m) { SpawnShotHitEffect(0, playerX, playerY, m.x, m.y); }

// ---- launch phases ----

void BoostMissile(EnemyMissile& m) {
  // During the launch phases, turnRate holds the speed. Boost adds 0.15 per frame, so a missile
  // starting from 0 reaches 6.0 after 40 frames.
  m.turnRate += 0.15;
  SetVelocity(m, m.turnRate);
  m.phaseCounter = static_cast<uint8_t>(m.phaseCounter + 1);
  if (m.phaseCounter == 40) {
    // The hand-off sets phaseCounter to 120, so the turn phase continues at 120 × 0.05 = 6.0 px
    // per frame. turnRate is cleared for its real use as a turn rate.
    m.phaseCounter = 120;
    m.turnRate = 0.0;
    m.state = 65;
  }
}

void BrakeMissile(EnemyMissile& m) {
  // Variant 1 starts at 8.0 and loses 0.1 per frame, ending at 4.0. The turn phase then resumes at
  // 80 × 0.05 = 4.0.
  m.turnRate -= 0.1;
  SetVelocity(m, m.turnRate);
  m.phaseCounter = static_cast<uint8_t>(m.phaseCounter + 1);
  if (m.phaseCounter == 40) {
    m.phaseCounter = 80;
    m.turnRate = 0.0;
    m.state = 65;
  }
}

void BrakeTurnMissile(EnemyMissile& m) {
  // Turns up to 0.045 rad per frame toward the target while slowing from 6.0 by 0.115 per frame to
  // about 1.4. The turn phase then restarts at 60 × 0.05 = 3.0.
  m.heading += ClampSymmetric(BearingErrorToTarget(m), 0.045);
  m.turnRate -= 0.115;
  SetVelocity(m, m.turnRate);
  m.phaseCounter = static_cast<uint8_t>(m.phaseCounter + 1);
  if (m.phaseCounter == 40) {
    m.phaseCounter = 60;
    m.turnRate = 0.0;
    m.state = 65;
  }
}

int StateForLaunchMode(int index, int mode) {
  // Maps the launch mode to a guidance state. Mode 0 takes the next salvo state, 120 splits, 122
  // is predictive, and 123 spreads the homing states 0..2 by ring slot. Any other mode, such as
  // 18, becomes the state of the same number.
  switch (mode) {
    case 0: return NextSalvoState();
    case 16: return 16;
    case 120: return 20;
    case 122: return 10;
    case 123: return index % 3;
    default: return mode;
  }
}

void TurnMissileAndChoose(int index, EnemyMissile& m) {
  double e = BearingErrorToTarget(m);
  // Turns with a limit of 0.0425 rad per frame while speeding up by 0.05 per frame to 6.0.
  m.turnRate = AdjustTurnRate(e, m.turnRate, 0.0425, 0.0025);
  m.heading += m.turnRate;
  if (m.phaseCounter < 120) m.phaseCounter = static_cast<uint8_t>(m.phaseCounter + 1);
  SetVelocity(m, m.phaseCounter * 0.05);
  // Leaves once the counter exceeds 100 and the target is within 0.5 rad. A boosted missile,
  // already at 120, leaves as soon as it is aligned; a braked one needs at least 21 more frames.
  if (m.phaseCounter > 100 && std::fabs(e) < 0.5) {
    m.turnRate = 0.0;
    m.phaseCounter = 0;
    m.state = static_cast<int8_t>(StateForLaunchMode(index, m.launchMode));
  }
}

// ---- near misses ----

void CheckNearMissPredictive(int n, int index, double e) {
  EnemyMissile& m = M(index);
  // The window opens and counts down in the same tick, so a missile that overshoots while its
  // estimate still reads 1..9 is caught at once.
  if (n >= 1 && n <= 9) m.nearMissTimer = 60;
  if (m.nearMissTimer == 0) return;
  m.nearMissTimer = static_cast<uint8_t>(m.nearMissTimer - 1);
  // An error above 1.8 rad means the player is well behind the missile, and it counts as evaded
  // for 30 points.
  if (std::fabs(e) > 1.8) {
    m.life = 30;
    m.state = EvadedState(index);
    AddMissileEvadeScore(30, m.evadeScore);
    SpawnEvadeEffect(m);
  }
}

// false when the missile hit a terrain object and is gone.
bool CheckNearMissHoming(int index, double e) {
  EnemyMissile& m = M(index);
  // The steady count rises while the missile is on screen and barely turning, up to 240. It decays
  // by 1 per frame otherwise. A count above 60 widens the evade radius below.
  if (m.onScreen && std::fabs(m.turnRate) < 0.01) {
    // The steady count leaps from 30 to 120.
    if (m.nearMissTimer < 240)
      m.nearMissTimer = m.nearMissTimer == 30 ? 120 : static_cast<uint8_t>(m.nearMissTimer + 1);
  } else if (m.nearMissTimer > 0) {
    m.nearMissTimer = static_cast<uint8_t>(m.nearMissTimer - 1);
  }
  double ae = std::fabs(e);
  // Within 1.2 rad of the bearing the missile is still closing, so the hard-turn count restarts.
  if (ae < 1.2) {
    m.hardTurnTicks = 0;
    return true;
  }
  m.hardTurnTicks = static_cast<uint8_t>(m.hardTurnTicks + 1);
  // The terrain check applies only to guidance states, which are below 60, and only while the
  // missile is off bearing.
  if (m.state < 60 && HitObjectsAt(20, 1, m.x, m.y)) {
    DestroyMissile(index);
    return false;
  }
  if (ae > 1.8) {
    // The evade radius defaults to 70 px. After a steady run it becomes 300 - (error - 1.6) × 150:
    // about 270 px at 1.8 rad and about 68 px with the player dead behind.
    int r2 = 4900;
    if (m.nearMissTimer > 60) {
      int r = TruncToInt(300.0 - (ae - 1.6) * 150.0);
      r2 = r * r;
    }
    if (m.distanceSquared < r2) {
      m.life = 30;
      m.state = EvadedState(index);
      AddMissileEvadeScore(30, m.evadeScore);
      SpawnEvadeEffect(m);
      return true;
    }
  }
  // After 181 consecutive frames off bearing, the missile gives up. It scores its remaining life
  // and coasts in a turn for 30 frames, whatever its ring slot.
  if (m.hardTurnTicks > 180) {
    AddMissileEvadeScore(m.life, m.evadeScore);
    SpawnEvadeEffect(m);
    m.life = 30;
    m.state = -2;
    m.hardTurnTicks = 0;
  }
  return true;
}

// ---- guidance laws ----

void SteerMissileAlternate(EnemyMissile& m, double e) {
  // The alternate law borrows nearMissTimer as its own counter, which CheckNearMissHoming also
  // writes. A timer above 51, such as a steady count of 120, starts it at 0.
  int w = m.nearMissTimer;
  // The counter grows only while the missile is more than 240 px away and more than 1.1 rad off
  // bearing. Past 51 it wraps to 0.
  if (w > 0 && m.distanceSquared > 57600 && std::fabs(e) > 1.1) w += 1;
  if (w > 51) w = 0;
  m.nearMissTimer = static_cast<uint8_t>(w);
  // At 0, with the player within 0.1 rad and the missile on screen, launchMode 0 returns the
  // missile to normal homing.
  if (w == 0 && std::fabs(e) < 0.1 && m.onScreen) m.launchMode = 0;
  m.heading += m.turnRate;
  // The turn rate is left as it is, so the missile keeps curving. Speed runs from missileSpeed +
  // 0.435 at counter 1 down to missileSpeed - 0.315 at 51.
  SetVelocity(m, missileSpeed + (30 - w) * 0.015);
}

void GuideMissileHoming(int index, EnemyMissile& m) {
  double e = BearingErrorToPlayer(m);
  if (m.launchMode >= 50) {
    SteerMissileAlternate(m, e);
    return;
  }
  // In the homing states, launchMode counts frames spent on screen and more than 0.5 rad off
  // bearing.
  if (m.onScreen && std::fabs(e) > 0.5) {
    m.launchMode = static_cast<uint8_t>(m.launchMode + 1);
    if (m.launchMode == 50) {
      // The missile that finds the toggle at 0 starts alternate steering at once, with its counter
      // at 1. The other one keeps homing for this frame, but its launchMode stays at 50, so it
      // takes the alternate branch from the next frame on.
      if (alternateToggle == 0) {
        alternateToggle = 1;
        m.nearMissTimer = 1;
        SteerMissileAlternate(m, e);
        return;
      }
      alternateToggle = 0;
    }
  } else if (m.launchMode > 0) {
    m.launchMode = static_cast<uint8_t>(m.launchMode - 1);
  }
  if (!CheckNearMissHoming(index, e)) return;
  // phaseCounter measures how long the player has been behind. It rises while the error exceeds
  // 1.7 rad, to at most 64, and falls otherwise.
  if (std::fabs(e) > 1.7) {
    if (m.phaseCounter < 64) m.phaseCounter = static_cast<uint8_t>(m.phaseCounter + 1);
  } else if (m.phaseCounter > 0) {
    m.phaseCounter = static_cast<uint8_t>(m.phaseCounter - 1);
  }
  int level = m.phaseCounter;
  // Beyond 30 the missile turns hard, up to 0.085 rad per frame. State 0 always steers gently. For
  // any value of tickToggle, states 1 and 2 sit on opposite branches of the parity test.
  if (level > 30) {
    m.turnRate = AdjustTurnRate(e, m.turnRate, 0.085, 0.0015);
  } else if (m.state == 0) {
    m.turnRate = AdjustTurnRate(e, m.turnRate, 0.025, 0.001);
  } else if (m.state % 2 == tickToggle) {
    m.turnRate = AdjustTurnRate(e, m.turnRate, 0.035, 0.001);
  } else {
    // The zoom scales the slow branch's limit and step, not the rate they produce.
    m.turnRate = AdjustTurnRate(e, m.turnRate, 0.008 * viewZoom, 0.0007 * viewZoom);
  }
  m.heading += m.turnRate;
  // Each level costs 0.05 px per frame, so level 64 flies 3.2 slower.
  SetVelocity(m, missileSpeed - 0.05 * level);
}

void SteerMissileBreakOff(EnemyMissile& m, double e) {
  // launchMode counts down from 90, which GuideMissileFeint sets. turnRate holds an absolute
  // target heading until the middle stage clears it.
  int k = m.launchMode;
  double zoom2 = viewZoom * viewZoom;
  double bonus;
  // From 90 down to 50 the heading eases 10% of the way to the target heading each frame, scaled
  // by the square of the zoom. The speed bonus falls from +1.0 to -1.0.
  if (k >= 50) {
    m.heading += AngleDifference(m.heading, m.turnRate) * zoom2 * 0.1;
    bonus = (k - 70) * 0.05;
  } else if (k >= 35) {
    m.heading += ClampSymmetric(0.1 * e, 0.3);
    m.turnRate = 0.0;
    bonus = 0.5;
  } else {
    m.turnRate = AdjustTurnRate(e, m.turnRate, 0.02, 0.001);
    m.heading += m.turnRate * zoom2;
    m.life = static_cast<int16_t>(m.life - 1);
    bonus = 0.0;
  }
  SetVelocity(m, missileSpeed + bonus);
  m.launchMode = static_cast<uint8_t>(m.launchMode - 1);
}

void GuideMissileFeint(int index, EnemyMissile& m) {
  double e = BearingErrorToPlayer(m);
  if (m.launchMode != 0) {
    SteerMissileBreakOff(m, e);
    return;
  }
  if (!CheckNearMissHoming(index, e)) return;
  // Nine frames in ten the missile steers at 1.5 times its error. The stored rate is scaled by the
  // square of the zoom.
  if (m.life % 10 != 0) {
    m.turnRate = AdjustTurnRate(1.5 * e, m.turnRate, 0.025, 0.001) * (viewZoom * viewZoom);
    m.heading += m.turnRate;
  } else if ((m.distanceSquared > 48400 && std::fabs(e) < 1.0) || m.phaseCounter > 60) {
    m.turnRate = e > 0.0 ? m.heading + e + 0.4 : m.heading + e - 0.4;
    m.launchMode = 90;
    m.phaseCounter = 0;
  } else if (m.distanceSquared > 484 && std::fabs(e) > 2.0) {
    m.phaseCounter = static_cast<uint8_t>(m.phaseCounter + 1);
  } else {
    m.phaseCounter = 0;
  }
  SetVelocity(m, missileSpeed + 0.3);
}

void GuideMissilePredictive(int index, EnemyMissile& m) {
  double e = BearingErrorToPlayer(m);
  // Two frames in three the missile keeps its heading and velocity unchanged.
  if (m.life % 3 != 0) return;
  int n =
      EstimateInterceptFrames(m.x, m.y, missileSpeed, playerX, playerY, playerLeadX, playerLeadY);
  CheckNearMissPredictive(n, index, e);
  // Aims at where the player will be after n frames of their current motion. The direct bearing
  // `e` is used only for the near-miss test.
  double aimX = playerX + playerMotionX * n;
  double aimY = playerY + playerMotionY * n;
  double e2 = AngleDifference(m.heading, AngleBetween(aimX, aimY, m.x, m.y));
  // State 10 steers hardest, with a limit of 0.11 and a step of 0.01. For any value of tickToggle,
  // states 11 and 12 split between (0.08, 0.014) and (0.14, 0.008).
  if (m.state == 10) {
    m.turnRate = AdjustTurnRate(e2, m.turnRate, 0.11, 0.01);
  } else if (m.state % 2 == tickToggle) {
    m.turnRate = AdjustTurnRate(e2, m.turnRate, 0.08, 0.014);
  } else {
    m.turnRate = AdjustTurnRate(e2, m.turnRate, 0.14, 0.008);
  }
  m.heading += m.turnRate;
  SetVelocity(m, missileSpeed);
}

void GuideMissileToUnit0(EnemyMissile& m) {
  m.turnRate = AdjustTurnRate(AngleOffsetTo(units[0].x, units[0].y, m.x, m.y, m.heading),
                              m.turnRate, 0.025, 0.001);
  m.heading += m.turnRate;
  SetVelocity(m, missileSpeed);
}

void GuideMissileSplitting(int index, EnemyMissile& m) {
  // The missile splits only within 300 px of the player and only while the shared cooldown is
  // clear; otherwise it flies as predictive.
  if (splitCooldown != 0 || m.distanceSquared >= 90000) {
    GuideMissilePredictive(index, m);
    return;
  }
  LowerOwnerCount(m);
  // The pose is copied before launching, because each launch writes into a ring slot.
  int owner = m.owner;
  double x = m.x;
  double y = m.y;
  double heading = m.heading;
  SpawnSparkBurst(x, y);
  SpawnContainerCovers(x, y, heading);
  // Three new missiles share this owner, each raising its count after the one lowering above. Two
  // fan out 2.2 rad to each side in brake-turn, and the middle one boosts straight on.
  LaunchMissile(owner, 0, x, y, heading + 2.2, 2);
  LaunchMissile(owner, 0, x, y, heading, 0);
  LaunchMissile(owner, 0, x, y, heading - 2.2, 2);
  // The shared cooldown depends on the ring slot. Slot 7 gives 25 + 2 × 3 = 31 frames.
  splitCooldown = static_cast<uint8_t>(25 + (index % 5) * (index % 4));
  ClearMissile(index);
}

void GuideMissileHeavy(int index, EnemyMissile& m) {
  double speed = 0.9 * missileSpeed;
  if (m.phaseCounter == 0) {
    // Closes at 0.9 × speed with a slow turn until within 400 px of the player, then starts
    // deploying at 0.54 × speed.
    if (m.distanceSquared < 160000) {
      m.phaseCounter = 1;
      SpawnContainerCovers(m.x, m.y, m.heading);
    }
    m.turnRate = AdjustTurnRate(BearingErrorToPlayer(m), m.turnRate, 0.011, 0.0009);
    m.heading += m.turnRate;
  } else {
    speed *= 0.6;
    m.phaseCounter = static_cast<uint8_t>(m.phaseCounter + 1);
    int k = m.phaseCounter;
    // Deploy counts 13, 26 and so on up to 91 each fire a pair at ±90°. On difficulty classes
    // above 0, counts 78 and 91 also fire braking side missiles at ±1.96 and ±2.29 rad.
    if (k % 13 == 0) {
      int owner = m.owner;
      double x = m.x;
      double y = m.y;
      double heading = m.heading;
      LaunchMissile(owner, 0, x, y, heading + kPi / 2, 0);
      LaunchMissile(owner, 0, x, y, heading - kPi / 2, 0);
      if (GetDifficultyClass() != 0 && k > 70) {
        LaunchHeavySideMissile(index, 1, k * 0.008 * kPi);
        LaunchHeavySideMissile(index, 1, -k * 0.008 * kPi);
      }
    }
    // At 91 the missile fires its last volley and then bursts in the same frame.
    if (k > 90) {
      LowerOwnerCount(m);
      SpawnSparkBurst(m.x, m.y);
      SpawnExplosion(m.x, m.y, 0.0);
      ClearMissile(index);
      return;
    }
  }
  SetVelocity(m, speed);
}

void GuideMissile(int index, EnemyMissile& m) {
  switch (m.state) {
    // The listed states steer the missile; any state not listed, including -1, keeps its last
    // velocity.
    case -2:
      m.heading += m.turnRate;
      SetVelocity(m, missileSpeed);
      break;
    case 0:
    case 1:
    case 2: GuideMissileHoming(index, m); break;
    case 4: GuideMissileFeint(index, m); break;
    case 10:
    case 11:
    case 12: GuideMissilePredictive(index, m); break;
    case 16: GuideMissileToUnit0(m); break;
    case 18: SetVelocity(m, 6.0); break;
    case 20: GuideMissileSplitting(index, m); break;
    case 21: GuideMissileHeavy(index, m); break;
    case 64: BoostMissile(m); break;
    case 65: TurnMissileAndChoose(index, m); break;
    case 66: BrakeMissile(m); break;
    case 67: BrakeTurnMissile(m); break;
    default: break;
  }
}

// Squared distance to the player, truncated; held at 100000000 so that a far missile never reads
// as near through a 32-bit overflow.
int32_t PlayerDistanceSquared(const EnemyMissile& m) {
  double dx = playerX - m.x;
  double dy = playerY - m.y;
  double d2 = dx * dx + dy * dy;
  // The negated test also catches a NaN distance and holds it at the cap.
  if (!(d2 < 100000000.0)) return 100000000;
  return TruncToInt(d2);
}

}  // namespace

// ---- steering ----

double AngleOffsetTo(double x, double y, double fromX, double fromY, double heading) {
  // A target on the missile's own point reads as dead ahead.
  if (x - fromX == 0.0 && y - fromY == 0.0) return 0.0;
  return AngleDifference(heading, std::atan2(y - fromY, x - fromX));
}

double AdjustTurnRate(double angleError, double rate, double maxRate, double accel) {
  // Darkness above 40 halves the turn limit.
  if (darkness > 40) maxRate *= 0.5;
  // Within 0.1 rad the rate decays to a tenth on each call. Otherwise it grows by `accel` toward
  // the error and is then clamped. For example, rate 0.04 plus 0.0025 clamps to a limit of 0.0425.
  if (std::fabs(angleError) <= 0.1) {
    rate *= 0.1;
  } else if (angleError > 0.1) {
    rate += accel;
  } else {
    rate -= accel;
  }
  return ClampSymmetric(rate, maxRate);
}

double ComputeInterceptHeading(double speed, double x, double y, double heading, double tx,
                               double ty, double prevTx, double prevTy) {
  // The target's motion is its change since the previous position. The aim point lies n frames of
  // that motion ahead.
  double mx = tx - prevTx;
  double my = ty - prevTy;
  int n = EstimateInterceptFrames(x, y, speed, tx, ty, tx + mx, ty + my);
  double ax = tx + n * mx;
  double ay = ty + n * my;
  double r = (ax - x == 0.0 && ay - y == 0.0) ? 0.0 : std::atan2(ay - y, ax - x);
  // The difference is wrapped once into ±π. The result turns at most 0.5 rad: a lead point 0.8 rad
  // off returns heading + 0.5.
  double u = r - heading;
  if (u > kPi) {
    u -= kTwoPi;
  } else if (u < -kPi) {
    u += kTwoPi;
  }
  if (u > 0.5) return heading + 0.5;
  if (u < -0.5) return heading - 0.5;
  return r;
}

// ---- launching ----

int NextSalvoState() {
  salvoCounter = static_cast<uint8_t>(salvoCounter + 1);
  // Difficulty code 17 makes every second call predictive, and code 111 every third. Those calls
  // cycle through states 10, 11 and 12.
  if ((difficultyCode == 17 && salvoCounter == 2) || (difficultyCode == 111 && salvoCounter == 3)) {
    salvoCounter = 0;
    salvoPredictiveIndex = static_cast<uint8_t>(salvoPredictiveIndex + 1);
    int state = 9 + salvoPredictiveIndex;
    if (salvoPredictiveIndex >= 3) salvoPredictiveIndex = 0;
    return state;
  }
  // All other calls rotate through homing states 0, 1 and 2 and then the feint, state 4. State 3
  // never comes out of this rotation.
  salvoHomingIndex = static_cast<uint8_t>(salvoHomingIndex + 1);
  int state = salvoHomingIndex - 1;
  if (salvoHomingIndex >= 4) {
    state = 4;
    salvoHomingIndex = 0;
  }
  return state;
}

void LaunchMissile(int owner, int mode, double x, double y, double heading, int variant) {
  // Outside play no missile is launched and no counter changes.
  if (!playActive) return;
  int i = missileRingIndex % kEnemyMissileCount;
  EnemyMissile& m = M(i);
  m.owner = owner;
  if (ValidUnit(owner)) {
    Unit& u = units[static_cast<size_t>(owner)];
    u.liveMissiles = static_cast<int8_t>(u.liveMissiles + 1);
  }
  // The defaults are 860 frames of life, 6 hit points and the boost launch phase. Variants 1 and 2
  // start braking from 8.0 or 6.0 instead.
  m.life = 860;
  missileLaunchCount += 1;
  m.phaseCounter = 0;
  m.active = 1;
  m.hp = 6;
  m.state = 64;
  m.sprite = 0;
  if (variant == 1) {
    m.state = 66;
    m.turnRate = 8.0;
  } else if (variant == 2) {
    m.state = 67;
    m.turnRate = 6.0;
  }
  // Mode 119 is the heavy missile. It skips the launch phases and goes straight into state 21,
  // with 26 hit points and 1360 frames of life.
  if (mode == 119) {
    m.sprite = 1;
    m.hp = 26;
    m.state = 21;
    m.life = 1360;
  }
  // The mode is kept through the launch phases. The turn phase converts it into a guidance state,
  // and the homing states then reuse it as a counter.
  m.launchMode = static_cast<uint8_t>(mode);
  m.x = x;
  m.y = y;
  m.heading = heading;
  missileRingIndex = static_cast<uint8_t>(i + 1 >= kEnemyMissileCount ? 0 : i + 1);
  // The message shown depends on the character.
  if (missileLaunchCount == 1 && stageNumber == 1) QueueMessage(character == 0 ? 7 : 54, 290);
}

void LaunchMissileAtUnit0(int owner, double x, double y, double heading) {
  // Mode 16 becomes state 16 after the launch phases, steering at unit 0.
  LaunchMissile(owner, 16, x, y, heading, 0);
}

void LaunchScriptedMissile() {
  const Unit& u = units[0];
  // Mode 18 becomes state 18 after the launch phases and flies straight at 6.0. Sprite 1 is set on
  // ring slot 0, the slot DrawScriptedMissileMarker reads.
  LaunchMissile(0, 18, u.x, u.y, u.heading - 0.86, 0);
  enemyMissiles[0].sprite = 1;
}

void LaunchHeavySideMissile(int index, int variant, double angleOffset) {
  const EnemyMissile& m = M(index);
  int owner = m.owner;
  double x = m.x;
  double y = m.y;
  double heading = m.heading + angleOffset;
  LaunchMissile(owner, 0, x, y, heading, variant);
}

// ---- ending missiles ----

void ClearMissile(int index) {
  if (index < 0 || index >= kEnemyMissileCount) return;
  EnemyMissile& m = M(index);
  m = EnemyMissile{};
  // Owner -1 keeps LowerOwnerCount off this slot. The distance cap makes a free slot read as far
  // away.
  m.owner = -1;
  m.state = -1;
  m.distanceSquared = 100000000;
}

void DestroyMissile(int index) {
  if (index < 0 || index >= kEnemyMissileCount) return;
  EnemyMissile& m = M(index);
  // Lowers the owner's count before the slot is wiped, while the owner is still known.
  LowerOwnerCount(m);
  SpawnExplosion(m.x, m.y, 0.0);
  SpawnSparkBurst(m.x, m.y);
  ClearMissile(index);
}

int DamageMissile(int index, int radius, int damage, double x, double y) {
  if (index < 0 || index >= kEnemyMissileCount) return 0;
  EnemyMissile& m = M(index);
  if (!m.active || !m.onScreen) return 0;
  // The hit reaches 10 px beyond `radius`. A hit on a missile that survives still returns 1.
  if (!(Distance(m.x, m.y, x, y) < radius + 10)) return 0;
  // The hit points are tested before they are stored back into their byte, so a heavy blow
  // cannot wrap them round to a healthy value.
  int hp = m.hp - damage;
  m.hp = static_cast<int8_t>(hp);
  if (hp <= 0) {
    // The kill scores the missile's evade score plus half the bonus for its remaining life.
    AddScore(int64_t{m.evadeScore} + TruncToInt(ComputeMissileBonus(m.life) * 0.5));
    missilesShotDown += 1;
    DestroyMissile(index);
  }
  return 1;
}

void ClearMissilesInRadius(double radius, double x, double y) {
  for (int i = 0; i < kEnemyMissileCount; ++i) {
    EnemyMissile& m = M(i);
    if (!m.active || !m.onScreen) continue;
    // The margin here is 20 px. Missiles cleared this way score only their evade score.
    if (!(Distance(m.x, m.y, x, y) < radius + 20)) continue;
    AddScore(m.evadeScore);
    missilesShotDown += 1;
    DestroyMissile(i);
  }
}

void DetonateMissilesOfOwner(int slot) {
  for (EnemyMissile& m : enemyMissiles) {
    // Missiles already evaded or detonating are left alone. Detonated ones coast for 30 frames and
    // are then destroyed by the update, which lowers the owner's count.
    if (m.owner == slot && m.state >= 0) {
      m.life = 30;
      m.state = -1;
    }
  }
}

void DetonateAllMissiles() {
  // Every slot is marked, inactive ones included. The update skips those, and a later launch
  // overwrites both fields.
  for (EnemyMissile& m : enemyMissiles) {
    m.life = 30;
    m.state = -1;
  }
}

void ResetMissiles(int load) {
  missileSpeed = 6.0;
  salvoHomingIndex = 0;
  salvoPredictiveIndex = 0;
  salvoCounter = 0;
  liveMissileCount = 0;
  missileRingIndex = 0;
  splitCooldown = 0;
  alternateToggle = 0;
  for (int i = 0; i < kEnemyMissileCount; ++i) ClearMissile(i);
  // Counts are zeroed only for living units.
  for (Unit& u : units) {
    if (u.alive) u.liveMissiles = 0;
  }
  // A non-zero `load` also loads the alert bar image.
  if (load != 0) missileAlertImage = kit::LoadImageHandle("RES\\gra\\missileAlart_bar.png");
  liveMissileList.fill(0);
  missileLaunchCount = 0;
  missileSoundIndex = 0;
}

// ---- per frame ----

void PlayMissileSound(int distanceSquared) {
  // Missiles beyond 400 px are silent.
  if (distanceSquared > 160000) return;
  // Between 200 and 400 px the pitch is 2500 Hz. Closer in it rises to 19500 Hz at distance 0,
  // meeting 2500 at about 200 px.
  int frequency = distanceSquared >= 40000 ? 2500 : TruncToInt(19500 - distanceSquared * 0.425);
  int handle = seWhooshPool[missileSoundIndex % seWhooshPool.size()];
  kit::SetSoundFrequency(frequency, handle);
  PlaySe(handle);
  missileSoundIndex = static_cast<uint8_t>(missileSoundIndex + 1 >= 20 ? 0 : missileSoundIndex + 1);
}

void UpdateEnemyMissiles() {
  // The target speed is 5.5 at zoom 1.0 and 9.8 at zoom 0.5. The speed falls toward it at 0.05 per
  // frame but rises at only 0.007.
  double target = (1.0 - zoomCopy) * 8.6 + 5.5;
  if (missileSpeed > target) {
    missileSpeed -= 0.05;
  } else if (missileSpeed < target) {
    missileSpeed += 0.007;
  }
  if (splitCooldown != 0) splitCooldown = static_cast<uint8_t>(splitCooldown - 1);
  liveMissileCount = 0;
  // Even and odd slots take turns by frame, with at most three whoosh sounds from each group.
  int parity = tick6 % 2;
  int sounded[2] = {0, 0};
  for (int i = 0; i < kEnemyMissileCount; ++i) {
    EnemyMissile& m = M(i);
    if (m.active != 1) continue;
    m.life = static_cast<int16_t>(m.life - 1);
    // This is how evaded and detonated missiles end, once their 30 frames run out.
    if (m.life <= 0) {
      DestroyMissile(i);
      continue;
    }
    GuideMissile(i, m);
    // A missile that split, burst or struck terrain during its guidance is gone.
    if (m.active != 1) continue;
    m.x += m.vx;
    m.y += m.vy;
    // Measured after the move, so the alerts, sound and collisions all use the new position.
    m.distanceSquared = PlayerDistanceSquared(m);
    liveMissileList[liveMissileCount] = static_cast<uint8_t>(i);
    liveMissileCount = static_cast<uint8_t>(liveMissileCount + 1);
    m.alertAngle = AngleBetween(m.x, m.y, playerX, playerY);
    if (m.onScreen) {
      SpawnSmokePuffOfKind(m.x, m.y, 0, 0);
      if (i % 2 == parity && sounded[parity] < 3) {
        sounded[parity] += 1;
        PlayMissileSound(m.distanceSquared);
      }
    }
  }
  // The alert sound restarts whenever it has stopped while any missile is live.
  if (liveMissileCount > 0 && !kit::IsSoundPlaying(seMissileAlert)) PlaySe(seMissileAlert);
}

void ChainMissileExplosions(int index) {
  // Chaining applies only when zoomed out below 0.9.
  if (!(viewZoom < 0.9)) return;
  const EnemyMissile& hit = M(index);
  for (int j = 0; j < kEnemyMissileCount; ++j) {
    if (j == index) continue;
    EnemyMissile& o = M(j);
    if (!o.active || !o.onScreen || o.state < 0) continue;
    double dx = o.x - hit.x;
    double dy = o.y - hit.y;
    // Other missiles within 100 px detonate after 12 to 24 frames, staggered by slot: slot 5 waits
    // 16.
    if (dx * dx + dy * dy < 10000.0) {
      o.state = -1;
      o.life = static_cast<int16_t>((j % 4) * 4 + 12);
    }
  }
}

int ApplyMissileHit(int index, int result) {
  EnemyMissile& m = M(index);
  // Result 1 damages the player, chains nearby missiles and knocks the player away.
  if (result == 1) {
    DamagePlayerByShot(m.screenX, m.screenY, kHitMissile);
    ChainMissileExplosions(index);
    StartKnockback(60, 20, AngleBetween(playerX, playerY, m.x, m.y));
    return 1;
  }
  if (result == 2) {
    PlaySe(seMissileExp);
    // A resting shield passes contact damage through. When the first circle is not at radius 70
    // and its knock timer is running, the timer gains 6, capped at 60. Any other shield catch
    // counts as a missile shot down.
    if (IsShieldResting()) {
      DamagePlayerByContact(kHitMissile);
      ChainMissileExplosions(index);
      ShieldKnock& knock = shieldKnock[0];
      if (shieldCircles[0].radius != 70.0 && knock.timer != 0) {
        knock.timer = static_cast<uint8_t>(knock.timer + 6 > 60 ? 60 : knock.timer + 6);
      }
    } else {
      AddScore(m.evadeScore);
      missilesShotDown += 1;
      RaiseTargetLogRow(kIndicatorBlock);  // and empties the hit bar
    }
    return 1;
  }
  return 0;
}

int CheckMissileHitsPlayer(int index) {
  EnemyMissile& m = M(index);
  if (!m.onScreen || m.state < 0) return 0;
  // The distance passed on is reduced by 400 for each unit of playerIdle.
  int closeness = m.distanceSquared - 400 * playerIdle;
  return ApplyMissileHit(index, TestMissileVsShield(m.x, m.y, m.heading, closeness));
}

void UpdateMissileCollisions() {
  // Defended objects are checked before the invulnerability test, so they stay protected even
  // while the player cannot be hit.
  if (objectiveType == 1) {
    for (int i = 0; i < kEnemyMissileCount; ++i) {
      EnemyMissile& m = M(i);
      if (m.active && m.state >= 0 && HitDefendedObject(m.x, m.y)) DestroyMissile(i);
    }
  }
  if (invulnerableTicks != 0) return;
  for (int i = 0; i < kEnemyMissileCount; ++i) {
    EnemyMissile& m = M(i);
    if (!m.active || !CheckMissileHitsPlayer(i)) continue;
    LowerOwnerCount(m);
    // Writes a type 7 effect straight into the effect ring, keeping the index in range. The
    // missile is then cleared without DestroyMissile's explosion.
    int slot = effectRingIndex >= 0 && effectRingIndex < kEffectRingSize ? effectRingIndex : 0;
    EffectSlot& e = effects[static_cast<size_t>(slot)];
    e.type = 7;
    e.timer = 30;
    e.scale = 1.0;
    e.angle = 0.0;
    e.x = m.x;
    e.y = m.y;
    effectRingIndex = slot + 1 >= kEffectRingSize ? 0 : slot + 1;
    SpawnSparkBurst(m.x, m.y);
    ClearMissile(i);
  }
}

// ---- drawing ----

void DrawEnemyMissiles(double camLeft, double camTop) {
  for (EnemyMissile& m : enemyMissiles) {
    if (!m.active) continue;
    // Screen positions and the on-screen flag are set here during the draw. The next update and
    // collision pass read them.
    m.screenX = TruncToInt(m.x - camLeft);
    m.screenY = TruncToInt(m.y - camTop);
    // The margin reaches 160 px past the sides and 200 px past the top and bottom.
    m.onScreen =
        (m.screenX >= -160 && m.screenX <= 960 && m.screenY >= -200 && m.screenY <= 800) ? 1 : 0;
    if (m.onScreen && m.sprite < missileImages.size()) {
      DrawImageRotatedPivotZoomed(m.screenX, m.screenY, 8, 8, missileImages[m.sprite], 1, 0, 1.0,
                                  m.heading);
    }
  }
  kit::SetBlendMode(2, 80);
  for (const EnemyMissile& m : enemyMissiles) {
    // The flame glow is drawn for every active missile at its last screen position, on screen or
    // not.
    if (m.active)
      DrawImageRotatedPivotZoomed(m.screenX, m.screenY, 48, 48, missileFireImages[1], 1, 0, 1.0,
                                  0.0);
  }
  kit::SetBlendMode(0, 0);
}

void DrawMissileAlerts() {
  for (int k = 0; k < liveMissileCount && k < kEnemyMissileCount; ++k) {
    EnemyMissile& m = M(liveMissileList[static_cast<size_t>(k)] % kEnemyMissileCount);
    int d2 = m.distanceSquared;
    // Missiles 3000 px or more away show no alert.
    if (d2 >= 9000000) continue;
    double scale = 1.0;
    int alpha;
    // From 3000 px in to 1000 px, alpha rises from about 4 to 40. From 1000 px to 200 px it climbs
    // toward about 193. Crossing into that band sets the evade score to at least 1.
    if (d2 > 1000000) {
      alpha = TruncToInt(40 - (d2 - 1000000) * 4.4e-6);
    } else if (d2 > 40000) {
      alpha = TruncToInt(40 + (1000000 - d2) * 0.00016);
      if (m.evadeScore == 0) m.evadeScore = 1;
    } else {
      alpha = 200;
      // Inside 150 px the arrow shrinks with distance, to 0.99 at 150 px. On frames where tick6 is
      // 0, the evade score grows by (150 - d) × 0.05 while it is below 200; at 50 px that is 5.
      if (d2 < 22500) {
        double d = std::sqrt(static_cast<double>(d2));
        scale = d * 0.0066;
        if (tick6 == 0 && m.evadeScore < 200) {
          m.evadeScore = static_cast<uint8_t>(m.evadeScore + TruncToInt((150 - d) * 0.05));
        }
      }
    }
    kit::SetBlendMode(2, alpha);
    DrawImageRotatedPivotZoomed(playerScreenX, playerScreenY, -30, 10, missileAlertImage, 1, 0,
                                scale, m.alertAngle);
  }
  kit::SetBlendMode(0, 0);
}

void DrawScriptedMissileMarker(int frame) {
  const EnemyMissile& m = enemyMissiles[0];
  if (!m.active) return;
  kit::SetBlendMode(2, 80);
  DrawImageRotatedPivotZoomed(m.screenX, m.screenY, 48, 48, missileFireImages[1], 1, 0,
                              frame % 4 >= 2 ? 1.0 : 2.0, 0.0);
  kit::SetBlendMode(0, 0);
}

// Every global of this file back to its program-start value.
void ResetEnemyMissilesGlobals() {
  // Unlike ResetMissiles, this also clears the shot-down count. The image handle is set to -1, not
  // released.
  ResetToDefault(enemyMissiles);
  missileRingIndex = 0;
  missileSpeed = 6.0;
  ResetToDefault(liveMissileList);
  liveMissileCount = 0;
  missileLaunchCount = 0;
  splitCooldown = 0;
  salvoHomingIndex = 0;
  salvoPredictiveIndex = 0;
  salvoCounter = 0;
  alternateToggle = 0;
  missileSoundIndex = 0;
  missileAlertImage = -1;
  missilesShotDown = 0;
}

}  // namespace game
