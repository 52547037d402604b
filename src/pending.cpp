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
