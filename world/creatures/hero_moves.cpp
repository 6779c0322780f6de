// The hero's per-tick state handlers: standing (dances and fidgets), walking with its
// slides and snaps, kicking, dying and leaving.
#include "core/app/app.h"
#include "core/assets/animation.h"
#include "core/input/input.h"
#include "core/sound/sound.h"
#include "world/creatures/directions.h"
#include "world/creatures/hero.h"
#include "world/creatures/hero_internal.h"
#include "world/level/level_grid.h"
#include "world/level/level_loader.h"

using namespace hero_detail;

namespace {

// Runs one tick of the hero per state: each handler sets velocity, the move of that tick, counts
// stateTimer down and picks the next state through SetState. Walking decides mainly where the hero
// crosses from one cell corner to the next; between corners only a reversal, a blocked way or a
// slide changes the course. When a decision falls on a crossing, the move is cut to a snap, so
// standing, kicking and turning start exactly on a corner. Requests such as kickRequested and
// desiredFacing are set elsewhere and read here.
constexpr const char* kStepSounds[3] = {"stephero1.ogg", "stephero2.ogg", "stephero3.ogg"};

bool Diagonal(int f) { return (f & 1) != 0; }

// Undoes what the start of the dance changed: the level music returns, and a clock still running
// gets back the 1.5 speed that was lowered to 1 for the dance.
void EndDance(Hero& h) {
    SetMusicPart(levelMusic);
    dancing = 0;
    if (h.clockTimer > 0.0f) h.speedFactor = 1.5f;
}

}  // namespace

namespace hero_detail {

void StepSound(Hero& h, float periodMs) {
    // The timer gains 33 a call, so with a period of 380 and speedFactor 1 it wraps after 12 calls
    // (396), and at 1.5 after 8 (264 against 253.3).
    if (h.stepSoundTimer == 0.0f) {
        PlaySound(kStepSounds[h.stepSoundIndex % 3]);
        // Steps on by 1 or 2 of 3, so the same sound does not come twice in a row.
        h.stepSoundIndex = (h.stepSoundIndex + RandomInt(2) + 1) % 3;
    }
    h.stepSoundTimer += 33.0f;
    if (h.stepSoundTimer >= periodMs / h.speedFactor) h.stepSoundTimer = 0.0f;
}

void CellsAhead(const Hero& h, int cx, int cy, int* a, int* b) {
    const int f = h.facing & 7;
    const Vector3& dir = directionVectors[f];
    const int sx = directionSteps[f][0], sy = directionSteps[f][1];
    // The block of a corner covers cells cx - 1 and cx, so the first cell outside it is cx + 1 one
    // way but cx - 2 the other. Where the step is 0 the factor has no effect.
    a[0] = cx + (dir.x < 0.0f ? 2 : 1) * sx;
    a[1] = cy + (dir.y < 0.0f ? 2 : 1) * sy;
    const int side = (dir.x > 0.0f || dir.y < 0.0f) ? (f + 6) & 7 : (f + 2) & 7;
    b[0] = a[0] + directionSteps[side][0];
    b[1] = a[1] + directionSteps[side][1];
}

}  // namespace hero_detail

