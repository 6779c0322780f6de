// The four monster kinds attacking the hero, a sniper's bullet in flight and the dlinnyi's
// bolt, drawn for real through the OpenGL backend (under Xvfb) from the built Data and
// written as monsters_scene.png in the build folder: the bullet's white core with its red
// glow, the bolt's blue from the dlinnyi's hands to the hero.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/app/app.h"
#include "core/assets/particles.h"
#include "core/render/device.h"
#include "core/resources/texture_cache.h"
#include "tests/creatures/test_world.h"
#include "tests/support/built_data.h"
#include "tests/support/contact_sheet.h"
#include "tests/support/paths.h"
#include "tests/support/png.h"
#include "tests/support/read_back.h"
#include "world/creatures/directions.h"
#include "world/creatures/hero.h"
#include "world/creatures/monster.h"
#include "world/effects/lightning.h"
#include "world/effects/projectiles.h"
#include "world/gameplay/gameplay.h"
#include "world/level/level_loader.h"

namespace creature_test {
namespace {

constexpr int kWidth = 640, kHeight = 480;

using Pixels = std::vector<uint32_t>;

int Channel(uint32_t p, int shift) { return int((p >> shift) & 0xFF); }

class MonstersImage : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!data.Open("characters.dat", D3D8Backend::OpenGL)) return;
        InitDirectionTables();
        defaultMaterial.diffuse.Set(1, 1, 1, 1);
        defaultMaterial.ambient.Set(0.2f, 0.2f, 0.2f, 1);
        whiteTexture = textureCache.Load("white.jpg");
        flareTexture = textureCache.Load("flare.jpg");
        effectsAtlas = textureCache.Load("exploanim.tga");
        hero.Load("pups.chr");
    }
    static void TearDownTestSuite() {
        DeleteMonsters();
        hero.Release();
        hero.skinMesh = nullptr;
        whiteTexture = flareTexture = effectsAtlas = nullptr;
        data.Close();
    }
    void SetUp() override {
        if (!data.ready) GTEST_SKIP() << "no display or no Data folder at " << data.dataDir;
        tickMs = 33;
        gameSpeed = 1.0f;
        levelLost = 0;
        ResetEffects();
        ResetProjectiles();
    }

    // Where a world point lands in the frame, through the current camera.
    static void At(const Vector3& p, int* px, int* py) {
        Matrix projection;
        projection.PerspectiveFovLH(0.7853982f, 640.0f / 480, 1, 1500);
        const Vector3 v = p.TransformPoint(viewMatrix);
        *px = int((v.x * projection.m11 / v.z + 1) * 0.5f * kWidth);
        *py = int((1 - v.y * projection.m22 / v.z) * 0.5f * kHeight);
    }
    // The pixels within `r` of a world point's place that pass `test`.
    template <typename Test>
    static int CountNear(const Pixels& pixels, const Vector3& p, int r, Test test) {
        int px = 0, py = 0, n = 0;
        At(p, &px, &py);
        for (int y = py - r; y <= py + r; ++y)
            for (int x = px - r; x <= px + r; ++x)
                if (x >= 0 && y >= 0 && x < kWidth && y < kHeight && test(pixels[size_t(y) * kWidth + size_t(x)])) ++n;
        return n;
    }

    static inline test_support::BuiltData data;
};

