// Line entry fields (the replay title): typing, editing, confirming, the half-width rule, the
// length limit and the buffer of characters typed before the field opened.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kit/backend.h"
#include "kit/headless.h"
#include "kit/input.h"
#include "kit/system.h"
#include "kit/text_input.h"

namespace {

namespace hl = kit::headless;

// These are the game's key codes for Backspace, Enter and Esc, the same numbers the key table
// assigns to those keys.
constexpr int kBackspace = 14;
constexpr int kEnter = 28;
constexpr int kEsc = 1;

// Each test starts on a freshly reset headless backend, so scripted pump numbers count from 1
// again.
class TextEntry : public testing::Test {
 protected:
  void SetUp() override {
    kit::SetBackend(kit::Backend::Headless);
    hl::ResetHeadless();
  }
  static void Pump() { ASSERT_EQ(kit::ProcessWindowMessages(), 0); }
  // The caret counts characters. The check against the byte length only holds for ASCII; the
  // wide-character test reads the caret on its own, where 7 bytes give a caret of 3.
  static std::string Text(int input) {
    std::string text;
    int caret = -1;
    EXPECT_TRUE(kit::GetTextInputContent(input, &text, &caret));
    EXPECT_EQ(caret, static_cast<int>(text.size()));  // ASCII here: characters = bytes
    return text;
  }
};

TEST_F(TextEntry, TypeEditAndConfirmTheReplayTitle) {
  kit::FlushTextInputBuffer();
  // The arguments, as the tests use them: the length limit in characters, whether Esc may cancel,
  // half-width only, and digits only. The state reads 0 while editing, 1 once confirmed and 2 once
  // cancelled.
  int input = kit::CreateTextInput(12, 0, 1, 0);
  ASSERT_GT(input, 0);
  ASSERT_EQ(kit::ActivateTextInput(input), 0);
  // Events are due at pumps 1, 2 and 3, so each Pump applies exactly one of them and the text can
  // be checked after every step.
  hl::TextAt(1, "Stage 3");
  hl::TapKeyAt(2, kBackspace);
  hl::TextAt(3, "4!");
  Pump();
  EXPECT_EQ(Text(input), "Stage 3");
  EXPECT_EQ(kit::GetTextInputState(input), 0);
  Pump();
  EXPECT_EQ(Text(input), "Stage ");
  EXPECT_TRUE(kit::IsKeyDown(kBackspace));  // the keys still read while typing
  Pump();
  EXPECT_EQ(Text(input), "Stage 4!");
  hl::TapKeyAt(hl::NextPump(), kEnter);
  // The text is due one pump after the Enter, and a confirmed field takes nothing more.
  hl::TextAt(hl::NextPump() + 1, "late");
  Pump();
  EXPECT_EQ(kit::GetTextInputState(input), 1);
  Pump();
  EXPECT_EQ(Text(input), "Stage 4!");  // nothing after Enter
  // Filling the buffer with 'x' makes a missing terminator visible; 13 bytes hold the 12
  // characters plus the terminator.
  char buffer[13];
  std::memset(buffer, 'x', sizeof buffer);
  ASSERT_EQ(kit::GetTextInputString(buffer, input), 0);
  EXPECT_STREQ(buffer, "Stage 4!");
  EXPECT_EQ(kit::DeleteTextInput(input), 0);
}

TEST_F(TextEntry, HalfWidthOnlyAndTwelveCharactersAtMost) {
  int input = kit::CreateTextInput(12, 0, 1, 0);
  kit::ActivateTextInput(input);
  hl::TextAt(1,
             "ab\xE6\x97\xA5"
             "c\xC3\xA9\t~");  // 日 and é are not half-width; tab is control
  // "abc~" already holds 4 characters, so only the first 8 digits fit under the limit of 12 and
  // "89XYZ" is dropped.
  hl::TextAt(2, "0123456789XYZ");
  Pump();
  EXPECT_EQ(Text(input), "abc~");
  Pump();
  EXPECT_EQ(Text(input), "abc~01234567");
  char buffer[13];
  kit::GetTextInputString(buffer, input);
  EXPECT_EQ(std::strlen(buffer), 12u);
  // Backspace makes room again.
  hl::TapKeyAt(hl::NextPump(), kBackspace);
  hl::TextAt(hl::NextPump(), "Q");
  Pump();
  EXPECT_EQ(Text(input), "abc~0123456Q");
}

// The limit counts characters, not bytes: the first three characters take 7 bytes and fill the
// field, so the fourth character is dropped.
TEST_F(TextEntry, WideCharactersAndNumbersOnlyFields) {
  int wide = kit::CreateTextInput(3, 0, 0, 0);
  kit::ActivateTextInput(wide);
  hl::TextAt(1,
             "\xE6\x97\xA5\xE6\x9C\xAC"
             "a\xE8\xAA\x9E");  // 日本a語: three fit
  Pump();
  std::string text;
  int caret = 0;
  ASSERT_TRUE(kit::GetTextInputContent(wide, &text, &caret));
  EXPECT_EQ(text,
            "\xE6\x97\xA5\xE6\x9C\xAC"
            "a");
  EXPECT_EQ(caret, 3);
  hl::TapKeyAt(hl::NextPump(), kBackspace);
  hl::TapKeyAt(hl::NextPump() + 1, kBackspace);
  Pump();
  Pump();
  ASSERT_TRUE(kit::GetTextInputContent(wide, &text, &caret));
  // Each Backspace removes a whole UTF-8 character: 'a' first, then the three bytes of the second
  // character.
  EXPECT_EQ(text, "\xE6\x97\xA5");  // a whole character went each time
  EXPECT_EQ(caret, 1);

  // The fourth argument keeps only digits, so "a1-2.3b" leaves "123".
  int digits = kit::CreateTextInput(5, 0, 1, 1);
  kit::ActivateTextInput(digits);
  hl::TextAt(hl::NextPump(), "a1-2.3b");
  Pump();
  EXPECT_EQ(Text(digits), "123");
}

// With the second argument 0, Esc leaves the field editing (state 0); with 1 it cancels (state 2).
TEST_F(TextEntry, EscCancelsOnlyWhereAllowed) {
  int strict = kit::CreateTextInput(12, 0, 1, 0);
  kit::ActivateTextInput(strict);
  hl::TapKeyAt(1, kEsc);
  Pump();
  EXPECT_EQ(kit::GetTextInputState(strict), 0);
  int lenient = kit::CreateTextInput(12, 1, 1, 0);
  kit::ActivateTextInput(lenient);
  hl::TapKeyAt(hl::NextPump(), kEsc);
  Pump();
  EXPECT_EQ(kit::GetTextInputState(lenient), 2);
}

// Text and Enter typed while no field exists are held in a buffer. A field activated later
// receives both and is confirmed at once.
TEST_F(TextEntry, FlushDropsWhatWasTypedBeforeTheFieldOpened) {
  hl::TextAt(1, "menu typing");
  hl::TapKeyAt(1, kEnter);
  Pump();
  Pump();
  // Without a flush the waiting characters reach the field...
  int first = kit::CreateTextInput(12, 0, 1, 0);
  kit::ActivateTextInput(first);
  Pump();
  EXPECT_EQ(Text(first), "menu typing");
  EXPECT_EQ(kit::GetTextInputState(first), 1);
  kit::DeleteTextInput(first);
  // ...with one they are gone.
  hl::TextAt(hl::NextPump(), "stale");
  hl::TapKeyAt(hl::NextPump(), kEnter);
  Pump();
  kit::FlushTextInputBuffer();
  int second = kit::CreateTextInput(12, 0, 1, 0);
  kit::ActivateTextInput(second);
  Pump();
  Pump();
  EXPECT_EQ(Text(second), "");
  EXPECT_EQ(kit::GetTextInputState(second), 0);
}

TEST_F(TextEntry, EnterConfirmsAnEmptyField) {
  int input = kit::CreateTextInput(12, 0, 1, 0);
  kit::ActivateTextInput(input);
  // Keypad Enter (156) confirms like the main Enter key, and an empty field yields an empty string
  // that overwrites the buffer.
  hl::TapKeyAt(1, 156);  // keypad Enter
  Pump();
  EXPECT_EQ(kit::GetTextInputState(input), 1);
  char buffer[13] = "garbage";
  kit::GetTextInputString(buffer, input);
  EXPECT_STREQ(buffer, "");
}

TEST_F(TextEntry, BadHandlesAreRefused) {
  int input = kit::CreateTextInput(12, 0, 1, 0);
  ASSERT_EQ(kit::DeleteTextInput(input), 0);
  char buffer[13];
  for (int bad : {-1, 0, input, input + 1000}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(kit::ActivateTextInput(bad), -1);
    EXPECT_EQ(kit::GetTextInputState(bad), -1);
    EXPECT_EQ(kit::GetTextInputString(buffer, bad), -1);
    EXPECT_EQ(kit::DeleteTextInput(bad), -1);
    EXPECT_FALSE(kit::GetTextInputContent(bad, nullptr, nullptr));
  }
  // A length limit of 0 is refused when the field is created.
  EXPECT_EQ(kit::CreateTextInput(0, 0, 1, 0), -1);
  // A deleted active field takes nothing, and a new field starts empty.
  int active = kit::CreateTextInput(12, 0, 1, 0);
  kit::ActivateTextInput(active);
  kit::DeleteTextInput(active);
  hl::TextAt(1, "x");
  Pump();
  kit::FlushTextInputBuffer();
  int next = kit::CreateTextInput(12, 0, 1, 0);
  kit::ActivateTextInput(next);
  Pump();
  EXPECT_EQ(Text(next), "");
}

using TextEntryRobust = TextEntry;

TEST_F(TextEntryRobust, BrokenUtf8AndFloodsAreHarmless) {
  // This field accepts wide characters, so anything dropped here is dropped because it is invalid
  // UTF-8, not by the half-width rule.
  int input = kit::CreateTextInput(12, 0, 0, 0);
  kit::ActivateTextInput(input);
  // Stray continuation bytes, a cut sequence, an overlong lead, a lead without its tail.
  hl::TextAt(1,
             "\x80\xBF"
             "a\xE6\x97"
             "b\xC0\xAF"
             "c\xF5\x80\x80\x80"
             "d\xE6"
             "e");
  Pump();
  EXPECT_EQ(Text(input), "abcde");
  // Far more than the buffer holds, typed with no field active: bounded, no harm.
  kit::DeleteTextInput(input);
  std::string flood(100000, 'z');
  hl::TextAt(hl::NextPump(), flood);
  Pump();
  // No flush comes before this field, so the buffered flood reaches it, but no more than the
  // 12-character limit.
  int later = kit::CreateTextInput(12, 0, 1, 0);
  kit::ActivateTextInput(later);
  Pump();
  EXPECT_LE(Text(later).size(), 12u);
}

}  // namespace
