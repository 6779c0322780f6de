// Blasts as heat on the level grid: a blast pours heat along a cross around its corner,
// each tick the heat spreads to the four neighbours and fades, cells that block shots stop
// it, and everything standing in it is hurt (creatures), knocked and broken (objects) or
// set off (bombs). Frames draw the flare, the light and the debris thrown by the heat.
//
// Threads: StartBlast, UpdateExplosions, SpawnBlastDebris and ResetExplosions run inside
// the tick (timer thread, simulation lock) and make no device calls: the explosion light is
// switched through explosionLightOn, which the main thread applies. DrawExplosions is frame
// code: it animates the debris (motion only; never read by the tick).
#pragma once

#include <cstdint>

#include "core/math/math.h"

struct TextureEntry;

constexpr int kBlastCount = 8;
constexpr int kBlastDebrisCount = 1024;

struct Blast {
    int32_t x = 0;  // grid corner
    int32_t y = 0;
    int32_t duration = 0;  // 3200 ms
    int32_t elapsed = 0;   // ms, advanced per tick
    unsigned char active = 0;
    Vector3 position;  // the corner on the ground
};

struct BlastDebris {
    Vector3 position;
    Vector3 velocity;  // units per ms
    float life = 0.0f; // ms; alive while > 0
    float angle = 0.0f;
    float spin = 0.0f;
    float size = 0.0f;
    uint8_t heat = 0;  // low byte of its cell's heat at spawn
};

// The two heat buffers, [column x][line y] like levelGrid; heatField is the current one.
extern int16_t heatFieldA[128][128];
extern int16_t heatFieldB[128][128];
extern int16_t (*heatField)[128];
extern int16_t (*heatFieldNext)[128];

extern Blast blasts[kBlastCount];
extern int lastBlast;  // the newest blast, which owns the light
extern BlastDebris blastDebris[kBlastDebrisCount];
extern int nextBlastDebris;

extern Light explosionLight;           // device light 1
extern unsigned char explosionLightOn; // set by the tick, applied by the main thread
extern Material explosionMaterial;
extern TextureEntry* explosionFlareTexture;  // "exploflare.jpg"

// Start-up: the light's set-up and the flare texture (required).
void InitExplosions();
// Level load: blasts, debris and both fields zeroed, light off, heatField = heatFieldA.
void ResetExplosions();
// A blast of power p at corner (x, y): heat arms, diagonals, debris emitters, light on.
void StartBlast(int x, int y, int power);
// One tick: blast timers, the heat spread with its damage, hits, debris and smoke, breakage.
void UpdateExplosions();
// One debris sprite thrown from cell (x, y) by its neighbours' heat (nine game-stream draws).
void SpawnBlastDebris(int x, int y);
// Frame, main pass: flares, the light's fade and the debris.
void DrawExplosions();
// The debris pass of DrawExplosions with its (scaled) frame time: queue, move, age.
void AnimateBlastDebris(float dt);
