// The program's entry: the launcher, the library's configuration and start, the one-time
// initialisation, the main loop and the shutdown.
#pragma once

#include "win32/win32.h"

namespace game {

inline constexpr int kExitDataLoadFailed = 1;

// A fatal start-up error: window mode on (so the message can be seen), the message box (its text
// also goes to stderr), and the program's exit status becomes a failure.
void ReportFatalStartError(const char* text, const char* caption);
// Whether a fatal start-up error has been reported since the start (the program is to end with
// kExitDataLoadFailed).
bool FatalStartErrorShown();

// 0 after a normal end, -1 when the library fails to start, kExitDataLoadFailed when the game's
// data was found missing at start-up, the launcher's quit code when the launcher is closed
// without OK. The command line is ignored.
int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);
// The launcher window's procedure.
LRESULT CALLBACK LauncherWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// One-time initialisation after the library has started.
void InitGame();

// Every global of entry.cpp back to its program-start value (see ResetGameState).
void ResetEntryGlobals();

}  // namespace game
