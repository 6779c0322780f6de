// The part of the Direct3D 8 stand-in that both backends share: resources held in
// memory, reference counting, the device's state record and the checks of every call.
// A backend derives from DeviceCore and draws, clears and presents.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/d3d8/d3d8.h"

namespace d3d8impl {

class DeviceCore;
class Texture;

// Bytes per pixel of a colour or depth format; 0 for a format surfaces cannot have.
int BytesPerPixel(D3DFORMAT format);
bool IsColourFormat(D3DFORMAT format);
bool IsDepthFormat(D3DFORMAT format);
// One pixel of a colour format as 0xAARRGGBB (formats without alpha read as opaque).
DWORD ReadPixel(D3DFORMAT format, const BYTE* p);
void WritePixel(D3DFORMAT format, BYTE* p, DWORD argb);
// Vertices used by primitiveCount primitives of the given type.
UINT VertexCountOf(D3DPRIMITIVETYPE type, UINT primitiveCount);

// A surface: a texture's level, the back buffer or the depth buffer. Its pixels are in
// `bits` (top row first). The device's own surfaces count their references themselves;
// a texture's levels pass theirs to the texture.
class Surface final : public IDirect3DSurface8 {
public:
    Surface(DeviceCore* device, Texture* container, UINT level, UINT width, UINT height, D3DFORMAT format,
            DWORD usage, D3DPOOL pool, bool keepMemory);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDevice(IDirect3DDevice8** device) override;
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    DeviceCore* device;
    Texture* container;  // null for the device's own surfaces
    UINT level;
    D3DSURFACE_DESC desc;
    int pitch;
    std::vector<BYTE> bits;  // empty for a depth buffer
    bool locked = false;
    DWORD lockFlags = 0;
    bool isBackBuffer = false;
    bool isDepth = false;
    ULONG refs = 1;                // own surfaces only
    unsigned backend[4] = {0, 0, 0, 0};  // backend objects (OpenGL names)

