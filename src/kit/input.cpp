#include "kit/input.h"

#include <array>
#include <cstring>

#include "kit/text_input.h"
#include "kit/window.h"

namespace kit {

namespace {

struct InputState {
  // How many physical keys hold each code down (two SDL keys may share a code).
  std::array<uint8_t, 256> held{};
  int buttons = 0;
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

void KeyDown(int code, bool repeat) {
  if (code <= 0 || code >= 240) return;
  if (!repeat && state.held[static_cast<size_t>(code)] < 255) ++state.held[static_cast<size_t>(code)];
  text_input_feed::KeyPressed(code);
}

void KeyUp(int code) {
  if (code <= 0 || code >= 240) return;
  if (state.held[static_cast<size_t>(code)] > 0) --state.held[static_cast<size_t>(code)];
}

void ReleaseAllKeys() { state.held.fill(0); }

void ButtonDown(int mask) { state.buttons |= mask & (kMouseLeft | kMouseRight | kMouseMiddle); }
void ButtonUp(int mask) { state.buttons &= ~mask; }
void ReleaseAllButtons() { state.buttons = 0; }

void PointerAt(int x, int y) {
  state.x = x;
  state.y = y;
}

void Reset() { state = InputState{}; }

}  // namespace input_feed

}  // namespace kit
