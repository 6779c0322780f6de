// The path search: the queue search against the wave on random windows, and the wave's
// reach of 255 steps along serpentines whose length a plain count settles.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/math/random.h"
#include "tests/creatures/test_world.h"
#include "world/creatures/creature.h"
#include "world/creatures/directions.h"
#include "world/creatures/monster.h"
#include "world/level/level_grid.h"

namespace creature_test {
namespace {

class MonsterPathTest : public testing::Test {
protected:
    void SetUp() override {
        InitMathTables();
        InitDirectionTables();
    }
    void TearDown() override { ClearLevelGrid(); }
};

// Steps from the target to the searcher by a plain breadth-first count over the window's
// clear corners (the target's own corner untested, the searcher never passed through); -1
// when it is not reached.
int PlainSteps(int sx, int sy, int tx, int ty) {
    const int dx = tx > sx ? tx - sx : sx - tx, dy = ty > sy ? ty - sy : sy - ty;
    const int left = (tx < sx ? tx : sx) - (kPathWindow - dx) / 2;
    const int top = (ty < sy ? ty : sy) - (kPathWindow - dy) / 2;
    std::vector<int> steps(kPathWindow * kPathWindow, -1);
    std::vector<int> queue;
    steps[(tx - left) * kPathWindow + (ty - top)] = 0;
    queue.push_back((tx - left) * kPathWindow + (ty - top));
    for (size_t h = 0; h < queue.size(); ++h) {
        const int i = queue[h] / kPathWindow, j = queue[h] % kPathWindow;
        if (i == sx - left && j == sy - top) return steps[queue[h]];
        for (int d = 0; d < 8; ++d) {
            const int ni = i + directionSteps[d][0], nj = j + directionSteps[d][1];
            if (ni < 0 || nj < 0 || ni >= kPathWindow || nj >= kPathWindow) continue;
            if (steps[ni * kPathWindow + nj] >= 0) continue;
            if (!IsCornerClear(left + ni, top + nj, kPathSearchMask)) continue;
            steps[ni * kPathWindow + nj] = steps[queue[h]] + 1;
            queue.push_back(ni * kPathWindow + nj);
        }
    }
    return -1;
}

TEST_F(MonsterPathTest, TheQueueSearchGivesTheWavesCandidatesOnTenThousandWindows) {
    uint32_t s = 99;
    auto next = [&] { return (s = s * 1664525u + 1013904223u) >> 8; };
    const uint16_t kinds[] = {CellBlocksWalk, CellHasMonster, CellHasPickup, CellLaserBeam, CellNearBomb, CellBlocksShots};
    int found = 0;
    for (int n = 0; n < 10000; ++n) {
        const int w = 8 + int(next() % 60);
        MakeLevel(w);
        // Walls of every search kind (and one the search ignores) at a density of 0..40 %.
        const int density = int(next() % 41);
        for (int x = 1; x < w - 1; ++x)
            for (int y = 1; y < w - 1; ++y)
                if (int(next() % 100) < density) Wall(x, y, kinds[next() % 6]);
        // Broken rings now and then: the window may reach past the level.
        if (next() % 8 == 0)
            for (int i = 0; i < w; ++i) levelGrid[i][0].flags = levelGrid[0][i].flags = 0;
        const int sx = int(next() % unsigned(w + 1)), sy = int(next() % unsigned(w + 1));
        const int tx = int(next() % unsigned(w + 1)), ty = int(next() % unsigned(w + 1));
        int wave[kDirectionCount], queue[kDirectionCount];
        const int a = PathWaveCandidates(sx, sy, tx, ty, wave);
        const int b = PathQueueCandidates(sx, sy, tx, ty, queue);
        ASSERT_EQ(a, b) << "window " << n << " w " << w << " from " << sx << "," << sy << " to " << tx << "," << ty;
        for (int k = 0; k < a; ++k) ASSERT_EQ(wave[k], queue[k]) << "window " << n << " candidate " << k;
        found += a > 0;
    }
    EXPECT_GT(found, 1000);  // the windows were not all dead ends
}

// A serpentine of corridors one corner wide from (a, b) to (a + 28, its last row): rows
// three corner lines apart (four for the first `wider` joins), joined at alternate ends,
// the left-hand joins moved in by `inset`. Its last row's y.
int Serpentine(int a, int b, int rows, int inset, int wider) {
    MakeLevel(64);
    for (int x = 1; x < 63; ++x)
        for (int y = 1; y < 63; ++y) Wall(x, y, CellBlocksWalk);
    auto open = [](int x, int y) {  // corner (x, y) clear: its four cells open
        for (int cx = x - 1; cx <= x; ++cx)
            for (int cy = y - 1; cy <= y; ++cy) levelGrid[cx][cy].flags = 0;
    };
    int y = b;
    for (int r = 0; r < rows; ++r) {
        const int from = r == 0 ? a : a + inset, to = a + 28;
        for (int x = from; x <= to; ++x) open(x, y);
        if (r + 1 == rows) break;
        const int gap = r < wider ? 4 : 3;
        const int x = r % 2 == 0 ? to : a + inset;
        for (int k = 1; k < gap; ++k) open(x, y + k);
        y += gap;
    }
    return y;
}

TEST_F(MonsterPathTest, TheWaveReaches255StepsAndNot256) {
    // The target at the serpentine's far end, the searcher k corners into its first row:
    // the layouts whose plain count is 255 and 256 steps.
    const int a = 10, b = 10;
    int tried255 = 0, tried256 = 0;
    for (int inset = 0; inset <= 2; ++inset) {
        for (int wider = 0; wider <= 2; ++wider) {
            const int ty = Serpentine(a, b, 10, inset, wider);
            for (int k = 0; k <= 6; ++k) {
                const int sx = a + k, sy = b, tx = a + 28;
                const int steps = PlainSteps(sx, sy, tx, ty);
                if (steps != 255 && steps != 256) continue;
                SCOPED_TRACE(testing::Message() << "inset " << inset << " wider " << wider << " k " << k);
                int wave[kDirectionCount], queue[kDirectionCount];
                EXPECT_EQ(PathWaveCandidates(sx, sy, tx, ty, wave) > 0, steps == 255);
                EXPECT_EQ(PathQueueCandidates(sx, sy, tx, ty, queue) > 0, steps == 255);
                (steps == 255 ? tried255 : tried256) += 1;
            }
        }
    }
    EXPECT_GT(tried255, 0);
    EXPECT_GT(tried256, 0);
}

}  // namespace
}  // namespace creature_test
