// The bitmap font made from DejaVu: atlas picture and metrics file.
#pragma once

#include "content/formats/image.h"

namespace content {

struct FontFiles {
    Bytes tga;    // "font.tga"
    Bytes dat;    // "font.dat"
    Image atlas;  // the picture before encoding
};

FontFiles BuildFont();
// The Unicode code point of a Windows-1251 byte (0 where the code page has none).
unsigned CodePoint1251(unsigned char c);

}  // namespace content
