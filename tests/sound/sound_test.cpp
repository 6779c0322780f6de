// The sound module over the real mixer on SDL's dummy driver, output paused so the
// tests decide when audio is rendered.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/app/app.h"
#include "core/math/random.h"
#include "core/sound/sound.h"
#include "platform/audio/bass.h"
#include "platform/audio/mixer.h"
#include "tests/sound/audio_fixtures.h"
#include "tests/sound/sound_test_support.h"

namespace {

namespace fs = std::filesystem;

// AudioMix writes two interleaved floats per frame, so Mix(4410) returns 8820 values. Rendering is
// also how a test lets time pass: channels advance only by the frames mixed here while the output
// is paused.
std::vector<float> Mix(int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    AudioMix(out.data(), frames);
    return out;
}

// The module keeps its state in globals, so whatever one test leaves would reach the next. This
// clears only those variables and closes nothing, which is why TearDown calls AudioClose first.
void ResetSoundModule() {
    sampleCount = 0;
    std::memset(samples, 0, sizeof samples);
    std::memset(static_cast<void*>(requests), 0, sizeof requests);
    nextRequest = 0;
    music = 0;
    pendingPartPosition = 0;
    fadeTimer = 0;
    frameTimeMs = 0;
    // Tests register the address of a local vector, which must not stay registered once that test
    // has returned.
    SetSoundListener(nullptr);
}

// A Data folder in a fresh temporary directory, made the current directory.
class DataFolder {
public:
    DataFolder() {
        // mkdtemp writes the chosen name over the six X's, so this has to be a writable array and
        // not a pointer to a literal.
        char tmpl[] = "/tmp/rg_sound_XXXXXX";
        dir = mkdtemp(tmpl);
        old = fs::current_path();
        fs::create_directories(dir / "Sounds");
        fs::current_path(dir);
    }
    ~DataFolder() {
        // Leave the folder before deleting it. The error_code overload below keeps a failed
        // removal from throwing out of the destructor.
        fs::current_path(old);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream f(dir / "Sounds" / name, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    fs::path dir, old;
};

class SoundTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitMathTables(); }
    void SetUp() override {
        // SDL reads this variable when its audio is opened, so it must be set before InitSound.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ResetSoundModule();
        musicVolume = 100;
        sfxVolume = 100;
        ASSERT_TRUE(InitSound());
        PauseSound();  // the test renders the output itself
        // The tone peaks at half of full scale and ends within one second; the volume and
        // channel-end checks below rely on both.
        tone = EncodeToneOgg(441.0f, 44100, 1, 0.5f, 0.5f);
    }
    void TearDown() override {
        AudioClose();
        ResetSoundModule();
        testMusicResource.clear();
    }
    // Adds a sample row by hand, as LoadSample would for a file of that name.
    void AddSample(const char* name, uint32_t max = 255) {
        SoundSample& s = samples[sampleCount++];
        std::snprintf(s.name, sizeof s.name, "%s", name);
        // max caps how many channels may play this sample at once.
        s.sample = static_cast<int>(BASS_SampleLoad(1, tone.data(), 0, static_cast<uint32_t>(tone.size()), max, 0));
        ASSERT_NE(s.sample, 0);
    }
    std::vector<uint8_t> tone;
};

TEST_F(SoundTest, VolumeAndPanFollowDistanceAndSide) {
    // The hero stands away from the origin, so a result worked out from the absolute position
    // instead of the offset would fail.
    const Vector3 hero(10.0f, -20.0f, 3.0f);
    SetSoundListener(&hero);
    struct Case { Vector3 offset; int volume, pan; };
    // Near the hero the volume is 100 less the distance, truncated: 30 units give 70. The pan is
    // three times the x offset, truncated and held to -100..100: -10 gives -30, while 40 would
    // give 120 and becomes 100.
    const Case cases[] = {
        {{0, 0, 0}, 100, 0},
        {{0, 30, 0}, 70, 0},
        {{0, 0, -99}, 1, 0},
        {{0, 100.5f, 0}, 0, 0},   // 0 from 100 to just under 101 units
        {{0, 150, 0}, 1, 0},      // 1 again from 101 to just under 201 units
        {{0, 0, 250}, 0, 0},
        {{0, 1e30f, 0}, 0, 0},
        {{-10, 0, 0}, 90, -30},   // only x counts for the pan
        {{40, 0, 0}, 60, 100},
        {{-50, 0, 0}, 50, -100},
        {{0.2f, 0, 0}, 99, 0},    // 0.6 truncates toward zero
        {{-0.2f, 0, 0}, 99, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x << "," << c.offset.y << "," << c.offset.z);
        // No case expects -7, so an output that is left unwritten shows up as a failure.
        int volume = -7, pan = -7;
        ComputeVolumePan(hero + c.offset, volume, pan);
        EXPECT_EQ(volume, c.volume);
        EXPECT_EQ(pan, c.pan);
    }
}

TEST_F(SoundTest, PlainAndPositionalRequestsStartAtTheNextFrame) {
    AddSample("boom.ogg");
    // The listener is kept by address: assigning to hero later moves it without another
    // SetSoundListener call.
    Vector3 hero(0, 0, 0);
    SetSoundListener(&hero);
    PlaySound("boom.ogg");
    PlaySoundAt("boom.ogg", Vector3(-10, 40, 0));
    PlaySoundAt("boom.ogg", Vector3(0, 0, 0));  // the origin is not positional
    PlaySound("BOOM.ogg");                      // names match case-sensitively
    PlaySound("missing.ogg");
    // The two names that match no row take no slot. The three queued requests wait in state -1 and
    // have no channel to look up until UpdateSound starts them.
    EXPECT_EQ(nextRequest, 3);
    EXPECT_EQ(requests[0].state, -1);
    UpdateSound();
    AudioChannelInfo plain, placed, origin;
    ASSERT_TRUE(AudioGetChannel(static_cast<uint32_t>(requests[0].channel), &plain));
    ASSERT_TRUE(AudioGetChannel(static_cast<uint32_t>(requests[1].channel), &placed));
    ASSERT_TRUE(AudioGetChannel(static_cast<uint32_t>(requests[2].channel), &origin));
    EXPECT_EQ(requests[1].state, 1);
    EXPECT_EQ(plain.freq, 44100);
    EXPECT_EQ(plain.volume, 100);
    EXPECT_EQ(plain.pan, 0);
    // The offset (-10, 40) is 41.23 units long, and 100 - 41.23 = 58.77 truncates to 58.
    EXPECT_EQ(placed.volume, 58);  // 41.23 units away
    EXPECT_EQ(placed.pan, -30);
    EXPECT_EQ(origin.volume, 100);

    // The hero moves: the positional sound follows, the plain ones never change.
    hero = Vector3(-10, 30, 0);
    UpdateSound();
    ASSERT_TRUE(AudioGetChannel(static_cast<uint32_t>(requests[1].channel), &placed));
    ASSERT_TRUE(AudioGetChannel(static_cast<uint32_t>(requests[2].channel), &origin));
    // The sound at (-10, 40, 0) is now 10 units away with no x offset, hence volume 90 and pan 0.
    EXPECT_EQ(placed.volume, 90);
    EXPECT_EQ(placed.pan, 0);
    EXPECT_EQ(origin.volume, 100);
    EXPECT_EQ(origin.pan, 0);

    // Once the channels end, the next frame finds them inactive and frees the slots.
    Mix(44100);
    UpdateSound();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(requests[i].state, 0) << i;
}

TEST_F(SoundTest, TheRingKeepsTheLast256Requests) {
    AddSample("a.ogg");
    AddSample("b.ogg");
    AddSample("a.ogg");  // a second row of the same name: one request each
    for (int i = 0; i < 85; ++i) PlaySound("a.ogg");  // 170 requests
    for (int i = 0; i < 87; ++i) PlaySound("b.ogg");  // 87 more: the 257th overwrites slot 0
    // 170 + 87 = 257 requests, and 257 % 256 = 1. Slot 0 now holds a "b.ogg" request, while slots
    // 1 and 2 still hold the second and third "a.ogg" ones.
    EXPECT_EQ(nextRequest, 1);
    EXPECT_EQ(requests[0].sample, samples[1].sample);
    EXPECT_EQ(requests[1].sample, samples[2].sample);  // each "a.ogg" queues rows 0 and 2
    EXPECT_EQ(requests[2].sample, samples[0].sample);
    UpdateSound();
    int started = 0;
    // A null info pointer only asks whether the channel exists. The 256 surviving requests split
    // into 84, 85 and 87 per row, below the default limit of 255, so none is refused for want of a
    // channel.
    for (const SoundRequest& r : requests)
        if (r.state == 1 && AudioGetChannel(static_cast<uint32_t>(r.channel), nullptr)) ++started;
    EXPECT_EQ(started, 256);

    // Emptying the ring keeps nextRequest and lets the sounds play on.
    ResetSoundRequests();
    EXPECT_EQ(nextRequest, 1);
    EXPECT_EQ(requests[5].state, 0);
    EXPECT_EQ(requests[5].sample, 0);
    // The reset clears state and sample but leaves the channel number, which is what lets the test
    // look the sound up afterwards.
    EXPECT_TRUE(AudioGetChannel(static_cast<uint32_t>(requests[5].channel), nullptr));
    UpdateSound();  // idle slots are left alone
    EXPECT_TRUE(AudioGetChannel(static_cast<uint32_t>(requests[5].channel), nullptr));
}

TEST_F(SoundTest, LoadSoundsReadsTheFolderInNameOrder) {
    DataFolder data;
    data.Write("zebra.ogg", tone);
    data.Write("Alpha.OGG", tone);
    data.Write("broken.ogg", {1, 2, 3});
    data.Write("notes.txt", tone);
    data.Write("a_name_far_too_long_for_the_table.ogg", tone);  // 37 bytes
    data.Write("exactly_thirty_one_chars_ab.ogg", tone);         // 31 bytes: fits
    testMusicResource = BuildTestModule();
    LoadSounds();
    // Two of the six files get no row: the one with another extension and the one whose name is
    // too long. The extension matches in either case, and a file that cannot be decoded still
    // counts.
    ASSERT_EQ(sampleCount, 4);
    EXPECT_STREQ(samples[0].name, "Alpha.OGG");
    EXPECT_STREQ(samples[1].name, "broken.ogg");
    EXPECT_STREQ(samples[2].name, "exactly_thirty_one_chars_ab.ogg");
    EXPECT_STREQ(samples[3].name, "zebra.ogg");
    EXPECT_NE(samples[0].sample, 0);
    EXPECT_EQ(samples[1].sample, 0);  // keeps its row; plays nothing
    EXPECT_NE(samples[3].sample, 0);
    EXPECT_NE(music, 0);
    EXPECT_EQ(fs::current_path(), data.dir);

    PlaySound("broken.ogg");
    UpdateSound();
    // A request for a sample that did not load gets channel 0 on the first update; the second
    // finds nothing playing there and frees the slot.
    EXPECT_EQ(requests[0].channel, 0);
    UpdateSound();
    EXPECT_EQ(requests[0].state, 0);
}

TEST_F(SoundTest, OnlyThe256FirstSamplesAreKept) {
    for (int i = 0; i < 300; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "s%03d.ogg", i);
        LoadSample(name);  // no such files: rows with sample 0
    }
    // The last 44 of the 300 names are dropped, and index 255 is the final row.
    EXPECT_EQ(sampleCount, 256);
    EXPECT_STREQ(samples[255].name, "s255.ogg");
}

