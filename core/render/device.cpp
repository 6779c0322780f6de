// The Direct3D 8 device layer.
#include "core/render/device.h"

#include <cmath>
#include <cstring>

#include "core/app/app.h"
#include "core/assets/static_mesh.h"
#include "core/resources/settings.h"
#include "core/resources/texture_cache.h"
#include "core/render/device_window.h"

// Null except between InitDirect3D and ReleaseDirect3D. The drawing wrappers test d3dDevice first,
// so without a device they do nothing.
IDirect3D8* d3d = nullptr;
IDirect3DDevice8* d3dDevice = nullptr;
// Kept after creation because ResetDevice passes the same structure to Reset.
D3DPRESENT_PARAMETERS presentParams;
DisplayMode displayModes[kMaxDisplayModes];
int displayModeCount = 0;
Resolution resolutionList[kMaxResolutions];
int resolutionCount = 0;
DisplayMode currentDisplayMode;
unsigned char gammaDirty = 0;
unsigned char deviceResetRequested = 0;
Matrix viewMatrix;
unsigned char shadowPassActive = 0;
Material defaultMaterial;
Material blackMaterial;
Material whiteMaterial;

namespace {

// The final FALSE asks about full-screen use, matching the Windowed setting in InitDirect3D.
bool IsBackBufferFormatUsable(D3DFORMAT display, D3DFORMAT backBuffer) {
  return SUCCEEDED(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, display, backBuffer, FALSE));
}

// Takes two checks: the adapter must support the format as a depth surface, and that surface must
// also work together with the colour target. The display format stands in for the target because
// the back buffer uses it too.
bool IsDepthFormatUsable(D3DFORMAT display, D3DFORMAT depth) {
  if (FAILED(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, display, D3DUSAGE_DEPTHSTENCIL,
                                    D3DRTYPE_SURFACE, depth)))
    return false;
  return SUCCEEDED(d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, display, display, depth));
}

// Sends the ramp of a gamma value.
void SendGammaRamp(float gammaValue) {
  if (!d3dDevice) return;
  D3DGAMMARAMP ramp;
  for (int i = 0; i < 256; ++i) {
    // One value goes to all three channels, so gamma changes brightness without tinting the
    // picture.
    WORD v = GammaRampValue(gammaValue, i);
    ramp.red[i] = v;
    ramp.green[i] = v;
    ramp.blue[i] = v;
  }
  d3dDevice->SetGammaRamp(D3DSGR_NO_CALIBRATION, &ramp);
}

// Writes only the fields that depend on the chosen mode or on vsync. The rest keep what
// InitDirect3D gave them, so a mode change can call this alone.
void FillPresentParams() {
  presentParams.BackBufferWidth = currentDisplayMode.width;
  presentParams.BackBufferHeight = currentDisplayMode.height;
  presentParams.BackBufferFormat = static_cast<D3DFORMAT>(currentDisplayMode.format);
  presentParams.AutoDepthStencilFormat = static_cast<D3DFORMAT>(currentDisplayMode.depthFormat);
  presentParams.FullScreen_PresentationInterval =
      vsyncEnabled ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
}

}  // namespace

// ---- set-up and frame ----

