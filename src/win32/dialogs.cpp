// Message boxes: a real dialog on the SDL backend (usable without any window; the text always goes
// to stderr too), recorded and answered at once on the headless backend.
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
  // Every message box the program shows reports a failure: its text also goes to stderr, where a
  // terminal or a log keeps it, and is all the user gets when no box can be shown.
  std::fprintf(stderr, "%s: %s\n", c, t);
  std::fflush(stderr);
  Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
  if ((type & 0xF0) == MB_ICONERROR) flags = SDL_MESSAGEBOX_ERROR;
  if ((type & 0xF0) == MB_ICONWARNING) flags = SDL_MESSAGEBOX_WARNING;
  SDL_ShowSimpleMessageBox(flags, c, t, nullptr);
  return IDOK;
}
