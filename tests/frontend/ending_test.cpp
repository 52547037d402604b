// The ending and the staff roll on the headless kit with the generated data: the pictures each
// pilot sees line by line, the columns of the lines, the white-out after the last line, which
// clicks count, the staff-roll pages to the save question, and the music.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "frame/title_run.h"
#include "frontend/ending.h"
#include "frontend/ending_texts.h"
#include "frontend/settings.h"
#include "kit/cp932.h"
#include "kit/sound.h"
#include "world/stage.h"

namespace game {
namespace {

class Ending : public testutil::TitleRun {
 protected:
  void TearDown() override {
    character = 0;
    bgmVolume = 100;
    TitleRun::TearDown();
  }
  void Enter(int pilot) {
    character = static_cast<uint8_t>(pilot);
    actionKeys = {};
    keyState.fill(0);
    StartEnding();
  }
  // A click seen by the next frame; the button is up again in the frame after it.
  void ClickFrame() {
    LeftClick();
    Frame();
    Frame();
  }
  // Runs frames until the ending's first line is shown (the ending's frame 180).
  void ToFirstLine() {
    Frames(kEndingFirstLineFrame);
    ASSERT_EQ(endingTimer, kEndingFirstLineFrame);
    ASSERT_EQ(endingLinesStarted, 1);
  }
  // Frames of the staff roll up to its first frame: clicks through every line, then the
  // white-out.
  void ToStaffRoll(int pilot) {
    Enter(pilot);
    ToFirstLine();
    for (size_t i = 0; i < EndingDialogue(pilot).size(); ++i) ClickFrame();
    ASSERT_GT(endingWhiteOut, 0);
    while (endingWhiteOut <= kEndingWhiteOutLength) Frame();
    Frame();
    ASSERT_EQ(endingTimer, -1) << "the first staff-roll frame";
  }
  // The brightest red channel in a rectangle of the back buffer.
  static int MaxRed(int x1, int y1, int x2, int y2) {
    int best = 0;
    for (int y = y1; y < y2; ++y) {
      for (int x = x1; x < x2; ++x) best = std::max(best, Red(x, y));
    }
    return best;
  }
};

TEST_F(Ending, EachPilotSeesItsPicturesAtTheFixedLines) {
  struct Case {
    int pilot;
    int first;
    // The picture from each listed line on, up to the next listed line.
    std::vector<std::pair<int, int>> fromLine;
  };
  const Case cases[] = {
      {1, 2, {{0, 2}, {2, 0}, {12, 1}, {25, 2}}},
      {0, 3, {{0, 3}, {5, 4}, {14, 5}, {35, 6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pilot);
    Enter(c.pilot);
    EXPECT_EQ(endingPicture, c.first);
    ToFirstLine();
    const int lines = static_cast<int>(EndingDialogue(c.pilot).size());
    for (int line = 0; line < lines; ++line) {
      if (line > 0) ClickFrame();
      ASSERT_EQ(endingLineCount, line + 1);
      int expected = c.first;
      for (auto [from, picture] : c.fromLine) {
        if (line >= from) expected = picture;
      }
      EXPECT_EQ(endingPicture, expected) << "line " << line;
    }
  }
}

TEST_F(Ending, EvenLinesStandRightAndOddLinesLeftTheNewestBrightest) {
  Enter(0);
  kit::SetBlendMode(0, 0);
  struct Case {
    int lineCount;  // lines shown so far; the newest is lineCount - 1
    int line;
    bool right;
    bool newest;
  };
  const Case cases[] = {{1, 0, true, true},   {2, 0, true, false}, {2, 1, false, true},
                        {3, 1, false, false}, {3, 2, true, true},  {42, 41, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line * 100 + c.lineCount);
    endingLineCount = static_cast<int8_t>(c.lineCount);
    endingColumnSlide = {0, 0};
    kit::ClearScreen(nullptr);
    EXPECT_EQ(DrawEndingDialogueLine(c.line), c.line);
    kit::SetBlendMode(0, 0);
    int right = MaxRed(600, 0, 800, 600);
    int left = MaxRed(0, 0, 200, 600);
    int lit = c.right ? right : left;
    EXPECT_EQ(c.right ? left : right, 0) << "nothing in the other column";
    if (c.newest) {
      EXPECT_GE(lit, 250);
    } else {
      // The older line is drawn at 0.3 of full.
      EXPECT_GT(lit, 40);
      EXPECT_LE(lit, 80);
    }
  }
  // A line past the end of the dialogue, and any line of a pilot without one, draw nothing.
  for (auto [pilot, line] : {std::pair{0, 42}, std::pair{1, 32}, std::pair{2, 0}}) {
    character = static_cast<uint8_t>(pilot);
    kit::ClearScreen(nullptr);
    EXPECT_EQ(DrawEndingDialogueLine(line), -1);
    kit::SetBlendMode(0, 0);
    EXPECT_EQ(MaxRed(0, 0, 800, 600), 0);
  }
}

TEST_F(Ending, TheClickAfterTheLastLineStartsA121FrameWhiteOut) {
  for (int pilot : {1, 0}) {
    SCOPED_TRACE(pilot);
    Enter(pilot);
    ToFirstLine();
    const int lines = static_cast<int>(EndingDialogue(pilot).size());
    for (int i = 1; i < lines; ++i) ClickFrame();
    EXPECT_EQ(endingLineCount, lines);
    EXPECT_EQ(endingWhiteOut, 0) << "the last line is shown, nothing more";
    LeftClick();
    Frame();
    EXPECT_EQ(endingWhiteOut, 1);
    // One step a frame; clicks during the white-out show nothing more.
    for (int f = 2; f <= 121; ++f) {
      if (f % 7 == 0) LeftClick();
      Frame();
      ASSERT_EQ(endingWhiteOut, f);
      ASSERT_EQ(endingLineCount, lines + 1);
      ASSERT_EQ(scene, 10);
    }
    // At its end the screen is white, and the next frame is the staff roll's first.
    EXPECT_GE(Red(400, 300), 250);
    EXPECT_GT(endingTimer, 0);
    Frame();
    EXPECT_EQ(endingTimer, -1);
    EXPECT_EQ(staffRollPage, 0);
  }
}

TEST_F(Ending, APilotWithoutADialogueWhitesOutAtTheFirstLine) {
  Enter(2);
  EXPECT_EQ(endingPicture, 3);
  Frames(kEndingFirstLineFrame - 1);
  EXPECT_EQ(endingWhiteOut, 0);
  Frame();
  EXPECT_EQ(endingWhiteOut, 1);
}

TEST_F(Ending, ClicksBeforeTheFirstLineDoNothing) {
  Enter(1);
  for (int f = 1; f < kEndingFirstLineFrame; ++f) {
    if (f % 3 == 1) LeftClick();
    Frame();
    ASSERT_EQ(endingLinesStarted, 0);
  }
  Frame();
  EXPECT_EQ(endingLinesStarted, 1);
  EXPECT_EQ(endingLineCount, 1);
  EXPECT_EQ(endingColumnLine[0], 0);
  // From here each click shows one line.
  ClickFrame();
  EXPECT_EQ(endingLineCount, 2);
  EXPECT_EQ(endingColumnLine[1], 1);
}

TEST_F(Ending, ASecondEndingLooksLikeTheFirst) {
  // The screen 150 frames into an ending (the fade-in is over, the first line not yet shown).
  auto screenAt150 = [&] {
    Frames(150);
    const uint32_t* b = kit::BackBuffer();
    // Above the frame-rate meter.
    return std::vector<uint32_t>(b, b + 800 * 580);
  };
  Enter(0);
  std::vector<uint32_t> first = screenAt150();
  // An ending left in the middle of its dialogue, as a later ending finds it.
  Enter(1);
  ToFirstLine();
  for (int i = 0; i < 20; ++i) ClickFrame();
  ASSERT_EQ(endingLineCount, 21);
  Enter(0);
  EXPECT_TRUE(screenAt150() == first);
  // Line 0 stands faintly on the right until it is shown.
  EXPECT_LE(MaxRed(690, 40, 790, 580), 90);
  Frames(kEndingFirstLineFrame - 150 + 20);
  EXPECT_GE(MaxRed(690, 40, 790, 580), 250);
}

TEST_F(Ending, TheStaffRollTurnsAPageEvery300FramesAndEndsAtTheSaveQuestion) {
  ToStaffRoll(1);
  // The staff roll's frame i: the intro ends at frame 180 with page 1, page p starts at frame
  // 180 + 300 (p - 1), the fade to black from page 7 ends at frame 2100.
  int i = 1;
  auto runTo = [&](int frame) {
    while (i < frame) {
      Frame();
      ++i;
      ASSERT_EQ(scene, 10) << "frame " << i;
    }
  };
  runTo(179);
  EXPECT_EQ(staffRollPage, 0);
  runTo(180);
  EXPECT_EQ(staffRollPage, 1);
  for (int page = 2; page <= 7; ++page) {
    runTo(180 + 300 * (page - 1) - 1);
    EXPECT_EQ(staffRollPage, page - 1);
    runTo(180 + 300 * (page - 1));
    EXPECT_EQ(staffRollPage, page);
  }
  EXPECT_EQ(staffRollFinalFade, 1);
  runTo(2099);
  EXPECT_EQ(staffRollFinalFade, 120);
  Frame();
  EXPECT_EQ(scene, 133);
  EXPECT_EQ(fadeMode, 2);
  EXPECT_EQ(nextScene, 130);
  // The save question takes over on the title side.
  Frames(5);
  EXPECT_EQ(scene, 133);
}

TEST_F(Ending, AClickSkipsAStaffRollPageOnlyAfterItsFirst20Frames) {
  ToStaffRoll(0);
  Frames(179);
  ASSERT_EQ(staffRollPage, 1);
  ASSERT_EQ(staffRollFrame, 0);
  // Page 1 counts 0..300: a click seen while the count is 20 or less does nothing.
  while (staffRollFrame <= 20) {
    int before = staffRollFrame;
    LeftClick();
    Frame();
    ASSERT_EQ(staffRollFrame, before + 1);
    Frame();
  }
  EXPECT_EQ(staffRollPage, 1);
  LeftClick();
  Frame();
  EXPECT_EQ(staffRollFrame, 300);
  EXPECT_EQ(staffRollPage, 2);
  Frame();
  // Page 2 counts 300..600: the first click seen past 320 skips it.
  while (staffRollFrame < 321) Frame();
  EXPECT_EQ(staffRollPage, 2);
  LeftClick();
  Frame();
  EXPECT_EQ(staffRollFrame, 600);
  EXPECT_EQ(staffRollPage, 3);
}

TEST_F(Ending, PagesCrossFadeTheirColumns) {
  ToStaffRoll(1);
  Frames(179 + 300);
  ASSERT_EQ(staffRollPage, 2);
  // Page 2 fades column 0 in over 50 frames; column 1 was off and stays off.
  EXPECT_EQ(staffRollFade[0], 2);
  EXPECT_EQ(staffRollFade[1], 0);
  Frames(60);
  EXPECT_EQ(staffRollFade[0], 50);
  EXPECT_EQ(staffRollFade[1], 0);
  Frames(240);
  ASSERT_EQ(staffRollPage, 3);
  // Column 0, shown in full, fades out 51..99 while column 1 fades in.
  EXPECT_EQ(staffRollFade[0], 52);
  EXPECT_EQ(staffRollFade[1], 2);
  Frames(48);
  EXPECT_EQ(staffRollFade[0], 0);
  EXPECT_EQ(staffRollFade[1], 50);
  LeftClick();
  Frame();
  ASSERT_EQ(staffRollPage, 4);
  EXPECT_EQ(staffRollFade[0], 2);
  EXPECT_EQ(staffRollFade[1], 52);
  Frames(26);
  ASSERT_EQ(staffRollFade[0], 28);
  // Skipped while its column is still fading in, a page fades out from the level it reached.
  LeftClick();
  Frame();
  ASSERT_EQ(staffRollPage, 5);
  EXPECT_EQ(staffRollFade[0], 100 - 28 + 1);
  EXPECT_EQ(staffRollFade[1], 2);
}

TEST_F(Ending, TheMusicStartsAtFrame40UnlessTheMusicVolumeIsZero) {
  for (uint8_t volume : {uint8_t{100}, uint8_t{0}}) {
    SCOPED_TRACE(static_cast<int>(volume));
    bgmVolume = volume;
    Enter(1);
    ASSERT_GT(bgmHandle, 0);
    Frames(kEndingMusicFrame - 1);
    EXPECT_EQ(kit::IsSoundPlaying(bgmHandle), 0);
    Frames(1);
    EXPECT_EQ(kit::IsSoundPlaying(bgmHandle), volume != 0 ? 1 : 0);
    Frames(kEndingTimerLimit);
    EXPECT_EQ(kit::IsSoundPlaying(bgmHandle), volume != 0 ? 1 : 0);
    kit::StopSound(bgmHandle);
  }
}

TEST(EndingDialogue, LinesRowsAndSpeakersAsTheEndingDrawsThem) {
  const std::string_view speakers[] = {"リオン「", "リゼ「", "アカガネ「", "？「"};
  for (int pilot : {0, 1}) {
    SCOPED_TRACE(pilot);
    std::span<const EndingLine> lines = EndingDialogue(pilot);
    ASSERT_EQ(lines.size(), pilot == 0 ? 42u : 32u);
    // Line 0: one narration row in the middle position.
    EXPECT_STREQ(lines[0].rows[0], "");
    EXPECT_STREQ(lines[0].rows[2], "");
    EXPECT_EQ(std::string_view(lines[0].rows[1]).substr(0, 3 * 6), "　　　───");
    int spokenBy[4] = {};
    for (size_t i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE(i);
      for (const char* row : lines[i].rows) {
        ASSERT_NE(row, nullptr);
        // Every character has a CP932 form, and a row fits the column above the panel's end.
        std::string cp932 = kit::Utf8ToCp932(row);
        EXPECT_EQ(kit::Cp932ToUtf8(cp932), row);
        EXPECT_LE(cp932.size(), 52u);
      }
      if (i == 0) continue;
      std::string_view first = lines[i].rows[0];
      int speaker = -1;
      for (int s = 0; s < 4; ++s) {
        if (first.starts_with(speakers[s])) speaker = s;
      }
      ASSERT_GE(speaker, 0) << first;
      ++spokenBy[speaker];
      for (int r = 1; r < 3; ++r) {
        std::string_view row = lines[i].rows[static_cast<size_t>(r)];
        if (!row.empty()) {
          EXPECT_TRUE(row.starts_with("　")) << row;
        }
      }
      // Rows follow one another: no empty row between two written ones.
      EXPECT_FALSE(std::string_view(lines[i].rows[1]).empty() &&
                   !std::string_view(lines[i].rows[2]).empty());
    }
    for (int s = 0; s < 4; ++s) EXPECT_GT(spokenBy[s], 0) << speakers[s];
  }
  EXPECT_TRUE(EndingDialogue(2).empty());
  EXPECT_EQ(std::string_view(duvaEndingDialogue[0].rows[1]), "　　　───数日後");
}

}  // namespace
}  // namespace game
