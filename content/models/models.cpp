// Model building. Sizes are in world units: a level cell is 5 units, z is up, a model
// stands on z = 0 centred on its footprint. At angle 0 a model's front faces -y; the
// level turns walls and fences by 180 so that their front faces the camera.
#include "content/models/models.h"

#include <cmath>
#include <cstdio>

#include "content/pictures/paint.h"

namespace content {

static constexpr float kPi = 3.14159265f;
using Profile = std::vector<std::pair<float, float>>;

static UvRect Full() { return UvRect(); }
static UvRect Region(float u0, float v0, float u1, float v1) { return UvRect{u0, v0, u1, v1}; }

static Xform Moved(float x, float y, float z) {
    Xform t;
    t.Move(x, y, z);
    return t;
}

static ModelPart Part(const std::string& mesh, Mesh m, const std::string& tex) { return {mesh + ".msh", std::move(m), tex}; }

static CgoBound Circle(const std::string& name, V3 c, float r) {
    CgoBound b;
    b.name = name;
    b.circle = true;
    b.centre = c;
    b.radius = r;
    return b;
}

// ---------- stones ----------

static Model Stone(const std::string& name, bool big, const std::string& tex, unsigned seed) {
    Model m{name, {}, {}};
    Mesh rocks;
    float s = big ? 1.0f : 0.5f;
    rocks.Append(Rock({3.6f * s, 3.4f * s, 3.8f * s}, seed, 0.22f), Moved(-0.3f * s, 0.2f * s, 0));
    rocks.Append(Rock({1.8f * s, 1.7f * s, 2.2f * s}, seed + 1, 0.25f), Moved(2.4f * s, -2.2f * s, 0));
    if (big) rocks.Append(Rock({1.3f, 1.3f, 1.4f}, seed + 2, 0.3f), Moved(-3.0f, -2.8f, 0));
    m.parts.push_back(Part(name, std::move(rocks), tex));
    m.bounds.push_back(Circle("centre", {0, 0, 2.0f * s}, 4.5f * s));
    return m;
}

// ---------- boxes and barrels ----------

static Model Crate() {
    Model m{"box", {}, {}};
    m.parts.push_back(Part("box", BevelBox({-4.5f, -4.5f, 0}, {4.5f, 4.5f, 8.6f}, 0.5f), "crate.jpg"));
    // Dark frame boards along the vertical edges and across the top.
    Mesh frame;
    for (int i = 0; i < 4; ++i) {
        float x = (i & 1) ? 4.0f : -4.6f, y = (i & 2) ? 4.0f : -4.6f;
        frame.Append(Box({x, y, 0}, {x + 0.6f, y + 0.6f, 8.7f}, Region(0, 0, 0.25f, 1)));
    }
    frame.Append(Box({-4.6f, -4.6f, 8.4f}, {4.6f, -4.0f, 8.75f}, Region(0, 0, 1, 0.2f)));
    frame.Append(Box({-4.6f, 4.0f, 8.4f}, {4.6f, 4.6f, 8.75f}, Region(0, 0, 1, 0.2f)));
    m.parts.push_back(Part("box_frame", std::move(frame), "metal_dark.jpg"));
    return m;
}

static Model MetalBox() {
    Model m{"metalbox", {}, {}};
    m.parts.push_back(Part("metalbox", BevelBox({-4.5f, -4.5f, 0}, {4.5f, 4.5f, 8.2f}, 0.8f), "metal_blue.jpg"));
    Mesh bands;
    for (float z : {1.5f, 6.2f}) bands.Append(Box({-4.65f, -4.65f, z}, {4.65f, 4.65f, z + 0.7f}, Full(), 0.2f));
    m.parts.push_back(Part("metalbox_band", std::move(bands), "metal_dark.jpg"));
    return m;
}

static Model Barrel() {
    Model m{"bochka", {}, {}};
    Profile p = {{3.4f, 0}, {4.0f, 2.0f}, {4.3f, 4.3f}, {4.0f, 6.6f}, {3.4f, 8.6f}};
    Mesh body = Lathe(p, 14, Full(), true, false);
    body.smooth = true;
    m.parts.push_back(Part("bochka", std::move(body), "barrel.jpg"));
    m.parts.push_back(Part("bochka_lid", Cylinder(3.5f, 3.3f, 8.5f, 8.8f, 14, Full()), "metal_dark.jpg"));
    m.bounds.push_back(Circle("centre", {0, 0, 4.3f}, 4.3f));
    return m;
}

// ---------- plants ----------

// A stem from the ground up to height h, leaning by (dx, dy) at its top.
static Mesh Stem(float h, float r, float dx, float dy) {
    Mesh m = Cylinder(r, r * 0.6f, 0, h, 5, Full(), false);
    for (V3& p : m.positions) {
        float t = p.z / h;
        p.x += dx * t * t;
        p.y += dy * t * t;
    }
    return m;
}

// A horizontal card of size s x s at height z, tilted by `tilt` degrees about x then turned by yaw.
static Mesh FlatCard(float s, float z, float tilt, float yaw, const UvRect& r = UvRect()) {
    Mesh c;
    float h = s / 2;
    c.Card({-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}, r);
    Xform x;
    x.RotX(tilt).RotZ(yaw).Move(0, 0, z);
    c.Transform(x);
    return c;
}

static Model Flower() {
    Model m{"flower", {}, {}};
    Mesh stems, heads;
    const float spots[3][3] = {{0, 0, 4.0f}, {1.2f, 0.8f, 3.0f}, {-1.0f, 1.1f, 2.4f}};
    for (int i = 0; i < 3; ++i) {
        float x = spots[i][0], y = spots[i][1], h = spots[i][2];
        stems.Append(Stem(h, 0.12f, 0.3f, -0.2f), Moved(x, y, 0));
        heads.Append(FlatCard(2.0f - i * 0.3f, h, -25, i * 50.0f), Moved(x + 0.3f, y - 0.2f, 0));
    }
    // Two leaves low on the stems.
    heads.Append(FlatCard(1.6f, 1.0f, 50, 20), Moved(0.5f, 0, 0));
    m.parts.push_back(Part("flower_head", std::move(heads), "flower.tga"));
    m.parts.push_back(Part("flower_stem", std::move(stems), "stem.jpg"));
    return m;
}

static Model Bouquet() {
    Model m{"buket", {}, {}};
    Mesh stems, heads;
    for (int i = 0; i < 7; ++i) {
        float a = i * 2 * kPi / 7, r = i == 0 ? 0.0f : 1.2f;
        float x = std::cos(a) * r, y = std::sin(a) * r, h = 2.6f + Hash2(i, 0, 71) * 1.8f;
        stems.Append(Stem(h, 0.1f, x * 0.5f, y * 0.5f), Moved(x * 0.4f, y * 0.4f, 0));
        heads.Append(FlatCard(1.5f, h, -20, i * 37.0f), Moved(x * 0.9f, y * 0.9f, 0));
    }
    m.parts.push_back(Part("buket_head", std::move(heads), "buket.tga"));
    m.parts.push_back(Part("buket_stem", std::move(stems), "stem.jpg"));
    return m;
}

static Model Dandelion(int variant) {
    std::string name = "oduvan" + std::to_string(variant);
    Model m{name, {}, {}};
    Mesh stems, puffs, leaves;
    int n = variant == 1 ? 2 : 3;
    for (int i = 0; i < n; ++i) {
        float x = (i - (n - 1) / 2.0f) * 1.2f, y = (i % 2) * 0.6f, h = 3.4f + i * 0.5f - variant * 0.3f;
        stems.Append(Stem(h, 0.09f, 0.2f, 0.1f), Moved(x, y, 0));
        // A puff ball from three crossing cards and one lying flat.
        float s = variant == 1 ? 2.2f : 1.6f;
        puffs.Append(FlatCard(s, h, -30, 0), Moved(x + 0.2f, y + 0.1f, 0));
        for (int k = 0; k < 3; ++k) {
            Mesh c;
            float hs = s / 2;
            c.Card({-hs, 0, -hs}, {hs, 0, -hs}, {hs, 0, hs}, {-hs, 0, hs}, Full());
            Xform t;
            t.RotZ(k * 60.0f).Move(x + 0.2f, y + 0.1f, h);
            puffs.Append(c, t);
        }
    }
    for (int k = 0; k < 4; ++k) leaves.Append(FlatCard(1.6f, 0.3f, 30, k * 90.0f + 20), Moved(0, 0, 0));
    m.parts.push_back(Part(name + "_puff", std::move(puffs), "oduvan.tga"));
    m.parts.push_back(Part(name + "_stem", std::move(stems), "stem.jpg"));
    m.parts.push_back(Part(name + "_leaf", std::move(leaves), "leaves.tga"));
    return m;
}

// A frond card from the centre outward along +x, arching up and drooping at the tip.
static Mesh Frond(float len, float width, float rise, float droop, int segs) {
    Mesh m;
    std::vector<int> left, right;
    for (int i = 0; i <= segs; ++i) {
        float t = (float)i / segs;
        float x = t * len, z = rise * std::sin(t * kPi * 0.6f) - droop * t * t;
        float w = width * std::sin(std::min(1.0f, t * 1.3f + 0.1f) * kPi * 0.95f) * 0.5f + 0.05f;
        left.push_back(m.AddVertex({x, w, z}));
        right.push_back(m.AddVertex({x, -w, z}));
    }
    for (int i = 0; i < segs; ++i) {
        // The picture's frond runs bottom (stem) to top (tip).
        float v0 = 1 - (float)i / segs, v1 = 1 - (float)(i + 1) / segs;
        UV a{0, v0}, b{1, v0}, c{1, v1}, d{0, v1};
        // Facing up, toward the sun.
        m.AddTriangle(right[i], right[i + 1], left[i + 1], a, d, c);
        m.AddTriangle(right[i], left[i + 1], left[i], a, c, b);
    }
    return m;
}

static Model Fern(int variant) {
    std::string name = "paporotnik" + std::to_string(variant);
    Model m{name, {}, {}};
    Mesh fronds;
    int n = variant == 1 ? 7 : 9;
    for (int i = 0; i < n; ++i) {
        Xform t;
        t.RotZ(i * 360.0f / n + variant * 17).Move(0, 0, 0.1f);
        fronds.Append(Frond(3.4f + Hash2(i, variant, 81) * 1.2f, 2.3f, 2.6f, 2.2f, 5), t);
    }
    m.parts.push_back(Part(name, std::move(fronds), "fern.tga"));
    return m;
}

static Model Grass() {
    Model m{"grass1", {}, {}};
    Mesh cards;
    for (int k = 0; k < 3; ++k) {
        Mesh c;
        c.Card({-1.5f, 0, 0}, {1.5f, 0, 0}, {1.5f, 0, 2.5f}, {-1.5f, 0, 2.5f}, Full());
        Xform t;
        t.RotZ(k * 60.0f);
        cards.Append(c, t);
    }
    m.parts.push_back(Part("grass1", std::move(cards), "grass.tga"));
    return m;
}

static Mesh Blob(float rx, float ry, float rz, unsigned seed) {
    Mesh b = Rock({rx, ry, rz}, seed, 0.15f);
    for (V3& p : b.positions)
        if (p.z < 0) p.z = p.z * 2.5f;  // undo the flat underside of a rock: foliage is round
    return b;
}

static Model Bush() {
    Model m{"kust01", {}, {}};
    Mesh blobs, cards;
    const float spots[5][4] = {{0, 0, 2.2f, 2.0f}, {1.2f, 0.8f, 1.6f, 1.5f}, {-1.2f, 0.7f, 1.7f, 1.5f},
                               {0.3f, -1.2f, 1.5f, 1.4f}, {0, 0.2f, 3.6f, 1.3f}};
    for (int i = 0; i < 5; ++i)
        blobs.Append(Blob(spots[i][3], spots[i][3], spots[i][3] * 0.85f, 90 + i), Moved(spots[i][0], spots[i][1], spots[i][2]));
    for (int k = 0; k < 6; ++k) cards.Append(FlatCard(2.6f, 2.6f + (k % 3) * 0.6f, 60, k * 60.0f), Moved(0, 0, 0));
    m.parts.push_back(Part("kust01", std::move(blobs), "foliage.jpg"));
    m.parts.push_back(Part("kust01_leaf", std::move(cards), "leaves.tga"));
    // Red berries dotted over the leaves.
    Mesh berries;
    for (int k = 0; k < 10; ++k) {
        // On the surface of one of the blobs, on its upper half.
        const float* b = spots[k % 5];
        float a = k * 2.39996f, up = 0.2f + 0.6f * Hash2(k, 2, 95);
        float across = std::sqrt(1 - up * up) * b[3] * 0.92f;
        berries.Append(Sphere(0.3f, 3, 5),
                       Moved(b[0] + std::cos(a) * across, b[1] + std::sin(a) * across, b[2] + up * b[3] * 0.85f * 0.92f));
    }
    m.parts.push_back(Part("kust01_berry", std::move(berries), "red_paint.jpg"));
    return m;
}

static Model Palm(int variant) {
    std::string name = "palm" + std::to_string(variant);
    Model m{name, {}, {}};
    float h = variant == 1 ? 15.0f : 12.0f, lean = variant == 1 ? 1.5f : -2.0f;
    // The crown first: the level sways it about its own origin at the top of the trunk.
    Mesh crown;
    int n = variant == 1 ? 8 : 7;
    for (int i = 0; i < n; ++i) {
        Xform t;
        t.RotY(-12.0f + Hash2(i, 1, 91) * 10).RotZ(i * 360.0f / n + variant * 20);
        crown.Append(Frond(6.5f + Hash2(i, 2, 91) * 1.5f, 3.4f, 1.2f, 4.0f, 6), t);
    }
    crown.Append(Sphere(0.9f, 4, 6), Moved(0, 0, -0.4f));
    crown.placement = {lean * 0.75f, 0, h};  // over the top ring of the bent trunk
    m.parts.push_back(Part(name + "_crown", std::move(crown), "palm_leaf.tga"));
    // A curved trunk of stacked rings.
    Mesh trunk;
    int segs = 7;
    for (int i = 0; i < segs; ++i) {
        float t0 = (float)i / segs;
        Mesh ring = Cylinder(0.85f - 0.3f * t0, 0.62f - 0.3f * t0, 0, h / segs + 0.2f, 7, Full(), false, i * 13.0f);
        Xform x;
        x.Move(lean * t0 * t0, 0, t0 * h);  // each ring further over: the trunk bends toward the crown
        trunk.Append(ring, x);
    }
    m.parts.push_back(Part(name + "_trunk", std::move(trunk), "palm_bark.jpg"));
    // Coconuts under the crown.
    Mesh nuts;
    for (int k = 0; k < 3; ++k)
        nuts.Append(Sphere(0.55f, 4, 6), Moved(lean * 0.75f + std::cos(k * 2.1f) * 0.8f, std::sin(k * 2.1f) * 0.8f, h - 0.9f));
    m.parts.push_back(Part(name + "_nuts", std::move(nuts), "bark.jpg"));
    return m;
}

static Model Tree(int variant, bool dry) {
    std::string name = "tree" + std::to_string(variant) + (dry ? "dry" : "");
    Model m{name, {}, {}};
    float h = variant == 1 ? 7.0f : 5.5f;
    Mesh trunk = Cylinder(1.1f, 0.7f, 0, h + 1.5f, 7, Full(), false);
    // Roots.
    for (int k = 0; k < 4; ++k) {
        Mesh root = Cylinder(0.5f, 0.1f, 0, 2.0f, 4, Full(), false);
        Xform t;
        t.RotY(70).RotZ(k * 90.0f + 30).Move(0, 0, 0.4f);
        trunk.Append(root, t);
    }
    // Branches.
    for (int k = 0; k < (dry ? 5 : 3); ++k) {
        Mesh b = Cylinder(0.35f, 0.1f, 0, dry ? 4.0f : 3.0f, 4, Full(), false);
        Xform t;
        t.RotY(dry ? 50.0f : 60.0f).RotZ(k * 137.0f + variant * 40).Move(0, 0, h * 0.6f + k * 0.6f);
        trunk.Append(b, t);
    }
    m.parts.push_back(Part(name + "_trunk", std::move(trunk), dry ? "bark_grey.jpg" : "bark.jpg"));
    if (!dry) {
        Mesh crown;
        float cz = h + 3.5f;
        const float blobs[5][4] = {{0, 0, 0, 4.2f}, {2.4f, 1.0f, -1.2f, 2.8f}, {-2.2f, 1.2f, -0.8f, 2.9f},
                                   {0.5f, -2.3f, -1.0f, 2.7f}, {0.2f, 0.6f, 2.4f, 2.6f}};
        for (int i = 0; i < 5; ++i)
            crown.Append(Blob(blobs[i][3], blobs[i][3], blobs[i][3] * 0.9f, 200 + i + variant * 10),
                         Moved(blobs[i][0], blobs[i][1], cz + blobs[i][2]));
        m.parts.push_back(Part(name + "_crown", std::move(crown), variant == 1 ? "foliage.jpg" : "foliage_dark.jpg"));
        Mesh cards;
        for (int k = 0; k < 6; ++k) cards.Append(FlatCard(4.5f, cz - 1.5f + (k % 2) * 2.5f, 55, k * 60.0f + 15));
        m.parts.push_back(Part(name + "_leaf", std::move(cards), "leaves.tga"));
        // Glints on the crown's surface, toward the camera side.
        for (int i = 0; i < 6; ++i) {
            float a = i * 2 * kPi / 6 + 0.4f;
            m.bounds.push_back(Circle("glint" + std::to_string(i), {std::cos(a) * 3.6f, std::sin(a) * 3.6f, cz + (i % 3) - 0.5f}, 1.1f));
        }
    } else {
        Mesh cards;
        for (int k = 0; k < 4; ++k) cards.Append(FlatCard(3.5f, h + 1.0f + (k % 2) * 1.5f, 50, k * 90.0f + 25));
        m.parts.push_back(Part(name + "_leaf", std::move(cards), "leaves_dry.tga"));
        m.bounds.push_back(Circle("top", {0, 0, h + 1.5f}, 1.0f));
    }
    return m;
}

static Model Stump(int variant) {
    std::string name = "penek" + std::to_string(variant);
    Model m{name, {}, {}};
    float r = 1.2f + variant * 0.3f, h = 1.6f + (variant % 2) * 1.2f;
    Mesh side = Cylinder(r * 1.15f, r, 0, h, 9, Full(), false, variant * 11.0f);
    for (int k = 0; k < 4; ++k) {
        Mesh root = Cylinder(0.55f, 0.15f, 0, 1.8f, 4, Full(), false);
        Xform t;
        t.RotY(75).RotZ(k * 90.0f + variant * 25).Move(0, 0, 0.3f);
        side.Append(root, t);
    }
    m.parts.push_back(Part(name, std::move(side), "bark.jpg"));
    // Top: the rings, cut a little slanted.
    Mesh top = Cylinder(r, r, h - 0.01f, h, 9, Full(), true, variant * 11.0f);
    for (V3& p : top.positions) p.z += p.x * 0.08f;
    m.parts.push_back(Part(name + "_top", std::move(top), "stump_top.jpg"));
    return m;
}

// ---------- walls and fences (running along x, 5 units long) ----------

static Model BrickWall(const std::string& name) {
    Model m{name, {}, {}};
    m.parts.push_back(Part(name, Box({-2.5f, -2.0f, 0}, {2.5f, 2.0f, 8.5f}, Full(), 0.2f), "kirpich.jpg"));
    m.parts.push_back(Part(name + "_top", BevelBox({-2.5f, -2.3f, 8.5f}, {2.5f, 2.3f, 9.4f}, 0.3f, Full(), 0.25f), "kirpich_top.jpg"));
    return m;
}

static Model BrickTower() {
    Model m{"kirpich_bashnya", {}, {}};
    m.parts.push_back(Part("kirpich_bashnya", Box({-2.45f, -2.45f, 0}, {2.45f, 2.45f, 9.6f}, Full(), 0.2f), "kirpich.jpg"));
    Mesh cap = BevelBox({-2.5f, -2.5f, 9.6f}, {2.5f, 2.5f, 10.6f}, 0.35f, Full(), 0.25f);
    cap.Append(Cylinder(3.5f, 0.0f, 10.6f, 12.0f, 4, Full(), false, 45));  // a low pyramid over the whole top
    m.parts.push_back(Part("kirpich_bashnya_cap", std::move(cap), "kirpich_top.jpg"));
    return m;
}

static Mesh Picket(float x, float w, float h, float t) {
    std::vector<std::pair<float, float>> prof = {{x - w, 0}, {x + w, 0}, {x + w, h}, {x, h + w * 1.3f}, {x - w, h}};
    return ExtrudeXZ(prof, -t, t, Full(), Full());
}

static Model PicketFence(const std::string& name, int variant) {
    Model m{name, {}, {}};
    Mesh boards;
    int n = variant == 1 ? 3 : 4;
    for (int i = 0; i < n; ++i) {
        float x = -2.5f + (i + 0.5f) * 5.0f / n;
        boards.Append(Picket(x, variant == 1 ? 0.55f : 0.42f, 6.0f + (i % 2) * (variant == 2 ? 0.6f : 0.0f), 0.2f), Moved(0, 0, 0));
    }
    for (float z : {1.6f, 4.6f}) boards.Append(Box({-2.5f, 0.2f, z}, {2.5f, 0.55f, z + 0.6f}, Region(0, 0, 1, 0.15f)));
    m.parts.push_back(Part(name, std::move(boards), "wood_white.jpg"));
    return m;
}

static Model FencePost() {
    Model m{"paling_stolb", {}, {}};
    Mesh post = Box({-0.7f, -0.7f, 0}, {0.7f, 0.7f, 7.4f}, Region(0, 0, 0.3f, 1));
    post.Append(Cylinder(1.05f, 0.0f, 7.4f, 8.6f, 4, Region(0, 0, 0.3f, 0.3f), false, 45));
    m.parts.push_back(Part("paling_stolb", std::move(post), "wood_white.jpg"));
    return m;
}

static Model PlankFence(const std::string& name, int style) {
    Model m{name, {}, {}};
    static const char* textures[4] = {"wood.jpg", "wood_grey.jpg", "wood_green.jpg", "bark.jpg"};
    Mesh boards;
    if (style == 4) {
        // Logs laid one over another between two short posts.
        for (int k = 0; k < 3; ++k) {
            Mesh log = Cylinder(0.7f, 0.7f, -2.5f, 2.5f, 7, Full(), true);
            Xform t;
            t.RotY(90).Move(0, 0, 0.9f + k * 1.9f);
            boards.Append(log, t);
        }
        boards.Append(Box({-0.5f, 0.7f, 0}, {0.5f, 1.3f, 6.8f}, Region(0, 0, 0.2f, 1)));
        boards.Append(Box({-0.5f, -1.3f, 0}, {0.5f, -0.7f, 6.8f}, Region(0, 0, 0.2f, 1)));
    } else {
        int n = style == 2 ? 4 : 5;
        float gap = style == 2 ? 0.35f : 0.08f;
        for (int i = 0; i < n; ++i) {
            float x0 = -2.5f + i * 5.0f / n + gap / 2, x1 = -2.5f + (i + 1) * 5.0f / n - gap / 2;
            float h = 6.6f + (style == 1 ? 0.0f : (Hash2(i, style, 301) - 0.5f) * 0.8f);
            std::vector<std::pair<float, float>> prof = {{x0, 0}, {x1, 0}, {x1, h}, {(x0 + x1) / 2, h + 0.5f}, {x0, h}};
            if (style == 3) prof = {{x0, 0}, {x1, 0}, {x1, h}, {x0, h}};
            float s0 = (float)i / n, s1 = (float)(i + 1) / n;
            boards.Append(ExtrudeXZ(prof, -0.3f, 0.3f, Region(s0, 0, s1, 1), Region(s0, 0, s1, 1)));
        }
        // Cross rails behind.
        for (float z : {1.4f, 5.0f}) boards.Append(Box({-2.5f, 0.3f, z}, {2.5f, 0.7f, z + 0.7f}, Region(0, 0.4f, 1, 0.55f)));
    }
    m.parts.push_back(Part(name, std::move(boards), textures[style - 1]));
    return m;
}

static Model Grating(const std::string& name) {
    Model m{name, {}, {}};
    Mesh bars;
    for (int i = 0; i < 6; ++i) {
        float x = -2.5f + (i + 0.5f) * 5.0f / 6;
        bars.Append(Cylinder(0.17f, 0.17f, 0, 7.0f, 5, Region(0, 0, 0.1f, 1)), Moved(x, 0, 0));
        bars.Append(Cylinder(0.3f, 0.0f, 7.0f, 7.8f, 4, Region(0, 0, 0.1f, 0.1f), false), Moved(x, 0, 0));
    }
    for (float z : {0.8f, 5.8f}) bars.Append(Box({-2.5f, -0.3f, z}, {2.5f, 0.3f, z + 0.5f}, Region(0, 0, 1, 0.1f)));
    m.parts.push_back(Part(name, std::move(bars), "reshetka.jpg"));
    return m;
}

static Model Gate() {
    // Two gateposts and a double wooden door with iron bands, 10 units along x.
    Model m{"vorota", {}, {}};
    Mesh posts;
    for (float x : {-4.0f, 4.0f}) {
        posts.Append(Box({x - 0.9f, -1.0f, 0}, {x + 0.9f, 1.0f, 10.0f}, Full(), 0.2f));
        posts.Append(Cylinder(1.2f, 0.0f, 10.0f, 11.5f, 4, Full(), false, 45), Moved(x, 0, 0));
    }
    m.parts.push_back(Part("vorota_post", std::move(posts), "stone_grey.jpg"));
    Mesh doors;
    for (int s = -1; s <= 1; s += 2) {
        float x0 = s < 0 ? -3.1f : 0.05f, x1 = s < 0 ? -0.05f : 3.1f;
        std::vector<std::pair<float, float>> prof = {{x0, 0.3f}, {x1, 0.3f}, {x1, 7.8f + (s < 0 ? 0.8f : 0.0f)}, {x0, 7.8f + (s < 0 ? 0.0f : 0.8f)}};
        doors.Append(ExtrudeXZ(prof, -0.35f, 0.35f, Full(), Full()));
    }
    m.parts.push_back(Part("vorota_door", std::move(doors), "wood.jpg"));
    Mesh bands;
    for (float z : {1.5f, 6.0f}) bands.Append(Box({-3.1f, -0.45f, z}, {3.1f, 0.45f, z + 0.5f}, Full(), 0.3f));
    bands.Append(Box({-0.5f, -0.6f, 3.6f}, {0.5f, 0.6f, 4.6f}, Full(), 0.3f));
    m.parts.push_back(Part("vorota_band", std::move(bands), "metal_dark.jpg"));
    return m;
}

static Model Lock() {
    // 20 units along x. Meshes: 0 the frame, 1 and 2 the leaves (hinged at their outer
    // ends, opening toward +y), 3 the bar across them, 4 the padlock; bound 0 is the keyhole.
    Model m{"zamok", {}, {}};
    Mesh frame;
    for (float x : {-8.0f, 8.0f}) {
        frame.Append(Box({x - 1.8f, -1.6f, 0}, {x + 1.8f, 1.6f, 10.5f}, Full(), 0.15f));
        frame.Append(BevelBox({x - 1.95f, -1.9f, 10.5f}, {x + 1.95f, 1.9f, 11.5f}, 0.3f, Full(), 0.15f));
    }
    frame.Append(Box({-6.2f, -0.9f, 10.0f}, {6.2f, 0.9f, 11.0f}, Full(), 0.15f));
    m.parts.push_back(Part("zamok_frame", std::move(frame), "metal.jpg"));
    // Leaf 1 hinged at x = +6.2 reaching to the middle; leaf 2 its mirror image.
    for (int k = 1; k <= 2; ++k) {
        float s = k == 1 ? -1.0f : 1.0f;  // direction from the hinge to the middle
        Mesh leaf;
        for (int i = 0; i < 5; ++i) {
            float a = s * (0.15f + i * 1.2f), b = s * (1.05f + i * 1.2f);
            leaf.Append(Box({std::min(a, b), -0.25f, 0.4f}, {std::max(a, b), 0.25f, 9.6f}, Region(0, 0, 0.2f, 1)));
        }
        leaf.Append(Box({std::min(0.0f, s * 6.15f), -0.35f, 1.4f}, {std::max(0.0f, s * 6.15f), 0.35f, 2.2f}, Region(0, 0, 1, 0.1f)));
        leaf.Append(Box({std::min(0.0f, s * 6.15f), -0.35f, 7.6f}, {std::max(0.0f, s * 6.15f), 0.35f, 8.4f}, Region(0, 0, 1, 0.1f)));
        leaf.placement = {-s * 6.2f, 0, 0};
        m.parts.push_back(Part("zamok_leaf" + std::to_string(k), std::move(leaf), "metal.jpg"));
    }
    Mesh bar = Box({-5.0f, -1.0f, 4.6f}, {5.0f, -0.4f, 5.4f}, Region(0, 0, 1, 0.1f));
    bar.Append(Box({-5.4f, -1.1f, 4.3f}, {-4.6f, -0.3f, 5.7f}, Region(0, 0, 0.1f, 0.1f)));
    bar.Append(Box({4.6f, -1.1f, 4.3f}, {5.4f, -0.3f, 5.7f}, Region(0, 0, 0.1f, 0.1f)));
    m.parts.push_back(Part("zamok_bar", std::move(bar), "metal.jpg"));
    // The padlock hangs from the bar; its pivot is the top of the shackle.
    Mesh pad = BevelBox({-1.3f, -0.6f, -3.4f}, {1.3f, 0.6f, -1.2f}, 0.3f);
    Mesh shackle = Cylinder(0.85f, 0.85f, -1.3f, -0.1f, 8, Region(0, 0, 0.2f, 0.2f), true);
    pad.Append(shackle);
    Mesh hole = Box({-0.25f, -0.68f, -2.8f}, {0.25f, -0.6f, -1.9f}, Region(0.45f, 0.45f, 0.55f, 0.55f));
    pad.Append(hole);
    pad.placement = {0, -1.5f, 5.2f};
    m.parts.push_back(Part("zamok_padlock", std::move(pad), "gold.jpg"));
    m.bounds.push_back(Circle("keyhole", {0, -2.2f, 2.8f}, 0.5f));
    return m;
}

// ---------- signs, arrows ----------

static Model Sign() {
    Model m{"tablo", {}, {}};
    Mesh post = Box({-0.35f, -0.1f, 0}, {0.35f, 0.6f, 5.0f}, Region(0, 0, 0.1f, 1));
    m.parts.push_back(Part("tablo_post", std::move(post), "wood.jpg"));
    // The board's face looks along -y (the level turns signs by 180 toward the camera); its
    // picture runs along -x so that it reads the right way round from the front.
    m.parts.push_back(Part("tablo", BevelBox({-2.2f, -0.3f, 3.6f}, {2.2f, 0.3f, 7.4f}, 0.1f, UvRect{1, 0, 0, 1}), "tablo.jpg"));
    m.bounds.push_back(Circle("board", {0, -0.3f, 5.5f}, 2.2f));
    return m;
}

static Model Arrow() {
    // An arrow pointing along +x, lying on a stone plinth.
    Model m{"strelka", {}, {}};
    std::vector<std::pair<float, float>> shape = {{-2.2f, -0.7f}, {0.4f, -0.7f}, {0.4f, -1.7f}, {2.4f, 0.0f},
                                                  {0.4f, 1.7f},  {0.4f, 0.7f},  {-2.2f, 0.7f}};
    m.parts.push_back(Part("strelka", Extrude(shape, 1.2f, 1.9f), "strelka.jpg"));
    m.parts.push_back(Part("strelka_base", BevelBox({-2.0f, -1.5f, 0}, {2.0f, 1.5f, 1.2f}, 0.3f), "stone_grey.jpg"));
    return m;
}

// ---------- laser and mirror ----------

static Model Laser() {
    // Beam leaves at -y, height 8.5, at the footprint's edge; the battery sits at the centre
    // at height 4, inside an open cage of four posts under the gun.
    Model m{"lazer", {}, {}};
    Mesh base = BevelBox({-4.4f, -4.4f, 0}, {4.4f, 4.4f, 2.2f}, 0.6f);
    m.parts.push_back(Part("lazer_base", std::move(base), "hazard.jpg"));
    Mesh frame;
    for (int i = 0; i < 4; ++i) {
        float x = (i & 1) ? 3.0f : -3.0f, y = (i & 2) ? 3.0f : -3.0f;
        frame.Append(Cylinder(0.45f, 0.45f, 2.2f, 7.0f, 6, Region(0, 0, 0.2f, 1)), Moved(x, y, 0));
    }
    // The gun: a drum lying along y with a tapering barrel toward -y.
    Mesh drum = Cylinder(2.3f, 2.3f, -3.2f, 3.2f, 10, Full(), true);
    Xform td;
    td.RotX(90).Move(0, 0, 8.5f);  // z turned to -y
    frame.Append(drum, td);
    frame.Append(BevelBox({-3.4f, -3.4f, 6.6f}, {3.4f, 3.4f, 7.2f}, 0.2f));
    Mesh barrel = Cylinder(1.2f, 0.8f, 0, 1.7f, 10, Full(), false);
    Xform tb;
    tb.RotX(90).Move(0, -3.1f, 8.5f);
    frame.Append(barrel, tb);
    m.parts.push_back(Part("lazer_head", std::move(frame), "metal.jpg"));
    Mesh lens = Cylinder(0.8f, 0.8f, 0, 0.2f, 10, Full(), true);
    Xform tl;
    tl.RotX(90).Move(0, -4.75f, 8.5f);
    Mesh lensMesh;
    lensMesh.Append(lens, tl);
    // A red band round the drum.
    Mesh band = Cylinder(2.4f, 2.4f, -0.5f, 0.5f, 10, Full(), false);
    lensMesh.Append(band, td);
    m.parts.push_back(Part("lazer_lens", std::move(lensMesh), "laser_glass.jpg"));
    m.bounds.push_back(Circle("emitter", {0, -5.0f, 8.5f}, 0.8f));
    return m;
}

static Model Mirror() {
    // The glass stands on the diagonal from (-x, -y) to (+x, +y): a beam along x turns to y.
    Model m{"mirror", {}, {}};
    Mesh base = Cylinder(4.2f, 3.8f, 0, 1.4f, 8, Full(), true, 22.5f);
    m.parts.push_back(Part("mirror_base", std::move(base), "metal.jpg"));
    Mesh frame;
    const float half = 5.6f;
    frame.Append(Box({-half - 0.5f, -0.5f, 1.4f}, {-half + 0.3f, 0.5f, 13.0f}, Region(0, 0, 0.2f, 1)));
    frame.Append(Box({half - 0.3f, -0.5f, 1.4f}, {half + 0.5f, 0.5f, 13.0f}, Region(0, 0, 0.2f, 1)));
    frame.Append(Box({-half - 0.5f, -0.5f, 12.4f}, {half + 0.5f, 0.5f, 13.2f}, Region(0, 0, 1, 0.1f)));
    frame.Append(Box({-half - 0.5f, -0.5f, 1.4f}, {half + 0.5f, 0.5f, 2.2f}, Region(0, 0, 1, 0.1f)));
    Xform d;
    d.RotZ(45);
    frame.Transform(d);
    m.parts.push_back(Part("mirror_frame", std::move(frame), "gold.jpg"));
    // Glass on both faces (an opaque picture is drawn with back faces culled).
    Mesh glass;
    glass.Quad({-half + 0.3f, -0.12f, 2.2f}, {half - 0.3f, -0.12f, 2.2f}, {half - 0.3f, -0.12f, 12.4f},
               {-half + 0.3f, -0.12f, 12.4f}, Full());
    glass.Quad({half - 0.3f, 0.12f, 2.2f}, {-half + 0.3f, 0.12f, 2.2f}, {-half + 0.3f, 0.12f, 12.4f},
               {half - 0.3f, 0.12f, 12.4f}, Full());
    glass.Append(Box({-half + 0.3f, -0.1f, 2.2f}, {half - 0.3f, 0.1f, 12.4f}, Region(0.45f, 0.45f, 0.55f, 0.55f)));
    glass.Transform(d);
    m.parts.push_back(Part("mirror_glass", std::move(glass), "mirror.jpg"));
    return m;
}

// ---------- exit ----------

static Model Exit() {
    Model m{"exit", {}, {}};
    Mesh base = BevelBox({-9.6f, -9.6f, 0}, {9.6f, 9.6f, 0.8f}, 0.4f);
    base.Append(Cylinder(6.0f, 5.6f, 0.8f, 1.3f, 12, Full(), true));
    m.parts.push_back(Part("exit_base", std::move(base), "exit.jpg"));
    Mesh posts;
    for (int i = 0; i < 4; ++i) {
        float x = (i & 1) ? 7.4f : -7.4f, y = (i & 2) ? 7.4f : -7.4f;
        posts.Append(Cylinder(1.3f, 1.0f, 0.8f, 9.0f, 8, Region(0, 0, 0.3f, 1)), Moved(x, y, 0));
        // Arched beams from the post tops to the apex.
        V3 a{x, y, 9.5f}, b{0, 0, 17.2f};
        Mesh beam = Cylinder(0.35f, 0.25f, 0, Length(b - a), 5, Region(0, 0, 0.2f, 1), false);
        V3 dir = Normalized(b - a);
        float pitch = std::acos(dir.z) * 180 / kPi, yaw = std::atan2(dir.y, dir.x) * 180 / kPi;
        Xform t;
        t.RotY(pitch).RotZ(yaw).Move(a);
        posts.Append(beam, t);
    }
    m.parts.push_back(Part("exit_post", std::move(posts), "stone_grey.jpg"));
    Mesh orbs;
    for (int i = 0; i < 4; ++i) {
        float x = (i & 1) ? 7.4f : -7.4f, y = (i & 2) ? 7.4f : -7.4f;
        orbs.Append(Sphere(1.0f, 4, 8), Moved(x, y, 10.0f));
    }
    // The crystal at the top.
    Profile crystal = {{0, 15.8f}, {1.3f, 17.4f}, {0, 20.0f}};
    orbs.Append(Lathe(crystal, 6, Full(), false, false));
    m.parts.push_back(Part("exit_orb", std::move(orbs), "exit_glow.jpg"));
    m.bounds.push_back(Circle("top", {0, 0, 18.0f}, 1.5f));
    return m;
}

// ---------- water beds and lilies ----------

// How far toward the shore a point (x, y) of a tile (-2.5 .. 2.5) lies, 0 .. 1, for each
// shape at angle 0.
static float Land(int shape, float x, float y) {
    float sx = (x + 2.5f) / 5, sy = (y + 2.5f) / 5;  // 0 at -x / -y
    switch (shape) {
        case 1: return std::max(sx, sy);  // water toward (-x, -y)
        case 2: return sy;                // water toward -y
        case 3: return std::min(sx, sy);  // land at (+x, +y)
        default: return 0;
    }
}

// The bed: a low bank straight down from the ground at the shore, then a floor sloping to
// the deep part, gentler than the camera's slant so that it is seen whichever way it faces.
// The picture runs from the bank (top rows) down into the depths (bottom rows): v follows
// the depth, u the position along x.
static constexpr float kBedDeep = -3.7f, kBankFoot = -1.2f;
static float BedHeight(int shape, float x, float y) { return kBedDeep + (kBankFoot - kBedDeep) * Land(shape, x, y); }
static UV BedUv(float x, float z) { return {(x + 2.5f) / 5, Clampf(-z / 3.8f, 0.02f, 0.98f)}; }

static Model WaterBed(int shape, bool alt) {
    std::string name = "bottom" + std::to_string(shape) + (alt ? "a" : "");
    Model m{name, {}, {}};
    const int n = 6;
    Mesh bed;
    std::vector<int> idx((n + 1) * (n + 1));
    std::vector<float> zs((n + 1) * (n + 1));
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            float x = -2.5f + 5.0f * i / n, y = -2.5f + 5.0f * j / n;
            float z = shape == 0 ? kBedDeep : BedHeight(shape, x, y);
            if (alt && i > 0 && j > 0 && i < n && j < n) z += (Hash2(i, j, 1000 + shape) - 0.5f) * 0.4f;
            idx[j * (n + 1) + i] = bed.AddVertex({x, y, z});
            zs[j * (n + 1) + i] = z;
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            int k[4] = {j * (n + 1) + i, j * (n + 1) + i + 1, (j + 1) * (n + 1) + i + 1, (j + 1) * (n + 1) + i};
            UV uv[4];
            for (int c = 0; c < 4; ++c) uv[c] = BedUv(bed.positions[idx[k[c]]].x, zs[k[c]]);
            bed.AddTriangle(idx[k[0]], idx[k[1]], idx[k[2]], uv[0], uv[1], uv[2]);
            bed.AddTriangle(idx[k[0]], idx[k[2]], idx[k[3]], uv[0], uv[2], uv[3]);
        }
    bed.smooth = true;
    // Banks along the shore edges, facing the water.
    Mesh bank;
    auto wall = [&](V3 a, V3 b) {  // a to b along the edge, seen from the water side
        V3 ta{a.x, a.y, 0.0f}, tb{b.x, b.y, 0.0f};
        V3 fa{a.x, a.y, kBankFoot - 0.05f}, fb{b.x, b.y, kBankFoot - 0.05f};
        bank.Quad(fa, fb, tb, ta, BedUv(a.x, fa.z), BedUv(b.x + 5, fb.z), BedUv(b.x + 5, 0), BedUv(a.x, 0));
    };
    if (shape == 1 || shape == 2) wall({-2.5f, 2.5f, 0}, {2.5f, 2.5f, 0});  // the +y edge
    if (shape == 1) wall({2.5f, 2.5f, 0}, {2.5f, -2.5f, 0});                 // the +x edge
    if (!bank.positions.empty()) bed.Append(bank);
    bed.smooth = false;
    m.parts.push_back(Part(name, std::move(bed), "bed.jpg"));
    if (alt) {
        // Pebbles on the floor, and reeds on the shore.
        Mesh extra;
        for (int k = 0; k < 3; ++k) {
            float x = -1.8f + Hash2(k, 1, 1100 + shape) * 2.0f, y = -1.8f + Hash2(k, 2, 1100 + shape) * 2.0f;
            extra.Append(Rock({0.6f, 0.5f, 0.4f}, 1200 + k + shape * 5, 0.3f), Moved(x, y, BedHeight(shape, x, y)));
        }
        m.parts.push_back(Part(name + "_stone", std::move(extra), "stone_grey.jpg"));
        Mesh reeds;
        for (int k = 0; k < (shape == 3 ? 0 : 5); ++k) {
            float x = -1.6f + k * 0.8f, y = 1.6f;
            Mesh c;
            c.Card({-0.6f, 0, 0}, {0.6f, 0, 0}, {0.6f, 0, 3.2f}, {-0.6f, 0, 3.2f}, Full());
            Xform t;
            t.RotZ(k * 47.0f).Move(x, y - (k % 2) * 0.4f, -0.6f);
            reeds.Append(c, t);
        }
        if (!reeds.positions.empty()) m.parts.push_back(Part(name + "_reed", std::move(reeds), "grass.tga"));
    }
    return m;
}

