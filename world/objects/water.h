// Water: one WaterTile per water cell of the map ("w", "Q", "q"), drawn in layers: the bed
// model that shapes the shore, an animated layer of 22 frames whose corners fade towards the
// shore, a waving surface grid shared by every tile, and swaying water lilies. A flat depth
// quad per tile stands in for the shadow, so the ground drawn after the water leaves it be.
//
// Threads: main thread only. The tick never reads the water's clock, frames or buffers;
// tiles take part in the simulation only through their grid marks (they block walking).
#pragma once

#include <cstdint>

#include "core/math/math.h"
#include "world/objects/level_object.h"

struct TextureEntry;
struct LevelPlacement;
class StaticMesh;
class IDirect3DVertexBuffer8;
class IDirect3DIndexBuffer8;

inline constexpr int kWaterFrameCount = 22;
inline constexpr int kWaterFrameMs = 65;          // one animated frame; the cycle is 1430 ms
inline constexpr int kWaterGridVertices = 16;     // 4 x 4 surface vertices per quadrant
inline constexpr int kWaterVertexCount = 64;      // four quadrants
inline constexpr int kWaterTriangleCount = 18;
inline constexpr int kWaterIndexCount = 54;
// The tiles one frame can see: the visible window is at most 30 x 25 cells, and the menu
// scene lists at most 511 objects.
inline constexpr int kMaxWaterVisibleTiles = 1024;

class WaterTile : public LevelObject {
public:
    // Water has no frame animation of its own: the shared surface moves for every tile.
    void Update() override {}
    // Outside the shadow pass: the tile's quarter of the shared surface grid, at base vertex
    // uvQuadrant x 16; adds 18 to the frame's triangle count.
    void Render() override;
    // LevelObject's reset, the tile's quadrant and the corner opacities of its shape; a tile of
    // open water fades the corners it shares with a shore tile.
    void Reset() override;
    // The flat untextured 5 x 5 quad at the tile, for the depth pass; nothing is baked.
    void BuildShadow() override;

    // DrawWater's first two layers: the bed model, then the animated frame's quad.
    void DrawBed();
    void DrawAnimatedLayer();

    // ---- fields, in order ----
    Color cornerColours[4];  // corners (-x, -y), (+x, -y), (+x, +y), (-x, +y): white, alpha per corner
    int32_t uvQuadrant = 0;  // (cellX & 1) + (cellY & 1) x 2: the quarter of the textures shown
    int32_t shape = 0;       // 0 open water, 1 outer corner, 2 straight shore, 3 inner corner
    int32_t lily = 0;        // 0 none, 1 flower ("Q"), 2 leaf ("q")
};

// ---- shared water data (start-up to exit) ----
extern TextureEntry* waterTexture;                      // "water.jpg", the surface
extern TextureEntry* waterFrames[kWaterFrameCount];     // "water01.jpg" .. "water22.jpg"
extern TextureEntry* waterFrame;                        // this frame's animated frame
extern float waterClock;                                // ms of frame time, runs on across levels
extern StaticMesh* lilyFlowerMesh;                      // "kuvshinka_cvetok.msh"
extern StaticMesh* lilyLeafMesh;                        // "kuvshinka_list.msh"
extern TextureEntry* lilyTexture;                       // "kuvshinka.tga", alpha tested
extern IDirect3DVertexBuffer8* waterVertexBuffer;       // 64 ColorTexVertex; null when not made
extern IDirect3DIndexBuffer8* waterIndexBuffer;         // 54 16-bit indices; null when not made
extern WaterTile* waterVisibleTiles[kMaxWaterVisibleTiles];  // filled by the visibility pass
extern int waterVisibleCount;

// The level loader's maker for every water character: a WaterTile with the placement's shape
// and lily.
LevelObject* MakeWaterTile(const LevelPlacement& placement);

// Start-up: "water.jpg", the two lily meshes, "kuvshinka.tga" and the 22 frames (missing
// files stop the program), the first frame, the clock at 0, and the two buffers with their
// indices and white, alpha-90 vertices. A buffer the device refuses stays null and the
// surface is then not drawn. Calling it again first releases what the last call made.
void InitWater();
// Shutdown, before the device goes: releases the two buffers (the caches own the rest).
void ReleaseWater();
// Frame (not while paused): advances waterClock by the frame time, picks the frame and
// rewrites the 64 surface vertices (positions waving, uvs scrolling).
void AnimateWater();
// Main pass, before the ground: beds, animated layers, surfaces and lilies of the visible
// tiles; ends with alpha testing and blending off.
void DrawWater();
// Right after DrawWater and a depth clear: every visible tile's flat quad into depth only.
void DrawWaterDepthPass();

// The surface vertex of quadrant g, row i, column j at clock c (AnimateWater's formulas).
ColorTexVertex WaterSurfaceVertex(int g, int i, int j, float c);
// The frame index at clock c: (int)(c / 65) mod 22.
int WaterFrameIndex(float c);
