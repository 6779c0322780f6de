// Textures from picture files, and surface-to-surface copies with resampling.
#include "platform/d3dx/d3dx8.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/d3d8/device_core.h"
#include "platform/d3dx/image_decode.h"

using d3d8impl::ReadPixel;
using d3d8impl::WritePixel;
using d3dximpl::Image;

namespace {

// The largest texture side the device takes.
constexpr int kMaxTextureSide = 4096;

// Doubles from 1 until n is reached or the cap is hit: 640 gives 1024, 512 stays 512, and 5000
// gives 4096, which is smaller than n.
int PowerOfTwoAtLeast(int n) {
    int p = 1;
    while (p < n && p < kMaxTextureSide) p <<= 1;
    return p;
}

// The image must already have the size of this level, since its own width and height drive the
// copy. Rows are placed by the locked pitch, which may be larger than the width in bytes.
HRESULT WriteLevel(IDirect3DTexture8* texture, UINT level, const Image& image, D3DFORMAT format) {
    D3DLOCKED_RECT locked;
    HRESULT hr = texture->LockRect(level, &locked, nullptr, 0);
    if (FAILED(hr)) return hr;
    for (int y = 0; y < image.height; ++y) {
        BYTE* row = static_cast<BYTE*>(locked.pBits) + std::size_t(y) * locked.Pitch;
        const std::uint32_t* from = image.pixels.data() + std::size_t(y) * image.width;
        // 0xAARRGGBB held little-endian is already the texture's byte order.
        if (format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8)
            std::memcpy(row, from, std::size_t(image.width) * 4);
        else
            for (int x = 0; x < image.width; ++x) WritePixel(format, row + std::size_t(x) * 4, from[x]);
    }
    return texture->UnlockRect(level);
}

}  // namespace

HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice8* device, const void* data, UINT size,
                                          IDirect3DTexture8** texture) {
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    // The output was cleared first, so every later error return leaves it null.
    if (!device || !data || size == 0) return D3DERR_INVALIDCALL;
    Image image;
    if (!d3dximpl::DecodeImage(static_cast<const std::uint8_t*>(data), size, image)) return D3DXERR_INVALIDDATA;

    // Sides raised to powers of two; the picture is stretched to fill them.
    int w = PowerOfTwoAtLeast(image.width), h = PowerOfTwoAtLeast(image.height);
    // A 640 by 480 picture becomes 1024 by 512. Each side is raised on its own, so the proportions
    // can change.
    if (w != image.width || h != image.height) image = d3dximpl::Resample(image, w, h);
    // The flag survives Resample, which copies it from its source, so it still describes the
    // decoded file.
    D3DFORMAT format = image.hasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;

    // Kept in a local until every level is written, so the caller never receives a partly filled
    // texture.
    IDirect3DTexture8* made = nullptr;
    // A level count of 0 asks for the full chain down to 1 by 1, which is 11 levels for 1024 by
    // 512.
    HRESULT hr = device->CreateTexture(UINT(w), UINT(h), 0, 0, format, D3DPOOL_MANAGED, &made);
    // Success with a null texture is turned into an error, as the code below uses the pointer.
    if (FAILED(hr) || !made) return FAILED(hr) ? hr : D3DERR_INVALIDCALL;
    UINT levels = made->GetLevelCount();
    for (UINT level = 0; level < levels; ++level) {
        // Each level is made from the one before, so the levels must be visited in ascending
        // order. HalveImage holds a side at 1, as the mip chain does: 4 by 1 is followed by 2 by
        // 1.
        if (level > 0) image = d3dximpl::HalveImage(image);
        hr = WriteLevel(made, level, image, format);
        if (FAILED(hr)) {
            made->Release();
            return hr;
        }
    }
    *texture = made;
    return D3D_OK;
}

namespace {

// An origin and a size, in place of the edges a RECT holds.
struct Region {
    LONG left, top, width, height;
};

// A null rectangle selects the whole surface. Any other must be non-empty and lie fully inside,
// with right and bottom exclusive: on a 640-wide surface right may be 640, while 641 is refused
// rather than clipped. On refusal the output is left untouched.
bool RegionOf(const D3DSURFACE_DESC& desc, const RECT* rect, Region& out) {
    if (!rect) {
        out = {0, 0, LONG(desc.Width), LONG(desc.Height)};
        return true;
    }
    if (rect->left < 0 || rect->top < 0 || rect->right > LONG(desc.Width) || rect->bottom > LONG(desc.Height) ||
        rect->left >= rect->right || rect->top >= rect->bottom)
        return false;
    out = {rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top};
    return true;
}

}  // namespace

