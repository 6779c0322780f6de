#include "core/assets/particles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/app/app.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "core/render/frustum.h"
#include "core/render/quads.h"

// The level's half width, owned by the level grid. This weak stand-in keeps the
// effects usable (at the origin) where the level code is not linked in.
__attribute__((weak)) float levelHalfExtent = 0.0f;

Particle particles[kMaxParticles];
int nextParticle = 0;
Emitter emitters[kMaxEmitters];
int nextEmitter = 0;
EffectSprite effectSprites[kEffectSpriteStorage];
int effectSpriteCount = 0;
EffectSprite* farthestEffectSprite = nullptr;
EffectSprite* lastEffectSprite = &effectSprites[0];
TextureEntry* effectsAtlas = nullptr;

namespace {

// How a spawned field gets its value: a constant, base + RandomSigned(amount),
// base + RandomFloat(amount), base - RandomFloat(amount), or kept from the slot.
enum class Draw : uint8_t { Const, Signed, Float, MinusFloat, Kept };

struct Field {
    Draw draw;
    float base;
    float amount;

    float Value() const {
        switch (draw) {
            case Draw::Signed: return base + RandomSigned(amount);
            case Draw::Float: return base + RandomFloat(amount);
            case Draw::MinusFloat: return base - RandomFloat(amount);
            default: return base;
        }
    }
};

constexpr Field C(float v) { return {Draw::Const, v, 0.0f}; }
constexpr Field S(float base, float amount) { return {Draw::Signed, base, amount}; }
constexpr Field F(float base, float amount) { return {Draw::Float, base, amount}; }
constexpr Field MF(float base, float amount) { return {Draw::MinusFloat, base, amount}; }
constexpr Field K() { return {Draw::Kept, 0.0f, 0.0f}; }

// The colour rates a type sets: none, a fixed rate for r g b, one drawn value for all
// four channels, or a drawn alpha rate.
enum class Rate : uint8_t { None, FixedRgb, OneForAll, Alpha };

struct ParticleType {
    float life;
    int32_t cell;
    int32_t blend;
    Field size, sizeSpeed, vxy, vz, r, g, b;
    float alpha;
    Rate rate;
    Field rateValue;
    Field lift, rotation, spin;
};

const ParticleType kTypes[kMaxParticleType + 1] = {
    // 0
    {2000, 62, 0, F(5, 1), C(-0.0055f), S(0, 0.003f), C(-0.003f), F(0, 1), F(0, 1), F(0, 1), 1, Rate::None, C(0),
     S(0.0007f, 0.0002f), C(0), C(0)},
    // 1
    {2000, 62, 0, F(4, 2), C(-0.0084f), S(0, 0.002f), C(-0.006f), F(0, 1), F(0, 1), F(0, 1), 1, Rate::None, C(0),
     S(0.0015f, 0.0001f), C(0), C(0)},
    // 2
    {2000, 62, 0, F(3, 0.6f), C(-0.003f), S(0, 0.002f), C(-0.004f), F(0, 1), F(0, 1), F(0, 1), 1, Rate::None, C(0),
     S(0.0004f, 0.0001f), C(0), C(0)},
    // 3
    {2000, 61, 2, F(3, 0.6f), C(-0.0035f), S(0, 0.007f), C(0.01f), C(1), F(0.2f, 0.5f), F(0.2f, 0.5f), 1, Rate::None,
     C(0), S(-0.001f, 0.0005f), S(-90, 20), S(0, 0.1f)},
    // 4
    {20000, 54, 0, C(14), C(-0.015f), C(0), C(0), C(1), C(1), C(1), 1, Rate::FixedRgb, C(-0.0004f), C(0), C(0),
     C(40)},
    // 5
    {1500, 53, 0, F(2.5f, 0.5f), C(-0.002f), S(0, 0.009f), S(0.035f, 0.005f), C(0.8f), C(0.8f), C(1), 1, Rate::None,
     C(0), S(-0.002f, 0.001f), C(-90), S(0, 0.01f)},
    // 6
    {1500, 53, 0, F(2.8f, 0.7f), C(-0.0022f), S(0, 0.009f), S(0.035f, 0.005f), C(1), C(0.8f), C(0.8f), 1, Rate::None,
     C(0), S(-0.002f, 0.001f), C(-90), S(0, 0.01f)},
    // 7
    {1500, 53, 0, F(2.8f, 0.7f), C(-0.0022f), S(0, 0.009f), S(0.035f, 0.005f), C(0.8f), C(0.8f), C(1), 1, Rate::None,
     C(0), S(-0.002f, 0.001f), C(-90), S(0, 0.01f)},
    // 8
    {2000, 55, 3, F(4, 0.5f), F(0.01f, 0.009f), S(0, 0.004f), C(-0.001f), C(0.85f), C(0.85f), C(0.85f), 0.85f,
     Rate::OneForAll, S(-0.002f, 0.0007f), S(0.0005f, 0.0001f), K(), S(0, 0.1f)},
    // 9
    {2000, 63, 0, F(3, 1), C(-0.006f), S(0, 0.01f), C(0.01f), F(0.5f, 0.3f), F(0.5f, 0.3f), C(1), 1, Rate::None, C(0),
     S(-0.001f, 0.0005f), S(-90, 20), S(0, 0.1f)},
    // 10
    {2000, 63, 0, F(4, 0.8f), C(-0.004f), S(0, 0.007f), C(0.01f), F(0.5f, 0.3f), F(0.5f, 0.3f), C(1), 1, Rate::None,
     C(0), S(-0.001f, 0.0005f), S(-90, 20), S(0, 0.1f)},
    // 11
    {1000, 52, 2, S(3, 1), S(-0.002f, 0.001f), S(0, 0.004f), F(0, 0.02f), C(1), C(1), C(1), 1, Rate::Alpha,
     S(-0.001f, 0.0003f), F(0, 100), S(0, 100), S(0, 0.01f)},
    // 12
    {2000, 60, 0, F(2.7f, 0.5f), C(-0.0045f), S(0, 0.004f), C(0.004f), F(0.9f, 0.1f), F(0.9f, 0.1f), C(1), 1,
     Rate::None, C(0), S(-0.001f, 0.0005f), K(), S(0, 100)},
    // 13
    {2000, 60, 0, F(2.4f, 1.9f), MF(-0.006f, 0.003f), S(0, 0.012f), S(0.006f, 0.01f), F(0.9f, 0.1f), F(0.9f, 0.1f),
     C(1), 1, Rate::None, C(0), S(-0.0015f, 0.0006f), K(), S(0, 100)},
    // 14
    {1500, 52, 2, F(1.5f, 0.5f), C(-0.0023f), S(0, 0.02f), S(0.033f, 0.005f), C(1), C(0.8f), C(0.8f), 1, Rate::None,
     C(0), S(-0.003f, 0.001f), C(-90), S(0, 2)},
    // 15
    {2000, 62, 0, F(5, 1), C(-0.0055f), S(0, 0.009f), C(0.003f), F(0, 1), F(0, 1), F(0, 1), 1, Rate::None, C(0),
     S(-0.0004f, 0.0002f), C(0), C(0)},
    // 16
    {2000, 62, 0, F(6, 2), C(-0.02f), S(0, 0.007f), C(0.01f), F(0.8f, 0.2f), F(0.5f, 0.3f), F(0.5f, 0.3f), 1,
     Rate::None, C(0), S(-0.001f, 0.0005f), S(-90, 20), S(0, 0.1f)},
    // 17
    {5000, 62, 0, F(4, 1), C(-0.0015f), S(0, 0.01f), C(0.003f), F(0, 1), F(0, 1), F(0, 1), 1, Rate::None, C(0),
     S(-0.0002f, 0.0002f), C(0), C(0)},
};

// A colour channel as a sprite byte: x 255 truncated toward zero, low 8 bits kept.
int ChannelByte(float c) {
    const float v = c * 255.0f;
    if (!(v > -2147483000.0f && v < 2147483000.0f)) return 0;
    return int(v) & 0xFF;
}

Vector3 CellCentre(int x, int y) {
    return Vector3((float(x) + 0.5f) * 5.0f - levelHalfExtent, (float(y) + 0.5f) * 5.0f - levelHalfExtent, 6.0f);
}

// Shared tail of a particle's motion: position, bounce on the ground.
void MoveAndBounce(Vector3& position, Vector3& velocity, float dt) {
    position += velocity * dt;
    if (position.z < 0.0f) {
        position.z = 0.0f;
        velocity.z = -0.8f * velocity.z;
    }
}

}  // namespace

