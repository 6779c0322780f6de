// Bombs, blasts, pickups and the bomb icons drawn for real through the OpenGL backend (under
// Xvfb) from the built Data, each frame saved as a PNG under the build folder: the three
// bombs with their glows tinted by kind, a blast's flare at 100 and at 600 ms, every pickup
// with the packs' own tints, and the heads-up display's icons selected and not.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/app/app.h"
#include "core/assets/geom_object.h"
#include "core/assets/particles.h"
#include "core/render/device.h"
#include "core/render/frustum.h"
#include "core/render/quads.h"
#include "core/resources/texture_cache.h"
#include "tests/support/built_data.h"
#include "tests/support/contact_sheet.h"
#include "tests/support/paths.h"
#include "tests/support/png.h"
#include "tests/support/read_back.h"
#include "world/creatures/hero.h"
#include "world/effects/bombs.h"
#include "world/effects/explosions.h"
#include "world/level/level_grid.h"
#include "world/objects/pickup.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

struct Sum {
    long long r = 0, g = 0, b = 0;
    long long Total() const { return r + g + b; }
};

class BombImages : public testing::Test {
protected:
    static void SetUpTestSuite() { data.Open("geomobjs.dat", D3D8Backend::OpenGL); }
    static void TearDownTestSuite() { data.Close(); }

    void SetUp() override {
        if (!data.ready) GTEST_SKIP() << "no display or no Data folder at " << data.dataDir;
        InitMathTables();
        tickMs = 33;
        frameTimeMs = 16.0f;
        tickFraction = 0.0f;
        shadowPassActive = 0;
        ClearLevelGrid();
        levelSize = 20;
        levelHalfExtent = 50.0f;
        ResetEffects();
        effectsAtlas = textureCache.Load("exploanim.tga");
        InitBombs();
        InitExplosions();
        ResetExplosions();
        LoadPickupBombTextures();
        hero.position = Vector3(1000.0f, 1000.0f, 0.0f);
        hero.bombs[BombTimed] = hero.bombs[BombRadio] = hero.bombs[BombGrenade] = 5;
        projection.PerspectiveFovLH(kPi / 4, 4.0f / 3.0f, 1, 1500);
        projectionMatrix = projection;
        Vector3 up(0, 60, 55);
        up.Normalize();
        view.LookAt(Vector3(0, -55, 60), Vector3(0, 0, 0), up);
        viewMatrix = view;
    }
    void TearDown() override {
        ResetBombs();
        ResetExplosions();
        effectsAtlas = nullptr;
    }

    static void BeginFrame() { test_support::BeginPerspectiveFrame(Color(10, 10, 10, 255)); }
    std::vector<uint32_t> EndFrame(const char* png) {
        EndScene();
        std::vector<uint32_t> pixels = test_support::ReadBackBuffer(d3dDevice);
        if (!pixels.empty())
            test_support::WritePng(test_support::BuildDir(data.previousDir) + "/" + png, kWidth, kHeight, pixels);
        return pixels;
    }
    // The screen point of a world point (under the scene's camera).
    void Project(const Vector3& world, int* px, int* py) const {
        const Vector3 v = world.TransformPoint(view);
        const Vector3 c = v.TransformPoint(projection);
        *px = int((c.x / v.z * 0.5f + 0.5f) * kWidth);
        *py = int((0.5f - c.y / v.z * 0.5f) * kHeight);
    }
    // The colour summed over a square of half side `r` pixels around screen point (px, py).
    static Sum Around(const std::vector<uint32_t>& pixels, int px, int py, int r) {
        Sum s;
        for (int y = py - r; y <= py + r; ++y)
            for (int x = px - r; x <= px + r; ++x) {
                if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
                const uint32_t p = pixels[size_t(y) * kWidth + size_t(x)];
                s.r += (p >> 16) & 0xFF;
                s.g += (p >> 8) & 0xFF;
                s.b += p & 0xFF;
            }
        return s;
    }
    Sum AroundWorld(const std::vector<uint32_t>& pixels, const Vector3& p, int r) const {
        int px = 0, py = 0;
        Project(p, &px, &py);
        return Around(pixels, px, py, r);
    }
    // The glow's share: the frame with the queued sprites less the same frame without.
    static Sum Difference(const Sum& a, const Sum& b) { return Sum{a.r - b.r, a.g - b.g, a.b - b.b}; }

    static PickupObject* MakePickup(int kind, const char* model, const Vector3& at) {
        PickupObject* p = new PickupObject();
        *static_cast<CgoObject*>(p) = *static_cast<CgoObject*>(geomObjectLibrary.GetOrLoad(model));
        p->kind = kind;
        p->position = at;
        return p;
    }

