// The replay tool started again and again, as the benchmarks and the demo maker start it:
// each start replaces the level and recording it put in the file cache, so the cache never
// fills; and a start into a cache that is full fails with its message (it once freed the
// refused text a second time after the cache had freed it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/resources/file_cache.h"
#include "tests/support/paths.h"
#include "tools/replay/replay_run.h"

namespace {

std::vector<unsigned char> Level(const char* id) {
    std::string text = std::string("levelid=") + id + "\r\nname=" + id + "\r\nsun=(0.4,0.3,-1)\r\nmap=\r\n";
    for (int y = 0; y < 20; ++y) {
        std::string line(20, '.');
        if (y == 10) line[10] = char(0xC3);  // the hero's start
        text += line + "\r\n";
    }
    text += "\r\n";
    return std::vector<unsigned char>(text.begin(), text.end());
}

TEST(ReplayTool, RestartsKeepTheFileCacheToOneLevel) {
    std::string error;
    if (!replay::OpenGame(test_support::DataDir(), &error)) GTEST_SKIP() << error;
    const std::vector<uint16_t> words(40, 0);
    ASSERT_TRUE(replay::StartReplay(Level("first"), "first", words, &error)) << error;
    const int held = fileCache.Count();
    // Far more starts than the cache has entries, under two names and two ids.
    for (int i = 0; i < 1200; ++i) {
        SCOPED_TRACE(i);
        const bool odd = i % 2 != 0;
        ASSERT_TRUE(replay::StartReplay(Level(odd ? "second" : "first"), odd ? "b" : "a", words, &error)) << error;
        ASSERT_EQ(fileCache.Count(), held);
    }
    replay::Options options;
    options.maxTicks = 10;
    EXPECT_EQ(replay::Run(options).ticks, 10);

    // A refused level leaves the tool holding nothing in the cache; then the cache is filled
    // with borrowed bytes to its last entry (the level's text refused) and to all but one
    // (the recording refused).
    const std::vector<unsigned char> noLevel = {'x', 0};
    EXPECT_FALSE(replay::StartReplay(noLevel, "none", words, &error));
    for (int spare : {0, 1}) {
        SCOPED_TRACE(spare);
        static unsigned char filler[1] = {0};
        std::vector<std::string> names;
        for (int i = 0;; ++i) {
            const std::string name = "FILLER" + std::to_string(i) + ".BIN";
            if (!fileCache.Add(name.c_str(), 1, filler, false)) break;
            names.push_back(name);
        }
        for (int i = 0; i < spare; ++i) {
            fileCache.RemoveByName(names.back().c_str());
            names.pop_back();
        }
        error.clear();
        EXPECT_FALSE(replay::StartReplay(Level("first"), "full", words, &error));
        EXPECT_EQ(error, "the file cache is full");
        for (const std::string& name : names) fileCache.RemoveByName(name.c_str());
        EXPECT_FALSE(replay::StartReplay(noLevel, "none", words, &error));
    }
    EXPECT_TRUE(replay::StartReplay(Level("first"), "a", words, &error)) << error;
    EXPECT_EQ(replay::Run(options).ticks, 10);
    replay::CloseGame();
}

}  // namespace
