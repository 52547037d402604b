/*
 * Streams sound as interleaved stereo 16-bit frames. AudioStream handles looping, the end state
 * and the mono-to-stereo copy in ReadStereo. It pulls frames in the sound's own layout through
 * ReadNative and Seek, which one subclass serves by decoding Ogg as it goes and the other by
 * copying from a decoded PcmSound with its own cursor.
 */
#include "kit/audio_stream.h"

#include <algorithm>
#include <cstring>

#include "kit/ogg_decoder.h"

namespace kit {

namespace {

class OggAudioStream : public AudioStream {
 public:
  explicit OggAudioStream(std::unique_ptr<OggStream> ogg)
      : AudioStream(ogg->Channels(), ogg->Rate(), ogg->TotalFrames()), ogg_(std::move(ogg)) {}

 protected:
  long ReadNative(int16_t* out, long frames) override { return ogg_->Read(out, frames); }
  bool Seek(int64_t frame) override { return ogg_->SeekFrame(frame); }

 private:
  std::unique_ptr<OggStream> ogg_;
};

class PcmAudioStream : public AudioStream {
 public:
  // The shared pointer keeps the samples alive; several streams may share one decoded sound, each
  // with its own pos_.
  explicit PcmAudioStream(std::shared_ptr<const PcmSound> pcm)
      : AudioStream(pcm->channels, pcm->rate, static_cast<int64_t>(pcm->Frames())),
        pcm_(std::move(pcm)) {}

 protected:
  long ReadNative(int16_t* out, long frames) override {
    int64_t left = TotalFrames() - pos_;
    long n = static_cast<long>(std::min<int64_t>(frames, left));
    if (n <= 0) return 0;
    size_t ch = static_cast<size_t>(pcm_->channels);
    std::memcpy(out, pcm_->samples.data() + static_cast<size_t>(pos_) * ch,
                static_cast<size_t>(n) * ch * sizeof(int16_t));
    pos_ += n;
    return n;
  }
  bool Seek(int64_t frame) override {
    if (frame < 0 || frame > TotalFrames()) return false;
    pos_ = frame;
    return true;
  }

 private:
  std::shared_ptr<const PcmSound> pcm_;
  int64_t pos_ = 0;
};

constexpr long kScratchFrames = 2048;

}  // namespace

std::unique_ptr<AudioStream> AudioStream::FromOgg(
    std::shared_ptr<const std::vector<uint8_t>> bytes) {
  auto ogg = std::make_unique<OggStream>();
  if (!ogg->Open(std::move(bytes))) return nullptr;
  return std::make_unique<OggAudioStream>(std::move(ogg));
}

std::unique_ptr<AudioStream> AudioStream::FromPcm(std::shared_ptr<const PcmSound> pcm) {
  if (!pcm || pcm->channels < 1 || pcm->channels > 2 || pcm->rate <= 0 || pcm->Frames() == 0) {
    return nullptr;
  }
  return std::make_unique<PcmAudioStream>(std::move(pcm));
}

void AudioStream::SetLoop(bool loop, int64_t loopFrame) {
  loop_ = loop;
  // An out-of-range loop point falls back to the start: with 1000 frames, 0, 1000 and -5 all
  // become 0.
  loopFrame_ = (loopFrame > 0 && loopFrame < totalFrames_) ? loopFrame : 0;
}

int AudioStream::ReadStereo(int16_t* out, int frames) {
  // Sized once for kScratchFrames native frames; no read asks for more than that.
  if (scratch_.empty()) scratch_.resize(static_cast<size_t>(kScratchFrames * channels_));
  int written = 0;
  int fruitless = 0;  // reads in a row that gave nothing: a loop that cannot make progress ends
  while (written < frames && !ended_) {
    long n = ReadNative(scratch_.data(), std::min<long>(frames - written, kScratchFrames));
    if (n <= 0) {
      // A read of 0 or -1 ends a sound that does not loop. A looping sound seeks back instead, and
      // three fruitless reads in a row or a failed seek end it, so an empty loop cannot spin.
      if (!loop_ || ++fruitless > 2 || !Seek(loopFrame_)) ended_ = true;
      continue;
    }
    fruitless = 0;
    int16_t* dst = out + 2 * written;
    if (channels_ == 2) {
      std::memcpy(dst, scratch_.data(), static_cast<size_t>(n) * 2 * sizeof(int16_t));
    } else {
      for (long i = 0; i < n; ++i) dst[2 * i] = dst[2 * i + 1] = scratch_[static_cast<size_t>(i)];
    }
    written += static_cast<int>(n);
  }
  return written;
}

}  // namespace kit
