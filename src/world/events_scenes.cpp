// The six in-stage events: where each places its actors, how they move while the conversation
// runs, what is drawn over the stage, and what each changes in the stage when it ends.
#include <cmath>
#include <cstddef>

#include "enemies/enemy_missiles.h"
#include "enemies/enemy_weapons.h"
#include "enemies/fighters.h"
#include "enemies/markers.h"
#include "enemies/rival.h"
#include "enemies/shield_bearers.h"
#include "enemies/ship_hull.h"
#include "enemies/units.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/input.h"
#include "frame/sound_table.h"
#include "kit/random.h"
#include "kit/sound.h"
#include "player/machine.h"
#include "player/shield_units.h"
#include "player/sword.h"
#include "world/background.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/events.h"
#include "world/items.h"
#include "world/late_stage_scripts.h"
#include "world/messages.h"
#include "world/particles.h"
#include "world/stage.h"
#include "world/stage_clock.h"
#include "world/stage_scripts.h"
#include "world/vitals.h"
#include "world/zones.h"

namespace game {

namespace {

constexpr double kPi = 3.14159265358979323846;
// This is the drawKind value that SetUpFrigates and EndFrigates test to pick out the frigate
// cores.
constexpr uint8_t kFrigateCore = 72;

// Every event reaches its actors by slot through this accessor.
Unit& U(int slot) { return units[static_cast<size_t>(slot)]; }

// The shield record of a unit, or nullptr when it has none.
ShieldState* ShieldOf(const Unit& u) {
  // Negative indices and indices past the table both count as no shield.
  if (u.shieldIndex < 0 || u.shieldIndex >= kShieldStateCount) return nullptr;
  return &shieldStates[static_cast<size_t>(u.shieldIndex)];
}

// eventFrameCycle runs 0..11, so the pose is 0, 1 or 2, each held for four frames.
size_t Pose() { return static_cast<size_t>(eventFrameCycle / 4); }

// This is a polar step: a distance of 5 at angle 0 adds 5 to x only.
void MoveAlong(Unit& u, double distance, double angle) {
  u.x += distance * std::cos(angle);
  u.y += distance * std::sin(angle);
}

void MuteMissileAlert() { kit::SetSoundVolume(0, seMissileAlert); }

// A shield unit on its way to park is parked at once.
void ParkShieldAtOnce() {
  // Only the parking state is changed; a shield in any other state is left as it is.
  if (shieldUnitStates[0] == kShieldParking) {
    shieldUnitStates[0] = kShieldParkedState;
    shieldParked[0] = 1;
  }
}

// Event 1: the hidden frigates break out of the rock.
void SetUpFrigates() {
  Unit& core = U(0);
  core.x = 3500;
  core.y = 3000;
  // Sections are synced after the core moves and guns are attached after that, so every part
  // follows the new position in the same frame.
  SyncSectionsToOwners();
  AttachGunsToParents();
  if (core.drawKind == kFrigateCore) SetPresetGunAngles();
  // The view is centred 300 px west of the core.
  StartCameraPan(core.x - 300, core.y);
}

void UpdateFrigates(double& panX) {
  // The camera pans 0.5 a frame while the core moves 1, so the core drifts west across the view at
  // 0.5 px a frame.
  panX -= 0.5;
  U(0).x -= 1;
  SyncSectionsToOwners();
  AttachGunsToParents();
}

void EndFrigates() {
  // r = stageFrame % 17, from 0 to 16, serves as an angle in radians and gives each ending a
  // different spread.
  double r = stageFrame % 17;
  for (int i = 0; i < kUnitCount; ++i) {
    Unit& u = U(i);
    if (u.drawKind != kFrigateCore) continue;
    // For example, with i = 1 and r = 0, spread is 200 and x is 9800, and y is 5200 when playerY
    // is above 7000, otherwise 8800.
    double spread = 200.0 * i + 40.0 * i * std::sin(r);
    u.y = playerY > 7000 ? 5000 + spread : 9000 - spread;
    u.x = 9600 + 200.0 * i * std::cos(r);
    u.speed = 1;
    u.vx = -1;
    u.glow = kPi;
  }
}

// Event 2: the masked rival's ambush.
void SetUpAmbush() {
  Unit& rival = U(0);
  rival.x = 1800;
  rival.y = 1000;
  rival.alive = 1;
  rival.turnRate = 0;
  // With turnRate and heading both 0, the rival flies straight east until something else sets a
  // turn rate.
  rival.heading = 0;
  MuteMissileAlert();
  StartCameraPan(rival.x + 300, rival.y + 100);
}

void UpdateAmbush(double& panX, double& panY) {
  Unit& rival = U(0);
  TickShieldBlinkFrame(0);
  rival.glow = rival.heading;
  rival.kindParam = rivalFastImages[Pose()];
  MoveAlong(rival, 5, rival.heading);
  ShieldState* shield = ShieldOf(rival);
  // While heading is under 0.5, it grows by turnRate and the shield's strafe grows by twice that.
  // After that the strafe falls 0.02 a frame while positive: 0.05 goes to 0.03, 0.01, then -0.01
  // and stops.
  if (rival.heading < 0.5) {
    rival.heading += rival.turnRate;
    if (shield != nullptr) shield->strafe += 2 * rival.turnRate;
  } else if (shield != nullptr && shield->strafe > 0) {
    shield->strafe -= 0.02;
  }
  const EnemyMissile& missile = enemyMissiles[0];
  if (!missile.active) {
    double stepX = 5 * std::cos(rival.heading);
    // When the camera is more than 10 px east of the rival, the x step drops from 5 to 3.5 so the
    // rival catches up.
    if (cameraX - rival.x > 10) stepX *= 0.7;
    panX += stepX;
    panY += 5 * std::sin(rival.heading);
  } else {
    cutsceneTimerA += 1;
    // Over the missile's first 24 frames, the zoom falls by 0.24 in all.
    if (cutsceneTimerA <= 24) viewZoom -= 0.01;
    double stepX = 6 * std::cos(missile.heading);
    double stepY = 6 * std::sin(missile.heading);
    // During frames 36..114 the zoom rises 0.005 a frame, 0.395 in all, and k grows from 1 to 98.
    // At t = 75, k is 50, so a 40 px overshoot past the missile cuts the step by 20. Only
    // overshoot in the positive direction is corrected.
    if (cutsceneTimerA >= 36 && cutsceneTimerA <= 114) {
      viewZoom += 0.005;
      int k = TruncToInt((cutsceneTimerA - 35) * 1.25);
      double behindX = cameraX - missile.x;
      double behindY = cameraY - missile.y;
      if (behindX > 10) stepX -= 0.01 * k * behindX;
      if (behindY > 10) stepY -= 0.01 * k * behindY;
    }
    panX += stepX;
    panY += stepY;
  }
  // The event moves missiles and smoke itself, so they keep moving through the conversation.
  UpdateEnemyMissiles();
  UpdateSmokePuffs();
}

void EndAmbush() {
  ClearUnit(0);
  ResetShieldState(0);
  // The player's offset from 1800 is counted in 50 px cells: playerX 2300 gives cell 10.
  // SetupMaskRival takes y first.
  int cellX = TruncToInt((playerX - 1800) / 50);
  int cellY = TruncToInt((playerY - 1800) / 50);
  SetupMaskRival(cellY, cellX);
  ResetMissiles(0);
  // The missile starts 700 px up and left of the player.
  LaunchMissile(0, 119, playerX - 700, playerY - 700, 1.0, 0);
  QueueCharacterMessage(290, 22, 67);
}

// Event 21: the masked rival beaten.
void SetUpMaskDefeat() {
  Unit& rival = U(0);
  MuteMissileAlert();
  // The defeat starts from an empty scene: no effects, melee, enemy weapons or missiles.
  ResetEffects(0);
  if (ShieldState* shield = ShieldOf(rival)) shield->effectAlpha = 0;
  ResetMelee();
  ParkShieldAtOnce();
  ResetEnemyWeapons();
  ResetMissiles(0);
  // The pan aims at the point 260 px ahead of the rival along its heading.
  StartCameraPan(rival.x + 260 * std::cos(rival.heading), rival.y + 260 * std::sin(rival.heading));
  rival.visible = 1;
  rival.speed = 8;
  rival.alive = 1;
  rival.glow = rival.heading + kPi;
}

void ExplodeNear(const Unit& u, double distance, double angle) {
  PlayEventExplosion(u.x + distance * std::cos(angle), u.y + distance * std::sin(angle), 0);
}

void RunMaskDefeatTimeline(Unit& rival, ShieldState* shield) {
  // Each moment of the defeat is keyed to a value of cutsceneTimerB. A frame fires every check
  // that matches, and windows such as 31..89 act on every frame inside them.
  int32_t t = cutsceneTimerB;
  if (t == 30) eventZoomMode = -2;
  if (t >= 31 && t <= 89) {
    if (rival.speed > 0) {
      // From the starting speed of 8, losing 0.2 a frame brings the rival down to the floor of 1
      // in about 35 frames.
      rival.speed -= 0.2;
      if (rival.speed < 1) rival.speed = 1;
    }
    if (shield != nullptr) shield->blinkHold = 255;
  }
  if (t == 55) PlayEventExplosion(rival.x, rival.y, 1.0);
  if (t == 70 && shield != nullptr) {
    shield->blinkHold = 255;
    shield->blinkFrame = 11;
  }
  if (t == 90) {
    // cutsceneFlagA 1 makes UpdateMaskDefeat pan the camera 1 px a frame along the rival's
    // heading.
    cutsceneFlagA = 1;
    rival.speed = 1;
  }
  if (t == 104) {
    StartCameraPan(rival.x, rival.y);
    eventZoomMode = 1;
  }
  if (t == 130) ExplodeNear(rival, 20, -1);
  if (t == 138) ExplodeNear(rival, 20, 3);
  if (t == 146) ExplodeNear(rival, 40, -3);
  if (t == 154) ExplodeNear(rival, 50, 1);
  if (t == 174) rival.heading = -0.72;
  if (t >= 175 && t <= 203) {
    // The aim closes a quarter of the remaining gap each frame, for 29 frames.
    rival.aimAngle += AngleDifference(rival.aimAngle, rival.heading) * 0.25;
  }
  if (t == 204) rival.speed = 6;
  // Flag 2 switches the pan to a fixed 6 px a frame along -0.72.
  if (t == 224) cutsceneFlagA = 2;
  if (t == 234) eventZoomMode = -2;
  if (t > 234) {
    DecaySlashTrails();
    SpawnSlashTrail(TruncToInt(rival.x), TruncToInt(rival.y), rival.heading, -rival.heading);
  }
  if (t == 270) rival.heading += 0.77;
  // 20 frames of -0.04 turn the rival by -0.8 in all.
  if (t >= 290 && t <= 309) rival.heading -= 0.04;
  if (t == 297) PlayEventExplosion(rival.x, rival.y, 0);
  if (t == 320) {
    rival.heading = -1.49;
    // Here flag 2 becomes 3, which slows the pan to 5 px a frame.
    cutsceneFlagA = static_cast<int8_t>(cutsceneFlagA + 1);
  }
  // 77 frames of +0.01 add 0.77 in all. The window at 431..509 later removes 0.395 over 79 frames.
  if (t >= 340 && t <= 416) rival.heading += 0.01;
  if (t == 362) PlayEventExplosion(rival.x, rival.y, 0);
  if (t == 420) rival.heading = -0.32;
  if (t >= 431 && t <= 509) rival.heading -= 0.005;
}

void UpdateMaskDefeat(double& panX, double& panY) {
  Unit& rival = U(0);
  ShieldState* shield = ShieldOf(rival);
  if (rival.shieldIndex >= 0) TickShieldBlinkFrame(rival.shieldIndex);
  cutsceneTimerA += 1;
  // The rival hangs at 170 until the second line lets it go.
  if (cutscenePhase != 0 || cutsceneTimerB < 170) cutsceneTimerB += 1;
  MoveAlong(rival, rival.speed, rival.heading);
  // The fast images are used above speed 2, the slow ones at or below it.
  rival.kindParam = rival.speed > 2 ? rivalFastImages[Pose()] : rivalSlowImages[Pose()];
  if (cutsceneFlagA != 0) {
    // Once any flag is set, smoke puffs rise every third frame.
    if (cutsceneTimerA % 3 == 0) SpawnSmokePuffOfKind(rival.x, rival.y, 0, 1);
    if (cutsceneFlagA == 1) {
      panX += std::cos(rival.heading);
      panY += std::sin(rival.heading);
    } else if (cutsceneFlagA == 2) {
      panX += 6 * std::cos(-0.72);
      panY += 6 * std::sin(-0.72);
    } else if (cutsceneFlagA == 3) {
      panX += 5 * std::cos(-0.72);
      panY += 5 * std::sin(-0.72);
    }
  }
  // The timer resets after reaching 41, so every 41 frames debris is thrown to the other side.
  // With spread 50, side 1 gives 1.5 - π/2 ≈ -0.07, and side -1 gives about -3.07.
  if (cutsceneTimerA > 40) {
    cutsceneTimerA = 0;
    cutsceneFlagB = cutsceneFlagB != 0 ? 0 : 1;
    double side = cutsceneFlagB != 0 ? 1.0 : -1.0;
    int spread = kit::GetRandom(200);
    SpawnBurningDebris(30, rival.x, rival.y, side * (spread * 0.01 + 1) - kPi / 2);
  }
  UpdateEffects();
  RunMaskDefeatTimeline(rival, shield);
}

void EndMaskDefeat() {
  // The coin ring is given only when stagePhase2 is set and the difficulty class is not 0.
  if (stagePhase2 != 0 && GetDifficultyClass() != 0) {
    SpawnCoinRing(27, 1, playerX, playerY - 100);
  }
  ClearUnit(0);
  ClearMarkers();
  // The count stops at 0 instead of wrapping.
  if (targetsLeft > 0) targetsLeft = static_cast<uint8_t>(targetsLeft - 1);
  ResetShieldUnits();
  CheckStageClear(-1, 1);
}

// Event 5: the cocoon's guardian.
void SetUpGuardian() {
  MuteMissileAlert();
  RefillShield();
  ResetEffects(0);
  playerX = 8950;
  playerY = 8600;
  // The shield takes the owner's facing before playerAngle is zeroed, so it keeps the angle the
  // player had.
  shieldUnits[0].ownerX = playerX;
  shieldUnits[0].ownerY = playerY;
  shieldUnits[0].ownerFacing = playerAngle;
  playerAngle = 0;
  ResetMelee();
  ParkShieldAtOnce();
  ResetEnemyWeapons();
  ResetMissiles(0);
  U(0).visible = 1;
  // UpdateGuardian sees a hit when life drops under 1000, so it takes a loss of at least 2.
  U(1).life = 1001;
  zoomOutFrames = 0;
  StartCameraPan(9000, 9600);
  DespawnEnemies();
}

void StepGuardianPhase(double& panX, double& panY) {
  Unit& egg = U(0);
  Unit& rival = U(1);
  switch (cutscenePhase) {
    case 0:
      // Once the pan is done, the camera rises 1 px a frame while above 9000, and 2 px a frame
      // below 9400.
      if (cameraPanFrames == 0 && cameraY > 9000) {
        cameraY -= 1;
        if (cameraY < 9400) cameraY -= 1;
      }
      break;
    case 1:
      rival.x = 9500;
      rival.y = 8300;
      rival.visible = 1;
      rival.alive = 1;
      rival.speed = 7;
      // The heading lies along the line between (9200, 8600) and (9500, 8300).
      rival.heading = AngleBetween(9200, 8600, 9500, 8300);
      rival.aimAngle = rival.heading;
      cutscenePhase = 2;
      stagePhase3 = 1;
      break;
    case 2:
      MoveAlong(rival, rival.speed, rival.heading);
      // Past y 8500 the rival slows to 3 while the player slides 1 px west a frame. Past 8600 it
      // turns west and the zoom heads back to 1.0.
      if (rival.y > 8500) {
        stagePhase3 = 0;
        rival.speed = 3;
        playerX -= 1;
        egg.heading = -0.5;
      }
      if (rival.y > 8600) {
        cutscenePhase = 3;
        rival.heading = kPi;
        eventZoomMode = 1;
      }
      break;
    case 3:
      // From -0.5, the egg reaches 0 in 20 frames.
      egg.heading += 0.025;
      if (egg.heading >= 0) {
        egg.heading = 0;
        cutscenePhase = 4;
      }
      break;
    case 5:
      StartCameraPan(rival.x, rival.y);
      cutscenePhase = 6;
      break;
    case 6:
      if (cameraPanFrames == 0) {
        cutsceneTimerA += 1;
        // After the pan, the rival moves 1 px a frame until the timer passes 32, then 2, and a new
        // pan starts once the timer passes 62.
        MoveAlong(rival, cutsceneTimerA > 32 ? 2 : 1, -1.4);
        if (cutsceneTimerA > 62) {
          StartCameraPan(rival.x, rival.y);
          cutscenePhase = 7;
          cutsceneTimerA = 0;
        }
      }
      break;
    case 7:
    case 8:
      if (cutsceneTimerA < 100) cutsceneTimerA += 1;
      MoveAlong(rival, 4, -1.4);
      // In phase 7 the camera moves with the rival at 4 px a frame; in phase 8 it stays put and
      // lets the rival leave.
      if (cutscenePhase == 7) {
        panX += 4 * std::cos(-1.4);
        panY += 4 * std::sin(-1.4);
      }
      for (int i = 2; i < kUnitCount; ++i) {
        Unit& u = U(i);
        u.timer += 1;
        // Units from slot 2 on cycle their timers through 0..110.
        if (u.timer > 110) u.timer = 0;
      }
      break;
    default: break;  // 4 waits for the conversation
  }
}

void UpdateGuardian(double& panX, double& panY) {
  Unit& rival = U(1);
  // The shield bash is held down on every frame of this event.
  actionKeys.shieldBash = 1;
  PushShieldHistory();
  UpdateMelee();
  UpdateEffects();
  SetRivalSprite(1, eventFrameCycle / 4, stagePhase3, cutsceneFlagA == 0 ? 1 : 0);
  AnimateRivalSpin();
  // The aim closes 10% of the gap to the heading each frame.
  rival.aimAngle += (rival.heading - rival.aimAngle) * 0.1;
  if (cutsceneFlagA == 0 && rival.life < 1000) {
    // The player's shield has hit the red rival.
    cutsceneFlagA = 1;
    PlayUnitDeathEffects(1, rival.x, rival.y, kPi);
    // The pan target is taken before the rival is moved far away, so the camera goes to where it
    // was hit.
    StartCameraPan(rival.x, rival.y);
    rival.x = 500000;
  }
  StepGuardianPhase(panX, panY);
  int8_t shield = shieldUnitStates[0];
  // The rival stops while the shield unit is thrown or in state 1 or 2.
  if (shield == kShieldThrown || shield == 1 || shield == 2) rival.speed = 0;
}

void EndGuardian() {
  ResetEnemyWeapons();
  ResetEffects(0);
  knockbackVelX = 0;
  knockbackVelY = 0;
  cameraX = 8800;
  cameraY = 8600;
  objectiveType = 1;
  EffectSlot& banner = effects[kObjectiveBannerSlot];
  // These are the slot types that DrawEffects checks after its loop, so the banner and the defend
  // bar show from the next frame.
  banner.type = 36;
  banner.timer = 0;
  banner.sprite = 1;
  EffectSlot& bar = effects[kDefendBarSlot];
  bar.type = 35;
  bar.frame = 150;
  backgroundOffsetX = 0;
  knockbackFrames = 0;
  viewZoom = 1.0;
  playerScreenX = 400;
  playerScreenY = 300;
  StartTimeLimit(300);
  clockRunning = 1;
  DespawnEnemies();
  SetUpDefendPhase();
  U(1).alive = 0;
  U(0).life = static_cast<int16_t>(TruncToInt(U(0).vx + 5000));
}

// Event 51: the red rival's flight.
void SetUpFlight() {
  Unit& rival = U(1);
  rival.x = 15500;
  rival.y = 3800;
  rival.alive = 1;
  rival.turnRate = 0;
  rival.visible = 1;
  rival.heading = 3.0;
  rival.aimAngle = 3.0;
  rival.speed = 6;
  MuteMissileAlert();
  StartCameraPan(rival.x + 200, rival.y + 100);
}

void UpdateFlight(double& panX, double& panY) {
  Unit& rival = U(1);
  // The rival moves a fixed 4 px a frame, but the camera pans by rival.speed. That speed falls
  // from 6 by 0.0333 over frames 61..119, to about 4.03, so the camera first outruns the rival. At
  // 120 the pan re-centres on it.
  MoveAlong(rival, 4, 3.0);
  TickShieldBlinkFrame(0);
  rival.kindParam = rivalFastImages[Pose()];
  if (cutsceneTimerA < 124) cutsceneTimerA += 1;
  if (cutsceneTimerA >= 61 && cutsceneTimerA <= 119) rival.speed -= 0.0333;
  if (cutsceneTimerA == 120) {
    rival.speed = 4;
    StartCameraPan(rival.x, rival.y);
  }
  panX += rival.speed * std::cos(3.0);
  panY += rival.speed * std::sin(3.0);
}

void EndFlight() {
  Unit& rival = U(1);
  rival.timer = 0;
  // The rival waits 2000 px east of the player.
  rival.x = playerX + 2000;
  rival.y = playerY;
  rival.formationSlot = 0;
  rival.speed = 4;
  U(0).state = 1;  // the egg starts to rise
}

// Event 6: the duel rival arrives through the rain.
void SetUpDuelArrival() {
  MuteMissileAlert();
  ResetEffects(0);
  ResetEnemyWeapons();
  zoomOutFrames = 0;
  // The stage is reset and the duel set up before the rival's position is overridden.
  ResetStage(0, 0);
  SetupRivalDuel(8000, 13000);
  Unit& rival = U(1);
  rival.x = 12000;
  rival.y = 14000;
  playerScreenX = 350;
  rival.heading = -2.8;
  rival.aimAngle = -2.8;
  StartCameraPan(11500, 13600);
}

void UpdateDuelArrival(double& panX, double& panY) {
  Unit& rival = U(1);
  cutsceneTimerA += 1;
  // Timer A wraps over 0..124 and timer B over 0..184; each restarts a cloud's sweep in
  // DrawDuelArrival.
  if (cutsceneTimerA > 124) cutsceneTimerA = 0;
  cutsceneTimerB += 1;
  if (cutsceneTimerB > 184) cutsceneTimerB = 0;
  PushShieldHistory();
  UpdateMelee();
  UpdateEffects();
  rival.kindParam = rivalFastImages[Pose()];
  AnimateRivalSpin();
  rival.vx = 6 * std::cos(rival.heading);
  rival.vy = 6 * std::sin(rival.heading);
  rival.x += rival.vx;
  rival.y += rival.vy;
  SpawnSlashTrail(TruncToInt(rival.x), TruncToInt(rival.y), rival.heading, -rival.heading);
  // The camera moves by the same 6 px step as the rival, so the rival stays still on screen while
  // the clouds sweep past.
  panX += rival.vx;
  panY += rival.vy;
  if (cutscenePhase == 1) {
    // Phase 1 is set from outside; this pans once and moves the phase on to 2.
    StartCameraPan(rival.x - 100, rival.y);
    cutscenePhase = 2;
  }
}

void DrawDuelArrival(double camLeft, double camTop) {
  const Unit& rival = U(1);
  DrawUnits(0, camLeft, camTop);
  DrawSlashTrails(camLeft, camTop);
  DrawMelee(camLeft, camTop);
  DrawEffects(camLeft, camTop);
  double a = 1.4 * cutsceneTimerA;
  double b = 1.4 * cutsceneTimerB;
  // With vx = 6·cos(-2.8) ≈ -5.65 and timer A at 50 (a = 70), this cloud sits near x 495, and it
  // moves east as the timer grows.
  DrawCloudImage(TruncToInt(100 - a * rival.vx), TruncToInt(-200 - a * rival.vy), 1.0);
  DrawCloudImage(TruncToInt(-200 - b * rival.vx), TruncToInt(400 - b * rival.vy), 1.5);
  DrawStage6Rain();
}

}  // namespace

void SetUpEvent(int id) {
  switch (id) {
    case 1: SetUpFrigates(); break;
    case 2: SetUpAmbush(); break;
    case 21: SetUpMaskDefeat(); break;
    case 5: SetUpGuardian(); break;
    case 51: SetUpFlight(); break;
    case 6: SetUpDuelArrival(); break;
    default: break;  // no actors
  }
}

void UpdateEvent(int id, double& panX, double& panY) {
  switch (id) {
    case 1: UpdateFrigates(panX); break;
    case 2: UpdateAmbush(panX, panY); break;
    case 21: UpdateMaskDefeat(panX, panY); break;
    case 5: UpdateGuardian(panX, panY); break;
    case 51: UpdateFlight(panX, panY); break;
    case 6: UpdateDuelArrival(panX, panY); break;
    default: break;
  }
}

void DrawEvent(int id, double camLeft, double camTop) {
  switch (id) {
    case 1: DrawUnits(0, camLeft, camTop); break;
    case 2:
      DrawSmokePuffs(camLeft, camTop);
      DrawEnemyMissiles(camLeft, camTop);
      DrawScriptedMissileMarker(eventFrameCycle);
      DrawUnits(0, camLeft, camTop);
      break;
    case 21:
      DrawUnits(0, camLeft, camTop);
      DrawEffects(camLeft, camTop);
      DrawSlashTrails(camLeft, camTop);
      break;
    case 5:
      DrawUnits(0, camLeft, camTop);
      DrawPlayerAt(eventFrameCycle / 4, camLeft, camTop, U(0).heading);
      DrawSlashTrails(camLeft, camTop);
      DrawMelee(camLeft, camTop);
      DrawEffects(camLeft, camTop);
      break;
    case 51: {
      Unit& rival = U(1);
      // The rival's screen position is stored on the unit before DrawRival(1) is called.
      rival.screenX = TruncToInt(rival.x - camLeft);
      rival.screenY = TruncToInt(rival.y - camTop);
      DrawRival(1);
      break;
    }
    case 6: DrawDuelArrival(camLeft, camTop); break;
    default: break;
  }
}

void EndEvent(int id) {
  switch (id) {
    case 1: EndFrigates(); break;
    case 2: EndAmbush(); break;
    case 21: EndMaskDefeat(); break;
    case 5: EndGuardian(); break;
    case 51: EndFlight(); break;
    // Event 6 clears both actor slots and ends the stage at once.
    case 6:
      ClearUnit(0);
      ClearUnit(1);
      ForceStageClear();
      break;
    default: break;  // no end action
  }
}

}  // namespace game
