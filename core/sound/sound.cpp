/*
 * Plays sound effects and music through the BASS library. Callers on either thread only write a
 * request into a ring under a lock; UpdateSound later starts it, then adjusts its volume and pan
 * while it plays. Music changes work in a similar way: a part is noted, the current music fades,
 * and UpdateSound starts the new part when the timer runs out. InitSound has to come before
 * loading, and loading before other threads ask for sounds, because samples are appended to the
 * table without the lock.
 */
#include "core/sound/sound.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "core/app/app.h"
#include "core/resources/file_cache.h"
#include "core/resources/settings.h"
#include "platform/system/directory.h"
#include "platform/system/files.h"
#include "platform/audio/bass.h"

SoundSample samples[kMaxSoundSamples];
int sampleCount = 0;
SoundRequest requests[kSoundRequestCount];
int nextRequest = 0;

int music = 0;
int pendingPartPosition = 0;
float fadeTimer = 0.0f;
// Indexed by part number: part 3 starts at order 76.
const int musicPartOrders[kMusicPartCount] = {0, 6, 46, 76, 92, 112, 135, 160, 183, 227, 249};

namespace {

// Requests come from the tick thread and the main thread; the ring, its index and
// the music switch are only touched under this lock, so a slot is whole before the
// main thread can see it pending and two callers never take the same slot.
std::mutex soundLock;

const Vector3* listener = nullptr;

constexpr int kMusicPlayFlags = 1042;
constexpr int kSampleMaxPlaybacks = 255;
constexpr char kSoundFolder[] = "Sounds";

// The exact origin doubles as the mark for "no position", so a sound placed at (0, 0, 0) plays
// without distance or pan.
bool IsOrigin(const Vector3& p) { return p.x == 0.0f && p.y == 0.0f && p.z == 0.0f; }

// Callers must already hold soundLock; taking it here would lock a non-recursive mutex twice. A
// part out of range still starts the fade, after which the previously chosen part begins again.
void SetPendingPart(int part) {
    if (part >= 0 && part < kMusicPartCount) pendingPartPosition = musicPartOrders[part];
    fadeTimer = kMusicFadeMs;
}

}  // namespace

void SetSoundListener(const Vector3* position) { listener = position; }

bool InitSound() {
    if (!BASS_Init(-1, 44100, 32, static_cast<void*>(mainWindow))) return false;
    BASS_Start();
    ResetSoundRequests();
    ApplyVolumes();
    return true;
}

void LoadSample(const char* fileName) {
    if (!fileName || sampleCount >= kMaxSoundSamples) return;
    size_t len = std::strlen(fileName);
    // A name that does not fit the table's field is not loaded at all: a cut name
    // could never be asked for, and a second cut could collide with another name.
    if (len >= sizeof(samples[0].name)) return;
    SoundSample& s = samples[sampleCount];
    std::memcpy(s.name, fileName, len + 1);
    s.sample = static_cast<int>(BASS_SampleLoad(0, fileName, 0, 0, kSampleMaxPlaybacks, 0));
    // The entry counts even when the load failed, so its name is still found but carries handle 0.
    ++sampleCount;
}

void LoadSounds() {
    // The samples are loaded from inside the sound folder, then the Data folder is
    // the current directory again.
    char data[kPathBufferSize];
    uint32_t length = GetCurrentDirectoryA(sizeof data, data);
    // The call returns 0 on failure and the needed size when the buffer is too small. Without a
    // remembered path there would be no way back, so the samples are then skipped.
    bool remembered = length > 0 && length < sizeof data;
    if (remembered && EnterFolder(kSoundFolder)) {
        ForEachFileWithExtension(".ogg", [](const char* name, void*) { LoadSample(name); }, nullptr);
        SetCurrentDirectoryA(data);
    }
    int size = 0;
    unsigned char* bytes = fileCache.LoadResource(106, "Music", &size);
    if (bytes && size > 0)
        music = static_cast<int>(BASS_MusicLoad(1, bytes, 0, static_cast<uint32_t>(size), 4));
}

void PlaySound(const char* name) { QueueSound(name, Vector3()); }

void PlaySoundAt(const char* name, const Vector3& position) { QueueSound(name, position); }

// Only fills slots and plays nothing itself. An unknown name adds no request.
void QueueSound(const char* name, const Vector3& position) {
    if (!name) return;
    std::lock_guard<std::mutex> guard(soundLock);
    for (int i = 0; i < sampleCount; ++i) {
        if (std::strcmp(samples[i].name, name) != 0) continue;
        SoundRequest& r = requests[nextRequest];
        r.position = position;
        r.sample = samples[i].sample;
        r.state = -1;
        // After slot 255 comes slot 0, whatever its state. The 257th request before an update
        // replaces the first, and a slot that was playing loses track of its channel.
        nextRequest = (nextRequest + 1) % kSoundRequestCount;
    }
}

