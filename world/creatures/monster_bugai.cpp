// The bugai: pursues a hero it has seen with a clear line and kicks twice an attack,
// turning after him; after four attacks in a row it turns away.
#include "core/app/app.h"
#include "core/math/random.h"
#include "core/sound/sound.h"
#include "world/creatures/directions.h"
#include "world/creatures/hero.h"
#include "world/creatures/monster.h"
#include "world/gameplay/gameplay.h"
#include "world/level/level_grid.h"

MonsterBugai::MonsterBugai() {
    walkSpeed = 0.7f;
    activityRadius = 210.0f;
}

// Pool objects are constructed once, so every counter and state an earlier use may have left
// behind has to be put back here.
bool MonsterBugai::Load(const char* path) {
    Character::Load(path);
    LoadAnimations("bugai_beg.anm", "bugai_ataka.anm", "bugai_pause.anm", "bugai_perekrest.anm", "bugai_shock.anm");
    height = 12.0f;
    damage = 30.0f;
    pauseChance = 4;
    modelMatrix.SetIdentity();
    rootOffset = Vector3(-1.0f, 0.0f, 0.0f);
    sightRange = 60.0f;
    reach = 14.5f;
    attackCount = 0;
    speedFactor = 1.0f;
    SetState(CreaturePause);
    Creature::Reset();
    return true;
}

void MonsterBugai::OnBlocked(int, int) { HunterOnBlocked(); }

void MonsterBugai::OnCorner(const Vector3& snap, int nx, int ny, int cx, int cy) {
    HunterOnCorner(snap, nx, ny, cx, cy);
}

void MonsterBugai::Pause() {
    velocity = Vector3();
    // 500/1 x 1 is 500, so this holds on the one tick of the countdown with 500 to 500 + tickMs
    // left; no animation length is involved.
    if (TimerPasses(500, 1, 1) && RandomInt(3) == 0) PlaySoundAt("bugaystand.ogg", position);
    // A result of 2 means the look has already set the attack state, which a switch to walking
    // would cancel.
    if (LookForHero() != 0) {
        if (state != CreatureAttack) SetState(CreatureWalk);
        return;
    }
    // There is no return after the shock begins: the countdown below already takes this tick off
    // the shock's timer.
    if (wasHit) SetState(CreatureShock);  // the shock's end clears wasHit
    if (stateTimer > 0)
        stateTimer -= tickMs;
    else
        SetState(CreatureWalk);
}

bool MonsterBugai::ChooseDirection() { return ChooseAnyDirection(IsCornerOpenForMonsters); }

// At most two byte-stream draws: with pauseChance 4 the bugai stops one time in four, and the
// second draw makes that a pause or a look around, about one in eight each.
void MonsterBugai::MaybePause() {
    if (ByteRandom(pauseChance) == 0) PauseOrLookAround();
}

int MonsterBugai::LookForHero() {
    if (levelLost || hero.invisible) {
        hunting = 0;
        return 0;
    }
    const bool line = HasLineOfFire();
    const bool seen = HeroInSight(facing);
    // Sight alone does not start the hunt; it needs a clear line too. Once set, hunting outlasts
    // the loss of both, so PursueHero goes on following the path.
    if (seen && line) hunting = 1;
    return PursueHero(seen && line, reach);
}

// Both kicks are timed by what is left on stateTimer. With a length of 1000 the swing sounds at
// 800 and 400, and each kick is judged 100 later, at 700 and 300.
void MonsterBugai::Attack() {
    velocity = Vector3();
    const int length = Length(attackAnimation);
    if (TimerPasses(2, 5, length) || TimerPasses(4, 5, length)) PlaySoundAt("bugaymah.ogg", position);
    if (TimerPasses(3, 10, length) || TimerPasses(7, 10, length)) {
        if (HeroInReachAhead()) {
            PlaySoundAt("bugaykick.ogg", position);
            hero.Hit(damage);
        }
    }
    // On false the state has already been changed, so neither the timer nor the attack count may
    // be touched after it.
    if (!KeepAttacking(reach)) return;
    if (stateTimer > 0) {
        stateTimer -= tickMs;
        return;
    }
    EndAttack(attackCount, 4, true);
}

void MonsterBugai::BoneWork() {
    // The body starts turning only once less than length - 200 remains, below 800 for a length of
    // 1000. Being frame code, it works from the draw positions and leaves `facing` alone.
    if (state == CreatureAttack && stateTimer < Length(attackAnimation) - 200) {
        Vector3 d = hero.drawPosition - drawPosition;
        d.Normalize();
        TurnToTimed(Vector2(d.x, d.y).AngleDeg(), 50.0f);
    }
}
