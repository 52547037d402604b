// Do-nothing stand-ins for calls into code that is not written yet, grouped by the file that will hold them.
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

// enemies/shield_bearers
std::array<ShieldState, 20> shieldStates{};
void KnockBackBashedUnit(int, int, int, double, double) {}
int AllocShieldState(int) { return -1; }
void UpdateShieldRecords() {}
void ResetShieldState(int) {}
void AbsorbShieldDamage(int, int, double) {}

// enemies/gunners_tanks
void UpdateTank(int) {}
void UpdateShieldTank(int) {}
void UpdateShieldGunner(int) {}
void UpdateSpinner(int) {}
void UpdateShieldGunnerB(int) {}
void DrawTank(int) {}
int AllocShieldStateWithMode(int, int) { return -1; }

// enemies/dragon
void UpdateDragonPart(int) {}
void DrawDragon(int, double, double) {}
void LoadDragonGraphics() {}

// enemies/rival
void UpdateRival(int) {}
void UpdateDuelRival(int) {}
void UpdateRivalShieldBody(int) {}
void DrawRival(int) {}
void LoadRivalGraphics() {}
void SetupMaskRival(int, int) {}

// frontend/results
void RunStageClearScene() {}
void AddStageClearBonus() {}

// frontend/ending
void RunEndingScene() {}

// frontend/replay_playback
void RunReplayScene() {}
uint8_t replaySkipRequest{};
int LoadReplay(int, int, int) { return 0; }
void StartDemoPlay() {}
void RunReplayPlayMenu() {}
int8_t replaySlot{};
uint8_t demoPlaying{};

// frontend/high_scores
void RunHighScoreScreen() {}
uint8_t highScorePage{};
double highScoreSlideOffset{};
int32_t highScoreArrowBlink{};

// frontend/config_screen
void LoadConfigImages() {}
void UpdateConfigScreen() {}
void DrawConfigScreen() {}
uint8_t screenIntroCounter{};

// frontend/replay_save
void RunReplaySavePrompt() {}
int32_t savePromptLeaving{};
int32_t savePromptCounter{};
int32_t replaySaveDone{};
int32_t replayTitleEntryOpen{};

// player/hud_panels
void LoadHudPanelGraphics() {}
void LoadHudWeaponGraphics() {}
void DrawWeaponCard(int, int, int, int, int, int) {}
void DrawMeleeCard(int, int, int, int) {}
int mouseIconImage = -1;
int DrawWeaponHud(int, int) { return 0; }

