// Reading a level text: where its map lies, how wide it is, its sun and its hero start,
// and the checks a text must pass before it is catalogued or loaded. Everything here
// reads only the bytes of the text itself; nothing is written.
//
// A level text is CR LF lines of key=value settings and, after the line "map=", W map
// lines of W bytes each (W at most 128). The map ends at an empty line, after W lines or
// at the text's end. Map bytes are unsigned code page 1251 characters.
#pragma once

#include "core/math/math.h"

inline constexpr unsigned char kHeroStartChar = 0xC3;  // "Г"

// The map of a level text. Bytes outside columns 0..W-1 or past the last line read as ".".
struct LevelMap {
    const unsigned char* bytes = nullptr;  // column 0 of line 0
    int size = 0;                          // W: map lines are W bytes, then CR LF
    int lines = 0;                         // lines present, 0..W

    unsigned char At(int x, int y) const {
        if (x < 0 || y < 0 || x >= size || y >= lines) return '.';
        return bytes[y * (size + 2) + x];
    }
};

// Finds the map of a zero-terminated text: it starts two bytes after the first "map=",
// W is the number of bytes before the first CR there, and each line must be W bytes then
// CR LF (the last LF may be the terminating zero). False (out emptied) when there is no
// "map=", W is 0 or above 128, or a line breaks that shape.
bool FindLevelMap(const char* text, LevelMap* out);

// The "sun=" vector, normalised. False when the key is missing, the vector's squared length
// is not finite, or the normalised |z| is below 0.000001 (a sun on the horizon, or none,
// casts endless shadows).
bool ReadSunDirection(const char* text, Vector3* out);

// The hero start of the map: the last "Г" in map order (lines, then columns) whose 2 x 2
// block, cells x..x+1 and y..y+1, lies inside the border ring. False when there is none.
bool FindHeroStart(const LevelMap& map, int* x, int* y);

// Whether a level text can be loaded: size bytes whose last byte is the terminating zero,
// with a map and a sun as above and, when heroStartNeeded (every pack level; the menu's
// level needs none), a hero start inside the border ring.
bool CheckLevelText(const char* text, int size, bool heroStartNeeded);
