// The player's machine: the sprite near the screen centre that steers toward the aim reticle while
// the world scrolls under it, with the pilot's tuning, the speed classes, boost, dash and roll, the
// knock-back impulse, the view zoom that follows the speed, the out-of-area penalty, and the
// choice and drawing of the machine's sprite frames.
#pragma once

#include <array>
#include <cstdint>

namespace game {

// One pilot's row of machine tuning.
struct PlayerTuning {
  uint8_t boostHoldFrames;
  int32_t zoomSpeedLimit;
  uint8_t zoomSpeedThreshold;
  double reticleFollow;
  int32_t rollStartSpeed;
  uint8_t farSpeedClass;
  double cruiseSpeed;
  double boostSpeedStep;
  double zoomOutLimit;
  double rollTurnStep;
  uint8_t radarScale;
  uint8_t radarRefreshPeriod;
  double zoneRadarScale;
};
// Indexed by character: 0 Vovizer, 1 Duva.
extern const std::array<PlayerTuning, 2> playerTunings;

// The tuning in force, applied from playerTunings at every stage start.
extern uint8_t boostHoldFrames;
extern int32_t zoomSpeedLimit;
extern uint8_t zoomSpeedThreshold;
extern double reticleFollow;
extern int32_t rollStartSpeed;
extern uint8_t farSpeedClass;
extern double cruiseSpeed;
extern double boostSpeedStep;
extern double zoomOutLimit;
extern double rollTurnStep;
extern uint8_t radarScale;
extern uint8_t radarRefreshPeriod;
extern double zoneRadarScale;

// Position and motion. World positions are pixels; the sprite stays near the screen centre.
extern double playerX;
extern double playerY;
extern int32_t playerScreenX;
extern int32_t playerScreenY;
extern double playerScreenExactX;
extern double playerScreenExactY;
// Facing, toward the aim reticle.
extern double playerAngle;
extern double playerPrevX;
extern double playerPrevY;
extern double playerPrevAngle;
extern double playerMotionX;
extern double playerMotionY;
extern double playerLeadX;
extern double playerLeadY;
// Direction and velocity of the world scroll; the camera follows it.
extern double driftAngle;
extern double scrollVelX;
extern double scrollVelY;
extern double scrollSpeed;
// Drift plus five times the frame's facing change: the booster flame's angle.
extern double turnRate;
extern double knockbackVelX;
extern double knockbackVelY;
extern uint8_t knockbackFrames;

// Boost, dash and roll.
extern uint8_t boostLevel;
extern uint8_t boostHoldCounter;
extern uint8_t boostDecayToggle;
extern uint8_t dashTimer;
extern int32_t rollTimer;
extern int32_t rollRamp;
// 1 while the sprite is held (aim key or roll).
extern uint8_t aimMode;

// Zoom and speed.
extern int16_t speedCount;
extern double zoomCopy;
extern uint8_t zoomOutFrames;
extern uint8_t idleFrames;
extern uint8_t playerIdle;
extern uint8_t outOfAreaFrames;

// Set by the stage set-up and the death sequence: whether the machine is drawn and whether the
// world scrolls under it.
extern uint8_t playerMoving;
extern uint8_t playerVisible;

// Sprite state.
extern int8_t playerSide;
extern uint8_t turnAroundFrames;
extern int32_t flipTick;
// -1 none; shared with the sword swings.
extern int8_t poseFrame;
extern double wakeSpreadAngle;
extern int32_t boosterCounter;
extern int32_t boosterFrame;
// 0 layered body, 1 dash frames, 9 roll sheet, 12 first swing, 13 second swing.
extern uint8_t playerFrameGroup;
extern int32_t playerSpriteFrame;
extern double playerLean;
// Alpha of the cursor's guide lines, 0..100.
extern uint8_t reticleLineAlpha;

// Images; -1 where a load failed.
extern std::array<int, 3> dashFrames;
extern std::array<int, 5> swing1Frames;
extern std::array<int, 5> swing2Frames;
extern std::array<int, 8> rollFrames;
extern std::array<int, 3> standBodyImages;
extern std::array<int, 4> legImages;
extern std::array<int, 3> holdBodyImages;
extern std::array<int, 3> mantleImages;
extern std::array<int, 6> playerBackDashImages;
extern std::array<int, 8> boosterImages;
extern std::array<int, 2> swordRangeImages;
extern std::array<int, 2> swordRangeGlowImages;

void InitPlayerForStage(int first);
void LoadPlayerSprites(int character);
void UpdatePlayerMovement();
int SelectPlayerSpriteFrame(int tick);
void DrawPlayer(int dying);
void DrawPlayerAt(int frame, double originX, double originY, double lean);

void StartKnockback(double strength, int frames, double angle);
void ApplyKnockback();
int StartRoll();
int UpdateRollTurn(int speed);
int PayDashMagic();
double StartDash();

// The pieces of the frame, in the order UpdatePlayerMovement runs them.
int GetSpeedClass(int dx, int dy);
void UpdatePlayerLean(double angle, double previous);
void UpdateScrollVelocity(int m, int hold);
void CheckOutOfArea(double x, double y);
int SelectBoosterFrame(int tick);
void UpdatePlayerFlip();
int StepFlipFrame();
int StepRollFrame();
void DrawPlayerImage(int x, int y, int handle, int mirror, double scale, double angle);
void DrawLayeredBody(int mirror, int halfTurns);

// Every global of machine.cpp back to its program-start value (see ResetGameState).
void ResetMachineGlobals();

}  // namespace game
