// The ships' guns and cores in play.
#include "enemies/ship_turrets.h"

#include <cmath>
#include <cstddef>

#include "enemies/enemy_missiles.h"
#include "enemies/enemy_weapons.h"
#include "enemies/units.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frontend/difficulty.h"
#include "player/machine.h"
#include "world/effects.h"
#include "world/particles.h"

namespace game {

namespace {

bool ValidSlot(int slot) { return slot >= 0 && slot < kUnitCount; }
Unit& UnitAt(int slot) { return units[static_cast<size_t>(slot)]; }

// A slot that ClearUnit emptied: not alive and no longer drawn as a ship core.
bool IsClearedCoreSlot(const Unit& core) {
  return core.alive == 0 && core.drawKind != kDrawManOWarCore &&
         core.drawKind != kDrawMiddleTurretB;
}

double PlayerDistance(const Unit& u) { return Distance(u.x, u.y, playerX, playerY); }

// Counts the unit's timer up, back to 0 at the cycle length.
int StepCycle(Unit& u, int cycle) {
  // With cycle 140, the timer runs 0, 1, …, 139 and then 0 again.
  ++u.timer;
  if (u.timer >= cycle) u.timer = 0;
  return u.timer;
}

// Cannon aiming: snap within 0.05 rad, else turn; returns the error before the turn.
double AimCannon(int slot) {
  Unit& u = UnitAt(slot);
  double lead = ComputeFlakLeadAngle(8, u.x, u.y, 6.6);
  double error = AngleDifference(u.aimAngle, lead);
  if (std::fabs(error) < 0.05) {
    u.turnRate = 0.0;
    u.aimAngle = lead;
  } else {
    StepTurnRate(slot, error, 0.03);
    u.aimAngle += u.turnRate;
  }
  return error;
}

void FireCannon(int slot, double error) {
  Unit& u = UnitAt(slot);
  // A cannon fires once per cycle, at timer 8, and only when its aim is within 1 rad and the
  // player is within 2000.
  if (playActive == 0 || u.timer != 8) return;
  if (std::fabs(error) < 1.0 && PlayerDistance(u) < 2000.0) {
    u.turnRate = 0.0;
    FireFlakLead(u.x, u.y, u.aimAngle);
    SpawnEnemyFlashA(u.x, u.y, u.aimAngle);
  }
}

}  // namespace

// A change of direction first drops the rate to 0. After that it grows by 0.0005 per call, so
// going from 0 to a maxRate of 0.03 takes 60 calls.
void StepTurnRate(int slot, double angleError, double maxRate) {
  if (!ValidSlot(slot)) return;
  Unit& u = UnitAt(slot);
  if (angleError > 0) {
    u.turnRate = u.turnRate < 0 ? 0.0 : u.turnRate + 0.0005;
    if (u.turnRate > maxRate) u.turnRate = maxRate;
  } else {
    u.turnRate = u.turnRate > 0 ? 0.0 : u.turnRate - 0.0005;
    if (u.turnRate < -maxRate) u.turnRate = -maxRate;
  }
}

// Returns the new angle without storing it; callers assign aimAngle. The rate builds by 0.0045 per
// call up to 0.09, which takes 20 calls, and the function returns the lead directly once within
// 0.05 rad.
double AimTurret(int leadAdjust, int slot, double shotSpeed) {
  Unit& u = UnitAt(slot);
  double f = ComputeFlakLeadAngle(leadAdjust, u.x, u.y, shotSpeed);
  double g = AngleDifference(u.aimAngle, f);
  if (std::fabs(g) < 0.05) {
    u.turnRate = 0.0;
    return f;
  }
  if (g > 0) {
    if (u.turnRate < 0) u.turnRate = 0.0;
    u.turnRate += 0.0045;
    if (u.turnRate > 0.09) u.turnRate = 0.09;
  } else {
    if (u.turnRate > 0) u.turnRate = 0.0;
    u.turnRate -= 0.0045;
    if (u.turnRate < -0.09) u.turnRate = -0.09;
  }
  return u.aimAngle + u.turnRate;
}

double StepAngularVelocity(double angleError, double rate, double limit) {
  // Near the target the rate decays by a factor of 0.9, and below 0.001 it is halved again.
  // Otherwise it moves by 0.001 toward the error, clamped to ±limit.
  if (std::fabs(angleError) < 0.01) {
    rate *= 0.9;
    if (std::fabs(rate) < 0.001) rate *= 0.5;
    return rate;
  }
  rate += angleError > 0 ? 0.001 : -0.001;
  if (rate > limit) rate = limit;
  if (rate < -limit) rate = -limit;
  return rate;
}

void UpdateShipGun(int slot) {
  if (!ValidSlot(slot)) return;
  Unit& u = UnitAt(slot);
  // A gun goes only with a cleared core slot; a parked core (alive 0, still a ship) keeps its guns.
  if (!ValidSlot(u.link) || IsClearedCoreSlot(UnitAt(u.link))) {
    ClearUnit(slot);
    return;
  }
  const Unit& core = UnitAt(u.link);
  // Following the core each frame keeps the gun at its fixed offset even while the core moves.
  u.x = core.x + u.vx;
  u.y = core.y + u.vy;
  switch (u.drawKind) {
    case kDrawMiddleTurret:
    case kDrawMiddleTurretB: UpdateCannonTurret(slot); return;
    case kDrawFrigateGun: UpdateArcCannonTurret(slot); return;
    case kDrawHullGunF: UpdateSpreadTurret(slot); return;
    case kDrawMsslTurret: UpdateMsslTurret(slot); return;
    default: break;
  }
  if (u.kindParam == -1) {
    UpdateTwinGunTurret(slot);
    return;
  }
  if (u.kindParam == 1) {
    UpdateArcGunTurret(slot);
    return;
  }
  if (u.kindParam == 2) return;  // the front armour fires for the hull-mounted laser gun
  StepCycle(u, 140);
  if (u.visible != 0) u.aimAngle = AimTurret(3, slot, enemyShotSpeed);
  // Fires while timer is 75 or below, on multiples of the interval. Difficulty class 0 fires at 0,
  // 21, 42 and 63, which is four shots per 140 frames; other classes fire at 0, 17, 34, 51 and 68,
  // which is five.
  int every = GetDifficultyClass() == 0 ? 21 : 17;
  if (playActive != 0 && u.timer <= 75 && u.timer % every == 0) {
    FireAimedShot(8, 0, 1, u.x, u.y, u.aimAngle);
    SpawnEnemyFlashB(u.x + 10 * std::cos(u.aimAngle), u.y + 10 * std::sin(u.aimAngle), u.aimAngle);
  }
}

void UpdateCannonTurret(int slot) {
  Unit& u = UnitAt(slot);
  StepCycle(u, 140);
  double error = AimCannon(slot);
  FireCannon(slot, error);
}

void UpdateArcCannonTurret(int slot) {
  Unit& u = UnitAt(slot);
  StepCycle(u, 140);
  double error = AimCannon(slot);
  // The arc may be stored in either order. The firing check uses the error from before clamping.
  double lo = std::fmin(u.targetX, u.targetY);
  double hi = std::fmax(u.targetX, u.targetY);
  if (u.aimAngle < lo) u.aimAngle = lo;
  if (u.aimAngle > hi) u.aimAngle = hi;
  FireCannon(slot, error);
}

void UpdateSpreadTurret(int slot) {
  Unit& u = UnitAt(slot);
  StepCycle(u, 960);
  // Fires at timers 8 and 98 of a 960-frame cycle.
  if (playActive == 0 || (u.timer != 8 && u.timer != 98)) return;
  const Unit& egg = units[0];
  // On stage 5, while the player is over 1000 away and unit 0 is within 2500, the missile is sent
  // at unit 0 instead of the player.
  if (stageNumber == 5 && PlayerDistance(u) > 1000.0 &&
      Distance(u.x, u.y, egg.x, egg.y) <= 2500.0) {
    LaunchMissileAtUnit0(slot, u.x, u.y, kPi);
    return;
  }
  if (PlayerDistance(u) >= 2999.0) return;
  // Fires three missiles at the aim angle -0.3, 0 and +0.3 rad, each starting 20 px out along its
  // own angle.
  for (double spread : {-0.3, 0.0, 0.3}) {
    double a = u.aimAngle + spread;
    LaunchMissile(slot, 0, u.x + 20 * std::cos(a), u.y + 20 * std::sin(a), a, 0);
  }
}

void UpdateMsslTurret(int slot) {
  Unit& u = UnitAt(slot);
  StepCycle(u, 744);
  // Fires three single missiles, at timers 0, 55 and 110 of a 744-frame cycle.
  if (playActive == 0 || (u.timer != 0 && u.timer != 55 && u.timer != 110)) return;
  if (PlayerDistance(u) >= 3000.0) return;
  double a = u.aimAngle;
  LaunchMissile(slot, 0, u.x + 20 * std::cos(a), u.y + 20 * std::sin(a), a, 0);
}

void UpdateTwinGunTurret(int slot) {
  Unit& u = UnitAt(slot);
  StepCycle(u, 90);
  if (u.visible != 0) u.aimAngle = AimTurret(3, slot, 8.25);
  int below = GetDifficultyClass() == 0 ? 51 : 61;
  // Fires every 5 frames: timers 0 to 50 give 11 shots in class 0, and timers 0 to 60 give 13 in
  // other classes.
  if (playActive != 0 && u.timer < below && u.timer % 5 == 0) FireTwinBullets(slot);
}

void UpdateArcGunTurret(int slot) {
  Unit& u = UnitAt(slot);
  StepCycle(u, 54);
  if (u.visible != 0) {
    // Timers 0 to 30 hold the barrel still and fire every 4 frames, which is 8 shots. From 31 to
    // 53 the barrel aims. An aim outside the arc is clamped and jumps the timer to 50, so firing
    // resumes 4 frames later.
    if (u.timer <= 30) {
      u.turnRate = 0.0;
    } else {
      double aim = AimTurret(-30, slot, 8.25);
      double lo = std::fmin(u.targetX, u.targetY);
      double hi = std::fmax(u.targetX, u.targetY);
      if (aim < lo || aim > hi) {
        aim = aim < lo ? lo : hi;
        u.timer = 50;
      }
      u.aimAngle = aim;
    }
  }
  if (playActive != 0 && u.timer <= 30 && u.timer % 4 == 0) {
    SpawnBullet(0, 2, u.x, u.y, u.aimAngle);
    SpawnEnemyFlashB(u.x, u.y, u.aimAngle);
  }
}

void FireTwinBullets(int slot) {
  Unit& u = UnitAt(slot);
  // Shots come only on multiples of 5, so the timer's parity alternates (0, 5, 10 give even, odd,
  // even) and the barrels take turns at ±0.2 rad. Each muzzle is 24.75 px out, but the bullet
  // flies along aimAngle.
  double a = u.timer % 2 == 0 ? u.aimAngle + 0.2 : u.aimAngle - 0.2;
  double mx = u.x + 24.75 * std::cos(a);
  double my = u.y + 24.75 * std::sin(a);
  SpawnBullet(0, 2, mx, my, u.aimAngle);
  SpawnEnemyFlashB(mx - 21 * std::cos(u.aimAngle), my - 21 * std::sin(u.aimAngle), u.aimAngle);
}

void UpdateManOWar(int slot) {
  if (!ValidSlot(slot)) return;
  Unit& u = UnitAt(slot);
  StepCycle(u, 192);
  u.x += u.vx;
  u.y += u.vy;
  // While timer is below 50, the laser turns 0.02 rad per frame. Once within 0.02, it snaps and
  // jumps to 50 to fire. If it is still off past 40, the timer drops back to 30, so timer 50, and
  // the shot, is reached only after aligning.
  if (u.timer < 50) {
    double a = ComputeLaserAim(92, u.x, u.y);
    double d = AngleDifference(u.aimAngle, a);
    if (std::fabs(d) < 0.02) {
      u.aimAngle += d;
      u.timer = 50;
    } else {
      u.aimAngle += d > 0 ? 0.02 : -0.02;
      if (u.timer > 40) u.timer = 30;
    }
  }
  if (u.timer == 50 && PlayerDistance(u) < 4200.0) FireLaser(slot, 0, u.aimAngle);
}

void UpdateFrigate(int slot) {
  if (!ValidSlot(slot)) return;
  Unit& u = UnitAt(slot);
  int t = StepCycle(u, 252);
  u.x += u.vx;
  u.y += u.vy;
  // The lead argument falls through the cycle. For example, it is 141 at t = 0 and 106 at t = 50,
  // after truncating 106.4.
  double g = AngleDifference(u.aimAngle, ComputeLaserAim(TruncToInt((202 - t) * 0.7), u.x, u.y));
  // The move step runs only at t = 0. State 1 moves vertically to keep playerY - y between 1600
  // and 1800, turning its heading by pi as needed, and it switches to state 2 at speed 1 once y <
  // 2500. State 2 raises the speed to 3 and returns to state 1 once y > 4200.
  if (t == 0) {
    if (u.state == 1) {
      int dy = TruncToInt(playerY - u.y);
      double speed = 0.0;
      if (dy > 1800) {
        if (u.heading < 0) u.heading += kPi;
        speed = 3.0;
      } else if (dy < 1600) {
        if (u.heading > 0) u.heading -= kPi;
        speed = 3.0;
      }
      if (u.y < 2500) {
        u.state = 2;
        if (u.heading < 0) u.heading += kPi;
        speed = 1.0;
      }
      u.speed = speed;
      SetUnitVelocity(slot, speed, u.heading);
    } else if (u.state == 2) {
      if (u.speed < 3.0) {
        u.speed = 3.0;
        SetUnitVelocity(slot, 3.0, u.heading);
      }
      if (u.y > 4200) u.state = 1;
    }
  }
  // If the aim is still over 0.2 rad off at t = 40, the cycle restarts; the timer continues from
  // 1, so that restart skips the move step.
  if (t == 40 && std::fabs(g) > 0.2) u.timer = 0;
  double limit = 0.03;
  // From t = 50 the turn limit shrinks as (210 - t) * 0.00005, which is 0.008 at 50 and 0.0005 at
  // 200. Beyond 1000 it is scaled by 900 / distance, roughly halving at 1800.
  if (t >= 50) {
    limit = (210 - t) * 0.00005;
    double distance = PlayerDistance(u);
    if (distance > 1000.0) limit *= 900.0 / distance;
  }
  u.turnRate = StepAngularVelocity(g, u.turnRate, limit);
  if (t == 50) {
    // Beyond 2800 the frigate returns early at t = 50, skipping this frame's turn and sparks.
    if (PlayerDistance(u) > 2800.0) return;
    FireTrackingLaser(slot);
  }
  if (t > 230) u.turnRate = 0.0;
  u.aimAngle += u.turnRate;
  if (u.visible != 0 && u.speed != 0.0) {
    SpawnSpark(u.x + 100, u.y, 30);
    SpawnSpark(u.x - 100, u.y, 30);
  }
}

}  // namespace game
