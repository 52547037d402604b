// In-stage events (scene 21): the short scripted scenes that interrupt play (the frigates
// breaking out, the masked rival's ambush and defeat, the cocoon's guardian, the red rival's
// flight, the duel rival's arrival). The scene saves the camera, places its actors, runs a
// conversation while its own update moves them, fades through black, restores the camera and
// runs the event's end action.
#pragma once

#include <cstdint>

namespace game {

// 1 asks the play frame to start event eventId; cleared by the event's end.
extern uint8_t eventRequest;
// 1, 2, 5, 6, 21 or 51; any other id runs a scene with no actors and no end action.
extern int32_t eventId;
// -120 at entry; counts up to -50, holds at 0 during the conversation, then 40..120.
extern int8_t eventTimer;
// The scene to return to (0 play, 22 replay playback).
extern uint8_t eventReturnScene;
// 0..11, +1 a frame; sprite frames use eventFrameCycle / 4.
extern int8_t eventFrameCycle;
// 100 music untouched; 1..99 fading; 0 faded out.
extern uint8_t eventBgmLevel;
// 0 none, 1 up to 1.0, 2 up to 1.25, -1 down to 1.0, -2 down to 0.75.
extern int8_t eventZoomMode;
// The choreography's phase, also advanced by dialogue lines.
extern int8_t cutscenePhase;
extern int32_t cutsceneTimerA;
extern int32_t cutsceneTimerB;
extern int8_t cutsceneFlagA;
extern int8_t cutsceneFlagB;
// The running camera pan: step per frame and frames left.
extern double cameraPanStepX;
extern double cameraPanStepY;
extern uint8_t cameraPanFrames;
// The view at entry, restored at the end.
extern double eventSavedCameraX;
extern double eventSavedCameraY;
extern double eventSavedBackgroundX;
extern double eventSavedBackgroundY;
extern double eventSavedZoom;
extern int32_t eventSavedKnockbackFrames;
// Frames the running event scene has run (0 on its first frame); the moments a conversation is
// cut short are counted in it.
extern int32_t eventSceneFrame;

// One frame of scene 21.
void RunEventScene();
// Places the actors of event id at its start.
void SetUpEvent(int id);
// The camera reaches (x, y) in 10 frames.
void StartCameraPan(double x, double y);
// One step of the zoom animation of eventZoomMode.
void StepViewZoom();
// Music back to full volume, and the stage's second tune.
void RestoreBgmAfterEvent();
// The red rival comes in from the east of the cocoon; the camera follows.
void StartBossApproach();
// A missile explosion with its sound.
void PlayEventExplosion(double x, double y, double angle);
// The black veil's alpha at an event timer (above 255 it covers all the same).
int EventVeilAlpha(int timer);

// The six events' own parts (the update may add to the frame's camera motion).
void UpdateEvent(int id, double& panX, double& panY);
void DrawEvent(int id, double camLeft, double camTop);
void EndEvent(int id);

// Every global of events.cpp back to its program-start value (see ResetGameState).
void ResetEventsGlobals();

}  // namespace game
