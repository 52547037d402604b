// The base of every fixture that touches the game: each test starts from the game as a new
// process has it, whatever ran before it in the same program, and draws under the kit's drawing
// state as a new process has it (blend, brightness, clip, filter, fonts, camera, a black screen).
// A fixture derives from GameTest and calls GameTest::SetUp() first in its own SetUp (or, on
// another base, calls testutil::ResetProgramState() there itself).
#pragma once

#include <gtest/gtest.h>

#include "frame/game_state.h"
#include "kit/graphics.h"

namespace testutil {

inline void ResetProgramState() {
  game::ResetGameState();
  kit::ResetDrawState();
}

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
};

}  // namespace testutil
