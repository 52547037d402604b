/*
 * Loads stage 7 through the StageRun fixture and checks the dragon's graphics: the size and drawn
 * content of each part image, the pairs of parts that share one image, and how many back-buffer
 * pixels the assembled dragon lights. Width and Height read sizes through kit::GetImageSize.
 * LitPixels counts the non-black pixels after a clear and a draw, so each check clears the screen
 * before it draws.
 */
#include <cstdint>

#include <gtest/gtest.h>

#include "enemies/dragon.h"
#include "enemies/units.h"
#include "kit/graphics.h"
#include "kit/raster.h"
#include "world/stage_fixture.h"

namespace game {
namespace {

using DragonGraphics = testutil::StageRun;

int Width(int image) {
  // The outputs start at 0, so the result is 0 if GetImageSize writes nothing.
  int w = 0;
  int h = 0;
  kit::GetImageSize(image, &w, &h);
  return w;
}
int Height(int image) {
  int w = 0;
  int h = 0;
  kit::GetImageSize(image, &w, &h);
  return h;
}

// Back-buffer pixels that are not black.
int LitPixels() {
  const uint32_t* back = kit::BackBuffer();
  int n = 0;
  // Only the low 24 colour bits are tested, so alpha alone never counts; the loop assumes an 800 x
  // 600 back buffer.
  for (int i = 0; i < 800 * 600; ++i) n += (back[i] & 0xFFFFFFu) != 0 ? 1 : 0;
  return n;
}

TEST_F(DragonGraphics, EveryPieceIsCutFromItsPicture) {
  StartStage(7);
  // Parts 0 to 13 each have their own 200 px wide image.
  for (size_t i = 0; i < 14; ++i) {
    SCOPED_TRACE(i);
    int image = dragonPartGraphics[i].image;
    ASSERT_NE(image, -1);
    EXPECT_EQ(Width(image), 200);
    EXPECT_GT(Height(image), 0);
    // The window holds the piece, not empty margin.
    kit::ClearScreen(nullptr);
    // After a clear, every lit pixel comes from this image, so more than 200 shows the cut holds
    // real content.
    kit::DrawImage(0, 0, image, 1);
    EXPECT_GT(LitPixels(), 200);
  }
  // Parts 14 and 15 share one 550 x 450 image, and parts 16 and 17 share one 350 x 300 image.
  EXPECT_EQ(dragonPartGraphics[14].image, dragonPartGraphics[15].image);
  EXPECT_EQ(Width(dragonPartGraphics[14].image), 550);
  EXPECT_EQ(Height(dragonPartGraphics[14].image), 450);
  EXPECT_EQ(dragonPartGraphics[16].image, dragonPartGraphics[17].image);
  EXPECT_EQ(Width(dragonPartGraphics[16].image), 350);
  EXPECT_EQ(Height(dragonPartGraphics[16].image), 300);
  EXPECT_EQ(Width(dragonWingArmorImage), 570);
  EXPECT_EQ(Height(dragonWingArmorImage), 300);
  for (int glow : dragonGlowImages) EXPECT_EQ(Width(glow), 60);
  EXPECT_NE(dragonMembraneImage, -1);
  EXPECT_EQ(dragonPartGraphics[6].cutOffset, 700);
  EXPECT_EQ(dragonPartGraphics[13].length, 0);
}

TEST_F(DragonGraphics, TheAnchorDrawsTheWholeDragon) {
  StartStage(7);
  SpawnDragon(400, 100);
  // Lay the chain out from the leader, then place every part on the screen.
  for (int slot = 2; slot <= 21; ++slot) UpdateDragonPart(slot);
  SetUnitsScreenPos(0, 0);
  for (int slot = 2; slot <= 21; ++slot) units[static_cast<size_t>(slot)].visible = 1;
  kit::ClearScreen(nullptr);
  // One call paints every part, not just the part in the slot it is given.
  DrawDragon(0, 0, 0);
  int whole = LitPixels();
  EXPECT_GT(whole, 20000);
  // The body alone (wings and roots gone) paints less.
  for (int slot = 17; slot <= 20; ++slot) units[static_cast<size_t>(slot)].alive = 0;
  kit::ClearScreen(nullptr);
  DrawDragon(0, 0, 0);
  int body = LitPixels();
  EXPECT_GT(body, 2000);
  EXPECT_LT(body, whole);
}

}  // namespace
}  // namespace game
