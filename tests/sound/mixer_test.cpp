// The audio output's mixer, rendered into memory on SDL's dummy driver with the
// output paused, so that only the test advances the channels.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/audio/bass.h"
#include "platform/audio/mixer.h"
#include "platform/audio/ogg_decode.h"
#include "tests/sound/audio_fixtures.h"

namespace {

// Opens a 44100 Hz output for each test and closes it afterwards, so channels, volumes and handles
// do not carry over. Nothing starts the device here, which leaves Mix as the only thing that moves
// playback on.
class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_NE(BASS_Init(-1, 44100, 32, nullptr), 0);
        // Half a second of tone, 22050 frames; the frame counts in the tests are chosen against
        // this length.
        tone = EncodeToneOgg(441.0f, 44100, 1, 0.5f, 0.5f);
        ASSERT_FALSE(tone.empty());
    }
    void TearDown() override { AudioClose(); }

    // The limit max is how many channels of this sample may sound at once.
    HSAMPLE LoadTone(uint32_t max = 255) {
        return BASS_SampleLoad(1, tone.data(), 0, static_cast<uint32_t>(tone.size()), max, 0);
    }
    // One frame is a left and a right float, hence twice as many values as frames.
    std::vector<float> Mix(int frames) {
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        AudioMix(out.data(), frames);
        return out;
    }

    std::vector<uint8_t> tone;
};

TEST_F(MixerTest, PanVolumeAndGlobalVolumeShapeTheOutput) {
    HSAMPLE s = LoadTone();
    ASSERT_NE(s, 0u);
    struct Case { int volume, pan, globalSample; float left, right; };
    // Pan lowers only the far side: at -50 the left keeps 0.5 and the right gets 0.5 * 50 / 100 =
    // 0.25.
    const Case cases[] = {
        {100, 0, 100, 0.5f, 0.5f},
        {100, -100, 100, 0.5f, 0.0f},   // only the left is heard
        {100, 100, 100, 0.0f, 0.5f},
        {50, 0, 100, 0.25f, 0.25f},     // volume 50 halves the amplitude
        {100, -50, 100, 0.5f, 0.25f},
        {100, 0, 50, 0.25f, 0.25f},     // global sample volume scales every sample
        {-1, -101, 100, 0.5f, 0.5f},    // defaults: full volume, centre
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan << " global " << c.globalSample);
        // Set again for every case because the global volume outlasts a channel; -1 leaves the
        // other volumes alone.
        BASS_SetGlobalVolumes(-1, c.globalSample, -1);
        HCHANNEL ch = BASS_SamplePlayEx(s, 0, -1, c.volume, c.pan, 0);
        ASSERT_NE(ch, 0u);
        std::vector<float> out = Mix(8820);
        // The tolerance leaves room for Vorbis being lossy, so the decoded peak is not exactly
        // 0.5.
        EXPECT_NEAR(PeakOf(out, 0), c.left, 0.03f);
        EXPECT_NEAR(PeakOf(out, 1), c.right, 0.03f);
        // 0.2 s of the 0.5 s tone has been mixed; another second finishes it, or it would add to
        // the next case's peak.
        Mix(44100);  // let it end
        EXPECT_EQ(BASS_ChannelIsActive(ch), 0u);
    }
}

