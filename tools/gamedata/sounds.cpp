// Sound-effect recipes: every effect is a few synthesized layers, short and distinct.
#include <cmath>

#include "paint.h"
#include "recipes.h"
#include "synth.h"

namespace gamedata {

namespace {

// Band of noise: low-passed then high-passed, the low-pass cutoff gliding c0 -> c1.
Samples Band(double dur, uint64_t seed, double c0, double c1, double hp) {
  // Filters the noise twice, the second pass at 1.5 times both cutoffs, for a steeper roll-off
  // than one pole gives. An hp of 0 or below skips the high-pass.
  Samples s = Noise(dur, seed);
  Lowpass(s, c0, c1);
  Lowpass(s, c0 * 1.5, c1 * 1.5);
  if (hp > 0) Highpass(s, hp);
  return s;
}

// A short kick: a sine gliding f0 -> f1 with a 2 ms attack and no hold, so it starts decaying at
// once.
Samples Thump(double dur, double f0, double f1, double decay) {
  Samples s = Osc(dur, f0, f1, Wave::Sine);
  Envelope(s, 0.002, 0.0, decay);
  return s;
}

// Sums sine partials into a buffer sized for dur. Each later partial is 0.7 times as loud as the
// one before and decays faster: decay / 1.09 for the second (gain 0.7), decay / 1.153 for the
// third (gain 0.49). Each partial also glides down 0.5%.
Samples Partials(double dur, std::initializer_list<double> freqs, double decay) {
  Samples out(SampleCount(dur));
  double gain = 1.0;
  for (double f : freqs) {
    Samples p = Osc(dur, f, f * 0.995, Wave::Sine, gain);
    Envelope(p, 0.001, 0.0, decay / (1.0 + 0.3 * (1.0 - gain)));
    Mix(out, p, 0);
    gain *= 0.7;
  }
  return out;
}

// A noise band whose low-pass closes from 2600 * bright down to 120 Hz, plus a thump gliding from
// body to 0.45 * body. Both are driven together.
Samples Explosion(double dur, uint64_t seed, double bright, double body, double decay) {
  Samples s = Band(dur, seed, 2600 * bright, 120, 0);
  Envelope(s, 0.003, 0.02, decay);
  Mix(s, Thump(dur, body, body * 0.45, decay * 0.9), 0, 0.8);
  Drive(s, 2.0);
  return s;
}

Samples Note(double dur, double f, Wave w, double decay, double amp = 1.0) {
  Samples s = Osc(dur, f, f, w, amp);
  Envelope(s, 0.004, 0.0, decay);
  return s;
}

// Normalizing before the 10 ms fade keeps the final samples at zero. Every recipe ends here.
Samples Finish(Samples s, double peak = 0.85) {
  Normalize(s, peak);
  FadeOut(s, 0.01);
  return s;
}

}  // namespace

// Returns the effect for name, or an empty buffer when no recipe matches.
Samples MakeSound(const std::string& name) {
  if (name == "flak") {
    Samples s = Explosion(0.6, 11, 0.4, 65, 0.16);
    return Finish(s);
  }
  if (name == "MG") {
    // The 0.16 s buffer holds three 0.05 s shots starting at 0, 0.05 and 0.10 s, each with its own
    // noise seed.
    Samples s(SampleCount(0.16));
    for (int i = 0; i < 3; ++i) {
      Samples shot = Band(0.05, 20 + i, 5000, 1500, 300);
      Envelope(shot, 0.001, 0.004, 0.012);
      Mix(shot, Thump(0.05, 180, 90, 0.01), 0, 0.5);
      Mix(s, shot, i * 0.05);
    }
    return Finish(s, 0.8);
  }
  if (name == "sentak") {
    Samples s = Note(0.08, 1100, Wave::Sine, 0.018);
    Samples t = Band(0.02, 3, 6000, 3000, 1500);
    Envelope(t, 0.0005, 0, 0.003);
    Mix(s, t, 0, 0.4);
    return Finish(s, 0.6);
  }
  if (name == "splashone") {
    Samples s = Explosion(1.0, 4, 0.7, 70, 0.28);
    // With a fixed seed, the nine droplets fall between 0.15 and 0.8 s with gains of 0.15..0.35,
    // the same on every call.
    Rng rng(99);
    for (int i = 0; i < 9; ++i) {
      Samples d = Band(0.06, 200 + i, 4000, 1500, 800);
      Envelope(d, 0.001, 0, 0.015);
      Mix(s, d, rng.Range(0.15, 0.8), rng.Range(0.15, 0.35));
    }
    return Finish(s);
  }
  if (name == "chuin" || name == "chuin2") {
    // chuin2 is the higher, shorter variant: it glides 3600 -> 2100 Hz with a 0.07 decay, against
    // 2700 -> 1300 Hz with 0.09, and uses a different click seed.
    bool two = name == "chuin2";
    Samples s = Osc(0.3, two ? 3600 : 2700, two ? 2100 : 1300, Wave::Sine);
    Envelope(s, 0.002, 0.02, two ? 0.07 : 0.09);
    Samples c = Band(0.03, two ? 8 : 7, 7000, 4000, 2000);
    Envelope(c, 0.0005, 0, 0.006);
    Mix(s, c, 0, 0.6);
    return Finish(s, 0.7);
  }
  if (name == "forceGuard") {
    // Four bell partials plus a short noise click for the hit's transient.
    Samples s = Partials(0.3, {620, 1530, 2710, 3900}, 0.07);
    Samples n = Band(0.05, 12, 8000, 3000, 1000);
    Envelope(n, 0.0005, 0, 0.01);
    Mix(s, n, 0, 0.5);
    return Finish(s, 0.75);
  }
  if (name == "forceGuard_heavy") {
    Samples s = Partials(0.5, {190, 430, 980, 1660}, 0.12);
    Mix(s, Thump(0.3, 110, 50, 0.06), 0, 1.0);
    Samples n = Band(0.1, 13, 3000, 600, 200);
    Envelope(n, 0.001, 0, 0.03);
    Mix(s, n, 0, 0.6);
    Drive(s, 1.5);
    return Finish(s);
  }
  if (name == "STANDon") {
    // The noise cutoff rises 500 -> 4000 Hz under a slow 0.12 s attack, which gives a swell. The
    // chime enters at 0.14 s, just after the attack ends.
    Samples s = Band(0.4, 14, 500, 4000, 300);
    Envelope(s, 0.12, 0.05, 0.08);
    Samples chime = Note(0.25, 1320, Wave::Sine, 0.08);
    Mix(chime, Note(0.25, 1980, Wave::Sine, 0.06), 0, 0.5);
    Mix(s, chime, 0.14, 0.6);
    return Finish(s, 0.8);
  }
  if (name == "tuckle") {
    Samples s = Thump(0.3, 130, 45, 0.07);
    Samples n = Band(0.15, 15, 1200, 200, 60);
    Envelope(n, 0.001, 0, 0.03);
    Mix(s, n, 0, 0.7);
    Drive(s, 2.0);
    return Finish(s);
  }
  if (name == "drain") {
    // A 500 Hz saw wobbling ±4 semitones (about 397..630 Hz) 32 times a second, then darkened by a
    // low-pass closing 4000 -> 600 Hz.
    Samples s = OscVibrato(0.3, 500, Wave::Saw, 4.0, 32, 1.0);
    Lowpass(s, 4000, 600);
    Envelope(s, 0.01, 0.08, 0.08);
    return Finish(s, 0.7);
  }
  if (name == "exp_mid") return Finish(Explosion(0.8, 16, 0.9, 80, 0.2));
  if (name == "missile_exp") {
    Samples s = Explosion(0.8, 17, 1.3, 95, 0.17);
    Samples crack = Band(0.05, 18, 9000, 5000, 2000);
    Envelope(crack, 0.0005, 0, 0.01);
    Mix(s, crack, 0, 0.8);
    return Finish(s);
  }
  if (name == "shield_alarm") {
    Samples s = Osc(0.2, 1480, 1480, Wave::Square);
    // Equal cutoffs give a fixed 5 kHz low-pass that softens the square's edges.
    Lowpass(s, 5000, 5000);
    Envelope(s, 0.003, 0.12, 0.02);
    return Finish(s, 0.6);
  }
  if (name == "swing_heavy" || name == "swing2" || name == "swing30_c") {
    // swing_heavy and swing30_c both last 0.4 s; swing2 lasts 0.3 s and sweeps highest.
    double dur = name == "swing_heavy" ? 0.4 : (name == "swing2" ? 0.3 : 0.4);
    double lo = name == "swing_heavy" ? 350 : (name == "swing2" ? 900 : 600);
    double hi = name == "swing_heavy" ? 1400 : (name == "swing2" ? 3600 : 2400);
    // The two halves use adjacent seeds, so their noise differs. up sweeps lo -> hi and down
    // sweeps back.
    Samples up = Band(dur * 0.5, HashSeed(name), lo, hi, lo * 0.4);
    Samples down = Band(dur * 0.5, HashSeed(name) + 1, hi, lo, lo * 0.4);
    // s starts empty; Mix grows it to hold both halves, dur in all.
    Samples s;
    Mix(s, up, 0);
    Mix(s, down, dur * 0.5);
    // Rise to the middle, then fall away.
    for (size_t i = 0; i < s.size(); ++i) {
      // t runs over the whole buffer. sin(πt)·exp(-2t) is zero at both ends and peaks near t =
      // 0.32, where tan(πt) = π/2.
      double t = static_cast<double>(i) / s.size();
      s[i] = static_cast<float>(s[i] * std::sin(3.14159265358979 * t) * std::exp(-2.0 * t));
    }
    return Finish(s, 0.75);
  }
  if (name == "BRD_hit") {
    Samples s = Band(0.3, 19, 9000, 3000, 1800);
    Envelope(s, 0.001, 0.01, 0.05);
    Mix(s, Partials(0.3, {2250, 3430, 5100}, 0.06), 0, 0.7);
    Mix(s, Thump(0.1, 200, 80, 0.02), 0, 0.4);
    return Finish(s, 0.8);
  }
  if (name == "buzzer") {
    Samples s;
    for (int i = 0; i < 2; ++i) {
      // A square at 170 Hz plus a saw 3 Hz higher, so the two beat. Two such bursts start 0.21 s
      // apart.
      Samples b = Osc(0.16, 170, 165, Wave::Square);
      Mix(b, Osc(0.16, 173, 168, Wave::Saw), 0, 0.5);
      Lowpass(b, 2500, 2500);
      Envelope(b, 0.004, 0.12, 0.02);
      Mix(s, b, i * 0.21);
    }
    return Finish(s, 0.7);
  }
  if (name == "JET") {
    Samples s = Band(0.5, 21, 700, 4500, 150);
    Envelope(s, 0.03, 0.08, 0.12);
    Mix(s, Thump(0.2, 90, 60, 0.05), 0, 0.4);
    return Finish(s, 0.8);
  }
  if (name == "laser") {
    Samples s = Osc(0.3, 2400, 380, Wave::Square);
    Mix(s, Osc(0.3, 2420, 390, Wave::Saw), 0, 0.5);
    Lowpass(s, 7000, 2000);
    Envelope(s, 0.002, 0.03, 0.07);
    return Finish(s, 0.7);
  }
  if (name == "maingun") {
    Samples s = Osc(1.5, 58, 52, Wave::Saw);
    Mix(s, Osc(1.5, 87, 78, Wave::Saw), 0, 0.7);
    Mix(s, Band(1.5, 23, 2500, 700, 80), 0, 1.2);
    Lowpass(s, 3000, 900);
    Envelope(s, 0.05, 0.7, 0.3);
    Drive(s, 2.5);
    Mix(s, Thump(0.4, 80, 35, 0.12), 0, 0.8);
    return Finish(s);
  }
  if (name == "clear") {
    Samples s;
    const double notes[] = {523.25, 659.25, 783.99, 1046.5, 783.99, 1046.5};
    // Six arpeggio notes 0.13 s apart, each a triangle with a quiet sine an octave up.
    for (int i = 0; i < 6; ++i) {
      Samples n = Note(0.5, notes[i], Wave::Triangle, 0.12);
      Mix(n, Note(0.5, notes[i] * 2, Wave::Sine, 0.08), 0, 0.25);
      Mix(s, n, i * 0.13);
    }
    // A held four-note chord enters at 0.8 s. Its square layer is detuned by 0.3% for a slow
    // shimmer.
    for (double f : {523.25, 659.25, 783.99, 1046.5}) {
      Samples n = Note(1.7, f, Wave::Triangle, 0.5, 0.6);
      Mix(n, Note(1.7, f * 1.003, Wave::Square, 0.3, 0.08), 0);
      Mix(s, n, 0.8);
    }
    // The 0.3 s fade shapes the chord's tail before Finish applies its own short fade.
    FadeOut(s, 0.3);
    return Finish(s, 0.8);
  }
  if (name == "OK") {
    Samples s = Note(0.3, 880, Wave::Triangle, 0.06);
    Mix(s, Note(0.25, 1318.5, Wave::Triangle, 0.07), 0.07);
    Mix(s, Note(0.25, 2637, Wave::Sine, 0.05), 0.07, 0.2);
    return Finish(s, 0.75);
  }
  if (name == "select") {
    Samples s = Note(0.06, 2093, Wave::Sine, 0.012);
    Mix(s, Note(0.06, 4186, Wave::Sine, 0.006), 0, 0.3);
    return Finish(s, 0.55);
  }
  if (name == "cansel") {
    Samples s = Osc(0.25, 880, 280, Wave::Square);
    Lowpass(s, 3500, 1200);
    Envelope(s, 0.003, 0.08, 0.05);
    return Finish(s, 0.6);
  }
  if (name == "pause") {
    Samples s = Note(0.3, 659.25, Wave::Sine, 0.08);
    Mix(s, Note(0.3, 987.77, Wave::Sine, 0.08), 0.06, 0.8);
    Mix(s, Note(0.3, 1318.5, Wave::Sine, 0.06), 0.06, 0.3);
    return Finish(s, 0.7);
  }
  if (name == "enemy_tama") {
    Samples s = Osc(0.2, 1500, 450, Wave::Square);
    Lowpass(s, 5000, 1500);
    Envelope(s, 0.001, 0.02, 0.05);
    return Finish(s, 0.65);
  }
  if (name == "damagedHP") {
    Samples s = Band(0.5, 25, 2500, 200, 50);
    Envelope(s, 0.002, 0.03, 0.1);
    Mix(s, Thump(0.4, 90, 40, 0.1), 0, 0.9);
    // The heavy drive of 4.0 flattens the peaks before the hold step.
    Drive(s, 4.0);
    // Coarse sample-and-hold for a crunchy, damaged edge.
    for (size_t i = 0; i < s.size(); ++i) s[i] = s[i - i % 6];
    return Finish(s);
  }
  if (name == "M_alart") {
    Samples s;
    for (int i = 0; i < 4; ++i) {
      // Even beeps are at 1320 Hz and odd ones at 980 Hz, one every 0.125 s.
      Samples b = Osc(0.11, i % 2 ? 980 : 1320, i % 2 ? 980 : 1320, Wave::Square);
      Lowpass(b, 6000, 6000);
      Envelope(b, 0.002, 0.09, 0.01);
      Mix(s, b, i * 0.125);
    }
    return Finish(s, 0.6);
  }
  if (name == "grongron") {
    // Seven rumbles start at i * 0.06 s plus up to 0.04 s of jitter, each 0.08 quieter than the
    // last. The last can start at 0.40 s and ends by 0.60 s, the buffer's length.
    Samples s(SampleCount(0.6));
    Rng rng(31);
    for (int i = 0; i < 7; ++i) {
      Samples r = Band(0.2, 300 + i, rng.Range(500, 900), 150, 40);
      Envelope(r, 0.002, 0.01, rng.Range(0.03, 0.07));
      Mix(s, r, i * 0.06 + rng.Range(0, 0.04), 1.0 - i * 0.08);
    }
    Mix(s, Thump(0.3, 75, 40, 0.08), 0, 0.7);
    return Finish(s);
  }
  if (name == "grass_parin") {
    Samples s = Band(0.4, 33, 12000, 6000, 3000);
    Envelope(s, 0.001, 0.01, 0.05);
    Rng rng(34);
    // Ten sine pings at random pitches between 2.8 and 7.2 kHz, scattered over the first 0.2 s.
    for (int i = 0; i < 10; ++i) {
      double f = rng.Range(2800, 7200);
      Mix(s, Note(0.2, f, Wave::Sine, rng.Range(0.02, 0.06)), rng.Range(0, 0.2), 0.35);
    }
    return Finish(s, 0.7);
  }
  if (name == "get_item") {
    Samples s = Note(0.12, 1318.5, Wave::Square, 0.04, 0.6);
    Mix(s, Note(0.14, 1760, Wave::Square, 0.05, 0.6), 0.06);
    Lowpass(s, 7000, 7000);
    return Finish(s, 0.6);
  }
  if (name == "emptyammo") {
    Samples s = Band(0.12, 35, 9000, 4000, 2000);
    Envelope(s, 0.0005, 0, 0.006);
    Mix(s, Note(0.1, 900, Wave::Square, 0.012), 0.005, 0.4);
    return Finish(s, 0.6);
  }
  if (name == "ammo_ok") {
    Samples s;
    for (int i = 0; i < 2; ++i) {
      Samples c = Band(0.06, 36 + i, 7000, 2500, 900);
      Envelope(c, 0.0005, 0, 0.01);
      // The second click's partials sit higher (1800 and 3100 Hz), so the pair rises.
      Mix(c, Partials(0.08, {1400.0 + 400 * i, 2600.0 + 500 * i}, 0.02), 0, 0.6);
      Mix(s, c, i * 0.11);
    }
    return Finish(s, 0.7);
  }
  if (name == "hmg") {
    Samples s = Band(0.2, 37, 3500, 300, 60);
    Envelope(s, 0.001, 0.01, 0.04);
    Mix(s, Thump(0.2, 110, 45, 0.05), 0, 1.0);
    Drive(s, 2.5);
    return Finish(s);
  }
  if (name == "gaon") {
    Samples s = Thump(0.5, 85, 32, 0.14);
    Samples n = Band(0.5, 38, 1400, 100, 30);
    Envelope(n, 0.002, 0.02, 0.1);
    Mix(s, n, 0, 1.0);
    Drive(s, 2.0);
    return Finish(s);
  }
  if (name == "rifle") {
    Samples s = Band(0.4, 39, 10000, 1500, 700);
    Envelope(s, 0.0005, 0.005, 0.02);
    Samples tail = Band(0.4, 40, 1500, 300, 100);
    Envelope(tail, 0.005, 0.0, 0.08);
    Mix(s, tail, 0.01, 0.5);
    // Echo lengthens the buffer by 2 × 70 ms, and the resize cuts it back to 0.4 s, dropping the
    // tail past that point.
    Echo(s, 0.07, 0.3, 2);
    s.resize(SampleCount(0.4));
    return Finish(s);
  }
  if (name == "shotgun") {
    Samples s = Band(0.4, 41, 4500, 250, 50);
    Envelope(s, 0.001, 0.015, 0.07);
    Mix(s, Thump(0.3, 120, 45, 0.06), 0, 0.9);
    Drive(s, 3.0);
    return Finish(s);
  }
  if (name == "smg") {
    Samples s = Band(0.09, 42, 7000, 1800, 500);
    Envelope(s, 0.0005, 0.004, 0.015);
    Mix(s, Thump(0.06, 220, 110, 0.012), 0, 0.4);
    return Finish(s, 0.75);
  }
  if (name == "StG") {
    Samples s = Band(0.15, 43, 8000, 1200, 400);
    Envelope(s, 0.0005, 0.006, 0.025);
    Mix(s, Thump(0.1, 160, 70, 0.02), 0, 0.6);
    Drive(s, 1.8);
    return Finish(s, 0.8);
  }
  if (name == "lock") {
    Samples s = Note(0.07, 1568, Wave::Square, 0.02, 0.7);
    Mix(s, Note(0.1, 2349, Wave::Square, 0.03, 0.7), 0.07);
    Lowpass(s, 8000, 8000);
    return Finish(s, 0.6);
  }
  return {};
}

}  // namespace gamedata
