// Lightning: jagged bolts drawn additively with the flare texture, for laser beams, the
// dlinnyi's attack and the open exit, and the beam requests through which the tick's lasers
// ask for their bolts.
//
// Threads: ClearBeamRequests and AddBeamRequest run inside the tick (timer thread, under the
// simulation lock); BuildBeamBolts, MakeBolt, MakeMonsterBolt and DrawLightningBolts are frame
// code on the main thread, which reads the requests under the same lock (no second buffer).
// The bolts are frame-only: no tick code reads them. MakeBolt draws from the game stream in
// the frame; the tick keeps its own saved sequence, so these draws never reach the simulation.
#pragma once

#include <cstdint>

#include "core/math/math.h"

struct TextureEntry;

// One laser segment queued by a tick, turned into a bolt by the frames until the next tick.
struct BeamRequest {
    Vector3 from;
    Vector3 to;
    Color colour = Color(255, 255, 255, 255);  // the core band's colour
};

constexpr int kMaxBeamRequests = 32;
constexpr int kMaxLightningBolts = 64;
constexpr int kUsedLightningBolts = 63;  // the last slot is never filled
constexpr int kMaxBoltPoints = 99;

struct LightningBolt {
    Vector3 points[100];  // points[0] is the start, points[pointCount - 1] the end
    int32_t pointCount = 0;  // 1..99
    Color jaggedColour;  // the thin band along the jagged points
    Color coreColour;    // the wide straight band from end to end
    float jaggedWidth = 0.0f;  // as DrawBeam takes it
    float coreWidth = 0.0f;
};

extern BeamRequest beamRequests[kMaxBeamRequests];  // this tick's laser segments
extern int beamRequestCount;
extern LightningBolt lightningBolts[kMaxLightningBolts];  // this frame's bolts
extern int lightningBoltCount;
extern TextureEntry* flareTexture;  // "flare.jpg", set by the start-up loader

// Laser preset (BuildBeamBolts).
constexpr float kBeamBoltStep = 5.0f;
constexpr float kBeamBoltJaggedWidth = 0.3f;
constexpr float kBeamBoltCoreWidth = 1.9f;
constexpr float kBeamBoltJitter = 0.2f;
constexpr float kBeamVisibilityStep = 40.0f;  // beams are tested against the view this often
// Dlinnyi preset (MakeMonsterBolt): core (55, 55, 255, 150).
constexpr float kMonsterBoltStep = 1.0f;
constexpr float kMonsterBoltJaggedWidth = 0.2f;
constexpr float kMonsterBoltCoreWidth = 1.8f;
constexpr float kMonsterBoltJitter = 1.0f;
inline Color MonsterBoltColour() { return Color(55, 55, 255, 150); }
// Exit preset (the exit's own MakeExitBolt): core (200, 55, 55, 150).
constexpr float kExitBoltStep = 1.2f;
constexpr float kExitBoltJaggedWidth = 0.2f;
constexpr float kExitBoltCoreWidth = 1.8f;
constexpr float kExitBoltJitter = 0.5f;
inline Color ExitBoltColour() { return Color(200, 55, 55, 150); }
// The jagged band of every preset.
inline Color BoltJaggedColour() { return Color(255, 255, 255, 255); }

// Tick: empties the request list (the level loader, and each tick before the active objects).
void ClearBeamRequests();
// Tick: queues one segment; ignored once 32 are queued.
void AddBeamRequest(const Vector3& from, const Vector3& to, Color colour);

// Frame: one bolt from `from` to `to`, a point every `step` units (at most 99 points), the
// inner points pushed across the line by up to about 1.41 x jitter. Does nothing when 63
// bolts exist, or when the ends lie closer than 0.001 (no direction to build along).
void MakeBolt(const Vector3& from, const Vector3& to, float step, float jaggedWidth, float coreWidth, float jitter,
              Color jaggedColour, Color coreColour);
// Frame: a bolt of the laser preset for every queued beam any part of which is in
// viewFrustum (tested every 40 units and at the end). Call after the frustum is updated.
void BuildBeamBolts();
// Frame: the dlinnyi's blue bolt.
void MakeMonsterBolt(const Vector3& from, const Vector3& to);
// Frame, end of the main pass: draws every bolt with the flare texture, additively without
// depth writes, restores depth writes, blending off and lighting on, and empties the list.
void DrawLightningBolts();
