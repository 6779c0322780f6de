/*
 * Spreads blast heat over the level grid and draws the flash, light and debris that go with it.
 * StartBlast adds heat in a cross of cells to the current field; each UpdateExplosions then
 * computes the next field from it, hurts creatures, the hero and objects on hot cells, and swaps
 * the two buffers. Debris is spawned where the heat rises and is aged by the drawing code, not by
 * the tick. The newest blast alone controls the light, through lastBlast. ResetExplosions returns
 * both fields, the pools and the light to their starting state.
 */
#include "world/effects/explosions.h"

#include <cmath>
#include <cstring>

#include "core/app/app.h"
#include "core/assets/particles.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "core/render/quads.h"
#include "core/resources/texture_cache.h"
#include "world/creatures/creature.h"
#include "world/creatures/hero.h"
#include "world/level/level_grid.h"
#include "world/level/level_loader.h"
#include "world/objects/level_object.h"

// The fields are fixed at 128 by 128 and cells are indexed directly, so levelSize must not exceed
// 128.
int16_t heatFieldA[128][128];
int16_t heatFieldB[128][128];
int16_t (*heatField)[128] = heatFieldA;
int16_t (*heatFieldNext)[128] = heatFieldB;

Blast blasts[kBlastCount];
int lastBlast = 0;
BlastDebris blastDebris[kBlastDebrisCount];
int nextBlastDebris = 0;

Light explosionLight;
unsigned char explosionLightOn = 0;
Material explosionMaterial;
TextureEntry* explosionFlareTexture = nullptr;

namespace {

constexpr int kBlastDurationMs = 3200;
constexpr int kMaxLevelObjects = 16384;

// The objects heat reached this tick, each once, in the order their first hot cell came.
int hitList[kMaxLevelObjects];
// listedThisTick lets an index in once per tick, so the list never grows longer than the number of
// level objects.
int hitListCount = 0;
bool listedThisTick[kMaxLevelObjects];

// Heat of a cell, 0 outside the level.
int HeatAt(int x, int y) { return CellInLevel(x, y) ? heatField[x][y] : 0; }

// Has no bounds check of its own; callers test CellInLevel first.
bool BlocksShots(int x, int y) { return (levelGrid[x][y].flags & CellBlocksShots) != 0; }

// One arm of a blast: cells from (x0, y0) stepping (dx, dy) while `inRange`, each getting
// `amount(i)`; it stops at the first cell that blocks shots or leaves the level.
template <typename Range, typename Amount>
void HeatArm(int x0, int y0, int dx, int dy, Range inRange, Amount amount) {
    for (int k = 0;; ++k) {
        const int x = x0 + dx * k;
        const int y = y0 + dy * k;
        // The range and amount functions work on whichever coordinate moves along the arm.
        const int i = dx != 0 ? x : y;
        if (!inRange(i)) return;
        if (!CellInLevel(x, y) || BlocksShots(x, y)) return;
        // Heat is added to what is there, so crossing arms and neighbouring blasts build up.
        heatField[x][y] = int16_t(heatField[x][y] + amount(i));
    }
}

// Adds s to an object's hit counter, saturating at 255, and lists it once this tick.
void HeatObject(int index, int s) {
    if (index < 0 || index >= levelObjectCount || levelObjects[index] == nullptr) return;
    LevelObject* object = levelObjects[index];
    // Summed as int and clamped before narrowing: 200 + 100 gives 255, where a plain uint8_t would
    // wrap to 44.
    const int sum = int(object->hits) + s;
    object->hits = uint8_t(sum > 255 ? 255 : sum);
    if (!listedThisTick[index]) {
        listedThisTick[index] = true;
        hitList[hitListCount++] = index;
    }
}

void DrawBlast(int i) {
    const Blast& blast = blasts[i];
    if (!blast.active) return;
    const float t = float(blast.elapsed) + float(tickMs) * tickFraction.load();
    // The flash fades over 700 ms, though the blast itself stays active for 3200 ms.
    float f = t / 700.0f;
    if (f > 1.0f) f = 1.0f;
    if (f < 0.0f) f = 0.0f;

    if (i == lastBlast) {
        // tan reaches infinity at f = 1 (and turns negative past it in float): the light
        // fades to nothing there instead.
        Light light = explosionLight;
        if (f < 1.0f) {
            // Attenuation grows as the light dies: 0 at the start, 0.03 at half time, then steeply
            // towards infinity.
            const float a = std::tan(f * kPi / 2.0f) * 0.03f;
            light.attenuation1 = a > 0.0f && std::isfinite(a) ? a : 0.0f;
        }
        if (f >= 1.0f || light.attenuation1 > 1.0e6f) {
            light.attenuation1 = 1.0e6f;
            light.diffuse = ColorValue(0, 0, 0, 0);
            light.specular = ColorValue(0, 0, 0, 0);
            light.ambient = ColorValue(0, 0, 0, 0);
        }
        light.position = blast.position;
        // Only attenuation and position are stored back. The blackened colours stay in the local
        // copy, so the next blast starts with its full colours.
        explosionLight.attenuation1 = light.attenuation1;
        explosionLight.position = blast.position;
        SetDeviceLight(1, &light);
    }

    BindTexture(explosionFlareTexture);
    explosionMaterial.diffuse = ColorValue(1, 1, 1, 1.0f - f);
    explosionMaterial.ambient = ColorValue(1, 1, 1, 1.0f - f);
    SetDeviceMaterial(&explosionMaterial);
    const Vector3& p = blast.position;
    DrawTexturedQuad(p + Vector3(-40, -40, 0), p + Vector3(-40, 40, 0), p + Vector3(40, 40, 0), p + Vector3(40, -40, 0));
    DrawBillboard(p, 40.0f, viewMatrix);
}

}  // namespace

