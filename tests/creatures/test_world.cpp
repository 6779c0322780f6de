#include "tests/creatures/test_world.h"

#include <cstring>
#include <vector>

#include "core/app/app.h"
#include "core/assets/animation.h"
#include "core/assets/particles.h"
#include "core/input/input.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "core/render/frustum.h"
#include "core/sound/sound.h"
#include "world/creatures/directions.h"
#include "world/gameplay/gameplay.h"
#include "world/level/level_loader.h"
#include "world/objects/level_object.h"

namespace creature_test {

namespace {

const char* const kSoundNames[] = {
    "vilkapunish.ogg", "sniperpunish.ogg", "dlinnypunish.ogg", "bugaypunish.ogg", "chpok1.ogg",   "herohaha.ogg",
    "stephero1.ogg",   "stephero2.ogg",    "stephero3.ogg",    "push.ogg",        "chihanie.ogg", "teleport.ogg",
    "podskazka.ogg",   "key1.ogg",         "batareyka.ogg",    "bomb.ogg",        "clock.ogg",    "invisible.ogg",
    "apple1.ogg",      "ananas.ogg",       "herodamage1.ogg",  "herodamage2.ogg", "herodamage3.ogg",
    "herodamage4.ogg", "vilkaataka.ogg",  "snipershot.ogg",  "bulletend.ogg",   "dlinnyataka.ogg",
    "bugaystand.ogg",  "bugaymah.ogg",    "bugaykick.ogg"};
constexpr int kSoundHandleBase = 5000;
std::vector<TestMonster*> monsterStore;

}  // namespace

void TestMonster::Think() {
    if (!active) return;
    int x, y;
    WorldToCell(&x, &y, position, -directionVectors[facing & 7]);
    UnmarkGrid(x, y, CellHasMonster);
    toHero = hero.position - position;
    heroDistance = toHero.Length();
    toHero.Normalize();
    if (state == CreatureDying) {
        DyingStep();
        return;
    }
    if (health <= 0.0f) {
        state = CreatureDying;
        stateTimer = kDyingMs;
        monsterAliveCounts[kind] -= 1;
        return;
    }
    if (walker) {
        int cx, cy;
        WorldToCell(&cx, &cy, position, directionVectors[facing & 7]);
        bool pause = false;
        if (position.x == Corner(cx, cy).x && position.y == Corner(cx, cy).y) {
            pause = ByteRandom(4) == 0;
            const int ax = cx + directionSteps[facing & 7][0], ay = cy + directionSteps[facing & 7][1];
            if (!IsCornerOpenForMonsters(ax, ay) || IsCornerAll(ax, ay, CellHasHero)) facing = (facing + 4) & 7;
        }
        velocity = pause ? Vector3() : directionVectors[facing & 7];
        position += velocity;
    }
    if (hurts && heroDistance < 8.0f) hero.Hit(2.0f);
    WorldToCell(&x, &y, position, -directionVectors[facing & 7]);
    cellX = x;
    cellY = y;
    MarkGrid(x, y, CellHasMonster);
}

Vector3 Corner(int x, int y) {
    return Vector3(float(x) * kCellSize - levelHalfExtent, float(y) * kCellSize - levelHalfExtent, 0.0f);
}

void MakeLevel(int w) {
    ClearLevelGrid();
    levelSize = w;
    levelHalfExtent = float(w) * kCellSize / 2.0f;
    for (int i = 0; i < w; ++i) {
        Wall(i, 0);
        Wall(i, w - 1);
        Wall(0, i);
        Wall(w - 1, i);
    }
}

void Wall(int x, int y, uint16_t flags) { levelGrid[x][y].flags |= flags; }

LevelObject* AddObject(int kind, int x, int y, int w, int h, uint16_t flags) {
    auto* o = new LevelObject();
    const int index = levelObjectCount++;
    levelObjects[index] = o;
    o->kind = kind;
    o->width = w;
    o->height = h;
    o->cellX = x;
    o->cellY = y;
    o->cellFlags = flags;
    o->position = (Corner(x, y) + Corner(x + w, y + h)) * 0.5f;
    for (int i = x; i < x + w; ++i)
        for (int j = y; j < y + h; ++j) {
            if (i < 0 || j < 0 || i >= kLevelGridSize || j >= kLevelGridSize) continue;
            LevelCell& cell = levelGrid[i][j];
            cell.flags |= flags;
            if (flags & CellHasMovable)
                cell.movableIndex = int16_t(index);
            else
                cell.objectIndex = int16_t(index);
        }
    return o;
}

LevelObject* AddBox(int x, int y) {
    return AddObject('#', x, y, 2, 2,
                     CellBlocksWalk | CellBlocksShots | CellSurface | CellBlocksSight | CellHasMovable);
}

LevelObject* AddPickup(int kind, int x, int y) { return AddObject(kind, x, y, 1, 1, CellHasPickup | CellHasObject); }

void ClearObjects() {
    for (int i = 0; i < levelObjectCount; ++i) {
        delete levelObjects[i];
        levelObjects[i] = nullptr;
    }
    levelObjectCount = 0;
    activeObjectCount = 0;
}

TestMonster* AddMonster(int x, int y, int f, bool walker, int kind, bool model) {
    auto* m = new TestMonster();
    if (model) m->Load("pups.chr");
    // A fake "stand.anm" made beforehand (the fuzz target has no Data) serves as well.
    Animation* stand = animationLibrary.Find("stand.anm");
    m->pauseAnimation = stand != nullptr ? stand : animationLibrary.Load("stand.anm");
    m->walkAnimation = m->pauseAnimation;
    m->Reset();
    m->walker = walker;
    m->kind = kind;
    m->health = m->maxHealth = 25.0f;
    m->height = 10.0f;
    m->creatureIndex = uint8_t(monsterCount);
    m->position = Corner(x, y);
    m->facing = f;
    m->cellX = x;
    m->cellY = y;
    m->MarkGrid(x, y, CellHasMonster);
    monsters[monsterCount++] = m;
    monsterAliveCounts[kind] += 1;
    monsterStore.push_back(m);
    return m;
}

void DeleteMonsters() {
    for (TestMonster* m : monsterStore) delete m;
    monsterStore.clear();
    for (Creature*& m : monsters) m = nullptr;
    monsterCount = 0;
}

int StrayHeroCells() {
    int bx, by, fx, fy;
    WorldToCell(&bx, &by, hero.position, -directionVectors[hero.facing & 7]);
    WorldToCell(&fx, &fy, hero.position, directionVectors[hero.facing & 7]);
    int stray = 0;
    for (int x = 0; x < kLevelGridSize; ++x)
        for (int y = 0; y < kLevelGridSize; ++y) {
            if (!(levelGrid[x][y].flags & CellHasHero)) continue;
            const bool inBack = (x == bx || x == bx - 1) && (y == by || y == by - 1);
            const bool inFront = (x == fx || x == fx - 1) && (y == fy || y == fy - 1);
            if (!inBack && !inFront) ++stray;
        }
    return stray;
}

void InstallSoundNames() {
    sampleCount = 0;
    for (const char* name : kSoundNames) {
        SoundSample& s = samples[sampleCount];
        std::strncpy(s.name, name, sizeof s.name - 1);
        s.sample = kSoundHandleBase + sampleCount;
        ++sampleCount;
    }
    ResetSoundRequests();
}

int SoundCount(const char* name) {
    int handle = -1;
    for (int i = 0; i < sampleCount; ++i)
        if (std::strcmp(samples[i].name, name) == 0) handle = samples[i].sample;
    int n = 0;
    for (const SoundRequest& r : requests)
        if (r.state == -1 && r.sample == handle) ++n;
    return n;
}

namespace {

Animation* FakeAnimation(const char* name, int frames) {
    Animation* a = animationLibrary.Find(name);
    if (a == nullptr) a = animationLibrary.Add(name);
    a->frameCount = frames;
    a->frameTime = 100;
    a->length = frames * 100;
    return a;
}

}  // namespace

void UseFakeHeroAnimations() {
    hero.walkAnimation = FakeAnimation("beg.anm", 6);
    hero.pauseAnimation = FakeAnimation("stand.anm", 20);
    hero.animation = hero.pauseAnimation;
    hero.kickAnimation = FakeAnimation("pinok.anm", 8);
    hero.fidgetAnimations[0] = hero.pauseAnimation;
    const char* fidgets[] = {"zaryadka.anm", "zaryadka2.anm", "chihanie.anm", "zevota.anm", "glavnyi_pause_time.anm"};
    for (int k = 0; k < 5; ++k) hero.fidgetAnimations[k + 1] = FakeAnimation(fidgets[k], 10 + 3 * k);
    hero.danceAnimations[0] = FakeAnimation("dance1.anm", 40);
    hero.danceAnimations[1] = FakeAnimation("dance2.anm", 45);
    hero.exitAnimation = FakeAnimation("mahanie.anm", 30);
    hero.bowAnimation = FakeAnimation("poklon.anm", 20);
    hero.pushAnimation = FakeAnimation("tolkanie.anm", 10);
    hero.shockAnimation = FakeAnimation("shock.anm", 5);
    hero.deathAnimations[0] = FakeAnimation("death.anm", 25);
    hero.deathAnimations[1] = FakeAnimation("death2.anm", 30);
}

int ParticlesSince(int since) { return (nextParticle - since + kMaxParticles) % kMaxParticles; }

}  // namespace creature_test
