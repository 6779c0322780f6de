// Quads drawn straight from memory (textured, lit, coloured, camera-facing) and the
// mesh-instance queue: meshes queued with their texture and world matrix during a pass and
// drawn at its end, one batch per (mesh, texture) pair. Main thread only.
#pragma once

#include <cstdint>

#include "core/math/math.h"

struct TextureEntry;
class StaticMesh;

// Quads. The triangles are (p0, p1, p2) and (p0, p2, p3); the caller binds the texture and
// sets the world transform. Every call adds 2 to the triangle count.
void DrawTexturedQuad(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3);
void DrawTexturedQuadUv(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                        const Vector2& uv0, const Vector2& uv1, const Vector2& uv2,
                        const Vector2& uv3);
void DrawLitQuad(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                 const Vector3& n0, const Vector3& n1, const Vector3& n2, const Vector3& n3);
void DrawColoredQuad(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                     Color colour);
void DrawColoredQuadCorners(const Vector3& p0, const Vector3& p1, const Vector3& p2,
                            const Vector3& p3, Color c0, Color c1, Color c2, Color c3);
void DrawColoredQuadUv(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                       const Vector2& uv0, const Vector2& uv1, const Vector2& uv2,
                       const Vector2& uv3, Color c0, Color c1, Color c2, Color c3);
// A two-triangle strip in the order p1, p2, p0, p3 (the effect sprites' quad).
void DrawColoredQuadStrip(const Vector3& p0, const Vector3& p1, const Vector3& p2,
                          const Vector3& p3, const Vector2& uv0, const Vector2& uv1,
                          const Vector2& uv2, const Vector2& uv3, Color colour);

// Camera-facing shapes, from the right, up and viewing axes of a view matrix.
void DrawBillboard(const Vector3& position, float size, const Matrix& view);
void DrawBillboardRect(const Vector3& position, float width, float height, const Matrix& view);
void DrawBeam(const Vector3& from, const Vector3& to, float width, Color colour);

// The scratch vertices the quad calls fill (six of each layout).
extern LitTexVertex litQuadVertices[6];
extern TexVertex texQuadVertices[6];
extern ColorTexVertex colorQuadVertices[6];

// Mesh-instance queue.
constexpr int kMaxMeshInstances = 511;
constexpr int kMaxMeshBatches = 255;
constexpr int kMaxBatchInstances = 256;

struct MeshBatch {
  StaticMesh* mesh = nullptr;
  TextureEntry* texture = nullptr;
  uint16_t instance[kMaxBatchInstances] = {};  // indexes into instanceMatrices, queue order
  uint16_t count = 0;
};

extern Matrix instanceMatrices[kMaxMeshInstances];
extern int instanceCount;
extern MeshBatch batches[kMaxMeshBatches];
extern int batchCount;

// Queues one instance; returns the new instance count, or 0 when the queue is full.
int QueueMeshInstance(StaticMesh* mesh, TextureEntry* texture, const Matrix& world);
// Draws every batch in order and empties the queue.
void FlushMeshInstances();