TEST_F(MixerTest, FrequencySetsThePitchAndTheLength) {
    HSAMPLE s = LoadTone();
    HCHANNEL normal = BASS_SamplePlayEx(s, 0, 44100, 100, 0, 0);
    // 4410 frames are 0.1 s, which gives about 88 crossings at normal speed.
    int base = ZeroCrossings(Mix(4410), 0);
    Mix(44100);
    EXPECT_EQ(BASS_ChannelIsActive(normal), 0u);

    HCHANNEL fast = BASS_SamplePlayEx(s, 0, 88200, 100, 0, 0);
    int doubled = ZeroCrossings(Mix(4410), 0);
    EXPECT_NEAR(doubled, 2 * base, 4);
    EXPECT_GT(base, 70);  // a 441 Hz tone crosses zero 88 times in 0.1 s
    // At twice the rate the half-second sample ends after a quarter second.
    Mix(44100 / 4 - 4410 + 200);
    // At double rate 22050 source frames last 11025 output frames; the two mixes come to 11225,
    // just past the end.
    EXPECT_EQ(BASS_ChannelIsActive(fast), 0u);

    // A frequency changed while playing takes effect at once.
    HCHANNEL ch = BASS_SamplePlayEx(s, 0, 44100, 100, 0, 0);
    // -1 and -101 lie outside the ranges of volume and pan and mean "leave as it is"; the volume
    // is read back below as 100.
    ASSERT_NE(BASS_ChannelSetAttributes(ch, 22050, -1, -101), 0);
    EXPECT_NEAR(ZeroCrossings(Mix(4410), 0), base / 2, 4);
    AudioChannelInfo info;
    ASSERT_TRUE(AudioGetChannel(ch, &info));
    EXPECT_EQ(info.freq, 22050);
    EXPECT_EQ(info.volume, 100);
}

TEST_F(MixerTest, AttributesChangeWhilePlaying) {
    HSAMPLE s = LoadTone();
    HCHANNEL ch = BASS_SamplePlayEx(s, 0, -1, 100, 0, 0);
    Mix(2205);
    // Only 2205 of 22050 frames are gone, so the channel is still live. Full right pan silences
    // the left, and volume 50 brings the right to 0.25.
    ASSERT_NE(BASS_ChannelSetAttributes(ch, -1, 50, 100), 0);
    std::vector<float> out = Mix(4410);
    EXPECT_NEAR(PeakOf(out, 0), 0.0f, 0.01f);
    EXPECT_NEAR(PeakOf(out, 1), 0.25f, 0.03f);
}

TEST_F(MixerTest, EachSampleSoundsAtMostItsLimitAtOnce) {
    HSAMPLE s = LoadTone(2);
    HSAMPLE other = LoadTone(1);
    HCHANNEL a = BASS_SamplePlayEx(s, 0, -1, 100, 0, 0);
    HCHANNEL b = BASS_SamplePlayEx(s, 0, -1, 100, 0, 0);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    // At the limit a new play is refused with handle 0; it does not cut off a sounding channel.
    EXPECT_EQ(BASS_SamplePlayEx(s, 0, -1, 100, 0, 0), 0u);
    EXPECT_NE(BASS_SamplePlayEx(other, 0, -1, 100, 0, 0), 0u);  // the limit is per sample
    Mix(44100);
    EXPECT_EQ(BASS_ChannelIsActive(a), 0u);
    EXPECT_NE(BASS_SamplePlayEx(s, 0, -1, 100, 0, 0), 0u);  // free again once they end
    // A finished channel's handle stays dead even though its voice is reused.
    EXPECT_EQ(BASS_ChannelSetAttributes(a, -1, 10, -101), 0);
}

TEST_F(MixerTest, StereoSampleKeepsItsChannels) {
    // Tone on the left only, at half the output rate, so both channel mixing and a wrong rate
    // would show.
    std::vector<uint8_t> left = EncodeToneOgg(441.0f, 22050, 2, 0.3f, 0.5f, true);
    HSAMPLE s = BASS_SampleLoad(1, left.data(), 0, static_cast<uint32_t>(left.size()), 4, 0);
    ASSERT_NE(s, 0u);
    BASS_SamplePlayEx(s, 0, -1, -1, -101, 0);  // its own 22050 Hz rate
    std::vector<float> out = Mix(4410);
    EXPECT_NEAR(PeakOf(out, 0), 0.5f, 0.05f);
    EXPECT_LT(PeakOf(out, 1), 0.02f);
    // 4410 output frames are still 0.1 s of sound, hence 88; playing the data at 44100 Hz would
    // give about 176.
    EXPECT_NEAR(ZeroCrossings(out, 0), 88, 4);
}

