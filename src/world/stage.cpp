/*
 * Sets a stage up and ends it. SetUpStage loads the shared images on the first call and replaces
 * the music handles. It takes music, background, objective and scroll from kStageMusic by
 * stageNumber, places camera, player and the first shield unit at the stageInfoTable start point,
 * zeroes script bytes, objects and zones, builds the layout and arms the clock. CheckStageClear
 * runs the stage's kill hook, then the objective test that ends play through ClearStage.
 * StartGameOver and StartTimeOver end play through StartFailure, which does nothing once a clear
 * has set allClearFrame above 0.
 */
#include "world/stage.h"

#include <cstddef>

#include "enemies/enemy_missiles.h"
#include "enemies/enemy_weapons.h"
#include "enemies/fighters.h"
#include "enemies/units.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/title.h"
#include "frame/ui_draw.h"
#include "frontend/ending.h"
#include "frontend/settings.h"
#include "kit/graphics.h"
#include "kit/sound.h"
#include "player/machine.h"
#include "player/shield_units.h"
#include "world/background.h"
#include "world/camera.h"
#include "world/events.h"
#include "world/stage_clock.h"
#include "world/stage_scripts.h"
#include "world/terrain.h"
#include "world/vitals.h"
#include "world/zones.h"

namespace game {

// One row per stageNumber 0..8, read through CurrentStageInfo: width, height, start x, start y and
// two scroll factors. Width sets the zone map scale, e.g. 14000 gives 15000 / 10000 = 1.5.
const std::array<StageInfo, 9> stageInfoTable{{
    {9000, 9000, 4500, 4500, 0.1, 0.1},
    {14000, 14000, 3000, 7000, 0.1, 0.1},
    {14000, 14000, 5000, 6000, 0.1, 0.1},
    {14000, 14000, 3000, 7000, 0.1, 0.1},
    {24000, 24000, 5000, 6000, 0.2, 0.2},
    {18000, 18000, 3000, 13000, 0.1, 0.1},
    {14000, 14000, 3000, 6000, 1.7, 1.7},
    {64000, 64000, 11000, 61000, 1.5, 0.1},
    {14000, 14000, 5000, 6000, 0.1, 0.1},
}};

uint8_t objectiveType = 0;
uint8_t targetsLeft = 0;
int32_t allClearFrame = -1;
int16_t gameOverTimer = 0;
uint8_t failReason = 2;
uint8_t hudVisible = 0;
uint8_t clearReturnScene = 0;
SoundHandle bgmHandle = -1;
SoundHandle secondBgmHandle = -1;

namespace {

struct StageMusic {
  const char* bgm;
  const char* secondBgm;
  uint8_t objective;
  double verticalFactor;  // 0 for the horizontal stages
};

// Indexed by stageNumber 0..7 in SetUpStage. A nonzero verticalFactor both marks the stage
// vertical and becomes its verticalScrollFactor.
constexpr StageMusic kStageMusic[8] = {
    {"UDT\\BGM\\the_night_highway.ogg", nullptr, 88, 0.0},
    {"RES\\BGM\\i_soldier.ogg", nullptr, 0, 0.0},
    {"RES\\BGM\\i_soldier.ogg", "RES\\BGM\\through_fire.ogg", 0, 0.0},
    {"RES\\BGM\\ZKQ_kuro.ogg", nullptr, 0, 0.0},
    {"RES\\BGM\\shoot_it.ogg", nullptr, 0, 0.0},
    {"RES\\BGM\\shoot_it.ogg", "RES\\BGM\\Engagement.ogg", 2, -0.0666},
    {"RES\\BGM\\tovka.ogg", nullptr, 3, 0.0},
    {"RES\\BGM\\gareki.ogg", nullptr, 0, -0.015},
};

ImageHandle StageBackground(int stage) {
  switch (stage) {
    case 0:
    case 1:
    case 2:
    case 3: return pictureCave04;
    case 4: return pictureCave03;
    case 5: return pictureYouganPre;
    case 6: return pictureRainy;
    default: return pictureSky;
  }
}

// Stages outside the table (none is offered) stand on an empty row instead of reading past it.
constexpr StageInfo kNoStage{0, 0, 0, 0, 0.0, 0.0};

}  // namespace

const StageInfo& CurrentStageInfo() {
  if (stageNumber < 0 || stageNumber >= static_cast<int>(stageInfoTable.size())) return kNoStage;
  return stageInfoTable[static_cast<size_t>(stageNumber)];
}

// A nonzero first loads the shared images; every call rebuilds the stage from stageNumber.
void SetUpStage(int difficultyCode, int first) {
  if (first) {
    LoadDigitImages();
    LoadObjectImages();
    LoadStagePictures();
    radarFrameImage = kit::LoadImageHandle("RES\\sys\\raderMARU.png");
    kit::LoadImageTiles("RES\\sys\\shahei.png", 2, 2, 1, 8, 8, shadowImages.data());
  }

  // The old stage's music is stopped and freed before the new one loads. The second music is only
  // freed, because it plays only after SwitchToSecondBgm moves it into bgmHandle.
  kit::StopSound(bgmHandle);
  kit::DeleteSound(bgmHandle);
  kit::DeleteSound(secondBgmHandle);
  // Deleted music leaves no handle behind; a stage without second music keeps none.
  bgmHandle = -1;
  secondBgmHandle = -1;

  // Defaults for a stage outside 0..7, such as 8: scroll factor 1, objective 0, horizontal, no
  // music, and the background left as it was.
  verticalScrollFactor = 1.0;
  objectiveType = 0;
  verticalStage = 0;
  if (stageNumber >= 0 && stageNumber <= 7) {
    const StageMusic& m = kStageMusic[stageNumber];
    bgmHandle = kit::LoadSound(m.bgm, 3, -1);
    if (m.secondBgm != nullptr) secondBgmHandle = kit::LoadSound(m.secondBgm, 3, -1);
    backgroundImage = StageBackground(stageNumber);
    objectiveType = m.objective;
    if (m.verticalFactor != 0.0) {
      verticalScrollFactor = m.verticalFactor;
      verticalStage = 1;
    }
    if (stageNumber == 7) kit::SetSoundLoopPointMs(26100, bgmHandle);
  }

  const StageInfo& info = CurrentStageInfo();
  cameraX = playerX = info.startX;
  cameraY = playerY = info.startY;
  shieldUnits[0].angle = 0.0;
  shieldUnits[0].x = info.startX;
  shieldUnits[0].y = info.startY;

  stagePhase1 = 0;
  // Every script byte starts at 0, so that no trigger carries over from the stage before.
  stagePhase2 = 0;
  stagePhase3 = 0;
  stagePhase4 = 0;
  stagePhase5 = 0;
  stageFrame = 0;
  allClearFrame = -1;
  backgroundOffsetX = 0.0;
  backgroundOffsetY = 0.0;

  InitPlayerVitals(difficultyCode, first);

  objectBreakSoundCooldown = 0;
  ClearObjectGrid();
  mapObjectCount = 0;
  for (int i = 0; i < kMapObjectCapacity; ++i) ResetObject(i);
  ResetZones();

  // The scale shrinks as the stage widens: 9000 wide gives 15000 / 5000 = 3.0, and 64000 wide
  // gives 0.25.
  zoneMapScale = 15000.0 / (info.width - 4000);

  // Stages 0 and 1 share the first layout; stages 6, 7 and 8 build none here.
  switch (stageNumber) {
    case 0:
    case 1:
      backgroundOverlay = overlayDoukutu;
      BuildStage1Layout();
      break;
    case 2:
      backgroundOverlay = overlayDoukutuWhite;
      BuildStage2Layout();
      break;
    case 3:
      backgroundOverlay = overlayDoukutuSitaWhite;
      BuildStage3Layout();
      break;
    case 4: BuildStage4Layout(); break;
    case 5: BuildStage5Layout(); break;
    default: break;
  }

  deathTimer = 0;
  // The clock is armed but stopped, and runs only once clockRunning is set.
  StartTimeLimit(stageNumber == 5 ? 300 : 600);

  playerVisible = 1;
  playerMoving = 1;
  targetsLeft = 0;
}

// A volume of 0 skips playing altogether. Otherwise the 0..100 setting maps to 0..255, e.g. 60
// gives 153.
void StartStageBgm() {
  if (bgmVolume == 0) return;
  kit::PlaySoundHandle(bgmHandle, 3, 1);
  kit::SetSoundVolume(TruncToInt(bgmVolume * 255.0 / 100.0), bgmHandle);
}

// Example: bgmVolume 60 at 50 percent gives 60 × 0.0001 × 50 × 255 = 76.5, truncated to 76.
void FadeStageBgm(int percent) {
  kit::SetSoundVolume(TruncToInt(bgmVolume * 0.0001 * percent * 255.0), bgmHandle);
}

// On a stage without second music, bgmHandle becomes -1.
void SwitchToSecondBgm() {
  kit::DeleteSound(bgmHandle);
  bgmHandle = secondBgmHandle;
  // The second music is now the stage's music: one handle, held once.
  secondBgmHandle = -1;
  StartStageBgm();
}

// Left and top allow 2000 pixels below 0; right and bottom allow none. On stage 0 (9000 wide), x
// 9001 is outside and x -1999 is inside.
int IsOutsideStage(double x, double y) {
  const StageInfo& info = CurrentStageInfo();
  if (x < -2000 || y < -2000 || x > info.width || y > info.height) return 1;
  return 0;
}

namespace {

// The clear sequence starts five frames on. The stopped clock keeps TickTimeLimit from calling a
// time over after the clear.
void ClearStage() {
  allClearFrame = stageFrame + 5;
  playActive = 0;
  for (EnemyMissile& m : enemyMissiles) {
    m.life = 30;
    m.state = static_cast<int8_t>(-1);
  }
  ResetEnemyWeapons();
  clockRunning = 0;
}

}  // namespace

// The kill hook runs first, so it may spawn units in the same call that clears. Objective 0 clears
// when no targets remain; objective 3 clears when no unit has life above 0. allClearFrame keeps
// either from clearing twice, and other objectives never clear here.
void CheckStageClear(int row, int victimObjective) {
  OnStageKill(row, targetsLeft, victimObjective);
  if (objectiveType == 0) {
    if (targetsLeft == 0 && allClearFrame < 0) ClearStage();
  } else if (objectiveType == 3) {
    if (allClearFrame >= 0) return;
    for (const Unit& u : units) {
      if (u.life > 0) return;
    }
    if (stageNumber == 6) {
      eventRequest = 1;
      eventId = 6;
    }
    ClearStage();
  }
}

// Acts only during active play. Objective 0 with no targets makes CheckStageClear clear at once,
// unless a clear has already started.
void ForceStageClear() {
  if (!playActive) return;
  objectiveType = 0;
  targetsLeft = 0;
  CheckStageClear(-1, 0);
}

namespace {

// reason is the caption cell: 2 for a failure, 4 for a time over.
void StartFailure(uint8_t reason) {
  if (allClearFrame > 0) return;
  clockRunning = 0;
  playActive = 0;
  ResetEnemyWeapons();
  DetonateAllMissiles();
  gameOverTimer = 1;
  hudVisible = 0;
  failReason = reason;
}

}  // namespace

void StartGameOver() { StartFailure(2); }

void StartTimeOver() { StartFailure(4); }

// Called each frame. fadeMode 3 advances fadeLevel through StepFade; the HUD hides from level 110,
// and the title returns above 120.
void FadeOutToTitle() {
  fadeMode = 3;
  StepFade();
  if (fadeLevel > 120) ReturnToTitle(scene);
  if (fadeLevel >= 110) hudVisible = 0;
}

// Every global of this file back to its program-start value.
void ResetStageGlobals() {
  objectiveType = 0;
  targetsLeft = 0;
  allClearFrame = -1;
  gameOverTimer = 0;
  failReason = 2;
  hudVisible = 0;
  clearReturnScene = 0;
  bgmHandle = -1;
  secondBgmHandle = -1;
}

}  // namespace game
