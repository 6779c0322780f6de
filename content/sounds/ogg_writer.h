// Encodes float samples as an Ogg Vorbis file in memory.
#pragma once

#include <cstdint>
#include <vector>

#include "content/tool/registry.h"

namespace content {

// Samples in -1..1 at `rate` Hz; `serial` is the Ogg stream's serial number, fixed by the
// caller so the same samples always give the same bytes. Empty result on failure.
Bytes EncodeOggVorbis(const std::vector<float>& samples, int rate, int serial, float quality = 0.4f);

// The same for `channels` interleaved channels (frames of one sample per channel); a
// last partial frame is left out.
Bytes EncodeOggVorbis(const std::vector<float>& interleaved, int channels, int rate, int serial, float quality);

}  // namespace content
