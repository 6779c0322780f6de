/*
 * Builds, animates and draws the map's water. InitWater loads the textures and meshes and makes
 * one vertex and one index buffer that the tiles share. AnimateWater then advances the clock and
 * rewrites the vertices, and DrawWater shows the result, so a frame animates first and draws
 * after. Reset settles a tile's own state and needs the level grid and object list in place,
 * because open water looks at its neighbours. The draw passes walk the first waterVisibleCount
 * entries of waterVisibleTiles.
 */
#include "world/objects/water.h"

#include <cstdio>

#include "core/app/app.h"
#include "core/assets/static_mesh.h"
#include "core/render/device.h"
#include "core/render/quads.h"
#include "core/resources/texture_cache.h"
#include "platform/d3d8/d3d8.h"
#include "world/level/level_grid.h"
#include "world/level/level_loader.h"

TextureEntry* waterTexture = nullptr;
TextureEntry* waterFrames[kWaterFrameCount] = {};
TextureEntry* waterFrame = nullptr;
float waterClock = 0.0f;
StaticMesh* lilyFlowerMesh = nullptr;
StaticMesh* lilyLeafMesh = nullptr;
TextureEntry* lilyTexture = nullptr;
IDirect3DVertexBuffer8* waterVertexBuffer = nullptr;
IDirect3DIndexBuffer8* waterIndexBuffer = nullptr;
WaterTile* waterVisibleTiles[kMaxWaterVisibleTiles] = {};
int waterVisibleCount = 0;

namespace {

constexpr int kShoreAlpha = 65;
constexpr int kOpenAlpha = 120;
constexpr int kSurfaceAlpha = 90;

// The water tile of an in-level cell, or null: a neighbour outside the level, a cell
// without an object or an object that is not water counts as no water.
const WaterTile* WaterAt(int x, int y) {
    // The smaller of the two sizes keeps the indices inside both the level and the grid array.
    const int size = levelSize < kLevelGridSize ? levelSize : kLevelGridSize;
    if (x < 0 || y < 0 || x >= size || y >= size) return nullptr;
    const LevelCell& cell = levelGrid[x][y];
    if ((cell.flags & CellHasObject) == 0) return nullptr;
    if (cell.objectIndex < 0 || cell.objectIndex >= levelObjectCount) return nullptr;
    // The cast gives null for an object of another type, so callers need only one test.
    return dynamic_cast<const WaterTile*>(levelObjects[cell.objectIndex]);
}

// The loop order puts vertex (g, i, j) at 16g + 4i + j, for example (2, 1, 3) at 39. The index
// list and the base vertex in Render rely on this layout.
void WriteSurfaceVertices(float c) {
    if (waterVertexBuffer == nullptr) return;
    BYTE* bytes = nullptr;
    if (FAILED(waterVertexBuffer->Lock(0, 0, &bytes, 0)) || bytes == nullptr) return;
    ColorTexVertex* v = reinterpret_cast<ColorTexVertex*>(bytes);
    for (int g = 0; g < 4; ++g)
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) *v++ = WaterSurfaceVertex(g, i, j, c);
    waterVertexBuffer->Unlock();
}

}  // namespace

LevelObject* MakeWaterTile(const LevelPlacement& placement) {
    WaterTile* tile = new WaterTile();
    tile->shape = placement.waterShape;
    tile->lily = placement.waterLily;
    return tile;
}

ColorTexVertex WaterSurfaceVertex(int g, int i, int j, float c) {
    const float third = 2.0f * kPi / 3.0f;
    ColorTexVertex v;
    // Each step in i or j shifts the phase by a third of a turn, so row or column 3 is a full turn
    // past 0. Tiles therefore meet at equal heights along their shared edges.
    v.position = Vector3(float(j) * 5.0f / 3.0f, float(i) * 5.0f / 3.0f,
                         0.4f * CosF(0.005f * c + float(i) * third) * SinF(0.005f * c + float(j) * third));
    // A quadrant spans half the texture each way: column 3 of quadrant 0 and column 0 of quadrant
    // 1 both start from u = 0.5. The clock term carries uvs past 1, so the texture has to repeat.
    v.uv = Vector2((float(j) / 3.0f + float(g % 2)) * 0.5f + 0.0002f * c,
                   (float(i) / 3.0f + float(g / 2)) * 0.5f + 0.0001f * c);
    v.diffuse = Color(255, 255, 255, kSurfaceAlpha);
    return v;
}

