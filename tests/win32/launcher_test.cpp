// The launcher's message flow on the headless backend, driven by the launcher script: a window
// procedure that does what the game's does (topmost, three buttons, a font, the mark from the
// settings byte, the choice on WM_COMMAND, OK closes, WM_DESTROY quits).
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "kit/backend.h"
#include "kit/draw_queue.h"
#include "kit/headless.h"
#include "kit/system.h"
#include "win32/launcher_labels.h"
#include "win32/win32.h"

namespace {

namespace hl = kit::headless;
using Step = hl::LauncherStep;

// What the window procedure saw and did during one test, reached through `record` because a window
// procedure takes no context of its own. The 99 in radio0AtOk and radio1AtOk is neither
// BST_CHECKED nor BST_UNCHECKED, so it stays only when OK was never pressed.
struct LauncherRecord {
  int settingsByte = 0;  // byte 0 of the settings file as the launcher reads it
  bool whiteLabels = true;
  std::vector<UINT> messages;
  std::vector<int> commands;
  bool createdInside = false;  // WM_CREATE arrived while CreateWindow ran
  // Create sets this around its CreateWindowA call, so WM_CREATE can tell whether it came
  // synchronously inside that call.
  bool inCreateCall = false;
  unsigned char choice = 0;  // 'z' window, 'y' full screen
  bool confirmed = false;
  UINT radio0AtOk = 99, radio1AtOk = 99;
  std::vector<LPARAM> ctlColorControls;
  HWND window = nullptr;
};

// Points at the running fixture's `rec` from SetUp to TearDown. The procedure dereferences it
// unchecked, so messages may reach it only while a test runs.
LauncherRecord* record = nullptr;

// Appends every message before handling it, so `messages` keeps their order of arrival for
// Received and Before.
LRESULT CALLBACK TestLauncherProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  record->messages.push_back(message);
  switch (message) {
    case WM_CREATE: {
      record->createdInside = record->inCreateCall;
      // Makes the window topmost; SWP_NOMOVE and SWP_NOSIZE make the zero position and size
      // ignored.
      SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      record->confirmed = false;
      // The HMENU of a child is its control id: 0 and 1 for the radios, 2 for OK. These are the
      // ids that GetDlgItem, CheckDlgButton and WM_COMMAND's low word use.
      HWND r0 =
          CreateWindowA("BUTTON", "800×600(ウインドウ)", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON,
                        20, 10, 260, 28, window, reinterpret_cast<HMENU>(0), nullptr, nullptr);
      HWND r1 =
          CreateWindowA("BUTTON", "フルスクリーン", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 20,
                        38, 260, 28, window, reinterpret_cast<HMENU>(1), nullptr, nullptr);
      CreateWindowA("BUTTON", "OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 24, 88, 100, 28,
                    window, reinterpret_cast<HMENU>(2), nullptr, nullptr);
      // Only the two radios get this font; the OK button keeps its default.
      HFONT font = CreateFontA(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_CHARACTER_PRECIS,
                               CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, nullptr);
      SendMessageA(r0, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
      SendMessageA(r1, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
      // The settings byte is used as a control id. 0 checks the window radio and 1 the full-screen
      // radio. 2 names the OK push button, which takes no mark, so choice stays 0.
      CheckDlgButton(window, record->settingsByte, BST_CHECKED);
      if (record->settingsByte == 0) record->choice = 'z';
      if (record->settingsByte == 1) record->choice = 'y';
      return 0;
    }
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      record->commands.push_back(id);
      if (id == 0) record->choice = 'z';
      if (id == 1) record->choice = 'y';
      // Both radio states are read before WM_CLOSE. Its default handling destroys the window and
      // its children, then WM_DESTROY posts quit code 0.
      if (id == 2) {
        record->radio0AtOk = IsDlgButtonChecked(window, 0);
        record->radio1AtOk = IsDlgButtonChecked(window, 1);
        record->confirmed = true;
        SendMessageA(window, WM_CLOSE, 0, 0);
      }
      return 0;
    }
    // lParam is the handle of the control asking. Returning the white brush paints its label
    // white; breaking leaves the default, which the pixels read as 0xF0F0F0.
    case WM_CTLCOLORSTATIC:
      record->ctlColorControls.push_back(lParam);
      if (!record->whiteLabels) break;
      return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    case WM_PAINT: return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

class Launcher : public testing::Test {
 protected:
  void SetUp() override {
    // Resetting the headless backend clears the previous test's windows, script and queued
    // messages.
    kit::SetBackend(kit::Backend::Headless);
    hl::ResetHeadless();
    record = &rec;
    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = TestLauncherProc;
    wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "CWindow";
    RegisterClassA(&wc);  // once per process; later calls find it registered
  }
  // Clears the pointer so the procedure is never left aimed at a fixture that has gone.
  void TearDown() override { record = nullptr; }

  HWND Create() {
    rec.inCreateCall = true;
    HWND w = CreateWindowA("CWindow", "Zuvo T.Velmora", WS_SYSMENU, CW_USEDEFAULT, CW_USEDEFAULT,
                           160, 160, nullptr, nullptr, nullptr, nullptr);
    rec.inCreateCall = false;
    rec.window = w;
    return w;
  }

  // The start of WinMain: returns the quit code of the loop.
  WPARAM Run() {
    // Mirrors WinMain. GetMessageA returns 0 only for WM_QUIT, whose wParam is the code given to
    // PostQuitMessage. The guard of 1000 messages turns a loop that never quits into a failure
    // instead of a hang.
    HWND w = Create();
    EXPECT_NE(w, nullptr);
    ShowWindow(w, SW_SHOWNORMAL);
    UpdateWindow(w);
    MSG msg;
    int guard = 0;
    while (GetMessageA(&msg, nullptr, 0, 0)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
      if (++guard > 1000) {
        ADD_FAILURE() << "the launcher loop does not end";
        break;
      }
    }
    EXPECT_EQ(msg.message, WM_QUIT);
    return msg.wParam;
  }

  bool Received(UINT message) const {
    return std::find(rec.messages.begin(), rec.messages.end(), message) != rec.messages.end();
  }
  // Compares first occurrences only, and is false when either message never arrived.
  bool Before(UINT first, UINT second) const {
    auto a = std::find(rec.messages.begin(), rec.messages.end(), first);
    auto b = std::find(rec.messages.begin(), rec.messages.end(), second);
    return a != rec.messages.end() && b != rec.messages.end() && a < b;
  }

  LauncherRecord rec;
};

// Destroying the parent also destroys its children, and WM_DESTROY leaves a quit in the queue, so
// GetMessageA returns false at once.
TEST_F(Launcher, CreateIsDeliveredBeforeTheCreateCallReturns) {
  HWND w = Create();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(rec.createdInside);
  EXPECT_TRUE(Before(WM_NCCREATE, WM_CREATE));
  EXPECT_NE(GetDlgItem(w, 1), nullptr);
  EXPECT_NE(GetDlgItem(w, 2), nullptr);
  EXPECT_EQ(IsDlgButtonChecked(w, 0), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(w, 1), BST_UNCHECKED);
  EXPECT_TRUE(DestroyWindow(w));
  EXPECT_FALSE(IsWindow(w));
  EXPECT_FALSE(IsWindow(GetDlgItem(w, 2)));
  MSG msg;
  EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));  // the WM_DESTROY's quit
}

// With no script, the headless backend acts as a user who clicks radio 0 and then OK, giving
// commands {0, 2}.
TEST_F(Launcher, WithoutAScriptTheUserTakesWindowModeAndOk) {
  EXPECT_EQ(Run(), 0u);
  EXPECT_EQ(rec.commands, (std::vector<int>{0, 2}));
  EXPECT_EQ(rec.choice, 'z');
  EXPECT_TRUE(rec.confirmed);
  EXPECT_TRUE(Before(WM_COMMAND, WM_CLOSE));
  EXPECT_TRUE(Before(WM_CLOSE, WM_DESTROY));
  EXPECT_FALSE(IsWindow(rec.window));
}

TEST_F(Launcher, ChoosingFullScreenThenOk) {
  hl::SetLauncherScript({Step::Click(1), Step::Click(2)});
  EXPECT_EQ(Run(), 0u);
  EXPECT_EQ(rec.commands, (std::vector<int>{1, 2}));
  EXPECT_EQ(rec.choice, 'y');
  EXPECT_TRUE(rec.confirmed);
  // Auto radio buttons: the click checked one and cleared the other.
  EXPECT_EQ(rec.radio0AtOk, BST_UNCHECKED);
  EXPECT_EQ(rec.radio1AtOk, BST_CHECKED);
}

// Close sends WM_CLOSE without a click on OK, so `confirmed` stays false and the choice made by
// the earlier click is never confirmed.
TEST_F(Launcher, ClosingWithoutOk) {
  hl::SetLauncherScript({Step::Click(1), Step::Close()});
  EXPECT_EQ(Run(), 0u);
  EXPECT_EQ(rec.commands, (std::vector<int>{1}));
  EXPECT_FALSE(rec.confirmed);
  EXPECT_TRUE(Before(WM_CLOSE, WM_DESTROY));
  EXPECT_FALSE(IsWindow(rec.window));
}

// Once its steps are spent, the script closes the window without pressing OK.
TEST_F(Launcher, AScriptThatRunsOutClosesTheLauncher) {
  hl::SetLauncherScript({Step::Click(0)});
  EXPECT_EQ(Run(), 0u);
  EXPECT_EQ(rec.commands, (std::vector<int>{0}));
  EXPECT_FALSE(rec.confirmed);
}

// Down selects radio 1, Up goes back to radio 0 and Right selects radio 1 again, each sending a
// WM_COMMAND. Enter then presses the default push button, id 2.
TEST_F(Launcher, ArrowsSelectRadiosAndEnterPressesOk) {
  hl::SetLauncherScript(
      {Step::Key(VK_DOWN), Step::Key(VK_UP), Step::Key(VK_RIGHT), Step::Key(VK_RETURN)});
  EXPECT_EQ(Run(), 0u);
  EXPECT_EQ(rec.commands, (std::vector<int>{1, 0, 1, 2}));
  EXPECT_EQ(rec.choice, 'y');
  EXPECT_EQ(rec.radio1AtOk, BST_CHECKED);
  EXPECT_TRUE(rec.confirmed);
}

TEST_F(Launcher, TabAndSpaceReachOk) {
  // With the mark on radio 1, a single Tab reaches OK and Space presses it; that press is the only
  // command sent.
  rec.settingsByte = 1;  // the keyboard starts on the checked radio button
  hl::SetLauncherScript({Step::Key(VK_TAB), Step::Key(VK_SPACE)});
  EXPECT_EQ(Run(), 0u);
  EXPECT_EQ(rec.commands, (std::vector<int>{2}));
  EXPECT_EQ(rec.choice, 'y');
  EXPECT_TRUE(rec.confirmed);
}

TEST_F(Launcher, ASettingsByteOfTwoMarksNothingAndOkKeepsNoChoice) {
  rec.settingsByte = 2;  // names the OK push button, which takes no mark
  hl::SetLauncherScript({Step::Click(2)});
  EXPECT_EQ(Run(), 0u);
  EXPECT_EQ(rec.commands, (std::vector<int>{2}));
  EXPECT_EQ(rec.choice, 0);
  EXPECT_EQ(rec.radio0AtOk, BST_UNCHECKED);
  EXPECT_EQ(rec.radio1AtOk, BST_UNCHECKED);
  EXPECT_TRUE(rec.confirmed);
}

// The labels are drawn too, whether the kit draws at once or records its draws for the drawing
// threads.
TEST_F(Launcher, ControlsAreDrawnWithTheBackgroundTheProcedureGives) {
  // Covers all four combinations: drawing at once or on four drawing threads, with white or
  // default label backgrounds.
  for (int threads : {1, 4})
    for (bool white : {true, false}) {
      SCOPED_TRACE(white);
      SCOPED_TRACE(threads);
      kit::SetDrawThreads(threads);
      // Starts each round from a fresh record, because the procedure only appends.
      rec = LauncherRecord{};
      rec.settingsByte = 1;
      rec.whiteLabels = white;
      HWND w = Create();
      ShowWindow(w, SW_SHOWNORMAL);
      UpdateWindow(w);
      std::vector<uint32_t> px;
      int width = 0, height = 0;
      ASSERT_TRUE(win32::GetWindowPixels(w, &px, &width, &height));
      ASSERT_GT(width, 100);
      ASSERT_GT(height, 110);
      // Pixels are stored row by row, `width` to a row; 0xFFFFFF is white.
      auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * width + x]; };
      // Both radios asked their parent for the label background.
      EXPECT_NE(std::find(rec.ctlColorControls.begin(), rec.ctlColorControls.end(),
                          reinterpret_cast<LPARAM>(GetDlgItem(w, 0))),
                rec.ctlColorControls.end());
      EXPECT_NE(std::find(rec.ctlColorControls.begin(), rec.ctlColorControls.end(),
                          reinterpret_cast<LPARAM>(GetDlgItem(w, 1))),
                rec.ctlColorControls.end());
      EXPECT_EQ(at(100, 12), white ? 0xFFFFFFu : 0xF0F0F0u);  // beside the first radio's circle
      EXPECT_EQ(at(5, 5), 0xFFFFFFu);                         // the class's white background
      EXPECT_EQ(at(26, 24), 0xFFFFFFu);                       // radio 0: an empty circle
      EXPECT_LT(at(26, 52) & 0xFF, 0x40u);                    // radio 1: its dot
      EXPECT_NE(at(74, 102), at(5, 5));                       // the OK button's face
      // Dark text pixels in the first radio's label and in the OK button's.
      auto darkIn = [&](int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
          for (int x = x1; x < x2; ++x) n += (at(x, y) & 0xFF) < 0x60;
        return n;
      };
      EXPECT_GT(darkIn(44, 14, 150, 34), 10) << "the first radio's label";
      EXPECT_GT(darkIn(40, 92, 110, 112), 5) << "the OK button's label";
      DestroyWindow(w);
      MSG msg;
      // Takes the quit that WM_DESTROY posted, so the next round starts with an empty queue.
      EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    }
  // Puts the draw thread count back to the one chosen for this machine's cores.
  kit::SetDrawThreads(kit::DrawThreadsForCores(std::thread::hardware_concurrency()));
}

TEST_F(Launcher, TheGameLoopStartsAfterTheLauncherAndEndsOnALaterQuit) {
  EXPECT_EQ(Run(), 0u);
  ASSERT_EQ(kit::InitKit(), 0);
  // Run's GetMessageA already took the launcher's quit, so the kit's pump finds none. Only a quit
  // posted later makes it return nonzero.
  EXPECT_EQ(kit::ProcessWindowMessages(), 0);  // the launcher's quit was its own
  EXPECT_EQ(kit::ProcessWindowMessages(), 0);
  PostQuitMessage(0);  // the title menu's QUIT
  EXPECT_NE(kit::ProcessWindowMessages(), 0);
  kit::ShutdownKit();
}

}  // namespace
