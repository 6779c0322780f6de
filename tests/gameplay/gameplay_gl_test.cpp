// The gameplay mode drawn through the OpenGL backend (under Xvfb) on the 40 x 40 fixture
// level, with the whole game's content: the frame (shadows and lightmap, lit walls, the
// exit's bolts) and the heads-up display (icons, the sign panel, the title mid-sweep),
// both written as PNG files into the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/app/app.h"
#include "core/app/game_state.h"
#include "core/render/quads.h"
#include "core/assets/static_mesh.h"
#include "core/render/device.h"
#include "core/resources/file_cache.h"
#include "tests/gameplay/fixture_levels.h"
#include "tests/gameplay/level_fixture.h"
#include "tests/support/built_data.h"
#include "tests/support/paths.h"
#include "tests/support/png.h"
#include "tests/support/read_back.h"
#include "tests/support/whole_game.h"
#include "world/creatures/creature.h"
#include "world/creatures/hero.h"
#include "world/gameplay/gameplay.h"
#include "world/level/level_grid.h"
#include "world/level/level_loader.h"
#include "world/objects/level_exit.h"
#include "world/objects/level_object.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

// A thin white pole 20 units high that only the lightmap pass sees: a caster whose shadow
// on the ground shows where the pass projects and the ground quad lays the lightmap.
class PoleCaster : public LevelObject {
public:
    void Render() override {
        if (!shadowPassActive) return;
        Matrix identity;
        SetWorldTransform(&identity);
        BindTexture(whiteTexture);
        SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        for (int side = 0; side < 2; ++side) {
            Vector3 w = side ? Vector3(0.6f, 0, 0) : Vector3(0, 0.6f, 0);
            DrawTexturedQuad(position - w + Vector3(0, 0, 20), position + w + Vector3(0, 0, 20), position - w,
                             position + w);
        }
        SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    }
    void Update() override {}
};

class GameplayImage : public testing::Test {
protected:
    static void SetUpTestSuite() { ready = test_support::OpenWholeGame(data, D3D8Backend::OpenGL, &configFolder); }
    static void TearDownTestSuite() {
        test_support::CloseWholeGame(data, configFolder);
        ready = false;
    }
    void SetUp() override {
        if (!ready) GTEST_SKIP() << "no display or no Data folder at " << data.dataDir;
        ASSERT_TRUE(gameplay_test::StartLevel(gameplay_test::FixtureLevel40()));
    }

