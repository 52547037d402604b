// Decoded sound: interleaved signed 16-bit samples at the file's own rate and channel count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kit {

struct PcmSound {
  int channels = 0;  // 1 or 2
  int rate = 0;      // frames per second
  std::vector<int16_t> samples;

  size_t Frames() const {
    return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
  }
};

}  // namespace kit
