// Ogg Vorbis decoding through vorbisfile, from bytes held in memory (never from a file): a
// stream object for music decoded while it plays, and a whole-file decode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "kit/audio_pcm.h"

namespace kit {

class OggStream {
 public:
  OggStream();
  ~OggStream();
  OggStream(const OggStream&) = delete;
  OggStream& operator=(const OggStream&) = delete;

  // Opens the stream over the bytes (kept alive by the stream). False for a damaged or
  // truncated file, or one with other than one or two channels.
  bool Open(std::shared_ptr<const std::vector<uint8_t>> bytes);

  int Channels() const { return channels_; }
  int Rate() const { return rate_; }
  int64_t TotalFrames() const { return totalFrames_; }

  // Reads up to `frames` frames of interleaved 16-bit samples. Returns the frames read, 0 at
  // the end of the stream, -1 for damaged data.
  long Read(int16_t* out, long frames);

  // Moves to the frame (exact). False when outside the stream.
  bool SeekFrame(int64_t frame);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int channels_ = 0;
  int rate_ = 0;
  int64_t totalFrames_ = 0;
};

// True when the bytes start like an Ogg file.
bool LooksLikeOgg(const uint8_t* data, size_t size);

// Decodes a whole Ogg Vorbis file held in memory. False for damaged, truncated or empty files.
bool DecodeOgg(const uint8_t* data, size_t size, PcmSound& out);

}  // namespace kit
