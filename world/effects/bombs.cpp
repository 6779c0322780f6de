/*
 * Runs the hero's bombs from a fixed pool, from placement on a grid corner to the blast. PlaceBomb
 * fills a slot and marks the cells around the corner; TickBombs then moves the marks along with
 * the bomb, adds up fuse time and heat, and hands a finished bomb to StartBlast. Blasts write into
 * the heat field that TickBombs reads, which is how one bomb sets off another. Drawing goes its
 * own way: AnimateBombs builds each live bomb's matrix and plays its tick sounds, and RenderBombs
 * draws from that matrix, so it has to run afterwards.
 */
#include "world/effects/bombs.h"

#include <cmath>

#include "core/app/app.h"
#include "core/assets/particles.h"
#include "core/assets/static_mesh.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "core/render/quads.h"
#include "core/resources/texture_cache.h"
#include "core/sound/sound.h"
#include "world/creatures/hero.h"
#include "world/effects/explosions.h"
#include "world/level/level_grid.h"

Bomb bombPool[kBombPoolSize];
int bombNextSlot = 0;
GeomObject* bombTemplate = nullptr;
TextureEntry* bombSphereTextures[3] = {};
float explosionShake = 0.0f;

namespace {


struct BombKindInfo {
    int fuseMs;
    int power;
    const char* tickSound;
    int sphere;  // index into bombSphereTextures
    int r, g, b;
};

// Timed, radio, grenade. The radio bomb's sphere is the third picture, the grenade's the second.
constexpr BombKindInfo kKinds[3] = {
    {2800, 6, "tickyellow.ogg", 0, 230, 255, 230},
    {280000, 5, "tickblue.ogg", 2, 230, 230, 255},
    {1400, 3, "tickred.ogg", 1, 255, 230, 230},
};

// Unknown kinds fall back to the timed bomb, which keeps lookups in kKinds in bounds.
int KindIndex(int kind) { return kind >= 0 && kind < 3 ? kind : 0; }

// The tick period of a kind, in bomb-clock ms, at the bomb's current clock.
float TickPeriod(int kind, float clock) {
    switch (kind) {
        case BombRadio: return 2500.0f;
        case BombGrenade: return 725.0f;
        // The ticking speeds up as the fuse burns. The clock gains 2 per ms of frame time, so
        // after 2800 ms it is near 5600 and the period has shrunk from 730 to 170.
        default: return 730.0f - clock / 10.0f;
    }
}

// The spark period of a kind, in frame-time ms, at the bomb's current clock.
float SparkPeriod(int kind, float clock) {
    switch (kind) {
        case BombRadio: return 40.0f;
        case BombGrenade: return 30.0f;
        default: return 75.0f - clock / 70.0f;
    }
}

// Sets or clears `bits` on the cells x0..x1, y0..y1 that lie inside the level.
void MarkCells(int x0, int y0, int x1, int y1, uint16_t bits, bool set) {
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y) {
            if (!CellInLevel(x, y)) continue;
            if (set)
                levelGrid[x][y].flags |= bits;
            else
                levelGrid[x][y].flags &= uint16_t(~bits);
        }
}

// A bomb on corner (10, 10) marks cells 8 to 11 on both axes as near and cells 9 to 10 as holding
// it. Clearing uses the bomb's current corner, so it must happen before cellX or cellY changes, or
// the old marks stay behind.
void MarkBomb(const Bomb& b, bool set) {
    MarkCells(b.cellX - 2, b.cellY - 2, b.cellX + 1, b.cellY + 1, CellNearBomb, set);
    MarkCells(b.cellX - 1, b.cellY - 1, b.cellX, b.cellY, CellHasBomb, set);
}

// A corner's four cells: does any (inside the level) carry `bits`?
bool CornerHas(int x, int y, uint16_t bits) {
    for (int cx = x - 1; cx <= x; ++cx)
        for (int cy = y - 1; cy <= y; ++cy)
            if (CellInLevel(cx, cy) && (levelGrid[cx][cy].flags & bits)) return true;
    return false;
}

// Sums the four cells that meet at the corner; those outside the level add nothing.
int HeatAroundCorner(int x, int y) {
    int sum = 0;
    for (int cx = x - 1; cx <= x; ++cx)
        for (int cy = y - 1; cy <= y; ++cy)
            if (CellInLevel(cx, cy)) sum += heatField[cx][cy];
    return sum;
}

