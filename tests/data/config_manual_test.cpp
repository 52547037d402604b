// The configuration screen's key help with the data set's manual pictures: the pictures are drawn
// where the screen puts them (centred at (200, 200), the melee one at (100, 300)) and leave the
// help text's lines clear, so every line reads on the help panel's shade as it would without them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/game_session.h"
#include "frame/fonts.h"
#include "frame/globals.h"
#include "frame/input.h"
#include "frontend/config_help_texts.h"
#include "frontend/config_screen.h"
#include "kit/graphics.h"
#include "kit/raster.h"
#include "kit/text.h"

namespace {

namespace fs = std::filesystem;

const fs::path kGameDir = fs::path(ZUVO_BINARY_DIR) / "game";

class ConfigManual : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::is_regular_file(kGameDir / "RES.tvl")) << "build the game_folder target";
    session_.emplace(kGameDir);
    game::CreateFontsAndColours();
    game::scene = 132;
    game::LoadConfigImages();
  }
  void TearDown() override {
    for (int& image : game::manualImages) {
      kit::DeleteImage(image);
      image = -1;
    }
    kit::DeleteImage(game::meleeManualImage);
    game::meleeManualImage = -1;
    session_.reset();
  }

  // The screen after enough frames with the pointer on key row `row` for its help to show.
  static std::vector<uint32_t> HelpScreen(int row) {
    game::screenIntroCounter = 80;  // the title has faded out
    for (int n = 0; n < 12; ++n) {
      game::mouseX = 600;
      game::mouseY = static_cast<int16_t>(80 + 40 * (row - 1) + 12);
      game::actionKeys = {};
      game::keyState.fill(0);
      game::UpdateConfigScreen();
      game::DrawConfigScreen();
    }
    const uint32_t* bb = kit::BackBuffer();
    return {bb, bb + kit::kScreenWidth * kit::kScreenHeight};
  }

  std::optional<datatest::GameSession> session_;
};

TEST_F(ConfigManual, PicturesLeaveTheHelpLinesClear) {
  for (int row = 1; row <= 10; ++row) {
    ASSERT_GT(game::manualImages[static_cast<size_t>(row)], 0) << "row " << row << " picture";
    const std::vector<uint32_t> with = HelpScreen(row);
    ASSERT_EQ(game::configHoveredRow, row);
    ASSERT_EQ(game::keyHelpTimer, 10);
    // The same frame without the row's pictures.
    const int picture = game::manualImages[static_cast<size_t>(row)];
    const int melee = game::meleeManualImage;
    game::manualImages[static_cast<size_t>(row)] = -1;
    game::meleeManualImage = -1;
    const std::vector<uint32_t> without = HelpScreen(row);
    game::manualImages[static_cast<size_t>(row)] = picture;
    game::meleeManualImage = melee;
    ASSERT_NE(with, without) << "row " << row << ": the pictures show";

    // Each line's box: from its pen position, as wide as the line in the help font and as high
    // as the line's step down the panel (the heading steps 24, the body lines 18).
    const game::HelpText& text = game::keyHelpTexts[static_cast<size_t>(row - 1)];
    std::vector<const char*> lines{text.heading};
    for (const char* line : text.lines) {
      if (line == nullptr) break;
      lines.push_back(line);
    }
    int y = 100;
    for (size_t k = 0; k < lines.size(); ++k) {
      const int step = k == 0 ? 24 : 18;
      const int width = kit::GetTextWidthWithFont(lines[k], static_cast<int>(std::strlen(lines[k])),
                                                  game::fontSmall);
      ASSERT_GT(width, 0) << lines[k];
      int covered = 0;
      for (int py = y; py < y + step; ++py) {
        for (int px = 50; px < 50 + width + 2; ++px) {
          const size_t i = static_cast<size_t>(py) * kit::kScreenWidth + static_cast<size_t>(px);
          covered += with[i] != without[i] ? 1 : 0;
        }
      }
      EXPECT_EQ(covered, 0) << "row " << row << ": the pictures cover " << covered
                            << " pixels of \"" << lines[k] << "\"";
      y += step;
    }
  }
}

}  // namespace