bool InitDirect3D() {
  d3d = Direct3DCreate8(D3D_SDK_VERSION);
  if (!d3d) return false;
  // Enumeration needs d3d, and selection needs the finished mode list. Both come before
  // FillPresentParams, which reads currentDisplayMode.
  EnumerateDisplayModes();
  SelectDisplayMode();

  // Clearing has to come before FillPresentParams, or the size and formats would be wiped.
  std::memset(&presentParams, 0, sizeof presentParams);
  FillPresentParams();
  presentParams.BackBufferCount = 0;
  presentParams.MultiSampleType = D3DMULTISAMPLE_NONE;
  // With the discard effect the back buffer's contents are undefined after Present, so a frame
  // cannot build on the pixels of the one before.
  presentParams.SwapEffect = D3DSWAPEFFECT_DISCARD;
  presentParams.hDeviceWindow = mainWindow;
  presentParams.Windowed = FALSE;
  presentParams.EnableAutoDepthStencil = TRUE;
  // A lockable back buffer lets the CPU read or write its pixels directly; Direct3D 8 allows this
  // only without multisampling.
  presentParams.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
  presentParams.FullScreen_RefreshRateInHz = 0;

  if (FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, mainWindow,
                               D3DCREATE_SOFTWARE_VERTEXPROCESSING, &presentParams,
                               &d3dDevice)) ||
      !d3dDevice) {
    // A failed creation leaves the pointer null, which turns the later wrapper calls into no-ops.
    // The d3d interface stays alive until ReleaseDirect3D.
    d3dDevice = nullptr;
    ShowDeviceMessage("Can't init Direct3D", "Initialization failed");
    return false;
  }
  SetDefaultRenderStates();
  // The stored gamma takes effect with the first frame.
  gammaDirty = 1;
  return true;
}

void ReleaseDirect3D() {
  // The neutral ramp goes back to the device while `gammaSetting` keeps the player's value,
  // since the settings are saved after this.
  SendGammaRamp(0.5f);
  gammaDirty = 0;
  // The device goes before the interface that created it. Nulling both pointers makes a second
  // call do nothing.
  if (d3dDevice) {
    d3dDevice->Release();
    d3dDevice = nullptr;
  }
  if (d3d) {
    d3d->Release();
    d3d = nullptr;
  }
}

// Rebuilds both lists from the adapter, keeping modes of at least 640 by 480, close to 4:3, in a
// supported colour depth and with usable formats. Rejected modes take no slot, so the entries stay
// contiguous from index 0.
void EnumerateDisplayModes() {
  displayModeCount = 0;
  resolutionCount = 0;
  for (auto& mode : displayModes) mode = DisplayMode();
  if (!d3d) return;
  UINT total = d3d->GetAdapterModeCount(0);
  for (UINT i = 0; i < total && displayModeCount < kMaxDisplayModes; ++i) {
    D3DDISPLAYMODE adapterMode;
    if (FAILED(d3d->EnumAdapterModes(0, i, &adapterMode))) continue;
    int width = static_cast<int>(adapterMode.Width);
    int height = static_cast<int>(adapterMode.Height);
    if (width < 640 || height < 480) continue;
    // 1024 by 768 gives 1.3333 - 1.33 = 0.0033 and passes; 1280 by 1024 gives 1.25 - 1.33 = -0.08
    // and is dropped.
    float aspectError = static_cast<float>(static_cast<double>(width) / height - 1.33);
    if (std::fabs(aspectError) > 0.01f) continue;
    int bpp;
    if (adapterMode.Format == D3DFMT_X8R8G8B8)
      bpp = 32;
    else if (adapterMode.Format == D3DFMT_R5G6B5)
      bpp = 16;
    else
      continue;
    // Adapters list the same size and depth once per refresh rate. DisplayMode stores no rate, so
    // the first of them is kept and the others are skipped.
    bool seen = false;
    for (int m = 0; m < displayModeCount && !seen; ++m)
      seen = displayModes[m].bpp == bpp && displayModes[m].width == width &&
             displayModes[m].height == height;
    if (seen) continue;

    DisplayMode mode;
    mode.width = width;
    mode.height = height;
    mode.bpp = bpp;
    mode.format = adapterMode.Format;
    ChooseModeFormats(mode);
    // A mode with no usable back-buffer or depth format cannot make a device.
    if (mode.renderTargetFormat == D3DFMT_UNKNOWN || mode.depthFormat == D3DFMT_UNKNOWN)
      continue;
    displayModes[displayModeCount++] = mode;

    // The 16-bit and 32-bit modes of one size share a single resolution entry.
    bool known = false;
    for (int r = 0; r < resolutionCount && !known; ++r)
      known = resolutionList[r].width == width && resolutionList[r].height == height;
    if (!known && resolutionCount < kMaxResolutions) {
      resolutionList[resolutionCount].width = width;
      resolutionList[resolutionCount].height = height;
      ++resolutionCount;
    }
  }
}

