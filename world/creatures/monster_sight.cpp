// How monsters see the hero and find their way to him: sight in front, the nearest of the
// eight directions, the line of fire, the breadth-first path wave and the hero-at-corner test.
#include <cstring>

#include "world/creatures/creature.h"
#include "world/creatures/directions.h"
#include "world/creatures/hero.h"
#include "world/creatures/monster.h"
#include "world/level/level_grid.h"

uint8_t pathGrid[kPathWindow][kPathWindow];

namespace {

float LengthSquared(const Vector3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

}  // namespace

bool Creature::HeroInSight(int d) const {
    if (heroDistance > sightRange) return false;
    const Vector3 s = directionVectors[d & 7] + toHero;
    return FastSqrt(LengthSquared(s)) >= 1.5f;
}

int Creature::NearestDirection(const Vector3& v) const {
    float best = 10.0f;
    int result = facing & 7;
    for (int d = 0; d < kDirectionCount; ++d) {
        const float e = LengthSquared(v - directionVectors[d]);
        if (e < best) {
            best = e;
            result = d;
        }
    }
    return result;
}

bool Creature::HasLineOfFire() const {
    const int n = int(heroDistance / 2.5f);
    for (int i = 0; i < n; ++i) {
        const Vector3 p = position + toHero * (float(i) * 2.5f);
        const float fx = (p.x + levelHalfExtent) / 5.0f;
        const float fy = (p.y + levelHalfExtent) / 5.0f;
        // After the end the line may run to a decoy past the border, and a broken ring lets
        // it out: whatever lies outside the level blocks it.
        if (!(fx >= 0.0f && fy >= 0.0f)) return false;
        const int x = int(fx);
        const int y = int(fy);
        if (x >= levelSize || y >= levelSize) return false;
        if (levelGrid[x][y].flags & (CellBlocksSight | CellHasMonster)) return false;
    }
    return true;
}

int PathWaveCandidates(int cellX, int cellY, int targetX, int targetY, int* candidates) {
    const int dx = targetX > cellX ? targetX - cellX : cellX - targetX;
    const int dy = targetY > cellY ? targetY - cellY : cellY - targetY;
    if (dx >= kPathWindow || dy >= kPathWindow) return 0;
    std::memset(pathGrid, 0, sizeof pathGrid);
    const int left = (targetX < cellX ? targetX : cellX) - (kPathWindow - dx) / 2;
    const int top = (targetY < cellY ? targetY : cellY) - (kPathWindow - dy) / 2;
    const int tx = targetX - left, ty = targetY - top;
    const int sx = cellX - left, sy = cellY - top;
    pathGrid[tx][ty] = 1;

    int candidateCount = 0;
    bool found = false;
    // Levels live in bytes: level 256 is stored as 0 and the pass after it finds nothing
    // to expand, so a searcher more than 255 steps away is not reached.
    for (int level = 2;; ++level) {
        bool changed = false;
        for (int i = 0; i < kPathWindow; ++i) {
            for (int j = 0; j < kPathWindow; ++j) {
                if (int(pathGrid[i][j]) != level - 1) continue;
                for (int d = 0; d < kDirectionCount; ++d) {
                    const int ni = i + directionSteps[d][0];
                    const int nj = j + directionSteps[d][1];
                    if (ni < 0 || nj < 0 || ni >= kPathWindow || nj >= kPathWindow) continue;
                    if (pathGrid[ni][nj] != 0) continue;
                    // A window corner whose block leaves the level reads as not clear.
                    if (!IsCornerClear(left + ni, top + nj, kPathSearchMask)) continue;
                    changed = true;
                    if (ni == sx && nj == sy) {
                        found = true;
                        if (candidateCount < kDirectionCount) candidates[candidateCount++] = (d + 4) & 7;
                    } else {
                        pathGrid[ni][nj] = uint8_t(level);
                    }
                }
            }
        }
        if (found || !changed) break;
    }
    return found ? candidateCount : 0;
}

int PathQueueCandidates(int cellX, int cellY, int targetX, int targetY, int* candidates) {
    const int dx = targetX > cellX ? targetX - cellX : cellX - targetX;
    const int dy = targetY > cellY ? targetY - cellY : cellY - targetY;
    if (dx >= kPathWindow || dy >= kPathWindow) return 0;
    const int left = (targetX < cellX ? targetX : cellX) - (kPathWindow - dx) / 2;
    const int top = (targetY < cellY ? targetY : cellY) - (kPathWindow - dy) / 2;
    const int tx = targetX - left, ty = targetY - top;
    const int sx = cellX - left, sy = cellY - top;
    if (tx == sx && ty == sy) return 0;
    if (!IsCornerClear(cellX, cellY, kPathSearchMask)) return 0;

    // Steps from the target, -1 unreached; the searcher is never entered. A cell 255 steps
    // out is not expanded (the wave stores its level as 0), so 255 steps is the reach.
    int16_t steps[kPathWindow][kPathWindow];
    std::memset(steps, 0xFF, sizeof steps);
    int16_t queue[kPathWindow * kPathWindow];
    int head = 0, tail = 0;
    steps[tx][ty] = 0;
    queue[tail++] = int16_t(tx * kPathWindow + ty);
    int found = -1;  // steps of the cells next to the searcher that reach it
    int near[kDirectionCount];
    int nearCount = 0;
    while (head < tail) {
        const int i = queue[head] / kPathWindow, j = queue[head] % kPathWindow;
        ++head;
        const int k = steps[i][j];
        if (found >= 0 && k > found) break;
        if (k >= 255) break;
        for (int d = 0; d < kDirectionCount; ++d) {
            const int ni = i + directionSteps[d][0];
            const int nj = j + directionSteps[d][1];
            if (ni < 0 || nj < 0 || ni >= kPathWindow || nj >= kPathWindow) continue;
            if (ni == sx && nj == sy) {
                if (found < 0) found = k;
                near[nearCount++] = i * kPathWindow + j;
                break;
            }
            if (steps[ni][nj] >= 0) continue;
            if (!IsCornerClear(left + ni, top + nj, kPathSearchMask)) continue;
            steps[ni][nj] = int16_t(k + 1);
            queue[tail++] = int16_t(ni * kPathWindow + nj);
        }
    }
    if (found < 0) return 0;
    // The wave lists them by the neighbour's window x, then y.
    for (int a = 1; a < nearCount; ++a)
        for (int b = a; b > 0 && near[b - 1] > near[b]; --b) {
            const int t = near[b];
            near[b] = near[b - 1];
            near[b - 1] = t;
        }
    for (int n = 0; n < nearCount; ++n) {
        const int i = near[n] / kPathWindow, j = near[n] % kPathWindow;
        for (int d = 0; d < kDirectionCount; ++d)
            if (i + directionSteps[d][0] == sx && j + directionSteps[d][1] == sy) candidates[n] = (d + 4) & 7;
    }
    return nearCount;
}

bool Creature::FindPathStep(int targetX, int targetY) {
    // The queue search: the wave's candidates in the wave's order (the monster tests hold
    // the two equal), without rescanning the window once a level.
    int candidates[kDirectionCount];
    const int candidateCount = PathQueueCandidates(cellX, cellY, targetX, targetY, candidates);
    if (candidateCount == 0) return false;

    float best = 10.0f;
    int choice = candidates[0];
    for (int k = 0; k < candidateCount; ++k) {
        const float e = LengthSquared(toHero - directionVectors[candidates[k]]);
        if (e < best) {
            best = e;
            choice = candidates[k];
        }
    }
    FaceDirection(choice);
    return true;
}

bool IsHeroAtCorner(int x, int y) {
    if (!CornerBlockInside(x, y)) return false;
    const uint16_t f = CornerCellFlags(x, y);
    return (f & CellHasHero) && !(f & CellBlocksWalk);
}
