// A stage run under scripted input, played twice: each pass starts from rest, feeds its input
// to the headless kit, runs frames as the main loop runs them and records a digest of the state
// it watches after every frame; both passes must give the same digest at every frame.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "frame/input.h"
#include "frame/main_loop.h"
#include "frame/play_scene.h"
#include "kit/graphics.h"
#include "kit/headless.h"
#include "kit/input.h"
#include "kit/system.h"
#include "world/stage_fixture.h"

namespace testutil {

// FNV-1a over the bytes of the values added, in the order they are added.
class StateHash {
 public:
  template <typename T>
  void Add(const T& value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char b : bytes) {
      hash_ ^= b;
      hash_ *= 1099511628211ull;
    }
  }
  template <typename T>
  void Add(std::initializer_list<T> values) {
    for (const T& v : values) Add(v);
  }
  uint64_t Value() const { return hash_; }

 private:
  uint64_t hash_ = 1469598103934665603ull;
};

class ScriptedRun : public StageRun {
 protected:
  // One frame as the main loop runs it: pump, the game cursor, the play scene.
  void GameFrame() {
    kit::ProcessWindowMessages();
    int x = 0;
    int y = 0;
    kit::GetMousePosition(&x, &y);
    game::SetGameCursor(x, y);
    kit::ClearScreen(nullptr);
    game::RunPlayScene();
  }

  // Plays `pass(index, digests)` twice, each time from an empty input queue and no key held;
  // a pass starts its stage, schedules its input and appends one digest per frame it runs.
  // Returns the first pass's digests once both passes agree at every frame.
  template <typename Pass>
  std::vector<uint64_t> PlayTwice(Pass pass) {
    std::vector<uint64_t> runs[2];
    for (int index = 0; index < 2; ++index) {
      kit::headless::ResetHeadless();
      game::actionKeys = {};
      game::keyState.fill(0);
      pass(index, runs[index]);
    }
    EXPECT_FALSE(runs[0].empty()) << "a pass records one digest per frame";
    EXPECT_EQ(runs[0].size(), runs[1].size());
    for (size_t f = 0; f < runs[0].size() && f < runs[1].size(); ++f) {
      if (runs[0][f] != runs[1][f]) {
        ADD_FAILURE() << "the passes differ first at frame " << f;
        break;
      }
    }
    return runs[0];
  }
};

}  // namespace testutil
