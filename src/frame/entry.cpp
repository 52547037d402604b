/*
 * Runs the program from start to end. WinMain first shows a small launcher window whose procedure
 * prepares the save, settings and score files and records the chosen screen mode. Only after OK
 * does WinMain set up and start the library, check the resource archive, load high scores and run
 * InitGame before handing control to RunMainLoop. A fatal start-up error is kept in
 * fatalStartErrorShown, which WinMain turns into the exit status after the loop. On the way out it
 * frees the shield models, deletes the temporary replay file and shuts the library down.
 */
#include "frame/entry.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "archive/archive_files.h"
#include "archive/archive_format.h"
#include "enemies/fighters.h"
#include "frame/fonts.h"
#include "frame/globals.h"
#include "frame/launcher.h"
#include "frame/main_loop.h"
#include "frame/sound_table.h"
#include "frame/title.h"
#include "frame/title_cursor.h"
#include "frame/title_menu.h"
#include "frame/title_yes_no.h"
#include "frontend/high_scores.h"
#include "frontend/mode_screen.h"
#include "frontend/settings.h"
#include "kit/clock.h"
#include "kit/graphics.h"
#include "kit/system.h"
#include "kit/text.h"
#include "player/shield_renderer.h"
#include "world/vitals.h"

namespace game {

namespace {

// Win32 passes a child control's id in the HMENU parameter; going through intptr_t widens the int
// to pointer size. The ids used here (0, 1, 2) are the ones LauncherWindowProc matches in
// WM_COMMAND.
HMENU ControlId(int id) { return reinterpret_cast<HMENU>(static_cast<intptr_t>(id)); }

// Makes two auto radio buttons (id 0 sets screenModeChoice 'z', id 1 sets 'y') and the default OK
// button (id 2), placed in client pixels. Only the two radio buttons get the 14-pixel font.
void CreateLauncherControls(HWND window) {
  HWND windowButton =
      CreateWindowA("BUTTON", "800×600(ウインドウ)", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 20,
                    10, 260, 28, window, ControlId(0), nullptr, nullptr);
  HWND fullScreenButton =
      CreateWindowA("BUTTON", "フルスクリーン", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 20, 38,
                    260, 28, window, ControlId(1), nullptr, nullptr);
  CreateWindowA("BUTTON", "OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 24, 88, 100, 28, window,
                ControlId(2), nullptr, nullptr);
  HFONT font =
      CreateFontA(14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_CHARACTER_PRECIS,
                  CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY, 0, nullptr);
  SendMessageA(windowButton, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
  SendMessageA(fullScreenButton, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
}

// Set once a fatal start-up error was reported; the program then ends with a failure status.
bool fatalStartErrorShown = false;

}  // namespace

// The text goes to stderr first, then window mode is switched on so the message box is not hidden
// behind a full screen.
void ReportFatalStartError(const char* text, const char* caption) {
  std::fprintf(stderr, "%s: %s\n", caption, text);
  kit::ChangeWindowMode(1);
  MessageBoxA(nullptr, text, caption, MB_OK);
  fatalStartErrorShown = true;
}

bool FatalStartErrorShown() { return fatalStartErrorShown; }

// WM_CREATE prepares the files before the user can act. OK (id 2) stores the choice, sets
// launchConfirmed and closes the window. WM_DESTROY then posts the quit that ends WinMain's
// message loop.
LRESULT CALLBACK LauncherWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      // Cleared on creation, so only a press of OK in this window lets WinMain go on.
      launchConfirmed = 0;
      CreateLauncherControls(window);
      RemoveStaleSaveFiles();
      PrepareSettingsFile();
      PrepareScoreFile();
      ReadDemoTiming();
      // launcherWindowMode is used directly as a control id: 0 checks the first radio button and 1
      // the second. screenModeChoice is set to match, so OK without a click keeps the stored mode;
      // any other value leaves screenModeChoice unchanged.
      CheckDlgButton(window, launcherWindowMode, BST_CHECKED);
      if (launcherWindowMode == 0) screenModeChoice = 'z';
      if (launcherWindowMode == 1) screenModeChoice = 'y';
      return 0;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case 0: screenModeChoice = 'z'; break;
        case 1: screenModeChoice = 'y'; break;
        case 2:
          StoreScreenModeChoice();
          launchConfirmed = 1;
          SendMessageA(window, WM_CLOSE, 0, 0);
          break;
        default: break;
      }
      return 0;
    case WM_CTLCOLORSTATIC: return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    case WM_PAINT: return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

// Zeroes the player's vitals and the title and menu state, sets scene 130, then loads settings
// before the title and sounds, so ApplySoundEffectVolume sees seVolume as it stands after
// LoadSettings. The eased cursor starts at the current mouse position, so it does not glide in
// from the corner.
void InitGame() {
  CreateFontsAndColours();
  easedCursorX = mouseX;
  easedCursorY = mouseY;
  life = 0;
  maxLife = 0;
  shield = 0;
  magic = 0;
  shieldBreakTimer = 0;
  damageCooldown = 0;
  screenShake = 0;
  scene = 130;
  storyMode = 0;
  hoveredMenuItem = 0;
  fadeMode = 0;
  yesHoverFrames = 0;
  noHoverFrames = 0;
  cursorEaseTimer = 0;
  modeMouseGuide = 0;
  LoadSettings();
  InitTitle(1);
  LoadSoundEffects();
  ApplySoundEffectVolume(seVolume);
  kit::SetSystemKeyHook(1, nullptr);
  kit::WaitMs(300);
}

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand) {
  (void)previous;
  (void)commandLine;
  kit::SetWindowIcon(101);

  WNDCLASSA windowClass{};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = LauncherWindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = GetStockObject(WHITE_BRUSH);
  windowClass.lpszClassName = "CWindow";
  RegisterClassA(&windowClass);
  // The launcher is a fixed 160×160 window with only a system menu, so it cannot be resized.
  HWND launcher = CreateWindowA("CWindow", "Zuvo T.Velmora", WS_SYSMENU, CW_USEDEFAULT,
                                CW_USEDEFAULT, 160, 160, nullptr, nullptr, instance, nullptr);
  ShowWindow(launcher, showCommand);
  UpdateWindow(launcher);

  MSG message{};
  // GetMessageA returns 0 on WM_QUIT and -1 on error; both end the loop.
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  // Closing without OK returns the WM_QUIT code, which is 0 because the window posts
  // PostQuitMessage(0).
  if (launchConfirmed == 0) {
    kit::ShutdownKit();
    return static_cast<int>(message.wParam);
  }

  kit::SetWindowTitle("Zuvo T.Velmora ver1.04h");
  // 'z' (launcher id 0) gives ChangeWindowMode(1); 'y' gives 0.
  kit::ChangeWindowMode(screenModeChoice == 'z' ? 1 : 0);
  kit::SetScreenMode(800, 600, 32, 60);
  kit::SetMultiThreadDevice(1);
  // Cleared again so only errors from this start decide the exit status.
  fatalStartErrorShown = false;
  if (kit::InitKit() == -1) {
    ReportFatalStartError("ゲームの初期化に失敗しました。", "initialize failed");
    return -1;
  }

  // The archive settings must be in place before CheckFolderArchive and before any image or sound
  // is loaded.
  UseArchive(1);
  SetArchiveExtension("tvl");
  SetArchiveKeyString(kGameArchiveKeyString);
  // An archive that is damaged, cut short or out of reach of a long folder path ends the start
  // with a message naming it, instead of a game without its pictures and sounds.
  if (std::string why = CheckFolderArchive("RES"); !why.empty()) {
    std::fprintf(stderr, "%s\n", why.c_str());
    ReportFatalStartError("RES.tvlファイルが破損しているか、見つかりません。", "データロード失敗");
    kit::ShutdownKit();
    return kExitDataLoadFailed;
  }
  kit::SetTextureFilter(1);
  kit::SetUseDirectInput(0);
  kit::SetDefaultFontSize(24);
  kit::SetDefaultFontThickness(3);
  kit::SetClipRect(0, 0, 800, 600);
  LoadHighScores();
  kit::SetDrawTarget(-2);
  InitGame();

  RunMainLoop();

  FreeShieldModels();
  // Removed only after a completed run of the main loop; the early returns above leave it alone.
  std::remove("Replay/Ttemp");
  kit::ShutdownKit();
  // A start that ended on missing data is a failure, not a normal end.
  return fatalStartErrorShown ? kExitDataLoadFailed : 0;
}

// Every global of this file back to its program-start value.
void ResetEntryGlobals() { fatalStartErrorShown = false; }

}  // namespace game
