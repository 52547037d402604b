// Enemy weapons other than the homing missile: the lead-aim rule every enemy gun shares, the four
// projectile rings (aimed shots with their tracer streaks, flak shells, bullets, laser beams) with
// their spawners, updates, hit tests and draws, and the hub the play frame calls.
#pragma once

#include <array>
#include <cstdint>

namespace game {

struct AimedShot {
  uint8_t active = 0;
  int32_t screenX = 0;
  int32_t screenY = 0;
  double x = 0.0;
  double y = 0.0;
  double angle = 0.0;
  double vx = 0.0;
  double vy = 0.0;
};

// The glowing streak behind aimed shot i (same index).
struct ShotTracer {
  uint8_t life = 0;
  uint8_t fade = 0;  // 0 idle; counts down from 24 once its shot has ended
  double x = 0.0;
  double y = 0.0;
  double speed = 0.0;
  double tailLeftX = 0.0;
  double tailLeftY = 0.0;
  double tailRightX = 0.0;
  double tailRightY = 0.0;
  double cosHeading = 0.0;
  double sinHeading = 0.0;
  double cosSide = 0.0;
  double sinSide = 0.0;
};

struct FlakShell {
  uint8_t proximityFuse = 0;
  uint8_t state = 0;  // 0 free, 1 flying, 2 burst
  uint8_t onScreen = 0;
  int32_t screenX = 0;
  int32_t screenY = 0;
  int32_t fuse = 0;
  double x = 0.0;
  double y = 0.0;
  double angle = 0.0;
  double vx = 0.0;
  double vy = 0.0;
};

struct EnemyBullet {
  uint8_t kind = 0;  // 0 free, 1 normal, 2 every fourth slot
  int32_t screenX = 0;
  int32_t screenY = 0;
  int32_t life = 0;
  double x = 0.0;
  double y = 0.0;
  double angle = 0.0;
  double vx = 0.0;
  double vy = 0.0;
};

struct LaserBeam {
  int8_t colourKind = 0;  // 0 main gun (white), 1 tracking beam (pink)
  uint8_t mode = 0;       // 0 free, 1 fixed, 2 tracking
  uint8_t owner = 0;
  uint8_t visibility = 0;  // 0 off screen, 1 crosses the view, 2 muzzle in view, 99 cleared
  uint8_t drawPhase = 0;   // 0 plain, 1 after-flash, 2 firing
  uint8_t muzzleDistance = 0;
  uint8_t alpha = 0;
  int32_t screenX = 0;
  int32_t screenY = 0;
  int32_t timer = 0;
  double muzzleX = 0.0;
  double muzzleY = 0.0;
  double angle = 0.0;
  double nearX = 0.0;
  double nearY = 0.0;
};

inline constexpr int kAimedShotCount = 80;
inline constexpr int kFlakCount = 50;
inline constexpr int kBulletCount = 300;
inline constexpr int kLaserCount = 10;

extern std::array<AimedShot, kAimedShotCount> aimedShots;
extern int32_t aimedShotRingIndex;
extern std::array<ShotTracer, kAimedShotCount> shotTracers;
extern std::array<FlakShell, kFlakCount> flakShells;
extern uint8_t flakRingIndex;
// The index is a byte: only slots 0..255 ever hold bullets.
extern std::array<EnemyBullet, kBulletCount> enemyBullets;
extern uint8_t bulletRingIndex;
extern std::array<LaserBeam, kLaserCount> laserBeams;
extern uint8_t laserRingIndex;

extern int aimedShotImage;
extern int flakBurstImage;
extern int flakShellImage;
extern std::array<int, 3> laserStripImages;
// Muzzle images by colour kind (4 x kind + 0..2) and the charge particles' two frames (+2, +3).
extern std::array<int, 8> laserImages;

// Lead aim.
// Ticks a projectile of `speed` from (x, y) needs to meet a target at (tx, ty) that will be at
// (txNext, tyNext) next tick; 0 when it cannot close in.
int EstimateInterceptFrames(double x, double y, double speed, double tx, double ty, double txNext,
                            double tyNext);
double ComputeLeadAngle(int adjust, double x, double y, double speed);
double ComputeShotLeadAngle(double x, double y);
double ComputeFlakLeadAngle(int adjust, double x, double y, double speed);
double ComputeLaserAim(int lead, double x, double y);

// Aimed shots (nothing while play is inactive).
void FireAimedShot(int32_t leadTicks, int32_t extraSpeed, int32_t withSound, double x, double y,
                   double angle);
void FireLeadShot(int32_t extraSpeed, double x, double y);
void FireLeadShotTriple(double x, double y, int32_t extraSpeed);
void SetupTracer(int index, double x, double y, double angle, double speed);
void ResetTracers();

// Flak.
double FireFlakAtPlayer(double x, double y);
int SpawnFlak(int32_t fuse, int32_t leadTicks, double x, double y, double angle);
void FireFlakLead(double x, double y, double angle);
void FireFlakWithSpeed(double x, double y, double angle, double speed);

// Bullets.
void SpawnBullet(int lifeMode, int leadTicks, double x, double y, double angle);
void SpawnBulletWithSpeed(int lifeMode, double extraSpeed, double x, double y, double angle);
void ClearBullet(int index);
void ClearBulletsInRadius(double radius, double x, double y);

// Lasers.
void FireLaser(int slot, int muzzleDistance, double angle);
void FireTrackingLaser(int slot);
void ClearLaser(int index);
void ResetLasers();
// 0 off screen, 1 the beam crosses the view (writes nearX, nearY), 2 the muzzle is in view.
int ComputeLaserVisibility(int row);

// Per-kind updates, hit tests and draws (driven by the hub).
void UpdateAimedShot(int index);
void UpdateTracer(int index);
void DrawTracer(int index, double camLeft, double camTop);
void UpdateFlak();
// 1 when the shell burst on the shield circle.
int CheckFlakDirectHit(int index);
void CheckFlakProximity(int index);
void DrawFlak(double camLeft, double camTop);
void UpdateBullets();
void CheckBulletHit(int index);
void DrawBullets(double camLeft, double camTop);
// 1 on the tick the beam fires at a visible position.
int UpdateLaser(int row);
void CheckLaserHitsPlayer(int row);
void DrawLasers(double camLeft, double camTop);

// What each kind does with the answer of the shield's shot test (0 miss, 1 the machine, 2 the
// shield).
void ApplyAimedShotHit(int index, int result);
void ApplyFlakBurstHit(int index, int result);
// 1 when the bullet was spent.
int ApplyBulletHit(int index, int result);
// An undeflected beam strikes the machine: fragments, damage and knock-back.
void StrikePlayerWithLaser(int row);

// The hub.
void InitEnemyWeapons(int load);
void ResetEnemyWeapons();
void UpdateEnemyWeapons();
void DrawEnemyWeapons(double camLeft, double camTop);
// Removes enemy bullets, missiles and aimed shots within radius of (x, y).
void ClearEnemyProjectiles(int radius, double x, double y);
void LoadLaserGraphics();
void LoadFlakGraphics();

// Every global of enemy_weapons.cpp back to its program-start value (see ResetGameState).
void ResetEnemyWeaponsGlobals();

}  // namespace game