TEST_F(MixerTest, BadSamplesAndHandlesFailQuietly) {
    // Starts with the Ogg page signature, so a check of the first four bytes alone would accept
    // it.
    const uint8_t junk[] = {'O', 'g', 'g', 'S', 0, 2, 0, 0, 1, 2, 3};
    EXPECT_EQ(BASS_SampleLoad(1, junk, 0, sizeof junk, 255, 0), 0u);
    // A first argument of 0 makes the second a file name instead of a memory block.
    EXPECT_EQ(BASS_SampleLoad(0, "no such file.ogg", 0, 0, 255, 0), 0u);
    std::vector<uint8_t> cut(tone.begin(), tone.begin() + static_cast<long>(tone.size() / 3));
    BASS_SampleLoad(1, cut.data(), 0, static_cast<uint32_t>(cut.size()), 255, 0);  // may load its first part
    EXPECT_EQ(BASS_SamplePlayEx(0, 0, -1, -1, -101, 0), 0u);
    EXPECT_EQ(BASS_SamplePlayEx(12345, 0, -1, -1, -101, 0), 0u);
    EXPECT_EQ(BASS_ChannelIsActive(0), 0u);
    EXPECT_EQ(BASS_ChannelSetAttributes(0, -1, 50, 0), 0);
    EXPECT_EQ(BASS_MusicPlayEx(0, 0, 1042, 1), 0);
    EXPECT_EQ(BASS_MusicLoad(1, junk, 0, sizeof junk, 4), 0u);
    // No play call above succeeded, so the output must be exactly zero, without a tolerance.
    std::vector<float> out = Mix(1024);
    EXPECT_EQ(PeakOf(out, 0), 0.0f);
}

// The default order list is 0, 1, 0, 1, so even orders are silent and odd ones sound. That lets
// the peak reveal which order is playing.
TEST_F(MixerTest, ModuleStartsAtTheAskedOrderLoopsAndFades) {
    std::vector<uint8_t> mod = BuildTestModule();
    HMUSIC m = BASS_MusicLoad(1, mod.data(), 0, static_cast<uint32_t>(mod.size()), 4);
    ASSERT_NE(m, 0u);
    EXPECT_EQ(BASS_ChannelIsActive(m), 0u);
    EXPECT_EQ(PeakOf(Mix(4410), 0), 0.0f);  // silent until played

    ASSERT_NE(BASS_MusicPlayEx(m, 1, 1042, 1), 0);  // order 1: the tone
    EXPECT_EQ(BASS_ChannelIsActive(m), 1u);
    EXPECT_GT(PeakOf(Mix(4410), 0), 0.05f);
    EXPECT_EQ(AudioMusicOrder(m), 1);

    ASSERT_NE(BASS_MusicPlayEx(m, 0, 1042, 1), 0);  // order 0: silence
    // The first row of pattern 0 sets the channel volume to 0, which also stops a tone left over
    // from order 1.
    EXPECT_LT(PeakOf(Mix(4410), 0), 0.01f);
    EXPECT_EQ(AudioMusicOrder(m), 0);

    BASS_MusicPlayEx(m, 3, 1042, 1);  // the last order: the tone, then the module loops
    std::vector<float> loud = Mix(4410);
    float full = PeakOf(loud, 0);
    EXPECT_GT(full, 0.05f);
    ASSERT_NE(BASS_ChannelSetAttributes(m, -1, 50, -101), 0);
    EXPECT_EQ(AudioMusicVolume(m), 50);
    // Compared with the measured full level, since the module's absolute loudness is not fixed
    // here.
    EXPECT_NEAR(PeakOf(Mix(4410), 0), full / 2, full * 0.1f);
    BASS_SetGlobalVolumes(0, -1, -1);  // the global music volume silences it
    EXPECT_EQ(PeakOf(Mix(4410), 0), 0.0f);
    BASS_SetGlobalVolumes(100, -1, -1);
    BASS_ChannelSetAttributes(m, -1, 0, -101);
    EXPECT_EQ(PeakOf(Mix(4410), 0), 0.0f);
    BASS_ChannelSetAttributes(m, -1, 100, -101);
    // 64 rows at the default module speed last 7.68 s, so 8 s runs out of order 3 and stops early
    // in order 0.
    Mix(44100 * 8);  // past the end of order 3: back to order 0, still playing
    EXPECT_EQ(BASS_ChannelIsActive(m), 1u);
    EXPECT_EQ(AudioMusicOrder(m), 0);
    EXPECT_EQ(BASS_MusicPlayEx(m, 99, 1042, 1), 0);  // past the order list
}

