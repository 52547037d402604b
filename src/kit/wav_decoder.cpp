/*
 * Decodes a WAV file held in memory into 16-bit samples. DecodeWav first checks the RIFF/WAVE
 * signature, the int-sized limit that SDL's memory stream needs, and that every chunk's declared
 * length lies within the data. It then loads the file with SDL while StrictWaveLoading holds the
 * strict truncation hint. 8-, 16- and 32-bit PCM with one or two channels are converted by hand,
 * and every other format goes through ConvertWithSdl. The result is trimmed to whole frames, and
 * any failure leaves out empty.
 */
#include "kit/wav_decoder.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace kit {

namespace {

// Truncated files are refused rather than played short: SDL's default decodes up to the damage.
class StrictWaveLoading {
 public:
  // The old hint value is copied before it is overridden. The destructor puts it back, or resets
  // the hint when none was set, so the strict setting lasts only for the guard's scope.
  StrictWaveLoading() {
    const char* old = SDL_GetHint(SDL_HINT_WAVE_TRUNCATION);
    if (old != nullptr) {
      hadOld_ = true;
      old_ = old;
    }
    SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
  }
  ~StrictWaveLoading() {
    if (hadOld_) {
      SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, old_.c_str());
    } else {
      SDL_ResetHint(SDL_HINT_WAVE_TRUNCATION);
    }
  }

 private:
  bool hadOld_ = false;
  std::string old_;
};

// Converts with SDL's converter (formats other than 8/16-bit PCM, more than two channels).
bool ConvertWithSdl(const SDL_AudioSpec& spec, const Uint8* data, Uint32 length, PcmSound& out) {
  // More than two channels are mixed down to two; the target is native-order 16-bit at the same
  // rate.
  int channels = spec.channels > 2 ? 2 : spec.channels;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS,
                        static_cast<Uint8>(channels), spec.freq) < 0) {
    return false;
  }
  // SDL_ConvertAudio works in place and needs len * len_mult bytes of room, so the input is copied
  // to the front of a buffer that large.
  std::vector<Uint8> work(static_cast<size_t>(length) *
                          static_cast<size_t>(cvt.len_mult > 0 ? cvt.len_mult : 1));
  if (!work.empty()) std::memcpy(work.data(), data, length);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) return false;
  // When no conversion is needed the data is already in the target form, so its own length stands.
  size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
  out.channels = channels;
  // Two bytes make one sample, so an odd trailing byte is dropped.
  out.samples.resize(bytes / 2);
  // Data too short for one sample converts to no samples (and copies nothing).
  if (!out.samples.empty()) std::memcpy(out.samples.data(), work.data(), out.samples.size() * 2);
  return true;
}

// Every chunk must lie within the file. Checked before SDL sees the file, which would otherwise
// reserve whatever size a damaged header claims before finding the data missing.
bool ChunksFitInFile(const uint8_t* data, size_t size) {
  // Chunks start after the 12-byte RIFF header. Each has an 8-byte header whose last four bytes
  // hold the length in little-endian order, and an odd length is followed by a pad byte.
  size_t at = 12;
  // At most 10000 chunks are checked; fewer than 8 bytes left at the end stop the walk without
  // failing it.
  for (int count = 0; at + 8 <= size && count < 10000; ++count) {
    size_t length = static_cast<size_t>(data[at + 4]) | (static_cast<size_t>(data[at + 5]) << 8) |
                    (static_cast<size_t>(data[at + 6]) << 16) |
                    (static_cast<size_t>(data[at + 7]) << 24);
    // The loop condition at + 8 <= size keeps this subtraction from wrapping. For example, with
    // size 100, a chunk at 12 claiming 90 bytes is refused because only 80 remain.
    if (length > size - at - 8) return false;
    at += 8 + length + (length & 1);
  }
  return true;
}

}  // namespace

bool LooksLikeWav(const uint8_t* data, size_t size) {
  return data != nullptr && size >= 12 && std::memcmp(data, "RIFF", 4) == 0 &&
         std::memcmp(data + 8, "WAVE", 4) == 0;
}

