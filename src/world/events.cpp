// The event scene's frame: entry and exit of the view, the conversation and its cutting short,
// the veil, the pans and the zoom and music animations. The six events' own parts are in
// events_scenes.cpp.
#include "world/events.h"

#include <cstddef>

#include "enemies/fighters.h"
#include "enemies/ship_hull.h"
#include "enemies/units.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/input.h"
#include "frame/play_scene.h"
#include "frame/sound_table.h"
#include "frame/ui_draw.h"
#include "frontend/difficulty.h"
#include "frontend/replay_playback.h"
#include "frontend/replay_record.h"
#include "frontend/settings.h"
#include "kit/graphics.h"
#include "kit/input.h"
#include "kit/sound.h"
#include "player/machine.h"
#include "world/background.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/messages.h"
#include "world/stage.h"
#include "world/terrain.h"

namespace game {

uint8_t eventRequest = 0;
int32_t eventId = 0;
int8_t eventTimer = 0;
uint8_t eventReturnScene = 0;
int8_t eventFrameCycle = 0;
uint8_t eventBgmLevel = 100;
int8_t eventZoomMode = 0;
int8_t cutscenePhase = 0;
int32_t cutsceneTimerA = 0;
int32_t cutsceneTimerB = 0;
int8_t cutsceneFlagA = 0;
int8_t cutsceneFlagB = 0;
double cameraPanStepX = 0.0;
double cameraPanStepY = 0.0;
uint8_t cameraPanFrames = 0;
double eventSavedCameraX = 0.0;
double eventSavedCameraY = 0.0;
double eventSavedBackgroundX = 0.0;
double eventSavedBackgroundY = 0.0;
double eventSavedZoom = 1.0;
int32_t eventSavedKnockbackFrames = 0;
int32_t eventSceneFrame = 0;

namespace {

constexpr int kLeftCtrl = 29;
constexpr int kReplayScene = 22;

// Playback: the recorded cuts of the running event, [cutNext, cutEnd) in replayFrames.
int32_t cutNext = 0;
int32_t cutEnd = 0;
// Play: whether the start of the running event is in the recording, so that its cuts can be.
bool cutsRecorded = false;

bool PlayingBack() { return eventReturnScene == kReplayScene; }

bool LineLeftToCut() {
  for (const MessageSlot& s : messageSlots) {
    if (s.duration > 11) return true;
  }
  return false;
}

// A cut brings the next line: every line with more than 11 frames left keeps 11.
void CutLinesShort() {
  for (MessageSlot& s : messageSlots) {
    if (s.duration > 11) s.duration = 11;
  }
}

bool PanelsIdle() { return messageSlots[0].fadeStep == 0 && messageSlots[1].fadeStep == 0; }

// The clicks and Ctrl that cut a conversation short are not in the replay's frames: in play each
// cut is noted in the recording with the scene frame it fell on, and a replay makes the same cuts
// on the same frames whatever is clicked while it plays.
void BeginEventCuts() {
  if (PlayingBack()) {
    FindEventCutRecords(stageFrame, cutNext, cutEnd);
  } else {
    cutsRecorded = RecordEventStart(stageFrame);
  }
}

bool CutThisFrame() {
  if (PlayingBack()) {
    while (cutNext < cutEnd && replayFrames[static_cast<size_t>(cutNext)].actions < eventSceneFrame)
      ++cutNext;
    if (cutNext < cutEnd && replayFrames[static_cast<size_t>(cutNext)].actions == eventSceneFrame) {
      ++cutNext;
      return LineLeftToCut();
    }
    return false;
  }
  bool wanted = actionKeys.leftClick == 1 || kit::IsKeyDown(kLeftCtrl) != 0;
  if (!wanted || !LineLeftToCut()) return false;
  // A cut that the recording cannot hold is not made, so the replay stays true to the run.
  if (!cutsRecorded || !RecordEventCut(eventSceneFrame)) return false;
  if (actionKeys.leftClick == 1) actionKeys.leftClick = 2;  // the click is consumed
  return true;
}

// The scene reads the clicks, Ctrl and the cursor only: the pilot's nine recorded controls keep
// the values of the last play frame, so that the shield moves the same in the replay.
void PollEventInput() {
  ActionKeyState kept = actionKeys;
  PollInput();
  actionKeys.mainShot = kept.mainShot;
  actionKeys.missile = kept.missile;
  actionKeys.shieldShot = kept.shieldShot;
  actionKeys.rollRight = kept.rollRight;
  actionKeys.rollLeft = kept.rollLeft;
  actionKeys.aim = kept.aim;
  actionKeys.dash = kept.dash;
  actionKeys.reload = kept.reload;
  actionKeys.shieldBash = kept.shieldBash;
}

void SetMusicLevel(int level) {
  kit::SetSoundVolume(TruncToInt(bgmVolume * 0.0001 * level * 255), bgmHandle);
}

void EnterEvent() {
  eventSavedCameraX = cameraX;
  eventSavedCameraY = cameraY;
  eventSavedKnockbackFrames = knockbackFrames;
  knockbackFrames = 0;
  eventSavedBackgroundX = backgroundOffsetX;
  eventSavedBackgroundY = backgroundOffsetY;
  eventSavedZoom = viewZoom;
  viewZoom = 1.0;
  eventSceneFrame = 0;
  BeginEventCuts();
  SetUpEvent(eventId);
  eventFrameCycle = 0;
  eventBgmLevel = 100;
  cutsceneTimerA = 0;
  cutsceneTimerB = 0;
  cutscenePhase = 0;
  cutsceneFlagA = 0;
  cutsceneFlagB = 0;
  eventZoomMode = 0;
}

void LeaveEvent() {
  cameraX = eventSavedCameraX;
  cameraY = eventSavedCameraY;
  eventRequest = 0;
  knockbackFrames = static_cast<uint8_t>(eventSavedKnockbackFrames);
  scene = eventReturnScene;
  backgroundOffsetX = eventSavedBackgroundX;
  backgroundOffsetY = eventSavedBackgroundY;
  viewZoom = eventSavedZoom;
  UpdateObjectsNearView();
  ApplySoundEffectVolume(seVolume);
  EndEvent(eventId);
  SetUnitsScreenPos(cameraX - 400, cameraY - 300);
  SetSectionsScreenPos(cameraX - 400, cameraY - 300);
}

void DrawEventScene() {
  double camLeft = cameraX - 400;
  double camTop = cameraY - 300;
  kit::DrawImage(0, 0, hudFrameImages[0], 0);
  kit::DrawImage(0, 580, hudFrameImages[1], 0);
  kit::DrawImage(0, 20, hudFrameImages[2], 0);
  kit::DrawImage(700, 20, hudFrameImages[3], 0);
  DrawDifficultyCaption();
  kit::SetClipRect(100, 20, 700, 580);
  DrawBackground();
  DrawObjectsInView(camLeft, camTop);
  DrawEvent(eventId, camLeft, camTop);
  DrawMessagePanels();
  int veil = EventVeilAlpha(eventTimer);
  if (veil != 0) {
    kit::SetBlendMode(1, veil > 255 ? 255 : veil);
    kit::DrawRect(0, 0, 800, 600, kit::MakeColor(0, 0, 0), 1);
    kit::SetBlendMode(0, 0);
  }
  DrawReticleCursor(mouseX, mouseY, reticleLineAlpha);
}

}  // namespace

int EventVeilAlpha(int timer) {
  if (timer > 70) return TruncToInt((timer - 70) * 12.5);
  if (timer < -60) return TruncToInt((timer + 60) * -12.5);
  return 0;
}

void RunEventScene() {
  if (eventTimer == -120) EnterEvent();
  if (eventTimer == -50) {
    QueueEventMessage(eventId);
    eventTimer = 0;
  } else if (eventTimer != 0) {
    eventTimer = static_cast<int8_t>(eventTimer + 1);
  }
  eventFrameCycle = static_cast<int8_t>(eventFrameCycle + 1);
  if (eventFrameCycle > 11) eventFrameCycle = 0;
  if (eventBgmLevel >= 1 && eventBgmLevel <= 99) {
    eventBgmLevel = static_cast<uint8_t>(eventBgmLevel - 1);
    SetMusicLevel(eventBgmLevel);
  }
  PollEventInput();
  StepViewZoom();
  double panX = 0.0;
  double panY = 0.0;
  if (CutThisFrame()) CutLinesShort();
  bool idle = PanelsIdle();
  UpdateMessageSlots();
  if (idle && eventTimer == 0) eventTimer = 40;
  if (cameraPanFrames != 0) {
    cameraPanFrames = static_cast<uint8_t>(cameraPanFrames - 1);
    panX = cameraPanStepX;
    panY = cameraPanStepY;
    if (cameraPanFrames == 0) {
      cameraPanStepX = 0.0;
      cameraPanStepY = 0.0;
    }
  }
  UpdateEvent(eventId, panX, panY);
  ScrollCamera(panX, panY, 1);
  DrawEventScene();
  if (eventTimer == 120) LeaveEvent();
  ++eventSceneFrame;
}

void StartCameraPan(double x, double y) {
  cameraPanFrames = 10;
  cameraPanStepX = (x - cameraX) * 0.1;
  cameraPanStepY = (y - cameraY) * 0.1;
}

void StepViewZoom() {
  switch (eventZoomMode) {
    case 1:
      viewZoom += 0.01;
      if (viewZoom > 1.0) {
        viewZoom = 1.0;
        eventZoomMode = 0;
      }
      break;
    case -1:
      viewZoom -= 0.01;
      if (viewZoom < 1.0) {
        viewZoom = 1.0;
        eventZoomMode = 0;
      }
      break;
    case 2:
      viewZoom += 0.01;
      if (viewZoom > 1.25) {
        viewZoom = 1.25;
        eventZoomMode = 0;
      }
      break;
    case -2:
      viewZoom -= 0.01;
      if (viewZoom < 0.75) {
        viewZoom = 0.75;
        eventZoomMode = 0;
      }
      break;
    default: break;
  }
}

void RestoreBgmAfterEvent() {
  eventBgmLevel = 100;
  SetMusicLevel(100);
  SwitchToSecondBgm();
}

void StartBossApproach() {
  Unit& rival = units[1];
  rival.timer = 1;
  rival.x = 9200;
  rival.y = 8600;
  rival.formationSlot = 0;
  StartCameraPan(9000, 8600);
}

void PlayEventExplosion(double x, double y, double angle) {
  kit::PlaySoundHandle(seMissileExp, kit::kPlayBackground, 1);
  SpawnExplosion(x, y, angle);
}

// Every global of this file back to its program-start value.
void ResetEventsGlobals() {
  eventRequest = 0;
  eventId = 0;
  eventTimer = 0;
  eventReturnScene = 0;
  eventFrameCycle = 0;
  eventBgmLevel = 100;
  eventZoomMode = 0;
  cutscenePhase = 0;
  cutsceneTimerA = 0;
  cutsceneTimerB = 0;
  cutsceneFlagA = 0;
  cutsceneFlagB = 0;
  cameraPanStepX = 0.0;
  cameraPanStepY = 0.0;
  cameraPanFrames = 0;
  eventSavedCameraX = 0.0;
  eventSavedCameraY = 0.0;
  eventSavedBackgroundX = 0.0;
  eventSavedBackgroundY = 0.0;
  eventSavedZoom = 1.0;
  eventSavedKnockbackFrames = 0;
  eventSceneFrame = 0;
  cutNext = 0;
  cutEnd = 0;
  cutsRecorded = false;
}

}  // namespace game
