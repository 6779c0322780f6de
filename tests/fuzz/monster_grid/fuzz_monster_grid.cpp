// Monster queries on arbitrary grids: the input gives the level's size, its cell flags
// (border ring included or not), a sniper's corner, facing and the hero's place, and the
// bullets fired. Searches, lines, scans and bullets must stay inside the grid, and the queue
// search must give the wave's candidates in the wave's order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/math/random.h"
#include "world/creatures/directions.h"
#include "world/creatures/hero.h"
#include "world/creatures/monster.h"
#include "world/effects/projectiles.h"
#include "world/level/level_grid.h"

namespace {

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    int Byte() { return at < size ? data[at++] : 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = [] {
        InitMathTables();
        InitDirectionTables();
        return true;
    }();
    (void)ready;
    Reader in{data, size};
    ClearLevelGrid();
    levelSize = 1 + in.Byte() % 128;
    levelHalfExtent = float(levelSize) * 2.5f;
    // Flags for the cells, run-length coded: (count, flags low, flags high).
    int cell = 0;
    while (cell < levelSize * levelSize && in.at < in.size) {
        const int run = 1 + in.Byte() % 64;
        const uint16_t flags = uint16_t(in.Byte() | (in.Byte() << 8)) & uint16_t(~CellHasMonster);
        for (int k = 0; k < run && cell < levelSize * levelSize; ++k, ++cell)
            levelGrid[cell % levelSize][cell / levelSize].flags = flags;
        if (in.Byte() == 0) break;
    }
    static MonsterSniper sniper;
    sniper.cellX = in.Byte() % (levelSize + 2) - 1;
    sniper.cellY = in.Byte() % (levelSize + 2) - 1;
    sniper.position = Vector3(float(sniper.cellX) * 5.0f - levelHalfExtent, float(sniper.cellY) * 5.0f - levelHalfExtent, 0);
    sniper.facing = in.Byte() & 7;
    sniper.sightRange = 85.0f;
    hero.cellX = in.Byte() % (levelSize + 40) - 20;
    hero.cellY = in.Byte() % (levelSize + 40) - 20;
    hero.position = Vector3(float(hero.cellX) * 5.0f - levelHalfExtent, float(hero.cellY) * 5.0f - levelHalfExtent, 0);
    const Vector3 v = hero.position - sniper.position;
    sniper.heroDistance = FastSqrt(v.x * v.x + v.y * v.y);
    sniper.toHero = sniper.heroDistance > 0 ? v * (1.0f / sniper.heroDistance) : Vector3(1, 0, 0);

    for (int d = 0; d < kDirectionCount; ++d) {
        sniper.ScanLine(d);
        sniper.HeroInSight(d);
    }
    sniper.HasLineOfFire();
    sniper.FindPathStep(hero.cellX, hero.cellY);
    int wave[kDirectionCount], queue[kDirectionCount];
    const int a = PathWaveCandidates(sniper.cellX, sniper.cellY, hero.cellX, hero.cellY, wave);
    const int b = PathQueueCandidates(sniper.cellX, sniper.cellY, hero.cellX, hero.cellY, queue);
    if (a != b) std::abort();
    for (int k = 0; k < a; ++k)
        if (wave[k] != queue[k]) std::abort();
    IsHeroAtCorner(hero.cellX, hero.cellY);

    ResetProjectiles();
    const int shots = in.Byte() % 8;
    for (int s = 0; s < shots; ++s) {
        const Vector3 at(float(in.Byte() % (levelSize * 5 + 20)) - levelHalfExtent - 10.0f,
                         float(in.Byte() % (levelSize * 5 + 20)) - levelHalfExtent - 10.0f, 8.0f);
        FireProjectile(at, directionVectors[in.Byte() & 7], 50.0f);
    }
    for (int t = 0; t < 200; ++t) UpdateProjectiles();
    return 0;
}
