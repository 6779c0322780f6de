// Keys of the ".cgo" model text, shared by the reader and the content tool.
//
// CR LF lines of key=value. For mesh i = 0 .. N-1 and bound j = 0 .. M-1:
//   nummeshes=N            (0 when missing)
//   mesh%i=<file.msh>      at most 31 characters
//   texture%i=<texture>    at most 31 characters
//   numbounds=M            (0 when missing)
//   bound%i.name=<text>    at most 15 characters
//   bound%i.b_circle=<int> circle when not 0
//   bound%i.center.x= / .center.y= / .center.z=  floats
//   bound%i.radius=<float> circle bounds only
//   bound%i.dx=<float>     box bounds only; both extents take this value
#pragma once

namespace cgo_format {

constexpr const char* kMeshCountKey = "nummeshes=";
constexpr const char* kMeshKey = "mesh%i=";
constexpr const char* kTextureKey = "texture%i=";
constexpr const char* kBoundCountKey = "numbounds=";
constexpr const char* kBoundNameKey = "bound%i.name=";
constexpr const char* kBoundCircleKey = "bound%i.b_circle=";
constexpr const char* kBoundCentreXKey = "bound%i.center.x=";
constexpr const char* kBoundCentreYKey = "bound%i.center.y=";
constexpr const char* kBoundCentreZKey = "bound%i.center.z=";
constexpr const char* kBoundRadiusKey = "bound%i.radius=";
constexpr const char* kBoundExtentKey = "bound%i.dx=";

constexpr int kMaxNameLength = 31;       // mesh and texture names
constexpr int kMaxBoundNameLength = 15;  // bound names
constexpr int kMaxMeshTransforms = 8;    // per-mesh extra transform slots
constexpr int kMaxMeshes = 1024;         // counts beyond these are refused
constexpr int kMaxBounds = 1024;

}  // namespace cgo_format
