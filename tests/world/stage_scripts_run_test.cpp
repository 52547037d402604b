// Whole stages on the generated data set: three minutes of stage 1 and stage 3 under the same
// scripted input, twice, give the same unit table at every frame.
#include <vector>

#include <gtest/gtest.h>

#include "enemies/units.h"
#include "frame/main_loop.h"
#include "kit/headless.h"
#include "kit/input.h"
#include "support/scripted_run.h"
#include "world/stage_scripts.h"

namespace game {
namespace {

uint64_t UnitDigest() {
  testutil::StateHash h;
  for (const Unit& u : units) {
    h.Add<double>(
        {u.x, u.y, u.heading, u.turnRate, u.speed, u.targetX, u.targetY, u.vx, u.vy, u.aimAngle});
    h.Add<int32_t>({u.timer, u.burstCount, u.fireTimer, u.kindParam, u.screenX, u.screenY});
    h.Add<int>({int{u.life}, int{u.slotClass}, int{u.liveMissiles}, int{u.route}, int{u.routePoint},
                int{u.dodgeCounter}, int{u.formationSlot}, int{u.link}, int{u.alive},
                int{u.visible}, int{u.behaviour}, int{u.drawKind}, int{u.state}, int{u.deadState},
                int{u.objective}});
  }
  h.Add<int>({int{targetsLeft}, int{stagePhase1}, int{stagePhase2}, int{stagePhase3},
              int{stagePhase4}, int{stagePhase5}});
  return h.Value();
}

class StageScriptRun : public testutil::ScriptedRun {
 protected:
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
    int moved = 0;
    const std::vector<uint64_t> first = PlayTwice([&](int pass, std::vector<uint64_t>& digests) {
      scene = 0;
      allClearFrame = -1;
      StartStage(stage);
      ScriptInput(kFrames);
      std::vector<double> startX;
      for (const Unit& u : units) startX.push_back(u.x);
      for (int f = 0; f < kFrames && scene == 0; ++f) {
        GameFrame();
        digests.push_back(UnitDigest());
      }
      if (pass == 0) {
        for (size_t s = 0; s < units.size(); ++s)
          moved += units[s].alive != 0 && units[s].x != startX[s];
      }
    });
    if (stage == 1) {
      // Stage 1's flyers follow their courses for the whole three minutes.
      EXPECT_EQ(first.size(), static_cast<size_t>(kFrames));
      EXPECT_GT(moved, 3) << "the enemies flew";
    }
  }
}

}  // namespace
}  // namespace game