// Works in three steps: the source region is read into a 32-bit image, that image is scaled, and
// the result is written in the destination's format. The source is unlocked before the destination
// is locked, and the pixels in between are a private copy, so overlapping regions of one surface
// do not disturb each other.
HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface8* dest, const void*, const RECT* destRect,
                                   IDirect3DSurface8* source, const void*, const RECT* sourceRect, DWORD filter,
                                   D3DCOLOR colourKey) {
    if (!dest || !source) return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC sd, dd;
    source->GetDesc(&sd);
    dest->GetDesc(&dd);
    if (!d3d8impl::IsColourFormat(sd.Format) || !d3d8impl::IsColourFormat(dd.Format)) return D3DERR_INVALIDCALL;
    Region sr, dr;
    if (!RegionOf(sd, sourceRect, sr) || !RegionOf(dd, destRect, dr)) return D3DERR_INVALIDCALL;

    // Read the source region.
    Image image;
    image.width = sr.width;
    image.height = sr.height;
    image.pixels.resize(std::size_t(sr.width) * std::size_t(sr.height));
    D3DLOCKED_RECT locked;
    // The whole surface is locked, which is why the region's top and left are added to each
    // address below.
    HRESULT hr = source->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    if (FAILED(hr)) return hr;
    int sbpp = d3d8impl::BytesPerPixel(sd.Format);
    for (LONG y = 0; y < sr.height; ++y) {
        const BYTE* row = static_cast<const BYTE*>(locked.pBits) + std::size_t(sr.top + y) * locked.Pitch;
        for (LONG x = 0; x < sr.width; ++x) {
            std::uint32_t c = ReadPixel(sd.Format, row + std::size_t(sr.left + x) * sbpp);
            // The comparison covers all 32 bits as ReadPixel returns them, alpha included, so a
            // key of 0xFFFF00FF does not match 0x00FF00FF.
            if (colourKey && c == colourKey) c = 0;  // a keyed colour becomes transparent black
            image.pixels[std::size_t(y) * sr.width + x] = c;
        }
    }
    source->UnlockRect();

    // Resample: linear, or the nearest pixel for NONE and POINT.
    Image scaled;
    if (filter == D3DX_FILTER_NONE || filter == D3DX_FILTER_POINT) {
        scaled.width = dr.width;
        scaled.height = dr.height;
        scaled.pixels.resize(std::size_t(dr.width) * std::size_t(dr.height));
        for (LONG y = 0; y < dr.height; ++y) {
            // Takes the source row under the centre of the destination row, in whole numbers.
            // Going from 4 rows to 2 picks rows 1 and 3; going from 2 to 4 picks 0, 0, 1, 1.
            LONG fy = std::min<LONG>(sr.height - 1, LONG((y * 2 + 1) * sr.height / (2 * dr.height)));
            for (LONG x = 0; x < dr.width; ++x) {
                LONG fx = std::min<LONG>(sr.width - 1, LONG((x * 2 + 1) * sr.width / (2 * dr.width)));
                scaled.pixels[std::size_t(y) * dr.width + x] = image.pixels[std::size_t(fy) * sr.width + fx];
            }
        }
    } else {
        // Large reductions are halved first, so every source pixel counts.
        while (image.width >= 2 * dr.width && image.height >= 2 * dr.height) image = d3dximpl::HalveImage(image);
        // Halving stops as soon as either side is less than twice its target, so it never goes
        // below the wanted size. For 1600 by 1200 into 256 by 256 it stops at 400 by 300, and
        // Resample does the rest.
        scaled = d3dximpl::Resample(image, dr.width, dr.height);
    }

    hr = dest->LockRect(&locked, nullptr, 0);
    if (FAILED(hr)) return hr;
    int dbpp = d3d8impl::BytesPerPixel(dd.Format);
    for (LONG y = 0; y < dr.height; ++y) {
        // Only the pixels of the destination region are written; those around it are kept.
        BYTE* row = static_cast<BYTE*>(locked.pBits) + std::size_t(dr.top + y) * locked.Pitch;
        for (LONG x = 0; x < dr.width; ++x)
            WritePixel(dd.Format, row + std::size_t(dr.left + x) * dbpp, scaled.pixels[std::size_t(y) * dr.width + x]);
    }
    return dest->UnlockRect();
}