TEST_F(SoundTest, MusicPartsFadeOutAndRestart) {
    // Every order but one plays pattern 0, so a peak in the output shows that the music really is
    // at order 6, where part 1 starts.
    std::vector<uint8_t> orders(128, 0);
    orders[6] = 1;  // part 1 is the only loud order
    testMusicResource = BuildTestModule(orders);
    // LoadSounds also reads the Sounds folder; an empty one leaves just the music to load.
    DataFolder data;
    LoadSounds();
    ASSERT_NE(music, 0);

    PlayMusicPart(1);
    EXPECT_EQ(pendingPartPosition, 6);
    EXPECT_EQ(fadeTimer, 0.0f);
    EXPECT_EQ(AudioMusicOrder(static_cast<HMUSIC>(music)), 6);
    EXPECT_GT(PeakOf(Mix(4410), 0), 0.05f);

    SetMusicPart(0);
    EXPECT_EQ(fadeTimer, 1200.0f);
    frameTimeMs = 600;
    UpdateSound();
    // During a fade the volume is the time left divided by 12, truncated: 1200 - 600 = 600 ms
    // gives 50, and 1200 - 20 = 1180 ms gives 98 further down.
    EXPECT_EQ(AudioMusicVolume(static_cast<HMUSIC>(music)), 50);
    SetMusicPart(3);  // a second switch restarts the fade at its full length
    frameTimeMs = 20;
    UpdateSound();
    EXPECT_EQ(AudioMusicVolume(static_cast<HMUSIC>(music)), 98);
    EXPECT_EQ(pendingPartPosition, 76);
    SetMusicPart(11);  // no such part: the position stays, the fade still runs
    EXPECT_EQ(pendingPartPosition, 76);
    SetMusicPart(-1);
    EXPECT_EQ(pendingPartPosition, 76);
    SetMusicPart(0);
    frameTimeMs = 1190;
    UpdateSound();
    EXPECT_EQ(AudioMusicVolume(static_cast<HMUSIC>(music)), 0);  // 10 / 12 truncated
    EXPECT_EQ(PeakOf(Mix(4410), 0), 0.0f);
    frameTimeMs = 33;
    UpdateSound();
    // The 10 ms left are used up by this 33 ms frame. Only then does the music jump to the pending
    // position and return to full volume.
    EXPECT_EQ(AudioMusicVolume(static_cast<HMUSIC>(music)), 100);
    EXPECT_EQ(AudioMusicOrder(static_cast<HMUSIC>(music)), 0);

    SetMusicPart(1);
    frameTimeMs = 1300;  // one long frame ends the fade at once
    UpdateSound();
    EXPECT_EQ(AudioMusicOrder(static_cast<HMUSIC>(music)), 6);
    EXPECT_GT(PeakOf(Mix(4410), 0), 0.05f);

    SetMusicPart(0);
    frameTimeMs = 100;
    UpdateSound();
    PlayMusicPart(3);  // at once, cancelling the fade
    EXPECT_EQ(fadeTimer, 0.0f);
    EXPECT_EQ(pendingPartPosition, 76);
    EXPECT_EQ(AudioMusicVolume(static_cast<HMUSIC>(music)), 100);
    EXPECT_EQ(AudioMusicOrder(static_cast<HMUSIC>(music)), 76);
}

