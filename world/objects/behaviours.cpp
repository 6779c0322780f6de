// What plain level objects do by kind: plants lean away from whoever stands on them, grass
// draws leaning blades that scorch in heat, trees glitter, the palm sways, a pushed object
// glides between ticks, and the lock wobbles when knocked and opens over 3.2 seconds once
// a key is used on it.
#include "core/app/app.h"
#include "core/assets/particles.h"
#include "core/assets/static_mesh.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "core/sound/sound.h"
#include "world/creatures/creature.h"
#include "world/creatures/hero.h"
#include "world/effects/explosions.h"
#include "world/gameplay/gameplay.h"
#include "world/level/level_grid.h"
#include "world/level/level_loader.h"
#include "world/objects/level_object.h"

namespace {

// The first four are moments on one clock, LockClock: the key slides in until 400, turns until
// 2000, and the leaves swing until 3200, with the way freed at 2400. kWobbleMs is a duration on
// swayTimer instead.
constexpr float kKeySlideMs = 400.0f;
constexpr float kKeyTurnEndMs = 2000.0f;
constexpr float kPassageOpenMs = 2400.0f;
constexpr float kLockOpenMs = 3200.0f;
constexpr float kWobbleMs = 3000.0f;

enum Occupant { OccupantNone, OccupantCreature, OccupantMovable };

bool IsPlantKind(int kind) { return kind == 'G' || kind == 'F' || kind == 'B' || kind == '&' || kind == '*'; }

// Who stands on cell (x, y): the hero, else a monster, else a pushed object.
Occupant FindOccupant(int x, int y, Vector3* where) {
    // *where is written only when an occupant is returned. On OccupantNone the caller's value
    // stays, and RenderGrass relies on that.
    if (!CellInGrid(x, y)) return OccupantNone;
    const LevelCell& cell = levelGrid[x][y];
    if (cell.flags & CellHasHero) {
        *where = hero.position;
        return OccupantCreature;
    }
    if (cell.flags & CellHasMonster) {
        const Creature* monster = cell.creatureIndex < monsterCount ? monsters[cell.creatureIndex] : nullptr;
        if (monster == nullptr) return OccupantNone;
        *where = monster->position;
        return OccupantCreature;
    }
    if (cell.flags & CellHasMovable) {
        const int index = cell.movableIndex;
        if (index < 0 || index >= levelObjectCount || levelObjects[index] == nullptr) return OccupantNone;
        *where = levelObjects[index]->position;
        return OccupantMovable;
    }
    return OccupantNone;
}

// 0 to 1 along a half sine wave, for the key and the leaves.
float Ease(float t) { return (SinF(t * kPi - kPi / 2.0f) + 1.0f) / 2.0f; }

}  // namespace

// ---- frame ----

void LevelObject::Update() {
    if (IsPlantKind(kind)) {
        UpdatePlantLean();
        return;
    }
    if (kind == 'z') {
        UpdateLockFrame();
        return;
    }
    if (kind == 'p' && meshCount > 0 && meshes[0] != nullptr) {
        // The mesh is the template's: every palm draws the sway written last in the frame.
        meshes[0]->local.SetRotationZ(1.5f * SinF(swayTimer * 0.001f + static_cast<float>(phase)));
        swayTimer += frameTimeMs;
    }
    if (moving) {
        // Only the drawing glides; the tick moves position and the cell (AdvancePush).
        world.SetIdentity();
        world.Translate(position + pushOffset * tickFraction.load());
        // The decal copies the matrix while it holds only the translation. Copied after the turn
        // below, the shadow would rotate with the object as well as with sunYaw.
        shadowDecal.world = world;
        world.SetRotationZ(angle);
        shadowDecal.world.SetRotationZ(sunYaw);
        shadowDecal.world.Translate(shadowOffset, 0.0f, 0.0f);
    }
}

