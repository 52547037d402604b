#include "kit/input.h"

#include <array>
#include <cstring>

#include "kit/text_input.h"
#include "kit/window.h"

namespace kit {

namespace {

// A key or button pressed and released within one pump still reads as down for that pump: the
// release waits for the next pump, so a quick tap is never lost between two frames.
struct InputState {
  // How many physical keys hold each code down (two SDL keys may share a code).
  std::array<uint8_t, 256> held{};
  std::array<bool, 256> downThisPump{};
  std::array<uint8_t, 256> deferredUps{};
  int buttons = 0;
  int buttonsDownThisPump = 0;
  int deferredButtonUps = 0;
  int x = 0, y = 0;
};

InputState state;

}  // namespace

int GetAllKeys(uint8_t* buffer) {
  if (buffer == nullptr) return -1;
  for (int i = 0; i < 256; ++i) buffer[i] = (i < 240 && state.held[static_cast<size_t>(i)] != 0) ? 1 : 0;
  return 0;
}

int IsKeyDown(int code) {
  if (code <= 0 || code >= 240) return 0;
  return state.held[static_cast<size_t>(code)] != 0 ? 1 : 0;
}

int GetMouseButtons() { return state.buttons; }

int GetMousePosition(int* x, int* y) {
  if (x != nullptr) *x = state.x;
  if (y != nullptr) *y = state.y;
  return 0;
}

int SetMousePosition(int x, int y) {
  state.x = x;
  state.y = y;
  window_internal::WarpPointer(x, y);
  return 0;
}

namespace input_feed {

void BeginPump() {
  for (size_t i = 0; i < state.held.size(); ++i) {
    state.held[i] = static_cast<uint8_t>(state.held[i] > state.deferredUps[i] ? state.held[i] - state.deferredUps[i] : 0);
  }
  state.deferredUps.fill(0);
  state.downThisPump.fill(false);
  state.buttons &= ~state.deferredButtonUps;
  state.deferredButtonUps = 0;
  state.buttonsDownThisPump = 0;
}

void KeyDown(int code, bool repeat) {
  if (code <= 0 || code >= 240) return;
  size_t i = static_cast<size_t>(code);
  if (!repeat && state.held[i] < 255) {
    ++state.held[i];
    state.downThisPump[i] = true;
  }
  text_input_feed::KeyPressed(code);
}

void KeyUp(int code) {
  if (code <= 0 || code >= 240) return;
  size_t i = static_cast<size_t>(code);
  if (state.held[i] == 0) return;
  if (state.downThisPump[i] && state.deferredUps[i] < state.held[i]) {
    ++state.deferredUps[i];
  } else if (state.held[i] > state.deferredUps[i]) {
    --state.held[i];
  }
}

void ReleaseAllKeys() {
  state.held.fill(0);
  state.deferredUps.fill(0);
  state.downThisPump.fill(false);
}

void ButtonDown(int mask) {
  mask &= kMouseLeft | kMouseRight | kMouseMiddle;
  state.buttons |= mask;
  state.buttonsDownThisPump |= mask;
  state.deferredButtonUps &= ~mask;
}

void ButtonUp(int mask) {
  int deferred = mask & state.buttonsDownThisPump;
  state.deferredButtonUps |= deferred & state.buttons;
  state.buttons &= ~(mask & ~deferred);
}

void ReleaseAllButtons() {
  state.buttons = 0;
  state.buttonsDownThisPump = 0;
  state.deferredButtonUps = 0;
}

void PointerAt(int x, int y) {
  state.x = x;
  state.y = y;
}

void Reset() { state = InputState{}; }

}  // namespace input_feed

}  // namespace kit