// Clock 200 gives frame 3, and 1430 wraps to 0. The clock must not be negative, or the index would
// be too.
int WaterFrameIndex(float c) { return int(c / float(kWaterFrameMs)) % kWaterFrameCount; }

// ---- the tile ----

void WaterTile::Reset() {
    LevelObject::Reset();
    // Cell parity picks the quadrant, so a block of 2 x 2 cells shows the texture once; cell (3,
    // 2) gets 1 and cell (5, 7) gets 3.
    uvQuadrant = (cellX & 1) + (cellY & 1) * 2;
    const int alpha = shape == 0 ? kOpenAlpha : kShoreAlpha;
    for (Color& c : cornerColours) c = Color(255, 255, 255, alpha);
    const int q = quarterTurns & 3;
    if (shape >= 1 && shape <= 3) {
        // The corners towards the water keep their alpha; the others become clear.
        bool kept[4] = {};
        // Corners count round the tile, so a quarter turn adds one to the index, modulo 4. With q
        // = 3, shape 1 keeps corner 3 and shape 2 keeps corners 3 and 0; with q = 1, shape 3
        // clears only corner 3.
        if (shape == 1) kept[q] = true;
        if (shape == 2) kept[q] = kept[(q + 1) & 3] = true;
        if (shape == 3)
            for (int k = 0; k < 4; ++k) kept[k] = k != ((q + 2) & 3);
        for (int k = 0; k < 4; ++k)
            if (!kept[k]) cornerColours[k] = Color(255, 255, 255, 0);
        return;
    }
    if (shape != 0) return;
    // Open water meets a shore tile at the corners they share.
    struct Neighbour {
        int dx, dy;
        int corners[2];  // -1: none
    };
    // A side neighbour shares two corners and a diagonal one shares a single corner: the cell at
    // +x touches corners 1 and 2, the cell at (+1, +1) only corner 2.
    static const Neighbour neighbours[8] = {
        {1, 0, {1, 2}},   {-1, 0, {0, 3}},  {0, 1, {2, 3}},   {0, -1, {0, 1}},
        {1, 1, {2, -1}},  {1, -1, {1, -1}}, {-1, -1, {0, -1}}, {-1, 1, {3, -1}},
    };
    for (const Neighbour& n : neighbours) {
        const WaterTile* other = WaterAt(cellX + n.dx, cellY + n.dy);
        // Only the neighbour's shape is read, which MakeWaterTile has already set, so the order in
        // which tiles are reset doesn't matter.
        if (other == nullptr || other->shape == 0) continue;
        for (int k : n.corners)
            if (k >= 0) cornerColours[k] = Color(255, 255, 255, kShoreAlpha);
    }
}

void WaterTile::BuildShadow() {
    shadowTexture = nullptr;
    shadowOffset = 0.0f;
    shadowDecal.SetEx(nullptr, kCellSize, kCellSize, 1.0f, 1.0f);
    shadowDecal.texture = nullptr;
    shadowDecal.world.SetIdentity();
    shadowDecal.world.Translate(position);
}

void WaterTile::DrawBed() {
    if (meshCount <= 0 || meshes == nullptr || meshes[0] == nullptr) return;
    SetWorldTransform(&world);
    BindTexture(textures != nullptr ? textures[0] : nullptr);
    DrawMesh(meshes[0]);
}

