// Declarations of the do-nothing stand-ins in pending.cpp: calls into, and state of, areas that
// are not written yet, grouped by the file that will hold them. Each entry moves to its own
// area's header when that area is written.
#pragma once

#include <array>
#include <cstdint>

#include "enemies/dragon.h"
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
#include "frontend/ending.h"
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
#include "world/late_stage_scripts.h"
#include "world/messages.h"
#include "world/radar.h"
#include "world/stage_scripts.h"
#include "world/zones.h"

namespace game {


}  // namespace game