static Mesh LilyPad(float r) {
    // A flat disc with a notch, mapped onto the pad in the picture's top half.
    Mesh m;
    int c = m.AddVertex({0, 0, 0.02f});
    const int segs = 14;
    std::vector<int> rim;
    for (int s = 0; s <= segs; ++s) {
        float a = 0.3f + (2 * kPi - 0.6f) * s / segs;
        rim.push_back(m.AddVertex({std::cos(a) * r, std::sin(a) * r, 0}));
    }
    for (int s = 0; s < segs; ++s) {
        auto uv = [&](int k) {
            float a = 0.3f + (2 * kPi - 0.6f) * k / segs;
            return UV{0.5f + 0.46f * std::cos(a) * 0.5f, 0.25f - 0.23f * std::sin(a)};
        };
        m.AddTriangle(c, rim[s], rim[s + 1], UV{0.5f, 0.25f}, uv(s), uv(s + 1));
    }
    return m;
}

static Model LilyMeshes(std::vector<ModelPart>& loose) {
    Mesh leaf = LilyPad(1.7f);
    leaf.placement = {0, 0, 0};
    Mesh flower = LilyPad(1.5f);
    for (int k = 0; k < 8; ++k) {
        Mesh petal;
        petal.Card({-0.35f, 0, 0}, {0.35f, 0, 0}, {0.35f, 1.3f, 0}, {-0.35f, 1.3f, 0}, Region(0.02f, 0.52f, 0.48f, 0.98f));
        Xform t;
        t.RotX(40.0f + (k % 2) * 15).RotZ(k * 45.0f).Move(0, 0, 0.1f);
        flower.Append(petal, t);
    }
    flower.Append(Cylinder(0.35f, 0.3f, 0.05f, 0.45f, 6, Region(0.55f, 0.55f, 0.95f, 0.95f)));
    // The water draws lilies 2.5 below the ground; the surface waves about 2.3 below it.
    Xform afloat;
    afloat.Move(0, 0, 0.2f);
    leaf.Transform(afloat);
    flower.Transform(afloat);
    loose.push_back(Part("kuvshinka_list", std::move(leaf), "kuvshinka.tga"));
    loose.push_back(Part("kuvshinka_cvetok", std::move(flower), "kuvshinka.tga"));
    return Model{};
}

