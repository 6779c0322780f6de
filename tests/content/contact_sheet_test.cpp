// The contact sheet: every model template drawn with the game's own CgoObject code through
// the OpenGL backend, lit by the sun and seen from the gameplay camera's slant, each frame
// checked for drawn pixels and laid into a named grid. The sheets are written as PNG files
// to contact_sheets/ in the build folder, for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "content/formats/image.h"
#include "content/pictures/paint.h"
#include "core/app/app.h"
#include "core/assets/geom_object.h"
#include "core/assets/particles.h"
#include "core/assets/static_mesh.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "core/render/frustum.h"
#include "core/render/quads.h"
#include "core/resources/file_cache.h"
#include "core/resources/settings.h"
#include "core/resources/texture_cache.h"
#include "core/ui/font.h"
#include "core/ui/widgets.h"
#include "platform/d3d8/d3d8.h"
#include "platform/d3dx/image_decode.h"
#include "tests/content/content_list.h"
#include "tests/support/built_data.h"
#include "tests/support/contact_sheet.h"
#include "tests/support/paths.h"
#include "tests/support/read_back.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 640, kHeight = 480;
// This must equal the Color(0x6E, 0x8C, 0x64) that frames are cleared to, with the full alpha
// ReadBack sets. Pixels are compared for exact equality, so if the two differed, untouched
// background would count as drawn.
constexpr uint32_t kBackdrop = 0xFF6E8C64;  // a muted green, like the ground

// The data and the device behind it are opened once for the whole suite and shared by its tests.
// Each test therefore sets the camera, render states and world matrices it needs instead of
// relying on what the test before it left.
class ContactSheet : public testing::Test {
protected:
    static void SetUpTestSuite() { data.Open("geomobjs.dat", D3D8Backend::OpenGL); }
    static void TearDownTestSuite() { data.Close(); }
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so the tests may take the device and
        // the caches for granted.
        if (!data.ready) GTEST_SKIP() << "no display or no Data folder at " << data.dataDir;
    }

    // Draws one model in the middle of the frame and returns the frame, top row first.
    static std::vector<uint32_t> DrawModel(CgoObject* model) {
        // The bounds start inside out, so the first vertex replaces both corners.
        Vector3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
        for (int i = 0; i < model->meshCount; ++i) {
            StaticMesh* s = model->meshes[i];
            for (int v = 0; v < s->vertexCount; ++v) {
                // Each mesh has its own local transform, so vertices are brought into model space
                // before they are compared. The model is later drawn with an identity world
                // matrix, which makes these bounds hold for the drawn picture too.
                Vector3 p = s->vertices[v].position.TransformPoint(s->local);
                lo = Vector3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
                hi = Vector3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
            }
        }
        Vector3 centre((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2);
        Vector3 half((hi.x - lo.x) / 2, (hi.y - lo.y) / 2, (hi.z - lo.z) / 2);
        // This is half the diagonal of the bounding box, and at least 1 so that the camera keeps
        // its distance from a tiny model. Half sizes of 3, 4 and 0 give a radius of 5 and a camera
        // distance of 14.5.
        float radius = std::max(1.0f, std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z));
        // The gameplay camera looks down at 48 degrees toward -y.
        float d = radius * 2.9f;
        // The factors are the cosine and sine of 48 degrees. For a distance of 14.5 the eye stands
        // about 9.7 toward +y and 10.8 above the centre.
        Vector3 eye(centre.x, centre.y + d * 0.669f, centre.z + d * 0.743f);
        // The up vector is perpendicular to the line of sight (0, -0.669, -0.743): the two
        // products cancel out.
        viewMatrix.LookAt(eye, centre, Vector3(0, -0.7431448f, 0.6691306f));

        test_support::BeginPerspectiveFrame(Color(0x6E, 0x8C, 0x64, 255));
        test_support::SetSunAndMaterial(0.2f, true);
        SetRenderState(D3DRS_LIGHTING, TRUE);
        // The model comes from the shared library, so a world matrix left by an earlier use would
        // move it away from the camera aimed at its bounds.
        model->world = Matrix();
        model->Render();
        // Meshes may still be queued after Render, so they are flushed while the scene is open;
        // after EndScene it would be too late for this frame.
        FlushMeshInstances();
        EndScene();
        return ReadBack();
    }

    // The back buffer after the scene, top row first, opaque.
    static std::vector<uint32_t> ReadBack() {
        std::vector<uint32_t> pixels = test_support::ReadBackBuffer(d3dDevice);
        // Blending can leave any value in the alpha byte. Setting it to 255 makes comparisons with
        // kBackdrop depend on colour alone.
        for (uint32_t& p : pixels) p |= 0xFF000000u;
        return pixels;
    }

    static fs::path SheetDir() {
        fs::path out = fs::path(test_support::BuildDir(data.previousDir)) / "contact_sheets";
        // An existing folder is no error here, so every test can call this without regard to
        // order.
        fs::create_directories(out);
        return out;
    }

    static void WritePng(const std::vector<uint32_t>& frame, const fs::path& path) {
        content::Image im(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                uint32_t p = frame[size_t(y) * kWidth + x];
                // The frame packs its pixels as alpha, red, green, blue from the top byte down:
                // 0xFF6E8C64 gives red 0x6E, green 0x8C and blue 0x64.
                im.At(x, y) = content::Rgb8((p >> 16) & 255, (p >> 8) & 255, p & 255);
            }
        test_support::SavePage(im, path);
    }

    static inline test_support::BuiltData data;
};

