// Pixel probes of the OpenGL backend: small scenes rendered into the back buffer (or a
// render target) and read back through LockRect. They need a display (Xvfb in the suite)
// and are skipped without one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/d3d8/bare_window.h"
#include "platform/d3d8/d3d8.h"
#include "platform/d3dx/d3dx8.h"
#include "tests/support/png.h"
#include "tests/support/read_back.h"
#include "tests/support/screen.h"
#include "tests/support/test_images.h"

namespace {

// Draws small scenes of known colours through the OpenGL backend and checks single pixels read
// back on the CPU. The GLProbe tests share one window, one Direct3D object and one device, and
// SetUp resets that device before each test and puts it into the same flat state. Rect and
// FullScreen turn pixel positions into vertices, Pixel reads the result, and ExpectNear compares
// colours where rounding or lossy pictures allow a small error. The presentation test stands apart
// with its own window and device, because it checks what arrives on the screen and not just the
// back buffer.
constexpr int kSize = 64;

// The order of the members is fixed by Direct3D: position, then diffuse colour, then texture
// coordinates. Draw calls read these structs as raw memory, so moving a member breaks every probe
// that uses kCV.
struct CV {  // XYZ | DIFFUSE | TEX1
    float x, y, z;
    D3DCOLOR c;
    float u, v;
};
// Describes CV to the device and must change together with it: 12 bytes of position, 4 of colour
// and 8 of coordinates make the 24 that sizeof(CV) passes as the stride.
constexpr DWORD kCV = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct LV {  // XYZ | NORMAL | TEX1
    float x, y, z, nx, ny, nz, u, v;
};
// Has no diffuse colour, so what a probe sees with this format comes from the material and the
// lights. The stride is 12 + 12 + 8 = 32 bytes.
constexpr DWORD kLV = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// Nx and Ny turn back buffer pixels into clip coordinates: 0, 32 and 64 give -1, 0 and 1 across,
// and 1, 0 and -1 down, because clip space has y pointing up. They hold only for a target kSize
// wide and high.
float Nx(float px) { return px / (kSize / 2.0f) - 1.0f; }
float Ny(float py) { return 1.0f - py / (kSize / 2.0f); }

// The shift picks the channel of a 0xAARRGGBB colour: 16 is red, 8 green, 0 blue. For 0xC86432 and
// shift 8 the result is 0x64, or 100.
int Channel(DWORD c, int shift) { return int((c >> shift) & 255); }

// The shared objects are static because googletest makes a new fixture object for each test, while
// SetUpTestSuite runs once for them all.
class GLProbe : public ::testing::Test {
protected:
    static HWND window;
    static IDirect3D8* d3d;
    static IDirect3DDevice8* dev;
    // Kept after the device is made, since ResetDevice changes its formats and hands the same
    // structure to Reset.
    static D3DPRESENT_PARAMETERS pp;

