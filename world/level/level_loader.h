// The level loader: turns a level text into a running level. LoadLevel resets what the
// previous level left, reads the settings, builds every level object from the map in four
// passes (posts, objects, boxes, the border ring), bakes the objects' shadows and leaves the
// random streams at state 0 so that recordings replay exactly. The same loader builds the
// menu's background level from "menulevel.txt". ClearLevel drops everything a level made.
//
// Threads: everything here runs on the main thread with the tick suspended (the request
// queue or start-up); nothing else touches the level lists or the grid meanwhile.
//
// Seams for the kinds built elsewhere: CreateLevelObject makes lasers, pickups, water
// tiles, boxes and the exit through levelObjectMakers (an empty slot makes a plain
// LevelObject), and SpawnMonster takes its monsters from monsterPoolSlots (no entry
// refuses the monster).
#pragma once

#include <cstdint>

#include "core/math/math.h"
#include "world/level/level_grid.h"

class LevelObject;
class Creature;
struct TextureEntry;

inline constexpr int kMaxLevelObjects = 16384;
inline constexpr int kMaxLevelTextures = 512;
inline constexpr int kSignCount = 9;        // signs "1" to "9"
inline constexpr int kSignTextSize = 512;   // at most 511 characters and the zero
inline constexpr int kMonsterPoolSize = 32; // monsters of one kind a level can hold

extern LevelObject* levelObjects[kMaxLevelObjects];  // creation order; the grid's indexes
extern int levelObjectCount;
extern TextureEntry* levelTextures[kMaxLevelTextures];  // removed from the cache by ClearLevel
extern int levelTextureCount;
extern int levelMusic;                 // music part 2..9 once loaded
extern Vector3 sunDirection;           // the normalised "sun=" vector
// Device light 0: directional, along sunDirection with z negated. The start-up loader sets
// its colours; LoadLevel sets its direction.
extern Light sunLight;
extern char signTexts[kSignCount][kSignTextSize];  // the texts of signs 1 to 9

// The classes CreateLevelObject makes through levelObjectMakers, by map character: "L",
// a pickup (template flag CellHasPickup), "w" (every water character), "#", "E".
enum LevelObjectClass : int {
    LevelClassLaser = 0,
    LevelClassPickup = 1,
    LevelClassWater = 2,
    LevelClassBox = 3,
    LevelClassExit = 4,
    kLevelObjectClassCount = 5,
};

// What the map says about one object beyond its table row, handed to its maker.
struct LevelPlacement {
    int kind = 0;                // the object's kind: its map character, "w" for all water
    int blinkPeriod = 0;         // laser: the digit at (x+1, y+1), else 0
    int waterShape = 0;          // water: 0 to 3
    int waterLily = 0;           // water: 1 flower ("Q"), 2 leaf ("q"), 0 none ("w")
    int16_t boxPickups[3] = {-1, -1, -1};  // box: levelObjects index of the pickup right,
                                           // below-right and below, or -1
};

// Makes a new object of the class (allocated with new); CreateLevelObject then copies the
// model template into it and fills the LevelObject fields. Null refuses the object. The
// table starts with the five classes' own makers; an empty slot makes a plain LevelObject.
using LevelObjectMaker = LevelObject* (*)(const LevelPlacement& placement);
extern LevelObjectMaker levelObjectMakers[kLevelObjectClassCount];

// Slot i (0..31) of a monster kind's pool, index kind - 1 (vilka, sniper, dlinnyi, bugai).
using MonsterPoolSlot = Creature* (*)(int slot);
extern MonsterPoolSlot monsterPoolSlots[4];

// Loads level `level` of pack `pack` from the catalogue; pack -1 loads "menulevel.txt".
// A pack or level outside the catalogue, or an empty slot, loads "level1.txt" and sets
// currentLevel to 0. A missing file, or a text CheckLevelText refuses (a pack level needs
// a hero start), stops the program with the loading error naming the file.
void LoadLevel(int pack, int level);
// Drops everything a level made: its objects (not their templates' shared arrays), the
// active list, the life bars, the end-of-level flags, its textures, the prompts, the
// monsters' character data and the grid itself (all zero).
void ClearLevel();
// Makes one object at cells x..x+width-1, y..y+height-1 from the model template `model`
// (a missing model stops with the loading error) and stamps cellTemplate into its cells.
// Null, with nothing changed, when cell (x, y) is outside the level or holds an object, a
// movable, a monster or the hero, or the list or a maker refuses. Cells of the footprint
// outside 0..W-1 are left alone. cellTemplate keeps the flag and index written into it.
LevelObject* CreateLevelObject(int kind, int width, int height, int x, int y, float angle, const char* model,
                               LevelCell* cellTemplate, uint8_t hitLimit);
// Puts the next monster of kind (1 vilka, 2 sniper, 3 dlinnyi, 4 bugai) on the block whose
// top-left cell is (x, y), standing at corner (x+1, y+1) with facing 0..7. Refused when
// the kind has no pool, its 32 slots are taken, the monster list is full, the block is not
// inside the border ring, or cell (x, y) already holds a monster.
void SpawnMonster(int kind, int x, int y, int facing);
// Lists a texture that belongs to the level (a baked shadow); a full list drops it.
void AddLevelTexture(TextureEntry* texture);
