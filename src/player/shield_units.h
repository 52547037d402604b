// The two shield units: unit 0 follows the player's machine, unit 1 the duel rival. Each eases
// toward a target point and turns toward a target angle, runs its state machine (rest, thrown,
// hover, blade strike, parking, parked, clash spin), takes knock, push and recoil impulses, keeps
// an animation clip clock for its model and a glow that sets how brightly it is drawn.
#pragma once

#include <array>
#include <cstdint>

namespace game {

// Unit states.
inline constexpr int8_t kShieldRest = 0;
inline constexpr int8_t kShieldThrown = -10;
inline constexpr int8_t kShieldHover = 1;
inline constexpr int8_t kShieldStrike = 2;
inline constexpr int8_t kShieldParking = 32;
inline constexpr int8_t kShieldParkedState = 33;
inline constexpr int8_t kShieldClash = 34;

struct ShieldUnit {
  // 0 pilot 0's unit, 1 pilot 1's unit, 2 the rival's unit.
  uint8_t kind = 0;
  // trunc(world position - camera origin), written by the slash-trail drawing.
  int32_t screenX = 0;
  int32_t screenY = 0;
  // Facing, kept in [-3.1415926, 3.1415926].
  double angle = 0.0;
  double x = 0.0;
  double y = 0.0;
  double ownerX = 0.0;
  double ownerY = 0.0;
  double ownerFacing = 0.0;
};
// 0 the player's unit, 1 the rival's.
extern std::array<ShieldUnit, 2> shieldUnits;

// The point the unit eases toward, the facing it turns toward and the frames the facing is held.
struct ShieldTarget {
  double x = 0.0;
  double y = 0.0;
  double angle = 0.0;
  uint8_t hold = 0;
};
// Hit circle: radius 70 at the unit while thrown, hovering or striking (bash circle); radius 30,
// 35 px from the unit, while resting (rest circle).
struct ShieldCircle {
  double x = 0.0;
  double y = 0.0;
  double radius = 0.0;
};
struct ShieldPush {
  double vx = 0.0;
  double vy = 0.0;
  uint8_t timer = 0;
};
struct ShieldKnock {
  double dirX = 0.0;
  double dirY = 0.0;
  uint8_t timer = 0;
};
struct ShieldRecoil {
  double vx = 0.0;
  double vy = 0.0;
};
struct ShieldHistoryRow {
  double x = 0.0;
  double y = 0.0;
};

// Per-unit state, indexed by unit.
extern std::array<int8_t, 2> shieldUnitStates;
// Frames in the current state: 1 on entry, +1 each update while non-zero.
extern std::array<uint8_t, 2> shieldFrame;
// 1 while at or bound for the owner.
extern std::array<uint8_t, 2> shieldHome;
// 1 once the bash key was up during a throw.
extern std::array<uint8_t, 2> shieldReleased;
// 1 once a parking unit has settled; the unit then guards nothing.
extern std::array<uint8_t, 2> shieldParked;
// 1 while pilot 0's blade is in use (shared with the sword).
extern std::array<uint8_t, 2> shieldBladeUsed;
// 1 while no knock, push or recoil timer runs.
extern std::array<uint8_t, 2> shieldSteady;
// Brightness 0..70.
extern std::array<uint8_t, 2> shieldGlow;
extern std::array<uint8_t, 2> shieldClip;
// Animation clock in animation frames, 10..509 once a clip has started.
extern std::array<int32_t, 2> shieldAnimTime;
extern std::array<ShieldTarget, 2> shieldTarget;
extern std::array<ShieldCircle, 2> shieldCircles;
extern std::array<ShieldPush, 2> shieldPush;
extern std::array<ShieldKnock, 2> shieldKnock;
extern std::array<ShieldRecoil, 2> shieldRecoil;
extern std::array<uint8_t, 2> shieldRecoilTimer;
extern std::array<uint8_t, 2> shieldDrift;
// Past positions, newest first (unit 0's are pushed every frame).
extern std::array<std::array<ShieldHistoryRow, 10>, 2> shieldHistory;
// The unit's current rendered image and its last ten images, newest first (unit 0 only).
extern std::array<int, 2> shieldImages;
extern std::array<std::array<int, 10>, 2> shieldAfterimages;

// A thrown unit counts as arrived within this distance of its target, by kind.
extern const std::array<int8_t, 3> shieldArriveDistance;

// One frame of the unit, ending with its rendering (unit 0) or model pose (unit 1).
void UpdateShieldUnit(int unit, int bashKey, int moving, double leadX, double leadY);
void PushShieldHistory();
void ResetShieldHistory(int unit);

// Throws unit 0 at the world point under the cursor, only from rest.
void ThrowShieldAtCursor();
// Throws unit 0 at a world point from any state.
void ThrowShieldAt(double x, double y);
void ReturnShieldUnitHome(int unit);
// Calls unit 0 home early, from frame 16 of a hover or strike.
void CancelShieldThrow();
void RecoilShieldUnit(int unit);
void UpdateShieldRecoil(int unit);
void ParkShieldUnit(int unit);
void ResetShieldUnitToOwner(int unit);
void SetShieldUnitsSpinning();
void ReturnShieldUnitsHome();
void ResetShieldUnits();

void SetShieldBashCircle(int unit);
void SetShieldRestCircle(int unit);

// Clip clock: jumps to a time, plays a clip (returning the frame's animation step).
void AdvanceShieldAnimation(int time, int unit);
int PlayShieldClip(int clip, int unit);
int GetPilotOneStrikeStep();

// Drawing.
void DrawPlayerShieldGlow();
void DrawPlayerShieldUnit(double originX, double originY);
void DrawShieldAfterimages(int glow, double originX, double originY, double scale);
void DrawRivalShieldUnit();

// Every global of shield_units.cpp back to its program-start value (see ResetGameState).
void ResetShieldUnitsGlobals();

}  // namespace game
