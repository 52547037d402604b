// Message boxes: a real dialog on the SDL backend (usable without any window), recorded and
// answered at once on the headless backend.
#include <SDL2/SDL.h>

#include <cstdio>

#include "kit/backend.h"
#include "kit/headless.h"
#include "win32/win32.h"

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  const char* t = text != nullptr ? text : "";
  const char* c = caption != nullptr ? caption : "";
  if (kit::IsHeadless()) {
    kit::headless::RecordMessageBox(t, c);
    return IDOK;
  }
  Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
  if ((type & 0xF0) == MB_ICONERROR) flags = SDL_MESSAGEBOX_ERROR;
  if ((type & 0xF0) == MB_ICONWARNING) flags = SDL_MESSAGEBOX_WARNING;
  if (SDL_ShowSimpleMessageBox(flags, c, t, nullptr) != 0) {
    // No display to show it on: the message still reaches the user.
    std::fprintf(stderr, "%s: %s\n", c, t);
  }
  return IDOK;
}
