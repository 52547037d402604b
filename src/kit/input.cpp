#include "kit/input.h"

#include <array>
#include <cstring>

#include "kit/text_input.h"
#include "kit/window.h"

namespace kit {

namespace {

// A key or button pressed and released before anyone read it still reads as down once: the
// release waits for the first pump after a read, so a quick tap (a touchpad tap, a click whose
// press and release arrive together) is never lost, however many pumps a frame makes.
struct InputState {
  // How many physical keys hold each code down (two SDL keys may share a code).
  std::array<uint8_t, 256> held{};
  // Pressed since the code was last read.
  std::array<bool, 256> downSinceRead{};
  std::array<uint8_t, 256> deferredUps{};
  // Read (GetAllKeys, IsKeyDown) since the last pump.
  std::array<bool, 256> keyRead{};
  int buttons = 0;
  int buttonsDownSinceRead = 0;
  int deferredButtonUps = 0;
  bool buttonsRead = false;
  int x = 0, y = 0;
};

InputState state;

}  // namespace

int GetAllKeys(uint8_t* buffer) {
  if (buffer == nullptr) return -1;
  state.keyRead.fill(true);
  for (int i = 0; i < 256; ++i)
    buffer[i] = (i < 240 && state.held[static_cast<size_t>(i)] != 0) ? 1 : 0;
  return 0;
}

int IsKeyDown(int code) {
  if (code <= 0 || code >= 240) return 0;
  state.keyRead[static_cast<size_t>(code)] = true;
  return state.held[static_cast<size_t>(code)] != 0 ? 1 : 0;
}

int GetMouseButtons() {
  state.buttonsRead = true;
  return state.buttons;
}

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
    if (!state.keyRead[i]) continue;
    state.held[i] = static_cast<uint8_t>(
        state.held[i] > state.deferredUps[i] ? state.held[i] - state.deferredUps[i] : 0);
    state.deferredUps[i] = 0;
    state.downSinceRead[i] = false;
    state.keyRead[i] = false;
  }
  if (state.buttonsRead) {
    state.buttons &= ~state.deferredButtonUps;
    state.deferredButtonUps = 0;
    state.buttonsDownSinceRead = 0;
    state.buttonsRead = false;
  }
}

void KeyDown(int code, bool repeat) {
  if (code <= 0 || code >= 240) return;
  size_t i = static_cast<size_t>(code);
  if (!repeat && state.held[i] < 255) {
    ++state.held[i];
    state.downSinceRead[i] = true;
  }
  text_input_feed::KeyPressed(code);
}

void KeyUp(int code) {
  if (code <= 0 || code >= 240) return;
  size_t i = static_cast<size_t>(code);
  if (state.held[i] == 0) return;
  if (state.downSinceRead[i] && state.deferredUps[i] < state.held[i]) {
    ++state.deferredUps[i];
  } else if (state.held[i] > state.deferredUps[i]) {
    --state.held[i];
  }
}

void ReleaseAllKeys() {
  state.held.fill(0);
  state.deferredUps.fill(0);
  state.downSinceRead.fill(false);
}

void ButtonDown(int mask) {
  mask &= kMouseLeft | kMouseRight | kMouseMiddle;
  state.buttons |= mask;
  state.buttonsDownSinceRead |= mask;
  state.deferredButtonUps &= ~mask;
}

void ButtonUp(int mask) {
  int deferred = mask & state.buttonsDownSinceRead;
  state.deferredButtonUps |= deferred & state.buttons;
  state.buttons &= ~(mask & ~deferred);
}

void ReleaseAllButtons() {
  state.buttons = 0;
  state.buttonsDownSinceRead = 0;
  state.deferredButtonUps = 0;
}

void PointerAt(int x, int y) {
  state.x = x;
  state.y = y;
}

void Reset() { state = InputState{}; }

}  // namespace input_feed

}  // namespace kit
