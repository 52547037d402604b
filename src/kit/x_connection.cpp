#include "kit/x_connection.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xproto.h>
#include <dlfcn.h>
#include <poll.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kit::x_connection {

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);

// XSetErrorHandler from libX11, which the kit loads itself and keeps to the end of the process:
// SDL unloads the library when its video stops, and the handler set in it must stay valid.
SetErrorHandler XSetErrorHandlerFn() {
  static const SetErrorHandler set = []() -> SetErrorHandler {
    void* lib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return nullptr;
    return reinterpret_cast<SetErrorHandler>(::dlsym(lib, "XSetErrorHandler"));
  }();
  return set;
}

// Where the kit's handler passes an error it does not ignore: SDL's handler while the kit's sits
// on top of it, and the handler the kit's displaced under SDL's (Xlib's default, which ends the
// process, unless the program set another).
std::atomic<ErrorHandler> sdlHandler{nullptr};
std::atomic<ErrorHandler> handlerBelow{nullptr};
// SDL's handler ends by calling the one it displaced, which is the kit's again: the second time
// through, the error goes on down.
thread_local int passingOn = 0;

// The X windows of the SDL windows destroyed last (a ring: windows are few and rarely closed).
constexpr size_t kClosedWindows = 16;
std::array<std::atomic<unsigned long>, kClosedWindows> closedWindows{};
std::atomic<size_t> nextClosed{0};

bool WindowClosed(unsigned long window) {
  if (window == 0) return false;
  for (const auto& w : closedWindows) {
    if (w.load(std::memory_order_relaxed) == window) return true;
  }
  return false;
}

const char* RequestName(int request) {
  switch (request) {
    case X_SendEvent: return "X_SendEvent";
    case X_SetInputFocus: return "X_SetInputFocus";
    default: return "request";
  }
}

int HandleXError(Display* display, XErrorEvent* error) {
  if (Ignorable(error->error_code, error->request_code, error->resourceid)) {
    // A request that reached the server after its window was gone: nothing is wrong, go on.
    std::fprintf(stderr,
                 "kit: ignored X error BadWindow from %s (%d) for window 0x%lx, which is gone\n",
                 RequestName(error->request_code), error->request_code, error->resourceid);
    return 0;
  }
  ErrorHandler next = passingOn == 0 ? sdlHandler.load() : nullptr;
  if (next == nullptr) next = handlerBelow.load();
  if (next == nullptr || next == HandleXError) return 0;  // never: GuardAfterVideo sets one
  ++passingOn;
  int result = next(display, error);
  --passingOn;
  return result;
}

}  // namespace

void GuardBeforeVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return;  // SDL's handler is in place already
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || display[0] == '\0') return;  // SDL will not use X
  SetErrorHandler set = XSetErrorHandlerFn();
  if (set == nullptr) return;
  ErrorHandler previous = set(HandleXError);
  // With SDL's video stopped its handler is gone (SDL put back the kit's, if it was the one SDL
  // displaced); what else was there is what the kit's passes errors on to.
  sdlHandler = nullptr;
  if (previous != HandleXError) handlerBelow = previous;
}

void GuardAfterVideo() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
  SetErrorHandler set = XSetErrorHandlerFn();
  if (set == nullptr) return;
  ErrorHandler previous = set(HandleXError);
  if (previous == HandleXError) return;  // on top already
  sdlHandler = previous;
  if (handlerBelow.load() == nullptr) {
    // Not put under SDL's: Xlib's default is what comes after SDL's. (Setting none restores
    // Xlib's default; setting a handler then returns it.)
    set(nullptr);
    handlerBelow = set(HandleXError);
  }
}

void NoteWindowClosing(SDL_Window* window) {
  if (window == nullptr) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  size_t slot = nextClosed.fetch_add(1) % kClosedWindows;
  closedWindows[slot].store(info.info.x11.window, std::memory_order_relaxed);
}

bool Ignorable(int errorCode, int requestCode, unsigned long resource) {
  if (errorCode != BadWindow) return false;
  return requestCode == X_SendEvent || requestCode == X_SetInputFocus || WindowClosed(resource);
}

int WaitForInput(SDL_Window* window, int timeoutMs) {
  if (window == nullptr) return -1;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11 ||
      info.info.x11.display == nullptr) {
    return -1;
  }
  pollfd fd{ConnectionNumber(info.info.x11.display), POLLIN, 0};
  return ::poll(&fd, 1, timeoutMs) > 0 ? 1 : 0;
}

}  // namespace kit::x_connection
