// The music module: it loads in libopenmpt with every order position the game uses, each
// part starts where the game starts it and keeps playing inside itself, and the module
// writer keeps to the format's limits.
#include <gtest/gtest.h>

#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "content/music/instrument_ids.h"
#include "content/music/music.h"

namespace {

// Where the game starts each of its eleven music parts.
const int kPartOrders[11] = {0, 6, 46, 76, 92, 112, 135, 160, 183, 227, 249};

const content::Bytes& ModuleBytes() {
    static const content::Bytes bytes = content::MakeMusicModule();
    return bytes;
}

std::unique_ptr<openmpt::module> Load(const content::Bytes& bytes) {
    return std::make_unique<openmpt::module>(bytes.data(), bytes.size());
}

TEST(MusicModule, LoadsWithEveryOrderPositionTheGameUses) {
    ASSERT_FALSE(ModuleBytes().empty());
    auto mod = Load(ModuleBytes());
    EXPECT_EQ(mod->get_metadata("type"), "it");
    EXPECT_GE(mod->get_num_orders(), 250);
    EXPECT_EQ(mod->get_num_orders(), content::MusicOrderCount());
    EXPECT_LE(mod->get_num_patterns(), 200);
    EXPECT_GE(mod->get_num_samples(), 8);
    for (int o = 0; o < mod->get_num_orders(); ++o) {
        int pat = mod->get_order_pattern(o);
        EXPECT_GE(pat, 0) << o;
        EXPECT_LT(pat, mod->get_num_patterns()) << o;
    }
}

TEST(MusicModule, PartsStartWhereTheGameStartsThemAndTileTheOrders) {
    const auto& parts = content::MusicParts();
    ASSERT_EQ(parts.size(), 11u);
    int next = 0;
    for (size_t k = 0; k < parts.size(); ++k) {
        EXPECT_EQ(parts[k].firstOrder, kPartOrders[k]) << parts[k].name;
        EXPECT_EQ(parts[k].firstOrder, next) << parts[k].name;
        EXPECT_GT(parts[k].orderCount, 0);
        next = parts[k].firstOrder + parts[k].orderCount;
    }
    EXPECT_EQ(next, content::MusicOrderCount());
}

// Started at its order position and played well past its length, every part runs through
// all of its orders, comes back to its start and never strays into a neighbour; and it is
// audible without clipping.
TEST(MusicModule, EveryPartLoopsInsideItself) {
    const int rate = 8000, chunk = 200;
    std::vector<float> buf(chunk);
    for (const auto& part : content::MusicParts()) {
        SCOPED_TRACE(part.name);
        auto mod = Load(ModuleBytes());
        mod->set_repeat_count(-1);
        mod->set_position_order_row(part.firstOrder, 0);
        const double partSeconds = part.orderCount * 64 * 15.0 / part.tempo;
        const long frames = (long)((partSeconds * 1.3 + 5) * rate);
        std::set<int> seen;
        bool wrapped = false, reachedEnd = false;
        double sum = 0, peak = 0;
        long rendered = 0;
        while (rendered < frames) {
            std::size_t n = mod->read(rate, chunk, buf.data());
            ASSERT_GT(n, 0u) << "playback stopped after " << rendered / (double)rate << " s";
            rendered += (long)n;
            for (std::size_t i = 0; i < n; ++i) {
                sum += (double)buf[i] * buf[i];
                peak = std::max(peak, (double)std::fabs(buf[i]));
            }
            int order = mod->get_current_order();
            ASSERT_GE(order, part.firstOrder) << "at " << rendered / (double)rate << " s";
            ASSERT_LT(order, part.firstOrder + part.orderCount) << "at " << rendered / (double)rate << " s";
            if (order == part.firstOrder + part.orderCount - 1) reachedEnd = true;
            if (reachedEnd && order == part.firstOrder) wrapped = true;
            seen.insert(order);
        }
        EXPECT_EQ((int)seen.size(), part.orderCount);
        EXPECT_TRUE(wrapped);
        double rms = std::sqrt(sum / (double)rendered);
        EXPECT_GT(rms, 0.03);
        EXPECT_LT(peak, 1.0);
        // Each part keeps its own tempo from its first row.
        EXPECT_NEAR(mod->get_current_tempo(), part.tempo, 0.5);
    }
}

TEST(MusicModule, LevelPartsDifferFromEachOther) {
    // The parts a level may pick (2 to 9) each have their own tempo or key material: no two
    // render the same first seconds.
    std::vector<std::vector<float>> openings;
    for (int k = 2; k <= 9; ++k) {
        auto mod = Load(ModuleBytes());
        mod->set_position_order_row(kPartOrders[k], 0);
        std::vector<float> buf(8000 * 4);
        mod->read(8000, buf.size(), buf.data());
        for (auto& other : openings) EXPECT_NE(other, buf) << "part " << k;
        openings.push_back(buf);
    }
}

// Every tonal instrument sounds the note it is given: a module playing one note of each
// is rendered and its pitch measured by autocorrelation.
TEST(MusicInstruments, PlayInTune) {
    namespace it = content::it;
    struct Case {
        int sample, note;
        double hz;
    } cases[] = {{content::kBass, 45, 110.0}, {content::kBass, 33, 55.0}, {content::kPiano, 69, 440.0},
                 {content::kPad, 57, 220.0}, {content::kLead, 69, 440.0}, {content::kBell, 81, 880.0}};
    const auto samples = content::MakeInstruments();
    const int rate = 44100;
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "sample " << c.sample << " note " << c.note);
        it::Module m;
        m.channels = 1;
        m.orders = {0};
        m.patterns = {it::Pattern(64, 1)};
        m.samples = samples;
        m.patterns[0].At(0, 0) = {c.note, c.sample, 64, 0, 0};
        auto mod = Load(it::Write(m));
        mod->set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, 8);
        std::vector<float> buf(rate / 2);
        ASSERT_EQ(mod->read(rate, buf.size(), buf.data()), buf.size());
        // Autocorrelation over 0.1 .. 0.3 s; the first lag near the best one is the period.
        const int from = rate / 10, len = rate / 5;
        auto corr = [&](int lag) {
            double s = 0;
            for (int i = from; i < from + len; ++i) s += (double)buf[i] * buf[i + lag];
            return s;
        };
        int minLag = rate / 2000, maxLag = rate / 40;
        std::vector<double> r(maxLag + 1, 0);
        double best = 0;
        for (int lag = minLag; lag <= maxLag; ++lag) best = std::max(best, r[lag] = corr(lag));
        ASSERT_GT(best, 0);
        int period = 0;
        for (int lag = minLag + 1; lag < maxLag && !period; ++lag)
            if (r[lag] > 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) period = lag;
        ASSERT_GT(period, 0);
        // Refine the peak between samples.
        double a = r[period - 1], b = r[period], d = r[period + 1];
        double exact = period + 0.5 * (a - d) / (a - 2 * b + d);
        double hz = rate / exact;
        EXPECT_NEAR(std::log2(hz / c.hz) * 1200, 0, 10) << hz << " Hz";  // within 10 cents
    }
}

