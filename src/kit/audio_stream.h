// A sound read piece by piece as stereo 16-bit frames, for playing through a queue of short
// buffers: music decoded from its Ogg bytes while it plays, or a decoded sound looping from a
// loop point. Looping continues at the loop point on reaching the end.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/audio_pcm.h"

namespace kit {

class AudioStream {
 public:
  // Null when the bytes are not a usable Ogg Vorbis file.
  static std::unique_ptr<AudioStream> FromOgg(std::shared_ptr<const std::vector<uint8_t>> bytes);
  static std::unique_ptr<AudioStream> FromPcm(std::shared_ptr<const PcmSound> pcm);

  virtual ~AudioStream() = default;

  int Rate() const { return rate_; }
  int64_t TotalFrames() const { return totalFrames_; }

  // loop: on reaching the end, continue at loopFrame (one at or past the end: from the start).
  void SetLoop(bool loop, int64_t loopFrame);

  // Writes up to `frames` stereo frames (a mono sound on both channels). Fewer only at the end
  // of a sound that does not loop; 0 once it has ended.
  int ReadStereo(int16_t* out, int frames);

 protected:
  AudioStream(int channels, int rate, int64_t totalFrames)
      : channels_(channels), rate_(rate), totalFrames_(totalFrames) {}
  // Frames in the sound's own channel layout: 0 at the end, -1 for damaged data.
  virtual long ReadNative(int16_t* out, long frames) = 0;
  virtual bool Seek(int64_t frame) = 0;

 private:
  int channels_;
  int rate_;
  int64_t totalFrames_;
  bool loop_ = false;
  int64_t loopFrame_ = 0;
  bool ended_ = false;
  std::vector<int16_t> scratch_;
};

}  // namespace kit
