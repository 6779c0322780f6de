// The synthesised sound effects: every name the game plays exists, decodes as 44.1 kHz
// Ogg Vorbis, is audible, fits how often it repeats, and comes out the same every run.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "content/sounds/effects.h"

namespace {

// Every sound file name the game asks for.
const char* const kGameSounds[] = {
    "menu", "menu2", "logo", "laservkl", "objectspark", "vorota1", "vorota2", "vorota3",
    "explode1", "explode2", "tickyellow", "tickblue", "tickred", "push", "stephero1", "stephero2",
    "stephero3", "chihanie", "teleport", "herohaha", "herodamage1", "herodamage2", "herodamage3",
    "herodamage4", "key1", "batareyka", "bomb", "clock", "invisible", "apple1", "ananas", "podskazka",
    "chpok1", "vilkapunish", "sniperpunish", "dlinnypunish", "bugaypunish", "vilkaataka",
    "snipershot", "bulletend", "dlinnyataka", "bugaymah", "bugaykick", "bugaystand"};

struct Decoded {
    bool ok = false;
    long rate = 0;
    int channels = 0;
    std::vector<float> samples;
};

struct MemoryFile {
    const content::Bytes* bytes;
    size_t pos = 0;
};

size_t ReadCb(void* ptr, size_t size, size_t n, void* src) {
    auto* f = static_cast<MemoryFile*>(src);
    size_t want = size * n;
    size_t left = f->bytes->size() - f->pos;
    size_t got = std::min(want, left);
    std::memcpy(ptr, f->bytes->data() + f->pos, got);
    f->pos += got;
    return size ? got / size : 0;
}
int SeekCb(void* src, ogg_int64_t off, int whence) {
    auto* f = static_cast<MemoryFile*>(src);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? (ogg_int64_t)f->pos : (ogg_int64_t)f->bytes->size();
    ogg_int64_t p = base + off;
    if (p < 0 || p > (ogg_int64_t)f->bytes->size()) return -1;
    f->pos = (size_t)p;
    return 0;
}
long TellCb(void* src) { return (long)static_cast<MemoryFile*>(src)->pos; }

Decoded Decode(const content::Bytes& bytes) {
    Decoded d;
    MemoryFile mf{&bytes};
    OggVorbis_File vf;
    ov_callbacks cb{ReadCb, SeekCb, nullptr, TellCb};
    if (ov_open_callbacks(&mf, &vf, nullptr, 0, cb) != 0) return d;
    vorbis_info* vi = ov_info(&vf, -1);
    d.rate = vi->rate;
    d.channels = vi->channels;
    for (;;) {
        float** pcm;
        int section;
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n < 0) {
            ov_clear(&vf);
            return d;
        }
        if (n == 0) break;
        d.samples.insert(d.samples.end(), pcm[0], pcm[0] + n);
    }
    ov_clear(&vf);
    d.ok = true;
    return d;
}

const std::vector<content::ContentFile>& Files() {
    static const std::vector<content::ContentFile> files = content::MakeSoundFiles();
    return files;
}

const content::Bytes* FileFor(const std::string& name) {
    for (auto& f : Files())
        if (f.name == "Sounds/" + name + ".ogg") return &f.bytes;
    return nullptr;
}

TEST(SoundEffects, EveryGameSoundIsMadeOnceAndNothingElse) {
    std::set<std::string> want(std::begin(kGameSounds), std::end(kGameSounds));
    std::multiset<std::string> made(content::SoundNames().begin(), content::SoundNames().end());
    for (auto& n : want) EXPECT_EQ(made.count(n), 1u) << n;
    for (auto& n : made) EXPECT_TRUE(want.count(n)) << "unexpected sound " << n;
    // The game keeps at most 31 characters of a sample's file name.
    for (auto& n : made) EXPECT_LE(n.size() + 4, 31u) << n;
    EXPECT_TRUE(content::SynthesizeSound("nosuchsound").empty());
}

