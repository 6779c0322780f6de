// Replays are exact whatever the frame rate: 600 scripted input words played back through
// the shell's TimerTick in a test mode (the hero and three test monsters) give the same
// per-tick hash of the simulation state with no frames, a frame a tick, frames of 7 ms and
// frames of 100 ms between the ticks. Frames pose, draw and draw from the game stream.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "core/app/app.h"
#include "core/app/game_state.h"
#include "core/assets/animation.h"
#include "core/assets/particles.h"
#include "core/input/input.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "tests/creatures/creature_fixture.h"
#include "tests/level/level_fixture.h"
#include "world/gameplay/gameplay.h"
#include "world/gameplay/state_hash.h"
#include "world/level/level_loader.h"

namespace creature_test {
namespace {

class ReplayMode : public GameState {
public:
    void Tick() override {
        hero.Think();
        ThinkAllMonsters();
        levelTime += float(tickMs);
    }
};

// Test monsters as the loader's pools hand them out: each load puts one into its starting
// state, walking, with the kind's model when the Data is there.
class PoolMonster : public TestMonster {
public:
    bool Load(const char* path) override {
        if (withModels) Character::Load(path);
        Animation* stand = animationLibrary.Find("stand.anm");
        pauseAnimation = walkAnimation = stand != nullptr ? stand : animationLibrary.Load("stand.anm");
        Reset();
        walker = true;
        return true;
    }
    static inline bool withModels = false;
};

PoolMonster poolMonsters[4][kMonsterPoolSize];

template <int Kind>
Creature* PoolSlot(int slot) {
    return &poolMonsters[Kind][slot];
}

// The 600 words: held moves of varying length with pushes, dances, kicks, weapon and use
// presses and the health cheat between them.
std::vector<uint16_t> Script() {
    const uint16_t moves[] = {InputRight, InputRight | InputDown, InputDown, 0, InputLeft, InputUp | InputLeft,
                              InputUp, InputDance, InputRight, InputKick, InputDown | InputLeft, InputUp | InputRight};
    std::vector<uint16_t> words;
    // First a push down, a walk past the standing monster and back up; then at random.
    for (int i = 0; i < 40; ++i) words.push_back(InputDown);
    for (int i = 0; i < 25; ++i) words.push_back(InputRight);
    for (int i = 0; i < 10; ++i) words.push_back(InputUp);
    for (int i = 0; i < 30; ++i) words.push_back(i >= 5 && i < 8 ? InputDance : 0);
    uint32_t seed = 12345;
    while (words.size() < 600) {
        seed = seed * 1103515245u + 12345u;
        const uint16_t move = moves[(seed >> 16) % 12];
        const int length = 3 + int((seed >> 8) % 23);
        for (int i = 0; i < length && words.size() < 600; ++i) {
            uint16_t w = move;
            if (i == 0 && (seed & 3) == 0) w |= InputUse | InputNextWeapon;
            if (i == 1 && (seed & 7) == 5) w |= InputCheatHealth;
            words.push_back(w);
        }
    }
    return words;
}

class ReplayTest : public CreatureTest {
protected:
    // The level: walls, boxes, pickups, a sign, two walking monsters and a standing one.
    void BuildLevel() {
        SetUp();
        for (int y = 3; y < 7; ++y) Wall(10, y);
        AddBox(5, 7);  // right below the hero
        AddBox(11, 9);
        AddPickup(0xF7, 9, 10);  // the clock (speed 1.5), on the way
        AddPickup(0xED, 3, 12);  // invisibility
        AddPickup(0xFD, 12, 3);
        AddObject('2', 2, 2, 1, 1, CellBlocksWalk | CellHasObject | CellUsable | CellSurface);
        AddMonster(12, 12, 4, true, KindVilka, WithModels());
        AddMonster(2, 9, 6, true, KindSniper, WithModels());
        AddMonster(11, 14, 0, false, KindBugai, WithModels());
        hero.Hit(1.0f);  // a fade of the previous run must not matter either
        hero.ResetForLevel();
        PlaceHero(6, 6);
        SetRandomState(0);
        gameRandomState = 0;
        SetByteRandomState(0);
        nextParticle = 0;
    }

    // What the run did, so that its hashes are worth comparing.
    struct Events {
        bool pushed = false, picked = false, hurt = false, walked = false, danced = false;
        float health = kHeroMaxHealth;
    };

