/*
 * Generates WAV files with the sox command-line tool in a scratch directory, decodes them with
 * kit::DecodeWav, and checks the result against sox's own 16-bit raw conversion or against a local
 * Microsoft ADPCM decoder. SoxFiles owns one directory per test: commands run inside it, files are
 * found through Path, and the directory is deleted when the object goes out of scope. ReadAll and
 * ReadRaw16 load the files as bytes or as little-endian 16-bit samples. The robustness tests cut,
 * damage or hand-build files and check that the decoder refuses them or returns self-consistent
 * output.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/wav_decoder.h"

namespace {

namespace fs = std::filesystem;

// A directory of files made by sox, removed at the end of the suite.
class SoxFiles {
 public:
  // mkdtemp replaces the trailing XXXXXX inside the buffer, so on success pattern holds the
  // created path. On failure dir_ stays empty, every Run returns false, and the ASSERT_TRUE around
  // each command fails the test.
  SoxFiles() {
    std::string pattern = (fs::temp_directory_path() / "zuvo_wav_XXXXXX").string();
    dir_ = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  // The error_code overload of remove_all keeps a failed removal from throwing out of the
  // destructor.
  ~SoxFiles() {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  // Changing into the directory first lets commands use bare file names. Success means only that
  // system returned 0, so a missing sox also yields false.
  bool Run(const std::string& command) const {
    return !dir_.empty() &&
           std::system(("cd '" + dir_ + "' && " + command + " 2>/dev/null").c_str()) == 0;
  }

 private:
  std::string dir_;
};

// Gives an empty vector when the file cannot be opened.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<int16_t> ReadRaw16(const std::string& path) {
  std::vector<uint8_t> bytes = ReadAll(path);
  std::vector<int16_t> samples(bytes.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    // Assembles each sample low byte first, matching the -L given to sox: bytes 0x34, 0x12 give
    // 0x1234. An odd trailing byte is dropped by the halving above.
    samples[i] = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  }
  return samples;
}

struct WavCase {
  const char* name;
  const char* format;  // sox output options
  int rate;
  int channels;
};

// Every decoded sample equals sox's own conversion of the same file to 16-bit (no dither).
TEST(WavDecoder, SamplesEqualSoxConversion) {
  SoxFiles files;
  const WavCase cases[] = {
      {"u8_mono", "-e unsigned-integer -b 8", 11025, 1},
      {"u8_stereo", "-e unsigned-integer -b 8", 8000, 2},
      {"s16_mono", "-e signed-integer -b 16", 44100, 1},
      {"s16_stereo", "-e signed-integer -b 16", 22050, 2},
      {"s24_stereo", "-e signed-integer -b 24", 32000, 2},
      {"s32_mono", "-e signed-integer -b 32", 48000, 1},
      {"ima_mono", "-e ima-adpcm", 22050, 1},
      {"ima_stereo", "-e ima-adpcm", 44100, 2},
      {"ulaw_mono", "-e u-law", 8000, 1},
      {"alaw_stereo", "-e a-law", 16000, 2},
  };
  for (const WavCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string wav = std::string(c.name) + ".wav";
    std::string raw = std::string(c.name) + ".raw";
    // A chord with a little noise, loud enough to use the whole range, 0.3 s.
    ASSERT_TRUE(files.Run("sox -D -n -r " + std::to_string(c.rate) + " -c " +
                          std::to_string(c.channels) + " " + c.format + " " + wav +
                          " synth 0.3 sine 440 sine 660 synth 0.3 whitenoise amod 0.1 vol 0.9"));
    // -D turns off dither, so sox's raw output is deterministic and can be compared sample for
    // sample.
    ASSERT_TRUE(files.Run("sox -D " + wav + " -t raw -e signed-integer -b 16 -L " + raw));
    std::vector<uint8_t> bytes = ReadAll(files.Path(wav));
    std::vector<int16_t> expected = ReadRaw16(files.Path(raw));
    ASSERT_GT(expected.size(), 1000u);

    kit::PcmSound pcm;
    ASSERT_TRUE(kit::DecodeWav(bytes.data(), bytes.size(), pcm));
    EXPECT_EQ(pcm.rate, c.rate);
    EXPECT_EQ(pcm.channels, c.channels);
    // Checked before the loop, because the loop indexes pcm.samples with expected's indices.
    ASSERT_EQ(pcm.samples.size(), expected.size());
    size_t mismatches = 0;
    size_t first = 0;
    int worst = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
      // The post-increment compared with 0 records only the first mismatching index. The
      // subtraction is done in int, so a full-range difference cannot overflow.
      if (pcm.samples[i] != expected[i] && mismatches++ == 0) first = i;
      worst = std::max(worst, std::abs(pcm.samples[i] - expected[i]));
    }
    EXPECT_EQ(mismatches, 0u) << "first at " << first << ": " << pcm.samples[first] << " vs "
                              << expected[first] << ", worst difference " << worst;
  }
}

// Microsoft ADPCM, decoded by the published algorithm, straight from the file's blocks. The
// prediction (s1 * c1 + s2 * c2) / 256 truncates toward zero in the format's reference decoder
// (and in SDL, and on the original platform); sox shifts instead (rounds down), which is the one
// place where our samples and sox's may differ.
std::vector<int16_t> DecodeMsAdpcm(const std::vector<uint8_t>& file, bool roundDown) {
  // Little-endian readers at byte offsets into the file; s16 reinterprets the same 16 bits as
  // signed.
  auto u16 = [&](size_t at) { return static_cast<int>(file[at] | (file[at + 1] << 8)); };
  auto s16 = [&](size_t at) { return static_cast<int>(static_cast<int16_t>(u16(at))); };
  auto u32 = [&](size_t at) { return static_cast<size_t>(u16(at) | (u16(at + 2) << 16)); };
  size_t fmt = 0, data = 0, dataSize = 0;
  // Walks the RIFF chunks after the 12-byte file header. Each chunk has an 8-byte id-and-size
  // header and is padded to even length, so a chunk of size 9 advances 8 + 9 + 1 = 18 bytes. If no
  // fmt or data chunk is found, both offsets stay 0.
  for (size_t at = 12; at + 8 <= file.size(); at += 8 + u32(at + 4) + (u32(at + 4) & 1)) {
    if (std::memcmp(&file[at], "fmt ", 4) == 0) fmt = at + 8;
    if (std::memcmp(&file[at], "data", 4) == 0) data = at + 8, dataSize = u32(at + 4);
  }
  const int channels = u16(fmt + 2), blockAlign = u16(fmt + 12), perBlock = u16(fmt + 18);
  std::vector<std::pair<int, int>> coefs;
  for (int i = 0; i < u16(fmt + 20); ++i)
    coefs.emplace_back(s16(fmt + 22 + 4 * i), s16(fmt + 24 + 4 * i));
  // After each nibble, delta is scaled by adapt[code] / 256.
  static const int adapt[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                768, 614, 512, 409, 307, 230, 230, 230};
  std::vector<int16_t> out;
  // Only whole blocks are decoded; a trailing partial block is skipped.
  for (size_t b = data; b + blockAlign <= data + dataSize; b += blockAlign) {
    // Each block header stores, per channel and interleaved by channel, a predictor index byte
    // followed by 16-bit delta, s1 and s2 values. That makes the header 7 * channels bytes, which
    // is where the nibbles begin.
    std::vector<int> pred(channels), delta(channels), s1(channels), s2(channels);
    for (int c = 0; c < channels; ++c) {
      pred[c] = file[b + c];
      delta[c] = s16(b + channels + 2 * c);
      s1[c] = s16(b + 3 * channels + 2 * c);
      s2[c] = s16(b + 5 * channels + 2 * c);
    }
    // s2 is the older sample, so it is emitted first; the header alone yields two frames per
    // block.
    for (int c = 0; c < channels; ++c) out.push_back(static_cast<int16_t>(s2[c]));
    for (int c = 0; c < channels; ++c) out.push_back(static_cast<int16_t>(s1[c]));
    // The remaining perBlock - 2 frames come from nibbles, high nibble first. With interleaved
    // channels, in stereo the high nibble of each byte belongs to channel 0 and the low nibble to
    // channel 1.
    for (int k = 0; k < (perBlock - 2) * channels; ++k) {
      int c = k % channels;
      uint8_t byte = file[b + 7 * channels + k / 2];
      int code = (k % 2 == 0) ? byte >> 4 : byte & 15;
      int sum = s1[c] * coefs[pred[c]].first + s2[c] * coefs[pred[c]].second;
      // Subtracting 16 sign-extends the nibble, so code 15 means -1. The two roundings differ only
      // for negative sums: -300 >> 8 is -2, while -300 / 256 is -1.
      int p = (roundDown ? (sum >> 8) : (sum / 256)) + (code >= 8 ? code - 16 : code) * delta[c];
      p = std::clamp(p, -32768, 32767);
      s2[c] = s1[c];
      s1[c] = p;
      out.push_back(static_cast<int16_t>(p));
      // The lookup uses the raw unsigned code, and delta never drops below 16.
      delta[c] = std::max(16, (adapt[code] * delta[c]) >> 8);
    }
  }
  return out;
}

TEST(WavDecoder, MicrosoftAdpcmFollowsTheReferenceDecoder) {
  SoxFiles files;
  for (int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    ASSERT_TRUE(files.Run(
        "sox -D -n -r 22050 -c " + std::to_string(channels) +
        " -e ms-adpcm ms.wav synth 0.3 sine 440 sine 660 synth 0.3 whitenoise amod 0.1 vol 0.9"));
    ASSERT_TRUE(files.Run("sox -D ms.wav -t raw -e signed-integer -b 16 -L ms.raw"));
    std::vector<uint8_t> bytes = ReadAll(files.Path("ms.wav"));
    std::vector<int16_t> sox = ReadRaw16(files.Path("ms.raw"));
    // Our reading of the blocks reproduces sox exactly when rounding as sox does ...
    ASSERT_EQ(DecodeMsAdpcm(bytes, true), sox);
    // ... and the kit gives the reference decoder's samples.
    std::vector<int16_t> reference = DecodeMsAdpcm(bytes, false);
    // This makes sure the generated sound actually hits the rounding difference. Otherwise
    // matching the reference would not tell the two decoders apart.
    ASSERT_NE(reference, sox);
    kit::PcmSound pcm;
    ASSERT_TRUE(kit::DecodeWav(bytes.data(), bytes.size(), pcm));
    EXPECT_EQ(pcm.channels, channels);
    EXPECT_EQ(pcm.samples, reference);
  }
}

TEST(WavDecoder, MoreThanTwoChannelsAreMixedToTwo) {
  SoxFiles files;
  ASSERT_TRUE(files.Run(
      "sox -D -n -r 22050 -c 4 -b 16 quad.wav synth 0.2 sine 300 sine 500 sine 700 sine 900"));
  std::vector<uint8_t> bytes = ReadAll(files.Path("quad.wav"));
  kit::PcmSound pcm;
  ASSERT_TRUE(kit::DecodeWav(bytes.data(), bytes.size(), pcm));
  EXPECT_EQ(pcm.channels, 2);
  EXPECT_EQ(pcm.rate, 22050);
  // 0.2 s at 22050 Hz is 4410 frames; mixing down to two channels keeps the frame count.
  EXPECT_EQ(pcm.Frames(), 4410u);
  int peak = 0;
  for (int16_t s : pcm.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_GT(peak, 1000);  // sound, not silence
}

// Cuts anywhere in a file, and damage to its header, are refused or decoded without a crash.
TEST(WavDecoderRobust, TruncatedFilesFail) {
  SoxFiles files;
  ASSERT_TRUE(files.Run("sox -D -n -r 22050 -c 2 -b 16 pcm.wav synth 0.1 sine 440"));
  ASSERT_TRUE(files.Run("sox -D -n -r 22050 -c 1 -e ima-adpcm ima.wav synth 0.1 sine 440"));
  ASSERT_TRUE(files.Run("sox -D -n -r 22050 -c 2 -e ms-adpcm ms.wav synth 0.1 sine 440"));
  for (const char* name : {"pcm.wav", "ima.wav", "ms.wav"}) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> whole = ReadAll(files.Path(name));
    kit::PcmSound pcm;
    ASSERT_TRUE(kit::DecodeWav(whole.data(), whole.size(), pcm));
    std::vector<size_t> cuts;
    // Cuts at every length inside the first 128 bytes, where the headers are, then at every 97th
    // byte, and finally one byte short of the whole file.
    for (size_t n = 0; n < 128; ++n) cuts.push_back(n);
    for (size_t n = 128; n + 1 < whole.size(); n += 97) cuts.push_back(n);
    cuts.push_back(whole.size() - 1);
    for (size_t n : cuts) {
      // A copy of exactly n bytes, so a read past the end is caught by the sanitizer.
      std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(n));
      EXPECT_FALSE(kit::DecodeWav(cut.data(), cut.size(), pcm)) << "cut at " << n;
      // pcm still holds the whole-file decode from above, so this checks that a refusal also
      // clears the earlier samples.
      EXPECT_TRUE(pcm.samples.empty());
    }
  }
  kit::PcmSound pcm;
  EXPECT_FALSE(kit::DecodeWav(nullptr, 0, pcm));
}

// Five 16-bit channels with two bytes of data: SDL's converter is left with no whole sample.
TEST(WavDecoderRobust, MultichannelDataShorterThanOneSampleGivesNoSamples) {
  const std::vector<uint8_t> wav = {'R',  'I',  'F', 'F', 0x44, 0x2A, 0,    0, 'W', 'A', 'V', 'E',
                                    'f',  'm',  't', ' ', 16,   0,    0,    0, 1,   0,   5,   0,
                                    0x22, 0x56, 0,   0,   0x44, 0x3B, 0x04, 0, 2,   0,   16,  0,
                                    'd',  'a',  't', 'a', 2,    0,    0,    0, 0,   0xF7};
  kit::PcmSound pcm;
  // Refusal is accepted too; only an accepted result is held to two channels and no samples.
  if (kit::DecodeWav(wav.data(), wav.size(), pcm)) {
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_TRUE(pcm.samples.empty());
  }
}

TEST(WavDecoderRobust, DamagedHeadersDoNotCrash) {
  SoxFiles files;
  ASSERT_TRUE(files.Run("sox -D -n -r 22050 -c 2 -e ms-adpcm ms.wav synth 0.05 sine 440"));
  ASSERT_TRUE(files.Run("sox -D -n -r 22050 -c 1 -e ima-adpcm ima.wav synth 0.05 sine 440"));
  ASSERT_TRUE(files.Run("sox -D -n -r 22050 -c 1 -b 8 u8.wav synth 0.05 sine 440"));
  // A fixed-seed linear congruential generator, so the damage is the same on every run. The shift
  // drops the low bits, which cycle quickly in this kind of generator.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (const char* name : {"ms.wav", "ima.wav", "u8.wav"}) {
    std::vector<uint8_t> whole = ReadAll(files.Path(name));
    ASSERT_GT(whole.size(), 100u);
    for (int round = 0; round < 400; ++round) {
      std::vector<uint8_t> bad = whole;
      // Damage one to four bytes of the headers (the first 100 bytes) with extreme values.
      int hits = 1 + static_cast<int>(next() % 4);
      for (int h = 0; h < hits; ++h) {
        static const uint8_t values[] = {0x00, 0xFF, 0x7F, 0x80, 0x01};
        // Each hit picks a random header offset, then writes either one of the boundary values or
        // a random byte.
        bad[next() % 100] = (next() & 1) ? values[next() % 5] : static_cast<uint8_t>(next());
      }
      kit::PcmSound pcm;
      // Any file that is accepted must give one or two channels, a positive rate, and a whole
      // number of frames.
      if (kit::DecodeWav(bad.data(), bad.size(), pcm)) {
        EXPECT_GE(pcm.channels, 1);
        EXPECT_LE(pcm.channels, 2);
        EXPECT_GT(pcm.rate, 0);
        EXPECT_EQ(pcm.samples.size() % static_cast<size_t>(pcm.channels), 0u);
      }
    }
  }
}

}  // namespace
