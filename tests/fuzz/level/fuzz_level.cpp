// Level texts on arbitrary bytes: every text goes through CheckLevelText, and a text it
// accepts is loaded on the null device with empty model templates, fake monster pools and
// the recording makers. The loader must stay inside the text, the grid and its lists.
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>

#include "tests/level/level_fixture.h"
#include "world/level/level_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 40000) return 0;
    static bool ready = level_test::UseNullDevice();
    if (!ready) return 0;
    // Odd first bytes take the rest as raw text; even ones as map bytes W = 1..48 wide
    // under a fixed header, so the loader itself sees many well-shaped maps.
    std::string input;
    if (size > 0 && (data[0] & 1) == 0) {
        const int w = 1 + (data[0] >> 1) % 48;
        input = "music=3\r\nsun=(0.4,0.3,-1)\r\nmap=\r\n";
        for (std::size_t i = 1; i < size; i += std::size_t(w)) {
            std::string line(reinterpret_cast<const char*>(data + i), std::min(std::size_t(w), size - i));
            line.resize(std::size_t(w), '.');
            for (char& c : line)
                if (c == '\r' || c == '\n' || c == 0) c = '.';
            input += line + "\r\n";
        }
    } else if (size > 0) {
        input.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    }
    // The text with its terminating zero in a buffer of exactly that size, so ASan sees
    // any read past it.
    const std::size_t length = input.size();
    char* text = static_cast<char*>(std::malloc(length + 1));
    std::memcpy(text, input.data(), length);
    text[length] = 0;
    // A text fit for the menu's level but without a hero start loads as the menu's level.
    const bool menuLevel = CheckLevelText(text, int(length + 1), false);
    if (menuLevel) {
        if (CheckLevelText(text, int(length + 1), true))
            level_test::LoadTestLevel(std::string(text, length + 1));
        else
            level_test::LoadTestMenuLevel(std::string(text, length + 1));
        if (levelSize < 1 || levelSize > kLevelGridSize || levelObjectCount > kMaxLevelObjects) std::abort();
        for (int i = 0; i < levelObjectCount; ++i) {
            const LevelObject* o = levelObjects[i];
            if (o->cellX < 0 || o->cellY < 0 || o->cellX >= levelSize || o->cellY >= levelSize) std::abort();
        }
        for (int x = 0; x < kLevelGridSize; ++x)
            for (int y = 0; y < kLevelGridSize; ++y) {
                const LevelCell& c = levelGrid[x][y];
                if ((x >= levelSize || y >= levelSize) && c.flags != 0) std::abort();
                if ((c.flags & CellHasObject) && (c.objectIndex < 0 || c.objectIndex >= levelObjectCount)) std::abort();
                if ((c.flags & CellHasMovable) && (c.movableIndex < 0 || c.movableIndex >= levelObjectCount))
                    std::abort();
                if ((c.flags & CellHasMonster) && c.creatureIndex >= monsterCount) std::abort();
            }
        ClearLevel();
    }
    std::free(text);
    return 0;
}
