// Feeds arbitrary bytes to the ".anm" reader; a refused file must leave nothing behind
// and an accepted one must hold every key its counts promise.
#include <cstddef>
#include <cstdint>

#include "core/assets/animation.h"
#include "core/math/random.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (InitMathTables(), true);
    (void)ready;
    Animation a;
    if (ParseAnimation(&a, data, size)) {
        volatile float sink = 0.0f;
        const size_t keys = size_t(a.trackCount) * size_t(a.frameCount);
        if (keys > 0) sink = sink + a.rotations[keys - 1].w;
        sink = sink + a.rootPath[a.frameCount - 1].x;
    } else if (a.rotations != nullptr || a.rootPath != nullptr) {
        __builtin_trap();
    }
    a.Free();
    return 0;
}
