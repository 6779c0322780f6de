/*
 * Builds the text of two test levels as grids of characters, one row string per y. DenseLevel
 * draws in layers on a blank map, later layers overwriting earlier ones: a modular pattern, then a
 * pond, then the monsters. Both levels pass through Assemble, which adds the hero's start and the
 * header.
 */
#include "bench/frame/dense_level.h"

#include <cstdlib>
#include <vector>

namespace frame_bench {

namespace {

constexpr int kSize = 64;
constexpr int kHero = 32;  // the hero's start, (32, 32)
constexpr char kHeroStart = char(0xC3);

bool NearHero(int x, int y, int r) { return std::abs(x - kHero) <= r && std::abs(y - kHero) <= r; }

std::vector<std::string> BlankMap() { return std::vector<std::string>(kSize, std::string(kSize, '.')); }

// The map is a copy, and the hero's start goes in last, so it replaces whatever was drawn on that
// cell.
std::string Assemble(const char* id, std::vector<std::string> map) {
    map[kHero][kHero] = kHeroStart;
    std::string text = std::string("levelid=") + id + "\r\nname=" + id +
                       "\r\nmusic=2\r\nnumbombs=3\r\nnumgrenades=2\r\nsun=(0.4,0.3,-1)\r\nmap=\r\n";
    for (const std::string& line : map) text += line + "\r\n";
    return text + "\r\n";
}

}  // namespace

const int kBlastCorners[kBlastCornerCount][2] = {{20, 22}, {44, 22}, {20, 42}, {44, 42},
                                                 {32, 18}, {32, 46}, {18, 32}, {46, 32}};

std::string DenseLevel() {
    std::vector<std::string> map = BlankMap();
    // Takes x first, although the map is indexed by row, then column.
    auto at = [&](int x, int y) -> char& { return map[size_t(y)][size_t(x)]; };
    const char plants[] = "$&*GT@OBF";
    for (int y = 2; y < kSize - 2; ++y) {
        for (int x = 2; x < kSize - 2; ++x) {
            if (NearHero(x, y, 2)) continue;
            // The first matching rule wins: (11, 14) fits both the fence and the plant rule and
            // becomes 'I'.
            if (y % 9 == 0 && x % 12 >= 2 && x % 12 < 7) at(x, y) = 'W';
            else if (x % 11 == 0 && y % 10 >= 3 && y % 10 < 7) at(x, y) = 'I';
            else if ((x * 7 + y * 3) % 7 == 0) at(x, y) = plants[(x * 3 + y) % 9];
            else if ((x * 5 + y * 11) % 29 == 0) at(x, y) = '#';
        }
    }
    // A pond up and left of the hero, in view.
    for (int y = 24; y < 28; ++y)
        for (int x = 24; x < 29; ++x) at(x, y) = 'w';
    // Twenty monsters on two rings around the hero, every kind five times; each takes its
    // corner, the kind's digit on the line below and open cells around.
    static const int ring[20][2] = {{-8, -6}, {-3, -8}, {3, -8}, {8, -6}, {10, 0},  {8, 6},   {3, 9},
                                    {-3, 9},  {-8, 6},  {-10, 0}, {-14, -12}, {-5, -14}, {5, -14}, {14, -12},
                                    {15, 2},  {14, 13}, {5, 15},  {-5, 15},  {-14, 13}, {-15, 2}};
    // Must follow the pond: the first monster lands at (24, 26), inside the water, which would
    // otherwise overwrite it.
    for (int i = 0; i < 20; ++i) {
        const int x = kHero + ring[i][0], y = kHero + ring[i][1];
        for (int dy = -1; dy <= 2; ++dy)
            for (int dx = -1; dx <= 2; ++dx) at(x + dx, y + dy) = '.';
        at(x, y) = 'M';
        at(x, y + 1) = char('1' + i % 4);
    }
    return Assemble("dense", map);
}

std::string EmptyLevel() { return Assemble("empty", BlankMap()); }

}  // namespace frame_bench