void SpawnParticle(const Vector3& position, int type) {
    Particle& p = particles[nextParticle];
    nextParticle = (nextParticle + 1) % kMaxParticles;
    p.r = p.g = p.b = p.a = 1.0f;
    p.dr = p.dg = p.db = p.da = 0.0f;
    p.type = type;
    if (type < 0 || type > kMaxParticleType) return;
    const ParticleType& t = kTypes[type];
    p.position = position;
    p.life = t.life;
    p.cell = t.cell;
    p.blend = t.blend;
    // The draws happen in this order: vz, vy, vx, rotation, spin, size, sizeSpeed,
    // r, g, b, colour rate, lift.
    p.velocity.z = t.vz.Value();
    p.velocity.y = t.vxy.Value();
    p.velocity.x = t.vxy.Value();
    if (t.rotation.draw != Draw::Kept) p.rotation = t.rotation.Value();
    p.spin = t.spin.Value();
    p.size = t.size.Value();
    p.sizeSpeed = t.sizeSpeed.Value();
    p.r = t.r.Value();
    p.g = t.g.Value();
    p.b = t.b.Value();
    p.a = t.alpha;
    switch (t.rate) {
        case Rate::FixedRgb: p.dr = p.dg = p.db = t.rateValue.Value(); break;
        case Rate::OneForAll: p.dr = p.dg = p.db = p.da = t.rateValue.Value(); break;
        case Rate::Alpha: p.da = t.rateValue.Value(); break;
        case Rate::None: break;
    }
    p.lift = t.lift.Value();
}