// ---------- pickups and bombs ----------

static Model Key() {
    // Shaft along +y with the bow at -y: the lock slides it in along +y and turns it about y.
    Model m{"key", {}, {}};
    Mesh key;
    // The bow: a ring lying in the plane of the bit.
    Mesh bow = Lathe({{0.55f, -0.25f}, {1.25f, -0.25f}, {1.25f, 0.25f}, {0.55f, 0.25f}, {0.55f, -0.25f}}, 10, Full(),
                     false, false);
    key.Append(bow, Moved(0, -2.6f, 0));
    Mesh shaft = Cylinder(0.28f, 0.28f, 0, 3.4f, 6, Full(), true);
    Xform ts;
    ts.RotX(-90).Move(0, -1.5f, 0);
    key.Append(shaft, ts);
    key.Append(Box({0.1f, 0.9f, -0.2f}, {0.9f, 1.3f, 0.2f}));
    key.Append(Box({0.1f, 0.1f, -0.2f}, {0.7f, 0.5f, 0.2f}));
    m.parts.push_back({"key.msh", std::move(key), "gold.jpg"});
    return m;
}

static Model Battery() {
    // One mesh, one texture: the laser draws only the battery's first mesh.
    Model m{"batareyka", {}, {}};
    Mesh b = Cylinder(1.0f, 1.0f, -1.6f, 0.9f, 10, Region(0.02f, 0.02f, 0.98f, 0.98f), true);
    b.Append(Cylinder(1.02f, 1.02f, 0.9f, 1.5f, 10, Region(0.0f, 0.0f, 0.05f, 0.05f), false));
    b.Append(Cylinder(0.4f, 0.4f, 1.5f, 1.9f, 8, Region(0.0f, 0.0f, 0.05f, 0.05f), true));
    m.parts.push_back({"batareyka.msh", std::move(b), "battery.jpg"});
    m.parts.push_back({"batareyka_cap.msh", Cylinder(1.03f, 1.03f, 0.9f, 1.52f, 10, Full(), true), "black_paint.jpg"});
    return m;
}