    // Frames of frameMs, the last one read back.
    static std::vector<uint32_t> DrawFrames(int count, float frameMs) {
        return test_support::DrawGameplayFrames(count, frameMs);
    }
    static void Save(const std::vector<uint32_t>& pixels, const char* name) {
        test_support::WritePng(test_support::BuildDir() + "/" + name, kWidth, kHeight, pixels);
    }
    // The pixel at a world point under the frame's view and the game's projection; false off
    // the frame.
    static bool WorldPixel(const std::vector<uint32_t>& pixels, const Vector3& p, uint32_t* out) {
        const Vector3 v = p.TransformPoint(viewMatrix);
        if (v.z <= 0) return false;
        const float x = v.x * projectionMatrix.m11 / v.z, y = v.y * projectionMatrix.m22 / v.z;
        int px = int((x + 1) * 0.5f * kWidth), py = int((1 - y) * 0.5f * kHeight);
        if (px < 0 || py < 0 || px >= kWidth || py >= kHeight) return false;
        *out = pixels[size_t(py) * kWidth + size_t(px)] & 0xFFFFFF;
        return true;
    }
    // The pixel at a point of the 800 x 600 interface space (origin at the centre, y up).
    static uint32_t UiPixel(const std::vector<uint32_t>& pixels, float x, float y) {
        int px = int((x + 400.0f) * kWidth / 800.0f), py = int((300.0f - y) * kHeight / 600.0f);
        return pixels[size_t(py) * kWidth + size_t(px)] & 0xFFFFFF;
    }
    static int Brightness(uint32_t p) { return int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF); }

    // A frame and the same frame drawn without the lightmap's quad: what the lightmap does to
    // the ground, read through the view the frames were drawn with.
    struct ShadowFrames {
        std::vector<uint32_t> lit, plain;
        // How much darker the ground at a world point is for the lightmap; 0 off the frame,
        // and where something stands in front of the point (both frames show it alike).
        int Darkening(const Vector3& p) const {
            uint32_t a, b;
            if (!WorldPixel(lit, p, &a) || !WorldPixel(plain, p, &b)) return 0;
            return Brightness(b) - Brightness(a);
        }
        // The darkening alone, as a grey picture.
        std::vector<uint32_t> Picture() const {
            std::vector<uint32_t> out(lit.size());
            for (size_t i = 0; i < lit.size() && i < plain.size(); ++i) {
                const int d = std::clamp(Brightness(plain[i]) - Brightness(lit[i]), 0, 255);
                out[i] = uint32_t(d) * 0x010101u;
            }
            return out;
        }
    };
    static ShadowFrames DrawShadowFrames() {
        ShadowFrames f;
        f.lit = DrawFrames(1, 0.0f);
        TextureEntry* lightmap = lightmapTexture;
        lightmapTexture = nullptr;
        f.plain = DrawFrames(1, 0.0f);
        lightmapTexture = lightmap;
        return f;
    }
    // The game's free camera looking at `at` from `eye`, its up square to its look (the game's
    // LookAt takes the up as given); the frame then keeps this view.
    static void FreeCameraAt(const Vector3& eye, const Vector3& at) {
        Vector3 look = at - eye;
        look.Normalize();
        Vector3 up = Vector3(0.0f, 0.0f, 1.0f) - look * look.z;
        if (up.LengthSq() < 1e-6f) up = Vector3(0.0f, -1.0f, 0.0f);  // straight down: +x right, -y up
        up.Normalize();
        freeCamera = 1;
        viewMatrix.LookAt(eye, at, up);
    }
    // The highest point of an object's meshes and its footprint's extent, in the world.
    struct Extent {
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f, top = -1e9f;
    };
    static Extent ObjectExtent(const LevelObject& o) {
        Extent e;
        for (int m = 0; m < o.meshCount; ++m) {
            const StaticMesh* mesh = o.meshes[m];
            for (int v = 0; v < mesh->vertexCount; ++v) {
                const Vector3 p = mesh->vertices[v].position.TransformPoint(mesh->local).TransformPoint(o.world);
                e.minX = std::min(e.minX, p.x), e.maxX = std::max(e.maxX, p.x);
                e.minY = std::min(e.minY, p.y), e.maxY = std::max(e.maxY, p.y);
                e.top = std::max(e.top, p.z);
            }
        }
        return e;
    }
    static const LevelObject* ObjectOfKindAt(int kind, int cellX, int cellY) {
        for (int i = 0; i < levelObjectCount; ++i) {
            const LevelObject* o = levelObjects[i];
            if (o->kind == kind && o->cellX == cellX && o->cellY == cellY) return o;
        }
        return nullptr;
    }
    void TearDown() override { freeCamera = 0; }

    static inline test_support::BuiltData data;
    static inline bool ready = false;
    static inline std::string configFolder;
};

