// The headless backend's controls for tests and tools: scripted input applied by
// ProcessWindowMessages, the frames FlipScreen presented, the message boxes shown, the local
// date and time, and the launcher window's script. (The virtual clock is in kit/clock.h.)
//
// Scripted events are keyed by pump: an event for pump n is applied by the n-th call of
// ProcessWindowMessages since the last ResetHeadless (the first call is pump 1), before that call
// returns, so the frame after it sees the input. Events for a pump already past apply at the next
// pump. Events of one pump apply in the order they were queued.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

struct DateRecord;

namespace headless {

// Back to the state of a fresh process: script, keys, buttons, pointer, text fields and typed
// characters, pump and present counts, the last presented frame, message boxes, posted quit and
// closed window, the launcher script, a failing kit start, the date (2004-04-01 12:00:00) and the
// drawing state (kit::ResetDrawState).
void ResetHeadless();

// Pumps done since the last reset; NextPump() = PumpCount() + 1.
int PumpCount();
int NextPump();

void KeyDownAt(int pump, int code);
void KeyUpAt(int pump, int code);
// Down at pump, up at pump + 1 (a pump already past counts as the next one).
void TapKeyAt(int pump, int code);
// Pointer to a game point.
void MouseMoveAt(int pump, int x, int y);
// Buttons by mask: 1 left, 2 right, 4 middle.
void ButtonDownAt(int pump, int mask);
void ButtonUpAt(int pump, int mask);
// Down at pump, up at pump + 1 (a pump already past counts as the next one).
void ClickAt(int pump, int mask);
// Characters typed (UTF-8).
void TextAt(int pump, const std::string& utf8);
// The window's close box: ProcessWindowMessages returns nonzero from that pump on.
void CloseWindowAt(int pump);
// Scripted events not yet applied.
size_t PendingEvents();

// FlipScreen calls since the last reset, and a copy of the last presented back buffer
// (800x600 0x00RRGGBB; empty before the first present).
int PresentCount();
const std::vector<uint32_t>& LastPresentedFrame();

// Message boxes shown (text, caption), oldest first.
struct MessageBoxRecord {
  std::string text;
  std::string caption;
};
const std::vector<MessageBoxRecord>& MessageBoxes();
void RecordMessageBox(const char* text, const char* caption);

// What GetLocalDateTime reports.
void SetLocalDateTime(const DateRecord& when);

// InitKit fails (returns -1) while this is set, as it does on a real display that cannot open
// the game window.
void SetKitStartFails(bool fails);
bool KitStartFails();

// The launcher window's user: each step the launcher's message loop waits for is taken from this
// script. Click(id) clicks the control with that id (0 window, 1 full screen, 2 OK); Key(vk)
// presses and releases a virtual key on the focused control; Close uses the close box. Without a
// script the launcher is driven as Click(0), Click(2) (window mode, OK); once a script runs out
// while the launcher still waits, it is closed.
struct LauncherStep {
  enum Kind { kClick, kKey, kClose };
  Kind kind = kClose;
  int value = 0;
  static LauncherStep Click(int id) { return {kClick, id}; }
  static LauncherStep Key(int vk) { return {kKey, vk}; }
  static LauncherStep Close() { return {kClose, 0}; }
};
void SetLauncherScript(const std::vector<LauncherStep>& steps);
// The next step for the launcher (the script's, the default, or Close).
LauncherStep NextLauncherStep();

// The kit's side of the script: runs pump n (counts it, applies what is due). True when the
// window is to count as closed from now on.
bool RunPump();
// The kit's side of FlipScreen.
void RecordPresent(const uint32_t* frame);
// The date set by tests.
const DateRecord& LocalDateTime();

}  // namespace headless
}  // namespace kit