TEST_F(MonstersImage, EveryKindAttackingABulletAndTheBolt) {
    DeleteMonsters();
    MakeLevel(40);
    for (int32_t& c : monsterAliveCounts) c = 0;
    hero.ResetForLevel();
    hero.position = hero.drawPosition = Corner(20, 20);
    hero.cellX = hero.cellY = 20;
    hero.heading = hero.targetHeading = 90.0f;
    // Around the hero, each facing him: vilka west, bugai south, dlinnyi east, sniper north.
    struct Place { int kind, x, y, facing; } places[] = {{1, 18, 20, 0}, {4, 20, 17, 2}, {3, 24, 20, 4}, {2, 20, 26, 6}};
    for (const Place& p : places) SpawnMonster(p.kind, p.x - 1, p.y - 1, p.facing);
    ASSERT_EQ(monsterCount, 4);
    for (int i = 0; i < 4; ++i) {
        Monster* m = static_cast<Monster*>(monsters[i]);
        m->SetState(CreatureAttack);
        m->stateTimer /= 2;  // mid-attack: the dlinnyi's wind-up is over, its bolt is on
    }
    Monster* dlinnyi = static_cast<Monster*>(monsters[2]);
    // A bullet on its way from the sniper, beside the line so it stands clear of the hero.
    FireProjectile(monsters[3]->position + Vector3(4.0f, -1.5f, 8.0f), Vector3(0, -1, 0), 50.0f);
    const Vector3 bullet = projectiles[0].position;

    viewMatrix.LookAt(Vector3(0, -70, 75) + hero.position, hero.position, Vector3(0, 0.73f, 0.68f));
    tickFraction = 0.0f;
    shadowPassActive = 0;
    SetRandomState(0);
    // A few frames first: the drawn headings turn to the facings, the attackers' to the hero.
    frameTimeMs = 16.0f;
    for (int frame = 0; frame < 20; ++frame) {
        test_support::BeginPerspectiveFrame(Color(30, 40, 30, 255));
        hero.Update();
        UpdateAllMonsters();
        DrawLightningBolts();
        EndScene();
    }
    frameTimeMs = 0.0f;
    test_support::BeginPerspectiveFrame(Color(30, 40, 30, 255));
    test_support::SetSunAndMaterial(0.35f, false);
    SetDeviceMaterial(&defaultMaterial);
    SetRenderState(D3DRS_LIGHTING, TRUE);
    hero.Update();
    UpdateAllMonsters();
    DrawAllMonsters();
    hero.Render();
    SetRenderState(D3DRS_LIGHTING, FALSE);
    DrawProjectiles();
    DrawEffectSprites();
    effectSpriteCount = 0;
    DrawLightningBolts();
    EndScene();
    Pixels pixels = test_support::ReadBackBuffer(d3dDevice);
    ASSERT_EQ(pixels.size(), size_t(kWidth) * kHeight);
    for (uint32_t& p : pixels) p |= 0xFF000000u;
    test_support::WritePng(test_support::BuildDir(data.previousDir) + "/monsters_scene.png", kWidth, kHeight, pixels);

    const uint32_t backdrop = 0x1E281E;
    auto drawn = [&](uint32_t p) { return (p & 0xFFFFFF) != backdrop; };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(places[i].kind);
        EXPECT_EQ(monsters[i]->state, CreatureAttack);
        EXPECT_GT(CountNear(pixels, monsters[i]->drawPosition + Vector3(0, 0, 6), 10, drawn), 60);
    }

    // The bullet: a white core (the red glow over it leaves it pale pink), red glow about it.
    auto white = [](uint32_t p) { return Channel(p, 16) > 200 && Channel(p, 8) > 180 && Channel(p, 0) > 180; };
    auto red = [](uint32_t p) { return Channel(p, 16) > Channel(p, 8) + 40 && Channel(p, 16) > Channel(p, 0) + 40; };
    EXPECT_GE(CountNear(pixels, bullet, 2, white), 1);
    EXPECT_GT(CountNear(pixels, bullet, 8, red), 4);

    // The bolt: blue along the way from the dlinnyi's hands to the hero.
    const Vector3 hands = dlinnyi->drawPosition +
                          Vector3(CosDeg(dlinnyi->drawHeading), SinDeg(dlinnyi->drawHeading), 0.0f) * 6.2f +
                          Vector3(0, 0, 9.2f);
    const Vector3 target = hero.drawPosition + Vector3(0, 0, 5);
    auto blue = [](uint32_t p) { return Channel(p, 0) > Channel(p, 16) + 30 && Channel(p, 0) > Channel(p, 8) + 30; };
    for (float f : {0.35f, 0.5f, 0.65f, 0.8f}) {
        SCOPED_TRACE(f);
        EXPECT_GT(CountNear(pixels, hands + (target - hands) * f, 8, blue), 3);
    }
    // Nothing blue far off the bolt's line: above the hero's far side.
    EXPECT_EQ(CountNear(pixels, hero.position + Vector3(0, 20, 30), 6, blue), 0);
}

}  // namespace
}  // namespace creature_test
