// Fuzz target for the WAV decoder: damaged sounds fail or decode to whole frames.
#include <cstdint>
#include <cstdlib>

#include "kit/audio_pcm.h"
#include "kit/wav_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kit::LooksLikeWav(data, size);
  kit::PcmSound sound;
  if (kit::DecodeWav(data, size, sound)) {
    if ((sound.channels != 1 && sound.channels != 2) || sound.rate <= 0 ||
        sound.samples.size() % static_cast<size_t>(sound.channels) != 0)
      std::abort();
  }
  return 0;
}
