/*
 * Tears down the running level and builds the next one from its text. LoadLevel resets the shared
 * state, picks and checks the text, sets the grid's size, has the map built, places the hero and
 * bakes the shadows. Objects and monsters are appended to shared arrays, and the cells they cover
 * store their index there, so arrays and grid must be filled and cleared together. The placing
 * functions read levelSize and levelHalfExtent, which therefore have to be set first.
 */
#include "world/level/level_loader.h"

#include <cstdlib>
#include <cstring>

#include "core/app/app.h"
#include "core/app/game_state.h"
#include "core/assets/load_failure.h"
#include "core/assets/particles.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "core/resources/file_cache.h"
#include "core/resources/keyvalue.h"
#include "core/resources/settings.h"
#include "core/resources/texture_cache.h"
#include "core/sound/sound.h"
#include "world/creatures/creature.h"
#include "world/creatures/hero.h"
#include "world/creatures/monster.h"
#include "world/effects/bombs.h"
#include "world/effects/explosions.h"
#include "world/effects/lightning.h"
#include "world/effects/projectiles.h"
#include "world/gameplay/gameplay.h"
#include "world/level/catalogue.h"
#include "world/level/level_passes.h"
#include "world/objects/box.h"
#include "world/objects/laser.h"
#include "world/objects/level_exit.h"
#include "world/objects/level_object.h"
#include "world/objects/pickup.h"
#include "world/objects/water.h"

// Entries below levelObjectCount are owned by this list; ClearLevel deletes them.
LevelObject* levelObjects[kMaxLevelObjects];
int levelObjectCount = 0;
TextureEntry* levelTextures[kMaxLevelTextures];
int levelTextureCount = 0;
int levelMusic = 0;
Vector3 sunDirection;
Light sunLight;
char signTexts[kSignCount][kSignTextSize];
// Filled at compile time: every program that links the loader links the five classes too,
// and no constructor order can leave a slot empty when the first level loads.
LevelObjectMaker levelObjectMakers[kLevelObjectClassCount] = {MakeLaserObject, MakePickupObject, MakeWaterTile,
                                                              MakeBox, MakeLevelExit};
// Indexed by monster kind minus 1, so the order must match kModels in SpawnMonster.
MonsterPoolSlot monsterPoolSlots[4] = {VilkaPoolSlot, SniperPoolSlot, DlinnyiPoolSlot, BugaiPoolSlot};

namespace {

// Movables are recorded in a cell's movableIndex instead of objectIndex. The kind must come from
// an unsigned byte: a sign-extended 0xC1 would be -63 and not match.
bool IsMovableKind(int kind) { return kind == '#' || kind == '%' || kind == 0xC1 || kind == 0xC7; }

// Exact comparison works because multiples of 90 are exact in a float. Negative angles map to the
// same turn, so -90 gives 3 like 270; other values, such as 45 or 360, give 0.
int QuarterTurns(float angle) {
    if (angle == 90.0f || angle == -270.0f) return 1;
    if (angle == 180.0f || angle == -180.0f) return 2;
    if (angle == 270.0f || angle == -90.0f) return 3;
    return 0;
}

// The order of the tests matters: 'L' wins over the pickup flag, and the pickup flag wins over the
// remaining letters, so a 'w' whose template carries CellHasPickup becomes a pickup.
LevelObjectClass ClassOf(int kind, uint16_t templateFlags, bool* special) {
    *special = true;
    if (kind == 'L') return LevelClassLaser;
    if (templateFlags & CellHasPickup) return LevelClassPickup;
    if (kind == 'w') return LevelClassWater;
    if (kind == '#') return LevelClassBox;
    if (kind == 'E') return LevelClassExit;
    *special = false;
    // Only a filler value: with special false the caller must ignore the class and make a plain
    // LevelObject.
    return LevelClassLaser;
}

void ResetStreams() {
    gameRandomState = 0;
    SetByteRandomState(0);
    SetRandomState(0);
}

// The level text of step 4, its size and the name a refusal reports. The fallback level
// stands in for level 0 of the pack (currentLevel and level both become 0).
char* LevelText(int pack, int* level, int* size, const char** name) {
    if (pack == -1) {
        *name = "menulevel.txt";
        return fileCache.LoadText(*name, size, true);
    }
    char* text = nullptr;
    // Anything outside the catalogue leaves text null and so ends in the fallback level.
    if (pack >= 0 && pack < kMaxPacks && *level >= 0 && *level < kMaxLevelsPerPack)
        text = levelCatalogue[pack].levelText[*level];
    // The catalogue only borrows its texts from the file cache, so the entry is looked up again to
    // confirm the text is still there and to get its size.
    FileEntry* entry = text != nullptr ? fileCache.FindByData(text) : nullptr;
    if (entry == nullptr || entry->size <= 0) {
        currentLevel = 0;
        *level = 0;
        *name = "level1.txt";
        return fileCache.LoadText(*name, size, true);
    }
    *name = entry->name;
    *size = entry->size;
    // The last byte of the file is given up for the terminator; the size test above keeps this
    // index from being negative.
    text[*size - 1] = 0;
    return text;
}

}  // namespace

