// The sound API's rules on the silent (headless) kit: handles, play buffers and the clock.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/backend.h"
#include "kit/clock.h"
#include "kit/handles.h"
#include "kit/sound.h"

namespace {

namespace fs = std::filesystem;

// Appends v as four little-endian bytes, the byte order of every WAV size and rate field written
// below.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A 16-bit PCM WAV of `frames` frames of a quiet ramp.
std::vector<uint8_t> MakeWav(int rate, int channels, int frames) {
  std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
  // Two bytes per sample per channel. For 22050 Hz mono 100 ms (2205 frames) that is 4410, and the
  // RIFF size on the next line is 36 more, 4446: the 44-byte header less its first eight bytes,
  // plus the data.
  uint32_t data = static_cast<uint32_t>(frames * channels * 2);
  Put32(b, 36 + data);
  for (char c : std::string("WAVEfmt ")) b.push_back(static_cast<uint8_t>(c));
  Put32(b, 16);
  // Format tag 1 (PCM), then the channel count, each as a 16-bit little-endian field.
  b.push_back(1), b.push_back(0), b.push_back(static_cast<uint8_t>(channels)), b.push_back(0);
  Put32(b, static_cast<uint32_t>(rate));
  // The byte rate here, and the block align (channels*2) and 16 bits per sample below, agree with
  // the two bytes per sample written in the data.
  Put32(b, static_cast<uint32_t>(rate * channels * 2));
  b.push_back(static_cast<uint8_t>(channels * 2)), b.push_back(0), b.push_back(16), b.push_back(0);
  for (char c : std::string("data")) b.push_back(static_cast<uint8_t>(c));
  Put32(b, data);
  for (int i = 0; i < frames * channels; ++i) {
    // Samples rise by 10 and wrap every 200, so they stay below 2000 and fit int16_t.
    int16_t s = static_cast<int16_t>((i % 200) * 10);
    b.push_back(static_cast<uint8_t>(s & 0xFF)), b.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
  }
  return b;
}

class SilentSound : public ::testing::Test {
 protected:
  void SetUp() override {
    // Shuts sound down first so state left by an earlier test does not carry in. The headless
    // clock starts at 5000 ms, and sound starts only after the folder exists.
    kit::ShutdownSound();
    kit::SetBackend(kit::Backend::Headless);
    kit::headless::SetClockMs(5000);
    std::string pattern = (fs::temp_directory_path() / "zuvo_sound_XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer in place, so pattern holds the new folder's name
    // afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    kit::InitSound();
  }
  void TearDown() override {
    kit::ShutdownSound();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  // A 22050 Hz mono sound of the given length.
  int LoadMs(int ms, int buffers = 3) {
    // The frame count is truncated: 250 ms gives 5512 frames and 100 ms gives 2205. The file name
    // depends only on ms, so a second load of the same length rewrites the same file.
    std::string path =
        Write("s" + std::to_string(ms) + ".wav", MakeWav(22050, 1, 22050 * ms / 1000));
    return kit::LoadSound(path.c_str(), buffers, -1);
  }
  static void Advance(int ms) { kit::headless::AdvanceClockMs(ms); }

  std::string dir_;
};

TEST_F(SilentSound, BadHandlesAreHarmless) {
  int deleted = LoadMs(100);
  ASSERT_GT(deleted, 0);
  ASSERT_EQ(kit::DeleteSound(deleted), 0);
  int good = LoadMs(100);
  ASSERT_GT(good, 0);
  const int foreign = kit::NewHandle();  // a handle of another kind
  // Zero, -1, a deleted handle, a handle of another kind and one never issued must each be refused
  // by every call.
  for (int h : {0, -1, deleted, foreign, good + 1000}) {
    SCOPED_TRACE(h);
    for (int type : {kit::kPlayBlocking, kit::kPlayBackground, kit::kPlayLoop}) {
      EXPECT_EQ(kit::PlaySoundHandle(h, type, 1), -1);
    }
    EXPECT_EQ(kit::IsSoundPlaying(h), 0);
    EXPECT_EQ(kit::StopSound(h), -1);
    EXPECT_EQ(kit::SetSoundVolume(200, h), -1);
    EXPECT_EQ(kit::SetSoundFrequency(11025, h), -1);
    EXPECT_EQ(kit::SetSoundLoopPointMs(10, h), -1);
    EXPECT_EQ(kit::DuplicateSound(h, 3), -1);
    EXPECT_EQ(kit::DeleteSound(h), -1);
  }
  // The good handle was not disturbed by any of that; an unknown play type is refused.
  EXPECT_EQ(kit::PlaySoundHandle(good, 2, 1), -1);
  EXPECT_EQ(kit::IsSoundPlaying(good), 0);
  EXPECT_EQ(kit::PlaySoundHandle(good, kit::kPlayBackground, 1), 0);
  EXPECT_EQ(kit::IsSoundPlaying(good), 1);
  // A missing file gives -1 rather than a handle.
  EXPECT_EQ(kit::LoadSound((dir_ + "/missing.wav").c_str(), 3, -1), -1);
  EXPECT_EQ(kit::SetMusicVolume(300), 0);
}

TEST_F(SilentSound, PlayingLastsTheSoundsLengthOnTheClock) {
  int s = LoadMs(250);
  ASSERT_GT(s, 0);
  EXPECT_EQ(kit::PlaySoundHandle(s, kit::kPlayBackground, 1), 0);
  // The 250 ms sound still plays at 249 ms and has ended at exactly 250 ms, so the end is
  // exclusive.
  Advance(249);
  EXPECT_EQ(kit::IsSoundPlaying(s), 1);
  Advance(1);
  EXPECT_EQ(kit::IsSoundPlaying(s), 0);

  // Volume does not shorten a play, even silence.
  EXPECT_EQ(kit::SetSoundVolume(-20, s), 0);
  EXPECT_EQ(kit::PlaySoundHandle(s, kit::kPlayBackground, 1), 0);
  Advance(200);
  EXPECT_EQ(kit::IsSoundPlaying(s), 1);
  EXPECT_EQ(kit::StopSound(s), 0);
  EXPECT_EQ(kit::IsSoundPlaying(s), 0);

  // Twice the rate: half the length. 0 restores the file's rate.
  EXPECT_EQ(kit::SetSoundFrequency(44100, s), 0);
  kit::PlaySoundHandle(s, kit::kPlayBackground, 1);
  // At 44100 Hz the 5512 frames last 125 ms: playing at 124, ended at 125.
  Advance(124);
  EXPECT_EQ(kit::IsSoundPlaying(s), 1);
  Advance(1);
  EXPECT_EQ(kit::IsSoundPlaying(s), 0);
  EXPECT_EQ(kit::SetSoundFrequency(0, s), 0);
  kit::PlaySoundHandle(s, kit::kPlayBackground, 1);
  // Back at the file's 22050 Hz the play lasts 250 ms again, so it still sounds at 240.
  Advance(240);
  EXPECT_EQ(kit::IsSoundPlaying(s), 1);

  // A loop plays until it is stopped; a blocking play returns at once with no device.
  kit::StopSound(s);
  EXPECT_EQ(kit::PlaySoundHandle(s, kit::kPlayLoop, 1), 0);
  Advance(60000);
  EXPECT_EQ(kit::IsSoundPlaying(s), 1);
  kit::StopSound(s);
  int64_t before = kit::NowMs();
  EXPECT_EQ(kit::PlaySoundHandle(s, kit::kPlayBlocking, 1), 0);
  EXPECT_EQ(kit::NowMs(), before);
}

TEST_F(SilentSound, AFourthPlayRestartsTheOldest) {
  int s = LoadMs(100);
  for (int i = 0; i < 4; ++i) {  // plays at 0, 10, 20 and 30 ms
    ASSERT_EQ(kit::PlaySoundHandle(s, kit::kPlayBackground, 1), 0);
    Advance(10);
  }
  // The last play (from 30 ms) still sounds after the third (from 20 ms) has ended ...
  Advance(125 - 40);
  EXPECT_EQ(kit::IsSoundPlaying(s), 1);
  // ... and nothing sounds past it: four plays held three buffers.
  Advance(6);
  EXPECT_EQ(kit::IsSoundPlaying(s), 0);

  // With one buffer every play restarts the one before.
  int one = LoadMs(100, 1);
  kit::PlaySoundHandle(one, kit::kPlayBackground, 1);
  Advance(50);
  // The second play at 50 ms restarts the single buffer, so the sound ends 100 ms later, at 150:
  // playing at 149, silent at 150.
  kit::PlaySoundHandle(one, kit::kPlayBackground, 1);
  Advance(99);
  EXPECT_EQ(kit::IsSoundPlaying(one), 1);
  Advance(1);
  EXPECT_EQ(kit::IsSoundPlaying(one), 0);
}

TEST_F(SilentSound, DuplicatesShareTheSoundAndOutliveTheirSource) {
  int source = LoadMs(100);
  int dup = kit::DuplicateSound(source, 3);
  ASSERT_GT(dup, 0);
  EXPECT_NE(dup, source);
  // Deleting the source leaves the duplicate usable. The deleted source is then refused by both
  // delete and duplicate.
  EXPECT_EQ(kit::DeleteSound(source), 0);
  EXPECT_EQ(kit::DeleteSound(source), -1);
  EXPECT_EQ(kit::DuplicateSound(source, 3), -1);
  // A duplicate can itself be duplicated.
  int second = kit::DuplicateSound(dup, 3);
  ASSERT_GT(second, 0);
  // Each handle plays on its own buffers.
  EXPECT_EQ(kit::PlaySoundHandle(dup, kit::kPlayBackground, 1), 0);
  EXPECT_EQ(kit::IsSoundPlaying(dup), 1);
  EXPECT_EQ(kit::IsSoundPlaying(second), 0);
  EXPECT_EQ(kit::SetSoundFrequency(11025, second), 0);  // its own rate: twice as long
  EXPECT_EQ(kit::PlaySoundHandle(second, kit::kPlayBackground, 1), 0);
  // After 150 ms, dup's 100 ms play has ended while second's 200 ms play at 11025 Hz has not.
  Advance(150);
  EXPECT_EQ(kit::IsSoundPlaying(dup), 0);
  EXPECT_EQ(kit::IsSoundPlaying(second), 1);
  EXPECT_EQ(kit::DeleteSound(dup), 0);
  // Deleting dup does not cut second short: at 199 ms it still plays.
  Advance(49);
  EXPECT_EQ(kit::IsSoundPlaying(second), 1);
}

TEST_F(SilentSound, LoadingBeforeInitOpensTheKitAndShutdownFreesHandles) {
  // Sound is shut down here, so LoadSound itself must bring the kit up.
  kit::ShutdownSound();
  int s = LoadMs(100);
  ASSERT_GT(s, 0);
  EXPECT_EQ(kit::PlaySoundHandle(s, kit::kPlayBackground, 1), 0);
  EXPECT_EQ(kit::IsSoundPlaying(s), 1);
  // Shutdown invalidates the handle: it stops sounding and cannot be played again.
  kit::ShutdownSound();
  EXPECT_EQ(kit::IsSoundPlaying(s), 0);
  EXPECT_EQ(kit::PlaySoundHandle(s, kit::kPlayBackground, 1), -1);
}

TEST_F(SilentSound, OggMusicLastsItsLengthAndLoops) {
  // Builds a 0.5 s stereo 22050 Hz sine with sox and encodes it with oggenc in the temp folder.
  // The test fails, rather than skipping, when either tool is missing.
  if (std::system(("cd '" + dir_ + "' && sox -D -n -r 22050 -c 2 -b 16 m.wav synth 0.5 sine 300 " +
                   "2>/dev/null && oggenc -Q -o m.ogg m.wav")
                      .c_str()) != 0) {
    FAIL() << "sox or oggenc failed";
  }
  int music = kit::LoadSound((dir_ + "/m.ogg").c_str(), 3, -1);
  ASSERT_GT(music, 0);
  kit::PlaySoundHandle(music, kit::kPlayBackground, 1);
  // The 500 ms music plays to 499 and ends at 500.
  Advance(499);
  EXPECT_EQ(kit::IsSoundPlaying(music), 1);
  Advance(1);
  EXPECT_EQ(kit::IsSoundPlaying(music), 0);
  // With a loop point at 200 ms, a looping play is still sounding 5 s later. Deleting the handle
  // then stops it.
  EXPECT_EQ(kit::SetSoundLoopPointMs(200, music), 0);
  kit::PlaySoundHandle(music, kit::kPlayLoop, 1);
  Advance(5000);
  EXPECT_EQ(kit::IsSoundPlaying(music), 1);
  EXPECT_EQ(kit::DeleteSound(music), 0);
  EXPECT_EQ(kit::IsSoundPlaying(music), 0);
}

// The same fixture under another suite name, for the load robustness cases.
class SoundLoadRobust : public SilentSound {};

TEST_F(SoundLoadRobust, DamagedFilesGiveMinusOne) {
  std::vector<uint8_t> wav = MakeWav(22050, 2, 1000);
  // Each of these must fail to load: empty, only the RIFF tag, an 8-byte Ogg page start, the
  // 44-byte header whose data size claims 4000 bytes with none present, data short by three bytes,
  // every byte moved one place, and 5000 bytes of 0xAB.
  std::vector<std::vector<uint8_t>> bad = {
      {},
      {'R', 'I', 'F', 'F'},
      {'O', 'g', 'g', 'S', 0, 2, 0, 0},
      std::vector<uint8_t>(wav.begin(), wav.begin() + 44),  // header only
      std::vector<uint8_t>(wav.begin(), wav.end() - 3),     // cut in the data
      std::vector<uint8_t>(wav.begin() + 1, wav.end()),     // shifted
      std::vector<uint8_t>(5000, 0xAB),                     // noise
  };
  for (size_t i = 0; i < bad.size(); ++i) {
    SCOPED_TRACE(i);
    std::string path = Write("bad" + std::to_string(i), bad[i]);
    EXPECT_EQ(kit::LoadSound(path.c_str(), 3, -1), -1);
  }
  EXPECT_EQ(kit::LoadSound(dir_.c_str(), 3, -1), -1);  // a folder
  EXPECT_EQ(kit::LoadSound(nullptr, 3, -1), -1);
  // The undamaged WAV still loads, so the failures above come from the damage and not from the
  // fixture.
  EXPECT_GT(kit::LoadSound(Write("good.wav", wav).c_str(), 3, -1), 0);
}

}  // namespace
