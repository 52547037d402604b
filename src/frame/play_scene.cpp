/*
 * Runs the play scene, which updates and draws a stage each frame, and sets each stage up.
 * RunPlayScene polls input and the pause dialog. When the pause is not open, it records the replay
 * frame, ticks the six-frame counters, scrolls the camera and updates every object in a fixed
 * order; DrawGameScreen then layers the screen from background to HUD. InitStage resets the
 * counters and per-stage state, loads what a first stage needs and seeds the random generator with
 * 1, so a replay starts each stage from the recorded stage's state. The image handles stay at -1
 * until loaded, and LoadPlayAssets deletes every image and sets them back to -1.
 */
#include "frame/play_scene.h"

#include <algorithm>
#include <cstddef>

#include "enemies/enemy_missiles.h"
#include "enemies/enemy_weapons.h"
#include "enemies/fighters.h"
#include "enemies/markers.h"
#include "enemies/shield_bearers.h"
#include "enemies/units.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/input.h"
#include "frame/ui_draw.h"
#include "frontend/difficulty.h"
#include "frontend/ending.h"
#include "frontend/replay_playback.h"
#include "frontend/replay_record.h"
#include "frontend/settings.h"
#include "kit/graphics.h"
#include "kit/input.h"
#include "kit/random.h"
#include "kit/system.h"
#include "player/aim.h"
#include "player/guns.h"
#include "player/machine.h"
#include "player/missiles.h"
#include "player/shield_renderer.h"
#include "player/shield_units.h"
#include "player/sword.h"
#include "world/background.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/events.h"
#include "world/hud.h"
#include "world/messages.h"
#include "world/particles.h"
#include "world/radar.h"
#include "world/stage.h"
#include "world/stage_clock.h"
#include "world/stage_pause.h"
#include "world/stage_scripts.h"
#include "world/stage_timeline.h"
#include "world/terrain.h"
#include "world/vitals.h"
#include "world/zones.h"