// Returns null, with list and grid unchanged, when the cell is outside the level or occupied, the
// list is full or the maker yields nothing. The caller's cellTemplate is modified: it gains the
// index and flag of the new object.
LevelObject* CreatePlacedObject(const LevelPlacement& placement, int width, int height, int x, int y, float angle,
                                const char* model, LevelCell* cellTemplate, uint8_t hitLimit) {
    if (!CellInLevel(x, y) || levelObjectCount >= kMaxLevelObjects) return nullptr;
    if (levelGrid[x][y].flags & (CellHasObject | CellHasMovable | CellHasMonster | CellHasHero)) return nullptr;
    const int kind = placement.kind;

    // The template first: a missing model stops the load before anything is made.
    CgoObject* modelTemplate = dynamic_cast<CgoObject*>(geomObjectLibrary.GetOrLoad(model));
    if (modelTemplate == nullptr) FailAssetLoad(model);
    bool special = false;
    const LevelObjectClass objectClass = ClassOf(kind, cellTemplate->flags, &special);
    LevelObjectMaker maker = special ? levelObjectMakers[objectClass] : nullptr;
    LevelObject* object = maker != nullptr ? maker(placement) : new LevelObject;
    if (object == nullptr) return nullptr;

    const int index = levelObjectCount;
    levelObjects[index] = object;
    *object = *modelTemplate;
    // Set after the template copy, so that nothing copied from the model can replace these values.
    object->kind = kind;
    object->width = width;
    object->height = height;
    object->angle = angle;
    object->hitLimit = hitLimit;
    object->hits = 0;
    object->knocked = false;
    object->activated = false;
    object->swayTimer = 0.0f;
    object->quarterTurns = uint8_t(QuarterTurns(angle));
    // With half extent 50, a footprint 2 wide at x = 3 is centred at (3 + 1) * 5 - 50 = -30.
    object->position = FootprintCentre(x, y, width, height);
    object->cellX = x;
    object->cellY = y;

    // The visibility mark is transient, so it must not be stamped into the grid with the template.
    cellTemplate->flags &= uint16_t(~CellVisited);
    if (IsMovableKind(kind)) {
        cellTemplate->flags |= CellHasMovable;
        cellTemplate->movableIndex = int16_t(index);
    } else {
        cellTemplate->flags |= CellHasObject;
        cellTemplate->objectIndex = int16_t(index);
    }
    // Taken after the occupancy flag is added, so the object remembers exactly the flags its cells
    // receive.
    object->cellFlags = cellTemplate->flags;
    // The footprint is stamped only where it lies inside the level.
    for (int i = 0; i < width; ++i)
        for (int j = 0; j < height; ++j)
            if (CellInLevel(x + i, y + j)) levelGrid[x + i][y + j] = *cellTemplate;

    levelObjectCount += 1;
    return object;
}

LevelObject* CreateLevelObject(int kind, int width, int height, int x, int y, float angle, const char* model,
                               LevelCell* cellTemplate, uint8_t hitLimit) {
    LevelPlacement placement;
    placement.kind = kind;
    return CreatePlacedObject(placement, width, height, x, y, angle, model, cellTemplate, hitLimit);
}

// Takes kinds 1 to 4 and stores them as 0 to 3. Requests that are out of range, blocked or over a
// limit are dropped silently.
void SpawnMonster(int kind, int x, int y, int facing) {
    static const char* const kModels[4] = {"vilka.chr", "sniper.chr", "dlinnyi.chr", "bugai.chr"};
    if (kind < 1 || kind > 4 || monsterPoolSlots[kind - 1] == nullptr) return;
    // The block, cells x..x+1 and y..y+1, must keep off the border ring.
    if (x < 1 || y < 1 || x + 1 > levelSize - 2 || y + 1 > levelSize - 2) return;
    if (levelGrid[x][y].flags & CellHasMonster) return;
    // The count of this kind doubles as the next pool slot; ClearLevel zeroes it, so a new level
    // fills each pool from slot 0.
    const int slot = monsterAliveCounts[kind - 1];
    if (slot >= kMonsterPoolSize || monsterCount >= kMaxMonsters) return;
    Creature* monster = monsterPoolSlots[kind - 1](slot);
    if (monster == nullptr) return;

    monster->Load(kModels[kind - 1]);
    monster->cellX = x;
    monster->cellY = y;
    monster->health = monster->maxHealth = kind == 1 ? 25.0f : 50.0f;
    monster->kind = kind - 1;
    monsterAliveCounts[kind - 1] += 1;

    // The index is taken before the count grows, so monsters[creatureIndex] is this monster, as
    // the cells stamped below rely on.
    monster->creatureIndex = uint8_t(monsterCount);
    monsters[monsterCount++] = monster;

    // The corner one up on both axes is the middle of the 2 x 2 block that starts at (x, y).
    monster->position = CornerPoint(x + 1, y + 1);
    monster->drawPosition = monster->position;
    monster->facing = facing;
    // Facing counts steps of 45 degrees, so 3 is 135. Equal heading and target mean no turn is
    // pending at the start.
    monster->heading = monster->targetHeading = float(facing) * 45.0f;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            LevelCell& c = levelGrid[x + i][y + j];
            // The flag is ORed in, so the cell's other flags survive, whereas placing an object
            // replaces the whole cell.
            c.flags |= CellHasMonster;
            c.creatureIndex = monster->creatureIndex;
        }
}

