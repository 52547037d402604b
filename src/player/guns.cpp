/*
 * Runs the loadout's two guns: slot 0 fires from shield unit 0 and slot 1 from the player.
 * SetGunLoadout copies rows of kWeapons into the per-slot arrays that every later step reads, and
 * LoadWeaponsForStage refills the magazines. Each frame UpdateWeaponsInput counts timers down,
 * handles reloads and fires through FireGunSlot, which writes records into the playerShots ring at
 * nextPlayerShot. UpdateShots moves them, UpdateShotCollisions spends them on hull sections,
 * units, missiles and objects, and DrawShots recomputes their screen positions, which the next
 * frame's unit hits measure by. Each trail shares its shot's index in shotTrails.
 */
#include "player/guns.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "enemies/enemy_missiles.h"
#include "enemies/enemy_weapons.h"
#include "enemies/fighters.h"
#include "enemies/ship_hull.h"
#include "enemies/units.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/input.h"
#include "frame/reset_value.h"
#include "frame/sound_table.h"
#include "frontend/settings.h"
#include "kit/graphics.h"
#include "kit/sound.h"
#include "player/aim.h"
#include "player/hud_panels.h"
#include "player/machine.h"
#include "player/missiles.h"
#include "player/shield_units.h"
#include "player/sword.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/particles.h"
#include "world/terrain.h"

