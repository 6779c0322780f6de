// The sprite queue's depth list against the plain neighbour-by-neighbour insertion, on
// random scenes: scattered sprites, bursts, many equal depths, infinite and NaN depths,
// a full queue, and several frames in a row.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tests/assets/asset_fixtures.h"
#include "tests/assets/plain_reference.h"

namespace {

class SpriteOrderTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        ResetEffects();
        viewMatrix.SetIdentity();
    }

    // The queued sprites' storage slots from the farthest to the nearest, checked against
    // the farther links walked back.
    static std::vector<int> QueuedOrder() {
        std::vector<int> order;
        for (const EffectSprite* s = farthestEffectSprite; s != nullptr && int(order.size()) <= effectSpriteCount;
             s = s->nearer)
            order.push_back(int(s - effectSprites));
        for (size_t k = 0; k < order.size(); ++k) {
            const EffectSprite* farther = effectSprites[order[k]].farther;
            EXPECT_EQ(farther, k == 0 ? nullptr : &effectSprites[order[k - 1]]) << "farther link of " << order[k];
        }
        return order;
    }

    // Queues the calls into the game's queue and into the plain one, and compares the
    // sprites each holds and the order each draws them in.
    void QueueBoth(const std::vector<EffectSprite>& calls) {
        plainQueue.Clear();
        for (const EffectSprite& c : calls) {
            QueueEffectSprite(c.position, c.rotation, c.size, c.colour, c.blend, c.cell);
            plainQueue.Queue(c.position, c.rotation, c.size, c.colour, c.blend, c.cell);
        }
        ASSERT_EQ(effectSpriteCount, plainQueue.count);
        for (int i = 0; i < effectSpriteCount; ++i) {
            const float a = effectSprites[i].depth, b = plainQueue.sprites[size_t(i)].depth;
            ASSERT_TRUE(std::memcmp(&a, &b, sizeof a) == 0) << "depth of " << i;
        }
        EXPECT_EQ(QueuedOrder(), plainQueue.Order());
        EXPECT_EQ(lastEffectSprite, &effectSprites[effectSpriteCount - 1]);
    }

    plain::SpriteQueue plainQueue;
};

// A random scene: n sprites around `bursts` centres (0: each its own point), their y (the
// depth) rounded to `step` when step is not 0 so that many depths are equal.
struct Scene {
    const char* name;
    int sprites;
    int bursts;
    float spread;
    float step;
};

std::vector<EffectSprite> SceneCalls(const Scene& scene, int seed) {
    std::vector<EffectSprite> calls;
    const auto queue = [&](const Vector3& p, float size, int blend, int cell) {
        EffectSprite s{};
        s.position = p;
        s.size = size;
        s.colour = Color(255, 255, 255, 255);
        s.blend = blend;
        s.cell = cell;
        calls.push_back(s);
    };
    SetRandomState(seed);
    Vector3 centre;
    for (int i = 0; i < scene.sprites; ++i) {
        if (scene.bursts == 0 || i % (scene.sprites / scene.bursts + 1) == 0)
            centre = Vector3(RandomSigned(400.0f), RandomSigned(400.0f), RandomFloat(50.0f));
        const float dx = RandomSigned(scene.spread), dy = RandomSigned(scene.spread), dz = RandomSigned(scene.spread);
        Vector3 p = centre + Vector3(dx, dy, dz);
        if (scene.step > 0.0f) p.y = std::floor(p.y / scene.step) * scene.step;
        const float size = 0.5f + RandomFloat(3.0f);
        queue(p, size, i % 4, i % 64);
        // A particle's glow just in front of it, as type 11 and 14 queue them.
        if (i % 5 == 0) queue(p - Vector3(0, 0.01f, 0), size * 3, 0, 54);
    }
    return calls;
}

TEST_F(SpriteOrderTest, RandomScenesQueueInThePlainInsertionOrder) {
    const Scene scenes[] = {
        {"scattered", 3000, 0, 0.0f, 0.0f},
        {"bursts of 64", 2048, 32, 2.0f, 0.0f},
        {"few depths", 2500, 0, 0.0f, 50.0f},
        {"bursts on few depths", 2500, 40, 3.0f, 1.0f},
        {"small", 7, 0, 0.0f, 200.0f},
        {"more than the queue holds", 5000, 0, 0.0f, 0.0f},
    };
    for (const Scene& scene : scenes)
        for (int seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(std::string(scene.name) + ", seed " + std::to_string(seed));
            QueueBoth(SceneCalls(scene, seed * 77));
            ASSERT_GT(effectSpriteCount, 0);
            const int queued = effectSpriteCount;
            ResetD3D8Counters();
            DrawEffectSprites();
            EXPECT_EQ(d3d8Counters.drawCalls, queued);
        }
}

// Long runs placed by short walks (each sprite a little nearer than the last), then
// scattered sprites whose places lie inside those runs.
TEST_F(SpriteOrderTest, RunsThenScatteredSpritesQueueInThePlainInsertionOrder) {
    for (int seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(seed);
        SetRandomState(seed);
        std::vector<EffectSprite> calls;
        for (int i = 0; i < 3000; ++i) {
            EffectSprite s{};
            const float run = float(i / 500) * 100.0f - 300.0f;
            s.position = i < 2000 ? Vector3(0, run - float(i % 500) * 0.1f, 0) : Vector3(0, RandomSigned(320.0f), 0);
            s.size = 1.0f;
            calls.push_back(s);
        }
        QueueBoth(calls);
        DrawEffectSprites();
    }
}

// Depths that are infinite, signed zeros, and (from one sprite on) NaN, which leaves the
// list out of order: the queue still places every sprite where the plain walk does. (The
// near face itself refuses depths below minus the size, so none is minus infinity.)
TEST_F(SpriteOrderTest, InfiniteZeroAndNanDepthsQueueInThePlainInsertionOrder) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (bool withNan : {false, true}) {
        SCOPED_TRACE(withNan ? "with NaN" : "without NaN");
        // The near face measures y exactly, so a sprite at y = -0 has depth -0.
        viewFrustum.planes[5][1] = 1.0f;
        viewFrustum.planes[5][3] = -0.0f;
        SetRandomState(9);
        std::vector<EffectSprite> calls;
        for (int i = 0; i < 1500; ++i) {
            float y = std::floor(RandomFloat(20.0f));
            const int kind = RandomInt(16);
            if (kind == 0) y = inf;
            if (kind == 1) y = -0.0f;
            if (kind == 2) y = 0.0f;
            if (withNan && i >= 700 && kind == 3) y = nan;
            EffectSprite s{};
            s.position = Vector3(-1.0f, y, -1.0f);
            s.size = 1.0f;
            calls.push_back(s);
        }
        QueueBoth(calls);
        EXPECT_EQ(effectSpriteCount, 1500);
        DrawEffectSprites();
    }
}

// Frames in a row, some emptied by drawing and some by a reset or a count set back to 0:
// each starts its own list.
TEST_F(SpriteOrderTest, EachFrameStartsItsOwnList) {
    for (int frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE(frame);
        QueueBoth(SceneCalls({"frame", 400 + 300 * frame, frame % 3 == 0 ? 0 : 10, 1.0f, frame % 2 ? 2.0f : 0.0f},
                             frame + 1));
        if (frame % 3 == 0)
            DrawEffectSprites();
        else if (frame % 3 == 1)
            ResetEffects();
        else
            effectSpriteCount = 0;
    }
}

}  // namespace
