// The level exit: the "exit.cgo" model on a 4 x 4 block (map character E). Closed, it is a
// plain level object; once every monster is dead it throws sparks from its top and corner
// posts and joins them with four red bolts that flicker, then stay; after the hero has
// entered, a spiral of sparks rises around it.
//
// Threads: Reset runs at level load (tick suspended); Render is frame code, called for a
// visible exit in the shadow-map pass and again in the main pass, so its timers run at
// twice the frame time. Its timers and draws are frame-only: no tick code reads them.
#pragma once

#include "core/math/math.h"
#include "world/objects/level_object.h"

struct LevelPlacement;

class LevelExit : public LevelObject {
public:
    // The sparks, the bolts and the spiral, then the model.
    void Render() override;
    // The four timers to their start, then the object's own reset.
    void Reset() override;

    float burstTimer = 0.0f;          // ms to the next burst of sparks while open
    float flickerTimer = 3000.0f;     // counts down; the bolts flicker while it is above 0
    float teleportTime = 0.0f;        // ms since the hero entered
    float teleportSparkTimer = 0.0f;  // ms to the next spiral spark
};

// Anchors relative to the exit's position: the top and the four posts.
inline const Vector3 kExitTop(0.0f, 0.0f, 18.0f);
inline const Vector3 kExitPosts[4] = {Vector3(-7.4f, -7.4f, 10.0f), Vector3(7.4f, -7.4f, 10.0f),
                                      Vector3(-7.4f, 7.4f, 10.0f), Vector3(7.4f, 7.4f, 10.0f)};
inline constexpr float kExitSpiralMs = 9280.0f;

// One red lightning bolt of the exit's preset.
void MakeExitBolt(const Vector3& from, const Vector3& to);
// The level loader's maker for map character E.
LevelObject* MakeLevelExit(const LevelPlacement& placement);
