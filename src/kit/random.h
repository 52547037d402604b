// Random numbers. GetRandom draws from one MT19937 generator (the 1998 initialisation); replays
// depend on its exact sequence and on the mapping to 0..max, so neither may change. CrtRand is the
// C runtime's linear congruential rand, reproduced exactly (never the host libc's).
#pragma once

#include <array>
#include <cstdint>

namespace kit {

// Re-initialises the generator: mt[0] = seed, mt[i] = 69069 * mt[i-1].
int SeedRandom(uint32_t seed);
// 0..max inclusive from exactly one 32-bit draw: (draw * (max + 1)) >> 32; max < 0 gives 0.
int GetRandom(int max);
// The raw next 32-bit output of the generator (tests and tools).
uint32_t NextRandom32();

// The generator's whole state: its 624 words and the index of the next word to temper.
struct RandomState {
  std::array<uint32_t, 624> words;
  int32_t index;
};
// A copy of the state, and the state put back from a copy (the next draws then repeat).
void SaveRandomState(RandomState* out);
void RestoreRandomState(const RandomState& state);

// state = state * 214013 + 2531011; result = (state >> 16) & 0x7FFF. State 1 at program start.
int CrtRand();
void SetCrtRandState(uint32_t state);
uint32_t GetCrtRandState();

}  // namespace kit
