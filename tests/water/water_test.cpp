// Water on the null backend: the corner opacities of every shape and turn, open water's
// corners beside the shore (and at the level's edges), the quadrants, the frame cycle, the
// surface where neighbouring tiles meet, and what a frame draws.
#include <gtest/gtest.h>

#include <cmath>

#include "core/app/app.h"
#include "core/render/device.h"
#include "tests/effects/map_level.h"
#include "tests/support/built_data.h"
#include "world/level/level_grid.h"
#include "world/level/level_loader.h"
#include "world/objects/water.h"

namespace {

using test_effects::MapLevel;

class WaterTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        data.Open("geomobjs.dat", D3D8Backend::Null);
        if (data.ready) InitWater();
    }
    static void TearDownTestSuite() {
        ReleaseWater();
        data.Close();
    }
    void SetUp() override {
        if (!data.ready) GTEST_SKIP() << "no Data folder at " << data.dataDir;
    }

    // The water tile at cell (x, y) of the loaded level.
    static WaterTile* TileAt(int x, int y) {
        const LevelCell& cell = levelGrid[x][y];
        if (!(cell.flags & CellHasObject)) return nullptr;
        return dynamic_cast<WaterTile*>(levelObjects[cell.objectIndex]);
    }
    static int Alpha(const WaterTile* t, int corner) { return int(t->cornerColours[corner].value >> 24); }

    static inline test_support::BuiltData data;
};

TEST_F(WaterTest, ShoreShapesKeepTheCornersTowardsTheWater) {
    struct Case {
        int shape, q;
        int alpha[4];
    };
    const Case cases[] = {
        {1, 0, {65, 0, 0, 0}},   {1, 1, {0, 65, 0, 0}},   {1, 2, {0, 0, 65, 0}},   {1, 3, {0, 0, 0, 65}},
        {2, 0, {65, 65, 0, 0}},  {2, 1, {0, 65, 65, 0}},  {2, 2, {0, 0, 65, 65}},  {2, 3, {65, 0, 0, 65}},
        {3, 0, {65, 65, 0, 65}}, {3, 1, {65, 65, 65, 0}}, {3, 2, {0, 65, 65, 65}}, {3, 3, {65, 0, 65, 65}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shape " << c.shape << " q " << c.q);
        WaterTile tile;
        tile.shape = c.shape;
        tile.quarterTurns = uint8_t(c.q);
        tile.Reset();
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(Alpha(&tile, k), c.alpha[k]) << "corner " << k;
            EXPECT_EQ(tile.cornerColours[k].value & 0xFFFFFF, 0xFFFFFFu);
        }
    }
}

TEST_F(WaterTest, OpenWaterFadesOnlyTheCornerItSharesWithAnInnerCorner) {
    // A lake over cells 1..9 with one dry cell in the middle: (4, 4) becomes an inner corner,
    // and (3, 3) beside it diagonally is open water with nothing else of the shore near.
    MapLevel level(12);
    for (int y = 1; y <= 9; ++y) level.Put(1, y, std::string(9, 'w'));
    level.Put(5, 5, '.');
    level.Load();
    const WaterTile* inner = TileAt(4, 4);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->shape, 3);
    const WaterTile* open = TileAt(3, 3);
    ASSERT_NE(open, nullptr);
    ASSERT_EQ(open->shape, 0);
    EXPECT_EQ(Alpha(open, 0), 120);
    EXPECT_EQ(Alpha(open, 1), 120);
    EXPECT_EQ(Alpha(open, 2), 65);
    EXPECT_EQ(Alpha(open, 3), 120);
    // Right above the dry cell: a straight shore.
    const WaterTile* side = TileAt(5, 4);
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->shape, 2);
}