// Volume falls by one per unit of distance, and pan is three times the sideways offset. A sound 30
// units away, 10 of them along x, gets volume 70 and pan 30 or -30.
void ComputeVolumePan(const Vector3& position, int& volume, int& pan) {
    Vector3 from = listener ? *listener : Vector3();
    Vector3 delta = from - position;
    float d = delta.Length();
    // The negated test is also true for NaN, which fails every comparison. Without the cap, the
    // conversion to int below could be undefined.
    if (!(d < 1.0e6f)) d = 1.0e6f;  // far away, infinite or not a number: silent
    volume = static_cast<int>(100.0f - d);
    // A faint band lies beyond the normal range: at distance 150 the result of -50 becomes 1,
    // while at 250 the result of -150 becomes 0.
    if (volume < 0) volume = volume >= -100 ? 1 : 0;
    float side = (position.x - from.x) * 3.0f;
    if (!(side > -100.0f)) side = -100.0f;  // also a NaN: fully left
    if (side > 100.0f) side = 100.0f;
    pan = static_cast<int>(side);
}

void ResetSoundRequests() {
    std::lock_guard<std::mutex> guard(soundLock);
    for (SoundRequest& r : requests) {
        r.state = 0;
        r.position = Vector3();
        r.sample = 0;
    }
}

// Holds the lock for the whole pass, so a thread queueing a sound waits until it ends. A request
// queued later starts at the next call.
void UpdateSound() {
    std::lock_guard<std::mutex> guard(soundLock);
    for (SoundRequest& r : requests) {
        if (r.state == -1) {
            if (IsOrigin(r.position)) {
                r.channel = static_cast<int>(BASS_SamplePlayEx(static_cast<HSAMPLE>(r.sample), 0, 44100, -1, -101, 0));
            } else {
                int volume, pan;
                ComputeVolumePan(r.position, volume, pan);
                r.channel = static_cast<int>(BASS_SamplePlayEx(static_cast<HSAMPLE>(r.sample), 0, -1, volume, pan, 0));
            }
            r.state = 1;
        } else if (r.state == 1) {
            // The library's answer becomes the slot's state: 0 for a stopped channel makes it
            // idle, 1 keeps it followed.
            r.state = static_cast<int>(BASS_ChannelIsActive(static_cast<uint32_t>(r.channel)));
            if (!IsOrigin(r.position)) {
                int volume, pan;
                ComputeVolumePan(r.position, volume, pan);
                BASS_ChannelSetAttributes(static_cast<uint32_t>(r.channel), -1, volume, pan);
            }
        }
    }
    // Volume follows the time left: 1200 ms divided by 12 is 100, and 600 ms gives 50.
    if (fadeTimer > 0.0f) {
        fadeTimer -= frameTimeMs;
        if (fadeTimer <= 0.0f) {
            // The fade has left the channel almost silent, so full volume is restored before the
            // new part starts.
            BASS_ChannelSetAttributes(static_cast<uint32_t>(music), -1, 100, -101);
            BASS_MusicPlayEx(static_cast<HMUSIC>(music), static_cast<uint32_t>(pendingPartPosition), kMusicPlayFlags, 1);
        } else {
            BASS_ChannelSetAttributes(static_cast<uint32_t>(music), -1, static_cast<int>(fadeTimer / 12.0f), -101);
        }
    }
}

void SetMusicPart(int part) {
    std::lock_guard<std::mutex> guard(soundLock);
    SetPendingPart(part);
}

// Skips the fade; a part out of range restarts the one chosen last.
void PlayMusicPart(int part) {
    std::lock_guard<std::mutex> guard(soundLock);
    SetPendingPart(part);
    BASS_ChannelSetAttributes(static_cast<uint32_t>(music), -1, 100, -101);
    BASS_MusicPlayEx(static_cast<HMUSIC>(music), static_cast<uint32_t>(pendingPartPosition), kMusicPlayFlags, 1);
    // SetPendingPart has just set the timer; left running, it would make UpdateSound fade this
    // part out and start it again 1200 ms later.
    fadeTimer = 0.0f;
}

// Changing musicVolume or sfxVolume has no audible effect until this is called again.
void ApplyVolumes() { BASS_SetGlobalVolumes(musicVolume, sfxVolume, -1); }

void PauseSound() { BASS_Pause(); }

void ResumeSound() { BASS_Start(); }