void Hero::UpdateStand() {
    velocity = Vector3();
    // Tested first, so at zero health neither a dance, a kick nor a step can begin.
    if (health <= 0.0f) {
        SetState(HeroDeath);
        return;
    }
    if ((inputWord & InputDance) && !dancing) {
        SetMusicPart(10);
        int d = ByteRandom(3) != 0 ? 1 : 0;
        FaceDirection(2);
        // The second dance needs the L-shaped border behind and beside the hero free.
        const int x = cellX, y = cellY;
        const int border[5][2] = {{x - 2, y}, {x - 2, y - 1}, {x - 2, y - 2}, {x - 1, y - 2}, {x, y - 2}};
        if (d == 1)
            for (const auto& c : border)
                if (CellFlagsAt(c[0], c[1]) & CellBlocksWalk) d = 0;
        if (clockTimer > 0.0f) speedFactor = 1.0f;
        BlendToTimed(danceAnimations[d], 200.0f);
        // The dance counts as over 300 ms before its animation ends, which leaves that time for
        // fading into the next one.
        stateTimer = AnimationMs(danceAnimations[d]) - 300;
        dancing = 1;
        fidgetCount = 0;
    }
    if (kickRequested) {
        SetState(HeroKick);
        return;
    }
    if (directionHeld) {
        if (dancing) EndDance(*this);
        FaceDirection(desiredFacing);
        SetState(HeroWalk);
        fidgetCount = 0;
        return;
    }
    // The animation the tick chose last (the frame's `animation` changes only when its own
    // fade ends, which depends on the frame rate).
    if (blendTarget == fidgetAnimations[3] && blendTarget != nullptr) {
        // stateTimer counts down, so 0.68 of the length left means 0.32 has played. For 1000 ms
        // the sound falls where the timer is above 680 and at most 713, a window one 33 ms step
        // wide so that it plays once.
        const float mark = float(AnimationMs(blendTarget)) * 0.68f;
        if (mark < float(stateTimer) && float(stateTimer) <= mark + 33.0f) PlaySound("chihanie.ogg");
    }
    if (stateTimer > 0) {
        stateTimer -= tickMs;
    } else {
        if (dancing) EndDance(*this);
        // The first expiry after a walk, a dance or a hit gives the plain pause; from the second
        // on a random fidget is drawn.
        fidgetCount += 1;
        Animation* next = pauseAnimation;
        if (fidgetCount >= 2) {
            int k = ByteRandom(fidgetAnimationCount);
            if (k == 2) {
                const int f = facing & 7;
                // Fidget 2 needs the two cells ahead free, else fidget 1 replaces it. From cell
                // (10, 10) with step (-1, 0), ox is -2 and the cells read are (8, 10) and (8, 9).
                const int ox = directionSteps[f][0] < 0 ? 2 * directionSteps[f][0] : directionSteps[f][0];
                const int oy = directionSteps[f][1] < 0 ? 2 * directionSteps[f][1] : directionSteps[f][1];
                const int x1 = cellX + ox, y1 = cellY + oy;
                const int x2 = x1 - (ox == 0 ? 1 : 0), y2 = y1 - (oy == 0 ? 1 : 0);
                if ((CellFlagsAt(x1, y1) | CellFlagsAt(x2, y2)) & CellBlocksWalk) k = 1;
            }
            next = fidgetAnimations[k];
        }
        BlendTo(next);
        stateTimer = int(float(AnimationMs(next)) / speedFactor);
    }
    if (hurtThisTick) {
        fidgetCount = 0;
        // A hit during a running fade does not start the shock, so quick hits cannot keep
        // restarting the blend.
        if (!FadeRunningForTick()) {
            BlendToTimed(shockAnimation, 100.0f);
            stateTimer = AnimationMs(shockAnimation);
        }
    }
}

