// The null backend and the checks both backends share.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/d3d8/d3d8.h"
#include "platform/d3d8/device_core.h"

namespace {

// Checks the Direct3D interface on the null backend, which needs neither a window nor a display.
// The tests steer the backend through the global nullD3D8 settings and watch it through the global
// d3d8Counters. The fixture clears both before it makes a device, releases the device afterwards
// and expects none to be left alive. Because the settings and counters outlive a test, each test
// has to release what it created. The tests outside the fixture check formats, display modes,
// failed creation and lifetimes, and need no ready device.
class NullDevice : public ::testing::Test {
protected:
    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* dev = nullptr;
    // A member, because some tests change its size or pass it again to Reset.
    D3DPRESENT_PARAMETERS pp{};

    void SetUp() override {
        // Has to come before the creation below, since a failure switch left on by an earlier test
        // would make it fail.
        ResetNullD3D8Settings();
        ResetD3D8Counters();
        SelectD3D8Backend(D3D8Backend::Null);
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        pp.BackBufferWidth = 640;
        pp.BackBufferHeight = 480;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D32;
        pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        // The window is null, here and in the parameters.
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &dev), D3D_OK);
    }

    void TearDown() override {
        // The device is released before the object that made it. Both may be null when an
        // assertion stopped SetUp.
        if (dev) dev->Release();
        if (d3d) d3d->Release();
        ResetNullD3D8Settings();
        // A reference to the device that a test forgot to give back shows up here.
        EXPECT_EQ(d3d8Counters.liveDevices, 0);
    }
};

TEST(D3D8Formats, VertexFormatStrides) {
    // The stride is the sum of the parts: position 12, normal 12, point size 4, each colour 4,
    // each pair of coordinates 8. So 0x112 is 0x002 + 0x010 + 0x100, or 12 + 12 + 8 = 32.
    struct Case {
        DWORD fvf;
        UINT stride;
    } cases[] = {
        {D3DFVF_XYZ, 12},
        {D3DFVF_XYZ | D3DFVF_NORMAL, 24},
        {0x102, 20},  // position, one texture coordinate
        {0x112, 32},  // position, normal, one texture coordinate
        {0x142, 24},  // position, colour, one texture coordinate
        {D3DFVF_XYZ | D3DFVF_PSIZE | D3DFVF_DIFFUSE | D3DFVF_SPECULAR, 24},
        {D3DFVF_XYZ | D3DFVF_TEX2, 28},
    };
    for (const Case& c : cases) EXPECT_EQ(D3DFVFStride(c.fvf), c.stride) << std::hex << c.fvf;
}

// The OpenGL adapter offers the standard 4:3 sizes up to the desktop, each in 16 and 32 bits.
TEST(D3D8Formats, ModesOfADesktop) {
    // The count is of modes, two per size. A 1920 x 1080 desktop stops at a width of 1400, because
    // 1600 x 1200 is too high for it, and 800 x 480 leaves just 640 x 480.
    struct Case {
        UINT w, h;
        UINT count, largestWidth;
    } cases[] = {{1024, 768, 6, 1024}, {1280, 1024, 10, 1280}, {1920, 1080, 12, 1400}, {800, 480, 2, 640},
                 {320, 200, 2, 640}};  // a desktop below 640 x 480 still gets the smallest mode
    for (const Case& c : cases) {
        auto modes = d3d8impl::StandardModes(c.w, c.h);
        // Stops here on a wrong count, since the lines below take the last entry and the first
        // two.
        ASSERT_EQ(modes.size(), c.count) << c.w << "x" << c.h;
        // The list runs from small to large, so the last entry is the widest.
        EXPECT_EQ(modes.back().Width, c.largestWidth);
        EXPECT_EQ(modes[0].Format, D3DFMT_R5G6B5);
        EXPECT_EQ(modes[1].Format, D3DFMT_X8R8G8B8);
        // Tests the 4:3 shape in whole numbers: 1400 * 3 and 1050 * 4 are both 4200.
        for (auto& m : modes) EXPECT_EQ(m.Width * 3, m.Height * 4);
    }
}