void SpawnParticleAtCell(int x, int y, int type) { SpawnParticle(CellCentre(x, y), type); }

void SpawnEmitter(const Vector3& position, int type) {
    Emitter& e = emitters[nextEmitter];
    nextEmitter = (nextEmitter + 1) % kMaxEmitters;
    e.position = position;
    e.type = type;
    if (type == 1) {
        e.cell = 62;
        e.life = 800.0f;
        e.timer = 50.0f;
    } else if (type == 2 || type == 3) {
        const bool big = type == 2;
        e.velocity.z = (big ? 0.06f : 0.03f) + RandomSigned(0.01f);
        e.velocity.y = RandomSigned(0.02f);
        e.velocity.x = RandomSigned(0.025f);
        e.rotation = RandomSigned(180.0f);
        e.spin = RandomSigned(1.0f);
        e.size = (big ? 2.0f : 1.0f) + RandomFloat(0.5f);
        e.sizeSpeed = -0.0003f;
        e.alpha = 1.0f;
        e.alphaSpeed = -0.0008f;
        e.life = big ? 1000.0f + RandomSigned(500.0f) : 700.0f + RandomSigned(400.0f);
        e.lift = big ? -0.004f + RandomSigned(0.001f) : -0.004f + RandomSigned(0.0008f);
        e.cell = 62;
        e.timer = 30.0f;
    }
    e.period = e.timer;
}

void SpawnEmitterAtCell(int x, int y, int type) { SpawnEmitter(CellCentre(x, y), type); }

void UpdateEffects() {
    UpdateEmitters();
    UpdateParticles();
}

void UpdateEmitters() {
    const float dt = frameTimeMs;
    for (Emitter& e : emitters) {
        if (!(e.life > 0.0f)) continue;
        e.timer -= dt;
        e.life -= dt;
        if (e.type == 1) {
            if (e.timer < 0.0f) {
                const float radius = (800.0f - e.life) / 100.0f;
                e.timer += e.period;
                const float a1 = e.life / 100.0f;
                const float a2 = e.life / 200.0f + kPi;
                SpawnParticle(e.position + Vector3(SinF(a1) * radius, CosF(a1) * radius, 0.0f), 11);
                SpawnParticle(e.position + Vector3(SinF(a2) * radius, CosF(a2) * radius, 0.0f), 11);
            }
        } else if (e.type == 2 || e.type == 3) {
            e.rotation += dt * e.spin;
            e.size += dt * e.sizeSpeed;
            if (e.size < 0.0f) e.life = 0.0f;
            e.alpha += dt * e.alphaSpeed;
            if (e.alpha < 0.0f) e.life = 0.0f;
            e.position += e.velocity * dt;
            if (e.position.z < 0.0f) {
                e.position.z = 0.0f;
                e.velocity.z = -0.8f * e.velocity.z;
                e.spin = RandomSigned(1.0f);
            }
            e.velocity.z += e.lift;
            if (e.timer < 0.0f) {
                e.timer += e.period;
                SpawnParticle(e.position, 1);
            }
        }
    }
}