TEST(SoundEffects, EveryFileDecodesAtFullRateAndIsAudible) {
    ASSERT_EQ(Files().size(), content::SoundNames().size());
    for (auto& name : content::SoundNames()) {
        SCOPED_TRACE(name);
        const content::Bytes* bytes = FileFor(name);
        ASSERT_NE(bytes, nullptr);
        Decoded d = Decode(*bytes);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.rate, 44100);
        EXPECT_EQ(d.channels, 1);
        double sum = 0, peak = 0;
        for (float v : d.samples) {
            sum += (double)v * v;
            peak = std::max(peak, (double)std::fabs(v));
        }
        double rms = d.samples.empty() ? 0 : std::sqrt(sum / d.samples.size());
        EXPECT_GT(d.samples.size(), 2000u);  // at least ~45 ms
        EXPECT_GT(peak, 0.2);
        EXPECT_GT(rms, 0.01);
        EXPECT_LE(peak, 1.05);  // no hard clipping beyond the codec's own ripple
        // No sound starts with a click: the first samples are quiet.
        EXPECT_LT(std::fabs(d.samples.front()), 0.1);
    }
}

// Sounds the game repeats on a timer must end before they come again; the others stay
// short enough not to pile up.
TEST(SoundEffects, LengthsFitHowOftenTheyRepeat) {
    const std::map<std::string, double> maxSeconds = {
        // A step every 380 ms, down to 167 ms when pushing with the clock bonus.
        {"stephero1", 0.167}, {"stephero2", 0.167}, {"stephero3", 0.167},
        {"objectspark", 0.15},                                           // sparks every 150 ms or more
        {"push", 0.33},                                                  // a pushed cell every 330 ms
        {"dlinnyataka", 0.198},                                          // every sixth tick
        {"tickyellow", 0.45}, {"tickred", 0.725}, {"tickblue", 2.5},     // fuse intervals
        {"vorota3", 0.429},                                              // next gate sound at 429 ms
        {"vorota2", 2.013 - 0.429},                                      // then at 2013 ms
        {"herodamage1", 0.4}, {"herodamage2", 0.4}, {"herodamage3", 0.4}, {"herodamage4", 0.4},
        {"vilkapunish", 0.5}, {"sniperpunish", 0.5}, {"dlinnypunish", 0.5}, {"bugaypunish", 0.5},
        {"logo", 4.1},  // the logo lasts 4100 ms
        {"menu", 0.3},  {"menu2", 0.3}, {"chpok1", 0.3},
    };
    for (auto& [name, limit] : maxSeconds) {
        SCOPED_TRACE(name);
        const content::Bytes* bytes = FileFor(name);
        ASSERT_NE(bytes, nullptr);
        Decoded d = Decode(*bytes);
        ASSERT_TRUE(d.ok);
        EXPECT_LE(d.samples.size() / 44100.0, limit);
    }
    for (auto& name : content::SoundNames()) {
        Decoded d = Decode(*FileFor(name));
        EXPECT_LE(d.samples.size() / 44100.0, 3.0) << name;
    }
}

TEST(SoundEffects, SameBytesEveryRun) {
    auto again = content::MakeSoundFiles();
    ASSERT_EQ(again.size(), Files().size());
    for (size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(again[i].name, Files()[i].name);
        EXPECT_TRUE(again[i].bytes == Files()[i].bytes) << again[i].name;
    }
}

// The built Data folder holds exactly these files (when the suite runs beside a build).
TEST(SoundEffects, DataFolderHoldsEverySound) {
    std::filesystem::path dir;
    if (const char* d = std::getenv("RG_DATA_DIR")) dir = d;
    else if (const char* b = std::getenv("RG_BUILD_DIR")) dir = std::filesystem::path(b) / "Data";
    if (dir.empty() || !std::filesystem::is_directory(dir / "Sounds")) GTEST_SKIP() << "no built Data folder";
    for (auto& f : Files()) {
        std::ifstream in(dir / f.name, std::ios::binary);
        ASSERT_TRUE(in) << f.name;
        content::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(bytes == f.bytes) << f.name << " differs from what the tool makes";
    }
}

}  // namespace
