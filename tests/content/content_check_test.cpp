// The built Data folder against what the game loads: every file the start-up loader asks
// for of pictures, models, meshes and the font is there, and reads with the game's own
// readers (archives, texture decoders, .msh, .cgo, font.dat). The models also keep the
// shapes the level code relies on: footprints, named meshes, the lock's parts, bounds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "core/assets/geom_object.h"
#include "core/assets/static_mesh.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "core/resources/file_cache.h"
#include "core/resources/texture_cache.h"
#include "core/ui/font.h"
#include "platform/d3d8/d3d8.h"
#include "platform/d3dx/image_decode.h"
#include "tests/content/content_list.h"
#include "tests/support/built_data.h"

namespace fs = std::filesystem;

namespace {

std::vector<unsigned char> ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool PowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

bool EndsWith(const std::string& s, const char* e) {
    size_t n = std::strlen(e);
    return s.size() >= n && s.compare(s.size() - n, n, e) == 0;
}

// One loaded game: the three archives this tool makes, a null device, every model template.
class ContentCheck : public testing::Test {
protected:
    static void SetUpTestSuite() { data.Open("textures.dat", D3D8Backend::Null); }
    static void TearDownTestSuite() { data.Close(); }
    void SetUp() override {
        if (!data.ready) GTEST_SKIP() << "no Data folder at " << data.dataDir << " (build the data target first)";
    }

    // The model template, or null (with a failure) when its files are missing: the game's
    // loader would stop the program, so nothing is loaded that is not there.
    static CgoObject* Model(const std::string& name) {
        std::string file = name + ".cgo";
        if (auto* o = geomObjectLibrary.Find(file.c_str())) return static_cast<CgoObject*>(o);
        FileEntry* e = fileCache.Find(file.c_str());
        if (!e) {
            ADD_FAILURE() << file << " is missing";
            return nullptr;
        }
        std::string text(reinterpret_cast<char*>(e->data), e->size);
        text.back() = 0;
        CgoDescription d;
        if (!ParseCgoText(text.c_str(), &d)) {
            ADD_FAILURE() << file << " does not parse";
            return nullptr;
        }
        for (int i = 0; i < d.meshCount; ++i) {
            if (!staticMeshCache.Find(d.meshNames[i]) && !fileCache.Find(d.meshNames[i])) {
                ADD_FAILURE() << file << " names a missing mesh " << d.meshNames[i];
                return nullptr;
            }
            if (!textureCache.Find(d.textureNames[i]) && !fileCache.Find(d.textureNames[i])) {
                ADD_FAILURE() << file << " names a missing texture " << d.textureNames[i];
                return nullptr;
            }
        }
        return static_cast<CgoObject*>(geomObjectLibrary.GetOrLoad(file.c_str()));
    }

