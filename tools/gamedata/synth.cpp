/*
 * Implements the synthesizer primitives on mono float buffers at kSampleRate. The generators (Osc,
 * OscVibrato, Noise) return a new buffer of SampleCount samples. The other functions edit a buffer
 * in place, and Mix and Echo may grow it. The oscillators add to a running phase each sample
 * instead of computing it from time, so a changing frequency never makes the waveform jump.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

#include "asset_table.h"

namespace gamedata {

namespace {
constexpr double kTwoPi = 6.28318530717958647692;

double WaveAt(Wave w, double phase) {  // phase in 0..1
  switch (w) {
    case Wave::Sine: return std::sin(kTwoPi * phase);
    // The square runs at ±0.7 rather than ±1.
    case Wave::Square: return phase < 0.5 ? 0.7 : -0.7;
    case Wave::Saw: return 2.0 * phase - 1.0;
    case Wave::Triangle: return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
  }
  return 0;
}
}  // namespace

size_t SampleCount(double seconds) {
  // Truncates toward zero; negative durations give an empty buffer.
  return static_cast<size_t>(std::max(0.0, seconds) * kSampleRate);
}

Samples Osc(double seconds, double f0, double f1, Wave wave, double amp) {
  Samples s(SampleCount(seconds));
  double phase = 0, n = static_cast<double>(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    double t = i / n;
    // Exponential glide with t from 0 toward 1: 2700 -> 1300 Hz is about 1873 Hz halfway.
    double f = f0 * std::pow(f1 / f0, t);
    s[i] = static_cast<float>(amp * WaveAt(wave, phase));
    phase += f / kSampleRate;
    // Wrapping keeps phase in [0, 1), the range WaveAt expects.
    phase -= std::floor(phase);
  }
  return s;
}

Samples OscVibrato(double seconds, double f, Wave wave, double depthSemis, double rateHz,
                   double amp) {
  Samples s(SampleCount(seconds));
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / kSampleRate;
    double fi = f * std::pow(2.0, depthSemis * std::sin(kTwoPi * rateHz * t) / 12.0);
    s[i] = static_cast<float>(amp * WaveAt(wave, phase));
    phase += fi / kSampleRate;
    phase -= std::floor(phase);
  }
  return s;
}

Samples Noise(double seconds, uint64_t seed, double amp) {
  Samples s(SampleCount(seconds));
  // The seed is scrambled and offset, so seed 0 still starts the xorshift from a nonzero state.
  uint64_t x = seed * 2654435761u + 12345;
  for (auto& v : s) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    // The top 24 bits divided by 2^23 give 0..2, and subtracting 1 maps them to [-1, 1).
    v = static_cast<float>(amp * ((x >> 40) / 8388608.0 - 1.0));
  }
  return s;
}

void Lowpass(Samples& s, double c0, double c1) {
  double y = 0, n = static_cast<double>(std::max<size_t>(1, s.size()));
  for (size_t i = 0; i < s.size(); ++i) {
    double c = c0 * std::pow(c1 / c0, i / n);
    // The coefficient is recomputed each sample because the cutoff glides.
    double a = 1.0 - std::exp(-kTwoPi * c / kSampleRate);
    y += a * (s[i] - y);
    s[i] = static_cast<float>(y);
  }
}

void Highpass(Samples& s, double cutoff) {
  double a = std::exp(-kTwoPi * cutoff / kSampleRate), y = 0, prev = 0;
  for (auto& v : s) {
    y = a * (y + v - prev);
    prev = v;
    v = static_cast<float>(y);
  }
}

void Envelope(Samples& s, double attack, double hold, double decay) {
  for (size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / kSampleRate, g;
    if (t < attack)
      g = t / attack;
    else if (t < attack + hold)
      g = 1;
    else
      g = std::exp(-(t - attack - hold) / decay);
    s[i] = static_cast<float>(s[i] * g);
  }
}

void FadeOut(Samples& s, double seconds) {
  size_t n = std::min(s.size(), SampleCount(seconds));
  for (size_t i = 0; i < n; ++i)
    s[s.size() - 1 - i] *= static_cast<float>(static_cast<double>(i) / n);
}

void Mix(Samples& dst, const Samples& src, double atSeconds, double gain) {
  size_t at = SampleCount(atSeconds);
  // dst only ever grows, zero-filled, so src fits at its offset.
  if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
  for (size_t i = 0; i < src.size(); ++i) dst[at + i] += static_cast<float>(src[i] * gain);
}

void Normalize(Samples& s, double peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::fabs(v));
  // A silent buffer is left as it is.
  if (m <= 0) return;
  for (auto& v : s) v = static_cast<float>(v * peak / m);
}

void Drive(Samples& s, double drive) {
  // Dividing by tanh(drive) keeps a full-scale ±1 sample at ±1.
  for (auto& v : s) v = static_cast<float>(std::tanh(v * drive) / std::tanh(drive));
}

void Gate(Samples& s, double on, double off) {
  double period = on + off;
  for (size_t i = 0; i < s.size(); ++i) {
    double t = std::fmod(static_cast<double>(i) / kSampleRate, period);
    if (t >= on) s[i] = 0;
  }
}

void Echo(Samples& s, double delaySeconds, double feedback, int taps) {
  size_t d = SampleCount(delaySeconds);
  size_t original = s.size();
  s.resize(original + d * taps, 0.0f);
  // Works in place, so for i ≥ 2d the source already holds the first echo. A click recurs at d
  // with gain feedback and at 2d with feedback squared, for example 0.3 and 0.09.
  for (size_t i = d; i < s.size(); ++i) s[i] += static_cast<float>(s[i - d] * feedback);
}

}  // namespace gamedata
