// A short silent WAV written into the working folder and loaded as a sound handle, for tests that
// check whether a sound was started.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kit/sound.h"

namespace testutil {

inline int LoadSilentSound(const char* file) {
  std::vector<unsigned char> wav(44 + 2000, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) wav[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  auto put16 = [&](size_t at, uint16_t v) {
    wav[at] = static_cast<unsigned char>(v);
    wav[at + 1] = static_cast<unsigned char>(v >> 8);
  };
  std::memcpy(&wav[0], "RIFF", 4);
  put32(4, static_cast<uint32_t>(wav.size() - 8));
  std::memcpy(&wav[8], "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);      // PCM
  put16(22, 1);      // mono
  put32(24, 8000);   // rate
  put32(28, 16000);  // bytes per second
  put16(32, 2);
  put16(34, 16);
  std::memcpy(&wav[36], "data", 4);
  put32(40, 2000);
  std::FILE* f = std::fopen(file, "wb");
  if (f == nullptr) return -1;
  std::fwrite(wav.data(), 1, wav.size(), f);
  std::fclose(f);
  return kit::LoadSound(file, 4, 0);
}

}  // namespace testutil
