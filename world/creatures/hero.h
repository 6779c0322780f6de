// The hero, glavnyi: the one character the player steers. Each tick Hero::Think turns the
// input word into a wanted facing and runs the state machine: standing (dances, idle
// fidgets), walking over the grid with sliding around corners, pushing movable objects,
// kicking, dying and leaving through the exit. The hero marks the 2 x 2 block of his corner
// on the level grid (CellHasHero) so that monsters, bullets and blasts find him. Per frame
// he moves his eyes and ponytail and draws with the fades of invisibility, death and exit.
//
// Threads: Think and everything it calls (the handlers, SetState, CheckUse, CheckKick,
// PickUpCell, UpdateWeapons, Hit, ChooseDeathFacing) and ResetForLevel run on the timer
// thread inside the tick, and read only the input word and tick-owned state: the tick's own
// fade clock (FadeRunningForTick), facing and targetHeading, never blending, heading or the
// frame time. Update and Render run on the main thread and write only draw fields (eyes,
// head shake, invisibleFade, deathFade, the frame fade and clock, drawPosition).
#pragma once

#include <cstdint>

#include "world/creatures/creature.h"

class StaticMesh;
struct TextureEntry;

enum HeroState : int32_t {
    HeroStand = 0,
    HeroWalk = 1,
    HeroDeath = 4,
    HeroKick = 5,
    HeroPush = 7,
    HeroExit = 8,  // 2, 3 and 6 do not occur
};

inline constexpr int kHudPromptCount = 11;
inline constexpr int kHudPromptBattery = 4;  // a battery can go into the laser ahead
inline constexpr int kHudPromptKey = 5;      // a key can open the gate ahead
inline constexpr int kHudPromptSign = 6;     // the hero faces a sign
inline constexpr float kHeroMaxHealth = 300.0f;
inline constexpr float kKickRange = 14.15f;

class Hero : public Creature {
public:
    Hero();

    // Tick: the twelve steps (fade clock, bonuses, unmark, laser, move, weapons, use,
    // cheat bits, facing, the state's handler, marks).
    void Think() override;
    // Start-up, once with "pups.chr": the model, every animation (each required), the head
    // and ponytail bones, the hat mesh and texture; then ResetForLevel. True.
    bool Load(const char* path) override;
    // Frame: ponytail, hurt or wandering eyes, the invisibility and death fades; then the
    // creature's Update.
    void Update() override;
    // Frame, both passes: the body with the invisibility, death and exit looks, then the
    // hat while invisible (none when the model lacks the head bone).
    void Render() override;
    // Tick: damage (none while dead), 1 particle per 4 points, the next hurt sound unless
    // cooling down (then one draw of the game stream for the sound after it).
    void Hit(float amount) override;

    // Tick, at every level load before the map is read: full health, standing on the pause
    // animation with no fade on either clock, every timer, flag and counter zero, and the
    // module's desiredFacing, directionHeld, kickRequested and dancing cleared.
    void ResetForLevel();
    // Tick: enters state s (nothing when already in it).
    void SetState(int s);
    void UpdateStand();
    void UpdateWalk();
    void UpdatePush();
    void UpdateKick();
    void UpdateDeath();
    void UpdateExit();

    // Tick: the use key on the sign, laser or locked gate ahead; else the kick check.
    void CheckUse();
    // Tick: a kick is requested when the Kick bit is held and the corner ahead is open.
    void CheckKick();
    // Tick: takes the pickup on cell (x, y), if any: its flags word cleared, then its effect,
    // particles and sound. Cells outside the grid are skipped.
    void PickUpCell(int x, int y);
    // Tick: weapon selection and bomb placing from the input word.
    void UpdateWeapons();
    // Tick: turns the hero toward the open neighbour corner nearest the wanted side for
    // death animation k (0 keeps the facing, 1 turns it by 180 degrees when all is open).
    void ChooseDeathFacing(int k);
    // The blow of the running kick: the first monster on the corner ahead, when closer than
    // 14.15, takes 10.
    void KickBlow();
    // The 0x4000 input bit: every listed monster dies at once (health -1, its sound, 100
    // particles, its block unmarked); the monster counts become 0.
    void KillAllMonsters();
    // Frees the cells a running push reserved ahead of its object.
    void ClearPushReservation();

