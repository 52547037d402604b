/*
 * Tests the radar and full-map HUD by drawing on a headless 800-pixel-wide back buffer and reading
 * pixels back. The Radar fixture resets every radar global and sets image handles to -1, so only
 * images a test creates get drawn. Place puts units at world positions, with screen positions
 * taken from a camera at (5000, 5000), and the radar maps each world offset divided by radarScale
 * onto a 100-pixel box centred at (50, 50). The HudStage tests run stage 1 on the real data set.
 * They check that holding the map key in the dark leaves the run unchanged, and that the loaded
 * HUD draws in play.
 */
#include "world/radar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "enemies/enemy_missiles.h"
#include "enemies/fighters.h"
#include "enemies/markers.h"
#include "enemies/units.h"
#include "frame/fonts.h"
#include "frame/globals.h"
#include "frame/headless_fixture.h"
#include "frame/input.h"
#include "kit/graphics.h"
#include "kit/random.h"
#include "kit/raster.h"
#include "player/aim.h"
#include "player/machine.h"
#include "player/missiles.h"
#include "world/camera.h"
#include "world/hit_log.h"
#include "world/hud.h"
#include "world/items.h"
#include "world/stage_fixture.h"
#include "world/terrain.h"
#include "world/vitals.h"
#include "world/zones.h"

