// Resources, state record and call checks shared by both backends.
#include "platform/d3d8/device_core.h"

#include <algorithm>
#include <cstring>

namespace d3d8impl {

namespace {

// Implements the device side of Direct3D 8 on ordinary memory: colour surfaces and buffers hold
// their bytes here, and the Backend calls take over for drawing, clearing and presenting. The
// device records the states, matrices, lights and bindings it is given, and a draw checks the
// bound resources against that record before packing them into a DrawCall. Resources are reference
// counted and sit in the device's live lists with a plain pointer back to it. Their destructors
// unregister them, and Shutdown clears that pointer in those still held. A lock pulls pixels in
// with SyncSurfaceToMemory, and the unlock reports new ones through SurfaceMemoryChanged.
constexpr UINT kMaxTextureSize = 4096;
// 64 << 20 is 67,108,864 bytes, and a buffer of exactly that length is still accepted.
constexpr UINT kMaxBufferBytes = 64u << 20;

// Render states are stored as DWORDs, so a float state is kept as its bit pattern: 1.0f becomes
// 0x3F800000. Going through memcpy avoids the undefined behaviour of reading a float through a
// DWORD pointer.
DWORD Bits(float f) {
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
}

void SetIdentity(D3DMATRIX* m) {
    std::memset(m, 0, sizeof(*m));
    m->_11 = m->_22 = m->_33 = m->_44 = 1.0f;
}

// Drops the pointer from the list without deleting the object. An item that is not in the list is
// ignored, so unregistering twice does no harm to the list.
template <typename T>
void Erase(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

}  // namespace

// Zero means an unknown format. Callers multiply by this value to get pitches and offsets, so a
// new format must be added here before surfaces of it can have a size.
int BytesPerPixel(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
        case D3DFMT_D32:
        case D3DFMT_D24S8:
        case D3DFMT_D24X8:
        case D3DFMT_D24X4S4:
            return 4;
        case D3DFMT_R8G8B8:
            return 3;
        case D3DFMT_R5G6B5:
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5:
        case D3DFMT_A4R4G4B4:
        case D3DFMT_D16:
        case D3DFMT_D16_LOCKABLE:
        case D3DFMT_D15S1:
            return 2;
        default:
            return 0;
    }
}

// The formats listed here are the ones ReadPixel and WritePixel can convert, and this test also
// decides what CreateTexture and ValidPresentParameters accept. R8G8B8 has a pixel size above but
// is left out, so a texture of it is refused.
bool IsColourFormat(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
        case D3DFMT_R5G6B5:
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5:
        case D3DFMT_A4R4G4B4:
            return true;
        default:
            return false;
    }
}

bool IsDepthFormat(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_D16:
        case D3DFMT_D16_LOCKABLE:
        case D3DFMT_D15S1:
        case D3DFMT_D32:
        case D3DFMT_D24S8:
        case D3DFMT_D24X8:
        case D3DFMT_D24X4S4:
            return true;
        default:
            return false;
    }
}

namespace {
// Widens an n-bit channel to 8 bits (the top bits repeated into the low ones).
DWORD Widen(DWORD v, int bits) {
    // Repeating the top bits makes full intensity reach 255, which a plain shift would not: 31
    // gives 248 | 7 = 255, and 16 gives 128 | 4 = 132.
    if (bits == 5) return (v << 3) | (v >> 2);
    if (bits == 6) return (v << 2) | (v >> 4);
    if (bits == 4) return (v << 4) | v;
    if (bits == 1) return v ? 255u : 0u;
    return v;
}
}  // namespace

// Returns one pixel as 0xAARRGGBB whatever the stored layout. Bytes are assembled lowest first, so
// neither alignment nor the byte order of the machine matters. Formats without alpha report 255,
// and unsupported ones return 0.
DWORD ReadPixel(D3DFORMAT format, const BYTE* p) {
    switch (format) {
        case D3DFMT_A8R8G8B8:
            return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
        case D3DFMT_X8R8G8B8:
            return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | 0xFF000000u;
        case D3DFMT_R5G6B5: {
            DWORD v = DWORD(p[0]) | DWORD(p[1]) << 8;
            // Red sits in the top five bits, green in the middle six and blue in the low five. The
            // bytes 00 F8 make v = 0xF800, so red is 31, widened to 255, and the result is
            // 0xFFFF0000.
            return 0xFF000000u | Widen(v >> 11, 5) << 16 | Widen((v >> 5) & 63, 6) << 8 | Widen(v & 31, 5);
        }
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5: {
            DWORD v = DWORD(p[0]) | DWORD(p[1]) << 8;
            // The single alpha bit widens to 0 or 255; the X format ignores that bit and counts as
            // opaque.
            DWORD a = format == D3DFMT_A1R5G5B5 ? Widen(v >> 15, 1) : 255u;
            return a << 24 | Widen((v >> 10) & 31, 5) << 16 | Widen((v >> 5) & 31, 5) << 8 | Widen(v & 31, 5);
        }
        case D3DFMT_A4R4G4B4: {
            DWORD v = DWORD(p[0]) | DWORD(p[1]) << 8;
            return Widen(v >> 12, 4) << 24 | Widen((v >> 8) & 15, 4) << 16 | Widen((v >> 4) & 15, 4) << 8 |
                   Widen(v & 15, 4);
        }
        default:
            return 0;
    }
}

