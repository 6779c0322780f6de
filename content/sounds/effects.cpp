// The game's sound effects. Each is built from oscillators, seeded noise, filters and
// envelopes, with a length that fits how often the game repeats it.
#include "content/sounds/effects.h"

#include <algorithm>
#include <functional>
#include <map>
#include <thread>

#include "content/sounds/ogg_writer.h"
#include "content/sounds/synth.h"

namespace content {

using namespace synth;

namespace {

// Every generator, filter and length below works at this one rate, and MakeSoundFiles hands the
// same kSoundRate to the encoder. If the two differed, every effect would play back at the wrong
// pitch and speed.
constexpr int R = kSoundRate;

// Renders `seconds` of sound from a function of (time in seconds, sample index).
Buffer Render(double seconds, const std::function<double(double)>& fn) {
    Buffer b((size_t)Samples(seconds, R));
    // Calls fn exactly once per sample, in rising time order. The lambdas passed in keep
    // oscillators, filters and random generators by reference, and these step forward with each
    // call, so skipping, repeating or reordering calls would change the sound.
    for (size_t i = 0; i < b.size(); ++i) b[i] = (float)fn((double)i / R);
    return b;
}

// Equal temperament with note 69 at 440 Hz. Twelve steps double the frequency, so Midi(81) is 880
// Hz and Midi(57) is 220 Hz.
double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// A struck bell or chime: inharmonic partials with their own decays.
Buffer Bell(double freq, double seconds, double decay, double brightness = 1.0) {
    static const double ratios[] = {1.0, 2.0, 2.76, 4.07, 5.4};
    static const double gains[] = {1.0, 0.45, 0.35, 0.18, 0.12};
    // One oscillator per partial, because each must keep its own phase between samples.
    Osc osc[5];
    return Render(seconds, [&](double t) {
        double s = 0;
        for (int k = 0; k < 5; ++k) {
            double g = gains[k] * (k == 0 ? 1.0 : brightness);
            // Higher partials die sooner, so the strike starts bright and rings out almost pure.
            // With a decay of 0.5 the fundamental keeps 0.5 s, while the fifth partial gets 0.5 /
            // 3.8, about 0.13 s. Brightness scales only the partials above the fundamental.
            s += g * osc[k].Sine(freq * ratios[k], R) * ExpDecay(t, decay / (1.0 + k * 0.7));
        }
        return s * Attack(t, 0.002);
    });
}

// A soft harmonic chime (sine with a little of its octave and twelfth).
Buffer Chime(double freq, double seconds, double decay) {
    Osc a, b, c;
    return Render(seconds, [&](double t) {
        // The octave and twelfth have their own shorter decays on top of the shared Perc envelope,
        // so they colour the start of the note and leave a nearly plain sine at its end.
        double s = a.Sine(freq, R) + 0.3 * b.Sine(freq * 2, R) * ExpDecay(t, decay * 0.5) +
                   0.12 * c.Sine(freq * 3, R) * ExpDecay(t, decay * 0.3);
        return s * Perc(t, 0.003, decay);
    });
}

// Filtered noise burst: band-pass around `center` (Hz, may vary over time) with an envelope.
Buffer NoiseBand(double seconds, std::uint64_t seed, const std::function<double(double)>& center, double q,
                 const std::function<double(double)>& env) {
    // The seed fixes the noise sequence, so the same arguments give the same burst. Callers that
    // layer or repeat bursts pass different seeds to keep them from sounding identical.
    Rng rng(seed);
    Svf f;
    return Render(seconds, [&](double t) { return f.Run(rng.Signed(), center(t), q, R).band * env(t); });
}

Buffer NoiseLow(double seconds, std::uint64_t seed, const std::function<double(double)>& cutoff,
                const std::function<double(double)>& env) {
    Rng rng(seed);
    OnePole a, b;
    return Render(seconds, [&](double t) {
        double c = cutoff(t);
        // Two one-pole filters in series cut the highs more steeply than one would. Both use the
        // cutoff evaluated for this sample, so a moving cutoff shifts them together.
        return b.Low(a.Low(rng.Signed(), c, R), c, R) * env(t);
    });
}

// A thump: a sine whose pitch falls from f0 to f1, decaying.
Buffer Thump(double seconds, double f0, double f1, double sweep, double decay) {
    Osc o;
    return Render(seconds, [&](double t) {
        // The pitch approaches f1 without a corner: after `sweep` seconds about 63% of the fall is
        // done. For 95 to 34 Hz with a sweep of 0.12, the pitch at 0.12 s is about 56 Hz.
        double f = f1 + (f0 - f1) * std::exp(-t / sweep);
        return o.Sine(f, R) * Perc(t, 0.001, decay);
    });
}

// A vowel, sung: pitch, formants and loudness follow functions of time.
struct VowelShape {
    // All five functions must be set before the shape goes to Sing, which calls each of them for
    // every sample; calling an empty std::function throws.
    std::function<double(double)> f0, F1, F2, F3, amp;
    double breath = 0.05;
    double jitter = 0.0;  // random pitch roughness
};

Buffer Sing(double seconds, std::uint64_t seed, const VowelShape& v) {
    Rng rng(seed);
    Voice voice;
    double rough = 0;
    return Render(seconds, [&](double t) {
        // Moves 2% of the way towards a fresh random value each sample, which turns white noise
        // into a slow wander. Using the raw random value would make the pitch hiss instead of
        // waver. The draw happens even when jitter is 0.
        rough += (rng.Signed() - rough) * 0.02;
        double f0 = v.f0(t) * (1.0 + v.jitter * rough);
        return voice.Sample(f0, v.F1(t), v.F2(t), v.F3(t), v.breath, rng, R) * v.amp(t);
    });
}

auto Const(double v) {
    return [v](double) { return v; };
}
auto Line(double a, double b, double len) {
    // After len the value stays at b instead of running on, so a sound may outlast its glide.
    // Line(900, 150, 0.5) gives 525 at 0.25 s and 150 from 0.5 s onwards. len must not be zero, as
    // the division at t = 0 would have no meaning.
    return [=](double t) { return a + (b - a) * std::clamp(t / len, 0.0, 1.0); };
}

// Last step of each finished effect. Since the whole buffer is rescaled to `peak`, the gains given
// to Mix before this set only the balance between layers; how loud one effect is against another
// is decided here.
Buffer Finish(Buffer b, double peak = 0.85) {
    Normalize(b, peak);
    FadeEdges(b, R);
    return b;
}

// ---- menus and logo ----

Buffer Menu() {
    // Starts empty and relies on Mix to lengthen the buffer as layers arrive, a pattern most
    // effects here share. The second note enters at 0.05 s, while the first still sounds, and the
    // result lasts 0.17 s.
    Buffer out;
    Mix(out, Chime(Midi(76), 0.09, 0.03), 0, 0.8);
    Mix(out, Chime(Midi(83), 0.12, 0.04), Samples(0.05, R), 1.0);
    return Finish(out, 0.6);
}

Buffer Menu2() {
    Osc o;
    Buffer b = Render(0.07, [&](double t) {
        return (o.Sine(1500 - 400 * std::min(1.0, t / 0.07), R)) * Perc(t, 0.002, 0.018);
    });
    return Finish(b, 0.45);
}

Buffer Logo() {
    const double len = 3.0;
    Buffer out(Samples(len, R), 0.0f);
    // A warm swelling chord of detuned saws through a low-pass.
    const double chord[] = {48, 55, 60, 64, 67, 71, 74};
    for (int k = 0; k < 7; ++k) {
        Osc a, b;
        OnePole lp;
        double f = Midi(chord[k]);
        Buffer v = Render(len, [&](double t) {
            // The two saws sit 0.3% above and below the note, so they drift in and out of phase.
            // For note 60, near 261.6 Hz, they lie about 1.6 Hz apart and beat slowly.
            double s = a.Saw(f * 1.003, R) + b.Saw(f * 0.997, R);
            // Rises over 1.2 s, holds, then falls linearly from 2.2 s to reach zero at exactly 3.0
            // s. The fall starts at (3.0 - 2.2) / 0.8 = 1, so there is no jump in level.
            double env = std::min(1.0, t / 1.2) * (t > 2.2 ? std::max(0.0, (len - t) / 0.8) : 1.0);
            return lp.Low(s, 400 + 1800 * std::min(1.0, t / 1.5), R) * env;
        });
        Mix(out, v, 0, 0.12);
    }
    // A rising bell arpeggio on top.
    const double notes[] = {72, 76, 79, 83, 86, 88};
    for (int k = 0; k < 6; ++k) Mix(out, Bell(Midi(notes[k]), 1.6, 0.5, 0.6), Samples(0.35 + k * 0.22, R), 0.35);
    // The last bell starts at 0.35 + 5 * 0.22 = 1.45 s and runs 1.6 s, to 3.05 s. Trimming back to
    // len removes that overhang before Finish fades the new end.
    out.resize(Samples(len, R));
    return Finish(out, 0.8);
}

// ---- lasers and sparks ----

Buffer LaserOn() {
    Osc a, b, hum;
    OnePole lp;
    Buffer bb = Render(0.75, [&](double t) {
        double rise = std::min(1.0, t / 0.55);
        // The exponent makes the pitch climb by equal ratios in equal times, which the ear hears
        // as a steady rise: 70 Hz at the start, about 242 Hz halfway and 840 Hz at 0.55 s, where
        // it then stays.
        double f = 70 * std::pow(12.0, rise);
        double s = a.Saw(f, R) + 0.5 * b.Square(f * 1.5, R, 0.3);
        double buzz = 0.6 + 0.4 * hum.Sine(50, R);
        double env = Attack(t, 0.05) * (t > 0.55 ? std::exp(-(t - 0.55) / 0.07) : 1.0);
        return lp.Low(s * buzz, 300 + 5000 * rise, R) * env;
    });
    return Finish(bb, 0.8);
}

Buffer Spark() {
    Rng rng(SeedOf("objectspark"));
    Svf bp;
    OnePole hp;
    double impulse = 0;
    Buffer b = Render(0.11, [&](double t) {
        // The chance is per sample, so crackle density scales with R. A new impulse replaces the
        // old one, and the 0.9 factor on the next line halves it within about seven samples,
        // leaving short separate clicks over the faint steady noise.
        if (rng.Uniform() < 0.012) impulse = rng.Signed();
        impulse *= 0.9;
        double crack = bp.Run(impulse + 0.15 * rng.Signed(), 3200, 3, R).band;
        return hp.High(crack, 800, R) * Perc(t, 0.001, 0.04);
    });
    return Finish(b, 0.6);
}

// ---- gates ----

Buffer GateLock() {  // the key turning and the bolt thrown
    Buffer out;
    // The click and both small bells make the key's turn; the thump and low noise share the 0.12 s
    // offset so that they land as one blow. Moving one of that pair means moving the other.
    Mix(out, NoiseBand(0.01, SeedOf("vorota3a"), Const(5000), 2, [](double t) { return ExpDecay(t, 0.002); }), 0, 1.0);
    Mix(out, Bell(1250, 0.15, 0.03, 0.8), 0, 0.5);
    Mix(out, Bell(2900, 0.1, 0.015, 0.5), Samples(0.012, R), 0.3);
    Mix(out, Thump(0.25, 220, 110, 0.02, 0.05), Samples(0.12, R), 0.9);
    Mix(out, NoiseLow(0.2, SeedOf("vorota3b"), Const(1200), [](double t) { return ExpDecay(t, 0.03); }),
        Samples(0.12, R), 0.6);
    return Finish(out, 0.8);
}

Buffer GateGrind() {  // the gate dragged across stone
    const double len = 1.55;
    Rng rng(SeedOf("vorota2"));
    Svf bp1, bp2;
    Osc creak;
    double stick = 0, center = 300;
    Buffer b = Render(len, [&](double t) {
        // Dividing by R turns the chance into about 20 bursts a second at whatever rate is used. A
        // new burst resets `stick` to between 0.6 and 1.0 and does not add to what is left, so the
        // level cannot build up.
        if (rng.Uniform() < 20.0 / R) stick = 0.6 + 0.4 * rng.Uniform();  // stick-slip bursts
        stick *= 0.9995;
        // The centre trails a slow wave between 100 and 400 Hz, covering 0.1% of the gap each
        // sample, so the filters glide.
        center += (250 + 150 * std::sin(t * 3.1) - center) * 0.001;
        double n = rng.Signed();
        // Both filters take the same noise sample, so the upper band at 3.2 times the centre moves
        // with the lower one and they sound like one rough surface.
        double grind = bp1.Run(n, center, 2, R).band + 0.5 * bp2.Run(n, center * 3.2, 4, R).band;
        double cf = 85 + 12 * std::sin(t * 7.0) + 6 * std::sin(t * 23.0);
        double cr = creak.Saw(cf, R) * 0.25 * (0.5 + 0.5 * std::sin(t * 4.0));
        double env = Ahr(t, 0.12, len, 0.35);
        // The constant 0.5 keeps the grind audible between bursts, when `stick` has nearly died
        // away.
        return (grind * (0.5 + stick) + cr) * env;
    });
    return Finish(b, 0.75);
}

// The rattle's odd hits come 10 ms late, giving starts at 0.16, 0.24, 0.30, 0.38 and 0.44 s. The
// uneven gaps of 80 and 60 ms keep it from sounding mechanical, and each hit is higher and quieter
// than the one before.
Buffer GateSlam() {  // the gate coming to rest, with dust
    Buffer out;
    Mix(out, Thump(1.0, 90, 42, 0.06, 0.28), 0, 1.0);
    Mix(out, NoiseLow(1.0, SeedOf("vorota1a"), Line(900, 150, 0.5), [](double t) { return Perc(t, 0.003, 0.2); }), 0, 0.8);
    Mix(out, Bell(340, 0.6, 0.15, 0.5), Samples(0.01, R), 0.2);
    // A short rattle as the bars settle.
    for (int k = 0; k < 5; ++k)
        Mix(out, NoiseBand(0.03, SeedOf("vorota1r") + k, Const(1800 + 300 * k), 3,
                           [](double t) { return ExpDecay(t, 0.006); }),
            Samples(0.16 + k * 0.07 + 0.01 * (k % 2), R), 0.35 / (1 + k * 0.3));
    return Finish(out, 0.85);
}

// ---- explosions ----

Buffer Explosion(const std::string& seedName, double bodyHigh, double bodyLow, double len, bool metal) {
    // The suffixes n, c and d added to the seed name give blast, crack and debris unrelated noise,
    // and a different seedName changes all three.
    Buffer out;
    Mix(out, Thump(len, bodyHigh, bodyLow, 0.12, 0.45), 0, 1.0);
    Mix(out,
        NoiseLow(len, SeedOf(seedName + "n"), [](double t) { return 150 + 3500 * std::exp(-t / 0.15); },
                 [](double t) { return Perc(t, 0.002, 0.4); }),
        0, 1.2);
    Mix(out, NoiseBand(0.03, SeedOf(seedName + "c"), Const(3000), 0.7, [](double t) { return ExpDecay(t, 0.008); }),
        0, 0.9);
    // Debris crackle in the tail.
    Rng rng(SeedOf(seedName + "d"));
    for (int k = 0; k < 14; ++k) {
        // Debris falls within the first part of the tail and gets quieter the later it comes. For
        // a len of 1.8, hits start between 0.15 and 1.23 s, with gains from about 0.20 down to
        // 0.05.
        double at = 0.15 + rng.Uniform() * (len * 0.6);
        Mix(out,
            NoiseBand(0.02, rng.Next(), Const(1500 + rng.Uniform() * 2500), 3,
                      [](double t) { return ExpDecay(t, 0.004); }),
            Samples(at, R), 0.25 * std::exp(-at / (len * 0.4)));
    }
    if (metal) {
        Mix(out, Bell(185, len * 0.6, 0.25, 0.9), 0, 0.3);
        Mix(out, Bell(415, len * 0.4, 0.15, 0.7), 0, 0.18);
    }
    out.resize(Samples(len, R));
    return Finish(out, 0.95);
}

// ---- bomb fuses: three voices ----

Buffer Tick(double freq, double len, double decay, double noise, const char* seedName) {
    Buffer out;
    // `noise` is the gain of the 6 ms click against this ringing body. The click is centred an
    // octave above freq, so it follows the pitch of the tick.
    Mix(out, Bell(freq, len, decay, 0.4), 0, 1.0);
    Mix(out, NoiseBand(0.006, SeedOf(seedName), Const(freq * 2), 1.5, [](double t) { return ExpDecay(t, 0.0015); }),
        0, noise);
    return Finish(out, 0.7);
}

Buffer RadioBeep() {
    Osc o, m;
    OnePole lp;
    Buffer b = Render(0.14, [&](double t) {
        // The 33 Hz sine moves the level between 0.5 and 1.0, which roughens the beep without ever
        // breaking it into separate pulses.
        double s = o.Square(1760, R, 0.5) * (0.75 + 0.25 * m.Sine(33, R));
        return lp.Low(s, 4000, R) * Ahr(t, 0.004, 0.12, 0.02);
    });
    return Finish(b, 0.55);
}

// ---- hero ----

Buffer Push() {  // comes again with every cell of a long push (330 ms)
    // Just under the 330 ms repeat, so each play ends about 10 ms before the next begins. A longer
    // sound would overlap itself during a long push.
    const double len = 0.32;
    Rng rng(SeedOf("push"));
    Svf bp;
    double grit = 0;
    Buffer b = Render(len, [&](double t) {
        if (rng.Uniform() < 120.0 / R) grit = rng.Uniform();
        grit *= 0.998;
        double center = 650 + 250 * std::sin(t * 9);
        return bp.Run(rng.Signed(), center, 2.5, R).band * (0.4 + grit) * Ahr(t, 0.03, len, 0.12);
    });
    return Finish(b, 0.65);
}

// k picks one of three footsteps and indexes the arrays unchecked, so it must be 0, 1 or 2, as in
// Table. It also shifts the seeds, so the variants differ in noise as well as pitch.
Buffer Step(int k) {
    const double pitch[] = {105, 92, 118};
    const double bright[] = {1400, 1100, 1700};
    Buffer out;
    Mix(out, Thump(0.12, pitch[k] * 1.6, pitch[k], 0.01, 0.025), 0, 1.0);
    Mix(out,
        NoiseLow(0.12, SeedOf("stephero") + k, Const(bright[k]), [](double t) { return Perc(t, 0.002, 0.02); }),
        Samples(0.004, R), 0.9);
    Mix(out, NoiseBand(0.06, SeedOf("steps") + k, Const(3500), 2, [](double t) { return ExpDecay(t, 0.01); }),
        Samples(0.02 + 0.004 * k, R), 0.15);
    return Finish(out, 0.5);
}

// Vowel formants (F1, F2, F3).
struct Formants {
    double f1, f2, f3;
};
constexpr Formants kA{780, 1250, 2600}, kO{520, 900, 2500}, kU{350, 800, 2300}, kE{530, 1850, 2550},
    kI{300, 2300, 3000}, kAe{680, 1650, 2500};

// `which` is the formant number; any value other than 1 or 2 selects F3. Blend(kA, kE, 0.55, 1)
// glides from 780 to 530 Hz over 0.55 s and then holds.
auto Blend(Formants a, Formants b, double len, int which) {
    double va = which == 1 ? a.f1 : which == 2 ? a.f2 : a.f3;
    double vb = which == 1 ? b.f1 : which == 2 ? b.f2 : b.f3;
    return Line(va, vb, len);
}

Buffer Sneeze() {
    Buffer out;
    // "Ah... ah..." : a breathy, rising intake.
    VowelShape ah;
    ah.f0 = Line(260, 420, 0.55);
    ah.F1 = Blend(kA, kE, 0.55, 1);
    ah.F2 = Blend(kA, kE, 0.55, 2);
    ah.F3 = Blend(kA, kE, 0.55, 3);
    ah.amp = [](double t) { return Ahr(t, 0.25, 0.58, 0.06) * (0.6 + 0.4 * std::sin(kPi * std::min(1.0, t / 0.58))); };
    ah.breath = 0.4;
    // The intake ends at 0.6 s, then 60 ms of silence precede the hiss at 0.66 s. The voice joins
    // at 0.7 s, so the burst is heard as a consonant leading into the vowel.
    Mix(out, Sing(0.6, SeedOf("chihanie1"), ah), 0, 0.5);
    // "...CHOO!": a hiss burst and a short voiced "oo".
    Mix(out, NoiseBand(0.22, SeedOf("chihanie2"), Line(3500, 2500, 0.2), 1.2,
                       [](double t) { return Perc(t, 0.004, 0.06); }),
        Samples(0.66, R), 1.4);
    VowelShape oo;
    oo.f0 = Line(380, 250, 0.3);
    oo.F1 = Const(kU.f1);
    oo.F2 = Const(kU.f2);
    oo.F3 = Const(kU.f3);
    oo.amp = [](double t) { return Perc(t, 0.01, 0.09); };
    oo.breath = 0.3;
    Mix(out, Sing(0.35, SeedOf("chihanie3"), oo), Samples(0.7, R), 0.9);
    return Finish(out, 0.85);
}

Buffer Teleport() {
    const double len = 1.5;
    Osc o[4], trem;
    Rng rng(SeedOf("teleport"));
    Svf air;
    Buffer b = Render(len, [&](double t) {
        // Climbs from 180 Hz to 180 * 14 = 2520 Hz in 1.2 s and holds there for the rest. The
        // noise filter below is tied to twice this value, so the shimmer rises with the tones.
        double f = 180 * std::pow(14.0, std::min(1.0, t / 1.2));
        double s = 0;
        const double mult[] = {1.0, 1.5, 2.01, 3.02};
        for (int k = 0; k < 4; ++k) s += o[k].Sine(f * mult[k], R) / (k + 1);
        double tr = 0.6 + 0.4 * trem.Sine(8 + 30 * t, R);
        double shimmer = air.Run(rng.Signed(), f * 2, 4, R).band * 0.5;
        return (s * tr + shimmer) * Ahr(t, 0.08, len, 0.45);
    });
    return Finish(b, 0.75);
}

Buffer Laugh() {
    Buffer out;
    const double pitches[] = {300, 285, 265, 240};
    for (int k = 0; k < 4; ++k) {
        // Each syllable takes 0.24 s: breath first, then 40 ms later a vowel of 0.18 s, which
        // leaves 20 ms before the next one.
        double at = k * 0.24;
        // "h": breath through the vowel's formants.
        Mix(out, NoiseBand(0.05, SeedOf("herohaha") + k, Const(kA.f2), 2, [](double t) { return Ahr(t, 0.01, 0.05, 0.02); }),
            Samples(at, R), 0.5);
        VowelShape a;
        double p = pitches[k];
        // Each "ha" droops from 1.05 to 0.90 of its pitch, so the first goes from 315 to 270 Hz,
        // on top of the fall from one syllable to the next.
        a.f0 = [p](double t) { return p * (1.05 - 0.15 * std::min(1.0, t / 0.16)); };
        a.F1 = Const(kA.f1);
        a.F2 = Const(kA.f2);
        a.F3 = Const(kA.f3);
        a.amp = [](double t) { return Ahr(t, 0.015, 0.17, 0.06); };
        a.breath = 0.12;
        Mix(out, Sing(0.18, SeedOf("haha") + k, a), Samples(at + 0.04, R), 1.0);
    }
    return Finish(out, 0.85);
}

// k must lie between 0 and 3, since it indexes the three arrays unchecked. It picks vowel, pitch
// and length together and also offsets both seeds.
Buffer HeroHurt(int k) {
    const Formants vowels[] = {kU, kA, kO, kAe};
    const double pitch[] = {250, 290, 220, 270};
    const double len[] = {0.26, 0.3, 0.28, 0.24};
    VowelShape v;
    double p = pitch[k];
    v.f0 = [p](double t) { return p * (1.15 - 0.4 * std::min(1.0, t / 0.25)); };
    Formants f = vowels[k];
    v.F1 = Const(f.f1);
    v.F2 = Const(f.f2);
    v.F3 = Const(f.f3);
    double l = len[k];
    v.amp = [l](double t) { return Ahr(t, 0.01, l, l * 0.5); };
    v.breath = 0.18;
    v.jitter = 0.25;
    Buffer out;
    Mix(out, NoiseLow(0.05, SeedOf("herodamage") + k, Const(2000), [](double t) { return ExpDecay(t, 0.01); }), 0, 0.4);
    Mix(out, Sing(l, SeedOf("herohurt") + k, v), Samples(0.01, R), 1.0);
    return Finish(out, 0.8);
}

// ---- pickups: bright chimes ----

Buffer Arpeggio(const std::vector<double>& notes, double gap, double decay, double len, double brightness) {
    Buffer out;
    // Later notes are shortened by their delay, so all of them stop together at len. In Pineapple
    // the fourth note starts at 0.21 s and lasts 0.59 s. len must exceed the last note's delay.
    // The result is left unfinished so that callers can mix in more first.
    for (size_t k = 0; k < notes.size(); ++k)
        Mix(out, Bell(Midi(notes[k]), len - gap * k, decay, brightness), Samples(gap * k, R), 1.0);
    return out;
}

Buffer Key() {
    Buffer out = Arpeggio({88, 95}, 0.07, 0.25, 0.6, 1.0);
    Mix(out, Arpeggio({100}, 0.0, 0.12, 0.4, 0.6), Samples(0.1, R), 0.4);
    return Finish(out, 0.7);
}

Buffer Battery() {
    Buffer out;
    Osc z;
    OnePole lp;
    Mix(out, Render(0.1, [&](double t) {
            // A quick zip from 200 to 1200 Hz in 0.1 s. The chimes start at 0.07 s, overlapping
            // its last 30 ms so that the two join up.
            return lp.Low(z.Saw(200 * std::pow(6.0, t / 0.1), R), 3000, R) * Ahr(t, 0.005, 0.1, 0.03);
        }), 0, 0.6);
    Mix(out, Arpeggio({79, 86, 91}, 0.05, 0.2, 0.45, 0.7), Samples(0.07, R), 0.9);
    return Finish(out, 0.7);
}

Buffer BombPack() {
    Buffer out;
    // A brightness above 1 lifts the upper partials past their usual share, the second from 0.45
    // to 0.54, for a harder metallic clank.
    Mix(out, Bell(230, 0.2, 0.05, 1.2), 0, 0.7);
    Mix(out, Thump(0.12, 160, 90, 0.02, 0.03), 0, 0.6);
    Mix(out, Arpeggio({84, 91}, 0.06, 0.18, 0.42, 0.8), Samples(0.05, R), 0.7);
    return Finish(out, 0.7);
}

Buffer Clock() {
    Buffer out;
    // Tick returns a sound already finished at a peak of 0.7, so mixing it at 0.7 puts it near
    // 0.49 before the final Finish rescales the whole.
    Mix(out, Tick(2200, 0.05, 0.01, 0.5, "clock1"), 0, 0.7);
    Mix(out, Tick(1700, 0.05, 0.01, 0.5, "clock2"), Samples(0.12, R), 0.7);
    // A short alarm-bell trill.
    Osc a, b, m;
    Buffer ring = Render(0.45, [&](double t) {
        double s = a.Sine(1760, R) + 0.4 * b.Sine(1760 * 2.76, R);
        // Only the positive half of the sine counts, so the level swells 24 times a second and
        // rests at 0.5 in between, like strokes on a bell that keeps ringing.
        double hammer = 0.5 + 0.5 * std::max(0.0, m.Sine(24, R));
        return s * hammer * Ahr(t, 0.005, 0.45, 0.2);
    });
    Mix(out, ring, Samples(0.24, R), 0.5);
    return Finish(out, 0.7);
}

Buffer Invisible() {
    const double len = 0.9;
    Osc o[5];
    Rng rng(SeedOf("invisible"));
    Svf air;
    Buffer b = Render(len, [&](double t) {
        double s = 0;
        const double base[] = {1568, 1975, 2349, 2637, 3136};
        for (int k = 0; k < 5; ++k) {
            // Every tone falls one octave over the sound, 1568 to 784 Hz for the lowest. Each
            // wavers by 0.4% at its own speed, so the chord shimmers and does not move as a block.
            double f = base[k] * std::pow(0.5, t / len) * (1.0 + 0.004 * std::sin(t * (11 + 3 * k)));
            s += o[k].Sine(f, R) * 0.2;
        }
        // Falls two octaves, from 4000 to 1000 Hz, while the tones fall one.
        double whoosh = air.Run(rng.Signed(), 4000 * std::pow(0.25, t / len), 3, R).band * 0.8;
        return (s + whoosh) * Ahr(t, 0.05, len, 0.5);
    });
    return Finish(b, 0.65);
}

Buffer Apple() {
    Buffer out;
    Rng rng(SeedOf("apple1"));
    // A crisp bite: gated bursts of bright noise.
    for (int k = 0; k < 6; ++k)
        Mix(out, NoiseBand(0.02, rng.Next(), Const(2200 + rng.Uniform() * 2000), 2,
                           [](double t) { return ExpDecay(t, 0.005); }),
            Samples(k * 0.012 + rng.Uniform() * 0.006, R), 0.6);
    Mix(out, Arpeggio({84, 91}, 0.05, 0.14, 0.3, 0.5), Samples(0.06, R), 0.8);
    return Finish(out, 0.7);
}

Buffer Pineapple() {
    Buffer out = Arpeggio({84, 88, 91, 96}, 0.07, 0.3, 0.8, 0.8);
    return Finish(out, 0.7);
}

Buffer Hint() {
    Buffer out;
    Mix(out, Chime(Midi(79), 0.5, 0.22), 0, 1.0);
    Mix(out, Chime(Midi(76), 0.4, 0.2), Samples(0.18, R), 0.9);
    return Finish(out, 0.6);
}

Buffer Pop() {
    Osc o;
    Buffer out = Render(0.12, [&](double t) {
        // Starts at 1050 Hz and is down to about 480 Hz after 12 ms; this very fast drop is what
        // makes a pop and not a note.
        double f = 150 + 900 * std::exp(-t / 0.012);
        return o.Sine(f, R) * Perc(t, 0.001, 0.03);
    });
    Mix(out, NoiseBand(0.01, SeedOf("chpok1"), Const(3000), 1, [](double t) { return ExpDecay(t, 0.002); }), 0, 0.3);
    return Finish(out, 0.7);
}

// ---- monsters ----

Buffer Cry(const std::string& seed, double len, std::function<double(double)> f0, Formants a, Formants b,
           double breath, double jitter) {
    // Shared voice for the monsters: the vowel glides from a to b over the whole length, and the
    // envelope scales with len. It returns without Finish, so callers can reshape it or mix it
    // first.
    VowelShape v;
    v.f0 = std::move(f0);
    v.F1 = Blend(a, b, len, 1);
    v.F2 = Blend(a, b, len, 2);
    v.F3 = Blend(a, b, len, 3);
    v.amp = [len](double t) { return Ahr(t, 0.015, len, len * 0.45); };
    v.breath = breath;
    v.jitter = jitter;
    return Sing(len, SeedOf(seed), v);
}

Buffer VilkaHurt() {
    // Rises from 650 to 1000 Hz at 0.15 s and is back at 650 Hz by 0.3 s. The min holds it there,
    // where the sine would otherwise go negative and pull the pitch lower.
    Buffer b = Cry("vilkapunish", 0.38, [](double t) { return 650 + 350 * std::sin(kPi * std::min(1.0, t / 0.3)); },
                   kI, kE, 0.08, 0.1);
    return Finish(b, 0.8);
}

Buffer SniperHurt() {
    Buffer b = Cry("sniperpunish", 0.45, [](double t) { return (210 - 80 * t / 0.45) * (1 + 0.03 * std::sin(t * 40)); },
                   kAe, kA, 0.15, 0.5);
    return Finish(b, 0.8);
}

Buffer DlinnyHurt() {
    Buffer b = Cry("dlinnypunish", 0.46, [](double t) { return (160 - 40 * t) * (1 + 0.12 * std::sin(kTwoPi * 17 * t)); },
                   kO, kU, 0.1, 0.2);
    // A little ring modulation for an unearthly edge.
    Osc ring;
    // The multiplier swings between 0.4 and 1.0, so the original pitch stays audible while each
    // component gains neighbours 290 Hz away: 160 Hz adds 130 and 450 Hz. This runs before Finish
    // because it changes the peak.
    for (size_t i = 0; i < b.size(); ++i) b[i] = (float)(b[i] * (0.7 + 0.3 * ring.Sine(290, R)));
    return Finish(b, 0.8);
}

Buffer BugayHurt() {
    Buffer b = Cry("bugaypunish", 0.48, [](double t) { return 100 - 30 * t / 0.48; }, kO, kU, 0.2, 0.8);
    double ph = 0;
    Buffer growl = Render(0.48, [&](double t) {
        // Adds up phase sample by sample because the frequency changes; sin of frequency times
        // time would drift off pitch. The 0.5 puts the growl an octave below the cry, from 50 to
        // 35 Hz. The pitch formula repeats the one given to Cry, so change both together.
        ph += (100 - 30 * t / 0.48) * 0.5 / R;
        return std::sin(kTwoPi * ph) * Ahr(t, 0.02, 0.48, 0.2);
    });
    Mix(b, growl, 0, 0.15);
    return Finish(b, 0.85);
}

Buffer ForkStab() {
    Buffer out = NoiseBand(0.2, SeedOf("vilkaataka"), Line(500, 3000, 0.15), 2.5,
                           [](double t) { return Ahr(t, 0.08, 0.2, 0.1); });
    // The two bells differ by 40 Hz, so their fundamentals beat quickly against each other and
    // ring like several prongs.
    Mix(out, Bell(2100, 0.25, 0.08, 0.5), Samples(0.14, R), 0.25);
    Mix(out, Bell(2140, 0.25, 0.08, 0.5), Samples(0.14, R), 0.25);
    return Finish(out, 0.75);
}

Buffer Gunshot() {
    Buffer out;
    // Crack, blast and thump start together; the quiet tail enters 20 ms later with an effective
    // gain of 0.3 * 0.6 = 0.18, so it is heard only once the blast fades.
    Mix(out, NoiseBand(0.01, SeedOf("snipershot1"), Const(4000), 0.6, [](double t) { return ExpDecay(t, 0.0015); }), 0, 1.5);
    Mix(out, NoiseLow(0.4, SeedOf("snipershot2"), Line(4000, 400, 0.15), [](double t) { return Perc(t, 0.001, 0.06); }), 0, 1.0);
    Mix(out, Thump(0.3, 160, 60, 0.015, 0.07), 0, 0.9);
    Mix(out, NoiseLow(0.4, SeedOf("snipershot3"), Const(900), [](double t) { return Ahr(t, 0.03, 0.4, 0.3) * 0.3; }),
        Samples(0.02, R), 0.6);
    return Finish(out, 0.9);
}

Buffer BulletHit() {
    Buffer out;
    Mix(out, Thump(0.14, 240, 110, 0.01, 0.03), 0, 0.8);
    Mix(out, NoiseLow(0.14, SeedOf("bulletend"), Line(3000, 600, 0.08), [](double t) { return Perc(t, 0.001, 0.03); }), 0, 0.8);
    return Finish(out, 0.7);
}

Buffer Zap() {
    const double len = 0.19;
    Rng rng(SeedOf("dlinnyataka"));
    Osc a, b;
    Svf bp;
    double center = 1500;
    Buffer out = Render(len, [&](double t) {
        // About once in 500 samples the centre jumps to a new place between 800 and 3300 Hz. It is
        // not smoothed, unlike in GateGrind, and the sudden jumps give the electric crackle.
        if (rng.Uniform() < 0.002) center = 800 + rng.Uniform() * 2500;
        // Multiplying the two waves yields sums and differences of their harmonics, a harsher buzz
        // than adding them would give.
        double s = a.Saw(120, R) * b.Square(180 + 40 * std::sin(t * 90), R) + 0.6 * rng.Signed();
        return bp.Run(s, center, 2, R).band * Ahr(t, 0.005, len, 0.06);
    });
    return Finish(out, 0.7);
}

Buffer Swing() {
    // Centre and loudness both follow half a sine over 0.35 s, peaking together at 0.175 s and
    // 1200 Hz, so the swing seems to pass the listener.
    Buffer out = NoiseBand(0.35, SeedOf("bugaymah"),
                           [](double t) { return 300 + 900 * std::sin(kPi * std::min(1.0, t / 0.35)); }, 2,
                           [](double t) { return std::pow(std::sin(kPi * std::min(1.0, t / 0.35)), 2.0); });
    return Finish(out, 0.6);
}

Buffer Kick() {
    Buffer out;
    Mix(out, Thump(0.3, 140, 45, 0.02, 0.1), 0, 1.0);
    Mix(out, NoiseLow(0.3, SeedOf("bugaykick"), Line(2500, 300, 0.05), [](double t) { return Perc(t, 0.001, 0.04); }), 0, 0.9);
    return Finish(out, 0.9);
}

Buffer Snort() {
    // The snorts occupy 0 to 0.14 s and 0.17 to 0.31 s, and the grunt begins at 0.36 s, so the
    // three never overlap.
    Buffer out;
    // Two nasal snorts, then a low grunt.
    for (int k = 0; k < 2; ++k)
        Mix(out, NoiseBand(0.14, SeedOf("bugaystand") + k, Const(450 + 120 * k), 3,
                           [](double t) { return Ahr(t, 0.02, 0.14, 0.08); }),
            Samples(k * 0.17, R), 0.9);
    Mix(out, Cry("bugaygrunt", 0.4, [](double t) { return 85 - 15 * t; }, kO, kU, 0.3, 0.9), Samples(0.36, R), 0.8);
    return Finish(out, 0.75);
}

using Maker = std::function<Buffer()>;

// Order matters: MakeSoundFiles derives each file's serial number from its position, so an entry
// put in the middle changes the bytes of all later files, while one added at the end leaves them
// alone. Names must be unique, as lookup stops at the first match.
const std::vector<std::pair<std::string, Maker>>& Table() {
    static const std::vector<std::pair<std::string, Maker>> table = {
        {"menu", Menu},
        {"menu2", Menu2},
        {"logo", Logo},
        {"laservkl", LaserOn},
        {"objectspark", Spark},
        {"vorota1", GateSlam},
        {"vorota2", GateGrind},
        {"vorota3", GateLock},
        {"explode1", [] { return Explosion("explode1", 95, 34, 1.8, false); }},
        {"explode2", [] { return Explosion("explode2", 115, 45, 1.5, true); }},
        {"tickyellow", [] { return Tick(2000, 0.06, 0.012, 0.6, "tickyellow"); }},
        {"tickblue", RadioBeep},
        {"tickred", [] { return Tick(900, 0.08, 0.02, 1.0, "tickred"); }},
        {"push", Push},
        {"stephero1", [] { return Step(0); }},
        {"stephero2", [] { return Step(1); }},
        {"stephero3", [] { return Step(2); }},
        {"chihanie", Sneeze},
        {"teleport", Teleport},
        {"herohaha", Laugh},
        {"herodamage1", [] { return HeroHurt(0); }},
        {"herodamage2", [] { return HeroHurt(1); }},
        {"herodamage3", [] { return HeroHurt(2); }},
        {"herodamage4", [] { return HeroHurt(3); }},
        {"key1", Key},
        {"batareyka", Battery},
        {"bomb", BombPack},
        {"clock", Clock},
        {"invisible", Invisible},
        {"apple1", Apple},
        {"ananas", Pineapple},
        {"podskazka", Hint},
        {"chpok1", Pop},
        {"vilkapunish", VilkaHurt},
        {"sniperpunish", SniperHurt},
        {"dlinnypunish", DlinnyHurt},
        {"bugaypunish", BugayHurt},
        {"vilkaataka", ForkStab},
        {"snipershot", Gunshot},
        {"bulletend", BulletHit},
        {"dlinnyataka", Zap},
        {"bugaymah", Swing},
        {"bugaykick", Kick},
        {"bugaystand", Snort},
    };
    return table;
}

}  // namespace

const std::vector<std::string>& SoundNames() {
    // Built once, in Table order, so index i means the same sound in both lists.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (auto& e : Table()) n.push_back(e.first);
        return n;
    }();
    return names;
}

