// FNV-1a over the tick-owned values, field by field (never whole structs, whose padding is
// not part of the state). Floats go in by their bits.
#include "world/gameplay/state_hash.h"

#include <cstddef>
#include <cstring>

#include "core/app/app.h"
#include "core/assets/animation.h"
#include "core/math/random.h"
#include "world/creatures/creature.h"
#include "world/creatures/hero.h"
#include "world/effects/bombs.h"
#include "world/effects/explosions.h"
#include "world/effects/projectiles.h"
#include "world/gameplay/gameplay.h"
#include "world/gameplay/state_hasher.h"
#include "world/level/level_grid.h"
#include "world/level/level_loader.h"
#include "world/objects/level_object.h"

namespace {

using state_hash::StateHasher;

// The grid's cells in blocks of 16: a block whose cells are all empty is 16 x 4 zero words.
constexpr int kCellBlock = 16;
static_assert(kLevelGridSize % kCellBlock == 0);

// A cell's four fields as one word, the padding byte left out.
static_assert(sizeof(LevelCell) == 8 && offsetof(LevelCell, objectIndex) == 0 &&
              offsetof(LevelCell, movableIndex) == 2 && offsetof(LevelCell, creatureIndex) == 4 &&
              offsetof(LevelCell, flags) == 6);
constexpr uint64_t kCellFieldBits = 0xFFFF00FFFFFFFFFFull;

bool EmptyCells(const LevelCell* cells) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(cells);
    uint64_t any = 0;
    for (int i = 0; i < kCellBlock; ++i) {
        uint64_t w;
        std::memcpy(&w, bytes + i * sizeof w, sizeof w);
        any |= w;
    }
    return (any & kCellFieldBits) == 0;
}

void HashGrid(StateHasher& h) {
    h.Int(levelSize);
    for (int x = 0; x < kLevelGridSize; ++x) {
        for (int y0 = 0; y0 < kLevelGridSize; y0 += kCellBlock) {
            if (EmptyCells(&levelGrid[x][y0])) {
                h.Zeros(kCellBlock * 4 * sizeof(int64_t));
                continue;
            }
            for (int y = y0; y < y0 + kCellBlock; ++y) {
                const LevelCell& c = levelGrid[x][y];
                if ((c.objectIndex | c.movableIndex | c.creatureIndex | c.flags) == 0) {
                    h.Zeros(4 * sizeof(int64_t));  // the four fields below, all zero
                    continue;
                }
                h.Int(c.objectIndex);
                h.Int(c.movableIndex);
                h.Int(c.creatureIndex);
                h.Int(c.flags);
            }
        }
    }
}

int MonsterIndexOf(const Creature* c) {
    for (int i = 0; i < monsterCount && i < kMaxMonsters; ++i)
        if (monsters[i] == c) return i;
    return -1;
}

// What a tick reads back of a character: never heading, targetHeading (the attackers turn
// toward the hero from frames), clock or blending, which frames move.
void HashCharacter(StateHasher& h, const Character& c) {
    h.Vec(c.position);
    h.Vec(c.velocity);
    h.Float(c.health);
    h.Float(c.maxHealth);
    h.Int(c.facing);
    h.Float(c.speedFactor);
    h.Float(c.tickFadeElapsed);
    h.Float(c.blendDuration);
    // The animation the tick chose last (frames switch `animation` when a fade ends).
    if (c.blendTarget) h.Bytes(c.blendTarget->name, sizeof c.blendTarget->name);
}

void HashCreature(StateHasher& h, const Creature& c) {
    HashCharacter(h, c);
    h.Int(c.kind);
    h.Vec(c.toHero);
    h.Float(c.heroDistance);
    h.Float(c.sightRange);
    h.Int(c.hunting);
    h.Int(c.active);
    h.Int(c.alerted);
    h.Int(c.creatureIndex);
    h.Int(c.state);
    h.Int(c.stateTimer);
    h.Float(c.damage);
    h.Int(c.wasHit);
    h.Int(c.cellX);
    h.Int(c.cellY);
    h.Float(c.hitSoundTimer);
    h.Float(c.stepSoundTimer);
}

