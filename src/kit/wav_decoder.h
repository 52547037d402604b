// WAV decoding through SDL2's WAV loader: PCM 8/16/24/32-bit and float, A-law/mu-law, IMA and
// Microsoft ADPCM, any rate. The result is 16-bit; more than two channels are mixed down to two.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kit/audio_pcm.h"

namespace kit {

// Decodes a whole WAV file held in memory. False for damaged, truncated or empty files.
bool DecodeWav(const uint8_t* data, size_t size, PcmSound& out);

// True when the bytes start like a WAV file.
bool LooksLikeWav(const uint8_t* data, size_t size);

}  // namespace kit
