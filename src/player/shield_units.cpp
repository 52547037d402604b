/*
 * Runs the two shield units once per play frame and draws them. UpdateShieldUnit applies recoil,
 * knock and push motion and eases the unit toward its target. It turns the unit toward the target
 * angle, then lets the current state's Step function pick an animation clip and return its step.
 * Unit 0's pose and step go to RenderShieldMeshImage; unit 1's go to SetRivalModelPose. Event
 * functions such as ThrowShieldAt, ReturnShieldUnitHome, ParkShieldUnit, SetShieldUnitsSpinning
 * and RecoilShieldUnit change states and counters between updates. All per-unit state lives in
 * parallel two-element arrays indexed by unit number.
 */
#include "player/shield_units.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "enemies/fighters.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/input.h"
#include "frame/play_scene.h"
#include "frame/reset_value.h"
#include "frame/sound_table.h"
#include "frontend/ending.h"
#include "kit/graphics.h"
#include "kit/sound.h"
#include "player/guns.h"
#include "player/machine.h"
#include "player/shield_guard.h"
#include "player/shield_renderer.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/particles.h"

namespace game {

// Index 0 is the unit drawn by DrawPlayerShieldUnit, index 1 the one drawn by DrawRivalShieldUnit;
// every array below follows the same indexing.
std::array<ShieldUnit, 2> shieldUnits{};
std::array<int8_t, 2> shieldUnitStates{};
// Frames spent in the current state, with 0 meaning stopped: UpdateShieldUnit only increments a
// nonzero count, so each state that needs timing sets it to 1.
std::array<uint8_t, 2> shieldFrame{};
// Starts at 1 for both units, and ResetShieldUnitsGlobals restores that non-zero start explicitly.
std::array<uint8_t, 2> shieldHome{1, 1};
std::array<uint8_t, 2> shieldReleased{};
std::array<uint8_t, 2> shieldParked{};
std::array<uint8_t, 2> shieldBladeUsed{};
std::array<uint8_t, 2> shieldSteady{1, 1};
std::array<uint8_t, 2> shieldGlow{};
std::array<uint8_t, 2> shieldClip{};
std::array<int32_t, 2> shieldAnimTime{};
std::array<ShieldTarget, 2> shieldTarget{};
std::array<ShieldCircle, 2> shieldCircles{};
std::array<ShieldPush, 2> shieldPush{};
std::array<ShieldKnock, 2> shieldKnock{};
std::array<ShieldRecoil, 2> shieldRecoil{};
std::array<uint8_t, 2> shieldRecoilTimer{};
std::array<uint8_t, 2> shieldDrift{};
// Ten past positions per unit, row 0 newest; only unit 0's rows are shifted by PushShieldHistory.
std::array<std::array<ShieldHistoryRow, 10>, 2> shieldHistory{};
std::array<int, 2> shieldImages{};
// Image handles that ResetShieldHistory deletes and zeroes; row k is drawn at history row k.
std::array<std::array<int, 10>, 2> shieldAfterimages{};

// Arrival radius by unit kind; kinds above 2 use the last entry, e.g. kind 1 arrives within 120.
const std::array<int8_t, 3> shieldArriveDistance = {60, 120, 90};

namespace {

void PlaySound(int handle) { kit::PlaySoundHandle(handle, 1, 1); }

// Adds and caps at limit, and also pulls an already higher glow down to the limit: 38 + 3 = 41
// becomes 40.
void AddGlow(size_t u, int amount, int limit) {
  int g = shieldGlow[u] + amount;
  shieldGlow[u] = static_cast<uint8_t>(g > limit ? limit : g);
}

// +8 per frame while below 60.
void RaiseFlightGlow(size_t u) {
  // The update's own decay of 1 follows, so glow climbs about 7 per frame and can reach 67 (59 +
  // 8).
  if (shieldGlow[u] < 60) shieldGlow[u] = static_cast<uint8_t>(shieldGlow[u] + 8);
}

// States that hold the unit where it is: no automatic guard and no recoil.
void HoldStill(size_t u) {
  shieldSteady[u] = 0;
  shieldRecoilTimer[u] = 0;
}

// The model rotation of one frame.
struct ShieldPose {
  double pitch;
  double yaw;
  double roll;
};

// The angle is kept in (-pi, pi] by the update. At theta 0 the pose is pitch 0, yaw -1.97, roll
// -0.25; at pi/2 it is pitch -1, with yaw and roll near 0.
ShieldPose PoseFromAngle(double theta) {
  ShieldPose p{};
  p.pitch = -std::sin(theta);
  if (theta >= 0.0) {
    p.yaw = -1.97 * std::cos(theta);
  } else {
    p.yaw = -(3.1415926 - 1.17 * std::cos(theta));
  }
  p.roll = -0.25 * std::cos(theta);
  return p;
}

// The rest step: follow the owner, led by its motion.
int StepRest(size_t u, int moving, double leadX, double leadY) {
  // While hold counts down the target angle stays put; otherwise it follows the owner's facing
  // unless a knock is running. Clip 5 plays during a push, 1 while moving, 0 when idle.
  ShieldTarget& t = shieldTarget[u];
  const ShieldUnit& s = shieldUnits[u];
  if (t.hold != 0) {
    t.hold = static_cast<uint8_t>(t.hold - 1);
  } else if (shieldKnock[u].timer == 0) {
    t.angle = s.ownerFacing;
  }
  t.x = s.ownerX + leadX;
  t.y = s.ownerY + leadY;
  int clip = shieldPush[u].timer != 0 ? 5 : (moving ? 1 : 0);
  int step = PlayShieldClip(clip, static_cast<int>(u));
  SetShieldRestCircle(static_cast<int>(u));
  return step;
}

// Letting go of the bash key at any point in flight marks the throw released.
int StepThrown(size_t u, int bashKey) {
  const int unit = static_cast<int>(u);
  if (bashKey == 0) shieldReleased[u] = 1;
  HoldStill(u);
  const ShieldUnit& s = shieldUnits[u];
  double distance = Distance(s.x, s.y, shieldTarget[u].x, shieldTarget[u].y);
  // On arrival, a throw held the whole way and not yet spent strikes; otherwise it hovers. A
  // kind-0 unit spends its blade, which CancelShieldThrow, ParkShieldUnit and
  // SetShieldUnitsSpinning clear again.
  if (distance < shieldArriveDistance[std::min<size_t>(s.kind, 2)]) {
    if (shieldReleased[u] == 0 && shieldBladeUsed[u] == 0) {
      shieldUnitStates[u] = kShieldStrike;
      if (s.kind == 0) shieldBladeUsed[u] = 1;
      if (u == 0) ClearEnemyBashFlags();
    } else {
      shieldUnitStates[u] = kShieldHover;
    }
    shieldFrame[u] = 1;
    shieldGlow[u] = 30;
    shieldReleased[u] = 0;
    // The arrival frame returns step 0, so no animation time is rendered for it.
    return 0;
  }
  RaiseFlightGlow(u);
  SetShieldBashCircle(unit);
  int step = PlayShieldClip(2, unit);
  BashEnemies(unit);
  return step;
}

int StepHover(size_t u) {
  const int unit = static_cast<int>(u);
  HoldStill(u);
  // After 36 hover frames the unit goes home; the count is zeroed first so it stops running in the
  // rest state.
  if (shieldFrame[u] > 36) {
    shieldFrame[u] = 0;
    ReturnShieldUnitHome(unit);
  }
  int step = PlayShieldClip(3, unit);
  RaiseFlightGlow(u);
  SetShieldBashCircle(unit);
  BashEnemies(unit);
  return step;
}

int StepStrike(size_t u, ShieldPose& pose) {
  const int unit = static_cast<int>(u);
  HoldStill(u);
  if (shieldFrame[u] > 100) {
    shieldFrame[u] = 0;
    ReturnShieldUnitHome(unit);
  }
  AimShieldThrust(unit);
  // The roll tilt grows by 0.06 per frame up to 1.2 times cos(angle) at frame 20, then stays.
  int f = std::min<int>(shieldFrame[u], 20);
  // Past frame 20 this +1 cancels the update's decay of 1, so glow holds steady.
  if (shieldFrame[u] > 20) shieldGlow[u] = static_cast<uint8_t>(shieldGlow[u] + 1);
  pose.roll += 0.06 * f * std::cos(shieldUnits[u].angle);
  SetShieldBashCircle(unit);
  int step = PlayShieldClip(4, unit);
  if (u == 0) ShieldSweepStrike(shieldFrame[u]);
  return step;
}

int StepParking(size_t u) {
  // Parking lasts 40 frames before the unit counts as parked.
  if (shieldFrame[u] > 40) {
    shieldUnitStates[u] = kShieldParkedState;
    shieldParked[u] = 1;
  }
  // Together with the update's decay, glow falls by 2 per frame while parking.
  if (shieldGlow[u] != 0) shieldGlow[u] = static_cast<uint8_t>(shieldGlow[u] - 1);
  int step = PlayShieldClip(5, static_cast<int>(u));
  HoldStill(u);
  return step;
}

int StepParked(size_t u) {
  shieldGlow[u] = 0;
  // The frame count stands still: this takes back the update's own increment.
  if (shieldFrame[u] != 0) shieldFrame[u] = static_cast<uint8_t>(shieldFrame[u] - 1);
  HoldStill(u);
  return 0;
}

// Both units circle their midpoint at radius 80 on opposite sides, because unit 1's angle is
// offset by pi.
int StepClash(size_t u) {
  RaiseFlightGlow(u);
  int step = PlayShieldClip(shieldFrame[u] > 20 ? 3 : 1, static_cast<int>(u));
  HoldStill(u);
  const ShieldUnit& a = shieldUnits[0];
  const ShieldUnit& b = shieldUnits[1];
  double toRival = AngleBetween(b.x, b.y, a.x, a.y);
  shieldUnits[u].angle = u == 0 ? toRival : toRival + 3.1415926;
  // The spin advances 0.0125*pi per frame, a quarter turn by frame 40, when ReturnShieldUnitsHome
  // ends the clash for both units.
  double spin = shieldFrame[u] * 0.0125 * 3.1415926 + shieldUnits[u].angle;
  double midX = (a.x + b.x) * 0.5;
  double midY = (a.y + b.y) * 0.5;
  shieldTarget[u].x = midX - 80.0 * std::cos(spin);
  shieldTarget[u].y = midY - 80.0 * std::sin(spin);
  if (shieldFrame[u] > 40) ReturnShieldUnitsHome();
  return step;
}

void DrawGearRing(const ShieldUnit& s, uint8_t frame) {
  // The ring fades and widens with the parking frame: frame 1 gives alpha 116 and radius 74.
  kit::SetBlendMode(2, (30 - frame) * 4);
  int radius = 70 + 4 * frame;
  ImageHandle icon = gearCircleImages[std::min<size_t>(s.kind, gearCircleImages.size() - 1)];
  // Fifty copies spaced 0.12566 rad apart close a full circle.
  for (int i = 0; i < 50; ++i) {
    DrawImageRotatedPivotZoomed(s.screenX, s.screenY, -radius, 12, icon, 1, 0, 0.8, i * 0.12566);
  }
  kit::SetBlendMode(0, 0);
}

}  // namespace

void UpdateShieldUnit(int unit, int bashKey, int moving, double leadX, double leadY) {
  // Only the two units exist; any other number is no unit.
  if (unit != 0 && unit != 1) return;
  const size_t u = static_cast<size_t>(unit);
  ShieldUnit& s = shieldUnits[u];
  ShieldTarget& t = shieldTarget[u];

  // The counter only runs once a state has started it at 1.
  if (shieldFrame[u] != 0) shieldFrame[u] = static_cast<uint8_t>(shieldFrame[u] + 1);

  UpdateShieldRecoil(unit);

  ShieldKnock& k = shieldKnock[u];
  // The knock moves the target, not the unit, by stepLength along its direction each frame.
  if (k.timer != 0) {
    k.timer = static_cast<uint8_t>(k.timer - 1);
    if (k.timer == 0) {
      k.dirX = 0.0;
      k.dirY = 0.0;
    }
    int tk = k.timer;
    int stepLength = 80;
    int brightness = 100;
    // The glow ramps in and out: tk 70 gives brightness 45 and glow 20, while tk 5 gives
    // brightness 25, glow 11 and a step of 50.
    if (tk > 60) brightness = 5 * (79 - tk);
    if (tk < 20) {
      brightness = 5 * tk;
      if (tk < 8) stepLength = 10 * tk;
    }
    shieldGlow[u] = static_cast<uint8_t>(TruncToInt(brightness * 0.45));
    t.x += stepLength * k.dirX;
    t.y += stepLength * k.dirY;
  }

  ShieldPush& p = shieldPush[u];
  if (p.timer != 0) {
    p.timer = static_cast<uint8_t>(p.timer - 1);
    if (p.timer == 0) {
      p.vx = 0.0;
      p.vy = 0.0;
    }
    // The push's x component offsets both axes.
    s.x += (t.x + p.vx - s.x) * 0.1;
    s.y += (t.y + p.vx - s.y) * 0.1;
    p.vx *= 0.99;
    p.vy *= 0.99;
  } else {
    // Each frame the unit closes 10% of the remaining gap, so a gap of 100 becomes 90.
    s.x += (t.x - s.x) * 0.1;
    s.y += (t.y - s.y) * 0.1;
  }

  // Steady only with no knock, push or recoil running; states that call HoldStill clear it again
  // later in this same update.
  shieldSteady[u] = (k.timer == 0 && p.timer == 0 && shieldRecoilTimer[u] == 0) ? 1 : 0;

  // The turn per frame is clamped to ±0.3 and scaled by 0.4, so at most 0.12 rad, then wrapped
  // into (-pi, pi].
  double turn = ClampSymmetric(AngleDifference(s.angle, t.angle), 0.3);
  s.angle += 0.4 * turn;
  while (s.angle > 3.1415926) s.angle -= 6.2831852;
  while (s.angle < -3.1415926) s.angle += 6.2831852;

  ShieldPose pose = PoseFromAngle(s.angle);

  int step = 0;
  switch (shieldUnitStates[u]) {
    case kShieldThrown: step = StepThrown(u, bashKey); break;
    case kShieldHover: step = StepHover(u); break;
    case kShieldStrike: step = StepStrike(u, pose); break;
    case kShieldParking: step = StepParking(u); break;
    case kShieldParkedState: step = StepParked(u); break;
    case kShieldClash: step = StepClash(u); break;
    default: step = StepRest(u, moving, leadX, leadY); break;
  }

  // Glow decays by 1 every frame after the state step, which the states' own increments are sized
  // against.
  if (shieldGlow[u] != 0) shieldGlow[u] = static_cast<uint8_t>(shieldGlow[u] - 1);

  if (u == 0) {
    // The step the clip advanced is passed on as the number of animation frames to render.
    RenderShieldMeshImage(step, pose.pitch, pose.yaw, pose.roll);
  } else {
    // Unit 1 is given its absolute animation time instead of a frame delta.
    SetRivalModelPose(pose.pitch, pose.yaw, pose.roll, shieldAnimTime[1]);
  }
}

void UpdateShieldRecoil(int unit) {
  if (unit != 0 && unit != 1) return;
  const size_t u = static_cast<size_t>(unit);
  ShieldRecoil& r = shieldRecoil[u];
  bool ran = false;
  // While the recoil timer runs, glow rises by 3 up to 40; when it ends, a 40-frame drift follows
  // with the velocity shrinking 1% per frame.
  if (shieldRecoilTimer[u] != 0) {
    AddGlow(u, 3, 40);
    shieldRecoilTimer[u] = static_cast<uint8_t>(shieldRecoilTimer[u] - 1);
    if (shieldRecoilTimer[u] == 0) shieldDrift[u] = 40;
    ran = true;
  } else if (shieldDrift[u] != 0) {
    shieldDrift[u] = static_cast<uint8_t>(shieldDrift[u] - 1);
    r.vx *= 0.99;
    r.vy *= 0.99;
    ran = true;
  }
  // Recoil moves the target; the unit follows it through the update's easing.
  if (ran) {
    shieldTarget[u].x += r.vx;
    shieldTarget[u].y += r.vy;
  }
}

void PushShieldHistory() {
  std::array<ShieldHistoryRow, 10>& rows = shieldHistory[0];
  // Shifts rows back by one, dropping the oldest, before storing the current position.
  for (size_t i = rows.size() - 1; i > 0; --i) rows[i] = rows[i - 1];
  rows[0].x = shieldUnits[0].x;
  rows[0].y = shieldUnits[0].y;
}

void ResetShieldHistory(int unit) {
  if (unit != 0 && unit != 1) return;
  const size_t u = static_cast<size_t>(unit);
  for (ShieldHistoryRow& row : shieldHistory[u]) {
    row.x = shieldUnits[u].x;
    row.y = shieldUnits[u].y;
  }
  for (int& image : shieldAfterimages[u]) {
    kit::DeleteImage(image);
    image = 0;
  }
}

void ThrowShieldAtCursor() {
  // Only a unit at rest can be thrown.
  if (shieldUnitStates[0] != kShieldRest) return;
  // Screen point (400, 300) maps to the camera position: mouse x 500 at zoom 2 gives cameraX + 50.
  double x = (mouseX - 400) / viewZoom + cameraX;
  double y = (mouseY - 300) / viewZoom + cameraY;
  ThrowShieldAt(x, y);
}

void ThrowShieldAt(double x, double y) {
  ShieldUnit& s = shieldUnits[0];
  // Knock, recoil and drift are cleared so nothing else moves the target during the flight.
  shieldKnock[0].dirX = 0.0;
  shieldKnock[0].dirY = 0.0;
  shieldRecoil[0] = {};
  shieldKnock[0].timer = 0;
  shieldRecoilTimer[0] = 0;
  shieldDrift[0] = 0;
  shieldSteady[0] = 0;

  shieldUnitStates[0] = kShieldThrown;
  shieldTarget[0].x = x;
  shieldTarget[0].y = y;
  shieldTarget[0].angle = AngleBetween(x, y, s.x, s.y);

  shieldFrame[0] = 1;
  shieldReleased[0] = 0;
  shieldHome[0] = 0;

  PlaySound(seStandOn);
  SpawnFragmentRing(character == 0 ? 0 : 2, s.x, s.y, shieldTarget[0].angle);

  // Called on every throw, as StepThrown does again for unit 0 when a strike begins.
  ClearEnemyBashFlags();
}

void ReturnShieldUnitHome(int unit) {
  if (unit != 0 && unit != 1) return;
  const size_t u = static_cast<size_t>(unit);
  shieldGlow[u] = 20;
  shieldHome[u] = 1;
  shieldRecoilTimer[u] = 0;
  // A 20-frame push eases the return with whatever push velocity remains.
  shieldPush[u].timer = 20;
  // The sound and flash come only for unit 0, and only while the shieldShot key is not held.
  if (u == 0 && actionKeys.shieldShot == 0) {
    PlaySound(seStandOn);
    SpawnTrailFlash(shieldUnits[0].x, shieldUnits[0].y);
  }
  shieldUnitStates[u] = kShieldRest;
}

void CancelShieldThrow() {
  int8_t state = shieldUnitStates[0];
  // Cancelling needs a hover or strike that has run at least 16 frames; clearing the blade lets
  // the next throw strike again.
  if ((state != kShieldHover && state != kShieldStrike) || shieldFrame[0] < 16) return;
  shieldBladeUsed[0] = 0;
  shieldFrame[0] = 0;
  ReturnShieldUnitHome(0);
}

void RecoilShieldUnit(int unit) {
  if (unit != 0 && unit != 1) return;
  const size_t u = static_cast<size_t>(unit);
  const ShieldUnit& s = shieldUnits[u];
  ShieldRecoil& r = shieldRecoil[u];
  // A fresh recoil velocity is chosen only when none is running. At 100 or more from the owner it
  // is minus half the offset (dx 200 gives vx -100); nearer, it is 100 along the angle from
  // AngleBetween.
  if (shieldRecoilTimer[u] == 0) {
    shieldDrift[u] = 0;
    double dx = s.ownerX - s.x;
    double dy = s.ownerY - s.y;
    if (std::sqrt(dx * dx + dy * dy) >= 100.0) {
      r.vx = -0.5 * dx;
      r.vy = -0.5 * dy;
    } else {
      double toOwner = AngleBetween(s.ownerX, s.ownerY, s.x, s.y);
      r.vx = 100.0 * std::cos(toOwner);
      r.vy = 100.0 * std::sin(toOwner);
    }
  }
  shieldSteady[u] = 0;
  // The timer is re-armed on every call: unit 0 gets its gun's fire interval plus 2, unit 1 gets
  // 20 frames.
  shieldRecoilTimer[u] = u == 0 ? static_cast<uint8_t>(gunFireInterval[0] + 2) : uint8_t{20};
  ShieldKnock& k = shieldKnock[u];
  // A running knock is turned into recoil velocity, 80 along its direction, and ended.
  if (k.timer != 0) {
    r.vx = 80.0 * k.dirX;
    r.vy = 80.0 * k.dirY;
    k.timer = 0;
    k.dirX = 0.0;
    k.dirY = 0.0;
  }
}

void ParkShieldUnit(int unit) {
  if (unit != 0 && unit != 1) return;
  const size_t u = static_cast<size_t>(unit);
  // Parking during a clash first sends both units home; parking during a strike frees the blade.
  if (shieldUnitStates[u] == kShieldClash) ReturnShieldUnitsHome();
  if (shieldUnitStates[u] == kShieldStrike) shieldBladeUsed[u] = 0;
  // The target becomes the current position, so the unit stops where it is.
  shieldTarget[u].x = shieldUnits[u].x;
  shieldTarget[u].y = shieldUnits[u].y;
  shieldUnitStates[u] = kShieldParking;
  shieldKnock[u].timer = 0;
  shieldSteady[u] = 0;
  shieldHome[u] = 0;
  shieldFrame[u] = 1;
}

void ResetShieldUnitToOwner(int unit) {
  if (unit != 0 && unit != 1) return;
  const size_t u = static_cast<size_t>(unit);
  ShieldUnit& s = shieldUnits[u];
  shieldTarget[u].x = s.ownerX;
  shieldTarget[u].y = s.ownerY;
  s.x = s.ownerX;
  s.y = s.ownerY;
  shieldUnitStates[u] = kShieldRest;
  shieldFrame[u] = 0;
  shieldParked[u] = 0;
  shieldSteady[u] = 1;
  shieldHome[u] = 1;
  ResetShieldHistory(unit);
}

void SetShieldUnitsSpinning() {
  // Both units enter the clash with their frame count started and their targets at their current
  // positions.
  for (size_t u = 0; u < 2; ++u) {
    shieldFrame[u] = 1;
    shieldHome[u] = 0;
    shieldSteady[u] = 0;
    shieldBladeUsed[u] = 0;
    shieldUnitStates[u] = kShieldClash;
    shieldTarget[u].x = shieldUnits[u].x;
    shieldTarget[u].y = shieldUnits[u].y;
    shieldKnock[u].timer = 0;
  }
}

void ReturnShieldUnitsHome() {
  for (size_t u = 0; u < 2; ++u) {
    ShieldUnit& s = shieldUnits[u];
    shieldTarget[u].x = s.ownerX;
    shieldTarget[u].y = s.ownerY;
    shieldUnitStates[u] = kShieldRest;
    shieldSteady[u] = 1;
    shieldHome[u] = 1;
    shieldFrame[u] = 0;
    shieldParked[u] = 0;
    ResetShieldHistory(static_cast<int>(u));
    PlaySound(seForceGuardHeavy);
    // Each unit is pushed 120 opposite its facing for 80 frames, decaying 1% per frame; the sound
    // plays once per unit.
    double away = s.angle + 3.1415926;
    shieldPush[u].vx += 120.0 * std::cos(away);
    shieldPush[u].vy += 120.0 * std::sin(away);
    shieldPush[u].timer = 80;
  }
}

void ResetShieldUnits() {
  for (size_t u = 0; u < 2; ++u) {
    const int unit = static_cast<int>(u);
    ShieldUnit& s = shieldUnits[u];
    // A stage starts from its own state, whatever the last stage left running: unit 0's owner is
    // the machine at its start point, and no drift, recoil or held facing carries over.
    if (u == 0) {
      s.ownerX = playerX;
      s.ownerY = playerY;
    }
    // Every stage starts with the units at their owners, facing 0, with no hit circle, so that a
    // replay started at a later stage starts from the state the recorded run had there.
    s.x = s.ownerX;
    s.y = s.ownerY;
    s.angle = 0.0;
    if (u == 0) s.ownerFacing = 0.0;
    shieldCircles[u] = {};
    shieldDrift[u] = 0;
    shieldRecoil[u] = {};
    shieldTarget[u].hold = 0;
    shieldClip[u] = 0;
    shieldUnitStates[u] = kShieldRest;
    // With time 0 the animation time is set to 510, wraps to 10, and a picture is made.
    AdvanceShieldAnimation(0, unit);
    shieldTarget[u].x = s.ownerX;
    shieldTarget[u].y = s.ownerY;
    shieldTarget[u].angle = 0.0;
    shieldSteady[u] = 1;
    shieldHome[u] = 1;
    shieldParked[u] = 0;
    shieldGlow[u] = 0;
    shieldRecoilTimer[u] = 0;
    ResetShieldHistory(unit);
    shieldKnock[u] = {};
    shieldPush[u] = {};
  }
}

void SetShieldBashCircle(int unit) {
  if (unit != 0 && unit != 1) return;
  const size_t u = static_cast<size_t>(unit);
  shieldCircles[u].x = shieldUnits[u].x;
  shieldCircles[u].y = shieldUnits[u].y;
  // The bash circle is centred on the unit with radius 70; the rest circle below is 30, offset 35
  // from the unit.
  shieldCircles[u].radius = 70.0;
}

void SetShieldRestCircle(int unit) {
  if (unit != 0 && unit != 1) return;
  const size_t u = static_cast<size_t>(unit);
  const ShieldUnit& s = shieldUnits[u];
  // The circle leans toward (ownerX, ownerX): the owner's x on both axes.
  double toward = AngleBetween(s.ownerX, s.ownerX, s.x, s.y);
  shieldCircles[u].x = s.x + 35.0 * std::cos(toward);
  shieldCircles[u].y = s.y + 35.0 * std::sin(toward);
  shieldCircles[u].radius = 30.0;
}

void AdvanceShieldAnimation(int time, int unit) {
  if (unit != 0 && unit != 1) return;
  const size_t u = static_cast<size_t>(unit);
  // The stored time is offset by 510 so the delta is measured from the last time: time 100 after
  // 210 gives a delta of 400.
  int32_t delta = time + 510 - shieldAnimTime[u];
  shieldAnimTime[u] = time + 510;
  if (u == 0) {
    RenderShieldMeshImage(delta, 0.0, 0.0, 0.0);
  } else {
    SetRivalModelPose(0.0, 0.0, 0.0, delta);
  }
  // The fresh picture is dropped: the newest afterimage stands in as the current image too.
  kit::DeleteImage(shieldImages[u]);
  shieldImages[u] = shieldAfterimages[u][0];
  // Times of 510 or more lose 500, so the earlier example stores 110.
  if (shieldAnimTime[u] >= 510) shieldAnimTime[u] -= 500;
}

// The strike step thresholds used for kind-1 units.
int GetPilotOneStrikeStep() {
  int32_t t = shieldAnimTime[0];
  if (t <= 290) return 4;
  if (t <= 298) return 1;
  if (t <= 320) return 2;
  if (t <= 349) return 1;
  return 0;
}

int PlayShieldClip(int clip, int unit) {
  if (unit != 0 && unit != 1) return 0;
  const size_t u = static_cast<size_t>(unit);
  // Clip start times passed to AdvanceShieldAnimation, which adds 10 after its wrap, so clip 2
  // starts at animation time 110.
  static constexpr int kClipStart[6] = {10, 10, 100, 360, 210, 410};
  if (clip < 0 || clip > 5) return 0;
  // Switching clip jumps to its start and returns 0; staying on the same clip advances time by the
  // returned step.
  if (clip != shieldClip[u]) {
    shieldClip[u] = static_cast<uint8_t>(clip);
    AdvanceShieldAnimation(kClipStart[clip], unit);
    return 0;
  }
  int32_t t = shieldAnimTime[u];
  int step = 0;
  switch (clip) {
    case 0: step = 0; break;
    case 1: step = t < 100 ? 5 : 0; break;
    // Clip 2 runs 10 per frame from 110 until time reaches 210, then stops.
    case 2: step = t < 210 ? 10 : 0; break;
    case 3:
      if (t < 190) {
        step = 10;
      } else if (t <= 209) {
        step = 1;
      } else if (t <= 220) {
        AdvanceShieldAnimation(360, unit);
        return 0;
      } else if (t <= 399) {
        step = 1;
      } else {
        step = 0;
      }
      break;
    case 4:
      if (shieldUnits[u].kind == 1) {
        step = GetPilotOneStrikeStep();
      } else if (t <= 294) {
        step = 4;
      } else if (t <= 320) {
        step = 1;
      } else if (t <= 349) {
        step = 2;
      } else {
        step = 0;
      }
      break;
    // Clip 5 steps 1 per frame until time 500.
    default: step = t < 500 ? 1 : 0; break;
  }
  shieldAnimTime[u] += step;
  // The same wrap as AdvanceShieldAnimation keeps the time below 510.
  if (shieldAnimTime[u] >= 510) shieldAnimTime[u] -= 500;
  return step;
}

void DrawPlayerShieldGlow() {
  const ShieldUnit& s = shieldUnits[0];
  // Glow is capped at 20 here, so the alpha never exceeds 80.
  kit::SetBlendMode(1, std::min<int>(shieldGlow[0], 20) * 4);
  DrawImageRotatedPivotZoomed(s.screenX, s.screenY, 120, 120, shieldImages[0], 1, 1, 1.0, 0.0);
  kit::SetBlendMode(0, 0);
}

void DrawPlayerShieldUnit(double originX, double originY) {
  const ShieldUnit& s = shieldUnits[0];
  int g = std::min<int>(shieldGlow[0], 20);
  if (shieldUnitStates[0] == kShieldParking) DrawGearRing(s, shieldFrame[0]);
  DrawShieldAfterimages(g, originX, originY, 1.0);
  // At glow 20 the newest afterimage and the current image draw with alpha 240.
  kit::SetBlendMode(2, g * 12);
  DrawImageRotatedPivotZoomed(s.screenX, s.screenY, 120, 120, shieldAfterimages[0][0], 0, 1, 1.0,
                              0.0);
  DrawImageRotatedPivotZoomed(s.screenX, s.screenY, 120, 120, shieldImages[0], 0, 1, 1.0, 0.0);
  kit::SetBlendMode(0, 0);
}

void DrawShieldAfterimages(int glow, double originX, double originY, double scale) {
  for (size_t k = 0; k < 10; ++k) {
    const ShieldHistoryRow& row = shieldHistory[0][k];
    // Older rows fade: at glow 20, row 0 gets alpha 72 and row 9 gets 18.
    kit::SetBlendMode(2, TruncToInt((12 - static_cast<int>(k)) * glow * 0.3));
    // Positions are history world coordinates minus the given origin.
    DrawImageRotatedPivotZoomed(TruncToInt(row.x - originX), TruncToInt(row.y - originY), 120, 120,
                                shieldAfterimages[0][k], 0, 1, scale, 0.0);
    kit::SetBlendMode(0, 0);
  }
}

void DrawRivalShieldUnit() {
  const ShieldUnit& s = shieldUnits[1];
  int g = std::min<int>(shieldGlow[1], 20);
  if (shieldUnitStates[1] == kShieldParking) DrawGearRing(s, shieldFrame[1]);
  // The glow, capped at 20, becomes the model's opacity in its 0..20 range.
  DrawRivalModel(s.screenX, s.screenY, g);
}

// Every global of this file back to its program-start value.
void ResetShieldUnitsGlobals() {
  ResetToDefault(shieldUnits);
  ResetToDefault(shieldUnitStates);
  ResetToDefault(shieldFrame);
  shieldHome = std::array<uint8_t, 2>{1, 1};
  ResetToDefault(shieldReleased);
  ResetToDefault(shieldParked);
  ResetToDefault(shieldBladeUsed);
  shieldSteady = std::array<uint8_t, 2>{1, 1};
  ResetToDefault(shieldGlow);
  ResetToDefault(shieldClip);
  ResetToDefault(shieldAnimTime);
  ResetToDefault(shieldTarget);
  ResetToDefault(shieldCircles);
  ResetToDefault(shieldPush);
  ResetToDefault(shieldKnock);
  ResetToDefault(shieldRecoil);
  ResetToDefault(shieldRecoilTimer);
  ResetToDefault(shieldDrift);
  ResetToDefault(shieldHistory);
  ResetToDefault(shieldImages);
  ResetToDefault(shieldAfterimages);
}

}  // namespace game