// The reverse of ReadPixel, cutting each channel down by dropping its low bits without rounding.
// An unsupported format leaves the memory untouched.
void WritePixel(D3DFORMAT format, BYTE* p, DWORD argb) {
    DWORD a = argb >> 24, r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
    DWORD v = 0;
    switch (format) {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
            p[0] = BYTE(b);
            p[1] = BYTE(g);
            p[2] = BYTE(r);
            // The unused byte is written as 0xFF, so the same memory read as A8R8G8B8 is opaque.
            p[3] = format == D3DFMT_X8R8G8B8 ? 0xFF : BYTE(a);
            return;
        case D3DFMT_R5G6B5:
            v = (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
            break;
        case D3DFMT_X1R5G5B5:
            v = 0x8000u | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
            break;
        case D3DFMT_A1R5G5B5:
            // One bit of alpha is decided at the halfway point: 127 is stored as transparent and
            // 128 as opaque.
            v = (a >= 128 ? 0x8000u : 0u) | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
            break;
        case D3DFMT_A4R4G4B4:
            // For argb 0x80FF4020 the channels shrink to 8, F, 4 and 2, giving v = 0x8F42, which
            // is stored below as the bytes 42 8F.
            v = (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4);
            break;
        default:
            return;
    }
    p[0] = BYTE(v);
    p[1] = BYTE(v >> 8);
}

// Gives the vertices, or indices, that n primitives consume: 4 triangles take 12 as a list but 6
// as a strip or fan. An unknown type gives 0, which the draw calls treat as an error when n is not
// zero. Strips and fans give a nonzero answer even for n = 0, so callers must test an empty draw
// separately.
UINT VertexCountOf(D3DPRIMITIVETYPE type, UINT n) {
    switch (type) {
        case D3DPT_POINTLIST: return n;
        case D3DPT_LINELIST: return 2 * n;
        case D3DPT_LINESTRIP: return n + 1;
        case D3DPT_TRIANGLELIST: return 3 * n;
        case D3DPT_TRIANGLESTRIP:
        case D3DPT_TRIANGLEFAN: return n + 2;
        default: return 0;
    }
}

void IdentityRamp(D3DGAMMARAMP* ramp) {
    // Multiplying by 257 repeats the byte in both halves of the WORD and spans the full range: 128
    // becomes 0x8080 and 255 becomes 0xFFFF.
    for (int i = 0; i < 256; ++i) ramp->red[i] = ramp->green[i] = ramp->blue[i] = WORD(i * 257);
}

// Lists the 4:3 sizes that fit the desktop, once in 16 bits and once in 32. A 1280 x 1024 desktop
// admits the five sizes up to 1280 x 960, so it yields ten modes.
std::vector<D3DDISPLAYMODE> StandardModes(UINT desktopWidth, UINT desktopHeight) {
    static const UINT sizes[][2] = {{640, 480},   {800, 600},   {1024, 768},  {1152, 864},
                                    {1280, 960},  {1400, 1050}, {1600, 1200}, {1920, 1440},
                                    {2048, 1536}, {2560, 1920}, {2880, 2160}, {3200, 2400}};
    std::vector<D3DDISPLAYMODE> modes;
    for (auto& s : sizes) {
        // Both dimensions must fit, and a size that fails does not end the loop, so the table
        // order affects just the order of the result.
        if (s[0] > desktopWidth || s[1] > desktopHeight) continue;
        modes.push_back({s[0], s[1], 60, D3DFMT_R5G6B5});
        modes.push_back({s[0], s[1], 60, D3DFMT_X8R8G8B8});
    }
    if (modes.empty()) {  // a desktop smaller than 640 x 480: the smallest size still works, letterboxed
        modes.push_back({640, 480, 60, D3DFMT_R5G6B5});
        modes.push_back({640, 480, 60, D3DFMT_X8R8G8B8});
    }
    return modes;
}

// The back buffer must share the display's colour layout; where that layout has a spare alpha
// position, the variant with alpha is accepted too. 16-bit 565 has no such position and so matches
// only itself.
HRESULT CheckBackBufferFormat(D3DFORMAT display, D3DFORMAT backBuffer) {
    switch (display) {
        case D3DFMT_X8R8G8B8:
            return (backBuffer == D3DFMT_X8R8G8B8 || backBuffer == D3DFMT_A8R8G8B8) ? D3D_OK : D3DERR_NOTAVAILABLE;
        case D3DFMT_R5G6B5:
            return backBuffer == D3DFMT_R5G6B5 ? D3D_OK : D3DERR_NOTAVAILABLE;
        case D3DFMT_X1R5G5B5:
            return (backBuffer == D3DFMT_X1R5G5B5 || backBuffer == D3DFMT_A1R5G5B5) ? D3D_OK : D3DERR_NOTAVAILABLE;
        default:
            return D3DERR_NOTAVAILABLE;
    }
}

// Offers fewer formats than IsDepthFormat recognises: D15S1, D24X4S4 and the lockable D16 are
// depth formats there but are reported as not available here. With rejectAll set, no depth format
// is offered.
HRESULT CheckDepthFormat(D3DFORMAT adapterFormat, D3DFORMAT depth, bool rejectAll) {
    if (rejectAll) return D3DERR_NOTAVAILABLE;
    switch (depth) {
        case D3DFMT_D32:
        case D3DFMT_D16:
        case D3DFMT_D24S8:
        case D3DFMT_D24X8:
            return D3D_OK;
        default:
            return D3DERR_NOTAVAILABLE;
    }
}

// A 32-bit depth buffer goes only with 32-bit targets; the others with any.
HRESULT CheckDepthMatch(D3DFORMAT renderTarget, D3DFORMAT depth) {
    if (!IsColourFormat(renderTarget) && renderTarget != D3DFMT_X8R8G8B8) return D3DERR_NOTAVAILABLE;
    if (depth == D3DFMT_D32 && BytesPerPixel(renderTarget) != 4) return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

// Null is refused here, so Reset can dereference its argument after this test. A zero width or
// height is refused too, not replaced by the window's size. The depth format is looked at only
// when automatic depth is switched on, so it may hold anything otherwise.
bool ValidPresentParameters(const D3DPRESENT_PARAMETERS* p) {
    if (!p || p->BackBufferWidth == 0 || p->BackBufferHeight == 0 || p->BackBufferWidth > kMaxTextureSize ||
        p->BackBufferHeight > kMaxTextureSize || !IsColourFormat(p->BackBufferFormat))
        return false;
    return !p->EnableAutoDepthStencil || IsDepthFormat(p->AutoDepthStencilFormat);
}

// ---------------------------------------------------------------------------------------
// Surface

Surface::Surface(DeviceCore* device, Texture* container, UINT level, UINT width, UINT height, D3DFORMAT format,
                 DWORD usage, D3DPOOL pool, bool keepMemory)
    : device(device), container(container), level(level) {
    desc.Format = format;
    desc.Type = D3DRTYPE_SURFACE;
    desc.Usage = usage;
    desc.Pool = pool;
    desc.MultiSampleType = D3DMULTISAMPLE_NONE;
    desc.Width = width;
    desc.Height = height;
    // Rows are packed without padding: a 5 pixel wide R5G6B5 level has a pitch of 10 bytes. Code
    // that copies these rows elsewhere must step by this pitch on the source side.
    pitch = int(width) * BytesPerPixel(format);
    desc.Size = UINT(pitch) * height;
    isDepth = IsDepthFormat(format);
    // Depth surfaces get no memory even when the caller asks for it. An empty bits vector is what
    // makes LockRect and CopyRects refuse them.
    if (keepMemory && !isDepth) bits.assign(desc.Size, 0);
}

// A texture level has no count of its own: holding a level holds the whole texture, because the
// texture owns the Surface object and would destroy it.
ULONG Surface::AddRef() { return container ? container->AddRef() : ++refs; }

// For a level this may delete the texture and this object with it, so nothing may touch the
// surface afterwards. A surface without a container is not deleted here, and its count stops at 1.
ULONG Surface::Release() {
    if (container) return container->Release();
    return refs > 1 ? --refs : 1;  // the device's own surfaces live as long as the device
}

// After Shutdown the device pointer is null, so the caller gets null and an error. On success the
// caller owns a reference to the device and must release it.
HRESULT Surface::GetDevice(IDirect3DDevice8** out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = device;
    if (!device) return D3DERR_INVALIDCALL;
    device->AddRef();
    return D3D_OK;
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = desc;
    return D3D_OK;
}

// Hands out a pointer into the surface's own memory, valid for one lock at a time. Every check
// comes before the first change, so a refused call leaves the surface as it was.
HRESULT Surface::LockRect(D3DLOCKED_RECT* out, const RECT* rect, DWORD flags) {
    if (!out || locked || bits.empty()) return D3DERR_INVALIDCALL;
    // The back buffer can be locked only if the device was set up with the lockable flag; other
    // surfaces with memory do not need it.
    if (isBackBuffer && device && !(device->params.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER))
        return D3DERR_INVALIDCALL;
    LONG left = 0, top = 0;
    if (rect) {
        // Right and bottom are exclusive, so they may equal the width and height, while an empty
        // or reversed rectangle is refused.
        if (rect->left < 0 || rect->top < 0 || rect->right > LONG(desc.Width) || rect->bottom > LONG(desc.Height) ||
            rect->left >= rect->right || rect->top >= rect->bottom)
            return D3DERR_INVALIDCALL;
        left = rect->left;
        top = rect->top;
    }
    // Fetches the current pixels before the caller can see the memory. This applies to read-only
    // locks as well; a discarding lock skips it, as the caller promises to overwrite the old
    // contents.
    if (device && !(flags & D3DLOCK_DISCARD)) device->SyncSurfaceToMemory(this);
    locked = true;
    // Kept for UnlockRect, which gets no flags of its own but must know whether the lock was
    // read-only.
    lockFlags = flags;
    out->Pitch = pitch;
    // Points at the rectangle's top left pixel, with the pitch still that of the full surface. In
    // a 64 pixel wide R5G6B5 level, left 8 and top 2 give 2 * 128 + 8 * 2 = 272 bytes.
    out->pBits = bits.data() + size_t(top) * size_t(pitch) + size_t(left) * size_t(BytesPerPixel(desc.Format));
    return D3D_OK;
}

HRESULT Surface::UnlockRect() {
    if (!locked) return D3DERR_INVALIDCALL;
    locked = false;
    // Written pixels must be reported or the backend would go on using its old copy. A read-only
    // lock changes nothing and saves that upload.
    if (device && !(lockFlags & D3DLOCK_READONLY)) device->SurfaceMemoryChanged(this);
    return D3D_OK;
}

// ---------------------------------------------------------------------------------------
// Texture

Texture::Texture(DeviceCore* device, UINT width, UINT height, UINT levelCount, DWORD usage, D3DFORMAT format,
                 D3DPOOL pool)
    : device(device), width(width), height(height), usage(usage), format(format), pool(pool) {
    for (UINT i = 0; i < levelCount; ++i) {
        // Each level halves both sides, and the shorter one stops at 1 while the longer goes on
        // shrinking: 256 x 64 has 4 x 1 as its seventh level.
        UINT w = std::max(1u, width >> i), h = std::max(1u, height >> i);
        levels.push_back(std::make_unique<Surface>(device, this, i, w, h, format, usage, pool, true));
    }
    // Levels start out dirty, since their zeroed memory has not been handed to the backend yet.
    dirty.assign(levelCount, true);
    ++d3d8Counters.liveTextures;
    if (pool == D3DPOOL_DEFAULT) ++d3d8Counters.liveDefaultPoolTextures;
}

Texture::~Texture() {
    // The backend's part goes first, while the texture is still registered and intact. The pointer
    // is null once the device has shut down, and Shutdown has then already released that part.
    if (device) {
        device->ReleaseBackendTexture(this);
        device->Unregister(this);
    }
    --d3d8Counters.liveTextures;
    if (pool == D3DPOOL_DEFAULT) --d3d8Counters.liveDefaultPoolTextures;
}

ULONG Texture::AddRef() { return ++refs; }

// A count already at zero stays there instead of wrapping round. The remaining count is kept in a
// local because the object may be gone by the time it is returned.
ULONG Texture::Release() {
    if (refs == 0) return 0;
    ULONG left = --refs;
    if (left == 0) delete this;
    return left;
}

HRESULT Texture::GetDevice(IDirect3DDevice8** out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = device;
    if (!device) return D3DERR_INVALIDCALL;
    device->AddRef();
    return D3D_OK;
}

HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* out) {
    if (level >= levels.size() || !out) return D3DERR_INVALIDCALL;
    *out = levels[level]->desc;
    return D3D_OK;
}

HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface8** out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (level >= levels.size()) return D3DERR_INVALIDCALL;
    // The reference is taken on the texture, and the level's Release passes it back there. Without
    // it the caller's surface would vanish with the texture's last other reference.
    AddRef();
    *out = levels[level].get();
    return D3D_OK;
}

HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* out, const RECT* rect, DWORD flags) {
    if (level >= levels.size()) return D3DERR_INVALIDCALL;
    return levels[level]->LockRect(out, rect, flags);
}

HRESULT Texture::UnlockRect(UINT level) {
    if (level >= levels.size()) return D3DERR_INVALIDCALL;
    return levels[level]->UnlockRect();
}

// ---------------------------------------------------------------------------------------
// Buffers

VertexBuffer::VertexBuffer(DeviceCore* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : device(device), bytes(length, 0) {
    // The order follows the fields of D3DVERTEXBUFFER_DESC, so the length comes after the pool and
    // the vertex format last.
    desc = {D3DFMT_UNKNOWN, D3DRTYPE_VERTEXBUFFER, usage, pool, length, fvf};
    ++d3d8Counters.liveVertexBuffers;
}

VertexBuffer::~VertexBuffer() {
    // Unregister also frees the backend's copy and clears the stream binding, so no extra release
    // is needed here. A null device means Shutdown has done both.
    if (device) device->Unregister(this);
    --d3d8Counters.liveVertexBuffers;
}

ULONG VertexBuffer::Release() {
    if (refs == 0) return 0;
    ULONG left = --refs;
    if (left == 0) delete this;
    return left;
}

HRESULT VertexBuffer::GetDevice(IDirect3DDevice8** out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = device;
    if (!device) return D3DERR_INVALIDCALL;
    device->AddRef();
    return D3D_OK;
}

namespace {
// Shared lock check for both buffer kinds. The output is set to null before the other checks, so a
// failed lock, including a second lock of a locked buffer, does not leave a stale pointer with the
// caller.
HRESULT LockBytes(std::vector<BYTE>& bytes, bool& locked, UINT offset, UINT size, BYTE** data) {
    if (!data) return D3DERR_INVALIDCALL;
    *data = nullptr;
    if (locked) return D3DERR_INVALIDCALL;
    // Size 0 means everything from the offset to the end: offset 40 in a 100 byte buffer locks 60
    // bytes. An offset beyond the end keeps size 0 and then fails the range check below, as the
    // subtraction would wrap.
    if (size == 0) size = offset <= bytes.size() ? UINT(bytes.size()) - offset : 0;
    if (size_t(offset) + size > bytes.size()) return D3DERR_INVALIDCALL;
    locked = true;
    *data = bytes.data() + offset;
    return D3D_OK;
}
}  // namespace

HRESULT VertexBuffer::Lock(UINT offset, UINT size, BYTE** data, DWORD flags) {
    HRESULT result = LockBytes(bytes, locked, offset, size, data);
    // The flags are not consulted, so even a read-only lock marks the buffer as changed. Setting
    // the mark at the lock is enough because draws are refused until the buffer is unlocked.
    if (result == D3D_OK) changed = true;
    return result;
}

HRESULT VertexBuffer::Unlock() {
    if (!locked) return D3DERR_INVALIDCALL;
    locked = false;
    return D3D_OK;
}

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = desc;
    return D3D_OK;
}

