// The dialogue panels in a real stage run with the generated data set.
#include <gtest/gtest.h>

#include <vector>

#include "frame/fonts.h"
#include "frame/globals.h"
#include "kit/graphics.h"
#include "kit/raster.h"
#include "stage_fixture.h"
#include "world/messages.h"

namespace game {
namespace {

class MessagesInPlay : public testutil::StageRun {};

TEST_F(MessagesInPlay, Stage1OpensWithThePilotsLinesAndFace) {
  for (int pilot : {0, 1}) {
    SCOPED_TRACE(pilot);
    character = static_cast<uint8_t>(pilot);
    StartStage(1);
    for (int h : portraitLise) EXPECT_GT(h, 0);
    for (int h : portraitLion) EXPECT_GT(h, 0);
    for (int h : portraitAka) EXPECT_GT(h, 0);
    for (int h : portraitMasked) EXPECT_GT(h, 0);
    CreateFontsAndColours();
    RunTo(358);
    EXPECT_EQ(messageSlots[0].fadeStep, 0);
    RunTo(400);
    ASSERT_EQ(stageFrame, 400);
    const MessageSlot& left = messageSlots[0];
    EXPECT_EQ(left.messageId, pilot == 0 ? 4 : 51);
    EXPECT_EQ(left.portrait, pilot == 0 ? portraitLise[1] : portraitLion[3]);
    EXPECT_EQ(left.alpha, 255);
    // The box, drawn over the HUD frame at 200/255 white, and dark text in its right column.
    const uint32_t* bb = kit::BackBuffer();
    auto at = [&](int x, int y) { return bb[y * kit::kScreenWidth + x] & 0xFF; };
    EXPECT_GE(at(16, 555), 0xC0u);
    int dark = 0;
    for (int y = 140; y < 300; ++y) {
      for (int x = 66; x < 86; ++x) dark += at(x, y) < 0x40;
    }
    EXPECT_GT(dark, 20);
    // The opening conversation runs on by itself, a line every 290 frames.
    std::vector<int> shown = {left.messageId};
    for (int f = 401; f < 400 + 3 * 290; ++f) {
      RunTo(f);
      if (left.messageId > 0 && left.messageId != shown.back()) shown.push_back(left.messageId);
    }
    const std::vector<int> opening =
        pilot == 0 ? std::vector<int>{4, 5, 6} : std::vector<int>{51, 52, 53};
    EXPECT_EQ(shown, opening);
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace game
