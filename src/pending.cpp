// Do-nothing stand-ins for calls into code that is not written yet, grouped by the file that will
// hold them.
#include "pending.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "frame/geometry.h"
#include "frame/globals.h"
#include "kit/bmp_codec.h"
#include "kit/files.h"
#include "kit/graphics.h"

namespace game {

// world/events
void RunEventScene() {}
uint8_t eventRequest{};
int32_t eventId{};
uint8_t eventReturnScene{};
int8_t eventTimer{};

// world/late_stage_scripts
void SetUpStage5Units() {}
void SetUpStage6Units() {}
void SetUpStage7Units() {}
void RunStage5Script(int) {}
void RunStage6Script(int) {}
void RunStage7Script() {}
void OnStage6Kill(int) {}
void OnStage7Kill(int, int, int) {}

// world/messages
void QueueMessage(int, int) {}
void ResetMessageSlots() {}
void UpdateMessageSlots() {}
void DrawMessagePanels() {}
void QueueStageIntroMessage(int) {}
void QueueDefenceLostMessage() {}
void LoadFacePortraits() {}
void QueueMoreShipsMessage() {}
void QueueSideTunnelMessage() {}
void QueueStageClearMessage(int) {}
void SkipMessages() {}
void QueueRivalFirstBashMessage() {}
void QueueOutsideRadarMessage() {}

// enemies/dragon
void UpdateDragonPart(int) {}
void DrawDragon(int, double, double) {}
void LoadDragonGraphics() {}

// frontend/ending
void RunEndingScene() {}
void StartEnding() {}

}  // namespace game
