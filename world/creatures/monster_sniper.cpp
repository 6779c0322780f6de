// The sniper: shoots along the grid axes, lines itself up with a hero it sees off its
// lines, fires at most three shots in a row and now and then down an open corridor.
#include <cmath>

#include "core/app/app.h"
#include "core/assets/particles.h"
#include "core/sound/sound.h"
#include "world/creatures/directions.h"
#include "world/creatures/hero.h"
#include "world/creatures/monster.h"
#include "world/effects/projectiles.h"
#include "world/gameplay/gameplay.h"
#include "world/level/level_grid.h"

namespace {

float Length3(const Vector3& v) { return FastSqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The flags of a corner's four cells together; a block reaching outside the level reads
// as a wall.
uint16_t CornerFlags(int x, int y) {
    // This also keeps CornerCellFlags from being asked about cells outside the level, and it ends
    // ScanLine at the border.
    if (!CornerBlockInside(x, y)) return CellBlocksShots | CellBlocksWalk | CellBlocksSight;
    return CornerCellFlags(x, y);
}

}  // namespace

MonsterSniper::MonsterSniper() {
    walkSpeed = 0.45f;
    activityRadius = 150.0f;
    pauseChance = 6;
}

bool MonsterSniper::Load(const char* path) {
    Character::Load(path);
    LoadAnimations("sniper_beg.anm", "sniper_ataka.anm", "sniper_pause.anm", "sniper_perekrest.anm",
                   "sniper_shock.anm");
    height = 17.0f;
    damage = 50.0f;
    pauseChance = 6;
    perekrestChance = 3;
    sightRange = 85.0f;
    modelMatrix.SetIdentity();
    modelMatrix.SetScale(0.8f, 0.8f, 0.8f);
    rootOffset = Vector3(-2.0f, 0.0f, -1.0f);
    shotPeriod = 6000.0f;
    // The corridor clock starts from zero, so a newly loaded sniper has to live through a whole
    // shotPeriod before it fires at nobody.
    shotTimer = 0.0f;
    turnChance = 12;
    shotsInRow = 0;
    hunting = 0;
    headTurn = 0.0f;
    SetState(CreaturePause);
    Creature::Reset();
    return true;
}

void MonsterSniper::SetState(int s) {
    state = s;
    // An attack ends the sidestep that TakeAim began; with hunting left on, later looks would go
    // on scanning the sides and hold back the corridor shot.
    if (s == CreatureAttack) hunting = 0;
    Monster::SetState(s);
}

// The clock runs in every state, pauses and shocks included; apart from loading, only a corridor
// shot sets it back.
void MonsterSniper::AfterUnmark() { shotTimer += float(tickMs); }

// Runs ahead of every state, so a hit breaks off even an attack. wasHit is cleared at once, not at
// the shock's end, so another hit during the shock enters it again.
void MonsterSniper::BeforeState() {
    if (wasHit) {
        SetState(CreatureShock);
        wasHit = 0;
    }
}

// The scan starts at the sniper's own corner, which works because Think has lifted its mark;
// otherwise it would report itself as a monster.
int MonsterSniper::ScanLine(int d) const {
    const int dx = directionSteps[d & 7][0], dy = directionSteps[d & 7][1];
    for (int i = 0; i < 25; ++i) {
        const int x = cellX + dx * i, y = cellY + dy * i;
        // The hero is tested before the flags, so he counts as found even at a corner that also
        // touches a wall or a monster.
        if (x == hero.cellX && y == hero.cellY && !hero.invisible && !levelLost) return 0;
        const uint16_t f = CornerFlags(x, y);
        // A wall met at step 4 gives 4, at step 5 gives 3; only the latter leaves room for a
        // corridor shot.
        if (f & CellBlocksShots) return i <= 4 ? 4 : 3;
        if (f & CellHasMonster) return 1;
    }
    return 2;
}

bool MonsterSniper::TakeAim(int d) {
    Vector3 v = hero.position - position;
    const float distance = Length3(v);
    if (distance > sightRange) return false;
    if (!(distance > 0.0f)) return false;  // no direction to a hero standing here
    v = v * (1.0f / distance);
    // For unit vectors the sum is 2 long with the hero dead ahead and about 1.41 at a right angle.
    // The 1.5 below admits him up to some 83 degrees to either side.
    const float s = Length3(directionVectors[d & 7] + v);
    // A sidestep under way is not aimed anew; it is only given up once the hero has fallen behind,
    // past roughly 91 degrees.
    if (hunting) {
        if (s < 1.4f) hunting = 0;
        return false;
    }
    if (s < 1.5f) return false;
    if (!HasLineOfFire()) return false;
    const int ax = hero.cellX > cellX ? hero.cellX - cellX : cellX - hero.cellX;
    const int ay = hero.cellY > cellY ? hero.cellY - cellY : cellY - hero.cellY;
    int way;
    // The shorter offset is walked off first. From (10, 10) with the hero at (13, 18), 3 is less
    // than 8, so the sniper goes along x; at x = 13 the side scan in LookForHero finds him.
    if (ax < ay)
        way = hero.cellX > cellX ? 0 : 4;
    else
        way = hero.cellY > cellY ? 2 : 6;
    if (!IsCornerOpenForMonsters(cellX + directionSteps[way][0], cellY + directionSteps[way][1])) return false;
    FaceDirection(way);
    hunting = 1;
    return true;
}

void MonsterSniper::Shoot() {
    const Vector3 d = directionVectors[facing & 7];
    const Vector3 muzzle = position + d * 3.0f + Vector3(0.0f, 0.0f, 8.0f);
    FireProjectile(muzzle, d, damage);
    SpawnParticle(muzzle + d * 2.0f, 4);
    PlaySoundAt("snipershot.ogg", muzzle + d * 2.0f);
}

int MonsterSniper::LookForHero() {
    int s = ScanLine(facing);
    // 4 rules out both the aimed shot and the corridor shot below, while the side scan and the
    // aiming still run.
    if (facing & 1) s = 4;  // never along a diagonal
    if (s == 0) {
        // The count covers attacks begun straight ahead, even with walking between them. After
        // three, one look is refused outright and the count starts again; side and corridor shots
        // are not counted.
        if (shotsInRow == 3) {
            shotsInRow = 0;
            return 0;
        }
        SetState(CreatureAttack);
        shotsInRow += 1;
        return 2;
    }
    // A shot without seeing the hero: more than shotPeriod on the clock, and the line either empty
    // or walled beyond 4 corners. A monster in the line (1) forbids it.
    if (shotTimer > shotPeriod && !hunting && (s == 2 || s == 3)) {
        SetState(CreatureAttack);
        shotPeriod = 6000.0f;
        shotTimer = 0.0f;
        return 2;
    }
    // During a sidestep the hero comes into line at the side, not ahead, so both perpendicular
    // lines are scanned.
    if (hunting) {
        for (int side : {(facing + 2) & 7, (facing + 6) & 7}) {
            if (ScanLine(side) == 0) {
                FaceDirection(side);
                SetState(CreatureAttack);
                return 2;
            }
        }
    }
    // Left by the end of a shock and used up by one look: the sniper turns toward the hero whether
    // it sees him or not.
    if (alerted) {
        FaceDirection(NearestDirection(toHero));
        alerted = 0;
        return 1;
    }
    return TakeAim(facing) ? 1 : 0;
}

void MonsterSniper::OnBlocked(int bx, int by) {
    // The cell must be the corner before looking, since the scans and the open directions are all
    // counted from it.
    cellX = bx;
    cellY = by;
    if (LookForHero() != 2) {
        ChooseDirection();
        MaybePause();
    }
}

void MonsterSniper::OnCorner(const Vector3& snap, int nx, int ny, int, int) {
    if (LookForHero() != 0) {
        // The snap puts the sniper on the corner first, so the new facing starts from the grid
        // lines.
        velocity = snap;
        return;
    }
    const int side2 = (facing + 2) & 7, side6 = (facing + 6) & 7;
    const bool open2 = IsCornerOpenForMonsters(nx + directionSteps[side2][0], ny + directionSteps[side2][1]);
    const bool open6 = IsCornerOpenForMonsters(nx + directionSteps[side6][0], ny + directionSteps[side6][1]);
    // A sidestep goes straight on past side openings; a chance turn here would lose the line it is
    // making for.
    if (hunting) return;
    if (open2 && open6) {
        // The draw comes before the facing test, so a byte is used on diagonals too; swapping the
        // two would shift every later monster decision.
        if (ByteRandom(perekrestChance) == 0 && (facing & 1) == 0) {
            SetState(CreaturePerekrest);
            velocity = snap;
            return;
        }
    }
    if (open2 || open6) {
        if (ByteRandom(turnChance) == 0) {
            // With both sides open no side is preferred: the sniper only snaps and keeps its
            // facing.
            if (open2 != open6) FaceDirection(open2 ? side2 : side6);
            velocity = snap;
        }
    }
}

void MonsterSniper::Pause() {
    velocity = Vector3();
    if (LookForHero() != 0) {
        if (state != CreatureAttack) SetState(CreatureWalk);
        return;
    }
    if (stateTimer > 0)
        stateTimer -= tickMs;
    else
        SetState(CreatureWalk);
}

void MonsterSniper::Shock() {
    velocity = Vector3();
    if (stateTimer > 0) {
        stateTimer -= tickMs;
        return;
    }
    // Set before the look, so that a sniper with no shot turns toward the hero. If an attack
    // begins instead, the flag waits for a later look.
    alerted = 1;
    if (LookForHero() != 2) SetState(CreatureWalk);
}

void MonsterSniper::Perekrest() {
    velocity = Vector3();
    const int length = Length(perekrestAnimation);
    int side = -1;
    // The timer counts down, so the 67 test comes first in time: with a length of 1000 one side is
    // checked at 670 left and the other at 330.
    if (TimerPasses(67, 100, length))
        side = (facing + 6) & 7;
    else if (TimerPasses(33, 100, length))
        side = (facing + 2) & 7;
    if (side >= 0) {
        if (ScanLine(side) == 0) {
            FaceDirection(side);
            SetState(CreatureAttack);
            return;
        }
        if (TakeAim(side)) {
            SetState(CreatureWalk);
            return;
        }
    }
    if (stateTimer > 0)
        stateTimer -= tickMs;
    else
        SetState(CreatureWalk);
}

void MonsterSniper::Attack() {
    velocity = Vector3();
    // One shot per attack, on the tick when four fifths of the animation remain.
    if (TimerPasses(4, 5, Length(attackAnimation))) Shoot();
    if (stateTimer > 0) {
        stateTimer -= tickMs;
        return;
    }
    if (LookForHero() == 0) {
        // Walking is set first because ChooseDirection and MaybePause may replace it with a pause;
        // the other way round, a sniper with no way out would be sent walking.
        SetState(CreatureWalk);
        ChooseDirection();
        MaybePause();
    }
}

bool MonsterSniper::ChooseDirection() {
    hunting = 0;
    // Six draws make a gentle turn likelier; if none gives one, the last drawn direction stands,
    // even straight back.
    const int c = DrawDirection(false, 6, IsCornerOpenForMonsters);
    if (c < 0) {
        SetState(CreaturePause);
        return false;
    }
    FaceDirection(c);
    return true;
}

void MonsterSniper::MaybePause() {
    hunting = 0;
    if (ByteRandom(pauseChance) == 0) SetState(CreaturePause);
}

void MonsterSniper::BoneWork() {
    if (hunting) {
        headTurn += frameTimeMs / 300.0f;
        if (headTurn > 1.0f) headTurn = 1.0f;
    } else if (headTurn > 0.0f) {
        headTurn -= frameTimeMs / 300.0f;
    }
    boneAdjust[2].SetIdentity();
    if (headTurn > 0.0f) {
        Vector3 d = hero.drawPosition - drawPosition;
        d.Normalize();
        float a = Vector2(d.x, d.y).AngleDeg() - drawHeading;
        if (a > 180.0f) a -= 360.0f;
        if (a < -180.0f) a += 360.0f;
        if (a > 90.0f) a = 90.0f;
        if (a < -90.0f) a = -90.0f;
        // At the 90 degree limit and full headTurn the head turns 72 degrees and tilts 72 / 90 x
        // 30 = 24. The tilt uses the absolute value, so it leans the same way for either side.
        a = 0.8f * headTurn * a;
        boneAdjust[2].RotateX(a);
        boneAdjust[2].RotateZ(AbsF(a) / 90.0f * 30.0f);
    }
    WanderEyes(25.0f, 20.0f);
}
