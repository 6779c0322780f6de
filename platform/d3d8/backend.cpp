// Backend choice, counters and the null backend's settings.
#include "platform/d3d8/d3d8.h"
#include "platform/d3d8/device_core.h"

D3D8Counters d3d8Counters{};
NullD3D8Settings nullD3D8{nullptr, -1, false, false, -1, D3D_OK, false};

namespace {
D3D8Backend selectedBackend = D3D8Backend::OpenGL;
}

void SelectD3D8Backend(D3D8Backend backend) { selectedBackend = backend; }
D3D8Backend SelectedD3D8Backend() { return selectedBackend; }

// Zeroes fields one by one because the live counts in the same struct describe objects that still
// exist.
void ResetD3D8Counters() {
    d3d8Counters.drawCalls = 0;
    d3d8Counters.primitives = 0;
    d3d8Counters.presents = 0;
    d3d8Counters.resets = 0;
    d3d8Counters.clears = 0;
    d3d8Counters.gammaRampSets = 0;
}

// Repeats the initialiser of nullD3D8, so a changed default must be changed in both places.
void ResetNullD3D8Settings() { nullD3D8 = NullD3D8Settings{nullptr, -1, false, false, -1, D3D_OK, false}; }

IDirect3D8* Direct3DCreate8(UINT sdkVersion) {
    // Checked before the backend is chosen, so a wrong version gives null with either one.
    if (sdkVersion != D3D_SDK_VERSION) return nullptr;
    if (selectedBackend == D3D8Backend::Null) return d3d8impl::CreateNullDirect3D();
    return d3d8impl::CreateGLDirect3D();
}
