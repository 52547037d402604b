// Declarations of the do-nothing stand-ins in pending.cpp: calls into, and state of, areas that
// are not written yet, grouped by the file that will hold them. Each entry moves to its own
// area's header when that area is written.
#pragma once

#include <array>
#include <cstdint>

#include "enemies/enemy_missiles.h"
#include "enemies/enemy_weapons.h"
#include "enemies/fighters.h"
#include "enemies/gunners_tanks.h"
#include "enemies/markers.h"
#include "enemies/rival.h"
#include "enemies/shield_bearers.h"
#include "enemies/spawners.h"
#include "frontend/config_screen.h"
#include "frontend/high_score_screen.h"
#include "frontend/replay_playback.h"
#include "frontend/replay_save.h"
#include "frontend/results.h"
#include "player/hud_panels.h"
#include "player/missiles.h"
#include "player/shield_guard.h"
#include "player/shield_units.h"
#include "player/shield_renderer.h"
#include "player/sword.h"
#include "world/hud.h"
#include "world/items.h"
#include "world/radar.h"
#include "world/stage_scripts.h"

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
void QueueStageClearMessage(int stage);
// A fresh left click cuts a long message short and is then consumed.
void SkipMessages();
void QueueRivalFirstBashMessage();
void QueueOutsideRadarMessage();

// world/zones
struct DarkZone {
  int16_t radius = 0;
  int16_t coreObject = 0;
  double x = 0.0;
  double y = 0.0;
  double imageScale = 0.0;
  double mapImageScale = 0.0;
  uint8_t zoneKind = 0;
  uint8_t clearMark = 255;
  uint8_t inView = 0;
};
extern std::array<DarkZone, 120> darkZones;
extern double zoneMapScale;
// 0..60 from the zones; the defence-loss sequence raises it up to 127.
extern int8_t darkness;
void ResetZones();
void AddDarkZone(int32_t cellX, int32_t cellY, int16_t radius, int32_t coreHp);
void UpdateZoneExposure();
void DrawZoneOverlay(double originX, double originY);
// Records in use, 0..120.
extern int8_t darkZoneCount;
void DrawZoneCores();
void DrawZonesOnRadar();
void LoadZoneImages();
extern int zoneMapImage;
extern int darkNoiseImage;

// Hides every zone (count 0) and keeps the count; RestoreDarkZones brings it back.
void SuspendDarkZones();
void RestoreDarkZones();

// enemies/ships
struct HullSection {
  int32_t screenX = 0;
  int32_t screenY = 0;
  int32_t hp = 0;
  double x = 0.0;
  double y = 0.0;
  uint8_t owner = 0;
  uint8_t hittable = 0;
  // 0 free; 9 the egg's shape.
  uint8_t sectionType = 0;
  uint8_t sectionVisible = 0;
  uint8_t breakCountdown = 0;
  uint8_t gunCounter = 0;
  uint8_t dropCount = 0;
};
extern std::array<HullSection, 40> hullSections;
// The first hittable section whose shape holds the world point, or -1.
int FindSectionAt(int x, int y);
void CheckSectionBroken(int index);
// The sword's hit on a hull-mounted gun: its section (index in the gun's speed) loses amount.
void DamageSectionOfGun(int slot, int amount);
struct Decoration {
  uint8_t kind = 0;
  int32_t unit = -1;
  int32_t image = 0;
};
extern std::array<Decoration, 50> decorations;
extern uint8_t decorationCount;
void UpdateHullSections();
void DrawDecorations(double camLeft, double camTop);
void DrawHullSections(double camLeft, double camTop);
void LoadShipGraphics();
void UpdateManOWar(int slot);
void UpdateFrigate(int slot);
void UpdateShipGun(int slot);
void UpdateShipDeath(int slot);
void DrawManOWarCore(int slot);
void DrawSmallTurret(int slot);
void DrawMiddleTurret(int slot);
void DrawLimitedTurret(int slot);
void DrawFrigateGun(int slot);
void DrawMsslTurret(int slot);
void DrawMiddleTurretB(int slot);
// The first of four hull sections laid out for the core, or -1.
int AllocManOWarSections(int core);
int AllocFrigateSections(int core);
// Write gun n of the ship in slot core + n; the slot, or -1 when nothing was written.
int AddManOWarGun(int core, int n, int drawKind);
int AddFrigateGun(int core, int n, int drawKind);
// Appends a mini-turret decoration for the gun in slot.
void AddDecoration(int slot);
// Frees every used section whose owner is no longer alive.
void FreeOrphanSections();


// enemies/dragon
void UpdateDragonPart(int slot);
void DrawDragon(int frame, double camLeft, double camTop);
void LoadDragonGraphics();


// frontend/ending
void RunEndingScene();
void StartEnding();


// player/shield_renderer (unit 1's model)
void LoadRivalModel();
void FreeRivalModel();
// Animation time and rotation of unit 1's model.
void SetRivalModelPose(double pitch, double yaw, double roll, int32_t time);
// Draws unit 1's model at a screen point, opacity 0..20.
void DrawRivalModel(double x, double y, int32_t opacity);

}  // namespace game