// A small level from the gameplay camera: ground tiles, a pond drawn the way the water is
// (bed, animated layer, depth quads before the ground), and objects at the angles the level
// loader gives them. For looking at the art together; checked for a lit, varied frame.
TEST_F(ContactSheet, SceneFromTheGameplayCamera) {
    // The result is the library's shared object, not a fresh one, and the cast is unchecked, so
    // the names passed in must be those of .cgo files.
    auto model = [](const char* name) {
        std::string file = std::string(name) + ".cgo";
        return static_cast<CgoObject*>(geomObjectLibrary.GetOrLoad(file.c_str()));
    };
    const float distance = 77.5f;
    // The distance is split by the cosine and sine of 48 degrees as in DrawModel: about 51.9 along
    // y and 57.6 up.
    viewMatrix.LookAt(Vector3(0, distance * 0.6691306f, distance * 0.7431448f), Vector3(0, 0, 0),
                      Vector3(0, -0.7431448f, 0.6691306f));
    test_support::BeginPerspectiveFrame(Color(20, 30, 40, 255));
    test_support::SetSunAndMaterial(0.2f, false);
    auto place = [](CgoObject* m, float x, float y, float angle) {
        // Starting from the identity drops the previous position, which matters for the pond bed,
        // as one object is placed again and again.
        m->world = Matrix();
        m->world.Translate(x, y, 0);
        m->world.SetRotationZ(angle);
    };

    // The pond: four outer corners of a 2 x 2 pond, each turned toward the middle.
    struct Tile {
        float x, y, angle;
    };
    // Tiles are 5 units wide and centred on these points, so the pond spans x from -5 to 5 and y
    // from 5 to 15. The water and depth quads below cover the same square and must change along
    // with it.
    const Tile pond[] = {{-2.5f, 7.5f, 180}, {2.5f, 7.5f, 270}, {-2.5f, 12.5f, 90}, {2.5f, 12.5f, 0}};
    SetRenderState(D3DRS_LIGHTING, TRUE);
    CgoObject* bed = model("bottom1");
    for (const Tile& t : pond) {
        place(bed, t.x, t.y, t.angle);
        // The bed is drawn mesh by mesh and not through Render, so its transform and texture have
        // to be set by hand before the draw.
        SetWorldTransform(&bed->world);
        BindTexture(bed->textures[0]);
        DrawMesh(bed->meshes[0]);
    }
    SetRenderState(D3DRS_LIGHTING, FALSE);
    SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // The water layers are still tested against the bed's depth but write none of their own, so a
    // lower layer cannot cut into the one above it.
    SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    // The quads below are given in world coordinates, so the last bed tile's transform must not
    // stay in force.
    SetWorldTransform(nullptr);
    BindTexture(textureCache.Load("water05.jpg"));
    for (int k = 0; k < 4; ++k) {
        const Tile& t = pond[k];
        Vector3 o(t.x - 2.5f, t.y - 2.5f, -2.35f);
        // Each tile shows a quarter of the texture, and neighbouring quarters join up: tile 3
        // starts at (0.5, 0.5), where tile 0 ends.
        float su = 0.5f * (k & 1), sv = 0.5f * (k >> 1);
        // The corner toward the pond's middle is kept, the others fade out.
        Color c[4];
        for (int i = 0; i < 4; ++i) c[i] = Color(255, 255, 255, 0);
        // Corners are numbered in the order the quad takes them: (0,0), (5,0), (5,5), (0,5). Tile
        // 0 keeps corner 2, which is at (0, 10); the choices for tiles 1, 2 and 3 give the same
        // point, so the layer is strongest in the middle and fades to nothing at the shore.
        c[k == 0 ? 2 : k == 1 ? 3 : k == 2 ? 1 : 0] = Color(255, 255, 255, 65);
        DrawColoredQuadUv(o, o + Vector3(5, 0, 0), o + Vector3(5, 5, 0), o + Vector3(0, 5, 0), Vector2(su, sv),
                          Vector2(su + 0.5f, sv), Vector2(su + 0.5f, sv + 0.5f), Vector2(su, sv + 0.5f), c[0], c[1],
                          c[2], c[3]);
    }
    BindTexture(textureCache.Load("water.jpg"));
    // The second layer is one quad over the whole pond, 0.05 above the first so that the two do
    // not share a depth.
    Vector3 w(-5, 5, -2.3f);
    DrawColoredQuadUv(w, w + Vector3(10, 0, 0), w + Vector3(10, 10, 0), w + Vector3(0, 10, 0), Vector2(0, 0),
                      Vector2(1, 0), Vector2(1, 1), Vector2(0, 1), Color(255, 255, 255, 90), Color(255, 255, 255, 90),
                      Color(255, 255, 255, 90), Color(255, 255, 255, 90));
    // Lilies on two of the tiles, placed as the water places them for an outer corner.
    SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    SetRenderState(D3DRS_LIGHTING, TRUE);
    // The alpha test drops the transparent parts of the picture entirely. With depth writing on,
    // they would otherwise leave an invisible rectangle that hides what is drawn later.
    SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    BindTexture(textureCache.Load("kuvshinka.tga"));
    for (int k : {0, 3}) {
        place(bed, pond[k].x, pond[k].y, pond[k].angle);
        // The lily gets a copy of the tile's matrix, so its offset and turn (0 degrees for tile 0,
        // 120 for tile 3) are added on top of the tile's own placement.
        Matrix m = bed->world;
        m.Translate(-2.9f, -2.9f, -2.5f);
        m.RotateZ(k * 40.0f);
        SetWorldTransform(&m);
        DrawMesh(staticMeshCache.GetOrLoad(k == 0 ? "kuvshinka_cvetok.msh" : "kuvshinka_list.msh"));
    }
    SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    SetRenderState(D3DRS_LIGHTING, FALSE);
    SetWorldTransform(nullptr);
    // Depth quads over the water, then the ground around it.
    SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    // With a source factor of zero and a destination factor of one the colour on screen stays as
    // it is, and the quad leaves only its depth at z = 0. The ground comes next at z = -0.2 and
    // fails the depth test there, so it does not cover the water lying below it. Drawn the other
    // way round, the ground would hide the pond.
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    DrawColoredQuad(Vector3(-5, 5, 0), Vector3(5, 5, 0), Vector3(5, 15, 0), Vector3(-5, 15, 0), Color(0, 0, 0, 0));
    SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    // The ground writes no depth, so parts of objects that reach below z = -0.2 are not cut off by
    // it.
    SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    const char* dirt[3] = {"dirt01.jpg", "dirt02.jpg", "dirt03.jpg"};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            BindTexture(textureCache.Load(dirt[(i * 7 + j * 3) % 3]));
            // Sixteen tiles of 50 units cover -100 to 100 in both directions. The extra 0.01 makes
            // neighbours overlap slightly, which closes hairline gaps between them.
            float x0 = i * 50.0f - 100, y0 = j * 50.0f - 100;
            DrawTexturedQuad(Vector3(x0, y0, -0.2f), Vector3(x0 + 50.01f, y0, -0.2f),
                             Vector3(x0 + 50.01f, y0 + 50.01f, -0.2f), Vector3(x0, y0 + 50.01f, -0.2f));
        }
    // Depth writing comes back on for the objects, which have to hide one another properly
    // whatever their order in the table.
    SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    SetRenderState(D3DRS_LIGHTING, TRUE);

    struct Placed {
        const char* name;
        float x, y, angle;
    };
    const Placed objects[] = {
        {"kirpich_bashnya", -32.5f, -22.5f, 180}, {"kirpich_base_opt", -27.5f, -22.5f, 180},
        {"kirpich_base_opt", -22.5f, -22.5f, 180}, {"kirpich_bashnya", -17.5f, -22.5f, 180},
        {"kirpich_base", -32.5f, -17.5f, 90},     {"kirpich_bashnya", -32.5f, -12.5f, 180},
        {"vorota", -10, -22.5f, 180},             {"zamok", 10, -22.5f, 180},
        {"paling01", -27.5f, 22.5f, 180},         {"paling02", -22.5f, 22.5f, 180},
        {"paling_stolb", -17.5f, 22.5f, 180},     {"zabor01_bok", 37.5f, -7.5f, -90},
        {"zabor02_bok", 37.5f, -2.5f, -90},       {"zabor03_bok", 37.5f, 2.5f, -90},
        {"tree1", 27.5f, -17.5f, 0},              {"tree2", 32.5f, -12.5f, 90},
        {"tree1dry", 22.5f, 22.5f, 0},            {"palm1", 32.5f, 17.5f, 30},
        {"kust01", -37.5f, -2.5f, 0},             {"flower", -7.5f, 17.5f, 20},
        {"buket", 7.5f, 17.5f, -40},              {"paporotnik1", 12.5f, 12.5f, 0},
        {"oduvan1", -12.5f, 12.5f, 0},            {"stone01", 20, 10, 90},
        {"stone03a", 27.5f, 7.5f, 0},             {"penek2", -27.5f, 12.5f, 0},
        {"box", -25, 0, 0},                       {"metalbox", -15, 0, 0},
        {"bochka", -5, -5, 4},                    {"mirror", 5, -5, 0},
        {"lazer", 15, -5, 270},                   {"tablo", -2.5f, 22.5f, 180},
        {"strelka", 2.5f, 22.5f, 0},              {"exit", 30, 30, 0}};
    for (const Placed& o : objects) {
        CgoObject* m = model(o.name);
        // Some names occur more than once, kirpich_bashnya three times, and all of them refer to
        // one library object. Placing a copy leaves the shared object's matrix alone.
        CgoObject copy = *m;
        place(&copy, o.x, o.y, o.angle);
        copy.Render();
    }
    // Pickups float and turn.
    struct Pickup {
        const char* name;
        float x, y, z, tiltX;
    };
    const Pickup pickups[] = {{"key", -12.5f, -12.5f, 5, 90},      {"batareyka", -7.5f, -12.5f, 5, 0},
                              {"bonus_life", -2.5f, -12.5f, 3, 0},  {"bonus_ananas", 2.5f, -12.5f, 3, 0},
                              {"bonus_clock", 7.5f, -12.5f, 5, -15}, {"bonus_nevidimka", 12.5f, -12.5f, 4, 0}};
    for (const Pickup& p : pickups) {
        CgoObject copy = *model(p.name);
        copy.world = Matrix();
        // The height of 3 to 5 units lifts the pickup clear of the ground. The tilt differs by
        // model, such as 90 degrees for the key, while the turn of 30 is the same for all.
        copy.world.Translate(p.x, p.y, p.z);
        copy.world.RotateX(p.tiltX);
        copy.world.RotateZ(30);
        copy.Render();
    }
    // As in DrawModel, queued meshes must be drawn before the scene ends, or they would be missing
    // from the frame read back.
    FlushMeshInstances();
    EndScene();
    std::vector<uint32_t> frame = ReadBack();
    ASSERT_EQ(frame.size(), size_t(kWidth) * kHeight);
    WritePng(frame, SheetDir() / "scene.png");
    // Counting distinct colours tells a lit, textured scene from a blank or flat one without
    // comparing it to a stored picture, so small differences in rendering do not fail the test.
    std::set<uint32_t> colours(frame.begin(), frame.end());
    EXPECT_GT(colours.size(), 5000u);
}

