// The null backend: resources in memory, draws counted, nothing rasterised. Clears do
// fill the colour target's memory, so code that clears and reads back sees the colour.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/d3d8/device_core.h"

namespace d3d8impl {

namespace {

// Supplies a Direct3D 8 object and a device that do no graphics work and take their outcomes from
// the shared nullD3D8 state. CreateNullDirect3D makes the object, whose CreateDevice makes a
// NullDevice. The device leaves general handling to DeviceCore and overrides its Backend methods.
// Because nullD3D8 is read at each call, a change to it takes effect at once on objects that
// already exist. Two paths also write it: a texture creation uses up its budget, and a successful
// Reset restores the cooperative level.
class NullDevice final : public DeviceCore {
public:
    NullDevice(IDirect3D8* owner, const D3DPRESENT_PARAMETERS& p) : DeviceCore(owner, p) {}
    // Shutdown is called here because virtual calls still reach this class; once the base
    // destructor runs they no longer do.
    ~NullDevice() override { Shutdown(); }

    HRESULT TestCooperativeLevel() override { return nullD3D8.cooperativeLevel; }

    HRESULT Reset(D3DPRESENT_PARAMETERS* p) override {
        // A lost device stays lost until something else changes the level. From another state,
        // such as D3DERR_DEVICENOTRESET, a successful base Reset brings it back to D3D_OK.
        if (nullD3D8.cooperativeLevel == D3DERR_DEVICELOST) return D3DERR_DEVICELOST;
        HRESULT hr = DeviceCore::Reset(p);
        if (SUCCEEDED(hr)) nullD3D8.cooperativeLevel = D3D_OK;
        return hr;
    }

    HRESULT BackendCreateTexture(Texture*) override {
        // Zero means every creation fails, a positive number is how many may still succeed, and a
        // negative one sets no limit. Starting from 2, two calls succeed and the third and later
        // ones fail.
        if (nullD3D8.texturesBeforeFailure == 0) return D3DERR_OUTOFVIDEOMEMORY;
        if (nullD3D8.texturesBeforeFailure > 0) --nullD3D8.texturesBeforeFailure;
        return D3D_OK;
    }

    HRESULT BackendClear(DWORD flags, D3DCOLOR colour, float) override {
        if (!(flags & D3DCLEAR_TARGET) || !renderTarget || renderTarget->bits.empty()) return D3D_OK;
        Surface* s = renderTarget;
        int bpp = BytesPerPixel(s->desc.Format);
        BYTE pixel[4];
        WritePixel(s->desc.Format, pixel, colour);
        // The viewport is clipped to the surface: X 600 and Width 100 on a 640-wide target give x1
        // = 640, so 40 pixels per row are filled. The emptiness test must come before rowBytes,
        // whose unsigned subtraction would otherwise wrap.
        UINT x1 = std::min(viewport.X + viewport.Width, s->desc.Width);
        UINT y1 = std::min(viewport.Y + viewport.Height, s->desc.Height);
        // One row is filled pixel by pixel, the others are copies of it.
        if (x1 <= viewport.X || y1 <= viewport.Y) return D3D_OK;
        BYTE* first = s->bits.data() + size_t(viewport.Y) * s->pitch + size_t(viewport.X) * bpp;
        size_t rowBytes = size_t(x1 - viewport.X) * bpp;
        for (size_t x = 0; x < rowBytes; x += bpp) std::copy(pixel, pixel + bpp, first + x);
        for (UINT y = viewport.Y + 1; y < y1; ++y)
            std::memcpy(s->bits.data() + size_t(y) * s->pitch + size_t(viewport.X) * bpp, first, rowBytes);
        SurfaceMemoryChanged(s);
        return D3D_OK;
    }

    HRESULT BackendDraw(const DrawCall&) override { return D3D_OK; }

    HRESULT BackendPresent() override {
        // Any level other than D3D_OK is reported as a lost device, including the not-reset state.
        return nullD3D8.cooperativeLevel == D3D_OK ? D3D_OK : D3DERR_DEVICELOST;
    }

    HRESULT BackendReset() override { return D3D_OK; }
};

class NullDirect3D final : public AdapterCommon {
public:
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override {
        ULONG left = --refs;
        if (left == 0) delete this;
        return left;
    }

    const D3DDISPLAYMODE* Modes(UINT* count) {
        // Zero counts as an override too and gives an empty list; only a negative count selects
        // the built-in modes.
        if (nullD3D8.modeCount >= 0) {
            *count = UINT(nullD3D8.modeCount);
            return nullD3D8.modes;
        }
        // Filled once, on first use. Later calls leave the vector alone, so the returned pointer
        // stays valid as long as this object lives.
        if (builtIn.empty()) {
            builtIn = StandardModes(1600, 1200);
            // Sizes and formats the game leaves out, and a refresh-rate duplicate.
            builtIn.push_back({1280, 1024, 60, D3DFMT_X8R8G8B8});
            builtIn.push_back({1280, 720, 60, D3DFMT_X8R8G8B8});
            builtIn.push_back({800, 600, 75, D3DFMT_X8R8G8B8});
            builtIn.push_back({640, 480, 60, D3DFMT_X1R5G5B5});
            builtIn.push_back({320, 240, 60, D3DFMT_X8R8G8B8});
        }
        *count = UINT(builtIn.size());
        return builtIn.data();
    }

    UINT GetAdapterModeCount(UINT adapter) override {
        if (adapter != 0) return 0;
        UINT n;
        Modes(&n);
        return n;
    }

    HRESULT EnumAdapterModes(UINT adapter, UINT index, D3DDISPLAYMODE* out) override {
        UINT n;
        const D3DDISPLAYMODE* modes = Modes(&n);
        if (adapter != 0 || !out || index >= n || !modes) return D3DERR_INVALIDCALL;
        *out = modes[index];
        return D3D_OK;
    }

    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) override {
        if (adapter != 0 || !out) return D3DERR_INVALIDCALL;
        *out = {1600, 1200, 60, D3DFMT_X8R8G8B8};
        return D3D_OK;
    }

    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE, HWND, DWORD, D3DPRESENT_PARAMETERS* p,
                         IDirect3DDevice8** out) override {
        if (!out) return D3DERR_INVALIDCALL;
        *out = nullptr;
        // The output is already null here, so each failure below leaves the caller without a stale
        // pointer.
        if (adapter != 0 || !p || nullD3D8.failCreateDevice) return D3DERR_NOTAVAILABLE;
        if (!ValidPresentParameters(p)) return D3DERR_INVALIDCALL;
        *out = new NullDevice(this, *p);
        return D3D_OK;
    }

protected:
    bool RejectsDepthFormats() const override { return nullD3D8.rejectDepthFormats; }

private:
    ULONG refs = 1;
    std::vector<D3DDISPLAYMODE> builtIn;
};

}  // namespace

IDirect3D8* CreateNullDirect3D() {
    // A null result stands for a failed creation. Otherwise the caller holds the object's first
    // reference, and the matching Release deletes it.
    if (nullD3D8.failCreateObject) return nullptr;
    return new NullDirect3D();
}

}  // namespace d3d8impl
