// The game itself in a real window, on an X server of its own that offers OpenGL (GLX) as a
// desktop does, started with its defaults from a game folder of its own and used through the
// launcher and the title by pointer and keyboard: story mode's first stage plays with the shield
// unit drawn, the attract demo starts by itself and plays, and full screen fills the screen with a
// window manager and leaves a whole window without one; SDL's own message boxes tell of a damaged
// archive (whose OK ends the program) and of a damaged replay (after whose OK the game goes on).
// Skipped only when Xvfb itself is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "frame/entry.h"
#include "frame/title_menu.h"
#include "frontend/replay_files.h"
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

// The replay menu's slot numbers 01..10 in pink down its left.
bool ReplayListShown(const Image& img) {
  if (img.w != 800 || img.h != 600) return false;
  return CountPixels(img, {50, 96, 90, 340}, [](int r, int g, int b) {
           return r > 200 && g > 110 && g < 200 && b > 110 && b < 200;
         }) > 400;
}

// The stage list of a picked replay: its white "STAGE" label of the first row.
bool StageListOpen(const Image& img) {
  if (img.w != 800 || img.h != 600) return false;
  return CountPixels(img, {255, 120, 345, 150},
                     [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; }) > 150;
}

// The stage list's highlight on the second row, at its right end where no text lies.
bool SecondStageRowHovered(const Image& img) {
  if (img.w != 800 || img.h != 600) return false;
  return CountPixels(img, {545, 155, 595, 180},
                     [](int r, int g, int b) { return r > 35 && g > 35 && b > 35; }) > 400;
}

// SDL's own message box in its default colours: light grey text on dark grey, and one button.
struct MessageBoxParts {
  Box button{0, 0, 0, 0};
  int textLeft = 0, textRight = -1;  // the text's extent above the button
  int TextWidth() const { return textRight - textLeft + 1; }
};

MessageBoxParts ReadMessageBox(const Image& img) {
  MessageBoxParts parts;
  auto near = [&](int x, int y, int r, int g, int b) { return img.Near(x, y, r, g, b, 6); };
  Box& button = parts.button;
  button = {img.w, img.h, 0, 0};
  for (int y = 0; y < img.h; ++y) {
    for (int x = 0; x < img.w; ++x) {
      if (!near(x, y, 105, 102, 99)) continue;
      button = {std::min(button.x0, x), std::min(button.y0, y), std::max(button.x1, x + 1),
                std::max(button.y1, y + 1)};
    }
  }
  if (button.x1 <= button.x0) return MessageBoxParts{};
  parts.textLeft = img.w;
  for (int y = 0; y < button.y0; ++y) {
    for (int x = 0; x < img.w; ++x) {
      if (!near(x, y, 209, 207, 205)) continue;
      parts.textLeft = std::min(parts.textLeft, x);
      parts.textRight = std::max(parts.textRight, x);
    }
  }
  return parts;
}

// The full-width characters (three UTF-8 bytes each) of a text.
int FullWidthCharacters(const std::string& text) {
  return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xF0) == 0xE0;
  }));
}

// The whole text shows: the box's core fonts draw a full-width character 14 to 18 pixels wide,
// and leave out every character that no font of the locale's sets has (all the Japanese ones
// without xfonts-base's, or in a locale that is not UTF-8).
void ExpectWholeText(const Image& box, const std::string& text) {
  const MessageBoxParts parts = ReadMessageBox(box);
  ASSERT_GT(parts.button.x1, parts.button.x0) << "no OK button in the box";
  EXPECT_GE(parts.TextWidth(), 12 * FullWidthCharacters(text))
      << "the box's text is not shown whole: " << text;
}