TEST_F(GameplayImage, FrameShadowsFallAwayFromTheSunAndLitTopsAndRedBolts) {
    gameplay_test::DismissTitle();
    gameplay_test::KillMonsters();
    for (int t = 0; t < 10; ++t) TimerTick();
    std::vector<uint32_t> pixels = DrawFrames(30, 16.0f);
    Save(pixels, "gameplay_frame.png");

    // What the lightmap does to the ground: the same frame drawn without its quad.
    ShadowFrames shadows = DrawShadowFrames();
    auto along = [&](const Vector3& from, float dx, float dy) {
        int sum = 0;
        for (float t = 1.0f; t <= 6.0f; t += 0.5f) sum += shadows.Darkening(from + Vector3(dx * t, dy * t, 0.0f));
        return sum;
    };

    // A pole in the open at cell (14, 14): its shadow is a streak from its foot away from
    // the light's eye (toward -x, -y), not toward the sun nor across its line.
    {
        auto* pole = new PoleCaster;
        pole->kind = 'X';
        pole->cellX = 14;
        pole->cellY = 14;
        pole->width = pole->height = 1;
        pole->position = Vector3(14.5f * 5.0f - levelHalfExtent, 14.5f * 5.0f - levelHalfExtent, 0.0f);
        const int index = levelObjectCount;
        levelObjects[levelObjectCount++] = pole;
        levelGrid[14][14].flags |= CellHasObject;
        levelGrid[14][14].objectIndex = int16_t(index);
        shadows = DrawShadowFrames();
        const Vector3 foot = pole->position;
        const int poleAway = along(foot, -0.8f, -0.6f), poleToward = along(foot, 0.8f, 0.6f);
        const int poleLeft = along(foot, -0.6f, 0.8f), poleRight = along(foot, 0.6f, -0.8f);
        EXPECT_GT(poleAway, 200) << "pole: away " << poleAway;
        EXPECT_GT(poleAway, 4 * (poleToward + poleLeft + poleRight) / 3 + 1)
            << "pole: away " << poleAway << ", toward " << poleToward << ", across " << poleLeft << " " << poleRight;
        levelGrid[14][14].flags &= uint16_t(~CellHasObject);
    }

    // The exit is open (its monster is dead): its bolts add red along the lines from its top to
    // its posts, more red than green, against the same frame with the exit closed.
    const float half = levelHalfExtent;
    for (int i = 0; i < levelObjectCount; ++i)
        if (auto* e = dynamic_cast<LevelExit*>(levelObjects[i])) e->flickerTimer = -1.0f;  // steady bolts
    std::vector<uint32_t> open = DrawFrames(1, 0.0f);
    allMonstersDead = false;
    std::vector<uint32_t> closed = DrawFrames(1, 0.0f);
    allMonstersDead = true;
    int addedRed = 0, addedGreen = 0;
    const Vector3 exit((18.0f + 2.0f) * 5.0f - half, (19.0f + 2.0f) * 5.0f - half, 0.0f);
    for (int k = 0; k < 4; ++k) {
        const float sx = (k & 1) ? 7.4f : -7.4f, sy = (k & 2) ? 7.4f : -7.4f;
        for (float f = 0.2f; f <= 0.8f; f += 0.05f) {
            uint32_t a, b;
            const Vector3 at = exit + Vector3(sx * f, sy * f, 18.0f + (10.0f - 18.0f) * f);
            if (!WorldPixel(open, at, &a) || !WorldPixel(closed, at, &b)) continue;
            addedRed += int((a >> 16) & 0xFF) - int((b >> 16) & 0xFF);
            addedGreen += int((a >> 8) & 0xFF) - int((b >> 8) & 0xFF);
        }
    }
    EXPECT_GT(addedRed, 200) << "red " << addedRed << ", green " << addedGreen;
    EXPECT_GT(addedRed, addedGreen) << "red " << addedRed << ", green " << addedGreen;
}

