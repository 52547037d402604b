// The title side: the dispatcher of every scene from 130 up with its common frame (brightness
// from the fade, input, idle count, the fade step with the scene switch, the cursor), the title
// initialisation with its load checks, the way back to the title from a stage or replay, the start
// of the next stage of a run and the stage-start wipe (scene 150).
#pragma once

#include <array>
#include <cstdint>

#include "frame/title_cursor.h"
#include "frame/title_menu.h"
#include "frame/title_yes_no.h"

namespace game {

using ImageHandle = int;

// Counted down by StepFade; screens ignore input while it runs (40 after a title click to the mode
// screen).
extern uint8_t screenEnterTimer;
// Idle frames in the title menu; the demo starts past demoIdleSeconds * 60.
extern int32_t titleIdleFrames;
// Frames since the title appeared, 0..300: fades the logo in.
extern int32_t titleLogoCounter;
// Counted down by one each title-side frame while nonzero.
extern int16_t menuCooldown;
// Frames of the stage-start wipe.
extern uint8_t stageWipeFrames;

extern ImageHandle titleImage;
extern ImageHandle titleLogoImage;
// The mouse-button guide of the mode screen: the outline and the three lit buttons.
extern std::array<ImageHandle, 4> mouseGreenImage;

// Scene 130 and up: one title-side frame.
void RunTitleScenes();
// One step of the screen fade by fadeMode (0 -1 to 0, 1 +2 to 60, 2 -4 to 0, 3 +5 unbounded).
void StepFade();
// At start-up with 1 (nothing loaded yet), with 0 at every return to the title.
void InitTitle(int keepImages);
// The title picture, the presence test of the plain data folder and the logo; a missing title
// picture or plain folder tells the user and asks the program to quit.
void LoadTitlePictures();
// Back to the title menu from the mode, configuration and replay screens.
void GoToTitleMenu();
// Leaves a stage (fromScene 0) or a replay (22): the save question, the replay list or, after the
// demo, the title menu.
void ReturnToTitle(int fromScene);
// The next stage of a run (a replay's when isReplay is nonzero).
void StartStage(int isReplay, int stage);
// Scene 150: the captured mode screen fades out under the loading caption; after 30 frames the
// first stage of the run starts.
void RunStageWipe();
// Scenes 134 and 140: the list or table with the title fading out over it.
void RunReplayListScene();
void RunHighScoreScene();

// Every global of title.cpp back to its program-start value (see ResetGameState).
void ResetTitleGlobals();

}  // namespace game
