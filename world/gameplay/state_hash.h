// The simulation-state hash: one 64-bit value over everything the tick owns, chained tick
// by tick, so that two runs of a recording agree tick for tick exactly when their states do.
// Replays compare it to find the first tick that differs.
//
// Covered: the grid (every cell's indexes and flags), each level object's tick-side state,
// the monsters and the hero (positions, velocities, states, timers, health, stocks, the
// hero module's values), the bombs, the blasts and the heat field, the game and byte random
// streams, and the level's end and time values. Frame values (camera, draw positions,
// headings, fades of the frame clock, HUD clocks) are left out: frames must never change it.
//
// Threads: call it between ticks (the tick thread's own stream state is read from the
// value the shell carries between ticks), under the simulation lock.
#pragma once

#include <cstdint>

inline constexpr uint64_t kStateHashSeed = 0xcbf29ce484222325ull;

// previous chained with the present state; start a run from kStateHashSeed.
uint64_t HashSimulationState(uint64_t previous);