void LevelObject::UpdatePlantLean() {
    Vector3 occupant;
    const Occupant who = FindOccupant(cellX, cellY, &occupant);
    // With nobody on the cell, world is left alone and the plant keeps its last pose.
    if (who == OccupantNone) return;
    const Vector3 d = occupant - position;
    // The cross product with up gives (d.y, -d.x, 0), a level axis at right angles to the
    // occupant's direction. Its length is the horizontal distance, height ignored: d = (3, 0, 1)
    // gives (0, -3, 0) and dist 3.
    Vector3 axis = d.Cross(Vector3(0.0f, 0.0f, 1.0f));
    float dist = axis.Length();
    // Straight above the centre there is no direction to lean in: the pose stays.
    if (dist == 0.0f) return;
    axis /= dist;
    // The floor of 2 caps the lean: a creature gives 15 at distance 2 or less and 10 at 3, a
    // pushed object 15.5 at 2 and 0 at 3.55.
    if (dist < 2.0f) dist = 2.0f;
    const float lean = who == OccupantMovable ? (3.55f - dist) / 5.0f * 50.0f : 30.0f / dist;
    world.SetIdentity();
    world.Translate(position);
    // The lean goes on before the plant's own turn, so its axis stays in world directions whatever
    // angle is.
    world.RotateAxis(lean, axis.x, axis.y, axis.z);
    world.RotateZ(angle);
}

// activeTime moves once per tick, so the elapsed part of the current tick is added for smooth
// drawing: activeTime 80 with a 40 ms tick half gone gives 100.
float LevelObject::LockClock() const {
    return activated ? activeTime + static_cast<float>(tickMs.load()) * tickFraction.load() : 0.0f;
}

Matrix* LevelObject::LockPart(int part) const {
    return part < meshCount && part < cgo_format::kMaxMeshTransforms ? meshTransforms[part] : nullptr;
}

void LevelObject::UpdateLockFrame() {
    const float a = LockClock();
    // A knock during a wobble moves the time run so far into wobblePhase, so the sine carries on
    // while the amplitude starts again: at swayTimer 500 its argument goes from 5.00 to 5.01. The
    // restart value is 1 because a swayTimer of 0 means at rest.
    if (knocked) {
        if (swayTimer > 0.0f) wobblePhase += swayTimer;
        swayTimer = 1.0f;
        knocked = false;
    }
    Matrix* frame1 = LockPart(1);
    Matrix* frame2 = LockPart(2);
    if (swayTimer > 0.0f && a < kKeySlideMs) {
        // The swing fades linearly over its 3000 ms. A key sliding in fades it further, down to
        // nothing at 400 ms, where this branch stops running.
        float e = SinF((wobblePhase + swayTimer) * 0.01f) * (1.0f - swayTimer / kWobbleMs);
        if (activated) e *= 1.0f - a / kKeySlideMs;
        if (Matrix* m = LockPart(4)) m->SetRotationY(30.0f * e);
        if (frame1) frame1->SetRotationZ(-3.0f * e);
        if (frame2) frame2->SetRotationZ(3.0f * e);
        if (Matrix* m = LockPart(3)) {
            m->SetIdentity();
            m->Translate(0.0f, 0.3f * e, 0.0f);
        }
        swayTimer += frameTimeMs;
        if (swayTimer > kWobbleMs) swayTimer = wobblePhase = 0.0f;
    }
    // Halfway, at 2600, Ease gives 0.5 and the leaves stand at 45 each way. No frame need land on
    // the end of the swing, so UpdateLockTick sets the final 90.
    if (a > kKeyTurnEndMs && a < kLockOpenMs) {
        const float b = Ease((a - kKeyTurnEndMs) / (kLockOpenMs - kKeyTurnEndMs));
        if (frame1) frame1->SetRotationZ(-90.0f * b);
        if (frame2) frame2->SetRotationZ(90.0f * b);
    }
}

// ---- tick ----

void LevelObject::UpdateActive() {
    // The lock's tick runs before the clock moves, so its first call at time 0 still catches the
    // sound due at 0.
    if (kind == 'z') UpdateLockTick();
    activeTime += static_cast<float>(tickMs.load());
}