    Matrix projection, view;
    static inline test_support::BuiltData data;
};

TEST_F(BombImages, TheThreeBombsGlowInTheirKindsTints) {
    const int corners[3][2] = {{6, 10}, {10, 10}, {14, 10}};
    const int kinds[3] = {BombTimed, BombRadio, BombGrenade};
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(PlaceBomb(corners[i][0], corners[i][1], Vector3(), kinds[i]));
    AnimateBombs();
    auto draw = [&](bool glows) {
        BeginFrame();
        RenderBombs();
        if (!glows) effectSpriteCount = 0;
        SetRenderState(D3DRS_LIGHTING, FALSE);
        DrawEffectSprites();
        effectSpriteCount = 0;
    };
    draw(false);
    const std::vector<uint32_t> spheres = EndFrame("bombs_spheres.png");
    for (Bomb& b : bombPool) b.sparkTimer = 1000.0f;  // the same frame again: no new sparks
    draw(true);
    const std::vector<uint32_t> pixels = EndFrame("bombs_scene.png");
    ASSERT_EQ(pixels.size(), size_t(kWidth) * kHeight);

    // Each glow's share of red, green and blue: the atlas cell colours all three alike, so
    // the kind whose tint leans to a channel shows the largest share of it.
    double share[3][3];
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(kinds[i]);
        const Vector3 at = bombPool[i].world.GetTranslation();
        const Sum sphere = AroundWorld(spheres, at, 6);
        EXPECT_GT(sphere.Total(), Around(spheres, 5, 5, 6).Total() + 2000);  // the sphere is there
        // The glow around the sphere, where the sphere's own colour does not saturate it.
        const Sum ring = Difference(AroundWorld(pixels, at, 16), AroundWorld(pixels, at, 9));
        const Sum bare = Difference(AroundWorld(spheres, at, 16), AroundWorld(spheres, at, 9));
        const Sum glow = Difference(ring, bare);
        ASSERT_GT(glow.Total(), 3000);
        share[i][0] = double(glow.r) / double(glow.Total());
        share[i][1] = double(glow.g) / double(glow.Total());
        share[i][2] = double(glow.b) / double(glow.Total());
    }
    // Timed (230, 255, 230) the greenest, radio (230, 230, 255) the bluest, grenade
    // (255, 230, 230) the reddest.
    EXPECT_GT(share[0][1], std::max(share[1][1], share[2][1]));
    EXPECT_GT(share[1][2], std::max(share[0][2], share[2][2]));
    EXPECT_GT(share[2][0], std::max(share[0][0], share[1][0]));
}

TEST_F(BombImages, ABlastsFlareIsDimmerAt600MsThanAt100) {
    StartBlast(10, 10, 6);
    const Vector3 at = blasts[lastBlast].position;
    Sum seen[2];
    const int times[2] = {100, 600};
    const char* names[2] = {"blast_100ms.png", "blast_600ms.png"};
    for (int k = 0; k < 2; ++k) {
        blasts[lastBlast].elapsed = times[k];
        BeginFrame();
        // The main pass draws it lit: the flare's material carries its fading alpha.
        SetRenderState(D3DRS_LIGHTING, TRUE);
        SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
        DrawExplosions();
        const std::vector<uint32_t> pixels = EndFrame(names[k]);
        ASSERT_EQ(pixels.size(), size_t(kWidth) * kHeight);
        seen[k] = AroundWorld(pixels, at, 30);
    }
    EXPECT_GT(seen[0].Total(), seen[1].Total() * 5 / 4);
    EXPECT_GT(seen[1].Total(), 0);
}

