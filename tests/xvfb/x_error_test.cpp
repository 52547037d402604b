// The kit's X error handler, in this process on an X server of its own. A request that reaches the
// server after its window was destroyed (as SDL's wake-up messages to a closed launcher window
// do) is logged and ignored, also when its error only comes back while SDL's video stops; every
// other error goes on to the handler that was in place before.

// GoogleTest first: Xlib defines None and Bool as macros.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "kit/window.h"
#include "kit/x_connection.h"
#include "xvfb/xvfb_support.h"

namespace {

using namespace xvfb_test;

struct SeenError {
  int code;
  int request;
  unsigned long resource;
};
std::vector<SeenError> passedOn;

// The handler the program had before the kit's: it only records.
int Recorder(Display*, XErrorEvent* e) {
  passedOn.push_back({e->error_code, e->request_code, e->resourceid});
  return 0;
}

// The few Xlib calls the test makes, from the library SDL has loaded (the tests link no X
// library).
struct Xlib {
  using SetErrorHandler = XErrorHandler (*)(XErrorHandler);
  SetErrorHandler setErrorHandler = nullptr;
  Status (*sendEvent)(Display*, Window, Bool, long, XEvent*) = nullptr;
  int (*mapWindow)(Display*, Window) = nullptr;
  int (*freePixmap)(Display*, Pixmap) = nullptr;
  int (*sync)(Display*, Bool) = nullptr;

  bool Load() {
    void* lib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);  // kept: handlers live in it
    if (lib == nullptr) return false;
    setErrorHandler = reinterpret_cast<SetErrorHandler>(::dlsym(lib, "XSetErrorHandler"));
    sendEvent = reinterpret_cast<decltype(sendEvent)>(::dlsym(lib, "XSendEvent"));
    mapWindow = reinterpret_cast<decltype(mapWindow)>(::dlsym(lib, "XMapWindow"));
    freePixmap = reinterpret_cast<decltype(freePixmap)>(::dlsym(lib, "XFreePixmap"));
    sync = reinterpret_cast<decltype(sync)>(::dlsym(lib, "XSync"));
    return setErrorHandler && sendEvent && mapWindow && freePixmap && sync;
  }

  // A client message, what SDL's wake-up is.
  void Send(Display* d, Window w) const {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.format = 32;
    sendEvent(d, w, False, NoEventMask, &ev);
  }
};

class KitXErrorsUnderXvfb : public testing::Test {
 protected:
  void SetUp() override {
    if (FindProgram("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
    std::string number;
    server_ = StartXvfb({"-screen", "0", "1024x768x24"}, &number);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    ASSERT_TRUE(WaitFor(DisplayAcceptsClients, 20s)) << "Xvfb takes no connections";
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(x_.Load()) << "libX11 is missing";
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "an earlier test left SDL's video running";
    passedOn.clear();
    x_.setErrorHandler(Recorder);
  }

  void TearDown() override {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
    // Xlib's default handler, as a program starts with.
    if (x_.setErrorHandler != nullptr) x_.setErrorHandler(nullptr);
    StopChild(server_);
  }

  Xlib x_;
  pid_t server_ = -1;
};

TEST_F(KitXErrorsUnderXvfb, BadWindowForAClosedWindowIsIgnoredAndOtherErrorsGoOn) {
  // The game window, then closed by the kit while the test keeps SDL's connection open.
  ASSERT_TRUE(kit::window_internal::Open("x errors", true));
  auto* window = static_cast<SDL_Window*>(kit::window_internal::Handle());
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_EQ(SDL_GetWindowWMInfo(window, &info), SDL_TRUE) << SDL_GetError();
  ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
  Display* display = info.info.x11.display;
  const Window closed = info.info.x11.window;
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
  kit::window_internal::Close();
  ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), static_cast<Uint32>(SDL_INIT_VIDEO));
  // An id of this connection's range that it never made.
  const Window never = (closed & ~0xFFFFul) | 0xFFF0ul;

  struct Case {
    const char* what;
    std::function<void()> request;
    bool ignored;
    int code, request_code;
    Window resource;
  };
  const Case cases[] = {
      {"an event sent to the closed window", [&] { x_.Send(display, closed); }, true, BadWindow,
       X_SendEvent, closed},
      {"the closed window mapped", [&] { x_.mapWindow(display, closed); }, true, BadWindow,
       X_MapWindow, closed},
      {"an event sent to a window that never was", [&] { x_.Send(display, never); }, true,
       BadWindow, X_SendEvent, never},
      {"a window that never was mapped", [&] { x_.mapWindow(display, never); }, false, BadWindow,
       X_MapWindow, never},
      {"a pixmap that never was freed", [&] { x_.freePixmap(display, never); }, false, BadPixmap,
       X_FreePixmap, never},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(kit::x_connection::Ignorable(c.code, c.request_code, c.resource), c.ignored);
    passedOn.clear();
    testing::internal::CaptureStderr();
    c.request();
    x_.sync(display, False);  // the error comes back and is handled here
    const std::string log = testing::internal::GetCapturedStderr();
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", c.resource);
    if (c.ignored) {
      EXPECT_TRUE(passedOn.empty()) << "passed on: code " << passedOn[0].code;
      EXPECT_NE(log.find("ignored X error BadWindow"), std::string::npos) << log;
      EXPECT_NE(log.find(id), std::string::npos) << log;
    } else {
      ASSERT_EQ(passedOn.size(), 1u) << "not passed on to the handler before the kit's";
      EXPECT_EQ(passedOn[0].code, c.code);
      EXPECT_EQ(passedOn[0].request, c.request_code);
      EXPECT_EQ(passedOn[0].resource, c.resource);
      EXPECT_EQ(log.find("ignored"), std::string::npos) << log;
    }
  }

  // A request still on its way when SDL's video stops: SDL puts back the handler it displaced
  // and closes its connections, which hands the error over then. (Xlib's default handler would
  // end the process here.)
  passedOn.clear();
  x_.Send(display, closed);
  testing::internal::CaptureStderr();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("ignored X error BadWindow from X_SendEvent"), std::string::npos) << log;
  EXPECT_TRUE(passedOn.empty());
}

}  // namespace
