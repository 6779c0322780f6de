/*
 * Checks a textured quad's four corners and texture coordinates against hand-worked tables, then
 * that setting it by texture name resets its origin and that it draws in one call.
 */
#include <gtest/gtest.h>

#include "core/assets/textured_quad.h"
#include "tests/assets/asset_fixtures.h"

namespace {

class TexturedQuadTest : public AssetTest {};

TEST_F(TexturedQuadTest, CornersAndUvs) {
    struct Case {
        float w, h;
        Vector2 origin, span;
        float pos[4][2];
        float uv[4][2];
    };
    // Corners run top left, bottom left, top right, bottom right, with u growing down the quad and
    // v growing to the right. In the second case u goes from 0.25 to 0.25 + 0.5 = 0.75, and v from
    // 0.5 to 0.75.
    const Case cases[] = {
        {5, 5, {0, 0}, {1, 1}, {{-2.5f, 2.5f}, {-2.5f, -2.5f}, {2.5f, 2.5f}, {2.5f, -2.5f}}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {2, 4, {0.25f, 0.5f}, {0.5f, 0.25f}, {{-1, 2}, {-1, -2}, {1, 2}, {1, -2}},
         {{0.25f, 0.5f}, {0.75f, 0.5f}, {0.25f, 0.75f}, {0.75f, 0.75f}}},
    };
    for (const Case& c : cases) {
        TexturedQuad q;
        ASSERT_TRUE(q.SetEx(nullptr, c.w, c.h, c.span.x, c.span.y));
        // SetEx takes only the span, so the origin is assigned separately, before the vertices are
        // built.
        q.uvOrigin = c.origin;
        q.BuildVertices();
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(q.vertices[i].position.x, c.pos[i][0]) << i;
            EXPECT_FLOAT_EQ(q.vertices[i].position.y, c.pos[i][1]) << i;
            EXPECT_FLOAT_EQ(q.vertices[i].position.z, 0.0f) << i;
            EXPECT_FLOAT_EQ(q.vertices[i].uv.x, c.uv[i][0]) << i;
            EXPECT_FLOAT_EQ(q.vertices[i].uv.y, c.uv[i][1]) << i;
            EXPECT_FLOAT_EQ(q.vertices[i].normal.z, -1.0f) << i;
        }
    }
}

TEST_F(TexturedQuadTest, SetLoadsTheTextureAndResetsTheOrigin) {
    MakeTexture("ground.tga");
    TexturedQuad q;
    // A non-zero origin beforehand, so that the zero expected below can only come from Set.
    q.uvOrigin = Vector2(0.5f, 0.5f);
    ASSERT_TRUE(q.Set("ground.tga", 5, 5));
    EXPECT_EQ(q.texture, textureCache.Find("ground.tga"));
    EXPECT_FLOAT_EQ(q.uvOrigin.x, 0.0f);
    EXPECT_FLOAT_EQ(q.uvSize.x, 1.0f);
    ResetD3D8Counters();
    q.Draw();
    EXPECT_EQ(d3d8Counters.drawCalls, 1);
    EXPECT_EQ(d3d8Counters.primitives, 2);
}

}  // namespace