void InitExplosions() {
    explosionLight = Light();
    explosionLight.type = D3DLIGHT_POINT;
    explosionLight.diffuse = ColorValue(1.0f, 0.5f, 0.0f, 1.0f);
    explosionLight.specular = ColorValue(1.0f, 1.0f, 0.0f, 1.0f);
    explosionLight.ambient = ColorValue(1.0f, 1.0f, 1.0f, 1.0f);
    explosionLight.range = 70.0f;
    explosionFlareTexture = textureCache.Load("exploflare.jpg");
}

void ResetExplosions() {
    nextBlastDebris = 0;
    heatField = heatFieldA;
    heatFieldNext = heatFieldB;
    lastBlast = 0;
    explosionLightOn = 0;
    // Guards against a reset while there is no device.
    if (d3dDevice != nullptr) DisableDeviceLight(1);
    for (Blast& b : blasts) b = Blast();
    for (BlastDebris& d : blastDebris) d = BlastDebris();
    std::memset(heatFieldA, 0, sizeof heatFieldA);
    std::memset(heatFieldB, 0, sizeof heatFieldB);
    hitListCount = 0;
    std::memset(listedThisTick, 0, sizeof listedThisTick);
}

void StartBlast(int x, int y, int p) {
    // Slots are used in turn, so a new blast takes over the oldest one even if that is still
    // active.
    lastBlast = (lastBlast + 1) % kBlastCount;
    Blast& blast = blasts[lastBlast];
    blast.active = 1;
    blast.x = x;
    blast.y = y;
    blast.elapsed = 0;
    blast.duration = kBlastDurationMs;
    blast.position = CornerPoint(x, y);

    // A blast sits on a corner, so each arm is two cells wide. For corner x = 10 and p = 3, the
    // left arm heats cells 9 and 8 by 8 and 7, the right arm cells 10 and 11 by 9 and 8.
    for (int line = y; line >= y - 1; --line) {
        HeatArm(x - 1, line, -1, 0, [&](int i) { return i > x - p; }, [&](int i) { return p + 6 + i - x; });
        HeatArm(x, line, 1, 0, [&](int i) { return i < x + p - 1; }, [&](int i) { return p + 6 + x - i; });
    }
    // The four centre cells lie on the vertical arms too and are heated twice: with p = 6, cell
    // (x, y) gets 12 + 12 = 24 if it doesn't block shots.
    for (int column = x; column >= x - 1; --column) {
        HeatArm(column, y - 1, 0, -1, [&](int j) { return j > y - p; }, [&](int j) { return p + 6 + j - y; });
        HeatArm(column, y, 0, 1, [&](int j) { return j < y + p - 1; }, [&](int j) { return p + 6 + y - j; });
    }
    // Fills the inner angles of the cross. Around corner (10, 10) these are cells (8, 8), (8, 11),
    // (11, 8) and (11, 11).
    const int diagonals[4][2] = {{x - 2, y - 2}, {x - 2, y + 1}, {x + 1, y - 2}, {x + 1, y + 1}};
    for (const auto& d : diagonals) {
        if (CellInLevel(d[0], d[1]) && !BlocksShots(d[0], d[1]))
            heatField[d[0]][d[1]] = int16_t(heatField[d[0]][d[1]] + p + 6);
    }

    SpawnEmitterAtCell(x, y, 2);
    SpawnEmitterAtCell(x - 1, y, 2);
    SpawnEmitterAtCell(x, y - 1, 2);
    SpawnEmitterAtCell(x - 1, y - 1, 2);
    // Stronger blasts get extra emitters on the same cells: power 3 spawns four, powers 5 and 6
    // spawn six.
    if (p > 3) SpawnEmitterAtCell(x - 1, y - 1, 2);
    if (p > 4) SpawnEmitterAtCell(x, y, 2);
    if (p > 6) SpawnEmitterAtCell(x - 1, y, 2);
    if (p > 8) SpawnEmitterAtCell(x, y - 1, 2);
    if (p > 10) SpawnEmitterAtCell(x - 1, y - 1, 2);
    explosionLightOn = 1;
}

