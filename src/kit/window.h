// The SDL side of the game window: opening, presentation through a streaming texture (no vsync,
// letterboxed), events into the input state, pointer warps. Used by kit/system.cpp and
// kit/input.cpp, and by win32's windows for the presentation hints.
#pragma once

#include <cstdint>

namespace kit::window_internal {

// Makes SDL present every window of the process in software, never through OpenGL (or GLES,
// EGL, Vulkan), whatever the environment asks: the hints that decide it, set with the highest
// priority. SDL decides how window surfaces are presented once, at the first window surface of
// the process, so this comes before the first SDL window is made (the launcher's included);
// StartVideo calls it too.
void UsePresentationWithoutGl();

// Why the window and its renderer are not presented in software (SDL's "software" renderer on
// a plain window surface, no GL window, no accelerated texture under the surface); nullptr when
// they are. Open refuses a window that is not.
const char* PresentationProblem(void* sdlWindow, void* sdlRenderer);

// Starts SDL video (counted: pair it with StopVideo) on a driver that shows windows to a person
// (x11 or wayland); false, with "no display: set DISPLAY or WAYLAND_DISPLAY" on stderr, when
// SDL finds no such display and would fall back to one nobody sees.
bool StartVideo();
void StopVideo();
// Opens the window (and SDL video); false when it cannot be made.
bool Open(const char* title, bool windowed);
void Close();
bool IsOpen();
void SetTitle(const char* title);
void SetWindowed(bool windowed);
// Uploads the 800x600 frame and shows it.
void Present(const uint32_t* frame);
// Drains SDL's events into the input state; true when the window was closed.
bool PumpEvents();
// Moves the system pointer to a game point (nothing without a window).
void WarpPointer(int x, int y);
void* Handle();

}  // namespace kit::window_internal