    // The same kind of level as a map read by the loader, its monsters spawned from pools.
    void LoadMapLevel() {
        SetUp();
        ClearObjects();
        PoolMonster::withModels = WithModels();
        level_test::MadeObjects().clear();
        level_test::InstallRecordingMakers();
        monsterPoolSlots[0] = PoolSlot<0>;
        monsterPoolSlots[1] = PoolSlot<1>;
        monsterPoolSlots[2] = PoolSlot<2>;
        monsterPoolSlots[3] = PoolSlot<3>;
        level_test::AddEmptyTemplates();
        level_test::PutInCatalogue(level_test::LevelText({
            "..............",
            "..............",
            "..............",
            "..............",
            "..............",
            ".....\xC3........",  // the hero at corner (6, 6)
            "..............",
            ".....#....M...",  // a box right below him; a vilka
            "..........1...",
            ".........\xF7....",  // the clock
            "..\xED...........",
            "...M<.....\xFD...",  // a sniper facing -x
            "...2..........",
            "..............",
        }));
        LoadLevel(0, 0);
        InstallSoundNames();
        gameRandomState = GetRandomState();
    }

    // Per-tick hashes until the end's first tick; frameMs 0 means no frames.
    std::vector<uint64_t> Run(float frameMs, Events* events = nullptr) { return Run(frameMs, [this] { BuildLevel(); }, events); }

    std::vector<uint64_t> Run(float frameMs, const std::function<void()>& build, Events* events = nullptr) {
        build();
        const std::vector<uint16_t> words = Script();
        std::memcpy(replayBuffer, words.data(), words.size() * sizeof(uint16_t));
        replayLength = int(words.size());
        replayIndex = 0;
        replayPlaying = 1;
        ReplayMode mode;
        GameState* previous = currentState;
        currentState = &mode;
        appActive = 1;
        tickSuspended = 0;
        std::vector<uint64_t> hashes;
        uint64_t hash = kStateHashSeed;
        float clock = 0.0f, lastTick = 0.0f, nextFrame = frameMs;
        for (size_t t = 0; t < words.size(); ++t) {
            while (frameMs > 0.0f && nextFrame <= clock) {
                Frame(frameMs, (nextFrame - lastTick) / 33.0f);
                RandomInt(1000);  // a frame-side draw of the game stream
                nextFrame += frameMs;
            }
            TimerTick();
            lastTick = clock;
            clock += 33.0f;
            hash = HashSimulationState(hash);
            hashes.push_back(hash);
            if (events) {
                events->pushed |= hero.pushing != 0;
                events->picked |= hero.clockTimer > 0.0f || hero.invisible;
                events->hurt |= hero.health < events->health;
                events->health = hero.health;
                events->walked |= hero.state == HeroWalk;
                events->danced |= dancing != 0;
            }
            if (levelWon || levelLost) break;
        }
        replayPlaying = 0;
        currentState = previous;
        return hashes;
    }
};

TEST_F(ReplayTest, SameHashesUnderEveryFrameSchedule) {
    const std::vector<uint64_t> reference = Run(0.0f);
    ASSERT_GE(reference.size(), 100u);
    const float schedules[] = {33.0f, 7.0f, 100.0f};
    for (float frameMs : schedules) {
        SCOPED_TRACE(frameMs);
        const std::vector<uint64_t> hashes = Run(frameMs);
        ASSERT_EQ(hashes.size(), reference.size());
        size_t first = hashes.size();
        for (size_t t = 0; t < hashes.size(); ++t)
            if (hashes[t] != reference[t]) {
                first = t;
                break;
            }
        EXPECT_EQ(first, hashes.size()) << "first differing tick";
    }
}

TEST_F(ReplayTest, LoadedMapHashesAlikeUnderEveryFrameSchedule) {
    Events events;
    const std::vector<uint64_t> reference = Run(0.0f, [this] { LoadMapLevel(); }, &events);
    ASSERT_GE(reference.size(), 100u);
    EXPECT_EQ(monsterCount, 2);
    EXPECT_TRUE(events.pushed);
    for (float frameMs : {33.0f, 7.0f, 100.0f}) {
        SCOPED_TRACE(frameMs);
        EXPECT_EQ(Run(frameMs, [this] { LoadMapLevel(); }), reference);
    }
    ClearLevel();
    for (auto& slot : monsterPoolSlots) slot = nullptr;
}

TEST_F(ReplayTest, TheScriptWalksPushesDancesAndMeetsTheMonsters) {
    // The replay above is only worth its hashes if the run does these things.
    Events events;
    Run(0.0f, &events);
    EXPECT_TRUE(events.walked);
    EXPECT_TRUE(events.pushed);
    EXPECT_TRUE(events.picked);
    EXPECT_TRUE(events.hurt);
    EXPECT_TRUE(events.danced);
}

}  // namespace
}  // namespace creature_test
