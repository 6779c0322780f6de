// One frame of a level: the wind, the camera, the visible set, the animation passes, the
// lightmap seen from the sun, and the world in its fixed order of passes, the heads-up
// display last. Frame code: it writes draw fields and its own frame values only.
#include <cstring>

#include "core/app/app.h"
#include "core/assets/particles.h"
#include "core/assets/textured_quad.h"
#include "core/render/device.h"
#include "core/render/frustum.h"
#include "core/render/quads.h"
#include "core/resources/texture_cache.h"
#include "core/sound/sound.h"
#include "world/creatures/creature.h"
#include "world/creatures/hero.h"
#include "world/effects/bombs.h"
#include "world/effects/explosions.h"
#include "world/effects/lightning.h"
#include "world/effects/projectiles.h"
#include "world/gameplay/camera.h"
#include "world/gameplay/gameplay.h"
#include "world/level/level_grid.h"
#include "world/level/level_loader.h"
#include "world/objects/ground.h"
#include "world/objects/level_object.h"
#include "world/objects/water.h"

namespace {

constexpr float kLightmapSide = 145.0f;

// A render target that a failed device reset left without its texture counts as missing.
bool LightmapUsable() { return lightmapTexture && lightmapTexture->texture; }

void SetLightsForScene() {
    EnableDeviceLight(0);
    if (explosionLightOn)
        EnableDeviceLight(1);
    else
        DisableDeviceLight(1);
}

void UpdateWind() {
    renderClock += frameTimeMs;
    float t = renderClock;
    Vector3 w(SinF(t / 200.0f) + 3.0f, 0.18f * CosF(t / 270.0f), 0.13f * CosF(t / 170.0f));
    w.Normalize();
    windVector = w * (SinF(t / 400.0f) + 2.5f + CosF(t / 643.0f));
}

void AnimateScene() {
    hero.Update();
    UpdateAllMonsters();
    AnimateWater();
    AnimateBombs();
    UpdateEffects();
    BuildBeamBolts();
    for (int i = 0; i < visibleObjectCount; ++i) visibleObjects[i]->Update();
}

// Without the lightmap's texture only the quad is left out: the states around it stay, so
// everything drawn after it looks the same either way.
void DrawLightmapOnGround() {
    SetRenderState(D3DRS_LIGHTING, TRUE);
    DisableDeviceLight(0);
    if (explosionLightOn) DisableDeviceLight(1);
    SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    SetRenderState(D3DRS_ZENABLE, FALSE);
    SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR);
    Material shade;
    shade.diffuse = ColorValue(0.3f, 0.3f, 0.3f, 1.0f);
    shade.ambient = ColorValue(0.5f, 0.5f, 0.5f, 1.0f);
    SetDeviceMaterial(&shade);
    lightmapQuad.world.SetIdentity();
    lightmapQuad.world.Translate(shadowCenter);
    lightmapQuad.world.RotateZ(sunYaw);
    if (LightmapUsable()) lightmapQuad.Draw();
    SetLightsForScene();
    SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    SetDeviceMaterial(&defaultMaterial);
}

// Marks the cells from (x, y) to the object's far corner, clipped to the array.
void MarkVisited(int x, int y, int toX, int toY) {
    if (toX >= kLevelGridSize) toX = kLevelGridSize - 1;
    if (toY >= kLevelGridSize) toY = kLevelGridSize - 1;
    for (int cx = x; cx <= toX; ++cx)
        for (int cy = y; cy <= toY; ++cy) visitedCells[cx][cy] = 1;
}

LevelObject* ObjectAt(int index) {
    if (index < 0 || index >= levelObjectCount) return nullptr;
    return levelObjects[index];
}

}  // namespace

void GameplayState::CollectVisibleObjects() {
    visibleObjectCount = 0;
    waterVisibleCount = 0;
    int tx = int((cameraTarget.x + levelHalfExtent) / kCellSize);
    int ty = int((cameraTarget.y + levelHalfExtent) / kCellSize);
    int size = levelSize < kLevelGridSize ? levelSize : kLevelGridSize;
    int x0 = tx - 15 > 0 ? tx - 15 : 0;
    int x1 = tx + 15 < size - 1 ? tx + 15 : size - 1;
    int y0 = ty - 14 > 0 ? ty - 14 : 0;
    int y1 = ty + 11 < size - 1 ? ty + 11 : size - 1;

    // The marks live in a frame array of the whole grid, cleared whole: an object reaching
    // past the window marks cells the window does not cover, which must not survive into
    // the next frame, and the tick's grid is never written by a frame.
    std::memset(visitedCells, 0, sizeof visitedCells);
    for (int x = x0; x < x1; ++x) {
        for (int y = y0; y < y1; ++y) {
            const LevelCell& cell = levelGrid[x][y];
            if (!(cell.flags & CellHasObject) || visitedCells[x][y]) continue;
            LevelObject* o = ObjectAt(cell.objectIndex);
            if (!o) continue;
            MarkVisited(x, y, o->cellX + o->width - 1, o->cellY + o->height - 1);
            if (o->kind == 'w') {
                // A water kind made without the water class (no maker) is not drawn as water.
                auto* tile = dynamic_cast<WaterTile*>(o);
                if (tile && waterVisibleCount < kMaxWaterVisibleTiles &&
                    viewFrustum.ContainsSphere(o->position.x, o->position.y, o->position.z, 5.0f))
                    waterVisibleTiles[waterVisibleCount++] = tile;
            } else if (visibleObjectCount < kMaxVisibleObjects) {
                visibleObjects[visibleObjectCount++] = o;
            }
        }
    }
    std::memset(visitedCells, 0, sizeof visitedCells);
    for (int x = x0; x < x1; ++x) {
        for (int y = y0; y < y1; ++y) {
            const LevelCell& cell = levelGrid[x][y];
            if (!(cell.flags & CellHasMovable) || visitedCells[x][y]) continue;
            LevelObject* o = ObjectAt(cell.movableIndex);
            if (!o) continue;
            MarkVisited(x, y, x + o->width - 1, y + o->height - 1);
            if (visibleObjectCount < kMaxVisibleObjects) visibleObjects[visibleObjectCount++] = o;
        }
    }
    std::memset(visitedCells, 0, sizeof visitedCells);
}