// Each list is in order of preference and the first format the device accepts wins. If none fits,
// the field stays D3DFMT_UNKNOWN, which makes EnumerateDisplayModes drop the mode.
void ChooseModeFormats(DisplayMode& mode) {
  const D3DFORMAT display = static_cast<D3DFORMAT>(mode.format);
  static const D3DFORMAT kTargetFormats[] = {D3DFMT_A8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5};
  static const D3DFORMAT kDepthFormats[] = {D3DFMT_D32,     D3DFMT_D16,   D3DFMT_D24S8,
                                            D3DFMT_D24X4S4, D3DFMT_D15S1, D3DFMT_D24X8,
                                            D3DFMT_D16_LOCKABLE};
  mode.renderTargetFormat = D3DFMT_UNKNOWN;
  for (D3DFORMAT f : kTargetFormats) {
    if (IsBackBufferFormatUsable(display, f)) {
      mode.renderTargetFormat = f;
      break;
    }
  }
  mode.depthFormat = D3DFMT_UNKNOWN;
  for (D3DFORMAT f : kDepthFormats) {
    if (IsDepthFormatUsable(display, f)) {
      mode.depthFormat = f;
      break;
    }
  }
}

// Looks for an exact match of width, height and colour depth. resolutionIndex is matched on size
// alone and keeps its old value when no entry fits.
void SelectDisplayMode() {
  for (int r = 0; r < resolutionCount; ++r) {
    if (resolutionList[r].width == screenWidth && resolutionList[r].height == screenHeight)
      resolutionIndex = r;
  }
  int wantedBpp = use32BitColour ? 32 : 16;
  for (int m = 0; m < displayModeCount; ++m) {
    const DisplayMode& mode = displayModes[m];
    if (mode.width == screenWidth && mode.height == screenHeight && mode.bpp == wantedBpp) {
      currentDisplayMode = mode;
      return;
    }
  }
  // Without an exact match the first enumerated mode is used, whatever its size or depth;
  // screenWidth and screenHeight are not changed to follow it.
  currentDisplayMode = displayModes[0];
}

// Only prepares the parameters and raises the flag. The reset itself happens in PresentFrame,
// after the current frame has been shown, so it cannot fall in the middle of drawing.
void RequestDisplayModeChange() {
  SelectDisplayMode();
  FillPresentParams();
  deviceResetRequested = 1;
}

void SetGamma(float value) {
  if (value == gammaSetting) return;
  gammaSetting = value;
  gammaDirty = 1;
}

// Scales a straight ramp by gammaValue + 0.5, so 0.5 is neutral: entry 128 gives 1.0 * 32768 =
// 32768. At 1.0 the same entry gives 49152, and entry 255 would give 97920, so it is capped at
// 65535.
unsigned short GammaRampValue(float gammaValue, int i) {
  float v = (gammaValue + 0.5f) * static_cast<float>(i * 256);
  // The negated test also catches NaN, which fails both comparisons. Negative values end up at
  // 65535 as well, so the cast sees only numbers that fit.
  if (!(v >= 0.0f && v <= 65535.0f)) return 65535;
  return static_cast<unsigned short>(static_cast<int>(v));
}

void ApplyGammaRamp() {
  if (!gammaDirty) return;
  SendGammaRamp(gammaSetting);
  gammaDirty = 0;
}

void BeginScene() {
  if (d3dDevice) d3dDevice->BeginScene();
}

void EndScene() {
  if (d3dDevice) d3dDevice->EndScene();
}

// The flag limits the clear to the colour buffer; the depth and stencil arguments are then
// ignored. ClearDepth and ClearStencil work the same way for their own buffers.
void ClearTarget(Color colour) {
  if (d3dDevice) d3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET, colour.value, 1.0f, 0);
}