static Mesh HeartShape(float size) {
    // Heart outline in the x-z plane, extruded along y.
    std::vector<std::pair<float, float>> pts;
    for (int i = 24; i > 0; --i) {  // counter-clockwise in x, z
        float t = 2 * kPi * i / 24;
        float x = 16 * std::pow(std::sin(t), 3);
        float z = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        pts.push_back({x * size / 32, z * size / 32});
    }
    return ExtrudeXZ(pts, -size * 0.14f, size * 0.14f, Full(), Full());
}

static Model Life(const std::string& name, float size, const char* texture) {
    Model m{name, {}, {}};
    m.parts.push_back(Part(name, HeartShape(size), texture));
    return m;
}

static Model PineappleModel() {
    Model m{"bonus_ananas", {}, {}};
    Mesh leaves;
    for (int k = 0; k < 6; ++k) {
        Mesh card;
        card.Card({-0.8f, 0, 0}, {0.8f, 0, 0}, {0.8f, 0, 2.2f}, {-0.8f, 0, 2.2f}, Full());
        Xform t;
        t.RotX(-35.0f).RotZ(k * 60.0f).Move(0, 0, 1.3f);  // splayed, the lit face up
        leaves.Append(card, t);
    }
    m.parts.push_back(Part("ananas_leaf", std::move(leaves), "ananas_leaf.tga"));
    Profile body = {{0, -1.8f}, {1.0f, -1.5f}, {1.35f, -0.4f}, {1.3f, 0.6f}, {0.9f, 1.4f}, {0, 1.6f}};
    Mesh b = Lathe(body, 10, Full(), false, false);
    b.smooth = true;
    m.parts.push_back(Part("ananas", std::move(b), "ananas.jpg"));
    return m;
}