void GameplayState::DrawVisibleObjects() {
    for (int i = 0; i < visibleObjectCount; ++i) visibleObjects[i]->Render();
}

void GameplayState::RenderShadowMap() {
    Vector3 sun = sunDirection;
    sun.Normalize();
    Vector3 s(sun.x * 1000.0f, sun.y * 1000.0f, -sun.z * 1000.0f);
    if (s.x == 0.0f) s.x = 0.000001f;
    float yaw = AtanF(s.y / s.x);
    if (s.x < 0.0f) yaw += kPi;
    Vector3 side(CosF(yaw + kPi / 2.0f), SinF(yaw + kPi / 2.0f), 0.0f);
    sunYaw = yaw * kRadToDeg;
    Vector3 up = s.Cross(side);
    up.Normalize();

    cameraFocusPoint = GroundPointOfView(viewMatrix);
    if ((cameraFocusPoint - shadowCenter).Length() > 10.0f) shadowCenter = cameraFocusPoint;

    lightmapQuad.size = Vector2(kLightmapSide, kLightmapSide);
    lightmapQuad.BuildVertices();
    // Without its texture the pass would draw the casters into the back buffer.
    if (!LightmapUsable()) return;

    Matrix lightView;
    lightView.LookAt(shadowCenter + s, shadowCenter, up);
    SetViewTransform(&lightView);
    SetOrthoProjection(kLightmapSide, kLightmapSide * s.z / s.Length(), 1.0f, 5000.0f);

    shadowPassActive = 1;
    SetRenderState(D3DRS_ALPHAREF, 1);
    SetRenderState(D3DRS_LIGHTING, TRUE);
    SetRenderTargetTexture(lightmapTexture);
    ClearTarget(Color(0, 0, 0, 0));
    SetDeviceMaterial(&whiteMaterial);
    DisableDeviceLight(0);
    if (explosionLightOn) DisableDeviceLight(1);

    hero.Render();
    DrawAllMonsters();
    RenderBombs();

    SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    SetRenderState(D3DRS_LIGHTING, FALSE);
    DrawVisibleObjects();

    SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    SetRenderState(D3DRS_LIGHTING, TRUE);
    SetLightsForScene();
    SetRenderState(D3DRS_ALPHAREF, 128);
    SetRenderState(D3DRS_ZENABLE, TRUE);
    SetProjectionTransform(&projectionMatrix);
    SetRenderTargetTexture(nullptr);
    SetDeviceMaterial(&defaultMaterial);
    shadowPassActive = 0;
}

void GameplayState::Render() {
    UpdateWind();
    UpdateCamera();
    SetProjectionTransform(&projectionMatrix);
    SetViewTransform(&viewMatrix);
    viewFrustum.Update();
    CollectVisibleObjects();

    bool titleFirstFrame = levelIntroActive && introTime == 0.0f;
    if (!gamePaused || titleFirstFrame) AnimateScene();

    SetRenderState(D3DRS_ZENABLE, FALSE);
    RenderShadowMap();
    SetRenderState(D3DRS_LIGHTING, FALSE);
    SetRenderState(D3DRS_ZENABLE, FALSE);

    SetDeviceLight(0, &sunLight);
    SetLightsForScene();
    SetDeviceMaterial(&defaultMaterial);
    viewMatrix.Translate(cameraShake);
    SetViewTransform(&viewMatrix);
    viewFrustum.Update();

    DrawWater();
    ClearDepth(1.0f);
    DrawWaterDepthPass();

    SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    ground.Render(levelSize);
    SetRenderState(D3DRS_ZWRITEENABLE, TRUE);

    DrawLightmapOnGround();
    if (showGrid) DrawGrid();

    SetRenderState(D3DRS_ZENABLE, TRUE);
    DrawVisibleObjects();
    FlushMeshInstances();
    DrawExplosions();
    RenderBombs();
    DrawAllMonsters();
    DrawProjectiles();
    DrawLifeBars();

    SetRenderState(D3DRS_ZENABLE, TRUE);
    SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    hero.Render();
    DrawEffectSprites();
    DrawLightningBolts();

    DrawHud();
    UpdateSound();
}