TEST_F(BombImages, EveryPickupDrawsAndThePacksGlowInTheirOwnTints) {
    struct Kind { int kind; const char* model; } kinds[] = {
        {0x6B, "key.cgo"}, {0xE1, "batareyka.cgo"}, {0xED, "bonus_nevidimka.cgo"}, {0xFF, "bonus_life.cgo"},
        {0xFE, "bonus_life05.cgo"}, {0xFD, "bonus_life025.cgo"}, {0xE0, "bonus_ananas.cgo"},
        {0xF7, "bonus_clock.cgo"}, {0xEF, "bomb2.cgo"}, {0xF0, "bomb2.cgo"}, {0xF1, "bomb2.cgo"}};
    std::vector<PickupObject*> pickups;
    for (int i = 0; i < 11; ++i) {
        const float x = -40.0f + float(i % 6) * 16.0f, y = i < 6 ? 12.0f : -12.0f;
        pickups.push_back(MakePickup(kinds[i].kind, kinds[i].model, Vector3(x, y, 0.0f)));
    }
    auto draw = [&](bool glows) {
        BeginFrame();
        test_support::SetSunAndMaterial(0.4f, false);
        SetRenderState(D3DRS_LIGHTING, TRUE);
        for (PickupObject* p : pickups) {
            p->Update();
            p->Render();
        }
        FlushMeshInstances();
        if (!glows) effectSpriteCount = 0;
        SetRenderState(D3DRS_LIGHTING, FALSE);
        DrawEffectSprites();
        effectSpriteCount = 0;
    };
    frameTimeMs = 0.0f;  // every frame in the same pose
    BeginFrame();
    const std::vector<uint32_t> empty = EndFrame("pickups_backdrop.png");
    draw(false);
    const std::vector<uint32_t> models = EndFrame("pickups_models.png");
    draw(true);
    const std::vector<uint32_t> pixels = EndFrame("pickups_scene.png");
    ASSERT_EQ(pixels.size(), size_t(kWidth) * kHeight);
    // Something of every pickup is drawn where it stands.
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(kinds[i].model);
        int px = 0, py = 0;
        Project(pickups[i]->position + Vector3(0, 0, 3), &px, &py);
        int changed = 0;
        for (int y = py - 12; y <= py + 12; ++y)
            for (int x = px - 12; x <= px + 12; ++x)
                if (x >= 0 && y >= 0 && x < kWidth && y < kHeight)
                    changed += pixels[size_t(y) * kWidth + size_t(x)] != empty[size_t(y) * kWidth + size_t(x)];
        EXPECT_GT(changed, 20);
    }
    // The packs: grenades (230, 255, 230) the greenest glow, radio bombs (255, 230, 230)
    // the reddest, timed bombs (230, 230, 255) the bluest, unlike the placed bombs.
    double share[3][3];
    for (int i = 8; i < 11; ++i) {
        SCOPED_TRACE(kinds[i].kind);
        const Vector3 at = pickups[i]->position + Vector3(0, 0, 3);
        const Sum glow = Difference(AroundWorld(pixels, at, 16), AroundWorld(models, at, 16));
        ASSERT_GT(glow.Total(), 3000);
        share[i - 8][0] = double(glow.r) / double(glow.Total());
        share[i - 8][1] = double(glow.g) / double(glow.Total());
        share[i - 8][2] = double(glow.b) / double(glow.Total());
    }
    EXPECT_GT(share[0][1], std::max(share[1][1], share[2][1]));
    EXPECT_GT(share[1][0], std::max(share[0][0], share[2][0]));
    EXPECT_GT(share[2][2], std::max(share[0][2], share[1][2]));
    for (PickupObject* p : pickups) delete p;
}

TEST_F(BombImages, TheBombIconsTurnOnlyWhenSelected) {
    auto draw = [&](float time) {
        ClearTarget(Color(10, 10, 10, 255));
        ClearDepth(1.0f);
        BeginScene();
        SetDefaultRenderStates();
        SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        SetRenderState(D3DRS_ZENABLE, FALSE);
        SetRenderState(D3DRS_LIGHTING, FALSE);
        Matrix identity;
        SetWorldTransform(&identity);
        SetViewTransform(&identity);
        SetOrthoProjection(800.0f, 600.0f, 1.0f, 100.0f);
        for (int kind = 0; kind < 3; ++kind) {
            DrawBombIcon(kind, -150.0f + 150.0f * float(kind), 150.0f, time, false);
            DrawBombIcon(kind, -150.0f + 150.0f * float(kind), -150.0f, time, true);
        }
    };
    // Interface point (x, y) on the 640 x 480 frame.
    auto pixel = [](float x, float y, int* px, int* py) {
        *px = int((x / 800.0f + 0.5f) * kWidth);
        *py = int((0.5f - y / 600.0f) * kHeight);
    };
    draw(0.0f);
    const std::vector<uint32_t> still = EndFrame("bomb_icons.png");
    draw(157.0f);  // a quarter turn of the selected flames' sine
    const std::vector<uint32_t> later = EndFrame("bomb_icons_later.png");
    ASSERT_EQ(still.size(), size_t(kWidth) * kHeight);
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        const float x = -150.0f + 150.0f * float(kind);
        int px = 0, py = 0;
        pixel(x, 150.0f, &px, &py);
        EXPECT_GT(Around(still, px, py, 20).Total(), 20000);  // the unselected icon
        EXPECT_EQ(Around(still, px, py, 30).Total(), Around(later, px, py, 30).Total());  // stands still
        pixel(x, -150.0f, &px, &py);
        EXPECT_GT(Around(later, px, py, 20).Total(), 20000);  // the selected one
        EXPECT_NE(Around(still, px, py, 30).Total(), Around(later, px, py, 30).Total());  // turns
    }
}

}  // namespace
