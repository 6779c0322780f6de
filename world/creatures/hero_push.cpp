// The hero pushing a movable 2 x 2 object one cell at a time. The hero moves in Think, the
// object here, both 0.5 x speedFactor a tick; the object moves only through its own push
// calls, so its cell follows it on every tick and nothing of the push is left to frames.
//
// The cells read ahead of the hero may lie outside the level (a box in the border ring, a
// level as wide as the grid): those read as blocking walk and holding no movable. A push
// keeps the two cells its object moves into blocked until it lands, and ends at once when
// its object is gone (destroyed by a blast or a beam), freeing that pair.
#include "core/app/app.h"
#include "core/sound/sound.h"
#include "world/creatures/directions.h"
#include "world/creatures/hero.h"
#include "world/creatures/hero_internal.h"
#include "world/level/level_grid.h"
#include "world/objects/level_object.h"

using namespace hero_detail;

namespace {

constexpr uint16_t kPushBlockMask = CellBlocksWalk | CellHasMonster | CellHasPickup;  // 0x212

struct Cell {
    int x, y;
    Cell operator+(const Cell& o) const { return {x + o.x, y + o.y}; }
};

uint16_t FlagsOf(Cell c) { return CellFlagsAt(c.x, c.y); }

// The movable index that A, B, A1 and B1 all carry under CellHasMovable, or -1.
int CommonMovable(const Cell (&cells)[4]) {
    int index = -1;
    for (const Cell& c : cells) {
        if (!CellInLevel(c.x, c.y)) return -1;
        const LevelCell& cell = levelGrid[c.x][c.y];
        if (!(cell.flags & CellHasMovable)) return -1;
        if (index >= 0 && cell.movableIndex != index) return -1;
        index = cell.movableIndex;
    }
    return index;
}

void Reserve(Hero& h, Cell a, Cell b) {
    levelGrid[a.x][a.y].flags |= CellBlocksWalk;
    levelGrid[b.x][b.y].flags |= CellBlocksWalk;
    h.pushReserved[0][0] = a.x;
    h.pushReserved[0][1] = a.y;
    h.pushReserved[1][0] = b.x;
    h.pushReserved[1][1] = b.y;
    h.pushReservedSet = 1;
}

void TakeCell(Cell c, uint16_t flags, int index) {
    levelGrid[c.x][c.y].flags |= flags;
    levelGrid[c.x][c.y].movableIndex = int16_t(index);
}

}  // namespace

void Hero::ClearPushReservation() {
    if (pushReservedSet)
        for (const auto& c : pushReserved)
            if (CellInLevel(c[0], c[1])) levelGrid[c[0]][c[1]].flags &= uint16_t(~CellBlocksWalk);
    pushReservedSet = 0;
}

void Hero::UpdatePush() {
    StepSound(*this, 250.0f);
    const int f = facing & 7;
    const Vector3 dir = directionVectors[f];
    const Cell step = {directionSteps[f][0], directionSteps[f][1]};

    const Vector3 next = position + velocity;
    velocity = dir * (speedFactor * 0.5f * gameSpeed);
    int nx, ny, cx, cy;
    WorldToCell(&nx, &ny, next, dir);
    WorldToCell(&cx, &cy, position, dir);
    const bool changed = nx != cx || ny != cy;

    int a[2], b[2];
    CellsAhead(*this, cx, cy, a, b);
    const Cell A = {a[0], a[1]}, B = {b[0], b[1]};
    const Cell A1 = A + step, B1 = B + step, A2 = A1 + step, B2 = B1 + step;

    if (!(FlagsOf(A) & kHeroBlockMask) || !(FlagsOf(B) & kHeroBlockMask)) SetState(HeroWalk);

    const Cell block[4] = {A, B, A1, B1};
    const int index = CommonMovable(block);
    LevelObject* o = index >= 0 ? ObjectAt(index) : nullptr;
    if (o != nullptr) {
        if (pushFinishing) {
            o->FinishPush();
            pushFinishing = 0;
            pushing = 0;
        } else if (pushing) {
            o->AdvancePush();
        } else if (!(FlagsOf(A2) & kPushBlockMask) && !(FlagsOf(B2) & kPushBlockMask)) {
            PlaySound("push.ogg");
            o->StartPush(velocity);
            Reserve(*this, A2, B2);
            pushing = 1;
        }
    } else {
        // The object went while its push ran: the push ends and the pair it kept blocked
        // ahead of the object is freed.
        if (pushing || pushFinishing) ClearPushReservation();
        pushing = 0;
        pushFinishing = 0;
    }

    if (!pushing) velocity = Vector3();

    if (changed && pushing) {
        const Vector3 heroSnap = CornerPoint(nx, ny) - position;
        const Vector3 objectSnap = CornerPoint(nx + 2 * step.x, ny + 2 * step.y) - o->position;
        levelGrid[A.x][A.y].flags &= uint16_t(~o->cellFlags);
        levelGrid[B.x][B.y].flags &= uint16_t(~o->cellFlags);
        TakeCell(A2, o->cellFlags, index);
        TakeCell(B2, o->cellFlags, index);
        // The reserved pair is now the object's own.
        pushReservedSet = 0;
        const Cell A3 = A2 + step, B3 = B2 + step;
        pushFinishing = ((FlagsOf(A3) | FlagsOf(B3)) & kPushBlockMask) || !directionHeld || desiredFacing != facing ||
                        health <= 0.0f;
        if (pushFinishing) {
            o->pushOffset = objectSnap;
            velocity = heroSnap;
        } else {
            PlaySound("push.ogg");
            Reserve(*this, A3, B3);
        }
    }

    if (!pushing) {
        if (!directionHeld) SetState(HeroStand);
        if (desiredFacing != facing) {
            SetState(HeroWalk);
            FaceDirection(desiredFacing);
        }
        if (health <= 0.0f) SetState(HeroDeath);
    }
}
