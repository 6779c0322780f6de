// The dlinnyi: follows the hero along shortest paths once it has seen him and drains him
// with a continuous bolt from up to 25 units away; keeps away from bombs.
#include <cmath>

#include "core/app/app.h"
#include "core/math/random.h"
#include "core/sound/sound.h"
#include "world/creatures/directions.h"
#include "world/creatures/hero.h"
#include "world/creatures/monster.h"
#include "world/effects/lightning.h"
#include "world/gameplay/gameplay.h"
#include "world/level/level_grid.h"

namespace {

// The look-ahead and the choice of direction share this test, so the dlinnyi does not pick a first
// corner that its own walking would at once call blocked.
bool ClearForDlinnyi(int x, int y) { return IsCornerClear(x, y, MonsterDlinnyi::kWalkMask); }

// The drawn heading from one draw position toward another (degrees).
float HeadingToward(const Vector3& from, const Vector3& to) {
    Vector3 d = to - from;
    d.Normalize();
    return Vector2(d.x, d.y).AngleDeg();
}

}  // namespace

MonsterDlinnyi::MonsterDlinnyi() {
    walkSpeed = 0.5f;
    activityRadius = 210.0f;
}

bool MonsterDlinnyi::Load(const char* path) {
    Character::Load(path);
    LoadAnimations("dlinnyi_beg.anm", "dlinnyi_ataka.anm", "dlinnyi_pause.anm", "dlinnyi_perekrest.anm",
                   "dlinnyi_shock.anm");
    // Entries 0 and 1 are scaled once, here; BoneWork rewrites only entry 2 each frame.
    for (int e = 0; e < 2; ++e) {
        boneAdjust[e].SetIdentity();
        boneAdjust[e].SetScale(0.6f, 0.6f, 0.6f);
    }
    height = 20.0f;
    damage = 1.0f;
    pauseChance = 4;
    modelMatrix.SetIdentity();
    rootOffset = Vector3(0.0f, 0.0f, 0.0f);
    sightRange = 75.0f;
    reach = 25.0f;
    headTurn = 0.0f;
    zapSoundTimer = 0.0f;
    SetState(CreaturePause);
    Creature::Reset();
    return true;
}

void MonsterDlinnyi::SetState(int s) {
    if (s == CreatureAttack) {
        // Asking for an attack during an attack changes nothing: restarting the timer would bring
        // back the 200 ms wait before the bolt, and a new blend would restart the animation.
        if (state != CreatureAttack) {
            zapSoundTimer = 0.0f;
            BlendToTimed(attackAnimation, 200.0f);
            stateTimer = Length(attackAnimation);
        }
        state = s;
        return;
    }
    Monster::SetState(s);
}

bool MonsterDlinnyi::BlockedAhead(int x, int y) const { return !ClearForDlinnyi(x, y); }

void MonsterDlinnyi::OnBlocked(int, int) { HunterOnBlocked(); }

void MonsterDlinnyi::OnCorner(const Vector3& snap, int nx, int ny, int cx, int cy) {
    HunterOnCorner(snap, nx, ny, cx, cy);
}

bool MonsterDlinnyi::ChooseDirection() { return ChooseAnyDirection(ClearForDlinnyi); }

void MonsterDlinnyi::MaybePause() {
    // Near a bomb it keeps moving and no byte is drawn. The grid test must come first, as the cell
    // indexes the array.
    if (CellInGrid(cellX, cellY) && (levelGrid[cellX][cellY].flags & CellNearBomb))
        return;
    if (ByteRandom(pauseChance) == 0) PauseOrLookAround();
}

int MonsterDlinnyi::LookForHero() {
    if (levelLost) {
        hunting = 0;
        return 0;
    }
    // Unlike a lost level, an invisible hero does not return early: with hunting cleared and
    // `seen` false, PursueHero has nothing to follow and gives 0.
    if (hero.invisible) hunting = 0;
    const bool line = HasLineOfFire();
    const bool seen = HeroInSight(facing) && !hero.invisible;
    // Sight alone starts the hunt, even through an obstacle; the clear line matters only for
    // starting the attack.
    if (seen) hunting = 1;
    return PursueHero(seen && line, reach);
}

void MonsterDlinnyi::Attack() {
    velocity = Vector3();
    wasHit = 0;  // hits do not break the bolt
    // The timer only measures the 200 ms before the bolt begins. It then runs on below zero, and
    // its end does not stop the attack.
    stateTimer -= tickMs;
    if (stateTimer < Length(attackAnimation) - 200) {
        // The damage falls every tick, scaled by gameSpeed, so it drains the hero rather than
        // striking once.
        hero.Hit(gameSpeed * damage);
        // The sound plays on every sixth tick: the timer goes 0, 33, 66, 99, 132, 165, and the
        // next step, 198, is over 175 and returns it to exactly 0, which the equality test relies
        // on.
        if (zapSoundTimer == 0.0f) PlaySoundAt("dlinnyataka.ogg", position);
        zapSoundTimer += 33.0f;
        if (zapSoundTimer > 175.0f) zapSoundTimer = 0.0f;
    }
    // The bolt starts within 25 units but holds to 25 x 1.2 = 30, so a hero at the edge of reach
    // does not make it flicker on and off.
    KeepAttacking(reach * 1.2f);  // the bolt has no time limit
}

void MonsterDlinnyi::BoneWork() {
    // headTurn is the share of the head turn in force, going from 0 to 1 in 300 ms and back. The
    // last step down may end a little below zero, which the test further on reads as no turn.
    if (hunting) {
        headTurn += frameTimeMs / 300.0f;
        if (headTurn > 1.0f) headTurn = 1.0f;
    } else if (headTurn > 0.0f) {
        headTurn -= frameTimeMs / 300.0f;
    }
    boneAdjust[2].SetIdentity();
    if (headTurn > 0.0f) {
        float a = HeadingToward(drawPosition, hero.drawPosition) - drawHeading;
        // The difference is brought to the short way round before it is limited: a hero at 170
        // seen from a heading of -170 gives 340, hence -20. At full headTurn that becomes -16, so
        // 16 about Y and -8 about X.
        if (a > 180.0f) a -= 360.0f;
        if (a < -180.0f) a += 360.0f;
        if (a > 60.0f) a = 60.0f;
        if (a < -60.0f) a = -60.0f;
        a *= 0.8f * headTurn;
        boneAdjust[2].RotateY(-a);
        boneAdjust[2].RotateX(a / 2.0f);
    }
    // The same condition as in Attack, so the bolt is drawn while the damage runs.
    if (state == CreatureAttack && stateTimer < Length(attackAnimation) - 200) {
        TurnToTimed(HeadingToward(drawPosition, hero.drawPosition), 50.0f);
        // The hands are placed by the drawn heading, after the turn above, so the bolt leaves from
        // where the body is seen to point. Its far end wavers around 5 units above the hero's
        // position.
        const Vector3 hands = drawPosition + Vector3(CosDeg(drawHeading), SinDeg(drawHeading), 0.0f) * 6.2f +
                              Vector3(0.0f, 0.0f, 9.2f);
        const float lift = 5.0f + RandomSigned(3.0f);
        MakeMonsterBolt(hands, hero.drawPosition + Vector3(0.0f, 0.0f, lift));
    }
}
