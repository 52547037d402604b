/*
 * Tests the hit log. PostKillMessage(row, slot) marks one of the indicator rows 0..4, and for a
 * unit slot it pushes a named line into rows 5..8, whose text lives in messageLines[row - 5].
 * FormatTargetMessage writes a unit's name into messageLines[0], and DrawTargetLog ages the rows
 * and empties any that run out. Each test starts from units placed in slots 3..7 and a log reset
 * by InitTargetLog, which clears every row and sets its fixed y. Show builds a log state by hand
 * before a post.
 */
#include "world/hit_log.h"

#include <gtest/gtest.h>

#include <string>

#include "enemies/fighters.h"
#include "enemies/units.h"
#include "frame/fonts.h"
#include "frame/headless_fixture.h"
#include "kit/graphics.h"
#include "kit/random.h"
#include "kit/raster.h"
#include "kit/text.h"
#include "world/stage_scripts.h"

namespace game {
namespace {

// Reads the row's text as a C string, so it ends at the NUL that Show writes after its single
// digit.
std::string Line(int k) { return messageLines[k].data(); }

class HitLog : public testutil::HeadlessFrame {
 protected:
  void SetUp() override {
    HeadlessFrame::SetUp();
    // Clearing the table leaves every slot that is not placed dead, which the "free slot" cases
    // rely on.
    units.fill({});
    // The Names test shows that a nonzero stagePhase4 renames slot 19, so each test starts from
    // phase 0.
    stagePhase4 = 0;
    InitTargetLog();
    Place(3, 2);  // a tank
    Place(4, 0);  // a fighter
    Place(5, 3);
    Place(6, 4);
    Place(7, 22);  // the duel rival
  }
  // A link of -1 means no parent; Names shows that a gun (kind 30) takes its name from its
  // parent's draw kind.
  void Place(int slot, int drawKind, int link = -1, int life = 100) {
    units[slot].alive = 1;
    units[slot].drawKind = static_cast<uint8_t>(drawKind);
    units[slot].link = static_cast<int8_t>(link);
    units[slot].life = static_cast<int16_t>(life);
  }
  // A line of `slot` in row `row` with `timer` frames left.
  void Show(int row, int slot, int timer) {
    // Only valid for rows 5..8 because of the row - 5 index. The text is one digit char, so slot
    // must be 0..9 and RowRules can tell which line moved where.
    targetLog[row].unit = slot;
    targetLog[row].timer = static_cast<uint8_t>(timer);
    targetLog[row].active = 1;
    messageLines[row - 5][0] = static_cast<char>('0' + slot);
    messageLines[row - 5][1] = '\0';
  }
};

TEST_F(HitLog, InitEmptiesRowsAndPlacesThem) {
  targetLog[6] = {3, 0, 50, 1};
  InitTargetLog();
  // Rows 0..4 sit near the bottom of the screen; the line rows 5..8 climb upward in 12-pixel steps
  // from 80.
  const int ys[9] = {530, 538, 546, 554, 546, 80, 68, 56, 44};
  for (int r = 0; r < 9; ++r) {
    EXPECT_EQ(targetLog[r].y, ys[r]) << r;
    EXPECT_EQ(targetLog[r].unit, -1) << r;
    EXPECT_EQ(targetLog[r].active, 0) << r;
    EXPECT_EQ(targetLog[r].timer, 0) << r;
  }
  EXPECT_EQ(Line(0), "UNKNOWN");
}

TEST_F(HitLog, HittingTheSameUnitKeepsOneLine) {
  PostKillMessage(0, 3);
  EXPECT_EQ(targetLog[0].active, 1);
  EXPECT_EQ(targetLog[0].timer, 140);
  EXPECT_EQ(targetLog[1].active, 0);
  EXPECT_EQ(targetLog[5].unit, 3);
  EXPECT_EQ(targetLog[5].timer, 140);
  EXPECT_EQ(Line(0), "TANK  HIT");

  // A hit on a unit whose line is already showing raises a timer below 130 to 130 instead of
  // posting again.
  targetLog[5].timer = 60;
  PostKillMessage(0, 3);
  EXPECT_EQ(targetLog[5].timer, 130);  // refreshed, not re-posted
  EXPECT_EQ(targetLog[6].active, 0);
  // 135 is above 130, so it is neither lowered nor refreshed.
  targetLog[5].timer = 135;
  PostKillMessage(0, 3);
  EXPECT_EQ(targetLog[5].timer, 135);  // still sliding in: left alone
}

TEST_F(HitLog, KillPostsTheDestroyedForm) {
  PostKillMessage(0, 7);
  // The kill on row 1 pushes a fresh line into row 5 and moves the earlier hit line down to row 6.
  PostKillMessage(1, 7);  // a kill always posts, even with a line of its own already showing
  EXPECT_EQ(targetLog[1].active, 1);
  EXPECT_EQ(targetLog[1].timer, 140);
  EXPECT_EQ(targetLog[5].unit, 7);
  EXPECT_EQ(Line(0), "RIDARED  SHOOT DOWN");
  EXPECT_EQ(targetLog[6].unit, 7);
  EXPECT_EQ(Line(1), "RIDARED  HIT");
}

// The log before each post: rows 5..8 show slots 3, 4, 5, 6 (row 8 of slot 6 at 8 frames).
TEST_F(HitLog, RowRules) {
  struct Case {
    const char* name;
    int row;
    int slot;
    bool newLine;
  };
  // Going by these cases, a hit refreshes only the newest row. A line lower down with time left
  // blocks a repeat, but slot 6's line in row 8, at 8 frames, does not, so that hit adds a line.
  const Case cases[] = {
      {"hit on the newest line refreshes", 0, 3, false},
      {"hit on row 6 adds nothing", 0, 4, false},
      {"hit on row 7 adds nothing", 0, 5, false},
      {"hit on row 8 adds a line", 0, 6, true},
      {"hit on a unit without line", 0, 7, true},
      {"kill on row 6", 1, 4, true},
      {"hit on a free slot", 0, 9, false},
      {"hit with no slot", 0, -1, false},
      {"hit on a slot past the table", 0, 500, false},
      {"kill on a slot past the table", 1, 500, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InitTargetLog();
    Show(5, 3, 100);
    Show(6, 4, 90);
    Show(7, 5, 80);
    Show(8, 6, 8);
    // The indicator row is set even when the slot gets no line, as the "no slot" and "past the
    // table" cases show.
    PostKillMessage(c.row, c.slot);
    EXPECT_EQ(targetLog[c.row].active, 1);
    // A new line shifts rows 5..7 down one step along with their texts, and slot 6's old row 8
    // line drops off.
    if (c.newLine) {
      EXPECT_EQ(targetLog[5].unit, c.slot);
      EXPECT_EQ(targetLog[5].timer, 140);
      EXPECT_EQ(targetLog[6].unit, 3);
      EXPECT_EQ(targetLog[6].timer, 100);
      EXPECT_EQ(Line(1), "3");
      EXPECT_EQ(targetLog[7].unit, 4);
      EXPECT_EQ(Line(2), "4");
      EXPECT_EQ(targetLog[8].unit, 5);
      EXPECT_EQ(targetLog[8].timer, 10);  // cut: the oldest line fades out quickly
      EXPECT_EQ(Line(3), "5");
    } else {
      EXPECT_EQ(targetLog[5].unit, 3);
      // Only the slot-3 hit refreshes row 5 (100 becomes 130); every other case leaves it
      // untouched.
      EXPECT_EQ(targetLog[5].timer, c.slot == 3 ? 130 : 100);
      EXPECT_EQ(targetLog[6].unit, 4);
      EXPECT_EQ(targetLog[7].unit, 5);
      EXPECT_EQ(targetLog[8].unit, 6);
      EXPECT_EQ(targetLog[8].timer, 8);
    }
  }
}

TEST_F(HitLog, PushIntoEmptyRowsAndShortTimersKept) {
  Show(5, 3, 7);
  PostKillMessage(0, 4);
  EXPECT_EQ(targetLog[6].unit, 3);
  EXPECT_EQ(targetLog[6].timer, 7);
  // The shift stops at the first empty row, so row 6 gets slot 3 and rows 7 and 8 stay empty.
  EXPECT_EQ(targetLog[7].active, 0);  // an empty row is not pushed along
  EXPECT_EQ(targetLog[8].active, 0);
}

TEST_F(HitLog, IndicatorRowsTwoAndFourExcludeEachOther) {
  PostKillMessage(2, -1);
  EXPECT_EQ(targetLog[2].active, 1);
  PostKillMessage(3, -1);
  PostKillMessage(4, -1);
  EXPECT_EQ(targetLog[4].active, 1);
  EXPECT_EQ(targetLog[4].timer, 140);
  EXPECT_EQ(targetLog[2].active, 0);
  EXPECT_EQ(targetLog[2].timer, 0);
  EXPECT_EQ(targetLog[3].active, 1);
  // Raising row 2 turns it back on and clears row 4 again, so the two rows never show together.
  RaiseTargetLogRow(2);
  EXPECT_EQ(targetLog[4].active, 0);
  EXPECT_EQ(targetLog[2].active, 1);
  EXPECT_EQ(targetLog[5].active, 0);  // no slot, no line
}

TEST_F(HitLog, Names) {
  Place(10, 72);      // frigate core
  Place(11, 64);      // Man O'War core
  Place(12, 30, 10);  // a gun on the frigate
  Place(13, 30, 11);  // a gun on the Man O'War
  Place(14, 30);      // no parent
  Place(15, 30, 3);   // parent of another kind
  // The name for kind 80 depends on life: 5601 gives BLACK DRAGON, 5600 gives METAL SULFIDE and
  // 5350 gives SILVER DRAGON, per the cases below.
  Place(16, 80, -1, 5601);
  Place(17, 80, -1, 5600);
  Place(18, 80, -1, 5350);
  Place(19, 90);
  Place(20, 92);
  // A link that points past the unit table falls back to UNKNOWN, as does a slot of -1 or 70.
  Place(21, 30, 100);  // a link past the table
  struct Case {
    int slot;
    const char* hit;
    const char* kill;
  };
  const Case cases[] = {
      {3, "TANK  HIT", "TANK  DESTROY"},
      {4, "WISP  HIT", "WISP  DESTROY"},
      {5, "WISP  HIT", "WISP  DESTROY"},
      {6, "WISP  HIT", "WISP  DESTROY"},
      {7, "RIDARED  HIT", "RIDARED  SHOOT DOWN"},
      {10, "FRIGATE CORE  HIT", "FRIGATE CORE  DESTROY"},
      {11, "MAN O'WAR CORE  HIT", "MAN O'WAR CORE  DESTROY"},
      {12, "FRIGATE  HIT", "FRIGATE  DESTROY"},
      {13, "MAN O'WAR  HIT", "MAN O'WAR  DESTROY"},
      {14, "UNKNOWN", "UNKNOWN"},
      {15, "UNKNOWN", "UNKNOWN"},
      {16, "BLACK DRAGON", "BLACK DRAGON"},
      {17, "METAL SULFIDE", "METAL SULFIDE"},
      {18, "SILVER DRAGON", "SILVER DRAGON"},
      {19, "A COCOON LIKE", "A COCOON LIKE"},
      {20, "TALLOW BROOK", "TALLOW BROOK"},
      {21, "UNKNOWN", "UNKNOWN"},
      {-1, "UNKNOWN", "UNKNOWN"},
      {70, "UNKNOWN", "UNKNOWN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    FormatTargetMessage(c.slot, 0);
    EXPECT_EQ(Line(0), c.hit);
    FormatTargetMessage(c.slot, 1);
    EXPECT_EQ(Line(0), c.kill);
  }
  stagePhase4 = 2;
  FormatTargetMessage(19, 0);
  EXPECT_EQ(Line(0), "BLACK DRAGON (SLEEPING)");
}

TEST_F(HitLog, RedRivalIsGuessedAtRandom) {
  Place(8, 21);
  const char* guesses[3] = {"?PORMORPHED  HIT", "?HUMANOID  HIT", "?UNSEEN ENTITY  HIT"};
  // The generator is seeded and the expected draws recorded, then reseeded so each
  // FormatTargetMessage call uses the same draw. Each draw indexes one of the three guesses.
  kit::SeedRandom(1234);
  int expected[12];
  for (int& e : expected) e = kit::GetRandom(2);
  kit::SeedRandom(1234);
  bool changed = false;
  for (int i = 0; i < 12; ++i) {
    FormatTargetMessage(8, i % 2);  // kills read the same guesses
    EXPECT_EQ(Line(0), guesses[expected[i]]) << i;
    if (i > 0 && expected[i] != expected[i - 1]) changed = true;
  }
  // This guards against a guess that never varies across the twelve calls.
  EXPECT_TRUE(changed);
}

TEST_F(HitLog, LineShowsFor140FramesThenEmpties) {
  PostKillMessage(0, 3);
  // 139 draws take the timer from 140 to 1. The next draw empties the row, resets unit to -1 and
  // sets the text back to UNKNOWN.
  for (int i = 0; i < 139; ++i) DrawTargetLog();
  EXPECT_EQ(targetLog[5].active, 1);
  EXPECT_EQ(targetLog[5].timer, 1);
  EXPECT_EQ(targetLog[0].timer, 140);  // the hit indicator is not aged by the draw
  DrawTargetLog();
  EXPECT_EQ(targetLog[5].active, 0);
  EXPECT_EQ(targetLog[5].unit, -1);
  EXPECT_EQ(Line(0), "UNKNOWN");
}

TEST_F(HitLog, OldestLineGoesWithinTenFramesAndBarsLast140) {
  Show(5, 3, 120);
  Show(6, 4, 120);
  Show(7, 5, 120);
  PostKillMessage(1, 6);
  PostKillMessage(3, -1);
  // The kill pushed slot 5's line into row 8 and cut it to 10 frames.
  ASSERT_EQ(targetLog[8].timer, 10);
  for (int i = 0; i < 10; ++i) DrawTargetLog();
  EXPECT_EQ(targetLog[8].active, 0);
  EXPECT_EQ(targetLog[7].active, 1);
  // Indicator row 3 ages with the draws (140 becomes 130), unlike row 0 in the test above.
  EXPECT_EQ(targetLog[3].timer, 130);
  for (int i = 0; i < 130; ++i) DrawTargetLog();
  EXPECT_EQ(targetLog[3].active, 0);
  EXPECT_EQ(targetLog[3].unit, -1);
}

// The topmost row holding red pixels right of the text's x (or -1), and the brightest red seen.
int TopRedRow(int* red) {
  // The back buffer is 800 pixels wide; red sits in bits 16..23. Only x 120..399 and y 0..199 are
  // scanned.
  const uint32_t* buffer = kit::BackBuffer();
  int top = -1;
  *red = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 120; x < 400; ++x) {
      const int r = static_cast<int>((buffer[y * 800 + x] >> 16) & 0xFF);
      if (r == 0) continue;
      if (top < 0) top = y;
      if (r > *red) *red = r;
    }
  return top;
}

TEST_F(HitLog, LinesFadeAndSlide) {
  // A created font is needed so the line actually draws pixels into the back buffer.
  fontLarge = kit::CreateFontHandle("HGPｺﾞｼｯｸE", 20, 4);
  ASSERT_GE(fontLarge, 0);
  std::snprintf(messageLines[0].data(), 40, "%s", "TANK  HIT");
  auto drawAt = [&](int timer, int* red) {
    kit::ClearScreen(nullptr);
    Show(5, 3, timer);
    std::snprintf(messageLines[0].data(), 40, "%s", "TANK  HIT");
    DrawTargetLog();
    return TopRedRow(red);
  };
  int red = 0;
  // At 60 frames the line is settled: full red at its resting row, which the other timers are
  // measured against.
  const int steady = drawAt(60, &red);
  ASSERT_GE(steady, 0);
  EXPECT_EQ(red, 255);
  const int in = drawAt(135, &red);
  EXPECT_EQ(in, steady + 5);  // slides in from lower down
  EXPECT_GT(red, 0);
  EXPECT_LT(red, 255);
  const int out = drawAt(4, &red);
  EXPECT_EQ(out, steady - 6);  // rises as it fades
  EXPECT_LT(red, 255);
  EXPECT_EQ(drawAt(140, &red), -1);  // the first frame is drawn at alpha 0
}

class HitLogRobust : public HitLog {};

// Rows outside 0..8 are ignored, so none of these posts activates anything.
TEST_F(HitLogRobust, OddRowsAndStuckTimers) {
  PostKillMessage(-1, -1);
  PostKillMessage(9, -1);
  PostKillMessage(1000, -7);
  for (const TargetLog& row : targetLog) EXPECT_EQ(row.active, 0);
  // An active row with no frames left is emptied, not wrapped round to 255.
  targetLog[6] = {3, 68, 0, 1};
  // Indicator row 3 follows the same rule: an active row at 0 frames is emptied.
  targetLog[3] = {-1, 554, 0, 1};
  DrawTargetLog();
  EXPECT_EQ(targetLog[6].active, 0);
  EXPECT_EQ(targetLog[6].timer, 0);
  EXPECT_EQ(targetLog[3].active, 0);
  EXPECT_EQ(targetLog[3].timer, 0);
}

}  // namespace
}  // namespace game
