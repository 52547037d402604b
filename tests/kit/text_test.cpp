#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "kit/cp932.h"
#include "kit/graphics.h"
#include "kit/raster.h"
#include "kit/text.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

// Bounding box (end-exclusive) of the non-black pixels of the back buffer.
struct Box {
  int x1 = INT_MAX, y1 = INT_MAX, x2 = INT_MIN, y2 = INT_MIN;
  bool Empty() const { return x1 >= x2; }
  int Width() const { return x2 - x1; }
  int Height() const { return y2 - y1; }
};

Box InkBox() {
  Box b;
  const uint32_t* bb = kit::BackBuffer();
  for (int y = 0; y < kit::kScreenHeight; ++y) {
    for (int x = 0; x < kit::kScreenWidth; ++x) {
      if (bb[y * kit::kScreenWidth + x] == 0) continue;
      b.x1 = std::min(b.x1, x);
      b.y1 = std::min(b.y1, y);
      b.x2 = std::max(b.x2, x + 1);
      b.y2 = std::max(b.y2, y + 1);
    }
  }
  return b;
}

// Sum of the green channel over the screen: the ink of white text on black.
long Ink() {
  long sum = 0;
  const uint32_t* bb = kit::BackBuffer();
  for (int i = 0; i < kit::kScreenWidth * kit::kScreenHeight; ++i) sum += (bb[i] >> 8) & 0xFF;
  return sum;
}

std::vector<uint32_t> Snapshot() {
  return std::vector<uint32_t>(kit::BackBuffer(),
                               kit::BackBuffer() + kit::kScreenWidth * kit::kScreenHeight);
}

int Bytes(const char* text) { return static_cast<int>(kit::Cp932Length(text)); }

class Text : public ::testing::Test {
 protected:
  // Blend none, full brightness, the whole screen as clip, the default font at 24 px and
  // thickness 3, a black screen.
  void SetUp() override { kit::ResetDrawState(); }
  // Fonts are freed as the kit frees them when it shuts down.
  static void TearDownTestSuite() { kit::ShutdownText(); }
};

TEST_F(Text, EachNamedFaceDrawsJapaneseAndAsciiInsideItsLineBox) {
  struct Face {
    const char* name;
    int size, thickness;
  };
  const Face faces[] = {
      {"HGPｺﾞｼｯｸE", 14, 1},      {"HGPｺﾞｼｯｸE", 16, 4},     {"HGPｺﾞｼｯｸE", 20, 4},
      {"@ＭＳ ゴシック", 20, 1}, {"ＭＳ ゴシック", 20, 1}, {"", 24, 3},
  };
  const char* texts[] = {"タイトルに戻りますか？", "SCORE 0123456789"};
  const int x = 100, y = 200;
  for (const Face& f : faces) {
    const int font = kit::CreateFontHandle(f.name, f.size, f.thickness, 2, -1, -1, 0, -1);
    ASSERT_GT(font, 0);
    for (const char* text : texts) {
      kit::ClearScreen();
      ASSERT_EQ(kit::DrawTextWithFont(x, y, text, kWhite, font), 0);
      const Box b = InkBox();
      const int width = kit::GetTextWidthWithFont(text, Bytes(text), font);
      SCOPED_TRACE(std::string(f.name) + " " + std::to_string(f.size) + ": " + text);
      ASSERT_FALSE(b.Empty());
      EXPECT_GE(b.x1, x - 1);
      EXPECT_LE(b.x2, x + width + 1);
      EXPECT_GE(b.Width(), width * 3 / 4);
      EXPECT_GE(b.y1, y);
      EXPECT_LE(b.y2, y + f.size);
      EXPECT_GE(b.Height(), f.size / 2);
    }
  }
}

TEST_F(Text, DefaultFontBodiesFillTheGradientBands) {
  // The banded caption shades rows y+6..y+20 and expects the glyph bodies about on y+4..y+22.
  ASSERT_EQ(kit::DrawTextDefault(50, 100, "保存漢字", kWhite, 0), 0);
  const Box b = InkBox();
  EXPECT_GE(b.y1, 100 + 2);
  EXPECT_LE(b.y1, 100 + 5);
  EXPECT_GE(b.y2, 100 + 21);
  EXPECT_LE(b.y2, 100 + 24);
  EXPECT_EQ(b.x1 >= 50 && b.x1 <= 53, true);
}

