// The skeleton all four monster kinds share, and their pools.
#include "world/creatures/monster.h"

#include <cmath>
#include <limits>

#include "core/app/app.h"
#include "core/assets/animation.h"
#include "core/math/random.h"
#include "world/creatures/directions.h"
#include "world/creatures/hero.h"
#include "world/gameplay/gameplay.h"
#include "world/level/level_grid.h"
#include "world/level/level_loader.h"

// Drives a monster tick by tick: Think measures the way to the hero, lifts the monster's grid
// mark, applies the velocity chosen on the previous tick, lets the current state choose the next
// one and marks the grid again. LookForHero steers most changes of state: 0 means nothing found, 1
// pursuit and 2 an attack already started. Decisions while walking fall on cell corners or at
// obstacles, through OnCorner and OnBlocked, and the Hunter versions serve monsters that pursue.
// Update works per frame and only adds bone movement.
MonsterVilka vilkaPool[kMonsterPoolSlots];
MonsterSniper sniperPool[kMonsterPoolSlots];
MonsterDlinnyi dlinnyiPool[kMonsterPoolSlots];
MonsterBugai bugaiPool[kMonsterPoolSlots];

namespace {

template <typename T>
Creature* PoolSlot(T* pool, int i) {
    return i >= 0 && i < kMonsterPoolSlots ? &pool[i] : nullptr;
}

}  // namespace

// These hand out each pool under the common Creature pointer; an index outside the pool gives
// null.
Creature* VilkaPoolSlot(int i) { return PoolSlot(vilkaPool, i); }
Creature* SniperPoolSlot(int i) { return PoolSlot(sniperPool, i); }
Creature* DlinnyiPoolSlot(int i) { return PoolSlot(dlinnyiPool, i); }
Creature* BugaiPoolSlot(int i) { return PoolSlot(bugaiPool, i); }


// The corner depends on position and facing together. Think lifts the mark from the same values it
// was set with, so neither may change between ticks, or a stale mark stays behind.
void Monster::MarkCorner(int* x, int* y) const {
    const Vector3 back = -directionVectors[facing & 7];
    WorldToCell(x, y, position, back);
}

int Monster::Length(const Animation* a) { return a ? a->frameCount * a->frameTime : 0; }

// True on the one tick when num/den of the length is left on the countdown. With 2, 5 and 1000
// that is a timer from 400 up to, but not including, 400 + tickMs. Both sides are multiplied by
// den to stay in whole numbers.
bool Monster::TimerPasses(int num, int den, int length) const {
    const long long at = (long long)num * length;  // den x the point the timer passes
    const long long t = (long long)den * stateTimer;
    return t >= at && t < at + (long long)den * tickMs;
}

void Monster::LoadAnimations(const char* walk, const char* attack, const char* pause, const char* perekrest,
                             const char* shock) {
    walkAnimation = animationLibrary.Load(walk);
    attackAnimation = animationLibrary.Load(attack);
    pauseAnimation = animationLibrary.Load(pause);
    perekrestAnimation = animationLibrary.Load(perekrest);
    shockAnimation = animationLibrary.Load(shock);
}

void Monster::Think() {
    if (!active) return;
    const Vector3 v = hero.position - position;
    heroDistance = FastSqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (heroDistance > 0.0f) {
        toHero = v * (1.0f / heroDistance);
    } else {
        // No direction to a hero standing exactly here: every test on it comes out false
        // and the facing is kept.
        const float nan = std::numeric_limits<float>::quiet_NaN();
        toHero = Vector3(nan, nan, nan);
    }
    // A far monster freezes with its mark still on the grid, so its cells stay taken. The distance
    // is already fresh for other readers.
    if (heroDistance > activityRadius) return;

    // A dying monster glides on with its last velocity; lifting a mark around where it
    // glides would unmark a neighbour, so only the tick of death lifts its own.
    int mx = 0, my = 0;
    if (state != CreatureDying) {
        MarkCorner(&mx, &my);
        UnmarkGrid(mx, my, CellHasMonster);
    }
    AfterUnmark();
    position += velocity;
    // Shifts the centred world coordinate to start at 0, then divides by the cell size of 5: with
    // a half extent of 50, x = 12 gives cell 12.
    cellX = int((position.x + levelHalfExtent) / 5.0f);
    cellY = int((position.y + levelHalfExtent) / 5.0f);
    if (health <= 0.0f) {
        // The first tick at zero health enters the dying state, later ones run DyingStep. Both
        // return before marking, so the body no longer occupies cells.
        if (state == CreatureDying)
            DyingStep();
        else
            SetState(CreatureDying);
        return;
    }
    BeforeState();
    switch (state) {
        case CreaturePause: Pause(); break;
        case CreatureWalk: Walk(); break;
        case CreatureAttack: Attack(); break;
        case CreaturePerekrest: Perekrest(); break;
        case CreatureShock: Shock(); break;
        default: break;
    }
    // Computed again, as the move and the handler may have changed position and facing.
    MarkCorner(&mx, &my);
    MarkGrid(mx, my, CellHasMonster);
}

