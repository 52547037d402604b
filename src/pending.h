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
#include "world/events.h"
#include "world/hud.h"
#include "world/items.h"
#include "world/radar.h"
#include "world/stage_scripts.h"
#include "world/zones.h"

namespace game {

// world/late_stage_scripts
void SetUpStage5Units();
void SetUpStage6Units();
void SetUpStage7Units();
void RunStage5Script(int tick);
void RunStage6Script(int tick);
void RunStage7Script();
void OnStage6Kill(int row);
void OnStage7Kill(int row, int victimObjective, int targetsLeftNow);
void SetUpDefendPhase();

// world/messages
// One dialogue panel (0 the left, 1 the right).
struct MessageSlot {
  int32_t duration;
  int32_t messageId;
  int32_t fadeStep;
  int32_t alpha;
  int32_t portrait;
  int32_t followUpId;
  std::array<char, 61> line1;
  std::array<char, 61> line2;
  uint8_t noise;
};
extern std::array<MessageSlot, 2> messageSlots;
void QueueMessage(int id, int duration);
void QueueEventMessage(int eventId);
void QueueCharacterMessage(int duration, int idVovizer, int idLion);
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

// player/shield_renderer (unit 1's model)
void LoadRivalModel();
void FreeRivalModel();
// Animation time and rotation of unit 1's model.
void SetRivalModelPose(double pitch, double yaw, double roll, int32_t time);
// Draws unit 1's model at a screen point, opacity 0..20.
void DrawRivalModel(double x, double y, int32_t opacity);

}  // namespace game
