// What plain level objects do by kind: the lock's opening tick by tick and its wobble,
// plants and grass leaning from their occupant, scorched grass, tree sparkles, the palm's
// sway, barrels and bomb packs breaking and exploding.
#include <gtest/gtest.h>

#include <vector>

#include "core/app/app.h"
#include "core/assets/particles.h"
#include "core/assets/static_mesh.h"
#include "core/render/quads.h"
#include "tests/objects/objects_fixture.h"
#include "world/creatures/hero.h"
#include "world/gameplay/gameplay.h"

namespace objects_test {
namespace {

// Puts single level objects on a cleared grid and checks the global state their ticks, frames and
// hits leave behind: cell flags, part matrices, queued sprites, particles, sound requests and
// blasts. A test places an object, often sets its timers or its occupant by hand, then calls the
// object or the list update and reads the globals back. Random looks are checked by replaying the
// decoration stream from the same seed in the same order. Because the globals outlive a call,
// setup parks the hero and empties the sprite queue, and tests clear counters or marks between
// steps.
class BehavioursTest : public ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        // SoundsSince can report a request only if its sample is named here; a sound missing from
        // this list would read as silence.
        NameSamples({"vorota1.ogg", "vorota2.ogg", "vorota3.ogg", "explode2.ogg"});
        // The level spans 100 units either way from its centre, so the hero stands well outside it
        // until a test moves him.
        hero.position = Vector3(1000, 1000, 0);
        windVector = Vector3();
        effectSpriteCount = 0;
    }
    void TearDown() override {
        hero.position = Vector3();
        ObjectsTest::TearDown();
    }
    // Blocked needs every passage bit and Open needs none, so a cell with part of the mask is
    // neither; that is why the tests check both.
    static bool Blocked(int x, int y) { return (levelGrid[x][y].flags & kLockPassageFlags) == kLockPassageFlags; }
    static bool Open(int x, int y) { return (levelGrid[x][y].flags & kLockPassageFlags) == 0; }

    // The sprites the frame queued, in queue order.
    static std::vector<EffectSprite> Sprites() {
        // A copy, so that a test can empty the queue, render again and compare the two frames.
        return std::vector<EffectSprite>(effectSprites, effectSprites + effectSpriteCount);
    }
    static int CountParticles(int type) {
        int n = 0;
        // Slots with no life left may still hold their old type, so life is tested too.
        for (const Particle& p : particles)
            if (p.life > 0 && p.type == type) ++n;
        return n;
    }
};

// Activate puts the lock on the active list, and UpdateActiveObjects then drives it. At 33 ms a
// tick, counted from tick 0, the changes fall at 429 ms (tick 13), 2013 ms (61), 2409 ms (73) and
// 3201 ms (97). The last few ticks show that nothing more happens once it has left the list.
TEST_F(BehavioursTest, LockOpensTickByTick) {
    LevelObject* lock = Place('z', 10, 5, 4, 1, 0, "zamok.cgo", 0x5803);
    lock->Reset();
    lock->Activate();
    for (int tick = 0; tick <= 100; ++tick) {
        SCOPED_TRACE(tick);
        // The request index is taken before the update, so each tick is charged only with its own
        // sounds.
        const int before = nextRequest;
        const int dust4 = CountParticles(4), dust14 = CountParticles(14);
        UpdateActiveObjects();
        const std::string sounds = SoundsSince(before);
        EXPECT_EQ(sounds, tick == 0 ? "vorota3.ogg" : tick == 13 ? "vorota2.ogg" : tick == 61 ? "vorota1.ogg" : "");
        if (tick == 61) {
            EXPECT_EQ(CountParticles(4) - dust4, 1);
            EXPECT_EQ(CountParticles(14) - dust14, 20);
        } else if (tick < 61) {
            EXPECT_EQ(CountParticles(4) + CountParticles(14), 0);
        }
        const bool open = tick >= 73;
        // The lock covers x 10 to 13 in row 5. The middle cells 11 and 12 are the passage and
        // clear in one tick.
        EXPECT_EQ(Blocked(11, 5), !open);
        EXPECT_EQ(Blocked(12, 5), !open);
        EXPECT_EQ(Open(11, 5), open);
        // As the passage clears, the cells in front of both ends become blocked, where the open
        // leaves now stand.
        EXPECT_EQ(Blocked(10, 6), open);
        EXPECT_EQ(Blocked(13, 6), open);
        EXPECT_EQ(Blocked(10, 4), false);  // the side away from the lock's face stays clear
        // The ends keep the lock's own marks.
        EXPECT_TRUE(levelGrid[11][5].flags & CellHasObject);
        EXPECT_TRUE(Blocked(10, 5));
        EXPECT_EQ(activeObjectCount, tick >= 97 ? 0 : 1);
    }
    // m12 holds the sine of a leaf's turn, so -1 and 1 are quarter turns in opposite directions.
    EXPECT_FLOAT_EQ(lock->partMatrices[1].m12, -1.0f);  // leaves fully open
    EXPECT_FLOAT_EQ(lock->partMatrices[2].m12, 1.0f);
}

