// The audio library calls the sound module makes: samples decoded from Ogg Vorbis,
// one tracker module, per-channel frequency, volume and pan, global volumes, pause
// and start of the output. Mixed in software and played through SDL audio at
// 44100 Hz stereo. Volumes run 0 to 100, pans -100 (left) to 100 (right).
// When no output device could be opened every call does nothing and returns 0.
#pragma once

#include <cstdint>

using HSAMPLE = uint32_t;   // a loaded sample; 0 is no sample
using HMUSIC = uint32_t;    // a loaded module; 0 is no module
using HCHANNEL = uint32_t;  // one playback of a sample; 0 is none

// Opens the output (device -1 is the default device) at the given rate, output
// stopped until BASS_Start. Non-zero on success; 0 when no device can be opened or
// the output is already open. The flags and window are accepted and not needed.
int BASS_Init(int device, uint32_t freq, uint32_t flags, void* window);

// Starts the output, or resumes it after BASS_Pause. Non-zero on success.
int BASS_Start();
// Stops all output until BASS_Start; playing channels keep their place.
int BASS_Pause();

// Loads a sample from a file (fromMemory 0: `file` is a path) or from memory
// (`file` points at `length` bytes), `offset` bytes in; length 0 reads a file to
// its end. At most `max` (1 to 65535) playbacks of it sound at once. 0 on failure.
HSAMPLE BASS_SampleLoad(int fromMemory, const void* file, uint32_t offset, uint32_t length,
                        uint32_t max, uint32_t flags);

// Loads a tracker module from memory (or a file, as above). The module loops when
// it reaches its end. It is silent until BASS_MusicPlayEx. 0 on failure.
HMUSIC BASS_MusicLoad(int fromMemory, const void* file, uint32_t offset, uint32_t length,
                      uint32_t flags);

// Plays a sample once from frame `start`: frequency in Hz (-1 the sample's own rate),
// volume (-1 the default, 100), pan (-101 the default, centre). Returns the channel,
// or 0 when the sample is unknown or already sounding its maximum number of times.
HCHANNEL BASS_SamplePlayEx(HSAMPLE sample, uint32_t start, int freq, int volume, int pan,
                           int loop);

// 1 while a channel (or a started module) plays, else 0.
uint32_t BASS_ChannelIsActive(uint32_t handle);

// Changes a playing channel's or a module's frequency (-1 keeps it; modules ignore
// it), volume (-1 keeps it) and pan (-101 keeps it; modules ignore it).
int BASS_ChannelSetAttributes(uint32_t handle, int freq, int volume, int pan);

// (Re)starts a module at an order position (low 16 bits: order, high 16 bits: row).
int BASS_MusicPlayEx(HMUSIC music, uint32_t position, int flags, int reset);

// Scales all music, all samples and all streams; -1 keeps a value.
int BASS_SetGlobalVolumes(int musicVolume, int sampleVolume, int streamVolume);
