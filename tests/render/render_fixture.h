// A fixture that runs each test on a fresh null-backend device with empty caches.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/assets/static_mesh.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "core/resources/file_cache.h"
#include "core/resources/texture_cache.h"
#include "platform/d3d8/d3d8.h"

// The table square root every length uses is built once for the whole test program.
class MathTablesEnvironment : public testing::Environment {
 public:
  void SetUp() override { InitMathTables(); }
};
inline testing::Environment* const mathTablesEnvironment =
    testing::AddGlobalTestEnvironment(new MathTablesEnvironment);

class NullDeviceTest : public testing::Test {
 protected:
  void SetUp() override {
    SelectD3D8Backend(D3D8Backend::Null);
    ResetNullD3D8Settings();
    ConfigureAdapter();
    ASSERT_TRUE(InitDirect3D());
    ResetD3D8Counters();
  }
  void TearDown() override {
    // The file cache does not own the test's bytes; no entry may outlive them.
    for (const std::string& name : addedFiles) fileCache.RemoveByName(name.c_str());
    addedFiles.clear();
    staticMeshCache.Clear();
    textureCache.ReleaseAll();
    ReleaseDirect3D();
    ResetNullD3D8Settings();
  }
  // Tests that need another adapter set nullD3D8 here.
  virtual void ConfigureAdapter() {}

  // Serves bytes kept by the test as a file of the given name.
  void AddFile(const char* name, const std::vector<unsigned char>& bytes) {
    fileCache.RemoveByName(name);
    ASSERT_TRUE(fileCache.Add(name, int(bytes.size()), const_cast<unsigned char*>(bytes.data()), false));
    addedFiles.push_back(name);
  }

  std::vector<std::string> addedFiles;
};