TEST_F(Text, ThickerFontsCoverMorePixels) {
  long previous = 0;
  for (int thickness : {1, 2, 4, 7}) {
    const int font = kit::CreateFontHandle("HGPｺﾞｼｯｸE", 20, thickness);
    kit::ClearScreen();
    kit::DrawTextWithFont(10, 10, "リプレイを保存 AREA", kWhite, font);
    const long ink = Ink();
    EXPECT_GT(ink, previous) << "thickness " << thickness;
    if (thickness == 4) {
      EXPECT_GT(ink * 10, previous * 12) << "thickness 4 is not much heavier than 2";
    }
    previous = ink;
  }
  const int thin = kit::CreateFontHandle("HGPｺﾞｼｯｸE", 20, 1);
  const int heavy = kit::CreateFontHandle("HGPｺﾞｼｯｸE", 20, 4);
  kit::ClearScreen();
  kit::DrawTextWithFont(10, 10, "警告", kWhite, thin);
  const long thinInk = Ink();
  kit::ClearScreen();
  kit::DrawTextWithFont(10, 10, "警告", kWhite, heavy);
  EXPECT_GT(Ink(), thinInk * 13 / 10);
}

TEST_F(Text, ScaledTextScalesItsBox) {
  const int font = kit::CreateFontHandle("HGPｺﾞｼｯｸE", 20, 4);
  auto boxAt = [&](double sx, double sy) {
    kit::ClearScreen();
    EXPECT_EQ(kit::DrawTextScaledWithFont(100, 100, sx, sy, "TIME 0012", kWhite, font), 0);
    return InkBox();
  };
  const Box one = boxAt(1.0, 1.0);
  const Box hud = boxAt(1.0, 0.6);
  const Box twice = boxAt(2.0, 2.0);
  const Box narrow = boxAt(0.55, 0.6);
  ASSERT_FALSE(one.Empty());
  EXPECT_NEAR(hud.Width(), one.Width(), 2);
  EXPECT_NEAR(hud.Height(), one.Height() * 0.6, 2);
  EXPECT_GE(hud.y1, 100);
  EXPECT_LE(hud.y2, 100 + 12);
  EXPECT_NEAR(twice.Width(), one.Width() * 2, 4);
  EXPECT_NEAR(twice.Height(), one.Height() * 2, 3);
  EXPECT_NEAR(narrow.Width(), one.Width() * 0.55, 3);
  EXPECT_GE(twice.x1, 99) << "scaled from the top-left";
  EXPECT_GE(twice.y1, 100) << "scaled from the top-left";
}

TEST_F(Text, ScaledFormatPrintsWithTheDefaultFont) {
  const int likeDefault = kit::CreateFontHandle("no such face", 24, 3);
  kit::DrawTextScaledWithFont(30, 40, 0.6, 0.5, "00000012340 ver 1.25h", kWhite, likeDefault);
  const auto expected = Snapshot();
  kit::ClearScreen();
  ASSERT_EQ(kit::DrawTextScaledFormat(30, 40, 0.6, 0.5, kWhite, "%010d0 ver %3.2fh", 1234, 1.25),
            0);
  EXPECT_TRUE(Snapshot() == expected);
  EXPECT_FALSE(InkBox().Empty());
}

TEST_F(Text, VerticalTextRunsDownwardsOneCellPerCharacter) {
  const int font = kit::CreateFontHandle("@ＭＳ ゴシック", 20, 1);
  ASSERT_EQ(kit::DrawVerticalTextWithFont(300, 50, "あいうえお", kWhite, font, 0), 0);
  const Box column = InkBox();
  EXPECT_GE(column.x1, 300);
  EXPECT_LE(column.x2, 320);
  EXPECT_GE(column.y1, 50);
  EXPECT_GE(column.Height(), 4 * 20 + 10);
  EXPECT_LE(column.y2, 50 + 5 * 20);
  // The first cell holds the first character, drawn as it is alone.
  const auto all = Snapshot();
  kit::ClearScreen();
  kit::DrawVerticalTextWithFont(300, 50, "あ", kWhite, font, 0);
  const auto first = Snapshot();
  for (int y = 50; y < 70; ++y) {
    for (int x = 300; x < 320; ++x) {
      ASSERT_EQ(all[y * kit::kScreenWidth + x], first[y * kit::kScreenWidth + x]) << x << "," << y;
    }
  }
  // Columns stack right to left on "\n"; the scaled call with vertical 1 writes the same column.
  kit::ClearScreen();
  kit::DrawTextScaledWithFont(300, 50, 1.0, 1.0, "あいうえお", kWhite, font, 0, 1);
  EXPECT_TRUE(Snapshot() == all);
}

