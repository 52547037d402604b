// Capital ships' set-up and hull sections, the front armour's guns and the ships' death.
#include "enemies/ship_hull.h"

#include <cstddef>

#include "enemies/enemy_missiles.h"
#include "enemies/enemy_weapons.h"
#include "enemies/spawners.h"
#include "enemies/units.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/reset_value.h"
#include "frame/sound_table.h"
#include "kit/graphics.h"
#include "kit/sound.h"
#include "player/machine.h"
#include "player/missiles.h"
#include "world/effects.h"
#include "world/hit_log.h"
#include "world/items.h"

namespace game {

// A section is free while sectionType is 0. Each ship takes a run of four consecutive entries (see
// FindFreeSectionRun).
std::array<HullSection, kHullSectionCount> hullSections{};
std::array<Decoration, 50> decorations{};
uint8_t decorationCount = 0;

// Image handles stay -1 until LoadShipGraphics or LoadTurretGraphics run.
std::array<int, 3> smallTurretImages{-1, -1, -1};
std::array<int, 3> middleTurretImages{-1, -1, -1};
std::array<int, 2> limitedTurretImages{-1, -1};
int miniTurretImage = -1;
int msslTurretImage = -1;
std::array<int, 2> frigateGunImages{-1, -1};
int manOWarBaseImage = -1;
int frontArmourImage = -1;
int upperWingImage = -1;
int underWingImage = -1;
std::array<int, 2> manOWarCoreImages{-1, -1};
int frigateHullImage = -1;
int frigatePodImage = -1;
int frigateUpperArmourImage = -1;
int frigateLowerArmourImage = -1;

namespace {

bool ValidSlot(int slot) { return slot >= 0 && slot < kUnitCount; }
bool ValidSection(int index) { return index >= 0 && index < kHullSectionCount; }
Unit& UnitAt(int slot) { return units[static_cast<size_t>(slot)]; }

// dx and dy are stored in the gun's vx and vy as its fixed offset from the core. arcUpper and
// arcLower go to targetX and targetY, which the arc turrets use as clamp limits in either order. A
// non-zero sectionOffset sets speed to core.kindParam + offset, which DamageSectionOfGun reads as
// the section index. For example, if core.kindParam holds a frigate's first section, 20, then gun
// 1 (offset 3) rests on section 23, the lower armour.
struct GunSpec {
  double dx, dy;
  int kindParam;
  int hitRadius;
  int timer;  // -1: n x 26
  // Hull-mounted: the section after the first it sits on (0 none).
  int sectionOffset;
  double aim;
  double arcUpper, arcLower;
};

// Guns 1..9 of the Man O'War.
constexpr std::array<GunSpec, 9> kManOWarGuns{{
    {64, -50, 0, 12, -1, 0, 0.0, 0.0, 0.0},
    {-76, -50, -1, 12, -1, 0, 0.0, 0.0, 0.0},
    {-116, -52, 0, 12, -1, 0, 0.0, 0.0, 0.0},
    {-308, -26, -1, 25, -1, 0, 0.0, 0.0, 0.0},
    {-200, 64, 0, 25, 0, 0, 0.0, 0.0, 0.0},
    {-115, 80, 0, 12, 55, 0, 0.0, 0.0, 0.0},
    {108, -79, 1, 12, -1, 0, 0.0, 0.0, -3.0},
    {148, 84, 1, 12, -1, 0, 0.0, 2.2, -0.8},
    {-410, -19, 2, 0, -1, 1, 0.0, 0.0, 0.0},
}};

// Guns 1..6 of the frigate.
constexpr std::array<GunSpec, 6> kFrigateGuns{{
    {-186, 46, 0, 0, -1, 3, 2.0, 3.0, 1.0},
    {76, 79, 0, 0, -1, 1, -3.0, 0.0, 0.0},
    {-71, -29, -1, 12, -1, 0, -2.9, 0.0, 0.0},
    {83, 25, 0, 12, -1, 0, 0.5, 0.0, 0.0},
    {46, -64, 1, 12, -1, 0, -1.2, -0.3, -2.9},
    {134, -6, 0, 12, -1, 0, -1.0, 0.0, 0.0},
}};

// Gun n always lives in slot core + n, and link points back at the core. Nothing is written when
// either slot is out of range. The position is seeded from the core so the gun is placed correctly
// before its first update.
int WriteGun(int core, int n, int drawKind, const GunSpec& spec, int slotClass, int life) {
  int slot = core + n;
  if (!ValidSlot(core) || !ValidSlot(slot)) return -1;
  ClearUnit(slot);
  Unit& g = UnitAt(slot);
  g.behaviour = kBehaviourShipGun;
  g.alive = 1;
  g.visible = 1;
  g.objective = 0;
  g.category = 4;
  g.link = static_cast<int8_t>(core);
  g.slotClass = static_cast<int8_t>(slotClass);
  g.life = static_cast<int16_t>(life);
  g.drawKind = static_cast<uint8_t>(drawKind);
  g.kindParam = spec.kindParam;
  g.vx = spec.dx;
  g.vy = spec.dy;
  g.timer = spec.timer < 0 ? n * 26 : spec.timer;
  g.hitRadius = spec.hitRadius;
  g.aimAngle = spec.aim;
  g.targetX = spec.arcUpper;
  g.targetY = spec.arcLower;
  if (spec.sectionOffset != 0) g.speed = UnitAt(core).kindParam + spec.sectionOffset;
  g.x = UnitAt(core).x + g.vx;
  g.y = UnitAt(core).y + g.vy;
  return slot;
}

// The base and frigate hull entries have hp 1 and hittable 0, so FindSectionAt never returns them.
// They break only through BreakSectionsOf.
struct SectionSpec {
  uint8_t type;
  int32_t hp;
  uint8_t hittable;
  uint8_t coins;
};
constexpr std::array<SectionSpec, 4> kManOWarSections{
    {{1, 1, 0, 0}, {2, 800, 1, 4}, {3, 600, 1, 2}, {4, 600, 1, 2}}};
constexpr std::array<SectionSpec, 4> kFrigateSections{
    {{5, 1, 0, 0}, {6, 300, 1, 4}, {7, 300, 1, 8}, {8, 300, 1, 4}}};

// Each of the four entries is reset before being written, so nothing from a former owner survives.
// When no run is free, the function returns -1 and writes nothing.
int AllocSections(int core, const std::array<SectionSpec, 4>& layout) {
  int first = FindFreeSectionRun();
  if (first < 0) return -1;
  for (size_t k = 0; k < layout.size(); ++k) {
    HullSection& s = hullSections[static_cast<size_t>(first) + k];
    s = HullSection{};
    s.sectionType = layout[k].type;
    s.hp = layout[k].hp;
    s.hittable = layout[k].hittable;
    s.dropCount = layout[k].coins;
    s.owner = static_cast<uint8_t>(core);
  }
  return first;
}

constexpr std::array<double, 10> kBurstX{0, 0, -403, -288, -263, 0, 76, -93, -186, 8};
constexpr std::array<double, 10> kBurstY{0, 0, -8, -106, 119, 0, 79, -42, 46, 8};

}  // namespace

// Only n from 1 to 9 is accepted; the base life of 250 and slot class 4 apply to every Man O'War
// gun.
int AddManOWarGun(int core, int n, int drawKind) {
  if (n < 1 || n > static_cast<int>(kManOWarGuns.size())) return -1;
  return WriteGun(core, n, drawKind, kManOWarGuns[static_cast<size_t>(n - 1)], 4, 250);
}

int AddFrigateGun(int core, int n, int drawKind) {
  if (n < 1 || n > static_cast<int>(kFrigateGuns.size())) return -1;
  int slot = WriteGun(core, n, drawKind, kFrigateGuns[static_cast<size_t>(n - 1)], 2, 170);
  // Gun 5 carries a mini-turret; gun 6's is added by the spawner that writes it.
  if (slot >= 0 && n == 5) AddDecoration(slot);
  return slot;
}

void AddDecoration(int slot) {
  // Appended through the table's own writer, which drops it when all 50 entries are taken.
  AppendDecoration(1, slot, miniTurretImage);
}

// Tries every start from 0 to 36 and returns the lowest one whose four entries are all free. For
// example, with 0 to 3 used, 4 free, 5 used and 6 to 9 free, it returns 6.
int FindFreeSectionRun() {
  for (int i = 0; i + 4 <= kHullSectionCount; ++i) {
    bool free = true;
    for (int k = 0; k < 4; ++k) {
      if (hullSections[static_cast<size_t>(i + k)].sectionType != 0) free = false;
    }
    if (free) return i;
  }
  return -1;
}

int AllocManOWarSections(int core) { return AllocSections(core, kManOWarSections); }
int AllocFrigateSections(int core) { return AllocSections(core, kFrigateSections); }

// Each shape is placed relative to the section's world x and y. Types 1, 5 and 9 have no shape and
// always return 0. Example for the pod (type 6): at (1000, 500) its circle is centred at (1076,
// 579), and the point (1090, 590) lies about 17.8 away, inside the radius of 25.
int SectionContains(const HullSection& s, int px, int py) {
  switch (s.sectionType) {
    case 2: {
      double X = s.x - 403;
      double Y = s.y - 8;
      // The front armour is a box from X-25 to X+32 and from Y-38 to Y+90. Left of X-7, only the
      // strip from Y-18 to Y+14 counts. Elsewhere, a point must lie above Y+42 or in the column
      // from X to X+20.
      if (!(X - 25 <= px && px <= X + 32 && Y - 38 <= py && py <= Y + 90)) return 0;
      if (px < X - 7) return (Y - 18 <= py && py <= Y + 14) ? 1 : 0;
      return (py <= Y + 42 || (X <= px && px < X + 20)) ? 1 : 0;
    }
    case 3: {
      double X = s.x - 288;
      double Y = s.y - 106;
      if (!(X - 25 <= px && px <= X + 390 && Y - 215 <= py && py <= Y)) return 0;
      if (py < Y - 55 && px < X + 80) return 0;
      int u = TruncToInt(px - s.x - 288) - 25;
      int v = TruncToInt(py - s.y - 106);
      return (v <= -0.2771 * u && (v > -0.518 * u || (Y - 55 < py && py < Y))) ? 1 : 0;
    }
    case 4: {
      int a = TruncToInt(px - (s.x - 263) + 65);
      int b = TruncToInt(py - (s.y + 119) + 25);
      return (25 <= a && a <= 390 && 10 <= b && b <= 115 && 0.24637 * a + 1.08 <= b &&
              b <= 0.24637 * a + 21.08)
                 ? 1
                 : 0;
    }
    case 6: return Distance(px, py, s.x + 76, s.y + 79) < 25 ? 1 : 0;
    case 7: return DistanceToSegment(px, py, s.x - 107, s.y - 66, s.x - 202, s.y - 21) < 15 ? 1 : 0;
    case 8: return DistanceToSegment(px, py, s.x - 186, s.y + 56, s.x - 111, s.y + 54) < 22 ? 1 : 0;
    default: return 0;
  }
}

// Sections are checked in index order, so where shapes overlap, the lowest index wins.
int FindSectionAt(int x, int y) {
  for (int i = 0; i < kHullSectionCount; ++i) {
    const HullSection& s = hullSections[static_cast<size_t>(i)];
    if (s.hittable == 0 || s.sectionVisible == 0) continue;
    if (SectionContains(s, x, y) != 0) return i;
  }
  return -1;
}

void CheckSectionBroken(int index) {
  if (!ValidSection(index)) return;
  HullSection& s = hullSections[static_cast<size_t>(index)];
  // A section breaks once: hits on one already breaking (still hittable for 50 frames) give no
  // second explosion, no second coin ring and no fresh countdown.
  if (s.hp >= 1 || s.breakCountdown != 0 || s.sectionType == 0) return;
  size_t type = s.sectionType < kBurstX.size() ? s.sectionType : 0;
  double bx = s.x + kBurstX[type];
  double by = s.y + kBurstY[type];
  SpawnBigShipExplosion(bx, by);
  s.breakCountdown = 80;
  // The coins spawn at the same burst point as the explosion.
  if (s.dropCount != 0) SpawnCoinRing(s.dropCount, 1, bx, by);
  int owner = s.owner;
  if (s.sectionType == 2) {
    // Slot owner + 9 is the Man O'War's gun 9, the front armour's laser gun. It is cleared with no
    // explosion of its own.
    if (ValidSlot(owner + 9)) ClearUnit(owner + 9);
    return;
  }
  // The pod carries frigate gun 2 and the lower armour gun 1. The wings and the upper armour carry
  // no gun, so for them the function ends here.
  int gun = -1;
  if (s.sectionType == 6) gun = owner + 2;
  if (s.sectionType == 8) gun = owner + 1;
  if (!ValidSlot(gun) || UnitAt(gun).alive == 0) return;
  targetLog[1].timer = 140;
  targetLog[1].active = 1;
  Unit& g = UnitAt(gun);
  SpawnExplosion(g.x, g.y, g.heading);
  SpawnSmokeEffect(g.x, g.y);
  ClearUnit(gun);
  DetonateMissilesOfOwner(gun);
  ReleaseMissileLocks(gun);
  kit::PlaySoundHandle(seSplashOne, 1, 1);
}

void DamageSectionOfGun(int slot, int amount) {
  if (!ValidSlot(slot)) return;
  // The gun's speed holds its section index (see WriteGun), and the float is truncated to an int.
  // An out-of-range index does nothing.
  int section = TruncToInt(UnitAt(slot).speed);
  if (!ValidSection(section)) return;
  hullSections[static_cast<size_t>(section)].hp -= amount;
  CheckSectionBroken(section);
}

void BreakSectionsOf(int owner) {
  for (int i = 0; i < kHullSectionCount; ++i) {
    HullSection& s = hullSections[static_cast<size_t>(i)];
    if (s.sectionType == 0 || s.owner != owner) continue;
    // Zeroing dropCount means no coins are given. Sections already breaking keep their running
    // countdown, because CheckSectionBroken returns early for them.
    s.hp = 0;
    s.dropCount = 0;
    CheckSectionBroken(i);
  }
}

void FreeOrphanSections() {
  for (HullSection& s : hullSections) {
    if (s.sectionType != 0 && (!ValidSlot(s.owner) || UnitAt(s.owner).alive == 0))
      s = HullSection{};
  }
}

void UpdateHullSections() {
  for (int i = 0; i < kHullSectionCount; ++i) {
    HullSection& s = hullSections[static_cast<size_t>(i)];
    if (s.sectionType == 0) continue;
    if (ValidSlot(s.owner)) {
      s.x = UnitAt(s.owner).x;
      s.y = UnitAt(s.owner).y;
    }
    // The front armour fires only while play is active.
    if (s.sectionType == 2 && playActive != 0) FireFrontArmorGuns(i);
    // Visibility is read from the screen position stored by the last draw, so it lags that draw by
    // a frame.
    s.sectionVisible =
        (s.screenX >= -599 && s.screenX <= 1399 && s.screenY >= -599 && s.screenY <= 1199) ? 1 : 0;
    if (s.breakCountdown != 0) {
      --s.breakCountdown;
      // A countdown starting at 80 frees the entry on the 79th update. The reset also zeroes
      // sectionType, which marks the entry free.
      if (s.breakCountdown <= 1) s = HullSection{};
    }
  }
}

void FireFrontArmorGuns(int index) {
  if (!ValidSection(index)) return;
  HullSection& s = hullSections[static_cast<size_t>(index)];
  if (s.hp <= 0 || s.sectionVisible == 0) return;
  // The counter runs from 1 to 121 and then restarts; a laser shot can also reset it early.
  if (s.gunCounter > 120) s.gunCounter = 0;
  ++s.gunCounter;
  int n = s.gunCounter;
  double X = s.x - 403;
  double Y = s.y - 8;
  // The parity of n picks one of two muzzles. For example, n = 14 fires a bullet from (X-135,
  // Y+11), n = 50 an aimed shot from (X-121, Y-24), and n = 75 an aimed shot from (X-120, Y+22).
  // All shots point at an angle of about pi, toward negative x.
  bool even = n % 2 == 0;
  if (n % 7 == 0) SpawnBullet(0, 0, even ? X - 135 : X - 102, even ? Y + 11 : Y + 37, 3.1415926);
  if (n % 25 == 0)
    FireAimedShot(0, 0, 1, even ? X - 121 : X - 120, even ? Y - 24 : Y + 22, 3.1415926);
  // After count 110, the laser fires from gun 9 once the player lies within 0.4 rad of the armour
  // point, and the cycle then restarts.
  if (n > 110) {
    double a = AngleBetween(X, Y, playerX, playerY);
    if (a > -0.4 && a < 0.4) {
      FireLaser(s.owner + 9, 80, 3.1415926);
      s.gunCounter = 0;
    }
  }
}

void UpdateShipDeath(int slot) {
  if (!ValidSlot(slot)) return;
  Unit& u = UnitAt(slot);
  // Events are keyed to exact timer values as it counts down, so a core entering with timer 120
  // runs every step, in the order 119, 114, 100 and so on.
  int t = --u.timer;
  u.x += u.vx;
  u.y += u.vy;
  switch (t) {
    case 119: {
      // Only 8 Man O'War guns are destroyed here. Gun 9 goes when the front armour breaks at step
      // 74, or earlier if the armour broke before.
      int guns = u.drawKind == kDrawManOWarCore ? 8 : 6;
      for (int n = 1; n <= guns; ++n) {
        int g = slot + n;
        if (!ValidSlot(g)) break;
        Unit& gun = UnitAt(g);
        if (gun.alive == 0 || gun.behaviour != kBehaviourShipGun || gun.link != slot) continue;
        // Setting life 0 and dropCount 0 makes HandleEnemyDamage destroy the gun without any drop.
        gun.life = 0;
        gun.dropCount = 0;
        HandleEnemyDamage(g);
      }
      break;
    }
    case 114: SpawnBigShipExplosion(u.x + 100, u.y); break;
    case 100: SpawnBigShipExplosion(u.x - 300, u.y + 50); break;
    case 90: SpawnBigShipExplosion(u.x, u.y + 100); break;
    case 74: BreakSectionsOf(slot); break;
    case 60: SpawnShipExplosion(u.x, u.y); break;
    case 56:
      SpawnShipExplosion(u.x + 200, u.y - 120);
      SpawnShipExplosion(u.x - 200, u.y + 120);
      break;
    case 52:
      SpawnShipExplosion(u.x + 40, u.y - 20);
      SpawnShipExplosion(u.x - 240, u.y + 20);
      SpawnShipExplosion(u.x, u.y);
      break;
    default: break;
  }
  if (t < 0) ClearUnit(slot);
}

void AttachGunsToParents() {
  for (Unit& g : units) {
    if (g.alive == 0 || g.behaviour != kBehaviourShipGun || !ValidSlot(g.link)) continue;
    const Unit& core = UnitAt(g.link);
    g.x = core.x + g.vx;
    g.y = core.y + g.vy;
  }
}

void SyncSectionsToOwners() {
  for (HullSection& s : hullSections) {
    if (s.sectionType == 0 || !ValidSlot(s.owner)) continue;
    s.sectionVisible = 1;
    s.x = UnitAt(s.owner).x;
    s.y = UnitAt(s.owner).y;
  }
}

void SetSectionsScreenPos(double camLeft, double camTop) {
  for (HullSection& s : hullSections) {
    if (s.sectionType == 0) continue;
    s.screenX = TruncToInt(s.x - camLeft);
    s.screenY = TruncToInt(s.y - camTop);
    s.sectionVisible =
        (s.screenX >= -599 && s.screenX <= 1399 && s.screenY >= -599 && s.screenY <= 1199) ? 1 : 0;
  }
}

void SetPresetGunAngles() {
  // Slot 0 and guns 1 and 3 to 6 get fixed barrels. The values for guns 3 to 6 equal their
  // kFrigateGuns aims, and slot 2 is left as it is.
  constexpr std::array<int, 6> kSlots{0, 1, 3, 4, 5, 6};
  constexpr std::array<double, 6> kAngles{3.1415926, 2.3, -2.9, 0.5, -1.2, -1.0};
  for (size_t i = 0; i < kSlots.size(); ++i) UnitAt(kSlots[i]).aimAngle = kAngles[i];
}

void LoadShipGraphics() {
  manOWarBaseImage = kit::LoadImageHandle("RES\\gra\\Man_O_war_base.png");
  frontArmourImage = kit::LoadImageHandle("RES\\gra\\Man_O_war_FrontArmor.png");
  upperWingImage = kit::LoadImageHandle("RES\\gra\\Man_O_war_upperWing.png");
  underWingImage = kit::LoadImageHandle("RES\\gra\\Man_O_war_underWing.png");
  kit::LoadImageTiles("RES\\gra\\ManOwar_core.png", 2, 2, 1, 100, 100, manOWarCoreImages.data());
  frigateHullImage = kit::LoadImageHandle("RES\\gra\\frigate\\frigate_Sentai.png");
  frigatePodImage = kit::LoadImageHandle("RES\\gra\\frigate\\frigate_pod.png");
  frigateUpperArmourImage = kit::LoadImageHandle("RES\\gra\\frigate\\frigate_Uarmor.png");
  frigateLowerArmourImage = kit::LoadImageHandle("RES\\gra\\frigate\\frigate_lowArmor.png");
  // Turret images load as part of the ship images, so one call loads both.
  LoadTurretGraphics();
}

void LoadTurretGraphics() {
  kit::LoadImageTiles("RES\\gra\\small_Tarret.png", 3, 3, 1, 46, 46, smallTurretImages.data());
  kit::LoadImageTiles("RES\\gra\\middle_Tarret.png", 3, 3, 1, 90, 90, middleTurretImages.data());
  kit::LoadImageTiles("RES\\gra\\limited_small_Tarret.png", 2, 2, 1, 72, 72,
                      limitedTurretImages.data());
  miniTurretImage = kit::LoadImageHandle("RES\\gra\\ships\\miniTURRET.png");
  msslTurretImage = kit::LoadImageHandle("RES\\gra\\ships\\MSSL_TURRET.png");
  kit::LoadImageTiles("RES\\gra\\frigate\\frigate_GUN.png", 2, 1, 2, 40, 40,
                      frigateGunImages.data());
}

// Every global of this file back to its program-start value.
void ResetShipHullGlobals() {
  ResetToDefault(hullSections);
  ResetToDefault(decorations);
  decorationCount = 0;
  // The handles return to -1, the same value they have before any load.
  smallTurretImages = std::array<int, 3>{-1, -1, -1};
  middleTurretImages = std::array<int, 3>{-1, -1, -1};
  limitedTurretImages = std::array<int, 2>{-1, -1};
  miniTurretImage = -1;
  msslTurretImage = -1;
  frigateGunImages = std::array<int, 2>{-1, -1};
  manOWarBaseImage = -1;
  frontArmourImage = -1;
  upperWingImage = -1;
  underWingImage = -1;
  manOWarCoreImages = std::array<int, 2>{-1, -1};
  frigateHullImage = -1;
  frigatePodImage = -1;
  frigateUpperArmourImage = -1;
  frigateLowerArmourImage = -1;
}

}  // namespace game
