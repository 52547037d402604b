// The two gun slots (0 the shield shot fired from shield unit 0, 1 the main shot fired from the
// machine) with each pilot's loadout, the fire, reload and shield-bash keys, the ring of 50 shots
// with their fading trails, and the shots' hits on hull sections, units, enemy missiles and
// terrain, with the area blasts of the explosive shells.
#pragma once

#include <array>
#include <cstdint>

namespace game {

inline constexpr int kShotCount = 50;

// Gun slots, indexed by slot.
extern std::array<uint8_t, 2> gunSpeed;
extern std::array<uint8_t, 2> gunDamage;
extern std::array<uint8_t, 2> gunFireInterval;
extern std::array<uint8_t, 2> gunMagazine;
extern std::array<uint8_t, 2> gunRounds;
extern std::array<uint8_t, 2> gunReloading;
extern std::array<int16_t, 2> gunTimer;
extern std::array<int16_t, 2> gunReloadTime;
extern std::array<uint8_t, 2> gunReloadSound;
extern std::array<int32_t, 2> gunFireSound;
extern std::array<int32_t, 2> gunShotImage;
extern std::array<int32_t, 2> gunTrailImage;
extern std::array<uint8_t, 2> gunPivotX;
extern std::array<uint8_t, 2> gunPivotY;
extern std::array<uint8_t, 2> gunBlastRadius;

struct PlayerShot {
  double x = 0.0;
  double y = 0.0;
  double angle = 0.0;
  double vx = 0.0;
  double vy = 0.0;
  double dirX = 0.0;
  double dirY = 0.0;
  int32_t screenX = 0;
  int32_t screenY = 0;
  uint8_t slot = 0;
  // 0 free, 1 shot, 2 invisible half-step partner, 3 visible shot of a pair.
  uint8_t state = 0;
  uint8_t pivotX = 30;
  uint8_t pivotY = 2;
};
extern std::array<PlayerShot, kShotCount> playerShots;
extern int32_t nextPlayerShot;

struct ShotTrail {
  uint8_t timer = 0;
  uint8_t active = 0;
  uint8_t fade = 0;
  int32_t image = -1;
  double cornerAX = 0.0;
  double cornerAY = 0.0;
  double cornerBX = 0.0;
  double cornerBY = 0.0;
  double tipX = 0.0;
  double tipY = 0.0;
  double dirX = 0.0;
  double dirY = 0.0;
  double perpX = 0.0;
  double perpY = 0.0;
};
// One per shot index.
extern std::array<ShotTrail, kShotCount> shotTrails;

extern uint8_t muzzlePhase;
extern std::array<uint8_t, 2> hmgBarrelFlash;
extern uint8_t reloadSoundRequest;
// 1 while the mouse is at least viewZoom x 70 px from the machine (the guns fire; nearer, the
// main-shot key swings the sword); frames it has kept its value, up to 10.
extern uint8_t cursorFar;
extern uint8_t cursorSteadyFrames;
extern std::array<int, 3> trailImages;

void LoadWeaponsForStage(int first);
void SetGunLoadout();
void UpdateWeaponsInput();
void UpdateCursorDistance();
void UpdateShots();
void UpdateShotCollisions();
void DrawShots(double originX, double originY);
void ApplyBlastDamage(int radius, int damage, double x, double y);
void ClearShotsAndMissiles();

double AimWithLead(int slot, double x, double y);
void FireGunSlot(int slot);
void SpawnShot(double angle, double dx, double dy, int slot, int index);
void InitShot(int index, int slot, int state, double angle);
void ClearShot(int index);
void SpawnShotTrail(int index, double x, double y, double angle);
void UpdateShotTrails();
void DrawShotTrails(double originX, double originY);
void ClearShotTrails();
void ClearShotTrail(int index);
void SpawnShotBlast(int index);

// Every global of guns.cpp back to its program-start value (see ResetGameState).
void ResetGunsGlobals();

}  // namespace game