TEST_F(Text, VerticalFormsTurnLinesAndMovePunctuation) {
  const int font = kit::CreateFontHandle("@ＭＳ ゴシック", 20, 1);
  for (const char* mark : {"ー", "─", "…", "-", "～"}) {
    kit::ClearScreen();
    kit::DrawTextWithFont(100, 100, mark, kWhite, font);
    const Box across = InkBox();
    kit::ClearScreen();
    kit::DrawVerticalTextWithFont(100, 100, mark, kWhite, font, 0);
    const Box down = InkBox();
    SCOPED_TRACE(mark);
    ASSERT_FALSE(across.Empty());
    EXPECT_GT(across.Width(), across.Height() * 2);
    EXPECT_GT(down.Height(), down.Width() * 2);
    EXPECT_GE(down.x1, 100);
    EXPECT_LE(down.x2, 120);
  }
  // 「 turns into a hook opening downwards: its top row spans the glyph, its right column too.
  kit::ClearScreen();
  kit::DrawVerticalTextWithFont(100, 100, "「", kWhite, font, 0);
  const Box hook = InkBox();
  const uint32_t* bb = kit::BackBuffer();
  int topRow = 0, rightColumn = 0, leftColumn = 0;
  for (int x = hook.x1; x < hook.x2; ++x) topRow += bb[hook.y1 * kit::kScreenWidth + x] != 0;
  for (int y = hook.y1; y < hook.y2; ++y) {
    rightColumn += bb[y * kit::kScreenWidth + hook.x2 - 1] != 0;
    leftColumn += bb[(y)*kit::kScreenWidth + hook.x1] != 0;
  }
  EXPECT_GE(topRow, hook.Width() - 2);
  EXPECT_GE(rightColumn, hook.Height() - 2);
  EXPECT_LE(leftColumn, 2);
  // 、 and 。 stand in the upper right of their cell instead of the lower left.
  for (const char* mark : {"、", "。"}) {
    kit::ClearScreen();
    kit::DrawTextWithFont(100, 100, mark, kWhite, font);
    const Box across = InkBox();
    kit::ClearScreen();
    kit::DrawVerticalTextWithFont(100, 100, mark, kWhite, font, 0);
    const Box down = InkBox();
    SCOPED_TRACE(mark);
    EXPECT_LT(across.x2, 110);
    EXPECT_GT(across.y1, 110);
    EXPECT_GT(down.x1, 110);
    EXPECT_LT(down.y2, 110);
  }
}

TEST_F(Text, VerticalFormsComeFromTheFont) {
  // The font's vertical form of ─ is its own │: the column shows exactly that glyph, upright and
  // centred in the 20-px column as any upright character, not a turned copy of ─.
  const int font = kit::CreateFontHandle("@ＭＳ ゴシック", 20, 1);
  kit::DrawTextWithFont(100, 100, "漢", kWhite, font);
  const Box upright = InkBox();
  kit::ClearScreen();
  kit::DrawVerticalTextWithFont(100, 100, "漢", kWhite, font, 0);
  const int centring = InkBox().x1 - upright.x1;
  EXPECT_GT(centring, 0);
  // The same for → (its vertical form is ↓) and for ：, which this font keeps upright.
  const struct {
    const char* down;
    const char* across;
  } pairs[] = {{"─", "│"}, {"→", "↓"}, {"：", "："}};
  for (const auto& p : pairs) {
    SCOPED_TRACE(p.down);
    kit::ClearScreen();
    kit::DrawTextWithFont(100 + centring, 100, p.across, kWhite, font);
    const auto expected = Snapshot();
    ASSERT_FALSE(InkBox().Empty());
    kit::ClearScreen();
    kit::DrawVerticalTextWithFont(100, 100, p.down, kWhite, font, 0);
    EXPECT_TRUE(Snapshot() == expected);
  }
  // A character the font has no vertical form for stands as it is, and one that has one does not:
  // the vertical ー, 「 and 。 differ from their horizontal glyphs placed the same way.
  for (const char* mark : {"ー", "「", "。", "ッ"}) {
    SCOPED_TRACE(mark);
    kit::ClearScreen();
    kit::DrawTextWithFont(100 + centring, 100, mark, kWhite, font);
    const auto across = Snapshot();
    kit::ClearScreen();
    kit::DrawVerticalTextWithFont(100, 100, mark, kWhite, font, 0);
    EXPECT_FALSE(InkBox().Empty());
    EXPECT_FALSE(Snapshot() == across);
  }
  kit::ClearScreen();
  kit::DrawTextWithFont(100 + centring, 100, "あ", kWhite, font);
  const auto plain = Snapshot();
  kit::ClearScreen();
  kit::DrawVerticalTextWithFont(100, 100, "あ", kWhite, font, 0);
  EXPECT_TRUE(Snapshot() == plain);
}