class GameUnderXvfb : public testing::Test {
 protected:
  void SetUp() override {
    if (FindProgram("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
    for (const char* tool : {"xdotool", "import", "xdpyinfo", "xwininfo", "xlsfonts", "evilwm"}) {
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
    // A desktop session's UTF-8 locale: SDL's message box draws its text in the locale's
    // character set (and xwininfo prints the box's UTF-8 title in it).
    ::setenv("LC_ALL", "C.UTF-8", 1);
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

  // Starts the game and takes the launcher's OK (after moving the mark to full screen when
  // asked); false when no launcher showed.
  bool ConfirmTheLauncher(bool fullScreen) {
    game_ = Spawn({program_}, dir_ / "game.log", folder_);
    EXPECT_GT(game_, 0);
    // The launcher takes keys once it is painted (white; an unpainted window is black).
    std::string launcher = WindowShowing(
        "Zuvo T.Velmora", [](const Image& img) { return img.Near(5, 5, 255, 255, 255, 8); });
    if (launcher.empty()) {
      ADD_FAILURE() << "no launcher; " << Ended();
      return false;
    }
    Shell("xdotool windowfocus --sync " + launcher);
    if (fullScreen) {
      Shell("xdotool key Down");
      std::this_thread::sleep_for(300ms);
    }
    Shell("xdotool key Return");
    return true;
  }

  // Starts the game through the launcher and waits for the title; the game window's id.
  std::string StartThroughTheLauncher(bool fullScreen) {
    if (!ConfirmTheLauncher(fullScreen)) return "";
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

  // SDL's own message box: a window of no class (the game's are of class "zuvo") titled with
  // the caption, and a screenshot of it once it shows its button. No id when none shows in time
  // or the game has ended.
  struct ShownBox {
    std::string id;
    Image shot;
  };
  ShownBox MessageBoxShowing(const std::string& caption, std::chrono::milliseconds timeout = 30s) {
    ShownBox box;
    bool shown = WaitFor(
        [&] {
          box = ShownBox{};
          for (const TopWindow& w : TopLevelWindows()) {
            if (w.title != caption || !w.classes.empty() || !Viewable(w.id)) continue;
            box.id = w.id;
            box.shot = Shot(w.id);
            if (ReadMessageBox(box.shot).button.x1 > 0) return true;
          }
          return !Alive();
        },
        timeout);
    if (!shown || !Alive() || box.shot.w == 0) box.id.clear();
    return box;
  }

  bool MessageBoxGone(const std::string& id) {
    for (const TopWindow& w : TopLevelWindows()) {
      if (w.id == id) return false;
    }
    return true;
  }

  // Clicks the box's OK button and waits for the box to go.
  void ClickOk(const ShownBox& box) {
    const Box button = ReadMessageBox(box.shot).button;
    MoveTo(box.id, (button.x0 + button.x1) / 2, (button.y0 + button.y1) / 2);
    Click();
    EXPECT_TRUE(WaitFor([&] { return MessageBoxGone(box.id); }, 20s))
        << "the box stayed after its OK was clicked";
  }

  // Why SDL's box may not have shown: the X server has none of the core fonts it asks for.
  static std::string BoxFontNote() {
    if (!Shell("xlsfonts -fn '-*-*-medium-r-normal--*-120-*-*-*-*-*-*'").empty()) return "";
    return "; the X server has no core font of the kind SDL's message box draws with "
           "(-*-*-medium-r-normal--*-120-*): xfonts-base, installed before the X server starts, "
           "brings them (scripts/setup.sh installs it)";
  }

  // Clicks at a point of the game window until a screenshot passes the check (a click may come
  // before the screen looks at the pointer; a repeated click must do nothing once it passes);
  // the last screenshot.
  Image ClickUntil(const std::string& window, int x, int y,
                   const std::function<bool(const Image&)>& check,
                   std::chrono::milliseconds timeout = 30s) {
    Image img;
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end && Alive()) {
      MoveTo(window, x, y);
      Click();
      img = ShotWhen(window, check, 5s);
      if (img.w > 0 && check(img)) break;
    }
    return img;
  }

  std::string GameLog() {
    std::ifstream in(dir_ / "game.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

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

  // The title menu's items, in game coordinates.
  static int ItemX(int item) {
    return game::TitleMenuItemX(item) + game::TitleMenuItemWidth(item) / 2;
  }
  static int ItemY(int item) { return game::TitleMenuItemY(item) + 12; }
  static int QuitX() { return ItemX(game::kTitleItemQuit); }
  static int QuitY() { return ItemY(game::kTitleItemQuit); }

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

// A resource archive cut short: after the launcher's OK the data-load failure is told in SDL's
// own box with its whole text, the program waits for it, and its OK ends the program with the
// failure status.
TEST_F(GameUnderXvfb, ACutArchiveIsToldInABoxWhoseOkEndsTheProgram) {
  const fs::path archive = folder_ / "RES.tvl";
  fs::resize_file(archive, fs::file_size(archive) / 2);
  ASSERT_TRUE(ConfirmTheLauncher(false));

  const std::string caption = "データロード失敗";
  const std::string text = "RES.tvlファイルが破損しているか、見つかりません。";
  const ShownBox box = MessageBoxShowing(caption);
  ASSERT_FALSE(box.id.empty()) << "no data-load failure box; " << Ended() << BoxFontNote();
  ExpectWholeText(box.shot, text);
  ASSERT_TRUE(Alive()) << "the program did not wait for the box: " << Ended();

  ClickOk(box);
  exitStatus_ = WaitExit(game_, 20s);
  ASSERT_TRUE(exitStatus_.has_value()) << "the program did not end after the box's OK";
  EXPECT_EQ(*exitStatus_, game::kExitDataLoadFailed);
  const std::string log = GameLog();
  EXPECT_NE(log.find(caption + ": " + text), std::string::npos) << log;
  EXPECT_EQ(log.find("could not be shown in a box"), std::string::npos) << log;
}

// A story replay that the replay menu lists but whose file holds no marker of its second stage:
// choosing that stage tells of a damaged replay in SDL's own box (no caption); after its OK the
// game is back in the replay menu with the stage list open, and takes input again (a right click
// closes the list).
TEST_F(GameUnderXvfb, ADamagedReplayIsToldInABoxAfterWhichTheGameGoesOn) {
  game::ReplayHeader header;
  header.version = game::gameVersion;
  std::memcpy(header.title.data(), "BROKEN", 6);
  header.difficulty = 111;
  header.lastStage = 2;
  header.story = 1;
  header.scores = {1000, 500, 500, -1, -1, -1, -1, -1, -1, -1};
  header.frames = {0, 100, 100, 0, 0, 0, 0, 0, 0, 0};
  header.month = 5;
  header.day = 20;
  const auto bytes = game::EncodeReplayHeader(header);
  std::ofstream(folder_ / game::ReplayFileName(1).data(), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());

  const std::string window = StartThroughTheLauncher(false);
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(ReplayListShown(ClickUntil(window, ItemX(game::kTitleItemReplay),
                                         ItemY(game::kTitleItemReplay), ReplayListShown)))
      << "REPLAY did not open the replay menu; " << Ended();
  ASSERT_TRUE(StageListOpen(ClickUntil(window, 200, 108, StageListOpen)))  // slot 01
      << "the listed replay did not open its stage list; " << Ended();
  // One click on the second stage, once the list shows the pointer on it: a second click could
  // land on the box.
  MoveTo(window, 400, 168);
  ASSERT_TRUE(SecondStageRowHovered(ShotWhen(window, SecondStageRowHovered)))
      << "the second stage's row is not highlighted under the pointer; " << Ended();
  Click();

  const ShownBox box = MessageBoxShowing("");
  ASSERT_FALSE(box.id.empty()) << "no damaged-replay box; " << Ended() << BoxFontNote();
  ExpectWholeText(box.shot, "リプレイファイルが破損しています");
  ASSERT_TRUE(Alive()) << Ended();
  ClickOk(box);

  Image back =
      ShotWhen(window, [](const Image& img) { return ReplayListShown(img) && StageListOpen(img); });
  ASSERT_TRUE(Alive()) << "the game ended after the box: " << Ended();
  ASSERT_TRUE(ReplayListShown(back) && StageListOpen(back)) << "not back in the replay menu";
  MoveTo(window, 400, 300);
  Click(3);
  Image closed = ShotWhen(
      window, [](const Image& img) { return ReplayListShown(img) && !StageListOpen(img); });
  EXPECT_TRUE(ReplayListShown(closed) && !StageListOpen(closed))
      << "the game took no input after the box";
  for (const TopWindow& w : TopLevelWindows()) {
    EXPECT_FALSE(w.classes.empty() && Viewable(w.id)) << "another box showed: " << w.title;
  }
  const std::string log = GameLog();
  EXPECT_NE(log.find(": リプレイファイルが破損しています"), std::string::npos) << log;
  EXPECT_EQ(log.find("could not be shown in a box"), std::string::npos) << log;
  ExpectCleanExitAfterClose(window);
}

}  // namespace