TEST_F(MixerTest, TheDeviceMixesOnlyWhileStarted) {
    // The blip lasts 50 ms, so during the 300 ms wait below a running device would have finished
    // it.
    std::vector<uint8_t> blip = EncodeToneOgg(441.0f, 44100, 1, 0.05f, 0.5f);
    HSAMPLE s = BASS_SampleLoad(1, blip.data(), 0, static_cast<uint32_t>(blip.size()), 4, 0);
    HCHANNEL ch = BASS_SamplePlayEx(s, 0, -1, -1, -101, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(BASS_ChannelIsActive(ch), 1u);  // paused: the device has not taken it
    ASSERT_NE(BASS_Start(), 0);
    bool ended = false;
    // Polls every 10 ms and leaves early, because the device thread's timing cannot be predicted.
    for (int i = 0; i < 200 && !ended; ++i) {  // the device plays it out within 2 s
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ended = BASS_ChannelIsActive(ch) == 0;
    }
    EXPECT_TRUE(ended);
    BASS_Pause();
}

TEST_F(MixerTest, PauseAndStartTheOutput) {
    EXPECT_FALSE(AudioIsRunning());
    EXPECT_NE(BASS_Start(), 0);
    EXPECT_TRUE(AudioIsRunning());
    EXPECT_NE(BASS_Pause(), 0);
    EXPECT_FALSE(AudioIsRunning());
    EXPECT_NE(BASS_Start(), 0);
    EXPECT_TRUE(AudioIsRunning());
    // A second open is refused and does not replace the output already in use.
    EXPECT_EQ(BASS_Init(-1, 44100, 32, nullptr), 0);  // already open
}

// Not built on MixerTest, whose SetUp requires that the output opens.
TEST(MixerNoDevice, EveryCallDoesNothingWithoutOutput) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_EQ(BASS_Init(-1, 44100, 32, nullptr), 0);
    EXPECT_FALSE(AudioIsOpen());
    std::vector<uint8_t> tone = EncodeToneOgg(441.0f, 44100, 1, 0.1f, 0.5f);
    EXPECT_EQ(BASS_Start(), 0);
    EXPECT_EQ(BASS_Pause(), 0);
    EXPECT_EQ(BASS_SampleLoad(1, tone.data(), 0, static_cast<uint32_t>(tone.size()), 255, 0), 0u);
    EXPECT_EQ(BASS_SetGlobalVolumes(50, 50, -1), 0);
    // Filled with ones so that the zeros below prove AudioMix clears the buffer even with no
    // output; 4 frames are 8 floats.
    float out[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    AudioMix(out, 4);
    for (float v : out) EXPECT_EQ(v, 0.0f);
    // Only EXPECT checks come before this, so it is reached even after a failure and later tests
    // do not inherit the bad driver name.
    unsetenv("SDL_AUDIODRIVER");
}

TEST(OggDecode, DecodesToneAndRejectsJunk) {
    std::vector<uint8_t> tone = EncodeToneOgg(441.0f, 32000, 2, 0.25f, 0.5f);
    DecodedSound s;
    ASSERT_TRUE(DecodeOggVorbis(tone.data(), tone.size(), s));
    EXPECT_EQ(s.channels, 2);
    EXPECT_EQ(s.rate, 32000);
    // 0.25 s * 32000 = 8000; a stereo pair counts as one frame.
    EXPECT_EQ(s.frameCount, 8000);
    const uint8_t junk[] = {1, 2, 3, 4};
    EXPECT_FALSE(DecodeOggVorbis(junk, sizeof junk, s));
    // The same object still held 8000 frames, so a failed decode also resets the old result.
    EXPECT_EQ(s.frameCount, 0);
    EXPECT_FALSE(DecodeOggVorbis(nullptr, 0, s));
    // 40 bytes end inside the first Ogg page, before the stream's identification header is
    // complete.
    EXPECT_FALSE(DecodeOggVorbis(tone.data(), 40, s));
}

}  // namespace
