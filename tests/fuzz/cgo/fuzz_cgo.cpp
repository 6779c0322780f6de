// Feeds arbitrary text to the ".cgo" reader: accepted names fit their buffers and the
// counts stay inside their limits.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/assets/cgo_format.h"
#include "core/assets/geom_object.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<char> text(data, data + size);
    text.push_back(0);
    CgoDescription d;
    if (ParseCgoText(text.data(), &d)) {
        if (d.meshCount < 0 || d.meshCount > cgo_format::kMaxMeshes) __builtin_trap();
        if (d.boundCount < 0 || d.boundCount > cgo_format::kMaxBounds) __builtin_trap();
        for (int i = 0; i < d.meshCount; ++i)
            if (std::strlen(d.meshNames[i]) > size_t(cgo_format::kMaxNameLength) ||
                std::strlen(d.textureNames[i]) > size_t(cgo_format::kMaxNameLength))
                __builtin_trap();
        for (int j = 0; j < d.boundCount; ++j)
            if (std::strlen(d.bounds[j].name) > size_t(cgo_format::kMaxBoundNameLength)) __builtin_trap();
    }
    return 0;
}
