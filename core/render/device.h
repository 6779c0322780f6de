// The one Direct3D 8 device and the thin layer of free functions everything draws through:
// display modes, device creation and reset, presenting, gamma, transforms, lights,
// materials, texture binding, render targets, static-mesh buffers and drawing from memory.
// Main thread only.
#pragma once

#include "core/math/math.h"
#include "platform/d3d8/d3d8.h"

struct TextureEntry;
class StaticMesh;

// One usable display mode of the adapter.
struct DisplayMode {
  int width = 0;
  int height = 0;
  int bpp = 0;                 // 32 or 16
  int format = 0;              // back-buffer and display format: X8R8G8B8 (32) or R5G6B5 (16)
  int depthFormat = 0;         // automatic depth-stencil format
  int renderTargetFormat = 0;  // format of render targets and of every empty texture
};

// One distinct screen size of the display modes.
struct Resolution {
  int width = 0;
  int height = 0;
};

constexpr int kMaxDisplayModes = 256;
constexpr int kMaxResolutions = 256;

extern IDirect3D8* d3d;
extern IDirect3DDevice8* d3dDevice;
extern D3DPRESENT_PARAMETERS presentParams;
extern DisplayMode displayModes[kMaxDisplayModes];
extern int displayModeCount;
extern Resolution resolutionList[kMaxResolutions];
extern int resolutionCount;
extern DisplayMode currentDisplayMode;
extern unsigned char gammaDirty;            // the ramp is sent at the next present
extern unsigned char deviceResetRequested;  // a new display mode waits for the next present
extern Matrix viewMatrix;                   // the camera as the game mode last built it
extern unsigned char shadowPassActive;      // a pass draws into a shadow or lightmap texture
// The three shared materials; the start-up loader sets their colours (every other member 0).
extern Material defaultMaterial;  // diffuse (1, 1, 1, 1), ambient (0.2, 0.2, 0.2, 1)
extern Material blackMaterial;    // diffuse and ambient (0, 0, 0, 0)
extern Material whiteMaterial;    // diffuse and ambient (1, 1, 1, 1)
// `gammaSetting`, `resolutionIndex`, `screenWidth`, `screenHeight`, `use32BitColour` and
// `vsyncEnabled` are settings globals; `triangleCount` and `mainWindow` are the shell's.

// Set-up and frame.
bool InitDirect3D();
void ReleaseDirect3D();
void EnumerateDisplayModes();
void ChooseModeFormats(DisplayMode& mode);
void SelectDisplayMode();
void RequestDisplayModeChange();
void SetGamma(float value);
void ApplyGammaRamp();
// The ramp entry i for a gamma value (also what ApplyGammaRamp sends).
unsigned short GammaRampValue(float gammaValue, int i);
void BeginScene();
void EndScene();
void ClearTarget(Color colour);
void ClearDepth(float z);
void ClearStencil(int value);
void PresentFrame();
void ResetDevice();
void DiscardManagedResources();

// States, transforms, lights.
void SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
void SetRenderStates(const DWORD* pairs, int count);  // count (state, value) pairs
int FloatBits(float value);
void SetDefaultRenderStates();
void SetWorldTransform(const Matrix* m);
void SetViewTransform(const Matrix* m);
void SetProjectionTransform(const Matrix* m);
void SetTextureTransform(const Matrix* m);
void GetViewTransform(Matrix* out);
void GetProjectionTransform(Matrix* out);
void GetWorldTransform(Matrix* out);
void GetTextureTransform(Matrix* out);
void SetOrthoProjection(float width, float height, float zNear, float zFar);
void SetPerspectiveProjection(float fov, float aspect, float zNear, float zFar);
void SetDeviceLight(int index, const Light* light);
void EnableDeviceLight(int index);
void DisableDeviceLight(int index);
void SetDeviceMaterial(const Material* material);

// Textures and targets.
void BindTexture(TextureEntry* entry);
void BindEnvMappedTexture(TextureEntry* entry);
// Texture stage 0 takes its coordinates from the vertices again, as after an environment-
// mapped draw.
void ResetTexCoordIndex();
void SetRenderTargetTexture(TextureEntry* entry);

// Meshes and drawing from memory.
// Bytes per vertex of a fixed-function vertex format: 12 for the position, 24 with a
// normal, +8 with one texture coordinate, +4 each for point size, diffuse and specular.
int VertexStride(DWORD vertexFormat);
void CreateMeshBuffers(StaticMesh* mesh, DWORD vertexFormat);
void DrawMesh(StaticMesh* mesh);
HRESULT DrawUserPrimitives(const void* vertices, int primitiveCount, DWORD vertexFormat,
                           D3DPRIMITIVETYPE type);
void DrawLine3D(const Vector3& a, const Vector3& b);
