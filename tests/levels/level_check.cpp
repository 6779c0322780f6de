#include "tests/levels/level_check.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "core/resources/file_cache.h"
#include "tools/replay/replay_run.h"
#include "world/level/level_grid.h"
#include "world/level/level_loader.h"
#include "world/level/level_text.h"
#include "world/objects/level_object.h"

namespace level_check {
namespace {

constexpr int kNone = -1;

// Map characters that place something of their own (the loader's table); markers such as
// "/", the backslash and "+" only qualify a neighbour.
bool Places(unsigned char c) {
    static const char* plain = "$%&*0Oo123456789>v<^@BFGPpTtWI|rgzLwQqEk#M";
    static const unsigned char cyrillic[] = {0xE0, 0xE1, 0xED, 0xEF, 0xF0, 0xF1, 0xF7,
                                             0xFD, 0xFE, 0xFF, 0xC1, 0xC7, 0xC3};
    if (c != 0 && std::strchr(plain, c)) return true;
    for (unsigned char k : cyrillic)
        if (c == k) return true;
    return false;
}

bool IsPickup(unsigned char c) {
    static const unsigned char pickups[] = {'k', 0xE0, 0xE1, 0xED, 0xEF, 0xF0, 0xF1, 0xF7, 0xFD, 0xFE, 0xFF};
    for (unsigned char k : pickups)
        if (c == k) return true;
    return false;
}

bool IsWater(int c) { return c == 'w' || c == 'Q' || c == 'q'; }

struct Text {
    std::vector<unsigned char> bytes;  // zero-terminated copy
    std::vector<size_t> lineStarts;    // offsets of each line's first byte

    explicit Text(const std::vector<unsigned char>& in) : bytes(in) {
        if (bytes.empty()) bytes.push_back(0);
        bytes.back() = 0;  // the readers' terminator over the last byte
        lineStarts.push_back(0);
        for (size_t i = 0; i + 1 < bytes.size(); ++i)
            if (bytes[i] == '\n') lineStarts.push_back(i + 1);
    }
    const char* c_str() const { return reinterpret_cast<const char*>(bytes.data()); }

    Problem At(size_t offset, std::string what) const {
        Problem p;
        size_t line = 0;
        while (line + 1 < lineStarts.size() && lineStarts[line + 1] <= offset) ++line;
        p.line = int(line) + 1;
        p.column = int(offset - lineStarts[line]) + 1;
        p.what = std::move(what);
        return p;
    }
    // Offset of the first occurrence of key, or of the text's end.
    size_t Find(const char* key) const {
        const char* at = std::strstr(c_str(), key);
        return at ? size_t(at - c_str()) : std::strlen(c_str());
    }
};

// Where the text's own checks fail, as near as it can be named.
Problem WhyRefused(const Text& text, bool menuLevel) {
    const char* s = text.c_str();
    const char* map = std::strstr(s, "map=");
    if (!map) return text.At(text.Find("map="), "the level has no \"map=\"");
    size_t at = size_t(map - s) + 4;
    if (s[at] == '\r') ++at;
    if (s[at] == '\n') ++at;
    size_t width = 0;
    while (s[at + width] && s[at + width] != '\r') ++width;
    if (width == 0 || width > 128) return text.At(at, "the map's first line is empty or wider than 128");
    for (size_t line = 0, start = at; line < width; ++line, start += width + 2) {
        if (s[start] == '\r' || s[start] == 0) break;  // the map's end
        for (size_t i = 0; i < width; ++i)
            if (s[start + i] == '\r' || s[start + i] == 0)
                return text.At(start + i, "a map line shorter than the first");
        if (s[start + width] != '\r' || (s[start + width + 1] != '\n' && s[start + width + 1] != 0))
            return text.At(start + width, "a map line longer than the first or without CR LF");
    }
    Vector3 sun;
    if (!ReadSunDirection(s, &sun))
        return text.At(std::strstr(s, "sun=") ? text.Find("sun=") : size_t(map - s), "no usable \"sun=\" for the map");
    (void)menuLevel;
    return text.At(at, "no hero start inside the border");
}

struct Check {
    const Text& text;
    LevelMap map;
    std::vector<Problem> problems;

