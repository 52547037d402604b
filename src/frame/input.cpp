/*
 * Fills keyState once per frame and turns it into the press counters in actionKeys. PollInput
 * takes the keyboard from the kit. MergeButtonsAndStepCounters then writes the mouse buttons into
 * codes 240 to 242, and only after that does it read the eleven bindings through keyBindings, so
 * an action bound to a mouse code sees this frame's button.
 */
#include "frame/input.h"

#include "frame/reset_value.h"
#include "frontend/settings.h"
#include "kit/input.h"

namespace game {

std::array<uint8_t, 256> keyState{};
ActionKeyState actionKeys{};

namespace {

// A held key steps 0, 1, 2 and stays at 2, and a release drops it to 0 at once, so a counter of 1
// marks the first frame down.
void StepOrClear(uint8_t& counter, bool down) { counter = down ? StepPressCounter(counter) : 0; }

}  // namespace

void PollInput() {
  kit::GetAllKeys(keyState.data());
  MergeButtonsAndStepCounters(kit::GetMouseButtons());
}

void MergeButtonsAndStepCounters(int mouseButtons) {
  if (mouseButtons & 1) {
    keyState[kKeyMouseLeft] = 1;
    actionKeys.leftClick = StepPressCounter(actionKeys.leftClick);
  } else {
    actionKeys.leftClick = 0;
  }
  if (mouseButtons & 2) {
    keyState[kKeyMouseRight] = 1;
    actionKeys.rightClick = StepPressCounter(actionKeys.rightClick);
  } else {
    actionKeys.rightClick = 0;
  }
  StepOrClear(actionKeys.f11, keyState[kKeyF11] == 1);
  if (mouseButtons & 4) keyState[kKeyMouseMiddle] = 1;

  auto bound = [](int action) { return keyState[keyBindings[action]] == 1; };
  StepOrClear(actionKeys.mainShot, bound(0));
  StepOrClear(actionKeys.shieldShot, bound(1));
  StepOrClear(actionKeys.shieldBash, bound(2));
  StepOrClear(actionKeys.missile, bound(3));
  StepOrClear(actionKeys.dash, bound(4));
  StepOrClear(actionKeys.aim, bound(5));
  StepOrClear(actionKeys.rollRight, bound(6));
  StepOrClear(actionKeys.rollLeft, bound(7));
  StepOrClear(actionKeys.fullMap, bound(8));
  StepOrClear(actionKeys.reload, bound(9));
  StepOrClear(actionKeys.pause, bound(10));
}

int FirstPressedKey() {
  for (int code = 0; code < 256; ++code) {
    // Codes are scanned upward, so a mouse button (240 and up) is returned only when no lower code
    // is down.
    if (keyState[code] != 0) return code;
  }
  return -1;
}

// Every global of this file back to its program-start value.
void ResetInputGlobals() {
  ResetToDefault(keyState);
  actionKeys = {};
}

}  // namespace game
