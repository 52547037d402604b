#include "world/messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "enemies/enemy_missiles.h"
#include "enemies/fighters.h"
#include "enemies/units.h"
#include "frame/fonts.h"
#include "frame/globals.h"
#include "frame/headless_fixture.h"
#include "frame/input.h"
#include "frontend/replay_playback.h"
#include "kit/cp932.h"
#include "kit/headless.h"
#include "kit/input.h"
#include "kit/random.h"
#include "kit/raster.h"
#include "kit/system.h"
#include "player/shield_units.h"
#include "world/events.h"
#include "world/message_script.h"
#include "world/stage.h"
#include "world/stage_scripts.h"
#include "world/vitals.h"

namespace game {
namespace {

enum class Face { None, S1, S2, S3, S4, S5, S6, N1, N2, N3, N4, N5, A1, A2, A3, A4, A5, M1, M2 };

// Stand-in face handles, one per face, so a line's face can be told from its handle.
int Handle(Face f) { return f == Face::None ? 0 : 1000 + static_cast<int>(f); }

struct Line {
  int id;
  int panel;  // 0 left, 1 right, 11 right for 44 frames
  Face face;
  int noise;
};

struct Chain {
  const char* name;
  int pilot;  // 0 Vovizer, 1 Duva, -1 both
  std::vector<Line> lines;
};

// The conversations as the story gives them: every line's follow-up is the next line of its row.
// clang-format off
const std::vector<Chain> kChains = {
    {"stage 1 opening (Vovizer)", 0, {{4, 0, Face::S2, 0}, {5, 0, Face::S1, 0}, {6, 0, Face::S3, 0}}},
    {"stage 1 opening (Duva)", 1, {{51, 0, Face::N4, 0}, {52, 0, Face::N2, 0}, {53, 0, Face::N4, 0}}},
    {"stage 1, first enemy missile (Vovizer)", 0, {{7, 1, Face::N5, 0}, {8, 0, Face::S3, 0}}},
    {"stage 1, first enemy missile (Duva)", 1, {{54, 1, Face::S3, 0}, {55, 0, Face::N4, 0}}},
    {"event 1 (Vovizer)", 0, {{9, 0, Face::S1, 0}, {10, 0, Face::S2, 0}}},
    {"event 1 (Duva)", 1, {{56, 0, Face::N4, 0}, {57, 0, Face::N4, 0}}},
    {"stage 1 clear (Vovizer)", 0, {{11, 0, Face::S3, 0}, {12, 0, Face::S2, 0}}},
    {"stage 1 clear (Duva)", 1, {{58, 0, Face::N1, 0}, {59, 0, Face::N4, 0}}},
    {"stage 2 opening (Vovizer)", 0, {{15, 0, Face::S4, 0}, {16, 0, Face::S1, 0}, {17, 0, Face::S1, 0}}},
    {"stage 2 opening (Duva)", 1, {{60, 0, Face::N4, 0}, {61, 0, Face::N2, 0}, {62, 0, Face::N2, 0}}},
    {"event 2 (Vovizer)", 0, {{18, 0, Face::S4, 0}, {19, 0, Face::S2, 0}, {20, 0, Face::S4, 0}, {21, 0, Face::S5, 0}}},
    {"event 2 (Duva)", 1, {{63, 0, Face::N2, 0}, {64, 0, Face::N1, 0}, {65, 0, Face::N3, 0}, {66, 0, Face::N5, 0}}},
    {"end of event 2 (Vovizer)", 0, {{22, 0, Face::S5, 0}, {23, 1, Face::N5, 1}, {24, 0, Face::S6, 0}}},
    {"end of event 2 (Duva)", 1, {{67, 0, Face::N5, 0}, {68, 1, Face::S4, 1}, {69, 0, Face::N5, 0}}},
    {"stage 2 clear, `stagePhase2` 0 (Vovizer)", 0, {{25, 1, Face::N5, 1}, {26, 0, Face::S4, 0}, {27, 0, Face::S5, 0}}},
    {"stage 2 clear, `stagePhase2` 0 (Duva)", 1, {{70, 1, Face::S4, 1}, {71, 0, Face::N4, 0}, {72, 0, Face::N2, 0}}},
    {"stage 2 clear, `stagePhase2` set (Vovizer)", 0, {{28, 0, Face::S4, 0}, {29, 0, Face::S3, 0}, {30, 0, Face::S4, 0}}},
    {"stage 2 clear, `stagePhase2` set (Duva)", 1, {{73, 0, Face::N4, 0}, {74, 0, Face::N2, 0}, {75, 0, Face::N2, 0}}},
    {"stage 2, rival below 11000 life (Vovizer)", 0, {{31, 0, Face::S4, 0}, {32, 0, Face::S5, 0}}},
    {"stage 2, rival below 11000 life (Duva)", 1, {{79, 0, Face::N2, 0}, {80, 0, Face::N5, 0}}},
    {"stage 2, first bash on the masked rival (Vovizer)", 0, {{33, 1, Face::M2, 0}, {34, 0, Face::S5, 0}}},
    {"stage 2, first bash on the masked rival (Duva)", 1, {{77, 1, Face::M2, 0}, {78, 0, Face::N2, 0}}},
    {"event 21 (both)", -1, {{200, 1, Face::M2, 0}, {201, 1, Face::M1, 0}}},
    {"stage 3 opening (Vovizer)", 0, {{35, 0, Face::S1, 0}, {36, 0, Face::S2, 0}}},
    {"stage 3 opening (Duva)", 1, {{81, 0, Face::N2, 0}, {82, 0, Face::N2, 0}}},
    {"stage 3, second Man O'War (Vovizer)", 0, {{300, 0, Face::S1, 0}, {301, 0, Face::S3, 0}}},
    {"stage 3, second Man O'War (Duva)", 1, {{305, 0, Face::N2, 0}, {306, 0, Face::N4, 0}}},
    {"stage 3 clear (Vovizer)", 0, {{37, 0, Face::S2, 0}, {38, 0, Face::S1, 0}, {39, 0, Face::S4, 0}}},
    {"stage 3 clear (Duva)", 1, {{83, 0, Face::N4, 0}, {84, 0, Face::N2, 0}, {85, 0, Face::N4, 0}}},
    {"stage 4 opening (Vovizer)", 0, {{40, 0, Face::S2, 0}, {41, 0, Face::S1, 0}, {42, 0, Face::S4, 0}}},
    {"stage 4 opening (Duva)", 1, {{90, 0, Face::N2, 0}, {91, 0, Face::N4, 0}}},
    {"stage 4, side tunnel (Vovizer)", 0, {{95, 0, Face::S2, 0}, {96, 0, Face::S3, 0}, {97, 0, Face::S2, 0}}},
    {"stage 4, side tunnel (Duva)", 1, {{92, 0, Face::N1, 0}, {93, 0, Face::N2, 0}}},
    {"stage 4 clear (Vovizer)", 0, {{44, 0, Face::S2, 0}, {45, 0, Face::S3, 0}}},
    {"stage 4 clear (Duva)", 1, {{90, 0, Face::N2, 0}, {91, 0, Face::N4, 0}}},
    {"stage 5, tick 60 (Vovizer)", 0, {{310, 0, Face::S5, 0}, {311, 0, Face::S1, 0}}},
    {"stage 5, tick 60 (Duva)", 1, {{315, 0, Face::N5, 0}, {316, 0, Face::N2, 0}}},
    {"event 5 (Vovizer)", 0, {{460, 0, Face::S4, 0}, {461, 0, Face::S1, 0}, {462, 1, Face::None, 0}, {463, 0, Face::S1, 0}, {464, 1, Face::S3, 0}, {465, 0, Face::S4, 0}, {466, 1, Face::None, 0}, {467, 1, Face::None, 0}, {468, 0, Face::S6, 0}, {469, 1, Face::None, 0}, {470, 1, Face::None, 0}, {471, 1, Face::None, 0}, {472, 0, Face::S5, 0}, {473, 1, Face::None, 0}, {474, 1, Face::A4, 0}, {455, 0, Face::S2, 0}, {475, 0, Face::S1, 0}, {476, 1, Face::A2, 0}, {477, 1, Face::A1, 0}, {478, 0, Face::S4, 0}, {479, 1, Face::A2, 0}, {480, 0, Face::S1, 0}, {481, 1, Face::A2, 0}, {482, 1, Face::A1, 0}, {483, 0, Face::S4, 0}, {484, 1, Face::A2, 0}, {450, 0, Face::S5, 0}, {451, 0, Face::S2, 0}, {485, 1, Face::A1, 0}, {486, 0, Face::S3, 0}, {487, 1, Face::A1, 0}, {488, 0, Face::S1, 0}, {489, 1, Face::A5, 0}, {490, 0, Face::S6, 0}, {491, 1, Face::A1, 0}, {492, 1, Face::A2, 0}, {493, 0, Face::S4, 0}, {494, 1, Face::A2, 0}, {495, 1, Face::A1, 0}, {496, 1, Face::A2, 0}, {497, 0, Face::S5, 0}, {498, 1, Face::A2, 0}, {499, 1, Face::A2, 0}, {500, 0, Face::S5, 0}, {501, 1, Face::N2, 1}, {502, 1, Face::N5, 1}, {503, 0, Face::S1, 0}}},
    {"event 5 (Duva)", 1, {{350, 0, Face::N2, 0}, {351, 0, Face::N1, 0}, {354, 1, Face::None, 0}, {355, 0, Face::N2, 0}, {356, 1, Face::S3, 0}, {352, 0, Face::N1, 0}, {353, 1, Face::S4, 0}, {357, 1, Face::S2, 0}, {358, 0, Face::N5, 0}, {359, 1, Face::None, 0}, {360, 1, Face::None, 0}, {361, 0, Face::N1, 0}, {362, 0, Face::N2, 0}, {363, 0, Face::N5, 0}, {364, 1, Face::None, 0}, {365, 1, Face::None, 0}, {366, 0, Face::N1, 0}, {367, 1, Face::None, 0}, {368, 1, Face::A4, 0}, {369, 0, Face::N4, 0}, {370, 1, Face::A2, 0}, {371, 1, Face::A1, 0}, {372, 1, Face::A2, 0}, {373, 0, Face::N3, 0}, {374, 0, Face::N2, 0}, {375, 1, Face::A1, 0}, {376, 1, Face::A2, 0}, {377, 0, Face::N4, 0}, {378, 0, Face::N2, 0}, {379, 1, Face::A1, 0}, {380, 1, Face::A5, 0}, {381, 0, Face::N2, 0}, {382, 0, Face::N2, 0}, {383, 1, Face::A2, 0}, {384, 1, Face::A2, 0}, {385, 0, Face::N2, 0}, {386, 1, Face::A2, 0}, {387, 1, Face::A1, 0}, {388, 1, Face::A2, 0}, {389, 0, Face::N5, 0}, {390, 1, Face::A2, 0}, {391, 1, Face::A2, 0}, {392, 0, Face::N5, 0}, {393, 1, Face::S1, 1}, {394, 1, Face::S3, 1}, {395, 0, Face::N5, 0}}},
    {"stage 5, step 83 (Vovizer)", 0, {{441, 0, Face::S1, 0}, {443, 1, Face::A1, 0}}},
    {"stage 5, step 83 (Duva)", 1, {{440, 0, Face::N1, 0}, {443, 1, Face::A1, 0}}},
    {"stage 5, cocoon lost (Vovizer)", 0, {{445, 0, Face::S5, 0}}},
    {"stage 5, cocoon lost (Duva)", 1, {{444, 0, Face::N5, 0}}},
    {"event 51 (Vovizer)", 0, {{505, 1, Face::A1, 0}, {506, 0, Face::S6, 0}}},
    {"event 51 (Duva)", 1, {{507, 1, Face::A1, 0}, {508, 0, Face::N4, 0}}},
    {"stage 5 clear (Vovizer)", 0, {{510, 1, Face::A2, 0}, {511, 0, Face::S6, 0}, {513, 1, Face::A1, 0}, {514, 1, Face::A2, 0}, {515, 0, Face::S5, 0}, {517, 1, Face::N5, 1}, {518, 0, Face::S1, 0}}},
    {"stage 5 clear (Duva)", 1, {{510, 1, Face::A2, 0}, {512, 0, Face::N5, 0}, {513, 1, Face::A1, 0}, {514, 1, Face::A2, 0}, {516, 0, Face::N1, 0}, {521, 0, Face::N4, 0}, {519, 1, Face::S5, 1}, {520, 0, Face::N4, 0}}},
    {"stage 6 opening (Vovizer)", 0, {{700, 0, Face::S1, 0}, {701, 0, Face::S5, 0}}},
    {"stage 6 opening (Duva)", 1, {{705, 0, Face::N2, 0}, {706, 0, Face::N1, 0}}},
    {"event 6 (Vovizer)", 0, {{710, 0, Face::S1, 0}, {711, 0, Face::S1, 0}, {717, 1, Face::A1, 0}, {718, 0, Face::S1, 1}, {720, 1, Face::A2, 0}, {721, 1, Face::A1, 0}, {693, 1, Face::A1, 0}, {722, 1, Face::A2, 0}, {723, 1, Face::A1, 0}, {724, 0, Face::S1, 1}, {726, 1, Face::A2, 0}, {727, 0, Face::S3, 1}, {729, 1, Face::A3, 0}, {730, 1, Face::A4, 0}, {731, 11, Face::A3, 0}, {732, 11, Face::A1, 0}, {733, 11, Face::A2, 0}, {734, 11, Face::A5, 0}, {735, 11, Face::A2, 0}, {736, 11, Face::A1, 0}, {737, 0, Face::S5, 1}, {739, 0, Face::S1, 1}, {740, 0, Face::S3, 1}, {745, 1, Face::A2, 0}, {746, 1, Face::A4, 0}, {690, 0, Face::S5, 1}, {750, 0, Face::S5, 1}, {747, 1, Face::A2, 0}, {691, 1, Face::A1, 0}, {749, 1, Face::A3, 0}}},
    {"event 6 (Duva)", 1, {{714, 0, Face::N2, 0}, {715, 0, Face::N3, 0}, {717, 1, Face::A1, 0}, {719, 0, Face::N2, 1}, {720, 1, Face::A2, 0}, {721, 1, Face::A1, 0}, {693, 1, Face::A1, 0}, {722, 1, Face::A2, 0}, {723, 1, Face::A1, 0}, {725, 0, Face::N2, 1}, {726, 1, Face::A2, 0}, {728, 0, Face::N2, 1}, {729, 1, Face::A3, 0}, {730, 1, Face::A4, 0}, {731, 11, Face::A3, 0}, {732, 11, Face::A1, 0}, {733, 11, Face::A2, 0}, {734, 11, Face::A5, 0}, {735, 11, Face::A2, 0}, {736, 11, Face::A1, 0}, {738, 0, Face::N4, 1}, {741, 0, Face::N2, 1}, {742, 0, Face::N5, 1}, {745, 1, Face::A2, 0}, {746, 1, Face::A4, 0}, {690, 0, Face::S5, 1}, {750, 0, Face::S5, 1}, {748, 0, Face::N4, 1}, {747, 1, Face::A2, 0}, {691, 1, Face::A1, 0}, {749, 1, Face::A3, 0}}},
    {"stage 6 clear (Vovizer)", 0, {{755, 1, Face::A5, 0}, {756, 0, Face::S1, 0}, {758, 1, Face::A1, 0}, {759, 1, Face::A2, 0}, {760, 0, Face::S5, 0}}},
    {"stage 6 clear (Duva)", 1, {{755, 1, Face::A5, 0}, {757, 0, Face::N3, 0}, {758, 1, Face::A1, 0}, {759, 1, Face::A2, 0}, {761, 0, Face::N4, 0}}},
    {"stage 7 opening (Vovizer)", 0, {{780, 0, Face::S1, 0}, {781, 1, Face::N5, 1}, {782, 0, Face::S5, 0}, {783, 1, Face::N4, 1}}},
    {"stage 7 opening (Duva)", 1, {{785, 0, Face::N5, 0}, {786, 1, Face::S2, 1}, {787, 0, Face::N5, 0}, {788, 1, Face::S1, 1}}},
    {"stage 7, rival reached (Vovizer)", 0, {{790, 1, Face::A1, 0}, {791, 1, Face::A5, 0}, {792, 1, Face::A1, 0}, {793, 1, Face::A2, 0}, {794, 0, Face::S4, 0}, {805, 1, Face::A1, 0}, {806, 1, Face::A2, 0}, {807, 0, Face::S1, 0}, {809, 1, Face::A1, 0}, {810, 1, Face::A3, 0}, {811, 1, Face::A1, 0}, {812, 1, Face::A3, 0}, {830, 1, Face::A3, 1}, {813, 0, Face::S1, 0}, {815, 0, Face::S3, 0}}},
    {"stage 7, rival reached (Duva)", 1, {{790, 1, Face::A1, 0}, {791, 1, Face::A5, 0}, {792, 1, Face::A1, 0}, {793, 1, Face::A2, 0}, {795, 0, Face::N1, 0}, {805, 1, Face::A1, 0}, {806, 1, Face::A2, 0}, {808, 0, Face::N3, 0}, {809, 1, Face::A1, 0}, {810, 1, Face::A3, 0}, {811, 1, Face::A1, 0}, {812, 1, Face::A3, 0}, {830, 1, Face::A3, 1}, {814, 0, Face::N4, 0}, {816, 0, Face::N5, 0}}},
    {"stage 7, rival destroyed (both)", -1, {{796, 1, Face::A5, 1}}},
    {"stage 7, dragon escaped (Vovizer)", 0, {{801, 0, Face::S5, 0}}},
    {"stage 7, dragon escaped (Duva)", 1, {{802, 0, Face::N5, 0}}},
};
// clang-format on

class Messages : public testutil::HeadlessFrame {
 protected:
  void SetUp() override {
    HeadlessFrame::SetUp();
    for (int i = 0; i < 6; ++i) portraitLise[i] = Handle(static_cast<Face>(1 + i));
    for (int i = 0; i < 5; ++i) portraitLion[i] = Handle(static_cast<Face>(7 + i));
    for (int i = 0; i < 5; ++i) portraitAka[i] = Handle(static_cast<Face>(12 + i));
    for (int i = 0; i < 2; ++i) portraitMasked[i] = Handle(static_cast<Face>(17 + i));
    character = 0;
    gameOverTimer = 0;
    deathTimer = 0;
    demoPlaying = 0;
    eventRequest = 0;
    eventId = 0;
    eventBgmLevel = 100;
    eventZoomMode = 0;
    cutscenePhase = 0;
    stagePhase2 = 0;
    units.fill({});
    ResetMessageSlots();
  }
  void TearDown() override {
    eventRequest = 0;
    eventId = 0;
    HeadlessFrame::TearDown();
  }
  static void Run(int frames) {
    for (int i = 0; i < frames; ++i) UpdateMessageSlots();
  }
};

// ---------------------------------------------------------------- the script as data

TEST(MessageScriptData, HoldsExactlyTheNumberedLines) {
  std::set<int> expected;
  const std::vector<std::pair<int, int>> ranges = {
      {1, 12},    {15, 42},   {44, 45},   {51, 75},   {77, 85},   {90, 93},   {95, 97},
      {200, 201}, {300, 301}, {305, 306}, {310, 311}, {315, 316}, {350, 395}, {440, 441},
      {443, 445}, {450, 451}, {455, 455}, {460, 503}, {505, 508}, {510, 521}, {690, 691},
      {693, 693}, {700, 701}, {705, 706}, {710, 711}, {714, 715}, {717, 742}, {745, 750},
      {755, 761}, {780, 783}, {785, 788}, {790, 796}, {801, 802}, {805, 816}, {830, 830}};
  for (auto [a, b] : ranges) {
    for (int id = a; id <= b; ++id) expected.insert(id);
  }
  ASSERT_EQ(expected.size(), 287u);
  std::set<int> entries, texts;
  for (const ScriptEntry& e : MessageScriptEntries()) entries.insert(e.id);
  for (const ScriptText& t : MessageScriptTexts()) texts.insert(t.id);
  EXPECT_EQ(entries, expected);
  EXPECT_EQ(texts, expected);
  for (int id : {0, 13, 14, 43, 76, 94, 199, 504, 831, -1}) {
    EXPECT_EQ(FindScriptEntry(id), nullptr) << id;
    EXPECT_EQ(FindScriptText(id), nullptr) << id;
  }
  for (int id : expected) {
    ASSERT_NE(FindScriptEntry(id), nullptr) << id;
    EXPECT_EQ(FindScriptText(id)->id, id);
  }
}

TEST(MessageScriptData, EveryTextFitsItsLines) {
  int emptySecond = 0;
  for (const ScriptText& t : MessageScriptTexts()) {
    SCOPED_TRACE(t.id);
    for (const char* line : {t.line1, t.line2}) {
      std::string cp932;
      ASSERT_TRUE(kit::Utf8ToCp932(line, cp932)) << line;  // every character has a CP932 form
      EXPECT_LE(cp932.size(), 40u) << line;
      EXPECT_LT(std::string(line).size(), static_cast<size_t>(kMessageLineBytes));
      EXPECT_EQ(std::string(line).find('\n'), std::string::npos);
    }
    const bool silent = t.id == 17 || t.id == 62 || t.id == 359 || t.id == 466;
    EXPECT_EQ(std::string(t.line1).empty(), silent);
    if (silent) {
      EXPECT_STREQ(t.line2, "");
    }
    emptySecond += std::string(t.line2).empty();
  }
  EXPECT_EQ(emptySecond, 58);
  const struct {
    int id;
    const char* line1;
    const char* line2;
  } given[] = {{1, "ステージ情報の異常", "これはバグ報告メッセージです"},
               {2, "あ", ""},
               {3, "てすと", ""},
               {7, "ミサイル！", ""},
               {31, "・・・ん？", "レーダーの外から？"}};
  for (const auto& g : given) {
    EXPECT_STREQ(FindScriptText(g.id)->line1, g.line1);
    EXPECT_STREQ(FindScriptText(g.id)->line2, g.line2);
  }
}

TEST_F(Messages, EveryConversationRunsAsTheStoryGivesIt) {
  std::set<int> seen;
  for (const Chain& chain : kChains) {
    for (int pilot : {0, 1}) {
      if (chain.pilot >= 0 && chain.pilot != pilot) continue;
      character = static_cast<uint8_t>(pilot);
      SCOPED_TRACE(std::string(chain.name) + " pilot " + std::to_string(pilot));
      for (size_t k = 0; k < chain.lines.size(); ++k) {
        const Line& line = chain.lines[k];
        SCOPED_TRACE(line.id);
        seen.insert(line.id);
        ResetMessageSlots();
        ASSERT_EQ(LoadScriptMessage(line.id), line.panel);
        const MessageSlot& slot = messageSlots[line.panel == 0 ? 0 : 1];
        const MessageSlot& other = messageSlots[line.panel == 0 ? 1 : 0];
        EXPECT_EQ(slot.portrait, Handle(line.face));
        EXPECT_EQ(slot.noise, line.noise);
        const int next = k + 1 < chain.lines.size() ? chain.lines[k + 1].id : -1;
        EXPECT_EQ(slot.followUpId, next);
        EXPECT_STREQ(slot.line1.data(), FindScriptText(line.id)->line1);
        EXPECT_STREQ(slot.line2.data(), FindScriptText(line.id)->line2);
        // Loading writes one panel and shows nothing yet.
        EXPECT_EQ(slot.duration, 0);
        EXPECT_EQ(slot.fadeStep, 0);
        EXPECT_EQ(other.followUpId, -1);
        EXPECT_EQ(other.portrait, 0);
      }
      eventRequest = 0;
    }
  }
  EXPECT_EQ(seen.size(), 284u);  // all but the three lines no conversation uses
}

TEST_F(Messages, LoneLinesEndAtOnceAndKeepTheirPanels) {
  const struct {
    int id, panel;
    Face face;
  } lone[] = {{1, 0, Face::S1}, {2, 0, Face::S1}, {3, 1, Face::S3}};
  for (const auto& l : lone) {
    ResetMessageSlots();
    EXPECT_EQ(LoadScriptMessage(l.id), l.panel);
    EXPECT_EQ(messageSlots[l.panel].portrait, Handle(l.face));
    EXPECT_EQ(messageSlots[l.panel].followUpId, -1);
  }
}

TEST_F(Messages, FullLinesAreCopiedWhole) {
  // A line of 20 full-width characters is 40 bytes in Shift-JIS but 60 in UTF-8.
  const ScriptText* longest = nullptr;
  for (const ScriptText& t : MessageScriptTexts()) {
    if (longest == nullptr || std::string(t.line2).size() > std::string(longest->line2).size())
      longest = &t;
  }
  ASSERT_EQ(kit::Cp932Length(longest->line2), 40u);
  ASSERT_EQ(std::string(longest->line2).size(), 60u);
  character = 1;
  QueueMessage(longest->id, 290);
  const MessageSlot& slot = messageSlots[FindScriptEntry(longest->id)->panel == 0 ? 0 : 1];
  EXPECT_STREQ(slot.line2.data(), longest->line2);
  EXPECT_STREQ(slot.line1.data(), longest->line1);
}

// ---------------------------------------------------------------- panel timing

TEST_F(Messages, ALineFadesInShowsAndFadesOut) {
  QueueMessage(6, 40);  // the last line of the stage-1 opening: no follow-up
  const MessageSlot& s = messageSlots[0];
  EXPECT_EQ(s.fadeStep, 1);
  EXPECT_EQ(s.alpha, 0);
  EXPECT_EQ(s.messageId, 6);
  EXPECT_EQ(s.duration, 40);
  Run(9);
  EXPECT_EQ(s.fadeStep, 10);
  Run(12);
  EXPECT_EQ(s.alpha, 252);
  Run(1);
  EXPECT_EQ(s.alpha, 255);  // full after 22 frames
  Run(40 - 22 - 1);
  EXPECT_EQ(s.duration, 1);
  EXPECT_EQ(s.fadeStep, 10);
  // The duration runs out: the box fades out over 9 frames, still drawn, then closes.
  int fading = 0;
  std::vector<int> steps;
  while (s.fadeStep != 0 && fading < 20) {
    Run(1);
    ++fading;
    steps.push_back(s.fadeStep);
    if (s.fadeStep != 0) {
      EXPECT_EQ(s.duration, 1);
    }
  }
  EXPECT_EQ(fading, 9);
  EXPECT_EQ(steps, (std::vector<int>{8, 7, 6, 5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(s.duration, 0);
  EXPECT_EQ(s.messageId, -1);
  EXPECT_EQ(s.portrait, 0);
  EXPECT_STREQ(s.line1.data(), "このメッセージはエラーです");
  EXPECT_STREQ(s.line2.data(), "通常、表示されることはありません");
}

TEST_F(Messages, AFollowUpOnTheSamePanelReplacesTheTextsTenFramesBeforeTheEnd) {
  QueueMessage(4, 290);
  Run(279);
  EXPECT_EQ(messageSlots[0].messageId, 4);
  EXPECT_EQ(messageSlots[0].duration, 11);
  Run(1);
  const MessageSlot& s = messageSlots[0];
  EXPECT_EQ(s.messageId, 5);
  EXPECT_EQ(s.duration, 290);
  EXPECT_EQ(s.alpha, 0);
  EXPECT_EQ(s.fadeStep, 11);  // the box stays; the step is held at 10 again next frame
  EXPECT_STREQ(s.line1.data(), FindScriptText(5)->line1);
  EXPECT_EQ(s.portrait, Handle(Face::S1));
  Run(1);
  EXPECT_EQ(s.fadeStep, 10);
  EXPECT_EQ(s.alpha, 12);
  Run(289);
  EXPECT_EQ(s.messageId, 6);
  EXPECT_EQ(messageSlots[1].fadeStep, 0);
}

TEST_F(Messages, AFollowUpOnTheOtherPanelOverlapsTheFirstLine) {
  QueueMessage(7, 290);  // right panel; its follow-up 8 is on the left
  EXPECT_EQ(messageSlots[1].messageId, 7);
  EXPECT_EQ(messageSlots[0].fadeStep, 0);
  int both = 0, frames = 0;
  while ((messageSlots[0].fadeStep != 0 || messageSlots[1].fadeStep != 0) && frames < 1000) {
    Run(1);
    ++frames;
    if (frames == 280) {
      EXPECT_EQ(messageSlots[0].messageId, 8);
      EXPECT_EQ(messageSlots[0].duration, 290);
    }
    both += messageSlots[0].duration != 0 && messageSlots[1].duration != 0;
  }
  // Both open for the first line's last 10 frames and the 8 frames of its fade; the ninth closes
  // it.
  EXPECT_EQ(both, 10 + 8);
  EXPECT_EQ(frames, 280 + 290 + 8);
}

TEST_F(Messages, FollowUpsLastLongerDuringEventsAndShorterInTheDemo) {
  const struct {
    int request, demo, duration;
  } cases[] = {{0, 0, 290}, {0, 1, 290}, {1, 0, 3600}, {1, 1, 130}};
  for (const auto& c : cases) {
    ResetMessageSlots();
    eventRequest = static_cast<uint8_t>(c.request);
    demoPlaying = static_cast<uint8_t>(c.demo);
    QueueMessage(9, 20);
    Run(10);
    EXPECT_EQ(messageSlots[0].messageId, 10);
    EXPECT_EQ(messageSlots[0].duration, c.duration) << c.request << c.demo;
  }
  // In the demo an event conversation runs on by itself, 130 frames a line.
  ResetMessageSlots();
  eventRequest = 1;
  demoPlaying = 1;
  QueueEventMessage(1);
  EXPECT_EQ(messageSlots[0].duration, 130);
  Run(120);
  EXPECT_EQ(messageSlots[0].messageId, 10);
}

TEST_F(Messages, ShortLinesKeepTheirFortyFourFrames) {
  QueueMessage(731, 3600);
  EXPECT_EQ(messageSlots[1].duration, 44);
  EXPECT_EQ(messageSlots[1].messageId, 731);
  eventRequest = 1;
  Run(34);
  EXPECT_EQ(messageSlots[1].messageId, 732);
  EXPECT_EQ(messageSlots[1].duration, 44);
  // An id the script does not know changes nothing.
  const MessageSlot before = messageSlots[1];
  EXPECT_EQ(LoadScriptMessage(13), -1);
  QueueMessage(13, 290);
  QueueMessage(-5, 290);
  EXPECT_EQ(messageSlots[1].messageId, before.messageId);
  EXPECT_EQ(messageSlots[1].duration, before.duration);
  EXPECT_EQ(messageSlots[0].fadeStep, 0);
}

// ---------------------------------------------------------------- triggers

TEST_F(Messages, TriggersQueueThePilotsLines) {
  struct Case {
    const char* name;
    void (*trigger)();
    int vovizer, duva, duration;
  };
  static int arg = 0;
  const Case cases[] = {
      {"intro 1", [] { QueueStageIntroMessage(1); }, 4, 51, 290},
      {"intro 2", [] { QueueStageIntroMessage(2); }, 15, 60, 290},
      {"intro 3", [] { QueueStageIntroMessage(3); }, 35, 81, 290},
      {"intro 4", [] { QueueStageIntroMessage(4); }, 40, 90, 290},
      {"intro 6", [] { QueueStageIntroMessage(6); }, 700, 705, 290},
      {"intro 7", [] { QueueStageIntroMessage(7); }, 780, 785, 290},
      {"clear 1", [] { QueueStageClearMessage(1); }, 11, 58, 290},
      {"clear 2", [] { QueueStageClearMessage(2); }, 25, 70, 290},
      {"clear 2 beaten",
       [] {
         stagePhase2 = 1;
         QueueStageClearMessage(2);
       },
       28, 73, 290},
      {"clear 3", [] { QueueStageClearMessage(3); }, 37, 83, 290},
      {"clear 4", [] { QueueStageClearMessage(4); }, 44, 90, 290},
      {"clear 5", [] { QueueStageClearMessage(5); }, 510, 510, 290},
      {"clear 6", [] { QueueStageClearMessage(6); }, 755, 755, 290},
      {"event 1", [] { QueueEventMessage(1); }, 9, 56, 3600},
      {"event 2", [] { QueueEventMessage(2); }, 18, 63, 3600},
      {"event 5", [] { QueueEventMessage(5); }, 460, 350, 3600},
      {"event 6", [] { QueueEventMessage(6); }, 710, 714, 3600},
      {"event 21", [] { QueueEventMessage(21); }, 200, 200, 3600},
      {"event 51", [] { QueueEventMessage(51); }, 505, 507, 3600},
      {"event 9", [] { QueueEventMessage(9); }, 1, 1, 3600},
      {"first bash", QueueRivalFirstBashMessage, 33, 77, 290},
      {"outside radar", QueueOutsideRadarMessage, 31, 79, 290},
      {"more ships", QueueMoreShipsMessage, 300, 305, 290},
      {"side tunnel", QueueSideTunnelMessage, 95, 92, 290},
      {"surprise", QueueSurpriseMessage, 310, 315, 290},
      {"defence lost", QueueDefenceLostMessage, 445, 444, 300},
      {"lift warning", QueueLiftWarningMessage, 441, 440, 290},
      {"caught up", QueueCaughtUpMessage, 790, 790, 290},
      {"boss shock", QueueBossShockMessage, 796, 796, 290},
      {"altitude", QueueAltitudeLimitMessage, 801, 802, 300},
      {"character", [] { QueueCharacterMessage(290, 22, 67); }, 22, 67, 290},
  };
  (void)arg;
  for (const Case& c : cases) {
    for (int pilot : {0, 1}) {
      SCOPED_TRACE(std::string(c.name) + " pilot " + std::to_string(pilot));
      ResetMessageSlots();
      stagePhase2 = 0;
      character = static_cast<uint8_t>(pilot);
      c.trigger();
      const int id = pilot == 0 ? c.vovizer : c.duva;
      const int panel = FindScriptEntry(id)->panel == 0 ? 0 : 1;
      EXPECT_EQ(messageSlots[panel].messageId, id);
      EXPECT_EQ(messageSlots[panel].duration, c.duration);
      EXPECT_EQ(messageSlots[panel].fadeStep, 1);
      EXPECT_EQ(messageSlots[1 - panel].fadeStep, 0);
      eventRequest = 0;
    }
  }
}

TEST_F(Messages, StagesWithoutALineStaySilent) {
  for (int pilot : {0, 1}) {
    character = static_cast<uint8_t>(pilot);
    QueueStageIntroMessage(5);
    QueueStageClearMessage(7);
    EXPECT_EQ(messageSlots[0].fadeStep + messageSlots[1].fadeStep, 0);
    EXPECT_EQ(messageSlots[0].messageId, -1);
  }
  // Outside 1..7 line 1 is loaded into the left panel but not shown.
  for (int stage : {0, 8, -3}) {
    ResetMessageSlots();
    QueueStageIntroMessage(stage);
    EXPECT_EQ(messageSlots[0].duration, 0);
    EXPECT_EQ(messageSlots[0].fadeStep, 0);
    EXPECT_EQ(messageSlots[0].portrait, Handle(Face::S1));
    EXPECT_STREQ(messageSlots[0].line1.data(), "ステージ情報の異常");
    ResetMessageSlots();
    QueueStageClearMessage(stage);
    EXPECT_STREQ(messageSlots[0].line2.data(), "これはバグ報告メッセージです");
    EXPECT_EQ(messageSlots[0].duration, 0);
  }
}

TEST_F(Messages, Stage4ClearForDuvaRepeatsTheOpeningLines) {
  character = 1;
  QueueStageClearMessage(4);
  EXPECT_EQ(messageSlots[0].messageId, 90);
  Run(280);
  EXPECT_EQ(messageSlots[0].messageId, 91);
  EXPECT_EQ(messageSlots[0].followUpId, -1);
}

TEST_F(Messages, GuardedTriggersStaySilentDuringDeathOrGameOver) {
  void (*const guarded[])() = {[] { QueueStageIntroMessage(1); },
                               [] { QueueStageClearMessage(3); },
                               [] { QueueEventMessage(5); },
                               QueueRivalFirstBashMessage,
                               QueueOutsideRadarMessage,
                               QueueMoreShipsMessage,
                               QueueSideTunnelMessage,
                               QueueSurpriseMessage,
                               QueueLiftWarningMessage,
                               QueueCaughtUpMessage,
                               QueueBossShockMessage,
                               [] { QueueCharacterMessage(290, 22, 67); },
                               [] { QueueCharacterMessageLong(9, 56); }};
  for (int which : {0, 1}) {
    gameOverTimer = static_cast<int16_t>(which == 0 ? 5 : 0);
    deathTimer = which == 1 ? 5 : 0;
    for (auto trigger : guarded) {
      trigger();
      EXPECT_EQ(messageSlots[0].fadeStep + messageSlots[1].fadeStep, 0);
      EXPECT_EQ(messageSlots[0].messageId + messageSlots[1].messageId, -2);
    }
    EXPECT_EQ(eventBgmLevel, 100);  // no line ran its side effect either
    // The two losses speak whatever happens.
    QueueDefenceLostMessage();
    EXPECT_EQ(messageSlots[0].messageId, 445);
    ResetMessageSlots();
    QueueAltitudeLimitMessage();
    EXPECT_EQ(messageSlots[0].messageId, 801);
    ResetMessageSlots();
  }
}

// ---------------------------------------------------------------- side effects

TEST_F(Messages, SideEffectsRunWhenALineIsQueued) {
  QueueMessage(17, 290);
  EXPECT_EQ(eventRequest, 1);
  EXPECT_EQ(eventId, 2);

  QueueMessage(19, 3600);
  EXPECT_EQ(eventBgmLevel, 99);
  EXPECT_EQ(eventZoomMode, 0);
  eventBgmLevel = 100;
  QueueMessage(463, 3600);
  EXPECT_EQ(eventBgmLevel, 99);
  EXPECT_EQ(eventZoomMode, -2);

  QueueMessage(20, 3600);
  EXPECT_DOUBLE_EQ(units[0].turnRate, 0.01);

  playActive = 1;
  enemyMissiles[0] = {};
  units[0].x = 1800;
  units[0].y = 1000;
  QueueMessage(21, 3600);
  EXPECT_NE(enemyMissiles[0].active, 0);  // the rival's missile is already flying
  EXPECT_EQ(enemyMissiles[0].sprite, 1);

  QueueMessage(201, 3600);
  EXPECT_EQ(cutscenePhase, 1);
  QueueMessage(464, 3600);
  EXPECT_EQ(cutscenePhase, 2);
  QueueMessage(717, 3600);
  EXPECT_EQ(cutscenePhase, 3);
  QueueMessage(493, 3600);
  EXPECT_EQ(cutscenePhase, 5);
  QueueMessage(496, 3600);
  EXPECT_EQ(cutscenePhase, 6);

  units[1].x = 9300;
  units[1].y = 8500;
  QueueMessage(466, 3600);
  EXPECT_EQ(shieldUnitStates[0], kShieldThrown);
  EXPECT_DOUBLE_EQ(shieldTarget[0].x, 9300);
  EXPECT_DOUBLE_EQ(shieldTarget[0].y, 8500);
}

TEST_F(Messages, AFollowUpRunsItsSideEffectWhenItIsQueued) {
  eventRequest = 1;
  QueueMessage(18, 30);
  Run(19);
  EXPECT_EQ(eventBgmLevel, 100);
  Run(1);  // 10 frames before line 18 ends, line 19 is queued and fades the music
  EXPECT_EQ(messageSlots[0].messageId, 19);
  EXPECT_EQ(eventBgmLevel, 99);
}

// ---------------------------------------------------------------- skipping

TEST_F(Messages, SkipMessagesCutsLinesShortAndReportsIdlePanels) {
  EXPECT_EQ(SkipMessages(), 4);
  actionKeys.leftClick = 1;
  EXPECT_EQ(SkipMessages(), 4);
  EXPECT_EQ(actionKeys.leftClick, 1);  // nothing to cut: the click is not consumed

  QueueMessage(4, 3600);
  actionKeys.leftClick = 0;
  EXPECT_EQ(SkipMessages(), 3);
  EXPECT_EQ(messageSlots[0].duration, 3600);  // no click, no Ctrl: nothing happens
  actionKeys.leftClick = 2;
  SkipMessages();
  EXPECT_EQ(messageSlots[0].duration, 3600);  // a held button is not a fresh click

  actionKeys.leftClick = 1;
  EXPECT_EQ(SkipMessages(), 3);
  EXPECT_EQ(messageSlots[0].duration, 11);
  EXPECT_EQ(actionKeys.leftClick, 2);
  UpdateMessageSlots();  // the next line comes in the same frame
  EXPECT_EQ(messageSlots[0].messageId, 5);

  QueueMessage(8, 3600);  // a left line while the right one shows too
  QueueMessage(7, 3600);
  EXPECT_EQ(SkipMessages(), 2);
  actionKeys.leftClick = 1;
  SkipMessages();
  EXPECT_EQ(messageSlots[0].duration, 11);
  EXPECT_EQ(messageSlots[1].duration, 11);

  // A held left Ctrl cuts every frame.
  ResetMessageSlots();
  actionKeys.leftClick = 0;
  kit::headless::KeyDownAt(kit::headless::NextPump(), 29);
  kit::ProcessWindowMessages();
  QueueMessage(4, 3600);
  SkipMessages();
  EXPECT_EQ(messageSlots[0].duration, 11);
  EXPECT_EQ(actionKeys.leftClick, 2);
  int frames = 0;
  while (messageSlots[0].fadeStep != 0 && frames < 100) {
    SkipMessages();
    UpdateMessageSlots();
    ++frames;
  }
  // Lines 5 and 6 come one frame after another; the last one then runs out its 11 frames and
  // fades (8 frames shown, the ninth closes it).
  EXPECT_EQ(frames, 2 + 11 + 8);
  EXPECT_EQ(SkipMessages(), 4);
}

// ---------------------------------------------------------------- drawing

TEST_F(Messages, PanelsDrawTheirBoxFaceAndStatic) {
  CreateFontsAndColours();
  const int face = testutil::SolidImage(180, 180, 0x3060C0);
  portraitLise[1] = face;  // S2, line 4's face
  kit::ClearScreen(nullptr);
  QueueMessage(4, 290);
  Run(30);
  DrawMessagePanels();
  const uint32_t* bb = kit::BackBuffer();
  auto at = [&](int x, int y) { return bb[y * kit::kScreenWidth + x] & 0xFFFFFF; };
  EXPECT_EQ(at(20, 130), kit::MakeColor(200, 200, 200) & 0xFFFFFF);  // white box at 200/255
  EXPECT_EQ(at(59, 74), 0x3060C0u);  // the face centred above the box
  EXPECT_EQ(at(700, 300), 0u);       // the right panel is closed
  EXPECT_EQ(at(14, 119 - 95), 0u);   // nothing above the face
  // The texts stand in two columns, black on the box.
  int dark1 = 0, dark2 = 0;
  for (int y = 140; y < 400; ++y) {
    for (int x = 66; x < 86; ++x) dark1 += at(x, y) < 0x404040;
    for (int x = 32; x < 52; ++x) dark2 += at(x, y) < 0x404040;
  }
  EXPECT_GT(dark1, 20);
  EXPECT_GT(dark2, 20);

  // Static over a face takes three random draws a frame.
  ResetMessageSlots();
  QueueMessage(23, 290);  // the right panel, with static
  Run(30);
  kit::SeedRandom(7);
  DrawMessagePanels();
  const int after = kit::GetRandom(1000000);
  kit::SeedRandom(7);
  kit::GetRandom(100);
  kit::GetRandom(90);
  kit::GetRandom(90);
  EXPECT_EQ(after, kit::GetRandom(1000000));
}

TEST_F(Messages, FacesLoadFromTheDataSetAndEmptyThePanels) {
  QueueMessage(4, 290);
  LoadFacePortraits();  // no data here: every face stays -1
  for (int h : portraitLise) EXPECT_EQ(h, -1);
  for (int h : portraitMasked) EXPECT_EQ(h, -1);
  EXPECT_EQ(messageSlots[0].fadeStep, 0);
  EXPECT_EQ(messageSlots[0].messageId, -1);
}

}  // namespace
}  // namespace game