// Listing a texture here makes ClearLevel remove it from the texture cache.
void AddLevelTexture(TextureEntry* texture) {
    if (levelTextureCount >= kMaxLevelTextures) return;
    levelTextures[levelTextureCount++] = texture;
}

// Each list is released while its count still holds, and only then is the count zeroed. Objects
// are deleted, but monsters are only released, since they come from pool slots.
void ClearLevel() {
    for (int i = 0; i < levelObjectCount; ++i) {
        delete levelObjects[i];
        levelObjects[i] = nullptr;
    }
    levelObjectCount = 0;
    lifeBarCount = 0;
    activeObjectCount = 0;
    levelLost = 0;
    levelWon = 0;
    signMessageOpen = 0;
    allMonstersDead = false;
    levelEndTimer = 0.0f;
    for (int i = 0; i < levelTextureCount; ++i) textureCache.Remove(levelTextures[i]);
    levelTextureCount = 0;
    std::memset(hudPrompts, 0, sizeof hudPrompts);
    for (int i = 0; i < monsterCount; ++i) monsters[i]->Release();
    monsterCount = 0;
    for (int32_t& count : monsterAliveCounts) count = 0;
    restartLevelRequest = 0;
    explosionShake = 0.0f;
    ClearLevelGrid();
}

void LoadLevel(int pack, int level) {
    ResetStreams();
    ClearLevel();
    ResetSoundRequests();
    ResetExplosions();
    ResetBombs();
    ClearBeamRequests();
    ResetEffects();
    ResetProjectiles();
    hero.ResetForLevel();
    gamePaused = 0;
    gameMenuShown = 0;

    int size = 0;
    const char* name = nullptr;
    // level is passed by address because the fallback sets it to 0; the map build below then gets
    // the level really loaded.
    char* text = LevelText(pack, &level, &size, &name);
    if (!CheckLevelText(text, size, pack != -1)) FailAssetLoad(name);

    levelMusic = GetIntValue(text, "music=");
    // The stocks are written after hero.ResetForLevel, so the reset cannot undo them.
    hero.bombs[BombTimed] = GetIntValue(text, "numbombs=");
    hero.bombs[BombGrenade] = GetIntValue(text, "numgrenades=");
    hero.bombs[BombRadio] = GetIntValue(text, "numradiobombs=");
    ReadSunDirection(text, &sunDirection);
    sunLight.type = D3DLIGHT_DIRECTIONAL;
    // The direction points from the ground up toward the sun, not the way its light travels:
    // the meshes' face normals point into the solid, so this lights the faces turned to it.
    sunLight.direction = Vector3(sunDirection.x, sunDirection.y, -sunDirection.z);
    SetDeviceLight(0, &sunLight);
    hero.keys = 0;

    ClearLevelGrid();
    LevelMap map;
    FindLevelMap(text, &map);
    // Must precede the map build, whose bounds checks and world positions depend on both values;
    // size 20 gives a half extent of 50.
    levelSize = map.size;
    levelHalfExtent = float(map.size) * kCellSize / 2.0f;

    BuildLevelFromMap(map, text, pack, level);
    int heroX = 0, heroY = 0;
    // Without a start in the map, the hero stays where ResetForLevel left him. Otherwise he stands
    // in the middle of a 2 x 2 block, as monsters do.
    if (FindHeroStart(map, &heroX, &heroY)) {
        hero.position = CornerPoint(heroX + 1, heroY + 1);
        hero.drawPosition = hero.position;
        cameraTarget = hero.position;
    }

    DiscardManagedResources();
    BakeLevelShadows();

    // Reset a second time so that random draws made while loading cannot change the streams the
    // first tick starts from.
    ResetStreams();
    levelTime = 0.0f;
    // A music value of 0 asks for a random part from 2 to 9; for pack -1 the part is stored but
    // not started here.
    if (levelMusic == 0) levelMusic = 2 + std::rand() % 8;
    if (pack != -1) SetMusicPart(levelMusic);
}
