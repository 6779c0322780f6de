// The hero's class, loading, level reset, the per-tick order, facing and state entry.
#include "world/creatures/hero.h"

#include "core/app/app.h"
#include "core/assets/animation.h"
#include "core/assets/particles.h"
#include "core/assets/static_mesh.h"
#include "core/input/input.h"
#include "core/resources/texture_cache.h"
#include "core/sound/sound.h"
#include "world/creatures/directions.h"
#include "world/creatures/hero_internal.h"
#include "world/gameplay/gameplay.h"
#include "world/level/level_grid.h"

Hero hero;

// Shared by the state handlers and the input step of Think; only the tick changes these, and
// lastAttemptWon alone outlives a level reset.
int32_t desiredFacing = 0;
unsigned char directionHeld = 0;
unsigned char kickRequested = 0;
unsigned char dancing = 0;
unsigned char lastAttemptWon = 0;

// Later lines overwrite earlier ones, so diagonals beat single bits: Up and Right give 0, then 6,
// then 7. Opposite bits do not cancel: Left and Right give 4.
int DesiredFacingFromInput(uint16_t word) {
    const bool left = word & InputLeft, right = word & InputRight, up = word & InputUp, down = word & InputDown;
    if (!(left || right || up || down)) return -1;
    int f = -1;
    if (right) f = 0;
    if (down) f = 2;
    if (left) f = 4;
    if (up) f = 6;
    if (right && down) f = 1;
    if (left && down) f = 3;
    if (left && up) f = 5;
    if (up && right) f = 7;
    return f;
}

namespace hero_detail {

// A null animation counts as 0 ms, so a state timed by it starts with its timer already run out.
int AnimationMs(const Animation* a) { return a != nullptr ? a->length : 0; }

// Outside the level the answer is a blocked cell, so callers near the edge see a wall and the grid
// is not indexed out of range.
uint16_t CellFlagsAt(int x, int y) { return CellInLevel(x, y) ? levelGrid[x][y].flags : uint16_t(CellBlocksWalk); }

}  // namespace hero_detail

using namespace hero_detail;

Hero::Hero() = default;

bool Hero::Load(const char* path) {
    Character::Load(path);
    walkAnimation = animationLibrary.Load("beg.anm");
    pauseAnimation = animationLibrary.Load("stand.anm");
    animation = pauseAnimation;
    kickAnimation = animationLibrary.Load("pinok.anm");
    fidgetAnimations[0] = pauseAnimation;
    fidgetAnimations[1] = animationLibrary.Load("zaryadka.anm");
    fidgetAnimations[2] = animationLibrary.Load("zaryadka2.anm");
    fidgetAnimations[3] = animationLibrary.Load("chihanie.anm");
    fidgetAnimations[4] = animationLibrary.Load("zevota.anm");
    fidgetAnimations[5] = animationLibrary.Load("glavnyi_pause_time.anm");
    danceAnimations[0] = animationLibrary.Load("dance1.anm");
    danceAnimations[1] = animationLibrary.Load("dance2.anm");
    exitAnimation = animationLibrary.Load("mahanie.anm");
    bowAnimation = animationLibrary.Load("poklon.anm");
    fidgetAnimationCount = 6;
    pushAnimation = animationLibrary.Load("tolkanie.anm");
    shockAnimation = animationLibrary.Load("shock.anm");
    deathAnimations[0] = animationLibrary.Load("death.anm");
    deathAnimations[1] = animationLibrary.Load("death2.anm");
    deathAnimationCount = 2;
    headBone = FindBone("glavnyi HeadNub");
    hatMesh = staticMeshCache.GetOrLoad("nevidimka.msh");
    hatTexture = textureCache.Load("hat.jpg");
    extraBone = FindBone("glavnyi Ponytail1");
    // Has to follow the animation loads, because the reset copies pauseAnimation into animation
    // and blendTarget.
    ResetForLevel();
    SetSoundListener(&drawPosition);
    return true;
}

