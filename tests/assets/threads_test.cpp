// Tick-side calls on a character and the particle rings, made on another thread under
// the simulation lock while the main thread draws under it too: the ThreadSanitizer run
// checks that nothing they share escapes the lock.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "core/assets/character.h"
#include "tests/assets/asset_fixtures.h"
#include "tests/assets/generated_character.h"

namespace {

class AssetThreadsTest : public AssetTest {};

TEST_F(AssetThreadsTest, TickCallsAndFramesUnderTheSimulationLock) {
    AddFile("t.skn", GeneratedCharacter::Tube(4, 6, 8).Image());
    AddFile("t.chr", ChrImage("t.skn", "t.tga"));
    MakeTexture("t.tga");
    AddFile("a.anm", GeneratedCharacter::Sway(4, 8, 40, 0.3f).Image());
    AddFile("b.anm", GeneratedCharacter::Sway(4, 4, 30, 0.5f).Image());
    Character c;
    ASSERT_TRUE(c.Load("t.chr"));
    c.height = 12.0f;
    Animation* a = animationLibrary.Load("a.anm");
    Animation* b = animationLibrary.Load("b.anm");
    c.animation = a;

    std::atomic<bool> stop{false};
    std::thread tick([&] {
        for (int n = 0; !stop.load(); ++n) {
            std::lock_guard<std::mutex> lock(SimulationLock());
            c.position += Vector3(0.01f, 0, 0);
            c.BlendTo(n % 2 ? a : b);
            c.FaceDirection(n % 8);
            c.AdvanceFadeTick(33.0f);
            SpawnParticle(c.position, n % 18);
            if (n % 5 == 0) SpawnEmitter(c.position, 1 + n % 3);
        }
    });
    for (int frame = 0; frame < 300; ++frame) {
        std::lock_guard<std::mutex> lock(SimulationLock());
        frameTimeMs = 16.0f;
        c.Update();
        c.Render();
        UpdateEffects();
        DrawEffectSprites();
    }
    stop = true;
    tick.join();
    EXPECT_FALSE(c.culled);
    c.Release();
}

}  // namespace
