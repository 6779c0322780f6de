// How a level ends, on small hand-made levels and recordings replayed through the replay
// tool's path: walking into the open exit of a level without monsters wins; standing beside
// one's own timed bomb costs health at its blast, and the level at low health; an exit stays
// shut while a monster lives. And the tool's own answers to bad arguments and files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/input/input.h"
#include "tests/support/paths.h"
#include "tools/replay/replay_run.h"
#include "world/creatures/hero.h"

namespace {

// A 40-cell level walled by bricks, the hero's start "Г" at cell (12, 19) (corner (13, 20))
// and whatever `extra` puts on the map ({column, line, character}).
struct Put {
    int x, y;
    char c;
};
std::vector<unsigned char> Level(const char* id, const std::vector<Put>& extra) {
    const int w = 40;
    std::vector<std::string> rows(w, std::string(w, '.'));
    for (int i = 0; i < w; ++i) rows[0][i] = rows[w - 1][i] = rows[i][0] = rows[i][w - 1] = 'W';
    rows[19][12] = char(0xC3);
    for (const Put& p : extra) rows[p.y][p.x] = p.c;
    std::string text = std::string("levelid=") + id + "\r\nname=" + id +
                       "\r\nnumbombs=3\r\nmusic=2\r\nsun=(0.4,0.3,-1)\r\nmap=\r\n";
    for (const std::string& r : rows) text += r + "\r\n";
    text += "\r\n";
    return std::vector<unsigned char>(text.begin(), text.end());
}

// An exit whose middle corner lies 8 cells east of the hero's start: its cells 19..22, 18..21.
std::vector<Put> ExitEast() { return {{19, 18, 'E'}}; }

std::vector<uint16_t> Words(std::initializer_list<std::pair<uint16_t, int>> runs) {
    std::vector<uint16_t> words;
    for (auto [word, ticks] : runs) words.insert(words.end(), size_t(ticks), word);
    return words;
}

class Outcomes : public testing::Test {
protected:
    static void SetUpTestSuite() { ready = replay::OpenGame(test_support::DataDir(), &error); }
    static void TearDownTestSuite() {
        if (ready) replay::CloseGame();
    }
    void SetUp() override {
        if (!ready) GTEST_SKIP() << error;
    }
    static replay::Result Play(const std::vector<unsigned char>& level, const char* id, const std::vector<uint16_t>& words,
                               replay::Options options = {}) {
        std::string why;
        EXPECT_TRUE(replay::StartReplay(level, id, words, &why)) << why;
        return replay::Run(options);
    }
    static inline bool ready = false;
    static inline std::string error;
};

TEST_F(Outcomes, WalkingIntoTheOpenExitOfALevelWithoutMonstersWins) {
    const replay::Result r = Play(Level("walk", ExitEast()), "walk", Words({{InputRight, 60}}));
    EXPECT_EQ(r.outcome, replay::Outcome::Victory);
    EXPECT_EQ(r.ticks, 41);  // eight cells of five ticks, then the tick of arrival
    EXPECT_EQ(r.monstersAlive, 0);
}

TEST_F(Outcomes, StandingBesideOnesOwnTimedBombCostsHealthAndTheLevelAtLowHealth) {
    const auto level = Level("bomb", {});
    const std::vector<uint16_t> words = Words({{InputSetBomb, 1}, {0, 120}});
    const replay::Result full = Play(level, "bomb", words);
    EXPECT_EQ(full.outcome, replay::Outcome::None);
    EXPECT_LT(full.health, 300.0f);
    EXPECT_GT(full.health, 0.0f);

    replay::Options weak;
    weak.afterTick = [](int tick, uint64_t) {
        if (tick == 1) hero.health = 5.0f;
    };
    const replay::Result low = Play(level, "bomb", words, weak);
    EXPECT_EQ(low.outcome, replay::Outcome::Defeat);
    EXPECT_EQ(low.health, 0.0f);
}

TEST_F(Outcomes, TheExitStaysShutWhileAMonsterLives) {
    // A vilka walled in where it can reach nobody, far from the exit.
    std::vector<Put> map = ExitEast();
    for (int i = 4; i <= 9; ++i) {
        map.push_back({i, 4, 'W'});
        map.push_back({i, 9, 'W'});
        map.push_back({4, i, 'W'});
        map.push_back({9, i, 'W'});
    }
    map.push_back({6, 6, 'M'});
    map.push_back({6, 7, '1'});
    const replay::Result r = Play(Level("shut", map), "shut", Words({{InputRight, 40}, {0, 60}}));
    EXPECT_EQ(r.outcome, replay::Outcome::None);
    EXPECT_EQ(r.monstersAlive, 1);
    EXPECT_EQ(r.ticks, 100 + 300);  // the recording's words and 300 more
}

// The tool itself: one line on standard error and exit code 2 for what it cannot use.
TEST(ReplayToolCommand, BadArgumentsAndFilesEndWithTwo) {
    const char* build = std::getenv("RG_BUILD_DIR");
    if (!build) GTEST_SKIP() << "RG_BUILD_DIR is not set";
    const std::string tool = std::string(build) + "/rg-replay";
    const std::string dir = testing::TempDir();
    const std::string odd = dir + "/odd.rec", level = dir + "/walk.lev";
    std::ofstream(odd, std::ios::binary) << "abc";
    const auto text = Level("walk", ExitEast());
    std::ofstream(level, std::ios::binary).write(reinterpret_cast<const char*>(text.data()), std::streamsize(text.size()));
    struct Case {
        const char* name;
        std::string args;
    } cases[] = {
        {"no files", ""},
        {"one file", level},
        {"a missing level", dir + "/none.lev " + odd},
        {"an odd recording", level + " " + odd},
        {"frames of 0 ms", "--frames 0 " + level + " " + odd},
        {"an unknown option", "--fast " + level + " " + odd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int status = std::system((tool + " " + c.args + " >/dev/null 2>&1").c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
    }
}

}  // namespace