    // Model-space box of a model's meshes (each mesh through its placement).
    static void ModelBox(CgoObject* m, Vector3& lo, Vector3& hi) {
        lo = Vector3(1e9f, 1e9f, 1e9f);
        hi = Vector3(-1e9f, -1e9f, -1e9f);
        for (int i = 0; i < m->meshCount; ++i) MeshBox(m->meshes[i], m->meshes[i]->local, lo, hi);
    }
    static void MeshBox(StaticMesh* s, const Matrix& at, Vector3& lo, Vector3& hi) {
        for (int v = 0; v < s->vertexCount; ++v) {
            Vector3 p = s->vertices[v].position.TransformPoint(at);
            lo = Vector3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = Vector3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
    }

    static inline test_support::BuiltData data;
};

TEST_F(ContentCheck, ArchivesHoldTheirKindsAndTheLooseFilesAreThere) {
    std::map<std::string, std::vector<std::string>> kinds = {
        {"textures.dat", {".jpg", ".tga"}}, {"geomobjs.dat", {".cgo", ".msh"}}, {"texts.dat", {".txt", ".dat"}}};
    for (auto& [archive, exts] : kinds) {
        std::vector<unsigned char> bytes = ReadAll(archive);
        ASSERT_FALSE(bytes.empty()) << archive;
        // Walk the members exactly to the end of the file.
        size_t at = 0;
        int members = 0;
        while (at < bytes.size()) {
            size_t end = at;
            while (end < bytes.size() && bytes[end]) ++end;
            ASSERT_LT(end + 4, bytes.size() + 1) << archive;
            std::string name(bytes.begin() + at, bytes.begin() + end);
            ASSERT_FALSE(name.empty());
            ASSERT_LE(name.size(), 63u) << name;
            uint32_t size;
            std::memcpy(&size, &bytes[end + 1], 4);
            at = end + 5 + size;
            ASSERT_LE(at, bytes.size()) << name;
            bool known = false;
            for (auto& e : exts) known |= EndsWith(name, e.c_str());
            EXPECT_TRUE(known) << name << " in " << archive;
            ++members;
        }
        EXPECT_EQ(at, bytes.size()) << archive;
        EXPECT_GT(members, 0) << archive;
    }
    struct Loose {
        const char* path;
        int width, height;
    };
    for (Loose l : {Loose{"loading.bmp", 204, 52}, Loose{"levels/download.jpg", 0, 0}, Loose{"levels/rumo.jpg", 0, 0}}) {
        std::vector<unsigned char> b = ReadAll(l.path);
        d3dximpl::Image im;
        ASSERT_TRUE(d3dximpl::DecodeImage(b.data(), b.size(), im)) << l.path;
        if (l.width) {
            EXPECT_EQ(im.width, l.width) << l.path;
            EXPECT_EQ(im.height, l.height) << l.path;
        } else {
            EXPECT_TRUE(PowerOfTwo(im.width) && PowerOfTwo(im.height)) << l.path;
        }
    }
}

TEST_F(ContentCheck, NoMemberNameIsInTwoArchives) {
    // The file cache serves the first entry of a name: a second one would silently lose.
    std::map<std::string, std::string> seen;
    for (const char* archive : {"textures.dat", "geomobjs.dat", "animations.dat", "characters.dat", "texts.dat"}) {
        std::vector<unsigned char> bytes = ReadAll(archive);
        size_t at = 0;
        while (at < bytes.size()) {
            size_t end = at;
            while (end < bytes.size() && bytes[end]) ++end;
            if (end + 5 > bytes.size()) break;
            std::string name(bytes.begin() + at, bytes.begin() + end);
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return (char)std::toupper(c); });
            uint32_t size;
            std::memcpy(&size, &bytes[end + 1], 4);
            at = end + 5 + size;
            auto [it, fresh] = seen.emplace(name, archive);
            EXPECT_TRUE(fresh) << name << " is in " << it->second << " and in " << archive;
        }
    }
}

TEST_F(ContentCheck, EveryPictureDecodesAtPowerOfTwoAndTgaCarriesAlpha) {
    std::set<std::string> names;
    for (auto& p : content_list::Pictures()) names.insert(p);
    for (auto& m : content_list::Models())
        if (CgoObject* o = Model(m))
            for (int i = 0; i < o->meshCount; ++i) names.insert(o->textures[i]->name);
    for (const std::string& n : names) {
        FileEntry* e = fileCache.Find(n.c_str());
        ASSERT_NE(e, nullptr) << n << " is missing";
        d3dximpl::Image im;
        ASSERT_TRUE(d3dximpl::DecodeImage(e->data, e->size, im)) << n;
        EXPECT_TRUE(PowerOfTwo(im.width) && PowerOfTwo(im.height)) << n << " " << im.width << "x" << im.height;
        if (EndsWith(n, ".tga")) {
            EXPECT_EQ(e->data[16], 32) << n;
            EXPECT_TRUE(im.hasAlpha) << n;
        }
        // Not a flat colour (white.jpg is meant to be one).
        if (n != "white.jpg") {
            std::set<uint32_t> distinct(im.pixels.begin(), im.pixels.end());
            EXPECT_GT(distinct.size(), 8u) << n;
        }
        EXPECT_NE(textureCache.Load(n.c_str()), nullptr) << n;
    }
}