void Explode(Bomb& b) {
    // A radio bomb is taken from the hero's stock here, when it goes off. PlaceBomb charges the
    // other kinds at placement.
    if (b.kind == BombRadio) hero.bombs[BombRadio] -= 1;
    StartBlast(b.cellX, b.cellY, kKinds[KindIndex(b.kind)].power);
    PlaySoundAt("explode1.ogg", b.position);
    explosionShake = 1.0f;
    b.active = 0;
    MarkBomb(b, false);
}

}  // namespace

void InitBombs() {
    ResetBombs();
    bombTemplate = geomObjectLibrary.GetOrLoad("bomb.cgo");
    bombSphereTextures[0] = textureCache.Load("bomb_sphere0.jpg");
    bombSphereTextures[1] = textureCache.Load("bomb_sphere1.jpg");
    bombSphereTextures[2] = textureCache.Load("bomb_sphere2.jpg");
}

void ResetBombs() {
    bombNextSlot = 0;
    for (Bomb& b : bombPool) {
        b.active = 0;
        b.velocity = Vector3(0.0f, 0.0f, 0.0f);
    }
}

bool DetonateRadioBomb() {
    for (Bomb& b : bombPool) {
        if (b.active && b.kind == BombRadio) {
            // The bomb stays active until TickBombs compares its elapsed time with this zero, so a
            // second call before then finds the same bomb and returns true again.
            b.fuseLength = 0;
            return true;
        }
    }
    return false;
}

bool PlaceBomb(int cellX, int cellY, Vector3 velocity, int kind) {
    kind = KindIndex(kind);
    // This comes before the corner test, so a live radio bomb can be set off even while the hero
    // stands at an occupied corner.
    if (kind == BombRadio && DetonateRadioBomb()) return false;
    if (CornerHas(cellX, cellY, CellHasBomb)) return false;

    // The first free slot from bombNextSlot on; only a full pool replaces a live bomb, and
    // then its marks go with it.
    int slot = bombNextSlot;
    for (int k = 0; k < kBombPoolSize; ++k) {
        const int s = (bombNextSlot + k) % kBombPoolSize;
        if (!bombPool[s].active) {
            slot = s;
            break;
        }
    }
    Bomb& b = bombPool[slot];
    if (b.active) MarkBomb(b, false);

    // Assigns just the CgoObject part of the slot. The bomb's own fields still hold the previous
    // bomb's values and are set below; world is inherited, so it must be set after this copy.
    if (const CgoObject* model = dynamic_cast<const CgoObject*>(bombTemplate)) static_cast<CgoObject&>(b) = *model;
    b.clock = 0.0f;
    // The timer runs at twice frame time, so a grenade first ticks after about 110 ms and the
    // other kinds at their first Update.
    b.tickTimer = kind == BombGrenade ? 220.0f : 0.0f;
    // Random phases keep bombs placed together from wobbling in step.
    b.wobblePhaseX = RandomSigned(100.0f);
    b.wobblePhaseY = RandomSigned(100.0f);
    b.sparkTimer = 0.0f;
    b.active = 1;
    b.heroNear = 0;
    b.heroLeaving = 0;
    b.sinkTimer = 0.0f;
    b.cellX = cellX;
    b.cellY = cellY;
    // Cells are 5 units wide and the level is centred on the origin: with a half extent of 150,
    // corner 10 lies at -100.
    b.position = Vector3(float(cellX) * 5.0f - levelHalfExtent, float(cellY) * 5.0f - levelHalfExtent, 2.0f);
    b.world.SetIdentity();
    b.world.Translate(b.position);
    b.shapeMatrix.SetIdentity();
    b.fuseLength = kKinds[kind].fuseMs;
    b.fuseElapsed = 0;
    b.heat = 0;
    b.velocity = velocity;
    b.kind = kind;
    bombNextSlot = (slot + 1) % kBombPoolSize;

    // Needs the new cellX and cellY, so it follows their assignment.
    MarkBomb(b, true);
    if (kind != BombRadio) hero.bombs[kind] -= 1;
    return true;
}

