// The game's own sounds and music module, played by the sound module on SDL's dummy
// driver: every sample of the Data folder loads, a sound and each music part are
// heard in the rendered output.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/app/app.h"
#include "core/math/random.h"
#include "core/resources/file_cache.h"
#include "core/resources/settings.h"
#include "core/sound/sound.h"
#include "platform/audio/bass.h"
#include "platform/audio/mixer.h"
#include "platform/system/program_resources.h"

namespace {

namespace fs = std::filesystem;

float Peak(int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    AudioMix(out.data(), frames);
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::abs(v));
    return peak;
}

TEST(ContentSound, TheGamesSoundsAndMusicPlay) {
    const char* dataDir = std::getenv("RG_DATA_DIR");
    const char* buildDir = std::getenv("RG_BUILD_DIR");
    if (!dataDir || !buildDir || !fs::is_directory(fs::path(dataDir) / "Sounds"))
        GTEST_SKIP() << "no Data folder with sounds";
    std::ifstream in(fs::path(buildDir) / "generated" / "music.it", std::ios::binary);
    if (!in) GTEST_SKIP() << "no music module";
    std::vector<unsigned char> module((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const ProgramResource table[] = {{106, "MUSIC", module.data(), static_cast<int>(module.size())}};
    SetProgramResources(table, 1);

    InitMathTables();
    fs::path old = fs::current_path();
    fs::current_path(dataDir);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    musicVolume = 100;
    sfxVolume = 100;
    ASSERT_TRUE(InitSound());
    PauseSound();  // the test renders the output itself
    LoadSounds();
    fs::current_path(old);

    size_t files = 0;
    for (const auto& e : fs::directory_iterator(fs::path(dataDir) / "Sounds"))
        if (e.path().extension() == ".ogg") ++files;
    EXPECT_EQ(static_cast<size_t>(sampleCount), std::min<size_t>(files, 256));
    for (int i = 0; i < sampleCount; ++i) EXPECT_NE(samples[i].sample, 0) << samples[i].name;
    ASSERT_NE(music, 0);
    ASSERT_GT(sampleCount, 0);

    PlaySound(samples[0].name);
    UpdateSound();
    EXPECT_GT(Peak(4410), 0.01f) << samples[0].name;
    AudioClose();  // a fresh output for the music
    ASSERT_TRUE(InitSound());
    PauseSound();
    music = static_cast<int>(BASS_MusicLoad(1, module.data(), 0, static_cast<uint32_t>(module.size()), 4));
    ASSERT_NE(music, 0);
    for (int part = 0; part < kMusicPartCount; ++part) {
        SCOPED_TRACE(part);
        PlayMusicPart(part);
        EXPECT_EQ(AudioMusicOrder(static_cast<HMUSIC>(music)), musicPartOrders[part]);
        EXPECT_GT(Peak(44100), 0.01f);
    }
    // A switch fades the part out and starts the next one.
    SetMusicPart(3);
    frameTimeMs = 1199;
    UpdateSound();
    EXPECT_LT(Peak(2205), 0.01f);
    frameTimeMs = 10;
    UpdateSound();
    EXPECT_EQ(AudioMusicOrder(static_cast<HMUSIC>(music)), 76);
    frameTimeMs = 0;
    AudioClose();
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