TEST_F(WaterTest, PondOfFourKeepsEachTilesCornerTowardsTheCentre) {
    MapLevel level(8);
    level.Put(3, 3, "ww").Put(3, 4, "ww");
    level.Load();
    // Cell (3, 3) keeps its (+x, +y) corner, (4, 3) its (-x, +y), and so on.
    const struct {
        int x, y, corner;
    } tiles[] = {{3, 3, 2}, {4, 3, 3}, {3, 4, 1}, {4, 4, 0}};
    for (const auto& t : tiles) {
        SCOPED_TRACE(testing::Message() << t.x << "," << t.y);
        const WaterTile* tile = TileAt(t.x, t.y);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->shape, 1);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(Alpha(tile, k), k == t.corner ? 65 : 0) << "corner " << k;
    }
}

TEST_F(WaterTest, LoneTilesAtTheLevelsEdgesReadNothingOutsideIt) {
    // W = 128: a neighbour at column -1 or 128 would be read past the grid's rows.
    MapLevel level(128);
    level.Put(0, 0, 'w').Put(127, 0, 'w').Put(0, 127, 'w').Put(127, 127, 'w').Put(127, 60, 'w').Put(0, 60, 'w');
    level.Load();
    const int cells[][2] = {{0, 0}, {127, 0}, {0, 127}, {127, 127}, {127, 60}, {0, 60}};
    for (const auto& c : cells) {
        SCOPED_TRACE(testing::Message() << c[0] << "," << c[1]);
        const WaterTile* tile = TileAt(c[0], c[1]);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->shape, 0);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(Alpha(tile, k), 120);
    }
}

TEST_F(WaterTest, NeighboursThatAreNotWaterLeaveTheCornersOpen) {
    // Beside the lone tile at (4, 4): a bush to its right, a stale index to its left naming a
    // shore tile without the object flag, and below a flagged index past the object list.
    MapLevel level(10);
    level.Put(4, 4, "w$");
    level.Put(0, 7, "ww").Put(0, 8, "ww");
    level.Load();
    WaterTile* tile = TileAt(4, 4);
    const WaterTile* shore = TileAt(0, 7);
    ASSERT_NE(tile, nullptr);
    ASSERT_NE(shore, nullptr);
    ASSERT_EQ(shore->shape, 1);
    levelGrid[3][4].objectIndex = int16_t(shore->LevelIndex());
    levelGrid[4][5].flags |= CellHasObject;
    levelGrid[4][5].objectIndex = int16_t(levelObjectCount + 5);
    tile->Reset();
    EXPECT_EQ(tile->shape, 0);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Alpha(tile, k), 120);
    // The same index under its flag does fade the two shared corners.
    levelGrid[3][4].flags |= CellHasObject;
    tile->Reset();
    EXPECT_EQ(Alpha(tile, 0), 65);
    EXPECT_EQ(Alpha(tile, 3), 65);
    EXPECT_EQ(Alpha(tile, 1), 120);
}

TEST_F(WaterTest, QuadrantFollowsTheCellsParities) {
    MapLevel level(8);
    level.Put(2, 2, "w.w").Put(2, 3, ".w.w");
    level.Load();
    const int cells[][3] = {{2, 2, 0}, {4, 2, 0}, {3, 3, 3}, {5, 3, 3}};
    for (const auto& c : cells) {
        const WaterTile* tile = TileAt(c[0], c[1]);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->uvQuadrant, c[2]);
    }
    WaterTile odd;
    odd.cellX = 5;
    odd.cellY = 2;
    odd.Reset();
    EXPECT_EQ(odd.uvQuadrant, 1);
    odd.cellX = 6;
    odd.cellY = 7;
    odd.Reset();
    EXPECT_EQ(odd.uvQuadrant, 2);
}

TEST_F(WaterTest, FrameCyclesEvery1430Ms) {
    const struct {
        float c;
        int frame;
    } cases[] = {{0, 0}, {64, 0}, {65, 1}, {1429, 21}, {1430, 0}, {1495, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.c);
        EXPECT_EQ(WaterFrameIndex(c.c), c.frame);
        waterClock = c.c - 10.0f;
        frameTimeMs = 10.0f;
        AnimateWater();
        EXPECT_EQ(waterFrame, waterFrames[c.frame]);
    }
    for (int i = 0; i < kWaterFrameCount; ++i) EXPECT_NE(waterFrames[i], nullptr);
}

