// Baked object shadows: each object renders itself once per level, untextured and unlit,
// from the sun into a small scratch target; the silhouette is scaled into a texture of its
// own (shared by every object of the same model and quarter turns), inverted to light on
// black and drawn as a flat decal beside the object.
#include <cstdio>
#include <cstring>

#include "core/app/app.h"
#include "core/assets/particles.h"
#include "core/assets/static_mesh.h"
#include "core/render/device.h"
#include "core/render/frustum.h"
#include "core/render/quads.h"
#include "core/resources/texture_cache.h"
#include "platform/d3dx/d3dx8.h"
#include "world/level/level_loader.h"
#include "world/objects/level_object.h"

float sunYaw = 0.0f;
unsigned char shadowBakeActive = 0;

namespace {

constexpr int kScratchSize = 128;
constexpr int kMaxShadowSide = 512;
constexpr float kMaxShadowTarget = 1024.0f;

// The scratch pair of the bake under way; null outside BakeLevelShadows or when either
// could not be made (nothing is baked then).
TextureEntry* singleShadow = nullptr;
TextureEntry* managedShadow = nullptr;

// level 0 of src into level 0 of dst with the device's whole-surface copy (same size and
// format) or, when scaled, with the filtered surface load.
bool CopyLevel0(TextureEntry* src, TextureEntry* dst, bool scaled) {
    if (!d3dDevice || !src || !src->texture || !dst || !dst->texture) return false;
    IDirect3DSurface8* from = nullptr;
    IDirect3DSurface8* to = nullptr;
    bool ok = SUCCEEDED(src->texture->GetSurfaceLevel(0, &from)) && from &&
              SUCCEEDED(dst->texture->GetSurfaceLevel(0, &to)) && to;
    if (ok) {
        ok = scaled ? SUCCEEDED(D3DXLoadSurfaceFromSurface(to, nullptr, nullptr, from, nullptr, nullptr,
                                                           D3DX_FILTER_LINEAR, 0))
                    : SUCCEEDED(d3dDevice->CopyRects(from, nullptr, 0, to, nullptr));
    }
    if (to) to->Release();
    if (from) from->Release();
    return ok;
}

// Every pixel of level 0 becomes the grey of its inverted blue (32 bits) or red (16 bits):
// the black silhouette on white turns light on black.
void InvertToGrey(TextureEntry* entry) {
    IDirect3DTexture8* texture = entry->texture;
    D3DSURFACE_DESC desc;
    std::memset(&desc, 0, sizeof desc);
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->GetLevelDesc(0, &desc)) || FAILED(texture->LockRect(0, &locked, nullptr, 0))) return;
    if (locked.pBits == nullptr) {
        texture->UnlockRect(0);
        return;
    }
    unsigned char* row = static_cast<unsigned char*>(locked.pBits);
    for (UINT y = 0; y < desc.Height; ++y, row += locked.Pitch) {
        if (desc.Format == D3DFMT_R5G6B5) {
            uint16_t* p = reinterpret_cast<uint16_t*>(row);
            for (UINT x = 0; x < desc.Width; ++x) {
                const uint16_t v = static_cast<uint16_t>(31 - (p[x] >> 11));
                p[x] = static_cast<uint16_t>(v << 11 | v << 6 | v);
            }
        } else {
            unsigned char* p = row;
            for (UINT x = 0; x < desc.Width; ++x, p += 4) {
                const unsigned char v = static_cast<unsigned char>(255 - p[0]);
                p[0] = p[1] = p[2] = v;
            }
        }
    }
    texture->UnlockRect(0);
}

}  // namespace

int ShadowTextureSide(int target) {
    int side = 2;
    for (int candidate = 4; candidate <= kMaxShadowSide; candidate *= 2) {
        const int nearer = target - side < 0 ? side - target : target - side;
        const int further = target - candidate < 0 ? candidate - target : target - candidate;
        if (further < nearer) side = candidate;
    }
    return side;
}

