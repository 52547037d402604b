// The per-frame input poll: the keyboard and the three mouse buttons into keyState, and the press
// counters of the eleven bound actions, the two main mouse buttons and F11.
#pragma once

#include <array>
#include <cstdint>

namespace game {

// Key codes (DirectInput scan codes) the game names itself.
inline constexpr int kKeyF11 = 87;
inline constexpr int kKeyMouseLeft = 240;
inline constexpr int kKeyMouseRight = 241;
inline constexpr int kKeyMouseMiddle = 242;

// 1 down, 0 up by key code; 240/241/242 the left, right and middle mouse buttons.
extern std::array<uint8_t, 256> keyState;

// Press counters: 0 up, 1 first polled frame down, 2 held.
struct ActionKeyState {
  uint8_t mainShot;
  uint8_t missile;
  uint8_t shieldShot;
  uint8_t rollRight;
  uint8_t rollLeft;
  uint8_t aim;
  uint8_t dash;
  uint8_t pause;
  uint8_t fullMap;
  uint8_t reload;
  uint8_t shieldBash;
  uint8_t leftClick;
  uint8_t rightClick;
  uint8_t f11;
};
extern ActionKeyState actionKeys;

// Reads the keyboard and the mouse buttons and steps every counter.
void PollInput();
// The second half of the poll, after keyState holds the keyboard: merges the mouse buttons
// (bit 1 left, 2 right, 4 middle) into keyState and steps the counters.
void MergeButtonsAndStepCounters(int mouseButtons);
// The lowest key code that is down, or -1.
int FirstPressedKey();

// A counter's step: up to 2 and no further.
inline uint8_t StepPressCounter(uint8_t counter) { return counter < 2 ? counter + 1 : 2; }

// Every global of input.cpp back to its program-start value (see ResetGameState).
void ResetInputGlobals();

}  // namespace game
