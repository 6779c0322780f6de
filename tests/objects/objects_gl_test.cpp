// Level objects drawn for real through the OpenGL backend (under Xvfb), each frame saved as
// a PNG under the build folder: a baked shadow decal seen from above, the ground's tiles of
// three solid pictures, and a small scene of real models with decals, grass, tree sparkles
// and a lock whose key is turning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/app/app.h"
#include "core/assets/particles.h"
#include "core/render/quads.h"
#include "core/resources/settings.h"
#include "platform/window/window.h"
#include "tests/assets/asset_fixtures.h"
#include "tests/render/msh_fixture.h"
#include "tests/support/built_data.h"
#include "tests/support/game_window.h"
#include "tests/support/paths.h"
#include "tests/support/png.h"
#include "tests/support/read_back.h"
#include "tests/support/world_frame.h"
#include "world/level/level_grid.h"
#include "world/level/level_loader.h"
#include "world/objects/ground.h"
#include "world/objects/level_object.h"

namespace {

using test_support::SolidTexture;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// A closed box appended to a flat mesh (12 triangles).
void AddBox(MshFixture& m, float x0, float x1, float y0, float y1, float z0, float z1) {
    const int base = int(m.positions.size() / 3);
    for (int i = 0; i < 8; ++i) m.AddVertex(i & 1 ? x1 : x0, i & 2 ? y1 : y0, i & 4 ? z1 : z0);
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& f : faces) {
        m.AddTriangle(base + f[0], base + f[1], base + f[2], 0, 0, 1, 0, 1, 1);
        m.AddTriangle(base + f[0], base + f[2], base + f[3], 0, 0, 1, 1, 0, 1);
    }
}