    // Each early return leaves dev null, and that null is what SetUp reads to skip the tests. The
    // window is twice the back buffer's size, so pixel positions in the probes are those of the
    // back buffer, not of the window.
    static void SetUpTestSuite() {
        window = CreateBareWindow("probe", 0, 0, kSize * 2, kSize * 2);
        if (!window) return;
        SelectD3D8Backend(D3D8Backend::OpenGL);
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        if (!d3d) return;
        // The fields not set below must be 0. Windowed is one of them, and Direct3D 8 takes a
        // presentation interval other than the default only when it is FALSE.
        std::memset(&pp, 0, sizeof(pp));
        pp.BackBufferWidth = kSize;
        pp.BackBufferHeight = kSize;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.hDeviceWindow = window;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24X8;
        // Direct3D refuses LockRect on a back buffer made without this flag, and Pixel reads
        // through that call.
        pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        pp.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        if (FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &dev)))
            dev = nullptr;
    }

    static void TearDownTestSuite() {
        // The device goes before the object that created it, and the window last, as the device
        // draws into it. Either pointer may be null when the setup stopped half way.
        if (dev) dev->Release();
        if (d3d) d3d->Release();
        DestroyBareWindow(window);
        dev = nullptr;
        d3d = nullptr;
        window = nullptr;
    }

    void SetUp() override {
        // The skip also returns from SetUp, so ResetDevice is not reached with a null device.
        if (!dev) GTEST_SKIP() << "no OpenGL display";
        ResetDevice(D3DFMT_X8R8G8B8);
    }

    // Leaves the last picture of each test beside the build, for a person to look at.
    void TearDown() override {
        // googletest calls TearDown even after SetUp has skipped the test, so the device may be
        // missing here.
        if (!dev) return;
        D3DSURFACE_DESC d{};
        // The size of the picture comes from the surface's description and not from kSize. An
        // empty result means there is nothing to write.
        std::vector<std::uint32_t> argb = test_support::ReadBackBuffer(dev, &d);
        if (argb.empty()) return;
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        test_support::WritePng("d3d8_" + name + ".png", int(d.Width), int(d.Height), argb);
    }

    // Picks a depth format that goes with the colour format: 16-bit depth for a 5-6-5 back buffer,
    // 24-bit otherwise. Direct3D may refuse a pair whose bit depths differ.
    void ResetDevice(D3DFORMAT format) {
        pp.BackBufferFormat = format;
        pp.AutoDepthStencilFormat = format == D3DFMT_R5G6B5 ? D3DFMT_D16 : D3DFMT_D24X8;
        ASSERT_EQ(dev->Reset(&pp), D3D_OK);
        // A flat scene: positions are clip coordinates, no lighting, no depth test.
        dev->SetRenderState(D3DRS_LIGHTING, FALSE);
        dev->SetRenderState(D3DRS_ZENABLE, FALSE);
        // Depth is cleared to 1.0, the farthest value, so the first thing drawn passes once a
        // probe turns the depth test on.
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    }

    // A rectangle in pixels of the target, drawn as two triangles wound clockwise on screen.
    static void Rect(float l, float t, float r, float b, float z, D3DCOLOR c, float u0 = 0, float v0 = 0,
                     float u1 = 1, float v1 = 1, int size = kSize) {
        // The same mapping as Nx and Ny, but for a target of any square size. With size 32, pixel
        // 16 is the middle and gives 0; with kSize it would land a quarter of the way across.
        auto X = [&](float px) { return px / (size / 2.0f) - 1.0f; };
        auto Y = [&](float py) { return 1.0f - py / (size / 2.0f); };
        // The order is top left, top right, bottom right, then top left, bottom right, bottom
        // left. Both triangles run clockwise, so they survive Direct3D's default culling of
        // counter-clockwise faces.
        CV v[6] = {{X(l), Y(t), z, c, u0, v0}, {X(r), Y(t), z, c, u1, v0}, {X(r), Y(b), z, c, u1, v1},
                   {X(l), Y(t), z, c, u0, v0}, {X(r), Y(b), z, c, u1, v1}, {X(l), Y(b), z, c, u0, v1}};
        // In Direct3D 8 a vertex format code is passed in place of a shader handle. It has to be
        // set before the draw, or the vertices are read with the layout of the previous one.
        dev->SetVertexShader(kCV);
        EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v, sizeof(CV)), D3D_OK);
    }

    static void FullScreen(D3DCOLOR c, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
        Rect(0, 0, kSize, kSize, 0.5f, c, u0, v0, u1, v1);
    }

    // The back buffer's pixel at (x, y) from the top-left, as 0xAARRGGBB.
    static DWORD Pixel(int x, int y) {
        // GetBackBuffer hands out a reference that must be released below: Direct3D lets Reset
        // fail while a back buffer is still held, and the next test's SetUp resets the device.
        IDirect3DSurface8* bb = nullptr;
        EXPECT_EQ(dev->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &bb), D3D_OK);
        D3DLOCKED_RECT lr;
        EXPECT_EQ(bb->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
        DWORD v;
        // Pitch is the distance between rows in bytes and can be more than width times 4. The 4
        // bytes per pixel make this helper fit for 32-bit back buffers only; the 5-6-5 probe reads
        // its pixels itself.
        std::memcpy(&v, static_cast<BYTE*>(lr.pBits) + y * lr.Pitch + x * 4, 4);
        bb->UnlockRect();
        bb->Release();
        // The top byte of an X8R8G8B8 pixel has no defined value, so it is cleared, and the
        // expected colours are written without alpha.
        return v & 0x00FFFFFFu;
    }

    // The caller owns the returned texture and has to release it. The probes stop on a null result
    // before they bind it.
    static IDirect3DTexture8* Load(const testimages::Bytes& file) {
        IDirect3DTexture8* t = nullptr;
        EXPECT_EQ(D3DXCreateTextureFromFileInMemory(dev, file.data(), UINT(file.size()), &t), D3D_OK);
        return t;
    }
};

HWND GLProbe::window = nullptr;
IDirect3D8* GLProbe::d3d = nullptr;
IDirect3DDevice8* GLProbe::dev = nullptr;
D3DPRESENT_PARAMETERS GLProbe::pp;

void ExpectNear(DWORD got, DWORD want, int tolerance, const std::string& what) {
    // The channels are compared one at a time, because one step of red is a difference of 65536 in
    // the whole number. Alpha is left out.
    for (int shift : {16, 8, 0})
        EXPECT_NEAR(Channel(got, shift), Channel(want, shift), tolerance)
            << what << ": got " << std::hex << got << " want " << want;
}

using test_support::GrabScreen;

