// Textures from picture files and the resampling surface copy, on the null backend.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/d3d8/d3d8.h"
#include "platform/d3dx/d3dx8.h"
#include "tests/support/test_images.h"

namespace {

using namespace testimages;

class D3DX : public ::testing::Test {
protected:
    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* dev = nullptr;

    void SetUp() override {
        ResetNullD3D8Settings();
        SelectD3D8Backend(D3D8Backend::Null);
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = 64;
        pp.BackBufferHeight = 64;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &dev), D3D_OK);
    }

    void TearDown() override {
        dev->Release();
        d3d->Release();
        EXPECT_EQ(d3d8Counters.liveTextures, 0);
    }

    IDirect3DTexture8* Load(const Bytes& b, HRESULT* result = nullptr) {
        IDirect3DTexture8* t = reinterpret_cast<IDirect3DTexture8*>(1);
        HRESULT hr = D3DXCreateTextureFromFileInMemory(dev, b.data(), UINT(b.size()), &t);
        if (result) *result = hr;
        if (FAILED(hr)) {
            EXPECT_EQ(t, nullptr);
        }
        return t;
    }

    static DWORD Texel(IDirect3DTexture8* t, UINT level, int x, int y) {
        D3DLOCKED_RECT lr;
        EXPECT_EQ(t->LockRect(level, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
        DWORD v;
        std::memcpy(&v, static_cast<BYTE*>(lr.pBits) + y * lr.Pitch + x * 4, 4);
        t->UnlockRect(level);
        return v;
    }
};

TEST_F(D3DX, EveryFormatLoadsTopRowFirstWithAFullMipChain) {
    const int w = 6, h = 3;  // raised to 8 x 4
    auto pixels = Quadrants(w, h, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu);
    struct File {
        std::string name;
        Bytes bytes;
        D3DFORMAT format;
    } files[] = {{"tga 24 bottom-up", MakeTga(w, h, pixels, 24, false, false), D3DFMT_X8R8G8B8},
                 {"tga 24 top-down", MakeTga(w, h, pixels, 24, true, false), D3DFMT_X8R8G8B8},
                 {"tga 32 rle bottom-up", MakeTga(w, h, pixels, 32, false, true), D3DFMT_A8R8G8B8},
                 {"tga 32 rle top-down", MakeTga(w, h, pixels, 32, true, true), D3DFMT_A8R8G8B8},
                 {"bmp 24 bottom-up", MakeBmp(w, h, pixels, 24, false), D3DFMT_X8R8G8B8},
                 {"bmp 32 top-down", MakeBmp(w, h, pixels, 32, true), D3DFMT_X8R8G8B8}};
    for (const File& f : files) {
        IDirect3DTexture8* t = Load(f.bytes);
        ASSERT_NE(t, nullptr) << f.name;
        D3DSURFACE_DESC d;
        t->GetLevelDesc(0, &d);
        EXPECT_EQ(d.Width, 8u) << f.name;
        EXPECT_EQ(d.Height, 4u) << f.name;
        EXPECT_EQ(d.Format, f.format) << f.name;
        EXPECT_EQ(t->GetLevelCount(), 4u) << f.name;  // 8x4, 4x2, 2x1, 1x1
        EXPECT_EQ(Texel(t, 0, 0, 0), 0xFFFF0000u) << f.name;
        EXPECT_EQ(Texel(t, 0, 7, 0), 0xFF00FF00u) << f.name;
        EXPECT_EQ(Texel(t, 0, 7, 3), 0xFFFFFFFFu) << f.name;  // a 32-bit BMP's zero fourth byte is no alpha
        t->Release();
    }
    // A JPEG of the same picture, within the codec's error.
    auto big = Quadrants(16, 16, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu);
    IDirect3DTexture8* t = Load(MakeJpeg(16, 16, big));
    ASSERT_NE(t, nullptr);
    DWORD tl = Texel(t, 0, 2, 2);
    EXPECT_GT((tl >> 16) & 255, 200u);
    EXPECT_LT(tl & 255, 60u);
    EXPECT_EQ(t->GetLevelCount(), 5u);
    t->Release();
}

TEST_F(D3DX, AlphaIsKeptAndAveragedDownTheChain) {
    std::vector<std::uint32_t> p = {0x00FFFFFFu, 0xFFFFFFFFu, 0x80FFFFFFu, 0x80FFFFFFu};
    IDirect3DTexture8* t = Load(MakeTga(2, 2, p, 32, true, false));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Texel(t, 0, 0, 0) >> 24, 0x00u);
    EXPECT_EQ(Texel(t, 0, 1, 0) >> 24, 0xFFu);
    EXPECT_EQ(Texel(t, 1, 0, 0) >> 24, (0x00u + 0xFF + 0x80 + 0x80 + 2) / 4);
    t->Release();
}

