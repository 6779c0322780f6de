// Level objects: everything the level map places apart from the hero and the monsters.
// A LevelObject is a copy of a model template (sharing its meshes, textures and bounds)
// tied to a rectangle of grid cells. Each bakes a soft shadow once per level into a small
// texture shared by name and draws it as a flat decal; the few that act on their own
// (locks being opened, lasers) sit on the active list and get an update every tick.
//
// Threads: the tick (timer thread, simulation lock) owns the grid marks, the active list
// and each object's position, pushOffset, moving, cell, hits, activated and activeTime:
// UpdateActive, Hit, Destroy, Activate, the push calls and the active-list calls are tick
// code. Update and Render are frame code (main thread, simulation lock) and write only draw
// fields: the world and decal matrices, the sway, wobble and scorch clocks, knocked (the
// lock consumes it), leans and the lock's part matrices. BakeLevelShadows runs inside
// LoadLevel on the main thread while the tick is suspended.
#pragma once

#include <cstdint>

#include "core/assets/geom_object.h"
#include "core/assets/textured_quad.h"
#include "core/math/math.h"

struct TextureEntry;

inline constexpr int kMaxActiveObjects = 127;
// Flags a lock moves when it opens: CellBlocksShots, CellBlocksWalk, CellSurface,
// CellBlocksSight.
inline constexpr uint16_t kLockPassageFlags = 0x1803;

class LevelObject : public CgoObject {
public:
    LevelObject() = default;
    // An object is made empty and then becomes a copy of its model template through
    // CgoObject's assignment; objects themselves are never copied (a lock owns matrices).
    LevelObject(const LevelObject&) = delete;
    LevelObject& operator=(const LevelObject&) = delete;
    using CgoObject::operator=;
    // Frees the part matrices this object's Reset made, and nothing it shares.
    ~LevelObject() override;

    // ---- virtual operations, in table order after GeomObject's six ----
    // Frame: plant lean, the lock's wobble and leaves, the palm's sway, a pushed object's
    // drawn glide between ticks. Writes draw fields only.
    void Update() override;
    // Tick, while on the active list: the lock's opening sequence; every kind counts
    // activeTime up by tickMs.
    void UpdateActive() override;
    // Draws the baked shadow decal (nothing when the object has no shadow).
    void DrawShadow() override;
    // Shadow-map pass: the lock's parts, else the decal. Normal pass and own bake: grass
    // blades, tree sparkles, the lock with its key, else the model.
    void Render() override;
    // Per-level state: world matrix at position and angle, push and clocks cleared, phase
    // drawn from the game stream; a lock gets its part matrices (made once, reused).
    virtual void Reset();
    // Bakes (or shares by name) the shadow texture and places the decal. Needs the state
    // BakeLevelShadows sets up; a lock and a model without meshes get none.
    virtual void BuildShadow();
    // Off the grid, smoke, debris; barrels and bomb packs explode.
    virtual void Destroy();

    // ---- non-virtual ----
    // Tick: switches the object on once and puts it on the active list.
    void Activate();
    // Tick: hits += amount (a byte); past hitLimit the object is destroyed.
    void Hit(int amount);

    // Pushing, all tick code (the hero's push handler calls them). StartPush: moving, with
    // offset as the movement per tick. AdvancePush: position += pushOffset and the cell
    // follows. FinishPush: the same, then pushOffset zero, moving false and the world and
    // decal matrices put at rest on the final position.
    void StartPush(const Vector3& offset);
    void AdvancePush();
    void FinishPush();
    // Tick: takes the object off the grid. Every cell of its footprint grown by one that
    // carries its index under its own flag (CellHasMovable for movables, else
    // CellHasObject) loses the object's cellFlags; other bits and other objects' cells stay.
    // Ends a push under way. Destroy and Box::Destroy call it.
    void RemoveFromGrid();
    // The cell of the footprint's top-left corner recomputed from position.
    void RefreshCell();
    // The world and decal matrices at position, turned by angle and by the sun's yaw.
    void PlaceAtRest();
    // The index of this object in levelObjects, -1 when it is not listed.
    int LevelIndex() const;