IndexBuffer::IndexBuffer(DeviceCore* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : device(device), bytes(length, 0) {
    desc = {format, D3DRTYPE_INDEXBUFFER, usage, pool, length};
    ++d3d8Counters.liveIndexBuffers;
}

IndexBuffer::~IndexBuffer() {
    if (device) device->Unregister(this);
    --d3d8Counters.liveIndexBuffers;
}

ULONG IndexBuffer::Release() {
    if (refs == 0) return 0;
    ULONG left = --refs;
    if (left == 0) delete this;
    return left;
}

HRESULT IndexBuffer::GetDevice(IDirect3DDevice8** out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = device;
    if (!device) return D3DERR_INVALIDCALL;
    device->AddRef();
    return D3D_OK;
}

HRESULT IndexBuffer::Lock(UINT offset, UINT size, BYTE** data, DWORD flags) {
    HRESULT result = LockBytes(bytes, locked, offset, size, data);
    // The contents may change while locked, so the cached largest index is dropped.
    // DrawIndexedPrimitive refuses a locked buffer before it asks for the maximum, so the next
    // scan sees the finished data.
    if (result == D3D_OK) maxKnown = false, changed = true;
    return result;
}

HRESULT IndexBuffer::Unlock() {
    if (!locked) return D3DERR_INVALIDCALL;
    locked = false;
    return D3D_OK;
}

HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = desc;
    return D3D_OK;
}

// Scans the whole buffer once and caches the result until the next lock, so repeated draws from an
// unchanged buffer cost nothing here. The data is read as 16-bit indices, and DrawIndexedPrimitive
// checks for that format first.
UINT IndexBuffer::MaxIndex() {
    if (!maxKnown) {
        maxIndex = 0;
        // Indices are stored low byte first: the bytes 34 12 count as 0x1234. The i + 1 bound
        // leaves out a lone last byte in a buffer of odd length.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) maxIndex = std::max<UINT>(maxIndex, bytes[i] | bytes[i + 1] << 8);
        maxKnown = true;
    }
    return maxIndex;
}

// ---------------------------------------------------------------------------------------
// Device

DeviceCore::DeviceCore(IDirect3D8* owner, const D3DPRESENT_PARAMETERS& p) : owner(owner), params(p) {
    // The device keeps its creator alive, and the destructor gives this reference back as its last
    // step.
    if (owner) owner->AddRef();
    // The slots must be null before SetDefaults runs, because DropBindings releases every slot
    // that is not null.
    std::memset(textures, 0, sizeof(textures));
    mode = {params.BackBufferWidth, params.BackBufferHeight, 60, params.BackBufferFormat};
    IdentityRamp(&gammaRamp);
    // Must come before SetDefaults, which binds the back buffer and the depth buffer made here.
    MakeOwnSurfaces();
    SetDefaults();
    ++d3d8Counters.liveDevices;
}

DeviceCore::~DeviceCore() {
    Shutdown();
    --d3d8Counters.liveDevices;
    if (owner) owner->Release();
}

ULONG DeviceCore::Release() {
    if (refs == 0) return 0;
    ULONG left = --refs;
    if (left == 0) delete this;
    return left;
}

// Cuts the ties between the device and its resources. The flag makes a second call harmless, so
// the destructor can call this even if it has already run.
void DeviceCore::Shutdown() {
    if (shutDown) return;
    shutDown = true;
    // Goes first because dropping the last reference deletes a resource, which then removes itself
    // from the live lists. Doing that during the loops over those lists would invalidate their
    // iterators.
    DropBindings();
    // Resources the game still holds stay valid as memory but no longer reach the device.
    for (Texture* t : std::vector<Texture*>(liveTextures)) {
        ReleaseBackendTexture(t);
        t->device = nullptr;
        // Levels carry their own device pointer, so each one has to be cleared too, or a later
        // lock would call into a destroyed device.
        for (auto& s : t->levels) s->device = nullptr;
    }
    for (VertexBuffer* b : liveVertexBuffers) {
        ReleaseBackendBuffer(&b->backend);
        b->device = nullptr;
    }
    for (IndexBuffer* b : liveIndexBuffers) {
        ReleaseBackendBuffer(&b->backend);
        b->device = nullptr;
    }
    // The lists hold plain pointers and own nothing, so clearing them deletes no resource.
    liveTextures.clear();
    liveVertexBuffers.clear();
    liveIndexBuffers.clear();
}

void DeviceCore::Register(Texture* t) { liveTextures.push_back(t); }
// Called from the texture's destructor. Bound slots are cleared without a Release, as the object
// is already being destroyed and a second release would be wrong.
void DeviceCore::Unregister(Texture* t) {
    for (auto& bound : textures)
        if (bound == t) bound = nullptr;
    Erase(liveTextures, t);
}
void DeviceCore::Register(VertexBuffer* b) { liveVertexBuffers.push_back(b); }
void DeviceCore::Unregister(VertexBuffer* b) {
    if (stream == b) stream = nullptr;
    // Buffers free their backend copy here, whereas a texture does so in its own destructor before
    // it unregisters.
    ReleaseBackendBuffer(&b->backend);
    Erase(liveVertexBuffers, b);
}
void DeviceCore::Register(IndexBuffer* b) { liveIndexBuffers.push_back(b); }
void DeviceCore::Unregister(IndexBuffer* b) {
    if (indices == b) indices = nullptr;
    ReleaseBackendBuffer(&b->backend);
    Erase(liveIndexBuffers, b);
}

void DeviceCore::SurfaceMemoryChanged(Surface* s) {
    // Just the changed level is marked. The device's own surfaces have no container and so no
    // dirty flag to set.
    if (s->container && s->level < s->container->dirty.size()) s->container->dirty[s->level] = true;
}

// Creates the surfaces on the first call and overwrites the same objects later, so a pointer a
// caller obtained from GetBackBuffer before a Reset still refers to a live surface. The new size
// and format, with zeroed back buffer memory, come in with the assignment.
void DeviceCore::MakeOwnSurfaces() {
    UINT w = params.BackBufferWidth, h = params.BackBufferHeight;
    if (!backBuffer) {
        backBuffer = std::make_unique<Surface>(this, nullptr, 0, w, h, params.BackBufferFormat,
                                               D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, true);
    } else {
        *backBuffer = Surface(this, nullptr, 0, w, h, params.BackBufferFormat, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT,
                              true);
    }
    // The constructor does not set this, so it has to follow both branches; LockRect depends on
    // it.
    backBuffer->isBackBuffer = true;
    if (params.EnableAutoDepthStencil) {
        D3DFORMAT f = params.AutoDepthStencilFormat;
        if (!depthBuffer)
            depthBuffer = std::make_unique<Surface>(this, nullptr, 0, w, h, f, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, false);
        else
            *depthBuffer = Surface(this, nullptr, 0, w, h, f, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, false);
    }
    // A depth buffer that is no longer wanted stays as an object (a caller may hold it)
    // but is no longer bound.
}