void BakeLevelShadows() {
    SetProjectionTransform(&projectionMatrix);

    sunDirection.Normalize();
    Vector3 eye = sunDirection * 500.0f;
    eye.z = -eye.z;
    if (eye.x == 0.0f) eye.x = 0.000001f;
    float yaw = AtanF(eye.y / eye.x);
    if (eye.x < 0.0f) yaw += kPi;
    const Vector3 side(CosF(yaw + kPi / 2.0f), SinF(yaw + kPi / 2.0f), 0.0f);
    sunYaw = yaw * 57.295776f;

    Vector3 up = eye.Cross(side);
    up.Normalize();
    Matrix view;
    view.LookAt(eye, Vector3(), up);
    SetViewTransform(&view);
    viewFrustum.Update();

    Material material;
    material.diffuse = ColorValue(1.0f, 1.0f, 1.0f, 1.0f);
    material.ambient = ColorValue(0.0f, 0.0f, 0.0f, 0.0f);
    SetDeviceMaterial(&material);
    DisableDeviceLight(0);
    DisableDeviceLight(1);
    shadowPassActive = 1;
    SetRenderState(D3DRS_ALPHAREF, 1);
    SetRenderState(D3DRS_LIGHTING, TRUE);
    SetRenderState(D3DRS_ZENABLE, FALSE);

    const int format = currentDisplayMode.renderTargetFormat;
    singleShadow = textureCache.Create("single_shadow", kScratchSize, kScratchSize, format, true);
    managedShadow = textureCache.Create("managed_shadow", kScratchSize, kScratchSize, format, false);
    if (singleShadow == nullptr || managedShadow == nullptr) singleShadow = managedShadow = nullptr;
    if (singleShadow != nullptr) SetRenderTargetTexture(singleShadow);

    for (int i = 0; i < levelObjectCount; ++i) {
        LevelObject* obj = levelObjects[i];
        if (obj == nullptr) continue;
        obj->BuildShadow();
        obj->Reset();
    }

    EnableDeviceLight(0);
    SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    SetRenderState(D3DRS_ALPHAREF, 128);
    SetRenderState(D3DRS_ZENABLE, TRUE);
    SetProjectionTransform(&projectionMatrix);
    SetRenderTargetTexture(nullptr);
    shadowPassActive = 0;
    if (TextureEntry* single = textureCache.Find("single_shadow")) textureCache.Remove(single);
    textureCache.RemoveByName("managed_shadow");
    singleShadow = managedShadow = nullptr;
}

void LevelObject::BuildShadow() {
    shadowBakeActive = 1;
    shadowOffset = 0.0f;
    const Vector3 s = sunDirection;
    const float slope = AbsF(SqrtF(s.x * s.x + s.y * s.y) / s.z);

    float extent = -1.0f;
    for (int i = 0; i < meshCount; ++i) {
        const StaticMesh* mesh = meshes[i];
        if (mesh == nullptr) continue;
        const Vector3 p = -mesh->local.GetEyePosition() + mesh->sphere.centre;
        const float r = mesh->sphere.radius;
        const float reach[3] = {AbsF(p.x) + r, AbsF(p.y) + r, AbsF(p.z) + r};
        for (float v : reach)
            if (v > extent) extent = v;
    }
    const float size = (1.0f + slope) * extent;
    shadowOffset = size / 2.0f - extent;
    // A sun nearly overhead along the horizon would ask for a huge target: the side is
    // capped at 512 anyway, so the target is held at 1024 before it becomes an integer.
    float wanted = 2.0f * size;
    if (!(wanted < kMaxShadowTarget)) wanted = kMaxShadowTarget;
    const int target = static_cast<int>(wanted);

    char textureName[160];
    if (kind == '|')
        std::snprintf(textureName, sizeof textureName, "zabor_shadow%i", quarterTurns);
    else
        std::snprintf(textureName, sizeof textureName, "%s_shadow%i", name, quarterTurns);

    // A lock draws its real parts into the shadow map; a model without meshes casts none.
    if (kind == 'z' || extent < 0.0f) {
        shadowBakeActive = 0;
        return;
    }

    shadowTexture = textureCache.Find(textureName);
    if (shadowTexture == nullptr) {
        if (singleShadow == nullptr) {
            shadowBakeActive = 0;
            return;
        }
        Vector3 light = s;
        light.Normalize();
        light *= 1000.0f;
        light.z = -light.z;
        if (light.x == 0.0f) light.x = 0.000001f;
        SetOrthoProjection(size, size * light.z / light.Length(), 1.0f, 5000.0f);

        const int sideLength = ShadowTextureSide(target);
        shadowTexture = textureCache.Create(textureName, sideLength, sideLength,
                                            currentDisplayMode.renderTargetFormat, false);
        if (shadowTexture == nullptr) {
            shadowBakeActive = 0;
            return;
        }
        AddLevelTexture(shadowTexture);

        Vector3 h(s.x, s.y, 0.0f);
        h.Normalize();
        world.SetIdentity();
        world.Translate(h * -shadowOffset);
        world.SetRotationZ(angle);

        ClearTarget(Color(255, 255, 255, 255));
        Render();
        FlushMeshInstances();
        DrawEffectSprites();

        if (CopyLevel0(singleShadow, managedShadow, false) && CopyLevel0(managedShadow, shadowTexture, true))
            InvertToGrey(shadowTexture);
    }

    shadowDecal.SetEx(nullptr, 0.94f * size, 0.94f * size, 1.0f, 1.0f);
    shadowDecal.uvOrigin = Vector2(0.03f, 0.03f);
    shadowDecal.uvSize = Vector2(0.94f, 0.94f);
    shadowDecal.BuildVertices();
    shadowDecal.texture = shadowTexture;
    shadowDecal.world.SetIdentity();
    shadowDecal.world.Translate(position);
    shadowDecal.world.SetRotationZ(sunYaw);
    shadowDecal.world.Translate(shadowOffset, 0.0f, 0.0f);
    shadowBakeActive = 0;
}

void LevelObject::DrawShadow() {
    // Without a texture the quad would draw with whatever was bound last.
    if (shadowTexture == nullptr) return;
    shadowDecal.Draw();
}
