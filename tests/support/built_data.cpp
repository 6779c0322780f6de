/*
 * Takes a suite from its own working directory to a device with the archives loaded, and back
 * again. Open checks for the marker before it moves anywhere, and moves before loading, since the
 * archive names are relative. Close tests d3dDevice and previousDir, so it also suits an Open that
 * stopped part way.
 */
#include "tests/support/built_data.h"

#include <filesystem>

#include "core/assets/animation.h"
#include "core/assets/geom_object.h"
#include "core/assets/skin_mesh.h"
#include "core/assets/static_mesh.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "core/resources/file_cache.h"
#include "core/resources/texture_cache.h"
#include "tests/support/game_window.h"
#include "tests/support/paths.h"

namespace fs = std::filesystem;

namespace test_support {

bool BuiltData::Open(const char* marker, D3D8Backend backend) {
    ready = false;
    InitMathTables();
    dataDir = DataDir();
    if (!fs::exists(fs::path(dataDir) / marker)) return false;
    const bool drawing = backend == D3D8Backend::OpenGL;
    if (drawing && !OpenGameTestWindow()) return false;
    previousDir = fs::current_path().string();
    fs::current_path(dataDir);
    SelectD3D8Backend(backend);
    if (!drawing) ResetNullD3D8Settings();
    // A failure here returns with the working directory already moved; Close moves it back.
    if (!InitDirect3D()) return false;
    for (const char* a : {"textures.dat", "geomobjs.dat", "animations.dat", "characters.dat", "texts.dat"})
        fileCache.LoadArchive(a);
    ready = true;
    return true;
}

void BuiltData::Close() {
    // The caches are emptied while the device still exists, because textures belong to it.
    geomObjectLibrary.Clear();
    staticMeshCache.Clear();
    animationLibrary.Clear();
    skinMeshCache.Clear();
    textureCache.ReleaseAll();
    if (d3dDevice) ReleaseDirect3D();
    fileCache.FreeAll();
    if (!previousDir.empty()) fs::current_path(previousDir);
}

}  // namespace test_support
