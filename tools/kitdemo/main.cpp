// The kit demo: opens the game window, draws shapes in every blend mode, moves a sprite after the
// mouse and quits on Esc or when the window is closed.
//
//   kitdemo [--fullscreen] [--launcher]
// --launcher first asks for the screen mode in a launcher window like the game's.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kit/backend.h"
#include "kit/clock.h"
#include "kit/graphics.h"
#include "kit/input.h"
#include "kit/raster.h"
#include "kit/system.h"
#include "win32/win32.h"

namespace {

// Key code passed to kit::IsKeyDown to end the demo loop.
constexpr int kEscape = 1;
// A frame budget of about 1000 / 60 ms.
constexpr int kFrameMs = 17;

// Shared by DemoLauncherProc, RunLauncher and main, since the window procedure has no other way to
// hand back its result.
bool launcherConfirmed = false;
int launcherChoice = 0;  // 0 window, 1 full screen

LRESULT CALLBACK DemoLauncherProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      // Keeps the launcher above other windows.
      SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      HINSTANCE instance = nullptr;
      // The control ids 0, 1 and 2 come back through WM_COMMAND, and the radio ids equal the
      // launcherChoice values.
      CreateWindowA("BUTTON", "800×600(ウインドウ)", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 20,
                    10, 260, 28, window, reinterpret_cast<HMENU>(0), instance, nullptr);
      CreateWindowA("BUTTON", "フルスクリーン", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 20, 38,
                    260, 28, window, reinterpret_cast<HMENU>(1), instance, nullptr);
      CreateWindowA("BUTTON", "OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 24, 88, 100, 28,
                    window, reinterpret_cast<HMENU>(2), instance, nullptr);
      // Preselects the radio whose id is the current launcherChoice, which main seeds from
      // --fullscreen.
      CheckDlgButton(window, launcherChoice, BST_CHECKED);
      return 0;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case 0:
        case 1: launcherChoice = LOWORD(wParam); break;
        case 2:
          // Only OK sets the flag, so closing the window any other way leaves it false. WM_CLOSE
          // goes to DefWindowProcA, which destroys the window; WM_DESTROY then posts the quit that
          // ends RunLauncher's loop.
          launcherConfirmed = true;
          SendMessageA(window, WM_CLOSE, 0, 0);
          break;
        default: break;
      }
      return 0;
    // Gives the radio labels a white background, matching the class brush.
    case WM_CTLCOLORSTATIC: return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    case WM_PAINT: return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

// Shows the launcher; false when it was closed without OK.
bool RunLauncher() {
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = DemoLauncherProc;
  wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "CWindow";
  RegisterClassA(&wc);
  HWND window = CreateWindowA("CWindow", "Zuvo kit demo launcher", WS_SYSMENU, CW_USEDEFAULT,
                              CW_USEDEFAULT, 160, 160, nullptr, nullptr, nullptr, nullptr);
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  MSG msg;
  // Runs until PostQuitMessage in WM_DESTROY makes GetMessageA return 0.
  while (GetMessageA(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return launcherConfirmed;
}

// A disc's coverage (antialiased edge), size (2r+2)^2.
std::vector<uint8_t> DiscMask(int r, int* size) {
  // One pixel of margin on each side: r = 30 gives a 62 × 62 mask centred at 31.
  int n = 2 * r + 2;
  *size = n;
  std::vector<uint8_t> mask(static_cast<size_t>(n) * n);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      // Distance from the pixel centre (x + 0.5) to the disc centre.
      double d = std::hypot(x + 0.5 - (r + 1), y + 0.5 - (r + 1));
      // Coverage ramps over one pixel: full inside r - 0.5 and none beyond r + 0.5. At d = r it is
      // 0.5, stored as 128.
      double c = std::fmin(1.0, std::fmax(0.0, r + 0.5 - d));
      mask[static_cast<size_t>(y) * n + x] = static_cast<uint8_t>(std::lround(c * 255));
    }
  }
  return mask;
}

void DrawBackground() {
  uint32_t* bb = kit::BackBuffer();
  for (int y = 0; y < kit::kScreenHeight; ++y) {
    // t runs from 0 at the top row to 255 at the bottom, so red goes 20..62 and blue 60..145.
    int t = y * 255 / (kit::kScreenHeight - 1);
    uint32_t c = kit::PackRgb(20 + t / 6, 24, 60 + t / 3);
    std::fill(bb + static_cast<size_t>(y) * kit::kScreenWidth,
              bb + static_cast<size_t>(y + 1) * kit::kScreenWidth, c);
  }
}