// The shadows of the hero and of the walls' baked decals, which their owners draw into the
// lightmap. The sun stands toward +x, +y, high up (the light's eye at shadowCenter + s), so
// every shadow falls toward -x, -y. The follow camera looks from +y down toward -y: a shadow
// on a caster's -y side lies behind the caster, hidden by it, and the wall run's -x end is off
// the frame; so that frame is read only where the ground shows, and the game's free camera,
// straight down over the same level, reads the whole of both shadows against their mirrors.
TEST_F(GameplayImage, HeroAndWallShadowsFallAwayFromTheSun) {
    gameplay_test::DismissTitle();
    for (int t = 0; t < 10; ++t) TimerTick();
    DrawFrames(30, 16.0f);
    const float half = levelHalfExtent;
    const Vector3 hero0 = hero.position;
    constexpr int kShadow = 30;  // a darkening of the ground that counts as shadow
    // Darkened ground within 9 units of the hero, outside his feet: on the side away from
    // the sun against the side toward it.
    auto heroSides = [&](const ShadowFrames& f, int* away, int* toward) {
        *away = *toward = 0;
        for (float dx = -9.0f; dx <= 9.0f; dx += 0.25f)
            for (float dy = -9.0f; dy <= 9.0f; dy += 0.25f) {
                const float r2 = dx * dx + dy * dy;
                if (r2 < 2.0f * 2.0f || r2 > 81.0f) continue;
                if (f.Darkening(hero0 + Vector3(dx, dy, 0.0f)) < kShadow) continue;
                ++(0.8f * dx + 0.6f * dy < 0.0f ? *away : *toward);
            }
    };

    // The follow camera: the hero's shadow shows beside his feet away from the sun, not in
    // front of him toward it; the ground in front of the wall run (+y) and past its +x end,
    // which a shadow cast toward the sun would cover, keeps no more than the decal's soft edge.
    {
        const ShadowFrames f = DrawShadowFrames();
        Save(f.Picture(), "gameplay_frame_lightmap.png");
        int away, toward;
        heroSides(f, &away, &toward);
        EXPECT_GT(away, 40) << "hero: away " << away << ", toward " << toward;
        EXPECT_GT(away, 2 * toward) << "hero: away " << away << ", toward " << toward;
        const float front = 26.0f * 5.0f - half, plusEnd = 16.0f * 5.0f - half;
        int inFront = 0, pastEnd = 0, inFrame = 0;
        uint32_t unused;
        for (float d = 1.0f; d <= 3.0f; d += 0.25f) {
            for (float x = -50.0f; x <= plusEnd - 1.0f; x += 0.5f) {
                inFrame += WorldPixel(f.lit, Vector3(x, front + d, 0.0f), &unused);
                inFront += f.Darkening(Vector3(x, front + d, 0.0f)) >= kShadow;
            }
            for (float y = front - 5.0f; y <= front; y += 0.25f)
                pastEnd += f.Darkening(Vector3(plusEnd + d, y, 0.0f)) >= kShadow;
        }
        EXPECT_GT(inFrame, 400);
        EXPECT_LT(inFront, 20) << "wall: in front " << inFront << " of " << inFrame;
        EXPECT_LT(pastEnd, 10) << "wall: past its +x end " << pastEnd;
    }

    // Straight down over the wall run on line 25 (cells 4 to 15) and the run down column 6
    // (lines 26 to 33), an L, and the hero: +x to the right, +y down the picture.
    FreeCameraAt(Vector3(-50.0f, 27.5f, 150.0f), Vector3(-50.0f, 27.5f, 0.0f));
    const ShadowFrames f = DrawShadowFrames();
    Save(f.lit, "gameplay_frame_above.png");
    Save(f.Picture(), "gameplay_frame_above_lightmap.png");
    int away, toward;
    heroSides(f, &away, &toward);
    EXPECT_GT(away, 100) << "hero from above: away " << away << ", toward " << toward;
    EXPECT_GT(away, 4 * toward) << "hero from above: away " << away << ", toward " << toward;

    // A ground point at height z's shadow lies z x (0.4, 0.3) toward -x, -y from it (slope
    // 0.5 along the sun's yaw). The walls' own cells are left out; what is dark outside them
    // lies in their cast away from the sun, far more than in its mirror toward the sun.
    const LevelObject* brick = ObjectOfKindAt('W', 13, 25);
    ASSERT_NE(brick, nullptr);
    const float height = ObjectExtent(*brick).top;
    ASSERT_GT(height, 2.0f);
    auto inWalls = [&](float x, float y) {
        const float cx = (x + half) / 5.0f, cy = (y + half) / 5.0f;
        return (cx >= 4 && cx <= 16 && cy >= 25 && cy <= 26) || (cx >= 6 && cx <= 7 && cy >= 26 && cy <= 34);
    };
    auto inCast = [&](float x, float y, float sign) {
        for (float z = 0.0f; z <= height; z += 0.25f)
            if (inWalls(x + sign * 0.4f * z, y + sign * 0.3f * z)) return true;
        return false;
    };
    int cast = 0, mirror = 0;
    for (float x = -90.0f; x <= -10.0f; x += 0.25f)
        for (float y = 15.0f; y <= 60.0f; y += 0.25f) {
            if (inWalls(x, y) || f.Darkening(Vector3(x, y, 0.0f)) < kShadow) continue;
            cast += inCast(x, y, 1.0f);
            mirror += inCast(x, y, -1.0f);
        }
    EXPECT_GT(cast, 400) << "walls: in the cast " << cast << ", in its mirror " << mirror;
    EXPECT_GT(cast, 4 * mirror + 20) << "walls: in the cast " << cast << ", in its mirror " << mirror;
}

