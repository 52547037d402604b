// The player's shield unit in the real play frame of stage 1 on the generated data set.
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
#include "support/scripted_run.h"
#include "world/camera.h"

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

// Every value of both units except the image handles, which a new run never reuses.
uint64_t ShieldDigest() {
  testutil::StateHash h;
  for (size_t u = 0; u < 2; ++u) {
    const ShieldUnit& s = shieldUnits[u];
    h.Add<double>({s.angle, s.x, s.y, s.ownerX, s.ownerY, s.ownerFacing, shieldTarget[u].x,
                   shieldTarget[u].y, shieldTarget[u].angle, shieldCircles[u].x, shieldCircles[u].y,
                   shieldCircles[u].radius, shieldPush[u].vx, shieldPush[u].vy, shieldKnock[u].dirX,
                   shieldKnock[u].dirY, shieldRecoil[u].vx, shieldRecoil[u].vy});
    h.Add<int32_t>(
        {s.screenX, s.screenY, shieldAnimTime[u], static_cast<int32_t>(shieldUnitStates[u])});
    h.Add<uint8_t>({s.kind, shieldFrame[u], shieldHome[u], shieldReleased[u], shieldParked[u],
                    shieldBladeUsed[u], shieldSteady[u], shieldGlow[u], shieldClip[u],
                    shieldTarget[u].hold, shieldPush[u].timer, shieldKnock[u].timer,
                    shieldRecoilTimer[u], shieldDrift[u]});
    for (const ShieldHistoryRow& row : shieldHistory[u]) {
      h.Add(row.x);
      h.Add(row.y);
    }
  }
  h.Add(playerX);
  h.Add(playerY);
  return h.Value();
}

using ShieldRun = testutil::ScriptedRun;

TEST_F(ShieldRun, AThrowStrikeRollRecallAndHoverRunTheSameTwice) {
  std::vector<int8_t> states;
  int recalls = 0;
  int lastPicture = 0;
  PlayTwice([&](int pass, std::vector<uint64_t>& digests) {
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

    for (int f = 0; f < 220; ++f) {
      const int8_t before = shieldUnitStates[0];
      GameFrame();
      if (pass == 0) {
        if (states.empty() || states.back() != shieldUnitStates[0])
          states.push_back(shieldUnitStates[0]);
        if (before == kShieldStrike && shieldUnitStates[0] == kShieldRest && rollTimer > 0)
          ++recalls;
      }
      digests.push_back(ShieldDigest());
    }
    lastPicture = shieldImages[0];
  });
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