void LevelObject::UpdateLockTick() {
    const float t = activeTime;
    const float step = static_cast<float>(tickMs.load());
    // Each window is one tick wide, so with a steady tick its sound plays once: with 40 ms ticks
    // the test for 400 passes at 400 and fails at 440.
    if (t >= 2000.0f && t < 2000.0f + step) PlaySoundAt("vorota1.ogg", position);
    if (t >= 400.0f && t < 400.0f + step) PlaySoundAt("vorota2.ogg", position);
    if (t >= 0.0f && t < step) PlaySoundAt("vorota3.ogg", position);
    if (t > 2000.0f && t <= 2000.0f + step && boundCount > 0 && bounds[0] != nullptr) {
        const Vector3 dust = bounds[0]->centre.TransformPoint(world);
        SpawnParticle(dust, 4);
        for (int i = 0; i < 20; ++i) SpawnParticle(dust, 14);
    }
    // This repeats on every tick until the lock leaves the active list; setting or clearing the
    // same bits again changes nothing.
    if (t > kPassageOpenMs) OpenLockPassage();
    if (t > kLockOpenMs) {
        if (Matrix* m = LockPart(1)) m->SetRotationZ(-90.0f);
        if (Matrix* m = LockPart(2)) m->SetRotationZ(90.0f);
        RemoveActiveObject(this);
    }
}

void LevelObject::OpenLockPassage() {
    const int x = cellX, y = cellY;
    // Cells outside the level are left alone: a lock on the border opens only inward.
    auto change = [](int cx, int cy, bool add) {
        if (!CellInLevel(cx, cy)) return;
        uint16_t& flags = levelGrid[cx][cy].flags;
        flags = static_cast<uint16_t>(add ? flags | kLockPassageFlags : flags & ~kLockPassageFlags);
    };
    // The middle two of the lock's four cells are freed, and a cell beside each end takes the
    // flags instead. At (5, 7) with no turns, (6, 7) and (7, 7) are cleared and (5, 8) and (8, 8)
    // set; with one turn, (5, 8) and (5, 9) are cleared and (4, 7) and (4, 10) set.
    if (quarterTurns & 1) {
        change(x, y + 1, false);
        change(x, y + 2, false);
        const int side = quarterTurns == 3 ? x + 1 : x - 1;
        change(side, y, true);
        change(side, y + 3, true);
    } else {
        change(x + 1, y, false);
        change(x + 2, y, false);
        const int side = quarterTurns == 2 ? y - 1 : y + 1;
        change(x, side, true);
        change(x + 3, side, true);
    }
}

// ---- drawing ----

void LevelObject::Render() {
    if (shadowPassActive && !shadowBakeActive) {
        if (kind == 'z')
            RenderLock();
        else
            DrawShadow();
        return;
    }
    switch (kind) {
    case 'G':
        RenderGrass();
        break;
    case 'T':
        RenderTreeSparkles();
        CgoObject::Render();
        break;
    case 'z':
        RenderLock();
        break;
    default:
        CgoObject::Render();
        break;
    }
}

void LevelObject::RenderLock() {
    const float a = LockClock();
    const bool shadowPass = shadowPassActive != 0;
    if (shadowPass) {
        // The end of this method writes the opposite values rather than saved ones, so the shadow
        // pass must arrive with blending on and lighting off.
        SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        SetRenderState(D3DRS_LIGHTING, TRUE);
    }
    if (keyModel != nullptr && boundCount > 0 && bounds[0] != nullptr && a > 0.0f && a < kKeyTurnEndMs &&
        a != kKeySlideMs) {
        const Vector3 b = bounds[0]->centre;
        keyModel->world = world;
        // The key starts 4 units short of the bound's centre along y and is 2 away at 200 ms. The
        // full turn that follows is half done at 1200.
        if (a < kKeySlideMs) {
            keyModel->world.Translate(b.x, b.y - (1.0f - Ease(a / kKeySlideMs)) * 4.0f, b.z);
        } else {
            keyModel->world.Translate(b);
            keyModel->world.RotateY(360.0f * Ease((a - kKeySlideMs) / (kKeyTurnEndMs - kKeySlideMs)));
        }
        keyModel->Render();
    }
    BindTexture(shadowPass || meshCount == 0 ? nullptr : textures[0]);
    const int parts = a < kKeyTurnEndMs ? 5 : 3;
    for (int i = 0; i < parts && i < meshCount; ++i) {
        StaticMesh* mesh = meshes[i];
        if (mesh == nullptr) continue;
        Matrix m = world * mesh->local;
        // The pose goes on the right, so a part moves in its own mesh space before local and world
        // place it.
        if (Matrix* part = LockPart(i)) m = m * *part;
        SetWorldTransform(&m);
        DrawMesh(mesh);
    }
    if (shadowPass) {
        SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        SetRenderState(D3DRS_LIGHTING, FALSE);
    }
}

