// Pictures other steps need painted: the surface textures the models name.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "content/formats/image.h"

namespace content {

struct NamedPicture {
    std::string name;
    std::function<Image()> paint;
};

// Every texture a model names, painted by the pictures step into "textures.dat".
std::vector<NamedPicture> ModelTextures();

}  // namespace content
