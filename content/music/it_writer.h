// Writes an Impulse Tracker module (.it): song header, order list, samples and packed
// patterns, in sample mode (notes play samples directly, no instrument layer).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/tool/registry.h"

namespace content::it {

constexpr int kMaxChannels = 64;
constexpr int kMaxOrders = 256;      // including the end-of-song marker
constexpr int kMaxPatterns = 200;
constexpr int kMaxSamples = 99;
constexpr std::uint8_t kOrderEnd = 255;
constexpr int kNoteCut = 254;        // "^^^": stops the channel's note
constexpr int kNoteOff = 255;        // "===": releases it

// Effect letters as the format numbers them (A = 1 ...).
enum Effect : std::uint8_t {
    kSetSpeed = 1,     // A: ticks per row
    kJumpToOrder = 2,  // B: continue at an order position
    kPatternBreak = 3, // C
    kVibrato = 8,      // H: speed and depth
    kSetTempo = 20,    // T: beats per minute
};

struct Sample {
    std::string name;             // up to 25 characters
    std::vector<std::int16_t> data;
    std::uint32_t c5Speed = 22050;  // playback rate of note C-5
    bool loop = false;
    std::uint32_t loopBegin = 0, loopEnd = 0;  // loopEnd is one past the last looped sample
    std::uint8_t volume = 64;        // default volume 0..64
    std::uint8_t globalVolume = 64;  // 0..64
};

struct Cell {
    int note = -1;        // -1 none; 0..119 (C-0 .. B-9, C-5 = 60), kNoteCut, kNoteOff
    int sample = 0;       // 0 none, else 1-based sample number
    int volume = -1;      // -1 none; 0..64
    int command = 0;      // Effect (0 none)
    int param = 0;
    bool Empty() const { return note < 0 && sample == 0 && volume < 0 && command == 0; }
};

struct Pattern {
    int rows = 64;  // 32..200
    int channels = 0;
    std::vector<Cell> cells;  // rows x channels
    Pattern() = default;
    Pattern(int rows_, int channels_) : rows(rows_), channels(channels_), cells((size_t)rows_ * channels_) {}
    Cell& At(int row, int channel) { return cells[(size_t)row * channels + channel]; }
    const Cell& At(int row, int channel) const { return cells[(size_t)row * channels + channel]; }
};

struct Module {
    std::string title;
    int channels = 8;
    std::uint8_t initialSpeed = 6, initialTempo = 125;
    std::uint8_t globalVolume = 128, mixVolume = 48;
    std::vector<std::uint8_t> orders;  // pattern numbers; the writer appends the end marker
    std::vector<Pattern> patterns;
    std::vector<Sample> samples;
    std::vector<std::uint8_t> channelPan;  // 0..64 per used channel (default 32)
};

// The module's bytes; empty when the module breaks the format's limits.
Bytes Write(const Module& m);

}  // namespace content::it
