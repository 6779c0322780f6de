// Static meshes read from .msh files, and their cache.
#include "core/assets/static_mesh.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/render/device.h"
#include "core/resources/file_cache.h"
#include "core/resources/little_endian.h"
#include "core/resources/named_entries.h"
#include "core/assets/load_failure.h"

// Turns .msh bytes into render-ready triangle meshes and keeps one shared copy per path. A request
// first searches the cache; on a miss the file is loaded, parsed into arrays the mesh owns,
// registered, and only then given device buffers, because those depend on the parsed data. Parsing
// takes one of two routes: smooth meshes share vertices through indices and split them where
// texture coordinates differ, while flat ones give each triangle its own three vertices. Load
// failures end the program, so callers get no null. The cache owns its meshes, and clearing it
// invalidates every pointer handed out.
StaticMeshCache staticMeshCache;

namespace {

// Byte 3 holds the smooth flag, 4 to 15 the translation, 16 to 27 the three rotation angles, 29
// the vertex count and 33 the triangle count; positions start at byte 37.
constexpr size_t kHeaderSize = 37;

using little_endian::ReadFloat;
using little_endian::ReadI32;

// Must not return: GetOrLoad goes on to use the bytes and the mesh without a further check.
[[noreturn]] void StopLoading(const char* path) { FailAssetLoad(path); }

}  // namespace

// The sphere encloses the points but need not be the tightest one. A box from (0,0,0) to (2,4,4)
// gives centre (1,2,2) and radius 3.
void BoundingSphere::FromPoints(const Vector3* points, int count) {
  if (!points || count <= 0) {
    centre = Vector3();
    radius = 0.0f;
    return;
  }
  Vector3 lo = points[0];
  Vector3 hi = points[0];
  for (int i = 1; i < count; ++i) {
    const Vector3& p = points[i];
    if (p.x < lo.x) lo.x = p.x;
    if (p.y < lo.y) lo.y = p.y;
    if (p.z < lo.z) lo.z = p.z;
    if (p.x > hi.x) hi.x = p.x;
    if (p.y > hi.y) hi.y = p.y;
    if (p.z > hi.z) hi.z = p.z;
  }
  centre = (lo + hi) * 0.5f;
  radius = ((hi - lo) * 0.5f).Length();
}

StaticMesh::StaticMesh() = default;

StaticMesh::~StaticMesh() {
  delete[] vertices;
  delete[] indices;
  if (vertexBuffer) vertexBuffer->Release();
  if (indexBuffer) indexBuffer->Release();
}

StaticMeshCache::~StaticMeshCache() { Clear(); }

StaticMesh* StaticMeshCache::Find(const char* name) { return FindByName(entries, count, name); }