// Runs before the probes, while no other window has come and gone (a window made after
// another was destroyed can show nothing for a while on the software renderer).
// The back buffer is drawn into the window scaled to fit, centred, with black bars, and
// through the gamma ramp (which changes the picture only).
TEST(GLPresent, LetterboxedThroughTheGammaRamp) {
    // The window is 2:1 and the back buffer below is 4:3, so the picture can't fill the window and
    // bars must appear left and right.
    const int wx = 300, wy = 200, ww = 128, wh = 64;
    HWND window = CreateBareWindow("present", wx, wy, ww, wh);
    if (!window) GTEST_SKIP() << "no display";
    SelectD3D8Backend(D3D8Backend::OpenGL);
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 64;
    pp.BackBufferHeight = 48;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.hDeviceWindow = window;
    pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    pp.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    IDirect3DDevice8* dev = nullptr;
    if (FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, 0, &pp, &dev))) {
        // No fixture cleans up after this test, so what exists so far is released by hand before
        // the skip returns.
        d3d->Release();
        DestroyBareWindow(window);
        GTEST_SKIP() << "no OpenGL device";
    }
    D3DGAMMARAMP half;
    // A ramp entry runs from 0 to 65535, so i * 128 is about half of the straight line. Channel
    // 200 gets 25600, which is 100 of 255 on screen; 0xC86432 therefore shows as 0x643219.
    for (int i = 0; i < 256; ++i) half.red[i] = half.green[i] = half.blue[i] = WORD(i * 128);
    dev->SetGammaRamp(D3DSGR_NO_CALIBRATION, &half);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFC86432u, 1, 0);
    std::vector<std::uint8_t> rgb;
    bool grabbed = false;
    // The window may take a moment to be mapped and shown: present until it is.
    for (int attempt = 0; attempt < 40; ++attempt) {
        // The grab below reads a region of the screen, so the window has to lie on top of any
        // other at that place.
        RaiseBareWindow(window);
        dev->Present(nullptr, nullptr, nullptr, nullptr);
        PumpBareWindowEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        grabbed = GrabScreen(wx, wy, ww, wh, rgb);
        // Stops when the screen can't be read at all, or when the red byte in the middle of the
        // window is no longer 0. The expected red is 0x64, so 0 there means that the picture has
        // not appeared yet. Forty rounds of 25 ms give it about a second.
        if (!grabbed || rgb[(std::size_t(32) * ww + 64) * 3] != 0) break;
    }
    // The back buffer itself keeps the colour as drawn.
    IDirect3DSurface8* bb = nullptr;
    dev->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &bb);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(bb->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    DWORD drawn;
    // The clear covers the whole back buffer, so its first pixel stands for all of them. It must
    // hold 0xC86432 and not the halved colour.
    std::memcpy(&drawn, lr.pBits, 4);
    EXPECT_EQ(drawn & 0xFFFFFFu, 0xC86432u);
    bb->UnlockRect();
    bb->Release();
    dev->Release();
    d3d->Release();
    DestroyBareWindow(window);
    // This skip waits until everything is released, and the back buffer check above has counted
    // even without a readable screen.
    if (!grabbed) GTEST_SKIP() << "no X screen to read";
    // The grabbed picture has three bytes per pixel in the order red, green, blue, with no padding
    // between rows.
    auto at = [&](int x, int y) {
        const std::uint8_t* p = &rgb[(std::size_t(y) * ww + x) * 3];
        return (DWORD(p[0]) << 16) | (DWORD(p[1]) << 8) | p[2];
    };
    // 64 x 48 scaled by 4/3 to 85 x 64, centred: bars 21 pixels wide at each side.
    ExpectNear(at(64, 32), 0x643219u, 2, "the picture, through the ramp");
    // The left bar covers columns 0 to 20, and the right one starts near 21 + 85 = 106, so 5 and
    // 122 lie well inside them.
    EXPECT_EQ(at(5, 32), 0u) << "left bar";
    EXPECT_EQ(at(122, 32), 0u) << "right bar";
    // Column 24 is just inside the picture, and row 2 shows that there is no bar along the top.
    ExpectNear(at(24, 2), 0x643219u, 2, "the picture's left edge");
}

TEST_F(GLProbe, CullModesNameTheWindingThatIsCulled) {
    // The last case, 0, is not one of the D3DCULL values, which run from 1 to 3; it is expected to
    // cull nothing.
    struct Case {
        DWORD cull;
        bool clockwiseShown, counterShown;
    } cases[] = {{D3DCULL_CCW, true, false}, {D3DCULL_CW, false, true}, {D3DCULL_NONE, true, true}, {0, true, true}};
    for (const Case& c : cases) {
        dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1, 0);
        dev->SetRenderState(D3DRS_CULLMODE, c.cull);
        dev->SetVertexShader(kCV);
        // Left: clockwise on screen. Right: counter-clockwise.
        CV cw[3] = {{Nx(2), Ny(2), 0.5f, 0xFFFF0000u, 0, 0}, {Nx(30), Ny(2), 0.5f, 0xFFFF0000u, 0, 0},
                    {Nx(2), Ny(60), 0.5f, 0xFFFF0000u, 0, 0}};
        // The second and third corners are swapped compared with the left triangle, and that alone
        // reverses the winding.
        CV ccw[3] = {{Nx(34), Ny(2), 0.5f, 0xFF00FF00u, 0, 0}, {Nx(34), Ny(60), 0.5f, 0xFF00FF00u, 0, 0},
                     {Nx(62), Ny(2), 0.5f, 0xFF00FF00u, 0, 0}};
        dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, cw, sizeof(CV));
        dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, ccw, sizeof(CV));
        // Both sample points lie well inside their triangles, so black means the triangle was
        // culled and not that its edge was missed.
        EXPECT_EQ(Pixel(8, 8), c.clockwiseShown ? 0xFF0000u : 0u) << "cull " << c.cull;
        EXPECT_EQ(Pixel(40, 8), c.counterShown ? 0x00FF00u : 0u) << "cull " << c.cull;
    }
}

