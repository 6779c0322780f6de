// The hero's bombs: a pool of 16 timed bombs, radio bombs and grenades. A bomb marks the
// grid around its corner, flies (a grenade), burns its fuse, collects heat from blasts
// and sets off its own blast; frames give it its wobble, sink, glow, sparks and ticks.
//
// Threads: PlaceBomb, TickBombs, DetonateRadioBomb and ResetBombs run inside the tick
// (timer thread, simulation lock); AnimateBombs, RenderBombs and DrawBombIcon are frame
// code on the main thread and write only the draw fields (clock, wobble phases, sink,
// timers, matrices). No tick code reads what the frames write.
#pragma once

#include <cstdint>

#include "core/assets/geom_object.h"
#include "core/math/math.h"

struct TextureEntry;

enum BombKind : int32_t { BombTimed = 0, BombRadio = 1, BombGrenade = 2 };

constexpr int kBombPoolSize = 16;

// A copy of the "bomb.cgo" template sharing its meshes and textures.
class Bomb : public CgoObject {
public:
    // The frame's shape, wobble, sink and tick sounds (active bombs only).
    void Update() override;
    // The sphere (no texture in the shadow pass), then the glow and the fuse spark.
    void Render() override;

    int32_t cellX = 0;  // the corner the bomb stands on
    int32_t cellY = 0;
    Vector3 position;   // z = 2 when placed
    Vector3 velocity;   // grenade: the thrower's facing; moves 1.5 x velocity a tick
    int32_t kind = BombTimed;
    int32_t fuseElapsed = 0;  // ms since placing, advanced per tick
    int32_t fuseLength = 0;   // 0 explodes at the next tick
    unsigned char heroNear = 0;
    unsigned char heroLeaving = 0;
    float sinkTimer = 0.0f;  // 0..200 ms
    int32_t heat = 0;        // collected from the heat field, never decays
    unsigned char active = 0;
    Matrix shapeMatrix;
    float clock = 0.0f;  // frame-time ms, twice as fast
    float wobblePhaseX = 0.0f;
    float wobblePhaseY = 0.0f;
    float tickTimer = 0.0f;   // bomb-clock ms to the next tick sound
    float sparkTimer = 0.0f;  // frame-time ms to the next fuse spark
};

extern Bomb bombPool[kBombPoolSize];
extern int bombNextSlot;                      // where the next placement looks first
extern GeomObject* bombTemplate;              // "bomb.cgo"
extern TextureEntry* bombSphereTextures[3];   // "bomb_sphere0.jpg", "bomb_sphere1.jpg", "bomb_sphere2.jpg"
extern float explosionShake;                  // 1 when a bomb explodes; the camera shakes from it

// Start-up: ResetBombs, the template and the three sphere textures (all required).
void InitBombs();
// Every slot free, bombNextSlot 0, velocities zero.
void ResetBombs();
// A bomb of `kind` at corner (cellX, cellY), a grenade flying along `velocity`. False when
// nothing is placed: a radio bomb while one is live (that one is set off instead), or a
// corner that already holds a bomb. Takes the first free slot from bombNextSlot; with all
// 16 live it replaces that slot's bomb and clears its marks first.
bool PlaceBomb(int cellX, int cellY, Vector3 velocity, int kind);
// One tick of every live bomb in pool order: move, mark, fuse, heat, triggers, explosion.
void TickBombs();
// The first live radio bomb in pool order explodes at the next TickBombs; false if none.
bool DetonateRadioBomb();
// Frame: Bomb::Update of every live bomb.
void AnimateBombs();
// Both passes: every live bomb, with the main pass's additive states around them.
void RenderBombs();
// The heads-up display's icon of a kind at (x, y) in interface space.
void DrawBombIcon(int kind, float x, float y, float time, bool selected);
