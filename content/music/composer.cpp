// Composes the module: every part is a little song of its own (key, tempo, chord
// progressions, groove and a generated melody), arranged as 64-row sections, and its last
// order jumps back to the part's first.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>

#include "content/music/instrument_ids.h"
#include "content/music/music.h"
#include "content/sounds/synth.h"

namespace content {

namespace {

using synth::Rng;

// Turns a fixed table of part plans into one tracker module whose notes are repeatable, because
// each part seeds its own random generator. For each plan, Arrange makes four melody phrases, lays
// out a list of sections and has ComposeSection render them into patterns, which later orders
// reuse. The harmony helpers feed both stages with chord tones and scales as pitch classes 0..11.
// Parts append to shared pattern and order lists, so they must be arranged in table order for
// their stored order numbers to hold.
constexpr int kRows = 64;          // a section: four bars of sixteen rows
constexpr int kStepsPerBar = 16;
constexpr int kChannels = 11;
enum Channel { chKick, chSnare, chHat, chBass, chChord1, chChord2, chChord3, chLead, chTexture, chCymbal, chControl };

struct Chord {
    int root;    // semitones above the key's tonic
    bool minor;
    bool seventh = false;
};

enum class Drums { Soft, Rock, Disco, HalfTime, Funky, Gentle };
enum class BassStyle { Roots, Eighths, Octaves, Walking };
enum class ChordStyle { Pad, Stabs, Arpeggio, PadAndBells };
enum class Texture { Echo, Bells, None };

struct PartPlan {
    const char* name;
    // firstOrder is an absolute position in the module's order list and must equal the sum of the
    // order counts before it: credits starts at 6 because death has 6 orders. Changing one count
    // means shifting firstOrder in every later plan.
    int firstOrder, orderCount, tempo;
    int key;  // tonic as a note number (C-5 = 60)
    bool minorKey;
    std::array<Chord, 4> progA, progB, progC;
    Drums drums;
    BassStyle bass;
    ChordStyle chords;
    int leadSample;
    Texture texture;
    int density;  // 0 sparse .. 2 busy melody
    bool intro;
    std::uint64_t seed;
};

// Chords by degree, for readability.
constexpr Chord I{0, false}, ii{2, true}, iii{4, true}, IV{5, false}, V{7, false}, vi{9, true};
constexpr Chord i_{0, true}, iv{5, true}, v_{7, true}, bIII{3, false}, bVI{8, false}, bVII{10, false};
constexpr Chord V7{7, false, true}, IVmaj{5, false, true}, ii7{2, true, true};

const std::vector<PartPlan>& Plans() {
    static const std::vector<PartPlan> plans = {
        {"death", 0, 6, 84, 57, true, {i_, bVI, iv, V}, {iv, i_, bVI, V7}, {bVI, bVII, i_, i_},
         Drums::Soft, BassStyle::Roots, ChordStyle::Pad, kBell, Texture::None, 0, true, 11},
        {"credits", 6, 40, 112, 53, false, {I, V, vi, IV}, {ii7, V, I, vi}, {IVmaj, I, ii, V7},
         Drums::Gentle, BassStyle::Walking, ChordStyle::Arpeggio, kLead, Texture::Echo, 1, true, 22},
        {"meadow", 46, 30, 124, 50, true, {i_, bVII, bVI, bVII}, {iv, v_, i_, i_}, {bVI, bIII, bVII, i_},
         Drums::Rock, BassStyle::Eighths, ChordStyle::Pad, kLead, Texture::Echo, 1, true, 33},
        {"menu", 76, 16, 118, 48, false, {I, vi, ii, V}, {IV, V, iii, vi}, {IV, I, IV, V7},
         Drums::Disco, BassStyle::Octaves, ChordStyle::Stabs, kLead, Texture::Bells, 1, true, 44},
        {"chase", 92, 20, 132, 52, true, {i_, iv, bVII, bIII}, {bVI, bVII, i_, i_}, {iv, v_, bVI, V},
         Drums::Rock, BassStyle::Eighths, ChordStyle::Arpeggio, kLead, Texture::None, 2, true, 55},
        {"garden", 112, 23, 100, 55, false, {I, IV, ii, V}, {vi, IV, I, V}, {IV, iii, ii, V7},
         Drums::Funky, BassStyle::Walking, ChordStyle::Stabs, kBell, Texture::Echo, 1, true, 66},
        {"machines", 135, 25, 140, 57, true, {i_, bVI, bIII, bVII}, {iv, i_, v_, i_}, {bVI, bVII, bIII, V},
         Drums::Disco, BassStyle::Octaves, ChordStyle::Pad, kLead, Texture::Bells, 2, true, 77},
        {"river", 160, 23, 108, 58, false, {I, iii, IV, V}, {vi, ii, V, I}, {IV, V, vi, V7},
         Drums::HalfTime, BassStyle::Roots, ChordStyle::PadAndBells, kPiano, Texture::Echo, 1, true, 88},
        {"caves", 183, 44, 120, 48, true, {i_, iv, bVI, V}, {bIII, bVII, iv, V7}, {bVI, iv, i_, V},
         Drums::Rock, BassStyle::Eighths, ChordStyle::Pad, kLead, Texture::Bells, 1, true, 99},
        {"workshop", 227, 22, 128, 51, false, {I, vi, IV, V}, {ii, iii, IV, V}, {vi, IV, ii, V7},
         Drums::Disco, BassStyle::Octaves, ChordStyle::Stabs, kBell, Texture::Echo, 2, true, 111},
        {"dance", 249, 4, 126, 45, false, {I, IV, vi, V}, {IV, V, I, I}, {vi, IV, I, V},
         Drums::Disco, BassStyle::Octaves, ChordStyle::Stabs, kLead, Texture::Bells, 2, false, 122},
    };
    return plans;
}

// ---- harmony ----

std::vector<int> ChordPcs(const PartPlan& p, const Chord& c) {
    int r = p.key + c.root;
    // Callers pick by index, so the order root, third, fifth matters. A V7 in key 57 has r = 64
    // and gives {4, 8, 11}, then 2 for the seventh, (64 + 10) % 12.
    std::vector<int> pcs = {r % 12, (r + (c.minor ? 3 : 4)) % 12, (r + 7) % 12};
    // Minor sevenths on minor chords and the dominant, major sevenths elsewhere.
    if (c.seventh) pcs.push_back((r + (c.minor || c.root == 7 ? 10 : 11)) % 12);
    return pcs;
}

// The key's scale, with a chord's own tones taking the place of clashing neighbours (the
// raised seventh over a major dominant in a minor key).
std::vector<int> ScalePcs(const PartPlan& p, const Chord& c) {
    static const int major[] = {0, 2, 4, 5, 7, 9, 11}, minor[] = {0, 2, 3, 5, 7, 8, 10};
    std::vector<int> s;
    for (int k = 0; k < 7; ++k) s.push_back((p.key + (p.minorKey ? minor[k] : major[k])) % 12);
    for (int t : ChordPcs(p, c)) {
        if (std::find(s.begin(), s.end(), t) != s.end()) continue;
        for (int& v : s)
            if ((v + 1) % 12 == t || (t + 1) % 12 == v) v = t;
    }
    // Sorted first because unique drops only adjacent repeats, and a chord tone lying between two
    // scale tones replaces both. In key 57 minor over V, tone 8 takes the place of 7 and 9,
    // leaving six tones.
    std::sort(s.begin(), s.end());
    s.erase(std::unique(s.begin(), s.end()), s.end());
    return s;
}

bool Has(const std::vector<int>& pcs, int note) {
    return std::find(pcs.begin(), pcs.end(), ((note % 12) + 12) % 12) != pcs.end();
}

// Moves `steps` scale tones up or down from note.
int ScaleStep(int note, int steps, const std::vector<int>& scale) {
    // A note outside the scale moves to the nearest scale tone in the given direction as its first
    // step, and zero steps return it unchanged. The scale must not be empty, or the inner loop
    // would never end.
    int n = note;
    int dir = steps > 0 ? 1 : -1;
    for (int k = 0; k != steps; k += dir) {
        do n += dir;
        while (!Has(scale, n));
    }
    return n;
}

// A chord tone near `prev` within [lo, hi], preferring small moves.
int NearChordTone(int prev, const std::vector<int>& pcs, int lo, int hi, Rng& rng) {
    std::vector<int> cand;
    std::vector<double> w;
    for (int n = lo; n <= hi; ++n) {
        if (!Has(pcs, n)) continue;
        int d = std::abs(n - prev);
        cand.push_back(n);
        // Small moves weigh most, but a repeat or a leap stays possible. From 69 with tones {9, 0,
        // 4} in 62..81, the candidates 64, 69, 72, 76 and 81 weigh 0.6, 0.6, 1.0, 0.25 and 0.02,
        // so 72 is picked about 40% of the time.
        w.push_back(d == 0 ? 0.6 : d <= 5 ? 3.0 / d : d <= 9 ? 0.25 : 0.02);
    }
    double total = 0;
    for (double x : w) total += x;
    double r = rng.Uniform() * total;
    for (size_t k = 0; k < cand.size(); ++k) {
        if (r < w[k]) return cand[k];
        r -= w[k];
    }
    // Rounding can carry the draw past the last weight, so the last candidate is the fallback;
    // with no chord tone in range, prev comes back unchanged.
    return cand.empty() ? prev : cand.back();
}

// Three voices of a chord, close to the previous voicing.
std::array<int, 3> Voicing(const PartPlan& p, const Chord& c, const std::array<int, 3>& prev, int lo, int hi) {
    std::vector<int> pcs = ChordPcs(p, c);
    std::array<int, 3> best = prev;
    int bestCost = 1 << 30;
    // Try every inversion of root, third, fifth (a seventh replaces the doubled fifth).
    std::vector<int> tones = {pcs[0], pcs[1], pcs.size() > 3 ? pcs[3] : pcs[2]};
    // Each chord tone in lo..hi is tried as the lowest voice, with the next two different tones
    // above it; the least total movement wins, the lower base on a tie. From {57, 60, 64} to tones
    // {5, 9, 0}, base 57 gives {57, 60, 65} at cost 1, against 11 for base 53.
    for (int base = lo; base <= hi; ++base) {
        if (base % 12 != tones[0] && base % 12 != tones[1] && base % 12 != tones[2]) continue;
        std::array<int, 3> v;
        int n = base;
        bool ok = true;
        for (int k = 0; k < 3; ++k) {
            while (!(n % 12 == tones[0] || n % 12 == tones[1] || n % 12 == tones[2]) ||
                   (k > 0 && (n % 12 == v[0] % 12 || n % 12 == v[k - 1] % 12)))
                ++n;
            v[k] = n++;
        }
        if (v[2] > hi + 2) ok = false;
        if (!ok) continue;
        int cost = 0;
        for (int k = 0; k < 3; ++k) cost += std::abs(v[k] - prev[k]);
        if (cost < bestCost) {
            bestCost = cost;
            best = v;
        }
    }
    return best;
}

// ---- melody ----

struct Note {
    int step, len, pitch, vol;
};

// One-bar rhythms: onset steps, and the last note's length.
struct Rhythm {
    std::vector<int> onsets;
    int lastLen;
};
// Each rhythm starts at step 0, and its last onset plus lastLen never passes 16, so a bar's notes
// end within the bar. A density other than 0 or 1 picks the busy set.
const std::vector<Rhythm>& Rhythms(int density) {
    static const std::vector<Rhythm> sparse = {{{0, 8}, 6}, {{0, 6, 8}, 6}, {{0, 4, 8}, 7}, {{0, 12}, 4}};
    static const std::vector<Rhythm> medium = {
        {{0, 4, 8, 10, 12}, 3}, {{0, 6, 8, 12}, 4}, {{0, 3, 6, 8, 12}, 4}, {{0, 4, 6, 8, 12, 14}, 2}, {{0, 8, 10, 12}, 3}};
    static const std::vector<Rhythm> busy = {{{0, 2, 4, 6, 8, 10, 12}, 3},
                                             {{0, 3, 6, 8, 10, 12, 14}, 2},
                                             {{0, 2, 4, 8, 11, 12, 14}, 2},
                                             {{0, 4, 6, 8, 10, 12, 14}, 2}};
    return density == 0 ? sparse : density == 1 ? medium : busy;
}

struct Phrase {
    std::vector<Note> notes;  // steps 0..63
};

// A four-bar phrase: bar 2 echoes bar 1's shape on its own chord, bar 3 is free, bar 4
// settles (on the tonic when `answer`, else on an open chord tone).
Phrase MakePhrase(const PartPlan& p, const std::array<Chord, 4>& prog, bool answer, Rng& rng, int lo, int hi,
                  const Phrase* echoOf) {
    Phrase ph;
    const auto& rhythms = Rhythms(p.density);
    // The starting pitch is the tonic moved by octaves into lo + 4..hi - 4. For 62..81 that is
    // 66..77, a full octave, so one always fits: key 53 starts at 65 and is lifted to 77.
    int prev = p.key + 12;
    while (prev < lo + 4) prev += 12;
    while (prev > hi - 4) prev -= 12;
    // The first two bars share r0 so that the second can copy the first note by note. Both draws
    // happen for a variation too; removing one would shift the part's later random choices.
    const Rhythm& r0 = rhythms[rng.Int((int)rhythms.size())];
    const Rhythm& r2 = rhythms[rng.Int((int)rhythms.size())];
    std::vector<int> bar0Pitches;
    int cadence = prev;
    for (int bar = 0; bar < 4; ++bar) {
        const Chord& c = prog[bar];
        std::vector<int> pcs = ChordPcs(p, c), scale = ScalePcs(p, c);
        if (echoOf && bar < 3) {
            // Keep the first three bars of the phrase this one varies.
            for (auto& n : echoOf->notes)
                if (n.step / kStepsPerBar == bar) ph.notes.push_back(n);
            if (!ph.notes.empty()) prev = ph.notes.back().pitch;
            continue;
        }
        std::vector<int> onsets;
        int lastLen;
        if (bar == 3) {
            onsets = p.density == 0 ? std::vector<int>{0} : std::vector<int>{0, 4};
            lastLen = p.density == 0 ? 12 : 10;
        } else {
            const Rhythm& r = bar == 2 ? r2 : r0;
            onsets = r.onsets;
            lastLen = r.lastLen;
        }
        for (size_t k = 0; k < onsets.size(); ++k) {
            int step = onsets[k];
            int pitch;
            bool strong = step % 8 == 0;
            if (bar == 1 && k < bar0Pitches.size() && k > 0) {
                // The same motion as bar 1, from this bar's chord tone.
                int delta = bar0Pitches[k] - bar0Pitches[k - 1];
                // An off-scale result is nudged on in the direction of travel. If the first bar
                // went from 69 to 72 and this bar starts at 65, the delta 3 gives 68; with 8
                // missing from the scale it becomes 69.
                pitch = prev + delta;
                if (!Has(scale, pitch)) pitch += (delta >= 0 ? 1 : -1);
                if (strong && !Has(pcs, pitch)) pitch = NearChordTone(pitch, pcs, lo, hi, rng);
            } else if (bar == 3) {
                // The cadence: the last note lands on its target (the tonic for an answer,
                // the third or fifth otherwise), leaned into from a neighbouring step.
                if (k == 0) {
                    // An answer aims at the root of the bar's own chord, (57 + 7) % 12 = 4 for V
                    // in key 57; otherwise index 1 or 2 picks the third or fifth. The range is
                    // narrowed by two so that a whole-step neighbour still fits.
                    int target = answer ? (p.key + c.root) % 12 : pcs[rng.Int(2) + 1];
                    cadence = NearChordTone(prev, {target}, lo + 2, hi - 2, rng);
                }
                // The cadence is fixed at the first onset because the leaning note is derived from
                // it. At density 0 the bar has a single onset, so that note is the cadence itself.
                pitch = k + 1 == onsets.size() ? cadence : ScaleStep(cadence, rng.Int(2) ? 1 : -1, scale);
            } else if (strong || k == 0) {
                pitch = NearChordTone(prev, pcs, lo, hi, rng);
            } else {
                int move = rng.Int(5) - 2;
                if (move == 0) move = prev > (lo + hi) / 2 ? -1 : 1;
                // Turn back at the edges of the range instead of repeating the edge note.
                if (ScaleStep(prev, move, scale) > hi || ScaleStep(prev, move, scale) < lo) move = -move;
                pitch = ScaleStep(prev, move, scale);
            }
            pitch = std::clamp(pitch, lo, hi);
            if (!Has(scale, pitch)) pitch = ScaleStep(pitch, -1, scale);
            int next = k + 1 < onsets.size() ? onsets[k + 1] : step + lastLen;
            // A note followed by another in its bar lasts until that onset but at most 6 rows, so
            // onsets {0, 12} leave a rest from 6 to 12.
            int len = std::min(next - step, k + 1 < onsets.size() ? 6 : lastLen);
            int vol = (step % 4 == 0 ? 44 : 38) + rng.Int(5);
            ph.notes.push_back({bar * kStepsPerBar + step, len, pitch, vol});
            if (bar == 0) bar0Pitches.push_back(pitch);
            prev = pitch;
        }
    }
    return ph;
}

// ---- drums ----

struct Groove {
    // One character per sixteenth step, 'x' for a hit. ComposeSection reads indexes 0..15, so each
    // string needs all 16 characters.
    const char *kick, *snare, *hat, *open;
    int snareSample;
    int kickVol, snareVol, hatVol;
};

Groove GrooveOf(Drums d) {
    switch (d) {
    case Drums::Soft:
        return {"x.......x.......", "........x.......", "x...x...x...x...", "................", kClap, 40, 22, 16};
    case Drums::Rock:
        return {"x.....x.x.......", "....x.......x...", "x.x.x.x.x.x.x.x.", "................", kSnare, 56, 46, 22};
    case Drums::Disco:
        return {"x...x...x...x...", "....x.......x...", "x...x...x...x...", "..x...x...x...x.", kClap, 56, 40, 22};
    case Drums::HalfTime:
        return {"x.........x.....", "........x.......", "x.x.x.x.x.x.x.x.", "..............x.", kSnare, 52, 44, 20};
    case Drums::Funky:
        return {"x..x......x..x..", "....x..x.x..x...", "x.xxx.xxx.xxx.xx", "................", kSnare, 52, 40, 18};
    case Drums::Gentle:
        return {"x.......x..x....", "....x.......x...", "x.x.x.x.x.x.x.x.", "..............x.", kClap, 46, 30, 16};
    }
    return {"x...............", "................", "................", "................", kSnare, 40, 30, 16};
}

enum class Section { Intro, A, A2, B, B2, C, Fill };

struct PartMusic {
    Phrase a, a2, b, b2;
};

// Rows outside the pattern are ignored; the channel is not checked. An existing note is
// overwritten but the effect column is kept, so row 0 of the cymbal channel can hold both the
// tempo and a hit.
void Put(it::Pattern& pat, int row, int ch, int note, int sample, int vol) {
    if (row < 0 || row >= pat.rows) return;
    it::Cell& c = pat.At(row, ch);
    c.note = note;
    c.sample = sample;
    c.volume = std::clamp(vol, 0, 64);
}

// A note already in the cell wins over the cut; this relies on an empty cell holding a negative
// note.
void Cut(it::Pattern& pat, int row, int ch) {
    if (row < 0 || row >= pat.rows) return;
    it::Cell& c = pat.At(row, ch);
    if (c.note >= 0) return;
    c.note = it::kNoteCut;
}

const std::array<Chord, 4>& ProgOf(const PartPlan& p, Section s) {
    if (s == Section::B || s == Section::B2) return p.progB;
    if (s == Section::C) return p.progC;
    return p.progA;
}

// Writes a phrase into one channel, delay rows late and at volScale percent: a volume of 44 at 45
// becomes 19. Notes pushed past the last row are dropped, not carried into the next pattern.
void WriteMelody(it::Pattern& pat, const Phrase& ph, int ch, int sample, bool cut, int volScale, int delay,
                 int transpose) {
    for (auto& n : ph.notes) {
        int row = n.step + delay;
        if (row >= pat.rows) continue;
        Put(pat, row, ch, n.pitch + transpose, sample, n.vol * volScale / 100);
        if (cut && n.len >= 4) {
            // Held notes of the sustained lead get a gentle vibrato once they have sounded.
            for (int r = row + 2; r < std::min(row + n.len, pat.rows); ++r) {
                pat.At(r, ch).command = it::kVibrato;
                pat.At(r, ch).param = 0x43;
            }
        }
        if (cut) {
            int end = row + n.len;
            bool nextStarts = false;
            for (auto& m : ph.notes)
                if (m.step + delay == end) nextStarts = true;
            if (!nextStarts) Cut(pat, end, ch);
        }
    }
}

// Builds the section layer by layer without reading any earlier pattern. Random draws come from
// the part's shared generator, so adding one here alters the sections composed after it.
it::Pattern ComposeSection(const PartPlan& p, const PartMusic& m, Section s, Rng& rng) {
    it::Pattern pat(kRows, kChannels);
    const auto& prog = ProgOf(p, s);
    const Groove g = GrooveOf(p.drums);
    const bool fullDrums = s != Section::C;

    // Control: every section sets its part's speed and tempo, so a part may start anywhere.
    pat.At(0, chControl).command = it::kSetSpeed;
    pat.At(0, chControl).param = 6;
    pat.At(0, chCymbal).command = it::kSetTempo;  // the cymbal channel's effect column is free
    pat.At(0, chCymbal).param = p.tempo;

    // Drums.
    for (int bar = 0; bar < 4; ++bar) {
        bool fillBar = s == Section::Fill && bar == 3;
        bool introLight = s == Section::Intro && bar < 2;
        for (int st = 0; st < kStepsPerBar; ++st) {
            int row = bar * kStepsPerBar + st;
            int jitter = rng.Int(5) - 2;
            if (fullDrums && g.kick[st] == 'x' && !(fillBar && st > 8))
                Put(pat, row, chKick, 60, kKick, g.kickVol + jitter);
            if (fillBar) {
                // The fill's snare hits steps 8, 10, 12, 13, 14 and 15, rising from 26 to 47
                // before jitter, while the kick stops after step 8.
                if (st >= 8 && (st % 2 == 0 || st >= 12))
                    Put(pat, row, chSnare, 60, kSnare, 26 + (st - 8) * 3 + jitter);
            } else if (fullDrums && !introLight && g.snare[st] == 'x') {
                Put(pat, row, chSnare, 60, g.snareSample, g.snareVol + jitter);
            }
            // Open and closed hats share a channel, so an open hit replaces the closed one on its
            // step. Section C, without kick or snare, adds hats on steps 2, 6, 10 and 14 and plays
            // them 4 softer.
            if (g.open[st] == 'x' && fullDrums && !introLight) {
                Put(pat, row, chHat, 60, kOpenHat, g.hatVol + 2 + jitter);
            } else if (g.hat[st] == 'x' || (!fullDrums && st % 4 == 2)) {
                int v = g.hatVol + (st % 4 == 0 ? 4 : 0) + jitter - (fullDrums ? 0 : 4);
                Put(pat, row, chHat, 60, kHat, v);
            }
        }
    }
    if (s == Section::A || s == Section::B) Put(pat, 0, chCymbal, 60, kOpenHat, 34);

    // Bass.
    for (int bar = 0; bar < 4; ++bar) {
        const Chord& c = prog[bar];
        const Chord& next = prog[(bar + 1) % 4];
        // The chord root is folded into the twelve notes 33..44, which keeps the bass low in any
        // key: V in key 57 has pitch class 4 and becomes 33 + 7 = 40.
        int root = 33 + ((p.key + c.root) % 12 + 12 - 9) % 12;  // A-1 .. G#-2
        int fifth = root + 7;
        int row0 = bar * kStepsPerBar;
        BassStyle style = s == Section::C ? BassStyle::Roots : p.bass;
        switch (style) {
        case BassStyle::Roots:
            Put(pat, row0, chBass, root, kBass, 50);
            Put(pat, row0 + 8, chBass, root, kBass, 42);
            if (p.drums != Drums::Soft) Put(pat, row0 + 14, chBass, fifth, kBass, 36);
            break;
        case BassStyle::Eighths:
            for (int st = 0; st < kStepsPerBar; st += 2) {
                int n = st == 12 ? fifth : (st == 6 || st == 14) && rng.Int(3) == 0 ? root + 12 : root;
                Put(pat, row0 + st, chBass, n, kBass, st % 4 == 0 ? 50 : 42);
            }
            break;
        case BassStyle::Octaves:
            for (int st = 0; st < kStepsPerBar; st += 2) Put(pat, row0 + st, chBass, st % 4 == 0 ? root : root + 12, kBass, st % 4 == 0 ? 52 : 40);
            break;
        case BassStyle::Walking: {
            // Root, third, fifth, then a scale step leading into the next chord's root,
            // taken in the octave nearest the fifth.
            int nextRoot = 33 + ((p.key + next.root) % 12 + 12 - 9) % 12;
            if (fifth - nextRoot > 6) nextRoot += 12;
            int third = root + (c.minor ? 3 : 4);
            int approach = ScaleStep(nextRoot, fifth > nextRoot ? 1 : -1, ScalePcs(p, next));
            const int walk[4] = {root, third, fifth, approach};
            for (int q = 0; q < 4; ++q) Put(pat, row0 + q * 4, chBass, walk[q], kBass, q == 0 ? 50 : 42);
            break;
        }
        }
    }

    // Chords.
    std::array<int, 3> voice = {57, 60, 64};
    ChordStyle cs = p.chords;
    if (s == Section::C) cs = ChordStyle::PadAndBells;
    for (int bar = 0; bar < 4; ++bar) {
        voice = Voicing(p, prog[bar], voice, 53, 67);
        int row0 = bar * kStepsPerBar;
        const int chs[3] = {chChord1, chChord2, chChord3};
        switch (cs) {
        case ChordStyle::Pad:
        case ChordStyle::PadAndBells:
            for (int k = 0; k < 3; ++k) Put(pat, row0, chs[k], voice[k], kPad, 22);
            break;
        case ChordStyle::Stabs:
            for (int st = 2; st < kStepsPerBar; st += 4)
                for (int k = 0; k < 3; ++k) Put(pat, row0 + st, chs[k], voice[k] + 12, kPiano, 24 + (st == 2 ? 4 : 0));
            break;
        case ChordStyle::Arpeggio: {
            // Piano arpeggio in one channel over a quiet pad in the other two.
            const int order[8] = {0, 1, 2, 1, 0, 1, 2, 1};
            for (int q = 0; q < 8; ++q) Put(pat, row0 + q * 2, chChord1, voice[order[q]] + 12, kPiano, q % 2 ? 24 : 30);
            Put(pat, row0, chChord2, voice[0], kPad, 16);
            Put(pat, row0, chChord3, voice[2], kPad, 16);
            break;
        }
        }
    }

    // Melody and texture.
    const Phrase* ph = nullptr;
    switch (s) {
    case Section::A:
    case Section::Fill: ph = &m.a; break;
    case Section::A2: ph = &m.a2; break;
    case Section::B: ph = &m.b; break;
    case Section::B2: ph = &m.b2; break;
    default: break;
    }
    // Only kLead is cut and given vibrato; other lead samples are left to sound until the next
    // note and play louder: a 44 becomes 48 rather than 39.
    bool looped = p.leadSample == kLead;
    if (ph) {
        WriteMelody(pat, *ph, chLead, p.leadSample, looped, looped ? 90 : 110, 0, 0);
        if (p.texture == Texture::Echo) WriteMelody(pat, *ph, chTexture, kBell, false, 45, 3, 0);
    }
    // Bells and echo share the texture channel but never meet: the echo needs a phrase and
    // Texture::Echo, while the bells play either in C, which has no phrase, or for Texture::Bells.
    if ((p.texture == Texture::Bells && (s == Section::B || s == Section::B2)) || s == Section::C ||
        (s == Section::Intro && p.texture == Texture::Bells)) {
        // A bell arpeggio climbing through each bar's chord.
        for (int bar = 0; bar < 4; ++bar) {
            std::vector<int> pcs = ChordPcs(p, prog[bar]);
            // The search starts at 62 plus the chord root's pitch class and collects the next four
            // chord tones: for i_ in key 57 it starts at 71 and finds 72, 76, 81 and 84.
            int n = 62 + ((p.key + prog[bar].root) % 12);
            std::vector<int> tones;
            for (int x = n; tones.size() < 4; ++x)
                if (Has(pcs, x)) tones.push_back(x);
            for (int q = 0; q < 4; ++q) Put(pat, bar * kStepsPerBar + q * 4 + 2, chTexture, tones[q], kBell, 20 + 4 * (q == 0));
        }
    }
    if (s == Section::C && p.leadSample != kLead) {
        // The breakdown keeps a slow line of the lead on its answer phrase, softer.
        for (auto& n : m.a2.notes)
            if (n.step % 8 == 0) Put(pat, n.step, chLead, n.pitch, p.leadSample, n.vol * 60 / 100);
    } else if (looped && !ph) {
        // Without a phrase here, a kLead note held over from the previous pattern would keep
        // sounding; a cut on row 0 ends it.
        Cut(pat, 0, chLead);
    }
    return pat;
}

// Makes the four phrases first, each variation after the phrase it copies, then fills the form: an
// optional intro and a repeating eight-section cycle. Six orders with an intro give Intro, A, A2,
// B, B2, A.
void Arrange(const PartPlan& p, std::vector<it::Pattern>& patterns, std::vector<std::uint8_t>& orders) {
    Rng rng(synth::SeedOf(p.name) ^ p.seed);
    PartMusic m;
    const int lo = 62, hi = 81;  // the melody's range, D-5 to A-6
    m.a = MakePhrase(p, p.progA, false, rng, lo, hi, nullptr);
    m.a2 = MakePhrase(p, p.progA, true, rng, lo, hi, &m.a);
    m.b = MakePhrase(p, p.progB, false, rng, lo, hi, nullptr);
    m.b2 = MakePhrase(p, p.progB, true, rng, lo, hi, &m.b);

    std::vector<Section> form;
    if (p.intro) form.push_back(Section::Intro);
    const Section cycle[] = {Section::A, Section::A2, Section::B, Section::B2,
                             Section::A, Section::A2, Section::C, Section::Fill};
    for (int k = 0; (int)form.size() < p.orderCount; ++k) form.push_back(cycle[k % 8]);

    std::map<Section, int> patternOf;
    for (int k = 0; k < p.orderCount; ++k) {
        Section s = form[k];
        bool last = k + 1 == p.orderCount;
        // The last order always gets a pattern of its own. Reusing an earlier one would put the
        // jump into that pattern as well and send the part back too soon.
        if (!last && patternOf.count(s)) {
            orders.push_back((std::uint8_t)patternOf[s]);
            continue;
        }
        it::Pattern pat = ComposeSection(p, m, s, rng);
        if (last) {
            // The part's last section goes back to the part's first order.
            it::Cell& c = pat.At(kRows - 1, chControl);
            c.command = it::kJumpToOrder;
            // The target is a position in the whole module's order list, which is why the part
            // must be appended when that list is exactly firstOrder long.
            c.param = p.firstOrder;
        } else {
            patternOf[s] = (int)patterns.size();
        }
        orders.push_back((std::uint8_t)patterns.size());
        patterns.push_back(std::move(pat));
    }
}

}  // namespace

const std::vector<MusicPart>& MusicParts() {
    static const std::vector<MusicPart> parts = [] {
        std::vector<MusicPart> v;
        for (auto& p : Plans()) v.push_back({p.name, p.firstOrder, p.orderCount, p.tempo});
        return v;
    }();
    return parts;
}

// Relies on the plans being in ascending order without gaps: the last starts at 249 with 4 orders,
// giving 253.
int MusicOrderCount() {
    const auto& last = Plans().back();
    return last.firstOrder + last.orderCount;
}

it::Module ComposeMusic() {
    it::Module mod;
    mod.title = "Rumo and Glorbs";
    mod.channels = kChannels;
    mod.initialSpeed = 6;
    mod.initialTempo = (std::uint8_t)Plans().front().tempo;
    mod.globalVolume = 128;
    mod.mixVolume = 52;
    // One entry per channel in the order of the Channel enum, so adding a channel means extending
    // this list and kChannels.
    mod.channelPan = {32, 28, 40, 32, 18, 32, 46, 30, 42, 24, 32};
    mod.samples = MakeInstruments();
    for (auto& p : Plans()) Arrange(p, mod.patterns, mod.orders);
    return mod;
}

Bytes MakeMusicModule() { return it::Write(ComposeMusic()); }

}  // namespace content
