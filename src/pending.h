// Declarations of the do-nothing stand-ins in pending.cpp: calls into, and state of, areas that
// are not written yet, grouped by the file that will hold them. Each entry moves to its own
// area's header when that area is written.
#pragma once

#include <array>
#include <cstdint>

#include "enemies/enemy_missiles.h"
#include "enemies/enemy_weapons.h"
#include "enemies/fighters.h"
#include "enemies/markers.h"
#include "enemies/ship_hull.h"
#include "enemies/ship_turrets.h"
#include "enemies/spawners.h"
#include "player/missiles.h"
#include "player/shield_guard.h"
#include "player/shield_units.h"
#include "player/sword.h"
#include "world/hud.h"
#include "world/items.h"
#include "world/radar.h"
#include "world/stage_scripts.h"
#include "world/zones.h"

namespace game {

// world/events
void RunEventScene();
extern uint8_t eventRequest;
extern int32_t eventId;
extern uint8_t eventReturnScene;
extern int8_t eventTimer;

// world/late_stage_scripts
void SetUpStage5Units();
void SetUpStage6Units();
void SetUpStage7Units();
void RunStage5Script(int tick);
void RunStage6Script(int tick);
void RunStage7Script();
void OnStage6Kill(int row);
void OnStage7Kill(int row, int victimObjective, int targetsLeftNow);

// world/messages
void QueueMessage(int id, int duration);
void ResetMessageSlots();
void UpdateMessageSlots();
void DrawMessagePanels();
void QueueStageIntroMessage(int stage);
void QueueDefenceLostMessage();
void LoadFacePortraits();
void QueueMoreShipsMessage();
void QueueSideTunnelMessage();

// enemies/shield_bearers
struct ShieldState {
  double strafe = 0.0;
  double effectAngle = 0.0;
  double effectSpread = 0.0;
  int8_t dashTimer = 0;
  uint8_t manoeuvre = 0;
  uint8_t quickTurnTimer = 0;
  int8_t blinkFrame = 0;
  uint8_t bodyFlip = 0;
  uint8_t blinkHold = 0;
  uint8_t hitThisFrame = 0;
  uint8_t effectShown = 0;
  int8_t turnSign = 1;
  uint8_t hitFlash = 0;
  // 1 while the bearer's body bash is live.
  uint8_t bashArmed = 0;
  uint8_t trailFrames = 0;
  uint8_t pursuitDelay = 0;
  int8_t effectAlpha = 0;
  // 1: the player's missiles do a quarter of their damage while the shield is down.
  uint8_t missileArmour = 0;
  uint8_t effectCounter = 1;
  int32_t tankTimer = 0;
  int32_t owner = -1;
  int32_t ownerLifeLast = 0;
  // 0 or less: the shield is down.
  int32_t shieldHP = 0;
};
extern std::array<ShieldState, 20> shieldStates;
void KnockBackBashedUnit(int slot, int flash, int toState4, double angle, double angle2);
// The first free record, reset and linked to the unit in slot (manoeuvre 1), or -1.
int AllocShieldState(int slot);
void UpdateShieldRecords();
void ResetShieldState(int index);
void AbsorbShieldDamage(int slot, int amount, double hitAngle);

// enemies/gunners_tanks
void UpdateTank(int slot);
void UpdateShieldTank(int slot);
void UpdateShieldGunner(int slot);
void UpdateSpinner(int slot);
void UpdateShieldGunnerB(int slot);
void DrawTank(int slot);
// AllocShieldState with the given manoeuvre instead of 1.
int AllocShieldStateWithMode(int slot, int manoeuvreState);

// enemies/dragon
void UpdateDragonPart(int slot);
void DrawDragon(int frame, double camLeft, double camTop);
void LoadDragonGraphics();

// enemies/rival
void UpdateRival(int slot);
void UpdateDuelRival(int slot);
void UpdateRivalShieldBody(int slot);
void DrawRival(int slot);
void LoadRivalGraphics();
// The masked rival in slot 0 at the 50-pixel cell (gridX, gridY).
void SetupMaskRival(int gridY, int gridX);

// frontend/results
void RunStageClearScene();
void AddStageClearBonus();

// frontend/ending
void RunEndingScene();

// frontend/replay_playback
void RunReplayScene();
extern uint8_t replaySkipRequest;
// 1 loaded, 0 failed.
int LoadReplay(int slot, int startStage, int story);
void StartDemoPlay();
void RunReplayPlayMenu();
extern int8_t replaySlot;
extern uint8_t demoPlaying;

// frontend/high_scores
void RunHighScoreScreen();
extern uint8_t highScorePage;
extern double highScoreSlideOffset;
extern int32_t highScoreArrowBlink;

// frontend/config_screen
void LoadConfigImages();
void UpdateConfigScreen();
void DrawConfigScreen();
extern uint8_t screenIntroCounter;

// frontend/replay_save
void RunReplaySavePrompt();
extern int32_t savePromptLeaving;
extern int32_t savePromptCounter;
extern int32_t replaySaveDone;
extern int32_t replayTitleEntryOpen;

// player/hud_panels
void LoadHudPanelGraphics();
void LoadHudWeaponGraphics();
void DrawWeaponCard(int font, int x, int y, int menuKind, int alpha, int showText);
void DrawMeleeCard(int y, int pilot, int alpha, int showText);
extern int mouseIconImage;
// The gun panels; returns the number of gun slots reloading (0..2).
int DrawWeaponHud(int offsetX, int offsetY);

// player/shield_renderer
void FreeShieldModels();
void InitShieldModels(int character);
// Renders unit 0's picture and pushes it into the image ring; 0 when a picture was made.
int32_t RenderShieldMeshImage(int32_t frames, double pitch, double yaw, double roll);
// Animation time and rotation of unit 1's model.
void SetRivalModelPose(double pitch, double yaw, double roll, int32_t time);
// Draws unit 1's model at a screen point, opacity 0..20.
void DrawRivalModel(double x, double y, int32_t opacity);

}  // namespace game
