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
#include "enemies/ship_hull.h"
#include "enemies/ship_turrets.h"
#include "enemies/spawners.h"
#include "frontend/config_screen.h"
#include "frontend/high_score_screen.h"
#include "frontend/replay_playback.h"
#include "frontend/replay_save.h"
#include "frontend/results.h"
#include "player/hud_panels.h"
#include "player/missiles.h"
#include "player/shield_guard.h"
#include "player/shield_renderer.h"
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
void QueueStageClearMessage(int stage);
// A fresh left click cuts a long message short and is then consumed.
void SkipMessages();
void QueueRivalFirstBashMessage();
void QueueOutsideRadarMessage();

// enemies/dragon
void UpdateDragonPart(int slot);
void DrawDragon(int frame, double camLeft, double camTop);
void LoadDragonGraphics();

// frontend/ending
void RunEndingScene();
void StartEnding();

}  // namespace game
