// TEMPORARY weak stand-ins for names other modules own and have not defined yet. Each one
// goes when its owner's definition lands.
#include "world/objects/level_object.h"

__attribute__((weak)) GeomObject* keyModel = nullptr;
