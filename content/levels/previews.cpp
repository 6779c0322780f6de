// Level previews: for every level file under data/levels/ a 256 x 256 picture of its map
// seen from above, written as levels/<base>.jpg beside the level, where the catalogue looks
// for it. The map is read here from the text itself (the "map=" key, then lines of equal
// width), so the tool needs none of the game's world code. Each kind of thing has a look
// of its own: ground, water and lilies, brick walls, fences and grates, stones, plants and
// trees, boxes, barrels, metal boxes and mirrors, gates and locks, lasers, pickups, signs
// and arrows, the exit, the monsters by kind and the hero's start.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/formats/image.h"
#include "content/tool/registry.h"

namespace fs = std::filesystem;

namespace content {
namespace {

constexpr int kPreviewSize = 256;
constexpr int kMaxMapSize = 128;

// The map of a level text: its lines (without line ends), all of the first line's width.
std::vector<std::string> ReadMap(const std::string& text) {
    std::vector<std::string> lines;
    const size_t key = text.find("map=");
    if (key == std::string::npos) return lines;
    size_t at = text.find('\n', key);
    if (at == std::string::npos) return lines;
    ++at;
    size_t width = std::string::npos;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) break;  // the map ends at an empty line
        if (width == std::string::npos) width = line.size();
        if (line.size() != width || width > size_t(kMaxMapSize)) return {};
        lines.push_back(line);
        if (lines.size() == width) break;
        at = end + 1;
    }
    return lines;
}

struct Look {
    Rgba colour;
    enum Shape { Ground, Square, Block2, Dot, Ring4, Circle2 } shape;
};

// The look of a map byte (code page 1251); ground for markers and bytes outside the table.
Look LookOf(unsigned char c) {
    const Rgba brick = Rgb8(150, 72, 52), wood = Rgb8(150, 110, 60), grate = Rgb8(70, 74, 80),
               stone = Rgb8(128, 128, 124), tree = Rgb8(24, 92, 34), dry = Rgb8(110, 84, 50),
               water = Rgb8(40, 90, 190), pickup = Rgb8(250, 210, 40);
    switch (c) {
        case 'W': return {brick, Look::Square};
        case 'I': return {Rgb8(200, 180, 140), Look::Square};
        case '|': return {wood, Look::Square};
        case 'r': return {grate, Look::Square};
        case 'g': return {Rgb8(110, 70, 30), Look::Square};
        case 'z': return {Rgb8(210, 170, 60), Look::Square};
        case '0': case 'O': case 'o': return {stone, Look::Square};
        case 'T': case '$': case 'P': case 'p': return {tree, Look::Dot};
        case 't': case '@': return {dry, Look::Dot};
        case 'G': case 'F': case 'B': case '&': case '*': return {Rgb8(150, 200, 90), Look::Dot};
        case 'w': return {water, Look::Square};
        case 'Q': case 'q': return {Rgb8(60, 150, 120), Look::Square};
        case '#': return {Rgb8(196, 150, 90), Look::Block2};
        case '%': return {Rgb8(150, 160, 170), Look::Block2};
        case 0xC1: return {Rgb8(230, 110, 30), Look::Block2};   // barrel
        case 0xC7: return {Rgb8(220, 230, 245), Look::Block2};  // mirror
        case 'L': return {Rgb8(200, 40, 200), Look::Block2};
        case 'E': return {Rgb8(60, 220, 240), Look::Ring4};
        case 'M': return {Rgb8(220, 30, 30), Look::Circle2};
        case 0xC3: return {Rgb8(255, 255, 255), Look::Circle2};  // hero start
        case '>': case '<': case '^': case 'v': return {Rgb8(240, 240, 120), Look::Dot};
        case 'k': case 0xE0: case 0xE1: case 0xED: case 0xEF: case 0xF0: case 0xF1: case 0xF7: case 0xFD:
        case 0xFE: case 0xFF: return {pickup, Look::Dot};
        default: break;
    }
    if (c >= '1' && c <= '9') return {Rgb8(245, 245, 245), Look::Dot};  // signs
    return {Rgba(), Look::Ground};
}

// Monster colours by the kind digit below the "M": vilka, sniper, dlinnyi, bugai.
Rgba MonsterColour(unsigned char kind) {
    switch (kind) {
        case '2': return Rgb8(240, 120, 20);
        case '3': return Rgb8(150, 40, 200);
        case '4': return Rgb8(120, 20, 20);
        default: return Rgb8(220, 30, 30);
    }
}

Image PaintPreview(const std::vector<std::string>& map) {
    const int w = int(map.size() ? map[0].size() : 1);
    const float cell = float(kPreviewSize) / float(w);
    Image image(kPreviewSize, kPreviewSize);
    auto at = [&](int x, int y) -> unsigned char {
        if (y < 0 || y >= int(map.size()) || x < 0 || x >= w) return '.';
        return static_cast<unsigned char>(map[size_t(y)][size_t(x)]);
    };
    // Ground in a soft checker of two greens, so the cells can be counted.
    image.Fill([&](float u, float v) {
        const int x = int(u * float(w)), y = int(v * float(w));
        return ((x + y) & 1) ? Rgb8(88, 150, 64) : Rgb8(96, 160, 70);
    });
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char c = at(x, y);
            const Look look = LookOf(c);
            const float x0 = float(x) * cell, y0 = float(y) * cell;
            switch (look.shape) {
                case Look::Ground: break;
                case Look::Square: image.FillRect(x0, y0, x0 + cell, y0 + cell, look.colour); break;
                case Look::Dot:
                    image.FillCircle(x0 + cell * 0.5f, y0 + cell * 0.5f, cell * 0.42f, look.colour);
                    break;
                case Look::Block2:
                    image.FillRoundRect(x0 + cell * 0.1f, y0 + cell * 0.1f, x0 + cell * 1.9f, y0 + cell * 1.9f,
                                        cell * 0.3f, look.colour);
                    break;
                case Look::Ring4: {
                    const float cx = x0 + cell * 2.0f, cy = y0 + cell * 2.0f;
                    image.FillCircle(cx, cy, cell * 1.9f, look.colour);
                    image.FillCircle(cx, cy, cell * 1.2f, Rgb8(20, 60, 120));
                    break;
                }
                case Look::Circle2: {
                    const Rgba colour = c == 'M' ? MonsterColour(at(x, y + 1)) : look.colour;
                    image.FillCircle(x0 + cell, y0 + cell, cell * 0.9f, colour);
                    break;
                }
            }
        }
    image.Clamp();
    return image;
}

bool MakePreviews(ContentOutput& out) {
    const fs::path dir = fs::path(out.SourceDir()) / "data" / "levels";
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return true;
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        std::string upper = name;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char ch) { return char(std::toupper(ch)); });
        if (e.is_regular_file() && upper.find(".LEV") != std::string::npos) files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        std::ifstream in(f, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::vector<std::string> map = ReadMap(text);
        if (map.empty()) {
            std::fprintf(stderr, "rg-content: %s has no map to paint\n", f.string().c_str());
            return false;
        }
        const std::string name = f.filename().string();
        const std::string base = name.substr(0, name.find('.'));
        out.Loose("levels/" + base + ".jpg", EncodeJpeg(PaintPreview(map), 88));
    }
    return true;
}

}  // namespace

RG_CONTENT_STEP(6, "level previews", MakePreviews);

}  // namespace content
