// A paused frame draws the play screen (stage 6's rain takes random numbers as it draws) but must
// leave the stage's random numbers as they were: the pause is not recorded in replays.
#include <gtest/gtest.h>

#include "kit/random.h"
#include "world/stage_fixture.h"

namespace game {
namespace {

class PausedFrame : public testutil::StageRun {
 protected:
  // One frame of the play scene or of the replay scene, as the main loop runs it.
  void SceneFrame() {
    if (scene == 0) {
      Frame();
      return;
    }
    kit::ProcessWindowMessages();
    kit::ClearScreen(nullptr);
    RunReplayScene();
  }
};

bool SameState(const kit::RandomState& a, const kit::RandomState& b) {
  return a.index == b.index && a.words == b.words;
}

TEST_F(PausedFrame, KeepsTheRandomNumbersInPlayAndInReplays) {
  for (uint8_t playScene : {uint8_t{0}, uint8_t{22}}) {
    SCOPED_TRACE(static_cast<int>(playScene));
    scene = 0;
    StartStage(6);
    RunTo(320);
    ASSERT_EQ(scene, 0);
    scene = playScene;
    kit::RandomState before{};
    kit::RandomState after{};

    // Unpaused, the frame draws from the generator (the rain at least).
    kit::SaveRandomState(&before);
    SceneFrame();
    kit::SaveRandomState(&after);
    ASSERT_FALSE(SameState(before, after));

    pauseOpen = 1;
    pauseCloseFrames = 0;
    int frame = stageFrame;
    for (int i = 0; i < 5; ++i) {
      kit::SaveRandomState(&before);
      SceneFrame();
      kit::SaveRandomState(&after);
      EXPECT_TRUE(SameState(before, after));
    }
    EXPECT_EQ(stageFrame, frame);
    pauseOpen = 0;
  }
}

}  // namespace
}  // namespace game