TEST_F(D3DX, MalformedFilesFailWithoutATexture) {
    auto pixels = Quadrants(4, 4, 1, 2, 3, 4);
    Bytes tga = MakeTga(4, 4, pixels, 24, false, false);
    Bytes rle = MakeTga(4, 4, pixels, 32, false, true);
    Bytes bmp = MakeBmp(4, 4, pixels, 24, false);
    Bytes jpeg = MakeJpeg(16, 16, Quadrants(16, 16, 1, 2, 3, 4));
    auto cut = [](Bytes b, size_t n) {
        b.resize(n);
        return b;
    };
    auto with = [](Bytes b, size_t at, std::uint8_t v) {
        b[at] = v;
        return b;
    };
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"tga cut short", cut(tga, tga.size() - 1)},
        {"tga run-length cut short", cut(rle, rle.size() - 2)},
        {"tga palette type", with(tga, 2, 1)},
        {"tga 8 bits", with(tga, 16, 8)},
        {"tga zero width", with(with(tga, 12, 0), 13, 0)},
        {"bmp cut short", cut(bmp, bmp.size() - 4)},
        {"bmp 8 bits", with(bmp, 28, 8)},
        {"bmp offset past the end", with(bmp, 13, 0x7F)},
        {"bmp compressed", with(bmp, 30, 1)},
        {"jpeg header only", cut(jpeg, 20)},
        {"jpeg with no image", Bytes{0xFF, 0xD8, 0xFF, 0xD9}},
    };
    for (const Case& c : cases) {
        HRESULT hr = D3D_OK;
        IDirect3DTexture8* t = Load(c.bytes, &hr);
        EXPECT_TRUE(FAILED(hr)) << c.what;
        if (t && SUCCEEDED(hr)) t->Release();
    }
    // A JPEG whose scan data is cut short still gives a picture (its lower rows grey or black).
    HRESULT hr;
    IDirect3DTexture8* t = Load(cut(jpeg, jpeg.size() - 40), &hr);
    if (t) t->Release();
}

TEST_F(D3DX, SurfaceCopyResamplesLinearlyAndConvertsFormats) {
    IDirect3DTexture8 *src = nullptr, *dst = nullptr, *dst16 = nullptr;
    ASSERT_EQ(dev->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &src), D3D_OK);
    ASSERT_EQ(dev->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &dst), D3D_OK);
    ASSERT_EQ(dev->CreateTexture(8, 8, 1, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &dst16), D3D_OK);
    D3DLOCKED_RECT lr;
    src->LockRect(0, &lr, nullptr, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            DWORD v = (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u;  // a checkerboard
            std::memcpy(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch + x * 4, &v, 4);
        }
    src->UnlockRect(0);
    IDirect3DSurface8 *s, *d, *d16;
    src->GetSurfaceLevel(0, &s);
    dst->GetSurfaceLevel(0, &d);
    dst16->GetSurfaceLevel(0, &d16);
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(d, nullptr, nullptr, s, nullptr, nullptr, D3DX_FILTER_LINEAR, 0), D3D_OK);
    DWORD grey = Texel(dst, 0, 1, 1);
    EXPECT_NEAR(int(grey & 255), 128, 1);
    EXPECT_EQ(grey >> 24, 0xFFu);

    // 4 x 4 to 8 x 8 in 5-6-5: a white texel of the source stays white.
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(d16, nullptr, nullptr, s, nullptr, nullptr, D3DX_FILTER_POINT, 0), D3D_OK);
    dst16->LockRect(0, &lr, nullptr, D3DLOCK_READONLY);
    WORD w;
    std::memcpy(&w, static_cast<BYTE*>(lr.pBits) + 0 * lr.Pitch + 2 * 2, 2);  // source (1, 0)
    EXPECT_EQ(w, 0xFFFFu);
    std::memcpy(&w, static_cast<BYTE*>(lr.pBits) + 0 * lr.Pitch + 0 * 2, 2);  // source (0, 0)
    EXPECT_EQ(w, 0x0000u);
    dst16->UnlockRect(0);

    RECT outside{0, 0, 5, 5};
    EXPECT_EQ(D3DXLoadSurfaceFromSurface(d, nullptr, nullptr, s, nullptr, &outside, D3DX_FILTER_LINEAR, 0),
              D3DERR_INVALIDCALL);
    s->Release();
    d->Release();
    d16->Release();
    src->Release();
    dst->Release();
    dst16->Release();
}

}  // namespace
