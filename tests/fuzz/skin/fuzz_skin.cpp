// Feeds arbitrary bytes to the skin-mesh reader and then poses nothing: every index an
// accepted mesh holds must lie inside the arrays it indexes.
#include <cstddef>
#include <cstdint>

#include "core/assets/skin_mesh.h"
#include "core/math/random.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (InitMathTables(), true);
    (void)ready;
    SkinMesh m;
    if (ParseSkinMesh(&m, data, size)) {
        for (int c = 0; c < 3 * m.faceCount; ++c) {
            if (m.indices[c] < 0 || m.indices[c] >= m.vertexCount) __builtin_trap();
            if (m.renderIndices[c] >= m.renderVertexCount) __builtin_trap();
        }
        for (int r = 0; r < m.renderVertexCount; ++r)
            if (m.renderToSkin[r] < 0 || m.renderToSkin[r] >= m.vertexCount) __builtin_trap();
        for (int b = 0; b < m.boneCount; ++b)
            for (int k = 0; k < m.bones[b].childCount; ++k)
                if (m.bones[b].children[k] <= 0 || m.bones[b].children[k] >= m.boneCount) __builtin_trap();
    }
    m.Free();
    return 0;
}
