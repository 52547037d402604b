/*
 * Drives the rival pilot frame by frame. UpdateRival first does the ram test and then calls
 * RunRivalBrain, which handles hit detection, shield regrowth, the dash clock, dodge rolls and
 * quick turns. After that, one state routine chosen by u.state moves the rival and fires; states 1
 * to 4 are charge, pursuit, orbit and knock-back, and any other value runs the approach cycle.
 * Starters such as StartRivalDash, RivalQuickTurn, EndRivalManoeuvre and KnockBackRival only set
 * fields, and later frames act on them. Every form of the rival reads and writes shield record 0,
 * and each set-up copies sprite handles that LoadRivalGraphics must already have loaded.
 */
#include "enemies/rival.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>

#include "enemies/enemy_missiles.h"
#include "enemies/enemy_weapons.h"
#include "enemies/fighters.h"
#include "enemies/markers.h"
#include "enemies/shield_bearers.h"
#include "enemies/units.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/play_scene.h"
#include "frame/sound_table.h"
#include "frontend/difficulty.h"
#include "kit/graphics.h"
#include "kit/sound.h"
#include "player/machine.h"
#include "player/shield_units.h"
#include "player/sword.h"
#include "world/effects.h"
#include "world/events.h"
#include "world/messages.h"
#include "world/particles.h"
#include "world/stage.h"
#include "world/stage_scripts.h"
#include "world/vitals.h"

