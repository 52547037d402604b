/*
 * Replaces live input and output with a script and records for tests. Tests queue input events for
 * a future pump number, and each RunPump raises the pump count and hands every due event, in queue
 * order, to the input and text-input feeds. Presented frames, message boxes, the local date, the
 * start-failure flag and the launcher's steps live in one process-wide state. ResetHeadless clears
 * that state together with the input, system and draw state.
 */
#include "kit/headless.h"

#include <algorithm>
#include <cstring>
#include <deque>

#include "kit/graphics.h"
#include "kit/input.h"
#include "kit/raster.h"
#include "kit/system.h"
#include "kit/text_input.h"

namespace kit::headless {

namespace {

enum class EventKind { kKeyDown, kKeyUp, kMove, kButtonDown, kButtonUp, kText, kClose };

// a carries the key code or button mask, a and b the pointer position, and text is used only by
// kText.
struct ScriptedEvent {
  int pump = 0;
  long long order = 0;  // queue order, for a stable sort within one pump
  EventKind kind = EventKind::kKeyDown;
  int a = 0, b = 0;
  std::string text;
};

constexpr DateRecord kDefaultDate{2004, 4, 1, 12, 0, 0};

struct HeadlessState {
  std::vector<ScriptedEvent> script;  // sorted by (pump, order)
  long long nextOrder = 0;
  int pumps = 0;
  int presents = 0;
  std::vector<uint32_t> lastFrame;
  std::vector<MessageBoxRecord> messageBoxes;
  DateRecord date = kDefaultDate;
  bool launcherScripted = false;
  bool startFails = false;
  std::deque<LauncherStep> launcherSteps;
};

HeadlessState& State() {
  static HeadlessState state;
  return state;
}

// upper_bound on (pump, order) puts the event after every one already queued for the same pump,
// because order only grows; so KeyDownAt(5, k) then KeyUpAt(5, k) applies down before up.
void Queue(int pump, EventKind kind, int a = 0, int b = 0, std::string text = {}) {
  HeadlessState& st = State();
  ScriptedEvent ev{pump, st.nextOrder++, kind, a, b, std::move(text)};
  auto at = std::upper_bound(st.script.begin(), st.script.end(), ev,
                             [](const ScriptedEvent& x, const ScriptedEvent& y) {
                               return x.pump != y.pump ? x.pump < y.pump : x.order < y.order;
                             });
  st.script.insert(at, std::move(ev));
}

}  // namespace

// Assigning a fresh state empties the script and zeroes the pump and present counts, so pump
// numbers start again from 1.
void ResetHeadless() {
  State() = HeadlessState{};
  input_feed::Reset();
  text_input_feed::Reset();
  system_internal::ResetSystemState();
  ResetDrawState();  // a fresh process draws with the kit's starting blend, brightness and clip
}

int PumpCount() { return State().pumps; }
int NextPump() { return State().pumps + 1; }

void KeyDownAt(int pump, int code) { Queue(pump, EventKind::kKeyDown, code); }
void KeyUpAt(int pump, int code) { Queue(pump, EventKind::kKeyUp, code); }
// With 5 pumps already run, TapKeyAt(3, k) puts the key down at pump 6 and up at pump 7, so one
// pump sees it held.
void TapKeyAt(int pump, int code) {
  int at = std::max(pump, NextPump());  // a late tap still lasts one pump
  KeyDownAt(at, code);
  KeyUpAt(at + 1, code);
}
void MouseMoveAt(int pump, int x, int y) { Queue(pump, EventKind::kMove, x, y); }
void ButtonDownAt(int pump, int mask) { Queue(pump, EventKind::kButtonDown, mask); }
void ButtonUpAt(int pump, int mask) { Queue(pump, EventKind::kButtonUp, mask); }
void ClickAt(int pump, int mask) {
  int at = std::max(pump, NextPump());
  ButtonDownAt(at, mask);
  ButtonUpAt(at + 1, mask);
}
void TextAt(int pump, const std::string& utf8) { Queue(pump, EventKind::kText, 0, 0, utf8); }
void CloseWindowAt(int pump) { Queue(pump, EventKind::kClose); }
size_t PendingEvents() { return State().script.size(); }

int PresentCount() { return State().presents; }
const std::vector<uint32_t>& LastPresentedFrame() { return State().lastFrame; }

const std::vector<MessageBoxRecord>& MessageBoxes() { return State().messageBoxes; }
void RecordMessageBox(const char* text, const char* caption) {
  State().messageBoxes.push_back({text != nullptr ? text : "", caption != nullptr ? caption : ""});
}

void SetLocalDateTime(const DateRecord& when) { State().date = when; }

void SetKitStartFails(bool fails) { State().startFails = fails; }
bool KitStartFails() { return State().startFails; }
const DateRecord& LocalDateTime() { return State().date; }

void SetLauncherScript(const std::vector<LauncherStep>& steps) {
  State().launcherScripted = true;
  State().launcherSteps.assign(steps.begin(), steps.end());
}

// Uses the steps from SetLauncherScript, otherwise the default pair; once they run out, every call
// gives Close.
LauncherStep NextLauncherStep() {
  HeadlessState& st = State();
  if (!st.launcherScripted) {
    // The default user: window mode, then OK.
    st.launcherScripted = true;
    st.launcherSteps = {LauncherStep::Click(0), LauncherStep::Click(2)};
  }
  if (st.launcherSteps.empty()) return LauncherStep::Close();
  LauncherStep step = st.launcherSteps.front();
  st.launcherSteps.pop_front();
  return step;
}

// Events for any pump up to the new count are due, including ones queued for pumps already past;
// the script is sorted, so they form a prefix.
bool RunPump() {
  HeadlessState& st = State();
  ++st.pumps;
  bool closed = false;
  size_t due = 0;
  while (due < st.script.size() && st.script[due].pump <= st.pumps) ++due;
  // Applying may not add to the script, but copy the due events out first all the same.
  std::vector<ScriptedEvent> now(
      std::make_move_iterator(st.script.begin()),
      std::make_move_iterator(st.script.begin() + static_cast<std::ptrdiff_t>(due)));
  st.script.erase(st.script.begin(), st.script.begin() + static_cast<std::ptrdiff_t>(due));
  for (const ScriptedEvent& ev : now) {
    switch (ev.kind) {
      case EventKind::kKeyDown: input_feed::KeyDown(ev.a); break;
      case EventKind::kKeyUp: input_feed::KeyUp(ev.a); break;
      case EventKind::kMove: input_feed::PointerAt(ev.a, ev.b); break;
      case EventKind::kButtonDown: input_feed::ButtonDown(ev.a); break;
      case EventKind::kButtonUp: input_feed::ButtonUp(ev.a); break;
      case EventKind::kText: text_input_feed::Characters(ev.text.c_str()); break;
      // A close does not stop the later events of the same pump; they still apply before the
      // result is returned.
      case EventKind::kClose: closed = true; break;
    }
  }
  return closed;
}

// frame must hold kScreenWidth * kScreenHeight pixels; each present replaces the copy of the
// previous one.
void RecordPresent(const uint32_t* frame) {
  HeadlessState& st = State();
  ++st.presents;
  st.lastFrame.assign(frame, frame + static_cast<size_t>(kScreenWidth) * kScreenHeight);
}

}  // namespace kit::headless