    ~Surface() override = default;
};

class Texture final : public IDirect3DTexture8 {
public:
    Texture(DeviceCore* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    ~Texture() override;

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDevice(IDirect3DDevice8** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return static_cast<DWORD>(levels.size()); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface8** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    bool IsRenderTarget() const { return (usage & D3DUSAGE_RENDERTARGET) != 0; }

    DeviceCore* device;
    UINT width, height;
    DWORD usage;
    D3DFORMAT format;
    D3DPOOL pool;
    ULONG refs = 1;
    std::vector<std::unique_ptr<Surface>> levels;
    std::vector<bool> dirty;  // a level's memory changed since the backend last took it
    unsigned backend[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    DWORD appliedSampler[6] = {0, 0, 0, 0, 0, 0};  // the backend's cache of sampler state
};

class VertexBuffer final : public IDirect3DVertexBuffer8 {
public:
    VertexBuffer(DeviceCore* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
    ~VertexBuffer() override;
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override;
    HRESULT GetDevice(IDirect3DDevice8** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

    DeviceCore* device;
    D3DVERTEXBUFFER_DESC desc;
    std::vector<BYTE> bytes;
    ULONG refs = 1;
    bool locked = false;
    unsigned backend = 0;  // the backend's copy (an OpenGL buffer name)
    bool changed = true;   // locked since the backend last took the bytes
};

class IndexBuffer final : public IDirect3DIndexBuffer8 {
public:
    IndexBuffer(DeviceCore* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    ~IndexBuffer() override;
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override;
    HRESULT GetDevice(IDirect3DDevice8** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;
    // The largest index in the buffer (kept up to date at every unlock).
    UINT MaxIndex();

    DeviceCore* device;
    D3DINDEXBUFFER_DESC desc;
    std::vector<BYTE> bytes;
    ULONG refs = 1;
    bool locked = false;
    bool maxKnown = false;
    UINT maxIndex = 0;
    unsigned backend = 0;  // the backend's copy (an OpenGL buffer name)
    bool changed = true;   // locked since the backend last took the bytes
};

// One draw, checked: every vertex it reads lies inside `vertices`.
struct DrawCall {
    D3DPRIMITIVETYPE type;
    UINT primitiveCount;
    const BYTE* vertices;  // the first vertex the indices count from
    UINT stride;
    DWORD fvf;
    UINT vertexCount;        // vertices available from `vertices`
    const WORD* indices;     // null for a non-indexed draw
    UINT indexCount;
    // Where the vertices and indices lie when they come from buffers (null when drawn
    // from memory): the byte offsets of `vertices` and `indices` in them.
    VertexBuffer* vertexBuffer = nullptr;
    size_t vertexOffset = 0;
    IndexBuffer* indexBuffer = nullptr;
    size_t indexOffset = 0;
};

class DeviceCore : public IDirect3DDevice8 {
public:
    DeviceCore(IDirect3D8* owner, const D3DPRESENT_PARAMETERS& params);
    // Derived destructors call Shutdown first, while their own objects still exist.
    ~DeviceCore() override;

    ULONG AddRef() override { return ++refs; }
    ULONG Release() override;

    HRESULT TestCooperativeLevel() override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
    HRESULT Present(const RECT*, const RECT*, HWND, const void*) override;
    HRESULT GetDisplayMode(D3DDISPLAYMODE* mode) override;
    HRESULT SetGammaRamp(DWORD flags, const D3DGAMMARAMP* ramp) override;
    void GetGammaRamp(D3DGAMMARAMP* ramp) override;
    HRESULT ResourceManagerDiscardBytes(DWORD) override { return D3D_OK; }

    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD rectCount, const RECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) override;
    HRESULT SetViewport(const D3DVIEWPORT8* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT8* viewport) override;

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture8** texture) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT8* light) override;
    HRESULT GetLight(DWORD index, D3DLIGHT8* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
    HRESULT SetMaterial(const D3DMATERIAL8* material) override;
    HRESULT GetMaterial(D3DMATERIAL8* material) override;

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture8** texture) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer8** buffer) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer8** buffer) override;

    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) override;
    HRESULT SetVertexShader(DWORD fvf) override;
    HRESULT GetVertexShader(DWORD* fvf) override;
    HRESULT SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT startIndex,
                                 UINT primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) override;

    HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface8** surface) override;
    HRESULT GetRenderTarget(IDirect3DSurface8** surface) override;
    HRESULT SetRenderTarget(IDirect3DSurface8* target, IDirect3DSurface8* depth) override;
    HRESULT CopyRects(IDirect3DSurface8* source, const RECT* sourceRects, UINT rectCount, IDirect3DSurface8* dest,
                      const POINT* destPoints) override;

    // --- shared with the backends and resources
    void Register(Texture* t);
    void Unregister(Texture* t);
    void Register(VertexBuffer* b);
    void Unregister(VertexBuffer* b);
    void Register(IndexBuffer* b);
    void Unregister(IndexBuffer* b);

    // Called by a resource before its memory is read (lock, copy source) and after it was
    // written (unlock, copy destination).
    virtual void SyncSurfaceToMemory(Surface* s) {}
    virtual void SurfaceMemoryChanged(Surface* s);
    // Called while a texture is being destroyed, and for every texture when the device goes.
    virtual void ReleaseBackendTexture(Texture* t) {}
    // The same for a vertex or index buffer's backend copy (`name`, zeroed after).
    virtual void ReleaseBackendBuffer(unsigned* name) { *name = 0; }
    // Backend work after the checks.
    virtual HRESULT BackendCreateTexture(Texture* t) { return D3D_OK; }
    virtual HRESULT BackendClear(DWORD flags, D3DCOLOR colour, float z) = 0;
    virtual HRESULT BackendDraw(const DrawCall& call) = 0;
    virtual HRESULT BackendPresent() = 0;
    virtual HRESULT BackendReset() = 0;  // the back buffer and depth buffer were remade
    virtual void BackendTargetChanged() {}
    // Whether the backend can render into this colour target.
    virtual HRESULT BackendCanTarget(Surface* target) { return D3D_OK; }

    IDirect3D8* owner;
    ULONG refs = 1;
    D3DPRESENT_PARAMETERS params;
    D3DDISPLAYMODE mode;
    bool inScene = false;

