/*
 * Drives the global particle ring, emitter ring and sprite queue one step at a time and checks
 * what each step leaves in them. The fixture empties them before each test, so a test's first
 * spawn lands in slot 0. Spawns take their values from one shared random stream: a test sets its
 * state, repeats the draws by hand in the expected order, rewinds, spawns, and compares the floats
 * exactly. Updates queue sprites and a draw empties the queue, so a test that reads queued sprites
 * by index has to draw between two updates. Time comes from the global frameTimeMs, which must be
 * set before an update.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/render/quads.h"
#include "tests/assets/asset_fixtures.h"

// Declared by hand, so the type must match the definition: the linker does not report a mismatch.
extern float levelHalfExtent;

namespace {

// Gives each test empty effect pools and an identity view, on top of what AssetTest sets up.
class ParticlesTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        // The pools and their next-slot indices are globals that outlive a test; without this,
        // slot 0 would not be the first slot filled.
        ResetEffects();
        viewMatrix.SetIdentity();
    }
    // One frame: advance, then draw and empty the queue.
    void Frame(float ms) {
        // The update takes no argument and reads the elapsed time from this global, so it has to
        // be stored first.
        frameTimeMs = ms;
        UpdateEffects();
        DrawEffectSprites();
    }
    // Game-stream draws between two states (each draw advances the stream by one step).
    static int DrawsBetween(int from, int to) {
        // Replays the stream from one state and counts steps until the other appears: equal states
        // give 0. As a side effect the stream is left at the state found.
        SetRandomState(from);
        for (int n = 0; n < 64; ++n) {
            if (GetRandomState() == to) return n;
            RandomFloat(1.0f);
        }
        // Not reached within 63 draws. No expected count is negative, so this always fails the
        // comparison.
        return -1;
    }
};

// Comparing generator states catches an extra or missing draw even when the particle's fields look
// right, for instance a value drawn and then thrown away. Type 4 must leave the stream untouched.
TEST_F(ParticlesTest, EachTypeDrawsItsOwnNumberOfRandomValues) {
    // vz, vy, vx, rotation, spin, size, sizeSpeed, r, g, b, colour rate, lift: where drawn.
    const int draws[18] = {7, 7, 7, 8, 0, 6, 6, 6, 7, 8, 8, 9, 7, 9, 6, 7, 9, 7};
    for (int type = 0; type <= 17; ++type) {
        SetRandomState(1234);
        SpawnParticle(Vector3(), type);
        // GetRandomState() is evaluated as an argument before DrawsBetween rewinds the stream, so
        // it still holds the state the spawn left.
        EXPECT_EQ(DrawsBetween(1234, GetRandomState()), draws[type]) << "type " << type;
    }
}

TEST_F(ParticlesTest, SparkDrawsInTheFixedOrder) {
    SetRandomState(777);
    // Declarators of one declaration are evaluated from left to right, so the draws happen in the
    // order written. Passing them as arguments of a single call would lose that, because argument
    // order is unspecified.
    const float vz = RandomFloat(0.02f), vy = RandomSigned(0.004f), vx = RandomSigned(0.004f);
    const float rotation = RandomSigned(100.0f), spin = RandomSigned(0.01f), size = 3.0f + RandomSigned(1.0f);
    const float sizeSpeed = -0.002f + RandomSigned(0.001f), da = -0.001f + RandomSigned(0.0003f);
    const float phase = RandomFloat(100.0f);
    // Rewinds so that the spawn receives the same nine values that were just drawn by hand.
    SetRandomState(777);
    SpawnParticle(Vector3(1, 2, 3), 11);
    const Particle& p = particles[0];
    EXPECT_EQ(p.velocity.z, vz);
    EXPECT_EQ(p.velocity.y, vy);
    EXPECT_EQ(p.velocity.x, vx);
    EXPECT_EQ(p.rotation, rotation);
    EXPECT_EQ(p.spin, spin);
    EXPECT_EQ(p.size, size);
    EXPECT_EQ(p.sizeSpeed, sizeSpeed);
    EXPECT_EQ(p.da, da);
    // Type 11 keeps the starting angle of its orbit in lift, instead of a vertical acceleration.
    EXPECT_EQ(p.lift, phase);
    EXPECT_EQ(p.life, 1000.0f);
    EXPECT_EQ(p.cell, 52);
    EXPECT_EQ(p.blend, 2);
    EXPECT_EQ(p.a, 1.0f);
}

TEST_F(ParticlesTest, EveryTypeDrawsInTheFixedOrder) {
    // The random fields of each type in the order the game stream hands them out:
    // vz, vy, vx, rotation, spin, size, sizeSpeed, r, g, b, colour rate, lift.
    // A swap of two draws of one spawn changes every replay that spawns it.
    enum Field { VZ, VY, VX, ROT, SPIN, SIZE, SS, R, G, B, RATE, LIFT };
    struct Drawn {
        Field field;
        char kind;  // 'S' base + RandomSigned, 'F' base + RandomFloat, 'M' base - RandomFloat
        float base, amount;
    };
    // One row per type, in draw order; fields that are not random are left out. The row of type 4
    // is empty because it draws nothing.
    const std::vector<Drawn> kRows[18] = {
        {{VY, 'S', 0, 0.003f}, {VX, 'S', 0, 0.003f}, {SIZE, 'F', 5, 1}, {R, 'F', 0, 1}, {G, 'F', 0, 1},
         {B, 'F', 0, 1}, {LIFT, 'S', 0.0007f, 0.0002f}},
        {{VY, 'S', 0, 0.002f}, {VX, 'S', 0, 0.002f}, {SIZE, 'F', 4, 2}, {R, 'F', 0, 1}, {G, 'F', 0, 1},
         {B, 'F', 0, 1}, {LIFT, 'S', 0.0015f, 0.0001f}},
        {{VY, 'S', 0, 0.002f}, {VX, 'S', 0, 0.002f}, {SIZE, 'F', 3, 0.6f}, {R, 'F', 0, 1}, {G, 'F', 0, 1},
         {B, 'F', 0, 1}, {LIFT, 'S', 0.0004f, 0.0001f}},
        {{VY, 'S', 0, 0.007f}, {VX, 'S', 0, 0.007f}, {ROT, 'S', -90, 20}, {SPIN, 'S', 0, 0.1f},
         {SIZE, 'F', 3, 0.6f}, {G, 'F', 0.2f, 0.5f}, {B, 'F', 0.2f, 0.5f}, {LIFT, 'S', -0.001f, 0.0005f}},
        {},
        {{VZ, 'S', 0.035f, 0.005f}, {VY, 'S', 0, 0.009f}, {VX, 'S', 0, 0.009f}, {SPIN, 'S', 0, 0.01f},
         {SIZE, 'F', 2.5f, 0.5f}, {LIFT, 'S', -0.002f, 0.001f}},
        {{VZ, 'S', 0.035f, 0.005f}, {VY, 'S', 0, 0.009f}, {VX, 'S', 0, 0.009f}, {SPIN, 'S', 0, 0.01f},
         {SIZE, 'F', 2.8f, 0.7f}, {LIFT, 'S', -0.002f, 0.001f}},
        {{VZ, 'S', 0.035f, 0.005f}, {VY, 'S', 0, 0.009f}, {VX, 'S', 0, 0.009f}, {SPIN, 'S', 0, 0.01f},
         {SIZE, 'F', 2.8f, 0.7f}, {LIFT, 'S', -0.002f, 0.001f}},
        {{VY, 'S', 0, 0.004f}, {VX, 'S', 0, 0.004f}, {SPIN, 'S', 0, 0.1f}, {SIZE, 'F', 4, 0.5f},
         {SS, 'F', 0.01f, 0.009f}, {RATE, 'S', -0.002f, 0.0007f}, {LIFT, 'S', 0.0005f, 0.0001f}},
        {{VY, 'S', 0, 0.01f}, {VX, 'S', 0, 0.01f}, {ROT, 'S', -90, 20}, {SPIN, 'S', 0, 0.1f}, {SIZE, 'F', 3, 1},
         {R, 'F', 0.5f, 0.3f}, {G, 'F', 0.5f, 0.3f}, {LIFT, 'S', -0.001f, 0.0005f}},
        {{VY, 'S', 0, 0.007f}, {VX, 'S', 0, 0.007f}, {ROT, 'S', -90, 20}, {SPIN, 'S', 0, 0.1f},
         {SIZE, 'F', 4, 0.8f}, {R, 'F', 0.5f, 0.3f}, {G, 'F', 0.5f, 0.3f}, {LIFT, 'S', -0.001f, 0.0005f}},
        {{VZ, 'F', 0, 0.02f}, {VY, 'S', 0, 0.004f}, {VX, 'S', 0, 0.004f}, {ROT, 'S', 0, 100}, {SPIN, 'S', 0, 0.01f},
         {SIZE, 'S', 3, 1}, {SS, 'S', -0.002f, 0.001f}, {RATE, 'S', -0.001f, 0.0003f}, {LIFT, 'F', 0, 100}},
        {{VY, 'S', 0, 0.004f}, {VX, 'S', 0, 0.004f}, {SPIN, 'S', 0, 100}, {SIZE, 'F', 2.7f, 0.5f},
         {R, 'F', 0.9f, 0.1f}, {G, 'F', 0.9f, 0.1f}, {LIFT, 'S', -0.001f, 0.0005f}},
        {{VZ, 'S', 0.006f, 0.01f}, {VY, 'S', 0, 0.012f}, {VX, 'S', 0, 0.012f}, {SPIN, 'S', 0, 100},
         {SIZE, 'F', 2.4f, 1.9f}, {SS, 'M', -0.006f, 0.003f}, {R, 'F', 0.9f, 0.1f}, {G, 'F', 0.9f, 0.1f},
         {LIFT, 'S', -0.0015f, 0.0006f}},
        {{VZ, 'S', 0.033f, 0.005f}, {VY, 'S', 0, 0.02f}, {VX, 'S', 0, 0.02f}, {SPIN, 'S', 0, 2},
         {SIZE, 'F', 1.5f, 0.5f}, {LIFT, 'S', -0.003f, 0.001f}},
        {{VY, 'S', 0, 0.009f}, {VX, 'S', 0, 0.009f}, {SIZE, 'F', 5, 1}, {R, 'F', 0, 1}, {G, 'F', 0, 1},
         {B, 'F', 0, 1}, {LIFT, 'S', -0.0004f, 0.0002f}},
        {{VY, 'S', 0, 0.007f}, {VX, 'S', 0, 0.007f}, {ROT, 'S', -90, 20}, {SPIN, 'S', 0, 0.1f}, {SIZE, 'F', 6, 2},
         {R, 'F', 0.8f, 0.2f}, {G, 'F', 0.5f, 0.3f}, {B, 'F', 0.5f, 0.3f}, {LIFT, 'S', -0.001f, 0.0005f}},
        {{VY, 'S', 0, 0.01f}, {VX, 'S', 0, 0.01f}, {SIZE, 'F', 4, 1}, {R, 'F', 0, 1}, {G, 'F', 0, 1},
         {B, 'F', 0, 1}, {LIFT, 'S', -0.0002f, 0.0002f}},
    };
    for (int type = 0; type <= 17; ++type) {
        // A different seed for each type, used for both the hand-made draws and the spawn.
        SetRandomState(4321 + type);
        std::vector<float> expected;
        for (const Drawn& d : kRows[type]) {
            const float r = d.kind == 'S' ? RandomSigned(d.amount) : RandomFloat(d.amount);
            // For 'M' the draw is subtracted: a size speed with base -0.006 and a draw of 0.001
            // becomes -0.007. The arithmetic has to mirror the spawn's, because the comparison
            // below is exact.
            expected.push_back(d.kind == 'M' ? d.base - r : d.base + r);
        }
        SetRandomState(4321 + type);
        SpawnParticle(Vector3(), type);
        // The slot just filled is the one before nextParticle. Adding kMaxParticles first keeps
        // the index from going negative when nextParticle has wrapped to 0.
        const Particle& p = particles[(nextParticle + kMaxParticles - 1) % kMaxParticles];
        for (size_t n = 0; n < expected.size(); ++n) {
            const Field f = kRows[type][n].field;
            // Type 8 stores its one drawn rate in several colour channels, so it is read from dr;
            // the other types that draw a rate have it in da.
            const float got[] = {p.velocity.z, p.velocity.y, p.velocity.x, p.rotation, p.spin, p.size,
                                 p.sizeSpeed, p.r, p.g, p.b, type == 8 ? p.dr : p.da, p.lift};
            EXPECT_EQ(got[f], expected[n]) << "type " << type << ", draw " << n;
        }
    }
}

TEST_F(ParticlesTest, SmokeSharesOneRateAndKeepsItsRotation) {
    // Marks slot 0 before the spawn reuses it. Type 8 does not write the rotation, so the mark
    // must survive.
    particles[0].rotation = 33.0f;
    SpawnParticle(Vector3(), 8);
    const Particle& p = particles[0];
    EXPECT_EQ(p.rotation, 33.0f);  // kept from the slot's last particle
    EXPECT_EQ(p.dr, p.da);
    EXPECT_EQ(p.dg, p.da);
    EXPECT_FLOAT_EQ(p.a, 0.85f);
    EXPECT_LT(p.da, 0.0f);
}

TEST_F(ParticlesTest, RingOverwritesTheOldestSlot) {
    // Exactly one full turn of the ring: the index returns to 0 while slot 0 still holds a living
    // particle, which the next spawn replaces without looking for a dead one.
    for (int i = 0; i < kMaxParticles; ++i) SpawnParticle(Vector3(float(i), 0, 0), 4);
    EXPECT_EQ(nextParticle, 0);
    EXPECT_GT(particles[0].life, 0.0f);
    SpawnParticle(Vector3(-5, 0, 0), 5);
    EXPECT_EQ(particles[0].type, 5);
    EXPECT_FLOAT_EQ(particles[0].position.x, -5.0f);
    EXPECT_EQ(nextParticle, 1);
    // A type past the table only resets the colour and type, and still takes the slot.
    particles[1].life = 77.0f;
    SpawnParticle(Vector3(), 18);
    EXPECT_EQ(particles[1].type, 18);
    EXPECT_EQ(particles[1].life, 77.0f);
    EXPECT_EQ(nextParticle, 2);
}

// The size shrinks by 0.015 per ms from 14. After 933 steps of 1 ms about 0.005 is left, and step
// 934 takes it past zero and ends the life; the tolerance of 1 allows for rounding.
TEST_F(ParticlesTest, GlowDiesBySizeLongBeforeItsLife) {
    SpawnParticle(Vector3(0, 0, 5), 4);
    int frames = 0;
    // The frame cap ends the loop if the particle never dies, so the test fails instead of
    // hanging.
    while (particles[0].life > 0.0f && frames < 30000) {
        Frame(1.0f);
        ++frames;
    }
    EXPECT_NEAR(frames, 934, 1);  // 14 / 0.015 ms
}

TEST_F(ParticlesTest, FallingParticleBouncesWithEightyPercent) {
    // Starts just above the floor so that one 16 ms step carries it below z = 0.
    SpawnParticle(Vector3(0, 0, 0.01f), 1);
    Particle& p = particles[0];
    // Copied before the frame, because p refers to the live slot and the update overwrites its
    // velocity.
    const float vz = p.velocity.z, lift = p.lift;
    Frame(16.0f);
    EXPECT_EQ(p.position.z, 0.0f);
    // The bounce comes first and the lift is added afterwards, unscaled by 0.8. With a lift of
    // 0.0015 the added part is 16 x 0.0015 x 0.05 = 0.0012.
    EXPECT_FLOAT_EQ(p.velocity.z, -0.8f * vz + 16.0f * lift * 0.05f);
}

TEST_F(ParticlesTest, SparkOrbitsOnAGrowingCircleAndStopsWithItsAlpha) {
    SpawnParticle(Vector3(0, 50, 0), 11);
    Particle& p = particles[0];
    // With velocity, spin and growth at zero, only the orbit can move the sprite and its size
    // stays fixed.
    p.velocity = Vector3();
    p.spin = 0.0f;
    p.sizeSpeed = 0.0f;
    const float phase = p.lift;
    frameTimeMs = 100.0f;
    UpdateParticles();  // life 1000: radius 0
    // One spark queues two sprites: itself, then a second one three times as large using cell 54.
    ASSERT_EQ(effectSpriteCount, 2);
    EXPECT_FLOAT_EQ(effectSprites[0].position.x, 0.0f);
    EXPECT_EQ(effectSprites[1].cell, 54);
    EXPECT_FLOAT_EQ(effectSprites[1].size, p.size * 3.0f);
    // Empties the queue so that the next update's sprites land at indices 0 and 1 again.
    DrawEffectSprites();
    UpdateParticles();  // life 900
    // The update places the sprite with the life it had on entry, here 900, so 100 ms have passed.
    // With a phase of 70 the radius is 100 / 70 x 70 / 100 = 1 and the angle 4.5 + 70 = 74.5
    // radians. The phase therefore sets both the starting angle and how fast the circle grows.
    const float radius = 100.0f / 70.0f * phase / 100.0f;
    const float angle = 900.0f / 200.0f + phase;
    EXPECT_NEAR(effectSprites[0].position.x, std::sin(angle) * radius, 1e-3);
    EXPECT_NEAR(effectSprites[0].position.y - 50.0f, std::cos(angle) * radius, 1e-3);
    DrawEffectSprites();
    // 100 ms at -0.001 takes 0.1 from an alpha of 0.05, so it falls below zero and must end the
    // life although hundreds of milliseconds remain.
    p.a = 0.05f;
    p.da = -0.001f;
    UpdateParticles();
    EXPECT_EQ(p.life, 0.0f);
    DrawEffectSprites();
}

TEST_F(ParticlesTest, SpiralEmitterSpawnsPairsOfSparks) {
    SpawnEmitter(Vector3(0, 20, 0), 1);
    EXPECT_EQ(emitters[0].period, 50.0f);
    // Runs 1000 ms, past the emitter's 800 ms, to show that it stops. Only emitters are updated,
    // so the sparks stay as spawned.
    for (int i = 0; i < 100; ++i) {
        frameTimeMs = 10.0f;
        UpdateEmitters();
    }
    // Every 50 ms while the 800 ms last: the first after 60 ms, the last after 760 ms.
    EXPECT_EQ(nextParticle, 30);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(particles[i].type, 11) << i;
    EXPECT_LE(emitters[0].life, 0.0f);
}

TEST_F(ParticlesTest, DebrisEmitterFliesAndTrailsSmoke) {
    // Drawn in this order: vz, vy, vx, rotation, spin, size, life, lift.
    SetRandomState(99);
    const float vz0 = 0.06f + RandomSigned(0.01f), vy0 = RandomSigned(0.02f), vx0 = RandomSigned(0.025f);
    const float rotation = RandomSigned(180.0f), spin = RandomSigned(1.0f), size = 2.0f + RandomFloat(0.5f);
    const float life = 1000.0f + RandomSigned(500.0f), lift = -0.004f + RandomSigned(0.001f);
    SetRandomState(99);
    SpawnEmitter(Vector3(0, 20, 10), 2);
    // Leaves the stream at the state after the spawn; nothing below depends on it until it is set
    // again.
    EXPECT_EQ(DrawsBetween(99, GetRandomState()), 8);
    Emitter& e = emitters[0];
    const float got[] = {e.velocity.z, e.velocity.y, e.velocity.x, e.rotation, e.spin, e.size, e.life, e.lift};
    const float want[] = {vz0, vy0, vx0, rotation, spin, size, life, lift};
    for (int n = 0; n < 8; ++n) EXPECT_EQ(got[n], want[n]) << "draw " << n;
    EXPECT_EQ(e.period, 30.0f);
    const float vz = e.velocity.z;
    frameTimeMs = 10.0f;
    UpdateEmitters();
    EXPECT_FLOAT_EQ(e.velocity.z, vz + e.lift);  // once per update, not scaled
    // Together with the update above this makes 30 ms, which brings the 30 ms timer to exactly 0.
    // Emission needs a negative timer, so the smoke appears only with the fourth update.
    UpdateEmitters();
    UpdateEmitters();
    EXPECT_EQ(nextParticle, 0);  // timer at 0, not below
    UpdateEmitters();
    EXPECT_EQ(nextParticle, 1);
    EXPECT_EQ(particles[0].type, 1);
    SetRandomState(99);
    SpawnEmitter(Vector3(), 3);
    // Type 3 is a smaller piece: type 2 starts from a base size of 2.
    EXPECT_LT(emitters[1].size, 1.5f);
}

TEST_F(ParticlesTest, QueueKeepsDepthOrderWithTiesByDirection) {
    // The near face measures y; cells name the sprites.
    const float depths[] = {5, 1, 9, 5, 3, 5};
    // Each insertion starts walking at the sprite queued last. The list, farthest first, grows as
    // 0; 0 1; 2 0 1; 2 0 3 1; 2 0 3 4 1; 2 5 0 3 4 1. Cell 3 walks nearer from depth 9, cell 5
    // walks farther from depth 3, which is why the equal depths end up on different sides.
    for (int i = 0; i < 6; ++i) QueueEffectSprite(Vector3(0, depths[i], 0), 0, 1, Color(255, 255, 255, 255), 0, i);
    std::vector<int> order;
    for (EffectSprite* s = farthestEffectSprite; s != nullptr; s = s->nearer) order.push_back(s->cell);
    // The later 5 found by walking nearer goes after its equals; the last, found by
    // walking farther, before them.
    EXPECT_EQ(order, (std::vector<int>{2, 5, 0, 3, 4, 1}));
    // Zeroed here so that the count covers this draw alone: one call per sprite.
    ResetD3D8Counters();
    DrawEffectSprites();
    EXPECT_EQ(d3d8Counters.drawCalls, 6);
    EXPECT_EQ(effectSpriteCount, 0);
    EXPECT_EQ(farthestEffectSprite, nullptr);
}

TEST_F(ParticlesTest, QueueDropsUnseenSpritesAndStopsAt4095) {
    viewFrustum.planes[1][0] = 1.0f;  // x >= 0 only
    viewFrustum.planes[1][3] = 0.0f;
    // Radius 2 around x = -3 ends at -1, wholly outside, so no slot is used.
    QueueEffectSprite(Vector3(-3, 1, 0), 0, 2, Color(0, 0, 0, 0), 0, 0);
    EXPECT_EQ(effectSpriteCount, 0);
    QueueEffectSprite(Vector3(-1, 1, 0), 0, 2, Color(0, 0, 0, 0), 0, 0);  // the sphere reaches in
    EXPECT_EQ(effectSpriteCount, 1);
    // More requests than there are slots; the cycling depths also force insertions in the middle
    // of the list.
    for (int i = 0; i < 5000; ++i) QueueEffectSprite(Vector3(1, float(i % 7), 0), 0, 1, Color(0, 0, 0, 0), 0, 0);
    EXPECT_EQ(effectSpriteCount, kMaxEffectSprites);
    // Walks the links as well as checking the count, because a refused sprite must not have been
    // linked in either.
    int linked = 0;
    for (EffectSprite* s = farthestEffectSprite; s != nullptr; s = s->nearer) ++linked;
    EXPECT_EQ(linked, kMaxEffectSprites);
    DrawEffectSprites();
}

TEST_F(ParticlesTest, DrawSetsBlendsAndRestoresState) {
    struct Case {
        int blend;
        bool shadow;
        DWORD src, dest;
    };
    const Case cases[] = {
        {0, false, D3DBLEND_SRCCOLOR, D3DBLEND_ONE},    {1, false, D3DBLEND_ZERO, D3DBLEND_INVSRCALPHA},
        {2, false, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA}, {3, false, D3DBLEND_SRCCOLOR, D3DBLEND_ONE},
        {2, true, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA},
    };
    for (const Case& c : cases) {
        shadowPassActive = c.shadow;
        QueueEffectSprite(Vector3(0, 1, 0), 0, 1, Color(255, 0, 0, 255), c.blend, 3);
        DrawEffectSprites();
        // The starting values differ from every expected result, so a query that wrote nothing
        // would fail the checks.
        DWORD src = 0, dest = 0, blend = 1, zwrite = 0, lighting = 0;
        d3dDevice->GetRenderState(D3DRS_SRCBLEND, &src);
        d3dDevice->GetRenderState(D3DRS_DESTBLEND, &dest);
        d3dDevice->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
        d3dDevice->GetRenderState(D3DRS_ZWRITEENABLE, &zwrite);
        d3dDevice->GetRenderState(D3DRS_LIGHTING, &lighting);
        EXPECT_EQ(src, c.src) << c.blend << c.shadow;
        EXPECT_EQ(dest, c.dest) << c.blend << c.shadow;
        // The blend factors stay as the draw set them, but blending, depth writes and lighting
        // must be back to their normal state for whatever draws next.
        EXPECT_EQ(blend, DWORD(FALSE));
        EXPECT_EQ(zwrite, DWORD(TRUE));
        EXPECT_EQ(lighting, DWORD(TRUE));
    }
    // A global flag: left set, it would change the blending in later tests.
    shadowPassActive = 0;
}

TEST_F(ParticlesTest, AtlasCells) {
    struct Case {
        int cell;
        float u, v, span;
    };
    // The atlas is 8 by 8 cells of 0.125, each corner inset by 0.001: cell 9 is row 1, column 1,
    // so 0.125 + 0.001 = 0.126. Cells 56 and 50 span a 2 by 2 block. 50 starts at its own row 6,
    // column 2, but 56, which would be row 7, starts one row higher at v = 0.751.
    const Case cases[] = {
        {0, 0.001f, 0.001f, 0.124f},  {9, 0.126f, 0.126f, 0.124f},  {63, 0.876f, 0.876f, 0.124f},
        {56, 0.001f, 0.751f, 0.249f}, {50, 0.251f, 0.751f, 0.249f},
    };
    for (const Case& c : cases) {
        Vector2 corner;
        float span;
        EffectCellUv(c.cell, &corner, &span);
        EXPECT_FLOAT_EQ(corner.x, c.u) << c.cell;
        EXPECT_FLOAT_EQ(corner.y, c.v) << c.cell;
        EXPECT_FLOAT_EQ(span, c.span) << c.cell;
    }
}

TEST_F(ParticlesTest, SpriteAtMinus90ShowsItsCellUpright) {
    // Identity view: right +x, up +y. Size 2, rotation -90: corner (-1, 1) gets the
    // cell's first texel, (1, 1) the end of its first row.
    DrawEffectSprite(Vector3(), -90.0f, 2.0f, Color(255, 255, 255, 255), 0);
    bool topLeft = false, topRight = false;
    // Searches by position, with a tolerance for the rotation's rounding, so the order of the four
    // vertices does not matter. A corner that is never found leaves its flag false.
    for (int i = 0; i < 4; ++i) {
        const ColorTexVertex& v = colorQuadVertices[i];
        if (std::fabs(v.position.x + 1) < 1e-5 && std::fabs(v.position.y - 1) < 1e-5)
            topLeft = std::fabs(v.uv.x - 0.001f) < 1e-6 && std::fabs(v.uv.y - 0.001f) < 1e-6;
        if (std::fabs(v.position.x - 1) < 1e-5 && std::fabs(v.position.y - 1) < 1e-5)
            topRight = std::fabs(v.uv.x - 0.125f) < 1e-6 && std::fabs(v.uv.y - 0.001f) < 1e-6;
    }
    EXPECT_TRUE(topLeft);
    EXPECT_TRUE(topRight);
}

TEST_F(ParticlesTest, CellSpawnsUseTheCellCentreAndResetKillsAll) {
    SpawnParticleAtCell(2, 3, 4);
    // Cells are 5 units wide in x and y: (2 + 0.5) x 5 = 12.5 and (3 + 0.5) x 5 = 17.5, then
    // shifted by half the level's extent.
    EXPECT_FLOAT_EQ(particles[0].position.x, 12.5f - levelHalfExtent);
    EXPECT_FLOAT_EQ(particles[0].position.y, 17.5f - levelHalfExtent);
    EXPECT_FLOAT_EQ(particles[0].position.z, 6.0f);
    SpawnEmitterAtCell(0, 0, 1);
    QueueEffectSprite(Vector3(0, 1, 0), 0, 1, Color(0, 0, 0, 0), 0, 0);
    ResetEffects();
    EXPECT_EQ(nextParticle, 0);
    EXPECT_EQ(nextEmitter, 0);
    EXPECT_EQ(effectSpriteCount, 0);
    EXPECT_EQ(particles[0].life, 0.0f);
    EXPECT_EQ(emitters[0].life, 0.0f);
    // After a reset the last-sprite pointer refers to the first slot and is not null.
    EXPECT_EQ(lastEffectSprite, &effectSprites[0]);
}

}  // namespace
