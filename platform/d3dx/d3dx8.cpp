#include "platform/d3dx/d3dx8.h"

HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice8* device, const void* data, UINT size,
                                          IDirect3DTexture8** texture) {
    if (texture) *texture = nullptr;
    return D3DXERR_INVALIDDATA;
}

HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface8* dest, const void* destPalette, const RECT* destRect,
                                   IDirect3DSurface8* source, const void* sourcePalette,
                                   const RECT* sourceRect, DWORD filter, D3DCOLOR colourKey) {
    return D3DERR_INVALIDCALL;
}
