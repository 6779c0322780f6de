// A level of bombs played headless through the replay tool's own path: timed bombs set
// off a chain, a blast breaks a barrel (whose own blast follows) and a box hiding a bomb
// pack, a radio bomb is pressed off and a grenade thrown. Under two frame schedules, one
// with frames of 0 ms among them, every tick's chained hash is the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/paths.h"
#include "tools/replay/replay_run.h"
#include "world/effects/bombs.h"
#include "world/effects/explosions.h"
#include "world/level/level_grid.h"
#include "world/level/level_loader.h"
#include "world/objects/box.h"

namespace {

constexpr int kW = 30;

std::vector<unsigned char> BombLevel() {
    std::vector<std::string> rows(kW, std::string(kW, '.'));
    for (int i = 0; i < kW; ++i) rows[0][i] = rows[kW - 1][i] = rows[i][0] = rows[i][kW - 1] = 'W';
    rows[15][15] = char(0xC3);  // the hero's start
    rows[14][11] = '#';         // a box on (11..12, 14..15) over a timed bomb pack
    rows[14][12] = char(0xF1);
    rows[14][18] = char(0xC1);  // a barrel
    std::string text = "levelid=t_bombs\r\nname=Bombs\r\nnumpack=0\r\ndifficulty=1\r\nmusic=2\r\n"
                       "numbombs=9\r\nnumgrenades=4\r\nnumradiobombs=2\r\nsun=(0.4,0.3,-1.0)\r\nmap=\r\n";
    for (const std::string& r : rows) text += r + "\r\n";
    text += "\r\n";
    return std::vector<unsigned char>(text.begin(), text.end());
}

// The hero's script: health kept up, a timed bomb where he stands, another one step on
// (the chain), away from both, a radio bomb set and pressed off, a grenade along the way.
std::vector<uint16_t> Script() {
    std::vector<uint16_t> w;
    auto hold = [&](uint16_t word, int ticks) { w.insert(w.end(), size_t(ticks), word); };
    hold(0x1000, 2);  // health 600: the hero walks through his own blasts
    hold(0x0100, 1);  // timed bomb
    hold(0x0010, 10);
    hold(0x0100, 1);  // the second, two cells on: the first one's blast sets it off
    hold(0x0010, 34);
    hold(0, 60);
    hold(0x1000, 1);
    hold(0x0008, 30);  // back up toward the box and barrel
    hold(0x0200, 1);   // radio bomb
    hold(0x0010, 30);
    hold(0x0200, 1);   // pressed off
    hold(0, 40);
    hold(0x1000, 1);
    hold(0x0004, 6);
    hold(0x0400, 1);  // grenade along the facing
    hold(0, 80);
    hold(0x0002, 20);
    hold(0x0100, 1);
    hold(0x0008, 20);
    while (w.size() < 600) w.push_back(uint16_t(w.size() % 97 == 0 ? 0x1000 : 0));
    return w;
}

struct Seen {
    std::vector<uint64_t> hashes;
    int mostLiveBombs = 0;
    int liveAtTick95 = -1;  // the second timed bomb's own fuse would end on tick 98
    int blasts = 0;  // blast starts seen (lastBlast moving on)
    bool boxBroken = false;
    bool packRevealed = false;
    bool barrelBroken = false;
};

int LiveBombs() {
    int n = 0;
    for (const Bomb& b : bombPool) n += b.active != 0;
    return n;
}

// Whether any cell still points at object `index`, as its object or its movable.
bool OnGrid(int index) {
    for (int x = 0; x < levelSize; ++x)
        for (int y = 0; y < levelSize; ++y) {
            const LevelCell& c = levelGrid[x][y];
            if ((c.flags & CellHasObject) && c.objectIndex == index) return true;
            if ((c.flags & CellHasMovable) && c.movableIndex == index) return true;
        }
    return false;
}

Seen Play(const std::vector<int>& frames, const std::vector<unsigned char>& level, const std::vector<uint16_t>& words) {
    Seen seen;
    std::string error;
    EXPECT_TRUE(replay::StartReplay(level, "t_bombs", words, &error)) << error;
    int box = -1, barrel = -1, pack = -1;
    for (int i = 0; i < levelObjectCount; ++i) {
        if (levelObjects[i]->kind == '#') box = i;
        if (levelObjects[i]->kind == 0xC1) barrel = i;
        if (levelObjects[i]->kind == 0xF1) pack = i;
    }
    EXPECT_GE(box, 0);
    EXPECT_GE(barrel, 0);
    EXPECT_GE(pack, 0);
    int last = lastBlast;
    replay::Options options;
    options.frameTimesMs = frames;
    options.maxTicks = 600;
    options.afterTick = [&](int, uint64_t hash) {
        seen.hashes.push_back(hash);
        seen.mostLiveBombs = std::max(seen.mostLiveBombs, LiveBombs());
        if (seen.hashes.size() == 95) seen.liveAtTick95 = LiveBombs();
        if (lastBlast != last) {
            seen.blasts += (lastBlast - last + kBlastCount) % kBlastCount;
            last = lastBlast;
        }
        if (box >= 0 && !OnGrid(box)) seen.boxBroken = true;
        if (barrel >= 0 && !OnGrid(barrel)) seen.barrelBroken = true;
        if (pack >= 0 && seen.boxBroken && OnGrid(pack)) seen.packRevealed = true;
    };
    replay::Run(options);
    return seen;
}

TEST(BombsReplay, ChainsBarrelsAndBoxesReplayTheSameWithZeroMsFrames) {
    std::string error;
    if (!replay::OpenGame(test_support::DataDir(), &error)) GTEST_SKIP() << error;
    const std::vector<unsigned char> level = BombLevel();
    const std::vector<uint16_t> words = Script();
    const Seen plain = Play({33}, level, words);
    const Seen uneven = Play({0, 7, 0, 0, 19, 41, 3, 0, 29}, level, words);
    const Seen rare = Play({1000}, level, words);  // a frame every thirty ticks or so
    replay::CloseGame();

    ASSERT_EQ(plain.hashes.size(), 600u);
    for (const Seen* other : {&uneven, &rare}) {
        ASSERT_EQ(other->hashes.size(), plain.hashes.size());
        for (size_t t = 0; t < plain.hashes.size(); ++t) ASSERT_EQ(other->hashes[t], plain.hashes[t]) << "tick " << t + 1;
    }

    // The script did what it is for.
    EXPECT_GE(plain.mostLiveBombs, 2);
    EXPECT_EQ(plain.liveAtTick95, 0);  // the chain set the second one off early
    EXPECT_GE(plain.blasts, 5);  // two timed, the barrel, the radio bomb, the grenade
    EXPECT_TRUE(plain.boxBroken);
    EXPECT_TRUE(plain.packRevealed);
    EXPECT_TRUE(plain.barrelBroken);
}

}  // namespace
