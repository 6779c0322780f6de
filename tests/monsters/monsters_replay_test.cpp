// A level holding two monsters of every kind, a bomb-setting hero walking about, replayed
// headless through the replay tool's own path under several frame schedules: the chained
// per-tick hashes and the summaries agree, and after every tick each standing monster
// carries its mark on the four cells around its mark corner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/paths.h"
#include "tools/replay/replay_run.h"
#include "world/creatures/creature.h"
#include "world/creatures/directions.h"
#include "world/level/level_grid.h"

namespace {

std::vector<unsigned char> MonsterLevel() {
    const int w = 40;
    std::vector<std::string> rows(w, std::string(w, '.'));
    for (int i = 0; i < w; ++i) rows[0][i] = rows[w - 1][i] = rows[i][0] = rows[i][w - 1] = 'W';
    for (int y = 5; y < 15; ++y) rows[y][20] = 'W';
    for (int x = 25; x < 35; ++x) rows[25][x] = 'W';
    rows[20][20] = char(0xC3);  // the hero's start
    auto monster = [&](int x, int y, char kind, char face) {
        rows[y][x] = 'M';
        rows[y][x + 1] = face;
        rows[y + 1][x] = kind;
    };
    monster(5, 5, '1', '.');
    monster(30, 5, '2', 'v');
    monster(5, 30, '3', '^');
    monster(30, 30, '4', '<');
    monster(10, 10, '1', '.');
    monster(33, 12, '2', '.');
    monster(12, 33, '3', '.');
    monster(28, 18, '4', '.');
    std::string text = "levelid=t_monsters\r\nname=Monsters\r\nnumpack=0\r\ndifficulty=1\r\nmusic=2\r\n"
                       "numbombs=5\r\nsun=(0.4,0.3,-1.0)\r\nmap=\r\n";
    for (const std::string& r : rows) text += r + "\r\n";
    text += "\r\n";
    return std::vector<unsigned char>(text.begin(), text.end());
}

// Runs of directions with a bomb now and then, from a fixed little generator.
std::vector<uint16_t> Wandering(int count) {
    const uint16_t moves[] = {0, 2, 4, 8, 16, 2 | 8, 4 | 16};
    std::vector<uint16_t> words;
    uint32_t s = 12345;
    auto next = [&] { return (s = s * 1103515245u + 12345u) >> 16; };
    while (int(words.size()) < count) {
        const uint16_t w = moves[next() % 7];
        const int run = 5 + int(next() % 25);
        for (int i = 0; i < run; ++i) words.push_back(w);
        if (next() % 10 == 0) words.push_back(0x20);
    }
    words.resize(size_t(count));
    return words;
}

// The first monster whose mark is missing between ticks, as text; empty when every active,
// standing monster has CellHasMonster and its own index on the block of its mark corner.
std::string MissingMark() {
    for (int i = 0; i < monsterCount; ++i) {
        const Creature* m = monsters[i];
        if (m == nullptr || !m->active || m->state == CreatureDying) continue;
        int x = 0, y = 0;
        WorldToCell(&x, &y, m->position, -directionVectors[m->facing & 7]);
        for (int cx = x - 1; cx <= x; ++cx)
            for (int cy = y - 1; cy <= y; ++cy) {
                if (cx < 0 || cy < 0 || cx >= levelSize || cy >= levelSize) return "monster " + std::to_string(i) + " off the grid";
                const LevelCell& c = levelGrid[cx][cy];
                if (!(c.flags & CellHasMonster) || c.creatureIndex != m->creatureIndex)
                    return "monster " + std::to_string(i) + " at cell " + std::to_string(cx) + "," + std::to_string(cy);
            }
    }
    return "";
}

TEST(MonstersReplay, EveryKindReplaysTheSameUnderEveryFrameSchedule) {
    std::string error;
    if (!replay::OpenGame(test_support::DataDir(), &error)) GTEST_SKIP() << error;
    const std::vector<unsigned char> level = MonsterLevel();
    const std::vector<uint16_t> words = Wandering(2000);
    const std::vector<std::vector<int>> schedules = {{33}, {7}, {100}, {8, 8, 9, 8}, {1, 20, 50}, {0, 11, 0, 22}, {1000}};
    std::string first;
    std::vector<uint64_t> firstHashes;
    for (const auto& frames : schedules) {
        SCOPED_TRACE(frames.size());
        ASSERT_TRUE(replay::StartReplay(level, "t_monsters", words, &error)) << error;
        replay::Options options;
        options.frameTimesMs = frames;
        std::vector<uint64_t> hashes;
        std::string broken;
        options.afterTick = [&](int tick, uint64_t hash) {
            hashes.push_back(hash);
            if (broken.empty()) {
                const std::string missing = MissingMark();
                if (!missing.empty()) broken = "tick " + std::to_string(tick) + ": " + missing;
            }
        };
        const std::string summary = replay::SummaryLine(replay::Run(options));
        EXPECT_EQ(broken, "");
        if (first.empty()) {
            first = summary;
            firstHashes = hashes;
        }
        EXPECT_EQ(summary, first);
        ASSERT_EQ(hashes.size(), firstHashes.size());
        for (size_t t = 0; t < hashes.size(); ++t) ASSERT_EQ(hashes[t], firstHashes[t]) << "tick " << t + 1;
    }
    EXPECT_EQ(first.find("monsters=8"), std::string::npos);  // something happened to them
    replay::CloseGame();
}

}  // namespace