void ClearDepth(float z) {
  if (d3dDevice) d3dDevice->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, z, 0);
}

void ClearStencil(int value) {
  if (d3dDevice) d3dDevice->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, value);
}

void PresentFrame() {
  if (!d3dDevice) return;
  ApplyGammaRamp();
  d3dDevice->Present(nullptr, nullptr, nullptr, nullptr);
  // A lost device reports D3DERR_DEVICELOST until it can be restored, and that code is not acted
  // on here. The reset waits for a later frame that reports D3DERR_DEVICENOTRESET, unless a mode
  // change has asked for one.
  if (d3dDevice->TestCooperativeLevel() == D3DERR_DEVICENOTRESET || deviceResetRequested) {
    // The window is placed before the device is reset, and the request flag drops only afterwards.
    PlaceMainWindowForReset();
    ResetDevice();
    deviceResetRequested = 0;
  }
}

void ResetDevice() {
  if (!d3dDevice) return;
  // Reset fails while resources in the default pool exist, and render targets have to live there.
  // They are therefore released first and made again once the device is back.
  textureCache.ReleaseRenderTargets();
  d3dDevice->Reset(&presentParams);
  // Reset returns the render and texture stage states to Direct3D's own defaults, so the program's
  // defaults must be sent again.
  SetDefaultRenderStates();
  textureCache.RecreateRenderTargets();
  // A reset device starts from the neutral ramp; send the player's again.
  gammaDirty = 1;
}

void DiscardManagedResources() {
  // Zero asks the driver to evict all managed resources from video memory. Their system-memory
  // copies remain, and Direct3D uploads them again when they are next used.
  if (d3dDevice) d3dDevice->ResourceManagerDiscardBytes(0);
}

// ---- states, transforms, lights ----

void SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  if (d3dDevice) d3dDevice->SetRenderState(state, value);
}

// Reads 2 * count values, laid out as state, value, state, value. The pairs are applied in order,
// so a later pair overrides an earlier one for the same state.
void SetRenderStates(const DWORD* pairs, int count) {
  for (int i = 0; i < count; ++i)
    SetRenderState(static_cast<D3DRENDERSTATETYPE>(pairs[2 * i]), pairs[2 * i + 1]);
}

// Some render states take a float through a DWORD parameter, so the bits must be passed unchanged:
// 1.0f becomes 0x3F800000, where a plain cast would give 1.
int FloatBits(float value) {
  int bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Sets the baseline that drawing code starts from, after creation and again after each reset. Code
// that changes one of these states has to put it back itself.
void SetDefaultRenderStates() {
  SetRenderState(D3DRS_ZENABLE, TRUE);
  // Together with the next line, pixels with alpha 128 or more pass wherever alpha testing is
  // switched on; this function does not switch it on.
  SetRenderState(D3DRS_ALPHAREF, 128);
  SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
  SetRenderState(D3DRS_LASTPIXEL, FALSE);
  SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  SetRenderState(D3DRS_LIGHTING, FALSE);
  SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL);
  // Full white ambient light lets a material's ambient colour through unscaled once lighting is
  // enabled.
  SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
  SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
  SetRenderState(D3DRS_POINTSCALEENABLE, TRUE);
  SetRenderState(D3DRS_POINTSIZE, FloatBits(1.0f));
  SetRenderState(D3DRS_POINTSIZE_MIN, FloatBits(0.01f));
  // Direct3D scales a point by viewport height * size * sqrt(1 / (A + B*d + C*d*d)). At distance 4
  // the sum is 0 + 20 + 80 = 100, so a size 1 point covers a tenth of the viewport height, 48
  // pixels out of 480.
  SetRenderState(D3DRS_POINTSCALE_A, FloatBits(0.0f));
  SetRenderState(D3DRS_POINTSCALE_B, FloatBits(5.0f));
  SetRenderState(D3DRS_POINTSCALE_C, FloatBits(5.0f));
  if (!d3dDevice) return;
  d3dDevice->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
  d3dDevice->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);
  // Stage 0 coordinates pass through the texture matrix as two-component values, so a matrix left
  // by SetTextureTransform affects later draws until it is replaced; passing null restores
  // identity.
  d3dDevice->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
  d3dDevice->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
  d3dDevice->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
  d3dDevice->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
  d3dDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
}

