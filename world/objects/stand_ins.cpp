// TEMPORARY weak stand-ins for names other modules own and have not defined yet. Each one
// goes when its owner's definition lands.
#include "world/effects/explosions.h"
#include "world/objects/level_object.h"

__attribute__((weak)) int16_t heatFieldA[128][128] = {};
__attribute__((weak)) int16_t (*heatField)[128] = heatFieldA;
__attribute__((weak)) void StartBlast(int, int, int) {}
__attribute__((weak)) void SpawnBlastDebris(int, int) {}
__attribute__((weak)) GeomObject* keyModel = nullptr;
