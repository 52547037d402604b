/*
 * Pins the kit's random sources to fixed sequences. After each seed the 32-bit generator must give
 * the listed first four words. GetRandom must scale exactly one generator word onto 0..max by a
 * 64-bit multiply and shift. CrtRand must repeat a fixed sequence from state 1.
 */
#include <gtest/gtest.h>

#include "kit/random.h"

namespace {

TEST(Random, MersenneTwisterMatchesThe1998ReferenceOutputs) {
  struct Case {
    uint32_t seed;
    uint32_t first[4];
  };
  const Case cases[] = {
      {4357, {0xd13c8af5u, 0xffc27482u, 0x82a6958bu, 0x21ac240au}},
      {1, {0xe2450886u, 0xf94c56fau, 0x81f0eeafu, 0xe30e8878u}},
  };
  for (const Case& c : cases) {
    kit::SeedRandom(c.seed);
    for (uint32_t expected : c.first) EXPECT_EQ(kit::NextRandom32(), expected) << "seed " << c.seed;
  }
}

TEST(Random, GetRandomMapsOneDrawOntoZeroToMaxInclusive) {
  kit::SeedRandom(1);
  // These are the first four outputs for seed 1 from the test above, so each expected GetRandom
  // result can be computed here from its draw.
  const uint32_t draws[] = {0xe2450886u, 0xf94c56fau, 0x81f0eeafu, 0xe30e8878u};
  const int maxima[] = {9, 0, -5, 65535};
  kit::SeedRandom(1);
  for (int i = 0; i < 4; ++i) {
    // For maximum 9 and draw 0xe2450886 (about 0.884 of 2^32) the product shifted right by 32
    // gives 8. Maximum 0 always gives 0, and a negative maximum is expected to give 0 without
    // skipping a draw.
    int expected =
        maxima[i] < 0
            ? 0
            : static_cast<int>(
                  (static_cast<uint64_t>(draws[i]) * (static_cast<uint64_t>(maxima[i]) + 1)) >> 32);
    EXPECT_EQ(kit::GetRandom(maxima[i]), expected) << "call " << i;
  }
  // Every call took exactly one draw, a negative maximum included.
  kit::SeedRandom(1);
  for (int i = 0; i < 4; ++i) kit::NextRandom32();
  uint32_t fifth = kit::NextRandom32();
  kit::SeedRandom(1);
  for (int m : maxima) kit::GetRandom(m);
  EXPECT_EQ(kit::NextRandom32(), fifth);
}

TEST(Random, GetRandomStaysInRangeAndReachesBothEnds) {
  kit::SeedRandom(12345);
  bool sawZero = false, sawMax = false;
  for (int i = 0; i < 2000; ++i) {
    int v = kit::GetRandom(3);
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 3);
    sawZero |= v == 0;
    sawMax |= v == 3;
  }
  EXPECT_TRUE(sawZero);
  EXPECT_TRUE(sawMax);
}

TEST(Random, CrtRandReproducesTheRuntimeSequenceFromStateOne) {
  kit::SetCrtRandState(1);
  const int expected[] = {41, 18467, 6334, 26500, 19169, 15724};
  for (int e : expected) EXPECT_EQ(kit::CrtRand(), e);
}

}  // namespace