// player/shield_renderer
// Until the shield units' 3D models are drawn, unit 0's picture is the pilot's flat unit picture
// from the mode screen turned to the unit's facing, and unit 1 is drawn as a flat picture too.
namespace {

constexpr int kShieldPictureSide = 240;
constexpr int kShieldBmpSize = 54 + kShieldPictureSide * kShieldPictureSide * 4;
// Source pixels per picture pixel: the 400-px picture shows the unit about 115 px across.
constexpr double kShieldPictureScale = 0.36;

std::array<uint8_t, kShieldBmpSize> shieldBmp{};
std::vector<uint32_t> unitPicture;
int unitPictureWidth = 0;
int unitPictureHeight = 0;
int rivalPicture = -1;
std::array<double, 3> rivalModelRotation{};
int32_t rivalModelTime = 0;

void PutLe(size_t offset, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) shieldBmp[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

void WriteShieldBmpHeader() {
  shieldBmp[0] = 'B';
  shieldBmp[1] = 'M';
  PutLe(2, kShieldBmpSize, 4);
  PutLe(10, 54, 4);
  PutLe(14, 40, 4);
  PutLe(18, kShieldPictureSide, 4);
  PutLe(22, kShieldPictureSide, 4);
  PutLe(26, 1, 2);
  PutLe(28, 32, 2);
  PutLe(34, kShieldPictureSide * kShieldPictureSide * 4, 4);
  PutLe(38, 2835, 4);
  PutLe(42, 2835, 4);
}

// The whole BMP file through the kit's file layer, decoded; empty when it cannot be read.
void ReadUnitPicture(const char* path) {
  unitPicture.clear();
  unitPictureWidth = unitPictureHeight = 0;
  int size = kit::GetFileSizeByPath(path);
  if (size <= 0) return;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  int handle = kit::OpenFileHandle(path, 0);
  if (handle == 0) return;
  int read = kit::ReadFileHandle(bytes.data(), size, handle);
  kit::CloseFileHandle(handle);
  if (read != 0 || !kit::DecodeBmp(bytes.data(), bytes.size(), unitPicture, unitPictureWidth, unitPictureHeight)) {
    unitPicture.clear();
    unitPictureWidth = unitPictureHeight = 0;
  }
}

// Fills the BMP with the picture turned to `angle` as it shows once drawn mirrored about (120, 120).
void DrawUnitPictureIntoBmp(double angle) {
  double c = std::cos(angle);
  double s = std::sin(angle);
  double cx = unitPictureWidth / 2.0;
  double cy = unitPictureHeight / 2.0;
  for (int v = 0; v < kShieldPictureSide; ++v) {
    size_t row = 54 + static_cast<size_t>(kShieldPictureSide - 1 - v) * kShieldPictureSide * 4;
    double dy = v + 0.5 - 120.0;
    for (int u = 0; u < kShieldPictureSide; ++u) {
      double dx = 120.0 - (u + 0.5);
      double sx = cx + (dx * c + dy * s) / kShieldPictureScale;
      double sy = cy + (-dx * s + dy * c) / kShieldPictureScale;
      uint32_t pixel = 0;
      if (sx >= 0.0 && sy >= 0.0 && sx < unitPictureWidth && sy < unitPictureHeight) {
        pixel = unitPicture[static_cast<size_t>(sy) * static_cast<size_t>(unitPictureWidth) + static_cast<size_t>(sx)];
      }
      size_t at = row + static_cast<size_t>(u) * 4;
      shieldBmp[at] = static_cast<uint8_t>(pixel);
      shieldBmp[at + 1] = static_cast<uint8_t>(pixel >> 8);
      shieldBmp[at + 2] = static_cast<uint8_t>(pixel >> 16);
      shieldBmp[at + 3] = 0;
    }
  }
}

}  // namespace

void FreeShieldModels() {
  kit::DeleteImage(shieldImages[0]);
  kit::DeleteImage(shieldImages[1]);
  for (std::array<int, 10>& ring : shieldAfterimages) {
    for (int& image : ring) {
      kit::DeleteImage(image);
      image = 0;
    }
  }
  kit::DeleteImage(rivalPicture);
  rivalPicture = -1;
  unitPicture.clear();
  unitPictureWidth = unitPictureHeight = 0;
}

void InitShieldModels(int character) {
  WriteShieldBmpHeader();
  ReadUnitPicture(character == 0 ? "RES\\sys\\seb.bmp" : "RES\\sys\\prox.bmp");
  rivalPicture = kit::LoadImageHandle("RES\\sys\\prox.bmp");
}

int32_t RenderShieldMeshImage(int32_t, double, double, double) {
  if (shieldBmp[0] != 'B') WriteShieldBmpHeader();
  DrawUnitPictureIntoBmp(shieldUnits[0].angle);
  std::array<int, 10>& ring = shieldAfterimages[0];
  kit::DeleteImage(ring[9]);
  for (size_t i = ring.size() - 1; i > 0; --i) ring[i] = ring[i - 1];
  ring[0] = shieldImages[0];
  shieldImages[0] = kit::CreateImageFromMemory(shieldBmp.data(), kShieldBmpSize, nullptr, 0, 1, 0);
  return 0;
}

void SetRivalModelPose(double pitch, double yaw, double roll, int32_t time) {
  rivalModelTime = time;
  rivalModelRotation = {pitch, yaw, roll};
}

void DrawRivalModel(double x, double y, int32_t opacity) {
  kit::SetBlendMode(2, TruncToInt(opacity * 0.05 * 255.0));
  kit::DrawImageRotated(x, y, kShieldPictureScale * viewZoom, shieldUnits[1].angle, rivalPicture, 1, 0);
  kit::SetBlendMode(0, 0);
}

}  // namespace game