TEST(D3D8Backend, NullObjectCanBeMadeToFail) {
    SelectD3D8Backend(D3D8Backend::Null);
    ResetNullD3D8Settings();
    // Fails the first step, creating the Direct3D object; failCreateDevice below fails the second,
    // once the object exists.
    nullD3D8.failCreateObject = true;
    EXPECT_EQ(Direct3DCreate8(D3D_SDK_VERSION), nullptr);
    ResetNullD3D8Settings();
    EXPECT_EQ(Direct3DCreate8(D3D_SDK_VERSION - 1), nullptr);  // another interface version
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    nullD3D8.failCreateDevice = true;
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 640;
    pp.BackBufferHeight = 480;
    pp.BackBufferFormat = D3DFMT_R5G6B5;
    // A pointer that is not null and is never followed. It shows that a failed CreateDevice writes
    // null into it and does not leave the old value.
    IDirect3DDevice8* dev = reinterpret_cast<IDirect3DDevice8*>(1);
    EXPECT_TRUE(FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &dev)));
    EXPECT_EQ(dev, nullptr);
    d3d->Release();
    // No fixture runs for this test, so the failure switch is turned off by hand for the tests
    // that follow.
    ResetNullD3D8Settings();
}

TEST_F(NullDevice, AdapterListsItsModesAndAcceptsFormats) {
    D3DDISPLAYMODE custom[2] = {{800, 600, 60, D3DFMT_X8R8G8B8}, {800, 600, 75, D3DFMT_X8R8G8B8}};
    // The setting points at this local array, so it may be used only while the test runs.
    nullD3D8.modes = custom;
    nullD3D8.modeCount = 2;
    ASSERT_EQ(d3d->GetAdapterModeCount(0), 2u);
    D3DDISPLAYMODE m;
    ASSERT_EQ(d3d->EnumAdapterModes(0, 1, &m), D3D_OK);
    EXPECT_EQ(m.RefreshRate, 75u);
    // With two modes the valid indices are 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ(d3d->EnumAdapterModes(0, 2, &m), D3DERR_INVALIDCALL);
    // A count of -1 returns the adapter to its own list, which has more than ten modes.
    nullD3D8.modeCount = -1;
    EXPECT_GT(d3d->GetAdapterModeCount(0), 10u);

    // Back buffers of the display's depth; depth formats by what they match.
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, FALSE), D3D_OK);
    EXPECT_NE(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_A8R8G8B8, FALSE), D3D_OK);
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, FALSE), D3D_OK);
    // D32 exists beside a 16-bit display, yet the next check refuses to pair it with a 16-bit
    // target. A caller has to ask both questions before choosing a depth format.
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                     D3DFMT_D32), D3D_OK);
    EXPECT_NE(d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, D3DFMT_D32), D3D_OK);
    EXPECT_EQ(d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, D3DFMT_D16), D3D_OK);
    nullD3D8.rejectDepthFormats = true;
    EXPECT_NE(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                     D3DFMT_D16), D3D_OK);
}

