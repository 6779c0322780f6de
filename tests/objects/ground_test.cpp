// The ground's tiles: how many, where they reach, and the same picture per tile on every
// call.
#include <gtest/gtest.h>

#include <vector>

#include "core/math/random.h"
#include "core/render/quads.h"
#include "tests/assets/asset_fixtures.h"
#include "world/objects/ground.h"

namespace {

class GroundTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        for (const char* name : {"dirt01.jpg", "dirt02.jpg", "dirt03.jpg"}) MakeTexture(name);
        ground.Init();
    }
    void TearDown() override {
        ground = Ground();
        AssetTest::TearDown();
    }
};

TEST_F(GroundTest, TilesCoverTheLevelFromItsCorner) {
    struct Case {
        int size;
        int quads;
        float lastLow, lastHigh;  // the last tile's span on both axes
    };
    const Case cases[] = {{20, 4, 0.0f, 50.01f}, {21, 9, 47.5f, 97.51f}, {128, 169, 280.0f, 330.01f}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        ResetD3D8Counters();
        ground.Render(c.size);
        EXPECT_EQ(d3d8Counters.drawCalls, c.quads);
        EXPECT_EQ(d3d8Counters.primitives, 2 * c.quads);
        if (c.quads == 0) continue;
        float lowX = 1e9f, highX = -1e9f, lowY = 1e9f, highY = -1e9f;
        for (int i = 0; i < 6; ++i) {
            const Vector3& p = texQuadVertices[i].position;
            lowX = std::min(lowX, p.x), highX = std::max(highX, p.x);
            lowY = std::min(lowY, p.y), highY = std::max(highY, p.y);
            EXPECT_FLOAT_EQ(p.z, -0.2f);
        }
        EXPECT_NEAR(lowX, c.lastLow, 1e-3f);
        EXPECT_NEAR(highX, c.lastHigh, 1e-3f);
        EXPECT_NEAR(lowY, c.lastLow, 1e-3f);
        EXPECT_NEAR(highY, c.lastHigh, 1e-3f);
    }
    // 21 cells end 45 units beyond the level's edge at 52.5.
    EXPECT_NEAR(97.5f - 52.5f, 45.0f, 1e-6f);
}

TEST_F(GroundTest, EveryCallPicksTheSamePictures) {
    // The last tile's picture is the ninth pick of the stream seeded with 3456.
    SetDecorRandomState(kGroundDecorSeed);
    int pick = 0;
    for (int i = 0; i < 9; ++i) pick = DecorRandomInt(3);
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call);
        SetDecorRandomState(99);
        ground.Render(21);
        IDirect3DBaseTexture8* bound = nullptr;
        d3dDevice->GetTexture(0, &bound);
        EXPECT_EQ(bound, ground.dirt[pick]->texture);
        if (bound) bound->Release();
    }
}

}  // namespace
