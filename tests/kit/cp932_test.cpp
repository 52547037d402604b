#include <gtest/gtest.h>

#include <string>

#include "kit/cp932.h"

namespace {

struct Pair {
  const char* utf8;
  std::string cp932;
};

TEST(Cp932, ConvertsTheGamesCharactersBothWays) {
  const Pair cases[] = {
      {"ソ", "\x83\x5C"},  // second byte is a backslash
      {"表", "\x95\x5C"},
      {"ソ表\\", "\x83\x5C\x95\x5C\x5C"},
      {"ABC 123", "ABC 123"},
      {"ｱｲｳ", "\xB1\xB2\xB3"},
      {"リプレイ", "\x83\x8A\x83\x76\x83\x8C\x83\x43"},
      {"？", "\x81\x48"},
      {"●", "\x81\x9C"},
      {"─", "\x84\x9F"},
      {"、。", "\x81\x41\x81\x42"},
      {"　", "\x81\x40"},
      {"", ""},
  };
  for (const Pair& c : cases) {
    EXPECT_EQ(kit::Utf8ToCp932(c.utf8), c.cp932) << c.utf8;
    EXPECT_EQ(kit::Cp932ToUtf8(c.cp932), c.utf8) << c.utf8;
    EXPECT_EQ(kit::Cp932Length(c.utf8), c.cp932.size()) << c.utf8;
  }
}

TEST(Cp932, GameTextsRoundTrip) {
  const char* texts[] = {
      "リプレイを保存しますか？",
      "タイトルに戻りますか？",
      "このメッセージはエラーです",
      "通常、表示されることはありません",
      "ステージ情報の異常",
      "・・・ん？",
      "レーダーの外から？",
      "　　　───数日後",
      "リゼ「ソードで行く！」",
      "HGPｺﾞｼｯｸE",
      "ＭＳ ゴシック",
      "ver 1.00h",
  };
  for (const char* text : texts) {
    const std::string cp = kit::Utf8ToCp932(text);
    EXPECT_EQ(cp.find('?'), std::string::npos) << text;
    EXPECT_EQ(kit::Cp932ToUtf8(cp), text);
    EXPECT_EQ(kit::Cp932Length(text), cp.size()) << text;
  }
  EXPECT_EQ(kit::Cp932Length("リプレイを保存しますか？"), 24u);
  EXPECT_EQ(kit::Cp932Length("HGPｺﾞｼｯｸE"), 9u);
}

TEST(Cp932, CutsAtAByteCountWithoutSplittingACharacter) {
  struct Case {
    const char* text;
    size_t bytes;
    const char* expected;
  };
  const Case cases[] = {
      {"リプレイを保存しますか？", 12, "リプレイを保"},
      {"リプレイを保存しますか？", 13, "リプレイを保"},
      {"リプレイを保存しますか？", 14, "リプレイを保存"},
      {"リプレイ", 3, "リ"},
      {"リプレイ", 1, ""},
      {"リプレイ", 0, ""},
      {"AリB", 2, "A"},
      {"AリB", 3, "Aリ"},
      {"ｱｲｳ", 2, "ｱｲ"},
      {"ソ表", 100, "ソ表"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kit::CutAtCp932Bytes(c.text, c.bytes), c.expected) << c.text << " at " << c.bytes;
  }
}

TEST(Cp932, LeadBytesAreTheDoubleByteRanges) {
  for (int b = 0; b < 256; ++b) {
    const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    EXPECT_EQ(kit::IsCp932LeadByte(static_cast<uint8_t>(b)), lead) << b;
  }
  // Every converted double-byte character starts with a lead byte; half-width kana do not.
  const std::string cp = kit::Utf8ToCp932("ソ表ｱ漢");
  EXPECT_TRUE(kit::IsCp932LeadByte(static_cast<uint8_t>(cp[0])));
  EXPECT_TRUE(kit::IsCp932LeadByte(static_cast<uint8_t>(cp[2])));
  EXPECT_FALSE(kit::IsCp932LeadByte(static_cast<uint8_t>(cp[4])));
  EXPECT_TRUE(kit::IsCp932LeadByte(static_cast<uint8_t>(cp[5])));
}

TEST(Cp932Robust, DamagedUtf8BecomesQuestionMarksAndCountsAgree) {
  const Pair cases[] = {
      {"A\xE3\x83", "A??"},         // cut in the middle of a character
      {"\x80Z", "?Z"},              // lone continuation byte
      {"\xC0\xAF", "??"},           // overlong slash
      {"\xED\xA0\x80", "???"},      // surrogate
      {"\xF0\x9F\x98\x80!", "?!"},  // a character CP932 cannot hold
      {"\xFF\xFEリ", "??\x83\x8A"},
  };
  for (const Pair& c : cases) {
    EXPECT_EQ(kit::Utf8ToCp932(c.utf8), c.cp932);
    EXPECT_EQ(kit::Cp932Length(c.utf8), c.cp932.size());
  }
  EXPECT_EQ(kit::CutAtCp932Bytes("\xF0\x9F\x98\x80リ", 1), "\xF0\x9F\x98\x80");
}

TEST(Cp932Robust, DamagedCp932BecomesReplacementCharacters) {
  const Pair cases[] = {
      {"A\xEF\xBF\xBD", "A\x83"},  // lead byte at the end
      {"\xEF\xBF\xBD"
       "B",
       "\x80"
       "B"},  // unassigned single byte
      {"\xEF\xBF\xBD", "\xFF"},
      {"\xEF\xBF\xBD \xEF\xBF\xBD", "\x81\x20\x85"},  // bad trail byte, then a lone lead
      {"\xEF\xBF\xBD@ソ", "\x85\x40\x83\x5C"},        // unassigned pair: resynchronise
  };
  for (const Pair& c : cases) EXPECT_EQ(kit::Cp932ToUtf8(c.cp932), c.utf8);
}

}  // namespace
