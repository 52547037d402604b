#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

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

// Every CP932 unit (each single byte, each lead byte with each byte after it): a key is made
// exactly where the strict conversion reads a character, units reading as one character share one
// key and units reading as different characters have different ones, and a text's key is its
// units' keys in a row.
TEST(Cp932, CharacterKeysAreEqualExactlyWhereTheCharactersAre) {
  std::map<std::string, std::string> keyOf;         // characters -> the key of the first unit
  std::map<std::string, std::string> charactersOf;  // key -> the characters of the first unit
  std::string text, textKey;
  size_t spelledAgain = 0;
  const auto check = [&](const std::string& unit) {
    std::string utf8, key;
    const bool read = kit::Cp932ToUtf8(unit, utf8);
    ASSERT_EQ(kit::Cp932CharacterKey(unit, key), read) << testing::PrintToString(unit);
    if (!read) return;
    const auto [byCharacters, newCharacters] = keyOf.emplace(utf8, key);
    const auto [byKey, newKey] = charactersOf.emplace(key, utf8);
    EXPECT_EQ(byCharacters->second, key) << utf8;
    EXPECT_EQ(byKey->second, utf8) << utf8;
    if (!newCharacters) ++spelledAgain;
    if (unit != "\0" && text.size() < 3000) {
      text += unit;
      textKey += key;
    }
  };
  for (int b = 0; b < 0x100; ++b) {
    if (!kit::IsCp932LeadByte(static_cast<uint8_t>(b))) check(std::string(1, static_cast<char>(b)));
  }
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!kit::IsCp932LeadByte(static_cast<uint8_t>(lead))) continue;
    for (int second = 0; second < 0x100; ++second)
      check({static_cast<char>(lead), static_cast<char>(second)});
  }
  EXPECT_GT(spelledAgain, 350u) << "CP932 spells some 400 characters more than once";
  std::string key;
  ASSERT_TRUE(kit::Cp932CharacterKey(text, key));
  EXPECT_EQ(key, textKey);

  // The spellings packers differ on.
  const std::vector<std::vector<std::string>> same = {
      {"\xED\x5C", "\xFA\x78"},              // 偆: NEC-selected, IBM
      {"\x81\xE6", "\x87\x9A", "\xFA\x5B"},  // ∵: JIS, NEC row 13, IBM
      {"\x81\xCA", "\xEE\xF9", "\xFA\x54"},  // ￢
      {"\x87\x54", "\xFA\x4A"},              // Ⅰ
  };
  for (const auto& spellings : same) {
    std::string first, other;
    ASSERT_TRUE(kit::Cp932CharacterKey("A" + spellings[0] + "\x95\x5C", first));
    for (const std::string& s : spellings) {
      ASSERT_TRUE(kit::Cp932CharacterKey("A" + s + "\x95\x5C", other));
      EXPECT_EQ(other, first) << testing::PrintToString(s);
    }
  }
  std::string so, hyo;
  ASSERT_TRUE(kit::Cp932CharacterKey("\x83\x5C", so));
  ASSERT_TRUE(kit::Cp932CharacterKey("\x95\x5C", hyo));
  EXPECT_NE(so, hyo);
  for (const std::string bad : {"\x83", "A\x95", "\x85\x5C", "\x81\x20", "\x80", "\xFF"}) {
    std::string out = "kept";
    EXPECT_FALSE(kit::Cp932CharacterKey(bad, out)) << testing::PrintToString(bad);
    EXPECT_EQ(out, "kept");
  }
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