TEST_F(NullDevice, NewDeviceHasDirect3DDefaults) {
    struct Case {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } cases[] = {{D3DRS_ZENABLE, D3DZB_TRUE},        {D3DRS_ZWRITEENABLE, TRUE},     {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
                 {D3DRS_SRCBLEND, D3DBLEND_ONE},     {D3DRS_DESTBLEND, D3DBLEND_ZERO}, {D3DRS_CULLMODE, D3DCULL_CCW},
                 {D3DRS_ALPHABLENDENABLE, FALSE},    {D3DRS_ALPHATESTENABLE, FALSE}, {D3DRS_SPECULARENABLE, FALSE},
                 {D3DRS_LIGHTING, TRUE},             {D3DRS_COLORVERTEX, TRUE}};
    for (const Case& c : cases) {
        // A value that none of the states has, so a call that reports success without writing is
        // caught.
        DWORD v = 12345;
        EXPECT_EQ(dev->GetRenderState(c.state, &v), D3D_OK);
        EXPECT_EQ(v, c.value) << "state " << c.state;
    }
    DWORD op = 0;
    dev->GetTextureStageState(0, D3DTSS_COLOROP, &op);
    EXPECT_EQ(op, DWORD(D3DTOP_MODULATE));
    // A reset puts a changed state back.
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    ASSERT_EQ(dev->Reset(&pp), D3D_OK);
    DWORD cull = 0;
    dev->GetRenderState(D3DRS_CULLMODE, &cull);
    EXPECT_EQ(cull, DWORD(D3DCULL_CCW));
    // SetUp cleared the counters and creating a device does not count as a reset, so the one above
    // is all there is.
    EXPECT_EQ(d3d8Counters.resets, 1);
}

TEST_F(NullDevice, TransformsReadBackAsSet) {
    D3DMATRIX m{};
    // The sixteen values run from 0 to 7.5 and all differ, so swapped rows and columns would be
    // noticed. Halves are exact in a float, which allows the byte comparison below.
    for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = float(i) * 0.5f;
    for (auto ts : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION}) {
        ASSERT_EQ(dev->SetTransform(ts, &m), D3D_OK);
        D3DMATRIX back{};
        dev->GetTransform(ts, &back);
        EXPECT_EQ(std::memcmp(&m, &back, sizeof(m)), 0);
    }
}

TEST_F(NullDevice, DrawsAreCountedAndCheckedAgainstTheirBuffers) {
    IDirect3DVertexBuffer8* vb = nullptr;
    IDirect3DIndexBuffer8* ib = nullptr;
    // Room for four vertices of 32 bytes, the size of format 0x112; the index buffer holds six
    // 16-bit indices. The refused draws below each go just past one of these limits.
    ASSERT_EQ(dev->CreateVertexBuffer(4 * 32, D3DUSAGE_WRITEONLY, 0x112, D3DPOOL_MANAGED, &vb), D3D_OK);
    ASSERT_EQ(dev->CreateIndexBuffer(6 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib), D3D_OK);
    BYTE* p = nullptr;
    ASSERT_EQ(ib->Lock(0, 0, &p, 0), D3D_OK);
    const WORD indices[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(p, indices, sizeof(indices));
    ib->Unlock();
    dev->SetVertexShader(0x112);
    dev->SetStreamSource(0, vb, 32);
    dev->SetIndices(ib, 0);

    EXPECT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
    EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    // Two calls with two triangles each. The strip needs only 2 + 2 = 4 vertices, so it just fits
    // the buffer.
    EXPECT_EQ(d3d8Counters.drawCalls, 2);
    EXPECT_EQ(d3d8Counters.primitives, 4);

    // The draws run while the array is filled, in the order written, so the third entry's new base
    // vertex can't affect the first two. Three triangles need 9 of 6 indices, a list from vertex 2
    // needs vertex 4, and index 3 plus base 1 is also 4, where 3 is the last.
    struct Bad {
        const char* what;
        HRESULT result;
    } bad[] = {
        {"more triangles than the index buffer holds", dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 3)},
        {"past the vertex buffer", dev->DrawPrimitive(D3DPT_TRIANGLELIST, 2, 1)},
        {"an index past the vertices (base vertex 1)",
         (dev->SetIndices(ib, 1), dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 0, 2))},
    };
    for (const Bad& b : bad) EXPECT_EQ(b.result, D3DERR_INVALIDCALL) << b.what;
    // Refused draws are not counted.
    EXPECT_EQ(d3d8Counters.drawCalls, 2);

    // A stride smaller than the format's vertex is refused; drawing from memory unbinds stream 0.
    float verts[3 * 8] = {};
    // The vertex format is still 0x112 with 32 bytes, so a stride of 20 would make the vertices
    // overlap.
    EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, verts, 20), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, verts, 32), D3D_OK);
    EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);

    // The device keeps what is bound alive after the caller's release.
    ib->Release();
    // The binding holds a reference of its own, so the buffer lives until SetIndices replaces it.
    EXPECT_EQ(d3d8Counters.liveIndexBuffers, 1);
    dev->SetIndices(nullptr, 0);
    EXPECT_EQ(d3d8Counters.liveIndexBuffers, 0);
    // Drawing from memory has already unbound this buffer, so nothing but this reference keeps it.
    vb->Release();
}