void Hero::ResetForLevel() {
    health = maxHealth = kHeroMaxHealth;
    height = 15.0f;
    rootOffset = Vector3(-1.0f, 0.0f, 0.0f);
    velocity = Vector3();
    modelMatrix.SetIdentity();
    speedFactor = 1.0f;
    facing = 2;
    // The heading in degrees matches facing 2 (2 x 45 = 90), and both headings are equal, so no
    // turn is pending.
    heading = targetHeading = 90.0f;
    turning = 0;
    turnRate = 0.0f;
    // Assigned directly: SetState would return early for a hero already standing, and otherwise
    // start a blend.
    state = HeroStand;
    stateTimer = 0;
    animation = pauseAnimation;
    blendTarget = pauseAnimation;  // the animation the tick chose last
    clock = 0.0f;
    // No fade left on either clock: a fade still running for the tick would change the
    // first ticks of the new level.
    EndFade();
    // The batteries go, while the stock in bombs and keys is left as it was by this reset.
    batteries = 0;
    clockTimer = invisibleTimer = invisibleFade = deathFade = headShakeTimer = 0.0f;
    fidgetCount = bombKind = stepSoundIndex = hurtSoundIndex = 0;
    stepSoundTimer = hitSoundTimer = 0.0f;
    invisible = headShakeStart = hurtThisTick = pushing = pushFinishing = sliding = 0;
    kickRequested = dancing = 0;
    // Never read before a direction bit sets them; cleared so that the first tick of a level
    // does not depend on the one before.
    desiredFacing = 0;
    directionHeld = 0;
    kickTarget = nullptr;
    pushReservedSet = 0;  // the loader has cleared the grid the pair was on
    eyeTargetY = eyeTargetZ = eyeAngleY = eyeAngleZ = eyeTimer = 0.0f;
    eyeLagY = eyeLagZ = 100.0f;
}

// The order matters: the old marks go while position and facing are still those that set them,
// then the hero moves and his state runs, and the new marks come last. Moving first would leave
// stale CellHasHero cells behind.
void Hero::Think() {
    // The tick's own fade clock and the pain-sound cooldown advance here, never by frames.
    AdvanceFadeTick(float(tickMs));
    if (hitSoundTimer > 0.0f) hitSoundTimer -= float(tickMs);

    Character::Think();
    if (clockTimer > 0.0f) {
        clockTimer -= 33.0f;
        if (clockTimer <= 0.0f) {
            clockTimer = 0.0f;
            speedFactor = 1.0f;
        }
    }
    if (invisibleTimer > 0.0f) {
        invisibleTimer -= float(tickMs);
        if (invisibleTimer <= 0.0f) {
            invisibleTimer = 0.0f;
            invisible = 0;
        }
    }

    int bx, by, fx, fy;
    // The position is resolved once toward the back and once toward the front, so a hero between
    // two corners holds both blocks.
    WorldToCell(&bx, &by, position, -directionVectors[facing & 7]);
    UnmarkGrid(bx, by, CellHasHero);
    WorldToCell(&fx, &fy, position, directionVectors[facing & 7]);
    UnmarkGrid(fx, fy, CellHasHero);
    // Tested on the corner ahead before the move, and repeated every tick in the beam: six hits of
    // 50 use up the full 300 health.
    if (IsCornerAll(fx, fy, CellLaserBeam)) Hit(50.0f);

    // Velocity is a distance per tick, so no time factor is applied.
    position += velocity;
    // Adding the half extent moves the level's range to start at 0 before the division; the
    // handlers and the death marks below rely on this fresh corner.
    cellX = int((position.x + levelHalfExtent) / kCellSize);
    cellY = int((position.y + levelHalfExtent) / kCellSize);

    UpdateWeapons();
    // Runs before the state handler, so a kick requested here can be taken up in the same tick.
    CheckUse();

    if (inputWord & InputCheatHealth) health = 600.0f;
    if (inputWord & InputCheatBombs) bombs[0] = bombs[1] = bombs[2] = 20;
    if (inputWord & InputCheatKillAll) KillAllMonsters();

    const int wanted = DesiredFacingFromInput(inputWord);
    directionHeld = wanted >= 0;
    if (directionHeld) desiredFacing = wanted;

    // Chosen once per tick: a handler that changes the state leaves the new state's handler to the
    // next tick.
    switch (state) {
        case HeroStand: UpdateStand(); break;
        case HeroWalk: UpdateWalk(); break;
        case HeroDeath: UpdateDeath(); break;
        case HeroKick: UpdateKick(); break;
        case HeroPush: UpdatePush(); break;
        case HeroExit: UpdateExit(); break;
        default: break;
    }

    // Cleared after the handler, so a laser hit from this tick is still visible to it. Monsters
    // think after the hero, so their hits stay set until the next tick's handler has run.
    hurtThisTick = 0;
    // During the last 2000 ms of the death animation and afterwards the body is no longer marked:
    // with a 3000 ms animation, the marks stay for about the first second.
    if (!(state == HeroDeath && stateTimer < 2000)) {
        WorldToCell(&bx, &by, position, -directionVectors[facing & 7]);
        MarkGrid(bx, by, CellHasHero);
        WorldToCell(&fx, &fy, position, directionVectors[facing & 7]);
        MarkGrid(fx, fy, CellHasHero);
    }
}

