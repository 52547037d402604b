#include "frontend/high_score_screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "frame/headless_fixture.h"
#include "frame/temp_dir.h"
#include "frontend/high_scores.h"
#include "kit/graphics.h"
#include "kit/raster.h"
#include "player/hud_panels.h"

namespace game {
namespace {

uint32_t Pixel(int x, int y) { return kit::BackBuffer()[y * 800 + x] & 0xFFFFFF; }

void Put32(std::vector<unsigned char>& bytes, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i)
    bytes[at + static_cast<size_t>(i)] =
        static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i));
}

// A score file whose NORMAL block holds the given rows (score, packed word, missile word).
void WriteNormalBlock(const std::vector<std::array<int32_t, 3>>& rows) {
  std::vector<unsigned char> bytes(364, 0);
  for (size_t r = 0; r < rows.size(); ++r) {
    Put32(bytes, 124 + 4 * r, rows[r][0]);
    Put32(bytes, 164 + 4 * r, rows[r][1]);
    Put32(bytes, 204 + 4 * r, rows[r][2]);
  }
  testutil::WriteBytes("TVscore.dat", bytes);
}

class HighScoreScreen : public testutil::HeadlessFrame {
 protected:
  void SetUp() override {
    HeadlessFrame::SetUp();
    for (size_t i = 0; i < cardBarImages.size(); ++i)
      cardBarImages[i] = testutil::SolidImage(4, 4, BarColour(i));
  }
  void TearDown() override {
    cardBarImages.fill(-1);
    HeadlessFrame::TearDown();
  }
  static uint32_t BarColour(size_t cell) {
    return kit::MakeColor(40, 80 + 30 * static_cast<int>(cell), 40);
  }
};

TEST_F(HighScoreScreen, DetailsShowTheRowsEquipmentCards) {
  // Duva, main 0, shield 1, missile 1: pilot 1's bits 4 and 5.
  const int32_t duva = (((48 * 100 + 11) * 100 + 23) * 10 + 4) * 10 + 1;
  // Vovizer, main 1, shield 0, missile 0.
  const int32_t vovizer = (((1 * 100 + 2) * 100 + 8) * 10 + 8) * 10 + 0;
  WriteNormalBlock({{9000, duva, 37 + 12 * 10000}, {8000, vovizer, 0}});
  LoadHighScores();
  ASSERT_EQ(highScores[1][0].evaded, 37);
  DrawHighScoreDetails(1, 0, highScores[1][0].stage);
  EXPECT_EQ(Pixel(155, 500), BarColour(0));  // submachine gun card, bar at +55
  EXPECT_EQ(Pixel(310, 500), BarColour(1));  // light machine gun card, bar at +50
  EXPECT_EQ(Pixel(485, 500), BarColour(3));  // single missile card, bar at +65
  kit::ClearScreen(nullptr);
  DrawHighScoreDetails(1, 1, highScores[1][1].stage);
  EXPECT_EQ(Pixel(145, 500), BarColour(0));  // grenade card, bar at +45
  EXPECT_EQ(Pixel(325, 500), BarColour(1));  // heavy machine gun card, bar at +65
  EXPECT_EQ(Pixel(485, 500), BarColour(3));
}

class HighScoreScreenRobust : public HighScoreScreen {};

TEST_F(HighScoreScreenRobust, DamagedRowsShowNoCards) {
  // A negative word and a pilot digit no pilot has.
  WriteNormalBlock({{9000, -5, -1}, {8000, 13020879, 5}, {7000, INT32_MIN, 0}});
  LoadHighScores();
  for (int row = 0; row < 3; ++row) {
    EXPECT_GT(highScores[1][static_cast<size_t>(row)].character, 1) << row;
    kit::ClearScreen(nullptr);
    DrawHighScoreDetails(1, row, highScores[1][static_cast<size_t>(row)].stage);
    DrawHighScorePage(0xFF9B9B, 1, 0);
    for (int y = 496; y < 512; ++y) {
      for (int x = 90; x < 560; ++x) ASSERT_EQ(Pixel(x, y), 0u) << row << " at " << x << "," << y;
    }
  }
  // Out-of-range pages and rows draw nothing and touch nothing.
  DrawHighScoreDetails(3, 0, 0);
  DrawHighScoreDetails(1, 10, 0);
  DrawHighScoreDetails(-1, -1, 0);
}

}  // namespace
}  // namespace game
