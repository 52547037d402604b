/*
 * Runs the game one fixed-rate frame at a time. RunFrame reads the clock right after clearing the
 * back buffer and hands that start time to every pacing step, so the sleep and the busy-wait
 * measure from the frame's start. Between those steps it places the cursor, runs the handler the
 * scene byte selects, draws the FPS meter, flips unless skipped, and saves a screenshot.
 */
#include "frame/main_loop.h"

#include <cstdio>

#include "enemies/fighters.h"
#include "frame/frame_pacing.h"
#include "frame/globals.h"
#include "frame/input.h"
#include "frame/play_scene.h"
#include "frame/title.h"
#include "frontend/ending.h"
#include "frontend/replay_playback.h"
#include "frontend/results.h"
#include "kit/clock.h"
#include "kit/graphics.h"
#include "kit/input.h"
#include "kit/system.h"
#include "win32/win32.h"
#include "world/events.h"

namespace game {

// The cast keeps only the low 16 bits before clamping: x = 70000 becomes 4464 and then 790.
void SetGameCursor(int x, int y) {
  mouseX = static_cast<int16_t>(x);
  mouseY = static_cast<int16_t>(y);
  if (mouseX < 10) mouseX = 10;
  if (mouseX > 790) mouseX = 790;
  if (mouseY < 10) mouseY = 10;
  if (mouseY > 590) mouseY = 590;
}

void DispatchScene() {
  switch (scene) {
    case 0: RunPlayScene(); break;
    case 9: RunStageClearScene(); break;
    case 10: RunEndingScene(); break;
    case 21: RunEventScene(); break;
    case 22: RunReplayScene(); break;
    default:
      if (scene >= 130) RunTitleScenes();
      break;
  }
}

void SaveScreenshotOnF11() {
  if (actionKeys.f11 != 1) return;
  // One press saves one picture, also while a scene runs that polls no input.
  actionKeys.f11 = 2;
  char name[32];
  for (int i = 0; i < 1000; ++i) {
    std::snprintf(name, sizeof name, "ScreenShot%03d.bmp", i);
    if (!PathFileExistsA(name)) {
      kit::SaveDrawScreen(0, 0, 800, 600, name, 0, 80, 1, -1);
      return;
    }
  }
}

void RunFrame() {
  kit::ClearScreen(nullptr);
  int32_t frameStart = kit::GetTimeMs();
  int x = 0;
  int y = 0;
  kit::GetMousePosition(&x, &y);
  SetGameCursor(x, y);

  DispatchScene();

  DrawFpsMeter();
  AdvanceFrameCounter();

  if (ShouldSkipFrame(frameStart) == 0) {
    // In fast-forward only one stage frame in four is shown. The flag is cleared just below, so
    // the replay scene has to set it again on every frame.
    if (fastForwardFlip == 0 || stageFrame % 4 == 1) kit::FlipScreen();
  }
  fastForwardFlip = 0;

  SleepTowardsFrameEnd(frameStart);

  SaveScreenshotOnF11();

  BusyWaitFrameEnd(frameStart);

  ApplyFrameStretch();
  kit::ProcessWindowMessages();
}

void RunMainLoop() {
  while (kit::ProcessWindowMessages() == 0 && kit::ClearScreen(nullptr) == 0) RunFrame();
}

}  // namespace game
