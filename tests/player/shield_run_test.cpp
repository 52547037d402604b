// The player's shield unit in the real play frame of stage 1 on the generated data set.
#include <cstring>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "frame/geometry.h"
#include "frame/main_loop.h"
#include "kit/graphics.h"
#include "kit/headless.h"
#include "kit/input.h"
#include "kit/raster.h"
#include "player/machine.h"
#include "player/shield_units.h"
#include "world/camera.h"
#include "world/stage_fixture.h"

namespace game {
namespace {

#if __has_include("player/sword.h")
// The sword's frame steps run unit 0.
constexpr bool kTestRunsUnit0 = false;
#else
// Until the sword is written, the test runs unit 0 at the sword's frame steps: the update after
// the missiles, the reset within the melee reset, the screen points with the slash trails and the
// drawing with the sword's drawing.
constexpr bool kTestRunsUnit0 = true;
#endif

void SwordSteps(const char* step) {
  std::string_view s(step);
  if (s == "UpdateMelee") {
    UpdateShieldUnit(0, actionKeys.shieldBash, boosterFrame > 0 ? 1 : 0, scrollVelX * 10.0,
                     scrollVelY * 10.0);
  } else if (s == "ResetMelee") {
    shieldBladeUsed[0] = 0;
    shieldFrame[0] = 0;
    ResetShieldUnits();
  } else if (s == "DrawSlashTrails") {
    for (ShieldUnit& u : shieldUnits) {
      u.screenX = TruncToInt(u.x - TruncToInt(cameraX - 400));
      u.screenY = TruncToInt(u.y - TruncToInt(cameraY - 300));
    }
  } else if (s == "DrawMelee") {
    DrawPlayerShieldUnit(TruncToInt(cameraX - 400), TruncToInt(cameraY - 300));
  }
}

template <typename T>
void Mix(uint64_t& h, const T& value) {
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  for (unsigned char b : bytes) {
    h ^= b;
    h *= 1099511628211ull;
  }
}

// Every value of both units except the image handles, which a new run never reuses.
uint64_t ShieldDigest() {
  uint64_t h = 1469598103934665603ull;
  for (size_t u = 0; u < 2; ++u) {
    const ShieldUnit& s = shieldUnits[u];
    for (double v :
         {s.angle, s.x, s.y, s.ownerX, s.ownerY, s.ownerFacing, shieldTarget[u].x,
          shieldTarget[u].y, shieldTarget[u].angle, shieldCircles[u].x, shieldCircles[u].y,
          shieldCircles[u].radius, shieldPush[u].vx, shieldPush[u].vy, shieldKnock[u].dirX,
          shieldKnock[u].dirY, shieldRecoil[u].vx, shieldRecoil[u].vy}) {
      Mix(h, v);
    }
    for (int32_t v :
         {s.screenX, s.screenY, shieldAnimTime[u], static_cast<int32_t>(shieldUnitStates[u])})
      Mix(h, v);
    for (uint8_t v :
         {s.kind, shieldFrame[u], shieldHome[u], shieldReleased[u], shieldParked[u],
          shieldBladeUsed[u], shieldSteady[u], shieldGlow[u], shieldClip[u], shieldTarget[u].hold,
          shieldPush[u].timer, shieldKnock[u].timer, shieldRecoilTimer[u], shieldDrift[u]}) {
      Mix(h, v);
    }
    for (const ShieldHistoryRow& row : shieldHistory[u]) {
      Mix(h, row.x);
      Mix(h, row.y);
    }
  }
  Mix(h, playerX);
  Mix(h, playerY);
  return h;
}

class ShieldRun : public testutil::StageRun {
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
};

TEST_F(ShieldRun, AThrowStrikeRollRecallAndHoverRunTheSameTwice) {
  std::vector<std::vector<uint64_t>> runs;
  std::vector<int8_t> states;
  int recalls = 0;
  int lastPicture = 0;
  for (int run = 0; run < 2; ++run) {
    kit::headless::ResetHeadless();
    actionKeys = {};
    keyState.fill(0);
    character = 0;
    if (kTestRunsUnit0) playFrameTrace = SwordSteps;
    StartStage(1);
    magic = 20000;
    EXPECT_EQ(shieldUnitStates[0], kShieldRest);
    EXPECT_EQ(shieldAnimTime[0], 10);
    while (stageFrame < 300) GameFrame();

    using namespace kit::headless;
    const int p = NextPump();
    MouseMoveAt(p, 640, 220);
    ButtonDownAt(p + 2, 2);  // the shield-bash button, held: throw, then strike
    KeyDownAt(p + 40, 32);   // roll: one roll key held, the other pressed
    TapKeyAt(p + 42, 30);
    KeyUpAt(p + 46, 32);
    ButtonUpAt(p + 50, 2);
    ButtonDownAt(p + 100, 2);  // a short press: throw, then hover
    ButtonUpAt(p + 103, 2);

    std::vector<uint64_t> digests;
    for (int f = 0; f < 220; ++f) {
      const int8_t before = shieldUnitStates[0];
      GameFrame();
      if (run == 0) {
        if (states.empty() || states.back() != shieldUnitStates[0])
          states.push_back(shieldUnitStates[0]);
        if (before == kShieldStrike && shieldUnitStates[0] == kShieldRest && rollTimer > 0)
          ++recalls;
      }
      digests.push_back(ShieldDigest());
    }
    runs.push_back(digests);
    lastPicture = shieldImages[0];
  }
  for (size_t f = 0; f < runs[0].size(); ++f) {
    ASSERT_EQ(runs[0][f], runs[1][f]) << "first difference at frame " << f;
  }
  // Throw, strike, recalled by the roll; throw, hover, home.
  const std::vector<int8_t> expected = {kShieldRest,   kShieldThrown, kShieldStrike, kShieldRest,
                                        kShieldThrown, kShieldHover,  kShieldRest};
  EXPECT_EQ(states, expected);
  EXPECT_EQ(recalls, 1);

  // The unit's picture is the pilot's unit from the data set, not an empty frame.
  int w = 0;
  int h = 0;
  ASSERT_EQ(kit::GetImageSize(lastPicture, &w, &h), 0);
  kit::ClearScreen(nullptr);
  kit::DrawImage(0, 0, lastPicture, 0);
  int lit = 0;
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 240; ++x) lit += (kit::BackBuffer()[y * 800 + x] & 0xffffff) != 0;
  }
  EXPECT_GT(lit, 2000);
  EXPECT_LT(lit, 240 * 240);
}

}  // namespace
}  // namespace game