static Model ClockModel() {
    // An alarm clock with its face along -y; bells on top (shiny).
    Model m{"bonus_clock", {}, {}};
    Mesh body = Cylinder(1.8f, 1.8f, -0.6f, 0.6f, 14, Full(), true);
    Xform t;
    t.RotX(-90);
    Mesh bodyT;
    bodyT.Append(body, t);
    for (int s = -1; s <= 1; s += 2) bodyT.Append(Cylinder(0.15f, 0.1f, -2.6f, -1.5f, 4, Full(), false), Moved(s * 1.0f, 0, 0));
    m.parts.push_back(Part("budilnik", std::move(bodyT), "red_paint.jpg"));
    Mesh face = Cylinder(1.55f, 1.55f, 0, 0.05f, 14, Full(), true);
    Xform tf;
    tf.RotZ(90).RotX(-90).Move(0, -0.62f, 0);
    Mesh faceT;
    faceT.Append(face, tf);
    m.parts.push_back(Part("budilnik_face", std::move(faceT), "clock.jpg"));
    Mesh bells;
    for (int s = -1; s <= 1; s += 2) {
        Mesh bell = Lathe({{0.9f, 0}, {0.8f, 0.5f}, {0.4f, 0.9f}, {0, 1.0f}}, 8, Full(), true, false);
        Xform tb;
        tb.RotY(s * 35.0f).Move(s * 1.1f, 0, 1.4f);
        bells.Append(bell, tb);
    }
    bells.smooth = true;
    m.parts.push_back({"budilnik_zvonok.msh", std::move(bells), "chrome.jpg"});
    return m;
}