// Counts a reference only for texture levels, since the device owns its other surfaces outright.
// The new texture is referenced before the old one is released, so switching between two levels of
// one texture cannot destroy it.
void DeviceCore::BindTarget(Surface* target) {
    if (renderTarget == target) return;
    if (target && target->container) target->container->AddRef();
    Surface* old = renderTarget;
    // The new target is in place before the old is released, so if that release destroys a texture
    // the device no longer points into it.
    renderTarget = target;
    if (old && old->container) old->container->Release();
}

// Takes no reference: CreateTexture refuses depth formats, so the depth surfaces made here belong
// to the device and have no container to count on.
void DeviceCore::BindDepth(Surface* depth) { depthTarget = depth; }

// Releases the bound textures and buffers and goes back to the device's own surfaces. Each slot is
// emptied before its Release, because that may run the resource's destructor, which calls
// Unregister on this device.
void DeviceCore::DropBindings() {
    for (auto& t : textures) {
        if (t) {
            Texture* old = t;
            t = nullptr;
            old->Release();
        }
    }
    if (stream) {
        VertexBuffer* old = stream;
        stream = nullptr;
        old->Release();
    }
    if (indices) {
        IndexBuffer* old = indices;
        indices = nullptr;
        old->Release();
    }
    BindTarget(backBuffer.get());
    BindDepth(params.EnableAutoDepthStencil ? depthBuffer.get() : nullptr);
}

// Restores the state of a fresh device. It needs the own surfaces and params to be current, since
// the depth setting, the bindings and the viewport come from them.
void DeviceCore::SetDefaults() {
    DropBindings();
    // States not listed below are left at zero.
    std::memset(renderStates, 0, sizeof(renderStates));
    DWORD* rs = renderStates;
    // Depth testing starts switched on only if the device has an automatic depth buffer to test
    // against.
    rs[D3DRS_ZENABLE] = params.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = TRUE;
    rs[D3DRS_ALPHATESTENABLE] = FALSE;
    rs[D3DRS_LASTPIXEL] = TRUE;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAREF] = 0;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_ALPHABLENDENABLE] = FALSE;
    rs[D3DRS_SPECULARENABLE] = FALSE;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    rs[D3DRS_LIGHTING] = TRUE;
    rs[D3DRS_AMBIENT] = 0;
    rs[D3DRS_COLORVERTEX] = TRUE;
    rs[D3DRS_LOCALVIEWER] = TRUE;
    rs[D3DRS_NORMALIZENORMALS] = FALSE;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
    // The point size states hold floats, so they go in as bit patterns; a plain 1 would be read
    // back as a tiny denormal number.
    rs[D3DRS_POINTSIZE] = Bits(1.0f);
    rs[D3DRS_POINTSIZE_MIN] = Bits(1.0f);
    rs[D3DRS_POINTSCALE_A] = Bits(1.0f);
    rs[D3DRS_POINTSIZE_MAX] = Bits(64.0f);
    rs[D3DRS_COLORWRITEENABLE] = 0xF;
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;

    for (DWORD s = 0; s < D3D_MAX_TEXTURE_STAGES; ++s) {
        DWORD* ts = stageStates[s];
        std::memset(ts, 0, sizeof(stageStates[s]));
        // Just the first stage does any work by default: it multiplies the texture with the
        // current colour and takes alpha from the texture. The disabled colour operation of stage
        // 1 ends the chain.
        ts[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        ts[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Stage s reads texture coordinate set s, so stage 1 uses the second set until told
        // otherwise.
        ts[D3DTSS_TEXCOORDINDEX] = s;
        ts[D3DTSS_ADDRESSU] = ts[D3DTSS_ADDRESSV] = ts[D3DTSS_ADDRESSW] = D3DTADDRESS_WRAP;
        ts[D3DTSS_MAGFILTER] = D3DTEXF_POINT;
        ts[D3DTSS_MINFILTER] = D3DTEXF_POINT;
        ts[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
        ts[D3DTSS_MAXANISOTROPY] = 1;
        ts[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
        SetIdentity(&textureMatrix[s]);
    }
    SetIdentity(&world);
    SetIdentity(&view);
    SetIdentity(&projection);
    for (int i = 0; i < kMaxLights; ++i) {
        std::memset(&lights[i], 0, sizeof(lights[i]));
        lights[i].Type = D3DLIGHT_DIRECTIONAL;
        // Lights are filled in with a white directional light along +z but stay disabled, so
        // enabling one that was never set still gives a usable light.
        lights[i].Diffuse = {1, 1, 1, 0};
        lights[i].Direction = {0, 0, 1};
        lightEnabled[i] = false;
    }
    std::memset(&material, 0, sizeof(material));
    fvf = 0;
    streamStride = 0;
    baseVertex = 0;
    viewport = {0, 0, params.BackBufferWidth, params.BackBufferHeight, 0.0f, 1.0f};
}

HRESULT DeviceCore::TestCooperativeLevel() { return D3D_OK; }

// Invalid parameters are refused before anything changes. After that the device is already in its
// new state when the backend runs, so a failure returned by BackendReset does not bring the old
// state back. Textures and buffers stay registered and keep their memory; they just lose their
// bindings.
HRESULT DeviceCore::Reset(D3DPRESENT_PARAMETERS* p) {
    if (!ValidPresentParameters(p)) return D3DERR_INVALIDCALL;
    // Lets go of a texture used as render target before the back buffer is rebuilt. SetDefaults
    // drops bindings again later, and that second pass picks the depth buffer by the new
    // parameters.
    DropBindings();
    params = *p;
    // A count of zero is taken as one, in the device's copy only; the caller's structure is not
    // altered.
    if (params.BackBufferCount == 0) params.BackBufferCount = 1;
    mode = {params.BackBufferWidth, params.BackBufferHeight, 60, params.BackBufferFormat};
    MakeOwnSurfaces();
    SetDefaults();
    inScene = false;
    // The ramp itself survives the reset, and the flag marks it as needing to be applied again.
    gammaRampChanged = true;
    ++d3d8Counters.resets;
    return BackendReset();
}

// The rectangles, window and region are ignored.
HRESULT DeviceCore::Present(const RECT*, const RECT*, HWND, const void*) {
    ++d3d8Counters.presents;
    return BackendPresent();
}

HRESULT DeviceCore::GetDisplayMode(D3DDISPLAYMODE* out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = mode;
    return D3D_OK;
}

HRESULT DeviceCore::SetGammaRamp(DWORD flags, const D3DGAMMARAMP* ramp) {
    if (!ramp) return D3DERR_INVALIDCALL;
    gammaRamp = *ramp;
    // The ramp is only recorded here, and the flag tells that it differs from what was last
    // applied. The flags argument has no effect.
    gammaRampChanged = true;
    ++d3d8Counters.gammaRampSets;
    return D3D_OK;
}

void DeviceCore::GetGammaRamp(D3DGAMMARAMP* ramp) {
    if (ramp) *ramp = gammaRamp;
}

// Scenes cannot be nested: a second begin without an end fails, and so does an end without a
// begin. The draw calls do not check this flag.
HRESULT DeviceCore::BeginScene() {
    if (inScene) return D3DERR_INVALIDCALL;
    inScene = true;
    return D3D_OK;
}

HRESULT DeviceCore::EndScene() {
    if (!inScene) return D3DERR_INVALIDCALL;
    inScene = false;
    return D3D_OK;
}

HRESULT DeviceCore::Clear(DWORD rectCount, const RECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD) {
    if (rectCount != 0 || rects) return D3DERR_INVALIDCALL;  // only whole-target clears are offered
    // Clearing depth or stencil without a bound depth surface is an error, even when the colour
    // target is cleared in the same call.
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !depthTarget) return D3DERR_INVALIDCALL;
    if (!(flags & (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL))) return D3DERR_INVALIDCALL;
    ++d3d8Counters.clears;
    // A depth outside the range is pulled to its nearest end, so 1.5 clears to 1.0.
    return BackendClear(flags, colour, std::clamp(z, 0.0f, 1.0f));
}

HRESULT DeviceCore::SetViewport(const D3DVIEWPORT8* v) {
    if (!v || !renderTarget) return D3DERR_INVALIDCALL;
    // The viewport must lie within the current target and may touch its edge: on a 640 pixel wide
    // target, X 600 with width 40 passes and width 41 fails. The sums are formed in size_t.
    if (size_t(v->X) + v->Width > renderTarget->desc.Width || size_t(v->Y) + v->Height > renderTarget->desc.Height ||
        v->Width == 0 || v->Height == 0)
        return D3DERR_INVALIDCALL;
    viewport = *v;
    return D3D_OK;
}

HRESULT DeviceCore::GetViewport(D3DVIEWPORT8* v) {
    if (!v) return D3DERR_INVALIDCALL;
    *v = viewport;
    return D3D_OK;
}

namespace {
// Finds the storage for a transform, shared by the setter and the getter. The texture states map
// by their distance from the first, so D3DTS_TEXTURE0 + 2 selects textureMatrix[2]. Other states
// give null, which both callers turn into an error.
D3DMATRIX* TransformSlot(DeviceCore* d, D3DTRANSFORMSTATETYPE state) {
    switch (state) {
        case D3DTS_WORLD: return &d->world;
        case D3DTS_VIEW: return &d->view;
        case D3DTS_PROJECTION: return &d->projection;
        default:
            if (state >= D3DTS_TEXTURE0 && state < D3DTS_TEXTURE0 + D3D_MAX_TEXTURE_STAGES)
                return &d->textureMatrix[state - D3DTS_TEXTURE0];
            return nullptr;
    }
}
}  // namespace

HRESULT DeviceCore::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* m) {
    D3DMATRIX* slot = TransformSlot(this, state);
    if (!slot || !m) return D3DERR_INVALIDCALL;
    *slot = *m;
    return D3D_OK;
}

HRESULT DeviceCore::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* m) {
    D3DMATRIX* slot = TransformSlot(this, state);
    if (!slot || !m) return D3DERR_INVALIDCALL;
    *m = *slot;
    return D3D_OK;
}

