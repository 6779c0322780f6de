/*
 * Checks a level text and finds its parts by plain byte arithmetic, without copying.
 * CheckLevelText joins the other three: the map is located first, then the sun is read, and the
 * hero start is searched in the map just found. The resulting LevelMap points into the text, so
 * the text must outlive it.
 */
#include "world/level/level_text.h"

#include <cmath>
#include <cstring>

#include "core/resources/keyvalue.h"
#include "world/level/level_grid.h"

bool FindLevelMap(const char* text, LevelMap* out) {
    *out = LevelMap();
    const char* key = FindKey(text, "map=");
    if (key == nullptr) return false;
    const int length = int(std::strlen(text));
    int start = int(key - text) + 2;  // the key's own CR LF
    if (start > length) return false;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    const char* cr = std::strchr(text + start, '\r');
    if (cr == nullptr) return false;
    int size = int(cr - text) - start;
    if (size <= 0 || size > kLevelGridSize) return false;

    int lines = 0;
    while (lines < size) {
        int line = start + lines * (size + 2);
        if (line >= length || bytes[line] == '\r') break;  // the text's end or an empty line
        if (line + size >= length || bytes[line + size] != '\r') return false;
        for (int i = 0; i < size; ++i)
            if (bytes[line + i] == '\r' || bytes[line + i] == '\n') return false;
        if (line + size + 1 < length && bytes[line + size + 1] != '\n') return false;
        ++lines;
    }
    out->bytes = bytes + start;
    out->size = size;
    out->lines = lines;
    return true;
}

bool ReadSunDirection(const char* text, Vector3* out) {
    if (FindKey(text, "sun=") == nullptr) return false;
    Vector3 sun = GetVectorValue(text, "sun=");
    // Components whose squares overflow cannot be normalised.
    const bool finite = std::isfinite(sun.LengthSq());
    // Changes the vector, so the length test has to come before it.
    sun.Normalize();
    *out = sun;
    return finite && AbsF(sun.z) >= 0.000001f;
}

bool FindHeroStart(const LevelMap& map, int* x, int* y) {
    bool found = false;
    // The block must keep off the ring: cells 1..W-2 on both axes.
    for (int line = 1; line + 1 <= map.size - 2 && line < map.lines; ++line)
        for (int column = 1; column + 1 <= map.size - 2; ++column)
            if (map.At(column, line) == kHeroStartChar) {
                *x = column;
                *y = line;
                // The search goes on, so a later start replaces an earlier one. With W = 10,
                // columns 1 to 7 qualify.
                found = true;
            }
    return found;
}

bool CheckLevelText(const char* text, int size, bool heroStartNeeded) {
    // The final zero is checked first because the searches below rely on it to stop.
    if (text == nullptr || size <= 0 || text[size - 1] != 0) return false;
    LevelMap map;
    Vector3 sun;
    if (!FindLevelMap(text, &map) || !ReadSunDirection(text, &sun)) return false;
    int x = 0, y = 0;
    return !heroStartNeeded || FindHeroStart(map, &x, &y);
}
