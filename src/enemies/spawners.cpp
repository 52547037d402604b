// Spawners, placers and patrol routes.
#include "enemies/spawners.h"

#include <algorithm>
#include <cmath>

#include "enemies/fighters.h"
#include "enemies/gunners_tanks.h"
#include "enemies/shield_bearers.h"
#include "enemies/ship_hull.h"
#include "enemies/units.h"
#include "frame/geometry.h"
#include "world/stage.h"

namespace game {

namespace {

// Fills unit slots for new enemies and sets the stage tables that go with them. A spawner first
// claims a free slot of its class through TakeSlot, then writes the kind's stats with WriteKind
// and its own extras. CountTarget runs last, so targetsLeft grows only for a unit that was fully
// placed. The Man O'War and the frigate also need the slots right after the core for their guns;
// GunBlockFree checks that block before the core is written. The placers and groups call spawners
// in turn and stop at the first one that fails; patrol routes and decorations are tables written
// here too.
constexpr int kManOWarGuns = 9;
// The frigate's block holds five guns added by AddFrigateGun and the missile gun written directly
// into core + 6.
constexpr int kFrigateGuns = 6;

bool IsSlot(int slot) { return slot >= 0 && slot < kUnitCount; }
Unit& At(int slot) { return units[static_cast<size_t>(slot)]; }

// Takes a free slot of the class and writes what every spawner writes; -1 when none is free.
int TakeSlot(int slotClass, double x, double y, double heading, int objective) {
  int slot = FindFreeUnit(slotClass);
  if (slot < 0) return -1;
  ClearUnit(slot);
  Unit& u = At(slot);
  u.alive = 1;
  u.visible = 0;
  u.timer = 0;
  u.x = x;
  u.y = y;
  u.heading = heading;
  // Any nonzero objective is stored as 1, so 2 becomes 1; only the egg writes other values,
  // directly.
  u.objective = objective != 0 ? 1 : 0;
  return slot;
}

// A red target counts once it stands fully placed, so that a spawn which fails part-way never
// leaves a target behind that nothing can destroy.
void CountTarget(int slot) {
  // Only a unit with its objective flag set is counted; the count is an 8-bit value, so going past
  // 255 wraps it to 0.
  if (At(slot).objective != 0) targetsLeft = static_cast<uint8_t>(targetsLeft + 1);
}

// Each value is narrowed to its field's width, for example life to 16 bits and behaviour to 8
// bits.
void WriteKind(Unit& u, int behaviour, int drawKind, int life, int hitRadius, double speed,
               int category, int dropCount) {
  u.behaviour = static_cast<uint8_t>(behaviour);
  u.drawKind = static_cast<uint8_t>(drawKind);
  u.life = static_cast<int16_t>(life);
  u.hitRadius = hitRadius;
  u.speed = speed;
  u.category = static_cast<uint8_t>(category);
  u.dropCount = static_cast<int8_t>(dropCount);
}

// Slot class 0, life 50, hit radius 12, speed 4 and three drops. Nothing is counted here, so
// callers that change the behaviour count the unit only after their own steps succeed.
int PlaceFighter(double x, double y, double heading, int objective, int route) {
  int slot = TakeSlot(0, x, y, heading, objective);
  if (slot < 0) return -1;
  Unit& u = At(slot);
  WriteKind(u, kBehaviourFighter, kDrawFighter, 50, 12, 4.0, 0, 3);
  u.route = static_cast<int8_t>(route);
  return slot;
}

// The shield record of a freshly placed unit, or -1 after the unit was cleared again.
int GiveShield(int slot, int manoeuvre) {
  int record = AllocShieldState(slot);
  // Both a failed allocation and an index outside the shield table clear the unit, so no
  // shieldless bearer remains.
  if (record < 0 || record >= static_cast<int>(shieldStates.size())) {
    ClearUnit(slot);
    return -1;
  }
  shieldStates[static_cast<size_t>(record)].manoeuvre = static_cast<uint8_t>(manoeuvre);
  return record;
}

int PlaceShieldLeader(int objective, int waits, double x, double y, double heading) {
  int slot = PlaceFighter(x, y, heading, objective, -1);
  if (slot < 0) return -1;
  // A nonzero waits becomes manoeuvre 1. The function returns the shield record, not the unit's
  // slot.
  int record = GiveShield(slot, waits != 0 ? 1 : 0);
  if (record < 0) return -1;
  At(slot).behaviour = kBehaviourShieldLeader;
  CountTarget(slot);
  return record;
}

// The gun block of a capital ship must lie inside the table and be free before the core is taken.
bool GunBlockFree(int core, int guns) {
  // The last gun slot, core + guns, must not pass the last index, kUnitCount - 1.
  if (core + guns > kUnitCount - 1) return false;
  for (int k = 1; k <= guns; ++k) {
    if (At(core + k).alive != 0) return false;
  }
  return true;
}

// Visible at once, category 4, hit radius 12 and linked to the core. The caller sets the draw
// kind, the offsets and the timer.
Unit& WriteShipGun(int core, int k, int slotClass, int life) {
  int slot = core + k;
  ClearUnit(slot);
  Unit& g = At(slot);
  g.alive = 1;
  g.visible = 1;
  g.objective = 0;
  g.behaviour = kBehaviourShipGun;
  g.link = static_cast<int8_t>(core);
  g.category = 4;
  g.slotClass = static_cast<int8_t>(slotClass);
  g.life = static_cast<int16_t>(life);
  g.hitRadius = 12;
  return g;
}

}  // namespace

int SpawnFighter(double x, double y, double heading, int objective, int route) {
  int slot = PlaceFighter(x, y, heading, objective, route);
  if (slot >= 0) CountTarget(slot);
  return slot;
}

int CountFormationSlot(int leader) {
  int linked = 0;
  // A new wingman is already alive and linked when this runs, so it counts itself. The first
  // wingman gives (1+1)/2 = 1, the second 3/2 = 1 and the third 4/2 = 2.
  for (const Unit& u : units) {
    if (u.alive != 0 && u.link == leader) ++linked;
  }
  return std::max((1 + linked) / 2, 0);
}

int SpawnWingman(int leader, int objective, double x, double y, double heading) {
  int slot = PlaceFighter(x, y, heading, objective, -1);
  if (slot < 0) return -1;
  Unit& u = At(slot);
  u.behaviour = kBehaviourWingman;
  u.link = static_cast<int8_t>(leader);
  u.formationSlot = static_cast<int8_t>(CountFormationSlot(leader));
  CountTarget(slot);
  // This is the formation place, not the slot, so callers cannot use it to reach the unit.
  return u.formationSlot;
}

void SpawnFighterGroup(double x, double y, double heading, int count) {
  // The leader and its wingmen have objective 0, so the group adds nothing to targetsLeft. The
  // third wingman is tried only if the second was placed.
  int leader = SpawnFighter(x, y, heading, 0, -1);
  if (leader < 0) return;
  if (count >= 2 && SpawnWingman(leader, 0, x + 100.0, y, heading) < 0) return;
  if (count >= 3) SpawnWingman(leader, 0, x - 100.0, y, heading);
}

int SpawnShieldLeader(int objective, double x, double y, double heading) {
  return PlaceShieldLeader(objective, 1, x, y, heading);
}

void SpawnShieldLeaderIdle(int objective, double x, double y, double heading) {
  PlaceShieldLeader(objective, 0, x, y, heading);
}

double SquadWingmanRadius(int k) { return 100.0 * (k / 6 + 1); }

void SpawnShieldSquad(int count, int objective, int waits, double x, double y, double heading) {
  int record = PlaceShieldLeader(objective, waits, x, y, heading);
  // The wingmen follow the unit that owns the leader's record; without a leader there is no squad.
  if (record < 0) return;
  // The wingmen link to the slot that owns the shield record, not to a returned slot.
  int leader = shieldStates[static_cast<size_t>(record)].owner;
  if (!IsSlot(leader)) return;
  for (int k = 1; k < count; ++k) {
    double r = SquadWingmanRadius(k);
    // For k = 2, r = 100 and the angle is 2.094 rad, so the wingman stands at about (x - 50, y +
    // 87).
    int slot = PlaceFighter(x + r * std::cos(1.047 * k), y + r * std::sin(1.047 * k), heading,
                            objective, -1);
    if (slot < 0) return;
    Unit& u = At(slot);
    u.behaviour = kBehaviourShieldWingman;
    u.link = static_cast<int8_t>(leader);
    u.formationSlot = static_cast<int8_t>(CountFormationSlot(leader));
    // A failed shield clears this wingman and ends the squad; wingmen placed before it stay.
    if (GiveShield(slot, waits != 0 ? 1 : 0) < 0) return;
    CountTarget(slot);
  }
}

int SpawnEscortFlyer(int objective, int route, int escorted, double x, double y, double heading) {
  int slot = TakeSlot(0, x, y, heading, objective);
  if (slot < 0) return -1;
  Unit& u = At(slot);
  WriteKind(u, kBehaviourEscortFlyer, kDrawFlyer, 110, 12, 2.0, 2, 3);
  u.route = static_cast<int8_t>(route);
  // vx and vy start as a unit vector along the heading, whatever the unit's speed.
  u.vx = std::cos(heading);
  u.vy = std::sin(heading);
  u.targetX = x;
  u.targetY = y;
  u.kindParam = 0;
  // An escort links to its charge and takes a target on a circle of radius 240 chosen by its own
  // slot. Slot 3 gives angle 6 rad and a target of about (230, -67).
  if (escorted >= 0) {
    u.link = static_cast<int8_t>(escorted);
    u.targetX = 240.0 * std::cos(2.0 * slot);
    u.targetY = 240.0 * std::sin(2.0 * slot);
  }
  CountTarget(slot);
  return slot;
}

void SpawnEscortTrio(int slot) {
  if (!IsSlot(slot)) return;  // nothing to escort outside the table
  double x = TruncToInt32(At(slot).x);
  double y = TruncToInt32(At(slot).y);
  // The three escorts are tried above, right and left of the charge, stopping at the first that
  // fails.
  if (SpawnEscortFlyer(0, -1, slot, x, y - 100.0, 0.0) < 0) return;
  if (SpawnEscortFlyer(0, -1, slot, x + 100.0, y, 0.0) < 0) return;
  SpawnEscortFlyer(0, -1, slot, x - 100.0, y, 0.0);
}

int SpawnGunFlyer(int objective, int route, double x, double y, double heading) {
  int slot = TakeSlot(0, x, y, heading, objective);
  if (slot < 0) return -1;
  Unit& u = At(slot);
  WriteKind(u, kBehaviourGunFlyer, kDrawFlyer, 110, 12, 2.0, 2, 12);
  u.route = static_cast<int8_t>(route);
  u.vx = std::cos(heading);
  u.vy = std::sin(heading);
  u.targetX = x;
  u.targetY = y;
  u.kindParam = 0;
  CountTarget(slot);
  return slot;
}

int SpawnShieldGunner(int objective, double x, double y, double heading) {
  // Shield gunners draw from slot class 5 and always get manoeuvre 1.
  int slot = TakeSlot(5, x, y, heading, objective);
  if (slot < 0) return -1;
  Unit& u = At(slot);
  WriteKind(u, kBehaviourShieldGunner, kDrawFighter, 50, 12, 6.0, 0, 6);
  u.state = 0;
  u.route = -1;
  u.slotClass = 5;
  if (GiveShield(slot, 1) < 0) return -1;
  CountTarget(slot);
  return slot;
}

int SpawnShieldGunnerB(double x, double y, double heading) {
  int slot = SpawnShieldGunner(1, x, y, heading);
  if (slot >= 0) At(slot).behaviour = kBehaviourShieldGunnerB;
  return slot;
}

int SpawnSpinner(double x, double y, double heading) {
  // A spinner is never a target: objective is 0 both at TakeSlot and again below.
  int slot = TakeSlot(5, x, y, heading, 0);
  if (slot < 0) return -1;
  Unit& u = At(slot);
  WriteKind(u, kBehaviourSpinner, kDrawFighter, 50, 12, 6.0, 0, 6);
  u.state = 10;
  u.turnRate = 0.001;
  u.route = -1;
  u.objective = 0;
  u.slotClass = 5;
  return slot;
}

int SpawnTank(double x, double y, double heading, int objective) {
  int slot = TakeSlot(0, x, y, heading, objective);
  if (slot < 0) return -1;
  Unit& u = At(slot);
  // Tanks start with speed 0 and target their own spawn point.
  WriteKind(u, kBehaviourTank, kDrawTank, 150, 14, 0.0, 2, 3);
  u.state = 0;
  u.route = -1;
  u.targetX = x;
  u.targetY = y;
  CountTarget(slot);
  return slot;
}

int SpawnShieldTank(int manoeuvreState, double x, double y, double heading, int objective,
                    int route) {
  int slot = TakeSlot(0, x, y, heading, objective);
  if (slot < 0) return -1;
  Unit& u = At(slot);
  WriteKind(u, kBehaviourShieldTank, kDrawTank, 300, 14, 0.0, 2, 3);
  u.state = 0;
  u.route = static_cast<int8_t>(route);
  u.targetX = x;
  u.targetY = y;
  // A failed shield allocation clears the tank before it is counted.
  if (AllocShieldStateWithMode(slot, manoeuvreState) < 0) {
    ClearUnit(slot);
    return -1;
  }
  CountTarget(slot);
  return slot;
}

void SpawnShieldTankGroup(int count, int manoeuvreState, int route, double x, double y) {
  // At most three tanks stand on a circle of radius 200. The second, at 0.666π, stands at about (x
  // - 100, y + 173).
  count = std::min(count, 3);
  for (int i = 0; i < count; ++i) {
    double a = 0.666 * kPi * i;
    if (SpawnShieldTank(manoeuvreState, x + 200.0 * std::cos(a), y + 200.0 * std::sin(a), 0.0, 0,
                        route) < 0)
      return;
  }
}

int SpawnManOWar(double speed, double x, double y, double heading) {
  int core = FindFreeUnit(3);
  if (core < 0 || !GunBlockFree(core, kManOWarGuns)) return -1;
  // The result is ignored and the code below writes to core, so this depends on TakeSlot's search
  // landing on the same free slot found above.
  TakeSlot(3, x, y, heading, 1);
  Unit& u = At(core);
  WriteKind(u, kBehaviourManOWarCore, kDrawManOWarCore, 1450, 35, speed, 2, 24);
  u.vx = speed * std::cos(heading);
  u.vy = speed * std::sin(heading);
  u.targetX = x;
  u.targetY = y;
  u.state = 0;
  u.slotClass = 3;
  u.route = -1;
  // kindParam holds the core's first hull section. DamageUnitOrSection adds a gun's offset to it;
  // a failed allocation clears the core before any gun is written.
  u.kindParam = AllocManOWarSections(core);
  if (u.kindParam < 0) {
    ClearUnit(core);
    return -1;
  }
  for (int i = 1; i <= 4; ++i) AddManOWarGun(core, i, kDrawSmallTurret);
  AddManOWarGun(core, 5, kDrawMiddleTurret);
  struct Gun {
    int drawKind;
    double dx, dy;
    int timer;
    int kindParam;
  };
  static constexpr Gun kGuns[4] = {{kDrawMiddleTurret, -115.0, 80.0, 55, 0},
                                   {kDrawLimitedTurret, 108.0, -79.0, 182, 1},
                                   {kDrawLimitedTurret, 148.0, 84.0, 208, 1},
                                   {kDrawHullGunD, -410.0, -19.0, 234, 2}};
  // Guns 6 to 9 come from kGuns; each gun stores the table's dx, dy in vx, vy.
  for (int k = 6; k <= 9; ++k) {
    const Gun& spec = kGuns[k - 6];
    Unit& g = WriteShipGun(core, k, 4, 250);
    g.drawKind = static_cast<uint8_t>(spec.drawKind);
    g.vx = spec.dx;
    g.vy = spec.dy;
    g.timer = spec.timer;
    g.kindParam = spec.kindParam;
  }
  Unit& g7 = At(core + 7);
  g7.targetX = 0.0;
  g7.targetY = -3.0;
  AddDecoration(core + 7);
  Unit& g8 = At(core + 8);
  g8.targetX = 2.2;
  g8.targetY = -0.8;
  AddDecoration(core + 8);
  Unit& g9 = At(core + 9);
  // With hit radius 0, gun 9 passes hits to DamageUnitOrSection's section path. Its draw kind
  // gives offset 1, so the hit lands on section kindParam + 1.
  g9.hitRadius = 0;
  g9.speed = u.kindParam + 1;
  // The core is counted only after its sections and all nine guns are in place.
  CountTarget(core);
  return core;
}

// The flag argument is not read.
int SpawnFrigate(int objective, double speed, int /*flag*/, double x, double y, double heading) {
  int core = FindFreeUnit(1);
  if (core < 0 || !GunBlockFree(core, kFrigateGuns)) return -1;
  TakeSlot(1, x, y, heading, objective);
  Unit& u = At(core);
  // The frigate core's draw kind is the one RidesOnParent excludes, so its wreck keeps its own
  // motion.
  WriteKind(u, kBehaviourFrigateCore, kDrawMiddleTurretB, 950, 30, speed, 2, 18);
  u.vx = speed * std::cos(heading);
  u.vy = speed * std::sin(heading);
  u.aimAngle = kPi;
  u.targetX = x;
  u.targetY = y;
  u.state = 0;
  u.slotClass = 1;
  u.route = -1;
  u.kindParam = AllocFrigateSections(core);
  if (u.kindParam < 0) {
    ClearUnit(core);
    return -1;
  }
  // The index is not kept; with a full table the decoration is simply dropped.
  AppendDecoration(2, core, 70);
  static constexpr int kGunKinds[5] = {kDrawFrigateGun, kDrawHullGunF, kDrawSmallTurret,
                                       kDrawSmallTurret, kDrawLimitedTurret};
  for (int i = 1; i <= 5; ++i) AddFrigateGun(core, i, kGunKinds[i - 1]);
  Unit& g = WriteShipGun(core, 6, 2, 170);
  g.drawKind = kDrawMsslTurret;
  g.vx = 134.0;
  g.vy = -6.0;
  g.timer = 156;
  g.aimAngle = -1.0;
  AddDecoration(core + 6);
  CountTarget(core);
  return core;
}

void SpawnEgg(int bonus) {
  // The egg takes slot 0 and hull section 0 whether or not they are in use, and is not counted
  // through CountTarget. A bonus of 100 gives life 5100 and vx 100.
  ClearUnit(0);
  Unit& u = At(0);
  u.alive = 1;
  u.x = 9000.0;
  u.y = 9000.0;
  u.life = static_cast<int16_t>(bonus + 5000);
  u.vx = bonus;
  u.objective = 2;
  u.category = 2;
  u.behaviour = kBehaviourEgg;
  u.drawKind = kDrawEgg;
  u.hitRadius = 200;
  u.kindParam = 0;
  u.slotClass = 20;
  HullSection& h = hullSections[0];
  h.x = 9000.0;
  h.y = 9000.0;
  h.sectionType = 9;
  h.hp = 10;
  h.hittable = 0;
  h.owner = 0;
}

void SetPatrolRoute(int route, int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3,
                    int x4, int y4, int x5, int y5) {
  if (route < 0 || route >= static_cast<int>(patrolRoutes.size()))
    return;  // only the eight routes exist
  const int xs[6] = {x0, x1, x2, x3, x4, x5};
  const int ys[6] = {y0, y1, y2, y3, y4, y5};
  PatrolRoute& r = patrolRoutes[static_cast<size_t>(route)];
  for (int i = 0; i < 6; ++i) {
    // The first pair is always written. SetPatrolRoute(0, 3, 4, 5, 6) writes (300, 400) and (500,
    // 600), then stops; later points keep their old values, which is (-1, -1) after
    // ClearPatrolRoutes.
    if (i > 0 && xs[i] == 0 && ys[i] == 0) break;
    r[static_cast<size_t>(i)] = {xs[i] * 100, ys[i] * 100};
  }
}

void ClearPatrolRoutes() {
  for (PatrolRoute& r : patrolRoutes) r.fill(PatrolPoint{-1, -1});
}

void PlaceEscortFlyers(int gridY, int gridX, int count, int objective, int route) {
  // With gridX 3 and gridY 2, the flyers stand at (250, 100), (200, 200) and (300, 200).
  if (SpawnEscortFlyer(objective, route, -1, (gridX - 0.5) * 100.0, (gridY - 1) * 100.0, 0.0) < 0)
    return;
  if (count >= 2 &&
      SpawnEscortFlyer(objective, route, -1, (gridX - 1) * 100.0, gridY * 100.0, 0.0) < 0)
    return;
  if (count >= 3) SpawnEscortFlyer(objective, route, -1, gridX * 100.0, gridY * 100.0, 0.0);
}

void PlaceGunFlyers(int gridY, int gridX, int count, int objective, int route) {
  // With gridX 3 and gridY 2, the flyers stand at (250, 100), (300, 250) and (400, 250).
  if (SpawnGunFlyer(objective, route, (gridX - 0.5) * 100.0, (gridY - 1) * 100.0, 0.0) < 0) return;
  if (count >= 2 && SpawnGunFlyer(objective, route, gridX * 100.0, (gridY + 0.5) * 100.0, 0.0) < 0)
    return;
  if (count >= 3) SpawnGunFlyer(objective, route, (gridX + 1) * 100.0, (gridY + 0.5) * 100.0, 0.0);
}

void PlaceTanks(int gridY, int gridX, int count, int objective) {
  // With gridX 3 and gridY 2, the tanks stand at (300, 50), (200, 200) and (400, 200).
  if (SpawnTank(gridX * 100.0, (gridY - 1.5) * 100.0, 0.0, objective) < 0) return;
  if (count >= 2 && SpawnTank((gridX - 1) * 100.0, gridY * 100.0, 0.0, objective) < 0) return;
  if (count >= 3) SpawnTank((gridX + 1) * 100.0, gridY * 100.0, 0.0, objective);
}

int AppendDecoration(int kind, int unit, int image) {
  for (size_t i = 0; i < decorations.size(); ++i) {
    Decoration& d = decorations[i];
    // An entry with kind 0 is free.
    if (d.kind != 0) continue;
    d = {static_cast<uint8_t>(kind), unit, image};
    // decorationCount is one past the highest index used and never shrinks here: writing index 4
    // raises it to at least 5.
    decorationCount = std::max<uint8_t>(decorationCount, static_cast<uint8_t>(i + 1));
    return static_cast<int>(i);
  }
  // A full table drops the decoration instead of writing past its end.
  return -1;
}

void ClearShipGunBlock(int core) {
  if (!IsSlot(core)) return;
  // Nine slots are checked for either ship, stopping at the table's end. Only units still linked
  // to this core with a draw kind above 64 are cleared, so a unit that has since taken a gun's
  // slot stays.
  for (int k = 1; k <= kManOWarGuns && core + k < kUnitCount; ++k) {
    Unit& g = At(core + k);
    if (g.alive != 0 && g.link == core && g.drawKind > 64) {
      ClearUnit(core + k);
    }
  }
}

}  // namespace game