void WaterTile::DrawAnimatedLayer() {
    // These corners are in world space, half a cell out from the centre, so DrawWater sets an
    // identity transform before the call.
    const Vector3 o = position - Vector3(2.5f, 2.5f, 2.35f);
    const float su = 0.5f * float(cellX & 1), sv = 0.5f * float(cellY & 1);
    DrawColoredQuadUv(o, o + Vector3(5, 0, 0), o + Vector3(5, 5, 0), o + Vector3(0, 5, 0), Vector2(su, sv),
                      Vector2(su + 0.5f, sv), Vector2(su + 0.5f, sv + 0.5f), Vector2(su, sv + 0.5f),
                      cornerColours[0], cornerColours[1], cornerColours[2], cornerColours[3]);
}

void WaterTile::Render() {
    // DrawWater must have bound the vertex buffer, vertex format and texture already; only the
    // transform and indices are set here.
    if (shadowPassActive || d3dDevice == nullptr || waterIndexBuffer == nullptr) return;
    Matrix m;
    m.Translate(position + Vector3(-2.5f, -2.5f, -2.3f));
    SetWorldTransform(&m);
    // The base vertex is added to each index: in quadrant 2 it is 32, so index 5 reads vertex 37.
    d3dDevice->SetIndices(waterIndexBuffer, UINT(uvQuadrant * kWaterGridVertices));
    d3dDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, kWaterGridVertices, 0, kWaterTriangleCount);
    triangleCount += kWaterTriangleCount;
}

// ---- shared data ----

void InitWater() {
    ReleaseWater();
    waterTexture = textureCache.Load("water.jpg");
    lilyFlowerMesh = staticMeshCache.GetOrLoad("kuvshinka_cvetok.msh");
    lilyLeafMesh = staticMeshCache.GetOrLoad("kuvshinka_list.msh");
    lilyTexture = textureCache.Load("kuvshinka.tga");
    for (int i = 0; i < kWaterFrameCount; ++i) {
        char name[32];
        // Names count from 1 and are padded to two digits: i = 8 gives "water09.jpg", i = 9 gives
        // "water10.jpg".
        std::snprintf(name, sizeof name, i + 1 < 10 ? "water0%i.jpg" : "water%i.jpg", i + 1);
        waterFrames[i] = textureCache.Load(name);
    }
    waterFrame = waterFrames[0];
    waterClock = 0.0f;
    if (d3dDevice == nullptr) return;

    // A failed creation leaves the pointer null, which the drawing and locking code tests for.
    if (FAILED(d3dDevice->CreateVertexBuffer(kWaterVertexCount * sizeof(ColorTexVertex), D3DUSAGE_WRITEONLY,
                                             ColorTexVertex::kFormat, D3DPOOL_MANAGED, &waterVertexBuffer)))
        waterVertexBuffer = nullptr;
    if (FAILED(d3dDevice->CreateIndexBuffer(kWaterIndexCount * sizeof(uint16_t), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                            D3DPOOL_MANAGED, &waterIndexBuffer)))
        waterIndexBuffer = nullptr;
    BYTE* bytes = nullptr;
    if (waterIndexBuffer != nullptr && SUCCEEDED(waterIndexBuffer->Lock(0, 0, &bytes, 0)) && bytes != nullptr) {
        uint16_t* index = reinterpret_cast<uint16_t*>(bytes);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                // Lower-left vertex of one of the 3 x 3 squares. For r = 1, c = 2 it is 6, giving
                // triangles 6, 7, 10 and 7, 11, 10. Indices stay within 0 to 15, so one list
                // serves all four quadrants.
                const uint16_t i = uint16_t(c + 4 * r);
                const uint16_t tri[6] = {i, uint16_t(i + 1), uint16_t(i + 4), uint16_t(i + 1), uint16_t(i + 5),
                                         uint16_t(i + 4)};
                for (uint16_t t : tri) *index++ = t;
            }
        waterIndexBuffer->Unlock();
    }
    // Every vertex white at alpha 90; the positions and uvs are those of clock 0 until the
    // first AnimateWater.
    WriteSurfaceVertices(0.0f);
}