static Model Hat() {
    // The invisibility bonus: a pointed wizard's hat. The hero also wears this mesh.
    Model m{"bonus_nevidimka", {}, {}};
    // Sized for the hero's head: its crown (about 2.6 round where the hat sits) fits inside.
    Mesh hat = Lathe({{3.4f, 0}, {3.4f, 0.3f}, {2.7f, 0.45f}, {2.2f, 2.0f}, {1.2f, 3.6f}, {0, 5.4f}}, 14, Full(), true,
                     false);
    for (V3& p : hat.positions) p.x += p.z * p.z * 0.025f;  // the tip bends a little
    hat.smooth = true;
    m.parts.push_back({"nevidimka.msh", std::move(hat), "hat.jpg"});
    return m;
}

static Model BombSphere(const std::string& name, float r) {
    Model m{name, {}, {}};
    Mesh s = Sphere(r, 8, 12);
    m.parts.push_back(Part(name + "_sphere", std::move(s), "bomb_sphere0.jpg"));
    return m;
}

static Model Synth() {
    // A keyboard on an X stand. It is built with its keys toward -y and then turned round:
    // the player stands on its +y side (the menu puts the hero there, facing it).
    Model m{"sintezator", {}, {}};
    Mesh board = BevelBox({-4.0f, -1.4f, 5.0f}, {4.0f, 1.4f, 5.7f}, 0.2f, Region(0, 0, 1, 0.5f));
    for (V3& p : board.positions) p.z += p.y * -0.08f;
    Mesh keys = Box({-3.7f, -1.35f, 5.55f}, {3.7f, 0.1f, 5.75f}, Region(0.03f, 0.5f, 0.97f, 0.98f));
    Mesh top;
    top.Quad({-3.7f, -1.35f, 5.78f}, {3.7f, -1.35f, 5.78f}, {3.7f, 0.05f, 5.78f}, {-3.7f, 0.05f, 5.78f}, Region(0.03f, 0.5f, 0.97f, 0.98f));
    top.Quad({-3.7f, 0.1f, 5.72f}, {3.7f, 0.1f, 5.72f}, {3.7f, 1.3f, 5.66f}, {-3.7f, 1.3f, 5.66f}, Region(0.03f, 0.05f, 0.97f, 0.45f));
    board.Append(top);
    board.Append(keys);
    m.parts.push_back(Part("sintezator", std::move(board), "synth.jpg"));
    Mesh stand;
    for (int s = -1; s <= 1; s += 2)
        for (int d = -1; d <= 1; d += 2) {
            Mesh leg = Cylinder(0.2f, 0.2f, 0, 4.4f, 5, Full(), false);
            Xform t;
            t.RotX(d * 25.0f).Move(s * 2.8f, 0, 1.2f);
            stand.Append(leg, t);
        }
    m.parts.push_back(Part("sintezator_stand", std::move(stand), "metal_dark.jpg"));
    // Set back from the player (whose body is about 3 units round and who stands about 4
    // units from the synthesizer's origin) and at the height of his hands.
    Xform turn;
    turn.Move(0, 1.2f, -0.9f).RotZ(180);
    for (ModelPart& p : m.parts) p.mesh.Transform(turn);
    return m;
}

