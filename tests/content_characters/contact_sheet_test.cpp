// Contact sheets of the characters: each kind in each of its animations at four moments,
// drawn by the game's Character code through the OpenGL backend, lit by the sun and seen
// from the gameplay camera's slant. Every frame is checked for drawn pixels; the sheets
// are written to contact_sheets/characters_<kind>.png in the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "content/formats/image.h"
#include "content/pictures/paint.h"
#include "core/app/app.h"
#include "core/assets/animation.h"
#include "core/assets/skin_mesh.h"
#include "core/assets/static_mesh.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "core/render/frustum.h"
#include "core/resources/file_cache.h"
#include "core/resources/settings.h"
#include "core/resources/texture_cache.h"
#include "platform/d3d8/d3d8.h"
#include "tests/content_characters/character_fixture.h"
#include "tests/support/built_data.h"
#include "tests/support/contact_sheet.h"
#include "tests/support/paths.h"
#include "tests/support/read_back.h"

namespace fs = std::filesystem;
using characters_fixture::Kind;

namespace {

constexpr int kWidth = 640, kHeight = 480;

class CharacterSheet : public testing::Test {
protected:
    static void SetUpTestSuite() { data.Open("characters.dat", D3D8Backend::OpenGL); }
    static void TearDownTestSuite() { data.Close(); }
    void SetUp() override {
        if (!data.ready) GTEST_SKIP() << "no display or no Data folder at " << data.dataDir;
    }

    // Draws the character posed at `ms` of the animation, framed for its height, and
    // returns the frame, top row first.
    static std::vector<uint32_t> Draw(Character& c, Animation* a, float ms, float height,
                                      const std::function<void()>& extra = nullptr) {
        Vector3 centre(0, 0, height * 0.5f);
        float d = height * 2.0f;
        // From the camera's side (+y), 25 degrees above the ground.
        Vector3 eye(centre.x, centre.y + d * 0.906f, centre.z + d * 0.423f);
        viewMatrix.LookAt(eye, centre, Vector3(0, -0.423f, 0.906f));

        test_support::BeginPerspectiveFrame(Color(0x6E, 0x8C, 0x64, 255));
        test_support::SetSunAndMaterial(0.35f, true);
        SetRenderState(D3DRS_LIGHTING, TRUE);
        // Three quarters toward the camera, so both the face and the profile read.
        characters_fixture::PoseAt(c, a, ms, 60);
        c.Render();
        if (extra) extra();
        EndScene();

        std::vector<uint32_t> pixels = test_support::ReadBackBuffer(d3dDevice);
        for (uint32_t& p : pixels) p |= 0xFF000000u;
        return pixels;
    }

    static inline test_support::BuiltData data;
};

TEST_F(CharacterSheet, EveryCharacterDrawsInEveryAnimation) {
    using namespace content;
    const uint32_t backdrop = 0xFF6E8C64;
    const int columns = 4, tileW = 240, tileH = 200, label = 22;
    fs::path outDir = fs::path(test_support::BuildDir(data.previousDir)) / "contact_sheets";
    fs::create_directories(outDir);
    for (const Kind& kind : characters_fixture::Kinds()) {
        Character c;
        characters_fixture::LoadAsKind(c, kind);
        const bool hero = std::string(kind.name) == "glavnyi";
        // The hero gets a last row as he looks while invisible: ponytail tucked, hat on.
        const int rows = int(kind.animations.size()) + (hero ? 1 : 0);
        Image page(columns * tileW, rows * (tileH + label), Rgb8(40, 40, 44));
        for (int row = 0; row < rows; ++row) {
            const bool hatRow = row == int(kind.animations.size());
            const std::string name = hatRow ? std::string("stand.anm, invisible") : kind.animations[size_t(row)];
            Animation* a = animationLibrary.Load(hatRow ? "stand.anm" : name.c_str());
            std::function<void()> extra;
            if (hatRow) {
                c.extraBone = c.FindBone("glavnyi Ponytail1");
                c.boneAdjust[3] = Matrix();
                c.boneAdjust[3].RotateZ(-40);
                const int nub = c.FindBone("glavnyi HeadNub");
                StaticMesh* hat = staticMeshCache.GetOrLoad("nevidimka.msh");
                TextureEntry* hatTexture = textureCache.Load("hat.jpg");
                extra = [&c, nub, hat, hatTexture]() {
                    // The hero's own placement of the hat, a then b for row vectors.
                    auto then = [](const Matrix& x, const Matrix& y) { return y * x; };
                    Matrix rx, ry, shift, at;
                    rx.RotateX(12);
                    ry.RotateY(90);
                    shift.m42 = -0.6f;
                    at.m41 = c.bonePositions[nub].x, at.m42 = c.bonePositions[nub].y, at.m43 = c.bonePositions[nub].z;
                    Matrix m = then(then(then(then(then(then(rx, ry), shift), c.boneMatrices[nub]), at), c.modelMatrix),
                                    c.worldMatrix);
                    SetWorldTransform(&m);
                    BindEnvMappedTexture(hatTexture);
                    DrawMesh(hat);
                    d3dDevice->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
                };
            }
            for (int col = 0; col < columns; ++col) {
                // Moments off the quarters, which cycles of two or four beats would alias.
                float ms = float(a->length) * (0.1f + 0.25f * float(col)) / 1.0f;
                std::vector<uint32_t> frame = Draw(c, a, ms, kind.height, extra);
                ASSERT_EQ(frame.size(), size_t(kWidth) * kHeight) << name;
                int drawn = 0;
                for (uint32_t p : frame) drawn += p != backdrop;
                // The character shows (at least 2 % of the frame) and does not fill it.
                EXPECT_GT(drawn, kWidth * kHeight / 50) << kind.name << " " << name << " at " << ms;
                EXPECT_LT(drawn, kWidth * kHeight * 9 / 10) << kind.name << " " << name << " at " << ms;
                // The tile is the 480 x 400 around the drawn pixels, halved.
                int lx = kWidth, hx = 0, ly = kHeight, hy = 0;
                for (int y = 0; y < kHeight; ++y)
                    for (int x = 0; x < kWidth; ++x)
                        if (frame[size_t(y) * kWidth + x] != backdrop) {
                            lx = std::min(lx, x), hx = std::max(hx, x), ly = std::min(ly, y), hy = std::max(hy, y);
                        }
                int cx = std::clamp((lx + hx) / 2 - tileW, 0, kWidth - 2 * tileW);
                int cy = std::clamp((ly + hy) / 2 - tileH, 0, kHeight - 2 * tileH);
                int x0 = col * tileW, y0 = row * (tileH + label);
                for (int y = 0; y < tileH; ++y)
                    for (int x = 0; x < tileW; ++x) {
                        uint32_t p = frame[size_t(cy + y * 2) * kWidth + cx + x * 2];
                        page.At(x0 + x, y0 + y) = Rgb8((p >> 16) & 255, (p >> 8) & 255, p & 255);
                    }
                std::string caption = name + " " + std::to_string(int(ms)) + " ms";
                DrawText(page, caption, x0 + tileW / 2.0f, y0 + tileH + label / 2.0f, 14, Rgb8(240, 240, 230), false);
            }
        }
        test_support::SavePage(page, outDir / ("characters_" + std::string(kind.name) + ".png"));
        c.Release();
    }
}

}  // namespace