void UpdateParticles() {
    const float dt = frameTimeMs;
    const Vector3 towardEye = viewMatrix.GetLookAxis() * 0.01f;
    for (Particle& p : particles) {
        if (!(p.life > 0.0f)) continue;
        if (p.type == 11) {
            const float radius = (1000.0f - p.life) / 70.0f * p.lift / 100.0f;
            const float angle = p.life / 200.0f + p.lift;
            const Vector3 at = p.position + Vector3(SinF(angle) * radius, CosF(angle) * radius, 0.0f);
            const int a = ChannelByte(p.a);
            QueueEffectSprite(at, p.rotation, p.size, Color(255, 255, 255, a), p.blend, p.cell);
            QueueEffectSprite(at - towardEye, 0.0f, p.size * 3.0f, Color(a, a, a, 255), 0, 54);
            p.rotation += dt * p.spin;
            p.size += dt * p.sizeSpeed;
            if (p.size < 0.0f) p.life = 0.0f;
            MoveAndBounce(p.position, p.velocity, dt);
            p.life -= dt;
            p.r += dt * p.dr;
            p.g += dt * p.dg;
            p.b += dt * p.db;
            p.a += dt * p.da;
            if (p.a < 0.0f) p.life = 0.0f;
            continue;
        }
        const Color colour(ChannelByte(p.r), ChannelByte(p.g), ChannelByte(p.b), ChannelByte(p.a));
        QueueEffectSprite(p.position, p.rotation, p.size, colour, p.blend, p.cell);
        if (p.type == 14) QueueEffectSprite(p.position - towardEye, 0.0f, p.size * 3.0f, colour, 0, 54);
        p.rotation += dt * p.spin;
        p.size += dt * p.sizeSpeed;
        if (p.size < 0.0f) p.life = 0.0f;
        MoveAndBounce(p.position, p.velocity, dt);
        p.velocity.z += dt * p.lift * 0.05f;
        p.life -= dt;
        p.r += dt * p.dr;
        p.g += dt * p.dg;
        p.b += dt * p.db;
        p.a += dt * p.da;
        if (p.cell == 55 && p.blend == 3 && p.a < 0.0f) p.life = 0.0f;
    }
}

