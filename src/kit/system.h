// Starting and stopping the kit, the game window, the frame pump and presentation, and the local
// date. The window shows the 800x600 back buffer (kit/raster.h): in window mode a resizable
// window, in full screen the desktop-size screen; the picture keeps its 4:3 shape with black bars.
#pragma once

namespace kit {

// A local date and time (month 1..12).
struct DateRecord {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Valid before InitKit. The id is ignored: the window shows the game's own icon.
int SetWindowIcon(int resourceId);
// The window caption (UTF-8); valid before and after InitKit.
int SetWindowTitle(const char* text);
// 1 window, 0 full screen. Before InitKit: the opening mode (full screen until told otherwise);
// after: switches at once, keeping every handle and the back buffer.
int ChangeWindowMode(int windowed);
// The screen is always 800x600x32: the arguments are taken and ignored.
int SetScreenMode(int width, int height, int colourBits, int refreshHz);
int SetMultiThreadDevice(int flag);

// Opens the window and its presentation (nothing on the headless backend). 0, or -1 when no
// window can be made. A second call while started does nothing.
int InitKit();
// Closes the window. Harmless without InitKit.
int ShutdownKit();
bool IsKitStarted();

// Pumps window, keyboard, mouse and text events (headless: applies the scripted input due).
// 0 while running; nonzero, and from then on always, once the window was closed or a quit was
// posted.
int ProcessWindowMessages();
// Presents the back buffer without changing it. 0.
int FlipScreen();

int IsWindowed();
// The window as an opaque pointer (null on the headless backend and before InitKit).
void* GetMainWindow();
// Always 32.
int GetScreenColorBits();
// Switches nothing: there is no system-key hook to install on this platform.
int SetSystemKeyHook(int flag, void* callback);
// Key codes stay DirectInput scan codes whatever the flag.
int SetUseDirectInput(int flag);

// SaveDrawScreen, which writes the back buffer to a BMP file, is in kit/graphics.h.

// The local date and time now (headless: the date set by the tests). 0.
int GetLocalDateTime(DateRecord* record);

// Before anything opens a window: 0 when the SDL backend reaches a display that shows windows to
// a person (x11 or wayland); -1, with "no display: set DISPLAY or WAYLAND_DISPLAY" on stderr,
// when it does not. Always 0 on the headless backend.
int CheckDisplay();

// A modal box telling the user of a problem: SDL's own dialog with one OK button. It uses no font
// of ours, but on X11 it needs the X server's core fonts (Debian's xfonts-base) and a UTF-8 locale
// for the text to show. The caption and text go to the kit log (stderr) too, where a terminal or a
// log keeps them; when no box can be shown, a line with SDL's reason follows them there, and that
// is all the user gets. kind: 0 information, 1 warning, 2 error.
// Usable before InitKit and without any window. Headless: recorded (headless::MessageBoxes) and
// answered at once.
void ShowMessageBox(const char* text, const char* caption, int kind);

// Quit requests: PostQuit records one (code kept); the next ProcessWindowMessages and every one
// after it return nonzero. A message loop that runs before the game (the launcher) takes its own
// quit with TakePostedQuit, after which the request is gone.
void PostQuit(int code);
bool TakePostedQuit(int* code);

namespace system_internal {
// Back to a fresh process's window state: not closed, no quit posted, full screen.
void ResetSystemState();
}  // namespace system_internal

}  // namespace kit