HRESULT DeviceCore::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    // Only the state number is checked, as it indexes the array; the cast turns a negative one
    // into a large number that fails too. Values are stored as given.
    if (DWORD(state) >= D3DRS_LIMIT) return D3DERR_INVALIDCALL;
    renderStates[state] = value;
    return D3D_OK;
}

HRESULT DeviceCore::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    if (DWORD(state) >= D3DRS_LIMIT || !value) return D3DERR_INVALIDCALL;
    *value = renderStates[state];
    return D3D_OK;
}

HRESULT DeviceCore::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    if (stage >= D3D_MAX_TEXTURE_STAGES || DWORD(type) >= D3DTSS_LIMIT) return D3DERR_INVALIDCALL;
    stageStates[stage][type] = value;
    return D3D_OK;
}

HRESULT DeviceCore::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
    if (stage >= D3D_MAX_TEXTURE_STAGES || DWORD(type) >= D3DTSS_LIMIT || !value) return D3DERR_INVALIDCALL;
    *value = stageStates[stage][type];
    return D3D_OK;
}

HRESULT DeviceCore::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) {
    if (stage >= D3D_MAX_TEXTURE_STAGES) return D3DERR_INVALIDCALL;
    Texture* t = static_cast<Texture*>(texture);
    // A texture of another device, or one left over from a device that has shut down, cannot be
    // bound.
    if (t && t->device != this) return D3DERR_INVALIDCALL;
    if (t == textures[stage]) return D3D_OK;
    // The stage holds its own reference, so a caller may release a texture while it is bound.
    if (t) t->AddRef();
    Texture* old = textures[stage];
    // The slot is replaced before the old texture is released, as that may delete it.
    textures[stage] = t;
    if (old) old->Release();
    return D3D_OK;
}

HRESULT DeviceCore::GetTexture(DWORD stage, IDirect3DBaseTexture8** out) {
    if (stage >= D3D_MAX_TEXTURE_STAGES || !out) return D3DERR_INVALIDCALL;
    *out = textures[stage];
    // An empty stage succeeds with null. Otherwise the caller receives a reference of its own to
    // release.
    if (textures[stage]) textures[stage]->AddRef();
    return D3D_OK;
}

HRESULT DeviceCore::SetLight(DWORD index, const D3DLIGHT8* light) {
    if (index >= DWORD(kMaxLights) || !light) return D3DERR_INVALIDCALL;
    // An unknown type is refused here, so the lights array holds valid types only.
    if (light->Type != D3DLIGHT_POINT && light->Type != D3DLIGHT_SPOT && light->Type != D3DLIGHT_DIRECTIONAL)
        return D3DERR_INVALIDCALL;
    lights[index] = *light;
    return D3D_OK;
}

HRESULT DeviceCore::GetLight(DWORD index, D3DLIGHT8* light) {
    if (index >= DWORD(kMaxLights) || !light) return D3DERR_INVALIDCALL;
    *light = lights[index];
    return D3D_OK;
}

HRESULT DeviceCore::LightEnable(DWORD index, BOOL enable) {
    if (index >= DWORD(kMaxLights)) return D3DERR_INVALIDCALL;
    lightEnabled[index] = enable != 0;
    return D3D_OK;
}

HRESULT DeviceCore::GetLightEnable(DWORD index, BOOL* enable) {
    if (index >= DWORD(kMaxLights) || !enable) return D3DERR_INVALIDCALL;
    *enable = lightEnabled[index] ? TRUE : FALSE;
    return D3D_OK;
}

HRESULT DeviceCore::SetMaterial(const D3DMATERIAL8* m) {
    if (!m) return D3DERR_INVALIDCALL;
    material = *m;
    return D3D_OK;
}

HRESULT DeviceCore::GetMaterial(D3DMATERIAL8* m) {
    if (!m) return D3DERR_INVALIDCALL;
    *m = material;
    return D3D_OK;
}