TEST_F(NullDevice, BufferLocksStayInside) {
    IDirect3DVertexBuffer8* vb = nullptr;
    ASSERT_EQ(dev->CreateVertexBuffer(64, 0, D3DFVF_XYZ, D3DPOOL_MANAGED, &vb), D3D_OK);
    BYTE* p = nullptr;
    // 60 + 8 = 68 runs past the 64 bytes, and the pointer stays null.
    EXPECT_EQ(vb->Lock(60, 8, &p, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(p, nullptr);
    // An offset and size of 0 lock the whole buffer. A second lock, or an unlock without a lock,
    // is refused.
    EXPECT_EQ(vb->Lock(0, 0, &p, 0), D3D_OK);
    EXPECT_EQ(vb->Lock(0, 0, &p, 0), D3DERR_INVALIDCALL);  // already locked
    EXPECT_EQ(vb->Unlock(), D3D_OK);
    EXPECT_EQ(vb->Unlock(), D3DERR_INVALIDCALL);
    IDirect3DVertexBuffer8* none = nullptr;
    EXPECT_EQ(dev->CreateVertexBuffer(0, 0, D3DFVF_XYZ, D3DPOOL_MANAGED, &none), D3DERR_INVALIDCALL);
    vb->Release();
}

TEST_F(NullDevice, TexturesHaveMipChainsAndLockableLevels) {
    // Asking for 0 levels gives the full chain. From 256 x 64 the larger side halves 256, 128,
    // down to 1, which makes 9 levels, while the shorter side stays at 1 once it gets there.
    struct Case {
        UINT w, h, levels, usage;
        D3DPOOL pool;
        UINT wantLevels;
    } cases[] = {{256, 64, 0, 0, D3DPOOL_MANAGED, 9},
                 {128, 128, 1, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, 1},
                 {512, 256, 3, 0, D3DPOOL_MANAGED, 3}};
    for (const Case& c : cases) {
        IDirect3DTexture8* t = nullptr;
        ASSERT_EQ(dev->CreateTexture(c.w, c.h, c.levels, c.usage, D3DFMT_A8R8G8B8, c.pool, &t), D3D_OK);
        EXPECT_EQ(t->GetLevelCount(), c.wantLevels);
        D3DSURFACE_DESC d;
        t->GetLevelDesc(c.wantLevels - 1, &d);
        EXPECT_EQ(d.Width, std::max(1u, c.w >> (c.wantLevels - 1)));
        t->Release();
    }
    IDirect3DTexture8* t = nullptr;
    EXPECT_EQ(dev->CreateTexture(0, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3DERR_INVALIDCALL);
    // A render target can't be in the managed pool; it has to be in the default one.
    EXPECT_EQ(dev->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t),
              D3DERR_INVALIDCALL);
    // The failed creations must not leave a half-made texture in the count.
    EXPECT_EQ(d3d8Counters.liveTextures, 0);

    // A 5-6-5 level: 2 bytes a pixel, a rectangle lock points inside it.
    ASSERT_EQ(dev->CreateTexture(16, 8, 1, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &t), D3D_OK);
    D3DLOCKED_RECT whole, part;
    ASSERT_EQ(t->LockRect(0, &whole, nullptr, 0), D3D_OK);
    // 16 pixels of 2 bytes each, with no padding.
    EXPECT_EQ(whole.Pitch, 32);
    t->UnlockRect(0);
    RECT r{2, 3, 4, 5};
    ASSERT_EQ(t->LockRect(0, &part, &r, 0), D3D_OK);
    // The rectangle starts at column 2 of row 3, so 3 * 32 + 2 * 2 = 100 bytes into the level. The
    // first pointer serves only as an address here.
    EXPECT_EQ(static_cast<BYTE*>(part.pBits) - static_cast<BYTE*>(whole.pBits), 3 * 32 + 2 * 2);
    t->UnlockRect(0);
    // The right edge, 20, lies outside the width of 16. A rectangle is refused as a whole and not
    // cut to fit.
    RECT outside{10, 0, 20, 4};
    EXPECT_EQ(t->LockRect(0, &part, &outside, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(t->LockRect(1, &part, nullptr, 0), D3DERR_INVALIDCALL);
    t->Release();
}

TEST_F(NullDevice, TextureCreationCanBeMadeToFail) {
    // Lets one creation succeed and fails the next, so that code can be tested part way through
    // its loading.
    nullD3D8.texturesBeforeFailure = 1;
    IDirect3DTexture8 *a = nullptr, *b = nullptr;
    EXPECT_EQ(dev->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &a), D3D_OK);
    EXPECT_TRUE(FAILED(dev->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &b)));
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(d3d8Counters.liveTextures, 1);
    a->Release();
}

TEST_F(NullDevice, ClearsFillTheTargetAndCopiesMoveWholeSurfaces) {
    IDirect3DTexture8 *target = nullptr, *managed = nullptr, *wrongFormat = nullptr;
    ASSERT_EQ(dev->CreateTexture(128, 128, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target), D3D_OK);
    ASSERT_EQ(dev->CreateTexture(128, 128, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed), D3D_OK);
    ASSERT_EQ(dev->CreateTexture(128, 128, 1, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &wrongFormat), D3D_OK);
    IDirect3DSurface8 *ts, *ms, *ws, *depth, *back;
    target->GetSurfaceLevel(0, &ts);
    managed->GetSurfaceLevel(0, &ms);
    wrongFormat->GetSurfaceLevel(0, &ws);
    dev->GetDepthStencilSurface(&depth);
    dev->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
    ASSERT_EQ(dev->SetRenderTarget(ts, depth), D3D_OK);
    D3DVIEWPORT8 vp;
    dev->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 128u);
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF112233u, 1, 0), D3D_OK);
    EXPECT_EQ(dev->CopyRects(ts, nullptr, 0, ms, nullptr), D3D_OK);
    // CopyRects does not convert between formats, so the 5-6-5 surface is refused even though its
    // size matches.
    EXPECT_EQ(dev->CopyRects(ts, nullptr, 0, ws, nullptr), D3DERR_INVALIDCALL);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(ms->LockRect(&lr, nullptr, 0), D3D_OK);
    DWORD last;
    // Reads the last pixel, at (127, 127), which shows that both the clear and the copy reached
    // the end of the surface.
    std::memcpy(&last, static_cast<BYTE*>(lr.pBits) + 127 * lr.Pitch + 127 * 4, 4);
    EXPECT_EQ(last, 0xFF112233u);
    ms->UnlockRect();

    // A plain texture is not a render target; the back buffer is.
    EXPECT_EQ(dev->SetRenderTarget(ms, depth), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev->SetRenderTarget(back, depth), D3D_OK);
    dev->GetViewport(&vp);
    // Going back to the back buffer also brings back its full viewport.
    EXPECT_EQ(vp.Width, 640u);

    // The target bound while its texture is released stays valid until unbound.
    ASSERT_EQ(dev->SetRenderTarget(ts, depth), D3D_OK);
    // After these two releases only the device's binding keeps the surface, and the surface keeps
    // its texture. The count falls to 0 when another target is bound.
    ts->Release();
    target->Release();
    EXPECT_EQ(d3d8Counters.liveDefaultPoolTextures, 1);
    ASSERT_EQ(dev->SetRenderTarget(back, depth), D3D_OK);
    EXPECT_EQ(d3d8Counters.liveDefaultPoolTextures, 0);

    ms->Release();
    ws->Release();
    depth->Release();
    back->Release();
    managed->Release();
    wrongFormat->Release();
}

