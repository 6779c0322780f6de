/*
 * Walks the map text character by character and turns it into placed objects, monsters and grid
 * flags. A character, read together with its neighbours, picks the model, angle, size and flags,
 * and the making itself is left to CreatePlacedObject, CreateLevelObject and SpawnMonster. The
 * grid is the state the passes share: a later cell or pass sees there what is already taken, so an
 * object of several cells is built from its first cell in line order and its other cells are
 * skipped. Model numbers and many angles are drawn on the way, so the order of passes, cells and
 * draws decides the result.
 */
#include "world/level/level_passes.h"

#include <cstdio>

#include "core/math/random.h"
#include "core/resources/keyvalue.h"
#include "world/objects/level_object.h"

namespace {

// Map characters beyond plain ASCII (code page 1251).
constexpr unsigned char kPineapple = 0xE0, kBattery = 0xE1, kInvisibility = 0xED, kGrenadePack = 0xEF,
                        kRadioPack = 0xF0, kTimedPack = 0xF1, kClock = 0xF7, kSmallLife = 0xFD, kMediumLife = 0xFE,
                        kFullLife = 0xFF, kBarrel = 0xC1, kMirror = 0xC7;

constexpr uint16_t kSolid = CellBlocksShots | CellBlocksWalk | CellSurface | CellBlocksSight;  // 0x1803

// Lily cells count as water, so a flower in the middle of a pond does not give its neighbours a
// shore.
bool IsWater(unsigned char c) { return c == 'w' || c == 'Q' || c == 'q'; }

// One run character: its flags, hit limit and the two pieces' models and angles. A model
// with "%i" draws its number from the game stream per piece, in the range 1..modelChoices.
struct RunKind {
    unsigned char kind;
    uint16_t flags;
    uint8_t hitLimit;
    const char* alongModel;
    float alongAngle;
    const char* downModel;
    float downAngle;
    int modelChoices;  // 0: the model names carry no number
};

// Wall pieces carry 0x9803, which is kSolid plus bit 0x8000; the wall posts of the first pass are
// made with plain kSolid.
constexpr RunKind kRuns[] = {
    {'W', 0x9803, 255, "kirpich_base_opt.cgo", 180.0f, "kirpich_base.cgo", 90.0f, 0},
    {'I', kSolid, 255, "paling0%i.cgo", 180.0f, "paling0%i_bok.cgo", -90.0f, 2},
    {'|', CellBlocksWalk, 10, "zabor0%i.cgo", 180.0f, "zabor0%i_bok.cgo", -90.0f, 4},
    {'r', CellBlocksWalk, 255, "reshetka.cgo", 180.0f, "reshetka_bok.cgo", 270.0f, 0},
};

// A plain one-cell object: model (a fixed name), flags, hit limit and how its angle comes.
enum class Turn : uint8_t { Fixed, Quarter3, Quarter4, Signed180, Signed10 };

struct Simple {
    unsigned char kind;
    const char* model;  // "%i": numbered, 1..modelChoices drawn before the angle
    int modelChoices;
    int size;           // 1 or 2 (square)
    Turn turn;
    float angle;        // for Turn::Fixed
    uint16_t flags;
    uint8_t hitLimit;
};

// The four arrows are also direction marks for lasers, locks and monsters. A mark covered by the
// object it belongs to is skipped by Objects, so an arrow is looked up here when its cell is still
// free.
constexpr Simple kSimple[] = {
    {'$', "kust01.cgo", 0, 1, Turn::Fixed, 0.0f, 0x0003, 255},
    {'%', "metalbox.cgo", 0, 2, Turn::Fixed, 0.0f, kSolid, 255},
    {'&', "oduvan%i.cgo", 2, 1, Turn::Quarter3, 0.0f, 0, 255},
    {'*', "paporotnik%i.cgo", 2, 1, Turn::Quarter3, 0.0f, 0, 255},
    {'>', "strelka.cgo", 0, 1, Turn::Fixed, 0.0f, kSolid, 255},
    {'v', "strelka.cgo", 0, 1, Turn::Fixed, 90.0f, kSolid, 255},
    {'<', "strelka.cgo", 0, 1, Turn::Fixed, 180.0f, kSolid, 255},
    {'^', "strelka.cgo", 0, 1, Turn::Fixed, -90.0f, kSolid, 255},
    {'@', "penek%i.cgo", 3, 1, Turn::Quarter4, 0.0f, kSolid, 255},
    {'B', "buket.cgo", 0, 1, Turn::Signed180, 0.0f, 0, 255},
    {'F', "flower.cgo", 0, 1, Turn::Signed180, 0.0f, 0, 255},
    {'G', "grass1.cgo", 0, 1, Turn::Fixed, 0.0f, 0, 255},
    {'P', "palm1.cgo", 0, 1, Turn::Signed180, 0.0f, kSolid, 255},
    {'p', "palm2.cgo", 0, 1, Turn::Signed180, 0.0f, kSolid, 255},
    {'T', "tree%i.cgo", 2, 1, Turn::Quarter4, 0.0f, 0x0003, 255},
    {'t', "tree%idry.cgo", 2, 1, Turn::Quarter4, 0.0f, 0x0003, 255},
    {'k', "key.cgo", 0, 1, Turn::Fixed, 0.0f, CellHasPickup, 255},
    {kPineapple, "bonus_ananas.cgo", 0, 1, Turn::Fixed, 0.0f, CellHasPickup, 255},
    {kBattery, "batareyka.cgo", 0, 1, Turn::Fixed, 0.0f, CellHasPickup, 255},
    {kInvisibility, "bonus_nevidimka.cgo", 0, 1, Turn::Fixed, 0.0f, CellHasPickup, 255},
    {kGrenadePack, "bomb2.cgo", 0, 1, Turn::Fixed, 0.0f, CellHasPickup, 10},
    {kRadioPack, "bomb2.cgo", 0, 1, Turn::Fixed, 0.0f, CellHasPickup, 10},
    {kTimedPack, "bomb2.cgo", 0, 1, Turn::Fixed, 0.0f, CellHasPickup, 10},
    {kClock, "bonus_clock.cgo", 0, 1, Turn::Fixed, 0.0f, CellHasPickup, 255},
    {kSmallLife, "bonus_life025.cgo", 0, 1, Turn::Fixed, 0.0f, CellHasPickup, 255},
    {kMediumLife, "bonus_life05.cgo", 0, 1, Turn::Fixed, 0.0f, CellHasPickup, 255},
    {kFullLife, "bonus_life.cgo", 0, 1, Turn::Fixed, 0.0f, CellHasPickup, 255},
    {kBarrel, "bochka.cgo", 0, 2, Turn::Signed10, 0.0f, kSolid, 10},
};

// Walks the map for one load. Every object of a pass starts from the one cell template,
// which keeps what CreateLevelObject writes into it (as the runs rely on).
class MapBuilder {
public:
    MapBuilder(const LevelMap& map, const char* text, int pack, int level)
        : map(map), text(text), pack(pack), level(level) {}

