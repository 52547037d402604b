// The game itself in a real window, on an X server of its own that offers OpenGL (GLX) as a
// desktop does, started with its defaults from a game folder of its own and used through the
// launcher and the title by pointer and keyboard: story mode's first stage plays with the shield
// unit drawn, the attract demo starts by itself and plays, and full screen fills the screen with a
// window manager and leaves a whole window without one. Skipped only when Xvfb itself is not
// installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "frame/title_menu.h"
#include "kit/window_geometry.h"
#include "xvfb/xvfb_support.h"

namespace {

using namespace xvfb_test;

// Pixels of a colour inside a box (end-exclusive), optionally leaving out a second box.
struct Box {
  int x0, y0, x1, y1;
  bool Has(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

size_t CountPixels(const Image& img, Box box, const std::function<bool(int, int, int)>& match,
                   Box skip = {0, 0, 0, 0}) {
  size_t n = 0;
  for (int y = std::max(box.y0, 0); y < std::min(box.y1, img.h); ++y) {
    for (int x = std::max(box.x0, 0); x < std::min(box.x1, img.w); ++x) {
      if (skip.Has(x, y)) continue;
      const uint8_t* p = &img.rgb[(static_cast<size_t>(y) * img.w + x) * 3];
      if (match(p[0], p[1], p[2])) ++n;
    }
  }
  return n;
}

// The play screen's green labels (LIFE, SHIELD, TIME, SCORE and the score) along its top.
bool PlayHudShown(const Image& img) {
  if (img.w != 800 || img.h != 600) return false;
  return CountPixels(img, {100, 18, 700, 42},
                     [](int r, int g, int b) { return r < 40 && g > 215 && b < 40; }) > 150;
}

// The player's shield unit is a 3D picture added onto the field in pale blue; nothing else on the
// field of the first stage is that colour in such numbers (the radar in the top right corner is
// left out; the stage's opening caption stays well below the threshold).
size_t ShieldUnitPixels(const Image& img) {
  if (img.w != 800 || img.h != 600) return 0;
  return CountPixels(
      img, {100, 60, 700, 540},
      [](int r, int g, int b) { return b > 217 && g > 140 && r < 179 && b - r > 76; },
      {560, 0, 800, 175});
}

// The "DEMO PLAY" sign's orange letters.
size_t DemoSignPixels(const Image& img) {
  if (img.w != 800 || img.h != 600) return 0;
  return CountPixels(img, {100, 60, 700, 540}, [](int r, int g, int b) {
    return std::abs(r - 255) <= 12 && std::abs(g - 182) <= 12 && std::abs(b - 122) <= 12;
  });
}

bool Lit(const Image& img) {
  size_t lit = 0;
  for (uint8_t v : img.rgb) lit += v > 40 ? 1 : 0;
  return img.w > 0 && lit > img.rgb.size() / 20;
}

bool Black(const Image& img, Box box) {
  size_t area = static_cast<size_t>(box.x1 - box.x0) * (box.y1 - box.y0);
  return CountPixels(img, box, [](int r, int g, int b) { return r + g + b <= 6; }) == area;
}

class GameUnderXvfb : public testing::Test {
 protected:
  void SetUp() override {
    if (FindProgram("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
    for (const char* tool : {"xdotool", "import", "xdpyinfo", "evilwm"}) {
      ASSERT_FALSE(FindProgram(tool).empty())
          << tool << " is missing (scripts/setup.sh installs it)";
    }
    program_ = std::string(ZUVO_BINARY_DIR) + "/bin/zuvo";
    const fs::path built = fs::path(ZUVO_BINARY_DIR) / "game";
    ASSERT_EQ(::access(program_.c_str(), X_OK), 0) << program_;
    ASSERT_TRUE(fs::exists(built / "RES.tvl")) << "the build lays out the game folder";
    dir_ = fs::temp_directory_path() / ("zuvo_game_xvfb_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    folder_ = dir_ / "game";
    fs::create_directories(folder_ / "Replay");
    fs::create_directories(folder_ / "TD" / "porigon");
    fs::copy_file(built / "RES.tvl", folder_ / "RES.tvl");
    fs::copy(built / "UDT", folder_ / "UDT", fs::copy_options::recursive);

    std::string number;
    server_ = StartXvfb({"-screen", "0", "1280x1024x24", "+extension", "GLX"}, &number);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    ASSERT_TRUE(WaitFor(DisplayAcceptsClients, 20s)) << "Xvfb takes no connections";
    ASSERT_NE(Shell("xdpyinfo -queryExtensions").find("GLX"), std::string::npos)
        << "the X server offers no GLX, unlike a desktop";
    // The game starts with its own defaults, whatever the developer's shell holds.
    ::unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
    ::unsetenv("SDL_RENDER_DRIVER");
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  }

  void TearDown() override {
    if (game_ > 0 && !WaitExit(game_, 0ms)) {
      ::kill(game_, SIGKILL);
      ::waitpid(game_, nullptr, 0);
    }
    StopChild(windowManager_);
    StopChild(server_);
    if (!dir_.empty()) {
      if (HasFailure()) {
        std::ifstream log(dir_ / "game.log");
        std::cerr << "game log:\n" << log.rdbuf() << "\n";
      }
      if (std::getenv("ZUVO_KEEP_XVFB_SHOTS") == nullptr) fs::remove_all(dir_);
    }
  }

  void StartWindowManager() {
    // Xvfb has only its built-in core font.
    windowManager_ = Spawn({FindProgram("evilwm"), "-fn", "fixed"}, dir_ / "wm.log");
    ASSERT_GT(windowManager_, 0);
    ASSERT_TRUE(WaitFor(
        [] {
          return Shell("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") !=
                 std::string::npos;
        },
        15s))
        << "the window manager did not start";
  }

  // Starts the game, takes the launcher's OK (after moving the mark to full screen when asked)
  // and waits for the title; the game window's id.
  std::string StartThroughTheLauncher(bool fullScreen) {
    game_ = Spawn({program_}, dir_ / "game.log", folder_);
    EXPECT_GT(game_, 0);
    // The launcher takes keys once it is painted (white; an unpainted window is black).
    std::string launcher = WindowShowing(
        "Zuvo T.Velmora", [](const Image& img) { return img.Near(5, 5, 255, 255, 255, 8); });
    if (launcher.empty()) {
      ADD_FAILURE() << "no launcher; " << Ended();
      return "";
    }
    Shell("xdotool windowfocus --sync " + launcher);
    if (fullScreen) {
      Shell("xdotool key Down");
      std::this_thread::sleep_for(300ms);
    }
    Shell("xdotool key Return");
    std::string window = WindowShowing("Zuvo T.Velmora ver1.04h", Lit, 60s);
    if (window.empty()) ADD_FAILURE() << "OK did not bring up the title; " << Ended();
    return window;
  }

  // The shown window with exactly this title once a screenshot of it passes the check; empty
  // when none does in time. SDL may replace a window it has just made, so the newest one counts.
  std::string WindowShowing(const std::string& title,
                            const std::function<bool(const Image&)>& check,
                            std::chrono::milliseconds timeout = 30s) {
    std::string id;
    bool shown = WaitFor(
        [&] {
          std::string out = Shell("xdotool search --onlyvisible --name '^" + title + "$'");
          if (out.empty()) return !Alive();
          id = out.substr(out.rfind('\n') + 1);
          Image img = Shot(id);
          return (img.w > 0 && check(img)) || !Alive();
        },
        timeout);
    return shown && Alive() ? id : "";
  }

  bool Alive() {
    if (game_ <= 0 || exitStatus_.has_value()) return false;
    exitStatus_ = WaitExit(game_, 0ms);
    return !exitStatus_.has_value();
  }

  std::string Ended() {
    if (!exitStatus_.has_value()) return "it is still running";
    return *exitStatus_ >= 128 ? "it died of signal " + std::to_string(*exitStatus_ - 128)
                               : "it ended with status " + std::to_string(*exitStatus_);
  }

  Image Shot(const std::string& window) { return Screenshot(window, dir_ / "shot.ppm"); }

  // Waits until a screenshot passes the check or the game ends; the last screenshot.
  Image ShotWhen(const std::string& window, const std::function<bool(const Image&)>& check,
                 std::chrono::milliseconds timeout = 20s) {
    Image img;
    WaitFor(
        [&] {
          img = Shot(window);
          return (img.w > 0 && check(img)) || !Alive();
        },
        timeout);
    return img;
  }

  void MoveTo(const std::string& window, int x, int y) {
    Shell("xdotool mousemove --window " + window + " " + std::to_string(x) + " " +
          std::to_string(y));
  }

  void Click(int button = 1) {
    Shell("xdotool mousedown " + std::to_string(button));
    std::this_thread::sleep_for(120ms);
    Shell("xdotool mouseup " + std::to_string(button));
  }

  // The title menu's QUIT item, in game coordinates.
  static int QuitX() { return game::TitleMenuItemX(6) + game::TitleMenuItemWidth(6) / 2; }
  static int QuitY() { return game::TitleMenuItemY(6) + 12; }

  void ExpectCleanExitAfterClose(const std::string& window) {
    ASSERT_TRUE(CloseWindowLikeAWindowManager(std::stoul(window)));
    exitStatus_ = WaitExit(game_, 20s);
    ASSERT_TRUE(exitStatus_.has_value()) << "the game did not end when its window was closed";
    EXPECT_EQ(*exitStatus_, 0);
  }

  std::string program_;
  fs::path dir_;
  fs::path folder_;
  pid_t server_ = -1;
  pid_t windowManager_ = -1;
  pid_t game_ = -1;
  std::optional<int> exitStatus_;
};

// Story mode from the title: the mode screen's start button, NORMAL, and the first stage plays
// for 20 s; the shield unit, thrown with the right button, shows on the field.
TEST_F(GameUnderXvfb, StoryModeStageOnePlaysWithTheShieldUnitDrawn) {
  const std::string window = StartThroughTheLauncher(false);
  ASSERT_FALSE(window.empty());

  MoveTo(window, 160, 348);  // STORY MODE
  std::this_thread::sleep_for(1500ms);
  Click();
  // The mode screen: its start button's frame turns bright red under the pointer.
  Image mode = ShotWhen(window, [&](const Image& img) {
    MoveTo(window, 660, 542);
    return CountPixels(img, {596, 528, 606, 556},
                       [](int r, int g, int b) { return r > 220 && g < 40 && b < 40; }) > 10;
  });
  ASSERT_TRUE(Alive()) << Ended();
  ASSERT_GT(CountPixels(mode, {596, 528, 606, 556},
                        [](int r, int g, int b) { return r > 220 && g < 40 && b < 40; }),
            10u)
      << "the mode screen's start button did not show";
  Click();
  std::this_thread::sleep_for(1500ms);  // the difficulty choice opens
  MoveTo(window, 410, 300);             // NORMAL
  std::this_thread::sleep_for(1000ms);
  Click();
  // The wipe and the loading take a few seconds; a click lost under a loaded machine is repeated
  // once (clicks are not read during the wipe, and one in play only fires the gun).
  Image play = ShotWhen(window, PlayHudShown, 15s);
  if (!PlayHudShown(play) && Alive()) {
    MoveTo(window, 410, 300);
    Click();
    play = ShotWhen(window, PlayHudShown, 60s);
  }
  ASSERT_TRUE(Alive()) << "the game ended as the stage started: " << Ended();
  ASSERT_TRUE(PlayHudShown(play)) << "the first stage did not start";
  const auto start = std::chrono::steady_clock::now();

  // Past the stage's opening, the shield unit is thrown toward the pointer and glows.
  std::this_thread::sleep_for(4s);
  size_t shield = 0;
  int playShots = 0;
  for (int attempt = 0; attempt < 8 && shield < 1500 && Alive(); ++attempt) {
    MoveTo(window, 600, 200);
    Shell("xdotool mousedown 3");
    std::this_thread::sleep_for(250ms);
    Image img = Shot(window);
    Shell("xdotool mouseup 3");
    if (PlayHudShown(img)) {
      ++playShots;
      shield = std::max(shield, ShieldUnitPixels(img));
    }
    std::this_thread::sleep_for(600ms);
  }
  EXPECT_GT(playShots, 0) << "the play screen went away";
  EXPECT_GE(shield, 1500u) << "the shield unit's picture never showed";

  while (std::chrono::steady_clock::now() - start < 20s && Alive()) {
    std::this_thread::sleep_for(500ms);
  }
  ASSERT_TRUE(Alive()) << "the game ended during the stage: " << Ended();
  EXPECT_TRUE(Lit(Shot(window))) << "the window shows nothing";
  ExpectCleanExitAfterClose(window);
}

// With "demoplay.txt" the title starts the demo after 10 idle seconds; it plays its stage for
// 30 s (the rival's model and the shield units are set up at its stage start).
TEST_F(GameUnderXvfb, TheAttractDemoStartsByItselfAndPlays) {
  std::ofstream(folder_ / "demoplay.txt") << "10\n";
  const std::string window = StartThroughTheLauncher(false);
  ASSERT_FALSE(window.empty());
  MoveTo(window, 400, 120);  // away from the menu; no click

  Image play = ShotWhen(window, PlayHudShown, 60s);
  ASSERT_TRUE(Alive()) << "the game ended as the demo started: " << Ended();
  ASSERT_TRUE(PlayHudShown(play)) << "the demo did not start";
  const auto start = std::chrono::steady_clock::now();
  int playShots = 0;
  size_t sign = 0;
  while (std::chrono::steady_clock::now() - start < 30s && Alive()) {
    Image img = Shot(window);
    if (PlayHudShown(img)) {
      ++playShots;
      sign = std::max(sign, DemoSignPixels(img));
    }
    std::this_thread::sleep_for(400ms);
  }
  ASSERT_TRUE(Alive()) << "the game ended during the demo: " << Ended();
  EXPECT_GE(playShots, 5) << "the demo's play screen showed too seldom";
  EXPECT_GE(sign, 40u) << "no DEMO PLAY sign";
  ExpectCleanExitAfterClose(window);
}

// Full screen chosen in the launcher, with a window manager: the window covers the screen, the
// whole picture is scaled into it between black bars, and QUIT is where it shows.
TEST_F(GameUnderXvfb, FullScreenWithAWindowManagerFillsTheScreenAndQuitCanBeClicked) {
  StartWindowManager();
  const std::string window = StartThroughTheLauncher(true);
  ASSERT_FALSE(window.empty());
  const kit::Viewport vp = kit::LetterboxViewport(1280, 1024);  // 1280x960, bars of 32
  Image screen = ShotWhen("root", [&](const Image& img) {
    return img.w == 1280 && Lit(img) && Black(img, {0, 0, 1280, vp.y}) &&
           !Black(img, {0, vp.y, 1280, vp.y + 8});
  });
  ASSERT_EQ(screen.w, 1280);
  ASSERT_EQ(screen.h, 1024);
  const std::string geometry = Shell("xdotool getwindowgeometry " + window);
  EXPECT_NE(geometry.find("Geometry: 1280x1024"), std::string::npos) << geometry;
  EXPECT_TRUE(Black(screen, {0, 0, 1280, vp.y})) << "the top bar";
  EXPECT_TRUE(Black(screen, {0, vp.y + vp.h, 1280, 1024})) << "the bottom bar";
  // The picture reaches every edge of its viewport.
  EXPECT_FALSE(Black(screen, {0, vp.y, 1280, vp.y + 4})) << "the picture's top";
  EXPECT_FALSE(Black(screen, {0, vp.y + vp.h - 4, 1280, vp.y + vp.h})) << "the picture's bottom";
  EXPECT_FALSE(Black(screen, {0, vp.y, 4, vp.y + vp.h})) << "the picture's left edge";
  EXPECT_FALSE(Black(screen, {1276, vp.y, 1280, vp.y + vp.h})) << "the picture's right edge";

  int x = 0, y = 0;
  kit::GameToWindow(vp, QuitX(), QuitY(), &x, &y);
  Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y));
  std::this_thread::sleep_for(1500ms);  // the menu sees the pointer on the item
  Click();
  exitStatus_ = WaitExit(game_, 15s);
  ASSERT_TRUE(exitStatus_.has_value()) << "QUIT was not seen where it shows";
  EXPECT_EQ(*exitStatus_, 0);
}

// Full screen chosen in the launcher without a window manager, which alone can make a window full
// screen: the game stays a whole 800x600 window, shows the whole picture, and QUIT is where it
// shows.
TEST_F(GameUnderXvfb, FullScreenWithoutAWindowManagerStaysAWholeWindow) {
  const std::string window = StartThroughTheLauncher(true);
  ASSERT_FALSE(window.empty());
  // The whole title picture: the version line along its bottom right, once the title has faded
  // in.
  auto versionLine = [](const Image& img) {
    return CountPixels(img, {570, 576, 680, 598},
                       [](int r, int g, int b) { return r > 150 && g > 150 && b > 150; });
  };
  Image img = ShotWhen(
      window, [&](const Image& i) { return versionLine(i) > 20; }, 10s);
  EXPECT_EQ(img.w, 800);
  EXPECT_EQ(img.h, 600);
  EXPECT_GT(versionLine(img), 20u) << "the picture's bottom right corner is not in the window";
  const std::string geometry = Shell("xdotool getwindowgeometry " + window);
  EXPECT_NE(geometry.find("Geometry: 800x600"), std::string::npos) << geometry;

  std::ifstream settings(folder_ / "setting.ini", std::ios::binary);
  EXPECT_EQ(settings.get(), 1) << "the launcher keeps the full-screen choice";

  MoveTo(window, QuitX(), QuitY());
  std::this_thread::sleep_for(1500ms);
  Click();
  exitStatus_ = WaitExit(game_, 15s);
  ASSERT_TRUE(exitStatus_.has_value()) << "QUIT was not seen where it shows";
  EXPECT_EQ(*exitStatus_, 0);
}

}  // namespace