    Problem AtCell(int x, int y, std::string what) const {
        const size_t offset = size_t(map.bytes - reinterpret_cast<const unsigned char*>(text.c_str())) +
                              size_t(y) * size_t(map.size + 2) + size_t(x);
        return text.At(offset, std::move(what));
    }

    // The object whose footprint covers each cell (its levelObjects index), from the loader.
    std::vector<int> owner;
    int& Owner(int x, int y) { return owner[size_t(y) * size_t(map.size) + size_t(x)]; }

    void FindOverlaps() {
        const int w = map.size;
        owner.assign(size_t(w) * size_t(w), kNone);
        for (int i = 0; i < levelObjectCount; ++i) {
            const LevelObject* o = levelObjects[i];
            if (!o) continue;
            for (int dy = 0; dy < o->height; ++dy)
                for (int dx = 0; dx < o->width; ++dx) {
                    const int x = o->cellX + dx, y = o->cellY + dy;
                    if (x < 0 || y < 0 || x >= w || y >= w) continue;
                    int& cell = Owner(x, y);
                    // The box is made last and covers what it hides; otherwise the first maker wins.
                    if (cell == kNone || o->kind == '#') cell = i;
                }
        }
        for (int y = 0; y < map.lines; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned char c = map.At(x, y);
                if (!Places(c)) continue;
                if (c == 'M' || c == kHeroStartChar) {
                    CheckBlock(x, y, c == 'M' ? "the monster" : "the hero start");
                    continue;
                }
                if (IsMarker(x, y)) continue;
                const int i = Owner(x, y);
                if (i == kNone) continue;  // a lone gate or lock half places nothing
                const LevelObject* o = levelObjects[i];
                if (o->cellX == x && o->cellY == y) continue;
                if (o->kind == c || (o->kind == 'w' && IsWater(c))) continue;  // its own other cells
                if (o->kind == '#' && IsPickup(c)) continue;                     // hidden under a box
                char what[160];
                std::snprintf(what, sizeof what, "'%c' overlaps the object '%c' made at line %d, column %d", c,
                              o->kind, AtCell(o->cellX, o->cellY, "").line, AtCell(o->cellX, o->cellY, "").column);
                problems.push_back(AtCell(x, y, what));
            }
    }

    // Characters that qualify the object or monster at their left or above.
    bool IsMarker(int x, int y) const {
        const unsigned char left = map.At(x - 1, y), above = map.At(x, y - 1), diagonal = map.At(x - 1, y - 1);
        if (left == 'M' || above == 'M' || left == 'L' || diagonal == 'L' || left == 0xC7) return true;
        if (above == 'L') return true;
        // The fourth character of a lock names its facing.
        if (map.At(x - 3, y) == 'z' && map.At(x - 1, y) == 'z') return true;
        if (map.At(x, y - 3) == 'z' && map.At(x, y - 1) == 'z') return true;
        return false;
    }

    // The 2 x 2 block of a monster or the hero start must hold no object.
    void CheckBlock(int x, int y, const char* who) {
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) {
                const int cx = x + dx, cy = y + dy;
                if (cx >= map.size || cy >= map.size) continue;
                const int i = Owner(cx, cy);
                if (i == kNone) continue;
                const LevelObject* o = levelObjects[i];
                if ((o->cellFlags & CellBlocksWalk) == 0) continue;  // plants and pickups are fine
                char what[160];
                std::snprintf(what, sizeof what, "%s stands on the object '%c'", who, o->kind);
                problems.push_back(AtCell(x, y, what));
                return;
            }
    }

    // Cells that stay walls for good.
    bool Permanent(int x, int y) {
        const int w = map.size;
        if (x <= 0 || y <= 0 || x >= w - 1 || y >= w - 1) return true;
        const LevelCell& cell = levelGrid[x][y];
        if ((cell.flags & CellBlocksWalk) == 0) return false;
        if (cell.flags & CellHasMovable) return false;
        if (!(cell.flags & CellHasObject)) return false;  // a monster's or nothing's mark
        const LevelObject* o = levelObjects[cell.objectIndex];
        if (!o) return false;
        return o->hitLimit == 255 && o->kind != 'z';
    }

