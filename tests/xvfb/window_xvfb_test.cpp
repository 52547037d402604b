// The real window on an X server of its own (Xvfb): the kit demo opens with its title, shows what
// it draws, follows the pointer through the window's scale and letterbox, answers the keyboard,
// and quits when its window is closed; the launcher window is used by keyboard. Skipped only when
// Xvfb itself is not installed.
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "frame/title_menu.h"
#include "kit/window.h"
#include "kit/window_geometry.h"
#include "xvfb/xvfb_support.h"

namespace {

using namespace xvfb_test;

// The OpenGL libraries (GLX, EGL, GLES, Vulkan, Mesa's drivers) a running process has loaded: a
// window presented in software loads none. (Mesa's off-screen renderer and the dispatch library
// it shares with them are not among these.)
std::vector<std::string> GlLibrariesIn(pid_t pid) {
  std::vector<std::string> found;
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string line;
  while (std::getline(maps, line)) {
    const size_t slash = line.rfind('/');
    if (slash == std::string::npos) continue;
    const std::string file = line.substr(slash + 1);
    for (const char* gl : {"libGL.so", "libGLX", "libEGL", "libGLES", "libvulkan", "_dri.so"}) {
      if (file.find(gl) != std::string::npos &&
          std::find(found.begin(), found.end(), file) == found.end())
        found.push_back(file);
    }
  }
  return found;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string all;
  for (const std::string& n : names) all += (all.empty() ? "" : ", ") + n;
  return all;
}

class KitDemoUnderXvfb : public testing::Test {
 protected:
  void SetUp() override {
    std::string xvfb = FindProgram("Xvfb");
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed";
    for (const char* tool : {"xdotool", "import"}) {
      ASSERT_FALSE(FindProgram(tool).empty())
          << tool << " is missing (scripts/setup.sh installs it)";
    }
    demo_ = std::string(ZUVO_BINARY_DIR) + "/bin/kitdemo";
    ASSERT_EQ(::access(demo_.c_str(), X_OK), 0) << demo_;
    dir_ = fs::temp_directory_path() / ("zuvo_xvfb_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    std::string number;
    server_ = StartXvfb({"-screen", "0", "1280x1024x24"}, &number);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    ASSERT_TRUE(WaitFor(DisplayAcceptsClients, 20s)) << "Xvfb takes no connections";
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    // In the sanitizer build: the desktop bus library (which SDL loads) keeps buffers to the end
    // of the process, and so do the libraries of tests/lsan.supp (fontconfig).
    std::ofstream supp(dir_ / "lsan.supp");
    supp << "leak:libdbus-1.so\nleak:libubsan.so\n";
    supp << std::ifstream(std::string(ZUVO_SOURCE_DIR) + "/tests/lsan.supp").rdbuf();
    supp.close();
    // No watch on dynamic TLS blocks, as scripts/lsan_options.sh says.
    ::setenv(
        "LSAN_OPTIONS",
        ("suppressions=" + (dir_ / "lsan.supp").string() + ":intercept_tls_get_addr=0").c_str(), 1);
  }

  void TearDown() override {
    if (demoPid_ > 0 && !WaitExit(demoPid_, 0ms)) {
      ::kill(demoPid_, SIGKILL);
      ::waitpid(demoPid_, nullptr, 0);
    }
    StopChild(server_);
    if (!dir_.empty()) {
      if (HasFailure()) {
        std::ifstream log(dir_ / "demo.log");
        std::cerr << "demo log:\n" << log.rdbuf() << "\n";
      }
      if (std::getenv("ZUVO_KEEP_XVFB_SHOTS") == nullptr) fs::remove_all(dir_);
    }
  }

  // Starts the demo; a start that found no display (a server briefly refusing clients under a
  // loaded machine) is tried again, a few times.
  void StartDemo(std::vector<std::string> args = {}) {
    args.insert(args.begin(), demo_);
    for (int attempt = 0; attempt < 3; ++attempt) {
      demoPid_ = Spawn(args, dir_ / "demo.log");
      ASSERT_GT(demoPid_, 0);
      std::optional<int> early = WaitExit(demoPid_, 1s);
      if (!early.has_value()) return;
      std::ifstream log(dir_ / "demo.log");
      std::stringstream text;
      text << log.rdbuf();
      if (text.str().find("no display") == std::string::npos) return;
      demoPid_ = -1;
      WaitFor(DisplayAcceptsClients, 5s);
    }
  }

  // A game folder of its own (the built data set, empty Replay/ and TD/); the program runs there.
  fs::path LayOutGameFolder() {
    const fs::path built = fs::path(ZUVO_BINARY_DIR) / "game";
    EXPECT_TRUE(fs::exists(built / "RES.tvl")) << "the build lays out the game folder";
    const fs::path folder = dir_ / "game";
    fs::create_directories(folder / "Replay");
    fs::create_directories(folder / "TD" / "porigon");
    fs::copy_file(built / "RES.tvl", folder / "RES.tvl");
    fs::copy(built / "UDT", folder / "UDT", fs::copy_options::recursive);
    return folder;
  }

  // Starts the game in `folder` and takes its launcher with Return (window mode); *game is the
  // game window that opens. Call through ASSERT_NO_FATAL_FAILURE.
  void StartGameThroughLauncher(const fs::path& folder, unsigned long* game) {
    const std::string program = std::string(ZUVO_BINARY_DIR) + "/bin/zuvo";
    ASSERT_EQ(::access(program.c_str(), X_OK), 0) << program;
    demoPid_ = Spawn({program}, dir_ / "demo.log", folder);
    ASSERT_GT(demoPid_, 0);
    unsigned long launcher = FindWindow("Zuvo T.Velmora");
    ASSERT_NE(launcher, 0u) << "no launcher";
    ScreenshotWhen(launcher, [](const Image& i) { return i.Near(5, 5, 255, 255, 255, 8); });
    Shell("xdotool windowfocus --sync " + std::to_string(launcher));
    Shell("xdotool key Return");
    *game = FindWindow("Zuvo T.Velmora ver1.04h", 30s);
    ASSERT_NE(*game, 0u) << "OK did not start the game window";
  }

  // The window with exactly this title, waited for; 0 when it does not come.
  unsigned long FindWindow(const std::string& title, std::chrono::milliseconds timeout = 15s) {
    unsigned long id = 0;
    WaitFor(
        [&] {
          std::string out = Shell("xdotool search --name '^" + title + "$'");
          if (out.empty()) return false;
          id = std::stoul(out.substr(0, out.find('\n')));
          return true;
        },
        timeout);
    return id;
  }

  Image Screenshot(unsigned long window) {
    return xvfb_test::Screenshot(std::to_string(window), dir_ / "shot.ppm");
  }

  // Waits until a screenshot passes the check; the last screenshot.
  Image ScreenshotWhen(unsigned long window, const std::function<bool(const Image&)>& check) {
    Image img;
    WaitFor(
        [&] {
          img = Screenshot(window);
          return img.w > 0 && check(img);
        },
        10s);
    return img;
  }

  std::string demo_;
  fs::path dir_;
  pid_t server_ = -1;
  pid_t demoPid_ = -1;
};

TEST_F(KitDemoUnderXvfb, ShowsItsTitleAndDrawingFollowsThePointerAndQuitsWhenClosed) {
  StartDemo();
  unsigned long window = FindWindow("Zuvo kit demo");
  ASSERT_NE(window, 0u) << "no window titled \"Zuvo kit demo\"";
  EXPECT_EQ(Shell("xdotool getwindowname " + std::to_string(window)), "Zuvo kit demo");
  Shell("xdotool mousemove --window " + std::to_string(window) + " 600 500");
  Image img = ScreenshotWhen(window, [](const Image& i) { return i.Near(600, 500, 255, 255, 0); });
  ASSERT_EQ(img.w, 800);
  ASSERT_EQ(img.h, 600);
  EXPECT_TRUE(img.Near(100, 70, 255, 0, 0)) << "the red patch";
  EXPECT_TRUE(img.Near(280, 70, 0, 255, 0)) << "the green patch";
  EXPECT_TRUE(img.Near(460, 70, 0, 0, 255)) << "the blue patch";
  EXPECT_TRUE(img.Near(700, 170, 200, 200, 200)) << "the first blend row's bar";
  EXPECT_TRUE(img.Near(600, 500, 255, 255, 0)) << "the sprite under the pointer";
  EXPECT_FALSE(img.Near(600, 520, 255, 255, 0)) << "the sprite is small";
  ASSERT_TRUE(CloseWindowLikeAWindowManager(window));
  std::optional<int> status = WaitExit(demoPid_, 10s);
  ASSERT_TRUE(status.has_value()) << "the demo did not quit when its window was closed";
  EXPECT_EQ(*status, 0);
}

TEST_F(KitDemoUnderXvfb, LetterboxedWindowMapsThePointerAndEscQuits) {
  StartDemo();
  unsigned long window = FindWindow("Zuvo kit demo");
  ASSERT_NE(window, 0u);
  std::string id = std::to_string(window);
  // Once the demo draws, the window is settled: a resize now is not undone by its opening.
  ScreenshotWhen(window, [](const Image& i) { return i.Near(100, 70, 255, 0, 0); });
  kit::Viewport vp = kit::LetterboxViewport(1000, 800);  // 1000x750 with 25-pixel bars
  int wx = 0, wy = 0;
  kit::GameToWindow(vp, 600, 450, &wx, &wy);
  int redX = 0, redY = 0;
  kit::GameToWindow(vp, 100, 70, &redX, &redY);
  Image img;
  ASSERT_TRUE(WaitFor(
      [&] {
        Shell("xdotool windowsize --sync " + id + " 1000 800");  // still inside the screen
        Shell("xdotool mousemove --window " + id + " " + std::to_string(wx) + " " +
              std::to_string(wy));
        std::this_thread::sleep_for(100ms);
        img = Screenshot(window);
        return img.w == 1000 && img.Near(wx, wy, 255, 255, 0);
      },
      10s))
      << "no sprite at the pointer in the scaled window";
  EXPECT_EQ(img.h, 800);
  EXPECT_TRUE(img.Near(500, 10, 0, 0, 0, 4)) << "the top bar";
  EXPECT_TRUE(img.Near(500, 790, 0, 0, 0, 4)) << "the bottom bar";
  EXPECT_TRUE(img.Near(redX, redY, 255, 0, 0)) << "the red patch, scaled";
  EXPECT_FALSE(img.Near(redX, vp.y - 3, 255, 0, 0)) << "nothing drawn into the bar";
  Shell("xdotool windowfocus --sync " + id);
  Shell("xdotool key Escape");
  std::optional<int> status = WaitExit(demoPid_, 10s);
  ASSERT_TRUE(status.has_value()) << "Esc did not quit the demo";
  EXPECT_EQ(*status, 0);
}

TEST_F(KitDemoUnderXvfb, LauncherIsUsedByKeyboardThenTheGameWindowOpens) {
  StartDemo({"--launcher"});
  unsigned long launcher = FindWindow("Zuvo kit demo launcher");
  ASSERT_NE(launcher, 0u);
  std::string id = std::to_string(launcher);
  // The radio buttons' circles: (26, 24) and (26, 52) in the client area.
  // Painted: the white background is there (an unpainted window is black).
  Image img = ScreenshotWhen(launcher, [](const Image& i) {
    return i.Near(5, 5, 255, 255, 255, 8) && i.Near(26, 24, 26, 26, 26, 40);
  });
  EXPECT_TRUE(img.Near(26, 24, 26, 26, 26, 40)) << "window mode is marked";
  EXPECT_TRUE(img.Near(26, 52, 255, 255, 255, 8)) << "full screen is not";
  EXPECT_TRUE(img.Near(5, 5, 255, 255, 255, 8)) << "the white background";
  Shell("xdotool windowfocus --sync " + id);
  Shell("xdotool key Down");
  img = ScreenshotWhen(launcher, [](const Image& i) { return i.Near(26, 52, 26, 26, 26, 40); });
  EXPECT_TRUE(img.Near(26, 52, 26, 26, 26, 40)) << "Down moved the mark to full screen";
  EXPECT_TRUE(img.Near(26, 24, 255, 255, 255, 8));
  Shell("xdotool key Up");
  img = ScreenshotWhen(launcher, [](const Image& i) { return i.Near(26, 24, 26, 26, 26, 40); });
  EXPECT_TRUE(img.Near(26, 24, 26, 26, 26, 40)) << "Up moved it back";
  Shell("xdotool key Return");
  unsigned long game = FindWindow("Zuvo kit demo");
  ASSERT_NE(game, 0u) << "OK did not start the game window";
  img = ScreenshotWhen(game, [](const Image& i) { return i.Near(100, 70, 255, 0, 0); });
  EXPECT_EQ(img.w, 800) << "window mode was chosen";
  EXPECT_EQ(img.h, 600);
  EXPECT_TRUE(Shell("xdotool search --name '^Zuvo kit demo launcher$'").empty())
      << "the launcher is gone";
  ASSERT_TRUE(CloseWindowLikeAWindowManager(game));
  std::optional<int> status = WaitExit(demoPid_, 10s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 0);
}

TEST_F(KitDemoUnderXvfb, ClosingTheLauncherStartsNothing) {
  StartDemo({"--launcher"});
  unsigned long launcher = FindWindow("Zuvo kit demo launcher");
  ASSERT_NE(launcher, 0u);
  ScreenshotWhen(launcher, [](const Image& i) { return i.Near(5, 5, 255, 255, 255, 8); });
  // Under a heavily loaded machine the window id read earlier may already be stale: look it up
  // again before giving up on closing it.
  bool closed = CloseWindowLikeAWindowManager(launcher);
  for (int attempt = 0; !closed && attempt < 3; ++attempt) {
    launcher = FindWindow("Zuvo kit demo launcher", 5s);
    closed = launcher != 0 && CloseWindowLikeAWindowManager(launcher);
  }
  ASSERT_TRUE(closed);
  std::optional<int> status = WaitExit(demoPid_, 10s);
  ASSERT_TRUE(status.has_value()) << "closing the launcher did not end the program";
  EXPECT_EQ(*status, 0);
  std::ifstream log(dir_ / "demo.log");
  std::stringstream text;
  text << log.rdbuf();
  EXPECT_EQ(text.str().find("could not"), std::string::npos);
}

// The game itself in a game folder of its own: the launcher taken with Return (window mode), then
// a click whose press and release arrive together (xdotool's click, like a touchpad tap) on the
// title menu's QUIT item must end the program: the tap is seen by the menu.
TEST_F(KitDemoUnderXvfb, AnInstantClickOnTheTitleMenuIsSeen) {
  const fs::path folder = LayOutGameFolder();
  ASSERT_FALSE(HasFailure());
  unsigned long game = 0;
  ASSERT_NO_FATAL_FAILURE(StartGameThroughLauncher(folder, &game));
  const std::string id = std::to_string(game);
  // The title is up once the window shows more than black.
  Image title = ScreenshotWhen(game, [](const Image& i) {
    size_t lit = 0;
    for (uint8_t v : i.rgb) lit += v > 40 ? 1 : 0;
    return i.w == 800 && lit > i.rgb.size() / 20;
  });
  ASSERT_EQ(title.w, 800) << "the title did not show";
  std::this_thread::sleep_for(1s);
  const int x = game::TitleMenuItemX(6) + game::TitleMenuItemWidth(6) / 2;
  const int y = game::TitleMenuItemY(6) + 12;
  Shell("xdotool mousemove --window " + id + " " + std::to_string(x) + " " + std::to_string(y));
  std::this_thread::sleep_for(1500ms);  // the menu sees the cursor on the item
  Shell("xdotool click 1");
  std::optional<int> status = WaitExit(demoPid_, 15s);
  ASSERT_TRUE(status.has_value()) << "the instant click on QUIT was not seen";
  EXPECT_EQ(*status, 0);
}

// The window is presented in software after the launcher's window (whose surface SDL presents
// first, and decides how to present surfaces then), whatever the environment asks of SDL: the
// demo's game window shows, and no OpenGL library is loaded into the process.
TEST_F(KitDemoUnderXvfb, TheGameWindowAfterTheLauncherIsPresentedWithoutOpenGl) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> environment;
  };
  const Case cases[] = {
      {"SDL's own choice", {}},
      {"an environment asking for OpenGL",
       {{"SDL_FRAMEBUFFER_ACCELERATION", "1"}, {"SDL_RENDER_DRIVER", "opengl"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [name, value] : c.environment) ::setenv(name, value, 1);
    StartDemo({"--launcher"});
    for (const auto& [name, value] : c.environment) ::unsetenv(name);
    unsigned long launcher = FindWindow("Zuvo kit demo launcher");
    ASSERT_NE(launcher, 0u);
    ScreenshotWhen(launcher, [](const Image& i) { return i.Near(5, 5, 255, 255, 255, 8); });
    Shell("xdotool windowfocus --sync " + std::to_string(launcher));
    Shell("xdotool key Return");
    unsigned long game = FindWindow("Zuvo kit demo");
    ASSERT_NE(game, 0u) << "no game window (the kit refuses one presented through OpenGL)";
    Image img = ScreenshotWhen(game, [](const Image& i) { return i.Near(100, 70, 255, 0, 0); });
    EXPECT_TRUE(img.Near(100, 70, 255, 0, 0)) << "the game window shows the demo's drawing";
    EXPECT_EQ(Joined(GlLibrariesIn(demoPid_)), "") << "OpenGL libraries in the process";
    ASSERT_TRUE(CloseWindowLikeAWindowManager(game));
    std::optional<int> status = WaitExit(demoPid_, 10s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
    demoPid_ = -1;
  }
}

// The kit's check of a window's presentation, in this process on the test's display: a window
// whose surface SDL shows through an accelerated texture (what SDL chooses by itself when the
// first window surface is made without the kit's hints), or a renderer SDL made with OpenGL, is
// refused; after the kit's hints, windows and their software renderers pass, whatever
// SDL_FRAMEBUFFER_ACCELERATION says.
TEST_F(KitDemoUnderXvfb, PresentationCheckRefusesWhatIsNotSoftware) {
  // The launcher's way: a window painted through its surface.
  auto paintedWindow = [] {
    SDL_Window* w = SDL_CreateWindow("launcher", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
    ASSERT_NE(w, nullptr) << SDL_GetError();
    ASSERT_NE(SDL_GetWindowSurface(w), nullptr) << SDL_GetError();
    SDL_UpdateWindowSurface(w);
    SDL_DestroyWindow(w);
  };
  // The game window's way: a window with SDL's software renderer; the check's answer.
  auto gameWindowProblem = [](std::string* problem) {
    SDL_Window* w = SDL_CreateWindow("game", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
    ASSERT_NE(w, nullptr) << SDL_GetError();
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(r, nullptr) << SDL_GetError();
    const char* p = kit::window_internal::PresentationProblem(w, r);
    *problem = p != nullptr ? p : "";
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
  };

  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  paintedWindow();
  std::string problem;
  gameWindowProblem(&problem);
  EXPECT_NE(problem, "") << "a surface shown through an accelerated texture passed";
  // An OpenGL renderer, asked for by name.
  int openGl = -1;
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info{};
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::string(info.name) == "opengl") openGl = i;
  }
  if (openGl >= 0) {
    SDL_Window* w = SDL_CreateWindow("gl", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
    ASSERT_NE(w, nullptr);
    SDL_Renderer* r = SDL_CreateRenderer(w, openGl, 0);
    if (r != nullptr) {
      EXPECT_NE(kit::window_internal::PresentationProblem(w, r), nullptr)
          << "an OpenGL renderer passed";
      SDL_DestroyRenderer(r);
    }
    SDL_DestroyWindow(w);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);

  ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "1", 1);
  kit::window_internal::UsePresentationWithoutGl();
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  paintedWindow();
  for (int window = 0; window < 2; ++window) {
    gameWindowProblem(&problem);
    EXPECT_EQ(problem, "") << "game window " << window;
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  ::unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
  SDL_ResetHints();
}

// The game as a new player meets it: the launcher taken with Return, then the title left alone
// until the attract demo plays (demoplay.txt asks for the shortest wait, 10 s). The demo's frames,
// with the shield units' 3D pictures, are presented for a good while, and no OpenGL library is in
// the process.
TEST_F(KitDemoUnderXvfb, TheAttractDemoPlaysAfterTheLauncher) {
  const fs::path folder = LayOutGameFolder();
  ASSERT_FALSE(HasFailure());
  std::ofstream(folder / "demoplay.txt") << "10\n";
  unsigned long game = 0;
  ASSERT_NO_FATAL_FAILURE(StartGameThroughLauncher(folder, &game));
  // The demo starts 10 s after the title; 15 s more of it.
  std::optional<int> ended = WaitExit(demoPid_, 25s);
  EXPECT_FALSE(ended.has_value()) << "the game ended with status " << ended.value_or(0)
                                  << " (139: a crash)";
  if (ended.has_value()) {
    demoPid_ = -1;
    return;
  }
  EXPECT_EQ(Joined(GlLibrariesIn(demoPid_)), "") << "OpenGL libraries in the process";
  ASSERT_TRUE(CloseWindowLikeAWindowManager(game));
  std::optional<int> status = WaitExit(demoPid_, 15s);
  ASSERT_TRUE(status.has_value()) << "the game did not quit when its window was closed";
  EXPECT_EQ(*status, 0);
}

}  // namespace