void Hero::KillAllMonsters() {
    for (int i = 0; i < monsterCount; ++i) {
        Creature* m = monsters[i];
        if (m == nullptr) continue;
        m->health = -1.0f;
        PlaySoundAt("chpok1.ogg", m->position);
        for (int k = 0; k < 100; ++k) {
            // Drawn into separate locals because C++ leaves the evaluation order of arguments
            // open, and the game stream must be consumed in a fixed order.
            const float z = RandomFloat(13.0f);
            const float y = RandomSigned(3.0f);
            const float x = RandomSigned(3.0f);
            SpawnParticle(m->position + Vector3(x, y, z), 7);
        }
        int x, y;
        WorldToCell(&x, &y, m->position, -directionVectors[m->facing & 7]);
        m->UnmarkGrid(x, y, CellHasMonster);
    }
    // An empty list ends all further passes over these monsters, so no death effect follows. None
    // of them entered Dying, which normally lowers the counts per kind, so those are zeroed by
    // hand.
    monsterCount = 0;
    for (int k = 0; k < kMonsterKindCount; ++k) monsterAliveCounts[k] = 0;
}

// Entering the current state again changes nothing, so repeated calls cannot restart its animation
// or timer. Walk and Push set no stateTimer; the old value stays.
void Hero::SetState(int s) {
    if (s == state) return;
    state = s;
    // An animation whose timer follows the clock bonus.
    auto playFor = [this](Animation* a) {
        BlendTo(a);
        // A 900 ms animation at speedFactor 1.5 gives a timer of 600 ms.
        stateTimer = int(float(AnimationMs(a)) / speedFactor);
    };
    // Death and the exit leave at most 500 ms of invisibility: the fade back.
    auto capInvisibility = [this] {
        if (invisible && invisibleTimer > 500.0f) invisibleTimer = 500.0f;
    };
    switch (s) {
        case HeroStand: playFor(pauseAnimation); break;
        case HeroWalk:
            stepSoundTimer = 0.0f;
            BlendTo(walkAnimation);
            break;
        case HeroDeath: {
            capInvisibility();
            speedFactor = 1.0f;
            clockTimer = 0.0f;
            levelLost = 1;
            lastAttemptWon = 0;
            // One draw picks both the facing and the animation, which have to belong together.
            const int k = ByteRandom(deathAnimationCount);
            ChooseDeathFacing(k);
            // Comes after the facing is chosen: neighbouring corners share cells with this block,
            // so blocking it earlier would make them look closed.
            MarkGrid(cellX, cellY, CellBlocksWalk);
            BlendTo(deathAnimations[k]);
            // Full length, as the clock bonus has just been ended; once the timer falls below 0
            // the body starts to fade.
            stateTimer = AnimationMs(deathAnimations[k]);
            SetMusicPart(0);
            break;
        }
        case HeroKick: playFor(kickAnimation); break;
        case HeroPush:
            stepSoundTimer = 0.0f;
            velocity = Vector3();
            BlendTo(pushAnimation);
            break;
        case HeroExit:
            capInvisibility();
            PlaySound("teleport.ogg");
            BlendTo(exitAnimation);
            // The last 2000 ms of this timer drive the fade-out in Render.
            stateTimer = AnimationMs(exitAnimation);
            speedFactor = 1.0f;
            FaceDirection(2);
            levelWon = 1;
            lastAttemptWon = 1;
            break;
        default: break;
    }
}
