#include "world/objects/level_object.h"

#include "core/assets/particles.h"
#include "core/math/random.h"
#include "core/sound/sound.h"
#include "world/effects/explosions.h"
#include "world/effects/lightning.h"
#include "world/level/level_grid.h"
#include "world/level/level_loader.h"

LevelObject* activeObjects[kMaxActiveObjects] = {};
int activeObjectCount = 0;
GeomObject* keyModel = nullptr;

namespace {

bool IsMovableKind(int kind) { return kind == '#' || kind == '%' || kind == 0xC1 || kind == 0xC7; }

// Barrels and the three bomb packs blow up when they break.
bool ExplodesWhenDestroyed(int kind) { return kind == 0xC1 || kind == 0xEF || kind == 0xF0 || kind == 0xF1; }

bool IsListedActive(const LevelObject* obj) {
    for (int i = 0; i < activeObjectCount; ++i)
        if (activeObjects[i] == obj) return true;
    return false;
}

}  // namespace

LevelObject::~LevelObject() {
    if (partMatrices == nullptr) return;
    for (int i = 0; i < cgo_format::kMaxMeshTransforms; ++i)
        if (meshTransforms[i] >= partMatrices && meshTransforms[i] < partMatrices + cgo_format::kMaxMeshTransforms)
            meshTransforms[i] = nullptr;
    delete[] partMatrices;
}

void LevelObject::Reset() {
    world.SetIdentity();
    world.Translate(position);
    world.SetRotationZ(angle);
    pushOffset = Vector3();
    wobblePhase = 0.0f;
    swayTimer = 0.0f;
    burnTimer = 0.0f;
    activeTime = 0.0f;
    phase = RandomInt(10000);
    if (kind == 'z') {
        // The lock animates its parts through matrices of its own; a second Reset reuses
        // them, so nothing the template or another object owns is ever freed with it.
        if (partMatrices == nullptr) partMatrices = new Matrix[cgo_format::kMaxMeshTransforms];
        const int parts = meshCount < cgo_format::kMaxMeshTransforms ? meshCount : cgo_format::kMaxMeshTransforms;
        for (int i = 0; i < parts; ++i) {
            partMatrices[i].SetIdentity();
            meshTransforms[i] = &partMatrices[i];
        }
    }
    moving = false;
}

void LevelObject::Activate() {
    if (activated) return;
    activated = true;
    AddActiveObject(this);
}

void LevelObject::Hit(int amount) {
    hits = static_cast<uint8_t>(hits + amount);
    if (hits > hitLimit) Destroy();
}

void LevelObject::Destroy() {
    RemoveFromGrid();
    SpawnParticleAtCell(cellX, cellY, 0);
    SpawnEmitterAtCell(cellX, cellY, 2);
    SpawnEmitterAtCell(cellX, cellY, 2);
    SpawnBlastDebris(cellX, cellY);
    if (ExplodesWhenDestroyed(kind)) {
        PlaySoundAt("explode2.ogg", position);
        StartBlast(cellX + 1, cellY + 1, 8);
    }
}

// ---- pushing ----

void LevelObject::RefreshCell() {
    cellX = static_cast<int>((levelHalfExtent + position.x) / kCellSize) - width / 2;
    cellY = static_cast<int>((levelHalfExtent + position.y) / kCellSize) - height / 2;
}

void LevelObject::StartPush(const Vector3& offset) {
    moving = true;
    pushOffset = offset;
}

void LevelObject::AdvancePush() {
    position += pushOffset;
    RefreshCell();
}

void LevelObject::FinishPush() {
    AdvancePush();
    pushOffset = Vector3();
    moving = false;
    PlaceAtRest();
}

void LevelObject::PlaceAtRest() {
    world.SetIdentity();
    world.Translate(position);
    world.SetRotationZ(angle);
    shadowDecal.world.SetIdentity();
    shadowDecal.world.Translate(position);
    shadowDecal.world.SetRotationZ(sunYaw);
    shadowDecal.world.Translate(shadowOffset, 0.0f, 0.0f);
}

int LevelObject::LevelIndex() const {
    for (int i = 0; i < levelObjectCount; ++i)
        if (levelObjects[i] == this) return i;
    return -1;
}

void LevelObject::RemoveFromGrid() {
    const int index = LevelIndex();
    // A pushed object's cell lags or leads its marks by up to one cell, so the footprint is
    // searched one cell wider on every side; only cells that still name this object lose
    // its bits.
    if (index >= 0) {
        const bool movable = (cellFlags & CellHasMovable) != 0 || IsMovableKind(kind);
        const uint16_t flag = movable ? CellHasMovable : CellHasObject;
        for (int x = cellX - 1; x <= cellX + width; ++x) {
            if (x < 0 || x >= kLevelGridSize) continue;
            for (int y = cellY - 1; y <= cellY + height; ++y) {
                if (y < 0 || y >= kLevelGridSize) continue;
                LevelCell& cell = levelGrid[x][y];
                if ((cell.flags & flag) == 0) continue;
                if ((movable ? cell.movableIndex : cell.objectIndex) != index) continue;
                cell.flags = static_cast<uint16_t>(cell.flags & ~(cellFlags | flag));
            }
        }
    }
    if (moving) {
        pushOffset = Vector3();
        moving = false;
        PlaceAtRest();
    }
}

// ---- the active list ----

void AddActiveObject(LevelObject* obj) {
    if (activeObjectCount >= kMaxActiveObjects) return;
    activeObjects[activeObjectCount++] = obj;
}

void RemoveActiveObject(LevelObject* obj) {
    for (int i = 0; i < activeObjectCount; ++i) {
        if (activeObjects[i] != obj) continue;
        for (int j = i + 1; j < activeObjectCount; ++j) activeObjects[j - 1] = activeObjects[j];
        activeObjects[--activeObjectCount] = nullptr;
        return;
    }
}

void UpdateActiveObjects() {
    ClearBeamRequests();
    // The pass walks a copy taken before it starts, so an object that leaves the list (a
    // lock that has opened) never shifts the next one past its turn; one taken off by an
    // earlier object's update is not updated any more.
    LevelObject* pass[kMaxActiveObjects];
    const int count = activeObjectCount;
    for (int i = 0; i < count; ++i) pass[i] = activeObjects[i];
    for (int i = 0; i < count; ++i)
        if (IsListedActive(pass[i])) pass[i]->UpdateActive();
}
