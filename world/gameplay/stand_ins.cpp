// TEMPORARY weak stand-ins for names other modules own and have not defined yet. Each one
// goes when its owner's definition lands.
#include "world/gameplay/stand_ins.h"

// The sniper bullets (not built yet).
__attribute__((weak)) void UpdateProjectiles() {}
__attribute__((weak)) void DrawProjectiles() {}
