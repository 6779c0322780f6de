// Layout of the ".anm" animation file, shared by the reader and the content tool.
//
// Little-endian, packed:
//   0        int32  T, track count (track t drives bone t)
//   4        int32  frame time in ms (comes before the key-frame count)
//   8        int32  K, key-frame count
//   12       K x 3 float32     root path, x y z per key frame
//   12+12K   T x K x 3 float32 Euler angles x y z in radians, track-major:
//                              entry t * K + k is track t at key frame k
// The file is 12 + 12 K + 12 T K bytes long.
#pragma once

#include <cstddef>
#include <cstdint>

namespace anm_format {

constexpr size_t kTrackCountOffset = 0;
constexpr size_t kFrameTimeOffset = 4;
constexpr size_t kFrameCountOffset = 8;
constexpr size_t kHeaderSize = 12;
constexpr size_t kVectorSize = 12;  // three float32

// Bounds the reader accepts; anything outside is a malformed file.
constexpr int32_t kMaxTracks = 4096;
constexpr int32_t kMaxFrames = 1 << 20;

// Byte size of a file with this many tracks and key frames.
constexpr uint64_t FileSize(uint64_t tracks, uint64_t frames) {
    return kHeaderSize + kVectorSize * frames + kVectorSize * tracks * frames;
}

}  // namespace anm_format
