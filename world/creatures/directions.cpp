/*
 * Computes the eight facing vectors at start-up by normalising the integer steps, so both tables
 * agree on what each facing means.
 */
#include "world/creatures/directions.h"

Vector3 directionVectors[kDirectionCount];
int32_t directionSteps[kDirectionCount][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};

void InitDirectionTables() {
    for (int f = 0; f < kDirectionCount; ++f) {
        directionVectors[f] = Vector3(float(directionSteps[f][0]), float(directionSteps[f][1]), 0.0f);
        directionVectors[f].Normalize();
    }
}