namespace game {

// Per-slot values: 0 is the shield shot and 1 the main shot. gunTimer counts down, once per
// UpdateWeaponsInput, to the next shot or to the end of a reload.
std::array<uint8_t, 2> gunSpeed{};
std::array<uint8_t, 2> gunDamage{};
std::array<uint8_t, 2> gunFireInterval{};
std::array<uint8_t, 2> gunMagazine{};
std::array<uint8_t, 2> gunRounds{};
std::array<uint8_t, 2> gunReloading{};
std::array<int16_t, 2> gunTimer{};
std::array<int16_t, 2> gunReloadTime{};
std::array<uint8_t, 2> gunReloadSound{};
std::array<int32_t, 2> gunFireSound{-1, -1};
std::array<int32_t, 2> gunShotImage{-1, -1};
std::array<int32_t, 2> gunTrailImage{-1, -1};
std::array<uint8_t, 2> gunPivotX{30, 30};
std::array<uint8_t, 2> gunPivotY{2, 2};
std::array<uint8_t, 2> gunBlastRadius{};

std::array<PlayerShot, kShotCount> playerShots{};
int32_t nextPlayerShot = 0;
std::array<ShotTrail, kShotCount> shotTrails{};

// muzzlePhase picks the next barrel, and hmgBarrelFlash is set on the barrel that fired.
// reloadSoundRequest sums this frame's reload-sound flags.
uint8_t muzzlePhase = 0;
std::array<uint8_t, 2> hmgBarrelFlash{};
uint8_t reloadSoundRequest = 0;
// cursorFar is 1 while the mouse is at least viewZoom*70 px from the player on screen; this turns
// the main shot key from melee into fire.
uint8_t cursorFar = 0;
uint8_t cursorSteadyFrames = 0;
std::array<int, 3> trailImages{-1, -1, -1};

namespace {

// One weapon of the loadout table. image nullptr takes the cell of "ji_shot05.png"; trail -1 none.
struct WeaponSpec {
  uint8_t speed;
  uint8_t damage;
  uint8_t interval;
  uint8_t magazine;
  // reload is the length of a full reload on gunTimer, and sound is read through its handle when
  // the loadout is set. shellCell is the ji_shot05 cell used when image is null, and trail indexes
  // trailImages. blast is added to hit radii, and when it is nonzero it marks the slot as
  // explosive.
  int16_t reload;
  SoundHandle* sound;
  const char* image;
  int shellCell;
  int trail;
  uint8_t blast;
  uint8_t pivotX;
  uint8_t pivotY;
  uint8_t reloadSound;
};

// [pilot][slot][choice]
const WeaponSpec kWeapons[2][2][2] = {
    {
        {
            {20, 18, 6, 45, 250, &seHmg, "RES\\gra\\ji_shot02.png", 0, 1, 0, 30, 2,
             1},                                                         // heavy machine gun
            {12, 12, 20, 6, 350, &seGaon, nullptr, 1, -1, 20, 0, 3, 1},  // cannon
        },
        {
            {32, 30, 26, 1, 38, &seRifle, "RES\\gra\\ji_shot01.png", 0, 2, 0, 30, 2, 0},  // rifle
            {11, 10, 54, 1, 45, &seGaon, nullptr, 0, -1, 20, 0, 3, 0},                    // grenade
        },
    },
    {
        {
            {13, 10, 30, 4, 180, &seShotgun, "RES\\gra\\ji_shot04.png", 0, 0, 0, 30, 2,
             1},  // shotgun
            {16, 5, 2, 68, 210, &seMg, "RES\\gra\\ji_shot04.png", 0, -1, 0, 30, 2,
             1},  // light machine gun
        },
        {
            {11, 8, 5, 30, 90, &seSmg, "RES\\gra\\ji_shot03.png", 0, 0, 0, 30, 2,
             1},  // submachine gun
            {14, 9, 7, 20, 112, &seStg, "RES\\gra\\ji_shot03.png", 0, 0, 0, 30, 2,
             1},  // burst rifle
        },
    },
};

// Any character other than 1 uses pilot 0's weapons.
size_t PilotIndex() { return character == 1 ? 1 : 0; }

void PlaySound(int handle) { kit::PlaySoundHandle(handle, 1, 1); }

void AdvanceRing() {
  nextPlayerShot += 1;
  if (nextPlayerShot > kShotCount - 1) nextPlayerShot = 0;
}

size_t RingIndex() {
  // The index stays inside the ring whatever a caller left in it.
  if (nextPlayerShot < 0 || nextPlayerShot >= kShotCount) nextPlayerShot = 0;
  return static_cast<size_t>(nextPlayerShot);
}

// The common end of every fire routine: one round less, and an empty magazine starts its reload.
void UseRound(int slot) {
  size_t s = static_cast<size_t>(slot);
  gunRounds[s] = static_cast<uint8_t>(gunRounds[s] - 1);
  // A reload started here runs the full gunReloadTime, e.g. 250 for the heavy machine gun. A slot
  // with its reload-sound flag set adds to the request that UpdateWeaponsInput answers at its end.
  if (gunRounds[s] == 0) {
    reloadSoundRequest = static_cast<uint8_t>(reloadSoundRequest + gunReloadSound[s]);
    gunReloading[s] = 1;
    gunTimer[s] = gunReloadTime[s];
  }
}

// With a lock, the aim leads the target from (x, y) at the slot's shot speed; without one, the
// shot follows playerAngle.
double AimOrFacing(int slot, double x, double y) {
  return lockedUnit >= 0 ? AimWithLead(slot, x, y) : playerAngle;
}

void TurnShieldUnitTo(double angle) {
  shieldTarget[0].angle = angle;
  shieldTarget[0].hold = 60;
}

// A shield shot from a barrel at `offset` px along `barrelAngle` from shield unit 0.
void FireShieldBarrel(double barrelAngle, double offset) {
  const ShieldUnit& u = shieldUnits[0];
  double dx = offset * std::cos(barrelAngle);
  double dy = offset * std::sin(barrelAngle);
  // The aim is taken from the muzzle, while the unit turns to the aim taken from its centre, which
  // shieldTarget then holds with hold 60.
  double aim = AimOrFacing(0, u.x + dx, u.y + dy);
  SpawnShot(aim, dx, dy, 0, static_cast<int>(RingIndex()));
  TurnShieldUnitTo(AimOrFacing(0, u.x, u.y));
  AdvanceRing();
  UseRound(0);
}

// The heavy machine gun and the cannon fire from alternate barrels. The phase before the shot
// picks the barrel (1 the barrel at +1.5, 0 the barrel at -1.5), then it steps: the first shot
// after a stage start or reload comes from -1.5.
void FireShieldShotChar0() {
  RecoilShieldUnit(0);
  uint8_t phase = muzzlePhase;
  muzzlePhase = muzzlePhase == 0 ? 1 : 0;
  double theta = shieldUnits[0].angle;
  double barrel;
  if (phase == 1) {
    barrel = theta + 1.5;
    // The flash lasts twice the fire interval, 12 for the heavy machine gun's interval of 6; index
    // 0 marks the +1.5 barrel.
    hmgBarrelFlash[0] = static_cast<uint8_t>(2 * gunFireInterval[0]);
  } else {
    barrel = theta - 1.5;
    hmgBarrelFlash[1] = static_cast<uint8_t>(2 * gunFireInterval[0]);
  }
  FireShieldBarrel(barrel, 20.0);
}

// The light machine gun cycles four barrels; as above, the phase before the shot picks the barrel.
void FireLightMgShot() {
  RecoilShieldUnit(0);
  uint8_t phase = muzzlePhase;
  // Phases run 0, 1, 2, 3 and back to 0: first the inner pair of barrels at 10 px, then the outer
  // pair at 20 px.
  muzzlePhase = static_cast<uint8_t>(muzzlePhase >= 3 ? 0 : muzzlePhase + 1);
  double theta = shieldUnits[0].angle;
  switch (phase) {
    case 0: FireShieldBarrel(theta + 1.2, 10.0); break;
    case 1: FireShieldBarrel(theta - 1.2, 10.0); break;
    case 2: FireShieldBarrel(theta + 1.5, 20.0); break;
    default: FireShieldBarrel(theta - 1.5, 20.0); break;
  }
}

// Each pellet takes one ring record with slot 0's image and pivot but its own speed. It starts one
// step out from the shield unit's centre and gets no trail.
void SpawnPellet(double angle, double speed) {
  size_t index = RingIndex();
  InitShot(static_cast<int>(index), 0, 1, angle);
  PlayerShot& s = playerShots[index];
  s.vx = speed * s.dirX;
  s.vy = speed * s.dirY;
  const ShieldUnit& u = shieldUnits[0];
  s.x = u.x + s.vx;
  s.y = u.y + s.vy;
  s.screenX = TruncToInt(u.screenX + s.vx);
  s.screenY = TruncToInt(u.screenY + s.vy);
  AdvanceRing();
}

void FireShotgun() {
  RecoilShieldUnit(0);
  const ShieldUnit& u = shieldUnits[0];
  double a = AimOrFacing(0, u.x, u.y);
  TurnShieldUnitTo(a);
  double s = gunSpeed[0];
  // Twelve pellets are fired for one round. Seven span ±0.075 rad in 0.025 steps, the odd offsets
  // 0.5 slower. Five more use the middle five angles at s-1.4, s+0.6 and s-1.1 from the centre
  // out. With speed 13, the centre line carries pellets at 13 and 11.6, which draw apart as they
  // fly.
  for (int i = -3; i <= 3; ++i) SpawnPellet(a + 0.025 * i, i % 2 == 0 ? s : s - 0.5);
  for (int i = -2; i <= 2; ++i) {
    double speed = i == 0 ? s - 1.4 : (i == 2 || i == -2 ? s - 1.1 : s + 0.6);
    SpawnPellet(a + 0.025 * i, speed);
  }
  UseRound(0);
}

void FireMainShot() {
  double aim = AimOrFacing(1, playerX, playerY);
  SpawnShot(aim, 0.0, 0.0, 1, static_cast<int>(RingIndex()));
  AdvanceRing();
  UseRound(1);
}

// The rifle fires a pair: an invisible partner half a step out and the visible shot a full step
// out, both at full speed, so the hits sample its path every half step.
void FireMainShotPair() {
  // A ring position of 48 or more restarts the pair at record 0. The pair's end, a + 2, is not
  // wrapped here; RingIndex resets it once it leaves the ring.
  int a = static_cast<int>(RingIndex());
  if (a >= 48) a = 0;
  double aim = AimOrFacing(1, playerX, playerY);
  for (int k = 0; k < 2; ++k) {
    // Record a is the state-2 partner that DrawShots skips; record a+1 is the visible state-3 shot
    // that carries the trail.
    InitShot(a + k, 1, k == 0 ? 2 : 3, aim);
    PlayerShot& s = playerShots[static_cast<size_t>(a + k)];
    double f = k == 0 ? 0.5 : 1.0;
    s.x = playerX + s.vx * f;
    s.y = playerY + s.vy * f;
    s.screenX = TruncToInt(playerScreenX + s.vx * f);
    s.screenY = TruncToInt(playerScreenY + s.vy * f);
  }
  SpawnShotTrail(a + 1, playerX, playerY, aim);
  nextPlayerShot = a + 2;
  UseRound(1);
}

// A used-up shot is freed field by field; its direction stays.
void FreeUsedShot(int index) {
  PlayerShot& s = playerShots[static_cast<size_t>(index)];
  s.state = 0;
  s.slot = 0;
  s.x = 0.0;
  s.y = 0.0;
  s.screenX = 0;
  s.screenY = 0;
  s.angle = 0.0;
  s.vx = 0.0;
  s.vy = 0.0;
  s.pivotX = 30;
  s.pivotY = 2;
}

// A hit uses the shot up: its record is freed on the spot, with its partner's.
void ConsumeShot(int index) {
  const PlayerShot& s = playerShots[static_cast<size_t>(index)];
  // A state-2 shot's partner is the record after it, and a state-3 shot's partner is the one
  // before it, so one hit frees both halves of a rifle pair.
  int partner = s.state == 2 ? index + 1 : (s.state == 3 ? index - 1 : -1);
  if (partner >= 0 && partner < kShotCount) FreeUsedShot(partner);
  FreeUsedShot(index);
}

}  // namespace

void LoadWeaponsForStage(int first) {
  if (first) {
    // The trail tiles load before SetGunLoadout, which takes its trails from trailImages; missile
    // cell 1 is then replaced by its own picture.
    kit::LoadImageTiles("RES\\gra\\player\\TRAIL.png", 3, 1, 3, 16, 20, trailImages.data());
    SetGunLoadout();
    kit::LoadImageTiles("RES\\gra\\missile.png", 10, 2, 5, 28, 16, missileImages.data());
    kit::DeleteImage(missileImages[1]);
    missileImages[1] = kit::LoadImageHandle("RES\\gra\\missileContnair.png");
    kit::LoadImageTiles("RES\\gra\\missileFire.png", 2, 2, 1, 96, 96, missileFireImages.data());
    LoadHudWeaponGraphics();
  }
  // Every stage start, first or not, refills both magazines and ends any reload.
  for (size_t s = 0; s < 2; ++s) {
    gunTimer[s] = 0;
    gunRounds[s] = gunMagazine[s];
    gunReloading[s] = 0;
  }
}

void SetGunLoadout() {
  for (size_t s = 0; s < 2; ++s) {
    // Each call deletes the slots' previous shot pictures and restores the defaults. A slot whose
    // choice is above 1 keeps those defaults and its other stats from before.
    kit::DeleteImage(gunShotImage[s]);
    gunBlastRadius[s] = 0;
    gunPivotX[s] = 30;
    gunPivotY[s] = 2;
    gunReloadSound[s] = 1;
  }
  std::array<int, 2> shells{-1, -1};
  kit::LoadImageTiles("RES\\gra\\ji_shot05.png", 2, 1, 2, 9, 6, shells.data());

  size_t pilot = PilotIndex();
  const uint8_t choices[2] = {shieldShotChoice[pilot], mainShotChoice[pilot]};
  for (size_t s = 0; s < 2; ++s) {
    if (choices[s] > 1) continue;
    const WeaponSpec& w = kWeapons[pilot][s][choices[s]];
    gunSpeed[s] = w.speed;
    gunDamage[s] = w.damage;
    gunFireInterval[s] = w.interval;
    gunMagazine[s] = w.magazine;
    gunReloadTime[s] = w.reload;
    gunFireSound[s] = *w.sound;
    gunShotImage[s] = w.image != nullptr ? kit::LoadImageHandle(w.image)
                                         : shells[static_cast<size_t>(w.shellCell)];
    gunTrailImage[s] = w.trail >= 0 ? trailImages[static_cast<size_t>(w.trail)] : -1;
    gunBlastRadius[s] = w.blast;
    gunPivotX[s] = w.pivotX;
    gunPivotY[s] = w.pivotY;
    gunReloadSound[s] = w.reloadSound;
  }
  // The cone follows the loadout: 0.3 for pilot 0, 0.9 for pilot 1's submachine gun and 0.7 for
  // the burst rifle. Any other choice leaves it as it was.
  if (pilot == 0) {
    lockCone = 0.3;
  } else if (mainShotChoice[1] == 0) {
    lockCone = 0.9;
  } else if (mainShotChoice[1] == 1) {
    lockCone = 0.7;
  }
}

void UpdateCursorDistance() {
  uint8_t far = Distance(mouseX, mouseY, playerScreenX, playerScreenY) >= viewZoom * 70.0 ? 1 : 0;
  // cursorSteadyFrames counts calls since cursorFar last changed, up to 10.
  if (far == cursorFar) {
    if (cursorSteadyFrames < 10) cursorSteadyFrames = static_cast<uint8_t>(cursorSteadyFrames + 1);
  } else {
    cursorFar = far;
    cursorSteadyFrames = 0;
  }
}

// Timers count down before reloads are checked. A reload of 250 set during one call therefore
// completes on the 250th call after it, and this call's fire checks see the lowered timers.
void UpdateWeaponsInput() {
  reloadSoundRequest = 0;
  UpdateCursorDistance();
  for (size_t s = 0; s < 2; ++s) {
    if (gunTimer[s] > 0) gunTimer[s] = static_cast<int16_t>(gunTimer[s] - 1);
  }
  // A manual reload needs the reload key's first frame with neither fire key down. It skips empty
  // and full magazines and takes three quarters of the reload time, so 250 becomes 187.
  if (actionKeys.reload == 1 && actionKeys.mainShot == 0 && actionKeys.shieldShot == 0) {
    for (size_t s = 0; s < 2; ++s) {
      if (gunRounds[s] == 0 || gunRounds[s] == gunMagazine[s]) continue;
      gunRounds[s] = 0;
      gunReloading[s] = 1;
      gunTimer[s] = static_cast<int16_t>(TruncToInt(gunReloadTime[s] * 0.75));
      reloadSoundRequest = static_cast<uint8_t>(reloadSoundRequest + gunReloadSound[s]);
    }
  }
  for (size_t s = 0; s < 2; ++s) {
    if (gunReloading[s] && gunTimer[s] == 0) {
      gunReloading[s] = 0;
      gunRounds[s] = gunMagazine[s];
      if (gunReloadSound[s] == 1) PlaySound(seAmmoOk);
    }
  }
  HandleMissileInput();

  // Main shot key: on its first frame down, a near cursor swings the melee and a far one fires.
  // While held, it fires only with a far cursor. On release, PressMelee runs if meleeState is 88.
  uint8_t k = actionKeys.mainShot;
  bool mayFire = rollTimer < 6 && meleeState <= 0 && gunTimer[1] <= 0;
  if (k == 1) {
    if (!cursorFar) {
      PressMelee();
    } else if (mayFire) {
      FireGunSlot(1);
    }
  } else if (k == 2) {
    if (cursorFar && mayFire) FireGunSlot(1);
  } else if (k == 0 && meleeState == 88) {
    PressMelee();
  }

  // The shield shot fires while its key is held (counter 2), not on the first frame down.
  if (actionKeys.shieldShot == 2 && shieldHome[0] && gunTimer[0] == 0) FireGunSlot(0);
  if (actionKeys.shieldBash == 1) ThrowShieldAtCursor();
  if (reloadSoundRequest != 0) PlaySound(seEmptyAmmo);
}

// EstimateInterceptFrames gives the frame count n. The aim point is the locked target moved n-1
// steps of its motion: n = 5 with motion (2, 0) aims 8 px ahead.
double AimWithLead(int slot, double x, double y) {
  int n = EstimateInterceptFrames(x, y, gunSpeed[static_cast<size_t>(slot)], lockTargetX,
                                  lockTargetY, lockTargetLeadX, lockTargetLeadY);
  double tx = lockTargetX + (n - 1) * lockTargetMotionX;
  double ty = lockTargetY + (n - 1) * lockTargetMotionY;
  return AngleBetween(tx, ty, x, y);
}

void FireGunSlot(int slot) {
  size_t s = static_cast<size_t>(slot);
  // A reloading slot fires nothing and plays no sound. Otherwise the interval is set, and the fire
  // sound plays even when no routine below matches the shield choice.
  if (gunReloading[s]) return;
  gunTimer[s] = gunFireInterval[s];
  if (slot == 1) {
    meleeFrame = 0;
    // A speed of 21 or more fires a pair; in kWeapons only the rifle's 32 does.
    if (gunSpeed[1] < 21) {
      FireMainShot();
    } else {
      FireMainShotPair();
    }
  } else if (character == 0) {
    FireShieldShotChar0();
  } else if (shieldShotChoice[1] == 1) {
    FireLightMgShot();
  } else if (shieldShotChoice[1] == 0) {
    FireShotgun();
  }
  PlaySound(gunFireSound[s]);
}

// Sets everything but the position, which each caller places itself.
void InitShot(int index, int slot, int state, double angle) {
  PlayerShot& s = playerShots[static_cast<size_t>(index)];
  size_t g = static_cast<size_t>(slot);
  s.slot = static_cast<uint8_t>(slot);
  s.state = static_cast<uint8_t>(state);
  s.angle = angle;
  s.dirX = std::cos(angle);
  s.dirY = std::sin(angle);
  s.vx = gunSpeed[g] * s.dirX;
  s.vy = gunSpeed[g] * s.dirY;
  s.pivotX = gunPivotX[g];
  s.pivotY = gunPivotY[g];
}

// The shot starts one velocity step beyond its muzzle: the player for slot 1, or the shield unit
// plus (dx, dy) for slot 0. Explosive slots get no trail.
void SpawnShot(double angle, double dx, double dy, int slot, int index) {
  InitShot(index, slot, 1, angle);
  PlayerShot& s = playerShots[static_cast<size_t>(index)];
  bool explosive = gunBlastRadius[static_cast<size_t>(slot)] != 0;
  if (slot == 1) {
    s.x = playerX + s.vx;
    s.y = playerY + s.vy;
    s.screenX = TruncToInt(playerScreenX + s.vx);
    s.screenY = TruncToInt(playerScreenY + s.vy);
    if (!explosive) SpawnShotTrail(index, playerX, playerY, angle);
  } else {
    const ShieldUnit& u = shieldUnits[0];
    s.x = u.x + dx + s.vx;
    s.y = u.y + dy + s.vy;
    s.screenX = TruncToInt(u.screenX + dx + s.vx);
    s.screenY = TruncToInt(u.screenY + dy + s.vy);
    if (!explosive) SpawnShotTrail(index, u.x + dx, u.y + dy, angle);
  }
}

// Unlike FreeUsedShot, this also clears the direction.
void ClearShot(int index) { playerShots[static_cast<size_t>(index)] = PlayerShot{}; }

// The trail's base corners stand 20 px behind the muzzle and 20 px to each side, and its tip
// starts at the muzzle. A slot without a trail gives it image -1.
void SpawnShotTrail(int index, double x, double y, double angle) {
  ShotTrail& t = shotTrails[static_cast<size_t>(index)];
  t.timer = 60;
  t.active = 1;
  t.fade = 12;
  t.image = gunTrailImage[playerShots[static_cast<size_t>(index)].slot];
  t.dirX = std::cos(angle);
  t.dirY = std::sin(angle);
  t.perpX = std::cos(angle + 1.5707963);
  t.perpY = std::sin(angle + 1.5707963);
  t.cornerAX = x - 20.0 * t.dirX + 20.0 * t.perpX;
  t.cornerAY = y - 20.0 * t.dirY + 20.0 * t.perpY;
  t.cornerBX = x - 20.0 * t.dirX - 20.0 * t.perpX;
  t.cornerBY = y - 20.0 * t.dirY - 20.0 * t.perpY;
  t.tipX = x;
  t.tipY = y;
}

void ClearShotTrail(int index) { shotTrails[static_cast<size_t>(index)] = ShotTrail{}; }

void ClearShotTrails() {
  for (int i = 0; i < kShotCount; ++i) ClearShotTrail(i);
}

void UpdateShotTrails() {
  for (int i = 0; i < kShotCount; ++i) {
    ShotTrail& t = shotTrails[static_cast<size_t>(i)];
    if (!t.active) continue;
    if (t.fade == 0) {
      ClearShotTrail(i);
      continue;
    }
    // For the first 46 updates each base corner moves 0.4 px inward, narrowing the base from 40 px
    // to 3.2 px. The base also creeps 2 px a frame while the tip runs at shot speed.
    if (t.timer > 14) {
      t.timer = static_cast<uint8_t>(t.timer - 1);
      t.cornerAX -= 0.4 * t.perpX;
      t.cornerAY -= 0.4 * t.perpY;
      t.cornerBX += 0.4 * t.perpX;
      t.cornerBY += 0.4 * t.perpY;
    }
    t.cornerAX += 2.0 * t.dirX;
    t.cornerAY += 2.0 * t.dirY;
    t.cornerBX += 2.0 * t.dirX;
    t.cornerBY += 2.0 * t.dirY;
    // The tip runs at the speed of the slot the record of its index holds now: once the shot is
    // freed that is slot 0's.
    const PlayerShot& shot = playerShots[static_cast<size_t>(i)];
    double speed = gunSpeed[shot.slot < 2 ? shot.slot : 0];
    t.tipX += speed * t.dirX;
    t.tipY += speed * t.dirY;
    // Once the shot's record is freed, the trail fades one step a frame and leaves sparks of life
    // fade*3, two when character is 0. From a fade of 12 it is cleared on the 13th update.
    if (shot.state == 0) {
      t.fade = static_cast<uint8_t>(t.fade - 1);
      int life = TruncToInt(t.fade * 3.0);
      SpawnSparkWithGraphic(life, t.image, t.tipX, t.tipY);
      if (character == 0) SpawnSparkWithGraphic(life, t.image, t.tipX, t.tipY);
    }
  }
}

void UpdateShots() {
  UpdateShotTrails();
  for (PlayerShot& s : playerShots) {
    if (s.state == 0) continue;
    s.x += s.vx;
    s.y += s.vy;
    // Explosive slots leave a pair of puffs each update: shot puffs for slot 0, blast puffs for
    // slot 1.
    if (gunBlastRadius[s.slot < 2 ? s.slot : 0] != 0) {
      if (s.slot == 0) {
        SpawnShotPuffPair(s.x, s.y);
      } else {
        SpawnBlastPuffPair(s.x, s.y);
      }
    }
  }
}

void SpawnShotBlast(int index) {
  const PlayerShot& s = playerShots[static_cast<size_t>(index)];
  if (gunBlastRadius[s.slot < 2 ? s.slot : 0] == 0) return;
  if (s.slot == 0) {
    SpawnShotImpact(s.x, s.y, s.angle);
  } else {
    SpawnShotImpactBig(s.x, s.y, s.angle);
  }
}

void UpdateShotCollisions() {
  for (int i = 0; i < kShotCount; ++i) {
    PlayerShot& s = playerShots[static_cast<size_t>(i)];
    if (s.state == 0) continue;
    // Every step below runs for the shot even after an earlier one used it up: the freed record
    // then stands at (0, 0) with slot 0's values.

    int section = FindSectionAt(TruncToInt(s.x), TruncToInt(s.y));
    if (section >= 0 && section < static_cast<int>(hullSections.size())) {
      HullSection& h = hullSections[static_cast<size_t>(section)];
      h.hp -= gunDamage[s.slot];
      SpawnShotHitEffect(0, h.x, h.y, s.x, s.y);
      SpawnShotBlast(i);
      if (h.breakCountdown == 0) CheckSectionBroken(section);
      ConsumeShot(i);
    }

    // The unit loop runs on through all 70 slots after a hit, with the freed record.
    for (int slot = 0; slot < static_cast<int>(units.size()); ++slot) {
      Unit& u = units[static_cast<size_t>(slot)];
      if (!u.alive || u.hitRadius == 0) continue;
      // Unit hits compare the screen positions DrawShots last wrote against hitRadius plus the
      // slot's blast radius: 16 + 20 gives 36 px for a cannon shot.
      double d = Distance(s.screenX, s.screenY, u.screenX, u.screenY);
      if (d <= u.hitRadius + gunBlastRadius[s.slot]) {
        // A unit with no life left still shows the hit and uses the shot up, but takes no damage.
        if (u.life > 0) {
          DamageUnit(slot, gunDamage[s.slot], s.angle);
          if (u.deadState <= 96) HandleEnemyDamage(slot);
        }
        SpawnShotHitEffect(1, u.x, u.y, s.x, s.y);
        SpawnShotBlast(i);
        ConsumeShot(i);
      } else if (u.shieldIndex >= 0 && u.life > 0 && u.dodgeCounter == 0) {
        bool locked = slot == lockedUnit;
        double ahead = locked ? 80.0 : 40.0;
        double ox = s.x + s.dirX * ahead - u.x;
        double oy = s.y + s.dirY * ahead - u.y;
        double d2 = (std::fabs(ox) > 10000.0 || std::fabs(oy) > 10000.0) ? 1e8 : ox * ox + oy * oy;
        if (d2 <= (locked ? 640.0 : 160.0)) u.dodgeCounter = 1;
      }
    }

    if (liveMissileCount > 0) {
      for (int m = 0; m < 50; ++m) {
        // Missiles are hit with half the blast radius, 10 for a cannon shot. Only a state-1 shot
        // is used up by a missile, so rifle pairs pass through.
        if (DamageMissile(m, TruncToInt(gunBlastRadius[s.slot] * 0.5), 10, s.x, s.y)) {
          SpawnShotBlast(i);
          if (s.state == 1) ConsumeShot(i);
        }
      }
    }

    if (HitObjectsAt(1, 1, s.x, s.y)) {
      SpawnShotBlast(i);
      ConsumeShot(i);
    }
  }
}

// Area damage at a point with no shot behind it: units are measured by world position and must be
// visible, and missiles take the full radius.
void ApplyBlastDamage(int radius, int damage, double x, double y) {
  int section = FindSectionAt(TruncToInt(x), TruncToInt(y));
  if (section >= 0 && section < static_cast<int>(hullSections.size())) {
    HullSection& h = hullSections[static_cast<size_t>(section)];
    h.hp -= damage;
    SpawnShotHitEffect(0, h.x, h.y, x, y);
    if (h.breakCountdown == 0) CheckSectionBroken(section);
  }
  for (int slot = 0; slot < static_cast<int>(units.size()); ++slot) {
    Unit& u = units[static_cast<size_t>(slot)];
    if (u.hitRadius == 0 || !u.visible) continue;
    if (Distance(x, y, u.x, u.y) > u.hitRadius + radius) continue;
    if (u.life > 0) {
      DamageUnit(slot, damage, 99.0);
      if (u.deadState <= 96) HandleEnemyDamage(slot);
    }
    SpawnShotHitEffect(1, u.x, u.y, x, y);
  }
  if (liveMissileCount > 0) {
    for (int m = 0; m < 50; ++m) DamageMissile(m, radius, 1, x, y);
  }
  HitObjectsAt(20, 1, x, y);
}

void DrawShots(double originX, double originY) {
  kit::SetBlendMode(1, 150);
  for (int i = 0; i < kShotCount; ++i) {
    PlayerShot& s = playerShots[static_cast<size_t>(i)];
    // Positions are recomputed from the camera origin on each draw. A shot outside -160..960 by
    // -200..800 is cleared, which also starts its trail's fade. A state-2 partner moves and hits
    // but is never drawn.
    if (s.state < 1 || s.state > 3) continue;
    s.screenX = TruncToInt(s.x - originX);
    s.screenY = TruncToInt(s.y - originY);
    if (s.screenX < -160 || s.screenX > 960 || s.screenY < -200 || s.screenY > 800) {
      ClearShot(i);
      continue;
    }
    if (s.state == 2) continue;
    DrawImageRotatedPivotZoomed(s.screenX, s.screenY, s.pivotX, s.pivotY, gunShotImage[s.slot], 1,
                                0, 1.0, s.angle);
  }
  kit::SetBlendMode(0, 0);
  DrawShotTrails(originX, originY);
}

void DrawShotTrails(double originX, double originY) {
  for (const ShotTrail& t : shotTrails) {
    if (!t.active) continue;
    // Trail alpha is fade*9.5, which is 114 at the full fade of 12.
    kit::SetBlendMode(2, TruncToInt(t.fade * 9.5));
    int tipX = TruncToInt(t.tipX - originX);
    int tipY = TruncToInt(t.tipY - originY);
    // The tip is passed as both far corners, so the quad closes to a point there.
    DrawQuadImageZoomed(TruncToInt(t.cornerAX - originX), TruncToInt(t.cornerAY - originY),
                        TruncToInt(t.cornerBX - originX), TruncToInt(t.cornerBY - originY), tipX,
                        tipY, tipX, tipY, t.image);
  }
  kit::SetBlendMode(0, 0);
}

void ClearShotsAndMissiles() {
  muzzlePhase = 0;
  nextPlayerShot = 0;
  ClearShotTrails();
  for (int i = 0; i < kShotCount; ++i) ClearShot(i);
  // Only the first missileLockCount groups are cleared, capped at the array's size, and each
  // missile's target is set to -1.
  size_t groups = std::min<size_t>(missileLockCount, playerMissiles.size());
  for (size_t e = 0; e < groups; ++e) {
    for (PlayerMissile& m : playerMissiles[e]) {
      m = PlayerMissile{};
      m.target = -1;
    }
  }
  missileReloadTimer = 0;
  missileReloadAccumulator = 0;
}

// Every global of this file back to its program-start value.
void ResetGunsGlobals() {
  // Each value here mirrors the global's definition at the top of the file; a changed default
  // needs both.
  ResetToDefault(gunSpeed);
  ResetToDefault(gunDamage);
  ResetToDefault(gunFireInterval);
  ResetToDefault(gunMagazine);
  ResetToDefault(gunRounds);
  ResetToDefault(gunReloading);
  ResetToDefault(gunTimer);
  ResetToDefault(gunReloadTime);
  ResetToDefault(gunReloadSound);
  gunFireSound = std::array<int32_t, 2>{-1, -1};
  gunShotImage = std::array<int32_t, 2>{-1, -1};
  gunTrailImage = std::array<int32_t, 2>{-1, -1};
  gunPivotX = std::array<uint8_t, 2>{30, 30};
  gunPivotY = std::array<uint8_t, 2>{2, 2};
  ResetToDefault(gunBlastRadius);
  ResetToDefault(playerShots);
  nextPlayerShot = 0;
  ResetToDefault(shotTrails);
  muzzlePhase = 0;
  ResetToDefault(hmgBarrelFlash);
  reloadSoundRequest = 0;
  cursorFar = 0;
  cursorSteadyFrames = 0;
  trailImages = std::array<int, 3>{-1, -1, -1};
}

}  // namespace game
