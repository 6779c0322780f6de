// Sound effects and music. Every Ogg Vorbis file of the Sounds folder is a sample
// named by its file name; game code asks for a sound by name, plainly or at a world
// position. Requests go into a ring of 256 slots from either thread and are started
// by the main thread at the next rendered frame (UpdateSound), which also keeps the
// volume and pan of positional sounds following the listener. The music is one
// tracker module, switched between eleven parts (start positions in its order list)
// with a 1200 ms fade-out before each switch.
#pragma once

#include "core/math/math.h"

struct SoundSample {
    int sample;     // the audio library's sample handle; 0 when the file failed to load
    char name[32];  // the file name, at most 31 characters
};

struct SoundRequest {
    int state;         // 0 idle, -1 pending, 1 playing
    int channel;       // the library's channel of the playing sound
    int sample;        // the sample handle to play
    Vector3 position;  // (0, 0, 0): not positional
};

constexpr int kMaxSoundSamples = 256;
constexpr int kSoundRequestCount = 256;
constexpr int kMusicPartCount = 11;
constexpr float kMusicFadeMs = 1200.0f;

extern SoundSample samples[kMaxSoundSamples];
extern int sampleCount;
extern SoundRequest requests[kSoundRequestCount];
extern int nextRequest;

extern int music;                // the module handle
extern int pendingPartPosition;  // order position the next switch starts
extern float fadeTimer;          // ms left of the fade under way; 0: none
extern const int musicPartOrders[kMusicPartCount];

// Starts the audio output, empties the ring and applies the volumes. False when the
// output cannot start: the game then runs silent.
bool InitSound();
// Loads every "*.ogg" of the Sounds folder and the music module (program resource
// "Music" 106).
void LoadSounds();
// Appends one sample (a file of the current directory); at most 256 are kept.
void LoadSample(const char* fileName);

void PlaySound(const char* name);
void PlaySoundAt(const char* name, const Vector3& position);
// One request for every sample whose name equals `name` exactly.
void QueueSound(const char* name, const Vector3& position);
// Once per rendered frame on the main thread: starts pending requests, follows
// playing ones, runs the music fade.
void UpdateSound();
// Volume 0..100 and pan -100..100 of a sound at `position`, heard at the listener.
void ComputeVolumePan(const Vector3& position, int& volume, int& pan);
// Every slot idle; nextRequest and the playing channels are left alone.
void ResetSoundRequests();

// Asks for music part 0..10 after a fade-out (other values keep the previous part).
void SetMusicPart(int part);
// Starts music part 0..10 at once at full volume, cancelling any fade.
void PlayMusicPart(int part);
// Global music and effects volumes from the settings (musicVolume, sfxVolume).
void ApplyVolumes();

void PauseSound();
void ResumeSound();

// The listener of positional sounds: the hero's drawPosition, registered once by
// the world (the hero is a global that lives for the whole program). Null, the
// default, listens at the origin.
void SetSoundListener(const Vector3* position);
