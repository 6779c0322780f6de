#include "world/objects/level_object.h"

LevelObject* activeObjects[kMaxActiveObjects] = {};
int activeObjectCount = 0;
float sunYaw = 0.0f;
unsigned char shadowBakeActive = 0;

LevelObject::~LevelObject() {
    if (partMatrices == nullptr) return;
    for (int i = 0; i < cgo_format::kMaxMeshTransforms; ++i)
        if (meshTransforms[i] >= partMatrices && meshTransforms[i] < partMatrices + cgo_format::kMaxMeshTransforms)
            meshTransforms[i] = nullptr;
    delete[] partMatrices;
}

void LevelObject::Update() {}
void LevelObject::UpdateActive() {}
void LevelObject::DrawShadow() {}
void LevelObject::Render() { CgoObject::Render(); }
void LevelObject::Reset() {}
void LevelObject::BuildShadow() {}
void LevelObject::Destroy() {}
void LevelObject::Activate() {}
void LevelObject::Hit(int amount) {}
void LevelObject::StartPush(const Vector3& offset) {}
void LevelObject::AdvancePush() {}
void LevelObject::FinishPush() {}
void LevelObject::RemoveFromGrid() {}
void LevelObject::RefreshCell() {}
int LevelObject::LevelIndex() const { return -1; }

void AddActiveObject(LevelObject* obj) {}
void RemoveActiveObject(LevelObject* obj) {}
void UpdateActiveObjects() {}
void BakeLevelShadows() {}
int ShadowTextureSide(int target) { return 2; }
