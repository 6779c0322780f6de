// The game's music: one Impulse Tracker module with eleven parts, each starting at its
// own order position and looping back to that position, with synthesised instruments.
#pragma once

#include <vector>

#include "content/music/it_writer.h"
#include "content/tool/registry.h"

namespace content {

struct MusicPart {
    const char* name;
    int firstOrder;  // where the game starts the part
    int orderCount;  // orders up to the next part's start
    int tempo;       // beats per minute (four rows to the beat)
};

// The eleven parts in the game's numbering: 0 death, 1 credits, 2 level, 3 main menu,
// 4 to 9 levels, 10 the dance.
const std::vector<MusicPart>& MusicParts();

// Order positions used in all (the end-of-song marker follows them).
int MusicOrderCount();

// The instruments: samples synthesised for the module.
std::vector<it::Sample> MakeInstruments();

// The whole module, and its bytes.
it::Module ComposeMusic();
Bytes MakeMusicModule();

}  // namespace content