// The sun's light (device light 0, its direction the level's sun with z negated) lights what
// faces it: a brick's top, turned up to the sun, is brighter than its side toward +y (the
// camera's side), which the sun reaches at a slant. The top's stone is also paler than the
// side's brick, so this holds with the light turned round as well; what the light itself adds
// to the faces is read by SunLightsTopsAndNotFacesTurnedFromIt.
TEST_F(GameplayImage, WallTopsAreLitBrighterThanFacesTurnedFromTheSun) {
    gameplay_test::DismissTitle();
    std::vector<uint32_t> pixels = DrawFrames(10, 16.0f);
    const LevelObject* brick = nullptr;
    const float half = levelHalfExtent;
    for (int i = 0; i < levelObjectCount && !brick; ++i) {
        const LevelObject* o = levelObjects[i];
        if (o->kind == 'W' && o->cellY == 25 && o->cellX == 13) brick = o;
    }
    ASSERT_NE(brick, nullptr);
    float top = -1e9f, front = -1e9f;
    for (int m = 0; m < brick->meshCount; ++m) {
        const StaticMesh* mesh = brick->meshes[m];
        for (int v = 0; v < mesh->vertexCount; ++v) {
            Vector3 p = mesh->vertices[v].position.TransformPoint(mesh->local).TransformPoint(brick->world);
            top = p.z > top ? p.z : top;
            front = p.y > front ? p.y : front;
        }
    }
    ASSERT_GT(top, 0.5f);
    int topSum = 0, faceSum = 0, n = 0;
    for (float dx = -1.5f; dx <= 1.5f; dx += 0.5f) {
        uint32_t a, b;
        if (WorldPixel(pixels, Vector3(brick->position.x + dx, brick->position.y, top - 0.01f), &a) &&
            WorldPixel(pixels, Vector3(brick->position.x + dx, front + 0.01f, top * 0.5f), &b)) {
            topSum += Brightness(a);
            faceSum += Brightness(b);
            ++n;
        }
    }
    ASSERT_GT(n, 0) << "brick at " << brick->position.x << ", " << brick->position.y << ", top " << top
                    << ", front " << front;
    EXPECT_GT(topSum, faceSum) << "top " << topSum / n << ", face " << faceSum / n << " (" << half << ")";
}

