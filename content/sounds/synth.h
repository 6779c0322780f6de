// Small deterministic synthesis toolkit for the content tool's sounds and the music
// module's instruments: seeded noise, oscillators, envelopes and filters on float buffers.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace content::synth {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

using Buffer = std::vector<float>;

// xorshift64* generator; every generator is seeded explicitly so output never varies.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    std::uint64_t Next() {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 2685821657736338717ull;
    }
    double Uniform() { return (double)(Next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
    double Signed() { return Uniform() * 2.0 - 1.0; }                                  // [-1, 1)
    int Int(int n) { return n > 0 ? (int)(Next() % (std::uint64_t)n) : 0; }

private:
    std::uint64_t state;
};

// FNV-1a of a name: a stable seed per sound.
std::uint64_t SeedOf(const std::string& name);

inline int Samples(double seconds, int rate) { return (int)std::lround(seconds * rate); }

// One-pole low-pass and high-pass filters (cutoff in Hz, may change per sample).
struct OnePole {
    double z = 0;
    double Low(double x, double cutoff, int rate) {
        double a = 1.0 - std::exp(-kTwoPi * cutoff / rate);
        z += a * (x - z);
        return z;
    }
    double High(double x, double cutoff, int rate) { return x - Low(x, cutoff, rate); }
};

// Chamberlin state-variable filter: low, band and high outputs at once.
struct Svf {
    double low = 0, band = 0;
    struct Out {
        double low, band, high;
    };
    Out Run(double x, double cutoff, double q, int rate) {
        double f = 2.0 * std::sin(kPi * std::fmin(cutoff, rate * 0.22) / rate);
        double damp = 1.0 / std::fmax(q, 0.5);
        double high = x - low - damp * band;
        band += f * high;
        low += f * band;
        return {low, band, high};
    }
};

// Phase accumulator with the usual waveforms; `Step` advances by freq Hz.
struct Osc {
    double phase = 0;  // 0..1
    double Step(double freq, int rate) {
        phase += freq / rate;
        phase -= std::floor(phase);
        return phase;
    }
    double Sine(double freq, int rate) { return std::sin(kTwoPi * Step(freq, rate)); }
    double Saw(double freq, int rate) { return 2.0 * Step(freq, rate) - 1.0; }
    double Square(double freq, int rate, double duty = 0.5) { return Step(freq, rate) < duty ? 1.0 : -1.0; }
    double Triangle(double freq, int rate) {
        double p = Step(freq, rate);
        return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
    }
};

// Envelope helpers on time t in seconds.
inline double Attack(double t, double a) { return a <= 0 ? 1.0 : (t < a ? t / a : 1.0); }
inline double ExpDecay(double t, double tau) { return std::exp(-t / tau); }
// Attack then exponential decay.
inline double Perc(double t, double a, double tau) { return t < a ? t / a : std::exp(-(t - a) / tau); }
// Linear attack, hold, linear release over a total length.
inline double Ahr(double t, double a, double len, double r) {
    if (t < 0 || t > len) return 0;
    if (t < a) return t / a;
    if (t > len - r) return (len - t) / r;
    return 1.0;
}

// Adds `src` into `dst` at offset (samples), scaled.
void Mix(Buffer& dst, const Buffer& src, int offset, double gain = 1.0);
// Scales so the peak is `peak`; a silent buffer stays silent.
void Normalize(Buffer& b, double peak);
// Short linear fades at both ends so no sound starts or stops with a click.
void FadeEdges(Buffer& b, int rate, double inSeconds = 0.002, double outSeconds = 0.01);
// Soft saturation.
inline double Soft(double x) { return std::tanh(x); }

// A voiced sound source through vowel formants: a glottal pulse train at pitch f0,
// filtered by three band-passes. Formant frequencies and the pitch are given per sample
// by the caller through the `Voice::Sample` arguments.
struct Voice {
    Osc glottis;
    Svf f1, f2, f3;
    double lastFlow = 0;
    double Sample(double f0, double F1, double F2, double F3, double breath, Rng& rng, int rate) {
        double p = glottis.Step(f0, rate);
        // Rosenberg-like pulse: smooth opening, quick closing, then closed. What the mouth
        // radiates is the flow's rate of change, which keeps the harmonics bright.
        double g = p < 0.6 ? 0.5 * (1.0 - std::cos(kPi * p / 0.6)) : (p < 0.75 ? std::cos(kPi * (p - 0.6) / 0.3) : 0.0);
        double flow = (g - lastFlow) * rate / (f0 * 6.0);
        lastFlow = g;
        double src = flow + breath * rng.Signed();
        double o = f1.Run(src, F1, 6, rate).band * 1.0 + f2.Run(src, F2, 8, rate).band * 0.55 +
                   f3.Run(src, F3, 10, rate).band * 0.3;
        return o;
    }
};

}  // namespace content::synth
