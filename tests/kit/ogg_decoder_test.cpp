/*
 * Checks the kit's Ogg Vorbis decoding against sox's own decoding of files that sox and oggenc
 * generate on the fly in a temporary directory. It also checks OggStream's length and seeking,
 * looping stereo reads from AudioStreams built from Ogg bytes and from decoded PCM, and that
 * truncated or randomly damaged files fail or at least do not crash. Each test first builds its
 * input through ToolFiles and asserts that the tools succeeded, so the tests need sox and oggenc
 * installed.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "kit/audio_stream.h"
#include "kit/ogg_decoder.h"

namespace {

namespace fs = std::filesystem;

// A directory of files made by sox and oggenc, removed at the end of the test.
class ToolFiles {
 public:
  ToolFiles() {
    // mkdtemp rewrites the XXXXXX in place, so it must get the string's own writable buffer; on
    // failure dir_ stays empty and every Run returns false, so tests stop at their first ASSERT.
    std::string pattern = (fs::temp_directory_path() / "zuvo_ogg_XXXXXX").string();
    dir_ = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~ToolFiles() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing if removal fails.
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  bool Run(const std::string& command) const {
    // Commands run inside the directory so bare file names land there; their output is discarded
    // and only exit status 0 counts as success.
    return !dir_.empty() &&
           std::system(("cd '" + dir_ + "' && " + command + " >/dev/null 2>&1").c_str()) == 0;
  }
  // An Ogg Vorbis file made by oggenc from a sox chord; true when both tools succeeded.
  bool MakeOgg(const std::string& name, int rate, int channels, double seconds) const {
    // -D turns off sox's dithering; the result is a 16-bit WAV of the given rate, channels and
    // length, then encoded at oggenc quality 2.
    return Run("sox -D -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) +
               " -b 16 " + name + ".wav synth " + std::to_string(seconds) +
               " sine 440 sine 554 synth " + std::to_string(seconds) +
               " pinknoise amod 0.2 vol 0.8") &&
           Run("oggenc -Q -q 2 -o " + name + ".ogg " + name + ".wav");
  }

 private:
  std::string dir_;
};

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file; a missing file gives an empty vector.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<int16_t> ReadRaw16(const std::string& path) {
  std::vector<uint8_t> bytes = ReadAll(path);
  std::vector<int16_t> samples(bytes.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    // Joins byte pairs little-endian, matching the -L raw output; an odd trailing byte is dropped.
    samples[i] = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  }
  return samples;
}

TEST(OggDecoder, SamplesEqualSoxDecoding) {
  ToolFiles files;
  struct Case {
    const char* name;
    int rate;
    int channels;
  } cases[] = {{"mono22", 22050, 1}, {"stereo44", 44100, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(files.MakeOgg(c.name, c.rate, c.channels, 0.7));
    // sox's decoding of the same Ogg, as raw little-endian signed 16-bit, is the reference.
    ASSERT_TRUE(files.Run(std::string("sox -D ") + c.name +
                          ".ogg -t raw -e signed-integer -b 16 -L " + c.name + ".raw"));
    std::vector<uint8_t> bytes = ReadAll(files.Path(std::string(c.name) + ".ogg"));
    std::vector<int16_t> expected = ReadRaw16(files.Path(std::string(c.name) + ".raw"));
    // Guards against an empty or tiny reference: mono 22050 needs over 11025 samples and 0.7 s
    // gives about 15435.
    ASSERT_GT(expected.size(), static_cast<size_t>(c.rate / 2));

    kit::PcmSound pcm;
    ASSERT_TRUE(kit::DecodeOgg(bytes.data(), bytes.size(), pcm));
    EXPECT_EQ(pcm.rate, c.rate);
    EXPECT_EQ(pcm.channels, c.channels);
    // Equality is exact, sample for sample, not within a tolerance.
    EXPECT_EQ(pcm.samples, expected);

    // The stream reports the same length and, after an exact seek, the same samples.
    kit::OggStream stream;
    ASSERT_TRUE(stream.Open(std::make_shared<const std::vector<uint8_t>>(bytes)));
    EXPECT_EQ(stream.TotalFrames(), static_cast<int64_t>(pcm.Frames()));
    // Frame 12345 plus 100 read frames ends at 12445, still inside the shorter case (about 15435
    // frames at 22050 Hz).
    const int64_t at = 12345;
    ASSERT_TRUE(stream.SeekFrame(at));
    std::vector<int16_t> piece(100 * static_cast<size_t>(c.channels));
    ASSERT_EQ(stream.Read(piece.data(), 100), 100);
    // Frame `at` starts at interleaved sample index at * channels.
    EXPECT_TRUE(std::equal(piece.begin(), piece.end(), expected.begin() + at * c.channels));
    EXPECT_FALSE(stream.SeekFrame(stream.TotalFrames() + 1));
  }
}

// Streams give stereo frames (mono on both channels), and a loop continues at its loop frame.
TEST(AudioStream, LoopsFromTheLoopFrameInStereo) {
  ToolFiles files;
  ASSERT_TRUE(files.MakeOgg("music", 22050, 1, 0.3));
  auto bytes = std::make_shared<const std::vector<uint8_t>>(ReadAll(files.Path("music.ogg")));
  kit::PcmSound whole;
  ASSERT_TRUE(kit::DecodeOgg(bytes->data(), bytes->size(), whole));
  auto pcm = std::make_shared<const kit::PcmSound>(whole);
  const int64_t n = static_cast<int64_t>(whole.Frames());
  // Must lie below n (about 6615 frames for 0.3 s at 22050 Hz) so the loop section is not empty.
  const int64_t loopFrame = 2500;

  auto ogg = kit::AudioStream::FromOgg(bytes);
  auto mem = kit::AudioStream::FromPcm(pcm);
  ASSERT_TRUE(ogg && mem);
  for (kit::AudioStream* stream : {ogg.get(), mem.get()}) {
    stream->SetLoop(true, loopFrame);
    const int64_t total = n * 3;  // the sound, then its loop twice more and some
    // Two samples per frame, since ReadStereo always writes stereo.
    std::vector<int16_t> out(static_cast<size_t>(total) * 2);
    int64_t got = 0;
    while (got < total) {
      int n2 = stream->ReadStereo(out.data() + got * 2,
                                  static_cast<int>(std::min<int64_t>(1000, total - got)));
      // A zero return would otherwise spin this loop forever.
      ASSERT_GT(n2, 0);
      got += n2;
    }
    for (int64_t i = 0; i < total; ++i) {
      // With n about 6615 the loop is 4115 frames long: output frame n maps to 2500 and frame n +
      // 4115 maps to 2500 again.
      int64_t source = i < n ? i : loopFrame + (i - n) % (n - loopFrame);
      // The source is mono, so its sample index equals the frame index.
      ASSERT_EQ(out[static_cast<size_t>(2 * i)], whole.samples[static_cast<size_t>(source)]) << i;
      ASSERT_EQ(out[static_cast<size_t>(2 * i + 1)], whole.samples[static_cast<size_t>(source)])
          << i;
    }
  }
  // Without a loop the stream ends with the sound.
  auto once = kit::AudioStream::FromPcm(pcm);
  std::vector<int16_t> out(static_cast<size_t>(n + 10) * 2);
  // Asked for n + 10 frames, it gives only the n that exist.
  EXPECT_EQ(once->ReadStereo(out.data(), static_cast<int>(n + 10)), n);
  // Once ended, further reads return 0.
  EXPECT_EQ(once->ReadStereo(out.data(), 10), 0);
}

TEST(OggDecoderRobust, TruncatedFilesFailAndDamagedOnesDoNotCrash) {
  ToolFiles files;
  ASSERT_TRUE(files.MakeOgg("short", 22050, 2, 0.4));
  std::vector<uint8_t> whole = ReadAll(files.Path("short.ogg"));
  kit::PcmSound full;
  ASSERT_TRUE(kit::DecodeOgg(whole.data(), whole.size(), full));
  // Cuts in the headers, mid-page and at page boundaries (each page starts with "OggS").
  std::vector<size_t> cuts;
  // Every length under 200 covers the headers byte by byte.
  for (size_t n = 0; n < 200; ++n) cuts.push_back(n);
  // Beyond that, a cut every 61 bytes.
  for (size_t n = 200; n < whole.size(); n += 61) cuts.push_back(n);
  for (size_t n = 1; n + 4 < whole.size(); ++n) {
    // Page starts are found by scanning for the capture pattern, so cuts fall exactly on page
    // boundaries.
    if (std::memcmp(&whole[n], "OggS", 4) == 0) cuts.push_back(n);
  }
  // One byte short of the whole file must fail too.
  cuts.push_back(whole.size() - 1);
  for (size_t n : cuts) {
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(n));
    kit::PcmSound pcm;
    EXPECT_FALSE(kit::DecodeOgg(cut.data(), cut.size(), pcm)) << "cut at " << n;
    // FromOgg must return null for each cut as well.
    EXPECT_FALSE(kit::AudioStream::FromOgg(std::make_shared<const std::vector<uint8_t>>(cut))) << n;
  }
  uint32_t seed = 99;
  // A fixed-seed linear congruential generator makes the damage repeat from run to run; the shift
  // drops the weak low bits.
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> bad = whole;
    // Overwrites 1 to 8 random bytes per round.
    int hits = 1 + static_cast<int>(next() % 8);
    for (int h = 0; h < hits; ++h) bad[next() % bad.size()] = static_cast<uint8_t>(next());
    kit::PcmSound pcm;
    // The result is ignored; only the absence of a crash is tested.
    kit::DecodeOgg(bad.data(), bad.size(), pcm);
    auto stream = kit::AudioStream::FromOgg(std::make_shared<const std::vector<uint8_t>>(bad));
    if (stream) {
      // Eight reads of 4096 frames is 32768 frames, far past the 8820 frames of 0.4 s, so reads
      // run through the loop many times.
      stream->SetLoop(true, 1000);
      std::vector<int16_t> buf(4096 * 2);
      for (int i = 0; i < 8; ++i) stream->ReadStereo(buf.data(), 4096);
    }
  }
  kit::PcmSound pcm;
  // A null buffer of size zero must fail.
  EXPECT_FALSE(kit::DecodeOgg(nullptr, 0, pcm));
}

}  // namespace
