/*
 * Per-frame behaviour and drawing for the gunners, the spinner and the two tanks, all working on
 * units in the global units table by slot. Every public routine checks the slot first, then reads
 * and writes the unit's own fields and calls the shared weapon and missile spawners. Several
 * fields are reused: formationSlot is the tank's engine-glow size (raised by the course code,
 * decayed by TickTankClocks, drawn by DrawTank) but the second gunner's state clock; tilt is a
 * steering target for the first gunner but the turret sway for tanks; kindParam is the tank's
 * weapon mode but the spinner's volley countdown. Shield-carrying kinds also keep a record in
 * shieldStates reached through shieldIndex. A tank's frame runs clocks, then course, then weapons,
 * so the course and weapon steps see the already advanced timer.
 */
#include "enemies/gunners_tanks.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>

#include "enemies/enemy_missiles.h"
#include "enemies/enemy_weapons.h"
#include "enemies/fighters.h"
#include "enemies/shield_bearers.h"
#include "enemies/units.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frontend/difficulty.h"
#include "kit/graphics.h"
#include "player/machine.h"
#include "player/shield_units.h"
#include "world/effects.h"
#include "world/stage.h"

namespace game {

namespace {

// The public routines call IsSlot before At; At itself does no bounds check.
bool IsSlot(int slot) { return slot >= 0 && slot < kUnitCount; }
Unit& At(int slot) { return units[static_cast<size_t>(slot)]; }

// The unit's shield record, or nullptr when it has none (all records were taken at its spawn).
ShieldState* RecordOf(const Unit& u) {
  if (u.shieldIndex < 0 || u.shieldIndex >= kShieldStateCount) return nullptr;
  return &shieldStates[static_cast<size_t>(u.shieldIndex)];
}

void Move(Unit& u) {
  u.x += u.speed * std::cos(u.heading);
  u.y += u.speed * std::sin(u.heading);
}

double AngleToPlayer(const Unit& u) { return AngleBetween(playerX, playerY, u.x, u.y); }

// Within 10000 on x and within the squared radius (the y test is in LengthSquaredCapped).
bool PointWithin(const Unit& u, double px, double py, double radiusSquared) {
  double dx = px - u.x;
  double dy = py - u.y;
  return std::fabs(dx) <= 10000.0 && LengthSquaredCapped(dx, dy) < radiusSquared;
}

// One step of the flak fans on clock c: a shell along the heading, then pairs at +-0.5, +-0.15
// and +-0.75.
void FireFlakFan(const Unit& u, int c) {
  // Only clock values above 20 that are multiples of 3 fire, and c % 12 picks the step, giving a
  // four-step cycle of seven shells every 12 frames. For example, 21 gives the +-0.75 pair, 24 one
  // shell along the heading, 27 the +-0.5 pair and 30 the +-0.15 pair.
  if (c <= 20 || c % 3 != 0) return;
  double h = u.heading;
  switch (c % 12) {
    case 0: FireFlakWithSpeed(u.x, u.y, h, 3.5); break;
    case 3:
      FireFlakWithSpeed(u.x, u.y, h + 0.5, 3.5);
      FireFlakWithSpeed(u.x, u.y, h - 0.5, 3.5);
      break;
    case 6:
      FireFlakWithSpeed(u.x, u.y, h + 0.15, 3.5);
      FireFlakWithSpeed(u.x, u.y, h - 0.15, 3.5);
      break;
    case 9:
      FireFlakWithSpeed(u.x, u.y, h + 0.75, 3.5);
      FireFlakWithSpeed(u.x, u.y, h - 0.75, 3.5);
      break;
    default: break;
  }
}

// The tank's cycle clock, flak reload and engine glow.
void TickTankClocks(Unit& u) {
  // timer cycles through 0..107; fireTimer runs down to 0; formationSlot, the glow size, shrinks
  // by 1 per frame.
  u.timer += 1;
  if (u.timer >= 108) u.timer = 0;
  if (u.fireTimer > 0) u.fireTimer -= 1;
  if (u.formationSlot != 0) u.formationSlot = static_cast<int8_t>(u.formationSlot - 1);
}

void TankCourseOutOfView(int slot, Unit& u) {
  // Once per 108-frame cycle the tank takes its next patrol point and heads for targetX/targetY,
  // stopping within 200 of it. Every 10 frames while moving, it speeds up to 6 when the player is
  // over 1200 away.
  if (u.timer == 0) {
    FollowPatrolRoute(slot);
    u.heading = AngleBetween(u.targetX, u.targetY, u.x, u.y);
    u.speed = Distance(u.x, u.y, u.targetX, u.targetY) < 200.0 ? 0.0 : 3.0;
  } else if (u.timer % 10 == 0 && u.speed > 0.0) {
    u.speed = Distance(u.x, u.y, playerX, playerY) > 1200.0 ? 6.0 : 3.0;
  }
  Move(u);
}

void TankCourseInView(int slot, Unit& u) {
  int t = u.timer;
  // The new heading is set only when no other visible plain tank is within 90. The AngleBetween
  // arguments are the reverse of AngleToPlayer, and the sign of the player's angle against it
  // picks +1.2 or -1.2.
  if (t == 0 && FindNearTank(slot) < 0) {
    double a = AngleBetween(u.x, u.y, playerX, playerY);
    u.heading = AngleDifference(playerAngle, a) > 0.0 ? a + 1.2 : a - 1.2;
  }
  // The speed falls in steps over the cycle: 4.8 for timer 0..3, 3.2 to 13, 1.6 to 29, 1.28 to 49,
  // 1.0 to 99 and 0.4 after that.
  if (t <= 3) {
    u.speed = 4.8;
    u.formationSlot = 12;
  } else if (t <= 13) {
    u.speed = 3.2;
  } else if (t <= 29) {
    u.speed = 1.6;
    if (t >= 25) u.formationSlot = 6;
  } else if (t <= 49) {
    u.speed = 1.28;
    u.formationSlot = 6;
  } else if (t <= 99) {
    u.speed = 1.0;
    // TickTankClocks takes 1 off every frame and this adds 1 back on two frames of three, so the
    // glow fades by only 1 every 3 frames.
    if (u.formationSlot != 0 && t % 3 != 0)
      u.formationSlot = static_cast<int8_t>(u.formationSlot + 1);
  } else {
    u.speed = 0.4;
  }
  Move(u);
}

// Weapon mode, turret, sway and fire: the part shared by both tanks.
void TankWeapons(Unit& u, double turnAccel) {
  // fireTimer reaches 73 seventeen frames after a flak shot sets it to 90. The range picks the
  // mode: no weapon beyond 2600, flak from 260 to 2600 and the gun inside 260.
  if (u.timer == 60 || u.timer == 90 || u.fireTimer == 73) {
    double d = Distance(u.x, u.y, playerX, playerY);
    if (d > 2600.0) {
      u.kindParam = -1;
    } else if (d > 260.0) {
      u.kindParam = 0;
      u.burstCount = 25;
    } else {
      u.kindParam = 1;
    }
  }
  // Out of range, or with any other kindParam, the turret neither turns nor sways.
  if (u.kindParam != 0 && u.kindParam != 1) return;

  double d = 1.0;  // the turret is off the lead until it has been turned this frame
  // For the 8 frames after a flak shot (fireTimer 90 down to 82) the turret holds still.
  if (u.fireTimer < 82) {
    double lead = u.kindParam == 0 ? ComputeFlakLeadAngle(8, u.x, u.y, 6.6)
                                   : ComputeFlakLeadAngle(2, u.x, u.y, 8.25);
    d = AngleDifference(u.aimAngle, lead);
    // Within 0.05 of the lead the turret snaps onto it. Otherwise the turn rate grows by turnAccel
    // up to 0.09, and drops to 0 for one frame whenever the direction reverses. At 0.0005 it takes
    // 180 frames to reach full rate.
    if (d > -0.05 && d < 0.05) {
      u.turnRate = 0.0;
      u.aimAngle = lead;
    } else {
      if (d > 0.0) {
        u.turnRate = u.turnRate < 0.0 ? 0.0 : std::fmin(u.turnRate + turnAccel, 0.09);
      } else {
        u.turnRate = u.turnRate > 0.0 ? 0.0 : std::fmax(u.turnRate - turnAccel, -0.09);
      }
      u.aimAngle += u.turnRate;
    }
  }

  // Sway; with the turret still it settles back to 0 without passing it.
  if (u.turnRate > 0.0) {
    u.tilt += 0.006;
  } else if (u.turnRate < 0.0) {
    u.tilt -= 0.006;
  } else if (u.tilt > 0.0) {
    u.tilt = u.tilt > 0.006 ? u.tilt - 0.006 : 0.0;
  } else if (u.tilt < 0.0) {
    u.tilt = u.tilt < -0.006 ? u.tilt + 0.006 : 0.0;
  }
  if (u.tilt > 0.5) u.tilt = 0.5;
  if (u.tilt < -0.5) u.tilt = -0.5;

  // With playActive 0 the turret still aims, but nothing fires.
  if (playActive == 0) return;
  if (u.kindParam == 1) {
    // The gun fires one bullet on every third timer frame, 25 per burst. Once the burst is spent,
    // liveMissiles counts the frames of rest, and on the 31st frame the 25 shots are refilled.
    if (u.burstCount > 0) {
      if (u.fireTimer < 82 && u.timer % 3 == 0) {
        SpawnBullet(1, 2, u.x, u.y, u.aimAngle);
        SpawnEnemyFlashB(u.x, u.y, u.aimAngle);
        u.burstCount -= 1;
      }
    } else {
      u.liveMissiles = static_cast<int8_t>(u.liveMissiles + 1);
      if (u.liveMissiles > 30) {
        u.burstCount = 25;
        u.liveMissiles = 0;
      }
    }
  } else if (u.fireTimer <= 0 && d > -0.05 && d < 0.05) {
    u.fireTimer = 90;
    FireFlakLead(u.x, u.y, u.aimAngle);
    SpawnEnemyFlashA(u.x, u.y, u.aimAngle);
  }
}

// The shield tank's dodge clock: dodgeCounter counts to 77, dodging at dodgeSkill + 3.
void CountDodge(int slot, Unit& u, const ShieldState* s) {
  // The count starts at 1 and wraps to 0 after 76. The callers then stop calling, because they
  // only do so while dodgeCounter is not 0.
  u.dodgeCounter = static_cast<int8_t>(u.dodgeCounter + 1);
  if (u.dodgeCounter >= 77) u.dodgeCounter = 0;
  if (s != nullptr && u.dodgeCounter == dodgeSkill + 3) ShieldTankDodge(u.shieldIndex, slot);
}

}  // namespace

void FireGunnerBurst(int slot) {
  if (!IsSlot(slot)) return;  // a slot outside the table fires nothing
  Unit& u = At(slot);
  int& t = u.fireTimer;
  // While hidden, a running burst clock keeps advancing until it runs out, and an idle one stays
  // 0.
  if (u.visible == 0) {
    if (t != 0) t += 1;
    return;
  }
  if (t == 0) {
    // An idle burst starts only when the player is more than 2.1 radians off the heading.
    if (std::fabs(AngleDifference(u.heading, AngleToPlayer(u))) > 2.1) t = 1;
    return;
  }
  t += 1;
  if (t > 80) {
    t = 0;
    return;
  }
  // Shots come at t = 13, 17, ..., 57, twelve in all. The five before t 30 aim straight at the
  // player; the later ones swing at most 0.1 per shot toward the lead.
  if (t > 12 && t < 60 && t % 4 == 1) {
    if (t < 30) {
      u.aimAngle = AngleToPlayer(u);
    } else {
      double lead = ComputeFlakLeadAngle(2, u.x, u.y, 8.25);
      double d = AngleDifference(u.aimAngle, lead);
      if (std::fabs(d) < 0.1) {
        u.aimAngle = lead;
      } else {
        u.aimAngle += d > 0.0 ? 0.1 : -0.1;
      }
    }
    SpawnBullet(1, 2, u.x, u.y, u.aimAngle);
  }
}

void UpdateShieldGunner(int slot) {
  if (!IsSlot(slot)) return;
  Unit& u = At(slot);
  // The unit moves every frame, even during the state-3 pause.
  Move(u);
  switch (u.state) {
    case 0:
      u.heading = AngleToPlayer(u);
      u.state = 1;
      break;
    case 3:
      u.timer += 1;
      if (u.timer > 40) {
        u.state = 4;
        u.timer = 0;
        u.dodgeCounter = 0;
      }
      return;
    case 4:
      // In state 4 the burst owns fireTimer, which in states 1 and 2 is this routine's own count.
      FireGunnerBurst(slot);
      u.timer += 1;
      if (u.timer >= 60) u.timer = 0;
      // Checked once every 60 frames. The unit's shield record is freed before its slot.
      if (u.timer == 0 && u.visible == 0 && IsOutsideStage(u.x, u.y) != 0) {
        ResetShieldState(u.shieldIndex);
        ClearUnit(slot);
      }
      return;
    default: break;
  }

  // While this count runs, the turning branches are skipped, so the gunner flies straight. Past
  // 110 the state moves on, from 1 to 2 or from 2 to 3.
  if (u.visible != 0 || u.fireTimer > 20) {
    u.fireTimer += 1;
    if (u.fireTimer > 110) {
      u.state = static_cast<uint8_t>(u.state + 1);
      u.fireTimer = 0;
      return;
    }
  } else if (u.state == 1) {
    TurnUnitToward(AngleDifference(u.heading, AngleToPlayer(u)), 0.001, 0.016, slot);
    u.heading += u.turnRate;
    // 810000 is 900 squared.
    if (PointWithin(u, playerX, playerY, 810000.0)) u.state = 2;
  } else if (u.state == 2) {
    u.timer += 1;
    if (u.timer >= 10) u.timer = 0;
    // Every 10 frames tilt is set to the lead heading, which is then the turn target.
    if (u.timer == 1) u.tilt = ComputeLeadAngle(0, u.x, u.y, u.speed);
    TurnUnitToward(AngleDifference(u.heading, u.tilt), 0.002, 0.036, slot);
    u.heading += u.turnRate;
  }

  // Driven by fireTimer, the fan fires from frame 21 to 110 of the count.
  if (u.visible != 0) FireFlakFan(u, u.fireTimer);
}

void UpdateShieldGunnerB(int slot) {
  if (!IsSlot(slot)) return;
  Unit& u = At(slot);
  const Unit& target = units[0];
  Move(u);
  switch (u.state) {
    case 0:
      u.heading = AngleBetween(target.x, target.y, u.x, u.y);
      u.state = 1;
      break;
    case 3:
      u.timer += 1;
      if (u.timer > 40) {
        u.state = 4;
        u.timer = 0;
        u.dodgeCounter = 0;
      }
      return;
    case 1:
    case 2: FireGunnerBurst(slot); break;
    case 4:
      FireGunnerBurst(slot);
      u.timer += 1;
      if (u.timer >= 60) u.timer = 0;
      if (u.timer == 0 && u.visible == 0 && IsOutsideStage(u.x, u.y) != 0) {
        ClearUnit(slot);  // clearing the slot releases its shield record
        return;
      }
      break;
    default: break;
  }

  // The target is unit 0, closed to within 600 (360000). In state 2, formationSlot is the clock,
  // so the fan below fires from its frame 21 until the move to state 3 at 111.
  if (u.state == 1) {
    TurnUnitToward(AngleDifference(u.heading, AngleBetween(target.x, target.y, u.x, u.y)), 0.001,
                   0.016, slot);
    u.heading += u.turnRate;
    if (PointWithin(u, target.x, target.y, 360000.0)) u.state = 2;
  } else if (u.state == 2) {
    u.formationSlot = static_cast<int8_t>(u.formationSlot + 1);
    if (u.formationSlot > 110) {
      u.state = 3;
      u.formationSlot = 0;
      return;
    }
  }

  FireFlakFan(u, u.formationSlot);
}

void UpdateSpinner(int slot) {
  if (!IsSlot(slot)) return;
  Unit& u = At(slot);
  if (u.visible != 0) FireGunnerBurst(slot);
  // The spinner turns by turnRate every frame.
  u.heading -= u.turnRate;
  Move(u);
  if (u.kindParam != 0) {
    u.kindParam -= 1;
    // Each value ending in 43 modulo 44 fires a fan. A start of 132 fires at 131, 87 and 43 (three
    // volleys), 88 fires two, and 44 fires one.
    if (u.kindParam % 44 == 43) FireMissileFan(slot);
    return;
  }
  if (u.liveMissiles != 0) return;
  u.timer += 1;
  if (u.timer >= 60) u.timer = 0;
  if (u.timer != 0) return;
  double dx = playerX - u.x;
  double dy = playerY - u.y;
  // A new volley is only started once per 60 frames, with no missiles live, and with the player
  // within 2000 (4000000 is 2000 squared).
  if (std::fabs(dx) <= 10000.0 && std::fabs(dy) <= 10000.0 && dx * dx + dy * dy < 4000000.0) {
    if (difficultyCode == 17) {
      u.kindParam = 132;
    } else if (difficultyCode == 62) {
      u.kindParam = 44;
    } else {
      u.kindParam = 88;
    }
  }
}

int FireMissileFan(int slot) {
  if (!IsSlot(slot)) return 0;
  const Unit& u = At(slot);
  double h = u.heading;
  // The missiles go out in pairs about the heading with variants 1, 0 and 2. Difficulty code 62
  // stops after six; otherwise a pair at +-2.3 makes eight.
  LaunchMissile(slot, 0, u.x, u.y, h + 1.2, 1);
  LaunchMissile(slot, 0, u.x, u.y, h - 1.2, 1);
  LaunchMissile(slot, 0, u.x, u.y, h + 0.3, 0);
  LaunchMissile(slot, 0, u.x, u.y, h - 0.3, 0);
  LaunchMissile(slot, 0, u.x, u.y, h + 0.7, 2);
  LaunchMissile(slot, 0, u.x, u.y, h - 0.7, 2);
  if (difficultyCode == 62) return 6;
  LaunchMissile(slot, 0, u.x, u.y, h + 2.3, 0);
  LaunchMissile(slot, 0, u.x, u.y, h - 2.3, 0);
  return 8;
}

void UpdateTank(int slot) {
  if (!IsSlot(slot)) return;
  Unit& u = At(slot);
  TickTankClocks(u);
  if (u.visible == 1) {
    TankCourseInView(slot, u);
  } else {
    TankCourseOutOfView(slot, u);
  }
  TankWeapons(u, 0.0005);
}

int FindNearTank(int slot) {
  if (!IsSlot(slot)) return -1;
  const Unit& self = At(slot);
  // This answers the first match in slot order; only alive, visible plain tanks within 90 count.
  for (int other = 0; other < kUnitCount; ++other) {
    if (other == slot) continue;
    const Unit& o = At(other);
    if (o.alive == 0 || o.behaviour != kBehaviourTank || o.visible == 0) continue;
    double dx = o.x - self.x;
    double dy = o.y - self.y;
    if (std::fabs(dx) <= 10000.0 && std::fabs(dy) <= 10000.0 && dx * dx + dy * dy < 8100.0)
      return other;
  }
  return -1;
}

void ShieldTankDodge(int recordIndex, int slot) {
  if (!IsSlot(slot) || recordIndex < 0 || recordIndex >= kShieldStateCount) return;
  Unit& u = At(slot);
  ShieldState& s = shieldStates[static_cast<size_t>(recordIndex)];
  double a = AngleToPlayer(u);
  int sign = s.turnSign;
  // The heading turns off the bearing to the player on turnSign's side. Flipping turnSign makes
  // the next dodge go the other way, and tankTimer starts a 110-frame dash with full glow.
  u.heading = a + sign * 2.293362637120549;
  s.turnSign = static_cast<int8_t>(-sign);
  s.tankTimer = 110;
  u.formationSlot = 12;
  u.speed = 8.0;
}

void UpdateShieldTank(int slot) {
  if (!IsSlot(slot)) return;
  Unit& u = At(slot);
  // A shield tank spawned while every record was taken has no dodge at all.
  ShieldState* s = RecordOf(u);
  TickTankClocks(u);

  // In the dash, frames above 100 hold the glow at 12, and speed drops to 5.5 at 100. With
  // quickTurnTimer set, the tank curves 0.01 per frame. Below 20 the tank slows by a tenth per
  // frame, and the dash ends early once speed falls under 0.2.
  if (s != nullptr && s->tankTimer != 0) {
    int v = s->tankTimer - 1;
    s->tankTimer = v;
    if (v > 100) u.formationSlot = 12;
    if (v == 100) u.speed = 5.5;
    if (u.speed >= 5.5 && s->quickTurnTimer != 0) u.heading += s->turnSign * 0.01;
    if (v > 20 && v < 66) u.formationSlot = 6;
    if (v < 20) {
      u.speed *= 0.9;
      s->quickTurnTimer = 0;
      if (u.formationSlot != 0 && v % 3 != 0)
        u.formationSlot = static_cast<int8_t>(u.formationSlot + 1);
      if (u.speed < 0.2) {
        u.speed = 0.0;
        s->tankTimer = 0;
      }
    }
  }

  // In view, the tank moves on its dodge heading alone and skips the course cycle. On odd frames,
  // shield unit 0 within 200 starts the dodge count. At timer 0, the player within 200 dodges at
  // once and triples the turret's turn acceleration.
  if (u.visible == 1) {
    if (u.dodgeCounter != 0) {
      CountDodge(slot, u, s);
    } else if (s != nullptr) {
      if (u.timer % 2 == 1 && PointWithin(u, shieldUnits[0].x, shieldUnits[0].y, 40000.0))
        u.dodgeCounter = 1;
      if (u.timer == 0 && PointWithin(u, playerX, playerY, 40000.0)) {
        ShieldTankDodge(u.shieldIndex, slot);
        s->quickTurnTimer = 1;
      }
    }
    Move(u);
  } else if (u.dodgeCounter != 0) {
    CountDodge(slot, u, s);
  } else {
    TankCourseOutOfView(slot, u);
  }

  TankWeapons(u, s != nullptr && s->quickTurnTimer != 0 ? 0.0015 : 0.0005);
}

int AllocShieldStateWithMode(int slot, int manoeuvreState) {
  int index = AllocShieldState(slot);
  // A negative index means no record was free, so nothing is set.
  if (index >= 0)
    shieldStates[static_cast<size_t>(index)].manoeuvre = static_cast<uint8_t>(manoeuvreState);
  return index;
}

void DrawTank(int slot) {
  if (!IsSlot(slot)) return;
  const Unit& u = At(slot);
  int sx = u.screenX;
  int sy = u.screenY;
  if (u.life >= 1) {
    kit::SetBlendMode(2, 120);
    // The glow size alternates between 0.75 and 0.5 every 2 frames, scaled by formationSlot × 0.2.
    // At 12 that gives 1.8 or 1.2, and at 0 nothing shows.
    double glow = (u.timer % 4 >= 2 ? 0.75 : 0.5) * u.formationSlot * 0.2;
    // The two glows sit 25 from the centre, mirrored about the sway angle.
    DrawImageRotatedPivotZoomed(TruncToInt(sx + 25.0 * std::cos(u.tilt + 0.8)),
                                TruncToInt(sy + 25.0 * std::sin(u.tilt + 0.8)), 16, 16,
                                tankTrackImage, 1, 0, glow, 0.0);
    DrawImageRotatedPivotZoomed(TruncToInt(sx + 25.0 * std::cos(u.tilt + kPi - 0.8)),
                                TruncToInt(sy + 25.0 * std::sin(u.tilt + kPi - 0.8)), 16, 16,
                                tankTrackImage, 1, 0, glow, 0.0);
    kit::SetBlendMode(0, 0);
  }
  DrawImageRotatedPivotZoomed(sx, sy, 30, 30, tankImages[2], 1, 0, 1.0, u.aimAngle);
  DrawImageRotatedPivotZoomed(sx, sy, 30, 30, tankImages[0], 1, 0, 1.0, 0.0);
  DrawImageRotatedPivotZoomed(sx, sy, 30, 30, tankImages[3], 1, 0, 1.0, u.aimAngle);
  DrawImageRotatedPivotZoomed(sx, sy, 30, 30, tankImages[1], 1, 0, 1.0, u.tilt);
}

}  // namespace game