// Builds the memory copy first, registers it, then lets the backend add its part. Only colour
// formats up to 4096 on a side are taken, and the sides need not be powers of two.
HRESULT DeviceCore::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DTexture8** out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (width == 0 || height == 0 || width > kMaxTextureSize || height > kMaxTextureSize || !IsColourFormat(format))
        return D3DERR_INVALIDCALL;
    bool target = (usage & D3DUSAGE_RENDERTARGET) != 0;
    if (target && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
    UINT full = 1;
    while ((width >> full) > 0 || (height >> full) > 0) ++full;
    // Zero asks for the full chain, and too many levels are cut to it without an error. For 256 x
    // 64 the loop stops at 9, the levels running from 256 x 64 down to 1 x 1.
    if (levels == 0 || levels > full) levels = full;
    // SetRenderTarget accepts level 0 alone, so a target texture gets no smaller levels.
    if (target) levels = 1;
    auto* t = new Texture(this, width, height, levels, usage, format, pool);
    Register(t);
    HRESULT hr = BackendCreateTexture(t);
    if (FAILED(hr)) {
        // Dropping the single reference deletes the texture, and its destructor takes it off the
        // live list again. The caller's pointer is still null at this point.
        t->Release();
        return hr;
    }
    *out = t;
    return D3D_OK;
}

// Only the memory is set up; unlike CreateTexture, no backend call is made here that could fail.
HRESULT DeviceCore::CreateVertexBuffer(UINT length, DWORD usage, DWORD vfvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer8** out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (length == 0 || length > kMaxBufferBytes) return D3DERR_INVALIDCALL;
    auto* b = new VertexBuffer(this, length, usage, vfvf, pool);
    Register(b);
    *out = b;
    return D3D_OK;
}

HRESULT DeviceCore::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DIndexBuffer8** out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    // Buffers of 32-bit indices can be created and locked, but DrawIndexedPrimitive refuses to
    // draw from them.
    if (length == 0 || length > kMaxBufferBytes || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    auto* b = new IndexBuffer(this, length, usage, format, pool);
    Register(b);
    *out = b;
    return D3D_OK;
}

HRESULT DeviceCore::SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer8* buffer, UINT stride) {
    // There is a single vertex stream.
    if (streamNumber != 0) return D3DERR_INVALIDCALL;
    auto* b = static_cast<VertexBuffer*>(buffer);
    if (b && b->device != this) return D3DERR_INVALIDCALL;
    // Referencing first keeps a buffer alive when it is bound again just to change the stride. The
    // stride is not checked until a draw.
    if (b) b->AddRef();
    VertexBuffer* old = stream;
    stream = b;
    streamStride = stride;
    if (old) old->Release();
    return D3D_OK;
}

HRESULT DeviceCore::SetVertexShader(DWORD code) {
    // The code is stored as a vertex format without a check; the draws test it through
    // FormatUsable.
    fvf = code;
    return D3D_OK;
}

HRESULT DeviceCore::GetVertexShader(DWORD* code) {
    if (!code) return D3DERR_INVALIDCALL;
    *code = fvf;
    return D3D_OK;
}

HRESULT DeviceCore::SetIndices(IDirect3DIndexBuffer8* buffer, UINT base) {
    auto* b = static_cast<IndexBuffer*>(buffer);
    if (b && b->device != this) return D3DERR_INVALIDCALL;
    if (b) b->AddRef();
    IndexBuffer* old = indices;
    indices = b;
    // The base vertex belongs to the index binding and is added to the indices of later draws, so
    // it is checked there against the stream bound at that time.
    baseVertex = base;
    if (old) old->Release();
    return D3D_OK;
}

namespace {
bool FormatUsable(DWORD fvf, UINT stride) {
    // The format needs the D3DFVF_XYZ bit and a stride large enough for one vertex. The test for
    // zero matters in its own right, because the draws divide the buffer size by the stride.
    return (fvf & D3DFVF_XYZ) && stride >= D3DFVFStride(fvf) && stride > 0;
}
}  // namespace

HRESULT DeviceCore::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    if (!stream || stream->locked || !FormatUsable(fvf, streamStride)) return D3DERR_INVALIDCALL;
    UINT need = VertexCountOf(type, primitiveCount);
    // Zero vertices for a nonzero count marks an unknown primitive type. A count of zero is a
    // successful draw of nothing and reaches neither the counters nor the backend.
    if (need == 0 && primitiveCount != 0) return D3DERR_INVALIDCALL;
    if (primitiveCount == 0) return D3D_OK;
    size_t available = stream->bytes.size() / streamStride;
    // With 3200 bytes and a stride of 32 there are 100 vertices: starting at 90, 3 triangles of a
    // list end at 99 and pass, while 4 end at 102 and fail.
    if (size_t(startVertex) + need > available) return D3DERR_INVALIDCALL;
    DrawCall call{type, primitiveCount, stream->bytes.data() + size_t(startVertex) * streamStride, streamStride, fvf,
                  need, nullptr, 0};
    // The call describes the vertices twice, as a pointer into memory and as a buffer with a byte
    // offset, and the two must name the same first vertex.
    call.vertexBuffer = stream;
    call.vertexOffset = size_t(startVertex) * streamStride;
    ++d3d8Counters.drawCalls;
    d3d8Counters.primitives += primitiveCount;
    return BackendDraw(call);
}

HRESULT DeviceCore::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT startIndex,
                                         UINT primitiveCount) {
    // Neither minIndex nor vertexCount is used; the range is checked against the indices
    // themselves.
    if (!stream || !indices || stream->locked || indices->locked || !FormatUsable(fvf, streamStride))
        return D3DERR_INVALIDCALL;
    if (indices->desc.Format != D3DFMT_INDEX16) return D3DERR_INVALIDCALL;
    UINT need = VertexCountOf(type, primitiveCount);
    if (need == 0 && primitiveCount != 0) return D3DERR_INVALIDCALL;
    if (primitiveCount == 0) return D3D_OK;
    size_t indexTotal = indices->bytes.size() / 2;
    if (size_t(startIndex) + need > indexTotal) return D3DERR_INVALIDCALL;
    size_t available = stream->bytes.size() / streamStride;
    if (baseVertex >= available) return D3DERR_INVALIDCALL;
    // Indices count from the base vertex, so what lies before it is taken off: 100 vertices with a
    // base of 40 leave 60, and the highest allowed index is 59.
    available -= baseVertex;
    const WORD* idx = reinterpret_cast<const WORD*>(indices->bytes.data()) + startIndex;
    // Every index in the buffer in range settles it at once; otherwise the draw's own.
    if (indices->MaxIndex() >= available)
        for (UINT i = 0; i < need; ++i)
            if (idx[i] >= available) return D3DERR_INVALIDCALL;  // would read past the vertex buffer
    // The pointer already includes the base vertex, so the indices go to the backend unchanged and
    // must not have the base added again.
    DrawCall call{type, primitiveCount, stream->bytes.data() + size_t(baseVertex) * streamStride, streamStride, fvf,
                  UINT(available), idx, need};
    call.vertexBuffer = stream;
    call.vertexOffset = size_t(baseVertex) * streamStride;
    call.indexBuffer = indices;
    call.indexOffset = size_t(startIndex) * 2;
    ++d3d8Counters.drawCalls;
    d3d8Counters.primitives += primitiveCount;
    return BackendDraw(call);
}

