// Feeds arbitrary bytes to the skin-mesh reader: every index an accepted mesh holds must
// lie inside the arrays it indexes. Each input is read twice: as it is, and as the body
// of a file whose counts (taken from its first bytes) match its length, so the skeleton
// checks and the seam split are reached as often as the count checks.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/assets/skin_format.h"
#include "core/assets/skin_mesh.h"
#include "core/math/random.h"

namespace {

void Check(const uint8_t* data, size_t size) {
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
    } else if (m.skinVertices != nullptr || m.renderToSkin != nullptr) {
        __builtin_trap();
    }
    m.Free();
}

// Small values for the fields that index things, so that some inputs are valid.
int32_t Small(uint8_t b, int range) { return int32_t(b % range) - (b >= 250 ? 300 : 0); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (InitMathTables(), true);
    (void)ready;
    Check(data, size);
    if (size < 3) return 0;
    const int V = data[0] % 24, B = 1 + data[1] % 6, F = data[2] % 24;
    std::vector<uint8_t> file(size_t(skin_format::FileSize(V, B, F)), 0);
    size_t at = 3;
    auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
    auto putInt = [&](size_t offset, int32_t v) { std::memcpy(&file[offset], &v, 4); };
    auto putFloat = [&](size_t offset, float v) { std::memcpy(&file[offset], &v, 4); };
    putInt(0, V);
    putInt(4, B);
    size_t p = 8;
    for (int b = 0; b < B; ++b, p += 12) putFloat(p, float(next() % 5));
    for (int i = 0; i < V; ++i, p += skin_format::kSkinVertexSize)
        for (int k = 0; k < 3; ++k) {
            putFloat(p + 20 * k, float(next() % 3) * 0.5f);
            putInt(p + 20 * k + 4, Small(next(), B + 1));
        }
    for (int b = 0; b < B; ++b, p += skin_format::kBoneSize) {
        putInt(p, Small(next(), 4));
        for (int k = 0; k < 5; ++k) putInt(p + 4 + 4 * k, Small(next(), B + 1));
        file[p + 24] = 'b';
    }
    putInt(p, F);
    p += 4;
    for (int c = 0; c < 3 * F; ++c, p += 4) putInt(p, Small(next(), V + 1));
    for (int c = 0; c < 6 * F; ++c, p += 4) putFloat(p, float(next() % 4) * 0.25f);
    Check(file.data(), file.size());
    return 0;
}
