// Creatures: the hero and the four monster kinds, characters that live on the level grid.
// A creature has hit points, occupies the 2 x 2 block of cells around one grid corner, can
// be hit, and dies with a short effect. This file also holds the three passes over the
// level's monsters (think per tick; update and draw per frame), the flag that opens the
// exit once every monster is dead, and the queue of life bars drawn after the monsters.
//
// Threads: ThinkAllMonsters, every Think, Hit, DyingStep, MarkGrid and UnmarkGrid run on
// the timer thread inside the tick (simulation lock). Update, Render, UpdateAllMonsters,
// DrawAllMonsters, QueueLifeBar and DrawLifeBars run on the main thread and write only
// draw fields (drawPosition, culled, the frame fade, eyes, lifeBarTimer, the bar queue).
// hitSoundTimer gates a game-stream draw, so the tick owns it: it is counted down before
// each Think, never by a frame.
#pragma once

#include <cstdint>

#include "core/assets/character.h"
#include "core/math/math.h"

struct Animation;

// Monster kinds (map digits 1 to 4).
enum MonsterKind : int32_t { KindVilka = 0, KindSniper = 1, KindDlinnyi = 2, KindBugai = 3 };

enum CreatureState : int32_t {
    CreaturePause = 0,
    CreatureWalk = 1,
    CreatureAttack = 2,
    CreaturePerekrest = 3,  // looking both ways at a crossing
    CreatureDying = 4,
    CreatureShock = 6,      // 5 is never entered
};

inline constexpr int kMaxMonsters = 128;
inline constexpr int kMonsterKindCount = 4;
inline constexpr int kMaxLifeBars = 256;
inline constexpr int kDyingMs = 1000;   // the kind's SetState(Dying) sets stateTimer to this
inline constexpr float kLifeBarMs = 2000.0f;

class Creature : public Character {
public:
    Creature();

    // Virtual slots after Character's Think and Load: Update, Render, then Hit.
    // Frame: Character's Update (the pain-sound cooldown is the tick's, see ThinkAllMonsters).
    void Update() override;
    // Both passes: nothing when culled or inactive; the dying shrink; the dlinnyi without
    // culling; a life bar queued in the main pass while lifeBarTimer runs.
    void Render() override;
    // Tick: damage of `amount`; health stays at 0 or more; a bar unless killed; the kind's
    // pain sound unless cooling down; a spray of amount / 3 + 8 particles (game stream).
    virtual void Hit(float amount);

    // Tick: the starting state after a kind's Load (flags, facing 0, the pause animation
    // without a fade on either clock, eyes, sound timers).
    void Reset();
    // Tick: flags set on the block of corner (x, y), and creatureIndex written into its
    // four cells. Cells outside the 128 x 128 grid are skipped.
    void MarkGrid(int x, int y, uint16_t flags);
    // Tick: flags cleared on the block of corner (x, y); the creature index stays. Cells
    // outside the grid are skipped.
    void UnmarkGrid(int x, int y, uint16_t flags);
    // Tick: one step of the death effect (burst and sound on the first, particles for the
    // first 100 ms, inactive once the timer has run out).
    void DyingStep();

    // The spray particle type of the kind: vilka 5, sniper 6, dlinnyi and bugai 7.
    int SprayType() const;

    // Sight and path finding (tick code), on toHero and heroDistance as Think last set them.
    // The hero within sightRange and within about 82.8 degrees of direction d.
    bool HeroInSight(int d) const;
    // The direction whose vector is nearest to v (ties to the lower index); the facing when
    // none is nearer than the start value 10 (a vector that is not a number).
    int NearestDirection(const Vector3& v) const;
    // No cell that blocks sight or holds a monster on samples every 2.5 units toward the
    // hero, starting at the creature's own position; a sample outside the level is blocked.
    bool HasLineOfFire() const;
    // Turns toward the first step of a shortest path from the creature's corner to the
    // target corner (a breadth-first wave in a 30 x 30 window); false, with nothing changed,
    // when no path is found or the window cannot hold both ends.
    bool FindPathStep(int targetX, int targetY);