    // ---- fields, in order ----
    TextureEntry* shadowTexture = nullptr;  // baked shadow; owned by the texture cache
    TexturedQuad shadowDecal;               // draws shadowTexture flat on the ground
    bool moving = false;                    // being pushed; drawn at position + pushOffset x tickFraction
    bool knocked = false;                   // hit since the last frame; consumed by the lock's wobble
    bool activated = false;                 // Activate was called
    Vector3 pushOffset;                     // movement per tick while pushed, zero otherwise
    float shadowOffset = 0.0f;              // object centre to decal centre along the sun's yaw
    float swayTimer = 0.0f;                 // ms: the palm's sway, the lock's wobble (frame)
    float burnTimer = 0.0f;                 // grass scorch level (frame)
    float wobblePhase = 0.0f;               // lock wobble phase carried between knocks (frame)
    float activeTime = 0.0f;                // ms on the active list (tick)
    uint16_t cellFlags = 0;                 // the flags stamped into its cells
    uint8_t quarterTurns = 0;               // angle in quarter turns, 0..3
    int kind = 0;                           // map character (unsigned byte); 'w' for all water
    Vector3 position;                       // footprint centre on the ground (z = 0)
    int cellX = 0;                          // top-left cell of the footprint
    int cellY = 0;
    int width = 0;                          // footprint in cells
    int height = 0;
    float angle = 0.0f;                     // degrees about z
    int phase = 0;                          // 0..9999, drawn at Reset; seeds decoration
    uint8_t hits = 0;                       // hits taken
    uint8_t hitLimit = 0;                   // hits it stands

    // ---- the kinds' behaviours (Update, UpdateActive and Render dispatch to them) ----
    void UpdatePlantLean();       // frame: tilt away from the occupant of the own cell
    void UpdateLockFrame();       // frame: wobble after a knock, leaves swinging open
    void UpdateLockTick();        // tick: sounds, dust, the passage, leaving the list
    void OpenLockPassage();       // tick: the middle cells open, the cells by the leaves close
    void RenderLock();            // both passes: the key, then the lock's parts
    void RenderTreeSparkles();    // normal pass: glitter sprites at the bound points
    void RenderGrass();           // blades as sprites, or one sprite in the own bake
    float LockClock() const;      // ms since the key was used, between ticks; 0 before
    Matrix* LockPart(int part) const;  // the part's matrix, null when the model lacks it

    // The part matrices a lock's Reset made (kMaxMeshTransforms of them), owned; null for
    // every other object.
    Matrix* partMatrices = nullptr;
};

// ---- the active list ----
extern LevelObject* activeObjects[kMaxActiveObjects];
extern int activeObjectCount;

// Appends obj; a full list (127) drops the request.
void AddActiveObject(LevelObject* obj);
// Removes the first entry equal to obj, keeping the others in order; absent: no change.
void RemoveActiveObject(LevelObject* obj);
// Once per tick: ClearBeamRequests, then UpdateActive of every listed object in list
// order, each once; an object leaving the list during the pass never makes the next one
// miss its update.
void UpdateActiveObjects();

// ---- shadows ----
extern float sunYaw;                   // degrees: the sun's compass direction, set by BakeLevelShadows
extern unsigned char shadowBakeActive; // an object is rendering itself into the shadow scratch texture

// Once per level at the end of LoadLevel (main thread, tick suspended): sets up the bake
// (sun eye, view, states, the two 128 x 128 scratch textures), then BuildShadow and Reset
// of every object in list order, then restores the device. Scratch textures that cannot be
// created leave every object without a baked shadow (each still gets its Reset).
void BakeLevelShadows();
// The side of a shadow texture for a target size: the power of two from 2 to 512 nearest
// to target, a tie keeping the smaller.
int ShadowTextureSide(int target);

// ---- shared templates the start-up loader sets ----
extern GeomObject* keyModel;  // "key.cgo": the key that turns in a lock; null draws no key