void Monster::SetState(int s) {
    switch (s) {
        case CreaturePause:
            stateTimer = Length(pauseAnimation);
            BlendTo(pauseAnimation);
            break;
        case CreatureWalk:
            // Walking sets no timer; it ends through corners, obstacles or a hit.
            BlendTo(walkAnimation);
            break;
        case CreatureAttack:
            BlendToTimed(attackAnimation, 200.0f);
            stateTimer = Length(attackAnimation);
            break;
        case CreaturePerekrest:
            BlendTo(perekrestAnimation);
            stateTimer = Length(perekrestAnimation);
            break;
        case CreatureDying:
            // Counted on entry, so this state must be entered once per monster. Think ensures that
            // by testing the state first.
            if (kind >= 0 && kind < kMonsterKindCount) monsterAliveCounts[kind] -= 1;
            BlendTo(pauseAnimation);
            stateTimer = kDyingMs;
            break;
        case CreatureShock:
            BlendToTimed(shockAnimation, 100.0f);
            stateTimer = Length(shockAnimation);
            break;
        default:
            break;
    }
    // Stored last; a state without a case above is still taken, with the old timer and animation.
    state = s;
}

bool Monster::BlockedAhead(int x, int y) const { return !IsCornerOpenForMonsters(x, y) || IsHeroAtCorner(x, y); }

void Monster::OnBlocked(int, int) {
    MaybePause();
    ChooseDirection();
}

bool Monster::CrossingBegins(int nx, int ny, int cx, int cy) const {
    for (int s : {(facing + 2) & 7, (facing + 6) & 7}) {
        const int sx = directionSteps[s][0], sy = directionSteps[s][1];
        // Both side ways must be open at the new corner and closed at the old one, so a crossing
        // is reported where it begins and not at each corner along an open area.
        if (!IsCornerOpenForMonsters(nx + sx, ny + sy) || IsCornerOpenForMonsters(cx + sx, cy + sy)) return false;
    }
    return true;
}

void Monster::HunterOnBlocked() {
    // The hit flag stays set here; Shock clears it when it ends.
    if (wasHit) {
        SetState(CreatureShock);
    } else if (hunting) {
        LookForHero();
    } else {
        ChooseDirection();
        MaybePause();
    }
}

void Monster::HunterOnCorner(const Vector3& snap, int nx, int ny, int cx, int cy) {
    if (wasHit) {
        velocity = snap;
        SetState(CreatureShock);
        return;
    }
    // LookForHero may turn the monster, so the old facing is kept for comparison. A turn or an
    // attack must start on the corner; going straight on needs no snap.
    const int before = facing;
    if (LookForHero() == 2 || facing != before) {
        velocity = snap;
        return;
    }
    if (CrossingBegins(nx, ny, cx, cy)) {
        SetState(CreaturePerekrest);
        velocity = snap;
    }
}

void Monster::OnCorner(const Vector3& snap, int nx, int ny, int cx, int cy) {
    if (LookForHero() != 0) {
        velocity = snap;
        return;
    }
    if (CrossingBegins(nx, ny, cx, cy)) {
        SetState(CreaturePerekrest);
        velocity = snap;
    }
}

void Monster::Walk() {
    const Vector3& dir = directionVectors[facing & 7];
    velocity = dir * (walkSpeed * gameSpeed);
    // Slightly more than one cell step, 5.05 straight and 7.15 diagonally against 5 and 7.07, so
    // the point looked up lies just past the next corner and not on its edge.
    const Vector3 step = dir * ((facing & 1) ? 1.43f : 1.01f);
    int ax = 0, ay = 0;
    WorldToCell(&ax, &ay, position + step * 5.0f, step);
    if (BlockedAhead(ax, ay)) {
        int bx = 0, by = 0;
        WorldToCell(&bx, &by, position + step * 2.5f, step);
        // Goes the whole remaining way to the corner in one tick, so the monster stops or turns
        // exactly on it.
        velocity = CornerPoint(bx, by) - position;
        OnBlocked(bx, by);
        return;
    }
    int nx = 0, ny = 0, cx = 0, cy = 0;
    WorldToCell(&nx, &ny, position + velocity, step);
    WorldToCell(&cx, &cy, position, step);
    // No corner crossed this tick: the monster keeps its full step and takes no decision.
    if (nx == cx && ny == cy) return;
    const Vector3 snap = CornerPoint(nx, ny) - position;
    // Set before OnCorner, so that whatever it calls reads the corner being reached; Think's
    // values date from before this step.
    cellX = nx;
    cellY = ny;
    OnCorner(snap, nx, ny, cx, cy);
}

bool Monster::LookThenShock() {
    if (LookForHero() != 0) {
        // LookForHero may have started the attack itself, and walking must not overwrite it.
        if (state != CreatureAttack) SetState(CreatureWalk);
        return true;
    }
    if (wasHit) {
        SetState(CreatureShock);
        wasHit = 0;
    }
    // Also returned after entering the shock, so the caller goes on to count down the timer just
    // set.
    return false;
}

