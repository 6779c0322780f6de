/*
 * Keeps the list of monsters and the behaviour their kinds share: marking the grid, taking hits,
 * dying, and drawing with life bars. ThinkAllMonsters advances them by the tick's clock, while
 * Render counts the life bar down by the frame's clock. Render only queues a life bar;
 * DrawLifeBars draws the queue and empties it, so it has to run after the monsters are drawn. The
 * alive counts are read here to notice the moment the last monster is gone.
 */
#include "world/creatures/creature.h"

#include "core/app/app.h"
#include "core/assets/animation.h"
#include "core/assets/particles.h"
#include "core/render/device.h"
#include "core/render/quads.h"
#include "core/sound/sound.h"
#include "world/creatures/hero.h"
#include "world/gameplay/gameplay.h"
#include "world/level/level_grid.h"

Creature* monsters[kMaxMonsters];
int monsterCount = 0;
int32_t monsterAliveCounts[kMonsterKindCount];
bool allMonstersDead = false;
LifeBar lifeBars[kMaxLifeBars];
int lifeBarCount = 0;

namespace {

constexpr const char* kPainSounds[kMonsterKindCount] = {"vilkapunish.ogg", "sniperpunish.ogg", "dlinnypunish.ogg",
                                                        "bugaypunish.ogg"};
// Height of the particle stream of a dying creature, by kind.
constexpr float kDyingSprayTop[kMonsterKindCount] = {8.0f, 14.0f, 17.0f, 17.0f};

// Guards the tables indexed by kind; their users fall back to entry 0 for a kind outside the
// range.
bool KindInRange(int kind) { return kind >= 0 && kind < kMonsterKindCount; }

}  // namespace

Creature::Creature() = default;

int Creature::SprayType() const {
    static constexpr int kTypes[kMonsterKindCount] = {5, 6, 7, 7};
    return kTypes[KindInRange(kind) ? kind : 0];
}

// Makes the creature active again and clears its hit, hunt, eye and sound state. Health, state,
// stateTimer, lifeBarTimer and the grid marks are not touched here.
void Creature::Reset() {
    wasHit = 0;
    active = 1;
    alerted = 0;
    hunting = 0;
    facing = 0;
    velocity = Vector3();
    // The pause animation directly, with no fade left on the frame's or the tick's clock.
    // blendTarget records what the tick chose last; frames never write it.
    animation = pauseAnimation;
    blendTarget = pauseAnimation;
    EndFade();
    eyeTargetY = eyeTargetZ = eyeAngleY = eyeAngleZ = eyeTimer = 0.0f;
    eyeLagY = eyeLagZ = 100.0f;
    hitSoundTimer = 0.0f;
    stepSoundTimer = 0.0f;
}

// A creature covers the four cells that meet at corner (x, y): for (5, 3) these are columns 4 and
// 5 in rows 2 and 3. Cells outside the grid are skipped, so a corner on the border is allowed.
void Creature::MarkGrid(int x, int y, uint16_t flags) {
    for (int dy = -1; dy <= 0; ++dy)
        for (int dx = -1; dx <= 0; ++dx) {
            if (!CellInGrid(x + dx, y + dy)) continue;
            LevelCell& cell = levelGrid[x + dx][y + dy];
            cell.flags |= flags;
            cell.creatureIndex = creatureIndex;
        }
}

// Clears only the given flags. creatureIndex keeps its old value, so the index alone does not show
// that a creature stands on the cell.
void Creature::UnmarkGrid(int x, int y, uint16_t flags) {
    for (int dy = -1; dy <= 0; ++dy)
        for (int dx = -1; dx <= 0; ++dx)
            if (CellInGrid(x + dx, y + dy)) levelGrid[x + dx][y + dy].flags &= uint16_t(~flags);
}

// Lowers health, to zero at the least, and gives the sound and spray. It changes neither the state
// nor the alive counts, so a killing blow does not start the dying state here.
void Creature::Hit(float amount) {
    wasHit = 1;
    health -= amount;
    if (health < 0.0f) health = 0.0f;
    // A killing hit does not restart the life bar.
    if (health != 0.0f) lifeBarTimer = kLifeBarMs;
    if (hitSoundTimer <= 0.0f) {
        PlaySoundAt(kPainSounds[KindInRange(kind) ? kind : 0], position);
        // Holds back further pain sounds for 500 ms; ThinkAllMonsters counts this down by the
        // tick's time.
        hitSoundTimer = 500.0f;
    }
    const int type = SprayType();
    const float count = amount / 3.0f + 8.0f;
    // The count is fractional and the loop rounds it up: an amount of 10 gives 11.33, hence 12
    // particles.
    for (int i = 0; float(i) < count; ++i) {
        const float z = 5.0f + RandomSigned(4.0f);
        SpawnParticle(position + Vector3(0.0f, 0.0f, z), type);
    }
}

