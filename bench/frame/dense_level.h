// The dense level the frame and tick benchmarks play: 64 x 64 cells of walls, fences,
// plants, trees, stones, boxes and a pond wherever the camera looks from the middle, with
// twenty monsters of all four kinds (five each) standing within 16 cells of the hero's
// start, so every one of them is awake (inside its activity radius) from the first tick.
// Until the shipped packs hold a level as dense, this one stands for the densest.
#pragma once

#include <string>

namespace frame_bench {

// The level file's text (CR LF lines).
std::string DenseLevel();
// The same size with nothing but the hero's start.
std::string EmptyLevel();
// Corners around the hero where the benchmarks set off blasts, far enough from him that the
// heat never reaches his corner.
constexpr int kBlastCornerCount = 8;
extern const int kBlastCorners[kBlastCornerCount][2];

}  // namespace frame_bench