TEST_F(ContentCheck, EveryModelLoadsWithAtMostEightMeshesAndTheNamedMeshesExist) {
    for (auto& name : content_list::Models()) {
        CgoObject* m = Model(name);
        if (!m) continue;
        EXPECT_GE(m->meshCount, 1) << name;
        EXPECT_LE(m->meshCount, 8) << name;
        for (int i = 0; i < m->meshCount; ++i) {
            ASSERT_NE(m->meshes[i], nullptr) << name;
            EXPECT_GT(m->meshes[i]->faceCount, 0) << name << " mesh " << i;
            EXPECT_NE(m->textures[i], nullptr) << name;
        }
    }
    for (auto& mesh : content_list::LooseMeshes()) {
        ASSERT_TRUE(staticMeshCache.Find(mesh.c_str()) || fileCache.Find(mesh.c_str())) << mesh;
        EXPECT_GT(staticMeshCache.GetOrLoad(mesh.c_str())->faceCount, 0) << mesh;
    }
    // The loader marks these meshes after loading the models that hold them.
    struct Holder {
        const char* model;
        const char* mesh;
    };
    for (Holder h : {Holder{"key", "key.msh"}, Holder{"bonus_clock", "budilnik_zvonok.msh"},
                     Holder{"bonus_nevidimka", "nevidimka.msh"}}) {
        CgoObject* m = Model(h.model);
        ASSERT_NE(m, nullptr);
        bool found = false;
        for (int i = 0; i < m->meshCount; ++i) found |= std::strcmp(m->meshes[i]->name, h.mesh) == 0;
        EXPECT_TRUE(found) << h.model << " lacks " << h.mesh;
    }
}

TEST_F(ContentCheck, ModelsStandOnTheGroundInsideTheirFootprints) {
    for (auto& f : content_list::Footprints()) {
        CgoObject* m = Model(f.model);
        if (!m) continue;
        Vector3 lo, hi;
        ModelBox(m, lo, hi);
        // Plants may spread over their neighbours; solid things stay inside their cells.
        float hx = f.width * 2.5f, hy = f.height * 2.5f, slack = f.solid ? 0.05f : 2.5f * hx;
        EXPECT_GE(lo.x, -hx - slack) << f.model;
        EXPECT_LE(hi.x, hx + slack) << f.model;
        EXPECT_GE(lo.y, -hy - slack) << f.model;
        EXPECT_LE(hi.y, hy + slack) << f.model;
        // Something to see: at least a fifth of the cell across and above the ground.
        EXPECT_GT(hi.x - lo.x, hx * 0.4f) << f.model;
        EXPECT_GT(hi.z, std::string(f.model).rfind("bottom", 0) == 0 ? -5.0f : 0.5f) << f.model;
        EXPECT_GT(lo.z, -1.5f - (std::string(f.model).rfind("bottom", 0) == 0 ? 5.0f : 0.0f)) << f.model;
    }
}

TEST_F(ContentCheck, LockHasItsFivePartsAndTheKeyholeAndItsLeavesOpenOutward) {
    CgoObject* lock = Model("zamok");
    ASSERT_NE(lock, nullptr);
    ASSERT_EQ(lock->meshCount, 5);
    ASSERT_GE(lock->boundCount, 1);
    // Bound 0, the keyhole, lies on the padlock (part 4), on the side the key comes from (-y).
    Vector3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
    MeshBox(lock->meshes[4], lock->meshes[4]->local, lo, hi);
    Vector3 k = lock->bounds[0]->centre;
    EXPECT_GE(k.x, lo.x);
    EXPECT_LE(k.x, hi.x);
    EXPECT_GE(k.z, lo.z);
    EXPECT_LE(k.z, hi.z);
    EXPECT_NEAR(k.y, lo.y, 0.3f);
    // Opened, leaf 1 turns -90 and leaf 2 +90 about z: both end up on the +y side, over the
    // end cells (x beyond 5 on either side), which the open lock blocks.
    for (int part = 1; part <= 2; ++part) {
        Matrix turn;
        turn.SetRotationZ(part == 1 ? -90.0f : 90.0f);
        Matrix at = lock->meshes[part]->local;
        Matrix m = turn;
        m = at * m;  // the extra transform acts first, in mesh space
        Vector3 l(1e9f, 1e9f, 1e9f), h(-1e9f, -1e9f, -1e9f);
        MeshBox(lock->meshes[part], m, l, h);
        EXPECT_GT(l.y, -1.0f) << part;
        EXPECT_GT(h.y, 5.0f) << part;
        float x = (l.x + h.x) / 2;
        EXPECT_GT(std::fabs(x), 5.0f) << part;
        EXPECT_LT(std::fabs(x), 10.0f) << part;
        // The leaves point at opposite ends.
        if (part == 1) EXPECT_GT(x, 0) << "leaf 1 hinges at +x";
        else EXPECT_LT(x, 0) << "leaf 2 hinges at -x";
    }
}