TEST_F(NullDevice, LostDeviceWaitsForReset) {
    // While the device is lost even Reset is refused. The state has to move on to "not reset"
    // first; then Reset succeeds and the device is usable again.
    nullD3D8.cooperativeLevel = D3DERR_DEVICELOST;
    EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(dev->Reset(&pp), D3DERR_DEVICELOST);
    nullD3D8.cooperativeLevel = D3DERR_DEVICENOTRESET;
    EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(dev->Reset(&pp), D3D_OK);
    EXPECT_EQ(dev->TestCooperativeLevel(), D3D_OK);
}

TEST_F(NullDevice, ResetKeepsManagedTexturesAndResizesTheBackBuffer) {
    IDirect3DTexture8* t = nullptr;
    ASSERT_EQ(dev->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3D_OK);
    D3DLOCKED_RECT lr;
    t->LockRect(0, &lr, nullptr, 0);
    // Marks the first byte of the texture, to be found again after the reset.
    static_cast<BYTE*>(lr.pBits)[0] = 0x5A;
    t->UnlockRect(0);
    pp.BackBufferWidth = 800;
    pp.BackBufferHeight = 600;
    ASSERT_EQ(dev->Reset(&pp), D3D_OK);
    t->LockRect(0, &lr, nullptr, D3DLOCK_READONLY);
    EXPECT_EQ(static_cast<BYTE*>(lr.pBits)[0], 0x5A);
    t->UnlockRect(0);
    IDirect3DSurface8* back = nullptr;
    dev->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
    D3DSURFACE_DESC d;
    back->GetDesc(&d);
    EXPECT_EQ(d.Width, 800u);
    back->Release();
    t->Release();
}

