/*
 * Copies a device's back buffer into tightly packed 32-bit pixels: it locks the surface for
 * reading and takes it row by row, leaving out any padding between rows. Failure shows only as an
 * empty vector.
 */
#include "tests/support/read_back.h"

#include <cstring>

namespace test_support {

std::vector<uint32_t> ReadBackBuffer(IDirect3DDevice8* device, D3DSURFACE_DESC* descOut) {
    std::vector<uint32_t> pixels;
    IDirect3DSurface8* back = nullptr;
    if (device == nullptr || FAILED(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back))) return pixels;
    D3DSURFACE_DESC desc{};
    back->GetDesc(&desc);
    if (descOut) *descOut = desc;
    const bool wide = desc.Format == D3DFMT_X8R8G8B8 || desc.Format == D3DFMT_A8R8G8B8;
    D3DLOCKED_RECT locked;
    if (wide && SUCCEEDED(back->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        pixels.resize(size_t(desc.Width) * desc.Height);
        // Pitch is the surface's row step in bytes and may exceed Width * 4, so one memcpy of the
        // whole picture could skew the rows.
        for (UINT y = 0; y < desc.Height; ++y)
            std::memcpy(&pixels[size_t(y) * desc.Width],
                        static_cast<const unsigned char*>(locked.pBits) + size_t(y) * size_t(locked.Pitch),
                        size_t(desc.Width) * 4);
        back->UnlockRect();
    }
    // GetBackBuffer adds a reference, which has to be given back even when nothing was read.
    back->Release();
    return pixels;
}

}  // namespace test_support
