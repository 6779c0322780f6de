// Shared set-up of the interface tests: a null-backend device, a font with known
// advances, and a recorder of the interface quads.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "core/math/random.h"
#include "core/render/device.h"
#include "core/resources/file_cache.h"
#include "core/resources/texture_cache.h"
#include "core/ui/font.h"
#include "core/ui/widgets.h"
#include "platform/d3d8/d3d8.h"

struct RecordedQuad {
    ColorTexVertex v[4];
    const TextureEntry* texture;
};

inline std::vector<RecordedQuad>& RecordedQuads() {
    static std::vector<RecordedQuad> quads;
    return quads;
}

inline void RecordQuad(const ColorTexVertex* quad, const TextureEntry* texture) {
    RecordedQuad q;
    std::memcpy(static_cast<void*>(q.v), quad, sizeof q.v);
    q.texture = texture;
    RecordedQuads().push_back(q);
}

// Puts a file into the file cache as if an archive held it.
inline void AddCachedFile(const char* name, const std::vector<unsigned char>& bytes) {
    auto* data = static_cast<unsigned char*>(std::malloc(bytes.size() + 1));
    std::memcpy(data, bytes.data(), bytes.size());
    data[bytes.size()] = 0;
    fileCache.Add(name, static_cast<int>(bytes.size()), data, true);
}

// A "font.dat" image: n cells per row, every width `width`, cell[c] = c.
inline std::vector<unsigned char> FontDat(int n, unsigned char width) {
    std::vector<unsigned char> f(kFontFileSize, 0);
    for (int i = 0; i < 4; ++i) f[static_cast<size_t>(i)] = static_cast<unsigned char>((static_cast<uint32_t>(n) >> (8 * i)) & 0xFF);
    for (int c = 0; c < 256; ++c) {
        f[static_cast<size_t>(4 + c)] = width;
        f[static_cast<size_t>(260 + c)] = static_cast<unsigned char>(c);
    }
    return f;
}

// A top-down 32-bit TGA whose pixel (x, y) is colour(x, y) as 0xAARRGGBB.
inline std::vector<unsigned char> Tga(int w, int h, const std::function<uint32_t(int, int)>& colour) {
    std::vector<unsigned char> out(18, 0);
    out[2] = 2;
    out[12] = static_cast<unsigned char>(w & 0xFF);
    out[13] = static_cast<unsigned char>(w >> 8);
    out[14] = static_cast<unsigned char>(h & 0xFF);
    out[15] = static_cast<unsigned char>(h >> 8);
    out[16] = 32;
    out[17] = 0x28;  // top-down, 8 alpha bits
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t c = colour(x, y);
            out.push_back(static_cast<unsigned char>(c & 0xFF));
            out.push_back(static_cast<unsigned char>((c >> 8) & 0xFF));
            out.push_back(static_cast<unsigned char>((c >> 16) & 0xFF));
            out.push_back(static_cast<unsigned char>(c >> 24));
        }
    return out;
}

class UiTest : public testing::Test {
protected:
    static void SetUpTestSuite() { InitMathTables(); }
    void SetUp() override {
        SelectD3D8Backend(D3D8Backend::Null);
        ResetNullD3D8Settings();
        ASSERT_TRUE(InitDirect3D());
        // 16 cells per row; advances 0.5 for every byte except 'W' (1.0) and ' ' (0.25).
        fontCellsPerRow = 16;
        for (int c = 0; c < 256; ++c) {
            glyphAdvance[c] = 0.5f;
            glyphCell[c] = static_cast<uint8_t>(c);
        }
        glyphAdvance[static_cast<int>('W')] = 1.0f;
        glyphAdvance[static_cast<int>(' ')] = 0.25f;
        uiScale = 1.0f;
        SetUiTextColor(255, 255, 255, 255);
        DefineUiCells();
        RecordedQuads().clear();
        uiQuadObserver = RecordQuad;
    }
    void TearDown() override {
        uiQuadObserver = nullptr;
        // The cache frees its entries: nothing may keep pointing at them.
        fontTexture = glowTexture = uiAtlasTexture = uiWhiteTexture = uiBoundTexture = nullptr;
        textureCache.ReleaseAll();
        fileCache.FreeAll();
        ReleaseDirect3D();
        ResetNullD3D8Settings();
    }
    static const std::vector<RecordedQuad>& Quads() { return RecordedQuads(); }
    // Centre of a recorded quad.
    static Vector3 Centre(const RecordedQuad& q) {
        return Vector3((q.v[0].position.x + q.v[3].position.x) / 2, (q.v[0].position.y + q.v[3].position.y) / 2,
                       q.v[0].position.z);
    }
};