namespace game {

// Sprite handles stay -1 until LoadRivalGraphics fills them; -1 is also what SetRivalSprite stores
// for a pose with no image.
std::array<int, 3> maskStandImages{-1, -1, -1};
std::array<int, 3> maskDashImages{-1, -1, -1};
std::array<int, 6> maskSpinImages{-1, -1, -1, -1, -1, -1};
std::array<int, 3> redStandImages{-1, -1, -1};
std::array<int, 3> redDashImages{-1, -1, -1};
std::array<int, 6> redSpinImages{-1, -1, -1, -1, -1, -1};
std::array<int, 3> rivalSlowImages{-1, -1, -1};
std::array<int, 3> rivalFastImages{-1, -1, -1};
std::array<int, 6> rivalSpinImages{-1, -1, -1, -1, -1, -1};
std::array<int, 12> rivalBoosterImages{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

namespace {

constexpr double kHalfPi = kPi / 2.0;
// A full turn of the approach cycle's aim offset takes 5000 frames.
constexpr double kAimOffsetStep = 0.0012566;

bool IsSlot(int slot) { return slot >= 0 && slot < kUnitCount; }
// There is no bounds check here; callers test the slot with IsSlot first or use the fixed slots 0
// and 1.
Unit& At(int slot) { return units[static_cast<size_t>(slot)]; }
// All three rival forms share shield record 0, so every routine here works on that one record
// whatever slot it is given.
ShieldState& Pilot() { return shieldStates[0]; }

// One frame of travel: speed units along heading, with no friction or limit of its own.
void Move(Unit& u) {
  u.x += u.speed * std::cos(u.heading);
  u.y += u.speed * std::sin(u.heading);
}

double AngleToPlayer(const Unit& u) { return AngleBetween(playerX, playerY, u.x, u.y); }
bool PlayerWithin(const Unit& u, double radius) {
  return Distance(u.x, u.y, playerX, playerY) < radius;
}

// Within 10000 on x and within the squared radius (the y test is in LengthSquaredCapped).
bool PointWithin(double x, double y, double px, double py, double radiusSquared) {
  double dx = px - x;
  double dy = py - y;
  return std::fabs(dx) <= 10000.0 && LengthSquaredCapped(dx, dy) < radiusSquared;
}

// Turns the heading toward angle by at most limit.
void TurnToward(Unit& u, double angle, double limit) {
  u.heading += ClampSymmetric(AngleDifference(u.heading, angle), limit);
}

// A three-frame pose cycle from the shared tick phase, used to index the three-entry slow and fast
// tables.
int Pose() { return tickPhase % 3; }

bool Odd(int32_t v) { return (v & 1) != 0; }

void UseSet(const std::array<int, 3>& stand, const std::array<int, 3>& dash,
            const std::array<int, 6>& spin) {
  rivalSlowImages = stand;
  rivalFastImages = dash;
  rivalSpinImages = spin;
}

// Four spin tiles and their mirrored cut: 0, 1, mirrored 0, 2, 3, mirrored 2. The mirrored cut
// flips each tile in place; its tiles 1 and 3 are not kept.
void LoadSpinSheet(const char* path, std::array<int, 6>& out) {
  std::array<int, 4> plain{};
  std::array<int, 4> mirrored{};
  kit::LoadImageTiles(path, 4, 4, 1, 90, 90, plain.data());
  kit::LoadImageTiles(path, 4, 4, 1, 90, 90, mirrored.data(), 1);
  if (mirrored[1] >= 0) kit::DeleteImage(mirrored[1]);
  if (mirrored[3] >= 0) kit::DeleteImage(mirrored[3]);
  out = {plain[0], plain[1], mirrored[0], plain[2], plain[3], mirrored[2]};
}

// Level 0, or any level above 3, launches nothing; the missile is aimed at the player from the
// rival's position.
void LaunchShieldReturnMissile(int slot, const Unit& u) {
  int level = RivalReturnMissileLevel();
  double a = AngleToPlayer(u);
  if (level == 1) {
    LaunchMissile(slot, 0, u.x, u.y, a, 2);
  } else if (level == 2) {
    LaunchMissile(slot, 120, u.x, u.y, a, 2);
  } else if (level == 3) {
    LaunchMissile(slot, 119, u.x, u.y, a, 0);
  }
}

}  // namespace

// The break count is stagePhase1, which AbsorbShieldDamage raises by one as each shield breaks,
// before the level is read here.
int RivalReturnMissileLevel() { return GetDifficultyClass() + (stagePhase1 % 5 == 1 ? 1 : 0); }

// This must run before any set-up, because the set-ups copy these arrays into the active tables
// and a table copied earlier stays -1.
void LoadRivalGraphics() {
  kit::LoadImageTiles("RES\\gra\\player\\mask_stand.png", 3, 3, 1, 90, 90, maskStandImages.data());
  kit::LoadImageTiles("RES\\gra\\player\\mask_dash.png", 3, 3, 1, 90, 90, maskDashImages.data());
  LoadSpinSheet("RES\\gra\\player\\mask_spin.png", maskSpinImages);
  kit::LoadImageTiles("RES\\gra\\player\\Aka_stand.png", 3, 3, 1, 90, 90, redStandImages.data());
  kit::LoadImageTiles("RES\\gra\\player\\Aka_dash.png", 3, 3, 1, 90, 90, redDashImages.data());
  LoadSpinSheet("RES\\gra\\player\\Aka_spinning.png", redSpinImages);
  std::array<int, 8> booster{};
  kit::LoadImageTiles("RES\\gra\\player\\Booster_red.png", 8, 2, 4, 150, 120, booster.data());
  // Maps each blinkFrame value to a tile: values 11 and 10 show tile 6, values 9 and 8 show tile
  // 7, and the resting cycle 7, 6, 5 of TickShieldBlinkFrame shows tiles 3, 2, 1.
  constexpr std::array<size_t, 12> kBoosterOrder{0, 5, 5, 4, 4, 1, 2, 3, 7, 7, 6, 6};
  for (size_t i = 0; i < kBoosterOrder.size(); ++i)
    rivalBoosterImages[i] = booster[kBoosterOrder[i]];
}

void SetupMaskRival(int gridY, int gridX) {
  Unit& u = At(0);
  // Grid cells are 50 world units; the grid row comes first in the argument list.
  u.x = gridX * 50;
  u.y = gridY * 50;
  u.life = 12000;
  u.alive = 1;
  u.category = 0;
  u.behaviour = kBehaviourMaskRival;
  u.state = 0;
  u.speed = 4.0;
  u.drawKind = kDrawMaskRival;
  u.objective = 1;
  u.hitRadius = 12;
  u.dropCount = 0;
  u.slotClass = 9;
  // ResetShieldState frees record 0 and the fields below bind it to this slot; ownerLifeLast
  // equals the starting life so the first brain frame counts no hit.
  ResetShieldState(0);
  ShieldState& s = Pilot();
  s.owner = 0;
  s.blinkFrame = 1;
  s.ownerLifeLast = 12000;
  s.missileArmour = 1;
  s.shieldHP = 350;
  s.effectCounter = 0;
  u.shieldIndex = 0;
  UseSet(maskStandImages, maskDashImages, maskSpinImages);
}

void SetupRedRival() {
  ClearUnit(1);
  Unit& u = At(1);
  u.x = 9500.0;
  u.y = 8000.0;
  u.life = 11000;
  u.alive = 1;
  u.speed = 4.0;
  u.behaviour = kBehaviourRedRival;
  u.state = 0;
  u.drawKind = kDrawRedRival;
  u.hitRadius = 12;
  u.objective = 1;
  u.dropCount = 40;
  u.slotClass = 10;
  ResetShieldState(0);
  ShieldState& s = Pilot();
  s.owner = 1;
  s.missileArmour = 0;
  s.bodyFlip = 0;
  s.effectCounter = 0;
  s.ownerLifeLast = 11000;
  s.blinkFrame = 0;
  // With shieldHP 0 the shield regrows one point a frame in RunRivalBrain while hitFlash is 0,
  // reaching 400 after 400 frames; the masked rival starts at 350.
  s.shieldHP = 0;
  u.shieldIndex = 0;
  UseSet(redStandImages, redDashImages, redSpinImages);
}

void SetupRivalDuel(double x, double y) {
  ClearUnit(0);
  ClearUnit(1);
  int level = GetDifficultyClass();
  // The duel rival counts as one more target to destroy.
  targetsLeft = static_cast<uint8_t>(targetsLeft + 1);
  Unit& r = At(1);
  r.x = x;
  r.y = y;
  r.speed = 4.0;
  r.behaviour = kBehaviourDuelRival;
  // Life grows with difficulty; for example, class 2 gives 1000 + 600 = 1600, which is kept in
  // int16_t.
  r.life = static_cast<int16_t>(1000 + 300 * level);
  r.alive = 2;
  r.state = 0;
  r.drawKind = kDrawDuelRival;
  r.hitRadius = 12;
  r.dropCount = 50;
  r.objective = 1;
  r.slotClass = 11;
  r.link = 0;
  r.shieldIndex = 0;
  // Slot 0 becomes the invisible shield body, and link ties the two slots both ways;
  // UpdateRivalShieldBody moves it onto shield unit 1 every frame.
  Unit& body = At(0);
  body.drawKind = kDrawHidden;
  body.life = 11000;
  body.alive = 2;
  body.behaviour = kBehaviourRivalShieldBody;
  body.hitRadius = 40;
  body.dropCount = 0;
  body.category = 4;
  body.slotClass = 12;
  body.link = 1;
  ResetShieldState(0);
  ShieldState& s = Pilot();
  // Copied from the pilot's life so RunRivalBrain sees no hit on its first frame.
  s.ownerLifeLast = r.life;
  s.owner = 1;
  s.missileArmour = 1;
  s.bodyFlip = 1;
  s.effectCounter = 0;
  s.blinkFrame = 0;
  s.shieldHP = 0;
  shieldUnits[1].kind = 2;
  UseSet(redStandImages, redDashImages, redSpinImages);
}

void UpdateRival(int slot) {
  if (!IsSlot(slot)) return;
  Unit& u = At(slot);
  ShieldState& s = Pilot();
  // The aim offset goes round once in 5000 frames; it is kept within one turn.
  u.turnRate += kAimOffsetStep;
  if (u.turnRate >= kTwoPi) u.turnRate -= kTwoPi;

  // Ramming: within 30 units (900 is 30 squared), the rival is knocked away from the player and
  // the player is pushed the other way. The test is skipped in pursuit and knock-back, and the 2
  // written to invulnerableTicks turns it off while that value stays non-zero.
  if (invulnerableTicks == 0 && u.state != 2 && u.state != 4) {
    double dx = u.x - playerX;
    double dy = u.y - playerY;
    if (dx * dx + dy * dy < 900.0) {
      double a = AngleBetween(u.x, u.y, playerX, playerY);
      KnockBackRival(slot, a, 0);
      StartKnockback(40, 44, a + kPi);
      kit::PlaySoundHandle(seTuckle, 1, 1);
      invulnerableTicks = 2;
      SpawnMuzzleFlash(1, playerX, playerY, a);
    }
  }

  // The brain runs before the state routine, so any timer it ends this frame, such as the dash
  // clock or a quick turn, is seen by that routine at once.
  RunRivalBrain(slot);

  if (s.trailFrames != 0) {
    s.trailFrames = static_cast<uint8_t>(s.trailFrames - 1);
    if (u.visible != 0) SpawnSlashTrail(TruncToInt(u.x), TruncToInt(u.y), u.heading, -u.heading);
  }

  switch (u.state) {
    case 4: UpdateRivalKnockedBack(slot); break;
    case 1: UpdateRivalCharge(slot); break;
    case 2: UpdateRivalPursuit(slot); break;
    case 3: UpdateRivalOrbit(slot); break;
    default: UpdateRivalApproach(slot); break;
  }
}

void UpdateRivalApproach(int slot) {
  if (!IsSlot(slot)) return;
  Unit& u = At(slot);
  ShieldState& s = Pilot();
  // timer runs from 0 to 119, and the 3-frame and 14-frame steps below are taken from it. After a
  // knock-back it restarts at -260, and negative multiples still pass the % tests.
  u.timer += 1;
  if (u.timer >= 120) u.timer = 0;

  if (u.timer % 3 == 0) {
    // The target is the player's predicted position plus an offset of reach along turnRate, so the
    // rival steers at a point circling the player. For example, on stage 3 with turnRate 0 it aims
    // 300 units to the right of where the player will be in n frames.
    double reach = stageNumber >= 3 ? 300.0 : 150.0;
    double ox = reach * std::cos(u.turnRate);
    double oy = reach * std::sin(u.turnRate);
    int n = EstimateInterceptFrames(u.x, u.y, u.speed, playerX + ox, playerY + oy, playerLeadX + ox,
                                    playerLeadY + oy);
    u.vx = playerX + playerMotionX * n + ox;
    u.vy = playerY + playerMotionY * n + oy;
    int dist = TruncToInt(Distance(u.x, u.y, playerX, playerY));
    double d = AngleDifference(u.heading, AngleToPlayer(u));
    // Between 501 and 1499 units, with the heading more than 0.5 rad off the player and none of
    // its missiles in flight, it fires two kind-120 missiles at plus and minus 0.5 up to 1300
    // units, and one kind-119 missile straight ahead beyond that. From 441 to 499 units with more
    // than 1.5 rad off, it starts the charge. Under 150 units it makes a one-radian quick turn
    // whose sign follows d, which opens manoeuvre 2.
    if (dist >= 501 && dist <= 1499 && std::fabs(d) > 0.5 && u.liveMissiles == 0) {
      if (dist <= 1300) {
        LaunchMissile(slot, 120, u.x, u.y, u.heading + 0.5, 0);
        LaunchMissile(slot, 120, u.x, u.y, u.heading - 0.5, 0);
      } else {
        LaunchMissile(slot, 119, u.x, u.y, u.heading, 0);
      }
    } else if (dist >= 441 && dist <= 499 && std::fabs(d) > 1.5) {
      u.state = 1;
      u.fireTimer = 0;
    } else if (dist < 150 && s.manoeuvre == 0) {
      RivalQuickTurn(slot, d < 0.0 ? u.heading - 1.0 : u.heading + 1.0);
      s.manoeuvre = 2;
      u.fireTimer = 0;
    }
  }

  // e is the heading error toward the target point; it is recomputed every frame, although the
  // point itself moves only every third frame.
  double a = AngleBetween(u.vx, u.vy, u.x, u.y);
  double e = AngleDifference(u.heading, a);

  if (s.manoeuvre == 0) {
    // The dash clock rests at -120, so below -100 means the last dash started at least 137 frames
    // ago if it was a 36-frame dash. A target more than 2 rad off triggers a new dash with a
    // half-radian kick.
    if (u.visible != 0 && s.dashTimer < -100 && std::fabs(e) > 2.0) {
      u.heading += AngleDifference(u.heading, AngleToPlayer(u)) > 0.0 ? -0.5 : 0.5;
      StartRivalDash(slot);
    } else if (std::fabs(e) < 0.3) {
      u.speed += 0.01;
      CapUnitSpeed(slot, 6.2);
      s.trailFrames = 30;
      s.strafe = 0.0;
      if (u.visible != 0) {
        u.fireTimer += 1;
        if (s.hitThisFrame != 0) u.fireTimer += 10;
        if (u.fireTimer > 103) {
          u.fireTimer = 0;
          u.timer = 0;
          u.state = 3;
        }
      }
    } else {
      u.speed -= 0.002;
      if (u.timer % 14 == 0) {
        if (std::fabs(e) < 1.8) {
          FireRivalAimedShot(slot, 2);
        } else if (u.liveMissiles < 6) {
          // Side missiles alternate between +1.74π and -1.74π by the parity of the live missile
          // count, up to six in flight.
          double side = Odd(u.liveMissiles) ? 1.74 * kPi : -1.74 * kPi;
          LaunchMissile(slot, 0, u.x, u.y, a + side, 1);
        }
      }
      // Below cruising speed it is raised back to 4, with an aimed shot between the others.
      if (u.speed < 4.0) {
        u.speed = 4.0;
        if (u.timer % 14 == 7) FireRivalAimedShot(slot, 0);
      }
      EaseRivalStrafe(e);
    }
    // The faster it flies, the slower it turns: (6.6 - speed) * 0.025 gives 0.065 rad a frame at
    // speed 4 and 0.01 at 6.2.
    u.heading += ClampSymmetric(e, (6.6 - u.speed) * 0.025);
  } else {
    // The brain has already decremented dashTimer this frame, so 1 is the last frame before it
    // ends the dash; on odd stage frames the turn also switches to manoeuvre 3's delayed shots.
    if (s.dashTimer == 1 && u.visible != 0 && std::fabs(a) > 2.0) {
      RivalQuickTurn(slot, u.heading + 1.0);
      if (Odd(stageFrame)) s.manoeuvre = 3;
    }
    if (s.manoeuvre == 2) {
      u.fireTimer += 1;
      // Manoeuvre 2's burst fires a bullet every third frame, aimed straight at the player until
      // fireTimer reaches 26 and then at the lead angle from ComputeFlakLeadAngle.
      if (u.fireTimer % 3 == 0 && playActive != 0) {
        double angle =
            u.fireTimer < 26 ? AngleToPlayer(u) : ComputeFlakLeadAngle(2, u.x, u.y, 10.25);
        SpawnBulletWithSpeed(2, 0, u.x, u.y, angle);
      }
    } else if (s.manoeuvre == 3) {
      u.fireTimer += 1;
      if (u.fireTimer > 28 && u.fireTimer % 9 == 0) FireRivalAimedShot(slot, 2);
    }
  }

  Move(u);

  // During a quick turn the body uses the slow poses and faces the player; otherwise it shows the
  // fast poses along its heading.
  if (s.quickTurnTimer != 0) {
    u.kindParam = rivalSlowImages[static_cast<size_t>(Pose())];
    u.aimAngle = AngleToPlayer(u);
  } else {
    u.kindParam = rivalFastImages[static_cast<size_t>(Pose())];
    u.aimAngle = u.heading;
  }
}

void RunRivalBrain(int slot) {
  if (!IsSlot(slot)) return;
  Unit& u = At(slot);
  ShieldState& s = Pilot();

  // A hit is any change of life since the last frame, healing included; hitThisFrame feeds the
  // approach and charge timers.
  if (u.life != s.ownerLifeLast) {
    s.hitThisFrame = 1;
    if (stageNumber == 2) CheckRivalLifeEvents(slot);
  } else {
    s.hitThisFrame = 0;
  }
  s.ownerLifeLast = u.life;

  // hitFlash, which is 60 after a shield hit, pauses regrowth. After a break AbsorbShieldDamage
  // leaves shieldHP at -700. At one point a frame it reaches -544 after 156 frames, which fires
  // the return missile, and 0 after 700 frames, where it jumps to 400 and the shield body
  // reappears at the pilot.
  if (s.hitFlash != 0) {
    s.hitFlash = static_cast<uint8_t>(s.hitFlash - 1);
  } else if (s.shieldHP < 400) {
    s.shieldHP += 1;
    if (s.shieldHP == 0) {
      s.shieldHP = 400;
      if (IsSlot(u.link)) {
        Unit& body = At(u.link);
        body.alive = 1;
        body.x = u.x;
        body.y = u.y;
        shieldUnits[1].ownerX = u.x;
        shieldUnits[1].ownerY = u.y;
        ResetShieldUnitToOwner(1);
      }
    }
    if (s.shieldHP == -544) LaunchShieldReturnMissile(slot, u);
  }

  // Marker kind 7 shows while the shield is up, 5 otherwise.
  AddMarker(slot, s.shieldHP > 0 ? 7 : 5);

  // The dash clock counts down to -120 and stops there. A 36-frame dash flies 6 frames at speed 8
  // (values 36 to 31), loses 0.1 a frame for 20 frames down to 6 (values 30 to 11), then coasts.
  // At 0 the manoeuvre ends, and on two stage frames in five a player within 200 units starts a
  // pursuit.
  if (s.dashTimer != -120) {
    if (s.dashTimer > 30) {
      u.speed = 8.0;
      s.trailFrames = 30;
    } else if (s.dashTimer >= 11) {
      u.speed -= 0.1;
    }
    s.dashTimer = static_cast<int8_t>(s.dashTimer - 1);
    if (s.dashTimer == 0) {
      s.manoeuvre = 0;
      CapUnitSpeed(slot, 6.2);
      if (stageFrame % 5 < 2 && PlayerWithin(u, 200.0)) EndRivalManoeuvre(slot);
    }
  }

  // dodgeCounter counts from 1 to 39 and then stops at 0. At dodgeSkill + 6 the rival turns away
  // from the player's shield unit when it is within 200 units and the stage is not 2; otherwise it
  // makes a quarter turn by turnSign. It then doubles turnSign to mark the roll. At dodgeSkill +
  // 12 it slows to 4 and halves turnSign back; with dodgeSkill 0 these are frames 6 and 12.
  int k = dodgeSkill;
  if (u.dodgeCounter != 0) {
    u.dodgeCounter = static_cast<int8_t>(u.dodgeCounter + 1);
    if (u.dodgeCounter > 39) u.dodgeCounter = 0;
    if (u.dodgeCounter == k + 6 && u.state != 1) {
      s.turnSign = static_cast<int8_t>(-s.turnSign);
      s.blinkFrame = 11;
      if (stageNumber != 2 && PointWithin(u.x, u.y, shieldUnits[0].x, shieldUnits[0].y, 40000.0)) {
        u.heading = AngleBetween(shieldUnits[0].x, shieldUnits[0].y, u.x, u.y);
      } else {
        u.heading += s.turnSign * kHalfPi;
      }
      if (u.speed < 5.0) u.speed = 5.0;
      s.turnSign = static_cast<int8_t>(s.turnSign * 2);
    } else if (u.dodgeCounter == k + 12 && std::abs(s.turnSign) == 2) {
      u.speed = 4.0;
      s.turnSign = static_cast<int8_t>(s.turnSign / 2);
    }
  } else if (stageNumber >= 3 && tick6 % 3 == 0) {
    int8_t st = shieldUnitStates[0];
    bool out = st == -10 || st == 1 || st == 2;
    if (out && PointWithin(u.x, u.y, shieldUnits[0].x, shieldUnits[0].y, 40000.0))
      u.dodgeCounter = 1;
  }

  // A 45-frame quick turn: speed falls back to 4 after 9 frames. At the end the rival faces the
  // player, or turns its back on the player after manoeuvre 2, and a close player after manoeuvre
  // 1 starts a pursuit.
  if (s.quickTurnTimer != 0) {
    s.quickTurnTimer = static_cast<uint8_t>(s.quickTurnTimer - 1);
    if (s.quickTurnTimer == 36) u.speed = 4.0;
    if (s.quickTurnTimer == 0) {
      u.heading = AngleToPlayer(u);
      if (s.manoeuvre == 2) u.heading += kPi;
      if (s.manoeuvre == 1 && PlayerWithin(u, 200.0)) EndRivalManoeuvre(slot);
      s.manoeuvre = 0;
      s.blinkHold = 0;
    }
  }

  // Record 0's booster flare decays after all the triggers above have set it this frame.
  TickShieldBlinkFrame(0);
}

void CheckRivalLifeEvents(int slot) {
  if (!IsSlot(slot)) return;
  const Unit& u = At(slot);
  // This is only called on stage 2 when life has changed. Below 11000 it wakes slot 1 and queues a
  // message once, since stagePhase3 is raised past 1. Every hit below 10000 raises stagePhase2 and
  // requests event 21 again.
  if (u.life < 11000 && stagePhase3 < 2) {
    units[1].alive = 2;
    QueueOutsideRadarMessage();
    stagePhase3 = static_cast<int8_t>(stagePhase3 + 2);
  }
  if (u.life < 10000) {
    stagePhase2 = static_cast<int8_t>(stagePhase2 + 1);
    eventRequest = 1;
    eventId = 21;
  }
}

void UpdateRivalCharge(int slot) {
  if (!IsSlot(slot)) return;
  Unit& u = At(slot);
  ShieldState& s = Pilot();
  u.kindParam = rivalSlowImages[static_cast<size_t>(Pose())];
  // While speed is above 1, it brakes 0.05 a frame and turns at most 0.05 rad toward the player;
  // blinkHold 255 lets the booster fall to frame 0 instead of cycling.
  if (u.speed > 1.0) {
    s.blinkHold = 255;
    TurnToward(u, AngleToPlayer(u), 0.05);
    u.aimAngle = u.heading;
    u.speed -= 0.05;
    Move(u);
  }
  u.fireTimer += 1;
  // A hit jumps fireTimer to 180, past the firing window, which leaves 41 frames before the charge
  // ends.
  if (s.hitThisFrame != 0) u.fireTimer = 180;
  bool launched = false;
  // Once fireTimer passes 220, a player within 180 units brings on a pursuit; otherwise the rival
  // dashes back into the approach.
  if (u.fireTimer > 220) {
    if (PlayerWithin(u, 180.0)) {
      EndRivalManoeuvre(slot);
    } else {
      u.state = 0;
      StartRivalDash(slot);
    }
  } else if (u.fireTimer < 180 && u.fireTimer % 12 == 0 && playActive != 0) {
    // Every 12th frame below 180, it launches a missile pair at plus and minus 1 rad when none are
    // in flight. With one in flight it launches a backward missile, which also closes the window.
    // Otherwise it fires flak, which swings the heading to the flak angle.
    if (u.liveMissiles == 0) {
      LaunchMissile(slot, 120, u.x, u.y, u.heading + 1.0, 2);
      LaunchMissile(slot, 120, u.x, u.y, u.heading - 1.0, 2);
      launched = true;
    } else if (u.liveMissiles == 1) {
      LaunchMissile(slot, 120, u.x, u.y, u.heading + kPi, 2);
      u.fireTimer = 180;
      launched = true;
    } else {
      double angle = FireFlakAtPlayer(u.x, u.y);
      u.heading = angle;
      SpawnEnemyFlashA(u.x, u.y, angle);
    }
  }
  // The aim eases a tenth of the way toward the heading each frame, except on a launch frame.
  if (!launched) u.aimAngle += (u.heading - u.aimAngle) * 0.1;
}

void UpdateRivalPursuit(int slot) {
  if (!IsSlot(slot)) return;
  Unit& u = At(slot);
  ShieldState& s = Pilot();
  if (s.pursuitDelay > 80) {
    // The pause before a pursuit: braking pose, then a dodge roll past the player.
    u.kindParam = rivalSlowImages[static_cast<size_t>(Pose())];
    s.pursuitDelay = static_cast<uint8_t>(s.pursuitDelay - 1);
    // EndRivalManoeuvre sets the delay to 120, so the roll comes on the 39th frame and the chase
    // on the 41st; after a knock-back the delay is 84 and the roll comes on the 3rd frame. The
    // delay then stays at 80 until AnimateShieldState clears it.
    if (s.pursuitDelay == 81) {
      RivalDodgeRoll(slot, AngleToPlayer(u));
      u.fireTimer = 0;
    }
    Move(u);
    return;
  }
  u.fireTimer += 1;
  int t = u.fireTimer;
  // The turn limit is 0.2 rad for frames 21 to 25 and 0.06 otherwise; after frame 90 it is 0.01.
  double limit = t >= 21 && t <= 25 ? 0.2 : 0.06;
  u.kindParam = rivalFastImages[static_cast<size_t>(Pose())];
  // Past frame 90 the rival glides, losing 0.01 a frame and snapping to 0 below 0.13. At frame 110
  // an armed bash is disarmed, and effectCounter 171 starts the later part of the bash flash;
  // otherwise the pursuit ends as soon as effectCounter is 0.
  if (t > 90) {
    limit = 0.01;
    u.speed -= 0.01;
    if (u.speed < 0.13) u.speed = 0.0;
    u.kindParam = rivalSlowImages[static_cast<size_t>(Pose())];
    if (t == 110 && s.bashArmed != 0) {
      s.bashArmed = 0;
      s.effectCounter = 171;
    } else if (s.effectCounter == 0) {
      u.state = 0;
      u.fireTimer = 0;
    }
  } else {
    u.speed = 7.0;
  }
  // Every third frame the intercept is re-estimated; if it is closer than 20 frames before frame
  // 90, the rival lunges at 8.4 and skips to frame 91.
  if (t % 3 == 1) {
    int n = EstimateInterceptFrames(u.x, u.y, u.speed, playerX, playerY, playerLeadX, playerLeadY);
    if (t < 90 && n < 20) {
      u.speed = 8.4;
      u.fireTimer = 91;
    }
    u.vx = playerX + playerMotionX * n;
    u.vy = playerY + playerMotionY * n;
  }
  TurnToward(u, AngleBetween(u.vx, u.vy, u.x, u.y), limit);
  Move(u);
  u.aimAngle = u.heading;
}

void UpdateRivalOrbit(int slot) {
  if (!IsSlot(slot)) return;
  Unit& u = At(slot);
  u.timer += 1;
  u.fireTimer += 1;
  // On its first frame the orbit makes a quarter turn to a side chosen by the parity of trunc(y *
  // 64), and it flies at speed 6.
  if (u.timer == 1) {
    u.heading += Odd(TruncToInt(u.y * 64)) ? -kHalfPi : kHalfPi;
    u.speed = 6.0;
  }
  // Flak comes every 17th frame after the first 16.
  if (u.timer > 16 && u.fireTimer % 17 == 0 && playActive != 0) {
    double angle = FireFlakAtPlayer(u.x, u.y);
    SpawnEnemyFlashA(u.x, u.y, angle);
    u.aimAngle = angle;
  }
  TurnToward(u, AngleToPlayer(u), 0.01);
  Move(u);
  // After 180 frames, with fewer than three of its missiles in flight, it launches a heavy missile
  // behind its aim when none are flying and the player is beyond 400 units. Otherwise it launches
  // a kind-120 missile whose angle is the stage frame count in radians. Then it returns to the
  // approach.
  if (u.timer > 180) {
    if (u.liveMissiles < 3) {
      if (u.liveMissiles == 0 && !PlayerWithin(u, 400.0)) {
        LaunchMissile(slot, 119, u.x, u.y, u.aimAngle + kPi, 0);
      } else {
        LaunchMissile(slot, 120, u.x, u.y, static_cast<double>(stageFrame), 2);
      }
    }
    u.timer = 0;
    u.fireTimer = 0;
    u.state = 0;
  }
}

void UpdateRivalKnockedBack(int slot) {
  if (!IsSlot(slot)) return;
  Unit& u = At(slot);
  ShieldState& s = Pilot();
  u.timer += 1;
  int t = u.timer;
  // The spin frame changes every 4 frames; the extra +6 keeps the index in 0..5 for negative
  // timers.
  int frame = ((t / 4) % 6 + 6) % 6;
  u.kindParam = rivalSpinImages[static_cast<size_t>(frame)];
  // The speed of 20 from KnockBackRival shrinks by a factor of 0.87 for 19 frames, to about 1.4,
  // and then holds.
  if (t < 20) u.speed *= 0.87;
  Move(u);
  // At frame 16 the booster flares and holds. A linked rival with shieldHome[1] non-zero also
  // recoils shield unit 1 and fires a triple lead shot from it.
  if (t == 16) {
    s.blinkFrame = 11;
    s.blinkHold = 255;
    if (IsSlot(u.link) && shieldHome[1] != 0) {
      RecoilShieldUnit(1);
      FireLeadShotTriple(shieldUnits[1].x, shieldUnits[1].y, 0);
    }
  }
  // After 30 frames the rival turns to aimAngle and restarts the approach with timer -260. After
  // manoeuvre 4 it goes straight into a pursuit with an 84-frame delay instead.
  if (t > 30) {
    u.heading = u.aimAngle;
    u.timer = -260;
    u.state = 0;
    if (s.manoeuvre == 4) {
      EndRivalManoeuvre(slot);
      s.pursuitDelay = 84;
    }
    s.manoeuvre = 0;
    s.trailFrames = 0;
  }
}

void StartRivalDash(int slot) {
  if (!IsSlot(slot)) return;
  Unit& u = At(slot);
  ShieldState& s = Pilot();
  // The dash lasts 48 frames on stage 3 and later, 36 before, and RunRivalBrain counts it down.
  // Fragments fly out behind, and the flare restarts at 11 with hold off so the booster cycles
  // afterwards.
  s.dashTimer = static_cast<int8_t>(stageNumber >= 3 ? 48 : 36);
  s.manoeuvre = 1;
  u.speed = 6.0;
  SpawnFragmentPair(u.x, u.y, u.heading + kPi);
  u.timer = 0;
  u.fireTimer = 0;
  s.blinkFrame = 11;
  s.blinkHold = 0;
}

void RivalDodgeRoll(int slot, double angle) {
  if (!IsSlot(slot)) return;
  Unit& u = At(slot);
  ShieldState& s = Pilot();
  // About 43 degrees to either side of angle, the side chosen by the parity of trunc(x * 20).
  // bashArmed lets TestShieldContact check the player each frame until it is cleared.
  constexpr double kRollAngle = 0.7539822368615503;
  u.heading = Odd(TruncToInt(u.x * 20)) ? angle + kRollAngle : angle - kRollAngle;
  u.speed = 6.0;
  s.dashTimer = 36;
  SpawnFragmentPair(u.x, u.y, u.heading + kPi);
  s.effectAngle = u.heading + kPi;
  s.blinkFrame = 11;
  s.blinkHold = 0;
  s.effectAlpha = 50;
  s.bashArmed = 1;
}

void RivalQuickTurn(int slot, double angle) {
  if (!IsSlot(slot)) return;
  Unit& u = At(slot);
  ShieldState& s = Pilot();
  // Clearing dodgeCounter here cancels any roll in progress.
  s.quickTurnTimer = 45;
  u.speed = 6.0;
  s.manoeuvre = 1;
  s.dashTimer = static_cast<int8_t>(136);  // -120: the dash clock stands still through the turn
  u.heading = angle;
  SpawnFragmentFan(u.x, u.y, u.heading + kPi);
  u.fireTimer = 0;
  s.blinkFrame = 11;
  s.blinkHold = 255;
  u.dodgeCounter = 0;
}

void EndRivalManoeuvre(int slot) {
  if (!IsSlot(slot)) return;
  Unit& u = At(slot);
  ShieldState& s = Pilot();
  // Enters pursuit: pursuitDelay 120 starts the braking pause, and effectCounter 1 starts the
  // burst script in AnimateShieldState.
  u.state = 2;
  s.effectAngle = u.heading;
  s.pursuitDelay = 120;
  s.effectAlpha = 120;
  s.effectSpread = 0.0;
  s.effectCounter = 1;
  s.bashArmed = 0;
  s.effectShown = 0;
  SpawnFragmentRing(3, u.x, u.y, u.heading);
}

void KnockBackRival(int slot, double angle, int toState4) {
  if (!IsSlot(slot)) return;
  Unit& u = At(slot);
  ShieldState& s = Pilot();
  u.heading = angle;
  // UpdateRivalKnockedBack bleeds off the speed of 20; a non-zero toState4 marks manoeuvre 4, so
  // the knock-back ends in a pursuit.
  u.state = 4;
  u.aimAngle = angle + kPi;
  u.timer = 0;
  u.speed = 20.0;
  s.manoeuvre = toState4 != 0 ? 4 : 1;
  s.trailFrames = 0;
}

void FireRivalAimedShot(int slot, int extraSpeed) {
  if (!IsSlot(slot)) return;
  const Unit& u = At(slot);
  if (u.visible != 0) FireLeadShot(extraSpeed, u.x, u.y);
}

void EaseRivalStrafe(double value) {
  ShieldState& s = Pilot();
  // value is the heading error. The strafe moves by 0.05 per call toward its sign, up to plus or
  // minus 1, so it takes 20 calls from 0 to full tilt; DrawRival adds strafe to the booster angle.
  if (value == 0.0) {
    s.strafe = 0.0;
    return;
  }
  s.strafe += value > 0.0 ? 0.05 : -0.05;
  if (s.strafe > 1.0) s.strafe = 1.0;
  if (s.strafe < -1.0) s.strafe = -1.0;
}

void CapUnitSpeed(int slot, double maxSpeed) {
  if (!IsSlot(slot)) return;
  Unit& u = At(slot);
  if (u.speed > maxSpeed) u.speed = maxSpeed;
}

void UpdateDuelRival(int slot) {
  if (!IsSlot(slot)) return;
  // The pilot runs first so shield unit 1 follows this frame's position. The lead point is 10
  // frames of travel ahead, and the flag passed is 1 only above speed 3.
  UpdateRival(slot);
  const Unit& u = At(slot);
  shieldUnits[1].ownerX = u.x;
  shieldUnits[1].ownerY = u.y;
  shieldUnits[1].ownerFacing = u.heading;
  double leadX = 10.0 * u.speed * std::cos(u.heading);
  double leadY = 10.0 * u.speed * std::sin(u.heading);
  UpdateShieldUnit(1, 1, u.speed > 3.0 ? 1 : 0, leadX, leadY);
}

void UpdateRivalShieldBody(int slot) {
  if (!IsSlot(slot)) return;
  Unit& u = At(slot);
  // The body sits on shield unit 1, and its life is put back to 10000 every frame. It sets the
  // shields spinning when it comes within 60 units (3600 is 60 squared) of the player's shield
  // unit 0, but only while the rival's shield is up, shieldBreakTimer is 0 and shield unit 1 is
  // not in state 34.
  u.x = shieldUnits[1].x;
  u.y = shieldUnits[1].y;
  u.onScreen = 0;
  u.life = 10000;
  if (u.visible != 0 && playActive != 0 && shieldBreakTimer == 0 && Pilot().shieldHP > 0 &&
      shieldUnitStates[1] != 34 &&
      PointWithin(u.x, u.y, shieldUnits[0].x, shieldUnits[0].y, 3600.0)) {
    SetShieldUnitsSpinning();
  }
}

void DrawRival(int slot) {
  if (!IsSlot(slot)) return;
  const Unit& u = At(slot);
  const ShieldState& s = Pilot();
  int sx = u.screenX;
  int sy = u.screenY;
  // blinkFrame is clamped to the booster table's range of 0 to 11.
  int blink = s.blinkFrame < 0 ? 0 : (s.blinkFrame > 11 ? 11 : s.blinkFrame);
  DrawImageRotatedPivotZoomed(sx, sy, 150, 60, rivalBoosterImages[static_cast<size_t>(blink)], 1, 0,
                              0.7, u.aimAngle + s.strafe);
  // bodyFlip 1 both mirrors the body and turns it half a turn.
  DrawImageRotatedPivotZoomed(sx, sy, 45, 45, u.kindParam, 1, s.bodyFlip != 0 ? 1 : 0, 0.7,
                              u.aimAngle + s.bodyFlip * kPi);
  // Blade arcs are drawn only while pursuitDelay is non-zero. n = trunc(effectAlpha / 10 + 8)
  // gives frames 5 to n-1, so alpha 120 draws 15 arcs and alpha 50 draws 8; the variant flag is 1
  // only above 100. Blend mode is reset after each arc.
  if (s.pursuitDelay == 0) return;
  int n = TruncToInt(s.effectAlpha * 0.1 + 8);
  for (int frame = 5; frame < n; ++frame) {
    kit::SetBlendMode(2, 60);
    DrawEnemyBladeArc(frame, sx, sy, s.effectShown, s.effectAlpha > 100 ? 1 : 0,
                      s.effectSpread + s.effectAngle, s.effectAlpha * 0.01);
    kit::SetBlendMode(0, 0);
  }
}

void SetRivalSprite(int slot, int index, int standing, int playerSet) {
  if (!IsSlot(slot)) return;
  Unit& u = At(slot);
  if (playerSet != 0) {
    // With playerSet, the player's back-dash table is used with index 0 to 2, plus 3 when standing
    // is non-zero; an index outside 0 to 5 shows nothing.
    int i = index + (standing != 0 ? 3 : 0);
    u.kindParam = i >= 0 && i < 6 ? playerBackDashImages[static_cast<size_t>(i)] : -1;
  } else if (index < 0 || index > 2) {
    u.kindParam = -1;  // a pose outside the three frames shows nothing
  } else if (standing != 0) {
    u.kindParam = rivalFastImages[static_cast<size_t>(index)];
  } else {
    u.kindParam = rivalSlowImages[static_cast<size_t>(index)];
  }
}

void AnimateRivalSpin() {
  Unit& u = At(1);
  // This runs only while slot 1's timer is non-zero. A spin begun at timer 1 advances the spin
  // frame fifteen times, the last on the call that puts the timer back to 0.
  if (u.timer == 0) return;
  u.timer += 1;
  if (u.timer > 42) u.timer = 0;
  if (u.timer % 3 == 0) {
    u.formationSlot = static_cast<int8_t>(u.formationSlot + 1);
    if (u.formationSlot > 5 || u.formationSlot < 0) u.formationSlot = 0;
    u.kindParam = rivalSpinImages[static_cast<size_t>(u.formationSlot)];
  }
}

// Every global of this file back to its program-start value.
void ResetRivalGlobals() {
  maskStandImages = std::array<int, 3>{-1, -1, -1};
  maskDashImages = std::array<int, 3>{-1, -1, -1};
  maskSpinImages = std::array<int, 6>{-1, -1, -1, -1, -1, -1};
  redStandImages = std::array<int, 3>{-1, -1, -1};
  redDashImages = std::array<int, 3>{-1, -1, -1};
  redSpinImages = std::array<int, 6>{-1, -1, -1, -1, -1, -1};
  rivalSlowImages = std::array<int, 3>{-1, -1, -1};
  rivalFastImages = std::array<int, 3>{-1, -1, -1};
  rivalSpinImages = std::array<int, 6>{-1, -1, -1, -1, -1, -1};
  rivalBoosterImages = std::array<int, 12>{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
}

}  // namespace game
