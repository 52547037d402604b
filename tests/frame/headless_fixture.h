// A fresh headless kit for one test: virtual clock at 0, no script, no posted quit, and the
// frame's pacing globals at their start values; the test runs in a temporary working folder.
#pragma once

#include <gtest/gtest.h>

#include "frame/frame_pacing.h"
#include "frame/globals.h"
#include "frame/input.h"
#include "frame/temp_dir.h"
#include "kit/backend.h"
#include "kit/clock.h"
#include "kit/graphics.h"
#include "kit/headless.h"
#include "kit/system.h"
#include "player/shield_renderer.h"
#include "support/game_test.h"

namespace testutil {

// An image of one colour without alpha channel (made through the back buffer, which it clears).
inline int SolidImage(int w, int h, uint32_t colour) {
  int image = kit::CreateEmptyImage(w, h, 0);
  kit::DrawRect(0, 0, w, h, colour, 1);
  kit::CopyScreenToImage(0, 0, w, h, image, 1);
  kit::ClearScreen(nullptr);
  return image;
}

class HeadlessFrame : public testutil::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    kit::SetBackend(kit::Backend::Headless);
    kit::headless::ResetHeadless();
    kit::system_internal::ResetSystemState();
    kit::headless::SetClockMs(0);
    kit::SetTextureFilter(0);
    kit::SetBlendMode(0, 0);
    kit::SetDrawBrightness(255, 255, 255);
    kit::SetClipRect(0, 0, 800, 600);
    kit::ClearScreen(nullptr);
    using namespace game;
    frameLengthMs = 17;
    frameSleepMs = 16;
    lastSleepEndMs = 0;
    frameStretchRequest = 0;
    fastForwardFlip = 0;
    frameCounter = 0;
    frameSkipMode = 0;
    frameSkipPattern = {2, {-1, 0, 0}, 0};
    lastFrameTimeMs = 0;
    averagePeriodMs = 0;
    framePeriods.fill(0);
    actionKeys = {};
    keyState.fill(0);
    scene = 25;  // no handler: only the loop's own steps run
    stageFrame = 0;
  }
  void TearDown() override {
    // As the program ends: the shield's and the rival's 3D models go before the kit.
    game::FreeShieldModels();
    kit::DeleteAllImages();
    kit::ShutdownKit();
    kit::headless::ResetHeadless();
    kit::system_internal::ResetSystemState();
  }

  TempWorkDir dir_;
};

}  // namespace testutil