TEST_F(GLProbe, DepthIsLessOrEqualAndClearsIgnoreTheWriteMask) {
    // ResetDevice turned the depth test off. The first rectangle then passes against the cleared
    // 1.0 and stores 0.5 everywhere.
    dev->SetRenderState(D3DRS_ZENABLE, TRUE);
    Rect(0, 0, 64, 64, 0.5f, 0xFFFF0000u);
    Rect(0, 0, 32, 64, 0.5f, 0xFF00FF00u);   // equal depth passes
    Rect(32, 0, 64, 64, 0.6f, 0xFF0000FFu);  // farther fails
    EXPECT_EQ(Pixel(10, 10), 0x00FF00u);
    EXPECT_EQ(Pixel(50, 10), 0xFF0000u);

    // A depth clear while depth writes are off still clears.
    dev->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    // OpenGL's own clear obeys the depth write mask and Direct3D's does not. If 0.5 stayed in the
    // buffer, the left rectangle below would pass as equal and turn white; with 0.25 stored it
    // fails, while 0.2 on the right passes.
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 0.25f, 0);
    Rect(0, 0, 32, 64, 0.5f, 0xFFFFFFFFu);   // behind the cleared depth
    Rect(32, 0, 64, 64, 0.2f, 0xFFFFFFFFu);  // in front of it
    EXPECT_EQ(Pixel(10, 10), 0u);
    EXPECT_EQ(Pixel(50, 10), 0xFFFFFFu);
}

TEST_F(GLProbe, PicturesKeepTheirTopRowAtVZero) {
    using namespace testimages;
    const int w = 16, h = 16;
    // The colours go top left, top right, bottom left, bottom right. All four differ, so a picture
    // flipped or mirrored on loading is noticed.
    auto pixels = Quadrants(w, h, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu);
    struct File {
        const char* name;
        Bytes bytes;
    } files[] = {{"jpeg", MakeJpeg(w, h, pixels)},
                 {"tga bottom-up", MakeTga(w, h, pixels, 24, false, false)},
                 {"tga top-down rle", MakeTga(w, h, pixels, 32, true, true)},
                 {"bmp bottom-up", MakeBmp(w, h, pixels, 24, false)},
                 {"bmp top-down 32", MakeBmp(w, h, pixels, 32, true)}};
    for (const File& f : files) {
        IDirect3DTexture8* t = Load(f.bytes);
        ASSERT_NE(t, nullptr) << f.name;
        dev->SetTexture(0, t);
        // Point sampling keeps the quadrants from mixing when 16 texels are stretched over 64
        // pixels.
        dev->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
        dev->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
        // The vertex colour is multiplied with the texture, so white leaves the texture's colour
        // as it is.
        FullScreen(0xFFFFFFFFu);
        // JPEG is lossy, so its channels may be off by up to 24. The other formats must come back
        // exactly.
        int tol = f.name[0] == 'j' ? 24 : 0;
        ExpectNear(Pixel(8, 8), 0xFF0000u, tol, f.name);
        ExpectNear(Pixel(56, 8), 0x00FF00u, tol, f.name);
        ExpectNear(Pixel(8, 56), 0x0000FFu, tol, f.name);
        ExpectNear(Pixel(56, 56), 0xFFFFFFu, tol, f.name);
        // Unbinding makes the device drop its own hold on the texture, so that the Release after
        // it can free it.
        dev->SetTexture(0, nullptr);
        t->Release();
    }
}

TEST_F(GLProbe, NegativeCoordinatesWrap) {
    using namespace testimages;
    auto pixels = Quadrants(8, 8, 0xFFFF0000u, 0xFF00FF00u, 0xFFFF0000u, 0xFF00FF00u);
    IDirect3DTexture8* t = Load(MakeTga(8, 8, pixels, 24, true, false));
    ASSERT_NE(t, nullptr);
    dev->SetTexture(0, t);
    dev->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    dev->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    // With wrapping, -1 to 0 shows the same picture as 0 to 1. Pixel 8 has u = -0.875, which wraps
    // to 0.125 in the red half, and pixel 56 has -0.125, which wraps to 0.875 in the green half.
    // Clamping would make both red.
    FullScreen(0xFFFFFFFFu, -1, -1, 0, 0);  // as the game's quads use them
    EXPECT_EQ(Pixel(8, 32), 0xFF0000u);
    EXPECT_EQ(Pixel(56, 32), 0x00FF00u);
    dev->SetTexture(0, nullptr);
    t->Release();
}

TEST_F(GLProbe, RenderTargetsKeepTheTopAtVZeroAndSampleWithoutMipLevels) {
    IDirect3DTexture8* target = nullptr;
    ASSERT_EQ(dev->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target), D3D_OK);
    IDirect3DSurface8 *surface = nullptr, *back = nullptr, *depth = nullptr;
    target->GetSurfaceLevel(0, &surface);
    dev->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
    dev->GetDepthStencilSurface(&depth);
    // The depth surface belongs to the 64 x 64 back buffer. Direct3D allows it to be larger than
    // the colour target, but not smaller.
    ASSERT_EQ(dev->SetRenderTarget(surface, depth), D3D_OK);
    D3DVIEWPORT8 vp;
    // Setting a render target also sets the viewport to the whole of it. No probe sets one itself,
    // so drawing would be misplaced without this.
    dev->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 32u);
    EXPECT_EQ(vp.Height, 32u);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FFu, 1, 0);
    Rect(0, 0, 32, 16, 0.5f, 0xFFFF0000u, 0, 0, 1, 1, 32);  // the top half red
    // The target has to be replaced before its texture is sampled, since a texture can't be read
    // while it is being drawn to.
    ASSERT_EQ(dev->SetRenderTarget(back, depth), D3D_OK);
    dev->GetViewport(&vp);
    EXPECT_EQ(vp.Width, unsigned(kSize));

    // The game's filters: linear with linear mips, on a one-level texture, drawn smaller.
    dev->SetTexture(0, target);
    dev->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    dev->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    // In OpenGL a texture with a mip filter but without its full chain of levels is incomplete and
    // samples as black, so one level with this filter needs care from the backend.
    dev->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
    Rect(0, 0, 16, 16, 0.5f, 0xFFFFFFFFu);
    // Rows 2 and 13 of 16 give v near 0.13 and 0.81, the red and the blue half. A target stored
    // upside down would swap the two colours.
    EXPECT_EQ(Pixel(8, 2), 0xFF0000u);
    EXPECT_EQ(Pixel(8, 13), 0x0000FFu);
    dev->SetTexture(0, nullptr);
    surface->Release();
    back->Release();
    depth->Release();
    target->Release();
}

