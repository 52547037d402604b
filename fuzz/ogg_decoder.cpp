// Fuzz target for the Ogg Vorbis decoder: damaged streams fail or decode, never touching memory
// outside their buffers.
#include <cstdint>
#include <cstdlib>

#include "kit/audio_pcm.h"
#include "kit/ogg_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kit::LooksLikeOgg(data, size);
  kit::PcmSound sound;
  if (kit::DecodeOgg(data, size, sound)) {
    if ((sound.channels != 1 && sound.channels != 2) || sound.rate <= 0 ||
        sound.samples.size() % static_cast<size_t>(sound.channels) != 0)
      std::abort();
  }
  return 0;
}