// The effects atlas drawn as the effects draw it: camera-facing sprites queued and drawn
// back to front, in each cell's blend mode, over the ground. Rows: the explosion's 48
// frames; then glints, grass tufts (standing on their point), sparks, glows and smoke.
TEST_F(ContactSheet, EffectSpritesFromTheGameplayCamera) {
    // The effects code reads its atlas from this global, so it has to be set before any sprite is
    // drawn.
    effectsAtlas = textureCache.Load("exploanim.tga");
    ASSERT_NE(effectsAtlas, nullptr);
    const float distance = 70.0f;
    viewMatrix.LookAt(Vector3(0, distance * 0.6691306f, distance * 0.7431448f), Vector3(0, 0, 0),
                      Vector3(0, -0.7431448f, 0.6691306f));
    test_support::BeginPerspectiveFrame(Color(0x6E, 0x8C, 0x64, 255));
    // The ground quad is given in world coordinates, so a matrix left over from an earlier draw
    // has to be cleared.
    SetWorldTransform(nullptr);
    SetRenderState(D3DRS_LIGHTING, FALSE);
    BindTexture(textureCache.Load("dirt02.jpg"));
    DrawTexturedQuad(Vector3(-50, -50, 0), Vector3(50, -50, 0), Vector3(50, 50, 0), Vector3(-50, 50, 0));
    // Sprites or effects still waiting from earlier would otherwise be drawn into this frame.
    ResetEffects();
    // Twelve frames to a row make four rows. Frame 13 falls in column 1 of row 1, at x = -27 and y
    // = -17.
    for (int k = 0; k < 48; ++k)
        QueueEffectSprite(Vector3(-33 + (k % 12) * 6.0f, -24 + (k / 12) * 7.0f, 4), 0, 6, Color(255, 255, 255, 255), 0, k);
    struct Sprite {
        int cell, blend;
        float rotation, size;
        Color colour;
    };
    // The cells used here, 50 and up, lie beyond the explosion's frames 0 to 47. Each carries its
    // own blend mode, so one queue holds sprites that need different render states.
    const Sprite others[] = {{56, 2, 0, 6, Color(200, 255, 200, 255)}, {50, 2, -90, 7, Color(230, 240, 230, 255)},
                             {52, 2, 0, 4, Color(255, 255, 255, 255)}, {53, 0, 0, 5, Color(200, 200, 255, 255)},
                             {54, 0, 0, 6, Color(255, 220, 160, 255)}, {55, 3, 0, 6, Color(220, 220, 220, 220)},
                             {60, 0, 0, 4, Color(180, 200, 255, 255)}, {61, 2, -90, 4, Color(255, 120, 80, 255)},
                             {62, 0, 0, 6, Color(255, 200, 120, 255)}, {63, 0, 0, 7, Color(230, 255, 230, 255)}};
    // The ten sprites run from x = -30 to x = 28.5, in a row of their own beyond the explosion's
    // last row at y = -3.
    for (int i = 0; i < 10; ++i)
        QueueEffectSprite(Vector3(-30 + i * 6.5f, 10, 4), others[i].rotation, others[i].size, others[i].colour,
                          others[i].blend, others[i].cell);
    // Queueing draws nothing by itself. The sprites reach the screen here, after the ground they
    // blend with and before the scene ends.
    DrawEffectSprites();
    EndScene();
    std::vector<uint32_t> frame = ReadBack();
    ASSERT_EQ(frame.size(), size_t(kWidth) * kHeight);
    WritePng(frame, SheetDir() / "effects.png");
    std::set<uint32_t> colours(frame.begin(), frame.end());
    EXPECT_GT(colours.size(), 2000u);
}

