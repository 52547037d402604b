#include <SDL2/SDL.h>

#include <cstdio>

#include "kit/backend.h"
#include "kit/headless.h"
#include "kit/system.h"

namespace kit {

void ShowMessageBox(const char* text, const char* caption, int kind) {
  const char* t = text != nullptr ? text : "";
  const char* c = caption != nullptr ? caption : "";
  if (IsHeadless()) {
    headless::RecordMessageBox(t, c);
    return;
  }
  std::fprintf(stderr, "%s: %s\n", c, t);
  std::fflush(stderr);
  Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
  if (kind == 1) flags = SDL_MESSAGEBOX_WARNING;
  if (kind == 2) flags = SDL_MESSAGEBOX_ERROR;
  SDL_ShowSimpleMessageBox(flags, c, t, nullptr);
}

}  // namespace kit