TEST_F(WaterTest, SurfaceMeetsTheNextTileWithoutASeam) {
    for (float c : {0.0f, 377.0f, 5000.0f, 123456.0f}) {
        SCOPED_TRACE(c);
        for (int g = 0; g < 4; ++g)
            for (int k = 0; k < 4; ++k) {
                // Along x: column 3 of this tile against column 0 of the next, and along y.
                const ColorTexVertex right = WaterSurfaceVertex(g, k, 3, c);
                const ColorTexVertex left = WaterSurfaceVertex(g ^ 1, k, 0, c);
                EXPECT_FLOAT_EQ(right.position.x, 5.0f);
                EXPECT_NEAR(right.position.z, left.position.z, 1e-4f);
                const float du = right.uv.x - left.uv.x;
                // The next even column starts the texture again: exactly one texture apart.
                EXPECT_FLOAT_EQ(du, (g & 1) ? 1.0f : 0.0f);
                EXPECT_FLOAT_EQ(right.uv.y, left.uv.y);
                const ColorTexVertex top = WaterSurfaceVertex(g, 3, k, c);
                const ColorTexVertex bottom = WaterSurfaceVertex(g ^ 2, 0, k, c);
                EXPECT_FLOAT_EQ(top.position.y, 5.0f);
                EXPECT_NEAR(top.position.z, bottom.position.z, 1e-4f);
                EXPECT_FLOAT_EQ(top.uv.y - bottom.uv.y, (g & 2) ? 1.0f : 0.0f);
                EXPECT_EQ(top.diffuse.value, Color(255, 255, 255, 90).value);
            }
    }
}

TEST_F(WaterTest, FrameDrawsEveryLayerOfTheVisibleTiles) {
    MapLevel level(8);
    level.Put(2, 2, "wQ").Put(2, 3, "qw");
    level.Load();
    waterVisibleCount = 0;
    for (int y = 2; y <= 3; ++y)
        for (int x = 2; x <= 3; ++x) waterVisibleTiles[waterVisibleCount++] = TileAt(x, y);
    ResetD3D8Counters();
    triangleCount = 0;
    DrawWater();
    // Four beds, four animated quads, four surfaces and two lilies.
    EXPECT_EQ(d3d8Counters.drawCalls, 14);
    const int quads = 4 * 2, surfaces = 4 * kWaterTriangleCount;
    EXPECT_GE(triangleCount, quads + surfaces);
    ResetD3D8Counters();
    DrawWaterDepthPass();
    EXPECT_EQ(d3d8Counters.drawCalls, 4);
    waterVisibleCount = 0;
}

TEST_F(WaterTest, BuffersAreReleasedAndMadeAgain) {
    const int vertexBuffers = d3d8Counters.liveVertexBuffers, indexBuffers = d3d8Counters.liveIndexBuffers;
    ReleaseWater();
    EXPECT_EQ(d3d8Counters.liveVertexBuffers, vertexBuffers - 1);
    EXPECT_EQ(d3d8Counters.liveIndexBuffers, indexBuffers - 1);
    EXPECT_EQ(waterVertexBuffer, nullptr);
    InitWater();
    InitWater();  // a second start-up leaks nothing
    EXPECT_EQ(d3d8Counters.liveVertexBuffers, vertexBuffers);
    EXPECT_EQ(d3d8Counters.liveIndexBuffers, indexBuffers);
    // The indices of the 4 x 4 grid.
    BYTE* bytes = nullptr;
    ASSERT_TRUE(SUCCEEDED(waterIndexBuffer->Lock(0, 0, &bytes, D3DLOCK_READONLY)));
    const uint16_t* index = reinterpret_cast<const uint16_t*>(bytes);
    const uint16_t first[6] = {0, 1, 4, 1, 5, 4}, last[6] = {10, 11, 14, 11, 15, 14};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(index[k], first[k]);
        EXPECT_EQ(index[48 + k], last[k]);
    }
    waterIndexBuffer->Unlock();
}

}  // namespace
