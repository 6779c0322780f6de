// Content step: every sound effect as Data/Sounds/<name>.ogg.
#include <cstdio>

#include "content/sounds/effects.h"
#include "content/tool/registry.h"

namespace {

bool MakeSounds(content::ContentOutput& out) {
    for (auto& f : content::MakeSoundFiles()) {
        // Returning false makes main stop before it writes any file, so one failed sound fails the
        // whole build.
        if (f.bytes.empty()) {
            std::fprintf(stderr, "rg-content: cannot encode %s\n", f.name.c_str());
            return false;
        }
        out.Loose(f.name, std::move(f.bytes));
    }
    return true;
}

}  // namespace

// Order 60 runs this after lower-numbered steps, such as "texts" at 5.
RG_CONTENT_STEP(60, "sounds", MakeSounds);
