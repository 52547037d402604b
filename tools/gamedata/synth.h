// Small synthesizer for the sound effects and music: oscillators with glides, noise, swept
// one-pole filters, envelopes and mixing. Mono float samples at kSampleRate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gamedata {

using Samples = std::vector<float>;

enum class Wave { Sine, Square, Saw, Triangle };

size_t SampleCount(double seconds);
// Oscillator gliding exponentially from f0 to f1 Hz over the duration.
Samples Osc(double seconds, double f0, double f1, Wave wave, double amp = 1.0);
// Oscillator with vibrato (depth in semitones, rate in Hz).
Samples OscVibrato(double seconds, double f, Wave wave, double depthSemis, double rateHz,
                   double amp = 1.0);
Samples Noise(double seconds, uint64_t seed, double amp = 1.0);
// One-pole low-pass whose cutoff glides from c0 to c1 Hz.
void Lowpass(Samples& s, double c0, double c1);
void Highpass(Samples& s, double cutoff);
// Attack (linear), hold, then exponential decay with the given time constant.
void Envelope(Samples& s, double attack, double hold, double decay);
// Linear fade-out over the last seconds.
void FadeOut(Samples& s, double seconds);
void Mix(Samples& dst, const Samples& src, double atSeconds, double gain = 1.0);
void Normalize(Samples& s, double peak);
// Soft saturation (tanh) with the given drive.
void Drive(Samples& s, double drive);
// Amplitude gate: on for onSeconds, off for offSeconds, repeating.
void Gate(Samples& s, double onSeconds, double offSeconds);
// Mixes a delayed, damped copy of the signal into itself.
void Echo(Samples& s, double delaySeconds, double feedback, int taps);

}  // namespace gamedata