    int32_t kind = KindVilka;
    Animation* walkAnimation = nullptr;       // borrowed from the animation library
    Animation* pauseAnimation = nullptr;
    Animation* perekrestAnimation = nullptr;  // look-around at a crossing
    Animation* attackAnimation = nullptr;
    Animation* shockAnimation = nullptr;      // played after a hit
    Vector3 toHero;                // unit vector toward the hero, refreshed by every Think
    float heroDistance = 0.0f;     // refreshed by every Think
    float headTurn = 0.0f;         // 0..1, how far the head bone follows the hero
    float sightRange = 0.0f;
    unsigned char hunting = 0;
    unsigned char active = 0;      // thinks, updates and draws; cleared when its death ends
    unsigned char alerted = 0;     // sniper: a shock ended, the next look turns to the hero
    uint8_t creatureIndex = 0;     // index in monsters, written into the cells it marks
    int32_t state = CreaturePause; // a CreatureState (HeroState for the hero)
    int32_t stateTimer = 0;        // ms left in the state
    float damage = 0.0f;
    unsigned char wasHit = 0;      // set by every hit; the state machine makes it a shock
    int32_t cellX = 0;             // the creature's grid corner
    int32_t cellY = 0;
    float hitSoundTimer = 0.0f;    // ms until the pain sound may play again (tick-owned)
    float stepSoundTimer = 0.0f;   // ms, the hero's footsteps
    float eyeTargetY = 0.0f;       // degrees
    float eyeTargetZ = 0.0f;
    float eyeAngleY = 0.0f;        // degrees
    float eyeAngleZ = 0.0f;
    float eyeLagY = 100.0f;        // ms, easing divisors
    float eyeLagZ = 100.0f;
    float eyeTimer = 0.0f;         // ms until the next eye target
};

// One queued life bar: centred at position, green for the share of health left.
struct LifeBar {
    Vector3 position;
    float health = 0.0f;
    float maxHealth = 0.0f;
};

extern Creature* monsters[kMaxMonsters];  // every monster of the level in spawn order
extern int monsterCount;
// Per kind: while a level loads, the monsters spawned so far (the next free pool entry);
// afterwards each entry into Dying lowers it, so it counts the living ones.
extern int32_t monsterAliveCounts[kMonsterKindCount];
extern bool allMonstersDead;              // the exit opens when set
extern LifeBar lifeBars[kMaxLifeBars];    // main thread
extern int lifeBarCount;

// Tick, after the hero, bombs, bullets, active objects and explosions: every monster's
// Think in order (each one's pain-sound cooldown counted down by tickMs first), the hero
// standing at the decoy point while the level is won or lost, then allMonstersDead and
// the laugh on the tick the last monster enters Dying (never while levelTime <= 33).
void ThinkAllMonsters();
// Frame: Update of every monster, in order (not while paused).
void UpdateAllMonsters();
// Frame, both passes: Render of every monster, in order.
void DrawAllMonsters();
// The path search's scratch window (one search runs at a time) and its mask: walking
// blocked, a monster, a pickup, a beam, near a bomb.
inline constexpr int kPathWindow = 30;
inline constexpr uint16_t kPathSearchMask = 0x2612;
extern uint8_t pathGrid[kPathWindow][kPathWindow];
// The block of corner (x, y) holds the hero and nothing that blocks walking; a block
// reaching outside the level does not.
bool IsHeroAtCorner(int x, int y);

// Frame: appends one bar; a bar beyond the queue's 256 is dropped.
void QueueLifeBar(const Vector3& position, float health, float maxHealth);
// Frame, main pass: every queued bar as two camera-facing beams, then the queue emptied.
// Leaves the depth test off and lighting on.
void DrawLifeBars();
