// Every shipped demo replayed headless through the replay tool's own path under three frame
// schedules (a frame a tick, several frames a tick, a frame every third tick): each wins its
// level, with the same summary and the same chained state hash tick by tick; where two
// schedules part, the first tick that differs is named. And a recording cut short: past its
// end the input is 0, and the replay stops at its limit without an outcome.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/paths.h"
#include "tools/replay/replay_run.h"

namespace fs = std::filesystem;

namespace {

struct Play {
    std::string summary;
    replay::Result result;
    std::vector<std::string> trace;  // one line a tick: tick, input word, hash
};

Play Replay(const std::vector<unsigned char>& level, const std::string& id, const std::vector<uint16_t>& words,
            int frameMs) {
    Play play;
    std::string error;
    if (!replay::StartReplay(level, id, words, &error)) {
        ADD_FAILURE() << id << ": " << error;
        return play;
    }
    std::FILE* trace = std::tmpfile();
    replay::Options options;
    options.frameTimesMs = {frameMs};
    options.trace = trace;
    play.result = replay::Run(options);
    play.summary = replay::SummaryLine(play.result);
    std::rewind(trace);
    char line[128];
    while (std::fgets(line, sizeof line, trace)) play.trace.emplace_back(line);
    std::fclose(trace);
    return play;
}

class Demos : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (!replay::OpenGame(test_support::DataDir(), &error)) GTEST_SKIP() << error;
        for (auto& entry : fs::directory_iterator(fs::path(test_support::DataDir()) / "levels"))
            if (entry.path().extension() == ".rec") recordings.push_back(entry.path());
        std::sort(recordings.begin(), recordings.end());
    }
    void TearDown() override { replay::CloseGame(); }

    bool Load(const fs::path& rec, std::vector<unsigned char>* level, std::vector<uint16_t>* words) {
        fs::path lev = rec;
        lev.replace_extension(".lev");
        std::string error;
        if (!replay::ReadFileBytes(lev.string(), level)) {
            ADD_FAILURE() << "no level beside " << rec;
            return false;
        }
        if (!replay::ReadRecording(rec.string(), words, &error)) {
            ADD_FAILURE() << error;
            return false;
        }
        return true;
    }
    std::vector<fs::path> recordings;
};

TEST_F(Demos, EveryDemoWinsAlikeUnderEveryFrameSchedule) {
    ASSERT_GE(recordings.size(), 8u) << "the demos are missing from the Data folder";
    for (const fs::path& rec : recordings) {
        const std::string id = rec.stem().string();
        SCOPED_TRACE(id);
        std::vector<unsigned char> level;
        std::vector<uint16_t> words;
        if (!Load(rec, &level, &words)) continue;
        // Values that live for the program (the last attempt's outcome, the sign last faced,
        // the facing last asked for) enter the chained hash, so every compared run starts
        // after the same history: one play of the demo before them.
        Replay(level, id, words, 33);
        const Play base = Replay(level, id, words, 33);
        EXPECT_EQ(base.result.outcome, replay::Outcome::Victory) << base.summary;
        for (int frameMs : {7, 100}) {
            SCOPED_TRACE(frameMs);
            const Play other = Replay(level, id, words, frameMs);
            EXPECT_EQ(other.summary, base.summary);
            const size_t n = std::min(base.trace.size(), other.trace.size());
            for (size_t i = 0; i < n; ++i)
                if (base.trace[i] != other.trace[i]) {
                    ADD_FAILURE() << "frames of " << frameMs << " ms part from 33 ms at tick " << i + 1 << ":\n  "
                                  << base.trace[i] << "  " << other.trace[i];
                    break;
                }
            EXPECT_EQ(other.trace.size(), base.trace.size());
        }
    }
}

TEST_F(Demos, ARecordingCutShortPlaysZerosAndStopsAtItsLimit) {
    ASSERT_FALSE(recordings.empty());
    std::vector<unsigned char> level;
    std::vector<uint16_t> words;
    ASSERT_TRUE(Load(recordings.front(), &level, &words));
    // Fill the recording buffer with a full demo first, so that stale words would show.
    Replay(level, recordings.front().stem().string(), words, 33);
    std::vector<uint16_t> cut(words.begin(), words.begin() + long(words.size() / 4));
    const Play play = Replay(level, recordings.front().stem().string(), cut, 33);
    EXPECT_EQ(play.result.outcome, replay::Outcome::None) << play.summary;
    EXPECT_EQ(play.result.ticks, int(cut.size()) + 300);
    ASSERT_EQ(play.trace.size(), cut.size() + 300);
    for (size_t i = cut.size(); i < play.trace.size(); ++i) {
        unsigned tick = 0, word = 0;
        ASSERT_EQ(std::sscanf(play.trace[i].c_str(), "%u %x", &tick, &word), 2);
        EXPECT_EQ(word, 0u) << "tick " << tick;
    }
}

}  // namespace