TEST_F(ContentCheck, ShapesTheLevelCodeReadsFromTheModels) {
    // The palm's crown is its first mesh, at the top of the trunk.
    for (const char* palm : {"palm1", "palm2"}) {
        CgoObject* m = Model(palm);
        ASSERT_NE(m, nullptr);
        EXPECT_GT(m->meshes[0]->local.m[3][2], 8.0f) << palm;
        EXPECT_EQ(std::string(m->textures[0]->name).find(".tga") != std::string::npos, true) << palm;
    }
    // Trees glitter at their bounds, which lie on the crown.
    for (const char* tree : {"tree1", "tree2"}) {
        CgoObject* m = Model(tree);
        ASSERT_NE(m, nullptr);
        EXPECT_GE(m->boundCount, 3) << tree;
        for (int b = 0; b < m->boundCount; ++b) {
            EXPECT_TRUE(m->bounds[b]->isCircle) << tree;
            EXPECT_GT(m->bounds[b]->centre.z, 6.0f) << tree;
            EXPECT_GT(m->bounds[b]->radius, 0.3f) << tree;
        }
    }
    // The arrow points along +x.
    {
        CgoObject* m = Model("strelka");
        ASSERT_NE(m, nullptr);
        Vector3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
        MeshBox(m->meshes[0], m->meshes[0]->local, lo, hi);
        float widthAtTip = 0, widthAtTail = 0;
        for (int v = 0; v < m->meshes[0]->vertexCount; ++v) {
            Vector3 p = m->meshes[0]->vertices[v].position;
            if (p.x > hi.x - 0.01f) widthAtTip = std::max(widthAtTip, std::fabs(p.y));
            if (p.x < lo.x + 0.01f) widthAtTail = std::max(widthAtTail, std::fabs(p.y));
        }
        EXPECT_LT(widthAtTip, 0.05f);
        EXPECT_GT(widthAtTail, 0.3f);
    }
    // A bomb's and a bomb pack's first mesh is a sphere about the model's origin.
    for (const char* bomb : {"bomb", "bomb2"}) {
        CgoObject* m = Model(bomb);
        ASSERT_NE(m, nullptr);
        Vector3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
        MeshBox(m->meshes[0], Matrix(), lo, hi);
        for (float e : {hi.x - lo.x, hi.y - lo.y, hi.z - lo.z}) EXPECT_NEAR(e, hi.z - lo.z, 0.3f) << bomb;
        EXPECT_NEAR(lo.z + hi.z, 0, 0.05f) << bomb;
        EXPECT_GT(hi.z, 1.0f) << bomb;
        EXPECT_LT(hi.z, 3.0f) << bomb;
    }
    // The laser's beam leaves at -y, height 8.5, at the footprint's edge.
    {
        CgoObject* m = Model("lazer");
        ASSERT_NE(m, nullptr);
        bool emitter = false;
        for (int i = 0; i < m->meshCount; ++i)
            for (int v = 0; v < m->meshes[i]->vertexCount; ++v) {
                Vector3 p = m->meshes[i]->vertices[v].position.TransformPoint(m->meshes[i]->local);
                if (p.y < -4.5f && std::fabs(p.z - 8.5f) < 1.2f && std::fabs(p.x) < 1.2f) emitter = true;
            }
        EXPECT_TRUE(emitter);
    }
    // The battery that switches the laser on grows at (0, 0, 4) inside it: that space is open.
    {
        CgoObject* m = Model("lazer");
        ASSERT_NE(m, nullptr);
        for (int i = 0; i < m->meshCount; ++i)
            for (int v = 0; v < m->meshes[i]->vertexCount; ++v) {
                Vector3 p = m->meshes[i]->vertices[v].position.TransformPoint(m->meshes[i]->local);
                bool inside = std::fabs(p.x) < 1.3f && std::fabs(p.y) < 1.3f && p.z > 2.6f && p.z < 5.5f;
                EXPECT_FALSE(inside) << "lazer mesh " << i << " reaches into the battery's place";
            }
    }
    // The open exit's sparks and bolts start at its top and its four post tops.
    {
        CgoObject* m = Model("exit");
        ASSERT_NE(m, nullptr);
        const Vector3 anchors[] = {{0, 0, 18}, {-7.4f, -7.4f, 10}, {7.4f, -7.4f, 10}, {-7.4f, 7.4f, 10}, {7.4f, 7.4f, 10}};
        for (const Vector3& a : anchors) {
            float nearest = 1e9f;
            for (int i = 0; i < m->meshCount; ++i)
                for (int v = 0; v < m->meshes[i]->vertexCount; ++v) {
                    Vector3 p = m->meshes[i]->vertices[v].position.TransformPoint(m->meshes[i]->local);
                    nearest = std::min(nearest, std::sqrt((p.x - a.x) * (p.x - a.x) + (p.y - a.y) * (p.y - a.y) +
                                                          (p.z - a.z) * (p.z - a.z)));
                }
            EXPECT_LT(nearest, 2.0f) << "nothing of the exit near (" << a.x << ", " << a.y << ", " << a.z << ")";
        }
    }
    // The mirror's glass stands on the diagonal x = y, so a beam along x turns along y.
    {
        CgoObject* m = Model("mirror");
        ASSERT_NE(m, nullptr);
        StaticMesh* glass = nullptr;
        for (int i = 0; i < m->meshCount; ++i)
            if (std::strstr(m->meshes[i]->name, "glass")) glass = m->meshes[i];
        ASSERT_NE(glass, nullptr);
        for (int v = 0; v < glass->vertexCount; ++v) {
            Vector3 p = glass->vertices[v].position.TransformPoint(glass->local);
            EXPECT_NEAR(p.x - p.y, 0, 0.5f);
        }
    }
}