    DWORD renderStates[D3DRS_LIMIT];
    DWORD stageStates[D3D_MAX_TEXTURE_STAGES][D3DTSS_LIMIT];
    D3DMATRIX world, view, projection, textureMatrix[D3D_MAX_TEXTURE_STAGES];
    static constexpr int kMaxLights = 8;
    D3DLIGHT8 lights[kMaxLights];
    bool lightEnabled[kMaxLights];
    D3DMATERIAL8 material;
    D3DVIEWPORT8 viewport;
    D3DGAMMARAMP gammaRamp;
    bool gammaRampChanged = true;

    Texture* textures[D3D_MAX_TEXTURE_STAGES];
    VertexBuffer* stream = nullptr;
    UINT streamStride = 0;
    DWORD fvf = 0;
    IndexBuffer* indices = nullptr;
    UINT baseVertex = 0;

    std::unique_ptr<Surface> backBuffer;
    std::unique_ptr<Surface> depthBuffer;  // null when no automatic depth buffer
    Surface* renderTarget = nullptr;       // a reference held unless it is the back buffer
    Surface* depthTarget = nullptr;

    std::vector<Texture*> liveTextures;
    std::vector<VertexBuffer*> liveVertexBuffers;
    std::vector<IndexBuffer*> liveIndexBuffers;

protected:
    // Puts every state to a new device's values, unbinds everything and aims at the back buffer.
    void SetDefaults();
    // Makes the back buffer and depth buffer from `params`.
    void MakeOwnSurfaces();
    // Drops every binding and orphans every live resource (the device is going).
    void Shutdown();

private:
    void BindTarget(Surface* target);
    void BindDepth(Surface* depth);
    void DropBindings();
    bool shutDown = false;
};

// Builds a device's gamma ramp of identity.
void IdentityRamp(D3DGAMMARAMP* ramp);
// Display modes of a desktop: the standard 4:3 sizes up to it, each in 16 and 32 bits.
std::vector<D3DDISPLAYMODE> StandardModes(UINT desktopWidth, UINT desktopHeight);

// The two backends' Direct3D objects.
IDirect3D8* CreateNullDirect3D();
IDirect3D8* CreateGLDirect3D();

// Format acceptance shared by both adapters.
HRESULT CheckBackBufferFormat(D3DFORMAT display, D3DFORMAT backBuffer);
HRESULT CheckDepthFormat(D3DFORMAT adapterFormat, D3DFORMAT depth, bool rejectAll);
HRESULT CheckDepthMatch(D3DFORMAT renderTarget, D3DFORMAT depth);
// Presentation parameters a device can be made or reset with: a back buffer of 1 to 4096
// pixels each way in a colour format, and a depth format when an automatic depth buffer
// is asked for. False for null.
bool ValidPresentParameters(const D3DPRESENT_PARAMETERS* p);

// What both backends' Direct3D objects answer alike: the one adapter and the formats it
// accepts.
class AdapterCommon : public IDirect3D8 {
public:
    UINT GetAdapterCount() override { return 1; }
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE, D3DFORMAT display, D3DFORMAT backBuffer, BOOL) override {
        if (adapter != 0) return D3DERR_INVALIDCALL;
        return CheckBackBufferFormat(display, backBuffer);
    }
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE, D3DFORMAT adapterFormat, DWORD usage, D3DRESOURCETYPE,
                              D3DFORMAT check) override {
        if (adapter != 0) return D3DERR_INVALIDCALL;
        if (usage & D3DUSAGE_DEPTHSTENCIL) return CheckDepthFormat(adapterFormat, check, RejectsDepthFormats());
        return IsColourFormat(check) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE, D3DFORMAT, D3DFORMAT target, D3DFORMAT depth) override {
        if (adapter != 0) return D3DERR_INVALIDCALL;
        return CheckDepthMatch(target, depth);
    }

protected:
    // True to turn down every depth format (a test setting of the null backend).
    virtual bool RejectsDepthFormats() const { return false; }
};

}  // namespace d3d8impl