namespace game {
namespace {

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kYellow = 0xFFFF00;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kMagenta = 0xFF00FF;
constexpr uint32_t kCyan = 0x00FFFF;

// Reads the pixel at (x, y) from the back buffer, whose rows are 800 pixels wide, and masks off
// the top byte so it can be compared with the 24-bit colour constants.
uint32_t Pixel(int x, int y) { return kit::BackBuffer()[y * 800 + x] & 0xFFFFFF; }

class Radar : public testutil::HeadlessFrame {
 protected:
  void SetUp() override {
    HeadlessFrame::SetUp();
    stageNumber = 1;  // 14000 x 14000
    radarScale = 50;
    cameraX = cameraY = 5000.0;
    playerX = playerY = 5000.0;
    viewZoom = 1.0;
    units.fill({});
    for (auto& entry : playerMissiles) entry.fill({});
    missileLocks.fill({});
    missileLockCount = 0;
    missileLockRange = 0;
    enemyMissiles.fill({});
    darkness = 0;
    darkZoneCount = 0;
    mapObjectCount = 0;
    radarFrameImage = -1;
    shadowImages.fill(-1);
    radarDotImage = -1;
    radarCircleImages.fill(-1);
    radarFrames.fill(-1);
    radarOutsideImage = -1;
    radarCornerImages.fill(-1);
    // The blip table uses 0 for an empty cell rather than -1; the loaded-assets test below also
    // expects 0 in a cell nothing fills.
    for (auto& row : unitBlipImages) row.fill(0);
    playerMissileBlipImage = enemyMissileBlipImage = lockedBlipImage = -1;
    mapChipImages.fill(-1);
    alertArrowImages.fill(-1);
    centreMarkImage = -1;
    radarImage = -1;
    radarRefreshCountdown = 0;
    outOfAreaBlink = 0;
    fullMapFrames = 0;
    mapBlinkCounter = 0;
    screenShake = 0;
    outOfAreaFrames = 0;
    playActive = 1;
    fullMapScale = 33;  // stage 1: (14000 - 4000) / 300
    mapViewHalfWidth = mapViewHalfHeight = 12;
    InitTargetLog();
  }
  // Behaviour 2 makes a live unit a tests can turn into a wreck by overwriting it with 99. The
  // screen position follows the camera: x 5500 with cameraX 5000 gives screenX 900, which is past
  // the right edge of the 800-pixel screen.
  Unit& Place(int slot, double x, double y, int objective, int category, double heading = 0.0) {
    Unit& u = units[slot];
    u.alive = 1;
    u.behaviour = 2;
    u.x = x;
    u.y = y;
    u.objective = static_cast<uint8_t>(objective);
    u.category = static_cast<uint8_t>(category);
    u.heading = heading;
    u.screenX = static_cast<int32_t>(x - cameraX + 400);
    u.screenY = static_cast<int32_t>(y - cameraY + 300);
    return u;
  }
  // Renders the radar and shows its image at the screen's top-left.
  void RenderAndShow() {
    // The screen is cleared before rendering so leftover pixels do not end up in radarImage. It is
    // cleared again after so that only the copied image remains, drawn at (0, 0) so radar pixels
    // and screen pixels share coordinates.
    kit::ClearScreen(nullptr);
    RenderRadarImage();
    kit::ClearScreen(nullptr);
    kit::DrawImage(0, 0, radarImage, 0);
  }
};

// With radarScale 50, a unit at (5500, 4000) is 500 and -1000 world pixels from the player, so it
// lands at (50 + 10, 50 - 20) = (60, 30) in the radar image.
TEST_F(Radar, PictureFromTheUnitTable) {
  unitBlipImages[0][2] = testutil::SolidImage(12, 6, kRed);
  unitBlipImages[1][0] = testutil::SolidImage(12, 6, kBlue);
  // A yellow frame, black (clear) inside.
  lockedBlipImage = kit::CreateEmptyImage(16, 16, 0);
  kit::DrawRect(0, 0, 16, 16, kYellow, 0);
  kit::CopyScreenToImage(0, 0, 16, 16, lockedBlipImage, 1);
  enemyMissileBlipImage = testutil::SolidImage(12, 6, kWhite);
  playerMissileBlipImage = testutil::SolidImage(12, 6, kMagenta);
  colorLightGray = kit::MakeColor(205, 205, 205);

  Place(0, 5500, 4000, 0, 2);                      // radar (60, 30)
  // At a heading of pi/2 the 12x6 blip turns into a 6x12 shape, so (30, 65) is inside it while
  // (35, 60) is not.
  Place(1, 4000, 5500, 1, 0, 1.5707963267948966);  // (30, 60), turned to point down
  Place(2, 5000 + 49 * 50, 5000, 0, 2);            // offset 49: (99, 50), at the edge
  // An offset of -50 would put the blip at x 0, where its 12-pixel width would colour (2, 50);
  // that pixel stays black, which shows the unit is dropped rather than clipped.
  Place(3, 5000 - 50 * 50, 5000, 0, 2);            // offset -50: out of range
  Place(4, 5000, 5500, 0, 2).behaviour = 99;       // a wreck
  Place(5, 5000, 4500, 0, 2).alive = 0;
  missileLockCount = 2;
  // The frame is drawn only around unit 0: at (60, 30) - 8 its corner is (52, 22), while the
  // matching corner for unit 1 at (22, 52) stays black.
  missileLocks[0] = {0, 2};  // missiles flying at unit 0
  missileLocks[1] = {1, 0};  // an entry whose missiles are gone
  enemyMissiles[3].active = 1;
  enemyMissiles[3].x = 5000;
  enemyMissiles[3].y = 5200;  // (50, 54)
  enemyMissiles[4].x = 5000;
  enemyMissiles[4].y = 4800;  // inactive
  playerMissiles[1][2].state = 1;
  playerMissiles[1][2].x = 4800;
  playerMissiles[1][2].y = 5000;  // (46, 50)
  missileLockRange = 60;          // 600 px: twelve points 12 radar pixels out

  RenderAndShow();
  EXPECT_EQ(Pixel(60, 30), kRed);
  EXPECT_EQ(Pixel(30, 65), kBlue);  // rotated about its pivot
  EXPECT_EQ(Pixel(35, 60), 0u);
  EXPECT_EQ(Pixel(97, 50), kRed);
  EXPECT_EQ(Pixel(2, 50), 0u);
  EXPECT_EQ(Pixel(50, 60), 0u);
  EXPECT_EQ(Pixel(50, 40), 0u);
  EXPECT_EQ(Pixel(52, 22), kYellow);  // lock frame, top-left at blip - (8, 8)
  EXPECT_EQ(Pixel(22, 52), 0u);
  EXPECT_EQ(Pixel(50, 54), kWhite);
  EXPECT_EQ(Pixel(50, 46), 0u);
  // The player missile at x 4800 maps to radar (46, 50), and its centred 12x6 blip covers (42,
  // 48).
  EXPECT_EQ(Pixel(42, 48), kMagenta);
  EXPECT_EQ(Pixel(61, 49), 0xCDCDCDu);  // lock-range point at i = 12 (cos 0.99.., sin -0.0..)
  EXPECT_EQ(Pixel(50, 61), 0xCDCDCDu);  // i = 3

  // Out of the area the picture keeps only the outside shade; between refreshes it stands.
  int rendered = radarImage;
  // While the countdown is nonzero, RenderRadarImage keeps the previous image handle rather than
  // redrawing it.
  radarRefreshCountdown = 4;
  RenderRadarImage();
  EXPECT_EQ(radarImage, rendered);
  radarRefreshCountdown = 0;
  // A nonzero outOfAreaBlink gives a new image that has neither the unit blips nor the missile
  // blips.
  outOfAreaBlink = 3;
  RenderAndShow();
  EXPECT_NE(radarImage, rendered);
  EXPECT_EQ(Pixel(60, 30), 0u);
  EXPECT_EQ(Pixel(50, 54), 0u);
}

TEST_F(Radar, OutsideShadeFollowsTheStageEdges) {
  radarOutsideImage = testutil::SolidImage(10, 10, kCyan);
  struct Case {
    double camX, camY;
    int cx, cy;  // centre of the shade, or -1 when none is drawn
  };
  const Case cases[] = {
      {5000, 5000, -1, -1}, {1000, 5000, 80, 50}, {13500, 5000, 10, 50},
      {5000, 800, 50, 84},  {5000, 13900, 50, 2}, {-9000, 5000, 150, 50},  // limited to 100
  };
  // For each camera position the shade is drawn alone, without the radar render around it, so the
  // full-screen clip is set first.
  for (const Case& c : cases) {
    cameraX = c.camX;
    cameraY = c.camY;
    kit::ClearScreen(nullptr);
    kit::SetClipRect(0, 0, 800, 600);
    DrawRadarOutsideShade();
    if (c.cx < 0) {
      EXPECT_EQ(Pixel(50, 50), 0u) << c.camX << "," << c.camY;
    } else {
      EXPECT_EQ(Pixel(c.cx, c.cy), kCyan) << c.camX << "," << c.camY;
      // A pixel six to the right of the centre must be black, so the shade has to stop there,
      // before the next pixel column.
      EXPECT_EQ(Pixel(c.cx + 6, c.cy), 0u) << c.camX << "," << c.camY;
    }
  }
}

// Edge arrows sit on a box around (400, 300) with sides at x 110 and 690 and at y 30 and 570. For
// example, angle 0.3 gives y = 300 + 290 * tan 0.3 = 389.7, which is 389 on the right side, and
// angle 2.0 gives x = 400 + 270 * cos 2 / sin 2 = 276.4 on the bottom.
TEST_F(Radar, EdgeArrowPlacementAndScale) {
  const double boundary = std::acos(0.7327958);
  struct Place {
    double angle;
    int x, y;
  };
  const Place places[] = {
      {0.0, 690, 300},
      {1.5707963, 400, 570},
      {-1.5707963, 400, 30},
      {3.1415926, 110, 300},
      {0.3, 690, 389},
      {2.0, 276, 570},
      {-2.5, 110, 83},
      {boundary - 1e-9, 690, 569},  // |u| above the limit: on the side
      {boundary + 1e-9, 690, 570},  // within it: on the bottom
  };
  for (const Place& p : places) {
    int x = 0;
    int y = 0;
    EdgeArrowPosition(p.angle, &x, &y);
    EXPECT_EQ(x, p.x) << p.angle;
    EXPECT_EQ(y, p.y) << p.angle;
  }
  struct Scale {
    int radarScale, d;
    double scale;
  };
  // The arrow scale falls to 0 at a distance of 50 * radarScale: 2500 when the scale is 50 and
  // 2000 when it is 40. Up to 340 at scale 50, it stays at 1.0.
  const Scale scales[] = {{50, 0, 1.0},    {50, 340, 1.0},     {50, 341, 0.9996},
                          {50, 1590, 0.5}, {50, 2499, 0.1364}, {50, 2500, 0.0},
                          {50, 9000, 0.0}, {40, 1999, 0.1705}, {40, 2000, 0.0}};
  for (const Scale& s : scales) {
    radarScale = static_cast<uint8_t>(s.radarScale);
    EXPECT_NEAR(EdgeArrowScale(s.d), s.scale, 1e-12) << s.radarScale << " " << s.d;
  }
}

TEST_F(Radar, MarkersRingsAndArrows) {
  alertArrowImages[1] = testutil::SolidImage(50, 16, kRed);
  radarCircleImages[0] = testutil::SolidImage(10, 10, kWhite);
  // A distance of 1590 gives arrow scale 0.5 in the table above, so the 50-pixel arrow reaches in
  // from the right edge only as far as 665.
  Place(0, 5000 + 1590, 5000, 1, 0);  // off screen at half range: a half-size arrow on the right
  Place(1, 5050, 5000, 0, 2);         // on screen: the marker ring
  Place(2, 5000, 5000 + 1590, 1, 4);  // a gun: nothing
  DrawRadar(575, 55, 1);
  EXPECT_EQ(Pixel(680, 300), kRed);
  EXPECT_EQ(Pixel(660, 300), 0u);
  // The 10x10 white ring is drawn at screenX 450 with additive blending at 70, which gives each
  // channel a value of 70.
  EXPECT_EQ(Pixel(450, 300), 0x464646u);  // additive at 70
  EXPECT_EQ(Pixel(400, 565), 0u);

  // Shaking hard or out of play: no markers.
  for (int variant = 0; variant < 2; ++variant) {
    kit::ClearScreen(nullptr);
    // Variant 0 shakes the screen hard while play is on; variant 1 turns play off with no shake.
    screenShake = variant == 0 ? 10 : 0;
    playActive = variant == 0 ? 1 : 0;
    DrawRadar(575, 55, 1);
    EXPECT_EQ(Pixel(680, 300), 0u) << variant;
    EXPECT_EQ(Pixel(450, 300), 0u) << variant;
  }
}

// The tick counts down 5..0, and outOfAreaBlink moves only on tick 0. Seventeen such ticks give
// 1..15 and then 1, 2, so the counter wraps after 15.
TEST_F(Radar, AreaBlinkChangesOnTickZeroAndWraps) {
  playerX = 1999.0;  // outside the play area
  std::vector<int> seen;
  for (int frame = 0; frame < 6 * 17; ++frame) {
    int tick = 5 - frame % 6;
    int before = outOfAreaBlink;
    DrawRadar(575, 55, tick);
    if (tick != 0) {
      EXPECT_EQ(outOfAreaBlink, before);
    }
    if (tick == 0) seen.push_back(outOfAreaBlink);
  }
  std::vector<int> expected;
  for (int i = 1; i <= 15; ++i) expected.push_back(i);
  expected.push_back(1);
  expected.push_back(2);
  EXPECT_EQ(seen, expected);
  // The play area starts at x 2000, so 1999 is outside and 2000 is inside; the y test below treats
  // 1999 and 12001 as outside.
  playerX = 2000.0;  // inside again, noticed on the next tick
  DrawRadar(575, 55, 3);
  EXPECT_EQ(outOfAreaBlink, 2);
  DrawRadar(575, 55, 0);
  EXPECT_EQ(outOfAreaBlink, 0);
  for (double y : {1999.0, 12001.0}) {
    playerY = y;
    DrawRadar(575, 55, 0);
    EXPECT_EQ(outOfAreaBlink, 1) << y;
    outOfAreaBlink = 0;
  }
}

// "AREA OVER" fits the radar's 100-pixel box whole: its letters stop short of the box's right
// edge, where the clip would cut them.
TEST_F(Radar, AreaOverWarningFitsTheRadarBox) {
  // The warning text needs the fonts and colours created before DrawRadar can draw it.
  CreateFontsAndColours();
  playerX = 1999.0;  // outside the play area
  kit::ClearScreen(nullptr);
  DrawRadar(575, 55, 0);  // blink phase 1: no text
  DrawRadar(575, 55, 0);  // phase 2: the text in (255,255,5)
  ASSERT_EQ(outOfAreaBlink, 2);
  int left = 800, right = -1;
  for (int y = 55; y < 155; ++y) {
    for (int x = 575; x < 675; ++x) {
      const uint32_t p = Pixel(x, y);
      // Counts a pixel as part of the warning when it has high red and green and low blue, which
      // matches the yellowish text colour.
      if ((p >> 16) > 160 && ((p >> 8) & 0xFF) > 160 && (p & 0xFF) < 100) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  }
  ASSERT_GE(right, 0) << "the warning is drawn";
  EXPECT_LE(left, 575 + 8);
  EXPECT_LE(right, 575 + 97) << "the warning runs to the box's edge and is cut there";
}

TEST_F(Radar, FullMapOpensAndClosesOverSixteenFrames) {
  centreMarkImage = testutil::SolidImage(16, 16, kWhite);
  std::vector<int> frames;
  // Holding the key raises fullMapFrames by one on each DrawHud call up to 16, where it stays;
  // releasing the key lowers it one per call down to 0.
  actionKeys.fullMap = 1;
  for (int i = 0; i < 20; ++i) {
    kit::ClearScreen(nullptr);
    DrawHud(1);
    frames.push_back(fullMapFrames);
    if (fullMapFrames == 5) {
      EXPECT_EQ(Pixel(400, 300), 0xCDCDCDu);
    }  // alpha 255 - 10 * 5
    if (fullMapFrames == 16) {
      EXPECT_EQ(Pixel(400, 300), 0u);
    }
  }
  actionKeys.fullMap = 0;
  for (int i = 0; i < 17; ++i) {
    kit::ClearScreen(nullptr);
    DrawHud(1);
    frames.push_back(fullMapFrames);
  }
  std::vector<int> expected;
  for (int i = 1; i <= 16; ++i) expected.push_back(i);
  for (int i = 0; i < 4; ++i) expected.push_back(16);
  for (int i = 15; i >= 0; --i) expected.push_back(i);
  expected.push_back(0);
  EXPECT_EQ(frames, expected);
  EXPECT_EQ(Pixel(400, 300), kWhite);  // radar again: the centre mark at full strength

  // While AREA OVER stands the clip stays on the radar and hides the centre mark.
  playerX = 1000.0;
  kit::ClearScreen(nullptr);
  DrawHud(0);
  EXPECT_EQ(outOfAreaBlink, 1);
  EXPECT_EQ(Pixel(400, 300), 0u);
  playerX = 5000.0;
  kit::ClearScreen(nullptr);
  DrawHud(0);
  EXPECT_EQ(Pixel(400, 300), kWhite);
}

TEST_F(Radar, FullMapContents) {
  mapChipImages[0] = testutil::SolidImage(32, 32, kRed);
  mapChipImages[1] = testutil::SolidImage(32, 32, kBlue);
  // The map origin is world (2000, 2000) at scale 33, so x 8000 maps to 375 + 6000 / 33 = 375 +
  // 181.
  Place(0, 8000, 8000, 0, 2);             // map (375 + 181, 55 + 181)
  Place(1, 2000, 11000, 1, 0);            // map (375, 55 + 272)
  Place(2, 11000, 2000, 1, 0).alive = 2;  // only units alive exactly 1
  DrawFullMap(375, 55);
  EXPECT_EQ(mapBlinkCounter, 1);
  // Camera box around (375 + 3000 / 33, 55 + 3000 / 33) = (465.9, 145.9), 12 each way.
  EXPECT_EQ(Pixel(465, 145), 0x9B7D5Au);
  EXPECT_EQ(Pixel(453, 133), kWhite);  // corner ticks
  EXPECT_EQ(Pixel(455, 133), kWhite);
  EXPECT_EQ(Pixel(456, 133), 0x9B7D5Au);
  EXPECT_EQ(Pixel(476, 156), kWhite);
  EXPECT_EQ(Pixel(452, 133), 0u);
  EXPECT_GT(Pixel(556, 236) >> 16, 230u);  // alpha 255 - 8
  EXPECT_GT(Pixel(380, 327) & 0xFF, 230u);
  EXPECT_EQ(Pixel(375 + 272, 55), 0u);
  // Column 366 is left of the map's edge at 375, so the left part of the unit 1 mark is cut off.
  EXPECT_EQ(Pixel(366, 327), 0u);  // clipped to the map

  kit::ClearScreen(nullptr);
  // Heavy shake hides the corner ticks and the unit marks but not the camera box.
  screenShake = 10;
  DrawFullMap(375, 55);
  EXPECT_EQ(Pixel(465, 145), 0x9B7D5Au);
  EXPECT_EQ(Pixel(453, 133), 0x9B7D5Au);
  EXPECT_EQ(Pixel(556, 236), 0u);

  // The marks pulse: smaller and opaque late in the 41-frame cycle.
  screenShake = 0;
  mapBlinkCounter = 39;
  kit::ClearScreen(nullptr);
  DrawFullMap(375, 55);
  EXPECT_EQ(Pixel(556, 236), kRed);
  EXPECT_EQ(Pixel(556 + 11, 236), 0u);  // scale 0.6: 9.6 px each way
  // At counter 40 the draw wraps the counter to 0, which gives a cycle of 41 frames, 0 through 40.
  mapBlinkCounter = 40;
  DrawFullMap(375, 55);
  EXPECT_EQ(mapBlinkCounter, 0);
}

TEST_F(Radar, DarkRadarTakesTheSameNumbersWithTheMapOpen) {
  darkness = 8;
  // Both runs seed the generator with 7 and draw the same 30 HUD frames; only the map key differs,
  // held on frames 5..24 in one run. Equal results show that opening the map neither uses extra
  // random draws nor skips any.
  auto run = [&](int mapKey) {
    kit::SeedRandom(7);
    fullMapFrames = 0;
    for (int i = 0; i < 30; ++i) {
      actionKeys.fullMap = static_cast<uint8_t>(i >= 5 && i < 25 ? mapKey : 0);
      DrawHud(i % 6);
    }
    return std::vector<int>{kit::GetRandom(1000000), kit::GetRandom(1000000), radarNoiseX,
                            radarNoiseY};
  };
  std::vector<int> closed = run(0);
  std::vector<int> open = run(1);
  EXPECT_EQ(open, closed);
  darkness = 0;
}

// Runs real stages on the data set through the StageRun fixture.
class HudStage : public testutil::StageRun {};

// Plays stage 1 to frame 300, then runs 60 more frames in darkness 12, with key 57 held for the
// first 40 of them in one run only. The run must match in position, frame, magic and the next two
// random draws.
TEST_F(HudStage, MapKeyInTheDarkDoesNotChangeTheRun) {
  struct State {
    double x, y;
    int frame, magic, r1, r2;
    bool operator==(const State&) const = default;
  };
  auto run = [&](bool holdMap) {
    StartStage(1);
    RunTo(300);
    darkness = 12;
    if (holdMap) kit::headless::KeyDownAt(kit::headless::NextPump(), 57);
    for (int i = 0; i < 40; ++i) Frame();
    if (holdMap) kit::headless::KeyUpAt(kit::headless::NextPump(), 57);
    for (int i = 0; i < 20; ++i) Frame();
    darkness = 0;
    State s{playerX, playerY, stageFrame, magic, 0, 0};
    s.r1 = kit::GetRandom(1000000);
    s.r2 = kit::GetRandom(1000000);
    return s;
  };
  State plain = run(false);
  State withMap = run(true);
  ASSERT_EQ(plain.frame, 360);
  EXPECT_TRUE(withMap == plain) << withMap.r1 << " " << plain.r1;
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Counts pixels in the half-open box [x1, x2) by [y1, y2) that have any bit of mask set.
int CountLit(int x1, int y1, int x2, int y2, uint32_t mask) {
  int n = 0;
  for (int y = y1; y < y2; ++y) {
    for (int x = x1; x < x2; ++x) n += (kit::BackBuffer()[y * 800 + x] & mask) != 0 ? 1 : 0;
  }
  return n;
}

TEST_F(HudStage, ImagesLoadAndTheHudShowsInPlay) {
  StartStage(1);
  for (int image : radarFrames) EXPECT_GT(image, 0);
  for (int image : radarCornerImages) EXPECT_GT(image, 0);
  for (int image : mapChipImages) EXPECT_GT(image, 0);
  for (int image : alertArrowImages) EXPECT_GT(image, 0);
  for (int image : burstImages) EXPECT_GT(image, 0);
  for (const auto& kind : itemFrames) {
    for (int image : kind) EXPECT_GT(image, 0);
  }
  EXPECT_GT(unitBlipImages[0][0], 0);
  EXPECT_GT(unitBlipImages[2][2], 0);
  EXPECT_EQ(unitBlipImages[2][0], 0);  // no cell fills it
  // The radar dot shares its image handle with blip cell [0][4] rather than loading an image of
  // its own.
  EXPECT_EQ(radarDotImage, unitBlipImages[0][4]);
  for (int image : {radarOutsideImage, lockedBlipImage, playerMissileBlipImage,
                    enemyMissileBlipImage, centreMarkImage, gaugeFillImage, shieldBarBackImage,
                    lifeBarBackImage, magicBarBackImage, breakCaptionImage}) {
    EXPECT_GT(image, 0);
  }
  EXPECT_EQ(fullMapScale, 33);
  EXPECT_EQ(mapViewHalfWidth, 12);

  RunTo(320);
  ASSERT_EQ(playActive, 1);
  // The radar box spans 575..675 by 55..155, so more than 1000 of its 10000 pixels must be lit.
  EXPECT_GT(CountLit(575, 55, 675, 155, 0xFFFFFF), 1000);  // the radar
  EXPECT_GT(CountLit(566, 24, 700, 50, 0x00FF00), 20);     // SCORE and its digits
  EXPECT_GT(CountLit(530, 560, 620, 580, 0x00FF00), 10);   // the chip counter
}

}  // namespace
}  // namespace game