TEST_F(ContentCheck, WaterBedsSinkTowardTheWaterOfTheirShape) {
    // At angle 0: shape 1 has water toward (-x, -y), shape 2 toward -y, shape 3 everywhere
    // but the (+x, +y) corner; shape 0 is open water.
    auto depthAt = [](CgoObject* m, float x, float y) {
        StaticMesh* s = m->meshes[0];
        float best = 1e9f, z = 0;
        for (int v = 0; v < s->vertexCount; ++v) {
            Vector3 p = s->vertices[v].position;
            float d = std::hypot(p.x - x, p.y - y);
            if (d < best) {
                best = d;
                z = p.z;
            }
        }
        return z;
    };
    for (const char* alt : {"", "a"}) {
        for (int shape = 0; shape <= 3; ++shape) {
            if (shape == 0 && *alt) continue;
            std::string name = "bottom" + std::to_string(shape) + alt;
            CgoObject* m = Model(name);
            ASSERT_NE(m, nullptr);
            float water = depthAt(m, -1.5f, -1.5f), land = depthAt(m, 2.5f, 2.5f);
            float side = depthAt(m, -1.5f, 2.5f);
            // Under the water surface (at -2.3) where the water is; up at the bank where the
            // shore is, and the bank reaches the ground.
            EXPECT_LT(water, -2.5f) << name;
            if (shape == 0) EXPECT_LT(land, -2.5f) << name;
            else EXPECT_GT(land, -1.5f) << name;
            if (shape == 2 || shape == 1) EXPECT_GT(side, -1.5f) << name;
            if (shape == 3) EXPECT_LT(side, -2.0f) << name;
            Vector3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
            ModelBox(m, lo, hi);
            if (shape == 1 || shape == 2) EXPECT_GT(hi.z, -0.1f) << name;
            EXPECT_LT(lo.z, -3.0f) << name;
        }
    }
}

