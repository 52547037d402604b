#include "kit/window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "kit/input.h"
#include "kit/keymap.h"
#include "kit/raster.h"
#include "kit/text_input.h"
#include "kit/window_geometry.h"
#include "kit/x_connection.h"

namespace kit::window_internal {

namespace {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
bool videoUp = false;
// The code each held SDL key reported when it went down, so that its release clears the same
// code even if the layout changed meanwhile.
std::array<int, SDL_NUM_SCANCODES> downCode{};
// A warp's landing point in window coordinates, while its motion event is still to come: that
// event keeps the exact game point of the warp.
bool warpPending = false;
int warpWindowX = 0, warpWindowY = 0;

// The game's icon: a light blue arrowhead on deep blue, 32x32.
SDL_Surface* MakeIcon() {
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return nullptr;
  auto* px = static_cast<uint32_t*>(icon->pixels);
  int pitch = icon->pitch / 4;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      int dx = x - 16 < 0 ? 16 - x : x - 15;
      bool arrow = y >= 4 && y <= 27 && dx * 2 <= (y - 4) && !(y > 20 && dx < 4);
      px[y * pitch + x] = arrow ? 0xFF9BC8FFu : 0xFF14285Au;
    }
  }
  return icon;
}

Viewport WindowViewport() {
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  return LetterboxViewport(w, h);
}

void PointerFromWindow(int wx, int wy) {
  if (warpPending && wx == warpWindowX && wy == warpWindowY) {
    warpPending = false;  // the warp's own motion: the game point stays exact
    return;
  }
  warpPending = false;
  int gx = 0, gy = 0;
  WindowToGame(WindowViewport(), wx, wy, &gx, &gy);
  input_feed::PointerAt(gx, gy);
}

int ButtonMask(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return kMouseLeft;
    case SDL_BUTTON_RIGHT: return kMouseRight;
    case SDL_BUTTON_MIDDLE: return kMouseMiddle;
    default: return 0;
  }
}

void ReleaseEverything() {
  input_feed::ReleaseAllKeys();
  input_feed::ReleaseAllButtons();
  downCode.fill(0);
}

// The size the X server gives the window, which is what shows. SDL takes a full-screen request
// as done at once, but only a window manager makes an X window full screen: without one the
// window keeps its size while SDL draws for the whole screen. SDL loads the X library itself;
// the kit asks the loaded one. False where there is no X window to ask (Wayland).
bool RealWindowSize(int* w, int* h) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  void* lib = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (lib == nullptr) return false;
  using GetGeometry = Status (*)(Display*, Drawable, Window*, int*, int*, unsigned int*,
                                 unsigned int*, unsigned int*, unsigned int*);
  using Sync = int (*)(Display*, Bool);
  auto getGeometry = reinterpret_cast<GetGeometry>(::dlsym(lib, "XGetGeometry"));
  auto sync = reinterpret_cast<Sync>(::dlsym(lib, "XSync"));
  bool ok = false;
  if (getGeometry != nullptr && sync != nullptr) {
    sync(info.info.x11.display, False);
    Window root = 0;
    int x = 0, y = 0;
    unsigned int rw = 0, rh = 0, border = 0, depth = 0;
    ok = getGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &rw, &rh, &border,
                     &depth) != 0;
    *w = static_cast<int>(rw);
    *h = static_cast<int>(rh);
  }
  ::dlclose(lib);
  return ok;
}

// After a full-screen request: waits a moment for the window manager to make the window cover
// its display; when nothing does, the window goes back to a whole 800x600 window, so that the
// picture is never drawn for a screen the window does not cover (only its top-left part would
// show).
void KeepFullScreenOrWindow() {
  int displayIndex = SDL_GetWindowDisplayIndex(window);
  SDL_Rect bounds{};
  if (displayIndex < 0 || SDL_GetDisplayBounds(displayIndex, &bounds) != 0) return;
  int w = 0, h = 0;
  if (!RealWindowSize(&w, &h)) return;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  while (w != bounds.w || h != bounds.h) {
    if (std::chrono::steady_clock::now() >= end) {
      SDL_SetWindowFullscreen(window, 0);
      SDL_SetWindowSize(window, kScreenWidth, kScreenHeight);
      SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    SDL_PumpEvents();
    if (!RealWindowSize(&w, &h)) return;
  }
}

}  // namespace

