/*
 * Tests for ScrollCamera and DrawBackground, driven through the shared globals they read and
 * write. Each test sets the stage, camera, background offsets and fade directly, makes one call,
 * then checks the globals or the back buffer. The scroll cases fix how the background offset
 * follows the camera at a per-stage rate and is pulled back by a tile width of 800 or a tile
 * height of 600. The drawing cases check how those offsets pick which part of the 800 x 600 tile
 * lands on each screen pixel inside the clip rect.
 */
#include <gtest/gtest.h>

#include "enemies/fighters.h"
#include "frame/headless_fixture.h"
#include "kit/raster.h"
#include "player/machine.h"
#include "world/background.h"
#include "world/camera.h"
#include "world/terrain.h"

namespace game {
namespace {

// ScrollCamera reads the stage number, vertical mode, knockback and fade, so every test starts
// from stage 1 at camera (3000, 7000) with zero offsets and none of them active.
class CameraScroll : public testutil::HeadlessFrame {
 protected:
  void SetUp() override {
    HeadlessFrame::SetUp();
    stageNumber = 1;
    cameraX = 3000;
    cameraY = 7000;
    backgroundOffsetX = 0;
    backgroundOffsetY = 0;
    verticalStage = 0;
    verticalScrollFactor = 1.0;
    knockbackFrames = 0;
    objectBreakSoundCooldown = 0;
    fadeLevel = 0;
  }
};

// On stage 1 the background moves a tenth of the camera step, against it: dx 100 gives offsetX -10
// and dy -50 gives +5.
TEST_F(CameraScroll, BackgroundOffsetsFollowTheCameraAndWrap) {
  struct Case {
    double startX, startY, dx, dy, offsetX, offsetY;
  };
  // Trace of the second row: -650 - 0.1 x 600 = -710, past the band, so 800 is added, giving 90.
  // The fourth row: 90 + 20 = 110, so 800 is taken off, giving -690. The fifth, vertically: -570 -
  // 20 = -590, plus 600, giving 10.
  const Case cases[] = {
      {0, 0, 100, -50, -10, 5},
      {-650, 0, 600, 0, -710 + 800, 0},        // past -700: brought back by a tile
      {-640, 0, 600, 0, -700 + 800 - 800, 0},  // exactly -700 becomes 100, then -700 again
      {90, 0, -200, 0, 110 - 800, 0},
      {0, -570, 0, 200, 0, -590 + 600},
      {0, 10, 0, -200, 0, 30 - 600},
  };
  for (const Case& c : cases) {
    backgroundOffsetX = c.startX;
    backgroundOffsetY = c.startY;
    // The camera itself must move by exactly the step, whatever the offsets do.
    double camX = cameraX;
    ScrollCamera(c.dx, c.dy, 0);
    EXPECT_DOUBLE_EQ(cameraX, camX + c.dx);
    EXPECT_NEAR(backgroundOffsetX, c.offsetX, 1e-9) << c.startX << " + " << c.dx;
    EXPECT_NEAR(backgroundOffsetY, c.offsetY, 1e-9) << c.startY << " + " << c.dy;
  }
  // Stage 4 scrolls its background at 0.2, stage 6 at 1.7.
  stageNumber = 4;
  // Stage 4 trace: 100 x 0.2 = 20 against the camera, so -20. Stage 6: 10 x 1.7 = 17, so -17.
  backgroundOffsetX = 0;
  ScrollCamera(100, 0, 0);
  EXPECT_NEAR(backgroundOffsetX, -20, 1e-9);
  stageNumber = 6;
  backgroundOffsetX = 0;
  ScrollCamera(10, 0, 0);
  EXPECT_NEAR(backgroundOffsetX, -17, 1e-9);
}

// On a vertical stage the offset is set from cameraY rather than added to. With factor -0.0666:
// 5700 gives -300 x -0.0666 = 19.98, and 13000 gives 7000 x -0.0666 = -466.2. The results are held
// to 20 at the top and -620 at the bottom, so 5000 reads 20 and 17000 reads -620.
TEST_F(CameraScroll, VerticalStagesPlaceTheBackgroundByAltitude) {
  stageNumber = 5;
  verticalStage = 1;
  verticalScrollFactor = -0.0666;
  struct Case {
    double cameraY, offsetY;
  };
  const Case cases[] = {{6000, 0},       {5700, 19.98},   {5000, 20},   {13000, -466.2},
                        {15000, -599.4}, {14000, -532.8}, {17000, -620}};
  for (const Case& c : cases) {
    cameraY = c.cameraY;
    ScrollCamera(0, 0, 0);
    EXPECT_NEAR(backgroundOffsetY, c.offsetY, 1e-9) << c.cameraY;
  }
  // A camera far below still lands exactly on the -620 limit.
  cameraY = 60000;
  ScrollCamera(0, 0, 0);
  EXPECT_EQ(backgroundOffsetY, -620);
}

// With knockback active, ScrollCamera takes the knockback velocity off the scroll velocity: 5 -
// 1.5 = 3.5 and -2 - (-0.5) = -1.5. It also refreshes the view window's cell indexes from the
// moved camera.
TEST_F(CameraScroll, KnockbackSlowsTheScrollAndTheViewWindowFollows) {
  scrollVelX = 5;
  scrollVelY = -2;
  knockbackFrames = 3;
  knockbackVelX = 1.5;
  knockbackVelY = -0.5;
  ScrollCamera(scrollVelX, scrollVelY, 1);
  EXPECT_DOUBLE_EQ(scrollVelX, 3.5);
  EXPECT_DOUBLE_EQ(scrollVelY, -1.5);
  EXPECT_EQ(viewCellLeft, 25);
  EXPECT_EQ(viewCellTop, 65);
}

// The background tile in four coloured quarters, drawn at brightness 155.
TEST_F(CameraScroll, BackgroundDrawsTheTileInUpToFourPieces) {
  // Each quarter of the screen gets its own colour, and the screen is then copied into the
  // background image. A probe's colour therefore tells which quarter of the tile was drawn at that
  // pixel.
  const uint32_t quarter[4] = {kit::MakeColor(255, 0, 0), kit::MakeColor(0, 255, 0),
                               kit::MakeColor(0, 0, 255), kit::MakeColor(255, 255, 0)};
  kit::DrawRect(0, 0, 400, 300, quarter[0], 1);
  kit::DrawRect(400, 0, 800, 300, quarter[1], 1);
  kit::DrawRect(0, 300, 400, 600, quarter[2], 1);
  kit::DrawRect(400, 300, 800, 600, quarter[3], 1);
  backgroundImage = kit::CreateEmptyImage(800, 600, 0);
  kit::CopyScreenToImage(0, 0, 800, 600, backgroundImage, 1);
  backgroundOverlay = -1;
  // dim repeats the brightness-155 draw per channel with integer division, e.g. 255 x 155 / 255 =
  // 155.
  auto dim = [](uint32_t c) {
    return kit::MakeColor(((c >> 16) & 255) * 155 / 255, ((c >> 8) & 255) * 155 / 255,
                          (c & 255) * 155 / 255);
  };
  // The top byte is masked off so that only the colour is compared.
  auto pixel = [](int x, int y) { return kit::BackBuffer()[y * 800 + x] & 0xFFFFFF; };
  struct Probe {
    int x, y, quarter;
  };
  struct Case {
    double bx, by;
    std::vector<Probe> probes;
  };
  // Trace of the second case: screen (100, 20) shows tile (400, 220), the green quarter. Screen x
  // 500 reaches tile x 800, which wraps to 0 and is red. Screen y 400 reaches tile y 600, which
  // wraps to 0.
  const std::vector<Case> cases = {
      // No offset: screen (x, y) shows tile (x, y).
      {0, 0, {{100, 20, 0}, {450, 20, 1}, {100, 350, 2}, {699, 579, 3}}},
      // Shifted left and up by (300, 200): tile (x + 300, y + 200), wrapping at 800 and 600.
      {-300,
       -200,
       {{100, 20, 1}, {499, 20, 1}, {500, 20, 0}, {100, 399, 3}, {100, 400, 1}, {500, 400, 0}}},
      // A right shift shows the tile's left edge at the play field's left.
      {50, 10, {{100, 20, 0}, {449, 20, 0}, {450, 20, 1}}},
  };
  // The clip rect is the play field. After each draw the pixels at x 99 and x 700, just outside
  // it, must stay black.
  kit::SetClipRect(100, 20, 700, 580);
  for (const Case& c : cases) {
    kit::ClearScreen(nullptr);
    backgroundOffsetX = c.bx;
    backgroundOffsetY = c.by;
    DrawBackground();
    for (const Probe& p : c.probes) {
      EXPECT_EQ(pixel(p.x, p.y), dim(quarter[p.quarter]))
          << c.bx << "," << c.by << " at " << p.x << "," << p.y;
    }
    EXPECT_EQ(pixel(99, 300), 0u);
    EXPECT_EQ(pixel(700, 300), 0u);
  }
  // While fading, the picture darkens with the fade.
  kit::ClearScreen(nullptr);
  backgroundOffsetX = 0;
  backgroundOffsetY = 0;
  fadeLevel = 50;
  DrawBackground();
  // A fade lowers the brightness further: at fadeLevel 50 the red quarter reads 77 instead of 155.
  EXPECT_EQ(pixel(100, 20), kit::MakeColor(77 * 255 / 255, 0, 0));
}

}  // namespace
}  // namespace game