void DrawFrame(int frame, int mouseX, int mouseY, const std::vector<uint8_t>& disc, int discSize,
               const std::vector<uint8_t>& sprite, int spriteSize) {
  kit::ClearScreen();
  DrawBackground();
  // Three opaque colour patches.
  kit::SetBlendMode(kit::kBlendNone, 255);
  kit::FillRectBlended(20, 20, 180, 120, kit::MakeColor(255, 0, 0));
  kit::FillRectBlended(200, 20, 360, 120, kit::MakeColor(0, 255, 0));
  kit::FillRectBlended(380, 20, 540, 120, kit::MakeColor(0, 0, 255));
  // One row per blend mode: a light bar, then a rectangle and a disc blended over it.
  const int modes[] = {kit::kBlendNone, kit::kBlendAlpha,         kit::kBlendAdd,
                       kit::kBlendSub,  kit::kBlendInvertedAlpha, kit::kBlendMultiplyAlpha};
  // Rows are 72 px apart starting at y = 140. Each bar is drawn opaque before the mode switch, so
  // the blended shapes sit on the same light grey in every row.
  for (int i = 0; i < 6; ++i) {
    int y = 140 + i * 72;
    kit::SetBlendMode(kit::kBlendNone, 255);
    kit::FillRectBlended(20, y + 10, 780, y + 50, kit::MakeColor(200, 200, 200));
    kit::SetBlendMode(modes[i], 160);
    // The offset swings ±120 px with a phase per row, and the rectangle and disc move in opposite
    // directions.
    int shift = static_cast<int>(std::lround(120 * std::sin(frame * 0.03 + i)));
    kit::FillRectBlended(120 + shift, y, 260 + shift, y + 60, kit::MakeColor(255, 140, 40));
    kit::DrawCoverageMask(420 - shift, y, discSize, discSize, disc.data(), discSize,
                          kit::MakeColor(60, 160, 255));
  }
  // The sprite after the mouse.
  kit::SetBlendMode(kit::kBlendNone, 255);
  // Centres the sprite on the mouse.
  int half = spriteSize / 2;
  kit::DrawCoverageMask(mouseX - half, mouseY - half, spriteSize, spriteSize, sprite.data(),
                        spriteSize, kit::MakeColor(255, 255, 0));
}

}  // namespace

int main(int argc, char** argv) {
  bool fullScreen = false, launcher = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--fullscreen") == 0) fullScreen = true;
    if (std::strcmp(argv[i], "--launcher") == 0) launcher = true;
  }
  kit::SetBackend(kit::Backend::Sdl);
  if (kit::CheckDisplay() != 0) return 1;
  // Seeds the launcher's preselected radio from the command line. A confirmed launcher choice then
  // overrides --fullscreen.
  launcherChoice = fullScreen ? 1 : 0;
  if (launcher) {
    if (!RunLauncher()) {
      kit::ShutdownKit();
      return 0;
    }
    fullScreen = launcherChoice == 1;
  }
  kit::SetWindowIcon(101);
  kit::SetWindowTitle("Zuvo kit demo");
  // In this call, 0 is full screen and 1 is a window.
  kit::ChangeWindowMode(fullScreen ? 0 : 1);
  kit::SetScreenMode(800, 600, 32, 60);
  if (kit::InitKit() != 0) {
    // Switches back to window mode before showing the message box.
    kit::ChangeWindowMode(1);
    MessageBoxA(nullptr, "The window could not be opened.", "kitdemo", MB_OK);
    return -1;
  }
  int discSize = 0, spriteSize = 0;
  std::vector<uint8_t> disc = DiscMask(30, &discSize);
  std::vector<uint8_t> sprite = DiscMask(12, &spriteSize);
  int frame = 0;
  while (kit::ProcessWindowMessages() == 0) {
    int frameStart = kit::GetTimeMs();
    if (kit::IsKeyDown(kEscape)) break;
    int mx = 0, my = 0;
    kit::GetMousePosition(&mx, &my);
    DrawFrame(frame++, mx, my, disc, discSize, sprite, spriteSize);
    kit::FlipScreen();
    // Sleeps only for the rest of the 17 ms budget; a frame that ran longer does not wait at all.
    int left = kFrameMs - (kit::GetTimeMs() - frameStart);
    if (left > 0) kit::WaitMs(left);
  }
  kit::ShutdownKit();
  return 0;
}
