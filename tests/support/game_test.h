// The base of every fixture that touches the game: each test starts from the game as a new
// process has it, whatever ran before it in the same program. A fixture derives from GameTest and
// calls GameTest::SetUp() first in its own SetUp (or, on another base, calls
// game::ResetGameState() there itself).
#pragma once

#include <gtest/gtest.h>

#include "frame/game_state.h"

namespace testutil {

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override { game::ResetGameState(); }
};

}  // namespace testutil
