// Software mixer over SDL audio: samples (decoded Ogg Vorbis held in memory), one
// voice per playback, and tracker modules rendered by libopenmpt. All mixer state is
// guarded by the SDL audio device's lock, which the device callback holds while it
// mixes; every call from the game takes the same lock.
#include "platform/audio/bass.h"

#include <SDL.h>
#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/audio/mixer.h"
#include "platform/audio/ogg_decode.h"

namespace {

// Mixes one-shot samples and looping modules into one stereo float stream. The load calls fill
// slots in fixed tables and hand out tagged handles; the play calls claim a voice or start a
// module; MixLocked then sums whatever is active, for the device callback and for AudioMix alike.
// Everything hangs on the mixer pointer, which BASS_Init sets and AudioClose clears, and without
// it calls report failure or give silence. The device opens paused, so it plays nothing until
// BASS_Start.
constexpr int kMaxSamples = 1024;
// Must not exceed 1024, because a channel handle keeps the slot in 10 bits.
constexpr int kMaxVoices = 512;
constexpr int kMaxModules = 8;
constexpr int kMusicChunk = 1024;  // frames a module renders at a time

// The top four bits of a handle tell its kind, so a handle given to the wrong lookup finds
// nothing. No tag is 0, which keeps every valid handle apart from the failure result 0.
constexpr uint32_t kSampleTag = 1u << 28;
constexpr uint32_t kModuleTag = 2u << 28;
constexpr uint32_t kChannelTag = 3u << 28;
constexpr uint32_t kTagMask = 0xFu << 28;

// A slot once used stays taken until the mixer is deleted, which is why a voice can refer to its
// sample by a bare index.
struct Sample {
    bool used = false;
    DecodedSound sound;
    // Limit on voices playing this sample at once; a further play is refused, no running voice is
    // cut off.
    int maxPlaying = 1;
};

struct Voice {
    bool active = false;
    // Outlives the playback: the next play in this slot counts on from it, so old handles stop
    // matching.
    uint32_t generation = 0;
    int sample = -1;       // index into samples
    // The whole part picks the source frame, the fraction is the weight for blending with the next
    // one.
    double position = 0;   // in source frames
    int freq = 0;
    int volume = 100;
    int pan = 0;
};

// A non-null mod marks the slot as taken. The slot owns it, and AudioClose destroys it.
struct Module {
    openmpt_module* mod = nullptr;
    bool playing = false;
    int volume = 100;
};

struct Mixer {
    SDL_AudioDeviceID device = 0;
    bool running = false;
    int globalMusic = 100;
    int globalSample = 100;
    int globalStream = 100;
    Sample samples[kMaxSamples];
    Voice voices[kMaxVoices];
    Module modules[kMaxModules];
    // Two floats per frame, shared by all modules in turn; the device lock keeps it to one mixing
    // pass at a time.
    float musicScratch[kMusicChunk * 2];
};

Mixer* mixer = nullptr;  // null while no output is open

// While one of these exists the device callback cannot run, so the tables may be changed. The
// callback itself takes no lock, since SDL already holds it.
class DeviceLock {
public:
    DeviceLock() { if (mixer) SDL_LockAudioDevice(mixer->device); }
    ~DeviceLock() { if (mixer) SDL_UnlockAudioDevice(mixer->device); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;
};

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Left and right gains for a volume 0..100 and a pan -100..100: a linear balance in
// which the far side fades out and the near side keeps full level.
void PanGains(float level, int pan, float& left, float& right) {
    // Pan 50 gives left 0.5 and right 1.0 of the level; pan -100 gives left 1.0 and right 0.
    left = level * (pan <= 0 ? 1.0f : static_cast<float>(100 - pan) / 100.0f);
    right = level * (pan >= 0 ? 1.0f : static_cast<float>(100 + pan) / 100.0f);
}

// Resamples by linear interpolation and adds to the buffer, never overwriting it. At half the
// output rate the step is 0.5, so every second output frame lies midway between two source frames.
// The caller holds the device lock.
void MixVoice(Mixer& m, Voice& v, float* out, int frames) {
    const DecodedSound& s = m.samples[v.sample].sound;
    const float* data = s.frames.get();
    const int ch = s.channels;
    const int64_t n = s.frameCount;
    const double step = static_cast<double>(v.freq) / kAudioRate;
    float gl, gr;
    PanGains(static_cast<float>(v.volume) / 100.0f * static_cast<float>(m.globalSample) / 100.0f,
             v.pan, gl, gr);
    for (int f = 0; f < frames; ++f) {
        int64_t i = static_cast<int64_t>(v.position);
        if (i >= n) { v.active = false; return; }
        float frac = static_cast<float>(v.position - static_cast<double>(i));
        // The last frame has no successor and is blended with itself, which avoids reading past
        // the data.
        int64_t j = i + 1 < n ? i + 1 : i;
        float l0 = data[i * ch], l1 = data[j * ch];
        float l = l0 + (l1 - l0) * frac;
        // Mono goes equally to both sides before panning.
        float r = l;
        if (ch == 2) {
            float r0 = data[i * ch + 1], r1 = data[j * ch + 1];
            r = r0 + (r1 - r0) * frac;
        }
        out[2 * f] += l * gl;
        out[2 * f + 1] += r * gr;
        v.position += step;
    }
    // Ends a voice that used up its data exactly with this buffer; otherwise it would count as
    // playing until the next mix.
    if (static_cast<int64_t>(v.position) >= n) v.active = false;
}

void MixModule(Mixer& m, Module& mod, float* out, int frames) {
    // Percentages multiply: module volume 50 under global volume 80 gives a gain of 0.4.
    const float gain = static_cast<float>(mod.volume) / 100.0f * static_cast<float>(m.globalMusic) / 100.0f;
    int done = 0;
    while (done < frames) {
        // Rendered in pieces, because a buffer may be longer than the scratch space.
        int want = std::min(kMusicChunk, frames - done);
        size_t got = openmpt_module_read_interleaved_float_stereo(mod.mod, kAudioRate, want, m.musicScratch);
        // No frames means the module has nothing more to give. It stays loaded, and
        // BASS_MusicPlayEx can start it again.
        if (got == 0) { mod.playing = false; return; }
        for (size_t k = 0; k < got * 2; ++k) out[done * 2 + k] += m.musicScratch[k] * gain;
        // Advances by what was delivered, which may be less than was asked for.
        done += static_cast<int>(got);
    }
}

// Needs the device lock held. The buffer is cleared first because voices and modules only add to
// it.
void MixLocked(Mixer& m, float* out, int frames) {
    std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
    for (Voice& v : m.voices)
        if (v.active) MixVoice(m, v, out, frames);
    for (Module& mod : m.modules)
        if (mod.mod && mod.playing) MixModule(m, mod, out, frames);
    // Clipped only after everything is summed: 0.8 plus 0.7 becomes 1.0, while a later negative
    // part could still have brought the sum back into range.
    for (int k = 0; k < frames * 2; ++k) out[k] = std::clamp(out[k], -1.0f, 1.0f);
}

// A stereo float frame takes 8 bytes, so 8192 bytes are 1024 frames.
void Callback(void*, Uint8* stream, int len) {
    // Called with the device lock held.
    int frames = len / static_cast<int>(sizeof(float) * 2);
    if (mixer) MixLocked(*mixer, reinterpret_cast<float*>(stream), frames);
    else std::memset(stream, 0, static_cast<size_t>(len));
}

// The low bits hold the slot number plus one. A stored 0 wraps round to a huge unsigned index and
// fails the range check. Callers hold the device lock while they use the result.
Sample* FindSample(HSAMPLE h, int* index = nullptr) {
    if (!mixer || (h & kTagMask) != kSampleTag) return nullptr;
    uint32_t i = (h & ~kTagMask) - 1;
    if (i >= kMaxSamples || !mixer->samples[i].used) return nullptr;
    if (index) *index = static_cast<int>(i);
    return &mixer->samples[i];
}

Module* FindModule(uint32_t h) {
    if (!mixer || (h & kTagMask) != kModuleTag) return nullptr;
    uint32_t i = (h & ~kTagMask) - 1;
    if (i >= kMaxModules || !mixer->modules[i].mod) return nullptr;
    return &mixer->modules[i];
}

// Splits the handle into 10 bits of slot and 18 bits of generation: slot 5 in generation 3 is 3 *
// 1024 + 5 = 3077 below the tag. A finished voice, or a slot since reused, gives null, so an old
// handle cannot change a newer sound.
Voice* FindVoice(uint32_t h) {
    if (!mixer || (h & kTagMask) != kChannelTag) return nullptr;
    uint32_t slot = h & 0x3FF;
    uint32_t gen = (h >> 10) & 0x3FFFF;
    if (slot >= kMaxVoices) return nullptr;
    Voice& v = mixer->voices[slot];
    if (!v.active || (v.generation & 0x3FFFF) != gen) return nullptr;
    return &v;
}

// Reads the bytes a load call names: a file (whole, or `length` bytes from `offset`)
// or a memory block. Returns false when the file cannot be read.
bool ReadSource(int fromMemory, const void* file, uint32_t offset, uint32_t length,
                std::unique_ptr<uint8_t[]>& owned, const uint8_t*& data, size_t& size) {
    if (!file) return false;
    if (fromMemory) {
        // A memory block has no end to measure, so its length must be given.
        if (length == 0) return false;
        // Not copied: the data stays the caller's and must last until decoding is done.
        data = static_cast<const uint8_t*>(file) + offset;
        size = length;
        return true;
    }
    FILE* f = std::fopen(static_cast<const char*>(file), "rb");
    if (!f) return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    long end = ok ? std::ftell(f) : -1;
    if (end < 0 || static_cast<unsigned long>(end) < offset) { std::fclose(f); return false; }
    size_t avail = static_cast<size_t>(end) - offset;
    // Length 0 means the rest of the file, and a longer request is cut to it: 1000 bytes with
    // offset 200 leave 800.
    size = length == 0 ? avail : std::min<size_t>(length, avail);
    owned.reset(new uint8_t[size ? size : 1]);
    ok = std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0 && std::fread(owned.get(), 1, size, f) == size;
    std::fclose(f);
    data = owned.get();
    // An empty range counts as a failure, just like a short read.
    return ok && size > 0;
}

}  // namespace

int BASS_Init(int device, uint32_t freq, uint32_t flags, void* window) {
    (void)device; (void)flags; (void)window;
    // A second call while the output is open fails and leaves the running mixer alone.
    if (mixer) return 0;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
    // The open call allows no changes to this format, so SDL converts for hardware that differs
    // and the callback can rely on stereo floats.
    SDL_AudioSpec want{};
    want.freq = kAudioRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = Callback;
    (void)freq;  // the mixer always runs at 44100 Hz, the rate the game asks for
    auto* m = new Mixer();
    // The callback reads `mixer`; it is published before the device can run it
    // (the device opens paused).
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (dev == 0) {
        delete m;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    m->device = dev;
    // Published under the lock, so the callback sees either null or a mixer with its device set.
    SDL_LockAudioDevice(dev);
    mixer = m;
    SDL_UnlockAudioDevice(dev);
    return 1;
}

// The order matters: the device is closed before the mixer it reads is taken away. The modules are
// destroyed by hand because Mixer's own destruction does not free them. Afterwards BASS_Init can
// open the output again.
void AudioClose() {
    if (!mixer) return;
    SDL_AudioDeviceID dev = mixer->device;
    SDL_PauseAudioDevice(dev, 1);
    SDL_CloseAudioDevice(dev);  // the callback is not running after this
    Mixer* m = mixer;
    mixer = nullptr;
    for (Module& mod : m->modules)
        if (mod.mod) openmpt_module_destroy(mod.mod);
    delete m;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int BASS_Start() {
    if (!mixer) return 0;
    DeviceLock lock;
    mixer->running = true;
    SDL_PauseAudioDevice(mixer->device, 0);
    return 1;
}

// Voices and modules keep their positions while the device is paused, so BASS_Start resumes them
// where they stopped.
int BASS_Pause() {
    if (!mixer) return 0;
    DeviceLock lock;
    mixer->running = false;
    SDL_PauseAudioDevice(mixer->device, 1);
    return 1;
}

// Returns a handle, or 0 when the output is closed, max is outside 1 to 65535, the data cannot be
// read or decoded, or the table is full.
HSAMPLE BASS_SampleLoad(int fromMemory, const void* file, uint32_t offset, uint32_t length,
                        uint32_t max, uint32_t flags) {
    (void)flags;
    if (!mixer || max < 1 || max > 65535) return 0;
    std::unique_ptr<uint8_t[]> owned;
    const uint8_t* data = nullptr;
    size_t size = 0;
    if (!ReadSource(fromMemory, file, offset, length, owned, data, size)) return 0;
    DecodedSound sound;  // decoded outside the lock: the device keeps playing
    if (!DecodeOggVorbis(data, size, sound)) return 0;
    DeviceLock lock;
    for (int i = 0; i < kMaxSamples; ++i) {
        Sample& s = mixer->samples[i];
        if (s.used) continue;
        s.used = true;
        s.sound = std::move(sound);
        s.maxPlaying = static_cast<int>(max);
        return kSampleTag | static_cast<uint32_t>(i + 1);
    }
    return 0;
}

// The module is built before the lock is taken, so parsing does not hold up the callback. It
// starts out stopped, at full volume.
HMUSIC BASS_MusicLoad(int fromMemory, const void* file, uint32_t offset, uint32_t length,
                      uint32_t flags) {
    (void)flags;
    if (!mixer) return 0;
    std::unique_ptr<uint8_t[]> owned;
    const uint8_t* data = nullptr;
    size_t size = 0;
    if (!ReadSource(fromMemory, file, offset, length, owned, data, size)) return 0;
    // A module that does not load is reported by the result alone, never on the console.
    openmpt_module* mod = openmpt_module_create_from_memory2(data, size, openmpt_log_func_silent, nullptr,
                                                             openmpt_error_func_ignore, nullptr, nullptr,
                                                             nullptr, nullptr);
    if (!mod) return 0;
    openmpt_module_set_repeat_count(mod, -1);  // loop for ever
    DeviceLock lock;
    for (int i = 0; i < kMaxModules; ++i) {
        Module& m = mixer->modules[i];
        if (m.mod) continue;
        m.mod = mod;
        m.playing = false;
        m.volume = 100;
        return kModuleTag | static_cast<uint32_t>(i + 1);
    }
    // With no slot free, nothing else owns the module, so it has to be destroyed here.
    openmpt_module_destroy(mod);
    return 0;
}

// One pass over the voices both counts those playing this sample and finds the first free slot, so
// it cannot stop early at a free one. At the sample's limit, or with all slots busy, the play
// fails with 0.
HCHANNEL BASS_SamplePlayEx(HSAMPLE sample, uint32_t start, int freq, int volume, int pan, int loop) {
    (void)loop;  // the game plays every sample once
    if (!mixer) return 0;
    DeviceLock lock;
    int index = -1;
    Sample* s = FindSample(sample, &index);
    if (!s) return 0;
    int playing = 0;
    Voice* free = nullptr;
    int freeSlot = -1;
    for (int k = 0; k < kMaxVoices; ++k) {
        Voice& v = mixer->voices[k];
        if (v.active) { if (v.sample == index) ++playing; }
        else if (!free) { free = &v; freeSlot = k; }
    }
    if (playing >= s->maxPlaying || !free) return 0;
    if (static_cast<int64_t>(start) >= s->sound.frameCount) return 0;
    free->active = true;
    // Kept to the 18 bits the handle can carry; on wrapping, 0 is skipped.
    free->generation = (free->generation + 1) & 0x3FFFF;
    if (free->generation == 0) free->generation = 1;
    free->sample = index;
    free->position = static_cast<double>(start);
    // Out-of-range arguments ask for defaults: freq 0 or less takes the sample's own rate, a
    // negative volume means 100, and pan -101 means centre. Other values are clamped, so freq 50
    // becomes 100.
    free->freq = freq <= 0 ? s->sound.rate : Clamp(freq, 100, 200000);
    free->volume = volume < 0 ? 100 : Clamp(volume, 0, 100);
    free->pan = pan == -101 ? 0 : Clamp(pan, -100, 100);
    return kChannelTag | (free->generation << 10) | static_cast<uint32_t>(freeSlot);
}

// Takes channel and music handles alike; the tag lets only one lookup match. A paused device does
// not make a voice inactive.
uint32_t BASS_ChannelIsActive(uint32_t handle) {
    if (!mixer) return 0;
    DeviceLock lock;
    if (FindVoice(handle)) return 1;
    Module* m = FindModule(handle);
    return m && m->playing ? 1 : 0;
}

// Here a negative freq or volume and pan -101 leave the setting as it is, unlike in
// BASS_SamplePlayEx; freq 0 returns to the sample's own rate. For a module only the volume is
// applied.
int BASS_ChannelSetAttributes(uint32_t handle, int freq, int volume, int pan) {
    if (!mixer) return 0;
    DeviceLock lock;
    if (Voice* v = FindVoice(handle)) {
        if (freq == 0) v->freq = mixer->samples[v->sample].sound.rate;
        else if (freq > 0) v->freq = Clamp(freq, 100, 200000);
        if (volume >= 0) v->volume = Clamp(volume, 0, 100);
        if (pan != -101) v->pan = Clamp(pan, -100, 100);
        return 1;
    }
    if (Module* m = FindModule(handle)) {
        if (volume >= 0) m->volume = Clamp(volume, 0, 100);
        return 1;
    }
    return 0;
}

int BASS_MusicPlayEx(HMUSIC music, uint32_t position, int flags, int reset) {
    (void)flags; (void)reset;  // every start restarts the module at the position
    if (!mixer) return 0;
    DeviceLock lock;
    Module* m = FindModule(music);
    if (!m) return 0;
    // The low 16 bits are the order and the high 16 the row: 0x00100002 means order 2, row 16.
    int order = static_cast<int>(position & 0xFFFF);
    int row = static_cast<int>(position >> 16);
    if (order >= openmpt_module_get_num_orders(m->mod)) return 0;
    openmpt_module_set_position_order_row(m->mod, order, row);
    m->playing = true;
    return 1;
}

// A negative value leaves that volume unchanged. Gains are worked out anew for each mixed buffer,
// so sounds already playing follow the change.
int BASS_SetGlobalVolumes(int musicVolume, int sampleVolume, int streamVolume) {
    if (!mixer) return 0;
    DeviceLock lock;
    if (musicVolume >= 0) mixer->globalMusic = Clamp(musicVolume, 0, 100);
    if (sampleVolume >= 0) mixer->globalSample = Clamp(sampleVolume, 0, 100);
    if (streamVolume >= 0) mixer->globalStream = Clamp(streamVolume, 0, 100);
    return 1;
}

// Advances the same voices and modules as the device callback, so frames taken here are not heard
// from the device. It mixes even while the device is paused; out needs room for two floats per
// frame.
void AudioMix(float* out, int frames) {
    if (frames <= 0) return;
    if (!mixer) { std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames)); return; }
    DeviceLock lock;
    MixLocked(*mixer, out, frames);
}

// Finds sample voices only; a music handle gives false. The sample handle is rebuilt from the slot
// index, and the volume is the voice's own, before the global one.
bool AudioGetChannel(uint32_t channel, AudioChannelInfo* out) {
    if (!mixer) return false;
    DeviceLock lock;
    Voice* v = FindVoice(channel);
    if (!v) return false;
    if (out) *out = AudioChannelInfo{kSampleTag | static_cast<uint32_t>(v->sample + 1), v->freq, v->volume, v->pan};
    return true;
}

bool AudioIsOpen() { return mixer != nullptr; }

bool AudioIsRunning() {
    if (!mixer) return false;
    DeviceLock lock;
    return mixer->running;
}

// Fails with -1, since 0 is a valid volume.
int AudioMusicVolume(HMUSIC music) {
    if (!mixer) return -1;
    DeviceLock lock;
    Module* m = FindModule(music);
    return m ? m->volume : -1;
}

// Order 0 is a real position, so failure is -1 here too.
int AudioMusicOrder(HMUSIC music) {
    if (!mixer) return -1;
    DeviceLock lock;
    Module* m = FindModule(music);
    return m ? openmpt_module_get_current_order(m->mod) : -1;
}
