// Replays: a level of steady and blinking lasers, a mirror pushed into a beam, a box
// breaking and a monster in a beam runs 400 scripted ticks with no frames and with three
// frames a tick (bolts built and drawn, batteries spun, water animated and drawn); the
// simulation hash, chained with every laser's tick state and the beam requests, agrees tick
// by tick. And the same under two threads: ticks on their own thread while frames draw.
#include <atomic>
#include <thread>
#include <vector>

#include "core/app/app.h"
#include "core/render/frustum.h"
#include "tests/lasers/laser_fixture.h"
#include "world/gameplay/state_hash.h"

namespace {

using test_effects::MapLevel;
using namespace test_lasers;

constexpr int kReplayTicks = 400;

MapLevel ReplayMap() {
    MapLevel level(32);
    level.Put(2, 4, "L>").Put(2, 5, "+").Put(20, 4, Mirror(true));      // steady, through a mirror
    level.Put(2, 10, "L>").Put(2, 11, "+2").Put(14, 10, "##").Put(14, 11, "##");  // blinking, a box
    level.Put(2, 16, "L>").Put(2, 17, "+").Put(14, 18, Mirror(false));  // a mirror to push in
    level.Put(2, 22, "L>").Put(2, 23, "+");                             // a monster in the beam
    level.Put(24, 26, "ww").Put(24, 27, "wQ");
    return level;
}

class LaserReplayTest : public LaserTest {
protected:
    // The scripted tick: the mirror below the third beam is pushed up a cell (2.5 units a tick)
    // at ticks 100-103, its marks following as the pusher moves them; then the active objects.
    void ScriptedTick(int t) {
        PushRandomState();
        SetRandomState(gameRandomState);
        LevelObject* mirror = pushed;
        if (t >= 100 && t <= 103) {
            if (t == 100) mirror->StartPush(Vector3(0, -2.5f, 0));
            if (t < 103)
                mirror->AdvancePush();
            else
                mirror->FinishPush();
            MoveMirrorMarks(mirror, 16, 19);
        }
        UpdateActiveObjects();
        gameRandomState = GetRandomState();
        PopRandomState();
    }

    // A frame's work on everything the lasers and water draw from.
    static void Frame(float fraction) {
        frameTimeMs = 11.0f;
        tickFraction = fraction;
        BuildBeamBolts();
        for (int i = 0; i < levelObjectCount; ++i) {
            levelObjects[i]->Update();
            levelObjects[i]->Render();
        }
        MakeMonsterBolt(Vector3(0, 0, 0), Vector3(30, 0, 0));
        AnimateWater();
        DrawWater();
        DrawWaterDepthPass();
        DrawLightningBolts();
        RandomInt(1000);  // the frame's own use of the game stream
    }

    uint64_t Hash(uint64_t previous) const {
        uint64_t h = HashSimulationState(previous);
        auto mix = [&h](const void* p, size_t n) {
            for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<const unsigned char*>(p)[i]) * 0x100000001b3ull;
        };
        for (int i = 0; i < levelObjectCount; ++i) {
            const LaserObject* l = dynamic_cast<const LaserObject*>(levelObjects[i]);
            if (l == nullptr) continue;
            const float f[6] = {l->powerTime, l->blinkClock, l->mirrorSparkTimer,
                                l->endSparkTimer, l->startSparkTimer, l->activeTime};
            mix(f, sizeof f);
            mix(&l->beamCellCount, sizeof l->beamCellCount);
        }
        mix(&beamRequestCount, sizeof beamRequestCount);
        for (int i = 0; i < beamRequestCount; ++i) {
            const float f[6] = {beamRequests[i].from.x, beamRequests[i].from.y, beamRequests[i].from.z,
                                beamRequests[i].to.x,   beamRequests[i].to.y,   beamRequests[i].to.z};
            mix(f, sizeof f);
            mix(&beamRequests[i].colour.value, 4);
        }
        mix(&gameRandomState, sizeof gameRandomState);
        mix(&monster.health, sizeof monster.health);
        return h;
    }

    std::vector<uint64_t> Run(int framesPerTick) {
        MapLevel level = ReplayMap();
        level.Load();
        InitFrameView();
        PlaceMonster(16, 23);
        pushed = ObjectAt(14, 18);
        gameRandomState = 0;
        SetRandomState(999);  // the frames' stream starts anywhere
        std::vector<uint64_t> hashes;
        uint64_t h = kStateHashSeed;
        for (int t = 0; t < kReplayTicks; ++t) {
            ScriptedTick(t);
            h = Hash(h);
            hashes.push_back(h);
            for (int f = 0; f < framesPerTick; ++f) Frame(float(f) / float(framesPerTick));
        }
        // The script did what it says: the box broke, the mirror landed in the beam.
        EXPECT_EQ(ObjectAt(14, 10)->hits, 11);
        EXPECT_EQ(pushed->cellY, 16);
        EXPECT_LT(monster.health, 100.0f);
        return hashes;
    }

    // Water tiles in view and a frustum that sees every beam.
    static void InitFrameView() {
        InitWater();
        waterVisibleCount = 0;
        for (int i = 0; i < levelObjectCount; ++i)
            if (WaterTile* w = dynamic_cast<WaterTile*>(levelObjects[i])) waterVisibleTiles[waterVisibleCount++] = w;
        for (auto& plane : viewFrustum.planes) {
            plane[0] = plane[1] = plane[2] = 0;
            plane[3] = 1;
        }
    }

    void TearDown() override {
        waterVisibleCount = 0;
        ReleaseWater();
        viewFrustum = Frustum();
        LaserTest::TearDown();
    }

    LevelObject* pushed = nullptr;
};

TEST_F(LaserReplayTest, HashesAgreeTickByTickWithAndWithoutFrames) {
    const std::vector<uint64_t> headless = Run(0);
    const std::vector<uint64_t> drawn = Run(3);
    ASSERT_EQ(headless.size(), drawn.size());
    for (size_t t = 0; t < headless.size(); ++t)
        ASSERT_EQ(headless[t], drawn[t]) << "first differing tick " << t;
}

TEST_F(LaserReplayTest, TicksOnTheirOwnThreadWhileFramesDraw) {
    MapLevel level = ReplayMap();
    level.Load();
    InitFrameView();
    PlaceMonster(16, 23);
    pushed = ObjectAt(14, 18);
    std::atomic<bool> done{false};
    std::thread ticks([&] {
        for (int t = 0; t < 150; ++t) {
            auto lock = LockSimulationForTick();
            ScriptedTick(t);
        }
        done = true;
    });
    int frames = 0;
    while (!done) {
        auto lock = LockSimulationForFrame();
        Frame(0.5f);
        ++frames;
    }
    ticks.join();
    EXPECT_GT(frames, 0);
    EXPECT_EQ(pushed->cellY, 16);
}

}  // namespace
