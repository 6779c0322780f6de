// TEMPORARY weak stand-in until the bombs land: places nothing.
#include "world/effects/bombs.h"

__attribute__((weak)) bool PlaceBomb(int, int, Vector3, int) { return false; }
