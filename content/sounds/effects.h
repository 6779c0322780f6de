// The game's sound effects: every sample of Data/Sounds, synthesised from scratch.
#pragma once

#include <string>
#include <vector>

#include "content/tool/registry.h"

namespace content {

constexpr int kSoundRate = 44100;

// Every sound the game plays, by base name ("menu" for "Sounds/menu.ogg"), in a fixed order.
const std::vector<std::string>& SoundNames();

// The samples of one sound at kSoundRate, mono, -1..1; empty for an unknown name.
std::vector<float> SynthesizeSound(const std::string& name);

// Every sound synthesised and encoded (in parallel), in SoundNames() order:
// name "Sounds/<name>.ogg" with its Ogg Vorbis bytes. Empty bytes mark a failed encode.
std::vector<ContentFile> MakeSoundFiles();

}  // namespace content