namespace {

// A null matrix means identity, so callers can clear a transform without building one.
void SetTransformOrIdentity(D3DTRANSFORMSTATETYPE which, const Matrix* m) {
  if (!d3dDevice) return;
  Matrix identity;
  d3dDevice->SetTransform(which, m ? static_cast<const D3DMATRIX*>(*m)
                                   : static_cast<const D3DMATRIX*>(identity));
}

void GetTransformInto(D3DTRANSFORMSTATETYPE which, Matrix* out) {
  if (!out) return;
  if (!d3dDevice) {
    // Without a device the caller still receives a valid matrix rather than whatever was in its
    // variable.
    out->SetIdentity();
    return;
  }
  d3dDevice->GetTransform(which, static_cast<D3DMATRIX*>(*out));
}

}  // namespace

void SetWorldTransform(const Matrix* m) { SetTransformOrIdentity(D3DTS_WORLD, m); }
void SetViewTransform(const Matrix* m) { SetTransformOrIdentity(D3DTS_VIEW, m); }
void SetProjectionTransform(const Matrix* m) { SetTransformOrIdentity(D3DTS_PROJECTION, m); }
void SetTextureTransform(const Matrix* m) { SetTransformOrIdentity(D3DTS_TEXTURE0, m); }
void GetViewTransform(Matrix* out) { GetTransformInto(D3DTS_VIEW, out); }
void GetProjectionTransform(Matrix* out) { GetTransformInto(D3DTS_PROJECTION, out); }
void GetWorldTransform(Matrix* out) { GetTransformInto(D3DTS_WORLD, out); }
void GetTextureTransform(Matrix* out) { GetTransformInto(D3DTS_TEXTURE0, out); }

void SetOrthoProjection(float width, float height, float zNear, float zFar) {
  Matrix projection;
  projection.OrthoLH(width, height, zNear, zFar);
  SetProjectionTransform(&projection);
}

void SetPerspectiveProjection(float fov, float aspect, float zNear, float zFar) {
  Matrix projection;
  projection.PerspectiveFovLH(fov, aspect, zNear, zFar);
  SetProjectionTransform(&projection);
}

void SetDeviceLight(int index, const Light* light) {
  // The cast requires Light to have the same memory layout as D3DLIGHT8, so its members cannot be
  // reordered or extended at the front. This only stores the light; EnableDeviceLight turns it on.
  if (d3dDevice && light) d3dDevice->SetLight(index, reinterpret_cast<const D3DLIGHT8*>(light));
}

void EnableDeviceLight(int index) {
  // Set the light first: enabling an index that was never set makes Direct3D use a default
  // directional light.
  if (d3dDevice) d3dDevice->LightEnable(index, TRUE);
}

void DisableDeviceLight(int index) {
  if (d3dDevice) d3dDevice->LightEnable(index, FALSE);
}

// Material must likewise match D3DMATERIAL8 member for member. The setting stays in force for
// later lit draws until another material is set.
void SetDeviceMaterial(const Material* material) {
  if (d3dDevice && material)
    d3dDevice->SetMaterial(reinterpret_cast<const D3DMATERIAL8*>(material));
}

// ---- textures and targets ----

void BindTexture(TextureEntry* entry) {
  if (!d3dDevice) return;
  // An entry whose texture is missing (a render target that could not be made again)
  // unbinds rather than hand the device a stale pointer.
  d3dDevice->SetTexture(0, entry ? entry->texture : nullptr);
}

