// The use key (signs, lasers, locked gates), pickups, weapon choice, the hero's damage,
// the laser on his corner and the three cheat bits.
#include <gtest/gtest.h>

#include <vector>

#include "core/app/app.h"
#include "core/assets/particles.h"
#include "core/input/input.h"
#include "tests/creatures/creature_fixture.h"
#include "world/creatures/directions.h"
#include "world/effects/bombs.h"
#include "world/gameplay/gameplay.h"
#include "world/objects/level_object.h"

namespace creature_test {
namespace {

class HeroUseTest : public CreatureTest {
protected:
    // A usable object of kind on cell (4, 9), the first cell of the corner ahead of the hero
    // standing at (4, 8) facing +y.
    static LevelObject* UsableAhead(int kind) {
        return AddObject(kind, 4, 9, 1, 1, CellBlocksWalk | CellHasObject | CellUsable | CellSurface);
    }
    // CheckUse is called directly, without a tick, so the hero neither moves nor changes state
    // between two calls and the tests can set his fields by hand.
    static void Use(uint16_t word) {
        inputWord = word;
        hero.CheckUse();
    }
};

TEST_F(HeroUseTest, SignSoundsOnceOpensAtTheStartOrOnUse) {
    UsableAhead('3');
    // At level time 0 the sign opens without the use key. At 33 ms, one tick later, the same call
    // opens nothing until InputUse is given.
    levelTime = 0.0f;
    Use(0);
    EXPECT_EQ(gameplayState.pendingKey, kPendingSignKey);  // facing a sign at the start
    EXPECT_EQ(currentSign, 2);
    EXPECT_EQ(hudPrompts[kHudPromptSign], 1);
    EXPECT_EQ(SoundCount("podskazka.ogg"), 1);
    // Cleared by hand so that the next checks can tell a new request from the old one.
    gameplayState.pendingKey = 0;
    levelTime = 33.0f;
    Use(0);
    EXPECT_EQ(gameplayState.pendingKey, 0);
    EXPECT_EQ(SoundCount("podskazka.ogg"), 1);
    Use(InputUse);
    EXPECT_EQ(gameplayState.pendingKey, kPendingSignKey);
    // The sound is tied to the moment the sign comes into view, so a call without a sign ahead is
    // needed before it can play again. The count of 2 below includes the first one.
    hero.facing = 0;  // looking away clears the prompt; looking back sounds again
    Use(0);
    EXPECT_EQ(hudPrompts[kHudPromptSign], 0);
    hero.facing = 2;
    Use(0);
    EXPECT_EQ(SoundCount("podskazka.ogg"), 2);
}

TEST_F(HeroUseTest, LaserTakesABatteryUnlessPushing) {
    struct Case {
        int batteries;
        uint16_t word;
        int state;
        bool prompt, activated;
    };
    // The prompt needs a battery but no key press, and it stays visible during a push. Activation
    // needs the battery, the key and a hero who is not pushing.
    const Case cases[] = {{0, InputUse, HeroStand, false, false},
                          {1, 0, HeroStand, true, false},
                          {1, InputUse, HeroStand, true, true},
                          {1, InputUse, HeroPush, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.batteries * 100 + c.word * 10 + c.state);
        SetUp();
        LevelObject* laser = UsableAhead('L');
        hero.batteries = c.batteries;
        hero.state = c.state;
        Use(c.word);
        EXPECT_EQ(hudPrompts[kHudPromptBattery], c.prompt);
        EXPECT_EQ(laser->activated, c.activated);
        // The battery is spent together with the activation: 1 becomes 0 in the third case, and in
        // the fourth it stays 1 although the key is down.
        EXPECT_EQ(hero.batteries, c.batteries - (c.activated ? 1 : 0));
        EXPECT_EQ(activeObjectCount, c.activated ? 1 : 0);
        TearDown();
    }
}

TEST_F(HeroUseTest, GateOpensWithAKeyFromTheSideItFaces) {
    struct Case {
        float angle;
        Vector3 offset;  // gate position from the hero
        int keys;
        bool prompt;
    };
    // The angle names the side from which a gate opens: at 0 it must lie toward +y from the hero,
    // at 90 toward -x, at 180 toward -y and at 270 toward +x. The last case has the right side but
    // no key, so there is no prompt either.
    const Case cases[] = {
        {180, {0, -1, 0}, 1, true},  {180, {0, 1, 0}, 1, false}, {0, {0, 1, 0}, 1, true},
        {0, {0, -1, 0}, 1, false},   {90, {-1, 0, 0}, 1, true},  {90, {1, 0, 0}, 1, false},
        {270, {1, 0, 0}, 1, true},   {270, {-1, 0, 0}, 1, false}, {180, {0, -1, 0}, 0, false},
    };
    // While pushing the prompt shows but the key stays.
    {
        LevelObject* gate = UsableAhead('z');
        gate->angle = 180.0f;
        gate->position = hero.position + Vector3(0, -1, 0);
        hero.keys = 1;
        hero.state = HeroPush;
        Use(InputUse);
        EXPECT_EQ(hudPrompts[kHudPromptKey], 1);
        EXPECT_FALSE(gate->activated);
        EXPECT_EQ(hero.keys, 1);
        hero.state = HeroStand;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle * 10 + c.keys);
        SetUp();
        LevelObject* gate = UsableAhead('z');
        gate->angle = c.angle;
        // The gate stays registered on cell (4, 9), where the hero finds it; its position is
        // overwritten just for the side test. That is how one facing covers all four angles.
        gate->position = hero.position + c.offset;
        hero.keys = c.keys;
        // The prompt is checked before the use key is given, since using the gate spends the key
        // that the prompt depends on.
        Use(0);
        EXPECT_EQ(hudPrompts[kHudPromptKey], c.prompt);
        Use(InputUse);
        EXPECT_EQ(gate->activated, c.prompt);
        EXPECT_EQ(hero.keys, c.keys - (c.prompt ? 1 : 0));
        TearDown();
    }
}

TEST_F(HeroUseTest, ActivatedObjectsAndOtherKindsDecideTheKick) {
    LevelObject* laser = UsableAhead('L');
    laser->activated = true;
    laser->cellFlags = 0;
    // The cell must not block walking, because a wall ahead refuses the kick by itself and the
    // first check would then pass for the wrong reason.
    levelGrid[4][9].flags = CellUsable | CellHasObject;  // no wall: the corner ahead is open
    Use(InputKick);
    EXPECT_FALSE(kickRequested);  // an activated object ends the check, kick included
    laser->activated = false;
    // A kind the use check does not handle lets the kick through, though the cell is still marked
    // usable.
    laser->kind = 'x';
    Use(InputKick);
    EXPECT_TRUE(kickRequested);
}

TEST_F(HeroUseTest, EveryPickupTakenOnceWithItsEffectParticlesAndSound) {
    struct Case {
        int kind;
        const char* sound;
        int particles;
    };
    const Case cases[] = {{'k', "key1.ogg", 20},        {0xE1, "batareyka.ogg", 20}, {0xF1, "bomb.ogg", 20},
                          {0xF0, "bomb.ogg", 20},       {0xEF, "bomb.ogg", 20},      {0xF7, "clock.ogg", 20},
                          {0xED, "invisible.ogg", 20},  {0xFD, "apple1.ogg", 10},    {0xFE, "apple1.ogg", 15},
                          {0xFF, "apple1.ogg", 20},     {0xE0, "ananas.ogg", 20},    {'?', nullptr, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SetUp();
        // Starting at 250 keeps the food apart: 0xFD adds 20 and 0xFE adds 40, while 0xFF and 0xE0
        // bring him to 300.
        hero.health = 250.0f;
        // With kind 1 selected and no bombs in stock, the first bombs picked up must become the
        // selection. Kinds 0 and 2 show the change, kind 1 shows that it stays.
        hero.bombKind = 1;  // selected but empty
        LevelObject* pickup = AddPickup(c.kind, 8, 8);
        const int start = nextParticle;
        hero.PickUpCell(8, 8);
        EXPECT_EQ(ParticlesSince(start), c.particles);
        if (c.particles > 0) {
            EXPECT_EQ(particles[start].type, 11);
            EXPECT_EQ(particles[start].position.x, pickup->position.x);
            EXPECT_EQ(SoundCount(c.sound), 1);
        }
        // The cell is cleared for the unknown kind '?' too, which gives no effect, particles or
        // sound.
        EXPECT_EQ(levelGrid[8][8].flags, 0);
        hero.PickUpCell(8, 8);  // taken once
        hero.PickUpCell(-1, 200);  // outside the level: nothing
        EXPECT_EQ(ParticlesSince(start), c.particles);
        // The effects are checked after the repeated calls, so a second helping would show here as
        // well, for example as 8 bombs instead of 4.
        switch (c.kind) {
            case 'k': EXPECT_EQ(hero.keys, 1); break;
            case 0xE1: EXPECT_EQ(hero.batteries, 1); break;
            case 0xF1: EXPECT_EQ(hero.bombs[0], 4); EXPECT_EQ(hero.bombKind, 0); break;
            case 0xF0: EXPECT_EQ(hero.bombs[1], 4); EXPECT_EQ(hero.bombKind, 1); break;
            case 0xEF: EXPECT_EQ(hero.bombs[2], 4); EXPECT_EQ(hero.bombKind, 2); break;
            case 0xF7: EXPECT_EQ(hero.clockTimer, 10000.0f); EXPECT_EQ(hero.speedFactor, 1.5f); break;
            case 0xED: EXPECT_TRUE(hero.invisible); EXPECT_EQ(hero.invisibleTimer, 10000.0f); break;
            case 0xFD: EXPECT_EQ(hero.health, 270.0f); break;
            case 0xFE: EXPECT_EQ(hero.health, 290.0f); break;
            case 0xFF:
            case 0xE0: EXPECT_EQ(hero.health, 300.0f); break;
            default: EXPECT_EQ(hero.health, 250.0f); break;
        }
        TearDown();
    }
}

TEST_F(HeroUseTest, WalkingOverPickupsTakesThem) {
    // Walking along row 8 the hero covers cell rows 7 and 8, so pickups in row 7 lie in his way.
    // The farther one is six columns from his start.
    AddPickup(0xE1, 6, 7);
    AddPickup('k', 10, 7);
    Ticks(40, InputRight);
    EXPECT_EQ(hero.batteries, 1);
    EXPECT_EQ(hero.keys, 1);
    EXPECT_EQ(SoundCount("batareyka.ogg"), 1);
}

TEST_F(HeroUseTest, WeaponChoiceAndItsBlockers) {
    struct Case {
        const char* what;
        int bombs[3];
        int kind;
        uint16_t word;
        int expected;
    };
    // From kind 0 with stocks {2, 0, 3} the key passes over the empty kind 1 and lands on 2. With
    // {0, 0, 3} the selection moves without a key, and with nothing in stock it stays put.
    const Case cases[] = {
        {"next skips an empty kind", {2, 0, 3}, 0, InputNextWeapon, 2},
        {"next takes the following kind", {2, 1, 3}, 0, InputNextWeapon, 1},
        {"empty selection switches", {0, 0, 3}, 0, 0, 2},
        {"nothing stocked keeps", {0, 0, 0}, 1, InputNextWeapon, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int k = 0; k < 3; ++k) hero.bombs[k] = c.bombs[k];
        hero.bombKind = c.kind;
        inputWord = c.word;
        hero.UpdateWeapons();
        EXPECT_EQ(hero.bombKind, c.expected);
    }
    // None while leaving, after death, with a sign's message open or dancing.
    for (int blocker = 0; blocker < 4; ++blocker) {
        SCOPED_TRACE(blocker);
        SetUp();
        // Kind 2 is stocked so that the key would switch to it if the blocker failed; with kind 0
        // alone the selection would stay 0 anyway.
        hero.bombs[0] = hero.bombs[2] = 3;
        hero.bombKind = 0;
        if (blocker == 0) hero.state = HeroExit;
        if (blocker == 1) levelLost = 1;
        if (blocker == 2) signMessageOpen = 1;
        if (blocker == 3) dancing = 1;
        inputWord = InputNextWeapon;
        hero.UpdateWeapons();
        EXPECT_EQ(hero.bombKind, 0);
        dancing = 0;
    }
}

// The live bombs of the pool, in pool order.
std::vector<const Bomb*> LiveBombs() {
    std::vector<const Bomb*> live;
    for (const Bomb& b : bombPool)
        if (b.active) live.push_back(&b);
    return live;
}

TEST_F(HeroUseTest, BombsGoOnTheCornerBehindTheHero) {
    struct Case {
        const char* what;
        uint16_t word;
        int kind;  // the selected kind
        int placedKind;
        bool thrown;
    };
    // The fast keys place their own kind whatever is selected: both of these cases have the timed
    // bomb chosen. The bomb goes on the corner the hero occupies, and a grenade also gets velocity
    // 1 along his facing.
    const Case cases[] = {
        {"set, timed", InputSetBomb, BombTimed, BombTimed, false},
        {"set, grenade thrown along the facing", InputSetBomb, BombGrenade, BombGrenade, true},
        {"fast 2, radio", InputFastBomb2, BombTimed, BombRadio, false},
        {"fast 3, grenade", InputFastBomb3, BombTimed, BombGrenade, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // The pool is global, so it is emptied before each case, to make the count of one mean
        // this bomb, and again afterwards for whatever runs next.
        ResetBombs();
        hero.bombs[0] = hero.bombs[1] = hero.bombs[2] = 2;
        hero.bombKind = c.kind;
        hero.facing = 0;
        inputWord = c.word;
        hero.UpdateWeapons();
        const std::vector<const Bomb*> live = LiveBombs();
        ASSERT_EQ(live.size(), 1u);
        EXPECT_EQ(live[0]->kind, c.placedKind);
        EXPECT_EQ(live[0]->cellX, 4);  // the hero stands on corner (4, 8)
        EXPECT_EQ(live[0]->cellY, 8);
        EXPECT_EQ(live[0]->velocity.x, c.thrown ? 1.0f : 0.0f);
        ResetBombs();
    }
}

TEST_F(HeroUseTest, FastTimedAndFastGrenadeInOneTickPlaceOnlyTheTimedBomb) {
    // Both go on the same corner; the grenade finds it taken.
    ResetBombs();
    hero.bombs[0] = hero.bombs[2] = 3;
    inputWord = InputFastBomb1 | InputFastBomb3;
    hero.UpdateWeapons();
    const std::vector<const Bomb*> live = LiveBombs();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0]->kind, BombTimed);
    // A refused bomb is not charged: the grenade stock is still 3.
    EXPECT_EQ(hero.bombs[2], 3);
    ResetBombs();
}

TEST_F(HeroUseTest, NoBombsWhileBlocked) {
    ResetBombs();
    hero.bombs[0] = 3;
    signMessageOpen = 1;
    inputWord = InputSetBomb | InputFastBomb1;
    hero.UpdateWeapons();
    EXPECT_TRUE(LiveBombs().empty());
    // The blocker is lifted and the stock emptied, so the second call tests the empty stock by
    // itself, with the same keys still down.
    signMessageOpen = 0;
    hero.bombs[0] = 0;
    hero.UpdateWeapons();  // none stocked
    EXPECT_TRUE(LiveBombs().empty());
}

TEST_F(HeroUseTest, HeroHitSpraysByAmountAndNotWhenDead) {
    for (float amount : {10.0f, 50.0f}) {
        SCOPED_TRACE(amount);
        SetUp();
        const int start = nextParticle;
        hero.Hit(amount);
        // The spray grows with the damage, 3 particles for 10 and 13 for 50.
        EXPECT_EQ(ParticlesSince(start), amount == 10.0f ? 3 : 13);
        EXPECT_EQ(particles[start].type, 3);
        EXPECT_EQ(hero.health, 300.0f - amount);
        EXPECT_TRUE(hero.hurtThisTick);
        EXPECT_TRUE(hero.headShakeStart);
        EXPECT_EQ(SoundCount("herodamage1.ogg"), 1);
        EXPECT_NE(hero.hurtSoundIndex, 0);
    }
    // He has to reach the death state through a tick first; from then on a hit neither sprays nor
    // takes health below 0.
    hero.health = 0.0f;
    Tick(0);
    ASSERT_EQ(hero.state, HeroDeath);
    const int start = nextParticle;
    hero.Hit(50.0f);
    EXPECT_EQ(ParticlesSince(start), 0);
    EXPECT_EQ(hero.health, 0.0f);
}

TEST_F(HeroUseTest, HurtSoundCoolsDownOverTicks) {
    // Twelve ticks are 396 ms and thirteen are 429 ms, so the cooldown must run out between the
    // two.
    for (int apart : {12, 13}) {
        SCOPED_TRACE(apart);
        SetUp();
        hero.Hit(1.0f);
        for (int t = 0; t < apart; ++t) {
            Tick(0);
            // A long frame follows each tick. If frames counted too, twelve of them would add 3600
            // ms and the second hit would sound in the shorter case as well.
            frameTimeMs = 300.0f;
            hero.Update();  // frames leave the cooldown alone
        }
        hero.Hit(1.0f);
        int sounds = 0;
        // Any of the four sounds may answer the second hit, so their counts are added up instead
        // of expecting a certain one.
        for (const char* name : {"herodamage1.ogg", "herodamage2.ogg", "herodamage3.ogg", "herodamage4.ogg"})
            sounds += SoundCount(name);
        EXPECT_EQ(sounds, apart == 12 ? 1 : 2);
    }
}

TEST_F(HeroUseTest, LaserBeamOnTheHerosCornerHurts50ATick) {
    // The beam has to cover the whole block of the hero's corner, cells (3..4, 7..8), for the 50
    // damage. With one cell cleared below, health stays at 250.
    for (int x = 3; x <= 4; ++x)
        for (int y = 7; y <= 8; ++y) Wall(x, y, CellLaserBeam);
    Tick(0);
    EXPECT_EQ(hero.health, 250.0f);
    levelGrid[3][7].flags &= uint16_t(~CellLaserBeam);  // three of four cells: no hit
    Tick(0);
    EXPECT_EQ(hero.health, 250.0f);
}

TEST_F(HeroUseTest, CheatBits) {
    TestMonster* a = AddMonster(10, 4, 0);
    TestMonster* b = AddMonster(10, 12, 0, false, KindBugai);
    a->hurts = b->hurts = false;
    Tick(InputCheatHealth);
    EXPECT_EQ(hero.health, 600.0f);
    Tick(InputCheatBombs);
    EXPECT_EQ(hero.bombs[0], 20);
    EXPECT_EQ(hero.bombs[1], 20);
    EXPECT_EQ(hero.bombs[2], 20);
    const int start = nextParticle;
    InstallSoundNames();
    Tick(InputCheatKillAll);
    EXPECT_EQ(a->health, -1.0f);
    EXPECT_EQ(b->health, -1.0f);
    EXPECT_EQ(SoundCount("chpok1.ogg"), 2);
    // Two monsters die, so this is 100 particles for each, besides one sound each.
    EXPECT_EQ(ParticlesSince(start), 200);
    EXPECT_EQ(particles[start].type, 7);
    EXPECT_EQ(monsterCount, 0);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(monsterAliveCounts[k], 0);
    // A monster's block reaches one cell up and left of its corner: (9, 3) is the far cell of the
    // first one, and (10, 12) is the corner cell of the second.
    EXPECT_FALSE(levelGrid[9][3].flags & CellHasMonster);
    EXPECT_FALSE(levelGrid[10][12].flags & CellHasMonster);
    // The level notices the last death in the same tick as the cheat, and the hero's laugh plays
    // once, not once per monster.
    EXPECT_TRUE(allMonstersDead);
    EXPECT_EQ(SoundCount("herohaha.ogg"), 1);
}

}  // namespace
}  // namespace creature_test