// Direct3D's pixel centres lie on whole coordinates: a quad from -0.5 to 7.5 maps the
// texels of an 8 x 8 texture onto 8 x 8 pixels exactly, even with linear filtering.
TEST_F(GLProbe, TexelsMeetPixelsAsInDirect3D) {
    using namespace testimages;
    std::vector<std::uint32_t> checker(64);
    // White where column plus row is odd. No two neighbours are alike, so with linear filtering
    // even a shift of half a texel would turn the pattern grey.
    for (int i = 0; i < 64; ++i) checker[i] = ((i % 8 + i / 8) & 1) ? 0xFFFFFFFFu : 0xFF000000u;
    IDirect3DTexture8* t = Load(MakeTga(8, 8, checker, 24, true, false));
    ASSERT_NE(t, nullptr);
    dev->SetTexture(0, t);
    dev->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    dev->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    // Pixel 0 lies half a pixel inside the left edge, so its u is 0.5 / 8, the centre of texel 0.
    // There the linear filter gives its neighbours no weight.
    Rect(-0.5f, -0.5f, 7.5f, 7.5f, 0.5f, 0xFFFFFFFFu);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(Pixel(x, y), ((x + y) & 1) ? 0xFFFFFFu : 0u) << x << "," << y;
    dev->SetTexture(0, nullptr);
    t->Release();
}

TEST_F(GLProbe, AlphaTestAtTheGameReferences) {
    struct Case {
        DWORD ref, alpha;
        bool shown;
    } cases[] = {{1, 0, false}, {1, 1, true}, {128, 127, false}, {128, 128, true}, {128, 255, true}};
    dev->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    // A pixel is kept when its alpha is at least the reference. The cases sit just below and
    // exactly on each reference: 127 against 128 is dropped, 128 against 128 is kept.
    dev->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    for (const Case& c : cases) {
        dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1, 0);
        dev->SetRenderState(D3DRS_ALPHAREF, c.ref);
        // Blending is off, so alpha decides only whether the pixel is written and does not change
        // its colour.
        FullScreen((c.alpha << 24) | 0x00FFFFFFu);
        EXPECT_EQ(Pixel(32, 32), c.shown ? 0xFFFFFFu : 0u) << "ref " << c.ref << " alpha " << c.alpha;
    }
}

// A TGA's alpha reaches the alpha test through the stage's alpha modulate, as the
// alpha-tested textures of the game's plants and fences need.
TEST_F(GLProbe, TextureAlphaIsTested) {
    using namespace testimages;
    // The four quadrants have the same red and differ in alpha alone: 0, 255, 127 and 128. A black
    // pixel can therefore only come from the alpha test.
    IDirect3DTexture8* t =
        Load(MakeTga(8, 8, Quadrants(8, 8, 0x00FF0000u, 0xFFFF0000u, 0x7FFF0000u, 0x80FF0000u), 32, true, false));
    ASSERT_NE(t, nullptr);
    dev->SetTexture(0, t);
    // Multiplies the texture's alpha with that of the vertex. The vertex alpha is 255, so the
    // texture's value reaches the test unchanged.
    dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    dev->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    dev->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    dev->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    dev->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    dev->SetRenderState(D3DRS_ALPHAREF, 128);
    FullScreen(0xFFFFFFFFu);
    EXPECT_EQ(Pixel(16, 16), 0u);        // alpha 0
    EXPECT_EQ(Pixel(48, 16), 0xFF0000u);  // alpha 255
    EXPECT_EQ(Pixel(16, 48), 0u);        // alpha 127
    EXPECT_EQ(Pixel(48, 48), 0xFF0000u);  // alpha 128
    dev->SetTexture(0, nullptr);
    t->Release();
}