    void Posts();
    void Objects();
    void Boxes();
    void Border();

private:
    unsigned char At(int x, int y) const { return map.At(x, y); }
    LevelObject* Make(const LevelPlacement& placement, int width, int height, int x, int y, float angle,
                      const char* model, uint16_t flags, uint8_t hitLimit) {
        // Resets the flags because the template still holds the object flag written for the
        // previous object. The rest of the cell, such as its index, is carried over.
        cell.flags = flags;
        return CreatePlacedObject(placement, width, height, x, y, angle, model, &cell, hitLimit);
    }
    LevelObject* Make(int kind, int width, int height, int x, int y, float angle, const char* model, uint16_t flags,
                      uint8_t hitLimit) {
        LevelPlacement placement;
        placement.kind = kind;
        return Make(placement, width, height, x, y, angle, model, flags, hitLimit);
    }
    // Adds flags to a cell of the level; cells outside 0..W-1 are left alone.
    void AddFlags(int x, int y, uint16_t flags) {
        if (x >= 0 && y >= 0 && x < map.size && y < map.size) levelGrid[x][y].flags |= flags;
    }

    void Cell(int x, int y);
    bool PlaceSimple(unsigned char c, int x, int y);
    void Run(const RunKind& run, int x, int y);
    void Stone(unsigned char c, int x, int y);
    void Sign(int digit, int x, int y);
    void Gate(int x, int y);
    void Lock(int x, int y);
    void Laser(int x, int y);
    void Water(unsigned char c, int x, int y);
    void Exit(int x, int y);
    void Mirror(int x, int y);
    void Monster(int x, int y);