void Creature::DyingStep() {
    // The burst and its sound need stateTimer to equal kDyingMs exactly, so the dying state must
    // start with that value.
    if (stateTimer == kDyingMs) {
        SpawnParticle(position + Vector3(0.0f, 0.0f, 8.0f), 4);
        PlaySoundAt("chpok1.ogg", position);
    }
    if (stateTimer > 900) {
        // One particle per millisecond of the tick (not of the frame), so the stream is the
        // same whatever the frame rate.
        const int type = SprayType();
        const float top = kDyingSprayTop[KindInRange(kind) ? kind : 0];
        const int count = tickMs;
        for (int i = 0; i < count; ++i) {
            // Separate statements fix the order of the three random draws; as arguments of one
            // call they could be evaluated in any order.
            const float z = RandomFloat(top);
            const float y = RandomSigned(3.0f);
            const float x = RandomSigned(3.0f);
            SpawnParticle(position + Vector3(x, y, z), type);
        }
    }
    // The creature stays active for one more step after the timer runs out: with 20 left and a
    // tick of 33 the timer becomes -13, and the next call clears active.
    if (stateTimer > 0)
        stateTimer -= tickMs;
    else
        active = 0;
}

void Creature::Update() { Character::Update(); }

void Creature::Render() {
    if (culled || !active) return;
    if (state == CreatureDying) {
        if (stateTimer > 900) {
            // The body shrinks as the timer falls: scale 1 at 1000, 0.5 at 950, and nothing drawn
            // from 900 down, the same point at which DyingStep ends its spray.
            const float s = float(stateTimer - 900) / 100.0f;
            modelMatrix.m11 = s;
            modelMatrix.m22 = s;
            modelMatrix.m33 = s;
            Character::Render();
        }
        return;
    }
    if (kind == KindDlinnyi) {
        // This kind is drawn with both sides of its faces showing; culling is put back at once so
        // that later draws keep it.
        SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        Character::Render();
        SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    } else {
        Character::Render();
    }
    // The shadow pass neither queues a bar nor uses up its time, so a creature drawn in both
    // passes is counted once. A culled creature returns earlier, which pauses its timer.
    if (!shadowPassActive && lifeBarTimer > 0.0f) {
        QueueLifeBar(drawPosition + Vector3(0.0f, 0.0f, height), health, maxHealth);
        lifeBarTimer -= frameTimeMs;
    }
}

void ThinkAllMonsters() {
    // While the level is over the monsters chase the decoy point instead of the hero.
    const bool decoy = levelLost || levelWon;
    const Vector3 heroPosition = hero.position;
    // Think reads the hero's position, so it is swapped for the loop and put back afterwards. Any
    // change Think made to it meanwhile would be lost.
    if (decoy) hero.position = decoyPoint;
    for (int i = 0; i < monsterCount; ++i) {
        Creature* m = monsters[i];
        if (m == nullptr) continue;
        if (m->hitSoundTimer > 0.0f) m->hitSoundTimer -= float(tickMs);
        m->Think();
    }
    if (decoy) hero.position = heroPosition;
    // The kinds are added one by one, so a new kind must be added to this sum.
    const bool dead = monsterAliveCounts[0] + monsterAliveCounts[1] + monsterAliveCounts[2] + monsterAliveCounts[3] == 0;
    // Plays once, on the change from some alive to none. A level that starts with no monsters sets
    // allMonstersDead while levelTime is still at most 33, and so stays silent.
    if (levelTime > 33.0f && dead && !allMonstersDead) PlaySound("herohaha.ogg");
    allMonstersDead = dead;
}

void UpdateAllMonsters() {
    for (int i = 0; i < monsterCount; ++i)
        if (monsters[i] != nullptr) monsters[i]->Update();
}

void DrawAllMonsters() {
    for (int i = 0; i < monsterCount; ++i)
        if (monsters[i] != nullptr) monsters[i]->Render();
}

// Bars beyond kMaxLifeBars are dropped until DrawLifeBars empties the queue.
void QueueLifeBar(const Vector3& position, float health, float maxHealth) {
    if (lifeBarCount >= kMaxLifeBars) return;
    LifeBar& bar = lifeBars[lifeBarCount++];
    bar.position = position;
    bar.health = health;
    bar.maxHealth = maxHealth;
}

void DrawLifeBars() {
    Matrix identity;
    SetWorldTransform(&identity);
    BindTexture(whiteTexture);
    SetRenderState(D3DRS_LIGHTING, FALSE);
    SetRenderState(D3DRS_ZENABLE, FALSE);
    constexpr float kHalf = 2.3f;
    const Vector3 right = viewMatrix.GetRightAxis();
    for (int i = 0; i < lifeBarCount; ++i) {
        const LifeBar& bar = lifeBars[i];
        // A bar without hit points to measure shows all red rather than dividing by zero.
        const float share = bar.maxHealth > 0.0f ? bar.health / bar.maxHealth : 0.0f;
        // Where green ends and red begins, measured from the bar's middle: half health gives 0,
        // full health 2.3 and none -2.3.
        const float split = -kHalf + 2.0f * kHalf * share;
        DrawBeam(bar.position + right * -kHalf, bar.position + right * split, 0.13f, Color(0, 255, 0, 0));
        DrawBeam(bar.position + right * split, bar.position + right * kHalf, 0.13f, Color(255, 0, 0, 0));
    }
    lifeBarCount = 0;
    SetRenderState(D3DRS_LIGHTING, TRUE);
}
