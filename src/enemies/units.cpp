// The enemy unit table: slots and their classes, the per-frame dispatch of behaviours and
// drawers, the steering routines shared by the behaviours and the common enemy images. Damage,
// destruction and wrecks are in unit_damage.cpp.
#include "enemies/units.h"

#include <cmath>

#include "enemies/dragon.h"
#include "enemies/fighters.h"
#include "enemies/gunners_tanks.h"
#include "enemies/markers.h"
#include "enemies/rival.h"
#include "enemies/shield_bearers.h"
#include "enemies/ship_hull.h"
#include "enemies/ship_turrets.h"
#include "frame/geometry.h"
#include "frame/reset_value.h"
#include "kit/graphics.h"
#include "player/aim.h"
#include "player/machine.h"
#include "player/shield_units.h"

namespace game {

// A slot is in use while its alive field is non-zero. Its slotClass survives ClearUnit, so the
// class a stage gave a slot stays with it.
std::array<Unit, kUnitCount> units{};
// While this is zero, FindFreeUnit hands out any free slot. Any other value limits it to slots
// whose slotClass matches the request.
uint8_t slotClassLock = 0;
// Eight routes of eight points each, read by FollowPatrolRoute through Unit::route and
// Unit::routePoint.
std::array<PatrolRoute, 8> patrolRoutes{};
// Filled by LoadEnemyGraphics and -1 until then. The fighter drawer uses only the first two,
// alternating them by frame parity.
std::array<int, 4> enemy01Images{-1, -1, -1, -1};
std::array<int, 3> flyerImages{-1, -1, -1};
std::array<int, 4> tankImages{-1, -1, -1, -1};
int eggImage = -1;

namespace {

// Guards each public entry point that takes a slot, so a value from a caller never indexes outside
// units.
bool IsSlot(int slot) { return slot >= 0 && slot < kUnitCount; }

// Runs one frame of a live unit's logic, chosen by its behaviour code. A code with no case here
// (for example 1 or 10) leaves the unit untouched.
void RunBehaviour(int slot) {
  Unit& u = units[static_cast<size_t>(slot)];
  switch (u.behaviour) {
    case kBehaviourFighter: UpdateFighter(slot); break;
    case kBehaviourTank: UpdateTank(slot); break;
    case kBehaviourEscortFlyer: UpdateEscortFlyer(slot); break;
    case kBehaviourWingman: UpdateWingman(slot); break;
    case kBehaviourGunFlyer: UpdateGunFlyer(slot); break;
    case kBehaviourShieldTank: UpdateShieldTank(slot); break;
    case kBehaviourShieldGunner: UpdateShieldGunner(slot); break;
    case kBehaviourSpinner: UpdateSpinner(slot); break;
    case kBehaviourShieldGunnerB: UpdateShieldGunnerB(slot); break;
    case kBehaviourShieldLeader: UpdateShieldLeader(slot); break;
    case kBehaviourShieldWingman: UpdateShieldWingman(slot); break;
    case kBehaviourShieldFighter: UpdateShieldFighter(slot); break;
    case kBehaviourSentinel: UpdateSentinel(slot); break;
    case kBehaviourManOWarCore: UpdateManOWar(slot); break;
    case kBehaviourFrigateCore: UpdateFrigate(slot); break;
    case kBehaviourShipGun: UpdateShipGun(slot); break;
    case kBehaviourDragonPart: UpdateDragonPart(slot); break;
    case kBehaviourMaskRival:
    case kBehaviourRedRival: UpdateRival(slot); break;
    case kBehaviourDuelRival: UpdateDuelRival(slot); break;
    case kBehaviourRivalShieldBody: UpdateRivalShieldBody(slot); break;
    case kBehaviourEgg:
      // The cocoon rises while it is set rising and still whole.
      if (u.state == 1 && u.life > 0) u.y -= 2.0;
      break;
    case kBehaviourShipDeath: UpdateShipDeath(slot); break;
    case kBehaviourWreck: UpdateUnitWreck(slot); break;
    default: break;
  }
}

// Picks the drawer by drawKind rather than behaviour, so how a unit moves and how it looks are
// chosen separately. Kinds with no case here, such as kDrawHidden, draw nothing.
void RunDrawer(int slot, int frame, double camLeft, double camTop) {
  Unit& u = units[static_cast<size_t>(slot)];
  switch (u.drawKind) {
    case kDrawFighter:
      // The 30×30 pivot turns the image to the unit's heading. frame & 1 picks the tile: for
      // example, frame 7 uses enemy01Images[1].
      DrawImageRotatedPivotZoomed(u.screenX, u.screenY, 30, 30,
                                  enemy01Images[static_cast<size_t>(frame & 1)], 1, 0, 1.0,
                                  u.heading);
      break;
    case kDrawTank: DrawTank(slot); break;
    case kDrawFlyer: DrawFlyer(slot); break;
    case kDrawRollingFighter: DrawRollingFighter(frame, slot); break;
    case kDrawMaskRival:
    case kDrawRedRival:
    case kDrawDuelRival: DrawRival(slot); break;
    case kDrawManOWarCore: DrawManOWarCore(slot); break;
    case kDrawSmallTurret: DrawSmallTurret(slot); break;
    case kDrawMiddleTurret: DrawMiddleTurret(slot); break;
    case kDrawLimitedTurret: DrawLimitedTurret(slot); break;
    case kDrawFrigateGun: DrawFrigateGun(slot); break;
    case kDrawMsslTurret: DrawMsslTurret(slot); break;
    case kDrawMiddleTurretB: DrawMiddleTurretB(slot); break;
    // The whole dragon takes the frame and camera instead of the slot.
    case kDrawWholeDragon: DrawDragon(frame, camLeft, camTop); break;
    case kDrawEgg:
      // The cocoon is drawn with the hull sections; it is never a lock target on its own.
      units[0].onScreen = 0;
      break;
    default: break;
  }
}

// Reaches 160 px beyond the 800-pixel width and 200 px beyond the 600-pixel height, so large units
// are still drawn while partly off screen.
bool InWideMargin(int x, int y) { return x >= -160 && x <= 960 && y >= -200 && y <= 800; }
// The tighter 50 px border decides onScreen, which marks a unit as a possible lock target.
bool InLockMargin(int x, int y) { return x >= -50 && x <= 850 && y >= -50 && y <= 650; }

// Turns the world position into screen pixels by subtracting the camera's top-left and truncating.
// For example, x 1234.7 with camLeft 1000 gives screenX 234.
void PlaceOnScreen(Unit& u, double camLeft, double camTop) {
  u.screenX = TruncToInt(u.x - camLeft);
  u.screenY = TruncToInt(u.y - camTop);
  u.visible = InWideMargin(u.screenX, u.screenY) ? 1 : 0;
}

}  // namespace

// Resets the slot to a default Unit but keeps its slotClass, so FindFreeUnit still sees the slot's
// class while slotClassLock is set.
void ClearUnit(int slot) {
  if (!IsSlot(slot)) return;  // a slot outside the table clears nothing
  Unit& u = units[static_cast<size_t>(slot)];
  // Both are read before the reset, because Unit{} would set slotClass to 0 and shieldIndex to -1.
  // A shieldIndex of 0 or more then has its shield state reset too.
  int8_t slotClass = u.slotClass;
  int8_t shieldIndex = u.shieldIndex;
  u = Unit{};
  u.slotClass = slotClass;
  if (shieldIndex >= 0) ResetShieldState(shieldIndex);
}

// Scans from slot 0, so the lowest free index wins. With the lock set and class 2 requested, a
// dead slot of class 1 is skipped even when no class-2 slot is free, and the result is then -1.
int FindFreeUnit(int slotClass) {
  for (int slot = 0; slot < kUnitCount; ++slot) {
    const Unit& u = units[static_cast<size_t>(slot)];
    if (u.alive != 0) continue;
    if (slotClassLock != 0 && u.slotClass != slotClass) continue;
    return slot;
  }
  return -1;
}

// Picks the first slot that is not alive but still has life of at least 1 and slotClass 1, which
// is a unit set up and left switched off. It switches that unit on and leaves its other fields as
// they were.
int ReviveParkedFrigate() {
  for (int slot = 0; slot < kUnitCount; ++slot) {
    Unit& u = units[static_cast<size_t>(slot)];
    if (u.alive == 0 && u.life >= 1 && u.slotClass == 1) {
      u.alive = 1;
      return slot;
    }
  }
  // No parked frigate: -1, which no caller can take for a slot.
  return -1;
}

// Ages the markers and hull sections first, then runs each live unit's behaviour in slot order. It
// then derives the lock target's position, its motion over this frame and a one-frame lead from
// the positions before and after the behaviours.
void UpdateUnits() {
  AgeMarkers();
  UpdateHullSections();

  // The lock stays on a slot of the table; anything else counts as no lock here.
  bool locked = IsSlot(lockedUnit);
  // With no lock the player's position fills in, but nothing after the loop reads it in that case.
  double rememberedX = playerX;
  double rememberedY = playerY;
  if (locked) {
    rememberedX = units[static_cast<size_t>(lockedUnit)].x;
    rememberedY = units[static_cast<size_t>(lockedUnit)].y;
  }
  // Hold the position from before the update until the end of the frame, where they become the
  // difference.
  lockTargetMotionX = rememberedX;
  lockTargetMotionY = rememberedY;

  // Applied before the behaviours, so pushes move units within this same frame.
  ApplyPushImpulses();

  for (int slot = 0; slot < kUnitCount; ++slot) {
    if (units[static_cast<size_t>(slot)].alive == 0) continue;
    RunBehaviour(slot);
    Unit& u = units[static_cast<size_t>(slot)];
    // Counts down by one each frame while the unit is alive, stopping at 0. A unit that is not
    // alive keeps its count.
    if (u.hitFlash != 0) --u.hitFlash;
  }

  if (IsSlot(lockedUnit)) {
    const Unit& t = units[static_cast<size_t>(lockedUnit)];
    lockTargetX = t.x;
    lockTargetY = t.y;
    // Motion is this frame's displacement, and the lead adds it once more: a target going from
    // (100,50) to (104,50) gives motion (4,0) and lead (108,50).
    lockTargetMotionX = t.x - lockTargetMotionX;
    lockTargetMotionY = t.y - lockTargetMotionY;
    lockTargetLeadX = t.x + lockTargetMotionX;
    lockTargetLeadY = t.y + lockTargetMotionY;
  }
}

// Draws decorations and hull sections first, then each live unit in slot order, so higher slots
// are drawn over lower ones.
void DrawUnits(int frame, double camLeft, double camTop) {
  DrawDecorations(camLeft, camTop);
  DrawHullSections(camLeft, camTop);
  for (int slot = 0; slot < kUnitCount; ++slot) {
    Unit& u = units[static_cast<size_t>(slot)];
    if (u.alive == 0) continue;
    PlaceOnScreen(u, camLeft, camTop);
    // The duel rival's shield unit is drawn even when the rival itself is outside the wide margin.
    if (u.drawKind == kDrawDuelRival) DrawRivalShieldUnit();
    // A unit outside the wide margin keeps its onScreen value from the last frame it was visible.
    if (u.visible == 0) continue;
    u.onScreen = InLockMargin(u.screenX, u.screenY) ? 1 : 0;
    RunDrawer(slot, frame, camLeft, camTop);
  }
}

// Uses the same placement as DrawUnits for every live unit, without drawing and without touching
// onScreen.
void SetUnitsScreenPos(double camLeft, double camTop) {
  for (Unit& u : units) {
    if (u.alive != 0) PlaceOnScreen(u, camLeft, camTop);
  }
}

// heading is in radians. Speed 3 at heading 0 gives vx 3 and vy 0; at π/2 it gives vx ≈ 0 and vy
// 3.
void SetUnitVelocity(int slot, double speed, double heading) {
  if (!IsSlot(slot)) return;  // a slot outside the table is left alone
  Unit& u = units[static_cast<size_t>(slot)];
  u.heading = heading;
  u.speed = speed;
  u.vx = speed * std::cos(heading);
  u.vy = speed * std::sin(heading);
}

// Changes only turnRate, never heading. Errors within ±0.1 leave the rate as it is. Example: error
// 0.5, accel 0.02 and rate 0.09 give 0.11, which is clamped to a maxRate of 0.1.
void TurnUnitToward(double angleError, double accel, double maxRate, int slot) {
  if (!IsSlot(slot)) return;  // a slot outside the table is left alone
  Unit& u = units[static_cast<size_t>(slot)];
  if (angleError > 0.1) {
    u.turnRate += accel;
  } else if (angleError < -0.1) {
    u.turnRate -= accel;
  }
  if (u.turnRate > maxRate) u.turnRate = maxRate;
  if (u.turnRate < -maxRate) u.turnRate = -maxRate;
}

// Aims at the current route point, offset by 140 px in a direction set by the slot number so units
// on one route spread out. Once within 600 px of that target it moves on to the next point. A
// route of -1 means none.
void FollowPatrolRoute(int slot) {
  if (!IsSlot(slot)) return;  // a slot outside the table is left alone
  Unit& u = units[static_cast<size_t>(slot)];
  if (u.route < 0) return;
  // A route index or point past the table's end ends the route instead of reading beyond it.
  if (u.route >= static_cast<int>(patrolRoutes.size()) || u.routePoint < 0 ||
      u.routePoint >= static_cast<int>(PatrolRoute{}.size())) {
    u.route = -1;
    return;
  }
  const PatrolRoute& route = patrolRoutes[static_cast<size_t>(u.route)];
  const PatrolPoint& p = route[static_cast<size_t>(u.routePoint)];
  // The slot number is used as an angle in radians: slot 0 is offset by (140,0), slot 1 by about
  // (75.6,117.8).
  u.targetX = p.x + 140.0 * std::cos(static_cast<double>(slot));
  u.targetY = p.y + 140.0 * std::sin(static_cast<double>(slot));
  // A unit counts as arrived while still 600 px away, so it turns toward the next point well
  // before reaching this one.
  if (Distance(u.x, u.y, u.targetX, u.targetY) < 600.0) {
    int next = u.routePoint + 1;
    // The eighth point has no successor: the route ends there.
    if (next >= static_cast<int>(route.size()) || route[static_cast<size_t>(next)].x == -1) {
      u.route = -1;
    } else {
      u.routePoint = static_cast<int8_t>(next);
    }
  }
}

// Sets the target 200 px from the player at an angle equal to the slot number in radians. For
// example, slot 3 gets about (-198, 28) from the player.
void SetOrbitPointNearPlayer(int slot) {
  if (!IsSlot(slot)) return;  // a slot outside the table is left alone
  Unit& u = units[static_cast<size_t>(slot)];
  u.targetX = playerX + 200.0 * std::cos(static_cast<double>(slot));
  u.targetY = playerY + 200.0 * std::sin(static_cast<double>(slot));
}

// Cuts the tile sheets into 60×60 pieces. The third flyer image comes from its own file, and
// ships, rivals and the dragon load their own images.
void LoadEnemyGraphics() {
  kit::LoadImageTiles("RES\\gra\\enemy01.png", 4, 4, 1, 60, 60, enemy01Images.data());
  kit::LoadImageTiles("RES\\gra\\enemy03.png", 2, 2, 1, 60, 60, flyerImages.data());
  flyerImages[2] = kit::LoadImageHandle("RES\\gra\\enemy031.png");
  kit::LoadImageTiles("RES\\gra\\enemy02_tank.png", 4, 4, 1, 60, 60, tankImages.data());
  LoadShipGraphics();
  LoadRivalGraphics();
  eggImage = kit::LoadImageHandle("RES\\gra\\ships\\egg.png");
  LoadDragonGraphics();
}

// Every global of this file back to its program-start value.
void ResetUnitsGlobals() {
  // Units go back to default records, including slotClass 0, so set-up has to assign the classes
  // again.
  ResetToDefault(units);
  slotClassLock = 0;
  ResetToDefault(patrolRoutes);
  enemy01Images = std::array<int, 4>{-1, -1, -1, -1};
  flyerImages = std::array<int, 3>{-1, -1, -1};
  tankImages = std::array<int, 4>{-1, -1, -1, -1};
  eggImage = -1;
}

}  // namespace game
