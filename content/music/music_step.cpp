// Content step: the music module, embedded in the program as its "Music" resource.
#include <cstdio>

#include "content/music/music.h"
#include "content/tool/registry.h"

namespace {

bool MakeMusic(content::ContentOutput& out) {
    content::Bytes bytes = content::MakeMusicModule();
    if (bytes.empty()) {
        std::fprintf(stderr, "rg-content: the music module breaks the format's limits\n");
        return false;
    }
    out.Generated("music.it", std::move(bytes));
    return true;
}

}  // namespace

RG_CONTENT_STEP(61, "music", MakeMusic);