TEST_F(GLProbe, BlendPairs) {
    const DWORD dst = 0xFF406080u;                  // the cleared target
    const DWORD src = (0x40u << 24) | 0x00C08020u;  // alpha 64
    // Works out one channel of the result on the 0 to 255 scale, where s and d are the source and
    // target channel and sa is the source alpha.
    auto f = [](int s, int d, DWORD sb, DWORD db, int sa) {
        auto factor = [&](DWORD b, int own) -> double {
            switch (b) {
                case D3DBLEND_ZERO: return 0;
                case D3DBLEND_ONE: return 1;
                case D3DBLEND_SRCALPHA: return sa / 255.0;
                case D3DBLEND_INVSRCALPHA: return 1 - sa / 255.0;
                case D3DBLEND_SRCCOLOR: return s / 255.0;
                case D3DBLEND_INVSRCCOLOR: return 1 - s / 255.0;
                default: return own;
            }
        };
        // For source alpha with its inverse, red is 192 * 64 / 255 + 64 * 191 / 255 = 48.2 + 47.9,
        // so about 96.
        double v = s * factor(sb, 0) + d * factor(db, 0);
        // The target can't hold more than 255. One plus one gives red 192 + 64 = 256, which has to
        // stop at 255 and not run over into the next channel.
        return std::min(255.0, v);
    };
    const DWORD pairs[][2] = {{D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA}, {D3DBLEND_SRCALPHA, D3DBLEND_ONE},
                              {D3DBLEND_SRCCOLOR, D3DBLEND_ONE},         {D3DBLEND_ONE, D3DBLEND_ONE},
                              {D3DBLEND_ONE, D3DBLEND_INVSRCALPHA},      {D3DBLEND_ZERO, D3DBLEND_INVSRCALPHA},
                              {D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR},     {D3DBLEND_ZERO, D3DBLEND_SRCCOLOR},
                              {D3DBLEND_ZERO, D3DBLEND_ONE}};
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    for (auto& p : pairs) {
        // The result depends on what is already in the target, so every pair starts from the same
        // colour again.
        dev->Clear(0, nullptr, D3DCLEAR_TARGET, dst, 1, 0);
        dev->SetRenderState(D3DRS_SRCBLEND, p[0]);
        dev->SetRenderState(D3DRS_DESTBLEND, p[1]);
        FullScreen(src);
        DWORD got = Pixel(32, 32);
        DWORD want = 0;
        for (int shift : {16, 8, 0})
            want |= DWORD(std::lround(f(Channel(src, shift), Channel(dst, shift), p[0], p[1], 0x40))) << shift;
        // The tolerance covers the rounding of the factors and the sum in the renderer.
        ExpectNear(got, want, 2, "blend " + std::to_string(p[0]) + "/" + std::to_string(p[1]));
    }
}

TEST_F(GLProbe, VertexColoursAreBlueGreenRedAlphaInMemory) {
    FullScreen(0xFF102030u);
    EXPECT_EQ(Pixel(32, 32), 0x102030u);
    // The same colour as four bytes in memory order.
    CV v[3];
    // A D3DCOLOR is a 32-bit number, so on a little-endian machine its lowest byte, blue, comes
    // first in memory. Read in the order red, green, blue, these bytes would show as 0x302010.
    const BYTE bytes[4] = {0x30, 0x20, 0x10, 0xFF};
    for (int i = 0; i < 3; ++i) std::memcpy(&v[i].c, bytes, 4);
    // Only the colours were filled in so far. Each is read on the right-hand side before the whole
    // vertex is overwritten, so it survives.
    v[0] = {Nx(0), Ny(0), 0.5f, v[0].c, 0, 0};
    v[1] = {Nx(64), Ny(0), 0.5f, v[1].c, 0, 0};
    v[2] = {Nx(0), Ny(64), 0.5f, v[2].c, 0, 0};
    // The first draw left this very colour in the target; without the clear the check below would
    // pass even if nothing were drawn.
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1, 0);
    dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(CV));
    EXPECT_EQ(Pixel(8, 8), 0x102030u);
}

TEST_F(GLProbe, LightingWithMaterialAmbientAndNoSpecular) {
    dev->SetRenderState(D3DRS_LIGHTING, TRUE);
    dev->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFFu);
    D3DMATERIAL8 m{};
    m.Diffuse = {0.5f, 0.25f, 0.0f, 1.0f};
    m.Ambient = {0.25f, 0.25f, 0.25f, 1.0f};
    // The material and the light both have a specular part, but the specular state is off by
    // default, so it must add nothing. Were it added, blue would rise above its ambient 0x40.
    m.Specular = {1, 1, 1, 1};
    m.Power = 4;
    dev->SetMaterial(&m);
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 1, 1, 1};
    light.Specular = {1, 1, 1, 1};
    light.Direction = {0, 0, 1};  // travelling away from the viewer
    dev->SetLight(0, &light);
    dev->LightEnable(0, TRUE);
    // The camera turned 30 degrees about y: the light stays in world space.
    D3DMATRIX view{};
    float c = std::cos(0.5235988f), s = std::sin(0.5235988f);
    // The view turns the normals as well, so the backend has to turn the light with them. If it
    // did not, the cosine would be 0.87 instead of 1 and red would come out near 174 instead of
    // 191.
    view._11 = c; view._13 = -s; view._22 = 1; view._31 = s; view._33 = c; view._44 = 1;
    dev->SetTransform(D3DTS_VIEW, &view);

    auto quad = [&](bool withNormal) {
        // The corners at 2 reach beyond the screen. After the turn the sides of the quad leave the
        // depth range 0 to 1 and are clipped, so only the centre is a sound place to read.
        LV v[4] = {{-2, 2, 0.5f, 0, 0, -1, 0, 0}, {2, 2, 0.5f, 0, 0, -1, 0, 0},
                   {-2, -2, 0.5f, 0, 0, -1, 0, 0}, {2, -2, 0.5f, 0, 0, -1, 0, 0}};
        dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        if (withNormal) {
            dev->SetVertexShader(kLV);
            dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(LV));
        } else {
            struct TV {
                float x, y, z, u, v;
            } t[4] = {{-2, 2, 0.5f, 0, 0}, {2, 2, 0.5f, 0, 0}, {-2, -2, 0.5f, 0, 0}, {2, -2, 0.5f, 0, 0}};
            // Without a normal there is no angle to the light, so the directional light adds
            // nothing and ambient alone remains. The stride shrinks to 20 bytes with the format.
            dev->SetVertexShader(D3DFVF_XYZ | D3DFVF_TEX1);
            dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, t, sizeof(TV));
        }
    };
    quad(true);
    // Red is 0.25 + 0.5 = 0.75, or 191; green is 0.25 + 0.25, about 128; blue is the ambient 0.25,
    // about 64.
    ExpectNear(Pixel(32, 32), 0xBF8040u, 2, "lit, facing the light");  // ambient 0.25 + diffuse
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1, 0);
    quad(false);
    ExpectNear(Pixel(32, 32), 0x404040u, 2, "no normal: ambient only");
}