// Uses the camera-space normal as texture coordinates, so the reflection shifts as the object
// turns. The stage keeps this mode after the draw, and ResetTexCoordIndex must follow before
// ordinary textured meshes are drawn.
void BindEnvMappedTexture(TextureEntry* entry) {
  BindTexture(entry);
  if (d3dDevice)
    d3dDevice->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACENORMAL);
}

void ResetTexCoordIndex() {
  if (d3dDevice) d3dDevice->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
}

// A null entry selects the back buffer, which is how drawing returns to the screen after a texture
// pass.
void SetRenderTargetTexture(TextureEntry* entry) {
  if (!d3dDevice) return;
  IDirect3DSurface8* target = nullptr;
  if (entry) {
    // A render target that is missing is skipped: drawing stays where it was.
    if (!entry->texture || FAILED(entry->texture->GetSurfaceLevel(0, &target)) || !target)
      return;
  } else if (FAILED(d3dDevice->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &target)) || !target) {
    return;
  }
  IDirect3DSurface8* depth = nullptr;
  // The current depth surface is carried over to the new target. Direct3D 8 requires it to be at
  // least as large as that target in both directions.
  d3dDevice->GetDepthStencilSurface(&depth);
  d3dDevice->SetRenderTarget(target, depth);
  // The calls that fetched these surfaces each added a reference. The device holds its own after
  // SetRenderTarget, so these are given back; otherwise the surfaces would leak and block a later
  // Reset.
  if (depth) depth->Release();
  target->Release();
}

// ---- meshes and drawing from memory ----

int VertexStride(DWORD vertexFormat) {
  // Assumes an untransformed position and at most one set of two texture coordinates. Position,
  // normal, one set and diffuse come to 12 + 12 + 8 + 4 = 36 bytes.
  int stride = 12;
  if (vertexFormat & D3DFVF_NORMAL) stride += 12;
  if ((vertexFormat & D3DFVF_TEXCOUNT_MASK) == D3DFVF_TEX1) stride += 8;
  if (vertexFormat & D3DFVF_PSIZE) stride += 4;
  if (vertexFormat & D3DFVF_DIFFUSE) stride += 4;
  if (vertexFormat & D3DFVF_SPECULAR) stride += 4;
  return stride;
}

