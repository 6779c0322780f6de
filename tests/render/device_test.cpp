// The device layer on the null backend: display modes, start-up failures, gamma, resets,
// default states, vertex strides and the triangle count.
#include <gtest/gtest.h>

#include <vector>

#include "core/app/app.h"
#include "core/render/device.h"
#include "core/resources/settings.h"
#include "core/resources/texture_cache.h"
#include "platform/d3d8/d3d8.h"
#include "tests/render/msh_fixture.h"
#include "tests/render/render_fixture.h"

namespace {

// Runs the device layer on the null backend and checks it from three sides: nullD3D8 chooses the
// modes and failures offered, d3d8Counters records the calls made, and d3dDevice is asked for its
// current state. The DisplayModes tests start a device through StartWithModes and release it
// themselves; those on DeviceTest begin with one already created by the fixture. The backend and
// its settings must be in place before InitDirect3D, which reads them. Screen and gamma settings
// are globals, so tests that change them put the old values back.
D3DDISPLAYMODE Mode(UINT w, UINT h, UINT hz, D3DFORMAT f) { return D3DDISPLAYMODE{w, h, hz, f}; }

// The member initialisers copy the globals when the object is constructed and the destructor
// writes them back, so a test that leaves early through a failed ASSERT still restores them.
struct DisplaySettings {
  int width = screenWidth, height = screenHeight, bits = use32BitColour, index = resolutionIndex;
  ~DisplaySettings() {
    screenWidth = width;
    screenHeight = height;
    use32BitColour = bits;
    resolutionIndex = index;
  }
};

// The backend is given a pointer into the vector, not a copy, so the caller's vector must stay
// alive and unchanged while the device may read its modes. The return type is void because
// ASSERT_TRUE needs a function that returns nothing.
void StartWithModes(const std::vector<D3DDISPLAYMODE>& modes) {
  SelectD3D8Backend(D3D8Backend::Null);
  ResetNullD3D8Settings();
  nullD3D8.modes = modes.data();
  nullD3D8.modeCount = int(modes.size());
  ASSERT_TRUE(InitDirect3D());
}

// Of the eleven modes, four remain. The 75 and 72 Hz entries repeat a size and format already
// taken, 1280x1024 and 1280x720 are not 4:3, and both 1024x768 entries have other formats. 512x384
// is 4:3 in an accepted format and is still left out, so the size matters as well.
TEST(DisplayModes, FilteredToDistinctFourByThreeModesOfTwoFormats) {
  DisplaySettings keep;
  const std::vector<D3DDISPLAYMODE> modes = {
      Mode(800, 600, 60, D3DFMT_X8R8G8B8),  Mode(800, 600, 75, D3DFMT_X8R8G8B8),
      Mode(1280, 1024, 60, D3DFMT_X8R8G8B8), Mode(1280, 720, 60, D3DFMT_X8R8G8B8),
      Mode(640, 480, 60, D3DFMT_R5G6B5),    Mode(512, 384, 60, D3DFMT_X8R8G8B8),
      Mode(1024, 768, 60, D3DFMT_A8R8G8B8), Mode(1024, 768, 60, D3DFMT_X1R5G5B5),
      Mode(640, 480, 60, D3DFMT_X8R8G8B8),  Mode(800, 600, 85, D3DFMT_R5G6B5),
      Mode(640, 480, 72, D3DFMT_R5G6B5),
  };
  StartWithModes(modes);
  // Modes keep the order of their first appearance: they are not sorted by size or depth, which is
  // why 800x600 in 16 bits comes last.
  struct Expected {
    int w, h, bpp;
  } expected[] = {{800, 600, 32}, {640, 480, 16}, {640, 480, 32}, {800, 600, 16}};
  ASSERT_EQ(displayModeCount, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(displayModes[i].width, expected[i].w) << i;
    EXPECT_EQ(displayModes[i].height, expected[i].h) << i;
    EXPECT_EQ(displayModes[i].bpp, expected[i].bpp) << i;
    EXPECT_EQ(displayModes[i].format,
              expected[i].bpp == 32 ? int(D3DFMT_X8R8G8B8) : int(D3DFMT_R5G6B5));
    EXPECT_NE(displayModes[i].depthFormat, int(D3DFMT_UNKNOWN));
    EXPECT_NE(displayModes[i].renderTargetFormat, int(D3DFMT_UNKNOWN));
  }
  // The size list merges the two colour depths, so four modes give two sizes, again in order of
  // first appearance.
  ASSERT_EQ(resolutionCount, 2);
  EXPECT_EQ(resolutionList[0].width, 800);
  EXPECT_EQ(resolutionList[1].width, 640);
  ReleaseDirect3D();
}

TEST(DisplayModes, SelectionFollowsSettingsOrFallsBackToModeZero) {
  DisplaySettings keep;
  const std::vector<D3DDISPLAYMODE> modes = {
      Mode(800, 600, 60, D3DFMT_X8R8G8B8), Mode(640, 480, 60, D3DFMT_R5G6B5),
      Mode(640, 480, 60, D3DFMT_X8R8G8B8), Mode(1024, 768, 60, D3DFMT_X8R8G8B8)};
  // expectIndex counts in the list of distinct sizes, not in the mode table: 800x600 is 0, 640x480
  // is 1 and 1024x768 is 2. The size index and the mode are therefore found separately, and one
  // can succeed without the other.
  struct Case {
    int w, h, bits;
    int expectW, expectBpp, expectIndex;
  } cases[] = {
      {640, 480, 1, 640, 32, 1},
      {640, 480, 0, 640, 16, 1},
      {1024, 768, 1, 1024, 32, 2},
      {1024, 768, 0, 800, 32, 2},   // no 16-bit mode of that size: mode 0, index found
      {1600, 1200, 1, 800, 32, 7},  // unknown size: mode 0, index unchanged
  };
  for (const Case& c : cases) {
    screenWidth = c.w;
    screenHeight = c.h;
    use32BitColour = c.bits;
    // The list has three sizes, so 7 can't be a found index; a row that still expects 7 shows that
    // the index was left alone.
    resolutionIndex = 7;
    StartWithModes(modes);
    EXPECT_EQ(currentDisplayMode.width, c.expectW) << c.w << "x" << c.h << " " << c.bits;
    EXPECT_EQ(currentDisplayMode.bpp, c.expectBpp) << c.w << "x" << c.h << " " << c.bits;
    EXPECT_EQ(resolutionIndex, c.expectIndex) << c.w << "x" << c.h;
    EXPECT_EQ(screenWidth, c.w);  // the settings keep their values
    EXPECT_EQ(presentParams.BackBufferWidth, UINT(c.expectW));
    ReleaseDirect3D();
  }
}

// Both tables have a fixed capacity, and surplus modes must be dropped without writing past the
// end. With two formats per size the mode table fills first: 256 modes make 128 sizes.
TEST(DisplayModes, TablesStopAt256Entries) {
  DisplaySettings keep;
  std::vector<D3DDISPLAYMODE> modes;
  for (UINT k = 0; k < 300; ++k) {
    // Width and height are 4 and 3 times (160 + k), so each size is distinct and exactly 4:3, and
    // the filter rejects none of them.
    modes.push_back(Mode(640 + 4 * k, 480 + 3 * k, 60, D3DFMT_X8R8G8B8));
    modes.push_back(Mode(640 + 4 * k, 480 + 3 * k, 60, D3DFMT_R5G6B5));
  }
  StartWithModes(modes);
  EXPECT_EQ(displayModeCount, 256);
  EXPECT_EQ(resolutionCount, 128);
  ReleaseDirect3D();

  // Sizes alone can also overflow the size list when each appears in one format only.
  modes.clear();
  for (UINT k = 0; k < 300; ++k) modes.push_back(Mode(640 + 4 * k, 480 + 3 * k, 60, D3DFMT_R5G6B5));
  StartWithModes(modes);
  EXPECT_EQ(displayModeCount, 256);
  EXPECT_EQ(resolutionCount, 256);
  // Entry 255 is the size made with k = 255, 1660 wide, so the first 256 sizes are kept and the
  // later ones dropped.
  EXPECT_EQ(resolutionList[255].width, 640 + 4 * 255);
  ReleaseDirect3D();
}

// A failed Direct3D object makes InitDirect3D return false without the "Can't init Direct3D"
// message, while the later failures do print it. ReleaseDirect3D follows each failed start, so it
// has to cope with a null device.
TEST(DeviceStartUp, FailuresAreReportedAsThePartsSay) {
  SelectD3D8Backend(D3D8Backend::Null);
  ResetNullD3D8Settings();
  nullD3D8.failCreateObject = true;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(InitDirect3D());
  EXPECT_EQ(testing::internal::GetCapturedStderr().find("Can't init Direct3D"), std::string::npos);
  EXPECT_EQ(d3dDevice, nullptr);
  ReleaseDirect3D();

  // The first pass fails at device creation with modes available; the second rejects the depth
  // formats, so no mode gets into the table and start-up fails for lack of one.
  for (bool noDepth : {false, true}) {
    ResetNullD3D8Settings();
    nullD3D8.failCreateDevice = !noDepth;
    nullD3D8.rejectDepthFormats = noDepth;  // no usable mode at all
    testing::internal::CaptureStderr();
    EXPECT_FALSE(InitDirect3D());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Can't init Direct3D"), std::string::npos) << noDepth;
    EXPECT_NE(err.find("Initialization failed"), std::string::npos) << noDepth;
    EXPECT_EQ(d3dDevice, nullptr);
    if (noDepth) {
      EXPECT_EQ(displayModeCount, 0);
    }
    ReleaseDirect3D();
  }
  // nullD3D8 is global, so a failure switch left on would break the next test that starts a
  // device.
  ResetNullD3D8Settings();
}

// The values follow i * 256 * (setting + 0.5), capped at 65535, which makes 0.5 the neutral
// setting. At 1.0, entry 170 gives 65280 and still fits, while 171 would give 65664 and is capped.
// At 0.0 the ramp is halved: 255 gives 32640.
TEST(Gamma, RampValues) {
  for (int i = 0; i < 256; ++i) EXPECT_EQ(GammaRampValue(0.5f, i), i * 256) << i;
  for (int i = 0; i < 256; ++i) {
    unsigned expected = i >= 171 ? 65535u : unsigned(1.5f * float(i * 256));
    EXPECT_EQ(GammaRampValue(1.0f, i), expected) << i;
  }
  EXPECT_EQ(GammaRampValue(1.0f, 170), 65280);
  EXPECT_EQ(GammaRampValue(0.0f, 255), 32640);
  EXPECT_EQ(GammaRampValue(0.0f, 1), 128);
}

class DeviceTest : public NullDeviceTest {};

TEST_F(DeviceTest, StoredGammaIsSentWithTheFirstFrameAndKeptAtRelease) {
  // The fixture's device has to go first, so that the new one starts with the changed gammaSetting
  // already in place.
  ReleaseDirect3D();
  const float stored = gammaSetting;
  gammaSetting = 0.8f;  // as read from the settings
  ASSERT_TRUE(InitDirect3D());
  // Clearing the counters after start-up means the single ramp counted below was sent by
  // PresentFrame.
  ResetD3D8Counters();
  PresentFrame();
  EXPECT_EQ(d3d8Counters.gammaRampSets, 1);
  D3DGAMMARAMP ramp;
  d3dDevice->GetGammaRamp(&ramp);
  EXPECT_EQ(ramp.red[100], GammaRampValue(0.8f, 100));
  EXPECT_EQ(ramp.blue[100], ramp.red[100]);
  EXPECT_EQ(ramp.green[100], ramp.red[100]);

  PresentFrame();
  SetGamma(0.8f);  // unchanged: nothing resent
  PresentFrame();
  EXPECT_EQ(d3d8Counters.gammaRampSets, 1);
  SetGamma(0.3f);
  // SetGamma just marks the ramp as dirty; the next PresentFrame sends it and clears the mark.
  EXPECT_EQ(gammaDirty, 1);
  PresentFrame();
  EXPECT_EQ(d3d8Counters.gammaRampSets, 2);
  EXPECT_EQ(gammaDirty, 0);

  // Leaving restores the neutral ramp and keeps the player's gamma for the settings.
  ResetD3D8Counters();
  IDirect3DDevice8* device = d3dDevice;
  // The extra reference keeps the device alive through ReleaseDirect3D, so the ramp it was left
  // with can still be read. It must be given back afterwards.
  device->AddRef();
  ReleaseDirect3D();
  EXPECT_EQ(d3d8Counters.gammaRampSets, 1);
  device->GetGammaRamp(&ramp);
  EXPECT_EQ(ramp.red[255], 255 * 256);
  device->Release();
  EXPECT_EQ(gammaSetting, 0.3f);
  gammaSetting = stored;
  // The fixture expects a live device at its own teardown, so one is created again once the old
  // gamma is back.
  ASSERT_TRUE(InitDirect3D());
}

// Round 0 checks the states after creation, then spoils some and resets the device; round 1
// expects the same tables again. A device reset loses these states, so the defaults must be
// applied after it too.
TEST_F(DeviceTest, DefaultStatesAfterCreationAndAfterReset) {
  struct StateCase {
    D3DRENDERSTATETYPE state;
    DWORD value;
  } states[] = {
      {D3DRS_ZENABLE, TRUE},
      {D3DRS_ALPHAREF, 128},
      {D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL},
      {D3DRS_LASTPIXEL, FALSE},
      {D3DRS_CULLMODE, D3DCULL_CCW},
      {D3DRS_LIGHTING, FALSE},
      {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL},
      {D3DRS_AMBIENT, 0xFFFFFFFF},
      {D3DRS_POINTSPRITEENABLE, TRUE},
      {D3DRS_POINTSCALEENABLE, TRUE},
      {D3DRS_POINTSIZE, DWORD(FloatBits(1.0f))},
      {D3DRS_POINTSIZE_MIN, DWORD(FloatBits(0.01f))},
      {D3DRS_POINTSCALE_A, DWORD(FloatBits(0.0f))},
      {D3DRS_POINTSCALE_B, DWORD(FloatBits(5.0f))},
      {D3DRS_POINTSCALE_C, DWORD(FloatBits(5.0f))},
      {D3DRS_ALPHATESTENABLE, FALSE},
      {D3DRS_ALPHABLENDENABLE, FALSE},
  };
  struct StageCase {
    D3DTEXTURESTAGESTATETYPE type;
    DWORD value;
  } stages[] = {
      {D3DTSS_ADDRESSU, D3DTADDRESS_WRAP},          {D3DTSS_ADDRESSV, D3DTADDRESS_WRAP},
      {D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2}, {D3DTSS_MAGFILTER, D3DTEXF_LINEAR},
      {D3DTSS_MINFILTER, D3DTEXF_LINEAR},           {D3DTSS_MIPFILTER, D3DTEXF_LINEAR},
      {D3DTSS_ALPHAOP, D3DTOP_MODULATE},
  };
  for (int round = 0; round < 2; ++round) {
    for (const auto& s : states) {
      // The odd start value shows up in the comparison if the device leaves the output unwritten.
      DWORD v = 0xDEAD;
      d3dDevice->GetRenderState(s.state, &v);
      EXPECT_EQ(v, s.value) << "state " << s.state << " round " << round;
    }
    for (const auto& s : stages) {
      DWORD v = 0xDEAD;
      d3dDevice->GetTextureStageState(0, s.type, &v);
      EXPECT_EQ(v, s.value) << "stage state " << s.type << " round " << round;
    }
    // Spoil the states, then reset through a requested mode change at the next present.
    SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    SetRenderState(D3DRS_ALPHAREF, 1);
    SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d3dDevice->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    if (round == 0) {
      // The request merely sets a flag; the reset takes place inside PresentFrame, which then
      // clears it.
      RequestDisplayModeChange();
      EXPECT_EQ(deviceResetRequested, 1);
      PresentFrame();
      EXPECT_EQ(d3d8Counters.resets, 1);
      EXPECT_EQ(deviceResetRequested, 0);
    }
  }
}

TEST_F(DeviceTest, ResetFollowsTheDevicesOwnReportAndALostDeviceWaits) {
  // A lost device can't be reset yet, whereas D3DERR_DEVICENOTRESET means that it is ready for
  // one, so the two reports must lead to different behaviour.
  nullD3D8.cooperativeLevel = D3DERR_DEVICELOST;
  PresentFrame();
  EXPECT_EQ(d3d8Counters.resets, 0);
  // A requested change is attempted even while lost (the lost device refuses it) and the
  // request is then cleared.
  RequestDisplayModeChange();
  PresentFrame();
  EXPECT_EQ(deviceResetRequested, 0);
  EXPECT_EQ(d3d8Counters.resets, 0);
  // The device's own report of a device waiting for a reset triggers it later.
  nullD3D8.cooperativeLevel = D3DERR_DEVICENOTRESET;
  PresentFrame();
  EXPECT_EQ(d3d8Counters.resets, 1);
  PresentFrame();
  EXPECT_EQ(d3d8Counters.resets, 1);
}

// A 512-high target exceeds a 480-line back buffer and is remade 256 high; with 600 lines it fits
// and stays at 512. The 128-high shadow fits both.
TEST_F(DeviceTest, RenderTargetsAroundAReset) {
  struct Case {
    UINT w, h;
    int lightmapHeight;
  } cases[] = {{640, 480, 256}, {800, 600, 512}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    DisplaySettings keep;
    // Each case replaces the fixture's device with one in its own mode, and the SetUp at the end
    // of the loop gives the fixture a device to tear down.
    TearDown();
    const std::vector<D3DDISPLAYMODE> modes = {Mode(c.w, c.h, 60, D3DFMT_R5G6B5)};
    screenWidth = int(c.w);
    screenHeight = int(c.h);
    use32BitColour = 0;
    StartWithModes(modes);
    TextureEntry* lightmap =
        textureCache.Create("lightmap", 512, 512, currentDisplayMode.renderTargetFormat, true);
    TextureEntry* shadow =
        textureCache.Create("single_shadow", 128, 128, currentDisplayMode.renderTargetFormat, true);
    TextureEntry* managed =
        textureCache.Create("managed_shadow", 128, 128, currentDisplayMode.renderTargetFormat, false);
    ASSERT_TRUE(lightmap && shadow && managed);
    IDirect3DTexture8* managedTexture = managed->texture;
    // An equal count after the reset shows that each released target was made again once, with no
    // texture leaked.
    const int liveBefore = d3d8Counters.liveTextures;
    ResetDevice();
    EXPECT_EQ(d3d8Counters.liveTextures, liveBefore);
    ASSERT_NE(lightmap->texture, nullptr);
    D3DSURFACE_DESC desc;
    lightmap->texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 512u);
    EXPECT_EQ(int(desc.Height), c.lightmapHeight);
    EXPECT_EQ(lightmap->height, 512);  // the entry keeps its size
    shadow->texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Height, 128u);
    EXPECT_EQ(managed->texture, managedTexture);  // managed textures survive a reset
    TearDown();
    SetUp();
  }
}

