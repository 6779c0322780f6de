// The OpenGL backend's cost per draw: a frame of 500 lit, textured 12-triangle meshes,
// each with its own world matrix, against a frame that only clears and presents (the
// baseline). Needs a display (Xvfb); without one the benchmarks report an error.
#include <benchmark/benchmark.h>

#include <cstring>

#include "platform/d3d8/bare_window.h"
#include "platform/d3d8/d3d8.h"

namespace {

// The layout has to agree with the 0x112 format given to both CreateVertexBuffer and
// SetVertexShader, and its size is the stream stride set in Frame.
struct Vertex {
    float x, y, z, nx, ny, nz, u, v;
};

// Owns the window and the interfaces made in Open. The pointers start null so that the destructor
// can tell which interfaces were made when Open stops part way.
struct Scene {
    HWND window = nullptr;
    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* dev = nullptr;
    IDirect3DVertexBuffer8* vb = nullptr;
    IDirect3DIndexBuffer8* ib = nullptr;
    IDirect3DTexture8* texture = nullptr;

    // Returns false when the window, the Direct3D object or the device cannot be made; whatever
    // exists by then is left for the destructor.
    bool Open() {
        window = CreateBareWindow("bench", 0, 0, 640, 480);
        if (!window) return false;
        SelectD3D8Backend(D3D8Backend::OpenGL);
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        if (!d3d) return false;
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = 640;
        pp.BackBufferHeight = 480;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24X8;
        pp.hDeviceWindow = window;
        // Presents without waiting for the vertical retrace, which would otherwise round frame
        // times up to the display's refresh interval.
        pp.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        if (FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, 0, &pp, &dev))) return false;
        // A cube of 24 vertices and 12 triangles.
        dev->CreateVertexBuffer(24 * sizeof(Vertex), D3DUSAGE_WRITEONLY, 0x112, D3DPOOL_MANAGED, &vb);
        dev->CreateIndexBuffer(36 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib);
        BYTE* p = nullptr;
        vb->Lock(0, 0, &p, 0);
        auto* v = reinterpret_cast<Vertex*>(p);
        // Faces come in pairs along one axis: face 3 has axis 1 and s = +1, so it lies at y = 1
        // with a along z and b along x. Corners are not shared between faces because each face
        // needs its own normal.
        for (int face = 0; face < 6; ++face) {
            int axis = face / 2;
            float s = face % 2 ? 1.0f : -1.0f;
            for (int k = 0; k < 4; ++k) {
                // The two bits of k choose the corner: k = 1 gives a = 1, b = -1 and texture
                // coordinates (1, 0).
                float a = (k & 1) ? 1.0f : -1.0f, b = (k & 2) ? 1.0f : -1.0f;
                float pos[3], n[3] = {0, 0, 0};
                pos[axis] = s;
                pos[(axis + 1) % 3] = a;
                pos[(axis + 2) % 3] = b;
                n[axis] = s;
                v[face * 4 + k] = {pos[0], pos[1], pos[2], n[0], n[1], n[2], (a + 1) / 2, (b + 1) / 2};
            }
        }
        vb->Unlock();
        ib->Lock(0, 0, &p, 0);
        auto* idx = reinterpret_cast<WORD*>(p);
        for (int face = 0; face < 6; ++face) {
            WORD b = WORD(face * 4);
            // Both triangles share the diagonal between corners 1 and 2; face 2 starts at vertex 8
            // and gives 8, 9, 10 and 9, 11, 10.
            WORD tri[6] = {b, WORD(b + 1), WORD(b + 2), WORD(b + 1), WORD(b + 3), WORD(b + 2)};
            std::memcpy(idx + face * 6, tri, sizeof(tri));
        }
        ib->Unlock();
        // A level count of 0 asks for the whole mip chain, 64 x 64 down to 1 x 1, and locking
        // fills one level at a time.
        dev->CreateTexture(64, 64, 0, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture);
        for (DWORD level = 0; level < texture->GetLevelCount(); ++level) {
            D3DLOCKED_RECT lr;
            D3DSURFACE_DESC d;
            texture->GetLevelDesc(level, &d);
            texture->LockRect(level, &lr, nullptr, 0);
            for (UINT y = 0; y < d.Height; ++y)
                for (UINT x = 0; x < d.Width; ++x) {
                    // The checks stay 8 texels wide on each level, so the 16 x 16 level has four
                    // of them and levels of 8 x 8 or less are one colour.
                    DWORD c = ((x / 8 + y / 8) & 1) ? 0xFFC08040u : 0xFF4080C0u;
                    // Rows are stepped by Pitch, since a locked row may be longer than Width * 4
                    // bytes.
                    std::memcpy(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch + x * 4, &c, 4);
                }
            texture->UnlockRect(level);
        }
        return true;
    }

    // Releases the resources before the device, the device before the Direct3D object, and
    // destroys the window they draw to last.
    ~Scene() {
        if (texture) texture->Release();
        if (vb) vb->Release();
        if (ib) ib->Release();
        if (dev) dev->Release();
        if (d3d) d3d->Release();
        DestroyBareWindow(window);
    }

    // Draws and presents one frame. With 0 instances only the clear, the empty scene and the
    // present remain; otherwise the state setup is repeated each frame and so counts in the
    // measured time.
    void Frame(int instances) {
        dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF202020u, 1, 0);
        dev->BeginScene();
        if (instances > 0) {
            D3DMATRIX proj{};
            // An orthographic projection 64 units wide, 48 high and 100 deep: the meshes' centres
            // at z = 50 land at depth 0.5.
            proj._11 = 2.0f / 64;
            proj._22 = 2.0f / 48;
            proj._33 = 1.0f / 100;
            proj._44 = 1;
            dev->SetTransform(D3DTS_PROJECTION, &proj);
            dev->SetRenderState(D3DRS_LIGHTING, TRUE);
            dev->SetRenderState(D3DRS_AMBIENT, 0xFF404040u);
            D3DLIGHT8 light{};
            light.Type = D3DLIGHT_DIRECTIONAL;
            light.Diffuse = {1, 1, 1, 1};
            light.Direction = {0.3f, -0.5f, 0.8f};
            dev->SetLight(0, &light);
            dev->LightEnable(0, TRUE);
            D3DMATERIAL8 m{};
            m.Diffuse = m.Ambient = {1, 1, 1, 1};
            dev->SetMaterial(&m);
            dev->SetTexture(0, texture);
            dev->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
            dev->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
            dev->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
            dev->SetStreamSource(0, vb, sizeof(Vertex));
            dev->SetVertexShader(0x112);
            dev->SetIndices(ib, 0);
            for (int i = 0; i < instances; ++i) {
                D3DMATRIX w{};
                w._11 = w._22 = w._33 = 1.2f;
                // Lays the meshes out 25 to a row. Instance 499 is in column 24, row 19, centred
                // at (30, 21.7); with the 1.2 scale the whole grid stays within the 64 x 48 view,
                // so no mesh is clipped away.
                w._41 = float(i % 25) * 2.5f - 30;
                w._42 = float(i / 25) * 2.3f - 22;
                w._43 = 50;
                w._44 = 1;
                dev->SetTransform(D3DTS_WORLD, &w);
                dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 24, 0, 12);
            }
            dev->SetTexture(0, nullptr);
        }
        dev->EndScene();
        dev->Present(nullptr, nullptr, nullptr, nullptr);
    }
};

// Opens a scene of its own for each call, outside the timed loop, and skips the benchmark with an
// error if that fails.
void Run(benchmark::State& state, int instances) {
    Scene scene;
    if (!scene.Open()) {
        state.SkipWithError("no OpenGL display");
        return;
    }
    // One untimed frame first, so that work done only on first use stays out of the measurement.
    scene.Frame(instances);
    for (auto _ : state) scene.Frame(instances);
}

void BM_ClearAndPresent(benchmark::State& s) { Run(s, 0); }
// 500 draws of 12 triangles make 6000 a frame; this time less the baseline's, divided by 500,
// gives the cost per draw.
void BM_Draw500Meshes(benchmark::State& s) { Run(s, 500); }

// Wall-clock time is used because CPU time would leave out waits for the driver and the graphics
// hardware.
BENCHMARK(BM_ClearAndPresent)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Draw500Meshes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