TEST(MusicModule, SameBytesEveryRun) { EXPECT_TRUE(content::MakeMusicModule() == ModuleBytes()); }

// A small module written by hand reads back cell for cell.
TEST(ModuleWriter, CellsSamplesAndOrdersReadBack) {
    namespace it = content::it;
    it::Module m;
    m.channels = 3;
    m.orders = {1, 0, 1};
    m.patterns = {it::Pattern(64, 3), it::Pattern(32, 3)};
    it::Sample s;
    s.name = "tone";
    for (int i = 0; i < 1000; ++i) s.data.push_back((std::int16_t)(std::sin(i * 0.1) * 20000));
    s.loop = true;
    s.loopBegin = 100;
    s.loopEnd = 1000;
    s.c5Speed = 11025;
    m.samples = {s};
    it::Cell& c = m.patterns[1].At(5, 2);
    c.note = 60;
    c.sample = 1;
    c.volume = 33;
    c.command = it::kJumpToOrder;
    c.param = 2;
    m.patterns[0].At(63, 0).note = it::kNoteCut;

    content::Bytes bytes = it::Write(m);
    ASSERT_FALSE(bytes.empty());
    auto mod = Load(bytes);
    EXPECT_EQ(mod->get_num_orders(), 3);
    EXPECT_EQ(mod->get_order_pattern(0), 1);
    EXPECT_EQ(mod->get_order_pattern(1), 0);
    EXPECT_EQ(mod->get_num_channels(), 3);
    EXPECT_EQ(mod->get_pattern_num_rows(0), 64);
    EXPECT_EQ(mod->get_pattern_num_rows(1), 32);
    EXPECT_EQ(mod->get_num_samples(), 1);
    EXPECT_EQ(mod->get_sample_names().at(0), "tone");
    // libopenmpt numbers notes from 1 (C-0), so C-5 reads as 61.
    EXPECT_EQ(mod->get_pattern_row_channel_command(1, 5, 2, openmpt::module::command_note), 61);
    EXPECT_EQ(mod->get_pattern_row_channel_command(1, 5, 2, openmpt::module::command_instrument), 1);
    EXPECT_EQ(mod->get_pattern_row_channel_command(1, 5, 2, openmpt::module::command_volume), 33);
    EXPECT_EQ(mod->get_pattern_row_channel_command(1, 5, 2, openmpt::module::command_parameter), 2);
    EXPECT_EQ(mod->get_pattern_row_channel_command(1, 4, 2, openmpt::module::command_note), 0);
    EXPECT_EQ(mod->get_pattern_row_channel_command(0, 63, 0, openmpt::module::command_note), 254);
}