void UsePresentationWithoutGl() {
  // Window surfaces are plain memory: no renderer (and so no OpenGL) under them.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
  // Renderers are SDL's software renderer, whatever SDL_RENDER_DRIVER says.
  SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
}

const char* PresentationProblem(void* sdlWindow, void* sdlRenderer) {
  auto* w = static_cast<SDL_Window*>(sdlWindow);
  auto* r = static_cast<SDL_Renderer*>(sdlRenderer);
  if (w == nullptr || r == nullptr) return "no window or no renderer";
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(r, &info) != 0) return "the renderer tells nothing of itself";
  if (info.name == nullptr || std::string(info.name) != "software")
    return "the renderer is not SDL's software renderer";
  if ((info.flags & SDL_RENDERER_SOFTWARE) == 0 || (info.flags & SDL_RENDERER_ACCELERATED) != 0)
    return "the renderer is not flagged as software";
  if ((SDL_GetWindowFlags(w) & (SDL_WINDOW_OPENGL | SDL_WINDOW_VULKAN | SDL_WINDOW_METAL)) != 0)
    return "the window was made for OpenGL or Vulkan";
  // The software renderer draws into the window surface; SDL can put an accelerated renderer's
  // texture under that surface (its "texture framebuffer"), which it keeps in this window data.
  if (SDL_GetWindowData(w, "_SDL_WindowTextureData") != nullptr)
    return "the window surface is shown through an accelerated texture";
  return nullptr;
}

bool StartVideo() {
  UsePresentationWithoutGl();
  x_connection::GuardBeforeVideo();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "no display: set DISPLAY or WAYLAND_DISPLAY (%s)\n", SDL_GetError());
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string name = driver != nullptr ? driver : "";
  if (name != "x11" && name != "wayland") {
    // A driver without a screen (offscreen, dummy, ...) would run the game where nobody sees it.
    std::fprintf(
        stderr,
        "no display: set DISPLAY or WAYLAND_DISPLAY (SDL video driver \"%s\" shows nothing)\n",
        name.c_str());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  x_connection::GuardAfterVideo();
  return true;
}

void StopVideo() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

bool Open(const char* title, bool windowed) {
  if (window != nullptr) return true;
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  // The window is presented without OpenGL (our frames are drawn in memory anyway): StartVideo
  // sets the hints, and the renderer we get is checked below.
  if (!StartVideo()) return false;
  videoUp = true;
  Uint32 flags =
      SDL_WINDOW_RESIZABLE | (windowed ? 0u : static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
  window = SDL_CreateWindow(title != nullptr ? title : "", SDL_WINDOWPOS_CENTERED,
                            SDL_WINDOWPOS_CENTERED, kScreenWidth, kScreenHeight, flags);
  if (window != nullptr) {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer != nullptr) {
    if (const char* problem = PresentationProblem(window, renderer)) {
      // A window presented through OpenGL is a crash waiting for the first 3D picture on some
      // systems: refuse it, loudly.
      std::fprintf(stderr, "kit: the window is not presented in software (%s): refusing it\n",
                   problem);
      Close();
      return false;
    }
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                kScreenWidth, kScreenHeight);
  }
  if (texture == nullptr) {
    std::fprintf(stderr, "kit: cannot open the window: %s\n", SDL_GetError());
    Close();
    return false;
  }
  if (SDL_Surface* icon = MakeIcon()) {
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
  }
  SDL_SetWindowMinimumSize(window, 160, 120);
  if (!windowed) KeepFullScreenOrWindow();
  ReleaseEverything();
  warpPending = false;
  // Show black until the first frame.
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  return true;
}

