// Lasers: the "L" object, 2 x 2 cells facing one of four ways. Once switched on (a battery,
// or "+" on the map) it powers up for 1000 ms while a battery grows and slides into it, then
// every tick sends a beam two cells wide along its facing by walking the grid pair by pair:
// it marks the cells it crosses (CellLaserBeam: the hero standing in them is hurt, a bomb
// under them goes off), turns at every mirror at rest squarely in its way, hurts the monster
// and breaks the barrel or box it stops at, and queues one beam request per segment for the
// lightning. A blinking laser is on and off in turns of blinkPeriod x 300 ms.
//
// Threads: UpdateActive, Reset's tick state and ClearBeamCells are tick code (timer thread,
// simulation lock): powerTime, blinkClock, the spark timers, beamCells and the grid marks are
// the tick's, as are the random draws (game stream, in the order the trace makes them).
// Render is frame code and writes only batteryClock.
#pragma once

#include <cstdint>

#include "core/math/math.h"
#include "world/level/level_grid.h"
#include "world/objects/level_object.h"

class CgoObject;
struct LevelPlacement;

inline constexpr int kMaxBeamCells = 512;  // cells one laser marks per tick (256 pairs)
inline constexpr float kLaserPowerUpMs = 1000.0f;
inline constexpr float kBeamHeight = 8.5f;
inline constexpr int kMirrorKind = 0xC7;  // "З"
inline constexpr int kBarrelKind = 0xC1;  // "Б"

class LaserObject : public LevelObject {
public:
    // Tick, from the active list: power-up, blinking, the trace with its hits, colours,
    // particles, sparks and beam requests, then activeTime.
    void UpdateActive() override;
    // Outside the shadow pass, while switched on: the battery growing (first 30 % of the
    // power-up) and sliding in; then the laser itself.
    void Render() override;
    // Beam cells forgotten, battery clock 0, the battery model, powerTime 1000 for a laser on
    // from the start (else 0), blinkClock 0, LevelObject's reset, the spark timers 0.
    void Reset() override;

    // Tick: takes CellLaserBeam off every cell this laser marked.
    void ClearBeamCells();
    // Frame: the battery's progress 0..1 from powerTime and the tick fraction, 1 once powered;
    // held at 1 while the last powering tick or stalled ticks would carry it past.
    float BatteryPower() const;
    // The facing index into directionVectors and directionSteps: (quarterTurns x 2 + 6) mod 8.
    int Facing() const { return (quarterTurns * 2 + 6) % 8; }

    // ---- fields, in order ----
    CgoObject* batteryModel = nullptr;  // "batareyka.cgo" of the model library
    float powerTime = 0.0f;             // ms since switching on, per tick, up to 1000 and past
    float batteryClock = 0.0f;          // ms of frame time: the battery's spin
    int32_t blinkPeriod = 0;            // 1-9 from the map (0 steady): on and off by blinkPeriod x 300 ms
    float blinkClock = 0.0f;            // ms, per tick while powered
    float mirrorSparkTimer = 0.0f;      // ms to the next spark sound at a mirror
    float endSparkTimer = 0.0f;         // ms to the next spark sound where the beam ends
    float startSparkTimer = 0.0f;       // ms to the next spark sound at the laser
    LevelCell* beamCells[kMaxBeamCells] = {};  // the cells marked this tick
    int32_t beamCellCount = 0;                 // always even
};

// The level loader's maker for "L": a LaserObject with the map's blink period.
LevelObject* MakeLaserObject(const LevelPlacement& placement);
