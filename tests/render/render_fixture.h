// A fixture that runs each test on a fresh null-backend device with empty caches.
#pragma once

#include <gtest/gtest.h>

#include "core/assets/static_mesh.h"
#include "core/math/random.h"
#include "core/render/device.h"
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
    staticMeshCache.Clear();
    textureCache.ReleaseAll();
    ReleaseDirect3D();
    ResetNullD3D8Settings();
  }
  // Tests that need another adapter set nullD3D8 here.
  virtual void ConfigureAdapter() {}
};
