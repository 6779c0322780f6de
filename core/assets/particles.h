// Small effects: camera-facing sprites cut from one 8 x 8 atlas. A ring of 2048
// particles of 18 hard-wired types, a ring of 256 emitters that spawn particles over
// time, and a per-frame queue of at most 4095 sprites kept in depth order and drawn
// back to front.
//
// Spawns come from tick code and from drawing code; both run under the simulation
// lock, so the rings are never touched by two threads at once. Spawns made during a
// tick draw from the game stream in a fixed order, which replays rely on.
#pragma once

#include <cstdint>

#include "core/math/math.h"

struct TextureEntry;

struct Particle {
    float life;  // ms left; alive while above 0
    Vector3 position;
    Vector3 velocity;  // units per ms
    float rotation;    // degrees
    float spin;        // degrees per ms
    float size;
    float sizeSpeed;
    float r, g, b, a;
    float dr, dg, db, da;
    float lift;  // vertical acceleration factor; the orbit phase for type 11
    int32_t cell;
    int32_t blend;
    int32_t type;
};

struct Emitter {
    float life;
    Vector3 position;
    Vector3 velocity;
    float rotation;
    float spin;
    float size;
    float sizeSpeed;
    float alpha;
    float alphaSpeed;
    float lift;
    int32_t cell;
    float timer;   // ms to the next emission
    float period;  // ms between emissions
    int32_t type;  // 1 spiral, 2 and 3 flying debris
};

struct EffectSprite {
    Vector3 position;
    float rotation;
    float size;
    Color colour;
    int32_t blend;
    int32_t cell;
    EffectSprite* nearer;
    EffectSprite* farther;
    float depth;  // distance in front of the view frustum's near face
};

constexpr int kMaxParticles = 2048;
constexpr int kMaxParticleType = 17;
constexpr int kMaxEmitters = 256;
constexpr int kEffectSpriteStorage = 4096;
constexpr int kMaxEffectSprites = 4095;

extern Particle particles[kMaxParticles];
extern int nextParticle;
extern Emitter emitters[kMaxEmitters];
extern int nextEmitter;
extern EffectSprite effectSprites[kEffectSpriteStorage];
extern int effectSpriteCount;
extern EffectSprite* farthestEffectSprite;
extern EffectSprite* lastEffectSprite;
extern TextureEntry* effectsAtlas;  // "exploanim.tga"

void SpawnParticle(const Vector3& position, int type);
void SpawnParticleAtCell(int x, int y, int type);
void SpawnEmitter(const Vector3& position, int type);
void SpawnEmitterAtCell(int x, int y, int type);
void UpdateEffects();
void UpdateEmitters();
void UpdateParticles();
void QueueEffectSprite(const Vector3& position, float rotation, float size, Color colour, int blend, int cell);
void DrawEffectSprites();
void DrawEffectSprite(const Vector3& position, float rotation, float size, Color colour, int cell);
void ResetEffects();

// The atlas corner and span of a cell (cells 50 and 56 use 2 x 2 blocks).
void EffectCellUv(int cell, Vector2* corner, float* span);