std::vector<Model> AllModels() {
    std::vector<Model> all;
    all.push_back(Stone("stone01", true, "stone_grey.jpg", 11));
    all.push_back(Stone("stone01a", false, "stone_grey.jpg", 21));
    all.push_back(Stone("stone02", true, "stone_sand.jpg", 31));
    all.push_back(Stone("stone02a", false, "stone_sand.jpg", 41));
    all.push_back(Stone("stone03", true, "stone_dark.jpg", 51));
    all.push_back(Stone("stone03a", false, "stone_dark.jpg", 61));
    all.push_back(Crate());
    all.push_back(MetalBox());
    all.push_back(Bouquet());
    all.push_back(Palm(1));
    all.push_back(Palm(2));
    all.push_back(Flower());
    all.push_back(Grass());
    all.push_back(Fern(1));
    all.push_back(Fern(2));
    all.push_back(Bush());
    all.push_back(Dandelion(1));
    all.push_back(Dandelion(2));
    all.push_back(PicketFence("paling01", 1));
    all.push_back(PicketFence("paling02", 2));
    all.push_back(PicketFence("paling01_bok", 1));
    all.push_back(PicketFence("paling02_bok", 2));
    all.push_back(FencePost());
    for (int s = 1; s <= 4; ++s) {
        all.push_back(PlankFence("zabor0" + std::to_string(s), s));
        all.push_back(PlankFence("zabor0" + std::to_string(s) + "_bok", s));
    }
    all.push_back(BrickWall("kirpich_base"));
    all.push_back(BrickWall("kirpich_base_opt"));
    all.push_back(BrickTower());
    for (int v = 1; v <= 3; ++v) all.push_back(Stump(v));
    all.push_back(Tree(1, false));
    all.push_back(Tree(2, false));
    all.push_back(Tree(1, true));
    all.push_back(Tree(2, true));
    all.push_back(Barrel());
    all.push_back(Gate());
    all.push_back(Lock());
    all.push_back(Grating("reshetka"));
    all.push_back(Grating("reshetka_bok"));
    all.push_back(Key());
    all.push_back(Exit());
    all.push_back(Laser());
    all.push_back(Mirror());
    all.push_back(WaterBed(0, false));
    for (int s = 1; s <= 3; ++s) all.push_back(WaterBed(s, false));
    for (int s = 1; s <= 3; ++s) all.push_back(WaterBed(s, true));
    all.push_back(BombSphere("bomb2", 1.7f));
    all.push_back(Battery());
    all.push_back(Sign());
    all.push_back(Arrow());
    all.push_back(Life("bonus_life", 4.2f, "heart.jpg"));
    all.push_back(Life("bonus_life05", 3.4f, "heart05.jpg"));
    all.push_back(Life("bonus_life025", 2.7f, "heart025.jpg"));
    all.push_back(PineappleModel());
    all.push_back(ClockModel());
    all.push_back(Hat());
    all.push_back(BombSphere("bomb", 2.5f));
    all.push_back(Synth());
    // Meshes that no model lists but the water loads by name.
    Model lilies{"", {}, {}};
    LilyMeshes(lilies.parts);
    all.push_back(std::move(lilies));
    return all;
}

}  // namespace content