TEST_F(DeviceTest, TargetThatCannotBeRemadeIsSkipped) {
  TextureEntry* target =
      textureCache.Create("lightmap", 512, 512, currentDisplayMode.renderTargetFormat, true);
  ASSERT_NE(target, nullptr);
  const int liveBefore = d3d8Counters.liveTextures;
  textureCache.ReleaseRenderTargets();
  EXPECT_EQ(target->texture, nullptr);  // cleared, not left dangling
  EXPECT_EQ(d3d8Counters.liveTextures, liveBefore - 1);
  textureCache.ReleaseRenderTargets();  // nothing is released twice
  EXPECT_EQ(d3d8Counters.liveTextures, liveBefore - 1);

  // Zero makes the very next texture creation fail, and -1 switches the failure off again.
  nullD3D8.texturesBeforeFailure = 0;
  textureCache.RecreateRenderTargets();
  EXPECT_EQ(target->texture, nullptr);
  nullD3D8.texturesBeforeFailure = -1;

  // Targeting it keeps the back buffer; binding it unbinds.
  IDirect3DSurface8* before = nullptr;
  // GetRenderTarget adds a reference to the surface it returns, so both results need a Release
  // even though they are the same surface.
  d3dDevice->GetRenderTarget(&before);
  SetRenderTargetTexture(target);
  IDirect3DSurface8* after = nullptr;
  d3dDevice->GetRenderTarget(&after);
  EXPECT_EQ(before, after);
  before->Release();
  after->Release();
  BindTexture(target);
  // A non-null start value proves that the null read back came from the device. The pointer is
  // never dereferenced.
  IDirect3DBaseTexture8* bound = reinterpret_cast<IDirect3DBaseTexture8*>(1);
  d3dDevice->GetTexture(0, &bound);
  EXPECT_EQ(bound, nullptr);

  textureCache.ReleaseAll();
  EXPECT_EQ(d3d8Counters.liveTextures, liveBefore - 1);
}