TEST_F(NullDevice, GammaRampIsKept) {
    D3DGAMMARAMP ramp;
    // The ramp is steeper than normal and passes 65535 from i = 171 on, where 171 * 384 = 65664.
    // Without the limit that would wrap round to 128 in a WORD.
    for (int i = 0; i < 256; ++i) ramp.red[i] = ramp.green[i] = ramp.blue[i] = WORD(std::min(65535, i * 384));
    ASSERT_EQ(dev->SetGammaRamp(D3DSGR_NO_CALIBRATION, &ramp), D3D_OK);
    D3DGAMMARAMP back;
    dev->GetGammaRamp(&back);
    EXPECT_EQ(std::memcmp(&ramp, &back, sizeof(ramp)), 0);
    EXPECT_EQ(d3d8Counters.gammaRampSets, 1);
}

TEST(D3D8Lifetime, ResourcesOutliveTheirDevice) {
    SelectD3D8Backend(D3D8Backend::Null);
    ResetNullD3D8Settings();
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 64;
    pp.BackBufferHeight = 64;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    IDirect3DDevice8* dev = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &dev), D3D_OK);
    IDirect3DTexture8* t = nullptr;
    IDirect3DVertexBuffer8* vb = nullptr;
    dev->CreateTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t);
    dev->CreateVertexBuffer(96, 0, D3DFVF_XYZ, D3DPOOL_MANAGED, &vb);
    // The texture is bound, so the device holds a reference to it as well. Releasing the device
    // has to give that reference back.
    dev->SetTexture(0, t);
    dev->Release();  // as at exit, before the caches let go of their textures
    d3d->Release();
    // The device is gone although the texture and the buffer it made are still held, so they do
    // not keep it alive.
    EXPECT_EQ(d3d8Counters.liveDevices, 0);
    // Both are released with no device left, so their clean-up must not depend on it. The counts
    // then fall to 0.
    t->Release();
    vb->Release();
    EXPECT_EQ(d3d8Counters.liveTextures, 0);
    EXPECT_EQ(d3d8Counters.liveVertexBuffers, 0);
}

}  // namespace
