// The software mixer behind bass.h, and the hooks that let tests render its output
// into memory and look at its channels.
#pragma once

#include <cstdint>

#include "platform/audio/bass.h"

constexpr int kAudioRate = 44100;

// Renders `frames` stereo frames (interleaved left, right, floats -1 to 1) of
// everything playing into `out`, advancing every channel and module as the device
// would. Works whether the output is started or paused; with no output open it
// writes silence.
void AudioMix(float* out, int frames);

// Closes the output and forgets every sample, channel and module (tests start over
// with it; the game never closes its output).
void AudioClose();

// What a channel holds now. False for an unknown or finished channel.
struct AudioChannelInfo {
    HSAMPLE sample;
    int freq;
    int volume;
    int pan;
};
bool AudioGetChannel(uint32_t channel, AudioChannelInfo* out);

// Whether the output device is open, and whether it is started (not paused).
bool AudioIsOpen();
bool AudioIsRunning();

// A module's attribute volume and its current order position (-1 when unknown).
int AudioMusicVolume(HMUSIC music);
int AudioMusicOrder(HMUSIC music);