// A point light whose three attenuation factors are all 0 (as the explosion light's are)
// lights at full strength instead of burning everything white.
TEST_F(GLProbe, PointLightWithoutAttenuation) {
    dev->SetRenderState(D3DRS_LIGHTING, TRUE);
    // With ambient off, everything seen comes from the point light.
    dev->SetRenderState(D3DRS_AMBIENT, 0);
    D3DMATERIAL8 m{};
    m.Diffuse = {1, 1, 1, 1};
    dev->SetMaterial(&m);
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_POINT;
    light.Diffuse = {1, 0.5f, 0, 1};
    light.Position = {0, 0, -10};  // straight in front of the quad
    // Beyond its range a light has no effect. The corners are about 10.9 away, well within 70.
    light.Range = 70;
    // Index 1 is used while this probe leaves index 0 alone, so lights must work without the lower
    // ones being set.
    dev->SetLight(1, &light);
    dev->LightEnable(1, TRUE);
    LV v[4] = {{-2, 2, 0.5f, 0, 0, -1, 0, 0}, {2, 2, 0.5f, 0, 0, -1, 0, 0},
               {-2, -2, 0.5f, 0, 0, -1, 0, 0}, {2, -2, 0.5f, 0, 0, -1, 0, 0}};
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    dev->SetVertexShader(kLV);
    dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(LV));
    // Lit per vertex: each corner sees the light at cos = 10.5 / |(2, 2, 10.5)|.
    double f = 10.5 / std::sqrt(8 + 10.5 * 10.5);
    // The length is about 10.87 and f about 0.966, giving red 246 and green 123. All four corners
    // are equally far away, so the interpolated centre has the same colour, where lighting per
    // pixel would give a full 255.
    DWORD want = DWORD(std::lround(255 * f)) << 16 | DWORD(std::lround(127.5 * f)) << 8;
    ExpectNear(Pixel(32, 32), want, 2, "orange, not white");
}

TEST_F(GLProbe, GeneratedTextureCoordinates) {
    using namespace testimages;
    auto pixels = Quadrants(8, 8, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u);
    IDirect3DTexture8* t = Load(MakeTga(8, 8, pixels, 24, true, false));
    ASSERT_NE(t, nullptr);
    dev->SetTexture(0, t);
    dev->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    dev->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    // Two coordinates go through the texture matrix. No matrix is set here, so the generated
    // values arrive unchanged.
    dev->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    struct Case {
        DWORD source;
        float nx, ny;
        DWORD want;
    } cases[] = {
        {D3DTSS_TCI_CAMERASPACENORMAL, 0.2f, 0.2f, 0xFF0000u},   // s, t = the normal's x, y
        {D3DTSS_TCI_CAMERASPACENORMAL, 0.7f, 0.2f, 0x00FF00u},
        {D3DTSS_TCI_CAMERASPACENORMAL, 0.2f, 0.7f, 0x0000FFu},
        {D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR, 0.2f, 0.15f, 0xFF0000u},  // r about (0.37, 0.28)
        {D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR, 0.45f, 0.1f, 0x00FF00u},  // r about (0.74, 0.16)
    };
    for (const Case& c : cases) {
        // The normal leans from (0, 0, -1) by nx and ny and is then brought to length 1. For 0.7
        // and 0.2 the length is 1.24, so s is 0.57, still in the right half, and t is 0.16.
        float len = std::sqrt(c.nx * c.nx + c.ny * c.ny + 1);
        float nx = c.nx / len, ny = c.ny / len, nz = -1 / len;
        // Replaces the vertices' own coordinates. Those are all 0 and would select the red
        // quadrant in every case, which the green and blue cases rule out.
        dev->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, c.source);
        dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1, 0);
        // A small quad about the centre, so the view direction is close to (0, 0, 1).
        const float e = 0.05f;
        // The quad spans about 3 pixels around the middle, from 30.4 to 33.6, which is enough to
        // cover the pixel that is read.
        LV v[4] = {{-e, e, 0.5f, nx, ny, nz, 0, 0}, {e, e, 0.5f, nx, ny, nz, 0, 0},
                   {-e, -e, 0.5f, nx, ny, nz, 0, 0}, {e, -e, 0.5f, nx, ny, nz, 0, 0}};
        dev->SetVertexShader(kLV);
        dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(LV));
        EXPECT_EQ(Pixel(32, 32), c.want) << "source " << std::hex << c.source << " n " << c.nx << "," << c.ny;
    }
    dev->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    dev->SetTexture(0, nullptr);
    t->Release();
}