TEST_F(DeviceTest, RenderTargetSwitchesAndBackBuffer) {
  TextureEntry* target =
      textureCache.Create("single_shadow", 128, 128, currentDisplayMode.renderTargetFormat, true);
  ASSERT_NE(target, nullptr);
  IDirect3DSurface8* backBuffer = nullptr;
  d3dDevice->GetRenderTarget(&backBuffer);
  SetRenderTargetTexture(target);
  IDirect3DSurface8* current = nullptr;
  IDirect3DSurface8* level0 = nullptr;
  d3dDevice->GetRenderTarget(&current);
  target->texture->GetSurfaceLevel(0, &level0);
  EXPECT_EQ(current, level0);
  current->Release();
  level0->Release();
  // Passing null selects the back buffer again, which is why its surface was fetched before the
  // switch.
  SetRenderTargetTexture(nullptr);
  d3dDevice->GetRenderTarget(&current);
  EXPECT_EQ(current, backBuffer);
  current->Release();
  backBuffer->Release();
}

TEST_F(DeviceTest, VertexStridesAndTriangleCount) {
  // A position takes 12 bytes, a normal 12 more, and point size, diffuse and specular 4 each, so
  // the last row is 12 + 4 + 4 = 20.
  struct Case {
    DWORD format;
    int stride;
  } cases[] = {
      {D3DFVF_XYZ, 12},
      {D3DFVF_XYZ | D3DFVF_NORMAL, 24},
      {TexVertex::kFormat, 20},
      {LitTexVertex::kFormat, 32},
      {ColorTexVertex::kFormat, 24},
      {D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR, 20},
      {D3DFVF_XYZ | D3DFVF_PSIZE | D3DFVF_DIFFUSE, 20},
  };
  for (const Case& c : cases) EXPECT_EQ(VertexStride(c.format), c.stride) << c.format;

  // Two list triangles need six vertices. The strip's one triangle reads three at the smaller
  // 20-byte stride, so it stays within the same array; the contents don't matter here.
  LitTexVertex vertices[6];
  triangleCount = 0;
  EXPECT_EQ(DrawUserPrimitives(vertices, 2, LitTexVertex::kFormat, D3DPT_TRIANGLELIST), D3D_OK);
  EXPECT_EQ(DrawUserPrimitives(vertices, 1, TexVertex::kFormat, D3DPT_TRIANGLESTRIP), D3D_OK);
  EXPECT_EQ(triangleCount, 3);
  DrawLine3D(Vector3(0, 0, 0), Vector3(1, 1, 1));  // lines are not counted
  EXPECT_EQ(triangleCount, 3);
  EXPECT_EQ(d3d8Counters.drawCalls, 3);
  DWORD fvf = 0;
  d3dDevice->GetVertexShader(&fvf);
  // Without a vertex shader, the device reports the vertex format code last set, here the
  // position-only format of the line.
  EXPECT_EQ(fvf, D3DFVF_XYZ);
}