bool DecodeWav(const uint8_t* data, size_t size, PcmSound& out) {
  out = PcmSound{};
  // SDL_RWFromConstMem takes an int size, hence the INT_MAX bound.
  if (!LooksLikeWav(data, size) || size > static_cast<size_t>(INT_MAX) ||
      !ChunksFitInFile(data, size)) {
    return false;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (rw == nullptr) return false;
  SDL_AudioSpec spec;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  {
    StrictWaveLoading strict;
    // The loader closes rw (freesrc is 1). The guard's scope ends here, so the hint is restored
    // before any conversion runs.
    if (SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length) == nullptr) return false;
  }
  // A result with zero channels or a rate of zero is refused.
  bool ok = spec.channels >= 1 && spec.freq > 0;
  if (ok) {
    out.rate = spec.freq;
    if (spec.format == AUDIO_U8 && spec.channels <= 2) {
      // Unsigned 8-bit: the sample's offset from 128, scaled by 256.
      out.channels = spec.channels;
      out.samples.resize(length);
      for (Uint32 i = 0; i < length; ++i) {
        // For example, 0 gives -32768, 128 gives 0 and 255 gives 32512.
        out.samples[i] = static_cast<int16_t>((static_cast<int>(buffer[i]) - 128) * 256);
      }
    } else if (spec.format == AUDIO_S8 && spec.channels <= 2) {
      out.channels = spec.channels;
      out.samples.resize(length);
      for (Uint32 i = 0; i < length; ++i) {
        out.samples[i] = static_cast<int16_t>(static_cast<int8_t>(buffer[i]) * 256);
      }
    } else if ((spec.format == AUDIO_S16LSB || spec.format == AUDIO_S16MSB) && spec.channels <= 2) {
      out.channels = spec.channels;
      out.samples.resize(length / 2);
      for (size_t i = 0; i < out.samples.size(); ++i) {
        const Uint8* p = buffer + 2 * i;
        // The bytes are assembled in file order, so the host's byte order does not matter.
        uint16_t v = spec.format == AUDIO_S16LSB ? static_cast<uint16_t>(p[0] | (p[1] << 8))
                                                 : static_cast<uint16_t>(p[1] | (p[0] << 8));
        out.samples[i] = static_cast<int16_t>(v);
      }
    } else if ((spec.format == AUDIO_S32LSB || spec.format == AUDIO_S32MSB) && spec.channels <= 2) {
      // 24- and 32-bit PCM (SDL widens 24-bit to 32): rounded to the nearest 16-bit value.
      out.channels = spec.channels;
      out.samples.resize(length / 4);
      for (size_t i = 0; i < out.samples.size(); ++i) {
        const Uint8* p = buffer + 4 * i;
        uint32_t u =
            spec.format == AUDIO_S32LSB
                ? (p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24))
                : (p[3] | (p[2] << 8) | (p[1] << 16) | (static_cast<uint32_t>(p[0]) << 24));
        // Adds half of 65536, then shifts down with flooring. For example, 0x7FFF8000 becomes
        // 32768 and is clamped to 32767, while the negative end reaches -32768 without any clamp.
        int64_t v = (static_cast<int64_t>(static_cast<int32_t>(u)) + 0x8000) >> 16;
        out.samples[i] = static_cast<int16_t>(std::min<int64_t>(v, 32767));
      }
    } else {
      ok = ConvertWithSdl(spec, buffer, length, out);
    }
  }
  // Every branch has copied its samples out by now, so SDL's buffer is freed on both outcomes.
  SDL_FreeWAV(buffer);
  // Cuts samples to Frames() whole frames of channels samples each.
  if (ok) out.samples.resize(out.Frames() * static_cast<size_t>(out.channels));
  // A failed or frameless result leaves out empty and returns false.
  if (!ok || out.Frames() == 0) {
    out = PcmSound{};
    return false;
  }
  return true;
}

}  // namespace kit
