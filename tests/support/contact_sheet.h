// What the contact sheets share: a frame begun for the perspective view the sheets draw
// through, and a page saved as a PNG file. Header-only: the sheets compile the content
// tool's picture writer in themselves.
#pragma once

#include <filesystem>
#include <fstream>

#include "content/formats/image.h"
#include "core/math/math.h"
#include "core/render/device.h"
#include "core/render/frustum.h"

namespace test_support {

// Clears to `backdrop` (depth too), begins the scene with the default render states and
// sets the 45-degree projection of the 640 x 480 screen (depth 1 to 1500) and the view of
// viewMatrix, with the view frustum updated to match.
inline void BeginPerspectiveFrame(const Color& backdrop) {
    ClearTarget(backdrop);
    ClearDepth(1.0f);
    BeginScene();
    SetDefaultRenderStates();
    Matrix projection;
    projection.PerspectiveFovLH(0.7853982f, 640.0f / 480, 1, 1500);
    SetProjectionTransform(&projection);
    SetViewTransform(&viewMatrix);
    viewFrustum.Update();
}

// Light 0 as the sun, white, shining down from over the viewer's left shoulder (with
// white highlights when `highlights`), enabled, and a white material taking `ambient`
// of the ambient light. Whether lighting is on is left to the caller.
inline void SetSunAndMaterial(float ambient, bool highlights) {
    Light sun;
    sun.type = D3DLIGHT_DIRECTIONAL;
    sun.diffuse.Set(1, 1, 1, 0);
    if (highlights) sun.specular.Set(1, 1, 1, 1);
    Vector3 s(0.4f, 0.3f, -1.0f);
    s.Normalize();
    sun.direction = Vector3(s.x, s.y, -s.z);
    sun.attenuation0 = 1;
    SetDeviceLight(0, &sun);
    EnableDeviceLight(0);
    Material material;
    material.diffuse.Set(1, 1, 1, 1);
    material.ambient.Set(ambient, ambient, ambient, 1);
    SetDeviceMaterial(&material);
}

inline void SavePage(const content::Image& page, const std::filesystem::path& path) {
    const content::Bytes png = content::EncodePng(page);
    std::ofstream(path.string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

}  // namespace test_support
