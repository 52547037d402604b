/*
 * Runs the player's machine each frame and draws it, all through globals shared with the aim,
 * missile, sword and shield code. InitPlayerForStage copies the pilot's tuning row into the live
 * tuning globals, resets motion and lock state, and loads images only when first is nonzero.
 * UpdatePlayerMovement turns the machine toward the reticle and moves its screen sprite within a
 * radius of the screen centre. It then calls UpdateScrollVelocity, which in turn calls
 * UpdateRollTurn, ApplyKnockback and CheckOutOfArea, to turn that sprite offset into a world
 * position. SelectPlayerSpriteFrame then picks the frame group, and DrawPlayer draws either that
 * sheet frame or the layered body.
 */
#include "player/machine.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "enemies/fighters.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/input.h"
#include "frame/play_scene.h"
#include "kit/graphics.h"
#include "player/aim.h"
#include "player/guns.h"
#include "player/missiles.h"
#include "player/shield_units.h"
#include "player/sword.h"
#include "world/camera.h"
#include "world/hud.h"
#include "world/particles.h"
#include "world/stage.h"
#include "world/stage_pause.h"
#include "world/vitals.h"

namespace game {

// Rows follow the field order of PlayerTuning and are picked by character == 1 ? 1 : 0. Row 0
// holds the same values the tuning globals below start with and that ResetMachineGlobals restores.
const std::array<PlayerTuning, 2> playerTunings{{
    {10, 300, 60, 0.16, 6, 4, 4.0, 0.1, 0.75, 0.54, 50, 18, 1.0},
    {20, 161, 30, 0.2, 5, 6, 4.1, 0.2, 0.86375, 0.6, 40, 28, 1.25},
}};

uint8_t boostHoldFrames = 10;
int32_t zoomSpeedLimit = 300;
uint8_t zoomSpeedThreshold = 60;
double reticleFollow = 0.16;
int32_t rollStartSpeed = 6;
uint8_t farSpeedClass = 4;
double cruiseSpeed = 4.0;
double boostSpeedStep = 0.1;
double zoomOutLimit = 0.75;
double rollTurnStep = 0.54;
uint8_t radarScale = 50;
uint8_t radarRefreshPeriod = 18;
double zoneRadarScale = 1.0;

double playerX = 0.0;
double playerY = 0.0;
// The exact x carries +0.5, so subtracting 0.5 and truncating gives the integer: 460.5 gives 460.
int32_t playerScreenX = 460;
int32_t playerScreenY = 300;
double playerScreenExactX = 460.5;
double playerScreenExactY = 300.0;
double playerAngle = 0.0;
double playerPrevX = 0.0;
double playerPrevY = 0.0;
double playerPrevAngle = 0.0;
double playerMotionX = 0.0;
double playerMotionY = 0.0;
double playerLeadX = 0.0;
double playerLeadY = 0.0;
double driftAngle = 0.0;
double scrollVelX = 0.0;
double scrollVelY = 0.0;
double scrollSpeed = 0.0;
double turnRate = 0.0;
double knockbackVelX = 0.0;
double knockbackVelY = 0.0;
uint8_t knockbackFrames = 0;

// After StartDash, boostLevel counts down to 0 once boostHoldCounter has run out, and it widens
// the sprite's offset limit and adds to the cruise speed.
uint8_t boostLevel = 0;
uint8_t boostHoldCounter = 0;
uint8_t boostDecayToggle = 0;
uint8_t dashTimer = 0;
int32_t rollTimer = 0;
int32_t rollRamp = 0;
uint8_t aimMode = 0;

int16_t speedCount = 0;
double zoomCopy = 1.0;
uint8_t zoomOutFrames = 0;
uint8_t idleFrames = 0;
uint8_t playerIdle = 0;
uint8_t outOfAreaFrames = 0;

uint8_t playerMoving = 0;
uint8_t playerVisible = 0;

int8_t playerSide = -1;
uint8_t turnAroundFrames = 0;
int32_t flipTick = 0;
int8_t poseFrame = -1;
double wakeSpreadAngle = 2.0;
int32_t boosterCounter = 0;
int32_t boosterFrame = 0;
uint8_t playerFrameGroup = 0;
int32_t playerSpriteFrame = -1;
double playerLean = 0.0;
uint8_t reticleLineAlpha = 0;

std::array<int, 3> dashFrames{-1, -1, -1};
std::array<int, 5> swing1Frames{-1, -1, -1, -1, -1};
std::array<int, 5> swing2Frames{-1, -1, -1, -1, -1};
std::array<int, 8> rollFrames{-1, -1, -1, -1, -1, -1, -1, -1};
std::array<int, 3> standBodyImages{-1, -1, -1};
std::array<int, 4> legImages{-1, -1, -1, -1};
std::array<int, 3> holdBodyImages{-1, -1, -1};
std::array<int, 3> mantleImages{-1, -1, -1};
std::array<int, 6> playerBackDashImages{-1, -1, -1, -1, -1, -1};
std::array<int, 8> boosterImages{-1, -1, -1, -1, -1, -1, -1, -1};
std::array<int, 2> swordRangeImages{-1, -1};
std::array<int, 2> swordRangeGlowImages{-1, -1};

namespace {

template <size_t N>
void DeleteImages(std::array<int, N>& images) {
  // Each slot is set back to -1 after deletion, so the array reads as unloaded until the next load
  // fills it.
  for (int& image : images) {
    kit::DeleteImage(image);
    image = -1;
  }
}

template <size_t N>
void LoadSheet(const char* path, int total, int perRow, int rows, std::array<int, N>& out) {
  // Every sheet here uses 90×90 tiles, and N must be at least total because the loader writes
  // total handles into out. The roll sheet, for example, has 8 tiles in 4 per row and 2 rows.
  kit::LoadImageTiles(path, total, perRow, rows, 90, 90, out.data());
}

// An image of a frame array, or none when the frame lies outside it.
template <size_t N>
int FrameOf(const std::array<int, N>& images, int frame) {
  // Negative frames such as poseFrame's -1, and frames past the end, yield no image instead of
  // reading out of bounds.
  if (frame < 0 || static_cast<size_t>(frame) >= N) return -1;
  return images[static_cast<size_t>(frame)];
}

// The hold of the sprite begins: the lock marker goes 100 px ahead of the machine and the lock
// lines show.
void BeginHold() {
  // The marker is placed only when the hold starts from free flight. While aimMode is already 1 it
  // stays where the aim code left it. Facing 0 from x 460 puts it at 560.
  if (aimMode == 0) {
    lockMarkerX = TruncToInt(playerScreenX + 100.0 * std::cos(playerAngle));
    lockMarkerY = TruncToInt(playerScreenY + 100.0 * std::sin(playerAngle));
  }
  lockLineShown = 1;
}

void ResetPlayerMotion() {
  playerPrevX = playerPrevY = playerPrevAngle = 0.0;
  playerMotionX = playerMotionY = 0.0;
  playerLeadX = playerLeadY = 0.0;
  turnRate = 0.0;
  lockTargetX = lockTargetY = 0.0;
  lockTargetMotionX = lockTargetMotionY = 0.0;
  lockTargetLeadX = lockTargetLeadY = 0.0;
}

void ApplyTuning(const PlayerTuning& t) {
  boostHoldFrames = t.boostHoldFrames;
  zoomSpeedLimit = t.zoomSpeedLimit;
  zoomSpeedThreshold = t.zoomSpeedThreshold;
  reticleFollow = t.reticleFollow;
  rollStartSpeed = t.rollStartSpeed;
  farSpeedClass = t.farSpeedClass;
  cruiseSpeed = t.cruiseSpeed;
  boostSpeedStep = t.boostSpeedStep;
  zoomOutLimit = t.zoomOutLimit;
  rollTurnStep = t.rollTurnStep;
  radarScale = t.radarScale;
  radarRefreshPeriod = t.radarRefreshPeriod;
  zoneRadarScale = t.zoneRadarScale;
}

}  // namespace

// A nonzero first also loads the missile parameters and all images. Later calls only reset state,
// and any character other than 1 gets tuning row 0.
void InitPlayerForStage(int first) {
  ResetPlayerMotion();
  shieldUnits[0].kind = character;
  ApplyTuning(playerTunings[character == 1 ? 1 : 0]);
  if (first) SetMissileParams(character);

  viewZoom = zoomCopy = 1.0;
  flipTick = 0;
  wakeSpreadAngle = 2.0;
  playerSide = -1;
  turnAroundFrames = 0;
  missileLaunchTimer = 0;
  boosterCounter = 0;
  playerAngle = 0.0;
  meleeState = 0;
  shieldUnitStates[0] = 0;
  playerScreenExactX = 460.5;
  playerScreenExactY = 300.0;
  playerScreenX = 460;
  playerScreenY = 300;
  // The reticle starts 100 px right of the sprite, so the first atan2 gives a facing of 0.
  reticleX = 560;
  reticleY = 300;
  reticleSpin = 0;
  playerLean = 0.0;
  rollTimer = rollRamp = 0;
  dashTimer = 0;
  poseFrame = -1;
  driftAngle = 0.0;
  speedCount = 0;
  scrollSpeed = 0.0;
  idleFrames = playerIdle = swingTick = 0;
  boostLevel = boostHoldCounter = boostDecayToggle = 0;

  if (first) {
    kit::LoadImageTiles("RES\\sys\\target_re4.png", 2, 2, 1, 4, 42, reticleArcImages.data());
    kit::LoadImageTiles("RES\\gra\\player\\Booster_bis.png", 8, 2, 4, 150, 120,
                        boosterImages.data());
    LoadPlayerSprites(character);
    kit::LoadImageTiles("RES\\sys\\SWDrange.png", 2, 2, 1, 160, 160, swordRangeImages.data());
    kit::LoadImageTiles("RES\\sys\\SWDrangeGlow.png", 2, 2, 1, 200, 200,
                        swordRangeGlowImages.data());
  }

  ClearMissileLocks();
  lockMarkerX = 400;
  lockMarkerY = 300;
  lockTime = 0;
  lockLineShown = 0;
  aimMode = 0;
  lockLineFade = 0;
  lockedUnit = -1;
}

// Only the dash, swing, roll and hold-body arrays are deleted first. The other arrays are
// overwritten by the new loads.
void LoadPlayerSprites(int pilot) {
  DeleteImages(dashFrames);
  DeleteImages(swing1Frames);
  DeleteImages(swing2Frames);
  DeleteImages(rollFrames);
  DeleteImages(holdBodyImages);

  std::array<int, 3> cells{-1, -1, -1};
  // Both pilots load the shared back-dash strip: slots 3..5 hold Ls_dash and slots 0..2 hold
  // Ls_senaka.
  kit::LoadImageTiles("RES\\gra\\player\\Ls_dash.png", 3, 3, 1, 90, 90, cells.data());
  std::copy(cells.begin(), cells.end(), playerBackDashImages.begin() + 3);
  kit::LoadImageTiles("RES\\gra\\player\\Ls_senaka.png", 3, 3, 1, 90, 90, cells.data());
  std::copy(cells.begin(), cells.end(), playerBackDashImages.begin());

  if (pilot == 1) {
    LoadSheet("RES\\gra\\player\\Li_dash.png", 3, 3, 1, dashFrames);
    LoadSheet("RES\\gra\\player\\Li_blade01.png", 5, 5, 1, swing1Frames);
    LoadSheet("RES\\gra\\player\\Li_blade02.png", 5, 5, 1, swing2Frames);
    LoadSheet("RES\\gra\\player\\Li_Roll.png", 8, 4, 2, rollFrames);
    LoadSheet("RES\\gra\\player\\Li_stand_body.png", 3, 3, 1, standBodyImages);
    // Only two leg tiles are loaded for this pilot, so slots 2 and 3 stay -1. The layered body for
    // character 1 uses only legs 0 and 1.
    legImages.fill(-1);
    kit::LoadImageTiles("RES\\gra\\player\\Li_stand_leg.png", 2, 2, 1, 90, 90, legImages.data());
    // For this pilot the hold body shares the stand body's handles rather than loading a sheet of
    // its own.
    holdBodyImages = standBodyImages;
    LoadSheet("RES\\gra\\player\\Li_stand_mant.png", 3, 3, 1, mantleImages);
  } else {
    // Pilot 0's dash frames reuse the Ls_dash handles just stored in slots 3..5. This pilot loads
    // no mantle.
    std::copy(playerBackDashImages.begin() + 3, playerBackDashImages.end(), dashFrames.begin());
    LoadSheet("RES\\gra\\player\\Ls_blade01.png", 5, 5, 1, swing1Frames);
    LoadSheet("RES\\gra\\player\\Ls_blade02.png", 5, 5, 1, swing2Frames);
    LoadSheet("RES\\gra\\player\\Ls_Roll.png", 8, 4, 2, rollFrames);
    LoadSheet("RES\\gra\\player\\R_stand_body.png", 3, 3, 1, standBodyImages);
    LoadSheet("RES\\gra\\player\\R_stand_leg.png", 4, 4, 1, legImages);
    LoadSheet("RES\\gra\\player\\Ls_hold_body.png", 3, 3, 1, holdBodyImages);
  }
}

void UpdatePlayerMovement() {
  // Without control the weapon keys are masked; before frame 260 rolling and aiming too.
  if (playActive == 0) {
    actionKeys.mainShot = 0;
    actionKeys.missile = 0;
    actionKeys.shieldShot = 0;
    actionKeys.shieldBash = 0;
    actionKeys.reload = 0;
    if (stageFrame < 260) {
      actionKeys.rollRight = 0;
      actionKeys.rollLeft = 0;
      actionKeys.aim = 0;
    }
  }

  // The reticle spin counts down one per frame and wraps from below -3141 back to 3142.
  reticleSpin -= 1;
  if (reticleSpin < -3141) reticleSpin = 3142;

  // Once the hold counter is spent, the toggle flips every frame and the level drops on every
  // second frame. After StartDash sets level 10 with the toggle at 1, the ten drops take 20
  // frames.
  if (boostLevel > 0) {
    if (boostHoldCounter > 0) {
      boostHoldCounter = static_cast<uint8_t>(boostHoldCounter - 1);
    } else {
      boostDecayToggle = boostDecayToggle == 0 ? 1 : 0;
      if (boostDecayToggle == 1) boostLevel = static_cast<uint8_t>(boostLevel - 1);
    }
  }

  // The previous values feed the lean, the turn rate and the per-frame motion computed later.
  playerPrevX = playerX;
  playerPrevY = playerY;
  playerPrevAngle = playerAngle;

  int dx = reticleX - playerScreenX;
  int dy = reticleY - playerScreenY;
  int m = 0;
  // With the reticle exactly on the sprite, the facing, sprite position and zoom keep last frame's
  // values, and m stays 0.
  if (dx != 0 || dy != 0) {
    playerAngle = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
    UpdatePlayerLean(playerAngle, playerPrevAngle);
    // This uses rollTimer before this frame's decrement. While held, the sprite's screen position
    // does not move and m stays 0.
    bool holdBranch = rollTimer > 1 || (actionKeys.aim != 0 && dashTimer == 0);
    if (holdBranch) {
      BeginHold();
    } else {
      aimMode = 0;
      int r = GetSpeedClass(dx, dy);
      // The offset is the sprite's displacement from the screen centre (400,300), pushed r px
      // along the facing. From 460.5 with facing 0 and r = 4, ox is 64.5.
      double ox = (playerScreenExactX - 400.0) + r * std::cos(playerAngle);
      double oy = (playerScreenExactY - 300.0) + r * std::sin(playerAngle);
      double length = 0.0;
      if (ox != 0.0 || oy != 0.0) {
        driftAngle = std::atan2(oy, ox);
        length = std::sqrt(ox * ox + oy * oy);
        m = static_cast<uint8_t>(TruncToInt(length));
      } else {
        driftAngle = 0.0;
        m = 0;
      }
      // The offset is clamped to a circle of radius 40 + boostLevel. Continuing the example, 64.5
      // > 40, so ox is scaled to 40 and m becomes 40. Inside the circle speedCount instead falls
      // by 4, floored at 0.
      int limit = 40 + boostLevel;
      if (m > limit) {
        ox = ox * limit / length;
        oy = oy * limit / length;
        m = limit;
      } else {
        speedCount = static_cast<int16_t>(std::max(0, speedCount - 4));
      }
      // A facing change of more than 0.06 rad in one frame lowers speedCount by 3, even below 0.
      if (std::fabs(AngleDifference(playerAngle, playerPrevAngle)) > 0.06) {
        // A long run of sharp turns at full offset holds the counter at its floor instead of
        // wrapping it round to the far zoom.
        speedCount = static_cast<int16_t>(std::max(-32768, speedCount - 3));
      }
      playerScreenExactX = 400.0 + ox;
      playerScreenExactY = 300.0 + oy;
      // Because of the 0.5 bias, an exact x of 440.0 gives an integer x of 439.
      playerScreenX = TruncToInt(playerScreenExactX - 0.5);
      playerScreenY = TruncToInt(playerScreenExactY - 0.5);
    }
    double zoom;
    // The zoom falls linearly by 1/960 per count above the threshold. With row 0, a count of 180
    // gives 1 - 120/960 = 0.875, and 300 reaches exactly 0.75, so the ramp meets zoomOutLimit
    // without a jump.
    if (speedCount < zoomSpeedThreshold) {
      zoom = 1.0;
    } else if (speedCount >= zoomSpeedLimit) {
      zoom = zoomOutLimit;
      if (!holdBranch) zoomOutFrames = 30;
    } else {
      zoom = 1.0 - (speedCount - zoomSpeedThreshold) * 0.0010416666;
    }
    viewZoom = zoomCopy = zoom;
  }

  bool recovery = false;
  // StartRoll sets 30, and the timer drops one per frame. At 10, the melee state, the blade flag
  // and the hold mark the roll's recovery.
  if (rollTimer > 0) {
    rollTimer -= 1;
    if (rollTimer == 10) {
      meleeState = -30;
      meleeFrame = 30;
      if (character == 0) shieldBladeUsed[0] = 0;
      BeginHold();
      recovery = true;
    }
  }
  // The hold is recomputed after the decrement. A roll that began this frame at 2 still skipped
  // the sprite move, but it leaves aimMode at 0.
  bool hold = rollTimer > 1 || (actionKeys.aim != 0 && dashTimer == 0) || recovery;
  aimMode = hold ? 1 : 0;

  // m is 0 whenever the sprite was held or the reticle sat on it.
  UpdateScrollVelocity(m, hold ? 1 : 0);

  // The value is not wrapped into ±π.
  turnRate = (playerAngle - playerPrevAngle) * 5.0 + driftAngle;

  // At the offset limit's floor of 40, the counter jumps from negative to 4 and counts down to 0.
  // Below 40 it counts down to -5. SelectBoosterFrame maps these values to flame frames.
  if (m >= 40) {
    if (boosterCounter < 0) {
      boosterCounter = 4;
    } else if (boosterCounter > 0) {
      boosterCounter -= 1;
    }
  } else if (boosterCounter > -5) {
    boosterCounter -= 1;
  }
}

int GetSpeedClass(int dx, int dy) {
  // A dash forces the largest push. Otherwise the squared reticle distance picks the class: over
  // 100 px gives farSpeedClass, over 50 px gives 2, over 30 px gives 1. For example, dx 60 and dy
  // 0 give 3600, so class 2.
  if (dashTimer != 0) return 8;
  int d = dx * dx + dy * dy;
  if (d > 10000) return farSpeedClass;
  if (d > 2500) return 2;
  if (d > 900) return 1;
  return 0;
}

void UpdatePlayerLean(double angle, double previous) {
  double d = AngleDifference(angle, previous);
  // A turn of more than 0.05 rad per frame leans 0.02 against the turn. Otherwise the lean eases
  // by 0.01 toward 0 without crossing it.
  if (d > 0.05) {
    playerLean -= 0.02;
  } else if (d < -0.05) {
    playerLean += 0.02;
  } else if (playerLean > 0.0) {
    playerLean = std::max(0.0, playerLean - 0.01);
  } else if (playerLean < 0.0) {
    playerLean = std::min(0.0, playerLean + 0.01);
  }
  playerLean = std::clamp(playerLean, -1.5, 1.5);
}

void UpdateScrollVelocity(int m, int hold) {
  // While held, velocity is not recomputed, so last frame's scroll velocity carries over. The idle
  // count only keeps running if it was already counting.
  if (hold) {
    if (idleFrames != 0) idleFrames = static_cast<uint8_t>(idleFrames + 1);
  } else {
    double base;
    if (m < 40) {
      idleFrames = static_cast<uint8_t>(idleFrames + 1);
      // Below 40 the base speed steps: 20..39 gives 2, 4..19 gives 1, and under 4 gives 0. At 40
      // or more, row 0 with boost 10 gives 4.0 + 1.0, which truncates to 5.
      base = m >= 20 ? 2.0 : (m >= 4 ? 1.0 : 0.0);
    } else {
      base = cruiseSpeed + boostLevel * boostSpeedStep;
      idleFrames = 0;
      playerIdle = 0;
    }
    // Starting a roll replaces the base with rollStartSpeed. Zooming out adds speed: a zoom of
    // 0.75 adds 3.
    int speed = UpdateRollTurn(TruncToInt(base));
    double e = speed + (1.0 - zoomCopy) * 12.0;
    scrollVelX = e * std::cos(driftAngle);
    scrollVelY = e * std::sin(driftAngle);
    scrollSpeed = e;
  }
  // After 61 frames in a row under offset 40, the count is capped and the machine counts as idle.
  // It clears only at offset 40 or more, or at stage start.
  if (idleFrames > 60) {
    idleFrames = 60;
    playerIdle = 1;
  }
  // On the recovery frame of a roll, the scroll velocity carried over from the held frames is cut
  // to 55%.
  if (rollTimer == 10) {
    scrollVelX *= 0.55;
    scrollVelY *= 0.55;
    scrollSpeed *= 0.55;
  }
  ApplyKnockback();
  // The world position is the sprite's screen position mapped through the camera, measured from
  // the screen centre, plus this frame's scroll step. The lead point extrapolates one frame ahead.
  playerX = playerScreenX + cameraX - 400.0 + scrollVelX;
  playerY = playerScreenY + cameraY - 300.0 + scrollVelY;
  shieldUnits[0].ownerX = playerX;
  shieldUnits[0].ownerY = playerY;
  shieldUnits[0].ownerFacing = playerAngle;
  CheckOutOfArea(playerX, playerY);
  playerMotionX = playerX - playerPrevX;
  playerMotionY = playerY - playerPrevY;
  playerLeadX = playerX + playerMotionX;
  playerLeadY = playerY + playerMotionY;
}

int UpdateRollTurn(int speed) {
  uint8_t r = actionKeys.rollRight;
  uint8_t l = actionKeys.rollLeft;
  // A roll fires when one roll key reads 2 while the other reads 1. It kicks the drift by
  // rollTurnStep, and StartRoll clears the ramp.
  if (r == 2 && l == 1) {
    driftAngle += rollTurnStep;
    speed = StartRoll();
  } else if (l == 2 && r == 1) {
    driftAngle -= rollTurnStep;
    speed = StartRoll();
  } else if (r != 0) {
    rollRamp = std::min(30, rollRamp + 1);
  } else if (l != 0) {
    rollRamp = std::max(-30, rollRamp - 1);
  } else if (rollRamp != 0) {
    // The ramp runs back by 2 while the result stays above 10 in size, then by 1.
    int magnitude = std::abs(rollRamp);
    // For example, a ramp of 13 gives magnitude - 2 = 11 > 10, so it steps by 2 to 11. A ramp of
    // 12 gives 10, so it steps by 1.
    int step = magnitude - 2 > 10 ? 2 : 1;
    rollRamp += rollRamp > 0 ? -step : step;
  }
  // At the full ramp of ±30, the drift turns by the whole rollTurnStep each frame. At 15 it turns
  // by half.
  if (rollRamp != 0) driftAngle += rollRamp * rollTurnStep / 30.0;
  return speed;
}

int StartRoll() {
  // A roll costs 1700 magic, or 340 while a missile launch runs. It is floored at 0, so the roll
  // starts even when magic is short.
  int cost = missileLaunchTimer != 0 ? TruncToInt(1700 * 0.2) : 1700;
  magic = std::max(0, magic - cost);
  CancelShieldThrow();
  rollTimer = 30;
  invulnerableTicks = 3;
  boosterCounter = 4;
  rollRamp = 0;
  return rollStartSpeed;
}

int PayDashMagic() {
  // During a roll or a missile launch a dash always succeeds for 200 magic. Otherwise it needs
  // 1000, and a 0 result leaves magic untouched.
  if (rollTimer != 0 || missileLaunchTimer != 0) {
    magic = std::max(0, magic - 200);
    return 1;
  }
  if (magic >= 1000) {
    magic -= 1000;
    return 1;
  }
  return 0;
}

double StartDash() {
  // The dash cancels any roll. Boost goes to 10, held for the tuning's hold frames. The toggle
  // starts at 1, so the first decay frame flips it without a drop.
  dashTimer = 20;
  rollTimer = 0;
  if (shieldParked[0]) invulnerableTicks = 2;
  aimMode = 0;
  rollRamp = 0;
  boosterCounter = 4;
  boostLevel = 10;
  boostHoldCounter = boostHoldFrames;
  boostDecayToggle = 1;
  // The fragments spawn opposite the returned angle, at a + π.
  double a = AngleBetween(mouseX, mouseY, playerScreenX, playerScreenY);
  SpawnFragmentPair(playerX, playerY, a + 3.1415926);
  return a;
}

void StartKnockback(double strength, int frames, double angle) {
  // The frame count is narrowed to uint8. Strength 50 gives 5 px per frame along the angle.
  knockbackFrames = static_cast<uint8_t>(frames);
  knockbackVelX = strength * 0.1 * std::cos(angle);
  knockbackVelY = strength * 0.1 * std::sin(angle);
}

void ApplyKnockback() {
  if (knockbackFrames == 0) return;
  // With 30 frames, the counter reads 29..20 at full speed, then decays by 0.8 per frame for 19
  // frames. At 0 the velocity is zeroed before adding, so the last frame adds nothing.
  knockbackFrames = static_cast<uint8_t>(knockbackFrames - 1);
  if (knockbackFrames < 20) {
    knockbackVelX *= 0.8;
    knockbackVelY *= 0.8;
  }
  if (knockbackFrames == 0) {
    knockbackVelX = 0.0;
    knockbackVelY = 0.0;
  }
  scrollVelX += knockbackVelX;
  scrollVelY += knockbackVelY;
}

void CheckOutOfArea(double x, double y) {
  if (!playActive) return;
  const StageInfo& info = CurrentStageInfo();
  // The area is the stage rectangle from 0 to its width and height. Coming back inside resets the
  // count.
  bool outside = x < 0.0 || y < 0.0 || x > info.width || y > info.height;
  if (!outside) {
    outOfAreaFrames = 0;
    return;
  }
  outOfAreaFrames = static_cast<uint8_t>(outOfAreaFrames + 1);
  int n = outOfAreaFrames;
  // The damage goes through three stages by frames outside: 1..95, 96..177, and then more. The
  // counter is pinned at 180 so the uint8 never wraps.
  if (n <= 95) {
    DamagePlayerByAmount(tick6 % 2, 1);
  } else if (n <= 177) {
    DamagePlayerByAmount(1, 0);
  } else {
    outOfAreaFrames = 180;
    DamagePlayerByAmount(1, 2);
  }
}

int SelectBoosterFrame(int tick) {
  int n = boosterCounter;
  // Counter values 4 and 3 give frame 6; 2 and 1 give 7; -1 and -2 give 4; -3 and -4 give 5; below
  // -4 give 0. Only a counter of 0 cycles through 1..3 by tick.
  if (n > 2) return 6;
  if (n >= 1) return 7;
  if (n >= -2 && n <= -1) return 4;
  if (n >= -4 && n <= -3) return 5;
  if (n < -4) return 0;
  switch (tick % 3) {
    case 1: return 1;
    case 2: return 2;
    default: return 3;
  }
}

void UpdatePlayerFlip() {
  // The check only runs when meleeState is 0 or 88. Facing more than 2.3 rad off the right while
  // on side -1, or within 0.84 rad of it while on side 1, counts as facing away. After 120 such
  // frames in a row, the side flips and the flip animation starts.
  if (meleeState != 0 && meleeState != 88) return;
  bool away = (playerSide == -1 && std::fabs(playerAngle) > 2.3) ||
              (playerSide == 1 && std::fabs(playerAngle) < 0.84);
  if (away) {
    turnAroundFrames = static_cast<uint8_t>(turnAroundFrames + 1);
    if (turnAroundFrames == 120) {
      flipTick = 1;
      poseFrame = 0;
      playerSide = static_cast<int8_t>(-playerSide);
    }
  } else {
    turnAroundFrames = 0;
    wakeSpreadAngle = 2.0;
  }
}

int StepFlipFrame() {
  int t = flipTick;
  // flipTick starts at 1, so the sheet steps through frames 0..6 in 4-tick blocks. The wake spread
  // widens until tick 22 (about 4.28) and then drops back to 2.0. Tick 29 ends the flip and clears
  // poseFrame.
  wakeSpreadAngle = t < 23 ? 2.0 + t * 0.10377272727272727 : 2.0;
  flipTick += 1;
  if (t <= 4) return 0;
  if (t <= 8) return 1;
  if (t <= 12) return 2;
  if (t <= 16) return 3;
  if (t <= 20) return 4;
  if (t <= 24) return 5;
  if (t <= 28) return 6;
  turnAroundFrames = 0;
  flipTick = 0;
  poseFrame = -1;
  return 7;
}

int StepRollFrame() {
  // Frames 0..4 play twice over timer values 30..20 and 19..10, followed by 5 and 6. Value 29 also
  // flips the side and throws fragments behind the flame angle. Values 4 and below return 7.
  switch (rollTimer) {
    case 29:
      playerSide = static_cast<int8_t>(-playerSide);
      turnAroundFrames = 0;
      SpawnFragmentFan(playerX, playerY, turnRate + 3.1415926);
      return 0;
    case 30:
    case 28:
    case 19:
    case 18: return 0;
    case 27:
    case 26:
    case 17:
    case 16: return 1;
    case 25:
    case 24:
    case 15:
    case 14: return 2;
    case 23:
    case 22:
    case 13:
    case 12: return 3;
    case 21:
    case 20:
    case 11:
    case 10: return 4;
    case 9:
    case 8: return 5;
    case 7:
    case 6:
    case 5: return 6;
    default: turnAroundFrames = 0; return 7;
  }
}

int SelectPlayerSpriteFrame(int tick) {
  // Because boosterFrame is 0 only when boosterCounter is below -4, the layered body (group 0)
  // shows only after five frames under offset 40, with no swing, roll or flip running.
  boosterFrame = SelectBoosterFrame(tick);
  UpdatePlayerFlip();
  int group = 0;
  int frame = -1;
  switch (meleeState) {
    case 3:
    case 4:
      group = 12;
      // The first swing advances one pose each time tick6 matches swingTick, unless the pause menu
      // is open, and stops at 4.
      if (!pauseOpen && tick6 == swingTick)
        poseFrame = static_cast<int8_t>(std::min(poseFrame + 1, 4));
      frame = poseFrame;
      break;
    case 5:
    case 6:
      AdvancePoseFrame();
      group = 13;
      frame = poseFrame;
      break;
    default:
      if (rollTimer >= 1) {
        group = 9;
        frame = StepRollFrame();
      } else if (poseFrame >= 0) {
        group = 9;
        frame = StepFlipFrame();
      } else if (boosterFrame > 0) {
        group = 1;
        frame = tickPhase;
      }
      break;
  }
  // DrawPlayer reads this group to choose between a sheet frame and the layered body.
  playerFrameGroup = static_cast<uint8_t>(group);
  switch (group) {
    case 1: return FrameOf(dashFrames, frame);
    case 9: return FrameOf(rollFrames, frame);
    case 12: return FrameOf(swing1Frames, frame);
    case 13: return FrameOf(swing2Frames, frame);
    default: return -1;
  }
}

void DrawPlayerImage(int x, int y, int handle, int mirror, double scale, double angle) {
  int mx = ZoomMapX(x);
  int my = ZoomMapY(y);
  kit::DrawImageRotated(mx, my, scale * viewZoom, angle, handle, 1, mirror);
  // As a side effect, the mouse's distance to the drawn point sets the guide-line alpha. Over 120
  // gives 100, 20..120 gives d - 20, so the two ranges meet at 100, and under 20 gives 0.
  int d = TruncToInt(Distance(mouseX, mouseY, mx, my));
  if (d > 120) {
    reticleLineAlpha = 100;
  } else if (d >= 20) {
    reticleLineAlpha = static_cast<uint8_t>(d - 20);
  } else {
    reticleLineAlpha = 0;
  }
}

void DrawLayeredBody(int mirror, int halfTurns) {
  // The lean is clamped on each side by mirror. k then picks the replacement leg index 1..3, with
  // k above 1 also switching to the hold body. For example, mirrored with a lean of 0.77 gives k =
  // 2.
  double a = halfTurns * kPi + playerAngle;
  double l = playerLean;
  int k;
  if (mirror) {
    if (l > 1.0) {
      l = 1.0;
      k = 3;
    } else {
      k = l > 0.8 ? 3 : (l > 0.74 ? 2 : 0);
    }
    if (l < -0.5) l = -0.5;
  } else if (l > 0.5) {
    l = 0.5;
    k = 0;
  } else if (l < -1.0) {
    l = -1.0;
    k = 3;
  } else {
    k = l < -0.8 ? 3 : (l < -0.74 ? 2 : 0);
  }
  // The body arrays have three frames, so the phase is capped at 2.
  size_t phase = std::min<size_t>(tickPhase, 2);
  int x = playerScreenX;
  int y = playerScreenY;
  if (character == 1) {
    DrawPlayerImage(x, y, standBodyImages[phase], mirror, 0.6, a);
    DrawPlayerImage(x, y, legImages[0], mirror, 0.6, a + l);
    DrawPlayerImage(x, y, legImages[1], mirror, 0.6, a + 0.7 * l);
    DrawPlayerImage(x, y, mantleImages[phase], mirror, 0.6, a);
    return;
  }
  if (aimMode) {
    // This overwrites the global lean, which persists into later frames. This frame's draw still
    // uses l from before. k then follows lockLineFade: under 4 gives 1, under 8 gives 2, otherwise
    // 3.
    playerLean = mirror ? 1.0 : -1.0;
    k = lockLineFade < 4 ? 1 : (lockLineFade < 8 ? 2 : 3);
  }
  // Leg 0 is drawn only when k is 0. Otherwise leg k is drawn last, over the body, in its place.
  if (!aimMode && k == 0) DrawPlayerImage(x, y, legImages[0], mirror, 0.6, a + l);
  DrawPlayerImage(x, y, legImages[1], mirror, 0.6, a + 0.7 * l);
  DrawPlayerImage(x, y, k > 1 ? holdBodyImages[phase] : standBodyImages[phase], mirror, 0.6, a);
  if (k != 0) DrawPlayerImage(x, y, legImages[static_cast<size_t>(k)], mirror, 0.6, a + l);
}

void DrawPlayer(int dying) {
  // The lock line is drawn first so the machine covers it.
  DrawLockLine();
  if (!dying) {
    DrawImageRotatedPivotZoomed(playerScreenX, playerScreenY, 150, 60,
                                FrameOf(boosterImages, boosterFrame), 1, 0, 0.7, turnRate);
  }
  int mirror = playerSide == 1 ? 1 : 0;
  if (playerFrameGroup != 0) {
    // Mirroring adds π to the facing so the flipped sheet still points at the reticle.
    DrawPlayerImage(playerScreenX, playerScreenY, playerSpriteFrame, mirror, 0.6,
                    playerAngle + mirror * kPi);
  } else {
    DrawLayeredBody(mirror, mirror);
  }
  // The sword range ring sits on the machine and shrinks with the view like the 70 px reach it
  // shows.
  size_t far = cursorFar ? 1 : 0;
  // The glow's blend value grows by 12 for each frame of cursorSteadyFrames. The blend mode is
  // reset to 0 before the plain ring is drawn.
  kit::SetBlendMode(2, cursorSteadyFrames * 12);
  DrawImageRotatedZoomed(playerScreenX, playerScreenY, swordRangeGlowImages[far], 0, 1.0, 0.0);
  kit::SetBlendMode(0, 0);
  DrawImageRotatedZoomed(playerScreenX, playerScreenY, swordRangeImages[far], 0, 1.0, 0.0);
}

void DrawPlayerAt(int frame, double originX, double originY, double lean) {
  // The stand body is drawn unmirrored at the world position minus the origin. A frame outside
  // 0..2 draws with handle -1.
  int x = TruncToInt(playerX - originX);
  int y = TruncToInt(playerY - originY);
  DrawPlayerImage(x, y, FrameOf(standBodyImages, frame), 0, 0.6, playerAngle + lean);
}

// Every global of this file back to its program-start value.
void ResetMachineGlobals() {
  // The tuning values restored here are row 0's, and every image slot returns to -1 as at program
  // start.
  boostHoldFrames = 10;
  zoomSpeedLimit = 300;
  zoomSpeedThreshold = 60;
  reticleFollow = 0.16;
  rollStartSpeed = 6;
  farSpeedClass = 4;
  cruiseSpeed = 4.0;
  boostSpeedStep = 0.1;
  zoomOutLimit = 0.75;
  rollTurnStep = 0.54;
  radarScale = 50;
  radarRefreshPeriod = 18;
  zoneRadarScale = 1.0;
  playerX = 0.0;
  playerY = 0.0;
  playerScreenX = 460;
  playerScreenY = 300;
  playerScreenExactX = 460.5;
  playerScreenExactY = 300.0;
  playerAngle = 0.0;
  playerPrevX = 0.0;
  playerPrevY = 0.0;
  playerPrevAngle = 0.0;
  playerMotionX = 0.0;
  playerMotionY = 0.0;
  playerLeadX = 0.0;
  playerLeadY = 0.0;
  driftAngle = 0.0;
  scrollVelX = 0.0;
  scrollVelY = 0.0;
  scrollSpeed = 0.0;
  turnRate = 0.0;
  knockbackVelX = 0.0;
  knockbackVelY = 0.0;
  knockbackFrames = 0;
  boostLevel = 0;
  boostHoldCounter = 0;
  boostDecayToggle = 0;
  dashTimer = 0;
  rollTimer = 0;
  rollRamp = 0;
  aimMode = 0;
  speedCount = 0;
  zoomCopy = 1.0;
  zoomOutFrames = 0;
  idleFrames = 0;
  playerIdle = 0;
  outOfAreaFrames = 0;
  playerMoving = 0;
  playerVisible = 0;
  playerSide = -1;
  turnAroundFrames = 0;
  flipTick = 0;
  poseFrame = -1;
  wakeSpreadAngle = 2.0;
  boosterCounter = 0;
  boosterFrame = 0;
  playerFrameGroup = 0;
  playerSpriteFrame = -1;
  playerLean = 0.0;
  reticleLineAlpha = 0;
  dashFrames = std::array<int, 3>{-1, -1, -1};
  swing1Frames = std::array<int, 5>{-1, -1, -1, -1, -1};
  swing2Frames = std::array<int, 5>{-1, -1, -1, -1, -1};
  rollFrames = std::array<int, 8>{-1, -1, -1, -1, -1, -1, -1, -1};
  standBodyImages = std::array<int, 3>{-1, -1, -1};
  legImages = std::array<int, 4>{-1, -1, -1, -1};
  holdBodyImages = std::array<int, 3>{-1, -1, -1};
  mantleImages = std::array<int, 3>{-1, -1, -1};
  playerBackDashImages = std::array<int, 6>{-1, -1, -1, -1, -1, -1};
  boosterImages = std::array<int, 8>{-1, -1, -1, -1, -1, -1, -1, -1};
  swordRangeImages = std::array<int, 2>{-1, -1};
  swordRangeGlowImages = std::array<int, 2>{-1, -1};
}

}  // namespace game