void ReleaseWater() {
    // The device keeps the buffers last bound alive; let go of them first.
    if (d3dDevice != nullptr && (waterVertexBuffer != nullptr || waterIndexBuffer != nullptr)) {
        d3dDevice->SetStreamSource(0, nullptr, 0);
        d3dDevice->SetIndices(nullptr, 0);
    }
    if (waterVertexBuffer != nullptr) waterVertexBuffer->Release();
    if (waterIndexBuffer != nullptr) waterIndexBuffer->Release();
    // Null pointers make a second call harmless, and the zero count leaves the draw passes nothing
    // to walk until the list is filled again.
    waterVertexBuffer = nullptr;
    waterIndexBuffer = nullptr;
    waterVisibleCount = 0;
}

void AnimateWater() {
    waterClock += frameTimeMs;
    const float c = waterClock;
    waterFrame = waterFrames[WaterFrameIndex(c)];
    WriteSurfaceVertices(c);
}

void DrawWater() {
    SetRenderState(D3DRS_LIGHTING, TRUE);
    SetRenderState(D3DRS_ZENABLE, TRUE);
    // Layers are drawn across all tiles in turn, not tile by tile, so every bed is down before
    // anything is blended over it.
    for (int t = 0; t < waterVisibleCount; ++t) waterVisibleTiles[t]->DrawBed();

    SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    SetRenderState(D3DRS_LIGHTING, FALSE);
    // The surface waves 0.4 either way around 2.3 below the tile's position, so its troughs dip
    // under the animated quad at 2.35. With depth writes off, that quad can't cut them away.
    SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    BindTexture(waterFrame);
    Matrix identity;
    SetWorldTransform(&identity);
    for (int t = 0; t < waterVisibleCount; ++t) waterVisibleTiles[t]->DrawAnimatedLayer();

    if (d3dDevice != nullptr && waterVertexBuffer != nullptr) {
        BindTexture(waterTexture);
        d3dDevice->SetStreamSource(0, waterVertexBuffer, sizeof(ColorTexVertex));
        d3dDevice->SetVertexShader(ColorTexVertex::kFormat);
        for (int t = 0; t < waterVisibleCount; ++t) waterVisibleTiles[t]->Render();
    }

    SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    BindTexture(lilyTexture);
    SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    for (int t = 0; t < waterVisibleCount; ++t) {
        const WaterTile* tile = waterVisibleTiles[t];
        if (tile->lily <= 0) continue;
        // Any lily value above 1 takes the leaf mesh.
        StaticMesh* mesh = tile->lily == 1 ? lilyFlowerMesh : lilyLeafMesh;
        if (mesh == nullptr) continue;
        const float p = float(tile->phase);
        // Works on a copy, so the offsets and sway don't build up in the tile's own matrix from
        // frame to frame.
        Matrix m = tile->world;
        switch (tile->shape) {
        case 1: m.Translate(-2.9f, -2.9f, -2.5f); break;
        case 2: m.Translate(0.0f, -2.8f, -2.5f); break;
        case 3: m.Translate(-2.6f, -2.6f, -2.5f); break;
        default: m.Translate(0.0f, 0.0f, -2.5f); break;
        }
        // The tilt swings between -5 and 5, about once every 1257 ms; the tile's phase keeps
        // lilies from moving in step.
        m.RotateY(5.0f * SinF(0.005f * waterClock + p));
        m.RotateZ(p);
        SetWorldTransform(&m);
        DrawMesh(mesh);
    }
    SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

void DrawWaterDepthPass() {
    SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // Zero times the source plus one times the destination leaves the colour unchanged, so only
    // depth is written. That relies on the depth writes DrawWater turned back on.
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    for (int t = 0; t < waterVisibleCount; ++t) waterVisibleTiles[t]->shadowDecal.Draw();
    SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}
