// Small sound fixtures made in memory: Ogg Vorbis tones and a tracker module.
#pragma once

#include <cstdint>
#include <vector>

// A sine tone as an Ogg Vorbis file image: `channels` 1 or 2 (in stereo the right
// channel is silent when rightSilent is set).
std::vector<uint8_t> EncodeToneOgg(float toneHz, int rate, int channels, float seconds,
                                   float amplitude, bool rightSilent = false);

// A four-channel module with the given order list (at most 128 entries, each 0 or
// 1): pattern 0 is silent (its first row sets channel 0's volume to 0) and pattern 1
// plays a looping square wave on channel 0 from its first row.
std::vector<uint8_t> BuildTestModule(const std::vector<uint8_t>& orders = {0, 1, 0, 1});

// Peak absolute value of one channel (0 left, 1 right) of interleaved stereo frames.
float PeakOf(const std::vector<float>& frames, int channel);
// Sign changes of one channel, a measure of pitch.
int ZeroCrossings(const std::vector<float>& frames, int channel);
