// A pond of every shape with both lilies drawn through the OpenGL backend (under Xvfb) from
// the built Data, seen at the gameplay camera's slant: the beds show at the shore corners,
// the surface has no seams between tiles, and the depth pass keeps the colour while it
// writes the flat quads' depth (a floor drawn below the water afterwards stays hidden).
#include <gtest/gtest.h>

#include <vector>

#include "core/app/app.h"
#include "core/render/device.h"
#include "core/render/quads.h"
#include "tests/effects/map_level.h"
#include "tests/effects/view_probe.h"
#include "tests/support/built_data.h"
#include "tests/support/contact_sheet.h"
#include "tests/support/paths.h"
#include "tests/support/png.h"
#include "tests/support/read_back.h"
#include "world/level/level_grid.h"
#include "world/objects/water.h"

namespace {

using test_effects::kFrameHeight;
using test_effects::kFrameWidth;
using test_effects::MapLevel;
using test_effects::PixelAt;

constexpr uint32_t kBackdrop = 0xFF00FF;  // magenta: any gap in the water shows it

class WaterImage : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (data.Open("geomobjs.dat", D3D8Backend::OpenGL)) InitWater();
    }
    static void TearDownTestSuite() {
        ReleaseWater();
        data.Close();
    }
    void SetUp() override {
        if (!data.ready) GTEST_SKIP() << "no display or no Data folder at " << data.dataDir;
    }

    static Vector3 CellCentre(int x, int y) {
        return Vector3((float(x) + 0.5f) * kCellSize - levelHalfExtent, (float(y) + 0.5f) * kCellSize - levelHalfExtent, 0);
    }

    static LevelObject* ObjectAtCell(int x, int y) {
        const LevelCell& c = levelGrid[x][y];
        return (c.flags & CellHasObject) ? levelObjects[c.objectIndex] : nullptr;
    }

    static inline test_support::BuiltData data;
};

TEST_F(WaterImage, PondOfEveryShapeWithLilies) {
    // An L-shaped pond over cells 4..9 x 4..8 without its top-right 2 x 2: outer corners,
    // straight shores, one inner corner at (7, 6), open water inside, a flower and a leaf.
    MapLevel level(14);
    level.Put(4, 4, "wwww").Put(4, 5, "wwww").Put(4, 6, "wwwwww").Put(4, 7, "wQwwqw").Put(4, 8, "wwwwww");
    level.Load();
    waterVisibleCount = 0;
    for (int i = 0; i < levelObjectCount; ++i)
        if (WaterTile* w = dynamic_cast<WaterTile*>(levelObjects[i])) waterVisibleTiles[waterVisibleCount++] = w;
    ASSERT_EQ(waterVisibleCount, 26);
    int shapes[4] = {};
    for (int i = 0; i < waterVisibleCount; ++i) shapes[waterVisibleTiles[i]->shape]++;
    for (int s = 0; s < 4; ++s) EXPECT_GT(shapes[s], 0) << "shape " << s;

    const Vector3 centre = CellCentre(7, 6);
    // The gameplay camera: from +y, 48 degrees down.
    const float d = 55.0f;
    viewMatrix.LookAt(centre + Vector3(0, d * 0.6691306f, d * 0.7431448f), centre, Vector3(0, -0.7431448f, 0.6691306f));
    test_support::BeginPerspectiveFrame(Color(255, 0, 255, 255));
    test_support::SetSunAndMaterial(0.4f, false);
    frameTimeMs = 700.0f;
    AnimateWater();
    DrawWater();
    std::vector<uint32_t> before;
    {
        // The frame as the water left it, read without ending the scene.
        before = test_support::ReadBackBuffer(d3dDevice);
    }
    ClearDepth(1.0f);
    DrawWaterDepthPass();
    const std::vector<uint32_t> afterDepth = test_support::ReadBackBuffer(d3dDevice);
    // A floor 1 unit below the water plane, drawn after: hidden wherever the water is.
    SetRenderState(D3DRS_LIGHTING, FALSE);
    SetRenderState(D3DRS_ZENABLE, TRUE);
    Matrix identity;
    SetWorldTransform(&identity);
    BindTexture(nullptr);
    const float h = 40.0f;
    DrawColoredQuad(centre + Vector3(-h, -h, -1), centre + Vector3(h, -h, -1), centre + Vector3(h, h, -1),
                    centre + Vector3(-h, h, -1), Color(0, 255, 0, 255));
    EndScene();
    const std::vector<uint32_t> pixels = test_support::ReadBackBuffer(d3dDevice);
    ASSERT_EQ(pixels.size(), size_t(kFrameWidth) * kFrameHeight);
    test_support::WritePng(test_support::BuildDir(data.previousDir) + "/water_pond.png", kFrameWidth, kFrameHeight,
                           pixels);

    ASSERT_EQ(before.size(), afterDepth.size());
    int changed = 0;
    for (size_t i = 0; i < before.size(); ++i) changed += (before[i] & 0xFFFFFF) != (afterDepth[i] & 0xFFFFFF);
    EXPECT_EQ(changed, 0) << "the depth pass changed the colour of " << changed << " pixels";

    for (int i = 0; i < waterVisibleCount; ++i) {
        const WaterTile* t = waterVisibleTiles[i];
        SCOPED_TRACE(testing::Message() << "tile " << t->cellX << "," << t->cellY << " shape " << t->shape);
        // Every point of a tile is water (no backdrop, no floor), and so is the line it
        // shares with a water neighbour: no seam.
        std::vector<Vector3> probes;
        for (float u : {-2.2f, -1.2f, 0.0f, 1.2f, 2.2f})
            for (float v : {-2.2f, -1.2f, 0.0f, 1.2f, 2.2f}) probes.push_back(Vector3(u, v, 0));
        if (dynamic_cast<WaterTile*>(ObjectAtCell(t->cellX + 1, t->cellY))) probes.push_back(Vector3(2.5f, 0.7f, 0));
        if (dynamic_cast<WaterTile*>(ObjectAtCell(t->cellX, t->cellY + 1))) probes.push_back(Vector3(0.7f, 2.5f, 0));
        for (const Vector3& at : probes) {
            const uint32_t p = PixelAt(pixels, t->position + at);
            EXPECT_NE(p, kBackdrop) << at.x << "," << at.y;
            EXPECT_NE(p, 0x00FF00u) << at.x << "," << at.y;
        }
    }
    // Outside the pond the floor shows.
    EXPECT_EQ(PixelAt(pixels, CellCentre(11, 8) + Vector3(0, 0, -1)), 0x00FF00u);
    // The bed shows at an outer shore corner's dry corner and differs from open water.
    const uint32_t corner = PixelAt(pixels, CellCentre(4, 4) + Vector3(-2.2f, -2.2f, 0));
    const uint32_t open = PixelAt(pixels, CellCentre(6, 6));
    EXPECT_NE(corner, open);
}

}  // namespace