TEST_F(DeviceTest, DrawMeshBindsItsBuffersAndCountsItsFaces) {
  std::vector<unsigned char> smooth = MshFixture::Cube(true).Bytes();
  std::vector<unsigned char> flat = MshFixture::Cube(false).Bytes();
  AddFile("smooth.msh", smooth);
  AddFile("flat.msh", flat);
  StaticMesh* meshes[2] = {staticMeshCache.GetOrLoad("smooth.msh"),
                           staticMeshCache.GetOrLoad("flat.msh")};
  // triangleCount runs on across both cubes, 12 faces each, while the device counters are cleared
  // before each mesh.
  triangleCount = 0;
  for (StaticMesh* mesh : meshes) {
    ResetD3D8Counters();
    DrawMesh(mesh);
    EXPECT_EQ(d3d8Counters.drawCalls, 1);
    EXPECT_EQ(d3d8Counters.primitives, 12);
    DWORD fvf = 0;
    d3dDevice->GetVertexShader(&fvf);
    EXPECT_EQ(fvf, DWORD(mesh->vertexFormat));
  }
  EXPECT_EQ(triangleCount, 24);
  // A mesh whose buffers could not be made draws nothing.
  StaticMesh empty;
  DrawMesh(&empty);
  EXPECT_EQ(triangleCount, 24);
}

