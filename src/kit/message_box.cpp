#include <SDL2/SDL.h>

#include <string>

#include "kit/backend.h"
#include "kit/headless.h"
#include "kit/stream_services.h"
#include "kit/system.h"

namespace kit {

void ShowMessageBox(const char* text, const char* caption, int kind) {
  const char* t = text != nullptr ? text : "";
  const char* c = caption != nullptr ? caption : "";
  if (IsHeadless()) {
    headless::RecordMessageBox(t, c);
    return;
  }
  WriteKitLog(std::string(c) + ": " + t + "\n");
  Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
  if (kind == 1) flags = SDL_MESSAGEBOX_WARNING;
  if (kind == 2) flags = SDL_MESSAGEBOX_ERROR;
  SDL_ClearError();
  if (SDL_ShowSimpleMessageBox(flags, c, t, nullptr) == 0) return;
  // Nobody saw the box: the line above is all the player gets, so the reason goes with it. SDL
  // tries zenity first and reports that attempt when its own box fails too.
  const char* reason = SDL_GetError();
  WriteKitLog(std::string("kit: the message above could not be shown in a box: ") +
              (reason != nullptr && *reason != '\0' ? reason : "no reason given") +
              " (on X11, SDL's own box draws with the X server's core fonts: Debian's "
              "xfonts-base)\n");
}

}  // namespace kit