int Brightness(uint32_t pixel) { return int(((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF)) / 3; }

class ObjectsImage : public testing::Test {
protected:
    static void SetUpTestSuite() { test_support::OpenGameTestWindow(); }
    // The scene's suite opens a window of its own with the built Data.
    static void TearDownTestSuite() {
        if (mainWindow) DestroyWindow(mainWindow);
        mainWindow = nullptr;
    }

    void SetUp() override {
        if (!mainWindow) GTEST_SKIP() << "no window";
        SelectD3D8Backend(D3D8Backend::OpenGL);
        ASSERT_TRUE(InitDirect3D());
        ASSERT_EQ(currentDisplayMode.bpp, 32);
        StartLevel();
    }
    void TearDown() override {
        DropLevel();
        if (!d3dDevice) return;
        geomObjectLibrary.Clear();
        staticMeshCache.Clear();
        textureCache.ReleaseAll();
        fileCache.FreeAll();
        ReleaseDirect3D();
    }

    // An empty level and the clocks and projection a frame draws with.
    void StartLevel() {
        projection.PerspectiveFovLH(kPi / 4, 4.0f / 3.0f, 1, 1500);
        projectionMatrix = projection;
        frameTimeMs = 16.0f;
        tickFraction = 0.0f;
        ResetEffects();
        ClearLevelGrid();
    }
    // The level's objects and baked textures gone.
    static void DropLevel() {
        for (int i = 0; i < levelObjectCount; ++i) delete levelObjects[i];
        for (int i = 0; i < levelTextureCount; ++i) textureCache.Remove(levelTextures[i]);
        levelObjectCount = levelTextureCount = activeObjectCount = 0;
        ClearLevelGrid();
    }
    void LookDown(const Vector3& at, float height) {
        view.LookAt(at + Vector3(0, 0, height), at, Vector3(0, 1, 0));
        viewMatrix = view;
    }
    void BeginFrame(Color backdrop) {
        ClearTarget(backdrop);
        ClearDepth(1.0f);
        BeginScene();
        SetDefaultRenderStates();
        SetProjectionTransform(&projection);
        SetViewTransform(&view);
        viewFrustum.Update();
    }
    std::vector<uint32_t> EndFrame(const char* png, const std::string& fallbackDir = ".") {
        EndScene();
        std::vector<uint32_t> pixels = test_support::ReadBackBuffer(d3dDevice);
        if (!pixels.empty())
            test_support::WritePng(test_support::BuildDir(fallbackDir) + "/" + png, kWidth, kHeight, pixels);
        return pixels;
    }
    // The pixel a world point lands on, 0xDEAD off the frame.
    uint32_t At(const std::vector<uint32_t>& pixels, const Vector3& world) const {
        return test_support::PixelAtWorldPoint(pixels, kWidth, kHeight, world, view, projection);
    }
    // An object of a loaded model, as the loader places it.
    static LevelObject* Place(int kind, int x, int y, int w, int h, float angle, const char* model, uint16_t flags) {
        LevelObject* o = new LevelObject;
        static_cast<CgoObject&>(*o) = *static_cast<CgoObject*>(geomObjectLibrary.GetOrLoad(model));
        o->kind = kind;
        o->width = w;
        o->height = h;
        o->angle = angle;
        o->hitLimit = 255;
        o->position = FootprintCentre(x, y, w, h);
        o->cellX = x;
        o->cellY = y;
        o->cellFlags = uint16_t(flags | CellHasObject);
        for (int i = 0; i < w; ++i)
            for (int j = 0; j < h; ++j) {
                levelGrid[x + i][y + j].flags = o->cellFlags;
                levelGrid[x + i][y + j].objectIndex = int16_t(levelObjectCount);
            }
        levelObjects[levelObjectCount++] = o;
        return o;
    }
    static void Bake() {
        BeginScene();
        BakeLevelShadows();
        EndScene();
    }

    Matrix projection, view;
};

TEST_F(ObjectsImage, DecalLiesWhereTheSunCastsTheShadow) {
    // An L around the object's origin, as the game's models stand, 6 units tall: a long arm
    // along the bottom of a 10 x 10 square and a short thin one up its left edge, so that no
    // turn or mirroring of the picture maps it onto itself.
    MshFixture l;
    l.smooth = false;
    AddBox(l, -5, 5, -5, -2, 0, 6);
    AddBox(l, -5, -3, -2, 3, 0, 6);
    AddFile("ell.msh", l.Bytes());
    ASSERT_NE(SolidTexture("wood.jpg", 0xFF806040u), nullptr);
    AddText("ell.cgo", "nummeshes=1\r\nmesh0=ell.msh\r\ntexture0=wood.jpg\r\nnumbounds=0\r\n");
    levelSize = 20;
    levelHalfExtent = 50.0f;
    sunDirection = Vector3(0.4f, 0.3f, -1.0f);
    LevelObject* ell = Place('$', 10, 10, 1, 1, 0, "ell.cgo", 0x0003);
    Bake();
    ASSERT_NE(ell->shadowTexture, nullptr);

    const Vector3 origin = ell->position;
    LookDown(origin, 50);
    BeginFrame(Color(0, 0, 0, 255));
    SetRenderState(D3DRS_LIGHTING, FALSE);
    SetRenderState(D3DRS_ZENABLE, FALSE);
    SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    ell->DrawShadow();
    const std::vector<uint32_t> pixels = EndFrame("objects_shadow_decal.png");
    ASSERT_EQ(pixels.size(), size_t(kWidth) * kHeight);

    // The shadow of a point at height z falls z x (0.4, 0.3) away from the bake's eye at
    // 500 x sun with z negated, toward -x, -y. The footprint is in the shadow whichever way
    // it falls, so it is left out; what remains is compared with its mirror image.
    auto inL = [](float x, float y) {
        return (x >= -5 && x <= 5 && y >= -5 && y <= -2) || (x >= -5 && x <= -3 && y >= -5 && y <= 3);
    };
    auto inCast = [&](float x, float y, float sign) {
        for (float z = 0; z <= 6.0f; z += 0.25f)
            if (inL(x + sign * 0.4f * z, y + sign * 0.3f * z)) return true;
        return false;
    };
    int lit = 0, litInside = 0, litAway = 0, litMirror = 0;
    for (float x = -12; x <= 12; x += 0.25f)
        for (float y = -12; y <= 12; y += 0.25f) {
            const uint32_t p = At(pixels, origin + Vector3(x, y, 0));
            if (p == 0xDEAD || Brightness(p) < 96) continue;
            ++lit;
            // A texel of softening around the outline still counts as inside.
            bool inside = false;
            for (float dx = -0.75f; dx <= 0.75f && !inside; dx += 0.75f)
                for (float dy = -0.75f; dy <= 0.75f && !inside; dy += 0.75f) inside = inCast(x + dx, y + dy, 1);
            if (inside) ++litInside;
            if (inL(x, y)) continue;
            if (inCast(x, y, 1)) ++litAway;
            if (inCast(x, y, -1)) ++litMirror;
        }
    EXPECT_GT(lit, 500);
    EXPECT_GT(litInside, lit * 8 / 10) << litInside << " of " << lit;
    EXPECT_GT(litAway, 4 * litMirror + 20) << litAway << " against " << litMirror;
}

TEST_F(ObjectsImage, GroundShowsTheDecorationStreamsPicks) {
    const uint32_t colours[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    ASSERT_NE(SolidTexture("dirt01.jpg", colours[0]), nullptr);
    ASSERT_NE(SolidTexture("dirt02.jpg", colours[1]), nullptr);
    ASSERT_NE(SolidTexture("dirt03.jpg", colours[2]), nullptr);
    ground.Init();
    LookDown(Vector3(22.5f, 22.5f, 0), 200);
    BeginFrame(Color(0, 0, 0, 255));
    SetRenderState(D3DRS_LIGHTING, FALSE);
    SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    ground.Render(21);
    const std::vector<uint32_t> pixels = EndFrame("objects_ground_21.png");
    ground = Ground();
    ASSERT_EQ(pixels.size(), size_t(kWidth) * kHeight);

    SetDecorRandomState(kGroundDecorSeed);
    const float half = 52.5f;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            SCOPED_TRACE(testing::Message() << i << ", " << j);
            const uint32_t want = colours[DecorRandomInt(3)] & 0xFFFFFF;
            EXPECT_EQ(At(pixels, Vector3(i * 50 - half + 25, j * 50 - half + 25, 0)), want);
        }
    // The last row and column end 45 units past the level's edge at 52.5.
    EXPECT_NE(At(pixels, Vector3(97.0f, 0, 0)), 0u);
    EXPECT_EQ(At(pixels, Vector3(98.5f, 0, 0)), 0u);
    EXPECT_NE(At(pixels, Vector3(0, 97.0f, 0)), 0u);
    EXPECT_EQ(At(pixels, Vector3(0, 98.5f, 0)), 0u);
}

class SceneImage : public ObjectsImage {
protected:
    static void SetUpTestSuite() { data.Open("geomobjs.dat", D3D8Backend::OpenGL); }
    static void TearDownTestSuite() {
        data.Close();
        ObjectsImage::TearDownTestSuite();
    }
    void SetUp() override {
        if (!data.ready) GTEST_SKIP() << "no display or no Data folder at " << data.dataDir;
        StartLevel();
    }
    // The device and caches stay with the suite's Data.
    void TearDown() override {
        DropLevel();
        keyModel = nullptr;
        effectsAtlas = nullptr;
    }
    static inline test_support::BuiltData data;
};

TEST_F(SceneImage, SmallLevelWithDecalsGrassSparklesAndATurningLock) {
    levelSize = 16;
    levelHalfExtent = 40.0f;
    sunDirection = Vector3(0.4f, 0.3f, -1.0f);
    effectsAtlas = textureCache.Load("exploanim.tga");
    keyModel = geomObjectLibrary.GetOrLoad("key.cgo");
    ground.Init();
    Place('T', 3, 9, 1, 1, 0, "tree1.cgo", 0x0003);
    Place('$', 10, 10, 1, 1, 0, "kust01.cgo", 0x0003);
    Place('O', 11, 4, 2, 2, 0, "stone01.cgo", 0x1003);
    LevelObject* grass[3];
    for (int i = 0; i < 3; ++i) grass[i] = Place('G', 4 + i, 4, 1, 1, 0, "grass1.cgo", 0);
    LevelObject* lock = Place('z', 6, 11, 4, 1, 0, "zamok.cgo", 0x5803);
    Bake();
    lock->activated = true;
    lock->activeTime = 1200.0f;  // the key half way through its turn

    // The view's up must be square to its look (the game's LookAt takes it as given).
    Vector3 up(0, 60, 55);
    up.Normalize();
    view.LookAt(Vector3(0, -55, 60), Vector3(0, 0, 0), up);
    viewMatrix = view;
    auto drawScene = [&](bool withObjects) {
        BeginFrame(Color(40, 60, 90, 255));
        SetRenderState(D3DRS_LIGHTING, FALSE);
        SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        ground.Render(levelSize);
        SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        if (!withObjects) return;
        // The decals darken the ground where they lie (their silhouettes are light on black).
        SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
        SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR);
        SetRenderState(D3DRS_ZENABLE, FALSE);
        for (int i = 0; i < levelObjectCount; ++i) levelObjects[i]->DrawShadow();
        SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        SetRenderState(D3DRS_ZENABLE, TRUE);
        Light sun;
        sun.type = D3DLIGHT_DIRECTIONAL;
        sun.diffuse.Set(1, 1, 1, 0);
        sun.direction = Vector3(0.4f, 0.3f, -1.0f);
        sun.direction.Normalize();
        SetDeviceLight(0, &sun);
        EnableDeviceLight(0);
        Material material;
        material.diffuse.Set(1, 1, 1, 1);
        material.ambient.Set(0.4f, 0.4f, 0.4f, 1);
        SetDeviceMaterial(&material);
        SetRenderState(D3DRS_LIGHTING, TRUE);
        for (int i = 0; i < levelObjectCount; ++i) levelObjects[i]->Render();
        FlushMeshInstances();
        SetRenderState(D3DRS_LIGHTING, FALSE);
        DrawEffectSprites();
    };
    drawScene(false);
    const std::vector<uint32_t> bare = EndFrame("objects_scene_ground.png", data.previousDir);
    drawScene(true);
    const std::vector<uint32_t> pixels = EndFrame("objects_scene.png", data.previousDir);
    ASSERT_EQ(pixels.size(), size_t(kWidth) * kHeight);

    auto changed = [&](const Vector3& p) { return At(pixels, p) != At(bare, p); };
    // The lock's frame, the blades over each grass tuft, the tree with its sparkles.
    EXPECT_TRUE(changed(lock->position + Vector3(0, 0, 2)));
    for (LevelObject* g : grass) EXPECT_TRUE(changed(g->position + Vector3(0, 1, 2))) << g->cellX;
    int treeChanged = 0;
    const Vector3 tree = levelObjects[0]->position;
    for (float z = 2; z < 14; z += 1) treeChanged += changed(tree + Vector3(0, 0, z)) ? 1 : 0;
    EXPECT_GT(treeChanged, 6);
    // The bush's decal darkens the ground beside it, away from the sun (toward -x, -y).
    const Vector3 bush = levelObjects[1]->position;
    int shadowed = 0, lit = 0;
    for (float dx = -0.5f; dx <= 0.5f; dx += 0.5f)
        for (float dy = -0.5f; dy <= 0.5f; dy += 0.5f) {
            const Vector3 p = bush + Vector3(-2.0f + dx, -2.0f + dy, 0);
            shadowed += Brightness(At(pixels, p));
            lit += Brightness(At(bare, p));
        }
    EXPECT_LT(shadowed, lit * 3 / 4) << shadowed << " against " << lit;
    int pixelsChanged = 0;
    for (size_t i = 0; i < pixels.size(); ++i) pixelsChanged += pixels[i] != bare[i] ? 1 : 0;
    EXPECT_GT(pixelsChanged, 5000);
}

}  // namespace
