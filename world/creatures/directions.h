// The eight grid directions. Facings 0 to 7 run counter-clockwise from +x; a facing is
// straight when even and diagonal when odd. f + 2 and f + 6 (mod 8) are the two sides at
// 90 degrees, f + 4 the way back, f + 1 and f + 7 the 45-degree turns.
//
// Filled once at start-up (InitDirectionTables), read-only afterwards by both threads.
#pragma once

#include <cstdint>

#include "core/math/math.h"

inline constexpr int kDirectionCount = 8;

// Unit vectors of the facings, normalised with the table square root (the diagonals
// come out as FastSqrt makes them, about 0.7071).
extern Vector3 directionVectors[kDirectionCount];
// Grid steps {dx, dy} of the facings: (1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1),
// (0, -1), (1, -1).
extern int32_t directionSteps[kDirectionCount][2];

// Fills both tables. Needs the square root table (InitMathTables) first.
void InitDirectionTables();
