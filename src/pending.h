// Declarations of the do-nothing stand-ins in pending.cpp: calls into, and state of, areas that
// are not written yet, grouped by the file that will hold them. Each entry moves to its own
// area's header when that area is written.
#pragma once

#include <array>
#include <cstdint>

namespace game {

// frame/play_scene
void RunPlayScene();
extern std::array<int, 6> forceImages;

// frame/title
void RunTitleScenes();
void InitTitle(int keepImages);
extern uint8_t hoveredMenuItem;
extern int32_t yesHoverFrames;
extern int32_t noHoverFrames;
extern uint8_t cursorEaseTimer;
extern double easedCursorX;
extern double easedCursorY;

// world/vitals
extern int32_t life;
extern int32_t maxLife;
extern int32_t shield;
extern int32_t magic;
extern int32_t shieldBreakTimer;
extern uint8_t damageCooldown;
extern int32_t screenShake;

// world/events
void RunEventScene();

// frontend/results
void RunStageClearScene();

// frontend/ending
void RunEndingScene();

// frontend/replay_playback
void RunReplayScene();

// frontend/high_scores
void LoadHighScores();
extern uint8_t progress;

// frontend/mode_screen
extern uint8_t modeMouseGuide;

// player/shield_renderer
void FreeShieldModels();

}  // namespace game