HRESULT DeviceCore::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) {
    if (!vertices || !FormatUsable(fvf, stride)) return D3DERR_INVALIDCALL;
    // The vertices come from the caller's memory, whose length is not known here, so unlike
    // DrawPrimitive there is no range check and the caller must supply enough of them.
    UINT need = VertexCountOf(type, primitiveCount);
    if (need == 0 && primitiveCount != 0) return D3DERR_INVALIDCALL;
    // Drawing from memory leaves stream 0 unbound.
    SetStreamSource(0, nullptr, 0);
    // Tested after the unbinding, so an empty but valid call still clears the stream, whereas a
    // refused one leaves it bound.
    if (primitiveCount == 0) return D3D_OK;
    DrawCall call{type, primitiveCount, static_cast<const BYTE*>(vertices), stride, fvf, need, nullptr, 0};
    ++d3d8Counters.drawCalls;
    d3d8Counters.primitives += primitiveCount;
    return BackendDraw(call);
}

HRESULT DeviceCore::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface8** out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    // A single back buffer surface exists whatever BackBufferCount says.
    if (index != 0) return D3DERR_INVALIDCALL;
    backBuffer->AddRef();
    *out = backBuffer.get();
    return D3D_OK;
}

HRESULT DeviceCore::GetDepthStencilSurface(IDirect3DSurface8** out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    // The parameter is tested as well as the pointer, because the surface object outlives a Reset
    // that switches automatic depth off.
    if (!params.EnableAutoDepthStencil || !depthBuffer) return D3DERR_NOTFOUND;
    depthBuffer->AddRef();
    *out = depthBuffer.get();
    return D3D_OK;
}

HRESULT DeviceCore::GetRenderTarget(IDirect3DSurface8** out) {
    if (!out) return D3DERR_INVALIDCALL;
    // A target is bound from construction onwards, as SetDefaults binds the back buffer and
    // SetRenderTarget skips a null target.
    renderTarget->AddRef();
    *out = renderTarget;
    return D3D_OK;
}

// A null target keeps the current one, but a null depth surface unbinds the depth buffer. The
// checks and the backend's answer come before any binding changes, so a failed call leaves the old
// pair in place.
HRESULT DeviceCore::SetRenderTarget(IDirect3DSurface8* target, IDirect3DSurface8* depth) {
    auto* t = static_cast<Surface*>(target);
    auto* d = static_cast<Surface*>(depth);
    if (t) {
        if (t->device != this) return D3DERR_INVALIDCALL;
        // Besides the back buffer, only the top level of a texture created as a render target
        // qualifies.
        bool ok = t == backBuffer.get() || (t->container && t->container->IsRenderTarget() && t->level == 0);
        if (!ok) return D3DERR_INVALIDCALL;
    }
    if (d && (d->device != this || !d->isDepth)) return D3DERR_INVALIDCALL;
    if (t) {
        HRESULT hr = BackendCanTarget(t);
        if (FAILED(hr)) return hr;
        BindTarget(t);
    }
    BindDepth(d);
    // The viewport is reset to the full target even if the target stayed the same, so a caller
    // wanting a smaller one must set it after this call.
    viewport = {0, 0, renderTarget->desc.Width, renderTarget->desc.Height, 0.0f, 1.0f};
    BackendTargetChanged();
    return D3D_OK;
}

HRESULT DeviceCore::CopyRects(IDirect3DSurface8* source, const RECT* sourceRects, UINT rectCount,
                              IDirect3DSurface8* dest, const POINT* destPoints) {
    auto* src = static_cast<Surface*>(source);
    auto* dst = static_cast<Surface*>(dest);
    // Both surfaces need memory and must be unlocked. Copying within one surface is refused, so
    // the row copies below do not overlap.
    if (!src || !dst || src == dst || src->bits.empty() || dst->bits.empty() || src->locked || dst->locked)
        return D3DERR_INVALIDCALL;
    if (src->desc.Format != dst->desc.Format) return D3DERR_INVALIDCALL;
    RECT whole{0, 0, LONG(src->desc.Width), LONG(src->desc.Height)};
    POINT origin{0, 0};
    // Without source rectangles the whole surface is copied once to the destination's top left
    // corner, and rectCount and destPoints do not influence the result. With rectangles but no
    // points, each lands at its own position.
    UINT count = sourceRects ? rectCount : 1;
    // Check every rectangle before anything is copied.
    for (UINT i = 0; i < count; ++i) {
        const RECT& r = sourceRects ? sourceRects[i] : whole;
        POINT at = destPoints ? destPoints[i] : POINT{r.left, r.top};
        if (!sourceRects) at = origin;
        if (r.left < 0 || r.top < 0 || r.right > LONG(src->desc.Width) || r.bottom > LONG(src->desc.Height) ||
            r.left >= r.right || r.top >= r.bottom)
            return D3DERR_INVALIDCALL;
        // The copy is not scaled, so the source size must fit at the destination point: a 16 x 16
        // block fits at (48, 48) in a 64 x 64 surface but not at (49, 48).
        if (at.x < 0 || at.y < 0 || at.x + (r.right - r.left) > LONG(dst->desc.Width) ||
            at.y + (r.bottom - r.top) > LONG(dst->desc.Height))
            return D3DERR_INVALIDCALL;
    }
    // Brings the source's memory up to date, as the backend may have drawn to it since.
    SyncSurfaceToMemory(src);
    // The destination may be covered only in part, and the rest must keep what was drawn there.
    // Without this step, old memory around the copied block would replace it. Ordinary textures
    // are not drawn to, so their memory is current.
    if (dst->container == nullptr || dst->container->IsRenderTarget()) SyncSurfaceToMemory(dst);
    int bpp = BytesPerPixel(src->desc.Format);
    for (UINT i = 0; i < count; ++i) {
        const RECT& r = sourceRects ? sourceRects[i] : whole;
        POINT at = sourceRects ? (destPoints ? destPoints[i] : POINT{r.left, r.top}) : origin;
        size_t rowBytes = size_t(r.right - r.left) * bpp;
        for (LONG y = r.top; y < r.bottom; ++y) {
            const BYTE* from = src->bits.data() + size_t(y) * src->pitch + size_t(r.left) * bpp;
            // The row moves by the same distance as the rectangle: with r.top 4 and at.y 10,
            // source row 6 goes to row 12. Each side uses its own pitch, as the widths may differ.
            BYTE* to = dst->bits.data() + size_t(at.y + (y - r.top)) * dst->pitch + size_t(at.x) * bpp;
            std::memcpy(to, from, rowBytes);
        }
    }
    // Reported once after the last rectangle, so several rectangles cost one update.
    SurfaceMemoryChanged(dst);
    return D3D_OK;
}

}  // namespace d3d8impl