    const LevelMap& map;
    const char* text;
    int pack;
    int level;
    LevelCell cell = {};
};

// Puts posts on walls and fences before any run is laid, so that a later run piece is refused on a
// post's cell. A wall gets one at a corner, a junction, an end or a lone cell: in "WWW" the two
// outer cells have one neighbour each and get posts, the middle has two in line and gets none. A
// fence gets one at a corner or beside a gate or lock, but not at a free end.
void MapBuilder::Posts() {
    for (int y = 0; y < map.lines; ++y) {
        for (int x = 0; x < map.size; ++x) {
            if (levelGrid[x][y].flags & CellHasObject) continue;
            const unsigned char c = At(x, y);
            if (c != 'W' && c != 'I') continue;
            const bool right = At(x + 1, y) == c, left = At(x - 1, y) == c;
            const bool below = At(x, y + 1) == c, above = At(x, y - 1) == c;
            const bool corner = (right || left) && (below || above);
            bool post;
            if (c == 'W') {
                const int sides = int(right) + int(left) + int(below) + int(above);
                post = corner || sides <= 1;
            } else {
                auto beside = [&](unsigned char n) {
                    return At(x + 1, y) == n || At(x - 1, y) == n || At(x, y + 1) == n || At(x, y - 1) == n;
                };
                post = corner || beside('g') || beside('z');
            }
            if (post) Make(c, 1, 1, x, y, 180.0f, c == 'W' ? "kirpich_bashnya.cgo" : "paling_stolb.cgo", kSolid, 255);
        }
    }
}

void MapBuilder::Objects() {
    for (int y = 0; y < map.lines; ++y) {
        for (int x = 0; x < map.size; ++x) {
            // Skips the rest of a larger object's footprint, including mark characters inside it
            // that would otherwise be built as arrows or signs.
            if (levelGrid[x][y].flags & (CellHasObject | CellHasMovable | CellHasMonster)) continue;
            if (At(x, y) == '.') continue;
            cell.flags = kSolid;
            Cell(x, y);
        }
    }
}

void MapBuilder::Cell(int x, int y) {
    const unsigned char c = At(x, y);
    for (const RunKind& run : kRuns)
        if (run.kind == c) return Run(run, x, y);
    if (PlaceSimple(c, x, y)) return;
    if (c >= '1' && c <= '9') return Sign(c - '0', x, y);
    switch (c) {
        case '0':
        case 'O':
        case 'o': return Stone(c, x, y);
        case 'g': return Gate(x, y);
        case 'z': return Lock(x, y);
        case 'L': return Laser(x, y);
        case 'w':
        case 'Q':
        case 'q': return Water(c, x, y);
        case 'E': return Exit(x, y);
        case kMirror: return Mirror(x, y);
        case 'M': return Monster(x, y);
        default: return;  // markers, the hero start, boxes (pass 3) and unknown bytes
    }
}

// Returns true when the character is in the table, even if the object was refused. The draws come
// before Make, so a refused object uses up as many as a placed one. For 'T' the first draw picks
// tree1 or tree2, the second an angle of 0, 90, 180 or 270; Quarter3 stops at 180.
bool MapBuilder::PlaceSimple(unsigned char c, int x, int y) {
    for (const Simple& s : kSimple) {
        if (s.kind != c) continue;
        char model[48];
        if (s.modelChoices > 0)
            std::snprintf(model, sizeof model, s.model, RandomInt(s.modelChoices) + 1);  // before the angle
        else
            std::snprintf(model, sizeof model, "%s", s.model);
        float angle = s.angle;
        switch (s.turn) {
            case Turn::Fixed: break;
            case Turn::Quarter3: angle = float(RandomInt(3) * 90); break;
            case Turn::Quarter4: angle = float(RandomInt(4) * 90); break;
            case Turn::Signed180: angle = RandomSigned(180.0f); break;
            case Turn::Signed10: angle = RandomSigned(10.0f); break;
        }
        Make(c, s.size, s.size, x, y, angle, model, s.flags, s.hitLimit);
        return true;
    }
    return false;
}

void MapBuilder::Run(const RunKind& run, int x, int y) {
    // Set once for the whole run: the pieces bypass Make and share the template, including what
    // the first piece writes into it.
    cell.flags = run.flags;
    // Every piece draws its model number, refused pieces too.
    auto piece = [&](const char* pattern, float angle, int px, int py) {
        char model[48];
        if (run.modelChoices > 0)
            std::snprintf(model, sizeof model, pattern, RandomInt(run.modelChoices) + 1);
        else
            std::snprintf(model, sizeof model, "%s", pattern);
        CreateLevelObject(run.kind, 1, 1, px, py, angle, model, &cell, run.hitLimit);
    };
    // A run goes right only if the next cell matches, so a lone or purely vertical run gets no
    // piece of the along model. Both loops end at the map's edge because At gives '.' there.
    if (At(x + 1, y) == run.kind)
        for (int k = 0; At(x + k, y) == run.kind; ++k) piece(run.alongModel, run.alongAngle, x + k, y);
    // Starts at k = 0 again. After a run to the right the first cell is already taken and this
    // piece is refused, yet it still draws: "III" with nothing below draws three numbers along and
    // one down, four in all.
    for (int k = 0; At(x, y + k) == run.kind; ++k) piece(run.downModel, run.downAngle, x, y + k);
}

void MapBuilder::Stone(unsigned char c, int x, int y) {
    const char* number = c == '0' ? "02" : c == 'O' ? "01" : "03";
    // Two matching neighbours are enough for the 2 x 2 stone; the diagonal cell is covered without
    // being looked at. Four 'O' in a square give one stone01.cgo, a single 'O' gives stone01a.cgo.
    const bool big = At(x + 1, y) == c && At(x, y + 1) == c;
    char model[32];
    std::snprintf(model, sizeof model, big ? "stone%s.cgo" : "stone%sa.cgo", number);
    const float angle = float(RandomInt(4) * 90);
    Make(c, big ? 2 : 1, big ? 2 : 1, x, y, angle, model, 0x1003, 255);
}

void MapBuilder::Sign(int digit, int x, int y) {
    if (Make('0' + digit, 1, 1, x, y, 180.0f, "tablo.cgo", 0x5803, 255) == nullptr) return;
    char* out = signTexts[digit - 1];
    // Emptied first, so that a tip which is not found leaves out[0] at zero and the level's own
    // block is read. Digit 3 fills signTexts[2] and falls back to "tip3="; two signs with the same
    // digit share one text.
    out[0] = 0;
    if (tipsText != nullptr) GetLevelTip(out, kSignTextSize, tipsText, pack, level, digit - 1);
    if (out[0] == 0) {
        char key[8];
        std::snprintf(key, sizeof key, "tip%c=", '0' + digit);
        GetTextBlock(out, kSignTextSize, text, key);
    }
}

// The second 'g' gives the direction, right before down. A 'g' with neither makes nothing, so the
// third cell of "ggg" stays empty unless another 'g' lies below it.
void MapBuilder::Gate(int x, int y) {
    if (At(x + 1, y) == 'g')
        Make('g', 2, 1, x, y, 180.0f, "vorota.cgo", kSolid, 10);
    else if (At(x, y + 1) == 'g')
        Make('g', 1, 2, x, y, 270.0f, "vorota.cgo", kSolid, 10);
}

// The second cell gives the direction and the fourth the facing: "zzz^" lies along the line at
// angle 0, any other fourth character turns it to 180. Downwards, '>' in the fourth cell gives 90,
// anything else 270.
void MapBuilder::Lock(int x, int y) {
    if (At(x + 1, y) == 'z')
        Make('z', 4, 1, x, y, At(x + 3, y) == '^' ? 0.0f : 180.0f, "zamok.cgo", 0x5803, 255);
    else if (At(x, y + 1) == 'z')
        Make('z', 1, 4, x, y, At(x, y + 3) == '>' ? 90.0f : 270.0f, "zamok.cgo", 0x5803, 255);
}

// All four cells of the block are read: 'L', the aim to its right, '+' below for a laser that
// starts switched on, and the blink digit on the diagonal. "L>" above "+3" makes an active laser
// at 90 degrees with period 3. An aim other than '>', 'v' or '<' means 0.
void MapBuilder::Laser(int x, int y) {
    const unsigned char aim = At(x + 1, y);
    const int quarter = aim == '>' ? 1 : aim == '<' ? 3 : aim == 'v' ? 2 : 0;
    const unsigned char blink = At(x + 1, y + 1);
    LevelPlacement placement;
    placement.kind = 'L';
    placement.blinkPeriod = blink >= '1' && blink <= '9' ? blink - '0' : 0;
    LevelObject* laser = Make(placement, 2, 2, x, y, float(90 * quarter), "lazer.cgo", 0x5003, 255);
    if (laser == nullptr) return;
    if (At(x, y + 1) == '+')
        laser->Activate();
    else
        laser->activated = false;
}

// Shape 1 has water on two adjoining sides only, shape 2 has an opposite pair with a dry side, and
// shape 3 has water on all four sides but a dry diagonal. The first match wins, so the order
// matters: the diagonal tests can ignore the other sides because the earlier branches have taken
// those cases. Open water, and a tile with fewer than two wet sides, stay shape 0. A pond's
// top-left tile, wet to the right and below, is shape 1 at 180.
void MapBuilder::Water(unsigned char c, int x, int y) {
    const bool left = IsWater(At(x - 1, y)), right = IsWater(At(x + 1, y));
    const bool above = IsWater(At(x, y - 1)), below = IsWater(At(x, y + 1));
    int shape = 0;
    float angle = 0.0f;
    if (left && below && !right && !above) shape = 1, angle = 270.0f;
    else if (right && below && !left && !above) shape = 1, angle = 180.0f;
    else if (right && above && !left && !below) shape = 1, angle = 90.0f;
    else if (left && above && !right && !below) shape = 1, angle = 0.0f;
    else if (right && left && !below) shape = 2, angle = 0.0f;
    else if (right && left && !above) shape = 2, angle = 180.0f;
    else if (above && below && !left) shape = 2, angle = 90.0f;
    else if (above && below && !right) shape = 2, angle = 270.0f;
    else if (right && below && !IsWater(At(x + 1, y + 1))) shape = 3, angle = 0.0f;
    else if (right && above && !IsWater(At(x + 1, y - 1))) shape = 3, angle = 270.0f;
    else if (left && above && !IsWater(At(x - 1, y - 1))) shape = 3, angle = 180.0f;
    else if (left && below && !IsWater(At(x - 1, y + 1))) shape = 3, angle = 90.0f;
    char model[32] = "bottom0.cgo";
    // Draws only for a shaped tile, so changing a shape rule also shifts every later draw of the
    // load.
    if (shape != 0) std::snprintf(model, sizeof model, RandomInt(2) == 1 ? "bottom%i.cgo" : "bottom%ia.cgo", shape);
    LevelPlacement placement;
    placement.kind = 'w';  // every water tile, whatever its lily
    placement.waterShape = shape;
    placement.waterLily = c == 'Q' ? 1 : c == 'q' ? 2 : 0;
    Make(placement, 1, 1, x, y, angle, model, CellBlocksWalk, 255);
}

void MapBuilder::Exit(int x, int y) {
    if (Make('E', 4, 4, x, y, 0.0f, "exit.cgo", 0, 255) == nullptr) return;
    const uint16_t corner = CellBlocksShots | CellBlocksWalk;
    // The sixteen cells are stamped with no blocking flags, then the corners are closed. This has
    // to follow Make, whose stamp would overwrite them.
    AddFlags(x, y, corner);
    AddFlags(x + 3, y, corner);
    AddFlags(x, y + 3, corner);
    AddFlags(x + 3, y + 3, corner);
}

void MapBuilder::Mirror(int x, int y) {
    Make(kMirror, 2, 2, x, y, At(x + 1, y) == '/' ? 90.0f : 0.0f, "mirror.cgo", kSolid, 255);
}

void MapBuilder::Monster(int x, int y) {
    const unsigned char aim = At(x + 1, y);
    // Facings are eighths of a turn, of which the map can name the four even ones; '>' and any
    // other character give 0. "M<" with '3' under the 'M' asks for kind 3 facing 4.
    const int facing = aim == 'v' ? 2 : aim == '<' ? 4 : aim == '^' ? 6 : 0;
    const unsigned char mark = At(x, y + 1);
    const int kind = mark >= '1' && mark <= '4' ? mark - '0' : 1;
    SpawnMonster(kind, x, y, facing);
}

void MapBuilder::Boxes() {
    cell.flags = kSolid;
    for (int y = 0; y < map.lines; ++y) {
        for (int x = 0; x < map.size; ++x) {
            // Any flag at all rules the cell out, which also skips the other three '#' of a box
            // just made.
            if (At(x, y) != '#' || levelGrid[x][y].flags != 0) continue;
            LevelPlacement placement;
            placement.kind = '#';
            const int cells[3][2] = {{x + 1, y}, {x + 1, y + 1}, {x, y + 1}};
            for (int i = 0; i < 3; ++i) {
                const int cx = cells[i][0], cy = cells[i][1];
                const bool inside = cx < map.size && cy < map.size;
                // The pickup indexes must be read before the box is made, because its stamp
                // replaces these cells.
                placement.boxPickups[i] =
                    inside && (levelGrid[cx][cy].flags & CellHasPickup) ? levelGrid[cx][cy].objectIndex : int16_t(-1);
            }
            CreatePlacedObject(placement, 2, 2, x, y, 0.0f, "box.cgo", &cell, 10);
        }
    }
}

// The flags are added, not assigned, so objects on the edge keep theirs. The ring follows the
// map's width on both axes, even when fewer lines are present.
void MapBuilder::Border() {
    const uint16_t ring = CellBlocksShots | CellBlocksWalk;
    const int last = map.size - 1;
    for (int i = 0; i <= last; ++i) {
        levelGrid[i][0].flags |= ring;
        levelGrid[0][i].flags |= ring;
        levelGrid[i][last].flags |= ring;
        levelGrid[last][i].flags |= ring;
    }
}

}  // namespace

// Boxes need the pickups of the objects pass already in the grid. The border comes last because
// its flags would make Boxes skip edge cells, and later stamps would wipe them.
void BuildLevelFromMap(const LevelMap& map, const char* text, int pack, int level) {
    MapBuilder builder(map, text, pack, level);
    builder.Posts();
    builder.Objects();
    builder.Boxes();
    builder.Border();
}
