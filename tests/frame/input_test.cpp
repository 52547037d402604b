#include "frame/input.h"

#include <gtest/gtest.h>

#include <vector>

#include "frontend/settings.h"
#include "support/game_test.h"

namespace game {
namespace {

void SetDefaultBindings() {
  auto defaults = DefaultSettingsBytes();
  for (int i = 0; i < 11; ++i) keyBindings[i] = defaults[5 + i];
}

// One polled frame: the keyboard keys down and the mouse button bits.
void Poll(std::vector<int> keys, int buttons) {
  keyState.fill(0);
  for (int k : keys) keyState[k] = 1;
  MergeButtonsAndStepCounters(buttons);
}

class ActionCounters : public testutil::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    actionKeys = {};
    keyState.fill(0);
    SetDefaultBindings();
  }
};

TEST_F(ActionCounters, ScriptedSequenceWithDefaultBindings) {
  // Default bindings: main shot left button, shield shot middle, bash right, missile V (47),
  // dash W (17), aim S (31), roll right D (32), roll left A (30), full map Space (57), reload R
  // (19), pause Esc (1).
  struct Frame {
    std::vector<int> keys;
    int buttons;
    uint8_t mainShot, shieldShot, shieldBash, dash, leftClick, rightClick, f11, pause;
  };
  const Frame frames[] = {
      {{}, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {{17}, 1, 1, 0, 0, 1, 1, 0, 0, 0},          // W and left button pressed
      {{17}, 1, 2, 0, 0, 2, 2, 0, 0, 0},          // held
      {{17, 87}, 1 | 4, 2, 1, 0, 2, 2, 0, 1, 0},  // middle button binds the shield shot; F11
      {{87, 1}, 2 | 4, 0, 2, 1, 0, 0, 1, 2, 1},   // released left and W; right button; Esc
      {{1}, 2, 0, 0, 2, 0, 0, 2, 0, 2},
      {{}, 0, 0, 0, 0, 0, 0, 0, 0, 0},    // all up
      {{17}, 0, 0, 0, 0, 1, 0, 0, 0, 0},  // pressed again: 1 again
  };
  int n = 0;
  for (const Frame& f : frames) {
    Poll(f.keys, f.buttons);
    SCOPED_TRACE(n++);
    EXPECT_EQ(actionKeys.mainShot, f.mainShot);
    EXPECT_EQ(actionKeys.shieldShot, f.shieldShot);
    EXPECT_EQ(actionKeys.shieldBash, f.shieldBash);
    EXPECT_EQ(actionKeys.dash, f.dash);
    EXPECT_EQ(actionKeys.leftClick, f.leftClick);
    EXPECT_EQ(actionKeys.rightClick, f.rightClick);
    EXPECT_EQ(actionKeys.f11, f.f11);
    EXPECT_EQ(actionKeys.pause, f.pause);
  }
}

TEST_F(ActionCounters, EveryActionWorksWhenBoundToAMouseButton) {
  uint8_t ActionKeyState::*const counters[11] = {
      &ActionKeyState::mainShot,  &ActionKeyState::shieldShot, &ActionKeyState::shieldBash,
      &ActionKeyState::missile,   &ActionKeyState::dash,       &ActionKeyState::aim,
      &ActionKeyState::rollRight, &ActionKeyState::rollLeft,   &ActionKeyState::fullMap,
      &ActionKeyState::reload,    &ActionKeyState::pause};
  const struct { int code, bit; } buttons[] = {{240, 1}, {241, 2}, {242, 4}};
  for (auto button : buttons) {
    for (int action = 0; action < 11; ++action) {
      SetDefaultBindings();
      for (int i = 0; i < 11; ++i) keyBindings[i] = 44;  // everything on Z
      keyBindings[action] = static_cast<uint8_t>(button.code);
      actionKeys = {};
      Poll({}, button.bit);
      EXPECT_EQ(actionKeys.*counters[action], 1) << "action " << action << " code " << button.code;
      Poll({}, button.bit);
      EXPECT_EQ(actionKeys.*counters[action], 2);
      for (int other = 0; other < 11; ++other) {
        if (other != action) {
          EXPECT_EQ(actionKeys.*counters[other], 0);
        }
      }
      Poll({}, 0);
      EXPECT_EQ(actionKeys.*counters[action], 0);
    }
  }
}

TEST_F(ActionCounters, TwoActionsOnOneKeyStepTogether) {
  keyBindings[3] = 30;
  keyBindings[7] = 30;
  Poll({30}, 0);
  EXPECT_EQ(actionKeys.missile, 1);
  EXPECT_EQ(actionKeys.rollLeft, 1);
  Poll({30}, 0);
  EXPECT_EQ(actionKeys.missile, 2);
  EXPECT_EQ(actionKeys.rollLeft, 2);
}

TEST_F(ActionCounters, FirstPressedKey) {
  Poll({}, 0);
  EXPECT_EQ(FirstPressedKey(), -1);
  Poll({30, 17}, 0);
  EXPECT_EQ(FirstPressedKey(), 17);
  Poll({}, 1);
  EXPECT_EQ(FirstPressedKey(), 240);
  Poll({}, 4);
  EXPECT_EQ(FirstPressedKey(), 242);
}

}  // namespace
}  // namespace game