namespace game {

// Counts down 5 to 0 and is set back to 5 on the frame after it reads 0, so its wrap marks one
// frame in six; tickPhase, tickPhaseSlow, invulnerableTicks and the stage script all step on that
// wrap.
uint8_t tick6 = 0;
uint8_t tickPhase = 0;
uint8_t tickPhaseSlow = 0;
uint8_t tickToggle = 0;
// Steps down once per update from 11 to 0, then wraps to 11, giving a twelve-frame cycle.
uint8_t frameCycle12 = 0;
uint8_t invulnerableTicks = 0;
// 1 when the settings ask to confine the mouse and the game runs in a window; set by InitStage.
uint8_t mouseConfineActive = 0;

std::array<ImageHandle, 6> centerMessageImages{-1, -1, -1, -1, -1, -1};
std::array<ImageHandle, 4> hudFrameImages{-1, -1, -1, -1};
ImageHandle hudFrameImage = -1;
std::array<ImageHandle, 6> forceImages{-1, -1, -1, -1, -1, -1};
std::array<ImageHandle, 3> gearCircleImages{-1, -1, -1};
std::array<ImageHandle, 8> coinFrames{-1, -1, -1, -1, -1, -1, -1, -1};
std::array<ImageHandle, 10> coinCells{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
ImageHandle loadingImage = -1;
std::array<ImageHandle, 2> askImages{-1, -1};

// When set, each step of the play frame and of stage setup passes its name here just before it
// runs.
void (*playFrameTrace)(const char* step) = nullptr;

namespace {

void Step(const char* name) {
  if (playFrameTrace != nullptr) playFrameTrace(name);
}

template <size_t N>
void Forget(std::array<ImageHandle, N>& handles) {
  handles.fill(-1);
}

// After every image is deleted, the handles the stage side holds are forgotten with them.
void ForgetPlayImages() {
  Forget(centerMessageImages);
  Forget(hudFrameImages);
  hudFrameImage = -1;
  Forget(forceImages);
  Forget(gearCircleImages);
  Forget(coinFrames);
  Forget(coinCells);
  loadingImage = -1;
  Forget(askImages);
  Forget(objectKindImages);
  radarFrameImage = -1;
  Forget(shadowImages);
  backgroundImage = -1;
  backgroundOverlay = -1;
  overlayDoukutu = -1;
  overlayDoukutuWhite = -1;
  overlayDoukutuSitaWhite = -1;
  pictureCave04 = -1;
  pictureRainy = -1;
  pictureSky = -1;
  pictureCave03 = -1;
  pictureYouganPre = -1;
  playAreaCapture = -1;
}

// A replay's stored stage-start values are brought into their valid ranges before use.
void RestoreStageStartValues() {
  // Indexed by the stage being entered. Example with maxLife 100: a stored life of 0 becomes 1
  // with a bar width of 1, and one of 250 becomes 100 with width 140. With maxLife 0 the life is
  // taken as stored and the bar is 0 wide.
  size_t s = static_cast<size_t>(stageNumber);
  missileStock = std::min<uint8_t>(replayStageMissiles[s], 99);
  int32_t restoredLife = replayStageLife[s];
  if (maxLife > 0) restoredLife = std::clamp(restoredLife, 1, maxLife);
  life = restoredLife;
  int32_t width = maxLife > 0 ? life * 140 / maxLife : 0;
  lifeBarWidth = static_cast<uint8_t>(std::clamp(width, 0, 140));
  chips = std::max(replayStageChips[s], 0);
}

}  // namespace

void RunPlayScene() {
  Step("PollInput");
  PollInput();
  Step("OpenPauseDialog");
  OpenPauseDialog();
  // The origin is the camera's top-left corner. It is taken here for a paused frame and taken
  // again after the scroll, so an updated frame draws from where the camera has moved to.
  double originX = cameraX - 400;
  double originY = cameraY - 300;
  bool updated = false;
  if (!pauseOpen) {
    updated = true;
    if (mouseConfineActive) {
      Step("SetMousePosition");
      // Puts the system cursor back on the game cursor, which was clamped to 10..790 x 10..590.
      kit::SetMousePosition(mouseX, mouseY);
    }
    Step("RecordReplayFrame");
    RecordReplayFrame();
    Step("TickFrameCounters");
    TickFrameCounters();
    Step("ScrollCamera");
    ScrollCamera(scrollVelX, scrollVelY, tick6 % 2);
    originX = cameraX - 400;
    originY = cameraY - 300;
    Step("UpdateGameObjects");
    UpdateGameObjects();
    // Entering an event keeps the current scene to return to and starts the event timer at -120;
    // this frame is still drawn as a play frame.
    if (eventRequest) {
      Step("EnterEvent");
      eventReturnScene = scene;
      scene = 21;
      eventTimer = -120;
      ResetMessageSlots();
    }
  }
  // The pause is not recorded, so a paused frame's drawing must leave the random numbers of the
  // stage as they were.
  kit::RandomState beforeDraw{};
  if (!updated) kit::SaveRandomState(&beforeDraw);
  Step("DrawGameScreen");
  // While the full-map counter is nonzero, the radar image is not rendered this frame.
  DrawGameScreen(TruncToInt(originX), TruncToInt(originY), actionKeys.fullMap);
  if (!updated) kit::RestoreRandomState(beforeDraw);
  Step("DrawReticleCursor");
  DrawReticleCursor(mouseX, mouseY, reticleLineAlpha);
}

void TickFrameCounters() {
  // Example: from tick6 = 0 the values run 5, 4, 3, 2, 1, 0, 5, so the branch below is taken every
  // sixth frame. tickPhase then advances every 6 frames, tickPhaseSlow every 18 and tickToggle
  // flips every 54.
  if (tick6 != 0) {
    tick6 = static_cast<uint8_t>(tick6 - 1);
  } else {
    tick6 = 5;
    tickPhase = static_cast<uint8_t>(tickPhase + 1);
    if (tickPhase > 2) {
      tickPhase = 0;
      tickPhaseSlow = static_cast<uint8_t>(tickPhaseSlow + 1);
      if (tickPhaseSlow > 2) {
        tickPhaseSlow = 0;
        tickToggle = tickToggle ? 0 : 1;
      }
    }
    if (invulnerableTicks != 0) invulnerableTicks = static_cast<uint8_t>(invulnerableTicks - 1);
    Step("RunStageScript");
    // The script runs in six-frame steps: at stageFrame 36 it runs step 6. stageFrame itself is
    // only advanced later, in UpdateGameObjects.
    RunStageScript(stageNumber, stageFrame / 6);
  }
  frameCycle12 = frameCycle12 == 0 ? 11 : static_cast<uint8_t>(frameCycle12 - 1);
  Step("PushShieldHistory");
  PushShieldHistory();
  Step("UpdatePlayerMovement");
  UpdatePlayerMovement();
  // The velocities are cleared before RunPlayScene scrolls the camera, so a machine that stops
  // also stops the scroll in this same frame.
  if (playerMoving == 0) {
    scrollVelX = 0.0;
    scrollVelY = 0.0;
  }
  Step("UpdateSpeedStreaks");
  UpdateSpeedStreaks(tick6);
}

void UpdateGameObjects() {
  // Objects move and fire first, then collisions are tested against the new positions, then
  // effects, sprite frame, death and messages; the counters come last.
  Step("UpdateUnits");
  UpdateUnits();
  Step("UpdateLockTarget");
  UpdateLockTarget();
  Step("UpdateWeaponsInput");
  UpdateWeaponsInput();
  Step("UpdateShots");
  UpdateShots();
  Step("UpdateMissiles");
  UpdateMissiles();
  Step("UpdateMelee");
  UpdateMelee();
  Step("UpdateEnemyMissiles");
  UpdateEnemyMissiles();
  Step("UpdateEnemyWeapons");
  UpdateEnemyWeapons();
  // The aim reticle is updated only while the player is alive and from stage frame 190 on.
  if (deathTimer == 0 && stageFrame >= 190) {
    Step("UpdateAimReticle");
    UpdateAimReticle();
  }
  Step("UpdateShotCollisions");
  UpdateShotCollisions();
  Step("CheckMissileProximity");
  CheckMissileProximity();
  Step("UpdateMissileCollisions");
  UpdateMissileCollisions();
  Step("UpdateMeleeHits");
  UpdateMeleeHits();
  Step("UpdateShieldRecords");
  UpdateShieldRecords();
  Step("UpdateEffects");
  UpdateEffects();
  Step("SelectPlayerSpriteFrame");
  playerSpriteFrame = SelectPlayerSpriteFrame(tick6);
  Step("UpdatePlayerDeath");
  UpdatePlayerDeath(tick6);
  Step("UpdateMessageSlots");
  UpdateMessageSlots();
  // Advanced after every update of the frame, so the replay frame recorded earlier in RunPlayScene
  // used the value from before this step.
  stageFrame += 1;
  if (zoomOutFrames != 0) zoomOutFrames = static_cast<uint8_t>(zoomOutFrames - 1);
  // The reload timer falls by one each time the accumulator passes 7, and the accumulator then
  // restarts at 0. A step of 3 gives 3, 6, 9, so one tick every third frame; a step of 8 or more
  // gives a tick every frame.
  if (missileStock != 0 && missileReloadTimer != 0) {
    missileReloadAccumulator = static_cast<uint8_t>(missileReloadAccumulator + missileReloadStep);
    if (missileReloadAccumulator > 7) {
      missileReloadTimer = static_cast<uint8_t>(missileReloadTimer - 1);
      missileReloadAccumulator = 0;
    }
  }
  // The countdown wraps through 255, which reads as -1 as a signed byte, and is then reloaded.
  // From a period p it runs p down to 0 and restarts, so each refresh takes p + 1 frames; starting
  // from 0 as InitStage sets it, it reloads on the first frame.
  radarRefreshCountdown = static_cast<uint8_t>(radarRefreshCountdown - 1);
  if (static_cast<int8_t>(radarRefreshCountdown) < 0) radarRefreshCountdown = radarRefreshPeriod;
  Step("UpdateZoneExposure");
  UpdateZoneExposure();
  Step("TickTimeLimit");
  TickTimeLimit();
}

void DrawGameScreen(int originX, int originY, int skipRadar) {
  double ox = originX;
  double oy = originY;
  if (!skipRadar) {
    Step("RenderRadarImage");
    RenderRadarImage();
  }
  Step("DrawHudFrame");
  // The frame around the play area is drawn before the clip is narrowed to 100..700 x 20..580;
  // everything from the background on is drawn inside that clip.
  kit::DrawImage(0, 0, hudFrameImages[0], 0);
  kit::DrawImage(0, 580, hudFrameImages[1], 0);
  kit::DrawImage(0, 20, hudFrameImages[2], 0);
  kit::DrawImage(700, 20, hudFrameImages[3], 0);
  Step("DrawDifficultyCaption");
  DrawDifficultyCaption();
  kit::SetClipRect(100, 20, 700, 580);
  Step("DrawBackground");
  DrawBackground();
  if (playerVisible) {
    Step("DrawPlayerShieldGlow");
    DrawPlayerShieldGlow();
  }
  Step("DrawMarkers");
  DrawMarkers(ox, oy);
  Step("DrawObjectsInView");
  DrawObjectsInView(ox, oy);
  Step("DrawEffectsBackLayer");
  DrawEffectsBackLayer(ox, oy);
  Step("DrawUnits");
  DrawUnits(tick6, ox, oy);
  Step("DrawZoneOverlay");
  DrawZoneOverlay(ox, oy);
  if (playerVisible) {
    Step("DrawSlashTrails");
    DrawSlashTrails(ox, oy);
    Step("DrawPlayer");
    DrawPlayer(deathTimer);
  }
  Step("DrawMelee");
  DrawMelee(ox, oy);
  Step("DrawMissiles");
  DrawMissiles(ox, oy);
  Step("DrawShots");
  DrawShots(ox, oy);
  Step("DrawEffects");
  DrawEffects(ox, oy);
  Step("DrawEnemyWeapons");
  DrawEnemyWeapons(ox, oy);
  Step("DrawStage6Rain");
  DrawStage6Rain();
  if (flashIntensity != 0) {
    Step("DrawFlash");
    kit::SetBlendMode(1, flashIntensity);
    kit::DrawRect(100, 20, 700, 580, flashColor, 1);
    kit::SetBlendMode(0, 0);
  }
  Step("DrawSpeedStreaks");
  DrawSpeedStreaks();
  if (deathTimer == 0) {
    Step("DrawAimReticle");
    DrawAimReticle();
  }
  Step("DrawMessagePanels");
  DrawMessagePanels();
  Step("RunPauseDialog");
  RunPauseDialog();
  if (hudVisible) {
    Step("DrawTimeLimit");
    DrawTimeLimit();
    Step("DrawHud");
    DrawHud(tick6);
    Step("DrawScore");
    DrawScore();
  }
  Step("RunStageTimeline");
  // Because it is called from drawing, the timeline is called on paused frames as well.
  RunStageTimeline();
}

void InitStage(int difficultyCode, int first) {
  // Stage setup: images and models are loaded only when first is nonzero, while the per-stage
  // state below is set up for every stage.
  replaySkipRequest = 0;
  mouseConfineActive = (mouseConfine != 0 && kit::IsWindowed() != 0) ? 1 : 0;
  // In the play scene, a first stage begins a new recording and a later stage clears the frames;
  // under replay (scene not 0) the recording is left untouched.
  if (scene == 0) {
    if (first) {
      Step("BeginReplayRecording");
      BeginReplayRecording();
    } else {
      Step("ClearReplayFrames");
      ClearReplayFrames();
    }
  }
  if (first) {
    Step("LoadTargetingGraphics");
    LoadTargetingGraphics();
  }
  Step("InitPlayerForStage");
  InitPlayerForStage(first);
  Step("LoadWeaponsForStage");
  LoadWeaponsForStage(first);
  Step("ClearShotsAndMissiles");
  ClearShotsAndMissiles();
  Step("SetUpStage");
  SetUpStage(difficultyCode, first);
  if (first) {
    Step("LoadDifficultyCaption");
    LoadDifficultyCaption();
  }
  Step("LoadHudImages");
  LoadHudImages(first);
  Step("ResetStage");
  ResetStage(stageNumber, first);
  Step("InitEnemyWeapons");
  InitEnemyWeapons(first);
  Step("ResetEffects");
  ResetEffects(first);
  pauseOpen = 0;
  zoomOutFrames = 0;
  hudVisible = 1;
  playActive = 0;
  if (first) {
    kit::LoadImageTiles("RES\\sys\\center_messe.png", 6, 1, 6, 300, 30, centerMessageImages.data());
  }
  tick6 = 0;
  frameCycle12 = 0;
  tickPhase = 0;
  tickPhaseSlow = 0;
  tickToggle = 0;
  invulnerableTicks = 0;
  scrollVelX = 0.0;
  scrollVelY = 0.0;
  fadeLevel = 0;
  eventRequest = 0;
  if (first) {
    hudFrameImages[0] = kit::LoadImageHandle("RES\\gra\\bg\\wak01.png");
    hudFrameImages[1] = kit::LoadImageHandle("RES\\gra\\bg\\wak02.png");
    hudFrameImages[2] = kit::LoadImageHandle("RES\\gra\\bg\\wak03.png");
    hudFrameImages[3] = kit::LoadImageHandle("RES\\gra\\bg\\wak04.png");
    hudFrameImage = kit::LoadImageHandle("RES\\gra\\bg\\wak.png");
    Step("LoadMouseCursorImages");
    LoadMouseCursorImages();
    Step("InitShieldModels");
    InitShieldModels(character);
    kit::LoadImageTiles("RES\\gra\\player\\force.png", 6, 4, 2, 20, 20, forceImages.data());
    kit::LoadImageTiles("RES\\gra\\player\\gear_circle02.png", 3, 1, 3, 14, 12,
                        gearCircleImages.data());
  }
  // The shield units' clip clocks start at 0 with every stage (not only the first), so that a
  // replay of a later stage starts from the state the recorded stage started from.
  shieldAnimTime.fill(0);
  Step("ResetMelee");
  ResetMelee();
  // Counters that run on from stage to stage start again with every stage, so that a replay of a
  // later stage starts from the state the recorded stage started from.
  cursorFar = 0;
  cursorSteadyFrames = 0;
  boosterFrame = 0;
  radarRefreshCountdown = 0;
  // Left over from the last stage, they are written before they are read: cleared only so that
  // a replay of a later stage starts from the state the recorded stage started from.
  dashReticleX = 0.0;
  dashReticleY = 0.0;
  meleeObjectCount = 0;
  meleeObjectRows.fill(0);
  bladeLength = 0.0;
  shieldReleased.fill(0);
  hmgBarrelFlash.fill(0);
  eventId = 0;
  Step("SeedRandom");
  // Every stage starts the random sequence from the same seed, so a replayed stage draws the same
  // numbers the recorded one did.
  kit::SeedRandom(1);
  if (stageNumber == 0) {
    // Stage 0 has no handler: the scene is set to 25 and no stage-start values are restored.
    scene = 25;
    return;
  }
  // Only a replay (scene not 0) in story mode, on stages 2 to 9, takes its life, missiles and
  // chips from the stage-start values it stored.
  if (scene != 0 && storyMode && stageNumber > 1 && stageNumber < 10) RestoreStageStartValues();
}

void LoadCoinImages() {
  kit::LoadImageTiles("RES\\gra\\obj\\ITEMcoin.png", 10, 5, 2, 16, 16, coinCells.data());
  // Frames 0..7 run through cells 5, 6, 7, 8, 9 and back through 8, 7, 6, so the coin animation
  // swings back and forth.
  constexpr int kOrder[8] = {5, 6, 7, 8, 9, 8, 7, 6};
  for (size_t i = 0; i < coinFrames.size(); ++i)
    coinFrames[i] = coinCells[static_cast<size_t>(kOrder[i])];
  loadingImage = kit::LoadImageHandle("RES\\sys\\enteringD.png");
}

void LoadPlayAssets() {
  // Every image is deleted first and the handles are forgotten right after, so no handle here or
  // on the stage side still names a deleted image when the base set is loaded again.
  FreeCapturedScreen();
  kit::DeleteAllImages();
  ForgetPlayImages();
  LoadCoinImages();
  LoadEffectGraphics();
  kit::LoadImageTiles("RES\\sys\\messe_ask.png", 2, 2, 1, 150, 30, askImages.data());
}

// Every global of this file back to its program-start value.
void ResetPlaySceneGlobals() {
  tick6 = 0;
  tickPhase = 0;
  tickPhaseSlow = 0;
  tickToggle = 0;
  frameCycle12 = 0;
  invulnerableTicks = 0;
  mouseConfineActive = 0;
  centerMessageImages = std::array<ImageHandle, 6>{-1, -1, -1, -1, -1, -1};
  hudFrameImages = std::array<ImageHandle, 4>{-1, -1, -1, -1};
  hudFrameImage = -1;
  forceImages = std::array<ImageHandle, 6>{-1, -1, -1, -1, -1, -1};
  gearCircleImages = std::array<ImageHandle, 3>{-1, -1, -1};
  coinFrames = std::array<ImageHandle, 8>{-1, -1, -1, -1, -1, -1, -1, -1};
  coinCells = std::array<ImageHandle, 10>{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  loadingImage = -1;
  askImages = std::array<ImageHandle, 2>{-1, -1};
  // Clearing the tracer keeps a hook set by one caller from seeing the next caller's frames.
  playFrameTrace = nullptr;
}

}  // namespace game
