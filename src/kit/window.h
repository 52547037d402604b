// The SDL side of the game window: opening, presentation through a streaming texture (no vsync,
// letterboxed), events into the input state, pointer warps. Used by kit/system.cpp and
// kit/input.cpp only.
#pragma once

#include <cstdint>

namespace kit::window_internal {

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