// Every picture of textures.dat, decoded by the game's own decoders, in a named grid
// (checkerboard behind, so that transparency shows).
TEST_F(ContactSheet, PicturesSheet) {
    using namespace content;
    std::vector<std::pair<std::string, d3dximpl::Image>> pictures;
    for (int i = 0; i < fileCache.Count(); ++i) {
        FileEntry* e = fileCache.entries[i];
        std::string name = e->name;
        // The endings are compared in upper case, the form file names have in the cache. The
        // length check comes first because size() - 4 would wrap round for a shorter name.
        bool picture = name.size() > 4 && (name.compare(name.size() - 4, 4, ".JPG") == 0 ||
                                           name.compare(name.size() - 4, 4, ".TGA") == 0);
        if (!picture) continue;
        d3dximpl::Image im;
        // A picture that fails to decode ends the test at once, with its name in the message, so
        // no page is saved with a gap in it.
        ASSERT_TRUE(d3dximpl::DecodeImage(e->data, e->size, im)) << name;
        pictures.push_back({name, std::move(im)});
    }
    ASSERT_GT(pictures.size(), 50u);
    const int columns = 10, tile = 128, label = 18;
    // This rounds up so that a part-filled last row still gets its space: 57 pictures need (57 +
    // 9) / 10 = 6 rows.
    int rows = int((pictures.size() + columns - 1) / columns);
    Image page(columns * tile, rows * (tile + label), Rgb8(40, 40, 44));
    for (size_t k = 0; k < pictures.size(); ++k) {
        const d3dximpl::Image& im = pictures[k].second;
        // Picture 23 goes to column 3 of row 2, so its tile starts at x = 384 and y = 2 * 146 =
        // 292.
        int x0 = int(k % columns) * tile, y0 = int(k / columns) * (tile + label);
        for (int y = 0; y < tile - 4; ++y)
            for (int x = 0; x < tile - 4; ++x) {
                // The nearest source pixel is taken for each of the 124 x 124 shown, so a picture
                // that is not square is stretched to fit. At x = 62 a picture 256 wide is read at
                // column 62 * 256 / 124 = 128; since x stays below 124, the column stays below the
                // width.
                uint32_t p = im.pixels[size_t(y * im.height / (tile - 4)) * im.width + x * im.width / (tile - 4)];
                float a = (p >> 24) / 255.0f;
                Rgba back = ((x / 8 + y / 8) % 2) ? Rgb8(90, 90, 90) : Rgb8(150, 150, 150);
                Rgba c = Rgb8((p >> 16) & 255, (p >> 8) & 255, p & 255);
                // The 2-pixel offset centres the 124-pixel picture in its 128-pixel tile and
                // leaves a thin border between neighbours.
                page.At(x0 + 2 + x, y0 + 2 + y) = Mix(back, c, a);
            }
        std::string name = pictures[k].first;
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return (char)std::tolower(c); });
        DrawText(page, name, x0 + tile / 2.0f, y0 + tile + label / 2.0f, 11, Rgb8(240, 240, 230), false);
    }
    test_support::SavePage(page, SheetDir() / "pictures.png");
}

