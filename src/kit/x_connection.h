// The kit's dealings with the X connections SDL opens for its windows: an X error handler that
// outlives the program's windows, and a wait for the display's input that sends nothing.
//
// An X request that names a window is read by the server when it gets to it; a window the program
// has just destroyed can be gone by then. SDL sends such requests from a second connection of its
// own (its wake-up messages), and Xlib's default error handler ends the process on the error that
// comes back. The kit's handler logs and ignores those errors and passes every other one on.
#pragma once

#include <SDL2/SDL.h>

namespace kit::x_connection {

// Before SDL's video starts (with DISPLAY set): puts the kit's X error handler in place, so that
// SDL keeps it as the handler it chains to and puts back when its video stops, before it closes
// its connections (an error still on its way then reaches the kit's handler, not Xlib's default).
void GuardBeforeVideo();
// Once SDL's video runs on X: puts the kit's handler on top of SDL's own, which it passes every
// error it does not ignore to.
void GuardAfterVideo();

// Tells the handler that this SDL window's X window is about to be destroyed: a BadWindow error
// for it later is expected and ignored. Call before SDL_DestroyWindow.
void NoteWindowClosing(SDL_Window* window);

// Whether the handler ignores this error: BadWindow for a window the kit destroyed, or BadWindow
// from a request that only sends to a window or gives it the focus (X_SendEvent,
// X_SetInputFocus), whose window may be gone without fault of ours.
bool Ignorable(int errorCode, int requestCode, unsigned long resource);

// Waits at most timeoutMs for input on the X connection of `window` without sending anything:
// 1 when something came, 0 after the timeout, -1 when the window is not on X (the caller waits
// its own way).
int WaitForInput(SDL_Window* window, int timeoutMs);

}  // namespace kit::x_connection