TEST_F(SoundTest, VolumesAndPauseReachTheOutput) {
    AddSample("a.ogg");
    sfxVolume = 50;
    ApplyVolumes();
    PlaySound("a.ogg");
    UpdateSound();
    // The tone's peak of 0.5 at 50 percent volume is 0.25; the tolerance allows for Vorbis being
    // lossy.
    EXPECT_NEAR(PeakOf(Mix(4410), 0), 0.25f, 0.03f);
    ResumeSound();
    EXPECT_TRUE(AudioIsRunning());
    PauseSound();
    EXPECT_FALSE(AudioIsRunning());
}

TEST_F(SoundTest, RequestsFromTwoThreadsNeverShareASlot) {
    // A limit of one channel per sample keeps the 4000 requests from piling up playing sounds.
    AddSample("a.ogg", 1);
    AddSample("b.ogg", 1);
    auto queue = [](const char* name) {
        for (int i = 0; i < 2000; ++i) PlaySoundAt(name, Vector3(1, 2, 3));
    };
    std::thread t1(queue, "a.ogg"), t2(queue, "b.ogg");
    // Starting sounds while both threads are still queueing exercises the queue and the frame
    // update against each other.
    for (int i = 0; i < 200; ++i) UpdateSound();
    t1.join();
    t2.join();
    // 4000 % 256 = 160; a lost increment would leave another number. Both threads are joined
    // first, so the ring is no longer changing when it is read.
    EXPECT_EQ(nextRequest, 4000 % 256);
    for (const SoundRequest& r : requests) {
        EXPECT_TRUE(r.sample == samples[0].sample || r.sample == samples[1].sample);
        // The ring has wrapped fifteen times, so each slot must hold a complete request from one
        // of the threads.
        EXPECT_EQ(r.position.z, 3.0f);
    }
}

// This stands outside the fixture, whose SetUp requires InitSound to succeed, and so does its own
// clearing up at the end.
TEST(SoundSilent, WithoutOutputEveryCallDoesNothing) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ResetSoundModule();
    EXPECT_FALSE(InitSound());
    DataFolder data;
    std::vector<uint8_t> tone = EncodeToneOgg(441.0f, 44100, 1, 0.1f, 0.5f);
    data.Write("a.ogg", tone);
    testMusicResource = BuildTestModule();
    LoadSounds();
    EXPECT_EQ(sampleCount, 1);
    // The file still gets its row from the folder listing, but with no output its sample stays 0.
    EXPECT_EQ(samples[0].sample, 0);
    EXPECT_EQ(music, 0);
    PlaySound("a.ogg");
    UpdateSound();
    SetMusicPart(2);
    // Longer than the 1200 ms fade, so the update also goes past the point where a part switch
    // would take effect.
    frameTimeMs = 2000;
    UpdateSound();
    PlayMusicPart(1);
    ApplyVolumes();
    PauseSound();
    ResumeSound();
    EXPECT_EQ(requests[0].state, 0);
    testMusicResource.clear();
    ResetSoundModule();
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