// The interface pictures drawn by the game's own widgets and text: a window with text in
// both alphabets, panels, slider, checkboxes, the heads-up icons, the pointer and the logo.
TEST_F(ContactSheet, InterfaceDrawsWithTheGameWidgetsAndFont) {
    // The font is read from the cached file, so a missing font.dat is reported here by itself and
    // not as a failure of LoadFont.
    ASSERT_NE(fileCache.Find("font.dat"), nullptr);
    ASSERT_TRUE(LoadFont());
    LoadUiTextures();
    ClearTarget(Color(0x6E, 0x8C, 0x64, 255));
    ClearDepth(1.0f);
    BeginScene();
    SetDefaultRenderStates();
    // Between this call and Leave2DMode, positions are in units of an 800 x 600 screen with the
    // origin in the middle and y pointing up. The general render states are set first, so that
    // they do not undo the 2D setup.
    Enter2DMode();
    SetRenderState(D3DRS_LIGHTING, FALSE);
    SetUiTextColor(255, 255, 255, 255);
    DrawImage(-300, -220, 100, 100, textureCache.Load("menulogo.tga"));
    // The rectangle is left, top, width and height: this window reaches from x = -360 to 60 and
    // from y = 250 down to 20, with its title centred at x = -150.
    UiRect window = {-360, 250, 420, 230};
    DrawWindow(window, 0);
    DrawUiGlowTextCentered(-150, 210, 22, Color(255, 160, 40, 120), "RUMO AND GLORBS");
    // The text colour stays in force until the next call, so it is changed for the two lines below
    // and set back to white after them.
    SetUiTextColor(255, 240, 200, 255);
    // "New game" and "Options" in Russian, Windows-1251.
    DrawUiText(-320, 160, 18, "\xCD\xEE\xE2\xE0\xFF \xE8\xE3\xF0\xE0 - New game");
    DrawUiText(-320, 130, 18, "\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8 - Options 0123456789!?");
    SetUiTextColor(255, 255, 255, 255);
    DrawSlider(Vector3(-280, 80, 45), Vector3(-60, 80, 45), 11, 7);
    // Both states are drawn, ticked and unticked, so that each picture appears on the sheet.
    DrawCheckbox(Vector3(-300, 30, 45), true);
    DrawCheckbox(Vector3(-240, 30, 45), false);
    UiRect panel = {100, 200, 220, 60};
    DrawPanel(panel);
    DrawUiTextCentered(210, 170, 20, "START");
    const char* icons[] = {"iconmain.tga", "iconbomb1.tga", "iconbatary.tga", "iconkey.tga", "icontablo.tga",
                           "iconshorty.tga", "iconsniper.tga", "icondlinny.tga", "iconbugay.tga"};
    // The icons are 55 units apart, which puts the ninth at x = 340, still inside the right edge
    // at 400.
    for (int i = 0; i < 9; ++i) DrawImage(-100 + i * 55.0f, -260, 25, 25, textureCache.Load(icons[i]));
    DrawImage(250, 20, 100, 100, textureCache.Load("exploanim.tga"));
    DrawImage(60, -100, 64, 32, textureCache.Load("vantoria.jpg"));
    Leave2DMode();
    EndScene();
    std::vector<uint32_t> frame = ReadBack();
    ASSERT_EQ(frame.size(), size_t(kWidth) * kHeight);
    WritePng(frame, SheetDir() / "interface.png");
    // The window's dark red background fills its middle; the icons' rims are drawn.
    auto at = [&](float ux, float uy) {
        // This turns interface units into a pixel of the frame, flipping y because row 0 is the
        // top. The point (-150, 100) becomes column 250 * 640 / 800 = 200 and row 200 * 480 / 600
        // = 160.
        int px = int((ux + 400) * kWidth / 800), py = int((300 - uy) * kHeight / 600);
        return frame[size_t(py) * kWidth + px];
    };
    EXPECT_NE(at(-150, 100), kBackdrop);
    int drawn = 0;
    for (uint32_t p : frame) drawn += p != kBackdrop;
    // A fifth of the frame is 61440 pixels, so a few stray icons alone would not pass.
    EXPECT_GT(drawn, kWidth * kHeight / 5);
}

