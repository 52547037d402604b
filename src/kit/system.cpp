/*
 * Runs the kit's life cycle on file-scope state. Window settings can be made before InitKit;
 * InitKit opens the SDL window (or asks the headless backend), then sound, then the file layer,
 * and ShutdownKit stops the file layer first and closes the window last. ProcessWindowMessages is
 * the frame pump: input, window or scripted events, text input, then sound, after which a closed
 * window or a posted quit sets a stop flag that stays set.
 */
#include "kit/system.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "kit/backend.h"
#include "kit/cp932.h"
#include "kit/files.h"
#include "kit/headless.h"
#include "kit/input.h"
#include "kit/raster.h"
#include "kit/sound.h"
#include "kit/text.h"
#include "kit/text_input.h"
#include "kit/window.h"

namespace kit {

namespace {

std::string windowTitle = "Zuvo T.Velmora";
bool windowed = false;
bool started = false;
bool windowClosed = false;
bool quitPosted = false;
int quitCode = 0;
bool stopping = false;  // sticky: ProcessWindowMessages has reported the end

}  // namespace

int SetWindowIcon(int) { return 0; }

int SetWindowTitle(const char* text) {
  // A null title is stored as empty; the stored string also supplies the caption when InitKit
  // opens the window.
  windowTitle = text != nullptr ? text : "";
  window_internal::SetTitle(windowTitle.c_str());
  return 0;
}

int ChangeWindowMode(int windowedFlag) {
  windowed = windowedFlag != 0;
  // Before InitKit the mode is only stored for Open to use; the headless backend never switches.
  if (started && GetBackend() == Backend::Sdl) window_internal::SetWindowed(windowed);
  return 0;
}

int SetScreenMode(int, int, int, int) { return 0; }
int SetMultiThreadDevice(int) { return 0; }

int InitKit() {
  if (started) return 0;
  // On failure started stays false and neither sound nor the file layer is started.
  if (GetBackend() == Backend::Sdl && !window_internal::Open(windowTitle.c_str(), windowed))
    return -1;
  if (GetBackend() == Backend::Headless && headless::KitStartFails()) return -1;
  // No audio device is not a failure: the kit goes silent.
  InitSound();
  // The archive layer (when one is registered) starts and installs its stream table.
  StartFileLayer();
  started = true;
  // Clearing these lets a kit restarted after ShutdownKit pump again; a posted quit is not cleared
  // and still stops the next pump.
  windowClosed = false;
  stopping = false;
  return 0;
}

int ShutdownKit() {
  if (started) {
    StopFileLayer();
    ShutdownSound();
    ShutdownText();
    CloseCp932Converters();
  }
  if (started && GetBackend() == Backend::Sdl) window_internal::Close();
  started = false;
  return 0;
}

bool IsKitStarted() { return started; }

int CheckDisplay() {
  if (GetBackend() != Backend::Sdl) return 0;
  // Static, so the display is started once per process and StopVideo is registered with atexit
  // only once, even across ShutdownKit and InitKit.
  static bool held = false;
  if (held) return 0;
  if (!window_internal::StartVideo()) return -1;
  // The display stays connected for the whole run (the windows to come open on it), and is let go
  // at exit.
  held = true;
  std::atexit(window_internal::StopVideo);
  return 0;
}

int ProcessWindowMessages() {
  input_feed::BeginPump();
  if (GetBackend() == Backend::Sdl) {
    // PumpEvents reports true when the window was closed; the flag stays set until InitKit or
    // ResetSystemState clears it.
    if (window_internal::PumpEvents()) windowClosed = true;
  } else if (headless::RunPump()) {
    windowClosed = true;
  }
  text_input_feed::Deliver();
  // Plays, stops and volume changes of this frame reach the device together.
  UpdateSound();
  // Nothing here sets stopping back to false, so once -1 is returned every later call returns -1,
  // even after TakePostedQuit clears the quit.
  if (windowClosed || quitPosted) stopping = true;
  return stopping ? -1 : 0;
}

int FlipScreen() {
  if (GetBackend() == Backend::Sdl) {
    window_internal::Present(BackBuffer());
  } else {
    headless::RecordPresent(BackBuffer());
  }
  return 0;
}

int IsWindowed() { return windowed ? 1 : 0; }
void* GetMainWindow() { return window_internal::Handle(); }
int GetScreenColorBits() { return 32; }
int SetSystemKeyHook(int, void*) { return 0; }
int SetUseDirectInput(int) { return 0; }

int GetLocalDateTime(DateRecord* record) {
  if (record == nullptr) return -1;
  // The headless date is the one the tests set, so runs do not depend on the clock.
  if (IsHeadless()) {
    *record = headless::LocalDateTime();
    return 0;
  }
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  record->year = local.tm_year + 1900;
  record->month = local.tm_mon + 1;
  record->day = local.tm_mday;
  record->hour = local.tm_hour;
  record->minute = local.tm_min;
  record->second = local.tm_sec;
  return 0;
}

void PostQuit(int code) {
  quitPosted = true;
  quitCode = code;
}

bool TakePostedQuit(int* code) {
  if (!quitPosted) return false;
  if (code != nullptr) *code = quitCode;
  // Cleared so a second call returns false, but stopping is left as it is.
  quitPosted = false;
  return true;
}

namespace system_internal {
// started and the window title are kept; only the mode, close and quit state go back.
void ResetSystemState() {
  windowed = false;
  windowClosed = false;
  quitPosted = false;
  quitCode = 0;
  stopping = false;
}
}  // namespace system_internal

}  // namespace kit