void HashHero(StateHasher& h) {
    HashCreature(h, hero);
    h.Int(hero.fidgetCount);
    h.Float(hero.clockTimer);
    h.Int(hero.invisible);
    h.Float(hero.invisibleTimer);
    h.Int(hero.hurtThisTick);
    h.Int(hero.pushing);
    h.Int(hero.pushFinishing);
    h.Int(hero.sliding);
    h.Int(hero.stepSoundIndex);
    for (int k = 0; k < 3; ++k) h.Int(hero.bombs[k]);
    h.Int(hero.bombKind);
    h.Int(hero.keys);
    h.Int(hero.batteries);
    h.Int(MonsterIndexOf(hero.kickTarget));
    h.Int(hero.hurtSoundIndex);
    h.Int(desiredFacing);
    h.Int(directionHeld);
    h.Int(kickRequested);
    h.Int(dancing);
    // Not lastAttemptWon or currentSign: the tick writes them for the menus and the sign
    // panel and never reads them back, and they outlive a level, so hashing them would make
    // a replay's hash depend on what was played before it.
    for (int i = 0; i < kHudPromptCount; ++i) h.Int(hudPrompts[i]);
    // The pair means something only while it is set; a level load clears the flag alone.
    h.Int(hero.pushReservedSet);
    if (hero.pushReservedSet) {
        for (const auto& cell : hero.pushReserved) {
            h.Int(cell[0]);
            h.Int(cell[1]);
        }
    }
}

void HashObjects(StateHasher& h) {
    h.Int(levelObjectCount);
    for (int i = 0; i < levelObjectCount; ++i) {
        const LevelObject* o = levelObjects[i];
        if (!o) {
            h.Int(-1);
            continue;
        }
        h.Int(o->kind);
        h.Vec(o->position);
        h.Int(o->cellX);
        h.Int(o->cellY);
        h.Int(o->width);
        h.Int(o->height);
        h.Float(o->angle);
        h.Int(o->quarterTurns);
        h.Int(o->cellFlags);
        h.Int(o->moving);
        h.Vec(o->pushOffset);
        h.Int(o->activated);
        h.Float(o->activeTime);
        h.Int(o->phase);
        h.Int(o->hits);
        h.Int(o->hitLimit);
    }
    h.Int(activeObjectCount);
    for (int i = 0; i < activeObjectCount && i < kMaxActiveObjects; ++i)
        h.Int(activeObjects[i] ? activeObjects[i]->LevelIndex() : -1);
}

// The bombs', blasts' and bullets' tick-side fields: not the clocks, wobble, sink, timers or matrices
// that frames advance, nor the debris, whose motion is the frames'.
void HashBombsAndBlasts(StateHasher& h) {
    h.Int(bombNextSlot);
    for (const Bomb& b : bombPool) {
        h.Int(b.active);
        if (!b.active) continue;
        h.Int(b.cellX);
        h.Int(b.cellY);
        h.Vec(b.position);
        h.Vec(b.velocity);
        h.Int(b.kind);
        h.Int(b.fuseElapsed);
        h.Int(b.fuseLength);
        h.Int(b.heat);
    }
    h.Float(explosionShake);
    h.Int(lastBlast);
    h.Int(explosionLightOn);
    for (const Blast& b : blasts) {
        h.Int(b.active);
        h.Int(b.x);
        h.Int(b.y);
        h.Int(b.elapsed);
    }
    h.Int(nextBlastDebris);
    // The sniper's bullets, all but the glow's clock.
    h.Int(nextProjectile);
    for (const Projectile& p : projectiles) {
        h.Int(p.active);
        if (!p.active) continue;
        h.Vec(p.position);
        h.Vec(p.velocity);
        h.Float(p.damage);
    }
    h.Int(heatField == heatFieldA ? 0 : 1);
    for (int x = 0; x < kLevelGridSize; ++x) h.Bytes(heatField[x], sizeof heatField[x]);
}

}  // namespace

uint64_t HashSimulationState(uint64_t previous) {
    StateHasher h(previous);
    h.Int(gameRandomState);
    h.Int(GetByteRandomState());
    h.Int(levelWon);
    h.Int(levelLost);
    h.Float(levelEndTimer);
    h.Float(levelTime);
    h.Float(shakeTimer);
    h.Int(allMonstersDead);
    HashGrid(h);
    HashObjects(h);
    h.Int(monsterCount);
    for (int i = 0; i < monsterCount && i < kMaxMonsters; ++i)
        if (monsters[i]) HashCreature(h, *monsters[i]);
    for (int k = 0; k < kMonsterKindCount; ++k) h.Int(monsterAliveCounts[k]);
    HashHero(h);
    HashBombsAndBlasts(h);
    return h.Value();
}
