// What the game asks of each character kind (its file, drawing scale, root offset, height
// and the animations it loads), and a posed game Character for the checks and the sheet.
#pragma once

#include <string>
#include <vector>

#include "core/assets/character.h"

namespace characters_fixture {

struct Kind {
    const char* name;
    const char* chr;
    float scale;
    Vector3 rootOffset;
    float height;
    float eyeScale;  // the game's own scale of the eye adjustments
    std::vector<std::string> animations;
};
std::vector<Kind> Kinds();

// Loads the character as the game sets its kind up: model scale, root offset, height and
// eye adjustments.
void LoadAsKind(Character& c, const Kind& kind);

// Poses the character at `ms` into an animation (no fade, no turn), at the origin with the
// given heading.
void PoseAt(Character& c, Animation* a, float ms, float heading);

// A model-space point of the character, as drawn (model matrix, then world matrix).
Vector3 Drawn(const Character& c, const Vector3& p);

}  // namespace characters_fixture
