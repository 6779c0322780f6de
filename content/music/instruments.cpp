// The module's instruments. Tonal samples are built additively at a pitch whose period
// is a whole number of sample frames, so looped ones repeat seamlessly; the playback rate
// of C-5 is then set so every note lands in tune.
#include <algorithm>
#include <cmath>

#include "content/music/instrument_ids.h"
#include "content/music/music.h"
#include "content/sounds/synth.h"

namespace content {

using namespace synth;

namespace {

constexpr int kRate = 22050;        // tonal samples
constexpr int kDrumRate = 44100;    // drums keep their top end
constexpr int kBasePeriod = 84;     // frames per cycle of the C-5 sample
constexpr double kC5 = 261.6255653005986;

// The C-5 playback rate of a sample whose period is kBasePeriod * 2^octavesDown frames.
std::uint32_t C5SpeedFor(int octavesDown) {
    double f = (double)kRate / (kBasePeriod * std::pow(2.0, octavesDown));  // the sample's own pitch
    // Played at this rate the sample sounds C-5; other notes scale the rate.
    return (std::uint32_t)std::lround(kRate * kC5 / f);
}

std::vector<std::int16_t> ToPcm(const Buffer& b, double peak) {
    float m = 0;
    for (float v : b) m = std::max(m, std::fabs(v));
    double k = m > 0 ? peak * 32767.0 / m : 0;
    std::vector<std::int16_t> out(b.size());
    for (size_t i = 0; i < b.size(); ++i) out[i] = (std::int16_t)std::lround(std::clamp(b[i] * k, -32767.0, 32767.0));
    return out;
}

it::Sample Make(const char* name, const Buffer& b, std::uint32_t c5, std::uint8_t volume, double peak = 0.9) {
    it::Sample s;
    s.name = name;
    s.data = ToPcm(b, peak);
    s.c5Speed = c5;
    s.volume = volume;
    return s;
}

// Sum of harmonics of a tone with `cycles` periods per `loop` frames; `amp(n, freqHz)` gives
// each harmonic's amplitude, and only harmonics below the band limit are kept.
void AddHarmonics(Buffer& b, int cycles, int loop, double gain, double phase0,
                  double (*amp)(int n, double hz), double limitHz) {
    double f0 = (double)cycles * kRate / loop;
    for (int n = 1; n * f0 < limitHz; ++n) {
        double a = amp(n, n * f0) * gain;
        if (a == 0) continue;
        double w = kTwoPi * n * cycles / loop;
        double ph = phase0 * n;
        for (size_t i = 0; i < b.size(); ++i) b[i] += (float)(a * std::sin(w * (double)(i % (size_t)loop) + ph));
    }
}

double SawAmp(int n, double hz) { return (1.0 / n) / (1.0 + std::pow(hz / 1800.0, 2.0)); }
double SquareAmp(int n, double hz) { return (n % 2 ? 1.0 / n : 0.08 / n) / (1.0 + std::pow(hz / 2600.0, 2.0)); }

// ---- drums ----

Buffer Kick() {
    Osc o;
    Rng rng(SeedOf("music-kick"));
    OnePole lp;
    Buffer b((size_t)Samples(0.4, kDrumRate));
    for (size_t i = 0; i < b.size(); ++i) {
        double t = (double)i / kDrumRate;
        double f = 46 + 110 * std::exp(-t / 0.03);
        double click = lp.Low(rng.Signed(), 3000, kDrumRate) * std::exp(-t / 0.004);
        b[i] = (float)(Soft(1.6 * o.Sine(f, kDrumRate) * Perc(t, 0.001, 0.16)) + 0.5 * click);
    }
    FadeEdges(b, kDrumRate, 0.0005, 0.02);
    return b;
}

Buffer Snare() {
    Osc a, c;
    Rng rng(SeedOf("music-snare"));
    Svf bp;
    OnePole hp;
    Buffer b((size_t)Samples(0.28, kDrumRate));
    for (size_t i = 0; i < b.size(); ++i) {
        double t = (double)i / kDrumRate;
        double tone = (a.Sine(185, kDrumRate) + 0.5 * c.Sine(330, kDrumRate)) * Perc(t, 0.001, 0.045);
        double n = rng.Signed();
        double noise = (hp.High(n, 1500, kDrumRate) * 0.7 + bp.Run(n, 4500, 1.2, kDrumRate).band * 0.6) *
                       Perc(t, 0.001, 0.085);
        b[i] = (float)(0.7 * tone + noise);
    }
    FadeEdges(b, kDrumRate, 0.0005, 0.02);
    return b;
}

Buffer Hat(double seconds, double decay, const char* seed) {
    Rng rng(SeedOf(seed));
    OnePole hp1, hp2;
    Osc m1, m2;
    Buffer b((size_t)Samples(seconds, kDrumRate));
    for (size_t i = 0; i < b.size(); ++i) {
        double t = (double)i / kDrumRate;
        // Noise with a little metallic square-wave ring.
        double metal = 0.3 * (m1.Square(3520, kDrumRate) * m2.Square(5270, kDrumRate));
        double x = hp2.High(hp1.High(rng.Signed() + metal, 6500, kDrumRate), 6500, kDrumRate);
        b[i] = (float)(x * Perc(t, 0.0005, decay));
    }
    FadeEdges(b, kDrumRate, 0.0005, 0.01);
    return b;
}

Buffer Clap() {
    Rng rng(SeedOf("music-clap"));
    Svf bp;
    Buffer b((size_t)Samples(0.25, kDrumRate));
    for (size_t i = 0; i < b.size(); ++i) {
        double t = (double)i / kDrumRate;
        double env = 0;
        for (int k = 0; k < 3; ++k) {
            double tk = t - k * 0.011;
            if (tk >= 0) env = std::max(env, std::exp(-tk / 0.006));
        }
        if (t > 0.022) env = std::max(env, 0.6 * std::exp(-(t - 0.022) / 0.07));
        b[i] = (float)(bp.Run(rng.Signed(), 1300, 1.5, kDrumRate).band * env);
    }
    FadeEdges(b, kDrumRate, 0.0005, 0.02);
    return b;
}

// ---- tonal instruments ----

// A plucked synth bass at C-3: a saw whose brightness closes quickly, decaying.
Buffer Bass() {
    const int period = kBasePeriod * 4;
    Buffer b((size_t)Samples(1.3, kRate), 0.0f);
    double f0 = (double)kRate / period;
    for (int n = 1; n * f0 < 6000; ++n) {
        double w = kTwoPi * n / period;
        for (size_t i = 0; i < b.size(); ++i) {
            double t = (double)i / kRate;
            double cutoff = 350 + 2200 * std::exp(-t / 0.09);
            double a = (1.0 / n) / (1.0 + std::pow(n * f0 / cutoff, 4.0)) * (n == 1 ? 1.6 : 1.0);
            b[i] += (float)(a * std::sin(w * (double)(i % (size_t)period)));
        }
    }
    for (size_t i = 0; i < b.size(); ++i) {
        double t = (double)i / kRate;
        b[i] = (float)Soft(1.3 * b[i] * Perc(t, 0.004, 0.55) * (t > 1.1 ? (1.3 - t) / 0.2 : 1.0));
    }
    return b;
}

// An electric piano at C-5: a tine-like sine pair with a decaying overtone bite.
Buffer Piano() {
    Buffer b((size_t)Samples(2.2, kRate), 0.0f);
    const int p = kBasePeriod;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = (double)i / kRate;
        double ph = kTwoPi * (double)(i % (size_t)p) / p;
        double index = 1.8 * std::exp(-t / 0.25) + 0.2;
        double mod = std::sin(ph) * index;  // modulator at the same frequency (whole periods)
        double body = std::sin(ph + mod);
        double tine = std::sin(ph * 7.0) * 0.12 * std::exp(-t / 0.03);
        double env = Perc(t, 0.002, 0.9) * (t > 1.9 ? (2.2 - t) / 0.3 : 1.0);
        b[i] = (float)((body + tine) * env);
    }
    return b;
}

// A mallet bell at C-6: inharmonic partials that die away at their own rates.
Buffer Bell() {
    Buffer b((size_t)Samples(1.6, kRate), 0.0f);
    const double f0 = (double)kRate / (kBasePeriod / 2);
    const double ratios[] = {1.0, 2.0, 3.0, 4.2, 5.43};
    const double gains[] = {1.0, 0.25, 0.35, 0.12, 0.08};
    const double decays[] = {0.7, 0.45, 0.25, 0.12, 0.08};
    for (int k = 0; k < 5; ++k) {
        if (f0 * ratios[k] > kRate * 0.45) continue;
        Osc o;
        for (size_t i = 0; i < b.size(); ++i) {
            double t = (double)i / kRate;
            b[i] += (float)(gains[k] * o.Sine(f0 * ratios[k], kRate) * Perc(t, 0.001, decays[k]));
        }
    }
    FadeEdges(b, kRate, 0.0005, 0.1);
    return b;
}

// A warm pad at C-4: three detuned saws whose cycles fit the loop exactly.
it::Sample Pad() {
    const int period = kBasePeriod * 2;
    const int loop = period * 100;
    const int attack = Samples(0.3, kRate);
    Buffer b((size_t)(loop + loop), 0.0f);
    AddHarmonics(b, 100, loop, 1.0, 0.0, SawAmp, 5000);
    AddHarmonics(b, 101, loop, 0.7, 1.3, SawAmp, 5000);
    AddHarmonics(b, 99, loop, 0.7, 2.1, SawAmp, 5000);
    AddHarmonics(b, 200, loop, 0.25, 0.4, SawAmp, 5000);  // an octave above for air
    for (int i = 0; i < attack; ++i) b[i] *= (float)std::pow((double)i / attack, 1.5);
    it::Sample s = Make("pad", b, C5SpeedFor(1), 64, 0.8);
    s.loop = true;
    s.loopBegin = (std::uint32_t)loop;
    s.loopEnd = (std::uint32_t)(loop + loop);
    return s;
}

// A lead voice at C-5: a soft square with a slowly beating detuned partner.
it::Sample Lead() {
    const int loop = kBasePeriod * 100;
    const int attack = Samples(0.012, kRate);
    Buffer b((size_t)(loop + loop), 0.0f);
    AddHarmonics(b, 100, loop, 1.0, 0.0, SquareAmp, 7000);
    AddHarmonics(b, 101, loop, 0.35, 0.9, SawAmp, 7000);
    for (int i = 0; i < attack; ++i) b[i] *= (float)i / attack;
    it::Sample s = Make("lead", b, C5SpeedFor(0), 64, 0.8);
    s.loop = true;
    s.loopBegin = (std::uint32_t)loop;
    s.loopEnd = (std::uint32_t)(loop + loop);
    return s;
}

}  // namespace

std::vector<it::Sample> MakeInstruments() {
    std::vector<it::Sample> s(kInstrumentCount);
    s[kKick - 1] = Make("kick", Kick(), kDrumRate, 64);
    s[kSnare - 1] = Make("snare", Snare(), kDrumRate, 64);
    s[kHat - 1] = Make("closed hat", Hat(0.08, 0.018, "music-hat"), kDrumRate, 64);
    s[kOpenHat - 1] = Make("open hat", Hat(0.45, 0.14, "music-openhat"), kDrumRate, 64);
    s[kClap - 1] = Make("clap", Clap(), kDrumRate, 64);
    s[kBass - 1] = Make("bass", Bass(), C5SpeedFor(2), 64);
    s[kPiano - 1] = Make("piano", Piano(), C5SpeedFor(0), 64);
    s[kBell - 1] = Make("bell", Bell(), C5SpeedFor(-1), 64);
    s[kPad - 1] = Pad();
    s[kLead - 1] = Lead();
    return s;
}

}  // namespace content