namespace {

// A search tree over sprites of the depth list, by storage slot, whose in-order walk
// follows the list from the farthest to the nearest. An insertion that would walk far
// from the sprite queued last finds the same place by descending the tree instead, so a
// frame of scattered sprites costs n log n rather than n squared. The tree is a treap
// whose priorities are a fixed hash of the slot: its shape depends on nothing random.
// A depth that does not compare (NaN) breaks the list's order; from then until the queue
// empties the plain walk alone places sprites, exactly as before.
struct DepthNode {
    float depth;       // the sprite's, kept here so a descent reads one small array
    int16_t child[2];  // farther (0) and nearer (1) subtrees; -1 for none
};

struct DepthTree {
    DepthNode nodes[kEffectSpriteStorage];
    int16_t parent[kEffectSpriteStorage];  // -1 at the root
    int root = -1;
    bool unordered = false;
    int walkBudget = 0;  // neighbours walked before the tree is asked
};

DepthTree depthTree;

// Sprites queued one after another mostly lie close in depth (a burst, a particle and its
// glow), and walking a few hot neighbours is cheaper than a descent: each walk that finds
// its place lets the next walk twice as far, up to the long limit; one that does not
// falls back to the short limit, so scattered sprites go to the tree almost at once.
constexpr int kLongWalk = 64;
constexpr int kShortWalk = 4;

// A fixed hash of the slot, one to one, so no two sprites rank equal; parents rank above
// their children.
uint32_t TreePriority(int slot) {
    uint32_t x = uint32_t(slot) * 0x9E3779B1u;
    x ^= x >> 15;
    x *= 0x85EBCA77u;
    x ^= x >> 13;
    return x;
}

int SlotOf(const EffectSprite* s) { return int(s - effectSprites); }

void StartDepthTree(const EffectSprite* s) {
    const int slot = SlotOf(s);
    depthTree.nodes[slot] = {s->depth, {-1, -1}};
    depthTree.parent[slot] = -1;
    depthTree.root = slot;
    depthTree.unordered = std::isnan(s->depth);
    depthTree.walkBudget = kShortWalk;
}

// Lifts x above its parent, keeping the in-order walk.
void RotateUp(int x) {
    DepthNode* n = depthTree.nodes;
    int16_t* parent = depthTree.parent;
    const int p = parent[x], g = parent[p];
    const int side = n[p].child[1] == x ? 1 : 0;  // x's side under p
    const int inner = n[x].child[1 - side];
    n[p].child[side] = int16_t(inner);
    if (inner >= 0) parent[inner] = int16_t(p);
    n[x].child[1 - side] = int16_t(p);
    parent[p] = int16_t(x);
    parent[x] = int16_t(g);
    if (g < 0)
        depthTree.root = x;
    else
        n[g].child[n[g].child[1] == p ? 1 : 0] = int16_t(x);
}

// Adds a sprite to the tree between two nodes that are neighbours in its in-order walk
// (-1: none that side): under the farther one when that has no nearer subtree, else under
// the nearer one, which then has no farther subtree. Rotations lift it while its priority
// is higher.
void AddToDepthTree(const EffectSprite* s, int farther, int nearer) {
    DepthNode* n = depthTree.nodes;
    int16_t* parent = depthTree.parent;
    const int slot = SlotOf(s);
    const bool underFarther = farther >= 0 && n[farther].child[1] < 0;
    const int above = underFarther ? farther : nearer;
    n[slot] = {s->depth, {-1, -1}};
    parent[slot] = int16_t(above);
    n[above].child[underFarther ? 1 : 0] = int16_t(slot);
    const uint32_t priority = TreePriority(slot);
    while (parent[slot] >= 0 && priority > TreePriority(parent[slot])) RotateUp(slot);
}

// Where a new depth's place is found by the tree.
struct TreePlace {
    bool descended = false;
    int farther = -1, nearer = -1;  // the tree's nodes on either side of the place
};

// Where the walk from l for a new depth d stops: walking nearer (d below l's depth), at the
// last sprite whose depth is at least d; walking farther, at the first whose depth is at
// most d. A short walk first; then a descent of the tree. The tree holds only the sprites
// a descent placed or walked past (and the frame's first), so the descent may stop short
// of the place, never beyond it; the rest is walked here and every sprite passed joins
// the tree, so no sprite is walked past twice after a descent.
EffectSprite* WalkTarget(EffectSprite* l, float d, bool towardNear, TreePlace* place) {
    EffectSprite* at = l;
    for (int step = 0; step < depthTree.walkBudget; ++step) {
        EffectSprite* next = towardNear ? at->nearer : at->farther;
        if (next == nullptr || (towardNear ? !(next->depth >= d) : !(next->depth <= d))) {
            depthTree.walkBudget = std::min(2 * depthTree.walkBudget, kLongWalk);
            return at;
        }
        at = next;
    }
    depthTree.walkBudget = kShortWalk;
    // A node passes when the new sprite goes after it in the list.
    const DepthNode* nodes = depthTree.nodes;
    int farther = -1, nearer = -1;
    for (int n = depthTree.root; n >= 0;) {
        const bool pass = towardNear ? nodes[n].depth >= d : nodes[n].depth > d;
        farther = pass ? n : farther;
        nearer = pass ? nearer : n;
        n = nodes[n].child[pass];
    }
    if (towardNear) {
        if (farther >= 0) at = &effectSprites[farther];
        while (at->nearer != nullptr && at->nearer->depth >= d) {
            at = at->nearer;
            AddToDepthTree(at, farther, nearer);
            farther = SlotOf(at);
        }
    } else {
        if (nearer >= 0) at = &effectSprites[nearer];
        while (at->farther != nullptr && at->farther->depth <= d) {
            at = at->farther;
            AddToDepthTree(at, farther, nearer);
            nearer = SlotOf(at);
        }
    }
    *place = {true, farther, nearer};
    return at;
}

}  // namespace

