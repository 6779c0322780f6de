// Feeds arbitrary bytes to the .msh reader: it must accept or refuse them, never read out
// of bounds, and an accepted mesh must only index its own vertices.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/assets/static_mesh.h"
#include "core/math/random.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitMathTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StaticMesh mesh;
  if (!StaticMeshCache::ParseMesh(&mesh, data, size)) return 0;
  if (mesh.vertexCount < 0 || mesh.faceCount < 0) std::abort();
  if (mesh.indexed) {
    if (mesh.vertexCount > StaticMeshCache::kMaxIndexedVertices) std::abort();
    for (int c = 0; c < 3 * mesh.faceCount; ++c)
      if (mesh.indices[c] < 0 || mesh.indices[c] >= mesh.vertexCount) std::abort();
  } else if (mesh.indices || mesh.vertexCount != 3 * mesh.faceCount) {
    std::abort();
  }
  return 0;
}