TEST_F(GLProbe, SixteenBitTargetsReadBackAsFiveSixFive) {
    // Resets a second time, now to 16 bits. The SetUp of the next test puts the 32-bit format
    // back.
    ResetDevice(D3DFMT_R5G6B5);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF808080u, 1, 0);
    Rect(0, 0, 32, 64, 0.5f, 0xFFFF00FFu);
    IDirect3DSurface8* bb = nullptr;
    dev->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &bb);
    D3DSURFACE_DESC d;
    bb->GetDesc(&d);
    EXPECT_EQ(d.Format, D3DFMT_R5G6B5);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(bb->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    auto at = [&](int x, int y) {
        WORD w;
        // Two bytes per pixel here, so Pixel, which steps by 4, can't be used.
        std::memcpy(&w, static_cast<BYTE*>(lr.pBits) + y * lr.Pitch + x * 2, 2);
        return w;
    };
    EXPECT_EQ(at(10, 10), 0xF81Fu);
    // 0x80 keeps its top 5, 6 and 5 bits: 16, 32 and 16. Packed as 16 << 11 | 32 << 5 | 16 they
    // give 0x8410.
    EXPECT_EQ(at(50, 10), 0x8410u);
    bb->UnlockRect();
    bb->Release();

    // A 5-6-5 render target copied into a managed texture keeps the same pixels.
    IDirect3DTexture8 *target = nullptr, *copy = nullptr;
    ASSERT_EQ(dev->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R5G6B5, D3DPOOL_DEFAULT, &target), D3D_OK);
    ASSERT_EQ(dev->CreateTexture(16, 16, 1, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &copy), D3D_OK);
    IDirect3DSurface8 *ts = nullptr, *cs = nullptr, *depth = nullptr;
    target->GetSurfaceLevel(0, &ts);
    copy->GetSurfaceLevel(0, &cs);
    dev->GetDepthStencilSurface(&depth);
    dev->SetRenderTarget(ts, depth);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000u, 1, 0);
    // A null rectangle list with a count of 0 copies the whole surface. Both sides have the same
    // format, as CopyRects does not convert.
    ASSERT_EQ(dev->CopyRects(ts, nullptr, 0, cs, nullptr), D3D_OK);
    ASSERT_EQ(cs->LockRect(&lr, nullptr, 0), D3D_OK);
    WORD w;
    std::memcpy(&w, static_cast<BYTE*>(lr.pBits) + 5 * lr.Pitch + 5 * 2, 2);
    EXPECT_EQ(w, 0xF800u);
    cs->UnlockRect();
    dev->SetRenderTarget(bb, depth);
    ts->Release();
    cs->Release();
    depth->Release();
    target->Release();
    copy->Release();
}

// The interface's way of drawing a picture: the game's default states, an orthographic
// 800 x 600 projection (near 1, far 100) at depth 45, blending and alpha test on, a
// coloured strip over a BMP texture stretched to powers of two.
TEST_F(GLProbe, InterfacePictureInTheGameStates) {
    using namespace testimages;
    dev->SetRenderState(D3DRS_ALPHAREF, 1);
    dev->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    dev->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    dev->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    dev->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    dev->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    dev->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
    dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    D3DMATRIX ortho{};
    // Half the width, 102 units, becomes 0.255 of the half screen, about 8 pixels. The picture
    // therefore covers roughly columns 24 to 40.
    ortho._11 = 2.0f / 800;
    ortho._22 = 2.0f / 600;
    ortho._33 = 1.0f / 99;
    // Depth becomes (z - 1) / 99, so near 1 gives 0, far 100 gives 1, and the picture at 45 lies
    // at 0.44.
    ortho._43 = 1.0f / (1 - 100.0f);
    ortho._44 = 1;
    dev->SetTransform(D3DTS_PROJECTION, &ortho);
    // A 24-bit BMP carries no alpha, so it has to load as opaque: with alpha 0 the test would drop
    // it, and with less than 255 blending would darken it. One colour throughout means that
    // stretching and filtering can't change the result.
    IDirect3DTexture8* t = Load(MakeBmp(204, 52, Quadrants(204, 52, 0xFF3366CCu, 0xFF3366CCu, 0xFF3366CCu,
                                                            0xFF3366CCu), 24, false));
    ASSERT_NE(t, nullptr);
    dev->SetTexture(0, t);
    const float hw = 102, hh = 26, z = 45;
    CV v[4] = {{-hw, hh, z, 0xFFFFFFFFu, 0, 0}, {hw, hh, z, 0xFFFFFFFFu, 0.999f, 0},
               {-hw, -hh, z, 0xFFFFFFFFu, 0, 0.999f}, {hw, -hh, z, 0xFFFFFFFFu, 0.999f, 0.999f}};
    dev->SetVertexShader(kCV);
    ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(CV)), D3D_OK);
    EXPECT_EQ(Pixel(32, 32), 0x3366CCu);
    EXPECT_EQ(Pixel(2, 32), 0u);  // outside the picture (102 / 400 of the half width)
    dev->SetTexture(0, nullptr);
    t->Release();
}

TEST_F(GLProbe, ManagedTexturesSurviveAReset) {
    using namespace testimages;
    IDirect3DTexture8* t = Load(MakeTga(8, 8, Quadrants(8, 8, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u), 24,
                                        true, false));
    ASSERT_NE(t, nullptr);
    // The texture was loaded before this reset and is not loaded again. Managed textures keep a
    // system memory copy that can fill the new device state.
    ResetDevice(D3DFMT_X8R8G8B8);
    dev->SetTexture(0, t);
    FullScreen(0xFFFFFFFFu);
    EXPECT_EQ(Pixel(32, 32), 0x00FF00u);
    EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    dev->SetTexture(0, nullptr);
    t->Release();
}

}  // namespace