TEST_F(Text, BlendBrightnessAndClipApply) {
  // Alpha at 128: full-coverage pixels of white text on black come out half grey.
  kit::SetBlendMode(kit::kBlendAlpha, 128);
  kit::DrawTextDefault(10, 10, "■漢", kWhite, 0);
  uint32_t brightest = 0;
  for (int i = 0; i < kit::kScreenWidth * 40; ++i)
    brightest = std::max(brightest, kit::BackBuffer()[i] & 0xFF);
  EXPECT_EQ(brightest, 128u);

  // Additive onto grey never darkens and brightens somewhere.
  kit::ClearScreen();
  kit::SetBlendMode(kit::kBlendAdd, 255);
  kit::SetClipRect(0, 0, 200, 40);
  kit::FillRectBlended(0, 0, 200, 40, 0x646464);
  kit::DrawTextDefault(10, 10, "漢", 0x202020, 0);
  bool brighter = false;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 200; ++x) {
      const uint32_t p = kit::BackBuffer()[y * kit::kScreenWidth + x] & 0xFF;
      ASSERT_GE(p, 0x64u);
      brighter |= p > 0x64;
    }
  }
  EXPECT_TRUE(brighter);

  // Brightness (255, 0, 0) leaves only red.
  kit::ClearScreen();
  kit::SetBlendMode(kit::kBlendNone, 0);
  kit::SetClipRect(0, 0, kit::kScreenWidth, kit::kScreenHeight);
  kit::SetDrawBrightness(255, 0, 0);
  kit::DrawTextDefault(10, 10, "漢字", kWhite, 0);
  kit::SetDrawBrightness(255, 255, 255);
  ASSERT_FALSE(InkBox().Empty());
  for (int i = 0; i < kit::kScreenWidth * kit::kScreenHeight; ++i)
    ASSERT_EQ(kit::BackBuffer()[i] & 0xFFFF, 0u);

  // The clip rectangle cuts the text, excluding its right and bottom edges.
  kit::ClearScreen();
  kit::SetClipRect(105, 110, 130, 118);
  kit::DrawTextDefault(100, 100, "漢字漢字", kWhite, 0);
  kit::SetClipRect(0, 0, kit::kScreenWidth, kit::kScreenHeight);
  const Box clipped = InkBox();
  ASSERT_FALSE(clipped.Empty());
  EXPECT_GE(clipped.x1, 105);
  EXPECT_GE(clipped.y1, 110);
  EXPECT_LE(clipped.x2, 130);
  EXPECT_LE(clipped.y2, 118);
}

TEST_F(Text, EdgeColourOutlinesTheGlyphsAndZeroDrawsNone) {
  kit::DrawTextDefault(100, 100, "タイトル", kWhite, 0);
  const Box plain = InkBox();
  for (int i = 0; i < kit::kScreenWidth * kit::kScreenHeight; ++i) {
    const uint32_t p = kit::BackBuffer()[i];
    ASSERT_EQ((p >> 16) & 0xFF, p & 0xFF) << "edge 0 must draw no outline";
  }
  kit::ClearScreen();
  kit::DrawTextDefault(100, 100, "タイトル", kWhite, 0xFF0000);
  const Box edged = InkBox();
  EXPECT_EQ(edged.x1, plain.x1 - 1);
  EXPECT_EQ(edged.y1, plain.y1 - 1);
  EXPECT_EQ(edged.x2, plain.x2 + 1);
  EXPECT_EQ(edged.y2, plain.y2 + 1);
  int red = 0, white = 0;
  for (int i = 0; i < kit::kScreenWidth * kit::kScreenHeight; ++i) {
    const uint32_t p = kit::BackBuffer()[i];
    red += ((p >> 16) & 0xFF) >= 200 && ((p >> 8) & 0xFF) <= 60;
    white += p == kWhite;
  }
  EXPECT_GT(red, 100);
  EXPECT_GT(white, 50) << "the glyphs are drawn over their outline";
}

