/*
 * Keeps one MT19937 generator and one C-runtime-style linear congruential generator in file-scope
 * state that every caller shares. NextRandom32 regenerates all 624 words whenever the index passes
 * the end, then tempers one word per call; GetRandom maps one such draw onto 0..max.
 * SaveRandomState and RestoreRandomState copy the words and index out and back, so draws after a
 * restore repeat. CrtRand, SetCrtRandState and GetCrtRandState work only on their own 32-bit
 * state.
 */
#include "kit/random.h"

#include <array>

namespace kit {

namespace {

constexpr int kN = 624;
constexpr int kM = 397;
constexpr uint32_t kMatrixA = 0x9908b0dfu;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7fffffffu;

std::array<uint32_t, kN> mt;
// kN + 1 marks an unseeded generator: the first NextRandom32 call then seeds with 1.
int mti = kN + 1;  // not seeded yet
uint32_t crtState = 1;

// The 1998 initialisation (line 25 of Knuth's table): mt[i] = 69069 * mt[i-1] mod 2^32.
void Seed(uint32_t seed) {
  mt[0] = seed;
  for (int i = 1; i < kN; ++i) mt[i] = 69069u * mt[i - 1];
  mti = kN;
}

}  // namespace

int SeedRandom(uint32_t seed) {
  Seed(seed);
  return 0;
}

uint32_t NextRandom32() {
  static const uint32_t mag01[2] = {0x0u, kMatrixA};
  // Once all 624 words have been tempered, the whole array is regenerated in one pass before the
  // next draw.
  if (mti >= kN) {
    if (mti == kN + 1) Seed(1);  // never seeded: as if seeded with 1
    int kk = 0;
    for (; kk < kN - kM; ++kk) {
      uint32_t y = (mt[kk] & kUpperMask) | (mt[kk + 1] & kLowerMask);
      mt[kk] = mt[kk + kM] ^ (y >> 1) ^ mag01[y & 0x1];
    }
    // Past kN - kM the partner index kk + kM would run off the end, so it wraps to kk + kM - kN.
    for (; kk < kN - 1; ++kk) {
      uint32_t y = (mt[kk] & kUpperMask) | (mt[kk + 1] & kLowerMask);
      mt[kk] = mt[kk + (kM - kN)] ^ (y >> 1) ^ mag01[y & 0x1];
    }
    // The last word pairs with mt[0], closing the ring.
    uint32_t y = (mt[kN - 1] & kUpperMask) | (mt[0] & kLowerMask);
    mt[kN - 1] = mt[kM - 1] ^ (y >> 1) ^ mag01[y & 0x1];
    mti = 0;
  }
  uint32_t y = mt[mti++];
  y ^= (y >> 11);
  y ^= (y << 7) & 0x9d2c5680u;
  y ^= (y << 15) & 0xefc60000u;
  y ^= (y >> 18);
  return y;
}

int GetRandom(int max) {
  uint32_t draw = NextRandom32();
  // The draw happens before this check, so a negative max still uses up one output and later draws
  // stay in step.
  if (max < 0) return 0;
  // For max = 5 and draw 0x80000000: 2^31 * 6 >> 32 = 3.
  return static_cast<int>((static_cast<uint64_t>(draw) * (static_cast<uint64_t>(max) + 1)) >> 32);
}

void SaveRandomState(RandomState* out) {
  if (out == nullptr) return;
  out->words = mt;
  out->index = mti;
}

void RestoreRandomState(const RandomState& state) {
  mt = state.words;
  // An index outside the generator's range reads as "not seeded yet".
  mti = state.index >= 0 && state.index <= kN ? state.index : kN + 1;
}

int CrtRand() {
  // From state 1: 1 * 214013 + 2531011 = 2745024, and 2745024 >> 16 = 41.
  crtState = crtState * 214013u + 2531011u;
  return static_cast<int>((crtState >> 16) & 0x7fff);
}

void SetCrtRandState(uint32_t state) { crtState = state; }

uint32_t GetCrtRandState() { return crtState; }

}  // namespace kit