TEST_F(DeviceTest, TransformsReadBackAndOrthoProjection) {
  Matrix view;
  view.Translate(1, 2, 3);
  SetViewTransform(&view);
  Matrix out;
  // The 7 is there to be overwritten: the later check for 1 can't pass on a value the matrix
  // already had.
  out.m11 = 7;
  GetViewTransform(&out);
  EXPECT_EQ(out.m41, 1);
  EXPECT_EQ(out.m43, 3);
  // A null matrix stands for identity, so the translation set before must disappear.
  SetViewTransform(nullptr);
  GetViewTransform(&out);
  EXPECT_EQ(out.m41, 0);
  EXPECT_EQ(out.m11, 1);

  SetOrthoProjection(800, 600, 1, 100);
  GetProjectionTransform(&out);
  // Depth maps near to 0 and far to 1: z = 1 gives 1/99 - 1/99 = 0, and z = 100 gives 100/99 -
  // 1/99 = 1. Across, 2/800 takes x = 400 to 1.
  const float expected[16] = {2.f / 800, 0, 0, 0, 0, 2.f / 600, 0, 0,
                              0, 0, 1.f / 99, 0, 0, 0, 1.f / -99, 1};
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(out.Element(i), expected[i]) << i;
}

TEST_F(DeviceTest, EnvMappedTextureGeneratesCoordinatesFromNormals) {
  // Coordinate generation is set even when there is no texture to bind.
  BindEnvMappedTexture(nullptr);
  DWORD v = 0;
  d3dDevice->GetTextureStageState(0, D3DTSS_TEXCOORDINDEX, &v);
  EXPECT_EQ(v, D3DTSS_TCI_CAMERASPACENORMAL);
}

}  // namespace