TEST_F(Text, WidthCountsCp932BytesWithoutSplittingCharacters) {
  const char* question = "リプレイを保存しますか？";
  const int six = kit::GetTextWidth("リプレイを保", 12);
  EXPECT_GT(six, 6 * 10);
  EXPECT_EQ(kit::GetTextWidth(question, 12), six);
  EXPECT_EQ(kit::GetTextWidth(question, 13), six);
  EXPECT_GT(kit::GetTextWidth(question, 14), six);
  EXPECT_EQ(kit::GetTextWidth(question, 0), 0);
  EXPECT_EQ(kit::GetTextWidth(question, 1), 0);
  EXPECT_EQ(kit::GetTextWidth(question, 24), kit::GetTextWidth(question, 1000));
  EXPECT_EQ(kit::GetTextWidth("ｱｲｳ", 2), kit::GetTextWidth("ｱｲ", 2));
  EXPECT_LT(kit::GetTextWidth("ｱｲ", 2), kit::GetTextWidth("ｱｲｳ", 3));

  // The width is where the next character would start: the text drawn fits it.
  kit::DrawTextDefault(100, 100, "リプレイを保", kWhite, 0);
  const Box b = InkBox();
  EXPECT_LE(b.x2, 100 + six + 1);
  EXPECT_GE(b.x2, 100 + six - 4);

  // It follows the default font's size.
  kit::SetDefaultFontSize(12);
  EXPECT_NEAR(kit::GetTextWidth(question, 12), six / 2.0, 3);
}

TEST_F(Text, FaceNamesMapToInstalledFaces) {
  auto draw = [](const char* face, const char* text) {
    const int font = kit::CreateFontHandle(face, 20, 1);
    kit::ClearScreen();
    kit::DrawTextWithFont(10, 10, text, kWhite, font);
    return Snapshot();
  };
  // Unknown faces get the default face; the vertical-writing name is the same face.
  EXPECT_TRUE(draw("Unknown Face", "Wii 漢") == draw("ＭＳ Ｐゴシック", "Wii 漢"));
  // The menus' face stands in with the same face, its half-width characters narrower: the
  // kanji are drawn alike, the Latin letters take less room.
  EXPECT_TRUE(draw("Unknown Face", "漢字") == draw("HGPｺﾞｼｯｸE", "漢字"));
  const int plain = kit::CreateFontHandle("Unknown Face", 20, 1);
  const int menu = kit::CreateFontHandle("HGPｺﾞｼｯｸE", 20, 1);
  EXPECT_EQ(kit::GetTextWidthWithFont("漢字", 4, menu), kit::GetTextWidthWithFont("漢字", 4, plain));
  EXPECT_LT(kit::GetTextWidthWithFont("AREA OVER", 9, menu),
            kit::GetTextWidthWithFont("AREA OVER", 9, plain) * 0.9);
  EXPECT_TRUE(draw("@ＭＳ ゴシック", "Wii 漢") == draw("ＭＳ ゴシック", "Wii 漢"));
  // The gothic of fixed pitch gives "iii" and "WWW" one width; the proportional one does not.
  const int fixed = kit::CreateFontHandle("ＭＳ ゴシック", 20, 1);
  const int proportional = kit::CreateFontHandle("HGPｺﾞｼｯｸE", 20, 1);
  EXPECT_EQ(kit::GetTextWidthWithFont("iii", 3, fixed), kit::GetTextWidthWithFont("WWW", 3, fixed));
  EXPECT_LT(kit::GetTextWidthWithFont("iii", 3, proportional),
            kit::GetTextWidthWithFont("WWW", 3, proportional));
}

TEST_F(Text, BadFontHandlesDoNothing) {
  const int font = kit::CreateFontHandle("HGPｺﾞｼｯｸE", 14, 1);
  const int deleted = kit::CreateFontHandle("HGPｺﾞｼｯｸE", 14, 1);
  ASSERT_EQ(kit::DeleteFontHandle(deleted), 0);
  EXPECT_EQ(kit::DeleteFontHandle(deleted), -1);
  for (int bad : {0, -1, deleted, font + 1000000}) {
    EXPECT_EQ(kit::DrawTextWithFont(10, 10, "ABC", kWhite, bad), -1);
    EXPECT_EQ(kit::DrawTextScaledWithFont(10, 10, 1, 1, "ABC", kWhite, bad), -1);
    EXPECT_EQ(kit::DrawVerticalTextWithFont(10, 10, "ABC", kWhite, bad, 0), -1);
    EXPECT_EQ(kit::GetTextWidthWithFont("ABC", 3, bad), -1);
  }
  EXPECT_TRUE(InkBox().Empty());
  EXPECT_EQ(kit::DrawTextWithFont(10, 10, "ABC", kWhite, font), 0);
  EXPECT_FALSE(InkBox().Empty());
}

