/*
 * Tests the archive LZ codec: hand-built token streams checked against exact output, the encoder
 * round-tripped over varied inputs, and damaged blocks that must fail with -1. Block wraps tokens
 * in a 9-byte header of decoded size, whole block size and escape byte. Decode asks for the size
 * with no buffer before decoding into a buffer of exactly that size. In the streams, a byte other
 * than the escape is a literal, escape then escape is a literal escape, and escape then a code
 * byte starts a back-reference.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive_lz.h"
#include "archive_test_util.h"

namespace {

// A block of hand-written tokens: the header is filled in around them.
std::vector<uint8_t> Block(uint32_t decodedSize, uint8_t escape,
                           const std::vector<uint8_t>& tokens) {
  // Nine header bytes come before the tokens: the decoded size at 0, the size of the whole block,
  // header included, at 4, and the escape byte at 8.
  std::vector<uint8_t> block(9 + tokens.size());
  archive_test::SetU32(block, 0, decodedSize);
  archive_test::SetU32(block, 4, static_cast<uint32_t>(block.size()));
  block[8] = escape;
  std::copy(tokens.begin(), tokens.end(), block.begin() + 9);
  return block;
}

// Decodes into a buffer of exactly the decoded size; -1 as the size on failure.
std::pair<int64_t, std::vector<uint8_t>> Decode(const std::vector<uint8_t>& block) {
  // The call with no output buffer is taken as the decoded size, so the second call gets no slack
  // past it.
  int64_t size = game::DecodeArchiveLz(block.data(), block.size(), nullptr, 0);
  std::vector<uint8_t> out(static_cast<size_t>(size));
  int64_t got = game::DecodeArchiveLz(block.data(), block.size(), out.data(), out.size());
  return {got, out};
}

std::vector<uint8_t> Repeat(const std::string& text, size_t times) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < times; ++i) out.insert(out.end(), text.begin(), text.end());
  return out;
}

// 0xE5 is 229. Every code byte in the cases below is under it and is written as it is.
constexpr uint8_t E = 0xE5;

// A code byte's top five bits are the length less 4. Its low three bits choose the form: 0 to 2
// for a distance field of 1 to 3 bytes holding the distance less 1, 3 to reuse the previous
// distance with no field, and 4 for an extra length byte before a one-byte field.
TEST(ArchiveLzDecoder, HandMadeTokenStreams) {
  struct Case {
    const char* what;
    uint8_t escape;
    std::vector<uint8_t> tokens;
    std::vector<uint8_t> expected;
  };
  const Case cases[] = {
      {"literals", E, {'a', 'b', 'c'}, archive_test::Bytes("abc")},
      {"escape byte as a literal", E, {'a', E, E, 'b'}, {'a', E, 'b'}},
      // length (6 << 3 >> 3) + 4 = 10, one distance byte 0 -> distance 1
      {"distance 1 repeats the last byte ten times",
       E,
       {'x', E, 6 << 3, 0},
       std::vector<uint8_t>(11, 'x')},
      {"overlapping copy repeats a pair",
       E,
       {'a', 'b', E, 2 << 3, 1},
       archive_test::Bytes("abababab")},
      // code 0x09: code' = 8 (escape 3 is below it, so one is taken off): length 5, distance 1
      {"codes above the escape byte are one higher",
       3,
       {'q', 3, 9, 0},
       std::vector<uint8_t>(6, 'q')},
      {"codes below the escape byte are as they are",
       0xF0,
       {'q', 0xF0, 8, 0},
       std::vector<uint8_t>(6, 'q')},
      // code 3 repeats the previous distance (2)
      {"repeat of the previous distance",
       E,
       {'a', 'b', E, 0 << 3, 1, 'c', 'd', E, (0 << 3) | 3},
       archive_test::Bytes("abababcdcdcd")},
  };
  for (const Case& c : cases) {
    // The expected output's length is written as the block's decoded size, so any extra or missing
    // byte fails the size check.
    auto [size, out] = Decode(Block(static_cast<uint32_t>(c.expected.size()), c.escape, c.tokens));
    EXPECT_EQ(size, static_cast<int64_t>(c.expected.size())) << c.what;
    EXPECT_EQ(out, c.expected) << c.what;
  }
}

TEST(ArchiveLzDecoder, LongestLengthUsesTheExtraByte) {
  // code' = (31 << 3) | 4: the extra byte 255 gives (31 | 255 << 5) + 4 = 8195.
  uint8_t code = (31 << 3) | 4;
  // Code 252 is at or above the escape 229, so it is written as 253. The decoder takes one off
  // codes above the escape.
  code = code >= E ? code + 1 : code;
  // One literal plus a copy of 8195 gives the 8196 declared.
  auto [size, out] = Decode(Block(8196, E, {'z', E, code, 255, 0}));
  ASSERT_EQ(size, 8196);
  EXPECT_EQ(out, std::vector<uint8_t>(8196, 'z'));
  // A small extra byte: (2 | 1 << 5) + 4 = 38.
  auto [size2, out2] = Decode(Block(39, E, {'y', E, (2 << 3) | 4, 1, 0}));
  ASSERT_EQ(size2, 39);
  EXPECT_EQ(out2, std::vector<uint8_t>(39, 'y'));
}

TEST(ArchiveLzDecoder, EachDistanceFieldSize) {
  // 70000 distinct-looking literals (never the escape byte), then three back-references of
  // length 4 reaching 2, 300 and 70000 bytes back.
  std::vector<uint8_t> tokens, expected;
  for (uint32_t i = 0; i < 70000; ++i) {
    // Values stay under 200, so no literal equals the escape byte 229 and none needs doubling.
    uint8_t b = static_cast<uint8_t>((i * 31 + i / 256) % 200);
    tokens.push_back(b);
    expected.push_back(b);
  }
  auto backRef = [&](uint32_t distance, uint8_t fieldSize) {
    tokens.push_back(E);
    // The top bits are 0, so the length is 4. Field sizes 1 to 3 give low bits 0 to 2, all far
    // below the escape.
    tokens.push_back(fieldSize - 1);  // length 4, field size in the low bits
    for (uint8_t k = 0; k < fieldSize; ++k)
      tokens.push_back(static_cast<uint8_t>((distance - 1) >> (8 * k)));
    // The expected bytes are copied one at a time from what was already produced. At the third
    // reference the output is 70008 bytes long, so the copy starts at byte 8.
    size_t from = expected.size() - distance;
    for (size_t k = 0; k < 4; ++k) expected.push_back(expected[from + k]);
  };
  backRef(2, 1);
  backRef(300, 2);
  backRef(70000, 3);
  auto [size, out] = Decode(Block(static_cast<uint32_t>(expected.size()), E, tokens));
  ASSERT_EQ(size, static_cast<int64_t>(expected.size()));
  EXPECT_EQ(out, expected);
}

TEST(ArchiveLzEncoder, RoundTripsAndCompressesWhatRepeats) {
  // Each of the 256 byte values appears, the escape the encoder picks among them, so literal
  // escapes must round-trip.
  std::vector<uint8_t> withEscapes(5000);
  for (size_t i = 0; i < withEscapes.size(); ++i)
    withEscapes[i] = static_cast<uint8_t>(i % 256);  // every byte value
  const std::vector<std::vector<uint8_t>> inputs = {
      {},
      {42},
      archive_test::RandomBytes(100000, 1),
      archive_test::RepetitiveBytes(300000),
      std::vector<uint8_t>(50000, 0),
      withEscapes,
      Repeat("ab", 9000),
  };
  for (const auto& input : inputs) {
    std::vector<uint8_t> block = game::EncodeArchiveLz(input.data(), input.size());
    // Both header fields are checked: the decoded size equals the input size, and the encoded size
    // covers the whole returned block.
    EXPECT_EQ(archive_test::GetU32(block, 0), input.size());
    EXPECT_EQ(archive_test::GetU32(block, 4), block.size());
    std::vector<uint8_t> out(input.size());
    EXPECT_EQ(game::DecodeArchiveLz(block.data(), block.size(), out.data(), out.size()),
              static_cast<int64_t>(input.size()));
    EXPECT_EQ(out, input);
  }
  // 300000 repetitive bytes must encode below 15000 bytes, a twentieth.
  std::vector<uint8_t> repetitive = archive_test::RepetitiveBytes(300000);
  EXPECT_LT(game::EncodeArchiveLz(repetitive.data(), repetitive.size()).size(),
            repetitive.size() / 20);
}

// Each damaged stream is given an output buffer of exactly its declared size. For example, 'a'
// then a length-10 reference needs 11 bytes where 5 are declared.
TEST(ArchiveLzDecoderRobust, DamagedBlocksFailInsideTheirBuffers) {
  struct Case {
    const char* what;
    uint32_t decodedSize;
    std::vector<uint8_t> tokens;
  };
  const Case cases[] = {
      {"escape byte at the end", 2, {'a', E}},
      {"distance field cut short", 12, {'a', 'b', E, 2 << 3 | 1, 1}},
      {"extra length byte missing", 40, {'a', E, (2 << 3) | 4}},
      {"reference before the start", 10, {'a', E, 1 << 3, 5}},
      {"reference at the very start", 5, {E, 1 << 3, 0}},
      {"reference past the decoded size", 5, {'a', E, 6 << 3, 0}},
      {"repeat distance before any reference", 6, {'a', 'b', E, 3}},
      {"literal past the decoded size", 2, {'a', 'b', 'c'}},
      {"output shorter than the decoded size", 10, {'a', 'b'}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> block = Block(c.decodedSize, E, c.tokens);
    std::vector<uint8_t> out(c.decodedSize);
    EXPECT_EQ(game::DecodeArchiveLz(block.data(), block.size(), out.data(), out.size()), -1)
        << c.what;
  }
  std::vector<uint8_t> good = Block(3, E, {'a', 'b', 'c'});
  std::vector<uint8_t> out(3);
  // Eight bytes cannot hold the 9-byte header.
  EXPECT_EQ(game::DecodeArchiveLz(good.data(), 8, out.data(), out.size()), -1)
      << "header cut short";
  // The buffer is one byte short of the size the header declares.
  EXPECT_EQ(game::DecodeArchiveLz(good.data(), good.size() - 1, out.data(), out.size()), -1)
      << "tokens beyond the block";
  // The header declares 3 decoded bytes, but only 2 bytes of output are offered.
  EXPECT_EQ(game::DecodeArchiveLz(good.data(), good.size(), out.data(), 2), -1)
      << "output buffer too small";
  std::vector<uint8_t> tiny = good;
  // An encoded size of 5 is smaller than the 9-byte header itself.
  archive_test::SetU32(tiny, 4, 5);
  EXPECT_EQ(game::DecodeArchiveLz(tiny.data(), tiny.size(), out.data(), out.size()), -1)
      << "encoded size below the header";
}

}  // namespace