void Close() {
  if (texture != nullptr) SDL_DestroyTexture(texture);
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  if (window != nullptr) {
    x_connection::NoteWindowClosing(window);
    SDL_DestroyWindow(window);
  }
  texture = nullptr;
  renderer = nullptr;
  window = nullptr;
  if (videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoUp = false;
  // Nothing of SDL left in use: let it release its own helpers too (the desktop bus among them).
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

bool IsOpen() { return window != nullptr; }

void SetTitle(const char* title) {
  if (window != nullptr) SDL_SetWindowTitle(window, title != nullptr ? title : "");
}

void SetWindowed(bool windowed) {
  if (window == nullptr) return;
  SDL_SetWindowFullscreen(window,
                          windowed ? 0u : static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
  if (!windowed) KeepFullScreenOrWindow();
  ReleaseEverything();
}

void Present(const uint32_t* frame) {
  if (texture == nullptr) return;
  SDL_UpdateTexture(texture, nullptr, frame, kScreenWidth * static_cast<int>(sizeof(uint32_t)));
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer, &ow, &oh);
  Viewport vp = LetterboxViewport(ow, oh);
  SDL_Rect dst{vp.x, vp.y, vp.w, vp.h};
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, &dst);
  SDL_RenderPresent(renderer);
}

bool PumpEvents() {
  if (window == nullptr) return false;
  bool closed = false;
  Uint32 ownId = SDL_GetWindowID(window);
  SDL_Event ev;
  while (SDL_PollEvent(&ev) != 0) {
    switch (ev.type) {
      case SDL_QUIT: closed = true; break;
      case SDL_WINDOWEVENT:
        if (ev.window.windowID != ownId) break;
        if (ev.window.event == SDL_WINDOWEVENT_CLOSE) closed = true;
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseEverything();
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && SDL_GetMouseFocus() == window) {
          // The screen moved under a resting pointer: where it points now in the game.
          int wx = 0, wy = 0;
          SDL_GetMouseState(&wx, &wy);
          warpPending = false;
          PointerFromWindow(wx, wy);
        }
        break;
      case SDL_KEYDOWN: {
        SDL_Scancode sc = ev.key.keysym.scancode;
        if (sc <= SDL_SCANCODE_UNKNOWN || sc >= SDL_NUM_SCANCODES) break;
        if (ev.key.repeat != 0) {
          if (downCode[sc] != 0) input_feed::KeyDown(downCode[sc], true);
          break;
        }
        if (downCode[sc] != 0) break;  // already down (a press we saw before a focus change)
        int code = KeyCodeForScancode(sc, SDL_GetKeyFromScancode(sc));
        downCode[sc] = code;
        if (code != 0) input_feed::KeyDown(code);
        break;
      }
      case SDL_KEYUP: {
        SDL_Scancode sc = ev.key.keysym.scancode;
        if (sc <= SDL_SCANCODE_UNKNOWN || sc >= SDL_NUM_SCANCODES) break;
        if (downCode[sc] != 0) input_feed::KeyUp(downCode[sc]);
        downCode[sc] = 0;
        break;
      }
      case SDL_TEXTINPUT: text_input_feed::Characters(ev.text.text); break;
      case SDL_MOUSEMOTION:
        if (ev.motion.windowID == ownId) PointerFromWindow(ev.motion.x, ev.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (ev.button.windowID != ownId) break;
        PointerFromWindow(ev.button.x, ev.button.y);
        int mask = ButtonMask(ev.button.button);
        if (ev.type == SDL_MOUSEBUTTONDOWN) {
          input_feed::ButtonDown(mask);
        } else {
          input_feed::ButtonUp(mask);
        }
        break;
      }
      default: break;
    }
  }
  return closed;
}

void WarpPointer(int x, int y) {
  if (window == nullptr) return;
  int wx = 0, wy = 0;
  GameToWindow(WindowViewport(), x, y, &wx, &wy);
  warpPending = true;
  warpWindowX = wx;
  warpWindowY = wy;
  SDL_WarpMouseInWindow(window, wx, wy);
}

void* Handle() { return window; }

}  // namespace kit::window_internal