    bool OpenCorner(int x, int y) { return !Permanent(x - 1, y - 1) && !Permanent(x, y - 1) && !Permanent(x - 1, y) && !Permanent(x, y); }

    void FindWalledIn() {
        int hx = 0, hy = 0;
        if (!FindHeroStart(map, &hx, &hy)) return;
        const int w = map.size;
        std::vector<char> reached(size_t(w + 1) * size_t(w + 1), 0);
        auto mark = [&](int x, int y) -> char& { return reached[size_t(y) * size_t(w + 1) + size_t(x)]; };
        std::deque<std::pair<int, int>> queue;
        if (OpenCorner(hx + 1, hy + 1)) {
            mark(hx + 1, hy + 1) = 1;
            queue.emplace_back(hx + 1, hy + 1);
        }
        while (!queue.empty()) {
            auto [x, y] = queue.front();
            queue.pop_front();
            const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (auto& s : steps) {
                const int nx = x + s[0], ny = y + s[1];
                if (nx < 1 || ny < 1 || nx >= w || ny >= w || mark(nx, ny) || !OpenCorner(nx, ny)) continue;
                mark(nx, ny) = 1;
                queue.emplace_back(nx, ny);
            }
        }
        int open = 0;
        for (char r : reached) open += r;
        if (open <= 1) problems.push_back(AtCell(hx, hy, "the hero start is walled in"));
        for (int y = 0; y < map.lines; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned char c = map.At(x, y);
                if (c == 'E' && x + 2 <= w && y + 2 <= w && !mark(x + 2, y + 2))
                    problems.push_back(AtCell(x, y, "no way leads from the hero start to this exit's middle"));
                if (c == 'M' && x + 1 <= w && y + 1 <= w && !mark(x + 1, y + 1))
                    problems.push_back(AtCell(x, y, "no way leads from the hero start to this monster"));
            }
    }
};

}  // namespace

std::vector<unsigned char> ShippedText(const std::string& text) {
    std::vector<unsigned char> out;
    for (char c : text) {
        if (c == '\n') out.push_back('\r');
        out.push_back(static_cast<unsigned char>(c));
    }
    if (out.empty() || out.back() != '\n') {
        out.push_back('\r');
        out.push_back('\n');
    }
    return out;
}

std::vector<Problem> CheckLevel(const std::vector<unsigned char>& bytes, const std::string& baseName, bool menuLevel) {
    const Text text(bytes);
    Check check{text, {}, {}, {}};
    if (!CheckLevelText(text.c_str(), int(text.bytes.size()), !menuLevel)) {
        check.problems.push_back(WhyRefused(text, menuLevel));
        return check.problems;
    }
    FindLevelMap(text.c_str(), &check.map);

    std::string error;
    if (menuLevel) {
        // The menu's own way: its text from the file cache, under its own name.
        const char* name = "menulevel.txt";
        fileCache.RemoveByName(name);
        auto* copy = static_cast<unsigned char*>(std::malloc(bytes.size()));
        std::memcpy(copy, bytes.data(), bytes.size());
        fileCache.Add(name, int(bytes.size()), copy, true);
        LoadLevel(-1, 0);
    } else if (!replay::StartReplay(bytes, baseName, {0}, &error)) {
        check.problems.push_back(text.At(0, "the game does not start the level: " + error));
        return check.problems;
    }
    // Below 40 cells a side the follow camera, which keeps 80 units from the left and right
    // edges and 40 and 75 from the others, cannot follow the hero and looks past the level.
    if (!menuLevel && check.map.size < 40)
        check.problems.push_back(text.At(0, "the map is " + std::to_string(check.map.size) +
                                                " cells wide; the camera follows the hero only from 40"));
    // The loader read the same bytes: find the map again in its own copy's place.
    check.FindOverlaps();
    if (!menuLevel) check.FindWalledIn();
    return check.problems;
}

std::string Describe(const std::string& file, const std::vector<Problem>& problems) {
    std::string out;
    for (const Problem& p : problems)
        out += file + ":" + std::to_string(p.line) + ":" + std::to_string(p.column) + ": " + p.what + "\n";
    return out;
}

}  // namespace level_check
