// The fixed-rate main loop: one scene handler per frame by the scene byte, then the FPS meter,
// the flip (unless frame skip drops it), the sleep, the F11 screenshot, the busy-wait to the
// frame length and the stretch step.
#pragma once

#include <cstdint>

namespace game {

// Runs frames until the window is closed or a quit was posted.
void RunMainLoop();
// One frame of the loop, from clearing the back buffer to the message pump.
void RunFrame();
// Calls the handler of the current scene (none for the values without one).
void DispatchScene();
// Stores the low 16 bits of the mouse position and clamps them to 10..790 x 10..590.
void SetGameCursor(int x, int y);
// On a fresh F11 press saves the screen as the first free "ScreenShot%03d.bmp".
void SaveScreenshotOnF11();

}  // namespace game