std::vector<float> SynthesizeSound(const std::string& name) {
    // Renders afresh on each call and caches nothing. The makers create their own generators and
    // filters, so several threads can call this at once without sharing changing state.
    for (auto& e : Table())
        if (e.first == name) return e.second();
    // An unknown name gives an empty buffer, not an error.
    return {};
}

std::vector<ContentFile> MakeSoundFiles() {
    const auto& names = SoundNames();
    // Sized before the threads start so that each worker writes only its own elements and needs no
    // lock. Growing the vector from the workers would move elements others are writing.
    std::vector<ContentFile> files(names.size());
    // hardware_concurrency may return 0 when the count is unknown; the lower bound then still
    // gives one worker.
    unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w) {
        // w is captured by value because the loop changes it while threads are starting; the rest
        // is by reference and outlives the threads thanks to the joins below.
        pool.emplace_back([&, w] {
            // Workers stride through the list: with four, worker 1 takes 1, 5, 9 and so on. No
            // index is taken twice, and the output order does not depend on the number of workers.
            for (size_t i = w; i < names.size(); i += workers) {
                files[i].name = "Sounds/" + names[i] + ".ogg";
                // Each file's own fixed serial number, so the bytes never change.
                files[i].bytes = EncodeOggVorbis(SynthesizeSound(names[i]), kSoundRate, 0x52470000 + (int)i);
            }
        });
    }
    // All workers must finish before files is returned, and a std::thread destroyed while still
    // joinable would end the program.
    for (auto& t : pool) t.join();
    return files;
}

}  // namespace content