// Each listed model is loaded by name, drawn alone by DrawModel, checked for its share of the
// frame and copied into a tile. The frame is read back before the next model is drawn over it, so
// models do not show up in each other's pictures.
TEST_F(ContactSheet, EveryModelDrawsFromTheGameCamera) {
    using namespace content;
    std::vector<std::string> models = content_list::Models();
    const int columns = 6, rows = 4, tileW = 240, tileH = 200, label = 22;
    fs::path outDir = SheetDir();
    // A sheet holds 24 models and the division rounds up: 50 models give (50 + 23) / 24 = 3
    // sheets.
    int sheetCount = int((models.size() + columns * rows - 1) / (columns * rows));
    for (int sheet = 0; sheet < sheetCount; ++sheet) {
        Image page(columns * tileW, rows * (tileH + label), Rgb8(40, 40, 44));
        for (int slot = 0; slot < columns * rows; ++slot) {
            size_t index = size_t(sheet * columns * rows + slot);
            // The last sheet may be only part full; its remaining tiles keep the page's
            // background.
            if (index >= models.size()) break;
            const std::string& name = models[index];
            std::string file = name + ".cgo";
            // Checking the cache first means a listed model without a file is reported by name
            // before anything is loaded or drawn.
            ASSERT_NE(fileCache.Find(file.c_str()), nullptr) << file;
            auto* model = static_cast<CgoObject*>(geomObjectLibrary.GetOrLoad(file.c_str()));
            std::vector<uint32_t> frame = DrawModel(model);
            ASSERT_EQ(frame.size(), size_t(kWidth) * kHeight) << name;
            int drawn = 0;
            for (uint32_t p : frame) drawn += p != kBackdrop;
            // At least 1 % of the frame shows the model, and it does not fill everything.
            EXPECT_GT(drawn, kWidth * kHeight / 100) << name;
            EXPECT_LT(drawn, kWidth * kHeight * 95 / 100) << name;
            // The centre 480 x 400 of the frame, halved, into the tile.
            int col = slot % columns, row = slot / columns;
            int x0 = col * tileW, y0 = row * (tileH + label);
            for (int y = 0; y < tileH; ++y)
                for (int x = 0; x < tileW; ++x) {
                    // Every second pixel is taken, starting at column 80 and row 40. The last tile
                    // pixel (239, 199) reads column 558 and row 438, so the index stays inside the
                    // frame.
                    uint32_t p = frame[size_t(40 + y * 2) * kWidth + 80 + x * 2];
                    page.At(x0 + x, y0 + y) = Rgb8((p >> 16) & 255, (p >> 8) & 255, p & 255);
                }
            DrawText(page, name, x0 + tileW / 2.0f, y0 + tileH + label / 2.0f, 15, Rgb8(240, 240, 230), false);
        }
        // File numbers start at 1, so the first sheet is models_1.png.
        test_support::SavePage(page, outDir / ("models_" + std::to_string(sheet + 1) + ".png"));
    }
}

}  // namespace
