// Music recipes: a small pattern sequencer (bass, pad, arpeggio, melody, drums) rendering one
// seamless loop per stage or screen; each song has its own key, mode, tempo and groove.
#include <cmath>

#include "paint.h"
#include "recipes.h"
#include "synth.h"

namespace gamedata {

namespace {

const int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
const int kDorian[7] = {0, 2, 3, 5, 7, 9, 10};

struct Song {
  int root;  // MIDI note of the tonic
  const int* scale;
  double bpm;
  std::vector<int> chords;  // scale degree of each bar's chord, repeated over the loop
  int drums;                // 0 none, 1 light, 2 driving, 3 heavy half-time, 4 sparse
  Wave lead;
  uint64_t seed;
  double maxSeconds;  // loop length limit
  int introBars = 0;  // bars before the loop section (played once)
  int loopBars = 0;   // with introBars: bars of the loop section
  double swing = 0;
};

double Freq(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

int Degree(const Song& s, int degree) {  // semitones above the root
  int oct = degree >= 0 ? degree / 7 : (degree - 6) / 7;
  int d = degree - oct * 7;
  return s.scale[d] + 12 * oct;
}

Samples Voice(double dur, double f, Wave w, double attack, double decay, double cutoff,
              double amp) {
  Samples n = Osc(dur, f, f, w, amp);
  Mix(n, Osc(dur, f * 1.004, f * 1.004, w, amp * 0.5), 0);
  Lowpass(n, cutoff, cutoff * 0.6);
  Envelope(n, attack, 0.0, decay);
  FadeOut(n, 0.02);
  return n;
}

Samples Kick() {
  Samples s = Osc(0.3, 120, 42, Wave::Sine);
  Envelope(s, 0.001, 0.02, 0.08);
  Drive(s, 1.8);
  return s;
}
Samples Snare(uint64_t seed) {
  Samples s = Noise(0.25, seed);
  Lowpass(s, 6000, 3000);
  Highpass(s, 400);
  Envelope(s, 0.001, 0.0, 0.06);
  Samples t = Osc(0.1, 200, 160, Wave::Triangle, 0.6);
  Envelope(t, 0.001, 0.0, 0.03);
  Mix(s, t, 0);
  return s;
}
Samples Hat(uint64_t seed, double decay) {
  Samples s = Noise(0.12, seed);
  Highpass(s, 6000);
  Envelope(s, 0.0005, 0.0, decay);
  return s;
}

// Places a note; material past the loop end wraps onto its start (after loopStart).
void Put(Samples& out, const Samples& note, double at, double gain, double loopStart,
         double loopEnd) {
  size_t start = SampleCount(at), ls = SampleCount(loopStart), le = SampleCount(loopEnd);
  for (size_t i = 0; i < note.size(); ++i) {
    size_t p = start + i;
    while (p >= le) p = ls + (p - le);
    out[p] += static_cast<float>(note[i] * gain);
  }
}

Samples Render(const Song& s) {
  const double beat = 60.0 / s.bpm, bar = 4 * beat;
  int bars = s.introBars + s.loopBars;
  if (s.introBars == 0) {
    bars = static_cast<int>(s.maxSeconds / bar);
    bars -= bars % static_cast<int>(s.chords.size());
    if (bars < static_cast<int>(s.chords.size())) bars = static_cast<int>(s.chords.size());
  }
  const double loopStart = s.introBars * bar, loopEnd = bars * bar;
  Samples out(SampleCount(loopEnd), 0.0f);
  Rng rng(s.seed);

  // A two-bar motif of scale steps (relative to the chord root) and rests, reused all song.
  std::vector<int> motif(16), arp(8);
  for (auto& m : motif) m = rng.Unit() < 0.3 ? -100 : rng.Int(0, 7);
  for (auto& a : arp) a = rng.Int(0, 2) * 2 + (rng.Unit() < 0.2 ? 7 : 0);
  motif[0] = 0;
  const int kick = 0, snare = 1, hat = 2;
  auto hitAt = [&](int style, int step, int kind) -> bool {  // 16 steps a bar
    switch (style) {
      case 1: return kind == kick ? step % 8 == 0 : kind == snare ? step % 8 == 4 : step % 4 == 2;
      case 2:
        return kind == kick    ? (step % 4 == 0 || step == 10)
               : kind == snare ? step % 8 == 4
                               : step % 2 == 0;
      case 3:
        return kind == kick    ? (step == 0 || step == 3 || step == 10)
               : kind == snare ? step == 8
                               : step % 4 == 0;
      case 4: return kind == kick ? step == 0 : kind == snare ? step == 12 : step % 8 == 6;
      default: return false;
    }
  };
  Samples kickS = Kick(), snareS = Snare(s.seed + 1), hatS = Hat(s.seed + 2, 0.02);

  for (int b = 0; b < bars; ++b) {
    const double t0 = b * bar;
    int section = b < s.introBars ? 0 : 1;
    int degree = s.chords[b % s.chords.size()];
    int rootSemi = Degree(s, degree);
    bool sparseIntro = s.introBars > 0 && b < s.introBars / 2;
    // Pad: the chord held over the bar.
    for (int k = 0; k < 3; ++k) {
      double f = Freq(s.root + 12 + Degree(s, degree + 2 * k));
      Put(out, Voice(bar * 1.05, f, Wave::Saw, 0.15, bar * 0.6, 1400, 0.08), t0, 1.0, loopStart,
          loopEnd);
    }
    // Bass: eighth notes on the chord root (half notes when the groove is sparse).
    int bassStep = (s.drums == 0 || s.drums == 4) ? 8 : 2;
    for (int st = 0; st < 16; st += bassStep) {
      double f = Freq(s.root - 12 + rootSemi + (st == 6 && bassStep == 2 ? 7 : 0));
      Put(out, Voice(beat * bassStep / 4.0 * 0.95, f, Wave::Saw, 0.005, beat * 0.4, 700, 0.28),
          t0 + st * beat / 4, 1.0, loopStart, loopEnd);
    }
    // Arpeggio in sixteenths (eighths for slow songs) through the chord.
    if (!sparseIntro) {
      int arpStep = s.bpm < 110 ? 2 : 1;
      for (int st = 0; st < 16; st += arpStep) {
        int d = degree + arp[(st / arpStep) % arp.size()];
        double f = Freq(s.root + 12 + Degree(s, d));
        double sw = (st % 2 == 1) ? s.swing * beat / 4 : 0;
        Put(out, Voice(beat * 0.3, f, Wave::Triangle, 0.003, beat * 0.12, 3500, 0.07),
            t0 + st * beat / 4 + sw, 1.0, loopStart, loopEnd);
      }
    }
    // Melody: the motif over two bars, transposed to the chord; silent on every fourth bar pair
    // of the intro.
    if (section == 1 || b >= s.introBars / 2) {
      for (int st = 0; st < 8; ++st) {
        int m = motif[(b % 2) * 8 + st];
        if (m < -50) continue;
        double f = Freq(s.root + 24 + Degree(s, degree + m));
        double len = beat * 0.5 * (st % 4 == 3 ? 1.8 : 0.95);
        Samples n = Voice(len, f, s.lead, 0.01, len * 0.8, 2600, 0.12);
        Put(out, n, t0 + st * beat / 2, 1.0, loopStart, loopEnd);
      }
    }
    // Drums.
    if (s.drums != 0 && !(sparseIntro && b % 2 == 1)) {
      for (int st = 0; st < 16; ++st) {
        double at = t0 + st * beat / 4 + ((st % 2 == 1) ? s.swing * beat / 4 : 0);
        if (hitAt(s.drums, st, kick)) Put(out, kickS, at, 0.55, loopStart, loopEnd);
        if (hitAt(s.drums, st, snare)) Put(out, snareS, at, 0.3, loopStart, loopEnd);
        if (hitAt(s.drums, st, hat)) Put(out, hatS, at, 0.12, loopStart, loopEnd);
      }
    }
  }
  Normalize(out, 0.8);
  return out;
}

}  // namespace

Samples MakeMusic(const std::string& name) {
  Song s{};
  if (name == "i_soldier")
    s = {52, kMinor, 140, {0, 5, 2, 6}, 2, Wave::Square, 101, 28};
  else if (name == "through_fire")
    s = {54, kMinor, 162, {0, 0, 5, 6}, 2, Wave::Saw, 102, 28};
  else if (name == "ZKQ_kuro")
    s = {48, kMinor, 96, {0, 3, 5, 4}, 3, Wave::Square, 103, 30};
  else if (name == "shoot_it")
    s = {57, kMinor, 172, {0, 6, 5, 6}, 2, Wave::Square, 104, 27};
  else if (name == "Engagement")
    s = {50, kMinor, 150, {0, 5, 3, 4}, 3, Wave::Saw, 105, 29};
  else if (name == "tovka")
    s = {47, kDorian, 88, {0, 0, 5, 3}, 4, Wave::Triangle, 106, 28};
  else if (name == "gareki") {
    // The game loops this one from 26.1 s: 16 intro bars of exactly 26.1 s, then 10 loop bars.
    s = {55, kDorian, 4 * 60.0 * 16 / 26.1, {0, 3, 6, 4}, 2, Wave::Saw, 107, 0, 16, 10};
  } else if (name == "kv00031475")
    s = {50, kMajor, 76, {0, 4, 5, 3}, 0, Wave::Sine, 108, 26};
  else if (name == "the_night_highway")
    s = {48, kMajor, 118, {0, 5, 3, 4}, 1, Wave::Triangle, 109, 25, 0, 0, 0.3};
  else
    return {};
  return Render(s);
}

}  // namespace gamedata
