// The two utility calls of the D3DX library the game uses, over the Direct3D 8 stand-in.
#pragma once

#include "platform/d3d8/d3d8.h"

// Filters of D3DXLoadSurfaceFromSurface (a few of the library's; others act as LINEAR).
constexpr DWORD D3DX_FILTER_NONE = 1;
constexpr DWORD D3DX_FILTER_POINT = 2;
constexpr DWORD D3DX_FILTER_LINEAR = 3;
constexpr DWORD D3DX_FILTER_TRIANGLE = 4;
constexpr DWORD D3DX_FILTER_BOX = 5;
constexpr UINT D3DX_DEFAULT = 0xFFFFFFFFu;

// Image data that is not a JPEG, TGA or BMP picture the loader reads.
constexpr HRESULT D3DXERR_INVALIDDATA = -0x7789F101;

// A managed texture from a JPEG, TGA (true colour, plain or run-length, either origin)
// or BMP (24 or 32 bits, either row order) file image: the size is raised to powers of
// two, a full mip chain is made, and a TGA's alpha is kept (A8R8G8B8; pictures without
// alpha become X8R8G8B8 with opaque alpha bytes). A non-zero result is a failure and
// *texture is then null.
HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice8* device, const void* data, UINT size,
                                          IDirect3DTexture8** texture);

// Copies the whole source (or sourceRect) into the whole destination (or destRect),
// converting between the 32-bit and 16-bit formats and resampling: linear filtering
// unless the filter is NONE or POINT. Palettes are not used; colourKey 0 means none.
HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface8* dest, const void* destPalette, const RECT* destRect,
                                   IDirect3DSurface8* source, const void* sourcePalette,
                                   const RECT* sourceRect, DWORD filter, D3DCOLOR colourKey);
