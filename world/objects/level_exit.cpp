// The exit's effects. Frame code: the draws come from the game stream outside the tick,
// which the tick keeps apart from its own sequence.
#include "world/objects/level_exit.h"

#include "core/app/app.h"
#include "core/assets/particles.h"
#include "core/math/random.h"
#include "world/creatures/creature.h"
#include "world/effects/lightning.h"
#include "world/level/level_loader.h"

namespace {
constexpr float kBurstPeriodMs = 100.0f;
constexpr float kSpiralSparkPeriodMs = 20.0f;
}  // namespace

void MakeExitBolt(const Vector3& from, const Vector3& to) {
    MakeBolt(from, to, kExitBoltStep, kExitBoltJaggedWidth, kExitBoltCoreWidth, kExitBoltJitter, BoltJaggedColour(),
             ExitBoltColour());
}

LevelObject* MakeLevelExit(const LevelPlacement&) { return new LevelExit; }

void LevelExit::Reset() {
    burstTimer = 0.0f;
    flickerTimer = 3000.0f;
    teleportTime = 0.0f;
    teleportSparkTimer = 0.0f;
    LevelObject::Reset();
}

void LevelExit::Render() {
    // The shadow bake at level load draws the model alone.
    if (shadowBakeActive) {
        LevelObject::Render();
        return;
    }
    const float dt = frameTimeMs;
    const Vector3 top = position + kExitTop;
    if (allMonstersDead) {
        burstTimer -= dt;
        if (flickerTimer >= 0.0f) flickerTimer -= dt;
        // A long frame makes up the bursts it missed: 250 ms from a timer of 0 gives three and
        // leaves 50.
        while (burstTimer <= 0.0f) {
            burstTimer += kBurstPeriodMs;
            // Drawing into named values fixes the order of the two draws, which function arguments
            // would not.
            float a = RandomSigned(4.0f);
            float b = RandomSigned(4.0f);
            SpawnParticle(position + Vector3(b, a, 0.0f), 2);
            for (int i = 0; i < 3; ++i) SpawnParticle(top, 15);
            for (const Vector3& post : kExitPosts) SpawnParticle(position + post, 16);
        }
        // f falls from 30 to 0 over three seconds, and its square slows down as it falls, so the
        // bolts flicker quickly at first and then ever more slowly. Once the timer is negative it
        // stays there and the bolts are drawn every frame.
        float f = flickerTimer / 100.0f;
        if (SinF(f * f) < 0.0f || flickerTimer < 0.0f)
            for (const Vector3& post : kExitPosts) MakeExitBolt(top, position + post);
    }
    if (activated) {
        teleportTime += dt;
        if (teleportTime < kExitSpiralMs) {
            float t = teleportTime;
            // The angle grows with the square of the time, 2 radians at 2000 ms and 8 at 4000, so
            // the circle of radius 4 speeds up while the height moves between 1 and 11.
            Vector3 spiral(4.0f * SinF(t * t / 2000000.0f), 4.0f * CosF(t * t / 2000000.0f), 5.0f * SinF(t / 1000.0f) + 6.0f);
            teleportSparkTimer -= dt;
            // Sparks made up in one long frame share the same point, since spiral is worked out
            // once per frame.
            while (teleportSparkTimer <= 0.0f) {
                teleportSparkTimer += kSpiralSparkPeriodMs;
                SpawnParticle(position + spiral, 2);
            }
        }
    }
    LevelObject::Render();
}