void UpdateExplosions() {
    for (int i = 0; i < kBlastCount; ++i) {
        Blast& blast = blasts[i];
        if (!blast.active) continue;
        blast.elapsed += tickMs;
        if (blast.elapsed >= blast.duration) {
            blast.active = 0;
            // An older blast running out must not switch off the light of a newer one.
            if (i == lastBlast) explosionLightOn = 0;
        }
    }

    // The other buffer still holds the field from before the current one; it is read as `old`
    // below before being overwritten.
    heatFieldNext = heatField == heatFieldA ? heatFieldB : heatFieldA;
    int16_t (*const H)[128] = heatField;
    hitListCount = 0;
    // The border ring is skipped, so the four neighbour reads stay inside the level.
    for (int x = 1; x <= levelSize - 2; ++x) {
        for (int y = 1; y <= levelSize - 2; ++y) {
            // A cell's new heat comes from its four neighbours and not from itself. Reading only H
            // keeps the result independent of the loop order.
            const int s = int16_t(H[x - 1][y] + H[x][y - 1] + H[x][y + 1] + H[x + 1][y]);
            float d = FastSqrt(float(s));
            // Damage is the root of the heat sum, and anything below 4 is dropped: a sum of 9 does
            // no harm, a sum of 25 does about 5.
            if (d < 4.0f) d = 0.0f;
            const LevelCell& cell = levelGrid[x][y];
            if ((cell.flags & CellHasMonster) && d > 0.0f) {
                Creature* monster = cell.creatureIndex < monsterCount ? monsters[cell.creatureIndex] : nullptr;
                if (monster != nullptr) monster->Hit(d);
            }
            if ((cell.flags & CellHasHero) && d > 0.0f) hero.Hit(d);
            if (s > 8) {
                if (cell.flags & CellHasObject) HeatObject(cell.objectIndex, s);
                if (cell.flags & CellHasMovable) HeatObject(cell.movableIndex, s);
            }
            if (cell.flags & CellBlocksShots) {
                // A cell that turned shot-blocking while warm (a pushed object arriving, a
                // closing lock) must not keep heating its neighbours from either buffer.
                heatFieldNext[x][y] = 0;
                continue;
            }
            // Slightly less than a quarter of the sum is passed on, so the heat dies out: four
            // neighbours at 10 give 390 / 43 = 9. Sums of 5 or less give 0.
            const int heat = s < 5 ? 0 : (s - 1) * 10 / 43;
            const int old = heatFieldNext[x][y];
            if (old < heat && heat != 0) {
                SpawnBlastDebris(x, y);
                if (heat > 2 && heat < 20) SpawnBlastDebris(x, y);
            }
            if (heat == 1) SpawnParticleAtCell(x, y, 0);
            heatFieldNext[x][y] = int16_t(heat);
        }
    }
    // The swap waits until the loop is done because SpawnBlastDebris reads the neighbours through
    // heatField.
    heatField = heatFieldNext;

    for (int k = 0; k < hitListCount; ++k) {
        const int index = hitList[k];
        // Cleared before the null test; otherwise an index whose object is gone would stay flagged
        // and never be listed again.
        listedThisTick[index] = false;
        LevelObject* object = index < levelObjectCount ? levelObjects[index] : nullptr;
        if (object == nullptr) continue;
        object->knocked = 1;
        // A limit of 255 means the object never breaks (the exit, locks, keys), as Hit has it.
        if (object->hitLimit != 255 && object->hitLimit <= object->hits) object->Destroy();
        // Hits don't carry over to the next tick, so weak heat can't wear an object down over
        // time.
        object->hits = 0;
    }
    hitListCount = 0;
}

