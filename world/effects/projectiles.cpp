#include "world/effects/projectiles.h"

#include <cmath>

#include "core/app/app.h"
#include "core/assets/particles.h"
#include "core/math/random.h"
#include "core/sound/sound.h"
#include "world/creatures/creature.h"
#include "world/creatures/hero.h"
#include "world/level/level_grid.h"

Projectile projectiles[kProjectileCount];
int nextProjectile = 0;

namespace {

float GroundDistance(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return FastSqrt(dx * dx + dy * dy);
}

// Axis coordinate of the corner a bullet tests: rounded down when it flies toward +, up
// otherwise (a still axis included).
int CornerCoordinate(float p, float v) {
    const float c = (p + levelHalfExtent) / 5.0f;
    return int(v > 0.0f ? std::floor(c) : std::ceil(c));
}

void Sparks(const Projectile& b) {
    SpawnParticle(b.position, 4);
    for (int i = 0; float(i) < b.damage / 2.0f; ++i) SpawnParticle(b.position, 10);
}

}  // namespace

void ResetProjectiles() {
    for (Projectile& b : projectiles) b = Projectile();
    // The ring starts at slot 0 on every level: bullets are updated in ring order and draw
    // from the game stream, so a start left by the last level would change the replay.
    nextProjectile = 0;
}

void FireProjectile(const Vector3& position, const Vector3& velocity, float damage) {
    Projectile& b = projectiles[nextProjectile];
    b.active = 1;
    b.position = position;
    b.velocity = velocity;
    b.damage = damage;
    b.age = 0.0f;
    b.kind = 0;
    nextProjectile = (nextProjectile + 1) % kProjectileCount;
}

void UpdateProjectiles() {
    for (Projectile& b : projectiles) {
        if (!b.active) continue;
        b.position += b.velocity * (2.0f * gameSpeed);
        SpawnParticle(b.position, 8);
        SpawnParticle(b.position, 9);
        const int cx = CornerCoordinate(b.position.x, b.velocity.x);
        const int cy = CornerCoordinate(b.position.y, b.velocity.y);
        // Only corners whose four cells lie inside the level are read; past them the
        // bullet ends silently.
        if (cx < 1 || cy < 1 || cx > levelSize - 1 || cy > levelSize - 1) {
            b.active = 0;
            continue;
        }
        const LevelCell* cells[4] = {&levelGrid[cx][cy], &levelGrid[cx - 1][cy], &levelGrid[cx][cy - 1],
                                     &levelGrid[cx - 1][cy - 1]};
        const uint16_t f = cells[0]->flags | cells[1]->flags | cells[2]->flags | cells[3]->flags;
        if (f & CellBlocksShots) {
            PlaySoundAt("bulletend.ogg", b.position);
            b.active = 0;
            Sparks(b);
            continue;
        }
        if ((f & CellHasHero) && GroundDistance(hero.position, b.position) <= 2.5f) {
            PlaySoundAt("bulletend.ogg", b.position);
            hero.Hit(b.damage);
            b.active = 0;
            Sparks(b);
            continue;
        }
        if (f & CellHasMonster) {
            const LevelCell* hit = nullptr;
            for (const LevelCell* c : cells)
                if (c->flags & CellHasMonster) {
                    hit = c;
                    break;
                }
            Creature* monster = hit && hit->creatureIndex < monsterCount ? monsters[hit->creatureIndex] : nullptr;
            if (monster && GroundDistance(monster->position, b.position) <= 2.5f) {
                PlaySoundAt("bulletend.ogg", b.position);
                monster->Hit(b.damage);
                b.active = 0;
            }
        }
    }
}

void DrawProjectiles() {
    const float f = tickFraction.load();
    for (Projectile& b : projectiles) {
        if (!b.active) continue;
        const Vector3 p = b.position + b.velocity * (2.0f * f);
        QueueEffectSprite(p, 0.0f, 4.0f, Color(255, 255, 255, 255), 0, 54);
        const float rotation = RandomSigned(100.0f);
        QueueEffectSprite(p, rotation, std::sin(0.02f * b.age) + 3.0f, Color(200, 0, 0, 100), 0, 53);
        b.age += frameTimeMs;
    }
}