    // Movement and states.
    int32_t fidgetCount = 0;              // stand loops since the last activity
    Animation* pushAnimation = nullptr;   // "tolkanie.anm"
    Animation* kickAnimation = nullptr;   // "pinok.anm"
    Animation* deathAnimations[2] = {};   // "death.anm", "death2.anm"
    int32_t deathAnimationCount = 2;
    Animation* fidgetAnimations[6] = {};  // stand, "zaryadka", "zaryadka2", "chihanie", "zevota", "glavnyi_pause_time"
    int32_t fidgetAnimationCount = 6;
    Animation* danceAnimations[2] = {};   // "dance1.anm", "dance2.anm"
    Animation* exitAnimation = nullptr;   // "mahanie.anm"
    Animation* bowAnimation = nullptr;    // "poklon.anm", loaded, never played
    float clockTimer = 0.0f;              // ms of the clock bonus left
    unsigned char invisible = 0;
    float invisibleTimer = 0.0f;          // ms of invisibility left
    unsigned char hurtThisTick = 0;       // set by Hit, cleared at the end of every Think
    unsigned char pushing = 0;            // a pushed object is on its way
    unsigned char pushFinishing = 0;      // the push ends at the next tick
    unsigned char sliding = 0;            // sliding around an obstacle
    int32_t stepSoundIndex = 0;           // 0-2, the next step sound

    // Use, weapons, damage and drawing.
    int32_t bombs[3] = {};                // stock per BombKind: timed, radio, grenade
    int32_t bombKind = 0;                 // the selected BombKind
    int32_t keys = 0;
    int32_t batteries = 0;
    float invisibleFade = 0.0f;           // frame ms 0..500, fade-in of the invisibility look
    float deathFade = 0.0f;               // frame ms 0..20000, fade-out of the dead body
    int32_t headBone = -1;                // "glavnyi HeadNub"; -1 when the model lacks it
    StaticMesh* hatMesh = nullptr;        // "nevidimka.msh"
    TextureEntry* hatTexture = nullptr;   // "hat.jpg"
    Creature* kickTarget = nullptr;       // the monster struck by the running kick
    float headShakeTimer = 0.0f;          // frame ms 0..300, age of the hurt-eyes animation
    unsigned char headShakeStart = 0;     // a hit asks for the hurt eyes
    int32_t hurtSoundIndex = 0;           // 0-3, the next hurt sound

    // The pair of cells a running push holds blocked ahead of its object, freed when the
    // object goes before it lands (tick-owned).
    int32_t pushReserved[2][2] = {};
    unsigned char pushReservedSet = 0;
};

extern Hero hero;

// Module state, zero at program start and cleared by ResetForLevel.
extern int32_t desiredFacing;         // 0-7, what the direction bits ask for; kept while none is set
extern unsigned char directionHeld;   // a direction bit is set this tick
extern unsigned char kickRequested;   // set by CheckKick, turned into the Kick state
extern unsigned char dancing;         // a dance runs inside Stand
// 1 after the exit, 0 after death.
extern unsigned char lastAttemptWon;

// Rebuilt every tick: [4] battery into the laser ahead, [5] key into the gate ahead,
// [6] the hero faces a sign; the others stay 0.
extern uint8_t hudPrompts[kHudPromptCount];
// Index 0-8 of the sign last faced; -1 at program start.
extern int32_t currentSign;

// The wanted facing for a direction-bit set (the last matching line of Right, Down, Left,
// Up, Right+Down, Left+Down, Left+Up, Up+Right wins), or -1 when no direction bit is set.
int DesiredFacingFromInput(uint16_t word);