void SpawnBlastDebris(int x, int y) {
    const float r1 = RandomFloat(0.0001f);
    const float r2 = RandomFloat(0.0001f);
    const float r3 = RandomFloat(0.0001f);
    const float r4 = RandomFloat(0.0001f);
    const float a = FastSqrt(float(HeatAt(x, y + 1))) * r1;
    const float b = FastSqrt(float(HeatAt(x, y - 1))) * r2;
    const float c = FastSqrt(float(HeatAt(x - 1, y))) * r3;
    const float d = FastSqrt(float(HeatAt(x + 1, y))) * r4;
    BlastDebris& debris = blastDebris[nextBlastDebris];
    const float vz = RandomFloat(0.002f) - 0.004f;
    // Each neighbour pushes away from itself: heat on the x - 1 side drives the debris towards +x.
    // The random factors keep the push from being the same for each piece.
    debris.velocity = Vector3(c - d, b - a, vz);
    debris.life = 800.0f;
    debris.angle = RandomSigned(100.0f);
    debris.spin = RandomSigned(0.03f);
    const int heat = HeatAt(x, y);
    // Hotter cells throw larger pieces: heat 0 gives 2.2, heat 20 about 3.9.
    debris.size = FastSqrt(0.15f * float(heat)) + 2.2f;
    debris.heat = uint8_t(heat & 0xFF);
    debris.position = Vector3((float(x) + 0.5f) * 5.0f - levelHalfExtent, (float(y) + 0.5f) * 5.0f - levelHalfExtent, 3.0f);
    const float offsetY = RandomSigned(1.0f);
    const float offsetX = RandomSigned(1.0f);
    debris.position += Vector3(offsetX, offsetY, 0.0f);
    // The pool is a ring, so a full one loses its oldest debris first.
    nextBlastDebris = (nextBlastDebris + 1) % kBlastDebrisCount;
}

void AnimateBlastDebris(float dt) {
    for (BlastDebris& debris : blastDebris) {
        if (debris.life <= 0.0f) {
            debris.life = 0.0f;
            continue;
        }
        // Life runs from 800 to 0 and picks one of 64 steps, of which the first 48 are drawn. At
        // life 400 the step is 32; from 200 down the debris ages unseen.
        const int cell = int((1.0f - debris.life / 800.0f) * 64.0f);
        if (cell < 48)
            QueueEffectSprite(debris.position, debris.angle, 2.0f * debris.size, Color(255, 255, 255, 255), 0, cell);
        debris.angle += dt * debris.spin;
        debris.position += debris.velocity * dt;
        debris.velocity.z += 0.000012f * dt;
        // Ageing slows with the fourth root of the heat; a debris of heat 0 (or a frame of
        // 0 ms against it) would divide by zero: it ends after this first drawing.
        if (debris.heat == 0) {
            debris.life = 0.0f;
            continue;
        }
        // Heat 16 halves the ageing, so that debris lasts about 1600 units of dt instead of 800.
        debris.life -= dt / FastSqrt(SqrtF(float(debris.heat)));
        if (debris.life < 0.0f) debris.life = 0.0f;
    }
}

void DrawExplosions() {
    Matrix identity;
    SetWorldTransform(&identity);
    SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    // With the depth test off, flashes and the billboards show through whatever stands in front of
    // them.
    SetRenderState(D3DRS_ZENABLE, FALSE);
    for (int i = 0; i < kBlastCount; ++i) DrawBlast(i);
    // DrawBlast leaves a faded material on the device, which would otherwise carry over to later
    // drawing.
    SetDeviceMaterial(&defaultMaterial);
    // This advances the debris as well as drawing it, so calling DrawExplosions twice in a frame
    // would age it twice.
    AnimateBlastDebris(frameTimeMs * 1.3f);
    SetRenderState(D3DRS_LIGHTING, TRUE);
    SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    SetRenderState(D3DRS_ZENABLE, TRUE);
}