TEST_F(BehavioursTest, LocksOpenTheirWaysByQuarterTurn) {
    struct Case {
        float angle;
        int w, h;
        // Cells that must be clear once open, then cells the swung leaves must block. At 180
        // degrees the leaves go to row 4 instead of 6; at 90 they go to x 9 and at 270 to x 11.
        int opened[2][2];
        int closed[2][2];
    };
    const Case cases[] = {
        {180, 4, 1, {{11, 5}, {12, 5}}, {{10, 4}, {13, 4}}},
        {90, 1, 4, {{10, 6}, {10, 7}}, {{9, 5}, {9, 8}}},
        {270, 1, 4, {{10, 6}, {10, 7}}, {{11, 5}, {11, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        // The locks share a corner cell, so marks left by the previous turn could satisfy or spoil
        // this one.
        ClearLevelGrid();
        LevelObject* lock = Place('z', 10, 5, c.w, c.h, c.angle, "zamok.cgo", 0x5803);
        // 2500 ms is past the opening at tick 73, so one direct UpdateActive opens the passage
        // without the active list.
        lock->activeTime = 2500;
        lock->UpdateActive();
        for (const auto& cell : c.opened) EXPECT_TRUE(Open(cell[0], cell[1])) << cell[0] << "," << cell[1];
        for (const auto& cell : c.closed) EXPECT_TRUE(Blocked(cell[0], cell[1])) << cell[0] << "," << cell[1];
    }
}

TEST_F(BehavioursTest, ALockOnTheBorderNeverWritesOutsideTheLevel) {
    // The grid's storage goes on past row 19, so a stray leaf mark would show in row 20. The left
    // lock's leaves would fall at x = -1, which has no cell to read, so only its passage and end
    // are checked.
    levelSize = 20;
    LevelObject* bottom = Place('z', 10, 19, 4, 1, 0, "zamok.cgo", 0x5803);
    LevelObject* left = Place('z', 0, 3, 1, 4, 90, "zamok.cgo", 0x5803);
    bottom->activeTime = left->activeTime = 2500;
    bottom->UpdateActive();
    left->UpdateActive();
    EXPECT_EQ(levelGrid[10][20].flags, 0);
    EXPECT_EQ(levelGrid[13][20].flags, 0);
    EXPECT_TRUE(Open(11, 19));
    EXPECT_TRUE(Open(0, 4));
    EXPECT_TRUE(Blocked(0, 3));  // its own ends stay
}

// swayTimer is 0 at rest and a knock sets it to 1. Each update draws with the timer and then adds
// the frame time: 1 + 100 = 101 after the first, 1001 after nine more.
TEST_F(BehavioursTest, AKnockMidWobbleCarriesThePhaseAndFadesAfterTheLastKnock) {
    LevelObject* lock = Place('z', 10, 5, 4, 1, 0, "zamok.cgo", 0x5803);
    lock->Reset();
    frameTimeMs = 100.0f;
    lock->knocked = true;
    lock->Update();
    EXPECT_FALSE(lock->knocked);
    EXPECT_FLOAT_EQ(lock->swayTimer, 101.0f);
    for (int i = 0; i < 9; ++i) lock->Update();
    EXPECT_FLOAT_EQ(lock->swayTimer, 1001.0f);
    // Read before the second knock: phase 0 plus timer 1001. The knock moves that 1001 into the
    // phase and restarts the timer at 1, so the sine does not jump.
    const float wobbleArgument = lock->wobblePhase + lock->swayTimer;
    lock->knocked = true;
    lock->Update();
    // The sine's argument runs on by one frame's step; only the fade starts again.
    EXPECT_FLOAT_EQ(lock->wobblePhase, 1001.0f);
    EXPECT_FLOAT_EQ(lock->wobblePhase + 1.0f, wobbleArgument + 1.0f);
    // The frame is drawn with timer 1, before the 100 ms are added, so the argument is 1002 and
    // the fade is still almost 1.
    const float e = SinF((1001.0f + 1.0f) * 0.01f) * (1.0f - 1.0f / 3000.0f);
    EXPECT_NEAR(lock->partMatrices[1].m12, SinDeg(-3.0f * e), 1e-6f);
    EXPECT_NEAR(lock->partMatrices[3].m42, 0.3f * e, 1e-6f);
    // 3000 ms after that knock the wobble is over and the parts stay where they were.
    for (int i = 0; i < 28; ++i) lock->Update();
    // The knock's own frame left the timer at 101. These 28 frames bring it to 2901, and the next
    // one passes 3000 and returns the lock to rest.
    EXPECT_GT(lock->swayTimer, 0.0f);
    lock->Update();
    EXPECT_EQ(lock->swayTimer, 0.0f);
    EXPECT_EQ(lock->wobblePhase, 0.0f);
}

TEST_F(BehavioursTest, LockDrawsTheKeyWhileItTurnsAndTheBarUntilItOpens) {
    AddText("key.cgo", CgoText({"nummeshes=1", "mesh0=tri.msh", "texture0=wood.jpg"}));
    GeomObject* key = geomObjectLibrary.GetOrLoad("key.cgo");
    GeomObject* const savedKey = keyModel;
    keyModel = key;
    LevelObject* lock = Place('z', 10, 5, 4, 1, 0, "zamok.cgo", 0x5803);
    lock->Reset();
    // Set directly, so the lock stays off the active list and its time changes only where the test
    // sets it.
    lock->activated = true;
    struct Case {
        float activeTime;
        int lockDraws;      // parts drawn directly
        bool keyMoved;      // the key was placed on the lock
    };
    // Five draws are the whole lock; three are what remains when the bar and padlock are no longer
    // drawn.
    const Case cases[] = {{100, 5, true}, {1200, 5, true}, {2500, 3, false}, {3300, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.activeTime);
        lock->activeTime = c.activeTime;
        key->world = Matrix();
        // A marker position that survives only if Render does not place the key.
        key->world.m41 = 12345.0f;
        // The key goes to the instance queue while the lock's parts are drawn at once, so the two
        // counts stay apart.
        instanceCount = batchCount = 0;
        ResetD3D8Counters();
        lock->Render();
        EXPECT_EQ(d3d8Counters.drawCalls, c.lockDraws);
        EXPECT_EQ(key->world.m41 != 12345.0f, c.keyMoved);
        EXPECT_EQ(instanceCount, c.keyMoved ? 1 : 0);  // the key model queues its mesh
    }
    // Sliding in: 4 units short of the keyhole at the start, there at 400 ms.
    lock->activeTime = 1;
    lock->Render();
    // The keyhole bound sets only a z, so the difference in y is the slide alone.
    EXPECT_NEAR(key->world.m42 - lock->world.m42, -4.0f, 0.01f);
    keyModel = savedKey;
}

TEST_F(BehavioursTest, GrassLeansOnlyForAnOccupantOfItsOwnCell) {
    LevelObject* grass = Place('G', 10, 10, 1, 1, 0, "tri.cgo", 0);
    grass->Reset();
    // Emptying the queue first makes the blades of this render start at index 0.
    auto rotations = [&] {
        effectSpriteCount = 0;
        grass->Render();
        std::vector<float> r;
        for (const EffectSprite& s : Sprites()) r.push_back(s.rotation);
        return r;
    };
    // Each blade has its own random rotation, so the lean is measured as a difference from this
    // frame.
    const std::vector<float> upright = rotations();
    ASSERT_EQ(upright.size(), 4u);
    // The hero's block covers the grass cell, 3 units to its left: lean (8 - 3) x 3.
    levelGrid[10][10].flags |= CellHasHero;
    // The cell flag says that somebody is there and the hero's position says on which side; the
    // lean needs both.
    hero.position = grass->position - Vector3(3, 0, 0);
    const std::vector<float> leaning = rotations();
    // The 15 degrees are scaled per blade, giving 15, 10.5, 7.5 and 6.
    const float factors[4] = {1.0f, 0.7f, 0.5f, 0.4f};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(leaning[i] - upright[i], 15.0f * factors[i], 2e-3f) << i;
    // On the other side the lean turns over; next to the cell nothing leans.
    hero.position = grass->position + Vector3(3, 0, 0);
    const std::vector<float> other = rotations();
    EXPECT_NEAR(other[0] - upright[0], -15.0f, 2e-3f);
    levelGrid[10][10].flags = 0;
    levelGrid[11][10].flags |= CellHasHero;
    // Exact equality holds because the blades are drawn again from the same phase with no lean
    // added.
    EXPECT_EQ(rotations(), upright);
}

TEST_F(BehavioursTest, GrassBladesComeFromItsPhaseAndScorchInHeat) {
    LevelObject* grass = Place('G', 10, 10, 1, 1, 0, "tri.cgo", 0);
    grass->Reset();
    grass->Render();
    ASSERT_EQ(effectSpriteCount, 4);
    // The stream must be consumed in Render's order: blue, green, red, size, rotation. Declarators
    // run left to right, whereas drawing inside the Color call would leave the order open.
    SetDecorRandomState(grass->phase);
    const int blue = 200 + DecorRandomInt(55), green = 180 + DecorRandomInt(75), red = 200 + DecorRandomInt(55);
    const float size = 6.0f + DecorRandomSigned(2.0f);
    const float rotation = DecorRandomSigned(20.0f) - 90.0f;
    const EffectSprite first = effectSprites[0];
    EXPECT_EQ(first.colour.value, Color(red, green, blue, 255).value);
    EXPECT_FLOAT_EQ(first.size, size);
    EXPECT_FLOAT_EQ(first.rotation, rotation);
    EXPECT_EQ(first.cell, 50);
    EXPECT_EQ(first.blend, 2);
    EXPECT_FLOAT_EQ(first.position.y, grass->position.y + 1.0f);
    // Heat 5 at its cell: burn 50, green 25 lower; the burn then fades by frame time.
    heatField[10][10] = 5;
    effectSpriteCount = 0;
    grass->Render();
    EXPECT_FLOAT_EQ(grass->burnTimer, 50.0f);
    EXPECT_EQ(int((effectSprites[0].colour.value >> 8) & 0xFF), green - 25);
    heatField[10][10] = 0;
    // With the heat gone, 800 ms take 10 off the burn, which is 80 ms a unit.
    frameTimeMs = 800.0f;
    grass->Render();
    EXPECT_FLOAT_EQ(grass->burnTimer, 40.0f);
    // In its own bake: one sprite above the origin.
    effectSpriteCount = 0;
    shadowBakeActive = 1;
    grass->Render();
    // The flag is global, so it is put back before the checks, which may leave the test early.
    shadowBakeActive = 0;
    ASSERT_EQ(effectSpriteCount, 1);
    EXPECT_FLOAT_EQ(effectSprites[0].position.z, 3.0f);
    EXPECT_FLOAT_EQ(effectSprites[0].size, 8.0f);
}

TEST_F(BehavioursTest, AFlowerKeepsItsLastTiltAndIgnoresAnOccupantOverItsCentre) {
    LevelObject* flower = Place('F', 10, 10, 1, 1, 30, "tri.cgo", 0);
    flower->Reset();
    const Matrix rest = flower->world;
    levelGrid[10][10].flags |= CellHasHero;
    // Exactly over the centre there is no direction to push, so the matrix must stay the same to
    // the byte.
    hero.position = flower->position;
    flower->Update();
    EXPECT_EQ(std::memcmp(&flower->world, &rest, sizeof rest), 0);
    hero.position = flower->position + Vector3(0, 1, 0);
    flower->Update();
    const Matrix leaning = flower->world;
    // Pushed away from +y: the top tilts toward -y by 30 / 2 degrees.
    const Vector3 top = Vector3(0, 0, 1).TransformPoint(leaning) - flower->position;
    EXPECT_NEAR(top.y, -SinDeg(15.0f), 1e-4f);
    levelGrid[10][10].flags = 0;
    flower->Update();
    // The occupant has left, and the plant does not spring back upright.
    EXPECT_EQ(std::memcmp(&flower->world, &leaning, sizeof leaning), 0);
}

TEST_F(BehavioursTest, AMonsterOnAPlantLeansItAndAStaleIndexDoesNot) {
    LevelObject* bouquet = Place('B', 10, 10, 1, 1, 0, "tri.cgo", 0);
    bouquet->Reset();
    const Matrix rest = bouquet->world;
    Creature monster;
    monster.position = bouquet->position + Vector3(0, -4, 0);
    monsters[0] = &monster;
    monsterCount = 1;
    levelGrid[10][10].flags |= CellHasMonster;
    // With one monster in the list, index 3 must be ignored rather than looked up.
    levelGrid[10][10].creatureIndex = 3;  // past the monster list
    bouquet->Update();
    EXPECT_EQ(std::memcmp(&bouquet->world, &rest, sizeof rest), 0);
    levelGrid[10][10].creatureIndex = 0;
    bouquet->Update();
    const Vector3 top = Vector3(0, 0, 1).TransformPoint(bouquet->world) - bouquet->position;
    // At 4 units the 30 degrees are divided by 4, giving 7.5; the flower's occupant at 1 unit had
    // a divisor of 2.
    EXPECT_NEAR(top.y, SinDeg(30.0f / 4.0f), 1e-4f);  // away from the monster, toward +y
    // The list points at a creature on this stack frame, so the entry is cleared before it goes
    // out of scope.
    monsters[0] = nullptr;
    monsterCount = 0;
}

TEST_F(BehavioursTest, AMovableOnAPlantLeansItByDistance) {
    LevelObject* fern = Place('*', 10, 10, 1, 1, 0, "tri.cgo", 0);
    fern->Reset();
    LevelObject* box = Place('%', 12, 12, 2, 2, 0, "tri.cgo", 0x1803);
    levelGrid[10][10].flags |= CellHasMovable;
    // The fern was placed first and has index 0, so the box is 1. Its own cells lie elsewhere, so
    // the fern's cell is marked by hand.
    levelGrid[10][10].movableIndex = 1;
    box->position = fern->position + Vector3(3, 0, 0);
    fern->Update();
    const Vector3 top = Vector3(0, 0, 1).TransformPoint(fern->world) - fern->position;
    // (3.55 - 3) / 5 x 50 is a lean of 5.5 degrees, away from the box toward -x.
    EXPECT_NEAR(top.x, -SinDeg((3.55f - 3.0f) / 5.0f * 50.0f), 1e-4f);
}

// Both palms write the local matrix of one shared mesh, so the last update wins; equal timers and
// phases make them write the same angle.
TEST_F(BehavioursTest, PalmsSwayTheSharedMesh) {
    LevelObject* a = Place('p', 10, 10, 1, 1, 0, "tri.cgo", 0x1803);
    LevelObject* b = Place('p', 12, 10, 1, 1, 0, "tri.cgo", 0x1803);
    a->phase = 3;
    b->phase = 3;
    a->swayTimer = b->swayTimer = 500.0f;
    frameTimeMs = 20.0f;
    a->Update();
    StaticMesh* shared = a->meshes[0];
    EXPECT_EQ(b->meshes[0], shared);
    // The angle uses the timer before this frame's 20 ms: 1.5 x sin(0.5 + 3), about -0.53 degrees.
    const float expected = 1.5f * SinF(500.0f * 0.001f + 3.0f);
    EXPECT_NEAR(shared->local.m12, SinDeg(expected), 1e-6f);
    b->Update();
    EXPECT_NEAR(shared->local.m12, SinDeg(expected), 1e-6f);  // in step
    EXPECT_FLOAT_EQ(a->swayTimer, 520.0f);
    // The sway sits in the mesh and not in the palms, so deleting the palms would not undo it.
    shared->local = Matrix();
}

TEST_F(BehavioursTest, TreeSparklesRepeatEveryFrameAndLeaveTheGameStream) {
    AddText("tree1.cgo", CgoText({"nummeshes=1", "mesh0=tri.msh", "texture0=wood.jpg", "numbounds=2",
                                  "bound0.b_circle=1", "bound0.center.z=6", "bound0.radius=2", "bound1.b_circle=1",
                                  "bound1.center.x=1", "bound1.center.z=8", "bound1.radius=1"}));
    LevelObject* tree = Place('T', 10, 10, 1, 1, 0, "tree1.cgo", 0x0003);
    tree->Reset();
    // The sparkles must draw from the decoration stream alone; a single game draw would move this
    // state off 77.
    SetRandomState(77);
    tree->Render();
    EXPECT_EQ(GetRandomState(), 77);
    const std::vector<EffectSprite> first = Sprites();
    // One sparkle for each of the model's two bounds.
    ASSERT_EQ(first.size(), 2u);
    effectSpriteCount = 0;
    tree->Render();
    const std::vector<EffectSprite> second = Sprites();
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(first[i].colour.value, second[i].colour.value);
        EXPECT_FLOAT_EQ(first[i].rotation, second[i].rotation);
        EXPECT_EQ(first[i].cell, 56);
    }
    // The sparkles start from this fixed seed on each render, which keeps them steady between
    // frames; the colour draws again go blue, green, red.
    SetDecorRandomState(1234);
    const int blue = 100 + DecorRandomInt(155), green = 185 + DecorRandomInt(70), red = 100 + DecorRandomInt(155);
    EXPECT_EQ(first[0].colour.value, Color(red, green, blue, 255).value);
    EXPECT_FLOAT_EQ(first[0].size, 7.0f);
    EXPECT_GT(instanceCount, 0);  // and the tree itself
}

// The limit is 10 and the object breaks when its hits exceed it, so ten hits leave it standing.
TEST_F(BehavioursTest, ABarrelBreaksOnItsEleventhHitAndExplodes) {
    LevelObject* barrel = Place(0xC1, 10, 12, 2, 2, 0, "tri.cgo", 0x1803, 10);
    barrel->Reset();
    for (int i = 0; i < 10; ++i) barrel->Hit(1);
    EXPECT_TRUE(levelGrid[10][12].flags & CellHasMovable);
    EXPECT_EQ(blasts[lastBlast].active, 0);
    // Taken after the tenth hit, so only the breaking hit's sounds are compared.
    const int sound = nextRequest;
    barrel->Hit(1);
    EXPECT_EQ(barrel->hits, 11);
    for (int x = 10; x < 12; ++x)
        for (int y = 12; y < 14; ++y) EXPECT_EQ(levelGrid[x][y].flags, 0) << x << "," << y;
    EXPECT_EQ(SoundsSince(sound), "explode2.ogg");
    EXPECT_EQ(blasts[lastBlast].active, 1);
    // The blast starts one cell past the object's first cell on both axes: 10, 12 becomes 11, 13.
    EXPECT_EQ(blasts[lastBlast].x, 11);
    EXPECT_EQ(blasts[lastBlast].y, 13);
}

TEST_F(BehavioursTest, ABombPackCaughtInABlastStartsABlastOfItsOwn) {
    LevelObject* pack = Place(0xEF, 14, 10, 1, 1, 0, "tri.cgo", 0x0200, 10);
    pack->Reset();
    StartBlast(12, 10, 8);
    const int first = lastBlast;
    // Stops at the tick in which a new blast takes over lastBlast; the limit of 30 keeps a failure
    // from looping forever.
    for (int tick = 0; tick < 30 && lastBlast == first; ++tick) UpdateExplosions();
    ASSERT_NE(lastBlast, first);
    // The one-cell step holds for a single-cell object too: 14, 10 becomes 15, 11.
    EXPECT_EQ(blasts[lastBlast].x, 15);
    EXPECT_EQ(blasts[lastBlast].y, 11);
    EXPECT_EQ(levelGrid[14][10].flags, 0);
}

TEST_F(BehavioursTest, OnlyBarrelsAndBombPacksExplode) {
    struct Case {
        int kind;
        bool explodes;
    };
    const Case cases[] = {{0xC1, true}, {0xEF, true}, {0xF0, true}, {0xF1, true}, {'|', false}, {'g', false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Without this the blast of an earlier case would still be active when a kind that must
        // not explode is checked.
        ResetExplosions();
        ResetEffects();
        LevelObject* o = Place(c.kind, 20, 20, 1, 1, 0, "tri.cgo", 0x0002, 10);
        const int sound = nextRequest;
        // Called directly, so the hit count and limit play no part.
        o->Destroy();
        EXPECT_EQ(SoundsSince(sound), c.explodes ? "explode2.ogg" : "");
        EXPECT_EQ(blasts[lastBlast].active, c.explodes ? 1 : 0);
        EXPECT_EQ(levelGrid[20][20].flags, 0);
        // Smoke and the two debris emitters at its cell.
        EXPECT_GE(CountParticles(0), 1);
        int flying = 0;
        for (const Emitter& e : emitters)
            if (e.life > 0 && e.type == 2) ++flying;
        // Kinds that do not explode still throw debris, so this holds for every case.
        EXPECT_GE(flying, 2);
    }
}

}  // namespace
}  // namespace objects_test
