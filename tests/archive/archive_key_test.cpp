#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive_key.h"

namespace {

std::vector<uint8_t> KeyOf(const char* text) {
  game::ArchiveKey key;
  game::MakeArchiveKey(text, &key);
  return std::vector<uint8_t>(key.bytes, key.bytes + game::kArchiveKeySize);
}

TEST(ArchiveKey, NoKeyStringIsTheTransformedFillByte) {
  // Fill byte 0x3C through the twelve position transforms, worked out by hand.
  std::vector<uint8_t> expected = {0xC3, 0xC3, 0x67, 0x3C, 0xC3, 0xFB,
                                   0xC3, 0x78, 0xE1, 0x12, 0x52, 0x51};
  EXPECT_EQ(KeyOf(nullptr), expected);
  // An empty key string cannot be repeated: it counts as none.
  EXPECT_EQ(KeyOf(""), expected);
}

TEST(ArchiveKey, KeyStringsAreRepeatedOrCutToTwelveBytes) {
  struct Case {
    const char* text;
    const char* same;  // the 12 characters it stands for
  };
  const Case cases[] = {
      {"abcde", "abcdeabcdeab"},  // twice, then its first 2 characters
      {"x", "xxxxxxxxxxxx"},
      {"abcdefghijkl", "abcdefghijkl"},
      {"pk7rdzmyaus52.ve.", "pk7rdzmyaus5"},  // 17 characters keep the first 12
  };
  for (const Case& c : cases) EXPECT_EQ(KeyOf(c.text), KeyOf(c.same)) << c.text;
  EXPECT_NE(KeyOf("abcde"), KeyOf("abcdeabcdeac"));
  EXPECT_NE(KeyOf("abcde"), KeyOf(nullptr));
}

TEST(ArchiveKey, EveryPositionIsTransformed) {
  // Keys that differ in one character differ in exactly that key byte.
  std::vector<uint8_t> base = KeyOf("AAAAAAAAAAAA");
  for (size_t i = 0; i < 12; ++i) {
    std::string text(12, 'A');
    text[i] = 'B';
    std::vector<uint8_t> other = KeyOf(text.c_str());
    for (size_t k = 0; k < 12; ++k) EXPECT_EQ(other[k] != base[k], k == i) << i << " " << k;
  }
  // A transform is applied: the key is not the raw text.
  EXPECT_NE(base, std::vector<uint8_t>(12, 'A'));
}

TEST(ArchiveKey, FallbackKeyIsOneByteUntransformed) {
  game::ArchiveKey key;
  game::MakeFallbackArchiveKey(&key);
  EXPECT_EQ(std::vector<uint8_t>(key.bytes, key.bytes + 12),
            std::vector<uint8_t>(12, game::kArchiveKeyFallback));
}

TEST(ArchiveKey, ScramblingDependsOnlyOnTheAbsoluteOffset) {
  game::ArchiveKey key;
  game::MakeArchiveKey("pk7rdzmyaus5", &key);
  std::vector<uint8_t> plain(100);
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i * 7);
  std::vector<uint8_t> whole = plain;
  game::ScrambleArchiveBytes(whole.size(), whole.data(), 0, key);
  EXPECT_NE(whole, plain);
  for (size_t start : {0u, 1u, 11u, 12u, 13u, 50u}) {
    for (size_t length : {1u, 5u, 24u, 37u}) {
      if (start + length > plain.size()) continue;
      std::vector<uint8_t> piece(whole.begin() + static_cast<long>(start),
                                 whole.begin() + static_cast<long>(start + length));
      game::ScrambleArchiveBytes(piece.size(), piece.data(), start, key);
      EXPECT_TRUE(std::equal(piece.begin(), piece.end(), plain.begin() + static_cast<long>(start)))
          << start << "+" << length;
    }
  }
}

}  // namespace
