// Static meshes: rigid triangle meshes read from .msh files, with their placement inside
// the model, a bounding sphere and device buffers; and their cache, keyed by exact path.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/math/math.h"
#include "platform/d3d8/d3d8.h"

struct BoundingSphere {
  Vector3 centre;
  float radius = 0.0f;

  // Centre of the axis-aligned box of the points, radius the length of its half extent.
  void FromPoints(const Vector3* points, int count);
};

class StaticMesh {
 public:
  StaticMesh();
  virtual ~StaticMesh();

  unsigned char indexed = 0;      // smooth: shared vertices drawn through the index buffer
  unsigned char reflective = 0;   // drawn with reflection-vector texture coordinates
  unsigned char doubleSided = 0;  // drawn without back-face culling
  char name[129] = {};
  int32_t vertexCount = 0;
  int32_t faceCount = 0;
  Matrix local;                       // placement inside the model
  LitTexVertex* vertices = nullptr;   // owned
  int32_t* indices = nullptr;         // 3 per triangle; null for a flat mesh
  BoundingSphere sphere;
  int32_t vertexFormat = 0;
  IDirect3DVertexBuffer8* vertexBuffer = nullptr;
  IDirect3DIndexBuffer8* indexBuffer = nullptr;
  int16_t stride = 0;
};

class StaticMeshCache {
 public:
  static constexpr int kCapacity = 1024;
  // Render vertices a smooth mesh may have: what a 16-bit index reaches.
  static constexpr int kMaxIndexedVertices = 65536;

  StaticMeshCache() = default;
  virtual ~StaticMeshCache();

  // The cached mesh of this exact path, or the mesh loaded from it (a missing or malformed
  // file stops the program). Never null.
  StaticMesh* GetOrLoad(const char* path);
  StaticMesh* Find(const char* name);
  void Clear();

  // Fills the mesh from .msh bytes. False, with the mesh left empty, when the file's counts
  // do not match its length, are negative, a corner index is out of range, or a smooth mesh
  // needs more vertices than 16-bit indexes reach.
  static bool ParseMesh(StaticMesh* mesh, const unsigned char* bytes, size_t size);

  StaticMesh* entries[kCapacity] = {};
  int32_t count = 0;
};

extern StaticMeshCache staticMeshCache;