void QueueEffectSprite(const Vector3& position, float rotation, float size, Color colour, int blend, int cell) {
    if (effectSpriteCount >= kMaxEffectSprites) return;
    if (!viewFrustum.ContainsSphere(position.x, position.y, position.z, size)) return;
    EffectSprite* s = &effectSprites[effectSpriteCount];
    const float* near = viewFrustum.planes[5];
    s->position = position;
    s->rotation = rotation;
    s->size = size;
    s->colour = colour;
    s->blend = blend;
    s->cell = cell;
    s->depth = near[0] * position.x + near[1] * position.y + near[2] * position.z + near[3];
    s->nearer = nullptr;
    s->farther = nullptr;
    if (effectSpriteCount == 0 || farthestEffectSprite == nullptr) {
        farthestEffectSprite = s;
        StartDepthTree(s);
    } else {
        EffectSprite* l = lastEffectSprite;
        const bool towardNear = s->depth < l->depth;
        // While every depth compares, the walks below start where they would end.
        if (std::isnan(s->depth)) depthTree.unordered = true;
        TreePlace place;
        if (!depthTree.unordered) l = WalkTarget(l, s->depth, towardNear, &place);
        if (towardNear) {
            while (l->nearer != nullptr && l->nearer->depth >= s->depth) l = l->nearer;
            s->farther = l;
            s->nearer = l->nearer;
            if (l->nearer != nullptr) l->nearer->farther = s;
            l->nearer = s;
        } else {
            while (l->farther != nullptr && l->farther->depth <= s->depth) l = l->farther;
            s->nearer = l;
            s->farther = l->farther;
            if (l->farther != nullptr)
                l->farther->nearer = s;
            else
                farthestEffectSprite = s;
            l->farther = s;
        }
        if (!depthTree.unordered && place.descended) AddToDepthTree(s, place.farther, place.nearer);
    }
    lastEffectSprite = s;
    ++effectSpriteCount;
}

namespace {

void SetSpriteBlend(int blend) {
    if (shadowPassActive) {
        SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        return;
    }
    switch (blend) {
        case 1:
            SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
            SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            break;
        case 2:
            SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            break;
        default:  // 0 and 3: additive
            SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR);
            SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
            break;
    }
}

}  // namespace

void DrawEffectSprites() {
    SetWorldTransform(nullptr);
    if (!shadowPassActive) SetRenderState(D3DRS_LIGHTING, FALSE);
    SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    BindTexture(effectsAtlas);
    const EffectSprite* previous = nullptr;
    int drawn = 0;
    for (const EffectSprite* s = effectSpriteCount > 0 ? farthestEffectSprite : nullptr;
         s != nullptr && drawn < effectSpriteCount; s = s->nearer, ++drawn) {
        if (previous == nullptr || s->blend != previous->blend) SetSpriteBlend(s->blend);
        DrawEffectSprite(s->position, s->rotation, s->size, s->colour, s->cell);
        previous = s;
    }
    effectSpriteCount = 0;
    farthestEffectSprite = nullptr;
    lastEffectSprite = &effectSprites[0];
    SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    SetRenderState(D3DRS_LIGHTING, TRUE);
    SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

void EffectCellUv(int cell, Vector2* corner, float* span) {
    cell &= 63;
    int base = cell;
    float s = 0.124f;
    if (cell == 56) {
        base = 48;
        s = 0.249f;
    } else if (cell == 50) {
        s = 0.249f;
    }
    *corner = Vector2(float(base % 8) * 0.125f + 0.001f, float(base / 8) * 0.125f + 0.001f);
    *span = s;
}

void DrawEffectSprite(const Vector3& p, float rotation, float size, Color colour, int cell) {
    const float half = size / 2.0f;
    Vector3 u = viewMatrix.GetUpAxis() * half;
    const Vector3 r = viewMatrix.GetRightAxis() * half;
    const bool flame = (cell & 63) == 50;
    if (flame) u = (viewMatrix.GetUpAxis() * 0.2f + Vector3(0.0f, 0.0f, 0.8f)) * half;
    const float sn = SinDeg(rotation), cs = CosDeg(rotation);
    const Vector3 a = r * sn + u * cs;
    const Vector3 b = r * cs - u * sn;
    Vector2 c;
    float s;
    EffectCellUv(cell, &c, &s);
    const Vector2 du(s, 0.0f), dv(0.0f, s);
    if (flame) {
        DrawColoredQuadStrip(p + b * 2.0f + a, p + b * 2.0f - a, p - a, p + a, c, c + du, c + du + dv, c + dv, colour);
    } else {
        DrawColoredQuadStrip(p + b + a, p + b - a, p - b - a, p - b + a, c, c + du, c + du + dv, c + dv, colour);
    }
}

void ResetEffects() {
    effectSpriteCount = 0;
    farthestEffectSprite = nullptr;
    lastEffectSprite = &effectSprites[0];
    std::memset(static_cast<void*>(particles), 0, sizeof particles);
    std::memset(static_cast<void*>(emitters), 0, sizeof emitters);
    nextParticle = 0;
    nextEmitter = 0;
}