void LevelObject::RenderTreeSparkles() {
    const Vector3 toCamera = -viewMatrix.GetLookAxis();
    if (boundCount <= 0) return;
    // The constant seed repeats the same draws every frame, so the sprites do not flicker. An
    // added or reordered draw changes all that follow it.
    SetDecorRandomState(1234);
    for (int i = 0; i < boundCount; ++i) {
        const GeomBound* bound = bounds[i];
        if (bound == nullptr) continue;
        const Vector3 p = bound->centre.TransformPoint(world);
        const float r = bound->radius;
        const Vector3 w = windVector * 0.015f;
        const int blue = 100 + DecorRandomInt(155);
        const int green = 185 + DecorRandomInt(70);
        const int red = 100 + DecorRandomInt(155);
        const float rotation = DecorRandomSigned(90.0f) + 0.7f * windVector.x;
        const float size = 3.5f * r + w.y;
        const Vector3 at = p + Vector3(0.0f, 1.0f, 0.0f) + toCamera * (0.6f + DecorRandomSigned(0.1f)) + w * r;
        QueueEffectSprite(at, rotation, size, Color(red, green, blue, 255), 2, 56);
    }
}

void LevelObject::RenderGrass() {
    if (shadowBakeActive) {
        QueueEffectSprite(Vector3(0.0f, -0.5f, 3.0f), 45.0f, 8.0f, Color(255, 255, 255, 190), 2, 56);
        return;
    }
    // This far-off default stands for an empty cell: dist then exceeds 8 and the blades do not
    // lean.
    Vector3 occupant(1000.0f, 0.0f, 0.0f);
    FindOccupant(cellX, cellY, &occupant);

    if (burnTimer > 0.0f) {
        burnTimer -= frameTimeMs / 80.0f;
        if (burnTimer < 0.0f) burnTimer = 0.0f;
    }
    if (CellInGrid(cellX, cellY) && heatField != nullptr) {
        const int heat = heatField[cellX][cellY];
        // Heat only raises the timer, which falls by 1 per 80 ms: heat 13 sets 130, and that takes
        // 10.4 seconds to run out once the heat is gone.
        if (heat > 0 && burnTimer < heat * 10.0f) burnTimer = heat * 10.0f;
    }

    const Vector3 d = position - occupant;
    const float dist = d.Length();
    float lean = AbsF(dist) < 8.0f ? (8.0f - dist) * 3.0f : 0.0f;
    if (Vec3Dot(Vector3(1.0f, 0.0f, 0.0f), d) < 0.0f) lean = -lean;

    SetDecorRandomState(phase);
    const float halfBurn = burnTimer / 2.0f;
    // The cap of 65 fits the byte and keeps green at 115 or more; a timer of 130 or above scorches
    // fully.
    const int tint = static_cast<uint8_t>(halfBurn < 65.0f ? halfBurn : 65.0f);
    static const Vector3 kBladeOffsets[4] = {Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, -3.0f, 0.0f),
                                             Vector3(-2.0f, -1.0f, 0.0f), Vector3(2.0f, -1.0f, 0.0f)};
    static const float kBladeLean[4] = {1.0f, 0.7f, 0.5f, 0.4f};
    for (int i = 0; i < 4; ++i) {
        const int blue = 200 + DecorRandomInt(55);
        const int green = 180 + DecorRandomInt(75) - tint;
        const int red = 200 + DecorRandomInt(55);
        const float size = 6.0f + DecorRandomSigned(2.0f);
        const float rotation = DecorRandomSigned(20.0f) - 90.0f + lean * kBladeLean[i];
        QueueEffectSprite(position + kBladeOffsets[i], rotation, size, Color(red, green, blue, 255), 2, 50);
    }
}