TEST(ModuleWriter, RefusesModulesBeyondTheFormatsLimits) {
    namespace it = content::it;
    auto base = [] {
        it::Module m;
        m.channels = 2;
        m.orders = {0};
        m.patterns = {it::Pattern(64, 2)};
        it::Sample s;
        s.data.assign(100, 0);
        m.samples = {s};
        return m;
    };
    ASSERT_FALSE(it::Write(base()).empty());
    struct Case {
        const char* what;
        void (*spoil)(it::Module&);
    } cases[] = {
        {"no orders", [](it::Module& m) { m.orders.clear(); }},
        {"256 orders and the end marker", [](it::Module& m) { m.orders.assign(256, 0); }},
        {"order names a missing pattern", [](it::Module& m) { m.orders = {1}; }},
        {"too few rows", [](it::Module& m) { m.patterns[0] = it::Pattern(16, 2); }},
        {"pattern of another width", [](it::Module& m) { m.patterns[0] = it::Pattern(64, 3); }},
        {"cell names a missing sample", [](it::Module& m) { m.patterns[0].At(0, 0).sample = 2; }},
        {"volume above 64", [](it::Module& m) { m.patterns[0].At(0, 0).volume = 65; }},
        {"note out of range", [](it::Module& m) { m.patterns[0].At(0, 0).note = 120; }},
        {"loop past the data", [](it::Module& m) {
             m.samples[0].loop = true;
             m.samples[0].loopBegin = 10;
             m.samples[0].loopEnd = 101;
         }},
        {"empty loop", [](it::Module& m) {
             m.samples[0].loop = true;
             m.samples[0].loopBegin = 10;
             m.samples[0].loopEnd = 10;
         }},
        {"65 channels", [](it::Module& m) {
             m.channels = 65;
             m.patterns[0] = it::Pattern(64, 65);
         }},
    };
    for (auto& c : cases) {
        it::Module m = base();
        c.spoil(m);
        EXPECT_TRUE(it::Write(m).empty()) << c.what;
    }
    it::Module most = base();
    most.orders.assign(255, 0);  // the most orders the format holds beside its end marker
    EXPECT_FALSE(it::Write(most).empty());
}

// The built module (the program's embedded music) is what the tool makes.
TEST(MusicModule, GeneratedFileMatches) {
    const char* build = std::getenv("RG_BUILD_DIR");
    std::filesystem::path path = build ? std::filesystem::path(build) / "generated" / "music.it" : "";
    if (!build || !std::filesystem::exists(path)) GTEST_SKIP() << "no generated music.it";
    std::ifstream in(path, std::ios::binary);
    content::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(bytes == ModuleBytes());
}

}  // namespace
