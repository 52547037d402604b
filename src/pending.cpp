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

// world/late_stage_scripts
void SetUpStage5Units() {}
void SetUpStage6Units() {}
void SetUpStage7Units() {}
void RunStage5Script(int) {}
void RunStage6Script(int) {}
void RunStage7Script() {}
void OnStage6Kill(int) {}
void OnStage7Kill(int, int, int) {}
void SetUpDefendPhase() {}

// world/messages
std::array<MessageSlot, 2> messageSlots{};
void QueueMessage(int, int) {}
void QueueEventMessage(int) {}
void QueueCharacterMessage(int, int, int) {}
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

// player/shield_renderer (unit 1)
// Until the kit draws 3D models, unit 1 is drawn as the rival's flat unit picture.
namespace {

// Source pixels per picture pixel: the 400-px picture shows the unit about 115 px across.
constexpr double kShieldPictureScale = 0.36;
int rivalPicture = -1;
std::array<double, 3> rivalModelRotation{};
int32_t rivalModelTime = 0;

}  // namespace

void LoadRivalModel() { rivalPicture = kit::LoadImageHandle("RES\\sys\\prox.bmp"); }

void FreeRivalModel() {
  kit::DeleteImage(rivalPicture);
  rivalPicture = -1;
}

void SetRivalModelPose(double pitch, double yaw, double roll, int32_t time) {
  rivalModelTime = time;
  rivalModelRotation = {pitch, yaw, roll};
}

void DrawRivalModel(double x, double y, int32_t opacity) {
  kit::SetBlendMode(2, TruncToInt(opacity * 0.05 * 255.0));
  kit::DrawImageRotated(x, y, kShieldPictureScale * viewZoom, shieldUnits[1].angle, rivalPicture, 1,
                        0);
  kit::SetBlendMode(0, 0);
}

}  // namespace game