void TickBombs() {
    for (Bomb& b : bombPool) {
        if (!b.active) continue;
        // The marks come off at the old corner before the move and go back on at the new one.
        MarkBomb(b, false);
        b.position += b.velocity * 1.5f;
        WorldToCell(&b.cellX, &b.cellY, b.position, -b.velocity);
        MarkBomb(b, true);
        b.fuseElapsed += tickMs;
        b.heat += HeatAroundCorner(b.cellX, b.cellY);

        bool triggered = false;
        // Grenades on the border ring: cells outside the level count as walls, so the four-cell
        // queries of the grid are only asked about corners whose block lies inside.
        if (!CornerBlockInside(b.cellX, b.cellY)) {
            triggered = b.kind == BombGrenade;
        } else {
            if (b.kind == BombGrenade && !IsCornerClear(b.cellX, b.cellY, 0x292)) triggered = true;
            // A laser has to cover all four cells of the corner to set the bomb off; this holds
            // for each kind.
            if (IsCornerAll(b.cellX, b.cellY, CellLaserBeam)) triggered = true;
        }
        // Heat must pass 100, so a total of exactly 100 does not set the bomb off. StartBlast
        // writes heat at once, so bombs in later slots already collect it in this same pass, while
        // earlier slots see it next tick.
        if (b.fuseElapsed >= b.fuseLength || b.heat > 100 || triggered) Explode(b);
    }
    // A bomb that moved or went off cleared cells that another live bomb marks too.
    for (const Bomb& b : bombPool)
        if (b.active) MarkBomb(b, true);
}

void Bomb::Update() {
    clock += 2.0f * frameTimeMs;
    wobblePhaseX += 2.0f * frameTimeMs;
    wobblePhaseY += 2.0f * frameTimeMs;

    float s = 1.0f;
    // Only a moving bomb is flattened. h follows a bounce that dies down with the clock and serves
    // just to choose the z scale: at 4.5 or more the scale is 1, at 2.25 it is 0.5 cubed, or
    // 0.125. From a clock of about 2356 on, the bomb keeps its full shape.
    if (velocity.x != 0.0f || velocity.y != 0.0f || velocity.z != 0.0f) {
        const float a = AbsF(std::cos(clock / 220.0f));
        float b = std::cos(clock / 2500.0f);
        if (b < 0.0f || clock / 2500.0f > kPi / 2.0f) b = 0.0f;
        const float h = a * 6.0f * b;
        s = h < 4.5f && clock / 1500.0f < kPi / 2.0f ? (h / 4.5f) * (h / 4.5f) * (h / 4.5f) : 1.0f;
    }
    // Carries the position forward between ticks. The factor 1.5 must match the step in TickBombs,
    // or a flying grenade would jump at each tick.
    const Vector3 drawn = position + velocity * (1.5f * tickFraction.load());

    const Vector3 toHero = position - hero.position;
    // Compares squared distances, so the hero counts as near within about 4.97 units, height
    // included.
    const bool near = toHero.x * toHero.x + toHero.y * toHero.y + toHero.z * toHero.z < 24.75f;
    float sink = 0.0f;
    if (!heroNear && near) {
        heroNear = 1;
        sinkTimer = 0.0f;
    }
    // The bomb sinks up to about 2 units over 200 ms while the hero is near; at 100 ms it is 1
    // unit down.
    if (heroNear && !heroLeaving) {
        sink = -2.0f * (sinkTimer / 200.0f);
        if (sinkTimer < 200.0f) sinkTimer += frameTimeMs;
    }
    // Rising runs the same timer backwards, so a bomb that had only half sunk starts its rise from
    // that depth.
    if (heroLeaving) {
        sink = -2.0f * (sinkTimer / 200.0f);
        sinkTimer -= frameTimeMs;
        if (sinkTimer < 0.0f) heroLeaving = 0;
    }
    if (heroNear && !near) {
        heroLeaving = 1;
        heroNear = 0;
    }

    shapeMatrix.SetIdentity();
    shapeMatrix.SetScale(1.0f, 1.0f, s);
    // Sink sits in the shape matrix, which applies after both turns, so the bomb goes straight
    // down however it is tilted.
    shapeMatrix.m43 = sink;
    Matrix ry;
    ry.SetRotationY(50.0f * std::sin(wobblePhaseY / 330.0f));
    Matrix rx;
    rx.SetRotationX(70.0f * std::sin(wobblePhaseX / 400.0f));
    Matrix t;
    t.Translate(drawn);
    // Turned about y, then about x, then shaped, then moved.
    world = t * shapeMatrix * rx * ry;

    tickTimer -= 2.0f * frameTimeMs;
    if (tickTimer < 0.0f) {
        Vector3 p = drawn;
        if (meshCount > 0 && meshes != nullptr && meshes[0] != nullptr) p = meshes[0]->local.GetTranslation().TransformPoint(world);
        PlaySoundAt(kKinds[KindIndex(kind)].tickSound, p);
        // The period is set afresh rather than added, so a long frame gives one tick sound and no
        // burst to catch up.
        tickTimer = TickPeriod(kind, clock);
    }
}