void Monster::EndAttack(int32_t& attackCount, int maxInRow, bool stopHunting) {
    const int r = LookForHero();
    if (r == 1) {
        attackCount = 0;
        SetState(CreatureWalk);
    } else if (r == 0) {
        attackCount = 0;
        SetState(CreatureWalk);
        ChooseDirection();
        MaybePause();
    } else {
        attackCount += 1;
        // Counts attacks that end with the next one already started. With maxInRow 3 the third end
        // breaks off: the monster turns round and walks away.
        if (attackCount >= maxInRow) {
            attackCount = 0;
            SetState(CreatureWalk);
            FaceDirection((facing + 4) & 7);
            if (stopHunting) hunting = 0;
            ChooseDirection();
            MaybePause();
        }
    }
}

bool Monster::HeroInReachAhead() const {
    const Vector3 off = directionVectors[facing & 7] - toHero;
    // The gap between two unit vectors is below 0.5 for angles under about 29 degrees, so this is
    // a narrow cone ahead. For a hero on the same spot the NaN makes it false.
    return heroDistance <= 14.15f && FastSqrt(off.x * off.x + off.y * off.y + off.z * off.z) < 0.5f;
}

int Monster::PursueHero(bool seenWithLine, float reach) {
    // Only keeps a hunt going or drops it when no path step is found; it never starts one.
    if (hunting) hunting = FindPathStep(hero.cellX, hero.cellY) ? 1 : 0;
    if (!seenWithLine) return hunting ? 1 : 0;
    if (heroDistance <= reach) {
        SetState(CreatureAttack);
        return 2;
    }
    return hunting ? 1 : 0;
}

bool Monster::KeepAttacking(float limit) {
    // Follows the hero on each tick by setting the field alone; FaceDirection is called only where
    // the attack is given up. A false result means the next state is already set.
    facing = NearestDirection(toHero);
    if (levelLost) {
        FaceDirection(ByteRandom(8));
        PauseOrLookAround();
        return false;
    }
    if (hero.invisible) {
        SetState(CreaturePerekrest);
        return false;
    }
    if (!HasLineOfFire() || heroDistance > limit) {
        FaceDirection(facing);
        SetState(CreatureWalk);
        return false;
    }
    return true;
}

void Monster::Pause() {
    velocity = Vector3();
    if (LookThenShock()) return;
    if (stateTimer > 0)
        stateTimer -= tickMs;
    else
        SetState(CreatureWalk);
}

void Monster::Perekrest() {
    velocity = Vector3();
    if (LookThenShock()) return;
    if (stateTimer > 0) {
        stateTimer -= tickMs;
    } else {
        SetState(CreatureWalk);
        ChooseDirection();
    }
}

void Monster::Shock() {
    velocity = Vector3();
    // The monster does not look for the hero until the shock is over. Clearing the flag at the
    // end, not the start, drops hits taken meanwhile, so shocks do not chain.
    if (stateTimer > 0) {
        stateTimer -= tickMs;
        return;
    }
    wasHit = 0;
    // Turns first, so that the look that follows is made facing the hero.
    if (heroDistance < sightRange) FaceDirection(NearestDirection(toHero));
    if (LookForHero() != 2) SetState(CreatureWalk);
}

void Monster::WanderEyes(float spreadY, float spreadZ) {
    boneAdjust[0].SetIdentity();
    eyeTimer -= frameTimeMs;
    if (eyeTimer < 0.0f) {
        eyeTimer = RandomFloat(1000.0f);
        // The vertical centre is shifted by -5: a spread of 20 gives targets from -25 to 15.
        eyeTargetY = RandomSigned(spreadY) - 5.0f;
        eyeTargetZ = RandomSigned(spreadZ);
        eyeLagY = 50.0f + RandomFloat(50.0f);
        eyeLagZ = 50.0f + RandomFloat(50.0f);
    }
    // The easing step is capped at the whole way: frames longer than the lag (a slow
    // software renderer) would otherwise overshoot and swing ever wider.
    float ky = frameTimeMs / eyeLagY;
    float kz = frameTimeMs / eyeLagZ;
    if (ky > 1.0f) ky = 1.0f;
    if (kz > 1.0f) kz = 1.0f;
    // Covers a share of the remaining way: a 16 ms frame with a lag of 80 moves a fifth of it, so
    // the motion slows near the target.
    eyeAngleY += (eyeTargetY - eyeAngleY) * ky;
    eyeAngleZ += (eyeTargetZ - eyeAngleZ) * kz;
    boneAdjust[0].SetRotationY(eyeAngleY);
    boneAdjust[0].RotateZ(eyeAngleZ);
    boneAdjust[1] = boneAdjust[0];
}

void Monster::Update() {
    if (!active) return;
    // Runs before the base Update, so the bone angles for this frame are already in place there.
    BoneWork();
    Creature::Update();
}

