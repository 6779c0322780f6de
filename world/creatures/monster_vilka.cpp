// The vilka: roams, runs at the hero it sees in front of it and bites him.
#include "core/app/app.h"
#include "core/sound/sound.h"
#include "world/creatures/directions.h"
#include "world/creatures/hero.h"
#include "world/creatures/monster.h"
#include "world/gameplay/gameplay.h"
#include "world/level/level_grid.h"

MonsterVilka::MonsterVilka() {
    walkSpeed = 0.8f;
    activityRadius = 150.0f;
}

bool MonsterVilka::Load(const char* path) {
    Character::Load(path);
    LoadAnimations("vilka_run.anm", "vilka_ataka.anm", "vilka_pause.anm", "vilka_perekrest.anm", "vilka_shock.anm");
    height = 11.0f;
    damage = 30.0f;
    pauseChance = 4;
    modelMatrix.SetIdentity();
    modelMatrix.SetScale(0.8f, 0.8f, 0.8f);
    rootOffset = Vector3(0.0f, 0.0f, -0.5f);
    sightRange = 35.0f;
    attackCount = 0;
    SetState(CreaturePause);
    Creature::Reset();
    return true;
}

// Returns 0 when the hero can't be reached in a line, 1 when the vilka has turned towards him, and
// 2 when it has also switched to the attack state.
int MonsterVilka::LookForHero() {
    if (hero.invisible || levelLost) return 0;
    if (!HeroInSight(facing)) return 0;
    // The vilka's line is stopped by what blocks walking or holds a monster, not by sight.
    const int n = int(heroDistance / 2.5f);
    // The step of 2.5 is half a 5-unit cell. With heroDistance 20 there are 8 samples, at
    // multiples 0 to 17.5 of toHero.
    for (int i = 0; i < n; ++i) {
        const Vector3 p = position + toHero * (float(i) * 2.5f);
        const float fx = (p.x + levelHalfExtent) / 5.0f;
        const float fy = (p.y + levelHalfExtent) / 5.0f;
        // Negative values must be refused before the cast, since int() truncates towards zero and
        // would turn -0.4 into cell 0. Written as a negation, the test refuses NaN too.
        if (!(fx >= 0.0f && fy >= 0.0f) || int(fx) >= levelSize || int(fy) >= levelSize) return 0;
        if (levelGrid[int(fx)][int(fy)].flags & (CellBlocksWalk | CellHasMonster)) return 0;
    }
    FaceDirection(NearestDirection(toHero));
    int hx = 0, hy = 0;
    WorldToCell(&hx, &hy, hero.position, toHero);
    const int ax = cellX > hx ? cellX - hx : hx - cellX;
    const int ay = cellY > hy ? cellY - hy : hy - cellY;
    // Both axes must be within two cells: an offset of (2, 2) starts the attack, (3, 0) only
    // returns 1.
    if (ax <= 2 && ay <= 2) {
        SetState(CreatureAttack);
        return 2;
    }
    return 1;
}

void MonsterVilka::Attack() {
    velocity = Vector3();
    const int length = Length(attackAnimation);
    if (TimerPasses(1, 5, length) && HeroInReachAhead()) hero.Hit(damage);
    if (TimerPasses(300, 1, 1)) PlaySoundAt("vilkaataka.ogg", position);
    // EndAttack waits for a tick that finds the timer already at zero or below.
    if (stateTimer > 0) {
        stateTimer -= tickMs;
        return;
    }
    EndAttack(attackCount, 3, false);
}

bool MonsterVilka::ChooseDirection() {
    const int c = DrawDirection(true, 3, IsCornerOpenForMonsters);
    // A negative draw means no direction was found, so the vilka pauses and keeps its facing.
    if (c < 0) {
        SetState(CreaturePause);
        return false;
    }
    FaceDirection(c);
    return true;
}

void MonsterVilka::MaybePause() {
    if (ByteRandom(pauseChance) == 0) SetState(CreaturePause);
}

void MonsterVilka::BoneWork() { WanderEyes(23.0f, 19.0f); }
