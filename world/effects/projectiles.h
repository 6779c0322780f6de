// The sniper's bullets: points moving 2 units a tick over the grid, ending at the first
// cell that blocks shots (with sparks) or on the hero or a monster within 2.5 units on the
// ground, which takes the bullet's damage. A ring of 64; drawn as a white core with a
// flickering red glow.
//
// Threads: ResetProjectiles, FireProjectile and UpdateProjectiles are tick code (timer
// thread, simulation lock); DrawProjectiles is frame code and writes only `age`.
#pragma once

#include <cstdint>

#include "core/math/math.h"

inline constexpr int kProjectileCount = 64;

struct Projectile {
    unsigned char active = 0;
    Vector3 position;  // world; fired at height 8
    Vector3 velocity;  // unit direction; 2 x velocity x gameSpeed a tick
    float damage = 0.0f;
    float age = 0.0f;  // frame ms, the glow's clock
    int32_t kind = 0;
};

extern Projectile projectiles[kProjectileCount];
extern int nextProjectile;  // the slot the next shot takes, live or not

// Level load: every bullet inactive, the ring starting at slot 0 again.
void ResetProjectiles();
// A bullet in slot nextProjectile, which moves on.
void FireProjectile(const Vector3& position, const Vector3& velocity, float damage);
// One tick of every live bullet in ring order: move, trail, then wall, hero or monster.
void UpdateProjectiles();
// Frame, main pass, after the monsters: core and glow sprites; the glow's clock.
void DrawProjectiles();