void Hero::UpdateWalk() {
    StepSound(*this, 380.0f);
    // Only a full reversal, such as 1 to 5, is taken between corners, as it stays on the same
    // line. Other turns wait for a corner or a stop. It must come before f is read, as all below
    // uses f.
    if (((facing + 4) & 7) == desiredFacing) FaceDirection(desiredFacing);
    const int f = facing & 7;
    const Vector3 dir = directionVectors[f];
    const int sx = directionSteps[f][0], sy = directionSteps[f][1];

    velocity = dir * (gameSpeed * speedFactor);
    const Vector3 next = position + velocity;
    int nx, ny, cx, cy;
    WorldToCell(&nx, &ny, next, dir);
    WorldToCell(&cx, &cy, position, dir);
    const bool changed = nx != cx || ny != cy;
    const int aheadX = nx + sx, aheadY = ny + sy;

    bool stopping = false;
    // Still short of the next corner, with the corner ahead closed or a slide under way. A slide
    // is decided anew on each such tick; a hero at zero health finishes it before dying.
    if (!changed && (!IsCornerOpenForHero(aheadX, aheadY) || sliding)) {
        if (health <= 0.0f && !sliding) {
            SetState(HeroDeath);
            return;
        }
        KnockObjectsOnCorner(aheadX, aheadY);
        if (Diagonal(f)) {
            // A blocked diagonal slides along one of its two straight neighbours, s1 first if both
            // are open. The facing stays diagonal; only the velocity turns.
            const int s1 = (f + 1) & 7, s2 = (f + 7) & 7;
            const bool o1 = IsCornerOpenForHero(cx + directionSteps[s1][0], cy + directionSteps[s1][1]);
            const bool o2 = IsCornerOpenForHero(cx + directionSteps[s2][0], cy + directionSteps[s2][1]);
            sliding = o1 || o2;
            if (o1)
                velocity = directionVectors[s1] * (0.9f * speedFactor);
            else if (o2)
                velocity = directionVectors[s2] * (0.9f * speedFactor);
            else
                stopping = true;
        } else {
            stopping = true;
        }
    }

    int a[2], b[2];
    CellsAhead(*this, nx, ny, a, b);

    PickUpCell(nx, ny);
    PickUpCell(nx - 1, ny);
    PickUpCell(nx, ny - 1);
    PickUpCell(nx - 1, ny - 1);

    if (stopping) {
        velocity = Vector3();
        sliding = 0;
        if (!Diagonal(f)) {
            const uint16_t fa = CellFlagsAt(a[0], a[1]), fb = CellFlagsAt(b[0], b[1]);
            // Both cells ahead blocked: no way round, but a surface in either one starts a push.
            if ((fa & CellBlocksWalk) && (fb & CellBlocksWalk)) {
                if ((fa | fb) & CellSurface) SetState(HeroPush);
            } else if (!CellHasSign(a[0], a[1]) && !CellHasSign(b[0], b[1])) {
                // At most one cell blocks, so the hero can round the edge: sA leans towards cell
                // A, sB towards B. The turn makes the facing diagonal, and the sliding flag sends
                // the next tick into the slide branch above.
                const bool forward = dir.x > 0.0f || dir.y < 0.0f;
                const int sA = forward ? (f + 1) & 7 : (f + 7) & 7;
                const int sB = forward ? (f + 7) & 7 : (f + 1) & 7;
                const bool freeA = !(fa & CellBlocksWalk) &&
                                   IsCornerOpenForHero(cx + directionSteps[sA][0], cy + directionSteps[sA][1]);
                const bool freeB = !(fb & CellBlocksWalk) &&
                                   IsCornerOpenForHero(cx + directionSteps[sB][0], cy + directionSteps[sB][1]);
                if (freeA) {
                    FaceDirection(sA);
                    sliding = 1;
                } else if (freeB) {
                    FaceDirection(sB);
                    sliding = 1;
                } else {
                    sliding = 0;
                }
            }
        }
        // A hero about to slide keeps the diagonal facing just given; turning to desiredFacing
        // here would undo it.
        if (!sliding && desiredFacing != facing) FaceDirection(desiredFacing);
        if (!directionHeld) SetState(HeroStand);
        // Comes after the stand test so that a kick wins over standing.
        if (kickRequested) SetState(HeroKick);
        return;
    }

    if (!changed) return;
    // The move that lands exactly on the corner. Used as velocity it replaces the full step, which
    // would overshoot.
    const Vector3 snap = CornerPoint(nx, ny) - position;
    // Tested before health, so reaching the exit at zero health still counts as leaving.
    if (EnterExitAt(nx, ny)) {
        velocity = snap;
        SetState(HeroExit);
        return;
    }
    if (sliding) {
        velocity = snap;
        sliding = 0;
    }
    // With the next corner closed the hero lands on this one, and the following tick finds the way
    // blocked and stops.
    if (!IsCornerOpenForHero(nx + directionSteps[facing & 7][0], ny + directionSteps[facing & 7][1])) velocity = snap;
    if (health <= 0.0f) {
        SetState(HeroDeath);
        velocity = snap;
        return;
    }
    if (kickRequested) {
        SetState(HeroKick);
        velocity = snap;
        return;
    }
    if (!directionHeld) {
        SetState(HeroStand);
        velocity = snap;
    }
    if (desiredFacing != facing) {
        FaceDirection(desiredFacing);
        velocity = snap;
    }
}

void Hero::UpdateKick() {
    velocity = Vector3();
    // Cleared on each tick of the kick, so a request made during the swing is dropped by its next
    // tick.
    kickRequested = 0;
    // The blow lands with 0.4 of the kick left: for 600 ms at speedFactor 1.5, when the timer is
    // in 160 to 160 + tickMs. The window is one tick wide, so the countdown meets it once.
    const float hitTime = float(AnimationMs(kickAnimation)) * 0.4f / speedFactor;
    if (hitTime <= float(stateTimer) && float(stateTimer) < hitTime + float(tickMs)) KickBlow();
    if (stateTimer > 0)
        stateTimer -= tickMs;
    else
        SetState(HeroStand);
}

void Hero::UpdateDeath() {
    velocity = Vector3();
    stateTimer -= tickMs;
    // Nothing here leaves the state; the timer keeps falling and speedFactor stays 0 from the last
    // tick on.
    if (stateTimer < tickMs) speedFactor = 0.0f;
}

void Hero::UpdateExit() {
    velocity = Vector3();
    stateTimer -= tickMs;
    // Held at 0, so the timer can be read as time left without going negative.
    if (stateTimer < 0) stateTimer = 0;
}
