#include "platform/d3d8/device_core.h"
namespace d3d8impl {
IDirect3D8* CreateGLDirect3D() { return nullptr; }
}
