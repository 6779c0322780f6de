// Frames allocate nothing: a loaded character's Update and Render, and a frame of the
// particle ring (update, queue, sort, draw), counted through the program's operator new.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "core/assets/character.h"
#include "tests/assets/asset_fixtures.h"
#include "tests/assets/generated_character.h"

namespace {
// Initialised at compile time, so allocations made by static constructors before main already find
// a valid counter.
std::atomic<long> allocations{0};
}  // namespace

// The replacements below pair malloc with free throughout, which GCC cannot see.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

// Replaces the allocator for the whole program, gtest included, so only differences between two
// readings mean anything.
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // operator new must return a non-null pointer even for size 0, where malloc may return null,
    // so at least one byte is requested.
    if (void* p = std::malloc(size > 0 ? size : 1)) return p;
    throw std::bad_alloc();
}
// Forwards to the single-object form, which counts an array once.
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

class FrameAllocationsTest : public AssetTest {};

TEST_F(FrameAllocationsTest, CharacterAndParticleFramesAllocateNothing) {
    AddFile("tube.skn", GeneratedCharacter::Tube(6, 8, 10).Image());
    AddFile("tube.chr", ChrImage("tube.skn", "tube.tga"));
    AddFile("sway.anm", GeneratedCharacter::Sway(6, 8, 40, 0.3f).Image());
    AddFile("still.anm", AnmFixture::Still(6, 2, 40).Image());
    MakeTexture("tube.tga");
    Character c;
    ASSERT_TRUE(c.Load("tube.chr"));
    c.height = 30.0f;
    c.animation = animationLibrary.Load("sway.anm");
    Animation* still = animationLibrary.Load("still.anm");
    ResetEffects();
    viewMatrix.SetIdentity();
    SetRandomState(3);
    for (int i = 0; i < kMaxParticles; ++i)
        SpawnParticle(Vector3(RandomSigned(30.0f), RandomSigned(30.0f), RandomFloat(10.0f)), i % 18);
    for (int i = 0; i < 40; ++i) SpawnEmitter(Vector3(RandomSigned(30.0f), RandomSigned(30.0f), 2.0f), 1 + i % 3);

    // Loading and spawning allocate freely, so the baseline is taken only after them; the fade's
    // target was loaded above for the same reason.
    const long before = allocations.load();
    for (int frame = 0; frame < 20; ++frame) {
        // Starting at frame 5 puts the fade's start, its course and, at 16 ms a frame, its end on
        // the 14th update inside the counted 20 frames.
        if (frame == 5) c.BlendTo(still);
        c.Update();
        c.Render();
        UpdateEffects();
        DrawEffectSprites();
    }
    EXPECT_EQ(allocations.load() - before, 0);
    c.Release();
}

}  // namespace
