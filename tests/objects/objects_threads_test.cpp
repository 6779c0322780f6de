// The tick thread opening a lock and breaking a barrel while the main thread runs their
// frames, both under the simulation lock (run under ThreadSanitizer too).
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "core/app/app.h"
#include "core/render/quads.h"
#include "tests/objects/objects_fixture.h"

namespace objects_test {
namespace {

// Runs two threads against the same objects: a tick thread advances and damages them, while this
// thread draws them, and each takes SimulationLock for a whole tick or frame, so neither sees the
// other's half-done work. The results are read after the join, when the lock is no longer needed.
TEST_F(ObjectsTest, TickOpensALockAndBreaksABarrelWhileFramesDrawThem) {
    LevelObject* lock = Place('z', 10, 5, 4, 1, 0, "zamok.cgo", 0x5803);
    LevelObject* barrel = Place(0xC1, 20, 20, 2, 2, 0, "tri.cgo", 0x1803, 10);
    LevelObject* grass = Place('G', 11, 6, 1, 1, 0, "tri.cgo", 0);
    BakeLevelShadows();
    std::atomic<bool> done{false};
    std::thread tick([&] {
        // If each tick adds 33 to activeTime, 97 ticks reach 3201 and the lock can open on the
        // next; 110 leaves a margin.
        for (int t = 0; t < 110; ++t) {
            {
                std::lock_guard<std::mutex> hold(SimulationLock());
                if (t == 0) lock->Activate();
                if (t % 3 == 0) lock->knocked = true;
                UpdateActiveObjects();
                barrel->Hit(1);
                tickFraction = 0.0f;
            }
            std::this_thread::yield();
        }
        done = true;
    });
    int frames = 0;
    // The minimum of ten keeps frames running even if the ticks finish first, so opened and broken
    // objects get drawn too.
    while (!done || frames < 10) {
        std::lock_guard<std::mutex> hold(SimulationLock());
        tickFraction = 0.5f;
        for (LevelObject* o : {lock, barrel, grass}) {
            o->Update();
            o->Render();
        }
        shadowPassActive = 1;
        for (LevelObject* o : {lock, barrel, grass}) o->Render();
        shadowPassActive = 0;
        FlushMeshInstances();
        effectSpriteCount = 0;
        ++frames;
    }
    tick.join();
    EXPECT_EQ(activeObjectCount, 0);
    EXPECT_TRUE(lock->activated);
    EXPECT_EQ(levelGrid[11][5].flags & kLockPassageFlags, 0);
    EXPECT_EQ(levelGrid[20][20].flags, 0);
    EXPECT_GT(frames, 0);
}

}  // namespace
}  // namespace objects_test
