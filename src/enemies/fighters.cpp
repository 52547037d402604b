// The flying ordinary enemies: fighters and their formations, escort and gun flyers, the
// sentinel and the shield-carrying flyers, with the flyer and rolling-fighter drawers.
#include "enemies/fighters.h"

#include <cmath>
#include <cstdlib>

#include "enemies/enemy_missiles.h"
#include "enemies/enemy_weapons.h"
#include "enemies/shield_bearers.h"
#include "enemies/units.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frontend/difficulty.h"
#include "kit/graphics.h"
#include "player/machine.h"

namespace game {

// When set, FireFromUnit hands it every fire request and spawns nothing itself;
// ResetFightersGlobals clears it.
void (*unitFireHook)(const UnitFireCall& call) = nullptr;

namespace {

// Values of difficultyCode taken as the easy and hard settings; any other code takes the middle
// branches of the bursts and fans below.
constexpr uint8_t kEasy = 62;
constexpr uint8_t kHard = 17;
// Added once, times the roll sign, at the start of a shield fighter's dodge roll.
constexpr double kRollTurn = 1.382300767579509;

// At does no bounds check, so each public entry tests its slot with IsSlot first.
bool IsSlot(int slot) { return slot >= 0 && slot < kUnitCount; }
Unit& At(int slot) { return units[static_cast<size_t>(slot)]; }

// AngleBetween takes the target first: TowardPlayer is the bearing from the unit to the player,
// AwayFromPlayer the reverse.
double TowardPlayer(const Unit& u) { return AngleBetween(playerX, playerY, u.x, u.y); }
double AwayFromPlayer(const Unit& u) { return AngleBetween(u.x, u.y, playerX, playerY); }

void Move(Unit& u) {
  u.x += u.speed * std::cos(u.heading);
  u.y += u.speed * std::sin(u.heading);
}

// Goes through FireFromUnit so a set hook sees the shot; the lead ticks travel in param and become
// FireAimedShot's first argument.
void AimedShotFromUnit(int slot, int leadTicks, double angle) {
  const Unit& u = At(slot);
  FireFromUnit({UnitFire::kAimedShot, slot, leadTicks, 0, u.x, u.y, angle});
}

void Missile(int slot, int mode, double heading, int variant) {
  const Unit& u = At(slot);
  FireFromUnit({UnitFire::kMissile, slot, mode, variant, u.x, u.y, heading});
}

// Fighter steps 3 and 4: the error toward the orbit point and the turn; returns the error.
double SteerToOrbitPoint(Unit& u, int slot) {
  // Within ±0.1 rad the turn rate decays by 0.7 each tick, so the unit settles on course instead
  // of swinging past it; unseen units pass the larger pair of limits to TurnUnitToward.
  double err = AngleDifference(u.heading, AngleBetween(u.targetX, u.targetY, u.x, u.y));
  if (err >= -0.1 && err <= 0.1) u.turnRate *= 0.7;
  if (u.visible == 0) {
    TurnUnitToward(err, 0.002, 0.025, slot);
  } else {
    TurnUnitToward(err, 0.001, 0.016, slot);
  }
  return err;
}

// The missile burst of fighters and shield fighters.
void RunMissileBurst(Unit& u, int slot, double err) {
  // The count grows only on ticks with the error under 0.5 rad, play running and under two
  // missiles live; any other tick restarts it, so a burst needs 40 unbroken qualifying ticks.
  if (std::fabs(err) < 0.5 && playActive != 0 && u.liveMissiles < 2) {
    u.burstCount += 1;
  } else {
    u.burstCount = 0;
  }
  // Checked at counts 1 and 21: the player must be within 1500 units at both or the burst starts
  // over.
  if (u.burstCount % 20 == 1 && TruncToInt32(Distance(u.x, u.y, playerX, playerY)) > 1500)
    u.burstCount = 0;
  if (u.burstCount != 40) return;
  Missile(slot, 0, u.heading, 0);
  // Side missiles come only when liveMissiles reads 1 here: hard adds four at ±1.7 and ±1.0 rad,
  // middle settings two at ±1.0, easy none; variant 2 when visible is 1, else 1.
  if (u.liveMissiles == 1) {
    int variant = u.visible == 1 ? 2 : 1;
    if (difficultyCode == kHard) {
      Missile(slot, 0, u.heading + 1.7, variant);
      Missile(slot, 0, u.heading - 1.7, variant);
      Missile(slot, 0, u.heading + 1.0, variant);
      Missile(slot, 0, u.heading - 1.0, variant);
    } else if (difficultyCode != kEasy) {
      Missile(slot, 0, u.heading + 1.0, variant);
      Missile(slot, 0, u.heading - 1.0, variant);
    }
  }
  u.burstCount = 0;
}

// The aimed-shot window of fighters: five shots when aligned, then six windows of rest.
void RunFighterShotWindow(Unit& u, int slot) {
  // Windows fall on multiples of 24. kindParam 0..4 counts shots; the fifth jumps it to 60 and the
  // next six windows take 10 each, down to 0, before shooting resumes. A window without alignment
  // fires and counts nothing.
  if (u.fireTimer % 24 != 0) return;
  if (u.kindParam < 10) {
    double a = ComputeShotLeadAngle(u.x, u.y);
    if (std::fabs(AngleDifference(a, u.heading)) < 0.25) {
      AimedShotFromUnit(slot, 2, a);
      u.kindParam += 1;
      if (u.kindParam == 5) u.kindParam = 60;
    }
  } else {
    u.kindParam -= 10;
  }
}

// Past the limit the timer drops to -fireDelay, so with limit 143 a cycle lasts 144 + fireDelay
// ticks.
void AdvanceFireTimer(Unit& u, int limit) {
  u.fireTimer += 1;
  if (u.fireTimer > limit) u.fireTimer = -fireDelay;
}

// The leader of a wingman, or nullptr when it has none in the table (it then counts as dead).
const Unit* LeaderOf(const Unit& u) { return IsSlot(u.link) ? &At(u.link) : nullptr; }

}  // namespace

void FireFromUnit(const UnitFireCall& call) {
  if (unitFireHook != nullptr) {
    unitFireHook(call);
    return;
  }
  // A set hook replaces every spawn here. Lead shots ignore param and angle; lasers take param as
  // the muzzle distance.
  switch (call.what) {
    case UnitFire::kAimedShot: FireAimedShot(call.param, 0, 1, call.x, call.y, call.angle); break;
    case UnitFire::kLeadShot: FireLeadShot(0, call.x, call.y); break;
    case UnitFire::kMissile:
      LaunchMissile(call.slot, call.param, call.x, call.y, call.angle, call.variant);
      break;
    case UnitFire::kLaser: FireLaser(call.slot, call.param, call.angle); break;
  }
}

void UpdateFighter(int slot) {
  if (!IsSlot(slot)) return;
  Unit& u = At(slot);
  // The timer cycles 0..111 and a new orbit point is chosen at 10, once per cycle. Speed is 5.55
  // while the error exceeds 2 rad, else 5.05; guns run only while visible.
  u.timer += 1;
  if (u.timer == 112) u.timer = 0;
  if (u.timer == 10) SetOrbitPointNearPlayer(slot);
  double err = SteerToOrbitPoint(u, slot);
  u.speed = (err < -2.0 || err > 2.0) ? 5.55 : 5.05;
  u.heading += u.turnRate;
  Move(u);
  RunMissileBurst(u, slot, err);
  if (u.visible != 0) {
    AdvanceFireTimer(u, 143);
    RunFighterShotWindow(u, slot);
  }
}

void UpdateWingman(int slot) {
  if (!IsSlot(slot)) return;
  Unit& u = At(slot);
  u.timer += 1;
  if (u.timer == 120) u.timer = 0;
  // Only ticks 0 and 1 of every six steer: tick 0 stores the leader's position, tick 1 compares it
  // with where the leader is now.
  int phase = u.timer % 6;
  if (phase == 0 || phase == 1) {
    const Unit* leader = LeaderOf(u);
    // A wingman without a leader in the table takes the lead itself.
    if (leader == nullptr || leader->life <= 0) {
      ReassignFormation(slot, u.link);
      return;
    }
    if (phase == 0) {
      u.targetX = leader->x;
      u.targetY = leader->y;
    } else {
      int d1 = TruncToInt32(Distance(u.x, u.y, leader->x, leader->y));
      int d2 = TruncToInt32(Distance(u.x, u.y, u.targetX, u.targetY));
      // A zero or broken divisor gives INT32_MIN, which the floor at 0 turns into no lead.
      int k = TruncToInt32(d1 / (u.speed + 0.1 - (d1 - d2)));
      if (k < 0) k = 0;
      u.targetX = leader->x + (leader->x - u.targetX) * k;
      u.targetY = leader->y + (leader->y - u.targetY) * k;
      // For wingmen turnRate holds a desired heading, not a rate; the heading closes 10% of the
      // gap to it each tick.
      u.turnRate = AngleBetween(u.targetX, u.targetY, u.x, u.y);
      // Beyond formationSlot × 100 + 170 units speed grows with distance (slot 1 at 500 units:
      // 6.05); inside, it drops by one per slot (4.75, 3.75, ...) and splays 0.3 rad to a side set
      // by the parity of its table slot.
      if (d1 > u.formationSlot * 100 + 170) {
        u.speed = d1 * 0.002 + 5.05;
      } else {
        u.speed = 4.75 - (u.formationSlot - 1);
        u.turnRate += (slot % 2 == 0) ? 0.3 : -0.3;
      }
    }
  }
  u.heading += 0.1 * AngleDifference(u.heading, u.turnRate);
  Move(u);
  if (u.visible == 0) return;
  u.fireTimer += 1;
  // The timer wraps from 240 to 120. From 120 it tries every fifth tick for an aligned shot; one
  // resets it to 0, and passing 16, 32, 48 and 64 fires four more, along the lead if aligned, else
  // straight ahead. Ticks 80..119 are quiet.
  if (u.fireTimer > 239) u.fireTimer = 120;
  if (u.fireTimer >= 120 && u.fireTimer % 5 == 0) {
    double a = ComputeShotLeadAngle(u.x, u.y);
    if (std::fabs(AngleDifference(a, u.heading)) < 0.25) {
      AimedShotFromUnit(slot, 2, a);
      u.fireTimer = 0;
    }
  } else if (u.fireTimer < 80 && u.fireTimer % 16 == 0) {
    double a = ComputeShotLeadAngle(u.x, u.y);
    AimedShotFromUnit(slot, 2, std::fabs(AngleDifference(a, u.heading)) < 0.25 ? a : u.heading);
  }
}

// The match uses the new leader's behaviour before its promotion at the end, so only fellow
// wingmen of that kind move; timer 3 makes their first steering tick the third update after.
void ReassignFormation(int newLeader, int oldLeader) {
  if (!IsSlot(newLeader)) return;
  Unit& leader = At(newLeader);
  int counter = 1;
  for (int s = 0; s < kUnitCount; ++s) {
    Unit& m = At(s);
    if (m.alive == 0 || m.behaviour != leader.behaviour || m.link != oldLeader) continue;
    m.link = static_cast<int8_t>(newLeader);
    m.timer = 3;
    if (s != newLeader) {
      counter += 1;
      // The counter runs 2, 3, 4, 5, ..., so slots go 1, 1, 2, 2: each pair of followers shares a
      // distance rank.
      m.formationSlot = static_cast<int8_t>(counter / 2);
    }
  }
  leader.formationSlot = 0;
  leader.behaviour =
      leader.behaviour == kBehaviourShieldWingman ? kBehaviourShieldLeader : kBehaviourFighter;
}

void UpdateEscortFlyer(int slot) {
  if (!IsSlot(slot)) return;
  Unit& u = At(slot);
  u.timer += 1;
  if (u.timer == 110) u.timer = 0;
  // Once per 110-tick cycle: in view it drifts away from the player at 2; out of view it heads for
  // the escorted unit plus the (targetX, targetY) offset at 1.5 times that unit's speed,
  // truncated, or to its target at 2. Other visible values keep the old velocity.
  if (u.timer == 10) {
    if (u.visible == 1) {
      u.heading = AwayFromPlayer(u);
      u.vx = 2.0 * std::cos(u.heading);
      u.vy = 2.0 * std::sin(u.heading);
    } else if (u.visible == 0) {
      FollowPatrolRoute(slot);
      int f = 2;
      // An escorted slot outside the table counts as none.
      if (IsSlot(u.link)) {
        const Unit& e = At(u.link);
        u.heading = AngleBetween(e.x + u.targetX, e.y + u.targetY, u.x, u.y);
        f = TruncToInt32(e.speed * 1.5);
        // A dead escorted unit is dropped and the flyer stops where it is.
        if (e.life <= 0) {
          u.link = -1;
          u.targetX = u.x;
          u.targetY = u.y;
          f = 0;
        }
      } else {
        u.heading = AngleBetween(u.targetX, u.targetY, u.x, u.y);
      }
      u.vx = f * std::cos(u.heading);
      u.vy = f * std::sin(u.heading);
    }
  }
  u.x += u.vx;
  u.y += u.vy;
  if (u.visible == 0) return;
  AdvanceFireTimer(u, 214);
  // With every 12 the aimed run fires at 96, 108, 120, 132 and 144 (easy: 96, 112, 128, 144); 96
  // is always first, so aim snaps to the lead there and later shots swing at most 0.1 rad toward
  // it.
  int every = difficultyCode == kEasy ? 16 : 12;
  if (u.fireTimer > 84 && u.fireTimer <= 144 && u.fireTimer % every == 0) {
    double lead = ComputeShotLeadAngle(u.x, u.y);
    if (u.fireTimer == 96) {
      u.aimAngle = lead;
    } else {
      u.aimAngle += ClampSymmetric(AngleDifference(u.aimAngle, lead), 0.1);
    }
    AimedShotFromUnit(slot, 6, u.aimAngle);
  }
  // Off easy, ticks 204, 208 and 212 add a straight lead shot each.
  if (difficultyCode != kEasy && u.fireTimer > 200 && u.fireTimer % 4 == 0) {
    AimedShotFromUnit(slot, 6, ComputeShotLeadAngle(u.x, u.y));
  }
}

// Two mode-16 missiles go out 1 rad either side of the bearing to unit 0; the !(<) form also
// rejects a NaN distance. Returns 1 only when they were fired.
int FireAtUnit0IfClose(int slot) {
  if (!IsSlot(slot)) return 0;
  const Unit& u = At(slot);
  const Unit& target = At(0);
  if (u.state != 1 || !(Distance(u.x, u.y, target.x, target.y) < 2500.0)) return 0;
  double a = AngleBetween(target.x, target.y, u.x, u.y);
  Missile(slot, 16, a + 1.0, 0);
  Missile(slot, 16, a - 1.0, 0);
  return 1;
}

void UpdateGunFlyer(int slot) {
  if (!IsSlot(slot)) return;
  Unit& u = At(slot);
  u.timer += 1;
  if (u.timer == 110) u.timer = 0;
  if (u.timer == 10) {
    FollowPatrolRoute(slot);
    if (u.visible == 1) {
      u.heading = AwayFromPlayer(u);
    } else if (u.visible == 0) {
      u.heading = AngleBetween(u.targetX, u.targetY, u.x, u.y);
    }
    u.vx = 2.0 * std::cos(u.heading);
    u.vy = 2.0 * std::sin(u.heading);
  }
  u.fireTimer += 1;
  u.x += u.vx;
  u.y += u.vy;
  if (u.fireTimer > 500) u.fireTimer = -fireDelay;
  // Decisions happen only when fireTimer reaches 10; past 500 it drops to -fireDelay.
  if (u.fireTimer != 10) return;
  int d = TruncToInt32(Distance(u.x, u.y, playerX, playerY));
  // Far off, it only tries unit 0, retrying 10 ticks later on failure. Between 800 and 2500 unit 0
  // comes first; failing that, or from 300 to 800, a single mode-122 missile goes at the player.
  if (d > 2500) {
    u.fireTimer = FireAtUnit0IfClose(slot) != 0 ? 300 : 0;
    return;
  }
  if (d > 800 && FireAtUnit0IfClose(slot) != 0) {
    u.fireTimer = 240;
    return;
  }
  double a = TowardPlayer(u);
  if (d > 300) {
    Missile(slot, 122, a, 0);
    u.fireTimer = 300;
    return;
  }
  // Within 300 units a fan: always ±1.5 rad in variant 2, plus ±2.8 on middle settings or ±3.0 and
  // ±2.3 on hard; fireTimer stays at 10, so the next decision waits for the wrap past 500.
  if (difficultyCode == kHard) {
    Missile(slot, 0, a - 3.0, 1);
    Missile(slot, 0, a + 3.0, 1);
    Missile(slot, 0, a - 2.3, 0);
    Missile(slot, 0, a + 2.3, 0);
  } else if (difficultyCode != kEasy) {
    Missile(slot, 0, a - 2.8, 0);
    Missile(slot, 0, a + 2.8, 0);
  }
  Missile(slot, 0, a - 1.5, 2);
  Missile(slot, 0, a + 1.5, 2);
}

void DrawFlyer(int slot) {
  if (!IsSlot(slot)) return;
  const Unit& u = At(slot);
  // A body sprite outside the three flyer images draws no body.
  if (u.kindParam >= 0 && u.kindParam < 3) {
    DrawImageRotatedPivotZoomed(u.screenX, u.screenY, 30, 30,
                                flyerImages[static_cast<size_t>(u.kindParam)], 1, 0, 1.0, 0.0);
  }
  // Puffs only on a living flyer: timer % 62 values 0..6 play back, top, then bottom puffs, each
  // first at scale 2 then 1; a timer cycling 0..109 shows two bursts, at 0..6 and 62..68.
  if (u.life < 1) return;
  struct Puff {
    double scale;
    int dx;
    int dy;
  };
  static constexpr Puff kBack{0, -24, -12};
  static constexpr Puff kTop{0, 16, -5};
  static constexpr Puff kBottom{0, -10, 18};
  auto draw = [&](const Puff& p, double scale) {
    DrawImageRotatedPivotZoomed(u.screenX + p.dx, u.screenY + p.dy, 12, 12, flyerImages[2], 1, 0,
                                scale, 0.0);
  };
  // The blend mode covers the puffs only and is restored so later draws are unaffected.
  kit::SetBlendMode(2, 160);
  switch (u.timer % 62) {
    case 0: draw(kBack, 2.0); break;
    case 1: draw(kBack, 1.0); break;
    case 2:
      draw(kTop, 2.0);
      draw(kBack, 1.0);
      break;
    case 3: draw(kTop, 1.0); break;
    case 4:
      draw(kBottom, 2.0);
      draw(kTop, 1.0);
      break;
    case 5:
    case 6: draw(kBottom, 1.0); break;
    default: break;
  }
  kit::SetBlendMode(0, 0);
}

void UpdateSentinel(int slot) {
  if (!IsSlot(slot)) return;
  Unit& u = At(slot);
  u.fireTimer += 1;
  // Every 240 ticks it jumps to the player's y forecast 90 ticks out and fires its laser at angle
  // π with muzzle distance 0.
  if (u.fireTimer > 239) {
    u.fireTimer = 0;
    u.y = playerY + 90.0 * playerMotionY;
    FireFromUnit({UnitFire::kLaser, slot, 0, 0, u.x, u.y, kPi});
  }
  // For the next 80 ticks it tracks that forecast as the horizon shrinks by one per tick, at 1
  // unit a tick and 0.5 after tick 70.
  if (u.fireTimer < 80) {
    double goal = playerY + (90 - u.fireTimer) * playerMotionY;
    double step = u.fireTimer > 70 ? 0.5 : 1.0;
    if (u.y > goal) u.y -= step;
    if (u.y < goal) u.y += step;
  }
}

void UpdateShieldLeader(int slot) {
  if (!IsSlot(slot)) return;
  Unit& u = At(slot);
  // A shield index outside the records counts as no waiting.
  if (u.shieldIndex >= 0 && u.shieldIndex < static_cast<int>(shieldStates.size())) {
    ShieldState& rec = shieldStates[static_cast<size_t>(u.shieldIndex)];
    // While manoeuvre is set the leader stands still; the wait ends once the player is within
    // sqrt(3,000,000), about 1732 units, and fighter flight starts the next tick.
    if (rec.manoeuvre != 0) {
      double dx = playerX - u.x;
      double dy = playerY - u.y;
      if (std::fabs(dx) < 10000.0 && std::fabs(dy) < 10000.0 && dx * dx + dy * dy < 3000000.0)
        rec.manoeuvre = 0;
      return;
    }
  }
  UpdateFighter(slot);
}

// Shield wingmen fly as wingmen; ReassignFormation promotes one to kBehaviourShieldLeader.
void UpdateShieldWingman(int slot) { UpdateWingman(slot); }

void UpdateShieldFighter(int slot) {
  if (!IsSlot(slot)) return;
  Unit& u = At(slot);
  ShieldState* rec = nullptr;
  // A shield index outside the records leaves the fighter without waiting or roll direction.
  if (u.shieldIndex >= 0 && u.shieldIndex < static_cast<int>(shieldStates.size())) {
    rec = &shieldStates[static_cast<size_t>(u.shieldIndex)];
  }
  // Waiting: the distance is tested every third tick and the wait ends within 1400 units.
  if (rec != nullptr && rec->manoeuvre != 0) {
    u.timer += 1;
    if (u.timer < 3) return;
    if (u.timer == 3) {
      u.timer = 0;
      if (Distance(u.x, u.y, playerX, playerY) < 1400.0) rec->manoeuvre = 0;
    }
    return;
  }
  // A dodge roll timed from dodgeSkill s: at s + 9 the shared turn sign flips (-1 without a
  // record) and the heading jumps; s + 10..s + 19 add 0.2 a tick, s + 30..s + 46 take 0.1. Example
  // s 0: turn at 9, +2.0 by 19, -1.7 by 46; sprite back at 60, roll over at 77.
  if (u.dodgeCounter != 0) {
    int s = dodgeSkill;
    u.dodgeCounter = static_cast<int8_t>(u.dodgeCounter + 1);
    if (u.dodgeCounter == 77) {
      u.dodgeCounter = 0;
      u.drawKind = kDrawFighter;
    }
    if (u.dodgeCounter == s + 9) {
      int sign = -(rec != nullptr ? rec->turnSign : 1);
      if (rec != nullptr) rec->turnSign = static_cast<int8_t>(sign);
      if (u.speed < 4.5) {
        u.heading = AwayFromPlayer(u);
        u.speed = 5.05;
      }
      u.heading += sign * kRollTurn;
    }
    if (u.dodgeCounter > s + 9 && u.dodgeCounter <= s + 19) {
      u.drawKind = kDrawRollingFighter;
      u.speed += 0.2;
    }
    if (u.dodgeCounter > s + 29 && u.dodgeCounter < s + 47) {
      u.drawKind = kDrawRollingFighter;
      u.speed -= 0.1;
    }
    if (u.dodgeCounter == 60) u.drawKind = kDrawFighter;
    Move(u);
    return;
  }
  u.timer += 1;
  if (u.timer == 112) u.timer = 0;
  if (u.timer == 10) SetOrbitPointNearPlayer(slot);
  double err = SteerToOrbitPoint(u, slot);
  if (u.visible != 0) {
    double dx = playerX - u.x;
    double dy = playerY - u.y;
    // Beyond the 10000 box counts as far. Under 14400 (120 units) starts a dodge; over 89999
    // (about 300) speeds up to 5.05; between, slows by 0.05 to 2.0.
    double d = (std::fabs(dx) > 10000.0 || std::fabs(dy) > 10000.0) ? 1e8 : dx * dx + dy * dy;
    int squared = TruncToInt32(d);
    if (squared < 14400) {
      u.dodgeCounter = 1;
      return;
    }
    if (squared > 89999) {
      u.speed += 0.25;
      if (u.speed > 5.05) u.speed = 5.05;
    } else {
      u.speed -= 0.05;
      if (u.speed < 2.0) u.speed = 2.0;
    }
  }
  // Below 4.5 the burst count restarts each tick, so no missile burst builds while slow, and the
  // rolling fighter fires a lead shot every 16 ticks instead of the shot window.
  if (u.speed < 4.5) {
    u.drawKind = kDrawRollingFighter;
    u.burstCount = 0;
  } else {
    u.drawKind = kDrawFighter;
  }
  u.heading += u.turnRate;
  Move(u);
  RunMissileBurst(u, slot, err);
  if (u.visible == 0) return;
  AdvanceFireTimer(u, 143);
  if (u.drawKind == kDrawFighter) {
    RunFighterShotWindow(u, slot);
  } else if (u.fireTimer % 16 == 0) {
    FireFromUnit({UnitFire::kLeadShot, slot, 0, 0, u.x, u.y, 0.0});
  }
}

// frame % 4 / 2 alternates images 0 and 1 every two frames, drawn at 0.55 scale.
void DrawRollingFighter(int frame, int slot) {
  if (!IsSlot(slot)) return;
  const Unit& u = At(slot);
  DrawImageRotatedPivotZoomed(u.screenX, u.screenY, 30, 30,
                              flyerImages[static_cast<size_t>((frame % 4) / 2)], 1, 0, 0.55, 0.0);
}

// Every global of this file back to its program-start value.
void ResetFightersGlobals() { unitFireHook = nullptr; }

}  // namespace game
