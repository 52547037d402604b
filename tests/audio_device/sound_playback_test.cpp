// Playback heard through OpenAL Soft's loopback device: the kit mixes (32-bit float, stereo,
// 44.1 kHz, no limiter) only as far as a test asks, and the test compares the mix with the sounds
// played. Time passes only as frames are mixed, so nothing here waits on the clock; a test still
// finds its sounds by where the silence ends.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kit/backend.h"
#include "kit/ogg_decoder.h"
#include "kit/sound.h"

namespace {

namespace fs = std::filesystem;

// A folder for the sounds the tests write. The audio library reads its configuration once, at
// its first use in the process: no real device is looked for, since the loopback device needs none.
struct SoundFolder {
  std::string dir;
  SoundFolder() {
    std::string pattern = (fs::temp_directory_path() / "zuvo_wave_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    dir = pattern;
    setenv("ALSOFT_DRIVERS", "null", 1);
  }
  ~SoundFolder() {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
};
SoundFolder soundFolder;

constexpr int kRate = 44100;

void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Writes a 16-bit PCM WAV of interleaved samples.
void WriteWav(const std::string& path, int rate, int channels,
              const std::vector<int16_t>& samples) {
  std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
  uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  Put32(b, 36 + data);
  for (char c : std::string("WAVEfmt ")) b.push_back(static_cast<uint8_t>(c));
  Put32(b, 16);
  b.push_back(1), b.push_back(0), b.push_back(static_cast<uint8_t>(channels)), b.push_back(0);
  Put32(b, static_cast<uint32_t>(rate));
  Put32(b, static_cast<uint32_t>(rate * channels * 2));
  b.push_back(static_cast<uint8_t>(channels * 2)), b.push_back(0), b.push_back(16), b.push_back(0);
  for (char c : std::string("data")) b.push_back(static_cast<uint8_t>(c));
  Put32(b, data);
  for (int16_t s : samples) {
    b.push_back(static_cast<uint8_t>(s & 0xFF)), b.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
  }
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Lets `ms` of sound play: mixes that many frames.
void MixMs(int ms) { ASSERT_TRUE(kit::RenderSound(ms * kRate / 1000)); }

// The mix as written: stereo float frames.
struct Mix {
  std::vector<float> left, right;
  size_t Frames() const { return left.size(); }
  bool Silent(size_t i) const { return left[i] == 0.0f && right[i] == 0.0f; }
  // The first sounding frame at or after `from` (Frames() when none).
  size_t Onset(size_t from) const {
    while (from < Frames() && Silent(from)) ++from;
    return from;
  }
  // The first silent frame at or after `from`.
  size_t End(size_t from) const {
    while (from < Frames() && !Silent(from)) ++from;
    return from;
  }
};

class WavePlayback : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(soundFolder.dir.empty());
    kit::ShutdownSound();
    kit::SetBackend(kit::Backend::Sdl);
    kit::SetSoundDevice(nullptr);
    kit::SetSoundLoopback(kRate);
    kit::InitSound();
    ASSERT_TRUE(kit::IsSoundDeviceOpen()) << "the loopback device did not open";
  }
  void TearDown() override {
    kit::ShutdownSound();
    kit::SetSoundLoopback(0);
    kit::SetBackend(kit::Backend::Headless);
  }

  std::string File(const std::string& name) const { return soundFolder.dir + "/" + name; }

  int Load(const std::string& name, int channels, const std::vector<int16_t>& samples,
           int rate = kRate) {
    WriteWav(File(name), rate, channels, samples);
    return kit::LoadSound(File(name).c_str(), 3, -1);
  }

  // Plays in the background and pumps, as a frame would.
  static void Play(int sound, int type = kit::kPlayBackground) {
    ASSERT_EQ(kit::PlaySoundHandle(sound, type, 1), 0);
    kit::UpdateSound();
  }

  static void WaitUntilSilent(int sound) {
    for (int i = 0; i < 1000 && kit::IsSoundPlaying(sound); ++i) MixMs(2);
    ASSERT_EQ(kit::IsSoundPlaying(sound), 0);
  }

  // Mixes a little more (as a device runs on until it is closed), then takes the mix.
  static Mix Finish() {
    MixMs(30);
    std::vector<float> f = kit::TakeRenderedSound();
    kit::ShutdownSound();
    Mix mix;
    for (size_t i = 0; i + 1 < f.size(); i += 2) {
      mix.left.push_back(f[i]);
      mix.right.push_back(f[i + 1]);
    }
    return mix;
  }
};

// Compares a burst of the mix with the sound's samples times a gain, frame by frame.
void ExpectBurst(const Mix& mix, size_t at, const std::vector<int16_t>& samples, int channels,
                 float gain, const char* what) {
  SCOPED_TRACE(what);
  size_t frames = samples.size() / static_cast<size_t>(channels);
  ASSERT_LE(at + frames, mix.Frames());
  for (size_t i = 0; i < frames; ++i) {
    float l = samples[i * static_cast<size_t>(channels)] / 32768.0f * gain;
    float r = samples[i * static_cast<size_t>(channels) + static_cast<size_t>(channels - 1)] /
              32768.0f * gain;
    ASSERT_NEAR(mix.left[at + i], l, 1e-6) << "frame " << i;
    ASSERT_NEAR(mix.right[at + i], r, 1e-6) << "frame " << i;
  }
  EXPECT_TRUE(at + frames == mix.Frames() || mix.Silent(at + frames)) << "the burst runs on";
}

TEST_F(WavePlayback, EffectsAppearAtTheirVolume) {
  const int n = 2205;  // 50 ms; no sample is 0, so a burst is exactly the sounding frames
  std::vector<int16_t> mono(n), stereo(2 * n);
  for (int i = 0; i < n; ++i) {
    mono[i] = static_cast<int16_t>(3000 + (i * 37) % 5000);
    stereo[2 * i] = static_cast<int16_t>(4000 + i % 3000);
    stereo[2 * i + 1] = static_cast<int16_t>(-2000 - i % 1000);
  }
  int m = Load("mono.wav", 1, mono);
  int s = Load("stereo.wav", 2, stereo);
  int dup = kit::DuplicateSound(m, 3);
  int dup2 = kit::DuplicateSound(m, 3);
  ASSERT_GT(m, 0);
  ASSERT_GT(s, 0);
  ASSERT_GT(dup, 0);
  ASSERT_GT(dup2, 0);

  struct Step {
    int sound;
    int volume;
  };
  const Step steps[] = {{m, 255}, {m, 600}, {m, 128}, {s, 255}, {s, 51}};
  for (const Step& step : steps) {
    kit::SetSoundVolume(step.volume, step.sound);
    Play(step.sound);
    WaitUntilSilent(step.sound);
    MixMs(20);
  }
  // Duplicates keep their own volumes, outlive their source and mix with each other.
  kit::SetSoundVolume(128, dup);
  kit::SetSoundVolume(255, dup2);
  ASSERT_EQ(kit::DeleteSound(m), 0);
  Play(dup);
  WaitUntilSilent(dup);
  MixMs(20);
  ASSERT_EQ(kit::PlaySoundHandle(dup, kit::kPlayBackground, 1), 0);
  ASSERT_EQ(kit::PlaySoundHandle(dup2, kit::kPlayBackground, 1), 0);
  kit::UpdateSound();
  WaitUntilSilent(dup);
  MixMs(20);
  // A blocking play returns when its sound has ended (on the loopback device it mixes until then).
  ASSERT_EQ(kit::PlaySoundHandle(s, kit::kPlayBlocking, 1), 0);
  EXPECT_EQ(kit::IsSoundPlaying(s), 0);

  Mix mix = Finish();
  size_t at = 0;
  auto next = [&] {
    at = mix.Onset(at);
    size_t start = at;
    at = mix.End(at);
    return start;
  };
  ExpectBurst(mix, next(), mono, 1, 1.0f, "mono at 255");
  ExpectBurst(mix, next(), mono, 1, 1.0f, "mono at 600");
  ExpectBurst(mix, next(), mono, 1, 128 / 255.0f, "mono at 128");
  ExpectBurst(mix, next(), stereo, 2, 1.0f, "stereo at 255");
  ExpectBurst(mix, next(), stereo, 2, 51 / 255.0f, "stereo at 51");
  ExpectBurst(mix, next(), mono, 1, 128 / 255.0f, "duplicate at 128");
  ExpectBurst(mix, next(), mono, 1, 1.0f + 128 / 255.0f, "two duplicates together");
  ExpectBurst(mix, next(), stereo, 2, 51 / 255.0f, "blocking play");
  EXPECT_EQ(mix.Onset(at), mix.Frames()) << "nothing else was heard";
}

TEST_F(WavePlayback, SilentVolumesAreSilentButPlay) {
  const int n = 2205;
  std::vector<int16_t> mono(n);
  for (int i = 0; i < n; ++i) mono[i] = static_cast<int16_t>(5000 + i);
  int a = Load("a.wav", 1, mono);
  ASSERT_GT(a, 0);
  for (int volume : {0, -5}) {
    kit::SetSoundVolume(volume, a);
    Play(a);
    EXPECT_EQ(kit::IsSoundPlaying(a), 1);
    MixMs(15);
    EXPECT_EQ(kit::IsSoundPlaying(a), 1);
    WaitUntilSilent(a);
  }
  // Started and turned down in the same frame (with the rest of the frame's work between):
  // never heard at the old volume.
  kit::SetSoundVolume(255, a);
  ASSERT_EQ(kit::PlaySoundHandle(a, kit::kPlayBackground, 1), 0);
  MixMs(15);
  kit::SetSoundVolume(0, a);
  kit::UpdateSound();
  WaitUntilSilent(a);
  // A loop turned below zero goes silent and keeps playing.
  kit::SetSoundVolume(255, a);
  Play(a, kit::kPlayLoop);
  MixMs(120);
  kit::SetSoundVolume(-1, a);
  MixMs(60);
  EXPECT_EQ(kit::IsSoundPlaying(a), 1);
  kit::StopSound(a);
  EXPECT_EQ(kit::IsSoundPlaying(a), 0);

  Mix mix = Finish();
  // The only sound in the whole mix is the loop, from its first sample ...
  size_t start = mix.Onset(0);
  ASSERT_LT(start, mix.Frames());
  for (size_t i = 0; i < 200; ++i) ASSERT_NEAR(mix.left[start + i], mono[i] / 32768.0f, 1e-6);
  // ... which was turned down (with at most a brief fade) long before the end of the mix.
  size_t end = mix.End(start);
  EXPECT_GE(end - start, static_cast<size_t>(kRate / 10));
  EXPECT_EQ(mix.Onset(end), mix.Frames());
  EXPECT_GE(mix.Frames() - end, static_cast<size_t>(kRate / 50));
}

// Zero crossings per second of the left channel over [from, to).
double CrossingRate(const Mix& mix, size_t from, size_t to) {
  int crossings = 0;
  for (size_t i = from + 1; i < to; ++i) {
    if ((mix.left[i - 1] < 0) != (mix.left[i] < 0)) ++crossings;
  }
  return crossings * static_cast<double>(kRate) / static_cast<double>(to - from);
}

// Where a window starts and ends on the wave is open: up to two crossings either way.
double Slack(size_t from, size_t to) { return 2.0 * kRate / static_cast<double>(to - from); }

TEST_F(WavePlayback, FrequencyChangesThePitch) {
  const int n = 4410;  // 100 ms of 441 Hz: 882 zero crossings a second
  std::vector<int16_t> tone(n);
  for (int i = 0; i < n; ++i) {
    tone[i] = static_cast<int16_t>(std::lround(8000 * std::sin(2 * M_PI * 441 * i / kRate + 0.5)));
  }
  int t = Load("tone.wav", 1, tone);
  ASSERT_GT(t, 0);
  for (int hz : {22050, 0, 88200}) {
    kit::SetSoundFrequency(hz, t);
    Play(t);
    WaitUntilSilent(t);
    MixMs(20);
  }
  // Changed while it plays: the loop drops an octave.
  kit::SetSoundFrequency(0, t);
  Play(t, kit::kPlayLoop);
  MixMs(150);
  kit::SetSoundFrequency(22050, t);
  MixMs(150);
  kit::StopSound(t);

  Mix mix = Finish();
  struct Expect {
    double length;  // frames
    double rate;    // crossings a second
  } expects[] = {{2.0 * n, 441}, {1.0 * n, 882}, {0.5 * n, 1764}};
  size_t at = 0;
  for (const Expect& e : expects) {
    size_t start = mix.Onset(at);
    // A crossing may land on an exact 0 sample; the burst ends at the last sounding frame.
    size_t end = start;
    for (size_t i = start; i < mix.Frames() && i < start + static_cast<size_t>(e.length) + 64;
         ++i) {
      if (!mix.Silent(i)) end = i + 1;
    }
    EXPECT_NEAR(static_cast<double>(end - start), e.length, 3);
    EXPECT_NEAR(CrossingRate(mix, start, end), e.rate, Slack(start, end));
    at = end + 64;
  }
  size_t start = mix.Onset(at);
  size_t end = mix.Frames();
  while (end > start && mix.Silent(end - 1)) --end;
  ASSERT_GT(end - start, static_cast<size_t>(kRate / 5));
  EXPECT_NEAR(CrossingRate(mix, start, start + kRate / 20), 882, Slack(0, kRate / 20));
  EXPECT_NEAR(CrossingRate(mix, end - kRate / 20, end), 441, Slack(0, kRate / 20));
}

// Checks that the mix from `start` is the sound once, then its part from loopFrame over and
// over, up to where the mix falls silent; returns the frames checked.
size_t ExpectLooped(const Mix& mix, size_t start, const std::vector<int16_t>& samples, int channels,
                    size_t loopFrame) {
  size_t frames = samples.size() / static_cast<size_t>(channels);
  size_t end = mix.End(start);
  for (size_t k = 0; start + k < end; ++k) {
    size_t src = k < frames ? k : loopFrame + (k - frames) % (frames - loopFrame);
    size_t c = static_cast<size_t>(channels);
    EXPECT_NEAR(mix.left[start + k], samples[src * c] / 32768.0f, 1e-6) << "frame " << k;
    EXPECT_NEAR(mix.right[start + k], samples[src * c + c - 1] / 32768.0f, 1e-6) << "frame " << k;
    if (::testing::Test::HasFailure()) return k;
  }
  return end - start;
}

TEST_F(WavePlayback, LoopsRepeatFromTheLoopPoint) {
  const int n = 5292;  // 120 ms, every sample different and none 0
  std::vector<int16_t> ramp(n);
  for (int i = 0; i < n; ++i) ramp[i] = static_cast<int16_t>(1000 + i);
  int effect = Load("ramp.wav", 1, ramp);
  int whole = Load("ramp2.wav", 1, ramp);
  // Music: Ogg Vorbis streamed from memory; lifted clear of 0 so it has no silent frame.
  std::string cmd = "cd '" + soundFolder.dir +
                    "' && sox -D -n -r 44100 -c 2 -b 16 m.wav synth 0.3 sine 300 sine 450 vol 0.3 "
                    "dcshift 0.5 2>/dev/null && oggenc -Q -o m.ogg m.wav";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::vector<uint8_t> oggBytes;
  {
    std::ifstream in(File("m.ogg"), std::ios::binary);
    oggBytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  kit::PcmSound music;
  ASSERT_TRUE(kit::DecodeOgg(oggBytes.data(), oggBytes.size(), music));
  for (size_t i = 0; i < music.samples.size(); ++i) ASSERT_NE(music.samples[i], 0) << i;
  int bgm = kit::LoadSound(File("m.ogg").c_str(), 3, -1);
  ASSERT_GT(effect, 0);
  ASSERT_GT(whole, 0);
  ASSERT_GT(bgm, 0);

  ASSERT_EQ(kit::SetSoundLoopPointMs(40, effect), 0);
  Play(effect, kit::kPlayLoop);
  MixMs(330);
  kit::StopSound(effect);
  MixMs(30);
  Play(whole, kit::kPlayLoop);  // no loop point: from the start
  MixMs(300);
  kit::StopSound(whole);
  MixMs(30);
  ASSERT_EQ(kit::SetSoundLoopPointMs(100, bgm), 0);
  Play(bgm, kit::kPlayLoop);
  MixMs(800);
  EXPECT_EQ(kit::IsSoundPlaying(bgm), 1);
  kit::StopSound(bgm);

  Mix mix = Finish();
  size_t start = mix.Onset(0);
  size_t checked = ExpectLooped(mix, start, ramp, 1, 1764);
  EXPECT_GE(checked, static_cast<size_t>(n + 2 * (n - 1764)));
  start = mix.Onset(start + checked);
  checked = ExpectLooped(mix, start, ramp, 1, 0);
  EXPECT_GE(checked, static_cast<size_t>(2 * n));
  start = mix.Onset(start + checked);
  checked = ExpectLooped(mix, start, music.samples, 2, 4410);
  EXPECT_GE(checked, music.Frames() + 2 * (music.Frames() - 4410));
}

TEST_F(WavePlayback, ThreePlaysMixAndAFourthRestartsTheOldest) {
  const int n = 13230;  // 300 ms at a steady level of one "unit"
  const int16_t unit = 3277;
  int s = Load("dc.wav", 1, std::vector<int16_t>(n, unit));
  ASSERT_GT(s, 0);
  for (int i = 0; i < 4; ++i) {
    Play(s);
    MixMs(60);
  }
  WaitUntilSilent(s);

  Mix mix = Finish();
  size_t start = mix.Onset(0);
  ASSERT_LT(start, mix.Frames());
  // The level in units, frame by frame, from the first play to the end.
  int peak = 0;
  size_t firstFall = 0;
  int previous = 0;
  for (size_t i = start; i < mix.Frames(); ++i) {
    float units = mix.left[i] / (unit / 32768.0f);
    int level = static_cast<int>(std::lround(units));
    ASSERT_NEAR(units, level, 1e-4) << "frame " << i - start;
    peak = std::max(peak, level);
    if (level < previous && firstFall == 0) firstFall = i - start;
    previous = level;
  }
  EXPECT_EQ(peak, 3);  // three plays mixed, never a fourth
  // Had the fourth play been dropped, the first play would have ended 300 ms after it began;
  // it restarted instead, so the level first falls when the second play ends.
  EXPECT_GT(firstFall, static_cast<size_t>(n + kRate / 40));
}

}  // namespace