TEST_F(ContentCheck, FontLoadsThroughTheGameAndAtlasCellsAreDrawn) {
    ASSERT_NE(fileCache.Find("font.dat"), nullptr);
    ASSERT_TRUE(LoadFont());
    EXPECT_EQ(fontCellsPerRow, 16);
    EXPECT_GT(glyphAdvance['A'], 0.2f);
    EXPECT_GT(glyphAdvance[0xC0], 0.2f);

    // Effects atlas: every cell the effects draw holds something (1 x 1 cells and the two
    // 2 x 2 blocks at 48 and 50), with a clear border so neighbours never bleed.
    FileEntry* e = fileCache.Find("exploanim.tga");
    ASSERT_NE(e, nullptr);
    d3dximpl::Image atlas;
    ASSERT_TRUE(d3dximpl::DecodeTga(e->data, e->size, atlas));
    const int cs = atlas.width / 8;
    auto cellInk = [&](int cell, int span, bool& border) {
        int x0 = (cell % 8) * cs, y0 = (cell / 8) * cs, n = cs * span, ink = 0;
        border = false;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                uint32_t p = atlas.pixels[(y0 + y) * atlas.width + x0 + x];
                bool lit = (p >> 24) > 40 && (p & 0xFFFFFF) != 0;
                ink += lit;
                if ((x == 0 || y == 0 || x == n - 1 || y == n - 1) && (p >> 24) > 8) border = true;
            }
        return ink;
    };
    std::vector<std::pair<int, int>> cells = {{48, 2}, {50, 2}, {52, 1}, {53, 1}, {54, 1}, {55, 1},
                                              {60, 1}, {61, 1}, {62, 1}, {63, 1}};
    for (int k = 0; k < 40; ++k) cells.push_back({k, 1});  // the last frames fade out
    for (auto [cell, span] : cells) {
        bool border;
        EXPECT_GT(cellInk(cell, span, border), cs / 2) << "effects cell " << cell;
        EXPECT_FALSE(border) << "effects cell " << cell;
    }

    // Interface atlas: the drawn cells of the 4 x 8 grid hold something.
    FileEntry* m = fileCache.Find("menutex.tga");
    ASSERT_NE(m, nullptr);
    d3dximpl::Image ui;
    ASSERT_TRUE(d3dximpl::DecodeTga(m->data, m->size, ui));
    ASSERT_EQ(ui.width * 2, ui.height);
    struct Cell {
        int index;
        float col, row, w, h;
    };
    const Cell uiCells[] = {{0, 0, 0, 1, 1},  {1, 1, 0, 1, 1},  {2, 0, 1, 1, 1},  {3, 1, 1, 1, 1},   {4, 0, 2, 1, 1},
                            {5, 1, 2, 1, 1},  {6, 2, 4, 2, 1},  {7, 0, 3, 1, 2},  {8, 1, 3, 1, 1.5f}, {9, 2, 0, 1, 4},
                            {10, 3, 0, 1, 4}, {11, 0, 7, 1, 1}, {12, 1, 7, 1, 1}, {16, 3, 5, 1, 1},  {17, 1, 6, 1, 1},
                            {18, 1, 5, 1, 1}, {19, 3, 7, 1, 1}, {20, 2, 7, 1, 1}};
    const int us = ui.width / 4;
    for (const Cell& c : uiCells) {
        int ink = 0;
        for (int y = int(c.row * us); y < int((c.row + c.h) * us); ++y)
            for (int x = int(c.col * us); x < int((c.col + c.w) * us); ++x)
                ink += (ui.pixels[y * ui.width + x] >> 24) > 128;
        EXPECT_GT(ink, us * 2) << "interface cell " << c.index;
    }
}

TEST_F(ContentCheck, TheToolMakesTheSameBytesEveryRun) {
    const char* build = std::getenv("RG_BUILD_DIR");
    if (!build) GTEST_SKIP() << "RG_BUILD_DIR not set";
    fs::path tool = fs::path(build) / "content" / "rg-content";
    const char* source = std::getenv("RG_SOURCE_DIR");
    if (!fs::exists(tool) || !source) GTEST_SKIP() << "no content tool";
    fs::path tmp = fs::temp_directory_path() / ("rg_content_check_" + std::to_string(getpid()));
    for (const char* run : {"a", "b"}) {
        std::string cmd = tool.string() + " --source " + source + " --out " + (tmp / run / "Data").string() +
                          " --gen " + (tmp / run / "gen").string();
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    int files = 0;
    for (auto& entry : fs::recursive_directory_iterator(tmp / "a")) {
        if (!entry.is_regular_file()) continue;
        fs::path rel = fs::relative(entry.path(), tmp / "a");
        EXPECT_EQ(ReadAll(entry.path()), ReadAll(tmp / "b" / rel)) << rel;
        ++files;
    }
    EXPECT_GT(files, 3);
    fs::remove_all(tmp);
}

}  // namespace
