// Whole stages on the generated data set: three minutes of stage 1 and stage 3 under the same
// scripted input, twice, give the same unit table at every frame.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "enemies/units.h"
#include "frame/main_loop.h"
#include "kit/headless.h"
#include "kit/input.h"
#include "world/stage_fixture.h"
#include "world/stage_scripts.h"

namespace game {
namespace {

template <typename T>
void Mix(uint64_t& h, const T& value) {
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  for (unsigned char b : bytes) {
    h ^= b;
    h *= 1099511628211ull;
  }
}

uint64_t UnitDigest() {
  uint64_t h = 1469598103934665603ull;
  for (const Unit& u : units) {
    for (double v :
         {u.x, u.y, u.heading, u.turnRate, u.speed, u.targetX, u.targetY, u.vx, u.vy, u.aimAngle})
      Mix(h, v);
    for (int32_t v : {u.timer, u.burstCount, u.fireTimer, u.kindParam, u.screenX, u.screenY})
      Mix(h, v);
    for (int v :
         {int{u.life}, int{u.slotClass}, int{u.liveMissiles}, int{u.route}, int{u.routePoint},
          int{u.dodgeCounter}, int{u.formationSlot}, int{u.link}, int{u.alive}, int{u.visible},
          int{u.behaviour}, int{u.drawKind}, int{u.state}, int{u.deadState}, int{u.objective}}) {
      Mix(h, v);
    }
  }
  for (int v : {int{targetsLeft}, int{stagePhase1}, int{stagePhase2}, int{stagePhase3},
                int{stagePhase4}, int{stagePhase5}}) {
    Mix(h, v);
  }
  return h;
}

class StageScriptRun : public testutil::StageRun {
 protected:
  void GameFrame() {
    kit::ProcessWindowMessages();
    int x = 0;
    int y = 0;
    kit::GetMousePosition(&x, &y);
    SetGameCursor(x, y);
    kit::ClearScreen(nullptr);
    RunPlayScene();
  }
  // Sweeps the cursor round the machine every two seconds and fires in bursts.
  static void ScriptInput(int frames) {
    using namespace kit::headless;
    const int p = NextPump();
    const int xs[6] = {700, 600, 200, 100, 400, 650};
    const int ys[6] = {300, 520, 480, 150, 60, 120};
    for (int f = 0, i = 0; f < frames; f += 120, ++i) {
      MouseMoveAt(p + f, xs[i % 6], ys[i % 6]);
      ButtonDownAt(p + f + 10, 1);
      ButtonUpAt(p + f + 80, 1);
      if (i % 3 == 0) {
        KeyDownAt(p + f + 20, 17);
        KeyUpAt(p + f + 100, 17);
      }
    }
  }
};

TEST_F(StageScriptRun, ThreeMinutesOfStagesOneAndThreeRunTheSameTwice) {
  constexpr int kFrames = 289 + 3 * 60 * 60;
  for (int stage : {1, 3}) {
    SCOPED_TRACE(stage);
    std::vector<std::vector<uint64_t>> runs;
    int moved = 0;
    for (int run = 0; run < 2; ++run) {
      kit::headless::ResetHeadless();
      actionKeys = {};
      keyState.fill(0);
      scene = 0;
      allClearFrame = -1;
      StartStage(stage);
      ScriptInput(kFrames);
      std::vector<uint64_t> digests;
      std::vector<double> startX;
      for (const Unit& u : units) startX.push_back(u.x);
      for (int f = 0; f < kFrames && scene == 0; ++f) {
        GameFrame();
        digests.push_back(UnitDigest());
      }
      if (run == 0) {
        for (size_t s = 0; s < units.size(); ++s)
          moved += units[s].alive != 0 && units[s].x != startX[s];
      }
      runs.push_back(digests);
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (size_t f = 0; f < runs[0].size(); ++f) {
      ASSERT_EQ(runs[0][f], runs[1][f]) << "first difference at frame " << f;
    }
    if (stage == 1) {
      // Stage 1's flyers follow their courses for the whole three minutes.
      EXPECT_EQ(runs[0].size(), static_cast<size_t>(kFrames));
      EXPECT_GT(moved, 3) << "the enemies flew";
    }
  }
}

}  // namespace
}  // namespace game