TEST_F(Text, ManyScalesKeepEarlierTextIntact) {
  // Animated banners pass a new scale every frame; the cache drops old sizes and makes them
  // again as needed.
  const int font = kit::CreateFontHandle("HGPｺﾞｼｯｸE", 20, 4);
  kit::DrawTextScaledWithFont(10, 10, 1.0, 0.6, "SHIELD 漢", kWhite, font, 0xFF, 0);
  const auto expected = Snapshot();
  for (int k = 1; k <= 100; ++k) {
    kit::ClearScreen();
    kit::DrawTextScaledWithFont(10, 10, 0.6 * k / 50.0, 0.5 * k / 50.0, "DEMO 数日後", kWhite, font,
                                0xFF, k % 2);
  }
  kit::ClearScreen();
  kit::DrawTextScaledWithFont(10, 10, 1.0, 0.6, "SHIELD 漢", kWhite, font, 0xFF, 0);
  EXPECT_TRUE(Snapshot() == expected);
}

TEST_F(Text, ShutdownForgetsFontsAndTextDrawsAgainAfterwards) {
  const int before = kit::CreateFontHandle("HGPｺﾞｼｯｸE", 16, 4);
  kit::DrawTextWithFont(10, 10, "表示", kWhite, before);
  const auto expected = Snapshot();
  kit::SetDefaultFontSize(12);
  kit::ShutdownText();
  EXPECT_EQ(kit::DrawTextWithFont(10, 10, "表示", kWhite, before), -1);
  const int after = kit::CreateFontHandle("HGPｺﾞｼｯｸE", 16, 4);
  EXPECT_GT(after, before);
  kit::ClearScreen();
  kit::DrawTextWithFont(10, 10, "表示", kWhite, after);
  EXPECT_TRUE(Snapshot() == expected);
  EXPECT_EQ(kit::Cp932Length("表示"), 4u);
}

// Hostile arguments, rerun under the sanitizers.
class TextRobust : public Text {};

TEST_F(TextRobust, HostileArgumentsDrawNothingOrWhatTheyCan) {
  const int font = kit::CreateFontHandle(nullptr, 0, -5);
  ASSERT_GT(font, 0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(kit::DrawTextDefault(10, 10, nullptr, kWhite, 0xFF), 0);
  EXPECT_EQ(kit::DrawTextWithFont(10, 10, "", kWhite, font), 0);
  for (double s : {0.0, -1.0, nan, inf, 1e-9, 1e9}) {
    EXPECT_EQ(kit::DrawTextScaledWithFont(10, 10, s, 1.0, "ABC漢", kWhite, font, 0xFF, 0), 0);
    EXPECT_EQ(kit::DrawTextScaledWithFont(10, 10, 1.0, s, "ABC漢", kWhite, font, 0xFF, 1), 0);
  }
  EXPECT_TRUE(InkBox().Empty()) << "degenerate scales draw nothing";
  for (int x : {INT_MIN / 2, -5000, 795, 5000, INT_MAX / 2}) {
    EXPECT_EQ(kit::DrawTextWithFont(x, x, "ABC漢", kWhite, font), 0);
    EXPECT_EQ(kit::DrawVerticalTextWithFont(x, 590, "ABC漢", kWhite, font, 0xFF), 0);
  }
  // Damaged UTF-8 and control characters draw what they can.
  EXPECT_EQ(kit::DrawTextDefault(10, 10,
                                 "\xE3\x83\x80\xFF\x01\t\x7F\xC0\xAF"
                                 "A\n\nB",
                                 kWhite, 0xFF),
            0);
  EXPECT_EQ(kit::GetTextWidth(nullptr, 10), 0);
  EXPECT_EQ(kit::GetTextWidth("ABC", -3), 0);
  std::string longText(5000, 'W');
  EXPECT_EQ(kit::DrawTextScaledFormat(0, 0, 1, 1, kWhite, "%s", longText.c_str()), 0);
  EXPECT_EQ(kit::DrawTextScaledFormat(0, 0, 1, 1, kWhite, nullptr), 0);
}

}  // namespace
