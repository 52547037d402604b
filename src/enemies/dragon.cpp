// The dragon in play: its spawn, the leader on its route, the chain of segments with the tail
// swing, the wings, every part's attacks, the break rule and its graphics. Drawing is in
// dragon_draw.cpp.
#include "enemies/dragon.h"

#include <cmath>
#include <cstddef>

#include "enemies/enemy_missiles.h"
#include "enemies/enemy_weapons.h"
#include "enemies/units.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/reset_value.h"
#include "kit/graphics.h"
#include "kit/random.h"
#include "player/machine.h"
#include "world/effects.h"
#include "world/items.h"
#include "world/stage.h"

namespace game {

// Entry 0 is never written by SpawnDragon, because the leader is skipped there, so it keeps 255.
// Every other entry holds a unit slot once the dragon has spawned.
std::array<uint8_t, kDragonPartCount> dragonPartSlot{255, 255, 255, 255, 255, 255, 255,
                                                     255, 255, 255, 255, 255, 255, 255,
                                                     255, 255, 255, 255, 255, 255};
// SpawnDragon sets this to 5400 - 150 per difficulty class: class 0 gives 5400 and class 2 gives
// 5100. Parts start at 6000 life (5750 for parts 8..16), so a class 0 part must lose more than 600
// before it breaks.
int16_t dragonBreakThreshold = 0;
// SpawnDragon sets this to 1. It gates RunDragonPartAttack and also both the firing and the
// breaking of the wings in UpdateDragonWing.
uint8_t dragonAttacksEnabled = 0;
// One cooldown is shared by all parts. After any part starts a cover-flake burst, no part can
// start another until the draw has counted four unpaused frames.
uint8_t dragonSparkCooldown = 0;
uint8_t dragonWaveCounter = 0;

// Indexed by part number minus one. Entries 0..13 get their cut offset and chain length from
// InitDragonPivots, and their images from LoadDragonGraphics.
std::array<DragonPartGraphic, 18> dragonPartGraphics{};
// -1 means no image is loaded. LoadDragonGraphics deletes whatever these hold before it loads new
// images.
int dragonWingArmorImage = -1;
std::array<int, 2> dragonGlowImages{-1, -1};
int dragonMembraneImage = -1;

namespace {

bool ValidSlot(int slot) { return slot >= 0 && slot < kUnitCount; }
Unit& UnitAt(int slot) { return units[static_cast<size_t>(slot)]; }

// The chest the wings and wing roots are posed on; nullptr before the spawn.
Unit* Chest() {
  // An unset entry holds 255, and ValidSlot decides whether that value reaches the units array.
  uint8_t s = dragonPartSlot[kDragonChest];
  return ValidSlot(s) ? &UnitAt(s) : nullptr;
}

void CountBrokenObjective(const Unit& u) {
  // Only parts flagged as objectives at spawn take a target off the count: the seven body parts
  // 1..7 and the two wings. The count is never lowered below zero.
  if (u.objective != 0 && targetsLeft > 0) --targetsLeft;
}

// The wing breaks while the parts attack and its life lies between 0 and the threshold.
void BreakWing(int slot) {
  Unit& u = UnitAt(slot);
  // A wing at life 0 has already broken and is skipped. For example, with the threshold at 5400, a
  // wing at 5399 breaks and one at 5400 does not.
  if (u.hitRadius <= 0 || u.life <= 0 || u.life >= dragonBreakThreshold) return;
  u.life = 0;
  // A deadState of 99 marks the part as broken. The segment rule tests it so that a part breaks
  // only once.
  u.deadState = 99;
  SpawnSmokeEffect(u.x, u.y);
  CountBrokenObjective(u);
  // The ring holds 8 coins per difficulty class plus 8; class 2 gives 24.
  SpawnCoinRing(8 * GetDifficultyClass() + 8, 1, u.x, u.y);
  CheckStageClear(slot, u.objective);
}

void BreakSegment(int slot) {
  Unit& u = UnitAt(slot);
  // This runs every frame from UpdateDragonSegment, whether or not attacks are enabled. The leader
  // and the anchor spawn with hitRadius 0, so they are skipped. A segment is not required to have
  // life left, so the deadState test is what stops a second break.
  if (u.hitRadius <= 0 || u.life >= dragonBreakThreshold || u.deadState == 99) return;
  u.life = 0;
  // A broken segment keeps a hit radius of 1 rather than 0. Its deadState of 99 is what keeps it
  // out of this function afterwards.
  u.hitRadius = 1;
  u.deadState = 99;
  SpawnSmokeEffect(u.x, u.y);
  CountBrokenObjective(u);
  CheckStageClear(slot, u.objective);
  SpawnCoinRing(8 * GetDifficultyClass() + 8, 1, u.x, u.y);
}

// Bullets from the neck (70 px, spread 1) and the shoulder (90 px, spread 1.3) on the two of
// every three frames the side bullets leave free.
void FireFlakPair(const Unit& u, double e, double spread, double distance) {
  // `e` is the part's heading error toward the player. Frames where fireTimer % 3 == 1 belong to
  // the side bullets in RunDragonPartAttack.
  if (e >= 1.1 || u.fireTimer % 3 == 1) return;
  // The two free frames fire from opposite sides. fireTimer % 3 == 0 gives an offset of -spread
  // and % 3 == 2 gives +spread, so the shoulder alternates between -1.3 and +1.3 rad.
  double w = (u.fireTimer % 3 - 1) * spread;
  // The muzzle lies `distance` px from the part along heading + w, subtracted, which puts it on
  // the same side as the chained part behind.
  double px = u.x - distance * std::cos(u.heading + w);
  double py = u.y - distance * std::sin(u.heading + w);
  double angle = ComputeFlakLeadAngle(2, px, py, 10.25);
  SpawnBulletWithSpeed(0, 2, px, py, angle);
}

void FireChestMissiles(int slot, const Unit& u) {
  // burstCount runs 0..460, so volleys fall at 0, 18, 36, 54 and 72: five chances in each
  // 461-frame cycle.
  if (u.burstCount >= 90 || u.burstCount % 18 != 0) return;
  // The number of missile rings grows as the chest loses life: one at 5600 or more, two at 5100 or
  // more, and three below 5100.
  int n = 3;
  if (u.life >= 5600) {
    n = 1;
  } else if (u.life >= 5100) {
    n = 2;
  }
  double sideX = std::cos(u.heading + kPi / 2);
  double sideY = std::sin(u.heading + kPi / 2);
  for (int i = 1; i <= n; ++i) {
    // Even volleys fire only ring 2 and odd volleys fire rings 1 and 3. With n = 3, volley 0 sends
    // a pair at 60 px and volley 18 sends pairs at 30 and 90 px. With n = 1, only the volleys at
    // 18 and 54 fire.
    if ((u.burstCount / 18) % 2 != i % 2) continue;
    double out = 30.0 * i;
    // Each pair is mirrored across the chest and aimed backwards, splayed 0.2 rad per ring.
    // Variant 1 starts each missile in the braking launch phase.
    LaunchMissile(slot, 0, u.x + out * sideX, u.y + out * sideY, u.heading + kPi - 0.2 * i, 1);
    LaunchMissile(slot, 0, u.x - out * sideX, u.y - out * sideY, u.heading + kPi + 0.2 * i, 1);
  }
}

void FireTorsoMissiles(int slot, const Unit& u) {
  // Volleys fall at burstCount 0, 32, 64 and 96 of each cycle.
  if (u.burstCount >= 120 || u.burstCount % 32 != 0) return;
  // Damage unlocks the earlier volleys. At life 6000 the limit is 80, so only the volley at 96
  // fires. At 5500 the volleys at 64 and 96 fire, and at 5000 or below all four do.
  if ((u.life - 5000) * 0.08 > u.burstCount) return;
  double sideX = std::cos(u.heading + kPi / 2);
  double sideY = std::sin(u.heading + kPi / 2);
  // Volleys 0, 32, 64 and 96 get variants 0, 2, 1 and 0. These select the boost, brake-turn and
  // brake launch phases.
  int variant = u.burstCount % 3;
  // The splay widens by 0.1 rad per volley: 0, 0.1, 0.2 and 0.3 rad.
  double turn = u.burstCount * 0.1 / 32;
  LaunchMissile(slot, 0, u.x + 130 * sideX, u.y + 130 * sideY, u.heading + kPi - turn, variant);
  LaunchMissile(slot, 0, u.x - 130 * sideX, u.y - 130 * sideY, u.heading + kPi + turn, variant);
}

}  // namespace

void SpawnDragon(double x, double y) {
  int d = GetDifficultyClass();
  // Lowers the threshold for harder classes: class 0 gives 5400 and class 3 gives 4950.
  dragonBreakThreshold = static_cast<int16_t>(5400 - 150 * d);
  // Clears any slots left over from an earlier dragon before the new ones are written.
  dragonPartSlot.fill(255);
  dragonAttacksEnabled = 1;
  for (int p = 0; p < kDragonPartCount; ++p) {
    // Parts occupy consecutive slots from kDragonFirstSlot, part p in slot p + 2.
    // UpdateDragonSegment relies on this when it takes slot - 1 as the part before.
    int s = p + kDragonFirstSlot;
    ClearUnit(s);
    Unit& u = UnitAt(s);
    u.alive = p == 3 ? 1 : 2;
    u.x = x;
    // Parts are laid 300 px apart in a column. Each segment is pulled to its chain length by its
    // first UpdateDragonSegment.
    u.y = y + 300.0 * p;
    u.hitRadius = 30;
    u.speed = 2.0;
    u.heading = -kPi / 2;
    u.category = 4;
    u.slotClass = 13;
    u.life = 6000;
    u.behaviour = kBehaviourDragonPart;
    u.state = static_cast<uint8_t>(p);
    u.dropCount = 1;
    u.drawKind = p == kDragonAnchor ? kDrawWholeDragon : kDrawDragonPart;
    // The chain distance to the part before comes from the table filled by InitDragonPivots. The
    // head (entry 0) gets 152, the neck 108, and the tail tip (entry 13) gets 0, so the tip sits
    // on part 13.
    u.kindParam = p >= 1 && p <= kDragonLastSegment
                      ? dragonPartGraphics[static_cast<size_t>(p - 1)].length
                      : 0;
    if (p >= 1) dragonPartSlot[static_cast<size_t>(p)] = static_cast<uint8_t>(s);
    // The leader and the anchor cannot be hit or broken. They have no hit radius, are already
    // marked broken, and have negative life.
    if (p == kDragonLeader || p == kDragonAnchor) {
      u.hitRadius = 0;
      u.deadState = 99;
      u.life = 0 - 250;
    }
    if (p == kDragonLeader) u.route = 0;
    // Nine objectives in all: parts 1..7 and both wings. Each one adds a target to targetsLeft.
    if ((p >= 1 && p <= 7) || p == kDragonWingA || p == kDragonWingB) {
      u.objective = 1;
      ++targetsLeft;
    }
    // Parts 8..16 start 250 below the rest. This covers the tail segments and both wing roots,
    // although the roots have their life forced to 0 on every update.
    if (p >= 8 && p <= 16) u.life = 6000 - 250;
  }
}

void RaiseDragonBreakThreshold() {
  // The loop covers slots 0..29 and lifts every living objective whose life lies between 0 and the
  // new threshold up to the threshold. For example, when 5400 rises to 5900, a part at 5600 is set
  // to 5900. The break rule tests life < threshold, so a lifted part does not break on its next
  // update.
  dragonBreakThreshold = static_cast<int16_t>(dragonBreakThreshold + 500);
  for (int s = 0; s < 30; ++s) {
    Unit& u = UnitAt(s);
    if (u.alive == 0 || u.objective == 0) continue;
    if (u.life > 0 && u.life < dragonBreakThreshold) u.life = dragonBreakThreshold;
  }
}

void UpdateDragonPart(int slot) {
  if (!ValidSlot(slot)) return;
  Unit& u = UnitAt(slot);
  // Glow follows life: 6000 gives 1.0 and 5400 gives 0.4. It changes only when the part's life
  // changes, so a hit is what starts a spark burst, subject to the shared cooldown.
  double glow = (u.life - 5000) * 0.001;
  if (glow != u.glow && dragonSparkCooldown == 0) {
    int r = kit::GetRandom(100);
    // The flakes leave around the part's heading, with 0.01 rad of spread per step of the random
    // number away from 50.
    SpawnContainerCovers(u.x, u.y, u.heading + (r - 50) * 0.01);
    dragonSparkCooldown = 4;
  }
  u.glow = glow;
  // Dispatches on the part number stored in `state` at spawn.
  switch (u.state) {
    case kDragonLeader: UpdateDragonLeader(slot); break;
    case kDragonWingRootA:
    case kDragonWingRootB: UpdateDragonWingRoot(slot); break;
    case kDragonWingA: UpdateDragonWing(slot, 1); break;
    case kDragonWingB: UpdateDragonWing(slot, -1); break;
    case kDragonAnchor:
      // The anchor is moved onto the player every frame. It is the part that carries the
      // whole-dragon draw kind.
      u.bashFlash = 10;
      u.x = playerX;
      u.y = playerY;
      break;
    default:
      // Part numbers past the anchor are never spawned; they stand still.
      if (u.state <= kDragonLastSegment) UpdateDragonSegment(slot, u.state);
      break;
  }
}

void UpdateDragonLeader(int slot) {
  Unit& u = UnitAt(slot);
  u.visible = static_cast<uint8_t>(IsOnScreenZoomed(u.screenX, u.screenY, 7));
  u.bashFlash = 14;
  ++u.timer;
  // The timer cycles 0..399, and each turn below keys off it.
  if (u.timer >= 400) u.timer = 0;
  // The leader moves at 5.2 px per frame while it is on screen and 2.0 while off screen.
  u.speed = u.visible != 0 ? 5.2 : 2.0;
  // Advances the patrol route every 30 frames, at timer values 1, 31, 61 and so on.
  if (u.timer % 30 == 1) FollowPatrolRoute(slot);
  // Four times per cycle, the leader turns at most 0.1 rad toward its target. It snaps straight
  // onto the bearing when it is already within 0.1 rad.
  if (u.timer % 100 == 1) {
    double a = AngleBetween(u.targetX, u.targetY, u.x, u.y);
    double diff = AngleDifference(u.heading, a);
    if (std::fabs(diff) < 0.1) {
      u.heading = a;
    } else {
      u.heading += diff > 0 ? 0.1 : -0.1;
    }
  }
  // Swerves of +0.5 and -0.5 rad at timers 70 and 270 cancel out over the cycle.
  if (u.timer == 70) u.heading += 0.5;
  if (u.timer == 270) u.heading -= 0.5;
  u.vx = u.speed * std::cos(u.heading);
  u.vy = u.speed * std::sin(u.heading);
  u.x += u.vx;
  u.y += u.vy;
}

void UpdateDragonSegment(int slot, int part) {
  // The part before lives in the slot before; the head (slot 3) follows the leader in slot 2.
  if (slot < 1 || !ValidSlot(slot)) return;
  // The attack runs before the pose update, so it aims with the heading and position from the
  // previous frame.
  RunDragonPartAttack(slot, part);
  Unit& u = UnitAt(slot);
  const Unit& before = UnitAt(slot - 1);
  // The heading is recomputed from the part before on every frame. The tail swing bends only this
  // frame's placement, and the swing builds up only through the positions it leaves behind.
  u.heading = AngleBetween(before.x, before.y, u.x, u.y);
  if (part >= 9) SwingDragonTail(slot, part);
  // Each segment is kept exactly kindParam px from the part before it, along its heading.
  u.x = before.x - u.kindParam * std::cos(u.heading);
  u.y = before.y - u.kindParam * std::sin(u.heading);
  BreakSegment(slot);
}

void SwingDragonTail(int slot, int part) {
  if (part < 9 || part > 12) return;
  Unit& u = UnitAt(slot);
  ++u.timer;
  // The swing timer cycles 0..243.
  if (u.timer >= 244) u.timer = 0;
  int dir = 0;
  // The tail bends one way for frames 21..59 and the other way for frames 98..136, 39 frames each.
  if (u.timer > 20 && u.timer < 60) {
    dir = 1;
  } else if (u.timer > 97 && u.timer < 137) {
    dir = -1;
  }
  // Parts nearer the body bend more: part 9 turns 0.010 rad per frame and part 12 turns 0.007.
  u.heading += dir * (19 - part) * 0.001;
}

void RunDragonPartAttack(int slot, int part) {
  // Returning here also freezes both counters, so a part's firing rhythm resumes where it stopped.
  if (playActive == 0 || dragonAttacksEnabled == 0) return;
  Unit& u = UnitAt(slot);
  ++u.fireTimer;
  // The cycle length grows by 4 frames per part. The head runs 0..164 and the torso 0..180, so the
  // parts drift out of phase with one another.
  if (u.fireTimer > part * 4 + 160) u.fireTimer = 0;
  ++u.burstCount;
  if (u.burstCount > 460) u.burstCount = 0;
  // The counters keep running off screen; only firing needs the part to be visible.
  if (u.visible == 0) return;

  // Bullets and containers fire only in the first 80 frames of each fire cycle.
  if (u.fireTimer < 80) {
    double a = AngleBetween(u.x, u.y, playerX, playerY);
    double e = std::fabs(AngleDifference(u.heading, a));
    // Side bullets fire on frames 1, 4, 7 and so on of the cycle, only while the part has life and
    // the player is within 1.1 rad of its heading. Frames where fireTimer % 6 == 1 fire from the
    // -10 px side; the others fire from +10 px.
    if (e < 1.1 && u.fireTimer % 3 == 1 && u.life > 0) {
      double q = u.fireTimer % 6 == 1 ? -10.0 : 10.0;
      double px = u.x - q * std::cos(u.heading + kPi / 2);
      double py = u.y - q * std::sin(u.heading + kPi / 2);
      SpawnBulletWithSpeed(1, 1, px, py, a + kPi);
    }
    // Only the head drops containers: every 12 frames, while it owns at most two live missiles and
    // the angle `a` exceeds 1.9 rad in size.
    if (part == 1 && u.fireTimer % 12 == 0 && u.liveMissiles <= 2 && std::fabs(a) > 1.9) {
      // Containers alternate sides and step outwards. fireTimer 0 gives +60 px, 12 gives -60, 24
      // gives +70, and so on up to +90 at 72.
      double sign = (u.fireTimer / 12) % 2 == 0 ? 1.0 : -1.0;
      double out = ((u.fireTimer / 24) * 10 + 60) * sign;
      SpawnMissileContainer(slot, u.x - out * std::cos(u.heading + kPi / 2),
                            u.y - out * std::sin(u.heading + kPi / 2), u.heading);
    }
    if (part == 2) FireFlakPair(u, e, 1.0, 70.0);
    if (part == 3) FireFlakPair(u, e, 1.3, 90.0);
  }
  // Chest and torso missiles fire on burstCount, outside the 80-frame window, and do not depend on
  // the player's bearing.
  if (part == kDragonChest) FireChestMissiles(slot, u);
  if (part == 5) FireTorsoMissiles(slot, u);
}

void UpdateDragonWingRoot(int slot) {
  Unit& u = UnitAt(slot);
  // Wing roots copy the chest's pose. They stay put when no chest slot is set.
  if (const Unit* chest = Chest()) {
    u.x = chest->x;
    u.y = chest->y;
    u.heading = chest->heading;
  }
  // Re-applied every frame, so a wing root can never be hit or broken.
  u.hitRadius = 0;
  u.life = 0;
  u.hitFlash = 2;
}

void UpdateDragonWing(int slot, int side) {
  Unit& u = UnitAt(slot);
  if (const Unit* chest = Chest()) {
    u.heading = chest->heading;
    // Each wing sits 270 px from the chest, turned 0.9 rad to its own side: wing A at heading -
    // 0.9 and wing B at heading + 0.9.
    u.x = chest->x + 270 * std::cos(u.heading - side * 0.9);
    u.y = chest->y + 270 * std::sin(u.heading - side * 0.9);
  }
  // The point 280 px back from the wing is where the draw puts the wing's glow, and it is what the
  // screen-flash distance is measured to.
  u.targetX = u.x - 280 * std::cos(u.heading + side * 0.08);
  u.targetY = u.y - 280 * std::sin(u.heading + side * 0.08);

  if (u.visible != 0) {
    // Within 200 px the flash strength is 300 - 1.5 × distance, capped at 120. A distance of 100
    // gives 150, capped to 120, and 199 gives 1. The flash only replaces a weaker or equal one
    // already running.
    int t = TruncToInt(Distance(playerX, playerY, u.targetX, u.targetY));
    if (t < 200) {
      int v = TruncToInt(300 - 1.5 * t);
      if (flashIntensity <= v) {
        flashFade = 20;
        flashIntensity = static_cast<int8_t>(v < 120 ? v : 120);
        flashColor = kit::MakeColor(255, 255, 255);
      }
    }
  }

  // With attacks off, the wings neither break nor fire; the flash above still applies.
  if (dragonAttacksEnabled == 0) return;
  int d = GetDifficultyClass();
  BreakWing(slot);
  // On difficulty class 0 a broken wing stops firing. On higher classes it keeps firing at the
  // slower broken-wing rhythm below.
  if (u.life == 0 && d == 0) return;
  ++u.fireTimer;
  // The wing's fire cycle runs 0..357.
  if (u.fireTimer >= 358) u.fireTimer = 0;
  if (u.visible != 0 && playActive != 0 && u.fireTimer < 60) {
    // In the first 60 frames of the cycle, flash bursts come every 6 frames, with extra ones at
    // 45, 51 and 57.
    if (u.fireTimer % 6 == 0 || (u.fireTimer % 6 == 3 && u.fireTimer > 40))
      SpawnFlashBurst(u.x, u.y, 3);
  }
  // An intact wing fires when fireTimer % 31 == 1, and a broken one when (fireTimer + 20) % 81 ==
  // 1. On class 0, an intact wing fires at 63, 94, 125, 156, 187 and 218. On class 1, a broken
  // wing fires at 62, 143 and 224.
  int r = u.life == 0 ? (u.fireTimer + 20) % 81 : u.fireTimer % 31;
  if (u.visible != 0 && u.fireTimer > 60 && u.fireTimer < 20 * d + 220 && r == 1) {
    FireLeadShotTriple(u.x, u.y, d + 1);
    SpawnFlashBurst(u.x, u.y, 3);
  }
}

void InitDragonPivots() {
  // Each pair is {cutOffset, length} for body entries 0..13. LoadDragonGraphics uses the offset to
  // place each picture's window, and SpawnDragon copies the length into kindParam, so this must
  // run before both.
  constexpr std::array<std::array<int32_t, 2>, 14> kPivots{{{152, 152},
                                                            {260, 108},
                                                            {320, 60},
                                                            {440, 120},
                                                            {540, 100},
                                                            {610, 70},
                                                            {700, 90},
                                                            {190, 100},
                                                            {300, 110},
                                                            {420, 120},
                                                            {520, 100},
                                                            {610, 90},
                                                            {700, 90},
                                                            {700, 0}}};
  for (size_t i = 0; i < kPivots.size(); ++i) {
    dragonPartGraphics[i].cutOffset = kPivots[i][0];
    dragonPartGraphics[i].length = kPivots[i][1];
  }
}

namespace {

// A window of a picture file as its own image; the file's own image is let go.
int LoadWindow(const char* path, int x, int y, int w, int h) {
  int sheet = kit::LoadImageHandle(path);
  int image = -1;
  // A negative height takes the full height of the sheet.
  if (h < 0) {
    int sheetW = 0;
    kit::GetImageSize(sheet, &sheetW, &h);
  }
  if (sheet != -1) image = kit::CreateSubImage(x, y, w, h, sheet);
  kit::DeleteImage(sheet);
  return image;
}

}  // namespace

void LoadDragonGraphics() {
  // The pivots must be filled first, because the window positions below subtract their cut
  // offsets.
  InitDragonPivots();
  constexpr std::array<const char*, 14> kFiles{
      "RES\\gra\\dragon\\HEAD.png",     "RES\\gra\\dragon\\neck.png",
      "RES\\gra\\dragon\\shoulder.png", "RES\\gra\\dragon\\chest.png",
      "RES\\gra\\dragon\\torso.png",    "RES\\gra\\dragon\\hip01.png",
      "RES\\gra\\dragon\\hip02.png",    "RES\\gra\\dragon\\tail07.png",
      "RES\\gra\\dragon\\tail06.png",   "RES\\gra\\dragon\\tail05.png",
      "RES\\gra\\dragon\\tail04.png",   "RES\\gra\\dragon\\tail03.png",
      "RES\\gra\\dragon\\tail02.png",   "RES\\gra\\dragon\\tail01.png"};
  // A reload lets the previous images go first.
  for (DragonPartGraphic& g : dragonPartGraphics) kit::DeleteImage(g.image);
  kit::DeleteImage(dragonWingArmorImage);
  for (int image : dragonGlowImages) kit::DeleteImage(image);
  kit::DeleteImage(dragonMembraneImage);

  for (size_t i = 0; i < kFiles.size(); ++i) {
    // Body pieces from the head to hip02 are cut at x = 1320 - offset, and tail pieces at 700 -
    // offset. The head is cut at 1168 and tail07 at 510, each 200 px wide.
    int base = i < 7 ? 1320 : 700;
    dragonPartGraphics[i].image =
        LoadWindow(kFiles[i], base - dragonPartGraphics[i].cutOffset, 0, 200, -1);
  }
  // One wing-root picture and one wing picture each serve both sides. The draw mirrors them for
  // the second side.
  int root = LoadWindow("RES\\gra\\dragon\\WingUra.png", 640, 0, 550, 450);
  dragonPartGraphics[14].image = root;
  dragonPartGraphics[15].image = root;
  int wing = LoadWindow("RES\\gra\\dragon\\Wing.png", 880, 0, 350, 300);
  dragonPartGraphics[16].image = wing;
  dragonPartGraphics[17].image = wing;
  dragonWingArmorImage = LoadWindow("RES\\gra\\dragon\\WingArmor.png", 680, 0, 570, 300);
  // Two 60 × 60 tiles for the glow. DrawGlow draws tile 0 and then, when its alpha is above zero,
  // tile 1.
  kit::LoadImageTiles("RES\\gra\\shipEXPwhite.png", 2, 2, 1, 60, 60, dragonGlowImages.data());
  dragonMembraneImage = kit::LoadImageHandle("RES\\gra\\dragon\\gokaku.png");
  // Clearing the cooldown lets the first hit after loading start a spark burst at once.
  dragonSparkCooldown = 0;
}

// Every global of this file back to its program-start value.
void ResetDragonGlobals() {
  dragonPartSlot =
      std::array<uint8_t, kDragonPartCount>{255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                            255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
  dragonBreakThreshold = 0;
  dragonAttacksEnabled = 0;
  dragonSparkCooldown = 0;
  dragonWaveCounter = 0;
  ResetToDefault(dragonPartGraphics);
  dragonWingArmorImage = -1;
  dragonGlowImages = std::array<int, 2>{-1, -1};
  dragonMembraneImage = -1;
}

}  // namespace game