void Bomb::Render() {
    Matrix scale;
    scale.SetScale(0.9f, 0.9f, 0.9f);
    // The scale applies before world and therefore shrinks the sphere about its own origin; the
    // translation read below is still the bomb's drawn position.
    const Matrix m = world * scale;
    SetWorldTransform(&m);
    const BombKindInfo& info = kKinds[KindIndex(kind)];
    BindTexture(shadowPassActive ? nullptr : bombSphereTextures[info.sphere]);
    if (meshCount > 0 && meshes != nullptr && meshes[0] != nullptr) DrawMesh(meshes[0]);
    // Leaving here also keeps the shadow pass from counting down sparkTimer, which would otherwise
    // run twice in a frame with both passes.
    if (shadowPassActive) return;

    const Vector3 at = m.GetTranslation();
    const float rotation = 90.0f * std::sin(clock / 270.0f + clock / 190.0f);
    // The glow pulses between 6.3 and 7.7.
    const float size = 0.7f * std::sin(clock / 250.0f + clock / 260.0f) + 7.0f;
    QueueEffectSprite(at, rotation, size, Color(info.r, info.g, info.b, 255), 0, 63);

    // At most one spark a frame, also once the timed bomb's period has fallen below zero.
    sparkTimer -= frameTimeMs;
    if (sparkTimer < 0.0f) {
        sparkTimer += SparkPeriod(kind, clock);
        const float l = 200.0f * std::sin(clock / 2200.0f) + 100.0f;
        SpawnParticle(at + Vector3(3.5f * std::sin(clock / l), 3.5f * std::cos(clock / l), 0.0f), 2);
    }
}

void AnimateBombs() {
    for (Bomb& b : bombPool)
        if (b.active) b.Update();
}

void RenderBombs() {
    if (!shadowPassActive) {
        SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        SetRenderState(D3DRS_LIGHTING, FALSE);
        // Source colour times itself is added to the screen, so dark parts of the picture add next
        // to nothing. With depth writes off, the glowing bombs don't hide one another.
        SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR);
        SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
        SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    }
    for (Bomb& b : bombPool)
        if (b.active) b.Render();
    if (!shadowPassActive) {
        SetRenderState(D3DRS_LIGHTING, TRUE);
        SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    }
}

void DrawBombIcon(int kind, float x, float y, float time, bool selected) {
    const BombKindInfo& info = kKinds[KindIndex(kind)];
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);

    Matrix s;
    s.SetScale(8.0f, 8.0f, 8.0f);
    Matrix ry;
    Matrix rx;
    // An icon that isn't selected keeps the default matrices and stands still.
    if (selected) {
        ry.SetRotationY(50.0f * std::sin(time / 130.0f));
        rx.SetRotationX(70.0f * std::sin(time / 200.0f));
    }
    Matrix t;
    t.Translate(x, y, 45.0f);
    const Matrix world = t * rx * ry * s;
    SetWorldTransform(&world);
    BindTexture(bombSphereTextures[info.sphere]);
    const CgoObject* model = dynamic_cast<const CgoObject*>(bombTemplate);
    if (model != nullptr && model->meshCount > 0 && model->meshes[0] != nullptr) DrawMesh(model->meshes[0]);

    // The swing is in degrees up to 90 either way, and std::cos and std::sin need radians.
    const float turn = (selected ? 90.0f * std::sin(time * 0.01f) : 0.0f) * kPi / 180.0f;
    const float c = std::cos(turn);
    const float sn = std::sin(turn);
    const Vector3 centre(x, y, 40.0f);
    // Turns a corner offset about the icon's centre, so the quad's points are already in interface
    // space and need the identity world matrix set below.
    auto corner = [&](float ox, float oy) { return centre + Vector3(ox * c - oy * sn, ox * sn + oy * c, 0.0f); };
    const Vector3 p0 = corner(-30.0f, -30.0f);
    const Vector3 p1 = corner(-30.0f, 30.0f);
    const Vector3 p2 = corner(30.0f, 30.0f);
    const Vector3 p3 = corner(30.0f, -30.0f);
    SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    Matrix identity;
    SetWorldTransform(&identity);
    BindTexture(effectsAtlas);
    const Color tint(info.r, info.g, info.b, 255);
    // The square runs from 0.876 to 1.0 in both directions, the last corner of the atlas.
    const float u0 = 0.876f, e = 0.124f;
    DrawColoredQuadUv(p0, p1, p2, p3, Vector2(u0, u0 + e), Vector2(u0, u0), Vector2(u0 + e, u0), Vector2(u0 + e, u0 + e),
                      tint, tint, tint, tint);

    // Puts back alpha testing and ordinary blending for whatever is drawn next.
    SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}
