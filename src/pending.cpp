// Do-nothing stand-ins for calls into code that is not written yet, grouped by the file that will hold them.
#include "pending.h"

namespace game {

// frame/play_scene
void RunPlayScene() {}
std::array<int, 6> forceImages{};

// frame/title
void RunTitleScenes() {}
void InitTitle(int) {}
uint8_t hoveredMenuItem = 0;
int32_t yesHoverFrames = 0;
int32_t noHoverFrames = 0;
uint8_t cursorEaseTimer = 0;
double easedCursorX = 0.0;
double easedCursorY = 0.0;

// world/vitals
int32_t life = 0;
int32_t maxLife = 0;
int32_t shield = 0;
int32_t magic = 0;
int32_t shieldBreakTimer = 0;
uint8_t damageCooldown = 0;
int32_t screenShake = 0;

// world/events
void RunEventScene() {}

// frontend/results
void RunStageClearScene() {}

// frontend/ending
void RunEndingScene() {}

// frontend/replay_playback
void RunReplayScene() {}

// frontend/high_scores
void LoadHighScores() {}
uint8_t progress = 0;

// frontend/mode_screen
uint8_t modeMouseGuide = 0;

// player/shield_renderer
void FreeShieldModels() {}

}  // namespace game