// Copies the mesh's vertices, and indices if it has them, into device buffers. The format and
// stride are recorded even when no buffer can be made; the buffer pointers are stored only at the
// end, so a failed creation leaves them as they were.
void CreateMeshBuffers(StaticMesh* mesh, DWORD vertexFormat) {
  mesh->vertexFormat = static_cast<int32_t>(vertexFormat);
  int stride = 12;
  if (vertexFormat & D3DFVF_NORMAL) stride += 12;
  if ((vertexFormat & D3DFVF_TEXCOUNT_MASK) == D3DFVF_TEX1) stride += 8;
  mesh->stride = static_cast<int16_t>(stride);
  if (!d3dDevice || !mesh->vertices || mesh->faceCount <= 0) return;
  // The vertex records copied are LitTexVertex; a smaller stride copies only its prefix.
  const int copyBytes = stride < static_cast<int>(sizeof(LitTexVertex)) ? stride
                                                                        : static_cast<int>(sizeof(LitTexVertex));
  if (mesh->indexed) {
    // The upper limit matters because the indices are narrowed to 16 bits when they are copied
    // below.
    if (mesh->vertexCount <= 0 || mesh->vertexCount > StaticMeshCache::kMaxIndexedVertices ||
        !mesh->indices)
      return;
    IDirect3DVertexBuffer8* vb = nullptr;
    // Buffers in the managed pool survive a device reset, which is why ResetDevice does not
    // rebuild meshes.
    if (FAILED(d3dDevice->CreateVertexBuffer(stride * mesh->vertexCount, D3DUSAGE_WRITEONLY,
                                             vertexFormat, D3DPOOL_MANAGED, &vb)) || !vb)
      return;
    BYTE* data = nullptr;
    if (SUCCEEDED(vb->Lock(0, 0, &data, 0)) && data) {
      // Vertices are copied one at a time because the buffer's stride can differ from the size of
      // the source records.
      for (int i = 0; i < mesh->vertexCount; ++i)
        std::memcpy(data + i * stride, &mesh->vertices[i], copyBytes);
      vb->Unlock();
    }
    IDirect3DIndexBuffer8* ib = nullptr;
    // Each face takes three 16-bit indices, 6 bytes.
    if (FAILED(d3dDevice->CreateIndexBuffer(mesh->faceCount * 6, D3DUSAGE_WRITEONLY,
                                            D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib)) || !ib) {
      // An indexed mesh cannot be drawn without its indices, so the vertex buffer is given up too.
      vb->Release();
      return;
    }
    if (SUCCEEDED(ib->Lock(0, 0, &data, 0)) && data) {
      uint16_t* out = reinterpret_cast<uint16_t*>(data);
      for (int i = 0; i < 3 * mesh->faceCount; ++i) out[i] = static_cast<uint16_t>(mesh->indices[i]);
      ib->Unlock();
    }
    mesh->vertexBuffer = vb;
    mesh->indexBuffer = ib;
  } else {
    // Without indices each face owns three consecutive vertices: 10 faces need 30, and a mesh with
    // fewer gets no buffer.
    const int count = 3 * mesh->faceCount;
    if (mesh->vertexCount < count) return;
    IDirect3DVertexBuffer8* vb = nullptr;
    if (FAILED(d3dDevice->CreateVertexBuffer(stride * count, D3DUSAGE_WRITEONLY, vertexFormat,
                                             D3DPOOL_MANAGED, &vb)) || !vb)
      return;
    BYTE* data = nullptr;
    if (SUCCEEDED(vb->Lock(0, 0, &data, 0)) && data) {
      for (int i = 0; i < count; ++i)
        std::memcpy(data + i * stride, &mesh->vertices[i], copyBytes);
      vb->Unlock();
    }
    mesh->vertexBuffer = vb;
  }
}

// Draws a mesh prepared by CreateMeshBuffers; one without buffers is skipped and adds nothing to
// triangleCount.
void DrawMesh(StaticMesh* mesh) {
  if (!d3dDevice || !mesh || !mesh->vertexBuffer) return;
  d3dDevice->SetStreamSource(0, mesh->vertexBuffer, mesh->stride);
  // In Direct3D 8 a vertex format code passed here selects the fixed-function pipeline for that
  // layout.
  d3dDevice->SetVertexShader(mesh->vertexFormat);
  if (mesh->indexed) {
    if (!mesh->indexBuffer) return;
    d3dDevice->SetIndices(mesh->indexBuffer, 0);
    d3dDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, mesh->vertexCount, 0, mesh->faceCount);
  } else {
    d3dDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, mesh->faceCount);
  }
  triangleCount += mesh->faceCount;
}

HRESULT DrawUserPrimitives(const void* vertices, int primitiveCount, DWORD vertexFormat,
                           D3DPRIMITIVETYPE type) {
  // Counted before the device check, so the total grows even when nothing can be drawn. Lines and
  // points count as well, one per primitive.
  triangleCount += primitiveCount;
  if (!d3dDevice) return D3DERR_INVALIDCALL;
  d3dDevice->SetVertexShader(vertexFormat);
  // Drawing from memory clears the device's stream 0 binding, so DrawMesh sets its stream again
  // for every mesh.
  return d3dDevice->DrawPrimitiveUP(type, primitiveCount, vertices, VertexStride(vertexFormat));
}

// The points carry only positions, so the line's colour comes from the current device state. The
// world, view and projection transforms apply to it, and it is left out of triangleCount.
void DrawLine3D(const Vector3& a, const Vector3& b) {
  if (!d3dDevice) return;
  const Vector3 points[2] = {a, b};
  d3dDevice->SetVertexShader(D3DFVF_XYZ);
  d3dDevice->DrawPrimitiveUP(D3DPT_LINELIST, 1, points, sizeof(Vector3));
}