// What the sun's light itself adds, read through a view from the side away from the sun
// (the follow camera never sees a face turned from it): the frame against the same frame
// with the sun's diffuse colour off. The tops of the box and of a brick, turned up to the
// sun, gain much; their faces toward -x and -y, turned from it, gain nothing. (The meshes'
// face normals, (p2 - p0) x (p1 - p0), point into the solid, so the light whose direction is
// the sun with z negated lights what faces the sun.) A light pointing the other way would
// light those faces and leave the tops dark.
TEST_F(GameplayImage, SunLightsTopsAndNotFacesTurnedFromIt) {
    gameplay_test::DismissTitle();
    DrawFrames(10, 16.0f);
    struct Case {
        const char* what;
        int kind, cellX, cellY;
        bool minusX;  // its -x face shows (a brick inside a run along x shows only its -y face)
    };
    const Case cases[] = {{"box", '#', 26, 12, true}, {"brick", 'W', 13, 25, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LevelObject* o = ObjectOfKindAt(c.kind, c.cellX, c.cellY);
        ASSERT_NE(o, nullptr);
        const Extent e = ObjectExtent(*o);
        const Vector3 centre((e.minX + e.maxX) * 0.5f, (e.minY + e.maxY) * 0.5f, e.top * 0.5f);
        FreeCameraAt(centre + Vector3(-25.0f, -30.0f, 30.0f), centre);
        const std::vector<uint32_t> lit = DrawFrames(1, 0.0f);
        const ColorValue diffuse = sunLight.diffuse;
        sunLight.diffuse = ColorValue(0.0f, 0.0f, 0.0f, 0.0f);
        const std::vector<uint32_t> unlit = DrawFrames(1, 0.0f);
        sunLight.diffuse = diffuse;
        freeCamera = 0;
        if (&c == &cases[0]) Save(lit, "gameplay_sun_faces.png");
        // The mean gain of the sun over the middle of a face, f(u, v) giving its points; the
        // face must be in the frame.
        auto gain = [&](const char* face, auto f) {
            int sum = 0, n = 0;
            for (float u = 0.3f; u <= 0.71f; u += 0.1f)
                for (float v = 0.3f; v <= 0.71f; v += 0.1f) {
                    uint32_t a, b;
                    if (!WorldPixel(lit, f(u, v), &a) || !WorldPixel(unlit, f(u, v), &b)) continue;
                    sum += Brightness(a) - Brightness(b);
                    ++n;
                }
            EXPECT_EQ(n, 25) << face;
            return n ? sum / n : 0;
        };
        auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
        const int top = gain("top", [&](float u, float v) {
            return Vector3(lerp(e.minX, e.maxX, u), lerp(e.minY, e.maxY, v), e.top - 0.2f);
        });
        const int minusY = gain("-y face", [&](float u, float v) {
            return Vector3(lerp(e.minX, e.maxX, u), e.minY + 0.02f, lerp(0.0f, e.top, v));
        });
        const int minusX = c.minusX ? gain("-x face", [&](float u, float v) {
            return Vector3(e.minX + 0.02f, lerp(e.minY, e.maxY, u), lerp(0.0f, e.top, v));
        }) : 0;
        EXPECT_GT(top, 60) << "top " << top;
        EXPECT_LT(minusY, 10) << "-y face " << minusY;
        EXPECT_LT(minusX, 10) << "-x face " << minusX;
    }
}

TEST_F(GameplayImage, HudShowsIconsSignPanelAndTitle) {
    hero.keys = 1;
    hero.batteries = 1;
    hero.bombs[0] = 3;
    hudPrompts[kHudPromptSign] = 1;
    currentSign = 0;
    std::snprintf(signTexts[0], kSignTextSize, "THE EXIT OPENS WHEN EVERY MONSTER IS GONE.");
    signMessageOpen = 1;
    signPanelTimer = 750.0f;
    levelIntroActive = 1;
    introTime = 2000.0f;  // mid-sweep: both lines at the centre, fully shown
    std::vector<uint32_t> pixels;
    {
        // The display alone over black, with the game's own states around it.
        auto lock = LockSimulationForFrame();
        frameTimeMs = 0.0f;
        ClearTarget(Color(0, 0, 0, 255));
        ClearDepth(1.0f);
        BeginScene();
        GameplayState::DrawHud();
        EndScene();
        pixels = test_support::ReadBackBuffer(d3dDevice);
    }
    Save(pixels, "gameplay_hud.png");
    struct Probe {
        const char* what;
        float x, y;
    };
    const Probe lit[] = {{"health icon", -360, -245}, {"bomb icon", -295, -260}, {"key icon", -65, -260},
                         {"battery icon", 0, -260},  {"sign icon", 65, -260},    {"vilka icon", 185, -260},
                         {"bugai icon", 365, -260},  {"sign panel", 0, 150}};
    for (const Probe& p : lit) {
        SCOPED_TRACE(p.what);
        EXPECT_GT(Brightness(UiPixel(pixels, p.x, p.y)), 30);
    }
    int titlePixels = 0;
    for (float x = -150; x <= 150; x += 2)
        for (float y : {20.0f, -20.0f}) titlePixels += Brightness(UiPixel(pixels, x, y)) > 200;
    EXPECT_GT(titlePixels, 5);
    EXPECT_EQ(Brightness(UiPixel(pixels, -390, 290)), 0);  // a corner nothing covers
}

}  // namespace
