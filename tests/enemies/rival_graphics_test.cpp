/*
 * Checks that the rival sprite sheets load as fixed-size cells and that the active image sets
 * follow whichever rival was set up. SizeCode packs an image's width and height into one number,
 * so a 90x90 cell reads 90090. Drawn draws one image at the corner of a cleared back buffer and
 * copies out its 90x90 pixels. MirroredRows flips such a tile left to right. Together they let
 * spin frames be compared pixel for pixel against flipped copies of other frames.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "enemies/rival.h"
#include "enemies/shield_bearers.h"
#include "enemies/units.h"
#include "kit/graphics.h"
#include "kit/raster.h"
#include "world/stage_fixture.h"

namespace game {
namespace {

using RivalGraphics = testutil::StageRun;

// width x 1000 + height.
int SizeCode(int image) {
  int w = 0;
  int h = 0;
  kit::GetImageSize(image, &w, &h);
  // A 150x120 booster tile gives 150 × 1000 + 120 = 150120.
  return w * 1000 + h;
}

// The 90x90 pixels of an image drawn at the top-left corner of a cleared back buffer.
std::vector<uint32_t> Drawn(int image) {
  kit::ClearScreen(nullptr);
  kit::DrawImage(0, 0, image, 0);
  std::vector<uint32_t> out;
  const uint32_t* back = kit::BackBuffer();
  for (int y = 0; y < 90; ++y) {
    // Back-buffer rows are 800 pixels apart, so pixel (x, y) is at y * 800 + x.
    for (int x = 0; x < 90; ++x) out.push_back(back[y * 800 + x]);
  }
  return out;
}

std::vector<uint32_t> MirroredRows(const std::vector<uint32_t>& tile) {
  std::vector<uint32_t> out(tile.size());
  for (int y = 0; y < 90; ++y) {
    for (int x = 0; x < 90; ++x)
      out[static_cast<size_t>(y * 90 + x)] = tile[static_cast<size_t>(y * 90 + 89 - x)];
  }
  return out;
}

TEST_F(RivalGraphics, SheetsLoadInTheirCellsAndTheSpinUsesMirroredTiles) {
  LoadRivalGraphics();
  // Every stand and dash image must be a single 90x90 cell.
  for (const auto* set : {&maskStandImages, &maskDashImages, &redStandImages, &redDashImages}) {
    for (int image : *set) EXPECT_EQ(SizeCode(image), 90090);
  }
  for (const auto* set : {&maskSpinImages, &redSpinImages}) {
    for (int image : *set) EXPECT_EQ(SizeCode(image), 90090);
    // Frame 2 is frame 0 flipped in place, frame 5 is frame 3 flipped.
    EXPECT_EQ(Drawn((*set)[2]), MirroredRows(Drawn((*set)[0])));
    EXPECT_EQ(Drawn((*set)[5]), MirroredRows(Drawn((*set)[3])));
    EXPECT_NE(Drawn((*set)[0]), Drawn((*set)[1]));
  }
  for (int image : rivalBoosterImages) EXPECT_EQ(SizeCode(image), 150120);
  // Booster tiles played 0, 5, 5, 4, 4, 1, 2, 3, 7, 7, 6, 6.
  EXPECT_EQ(rivalBoosterImages[1], rivalBoosterImages[2]);
  EXPECT_EQ(rivalBoosterImages[3], rivalBoosterImages[4]);
  EXPECT_EQ(rivalBoosterImages[8], rivalBoosterImages[9]);
  EXPECT_EQ(rivalBoosterImages[10], rivalBoosterImages[11]);
  EXPECT_NE(rivalBoosterImages[0], rivalBoosterImages[5]);

  // A set-up makes its set the active one, and the rival draws from it.
  SetupRedRival();
  EXPECT_EQ(rivalSlowImages, redStandImages);
  EXPECT_EQ(rivalSpinImages, redSpinImages);
  SetupMaskRival(10, 10);
  EXPECT_EQ(rivalFastImages, maskDashImages);
  Unit& u = units[0];
  u.kindParam = rivalFastImages[0];
  u.screenX = 400;
  u.screenY = 300;
  shieldStates[0].pursuitDelay = 100;
  shieldStates[0].effectAlpha = 110;
  kit::ClearScreen(nullptr);
  DrawRival(0);
  const uint32_t* back = kit::BackBuffer();
  int lit = 0;
  // The window spans 50 pixels around screenX 400 and screenY 300 in each direction. Only the
  // colour bits are tested, so a drawn rival shows as more than 100 non-black pixels.
  for (int y = 250; y < 350; ++y) {
    for (int x = 350; x < 450; ++x) lit += (back[y * 800 + x] & 0xFFFFFF) != 0 ? 1 : 0;
  }
  EXPECT_GT(lit, 100);
}

}  // namespace
}  // namespace game
