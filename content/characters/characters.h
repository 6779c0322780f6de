// The hero and the four monsters: each a rig (skeleton and skin), its picture and the
// animations that play on it.
#pragma once

#include <string>
#include <vector>

#include "content/characters/rig.h"
#include "content/formats/image.h"

namespace content::chars {

struct CharacterSet {
    std::string chrName;      // "pups.chr"
    std::string skinName;     // the skin-mesh file the .chr names
    std::string textureName;  // the picture the .chr names
    Rig rig;
    Image picture;
    std::vector<Clip> clips;
};

// All five, hero first, then vilka, sniper, dlinnyi and bugai.
std::vector<CharacterSet> AllCharacters();

}  // namespace content::chars