StaticMesh* StaticMeshCache::GetOrLoad(const char* path) {
  if (StaticMesh* found = Find(path)) return found;
  // A full cache cannot hold the mesh; that is as fatal as a missing file.
  if (count >= kCapacity) StopLoading(path);

  int size = 0;
  unsigned char* bytes = fileCache.Load(path, &size, true);
  if (!bytes) StopLoading(path);
  StaticMesh* mesh = new StaticMesh();
  bool parsed = ParseMesh(mesh, bytes, size < 0 ? 0 : static_cast<size_t>(size));
  // Parsing copies what it needs, so the bytes go back here, before the result is checked, on
  // success and failure alike.
  fileCache.Release(bytes);
  if (!parsed) {
    delete mesh;
    StopLoading(path);
  }
  std::snprintf(mesh->name, sizeof mesh->name, "%s", path);
  entries[count++] = mesh;
  CreateMeshBuffers(mesh, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
  return mesh;
}

// Resetting the slots and the count makes a second call harmless, such as the destructor's after
// an explicit one.
void StaticMeshCache::Clear() {
  for (int i = 0; i < count; ++i) {
    delete entries[i];
    entries[i] = nullptr;
  }
  count = 0;
}

bool StaticMeshCache::ParseMesh(StaticMesh* mesh, const unsigned char* bytes, size_t size) {
  if (!mesh || !bytes || size < kHeaderSize) return false;
  const int32_t V = ReadI32(bytes + 29);
  const int32_t F = ReadI32(bytes + 33);
  if (V < 0 || F < 0) return false;
  // The file is exactly the header, the positions, the corner indices and the corner uvs.
  const uint64_t expected = kHeaderSize + 12ull * uint64_t(V) + 36ull * uint64_t(F);
  // With 8 vertices and 12 triangles the size must be 37 + 96 + 432 = 565. The sum is 64-bit so
  // large counts cannot wrap, and passing it bounds the reads below.
  if (expected != size) return false;

  const unsigned char* positionData = bytes + kHeaderSize;
  const unsigned char* indexData = positionData + 12 * size_t(V);
  const unsigned char* uvData = indexData + 12 * size_t(F);
  const int cornerCount = 3 * F;

  std::unique_ptr<Vector3[]> positions(new Vector3[V > 0 ? V : 1]);
  std::unique_ptr<int[]> corners(new int[cornerCount > 0 ? cornerCount : 1]);
  std::unique_ptr<Vector2[]> uvs(new Vector2[cornerCount > 0 ? cornerCount : 1]);
  for (int i = 0; i < V; ++i) {
    const unsigned char* p = positionData + 12 * size_t(i);
    positions[i] = Vector3(ReadFloat(p), ReadFloat(p + 4), ReadFloat(p + 8));
  }
  for (int c = 0; c < cornerCount; ++c) {
    int32_t index = ReadI32(indexData + 4 * size_t(c));
    // Checked before the index is used to address positions or the per-vertex counts; with no
    // vertices, any triangle fails.
    if (index < 0 || index >= V) return false;
    corners[c] = index;
    const unsigned char* t = uvData + 8 * size_t(c);
    // Stored v runs upwards; the device's runs downwards.
    uvs[c] = Vector2(ReadFloat(t), 1.0f - ReadFloat(t + 4));
  }

  const bool smooth = bytes[3] != 0;
  Matrix local;
  local.m41 = ReadFloat(bytes + 4);
  local.m42 = ReadFloat(bytes + 8);
  local.m43 = ReadFloat(bytes + 12);
  Quaternion rotation;
  rotation.FromEuler(ReadFloat(bytes + 16), ReadFloat(bytes + 20), ReadFloat(bytes + 24));
  rotation.ToMatrix(local);

  // Measured on untransformed positions, so the sphere, like the vertices, is in the mesh's own
  // space and local still has to be applied.
  BoundingSphere sphere;
  sphere.FromPoints(positions.get(), V);

  LitTexVertex* vertices = nullptr;
  int32_t* indices = nullptr;
  int vertexCount = 0;

  if (smooth) {
    Vector3* normals = nullptr;
    ComputeVertexNormals(V, F, positions.get(), corners.get(), normals, V);
    std::unique_ptr<Vector3[]> normalsOwner(normals);

    // Corners of each vertex, in corner order (a counting sort by vertex index).
    std::unique_ptr<int[]> firstCorner(new int[size_t(V) + 1]());
    // Counting one slot ahead makes the running sum yield start positions. Corners {2, 0, 2} over
    // 3 vertices give starts {0, 1, 1, 3} and the order {1, 0, 2}.
    for (int c = 0; c < cornerCount; ++c) ++firstCorner[corners[c] + 1];
    for (int i = 0; i < V; ++i) firstCorner[i + 1] += firstCorner[i];
    std::unique_ptr<int[]> byVertex(new int[cornerCount > 0 ? cornerCount : 1]);
    {
      std::unique_ptr<int[]> fill(new int[V > 0 ? V : 1]);
      for (int i = 0; i < V; ++i) fill[i] = firstCorner[i];
      for (int c = 0; c < cornerCount; ++c) byVertex[fill[corners[c]]++] = c;
    }

    // Each vertex splits into one render vertex per distinct uv of its corners, numbered
    // in the order of the first corner carrying that uv; an unused vertex still takes one.
    std::unique_ptr<int[]> assigned(new int[cornerCount > 0 ? cornerCount : 1]);
    for (int c = 0; c < cornerCount; ++c) assigned[c] = -1;
    // At most one render vertex per corner plus one per unused vertex.
    const size_t limit = size_t(cornerCount) + size_t(V);
    std::unique_ptr<LitTexVertex[]> render(new LitTexVertex[limit > 0 ? limit : 1]);
    int renderCount = 0;
    // The current uv carries over from vertex to vertex: an unused vertex takes the last.
    Vector2 current(0.0f, 0.0f);
    for (int i = 0; i < V; ++i) {
      const int begin = firstCorner[i];
      const int end = firstCorner[i + 1];
      int next = begin;  // first corner of this vertex that may still be unassigned
      // Runs at least once so that an unused vertex gets its entry. Corners with uvs A, B, A take
      // two passes: the first numbers both A corners, the second B.
      do {
        while (next < end && assigned[byVertex[next]] >= 0) ++next;
        if (next < end) {
          current = uvs[byVertex[next]];
          for (int k = next; k < end; ++k) {
            int c = byVertex[k];
            if (assigned[c] >= 0) continue;
            // The k == next test guarantees progress: a NaN uv does not equal even itself, and its
            // corner would otherwise stay unassigned forever.
            if (k == next || (uvs[c].x == current.x && uvs[c].y == current.y))
              assigned[c] = renderCount;
          }
        }
        // Tested before writing, so the highest number is 65535. The output pointers are still
        // null here and the mesh is untouched, so returning leaks nothing.
        if (renderCount >= kMaxIndexedVertices) return false;
        LitTexVertex& v = render[renderCount++];
        v.position = positions[i];
        v.normal = normals ? normals[i] : Vector3();
        v.uv = current;
        while (next < end && assigned[byVertex[next]] >= 0) ++next;
      } while (next < end);
    }

    // The working array is sized for the worst case, so only the used part is kept.
    vertices = new LitTexVertex[renderCount > 0 ? renderCount : 1];
    for (int r = 0; r < renderCount; ++r) vertices[r] = render[r];
    indices = new int32_t[cornerCount > 0 ? cornerCount : 1];
    for (int c = 0; c < cornerCount; ++c) indices[c] = assigned[c];
    vertexCount = renderCount;
  } else {
    Vector3* normals = nullptr;
    ComputeFaceNormals(F, positions.get(), corners.get(), normals, V);
    std::unique_ptr<Vector3[]> normalsOwner(normals);
    vertices = new LitTexVertex[cornerCount > 0 ? cornerCount : 1];
    // Corner 7 belongs to triangle 7 / 3 = 2 and takes its normal. Without indices, the 16-bit
    // limit does not apply.
    for (int c = 0; c < cornerCount; ++c) {
      vertices[c].position = positions[corners[c]];
      vertices[c].normal = normals ? normals[c / 3] : Vector3();
      vertices[c].uv = uvs[c];
    }
    vertexCount = cornerCount;
  }

  // Every failure has returned by now, so the mesh changes only on success; it takes ownership of
  // the new arrays.
  delete[] mesh->vertices;
  delete[] mesh->indices;
  mesh->indexed = smooth ? 1 : 0;
  mesh->local = local;
  mesh->sphere = sphere;
  mesh->vertices = vertices;
  mesh->indices = indices;
  mesh->vertexCount = vertexCount;
  mesh->faceCount = F;
  return true;
}
