// Capital ships' set-up and hull: the gun set-ups of the Man O'War and the frigate, the table of
// 40 hull sections with their shape tests, breaking and cascades, the front armour's guns, the
// mini-turret decorations, the ships' two-second death and the ship and turret images.
#pragma once

#include <array>
#include <cstdint>

namespace game {

struct HullSection {
  // Screen position stored by the last draw.
  int32_t screenX = 0;
  int32_t screenY = 0;
  int32_t hp = 0;
  // World position, copied from the owner every frame.
  double x = 0.0;
  double y = 0.0;
  // The core's unit slot.
  uint8_t owner = 0;
  uint8_t hittable = 0;
  // 0 free, 1 Man O'War base, 2 front armour, 3 upper wing, 4 under wing, 5 frigate hull, 6 pod,
  // 7 upper armour, 8 lower armour, 9 the egg's shape.
  uint8_t sectionType = 0;
  uint8_t sectionVisible = 0;
  // 80 when the section breaks, counting down; freed at 1.
  uint8_t breakCountdown = 0;
  // Fire cycle of the front armour's guns.
  uint8_t gunCounter = 0;
  // Coins given when it breaks.
  uint8_t dropCount = 0;
};
inline constexpr int kHullSectionCount = 40;
extern std::array<HullSection, kHullSectionCount> hullSections;

struct Decoration {
  // 0 off, 1 mini-turret on a gun, 2 a frigate's twin engine flames.
  uint8_t kind = 0;
  int32_t unit = -1;
  int32_t image = 0;
};
extern std::array<Decoration, 50> decorations;
extern uint8_t decorationCount;

// Write gun n of the ship in slot core + n; the slot, or -1 when nothing was written.
int AddManOWarGun(int core, int n, int drawKind);
int AddFrigateGun(int core, int n, int drawKind);
// Appends a mini-turret decoration for the gun in slot.
void AddDecoration(int slot);

// The first of four consecutive free sections, or -1.
int FindFreeSectionRun();
// The first of four hull sections laid out for the core, or -1.
int AllocManOWarSections(int core);
int AllocFrigateSections(int core);

// 1 when the world point lies in the shape of a section of its type (2, 3, 4, 6, 7, 8).
int SectionContains(const HullSection& section, int px, int py);
// The first hittable, visible section whose shape holds the world point, or -1.
int FindSectionAt(int x, int y);
// Breaks the section when its hp is below 1 (once), with explosion, coins and the guns it carries.
void CheckSectionBroken(int index);
// The sword's hit on a hull-mounted gun: its section (index in the gun's speed) loses amount.
void DamageSectionOfGun(int slot, int amount);
// Breaks every section of the owner without coins.
void BreakSectionsOf(int owner);
// Frees every used section whose owner is no longer alive.
void FreeOrphanSections();
// Every frame before the unit behaviours: sections follow their owners, the front armour fires,
// broken sections count down and are freed.
void UpdateHullSections();
void FireFrontArmorGuns(int index);
// A dead core's two seconds (behaviour 98).
void UpdateShipDeath(int slot);

// Event scenes: every live gun to its core + offset; every used section to its owner and shown;
// the sections' screen positions and visibility; the preset barrels of a frigate in slot 0.
void AttachGunsToParents();
void SyncSectionsToOwners();
void SetSectionsScreenPos(double camLeft, double camTop);
void SetPresetGunAngles();

// Drawing (ship_draw.cpp): sections with their break-up, decorations, turrets and cores.
void DrawHullSections(double camLeft, double camTop);
void DrawDecorations(double camLeft, double camTop);
void DrawManOWarCore(int slot);
void DrawSmallTurret(int slot);
void DrawMiddleTurret(int slot);
void DrawLimitedTurret(int slot);
void DrawFrigateGun(int slot);
void DrawMsslTurret(int slot);
void DrawMiddleTurretB(int slot);

// Images (-1 where a load failed).
extern std::array<int, 3> smallTurretImages;
extern std::array<int, 3> middleTurretImages;
extern std::array<int, 2> limitedTurretImages;
extern int miniTurretImage;
extern int msslTurretImage;
extern std::array<int, 2> frigateGunImages;
extern int manOWarBaseImage;
extern int frontArmourImage;
extern int upperWingImage;
extern int underWingImage;
extern std::array<int, 2> manOWarCoreImages;
extern int frigateHullImage;
extern int frigatePodImage;
extern int frigateUpperArmourImage;
extern int frigateLowerArmourImage;
void LoadShipGraphics();
void LoadTurretGraphics();

// Every global of ship_draw.cpp back to its program-start value (see ResetGameState).
void ResetShipDrawGlobals();

// Every global of ship_hull.cpp back to its program-start value (see ResetGameState).
void ResetShipHullGlobals();

}  // namespace game
